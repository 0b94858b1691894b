// bestiary_screen: the bestiary's frame around an entry's page.
#include "profile/bestiary_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/lang.h"
#include "gfx/short_text.h"
#include "gfx/text_widgets.h"

namespace bm {

namespace {

constexpr Color border_color = unit_color(0.95f, 0.80f, 0.40f);
constexpr Color button_color = unit_color(0.62f, 0.52f, 0.36f);
constexpr Color other_title = unit_color(0.90f, 0.86f, 0.78f);
constexpr Color current_fill = unit_color(0.35f, 0.22f, 0.10f);
constexpr Color hover_fill = unit_color(0.18f, 0.12f, 0.09f);

// All four edges count as inside. Rows and tabs are drawn with gaps between them, so the mouse
// does not light up two neighbours at once.
bool inside(Vec2 p, const Rect& r) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

}  // namespace

// The first row follows from the current entry alone, so no list scroll has to be stored. With 30
// entries and 10 rows, entry 4 gives 0, entry 12 gives 3 and puts it on the last row, and entry 29
// gives 20. The comparisons come before the subtractions because unsigned values would wrap below
// zero.
uint64_t bestiary_first_row(uint64_t count, uint64_t current, uint64_t rows) {
    const uint64_t last_page = count > rows ? count - rows : 0;
    const uint64_t follow = current + 1 > rows ? current + 1 - rows : 0;
    return std::min(last_page, follow);
}

void draw_bestiary_page_screen(Gfx& gfx, MenuState& menu, const BestiaryView& view) {
    const BestiaryScreen* screen = menu.screen ? std::get_if<BestiaryScreen>(&*menu.screen) : nullptr;
    if (!screen) return;
    // Hits are stored from the same rectangle that was drawn, so a click lands on what the player
    // sees.
    auto record = [&](const Rect& r, MenuItem item) { menu.hits.push_back(MenuHit{r.x, r.y, r.w, r.h, item}); };
    const BitmapFont& font = *view.font;
    const float s = static_cast<float>(ui_scale(*view.cells));
    const Vec2 size = ui_screen_size(*view.cells);
    const Vec2 mouse = ui_mouse(*view.cells);
    const float cw_px = 12 * s, ch_px = 16 * s;
    // The panel leaves two cells free in each direction and stops at 78 by 42. At scale 1 a 1280 x
    // 720 screen fits 106 by 45 cells, which gives cw = 104, cols = 78 and rows = 42.
    const int64_t cw = static_cast<int64_t>(std::floor(size.x / cw_px)) - 2;
    const int64_t cols = std::min<int64_t>(cw, 78);
    const int64_t rows = std::min<int64_t>(static_cast<int64_t>(std::floor(size.y / ch_px)) - 2, 42);
    // Centred, then rounded down to whole cells: in the same example (1280 - 936) / 2 = 172
    // becomes 168, and py becomes 16. The maximum keeps the panel's corner on a screen too small
    // for it.
    const float px = std::max(0.0f, std::floor((size.x - cw_px * static_cast<float>(cols)) / 2 / cw_px) * cw_px);
    const float py = std::max(0.0f, std::floor((size.y - ch_px * static_cast<float>(rows)) / 2 / ch_px) * ch_px);
    draw_panel(gfx, font, static_cast<int32_t>(cols), static_cast<int32_t>(rows), FrameLine::Double, border_color,
               unit_color(0.05f, 0.03f, 0.04f, 0.97f), px, py, 2 * s, tr("best.title"), border_color);

    // Tabs.
    static const char* const tab_keys[4] = {"best.tab.creatures", "best.tab.humans", "best.tab.dungeon",
                                            "best.tab.ranks"};
    // The division is in whole cells: 78 columns give 18 cells, or 216 pixels at scale 1, for each
    // tab including its gap of 6.
    const float tw = cw_px * static_cast<float>((cols - 4) / 4);
    for (int k = 0; k < 4; ++k) {
        const Rect rect{px + 24 * s + static_cast<float>(k) * tw, py + 24 * s, tw - 6 * s, 32 * s};
        const int64_t fit = static_cast<int64_t>(std::floor((tw - 6 * s) / cw_px)) - 1;
        // A very narrow tab can make fit negative, and the cast to size_t would turn that into a
        // huge length, hence the lower bound of 0.
        const std::string label = shorten_text(tr(tab_keys[k]), static_cast<size_t>(std::max<int64_t>(0, fit)));
        const bool current = screen->tab == static_cast<uint64_t>(k);
        draw_button(gfx, font, rect, label, current || inside(mouse, rect), current ? border_color : button_color, s);
        record(rect, menu_item(MenuItemTag::BestiaryTab, 0, static_cast<uint64_t>(k)));
    }

    // Entries: the wide list or the narrow stepper.
    const std::vector<BestiaryEntry> entries = bestiary_tab_entries(screen->tab);
    const uint64_t count = entries.size();
    // An entry index past the end of this tab is pulled back to the last entry.
    const uint64_t cur = std::min<uint64_t>(screen->entry, count - 1);
    const float y1 = py + 72 * s;
    const float yb = py + ch_px * static_cast<float>(rows - 4);
    float page_x = 0, page_y = y1, page_w = 0;
    if (cw >= 60) {
        // Room for rows of 24 units between the tabs and the foot. With 42 rows this is (608 - 72)
        // / 24, so 22 slots. The test for fit > 0 comes before the cast because a negative float
        // has no valid unsigned value.
        const float fit = std::floor((yb - y1) / (24 * s));
        const uint64_t slots = std::max<uint64_t>(1, fit > 0 ? static_cast<uint64_t>(fit) : 0);
        // A tab longer than its room gives its last slot to the arrows that bring the hidden
        // names into view, so no name is ever left out unmarked.
        const bool longer = count > slots && slots > 1;
        const uint64_t visible = longer ? slots - 1 : slots;
        // Must use visible, not slots, or the current entry could fall on the row given to the
        // arrows.
        const uint64_t first = bestiary_first_row(count, cur, visible);
        for (uint64_t k = 0; k < visible && first + k < count; ++k) {
            const uint64_t i = first + k;
            const Rect rect{px + 24 * s, y1 + 24 * s * static_cast<float>(k), 264 * s, 22.4f * s};
            if (i == cur)
                fill_rect_inked(gfx, &font, rect, current_fill);
            else if (inside(mouse, rect))
                fill_rect_inked(gfx, &font, rect, hover_fill);
            // A name longer than its row is shortened with its mark, never cut mid-word unseen.
            const std::string title = shorten_text(bestiary_entry_title(entries[i]), 21);
            draw_text(gfx, font, title, rect.x + 6 * s, std::floor(rect.y + 3.2f * s), 2 * s,
                      i == cur ? border_color : other_title);
            // The item carries the index in the tab, not the row on screen, so it stays right when
            // the list does not start at 0.
            record(rect, menu_item(MenuItemTag::BestiaryEntry, 0, i));
        }
        if (longer) {
            // Each arrow picks the nearest hidden name on its side, which the list then shows.
            const float arrow_y = y1 + 24 * s * static_cast<float>(visible);
            // Two halves of 129 leave a gap of 6 within the list's width of 264.
            const float half = 129 * s;
            const Rect up{px + 24 * s, arrow_y, half, 22 * s};
            const Rect down{px + 24 * s + 264 * s - half, arrow_y, half, 22 * s};
            if (first > 0) {
                draw_button(gfx, font, up, "\u25B2", inside(mouse, up), button_color, s);
                record(up, menu_item(MenuItemTag::BestiaryEntry, 0, first - 1));
            }
            if (first + visible < count) {
                draw_button(gfx, font, down, "\u25BC", inside(mouse, down), button_color, s);
                // With 30 entries and 21 visible rows starting at 0, this picks entry 21, and the
                // next frame starts at row 1.
                record(down, menu_item(MenuItemTag::BestiaryEntry, 0, first + visible));
            }
        }
        page_x = px + 312 * s;
        // The 28 columns are the 312 units left of the page and a right margin of 24.
        page_w = cw_px * static_cast<float>(cols - 28);
    } else {
        const Rect prev{px + 24 * s, y1, 36 * s, 32 * s};
        // The button is three cells wide, so starting at cols - 5 leaves two cells to the panel's
        // edge, the same margin as on the left.
        const Rect next{px + cw_px * static_cast<float>(cols - 5), y1, 36 * s, 32 * s};
        draw_button(gfx, font, prev, "\u25C4", inside(mouse, prev), button_color, s);
        record(prev, menu_item(MenuItemTag::BestiaryStep, -1));
        draw_button(gfx, font, next, "\u25BA", inside(mouse, next), button_color, s);
        record(next, menu_item(MenuItemTag::BestiaryStep, 1));
        const std::string heading = bestiary_entry_title(entries[cur]) + "  (" + std::to_string(cur + 1) + "/" +
                                    std::to_string(count) + ")";
        const float width = text_width(heading, 2 * s);
        // Centred on the screen rather than between the arrows, then rounded down to the cell grid
        // like the panel.
        draw_text(gfx, font, heading, std::floor((size.x - width) / 2 / cw_px) * cw_px, y1 + 8 * s, 2 * s,
                  border_color);
        page_x = px + 24 * s;
        page_y = y1 + 48 * s;
        page_w = cw_px * static_cast<float>(cols - 4);
    }

    // The page scrolls by the menu's scroll, which nothing else of this screen uses.
    const BestiaryPage page =
        draw_bestiary_entry(gfx, view, entries[cur], screen->level, menu.scroll, page_x, page_y, page_w, yb);
    for (const BestiaryLevelHit& level : page.levels)
        record(level.rect, menu_item(MenuItemTag::BestiaryLevel, level.step));
    for (const BestiaryLevelHit& arrow : page.arrows)
        record(arrow.rect, menu_item(MenuItemTag::ScrollList, arrow.step));
    // The row the page reports replaces the one that was asked for, so the next frame and the
    // input code start from the reported position.
    menu.scroll = page.first_row;
    // One row less than is shown, so a page step keeps a line of overlap: 10 rows give 9. With one
    // row or none the step is still 1.
    menu.scroll_page = std::max<uint64_t>(page.rows_shown > 1 ? page.rows_shown - 1 : 1, 1);
    menu.page_last_row = page.last_first_row;
    menu.page_area = MenuRect{page_x, page_y, page_w, yb - page_y};

    const std::string back = tr("menu.back");
    // Starts at row rows - 3, one text row below yb, where the page area ends.
    const Rect back_rect{px + 24 * s, py + ch_px * static_cast<float>(rows - 3), text_width(back, 2 * s) + 72 * s,
                         32 * s};
    draw_button(gfx, font, back_rect, back, inside(mouse, back_rect), button_color, s);
    record(back_rect, menu_item(MenuItemTag::Back));
}

}  // namespace bm
