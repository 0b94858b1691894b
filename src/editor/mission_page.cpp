// mission_page: header, tabs and the General tab of one mission.
#include "editor/mission_page.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/lang.h"
#include "base/numeric.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "editor/goals_tab.h"
#include "editor/map_tab.h"
#include "editor/scripts_tab.h"
#include "editor/widgets.h"
#include "gfx/short_text.h"
#include "gfx/text_widgets.h"

namespace bm {

namespace {

constexpr Color tab_fill = unit_color(0.1f, 0.07f, 0.07f);
constexpr Color selected_tab_fill = unit_color(0.35f, 0.22f, 0.1f);
constexpr Color grey = unit_color(0.6f, 0.56f, 0.5f);

constexpr const char* tab_keys[] = {"ed.tab_general", "ed.tab_goals", "ed.tab_map", "ed.tab_scripts"};

// The band of the back button, the title, Test play and the tabs, over the tab's content.
float mission_header_height(float s) { return 86.4f * s; }

void run_tabs(Gfx& gfx, EditorState& ed, const BitmapFont& font) {
    const float s = ed.frame.scale;
    float x = 12.0f * s;
    std::optional<MissionTab> chosen;
    for (size_t t = 0; t < 4; ++t) {
        const std::string label = tr(tab_keys[t]);
        const float w = text_width_2s(label, s) + 24.0f * s;
        const Rect rect{x, 48.0f * s, w, 28.8f * s};
        const bool selected = static_cast<size_t>(ed.mission_tab) == t;
        const bool inside = pointer_in(ed, rect);
        keep_notice_clear(ed, rect);
        gfx.draw_rect(rect, selected ? selected_tab_fill : tab_fill);
        gfx.draw_rect_lines(rect, 2.0f, selected || inside ? ed_color::gold : ed_color::tan);
        ed_draw_text(gfx, font, label, x + 12.0f * s, std::floor(48.0f * s + 6.4f * s), 2.0f * s,
                     selected ? ed_color::gold : ed_color::text);
        if (ed.clicked && inside) {
            ed.clicked = false;
            chosen = static_cast<MissionTab>(t);
        }
        x += w + 6.0f * s;
    }
    if (chosen) {
        ed.mission_tab = *chosen;
        ed.tab_scroll = 0.0f;
    }
}

// The lowest line of the tab's view: the page's lower margin, or the top of a notice's band.
float tab_view_bottom(const EditorState& ed, float band_top) {
    return std::min(ed.frame.height - 16.0f * ed.frame.scale, band_top);
}

// Scrolls the tab whose content ran from `top` to `bottom` (as drawn, scrolled) by the wheel over
// the page, or by Page Up and Page Down, and keeps the scroll where the content still fills the
// page: a window made larger shows more, never an empty page below the content.
// The tab scrolls above the band a notice stands on, and what lies under the band is neither seen
// nor pressed, so that the notice covers none of the tab's controls.
void scroll_tab(EditorState& ed, float top, float bottom, float band_top) {
    const float s = ed.frame.scale;
    const float view_top = mission_header_height(s);
    const float view_bottom = tab_view_bottom(ed, band_top);
    const float content = bottom - top + 16.0f * s;
    const float most = std::max(content - (view_bottom - (96.0f * s)), 0.0f);
    float wanted = ed.tab_scroll;
    const bool over_page = ed.mouse_y >= view_top && ed.mouse_y <= view_bottom;
    if (over_page && ed.wheel != 0.0f && !ed.popup) {
        wanted -= 48.0f * s * (ed.wheel > 0.0f ? 1.0f : -1.0f);
        ed.wheel = 0.0f;
    }
    const float page = std::max(view_bottom - view_top - 48.0f * s, 48.0f * s);
    if (!ed.focus && !ed.popup) {
        if (key_pressed(ed, key_page_down)) wanted += page;
        if (key_pressed(ed, key_page_up)) wanted -= page;
    }
    ed.tab_scroll = std::clamp(wanted, 0.0f, most);
}

// The marks of a tab cut by its view, in the strip right of every tab's rows: above, where it was
// scrolled up beneath the header; below, where it runs on under the view's lower edge (the
// window's, or a notice's band). The wheel brings the rest.
void draw_cut_marks(Gfx& gfx, const EditorState& ed, const BitmapFont& font, float top, float bottom, float band_top) {
    const float s = ed.frame.scale;
    const float x = std::floor(ed.frame.width - 16.0f * s);
    if (top < 96.0f * s - 0.5f)
        draw_glyph(gfx, font, 0x25B2, x, std::floor(mission_header_height(s) + 4.0f * s), 2.0f * s, ed_color::gold);
    const float view_bottom = tab_view_bottom(ed, band_top);
    if (bottom > view_bottom + 0.5f)
        draw_glyph(gfx, font, 0x25BC, x, std::floor(view_bottom - 20.0f * s), 2.0f * s, ed_color::gold);
}

std::string whole_number_text(float v) { return std::to_string(to_i32(v)); }

// A value read from a file that is not finite is stepped from 0, so a stepper never keeps or
// makes a non-finite number.
float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

std::string time_limit_text(float seconds) {
    if (seconds <= 0.0f) return tr("ed.time_limit_none");
    return tr_args("val.minutes", {std::to_string(round_i32(seconds / 60.0f))});
}

// The briefing: a box of its own that takes the focus, appends and deletes at the end only, and
// shows the last lines of the wrapped text.
void run_briefing(Gfx& gfx, EditorState& ed, const BitmapFont& font, size_t i, Rect box) {
    const float s = ed.frame.scale;
    const uint64_t id = widget_id(i, widget_salt::mission_briefing);
    std::string& story = ed.doc.missions[i].story;
    keep_notice_clear(ed, box);
    gfx.draw_rect(box, ed_color::field_fill);
    gfx.draw_rect_lines(box, 2.0f, ed.focus == id ? ed_color::gold : ed_color::dim);
    if (ed.clicked && pointer_in(ed, box)) {
        ed.clicked = false;
        ed.focus = id;
        ed.caret = code_point_count(story);
        ed.all_selected.reset();
    }
    if (ed.focus == id) ed_edit_text(ed, story, 1500, TextLines::Multi);
    const bool selected = ed.focus == id && text_all_selected(ed);

    // The last column is the scroll mark's own, so that the mark never reads as the end of a line.
    const size_t columns = std::max<size_t>(4, static_cast<size_t>(std::max(0.0f, (box.w - 24.0f * s) / (12.0f * s))));
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = story.find('\n', start);
        const std::string_view paragraph =
            std::string_view(story).substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (paragraph.empty()) {
            lines.emplace_back();
        } else {
            for (std::string& line : wrap_text(paragraph, columns)) lines.push_back(std::move(line));
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const size_t visible = std::max<size_t>(1, static_cast<size_t>((144.0f * s - 8.0f * s) / (16.0f * s)));
    const size_t first = lines.size() > visible ? lines.size() - visible : 0;
    // Lines above the box's first are marked at its top right with an arrow, not with the mark of
    // a cut: the text goes on above.
    if (first > 0)
        ed_draw_text(gfx, font, "\u25B2", box.x + box.w - 18.0f * s, box.y + 4.0f * s, 2.0f * s, ed_color::gold);
    for (size_t k = first; k < lines.size(); ++k) {
        const float y = box.y + 4.0f * s + 16.0f * s * static_cast<float>(k - first);
        if (selected && !lines[k].empty())
            gfx.draw_rect(Rect{box.x + 6.0f * s, y, 12.0f * s * static_cast<float>(text_cells(lines[k])), 16.0f * s},
                          ed_color::hover_fill);
        ed_draw_text(gfx, font, lines[k], box.x + 6.0f * s, y, 2.0f * s, selected ? ed_color::gold : ed_color::text);
    }
    if (ed.focus == id && static_cast<int64_t>(std::floor(2.0 * ed.frame.now)) % 2 == 0 && !lines.empty()) {
        const float cx = box.x + 6.0f * s + 12.0f * s * static_cast<float>(text_cells(lines.back()));
        const float cy = box.y + 4.0f * s + 16.0f * s * static_cast<float>(lines.size() - 1 - first);
        gfx.draw_rect(Rect{cx, cy, std::max(2.0f * s, 2.0f), 16.0f * s}, ed_color::gold);
    }
}

float draw_general_tab(Gfx& gfx, EditorState& ed, const BitmapFont& font, size_t i, float y0) {
    const float s = ed.frame.scale;
    const float xl = 24.0f * s;
    const float xc = 276.0f * s;
    const float wf = std::min(ed.frame.width - 312.0f * s, 720.0f * s);
    // A label keeps a character clear of its field: 20 characters left of the fields, 15 before
    // the wave steppers.
    const auto label = [&](const char* key, float x, float y, Color color) {
        ed_draw_text(gfx, font, shorten_text(tr(key), x < xc ? 20 : 15), x, y + 4.0f * s, 2.0f * s, color);
    };
    MissionDoc& m = ed.doc.missions[i];

    float y = y0;
    label("ed.title", xl, y, ed_color::text);
    ed_text_field(gfx, ed, font, widget_id(i, widget_salt::mission_title), Rect{xc, y, wf, 25.6f * s}, m.title, 48);

    y = y0 + 35.2f * s;
    label("ed.briefing", xl, y, ed_color::text);
    run_briefing(gfx, ed, font, i, Rect{xc, y, wf, 144.0f * s});

    y += 155.2f * s;
    label("ed.gold", xl, y, ed_color::text);
    if (const int32_t step = ed_stepper(gfx, ed, font, Rect{xc, y, 216.0f * s, 25.6f * s}, whole_number_text(m.gold)))
        m.gold = std::min(100000.0f, std::max(0.0f, finite_or_zero(m.gold) + 250.0f * static_cast<float>(step)));

    y += 33.6f * s;
    label("ed.time_limit", xl, y, ed_color::text);
    if (const int32_t step = ed_stepper(gfx, ed, font, Rect{xc, y, 216.0f * s, 25.6f * s}, time_limit_text(m.time_limit)))
        m.time_limit = std::min(36000.0f, std::max(0.0f, finite_or_zero(m.time_limit) + 60.0f * static_cast<float>(step)));

    y += 33.6f * s;
    ed_check_box(gfx, ed, font, tr("ed.waves"), m.waves, xl, y);
    if (!m.waves) return y + 25.6f * s;

    y += 33.6f * s;
    label("ed.wave_limit", xc, y, grey);
    const std::string waves_text = m.wave_limit == 0 ? tr("ed.endless") : std::to_string(m.wave_limit);
    if (const int32_t step = ed_stepper(gfx, ed, font, Rect{xc + 192.0f * s, y, 216.0f * s, 25.6f * s}, waves_text)) {
        const int64_t value = static_cast<int64_t>(m.wave_limit) + step;
        m.wave_limit = static_cast<uint32_t>(std::min<int64_t>(99, std::max<int64_t>(0, value)));
    }

    y += 33.6f * s;
    label("ed.first_wave", xc, y, grey);
    if (const int32_t step = ed_stepper(gfx, ed, font, Rect{xc + 192.0f * s, y, 216.0f * s, 25.6f * s},
                                        tr_args("val.seconds", {whole_number_text(m.first_wave)})))
        m.first_wave = std::min(3600.0f, std::max(10.0f, finite_or_zero(m.first_wave) + 30.0f * static_cast<float>(step)));
    return y + 25.6f * s;
}

}  // namespace

EditorAction draw_mission_page(Gfx& gfx, EditorState& ed, const BitmapFont& font, size_t mission) {
    if (mission >= ed.doc.missions.size()) {
        ed.page = editor_page::Campaign{};
        return editor_action::None{};
    }
    const float s = ed.frame.scale;
    const float W = ed.frame.width;
    const Rect panel{0.0f, 0.0f, W, ed.frame.height};
    gfx.draw_rect(panel, ed_color::panel_fill);

    // The tab's content first, scrolled: what goes up slides beneath the header, which is drawn
    // over it and keeps its buttons' clicks.
    const float header_h = mission_header_height(s);
    const Vec2 origin{24.0f * s, 96.0f * s - ed.tab_scroll};
    const float content_w = W - 24.0f * s;
    ed.input_top = header_h;
    // The pointer over the notice's band reaches nothing of the tab beneath it.
    const float band_top = notice_band_top(ed, header_h + 48.0f * ed.frame.scale);
    const float mouse_y = ed.mouse_y;
    if (band_top < ed.frame.height && mouse_y >= band_top) ed.mouse_y = -1.0e9f;
    float bottom = origin.y;
    switch (ed.mission_tab) {
        case MissionTab::General: bottom = draw_general_tab(gfx, ed, font, mission, origin.y); break;
        case MissionTab::Goals: bottom = draw_goals_tab(gfx, ed, font, mission, origin); break;
        case MissionTab::Map: bottom = draw_map_tab(gfx, ed, font, mission, origin, content_w); break;
        case MissionTab::Scripts: bottom = draw_scripts_tab(gfx, ed, font, mission, origin, content_w); break;
    }
    ed.input_top = 0.0f;
    ed.mouse_y = mouse_y;
    // The content may have left the page (a script opened, the map painter started).
    if (!std::holds_alternative<editor_page::Mission>(ed.page)) return editor_action::None{};
    scroll_tab(ed, origin.y, bottom, band_top);
    if (band_top < ed.frame.height) {
        const Rect band{0.0f, band_top, W, ed.frame.height - band_top};
        gfx.draw_rect(band, ed_color::header_fill);
        gfx.draw_line(Vec2{0.0f, band_top}, Vec2{W, band_top}, 1.0f, ed_color::dim);
        // What the band hides is not for the notice to stand clear of.
        std::erase_if(ed.notice_clear, [&](const Rect& r) { return r.y + r.h > band_top; });
    }

    gfx.draw_rect(Rect{0.0f, 0.0f, W, header_h}, ed_color::header_fill);
    gfx.draw_line(Vec2{0.0f, header_h}, Vec2{W, header_h}, 1.0f, ed_color::dim);
    draw_cut_marks(gfx, ed, font, origin.y, bottom, band_top);
    gfx.draw_rect_lines(panel, 2.0f, ed_color::tan);
    const bool back = ed_button(gfx, ed, font, Rect{12.0f * s, 9.6f * s, 168.0f * s, 27.2f * s}, tr("ed.back_graph"),
                                ed_color::tan);
    if (back || (key_pressed(ed, key_escape) && !ed.had_focus)) {
        ed.page = editor_page::Campaign{};
        return editor_action::None{};
    }
    const std::string test_label = tr("ed.test");
    const float test_w = text_width_2s(test_label, s) + 36.0f * s;
    // The whole title where the header has room for it, else shortened with its mark; never under
    // the test button.
    const float title_room = std::floor((W - 12.0f * s - test_w - 12.0f * s - 198.0f * s) / (12.0f * s));
    ed_draw_text(gfx, font,
                 shorten_text(ed.doc.missions[mission].title, title_room > 0.0f ? static_cast<size_t>(title_room) : 0),
                 198.0f * s, 14.4f * s, 2.0f * s, ed_color::gold);
    const bool test =
        ed_button(gfx, ed, font, Rect{W - 12.0f * s - test_w, 9.6f * s, test_w, 27.2f * s}, test_label, ed_color::green);

    run_tabs(gfx, ed, font);
    if (test) return editor_action::TestMission{mission};
    return editor_action::None{};
}

}  // namespace bm
