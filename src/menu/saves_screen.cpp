// saves_screen: the rows of the user's cloud saves, their buttons, the name line and the file
// fallback.
#include "menu/saves_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "gfx/text_widgets.h"

namespace bm {

namespace {

float chars(std::string_view text) { return static_cast<float>(text_cells(text)); }
bool inside(const Rect& r, Vec2 p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

// Cuts by cells rather than bytes, so a character of several bytes is never split.
std::string first_chars(std::string_view text, size_t count) { return std::string(text_cells_prefix(text, count)); }

// Days since 1970-01-01 to a proleptic Gregorian date.
void civil_from_days(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    // Moves day 0 to 0000-03-01. With years that start in March the leap day comes last, and the
    // month lengths follow one formula.
    z += 719468;
    // Floored division into eras of 400 years (146097 days), so that dates before the shifted zero
    // work too. Day 0 becomes 719468: era 4, day 135080 of it.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. For day 135080 that gives year 369 and,
    // below, day 306 of that year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March = 0. Day 306 gives 10, which becomes January, day 1.
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March year, so they belong to the next calendar year: 369 +
    // 1600 + 1 = 1970.
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

}  // namespace

// Minutes and seconds below an hour, with hours in front from there on: 125 gives "2:05", 3599
// "59:59" and 3725 "1:02:05". Fractions are dropped, and the upper bound keeps the cast within
// uint64_t.
std::string played_text(double seconds) {
    const double clamped = seconds > 0.0 ? std::min(seconds, 9.0e15) : 0.0;  // NaN counts as 0 too
    const uint64_t s = static_cast<uint64_t>(clamped);
    char buf[64];
    if (s < 3600)
        std::snprintf(buf, sizeof buf, "%llu:%02llu", static_cast<unsigned long long>(s / 60),
                      static_cast<unsigned long long>(s % 60));
    else
        std::snprintf(buf, sizeof buf, "%llu:%02llu:%02llu", static_cast<unsigned long long>(s / 3600),
                      static_cast<unsigned long long>(s / 60 % 60), static_cast<unsigned long long>(s % 60));
    return buf;
}

// Formats the time as UTC, without seconds; no local offset is applied.
std::string save_date_text(int64_t unix_seconds) {
    // Rounds towards the earlier day, so `rest` stays within 0 to 86399. For -1 this gives day -1
    // and rest 86399, shown as 1969-12-31 23:59; plain division would give day 0 and a negative
    // time.
    const int64_t days = unix_seconds >= 0 ? unix_seconds / 86400 : -((-(unix_seconds + 1)) / 86400) - 1;
    const int64_t rest = unix_seconds - days * 86400;
    int64_t y = 0;
    unsigned m = 0, d = 0;
    civil_from_days(days, y, m, d);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02lld:%02lld", static_cast<long long>(y), m, d,
                  static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60));
    return buf;
}

// Draws from top to bottom and records each clickable rectangle as it goes. It appends to
// `online.hits` without emptying it, reads `online.selected` without changing it, and writes
// `scroll_page` and `scroll` back to `menu`.
void draw_saves_screen(Gfx& gfx, const OnlineScreenFrame& frame, const CloudClient& client, bool save_mode,
                       MenuState& menu, OnlineMenu& online) {
    const BitmapFont& font = *frame.font;
    const float s = frame.s;
    const float cell_w = 12.0f * s;
    const float cell_h = 16.0f * s;
    const Vec2 mouse = frame.mouse;
    const auto count_across = [](float length, float cell) { return static_cast<int32_t>(std::floor(length / cell)); };
    // Two cells less than the window holds, at most 72 by 36. The panel's corner is then snapped
    // to the cell grid and kept from going negative.
    const int32_t cols = std::min(count_across(frame.screen.x, cell_w) - 2, 72);
    const int32_t rows = std::min(count_across(frame.screen.y, cell_h) - 2, 36);
    const float px = std::max(0.0f, std::floor((frame.screen.x - cell_w * cols) / 2.0f / cell_w) * cell_w);
    const float py = std::max(0.0f, std::floor((frame.screen.y - cell_h * rows) / 2.0f / cell_h) * cell_h);
    draw_panel(gfx, font, cols, rows, FrameLine::Double, menu_colour::gold, menu_colour::panel, px, py, 2.0f * s,
               tr(save_mode ? "menu.save" : "menu.load"), menu_colour::gold);

    const float x0 = px + 24.0f * s;
    const float iw = cell_w * static_cast<float>(cols - 4);
    float y = py + 32.0f * s;
    // `yb` is where the list area ends, `yf` the top of the bottom buttons; the row between them
    // holds the waiting note.
    const float yb = py + cell_h * static_cast<float>(rows - 5);
    const float yf = py + cell_h * static_cast<float>(rows - 4);
    const auto record = [&](Rect r, OnlineItemKind kind, uint64_t index = 0, int32_t step = 0) {
        online.hits.push_back(OnlineHit{r, OnlineItem{kind, step, index}});
    };

    if (save_mode) {
        const std::string label = tr("saves.name");
        draw_text(gfx, font, label, x0, y + 8.0f * s, 2.0f * s, menu_colour::text);
        const float lw = cell_w * chars(label);
        const std::string new_label = tr("saves.new");
        const float bw1 = cell_w * chars(new_label) + 48.0f * s;
        // The field gets what the label, the button and two gaps of 12 S leave, but at least 96 S,
        // which is room for five characters and the caret.
        const float fw = std::max(96.0f * s, iw - (lw + 12.0f * s) - bw1 - 12.0f * s);
        const Rect field{x0 + lw + 12.0f * s, y, fw, 32.0f * s};
        gfx.draw_rect(field, unit_color(0.02f, 0.01f, 0.02f));
        gfx.draw_rect_lines(field, 2.0f, menu_colour::gold);
        record(field, OnlineItemKind::SaveNamePrompt);
        const size_t n = static_cast<size_t>(std::max(1.0f, std::floor((fw - 24.0f * s) / cell_w)));
        const size_t count = text_cells(menu.save_name);
        const size_t keep = std::min(count, n - 1);
        // Keeps the end of the name in view. The prefix to drop is counted in cells and measured
        // in bytes, so substr cuts between characters: "abcdefgh" with n = 6 drops three and shows
        // "defgh".
        std::string shown = menu.save_name.substr(text_cells_prefix(menu.save_name, count - keep).size());
        shown += static_cast<int64_t>(std::floor(2.0 * frame.now)) % 2 == 0 ? '_' : ' ';
        draw_text(gfx, font, shown, field.x + 12.0f * s, y + 8.0f * s, 2.0f * s, menu_colour::value);
        const Rect new_button{field.x + fw + 12.0f * s, y, bw1, 32.0f * s};
        // A pending request only takes away the highlight; the hit is recorded either way.
        draw_button(gfx, font, new_button, new_label, inside(new_button, mouse) && !client.pending, menu_colour::edge, s);
        record(new_button, OnlineItemKind::SaveAsNew);
        y += 48.0f * s;
    }

    const uint64_t total = client.saves.size();
    // Whole rows of 72 S, at least one. In a panel of 36 rows the list has 464 S, so 6 saves; the
    // name line takes 48 S in save mode and leaves 5.
    menu.scroll_page = static_cast<uint64_t>(std::max(1.0f, std::floor((yb - y) / (72.0f * s))));
    // Pulls the list back when saves have gone or the window has changed. The comparison keeps the
    // unsigned subtraction from wrapping when everything fits on one page.
    menu.scroll = std::min(menu.scroll, total > menu.scroll_page ? total - menu.scroll_page : 0);
    if (total == 0)
        draw_text(gfx, font, tr(client.saves_loaded ? "saves.empty" : "saves.loading"), x0 + 12.0f * s, y + 16.0f * s,
                  2.0f * s, menu_colour::hint);

    const std::string row_label = tr(save_mode ? "saves.overwrite" : "saves.load");
    const std::string del = tr("saves.delete");
    const std::string sure = tr("saves.sure");
    // Sized for the widest of the three labels, so a button keeps its width when it changes to the
    // confirming text.
    const float bw = cell_w * std::max({chars(row_label), chars(del), chars(sure)}) + 36.0f * s;
    const bool paged = total > menu.scroll_page;
    const float rw = paged ? iw - 36.0f * s : iw;
    const float xr = x0 + rw - 6.0f * s;
    // The 36 S are the 12 S before the text, the gap after it and the gap between the two buttons.
    // At least four characters are shown, however narrow the row.
    const size_t m = static_cast<size_t>(std::max(4.0f, std::floor((xr - x0 - 2.0f * bw - 36.0f * s) / cell_w)));
    for (uint64_t k = 0; k < menu.scroll_page && menu.scroll + k < total; ++k) {
        // The items carry the position in `client.saves`, not the row on the page, so an armed
        // button stays with its save while the list scrolls.
        const uint64_t i = menu.scroll + k;
        const CloudSaveEntry& save = client.saves[i];
        const float yk = y + 72.0f * s * static_cast<float>(k);
        const Rect row{x0, yk, xr - x0, 64.0f * s};
        if (inside(row, mouse)) gfx.draw_rect(row, unit_color(0.20f, 0.13f, 0.07f));
        draw_text(gfx, font, first_chars(save.name, m), x0 + 12.0f * s, yk + 4.0f * s, 2.0f * s, menu_colour::value);
        const std::string map = std::to_string(save.map_w) + "x" + std::to_string(save.map_h);
        // The wave is stored from 0 and shown from 1.
        const std::string meta =
            tr_args("saves.meta", {std::to_string(save.wave + 1), map, played_text(save.played), save_date_text(save.time)});
        draw_text(gfx, font, first_chars(meta, m), x0 + 12.0f * s, yk + 32.0f * s, 2.0f * s, menu_colour::hint);

        const OnlineItem slot{OnlineItemKind::SaveSlot, 0, i};
        // Armed means that this item had the first click of the pair. The button then asks for
        // confirmation and stays lit without the pointer; both clicks record the same item.
        const bool slot_armed = online.selected && online_item_eq(*online.selected, slot);
        const Rect b1{xr - 2.0f * bw - 12.0f * s, yk + 16.0f * s, bw, 32.0f * s};
        draw_button(gfx, font, b1, slot_armed ? sure : row_label, slot_armed || inside(b1, mouse), menu_colour::edge, s);
        online.hits.push_back(OnlineHit{b1, slot});

        const OnlineItem remove{OnlineItemKind::DeleteSave, 0, i};
        const bool remove_armed = online.selected && online_item_eq(*online.selected, remove);
        const Rect b2{xr - bw, yk + 16.0f * s, bw, 32.0f * s};
        draw_button(gfx, font, b2, remove_armed ? sure : del, remove_armed || inside(b2, mouse), menu_colour::danger, s);
        online.hits.push_back(OnlineHit{b2, remove});
    }

    if (paged) {
        // The arrows stand in the 36 S that `rw` gave up, clear of the rows' buttons.
        const float xa = x0 + iw - 30.0f * s;
        const Rect up{xa, y, 30.0f * s, 32.0f * s};
        const Rect down{xa, yb - 40.0f * s, 30.0f * s, 32.0f * s};
        draw_button(gfx, font, up, "\u25B2", inside(up, mouse), menu_colour::edge, s);
        record(up, OnlineItemKind::ScrollList, 0, -1);
        draw_button(gfx, font, down, "\u25BC", inside(down, mouse), menu_colour::edge, s);
        record(down, OnlineItemKind::ScrollList, 0, 1);
        // Counted from 1: a scroll of 5 with 6 rows a page and 20 saves reads "6-11/20".
        const std::string page = std::to_string(menu.scroll + 1) + "-" +
                                 std::to_string(std::min(total, menu.scroll + menu.scroll_page)) + "/" +
                                 std::to_string(total);
        // Centred on the arrows: 15 S is half an arrow, 3 S half a character at this small scale.
        draw_text(gfx, font, page, xa + 15.0f * s - 3.0f * s * chars(page), (y + yb) / 2.0f - 8.0f * s, s, menu_colour::hint);
    }

    if (client.pending) {
        const std::string wait = tr("saves.wait");
        draw_text(gfx, font, wait, x0 + iw - 6.0f * s * chars(wait), yb + 4.0f * s, s, menu_colour::hint);
    }

    const std::string back = tr("menu.back");
    const Rect back_rect{x0, yf, cell_w * chars(back) + 72.0f * s, 32.0f * s};
    draw_button(gfx, font, back_rect, back, inside(back_rect, mouse), menu_colour::edge, s);
    record(back_rect, OnlineItemKind::Back);
    const std::string file = tr(save_mode ? "saves.file_save" : "saves.file_load");
    const float file_w = cell_w * chars(file) + 48.0f * s;
    const Rect file_rect{x0 + iw - file_w, yf, file_w, 32.0f * s};
    draw_button(gfx, font, file_rect, file, inside(file_rect, mouse), menu_colour::edge, s);
    // The same button exports in save mode and imports in load mode, so its kind must follow the
    // label chosen above.
    record(file_rect, save_mode ? OnlineItemKind::ExportFile : OnlineItemKind::ImportFile);
}

}  // namespace bm
