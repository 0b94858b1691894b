// editor_state: opening the editor over a document, replacing the document, a button's question.
#include "editor/editor_state.h"

#include "base/lang.h"

namespace bm {

// Starts the editor state over a copied document, swaps documents, and pairs an armed button with
// its question. The armed key is held twice, in pending_delete and in the question; editor_frame
// compares the two and takes the question back once they differ.
EditorState open_editor_state(const CampaignDoc& menu_doc) {
    CampaignDoc doc = clone_campaign_doc(menu_doc);
    if (doc.missions.empty()) add_mission(doc);
    if (doc.language.empty()) doc.language = current_language();
    EditorState ed;
    ed.doc = std::move(doc);
    return ed;
}

void replace_editor_doc(EditorState& ed, CampaignDoc doc) {
    ed.doc = std::move(doc);
    ed.pending_delete.reset();
    ed.graph.card_drag.reset();
    ed.graph.link_drag.reset();
}

void show_editor_prompt(EditorState& ed, uint64_t key, std::string text, double now) {
    ed.pending_delete = key;
    // Asked before the text is moved into the question below, which keeps it because
    // take_back_question finds the toast by its text.
    ask_toast(*ed.toasts, now, text);
    ed.question = ArmedQuestion{key, std::move(text)};
}

void take_back_question(EditorState& ed, double now) {
    if (!ed.question) return;
    take_back_toast(*ed.toasts, now, ed.question->text);
    ed.question.reset();
}

std::optional<size_t> page_mission(const EditorPage& page) {
    if (const auto* p = std::get_if<editor_page::Mission>(&page)) return p->mission;
    if (const auto* p = std::get_if<editor_page::Map>(&page)) return p->mission;
    if (const auto* p = std::get_if<editor_page::Blocks>(&page)) return p->mission;
    return std::nullopt;
}

}  // namespace bm
