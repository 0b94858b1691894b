// campaign_chooser_screen: the built-in campaign's mission choice.
#include "menu/campaign_chooser_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "campaign/builtin_missions.h"

namespace bm {

// Lists the built-in missions and decides which of them can be picked. The done flags in the
// progress drive it all: they unlock a row, choose its marker and colours, and feed the count
// above Back. Drawing also limits menu.scroll, stores the page size and pushes the click areas, so
// a click is matched against rows laid out in the same pass.
bool mission_done(const Progress& progress, size_t index) {
    return index < progress.done.size() && progress.done[index];
}

bool mission_open(const Progress& progress, size_t index) {
    // Testing index 0 first also keeps index - 1 from wrapping round. With the flags {true, false,
    // false}, missions 0 and 1 are open and 2 is locked.
    return index == 0 || mission_done(progress, index - 1) || mission_done(progress, index);
}

size_t missions_done(const Progress& progress) {
    size_t n = 0;
    // Runs over the fixed mission count, not the length of the flag vector, so surplus flags add
    // nothing and missing ones count as not done.
    for (size_t i = 0; i < campaign_mission_count; ++i) n += mission_done(progress, i) ? 1 : 0;
    return n;
}

std::string chooser_row_text(const Progress& progress, size_t index, const std::string& title_key) {
    const bool open = mission_open(progress, index);
    const char* marker = mission_done(progress, index) ? "√" : open ? "►" : "-";
    char number[24];
    std::snprintf(number, sizeof number, "%02zu", index + 1);
    return std::string(marker) + " " + number + "  " + (open ? tr(title_key) : tr("camp.locked"));
}

void draw_campaign_chooser_screen(MenuState& menu, const MenuUi& ui) {
    const float s = ui.s;
    const int32_t cols = std::min(static_cast<int32_t>(std::floor(ui.w / (12.0f * s))) - 2, 60);
    const int32_t rows = std::min(static_cast<int32_t>(std::floor(ui.h / (16.0f * s))) - 2, 36);
    // Centres the panel, then moves it left to a whole 12 * s column: at s = 1, a width of 1280
    // and 60 columns, 280 becomes 276. The lower bound keeps a panel wider than the window from
    // starting off screen.
    const float x0 = std::max(0.0f, std::floor((ui.w - 12.0f * s * static_cast<float>(cols)) / 2.0f / (12.0f * s)) * 12.0f * s);
    const float y0 = std::max(0.0f, std::floor((ui.h - 16.0f * s * static_cast<float>(rows)) / 2.0f / (16.0f * s)) * 16.0f * s);
    const float top = y0 + 32.0f * s;
    const float bottom = y0 + 16.0f * s * static_cast<float>(rows - 5);
    // Rows repeat every 40 * s. With 36 panel rows and s = 1 the list is 464 high, which gives 11
    // rows; a tiny window still gets one.
    const size_t page = static_cast<size_t>(std::max(1.0f, std::floor((bottom - top) / (40.0f * s))));

    menu_panel(ui, cols, rows, x0, y0, tr("camp.title"));

    const std::vector<BuiltinMission> missions = builtin_missions();
    const size_t count = missions.size();
    // The comparison comes before the subtraction because both are unsigned. With 30 missions and
    // a page of 11, the scroll stops at 19.
    menu.scroll = std::min<uint64_t>(menu.scroll, count > page ? count - page : 0);
    menu.scroll_page = page;
    const bool arrows = count > page;
    const float row_x = x0 + 24.0f * s;
    const float row_w = 12.0f * s * static_cast<float>(cols - 4) - 6.0f * s - (arrows ? 36.0f * s : 0.0f);
    const float row_h = 32.0f * s;
    const float room = std::floor((row_w - 24.0f * s) / (12.0f * s));
    // Tested before the cast, since a negative float has no defined conversion to size_t.
    const size_t chars = room > 0.0f ? static_cast<size_t>(room) : 0;
    for (size_t k = 0; k < page && menu.scroll + k < count; ++k) {
        const size_t i = static_cast<size_t>(menu.scroll) + k;
        const float y = top + 40.0f * s * static_cast<float>(k);
        const bool open = mission_open(menu.progress, i);
        const bool lit = open && point_in(ui.mouse, row_x, y, row_w, row_h);
        ui.gfx.draw_rect(Rect{row_x, y, row_w, row_h}, lit ? menu_colour::lit_fill : unit_color(0.1f, 0.07f, 0.07f));
        const Color outline = !open ? unit_color(0.25f, 0.2f, 0.15f) : lit ? menu_colour::gold : menu_colour::edge;
        ui.gfx.draw_rect_lines(Rect{row_x, y, row_w, row_h}, 2.0f, outline);
        const std::string text = chooser_row_text(menu.progress, i, "camp." + missions[i].key + ".title");
        const Color colour = mission_done(menu.progress, i) ? menu_colour::value : open ? menu_colour::text : menu_colour::hint;
        menu_text(ui, text_cells_prefix(text, chars), row_x + 12.0f * s, y + 8.0f * s, 2.0f * s, colour);
        // A locked row gets no click area, so it cannot be chosen. The item carries the mission
        // index i, not the row k on the page.
        if (open) menu.hits.push_back(MenuHit{row_x, y, row_w, row_h, menu_item(MenuItemTag::CampaignMission, 0, i)});
    }
    if (arrows) {
        const float ax = x0 + 24.0f * s + 12.0f * s * static_cast<float>(cols - 4) - 30.0f * s;
        menu_button(menu, ui, ax, top, 30.0f * s, 32.0f * s, "▲", menu_item(MenuItemTag::ScrollList, -1));
        menu_button(menu, ui, ax, bottom - 40.0f * s, 30.0f * s, 32.0f * s, "▼", menu_item(MenuItemTag::ScrollList, 1));
    }
    // A line of the small font above Back: one line lower, its descenders would sit on Back's
    // border.
    menu_text(ui,
              tr_args("camp.progress", {std::to_string(missions_done(menu.progress)), std::to_string(campaign_mission_count)}),
              x0 + 24.0f * s, bottom, s, menu_colour::hint);
    const std::string back = tr("menu.back");
    menu_button(menu, ui, x0 + 24.0f * s, y0 + 16.0f * s * static_cast<float>(rows - 4),
                static_cast<float>(text_cells(back)) * 12.0f * s + 72.0f * s, 32.0f * s, back,
                menu_item(MenuItemTag::Back));
}

}  // namespace bm
