// hall_screen: the hall of the fallen and the achievements page.
#include "profile/hall_screen.h"

#include <algorithm>
#include <cmath>

#include "base/lang.h"
#include "base/numeric.h"
#include "base/utf8.h"
#include "gfx/short_text.h"
#include "gfx/text_widgets.h"
#include "model/names.h"
#include "model/unit_kinds.h"
#include "profile/achievements.h"
#include "profile/badge_canvas.h"

namespace bm {

namespace {

constexpr Color gold_text = unit_color(1.0f, 0.84f, 0.25f);
constexpr Color frame_color = unit_color(0.95f, 0.8f, 0.4f);
constexpr Color grey_text = unit_color(0.6f, 0.56f, 0.5f);
constexpr Color pale_text = unit_color(0.9f, 0.86f, 0.78f);
constexpr Color locked_frame = unit_color(0.25f, 0.22f, 0.22f);
// Indexed by a catalogue entry's `tier`; the page caps the index at 4, so higher tiers share the
// last colour.
constexpr Color tier_colors[5] = {
    unit_color(0.72f, 0.45f, 0.25f), unit_color(0.75f, 0.78f, 0.85f), unit_color(0.95f, 0.78f, 0.25f),
    unit_color(0.55f, 0.9f, 1.0f),   unit_color(0.85f, 0.5f, 1.0f),
};

// A lifetime total as the page shows it, in the header and the bars alike: whole units reached,
// so that 59.7 minutes never reads as the 60 a tier asks for.
std::string shown_total(double total) { return format_grouped(std::floor(total)); }

// The panel's place on the grid of character cells.
struct HallPanel {
    float s = 1.0f;
    // Columns are 12 * s wide and rows 16 * s high, the size of one character drawn at scale 2 *
    // s.
    int64_t cols = 0;
    int64_t rows = 0;
    float x = 0.0f;
    float y = 0.0f;
    // The list lives between `top` and `bottom`; the header line sits above it and the buttons
    // below.
    float top = 0.0f;
    float bottom = 0.0f;
};

HallPanel hall_panel(const InterfaceCells& cells) {
    HallPanel p;
    p.s = static_cast<float>(ui_scale(cells));
    const Vec2 size = ui_screen_size(cells);
    const float cw = 12.0f * p.s, ch = 16.0f * p.s;
    // At most 70 by 40 cells, less on a small screen, where two cells are left free each way. With
    // s = 1 and a 1280 by 720 screen: 106 - 2 = 104 columns, capped to 70, and 45 - 2 = 43 rows,
    // capped to 40.
    p.cols = std::min<int64_t>(70, static_cast<int64_t>(std::floor(size.x / cw)) - 2);
    p.rows = std::min<int64_t>(40, static_cast<int64_t>(std::floor(size.y / ch)) - 2);
    // Centred, then rounded down to a whole cell so the panel stays on the character grid: (1280 -
    // 840) / 2 = 220 becomes 216. The outer max keeps the panel from starting off screen.
    p.x = std::max(0.0f, std::floor((size.x - cw * static_cast<float>(p.cols)) / 2.0f / cw) * cw);
    p.y = std::max(0.0f, std::floor((size.y - ch * static_cast<float>(p.rows)) / 2.0f / ch) * ch);
    p.top = p.y + 3.5f * ch;
    p.bottom = p.y + static_cast<float>(p.rows - 4) * ch;
    return p;
}

// A line kept to `n` cells, shortened with its mark where it is longer.
std::string cut(std::string_view text, int64_t n) { return shorten_text(text, static_cast<size_t>(std::max<int64_t>(0, n))); }

uint64_t rows_that_fit(float top, float bottom, float height) {
    // Only whole rows count: 520 units of height at 38.4 a row give 13. The result is at least 1,
    // so paging by it still moves the list.
    const float fit = std::floor((bottom - top) / height);
    return std::max<uint64_t>(1, fit > 0.0f ? static_cast<uint64_t>(fit) : 0);
}

void draw_fallen_page(Gfx& gfx, MenuState& menu, const HallView& view, const HallPanel& p) {
    const BitmapFont& font = *view.font;
    const float s = p.s;
    const float e = 2.4f * 16.0f * s;
    const std::vector<Fallen>& hall = menu.hall_copy.hall;
    const uint64_t n = hall.size();
    menu.scroll_page = rows_that_fit(p.top, p.bottom, e);
    // Stops the scroll where the last page is full: 20 entries and 13 rows allow at most 7. The
    // comparison comes first because the unsigned subtraction would wrap on a short list.
    menu.scroll = std::min(menu.scroll, n > menu.scroll_page ? n - menu.scroll_page : 0);
    if (n == 0) {
        draw_text(gfx, font, tr("hall.empty"), p.x + 36 * s, p.top, 2 * s, grey_text);
        return;
    }
    for (uint64_t k = 0; k < menu.scroll_page && menu.scroll + k < n; ++k) {
        // The hall is stored oldest first, so it is read from the back to show the newest on top:
        // with 20 entries and no scroll, row 0 is index 19.
        const Fallen& f = hall[n - 1 - menu.scroll - k];
        const float row_y = p.top + static_cast<float>(k) * e;
        const std::string kind_name = tr(unit_kind_info(f.kind).name);
        const std::string line1 =
            creature_name(static_cast<uint32_t>(f.kind), f.name, f.level) + " (" +
            tr_args("info.level", {kind_name, std::to_string(f.level)}) + ")";
        draw_text(gfx, font, cut(line1, p.cols - 6), p.x + 36 * s, row_y, 2 * s, frame_color);
        std::string line2 = death_cause_text(f.bane);
        if (f.kills != 0) line2 += " \u00B7 " + tr_args("hall.kills", {std::to_string(f.kills)});
        line2 += " \u00B7 " + hall_date(f.when);
        // Drawn at half the scale of the first line, so twice as many characters fit the same
        // width.
        draw_text(gfx, font, cut(line2, 2 * (p.cols - 6)), p.x + 60 * s, row_y + 16 * s, s, grey_text);
    }
}

void draw_achievements_page(Gfx& gfx, MenuState& menu, const HallView& view, const HallPanel& p) {
    const BitmapFont& font = *view.font;
    const float s = p.s;
    const float r = 3.2f * 16.0f * s;
    const std::vector<CatalogueEntry>& catalogue = achievement_catalogue();
    const uint64_t n = catalogue.size();
    menu.scroll_page = rows_that_fit(p.top, p.bottom, r);
    // Characters of the description at scale s, each 6 * s wide, after taking off 72 * s for the
    // indent and badge: 70 columns give (768 - 72) / 6 = 116.
    const float d_cells = std::floor((static_cast<float>(p.cols - 6) * 12 * s - 72 * s) / (6 * s));
    const int64_t d = std::max<int64_t>(0, static_cast<int64_t>(d_cells));
    menu.scroll = std::min(menu.scroll, n > menu.scroll_page ? n - menu.scroll_page : 0);
    const float bx = p.x + 36 * s;
    const float b = 2.6f * 16.0f * s;
    for (uint64_t k = 0; k < menu.scroll_page && menu.scroll + k < n; ++k) {
        const CatalogueEntry& entry = catalogue[menu.scroll + k];
        const float row_y = p.top + static_cast<float>(k) * r;
        const bool unlocked = menu.hall_copy.unlocked.count(entry.id) != 0;
        fill_rect_inked(gfx, &font, Rect{bx, row_y, b, b}, unit_color(0.08f, 0.05f, 0.05f));
        gfx.draw_rect_lines(Rect{bx, row_y, b, b}, 3.0f,
                            unlocked ? tier_colors[std::min<size_t>(entry.tier, 4)] : locked_frame);
        TextureDraw badge;
        // The atlas holds 8 badges to a row, each 32 by 32: badge 10 is column 2 of row 1, at (64,
        // 32).
        badge.source = Rect{32.0f * static_cast<float>(entry.badge % 8), 32.0f * static_cast<float>(entry.badge / 8),
                            32.0f, 32.0f};
        // Four units smaller than the box on each side, which leaves its 3-unit frame visible.
        badge.size = Vec2{b - 8, b - 8};
        badge.tint = unlocked ? white_color : unit_color(0.3f, 0.3f, 0.3f);
        gfx.draw_texture(view.badges, Vec2{bx + 4, row_y + 4}, badge);
        // A hidden achievement shows its name and text only once it is unlocked.
        const bool secret = entry.hidden && !unlocked;
        const auto [name, desc] =
            secret ? std::pair<std::string, std::string>{"???", tr("ach.hidden")} : achievement_text(entry.id);
        draw_text(gfx, font, name, bx + b + 12 * s, row_y + 0.1f * 16 * s, 2 * s, unlocked ? gold_text : pale_text);
        draw_text(gfx, font, cut(desc, d), bx + b + 12 * s, row_y + 1.3f * 16 * s, s, grey_text);
        // An id with a dot belongs to a tiered achievement, and the part before the first dot is
        // the key of the lifetime total it measures. Ids without one have no progress to show, and
        // unlocked ones no longer need a bar.
        const size_t point = entry.id.find('.');
        if (unlocked || point == std::string::npos) continue;
        double threshold = achievement_tier_numbers(entry.id).second;
        // Keeps the division below from giving NaN or infinity.
        if (threshold == 0.0) threshold = 1.0;
        const auto total_it = menu.hall_copy.totals.find(entry.id.substr(0, point));
        const double total = total_it == menu.hall_copy.totals.end() ? 0.0 : total_it->second;
        const float bar_x = p.x + 12 * s * static_cast<float>(p.cols - 20);
        // The fill is capped at 1 for a total past its threshold. It uses the exact total while
        // the text rounds down, so 59.7 of 60 fills 0.995 of the bar and reads 59/60.
        draw_block_bar(gfx, font, 10, frame_color, bar_x, row_y + 0.1f * 16 * s,
                       static_cast<float>(std::min(total / threshold, 1.0)), 2 * s);
        draw_text(gfx, font, shown_total(total) + "/" + format_grouped(threshold), bar_x,
                  row_y + 1.3f * 16 * s, s, grey_text);
    }
}

}  // namespace

std::string hall_date(uint64_t when) {
    if (when == 0) return {};
    // Days since 1970-01-01 to a civil date (proleptic Gregorian).
    int64_t z = static_cast<int64_t>(when / 86400) + 719468;
    // Splits off 400-year cycles of 146097 days. `when` is unsigned, so `z` is never negative and
    // plain division rounds the right way.
    const int64_t era = z / 146097;
    const int64_t doe = z - era * 146097;
    // Removes the leap days before dividing by 365. For 951782400, `z` is 730484, `era` 4, `doe`
    // 146096 and `yoe` 399, so the March-based year is 1999.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t year = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Counts months from March as 0, using the 153 days that five months from March span.
    // Continuing the example, `doy` 365 gives `mp` 11 and day 29.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, so they move on by one: the
    // example ends as 2000-02-29.
    if (month <= 2) ++year;
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(year), static_cast<long long>(month),
                  static_cast<long long>(day));
    return text;
}

void draw_hall(Gfx& gfx, MenuState& menu, const HallView& view) {
    const HallPanel p = hall_panel(*view.cells);
    const float s = p.s;
    const bool fallen_page = menu.hall_toggle;
    draw_panel(gfx, *view.font, static_cast<int32_t>(p.cols), static_cast<int32_t>(p.rows), FrameLine::Single,
               frame_color, unit_color(0.05f, 0.03f, 0.04f, 0.97f), p.x, p.y, 2 * s,
               tr(fallen_page ? "hall.title" : "menu.achievements"), frame_color);
    std::string count;
    if (fallen_page) {
        count = tr_args("hall.count", {std::to_string(menu.hall_copy.hall.size())});
    } else {
        size_t unlocked = 0;
        // Goes through the catalogue instead of taking the size of `unlocked`, so a stored id that
        // the catalogue lacks is not counted.
        for (const CatalogueEntry& entry : achievement_catalogue()) unlocked += menu.hall_copy.unlocked.count(entry.id);
        const auto minutes = menu.hall_copy.totals.find("minutes");
        count = tr_args("ach.count", {std::to_string(unlocked), "64",
                                      shown_total(minutes == menu.hall_copy.totals.end() ? 0.0 : minutes->second)});
    }
    draw_text(gfx, *view.font, count, p.x + 36 * s, p.y + 1.6f * 16 * s, 2 * s, gold_text);
    if (fallen_page)
        draw_fallen_page(gfx, menu, view, p);
    else
        draw_achievements_page(gfx, menu, view, p);
    // Comes after the page so that the buttons are painted over anything that reaches down to
    // their row.
    draw_hall_buttons(gfx, menu, view, p.rows, p.x, p.y);
}

void draw_hall_buttons(Gfx& gfx, MenuState& menu, const HallView& view, int64_t rows, float x, float y) {
    const float s = static_cast<float>(ui_scale(*view.cells));
    const Vec2 size = ui_screen_size(*view.cells);
    const Vec2 mouse = ui_mouse(*view.cells);
    const float x0 = x + 36 * s;
    // One row below the list's `bottom`, which is at rows - 4.
    const float y0 = y + static_cast<float>(rows - 3) * 16 * s;
    // Each button takes a quarter of the width left on the screen less its gap of 12 * s, up to
    // 168 * s. With s = 1, a 1280 wide screen and x0 = 252 the share is 233, so 168 is used.
    const float w = std::min(168 * s, (size.x - x0 - 48 * s) / 4 - 12 * s);
    // The third label names the page the button leads to, not the one shown.
    const std::string labels[4] = {"\u25B2", "\u25BC", tr(menu.hall_toggle ? "menu.achievements" : "hall.title"),
                                   tr("menu.back")};
    // Must keep the order of `labels`, since one index picks both.
    const MenuItem items[4] = {menu_item(MenuItemTag::ScrollList, -1), menu_item(MenuItemTag::ScrollList, 1),
                               menu_item(MenuItemTag::HallToggle), menu_item(MenuItemTag::Back)};
    for (int i = 0; i < 4; ++i) {
        const Rect rect{x0 + static_cast<float>(i) * (w + 12 * s), y0, w, 32 * s};
        const bool hovered = mouse.x >= rect.x && mouse.x <= rect.x + rect.w && mouse.y >= rect.y &&
                             mouse.y <= rect.y + rect.h;
        draw_button(gfx, *view.font, rect, labels[i], hovered, unit_color(0.62f, 0.52f, 0.36f), s);
        // Records the same rectangle that was drawn, so the clickable area and the picture agree.
        menu.hits.push_back(MenuHit{rect.x, rect.y, rect.w, rect.h, items[i]});
    }
}

}  // namespace bm
