// open_dialog: files, the demo, the league, a copy of a built-in mission, online campaigns.
#include "editor/open_dialog.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/lang.h"
#include "campaign/coop_league.h"
#include "campaign/demo_campaign.h"
#include "campaign/mission_template.h"
#include "campaign/progress.h"
#include "campaign/campaign_saving.h"
#include "editor/editor_frame.h"
#include "editor/widgets.h"
#include "gfx/text_widgets.h"

namespace bm {

namespace {

// Opaque: the page under the dialog is hidden whole, never left half showing at its edges.
constexpr Color backdrop = Color{4, 3, 5, 255};
// Opaque: nothing of the page under the dialog shows through its words.
constexpr Color window_fill = unit_color(0.07f, 0.05f, 0.06f);
constexpr Color grey = unit_color(0.6f, 0.56f, 0.5f);
constexpr uint32_t up_mark = 0x25B2;
constexpr uint32_t down_mark = 0x25BC;

// The armed keys of the choices that replace the campaign: the first asks a second click while
// the campaign has changes not saved yet.
constexpr uint64_t armed_open_file = 50000;
constexpr uint64_t armed_demo = 50001;
constexpr uint64_t armed_league = 50002;
constexpr uint64_t armed_own_base = 60000;     // + row
constexpr uint64_t armed_public_base = 70000;  // + row
constexpr uint64_t armed_last = 80000;

bool is_dialog_key(std::optional<uint64_t> key) { return key && *key >= armed_open_file && *key < armed_last; }

// Whether the choice `key` acts now: at once for a campaign without unsaved changes, else on the
// click after the one that asked.
bool replacing_confirmed(EditorState& ed, uint64_t key) {
    if (ed.pending_delete == key || !has_unsaved_changes(ed.doc)) return true;
    show_editor_prompt(ed, key, tr("ed.confirm_open"), ed.frame.now);
    return false;
}

Color border_of(const EditorState& ed, uint64_t key) { return ed.pending_delete == key ? ed_color::red : ed_color::tan; }

void add_template_mission(EditorState& ed) {
    MissionDoc m = mission_to_campaign_doc(ed.template_index, ed.doc.missions);
    const size_t n = ed.doc.missions.size();
    m.pos = {static_cast<float>((n % 5) * 220 + 40), static_cast<float>((n / 5) * 140 + 40)};
    ed.doc.missions.push_back(std::move(m));
    ed.open_dialog = false;
    ed.page = editor_page::Campaign{};
}

// One campaign list in its column: `rows` rows from campaign `first` on, down from the top of
// `area` at the dialog's row pitch. The wheel over the rows steps the list by one campaign; where
// campaigns lie above or below the rows shown, a mark stands at the right of the first or the last
// row, in a strip the rows then leave free. The index of the campaign clicked, if any.
std::optional<size_t> run_campaign_list(Gfx& gfx, EditorState& ed, const BitmapFont& font, Rect area, size_t rows,
                                        size_t& first, const std::vector<std::string>& labels, uint64_t armed_base) {
    const float s = ed.frame.scale;
    const float pitch = 24.0f * s;
    const size_t n = labels.size();
    if (ed.wheel != 0.0f && !ed.popup && pointer_in(ed, area)) {
        if (ed.wheel > 0.0f) first = first > 0 ? first - 1 : 0;
        else ++first;
        ed.wheel = 0.0f;
    }
    first = std::min(first, n > rows ? n - rows : 0);
    const float row_w = n > rows ? area.w - 18.0f * s : area.w;
    std::optional<size_t> picked;
    for (size_t k = first; k < n && k < first + rows; ++k) {
        Color ink = ed.pending_delete == armed_base + k ? ed_color::red : ed_color::text;
        const Rect row{area.x, area.y + pitch * static_cast<float>(k - first), row_w, 22.4f * s};
        if (ed_list_row(gfx, ed, font, row, labels[k], false, ink)) picked = k;
    }
    const float mark_x = std::floor(area.x + area.w - 12.0f * s);
    if (first > 0) draw_glyph(gfx, font, up_mark, mark_x, std::floor(area.y + 3.2f * s), 2.0f * s, ed_color::gold);
    if (first + rows < n)
        draw_glyph(gfx, font, down_mark, mark_x, std::floor(area.y + pitch * static_cast<float>(rows - 1) + 3.2f * s),
                   2.0f * s, ed_color::gold);
    return picked;
}

std::vector<std::string> template_entries() {
    std::vector<std::string> out;
    out.reserve(builtin_mission_count);
    for (size_t i = 0; i < builtin_mission_count; ++i) out.push_back(builtin_mission_label(i));
    return out;
}

}  // namespace

void open_builtin_doc(EditorState& ed, CampaignDoc doc) {
    if (doc.missions.empty()) add_mission(doc);
    mark_campaign_clean(doc);
    replace_editor_doc(ed, std::move(doc));
    ed.online_id.reset();
    ed.page = editor_page::Campaign{};
    ed.map_painter.reset();
    ed.open_dialog = false;
}

EditorAction run_open_dialog(Gfx& gfx, EditorState& ed, const BitmapFont& font, EditorAction action) {
    const float s = ed.frame.scale;
    const float W = ed.frame.width;
    const float H = ed.frame.height;
    const float w = std::min(840.0f * s, W - 24.0f * s);
    const float h = std::min(544.0f * s, H - 32.0f * s);
    const float x = std::floor(((W - w) / 2.0f) / (12.0f * s)) * 12.0f * s;
    const float y = std::floor(((H - h) / 2.0f) / (16.0f * s)) * 16.0f * s;
    const float x0 = x + 18.0f * s;
    const float b = (w - 48.0f * s) / 2.0f;
    const float bh = 27.2f * s;

    gfx.draw_rect(Rect{0.0f, 0.0f, W, H}, backdrop);
    gfx.draw_rect(Rect{x, y, w, h}, window_fill);
    gfx.draw_rect_lines(Rect{x, y, w, h}, 2.0f, ed_color::tan);
    ed_draw_text(gfx, font, tr("ed.open"), x + 12.0f * s, y + 6.4f * s, 2.0f * s, ed_color::gold);

    if (ed_button(gfx, ed, font, Rect{x0, y + 32.0f * s, b, bh}, tr("ed.open_file"), border_of(ed, armed_open_file)) &&
        replacing_confirmed(ed, armed_open_file)) {
        ed.open_dialog = false;
        ed.pending_delete.reset();
        action = editor_action::OpenFileDialog{};
    }
    if (ed_button(gfx, ed, font, Rect{x0 + b + 12.0f * s, y + 32.0f * s, b, bh}, tr("ed.open_demo"),
                  border_of(ed, armed_demo)) &&
        replacing_confirmed(ed, armed_demo)) {
        open_builtin_doc(ed, demo_campaign());
        return action;
    }
    const float r2 = y + 32.0f * s + 35.2f * s;
    if (ed_button(gfx, ed, font, Rect{x0, r2, 2.0f * b + 12.0f * s, bh}, tr("net.coop_league"),
                  border_of(ed, armed_league)) &&
        replacing_confirmed(ed, armed_league)) {
        open_builtin_doc(ed, coop_campaign());
        return action;
    }

    const float r3 = r2 + 41.6f * s;
    ed_draw_text(gfx, font, tr("ed.template"), x0, r3, 2.0f * s, ed_color::gold);
    const float r4 = r3 + 22.4f * s;
    const std::vector<std::string> entries = template_entries();
    const std::string shown = ed.template_index < entries.size() ? entries[ed.template_index] : std::string();
    if (const std::optional<size_t> picked = ed_choice_box(gfx, ed, font, widget_id(0, widget_salt::template_box),
                                                           Rect{x0, r4, 1.3f * b, 25.6f * s}, shown, entries))
        ed.template_index = *picked;
    if (ed_button(gfx, ed, font, Rect{x0 + 1.3f * b + 12.0f * s, r4, 0.7f * b - 12.0f * s, 25.6f * s},
                  tr("ed.template_add"), ed_color::tan)) {
        add_template_mission(ed);
        return action;
    }

    const float r5 = r4 + 41.6f * s;
    const float right = x0 + b + 12.0f * s;
    // Each heading keeps to its own column, a cell short of the next, wrapped where it is longer.
    const size_t heading_chars = std::max<size_t>(chars_in(b - 12.0f * s, 12.0f * s), 1);
    const std::vector<std::string> own_heading = wrap_text(tr("ed.own_campaigns"), heading_chars);
    const std::vector<std::string> public_heading = wrap_text(tr("ed.public_campaigns"), heading_chars);
    for (size_t i = 0; i < own_heading.size(); ++i)
        ed_draw_text(gfx, font, own_heading[i], x0, r5 + 19.2f * s * static_cast<float>(i), 2.0f * s, ed_color::gold);
    for (size_t i = 0; i < public_heading.size(); ++i)
        ed_draw_text(gfx, font, public_heading[i], right, r5 + 19.2f * s * static_cast<float>(i), 2.0f * s,
                     ed_color::gold);
    const size_t heading_lines = std::max<size_t>(std::max(own_heading.size(), public_heading.size()), 1);
    const float r6 = r5 + 22.4f * s + 19.2f * s * static_cast<float>(heading_lines - 1);
    const size_t rows = static_cast<size_t>(std::floor(std::max((y + h - 48.0f * s - r6) / (24.0f * s), 1.0f)));
    const float list_h = 24.0f * s * static_cast<float>(rows);
    std::vector<std::string> labels;
    labels.reserve(ed.own_campaigns.size());
    for (const auto& [id, name] : ed.own_campaigns) labels.push_back(name);
    if (labels.empty()) ed_draw_text(gfx, font, tr("ed.none"), x0, r6, s, grey);
    if (const std::optional<size_t> k = run_campaign_list(gfx, ed, font, Rect{x0, r6, b, list_h}, rows, ed.own_first,
                                                          labels, armed_own_base);
        k && replacing_confirmed(ed, armed_own_base + *k)) {
        action = editor_action::LoadOwn{ed.own_campaigns[*k].first};
        ed.open_dialog = false;
    }
    labels.clear();
    for (const PublicCampaignRow& p : ed.public_campaigns) labels.push_back(p.name + " (" + p.owner + ")");
    if (labels.empty()) ed_draw_text(gfx, font, tr("ed.none"), right, r6, s, grey);
    if (const std::optional<size_t> k = run_campaign_list(gfx, ed, font, Rect{right, r6, b, list_h}, rows,
                                                          ed.public_first, labels, armed_public_base);
        k && replacing_confirmed(ed, armed_public_base + *k)) {
        const PublicCampaignRow& p = ed.public_campaigns[*k];
        action = editor_action::LoadPublic{p.owner, p.id};
        ed.open_dialog = false;
    }

    if (ed_button(gfx, ed, font, Rect{x + w - 144.0f * s, y + h - 36.8f * s, 126.0f * s, bh}, tr("ed.cancel"),
                  ed_color::tan) ||
        key_pressed(ed, key_escape))
        ed.open_dialog = false;
    // A choice armed in the dialog goes with it.
    if (!ed.open_dialog && is_dialog_key(ed.pending_delete)) ed.pending_delete.reset();
    return action;
}

}  // namespace bm
