// editor_state: opening the editor over a document, replacing the document, the toast line.
#include "editor/editor_state.h"

#include <algorithm>
#include <cstdio>

#include "base/lang.h"

namespace bm {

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

namespace {

// Toasts that go on their time waiting behind one that stays, at most; past it the oldest of them
// gives way. A toast that stays is never dropped, however many are raised.
constexpr size_t max_waiting_editor_toasts = 8;

void show_now(EditorState& ed, std::string text, bool stays, double now) {
    ed.toast_text = std::move(text);
    ed.toast_time = now;
    ed.toast_stays = stays;
    ed.prompt_for.reset();
    ed.toast_scroll = 0;
    ed.toast_max_scroll = 0;
    ed.toast_box = Rect{};
}

void queue_editor_toast(EditorState& ed, std::string text, double now, bool stays, bool print) {
    const bool raised_before =
        (ed.toast_text && *ed.toast_text == text) ||
        std::any_of(ed.toasts_waiting.begin(), ed.toasts_waiting.end(), [&](const auto& w) { return w.first == text; });
    // Told where it can still be read once the window is closed.
    if (print && stays && !raised_before) std::fprintf(stderr, "BryndleMarch: %s\n", text.c_str());
    if (!ed.toast_text || !ed.toast_stays) {
        show_now(ed, std::move(text), stays, now);
        return;
    }
    if (raised_before) {
        for (auto& waiting : ed.toasts_waiting)
            if (waiting.first == text) waiting.second = waiting.second || stays;
        return;
    }
    if (!stays) {
        const auto going = std::count_if(ed.toasts_waiting.begin(), ed.toasts_waiting.end(), [](const auto& w) { return !w.second; });
        if (static_cast<size_t>(going) >= max_waiting_editor_toasts) {
            auto goes = std::find_if(ed.toasts_waiting.begin(), ed.toasts_waiting.end(), [](const auto& w) { return !w.second; });
            ed.toasts_waiting.erase(goes);
        }
    }
    ed.toasts_waiting.emplace_back(std::move(text), stays);
}

}  // namespace

void show_editor_toast(EditorState& ed, std::string text, double now, bool stays) {
    queue_editor_toast(ed, std::move(text), now, stays, true);
}

void pass_editor_toast(EditorState& ed, std::string text, double now, bool stays) {
    queue_editor_toast(ed, std::move(text), now, stays, false);
}

void close_editor_toast(EditorState& ed, double now) {
    ed.toast_text.reset();
    ed.toast_stays = false;
    if (ed.toasts_waiting.empty()) return;
    auto [text, stays] = std::move(ed.toasts_waiting.front());
    ed.toasts_waiting.pop_front();
    show_now(ed, std::move(text), stays, now);
}

void show_editor_prompt(EditorState& ed, uint64_t key, std::string text, double now) {
    ed.pending_delete = key;
    // The question is asked over a notice that stays, which comes back when the question goes.
    if (ed.toast_text && ed.toast_stays) ed.toasts_waiting.emplace_front(std::move(*ed.toast_text), true);
    show_now(ed, std::move(text), false, now);
    ed.prompt_for = key;
}

std::optional<size_t> page_mission(const EditorPage& page) {
    if (const auto* p = std::get_if<editor_page::Mission>(&page)) return p->mission;
    if (const auto* p = std::get_if<editor_page::Map>(&page)) return p->mission;
    if (const auto* p = std::get_if<editor_page::Blocks>(&page)) return p->mission;
    return std::nullopt;
}

}  // namespace bm
