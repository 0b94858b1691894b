// campaign_page: header, toolbar, the campaign's fields, "+ Mission", the graph and the hint.
#include "editor/campaign_page.h"

#include "base/lang.h"
#include "base/utf8.h"
#include "editor/mission_graph.h"
#include "editor/widgets.h"

namespace bm {

namespace {

constexpr Color header_fill = unit_color(0.07f, 0.05f, 0.06f, 0.96f);
constexpr Color title_ink = unit_color(0.95f, 0.8f, 0.4f);
constexpr Color label_ink = unit_color(0.6f, 0.56f, 0.5f);

float text_width_2s(std::string_view text, float s) { return 12.0f * s * static_cast<float>(code_point_count(text)); }

enum class Tool : uint8_t { Close, SaveOnline, SaveFile, Open, New, Play };

struct ToolButton {
    const char* key;
    Tool tool;
    Color border;
};

// Right to left: "Close" is the rightmost and is tested first.
constexpr ToolButton toolbar[] = {
    {"ed.close", Tool::Close, ed_color::tan},         {"ed.save_server", Tool::SaveOnline, ed_color::tan},
    {"ed.save_file", Tool::SaveFile, ed_color::tan},  {"ed.open", Tool::Open, ed_color::tan},
    {"ed.new", Tool::New, ed_color::tan},             {"ed.play", Tool::Play, ed_color::green},
};

EditorAction run_toolbar(Gfx& gfx, EditorState& ed, const BitmapFont& font, bool& start_new) {
    const float s = ed.frame.scale;
    float cursor = ed.frame.width - 12.0f * s;
    EditorAction action = editor_action::None{};
    for (const ToolButton& b : toolbar) {
        const std::string label = tr(b.key);
        const float w = text_width_2s(label, s) + 24.0f * s;
        const Rect rect{cursor - w, 8.0f * s, w, 27.2f * s};
        cursor = cursor - w - 6.0f * s;
        if (!ed_button(gfx, ed, font, rect, label, b.border)) continue;
        switch (b.tool) {
            case Tool::Close: action = editor_action::Close{}; break;
            case Tool::SaveOnline: action = editor_action::SaveOnline{}; break;
            case Tool::SaveFile: action = editor_action::SaveFile{}; break;
            case Tool::Open:
                ed.open_dialog = true;
                action = editor_action::RefreshOnline{};
                break;
            case Tool::New: start_new = true; break;
            case Tool::Play: action = editor_action::Play{}; break;
        }
    }
    return action;
}

std::string language_label(std::string_view code, const std::vector<std::pair<std::string, std::string>>& languages) {
    for (const auto& [c, name] : languages)
        if (c == code) return name;
    return std::string(code);
}

void run_fields_row(Gfx& gfx, EditorState& ed, const BitmapFont& font, EditorAction& action) {
    const float s = ed.frame.scale;
    const float y = 46.4f * s;
    const float n_width = std::min(0.2f * ed.frame.width, 264.0f * s);

    const std::string name_label = tr("ed.name");
    float x = 12.0f * s;
    ed_draw_text(gfx, font, name_label, x, y + 4.0f * s, 2.0f * s, label_ink);
    const float name_x = x + text_width_2s(name_label, s) + 12.0f * s;
    ed_text_field(gfx, ed, font, widget_id(0, widget_salt::campaign_name), Rect{name_x, y, n_width, 24.0f * s},
                  ed.doc.name, 40);

    const std::string author_label = tr("ed.author");
    x = name_x + n_width + 18.0f * s;
    ed_draw_text(gfx, font, author_label, x, y + 4.0f * s, 2.0f * s, label_ink);
    const float author_x = x + text_width_2s(author_label, s) + 12.0f * s;
    const float author_w = 0.8f * n_width;
    ed_text_field(gfx, ed, font, widget_id(0, widget_salt::campaign_author), Rect{author_x, y, author_w, 24.0f * s},
                  ed.doc.author, 32);

    const std::string language_text = tr("ed.language");
    x = author_x + author_w + 18.0f * s;
    ed_draw_text(gfx, font, language_text, x, y + 4.0f * s, 2.0f * s, label_ink);
    const float box_x = x + text_width_2s(language_text, s) + 12.0f * s;
    const std::vector<std::pair<std::string, std::string>> languages = language_list();
    std::vector<std::string> entries;
    entries.reserve(languages.size());
    for (const auto& [code, name] : languages) entries.push_back(name);
    if (const std::optional<size_t> picked =
            ed_choice_box(gfx, ed, font, widget_id(0, widget_salt::campaign_language), Rect{box_x, y, 168.0f * s, 24.0f * s},
                          language_label(ed.doc.language, languages), entries);
        picked && *picked < languages.size())
        ed.doc.language = languages[*picked].first;

    if (ed.online_id && ed_check_box(gfx, ed, font, tr("ed.published"), ed.published, box_x + 186.0f * s, y))
        action = editor_action::Publish{ed.published};
}

void run_add_mission(Gfx& gfx, EditorState& ed, const BitmapFont& font) {
    const float s = ed.frame.scale;
    const std::string label = tr("ed.add_mission");
    const float w = text_width_2s(label, s) + 24.0f * s;
    if (!ed_button(gfx, ed, font, Rect{ed.frame.width - 12.0f * s - w, 44.8f * s, w, 27.2f * s}, label, ed_color::tan))
        return;
    const size_t n = ed.doc.missions.size();
    add_mission(ed.doc);
    ed.doc.missions.back().pos = {static_cast<float>((n % 5) * 220 + 40), static_cast<float>((n / 5) * 140 + 40)};
}

}  // namespace

CampaignDoc new_editor_campaign() {
    CampaignDoc doc;
    doc.format = "bryndlemarch.campaign";
    doc.version = 2;
    doc.name = tr("ed.new_campaign");
    doc.language = current_language();
    add_mission(doc);
    return doc;
}

EditorAction campaign_page(Gfx& gfx, EditorState& ed, const BitmapFont& font) {
    const float s = ed.frame.scale;
    const Rect header{0.0f, 0.0f, ed.frame.width, 80.0f * s};
    gfx.draw_rect(header, header_fill);
    gfx.draw_rect_lines(header, 2.0f, ed_color::tan);
    ed_draw_text(gfx, font, tr("ed.campaign"), 12.0f * s, 12.8f * s, 2.0f * s, title_ink);

    bool start_new = false;
    EditorAction action = run_toolbar(gfx, ed, font, start_new);
    if (start_new) {
        replace_editor_doc(ed, new_editor_campaign());
        ed.online_id.reset();
    }
    run_fields_row(gfx, ed, font, action);
    run_add_mission(gfx, ed, font);
    run_mission_graph(gfx, ed, font);
    ed_draw_text(gfx, font, tr("ed.graph_hint"), 12.0f * s, ed.frame.height - 24.0f * s, s, label_ink);
    return action;
}

}  // namespace bm
