// campaign_page: header, toolbar, the campaign's fields, "+ Mission", the graph and the hint.
#include "editor/campaign_page.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "campaign/campaign_saving.h"
#include "editor/mission_graph.h"
#include "editor/widgets.h"
#include "gfx/short_text.h"
#include "gfx/text_widgets.h"

namespace bm {

namespace {

constexpr Color title_ink = unit_color(0.95f, 0.8f, 0.4f);

enum class Tool : uint8_t { Close, SaveOnline, SaveFile, Open, New, Play };

// The armed key of "New": it throws the whole campaign away, so with changes not saved yet it
// asks for a second click.
constexpr uint64_t armed_new = 20000;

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

// The toolbar's button widths, right to left: labels at 2 s when the whole bar fits in `room`,
// else at s, as the buttons draw them when narrower.
std::vector<float> toolbar_widths(float s, float room) {
    std::vector<float> widths;
    float total = -6.0f * s;
    for (const ToolButton& b : toolbar) {
        widths.push_back(text_width_2s(tr(b.key), s) + 24.0f * s);
        total += widths.back() + 6.0f * s;
    }
    if (total <= room) return widths;
    for (size_t i = 0; i < widths.size(); ++i) widths[i] = text_width_2s(tr(toolbar[i].key), s) / 2.0f + 24.0f * s;
    return widths;
}

float bar_width(const std::vector<float>& widths, float s) {
    float total = -6.0f * s;
    for (float w : widths) total += w + 6.0f * s;
    return total;
}

EditorAction run_toolbar(Gfx& gfx, EditorState& ed, const BitmapFont& font, const std::vector<float>& widths,
                         bool& start_new) {
    const float s = ed.frame.scale;
    float cursor = ed.frame.width - 12.0f * s;
    EditorAction action = editor_action::None{};
    for (size_t i = 0; i < std::size(toolbar); ++i) {
        const ToolButton& b = toolbar[i];
        const std::string label = tr(b.key);
        const float w = widths[i];
        const Rect rect{cursor - w, 8.0f * s, w, 27.2f * s};
        cursor = cursor - w - 6.0f * s;
        const bool armed = b.tool == Tool::New && ed.pending_delete == armed_new;
        if (!ed_button(gfx, ed, font, rect, label, armed ? ed_color::red : b.border)) continue;
        switch (b.tool) {
            case Tool::Close: action = editor_action::Close{}; break;
            case Tool::SaveOnline: action = editor_action::SaveOnline{}; break;
            case Tool::SaveFile: action = editor_action::SaveFile{}; break;
            case Tool::Open:
                ed.open_dialog = true;
                ed.own_first = ed.public_first = 0;
                action = editor_action::RefreshOnline{};
                break;
            case Tool::New:
                if (armed || !has_unsaved_changes(ed.doc)) start_new = true;
                else show_editor_prompt(ed, armed_new, tr("ed.confirm_new"), ed.frame.now);
                break;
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

float add_mission_width(float s) { return text_width_2s(tr("ed.add_mission"), s) + 24.0f * s; }

// The name, author and language of the campaign in one row left of "+ Mission": the fields take
// what the labels leave, down to half their size, and then the labels go to half size too.
void run_fields_row(Gfx& gfx, EditorState& ed, const BitmapFont& font, EditorAction& action) {
    const float s = ed.frame.scale;
    const float y = 46.4f * s;
    const std::string name_label = tr("ed.name");
    const std::string author_label = tr("ed.author");
    const std::string language_text = tr("ed.language");
    const float right = ed.frame.width - 12.0f * s - add_mission_width(s) - 18.0f * s;
    const float labels = text_width_2s(name_label, s) + text_width_2s(author_label, s) + text_width_2s(language_text, s);
    const float n_full = std::min(0.2f * ed.frame.width, 264.0f * s);
    const float fields_full = 1.8f * n_full + 168.0f * s;
    const float gaps = 12.0f * s + 3.0f * 12.0f * s + 2.0f * 18.0f * s;
    float g = 2.0f * s;
    float k = (right - gaps - labels) / fields_full;
    if (k < 0.5f) {
        g = s;
        k = (right - gaps - labels / 2.0f) / fields_full;
    }
    k = std::clamp(k, 0.0f, 1.0f);
    const float n_width = n_full * k;
    const float label_y = y + (24.0f * s - 8.0f * g) / 2.0f;
    auto label_width = [&](std::string_view text) { return 6.0f * g * static_cast<float>(text_cells(text)); };

    float x = 12.0f * s;
    ed_draw_help(gfx, ed, font, name_label, x, label_y, g);
    const float name_x = x + label_width(name_label) + 12.0f * s;
    ed_text_field(gfx, ed, font, widget_id(0, widget_salt::campaign_name), Rect{name_x, y, n_width, 24.0f * s},
                  ed.doc.name, 40);

    x = name_x + n_width + 18.0f * s;
    ed_draw_help(gfx, ed, font, author_label, x, label_y, g);
    const float author_x = x + label_width(author_label) + 12.0f * s;
    const float author_w = 0.8f * n_width;
    ed_text_field(gfx, ed, font, widget_id(0, widget_salt::campaign_author), Rect{author_x, y, author_w, 24.0f * s},
                  ed.doc.author, 32);

    x = author_x + author_w + 18.0f * s;
    ed_draw_help(gfx, ed, font, language_text, x, label_y, g);
    const float box_x = x + label_width(language_text) + 12.0f * s;
    const float box_w = 168.0f * s * k;
    const std::vector<std::pair<std::string, std::string>> languages = language_list();
    std::vector<std::string> entries;
    entries.reserve(languages.size());
    for (const auto& [code, name] : languages) entries.push_back(name);
    if (const std::optional<size_t> picked =
            ed_choice_box(gfx, ed, font, widget_id(0, widget_salt::campaign_language), Rect{box_x, y, box_w, 24.0f * s},
                          language_label(ed.doc.language, languages), entries);
        picked && *picked < languages.size())
        ed.doc.language = languages[*picked].first;

    if (ed.online_id && ed_check_box(gfx, ed, font, tr("ed.published"), ed.published, box_x + box_w + 18.0f * s, y))
        action = editor_action::Publish{ed.published};
}

void run_add_mission(Gfx& gfx, EditorState& ed, const BitmapFont& font) {
    const float s = ed.frame.scale;
    const std::string label = tr("ed.add_mission");
    const float w = add_mission_width(s);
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
    // The graph first: a card dragged or panned up slides beneath the header, which is drawn over
    // it and keeps its buttons' clicks.
    ed.input_top = header.y + header.h;
    run_mission_graph(gfx, ed, font);
    ed.input_top = 0.0f;
    gfx.draw_rect(header, ed_color::header_fill);
    gfx.draw_rect_lines(header, 2.0f, ed_color::tan);
    // The title keeps to the left of the toolbar, shortened when the window is narrow.
    const std::string title = tr("ed.campaign");
    const std::vector<float> widths = toolbar_widths(s, ed.frame.width - 24.0f * s - text_width_2s(title, s) - 18.0f * s);
    const float title_room = std::floor((ed.frame.width - 24.0f * s - bar_width(widths, s) - 18.0f * s) / (12.0f * s));
    ed_draw_text(gfx, font, shorten_text(title, title_room > 0.0f ? static_cast<size_t>(title_room) : 0), 12.0f * s,
                 12.8f * s, 2.0f * s, title_ink);

    bool start_new = false;
    EditorAction action = run_toolbar(gfx, ed, font, widths, start_new);
    if (start_new) {
        // Clears the armed "New" with the old document's marks.
        CampaignDoc fresh = new_editor_campaign();
        mark_campaign_clean(fresh);
        replace_editor_doc(ed, std::move(fresh));
        ed.online_id.reset();
    }
    run_fields_row(gfx, ed, font, action);
    run_add_mission(gfx, ed, font);
    // The hint wraps to the window's width, its last line where the single line stands.
    const float columns = std::floor((ed.frame.width - 24.0f * s) / (6.0f * s));
    const std::vector<std::string> hint = wrap_text(tr("ed.graph_hint"), columns > 1.0f ? static_cast<size_t>(columns) : 1);
    for (size_t k = 0; k < hint.size(); ++k)
        ed_draw_help(gfx, ed, font, hint[k], 12.0f * s,
                     ed.frame.height - 24.0f * s - 9.6f * s * static_cast<float>(hint.size() - 1 - k), s);
    if (!hint.empty()) ed.hint_top = ed.frame.height - 24.0f * s - 9.6f * s * static_cast<float>(hint.size() - 1);
    return action;
}

}  // namespace bm
