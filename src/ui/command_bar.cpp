// command_bar: the bottom bar's buttons, the tool palette and the tool tooltip.
#include "ui/command_bar.h"

#include "base/lang.h"
#include "base/numeric.h"
#include "base/unicode_text.h"
#include "gfx/short_text.h"
#include "gfx/text_widgets.h"
#include "model/game.h"
#include "model/thread_state.h"
#include "ui/cost_lines.h"
#include "ui/hud_button.h"
#include "ui/hud_click.h"
#include "ui/message_feed.h"
#include "ui/talents_window.h"

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

// Lays out and draws the bottom bar, the palette that opens above it and the tooltip above both,
// and writes the cost texts. All positions come from the HudGrid, and the drawing methods append
// what they draw to the HudState's buttons and panels. The bar and the palette hand back the tool
// under the pointer, and the palette also its top edge, which the tooltip takes to stand above it.
// Layout is kept apart from drawing, so the palette's place and hovered tool can be asked without
// drawing anything.
constexpr std::array<uint32_t, 14> room_prices = {60, 80, 100, 140, 160, 200, 180, 120, 150, 160, 140, 90, 180, 250};

bool slot_in(std::span<const uint64_t> slots, uint64_t slot) {
    return std::find(slots.begin(), slots.end(), slot) != slots.end();
}

HudButtonContext button_context(const HudGrid& grid, const CommandBarContext& context) {
    return HudButtonContext{grid.s, hud_button_blink(context.now), context.world_atlas};
}

// Gives a reference, so the empty answer has to be a static string that outlives the call. A slot
// beyond the table has no key name, the same as a missing table.
const std::string& key_of(const CommandBarContext& context, uint64_t slot) {
    static const std::string none;
    if (!context.key_names || slot >= context.key_names->size()) return none;
    return (*context.key_names)[slot];
}

// The sides are drawn in by one scaled pixel, as the window buttons' frames are, so the pointer is
// never on two neighbours at once. Touch has no resting pointer and so never hovers.
bool hovering(const HudGrid& grid, float x, float y, float w) {
    if (grid.touch) return false;
    return grid.mouse.x >= x + grid.s && grid.mouse.x <= x + w - grid.s && grid.mouse.y >= y &&
           grid.mouse.y <= y + 48.0f * grid.s;
}

// The frame of buttons 7 to 9: fill, outline and label; the icon is the caller's.
HudRect draw_window_button(Gfx& gfx, const BitmapFont& font, const HudGrid& grid, float x, float y, float bwp,
                           bool open, Color outline_open, std::string_view label, bool gold_outline) {
    const float s = grid.s;
    const HudRect r{x + s, y, bwp - 2.0f * s, 48.0f * s};
    const bool hover = !grid.touch && rect_contains(r, grid.mouse.x, grid.mouse.y);
    gfx.draw_rect({r.x, r.y, r.w, r.h}, hover || open ? unit_color(0.18f, 0.13f, 0.1f) : unit_color(0.1f, 0.07f, 0.07f));
    // Gold wins over the open colour, so a window that is open still shows the gold outline.
    const Color outline = gold_outline ? hud_color::gold : open ? outline_open : unit_color(0.35f, 0.28f, 0.2f);
    gfx.draw_rect_lines({r.x, r.y, r.w, r.h}, 2.0f * s, outline);
    // Cut only where the button ends, and then with its mark.
    const size_t fit = static_cast<size_t>(std::max(floor_i32((bwp - 2.0f * s) / (6.0f * s)), 0));
    // Characters are 6 * s wide: on a button 96 wide with s at 2, (96 - 4) / 12 leaves room for 7.
    const std::string shown = shorten_text(label, fit);
    // Counts characters, not bytes, so a label with accented letters is still centred.
    const float tw = 6.0f * s * static_cast<float>(char_count(shown));
    draw_text(gfx, font, shown, r.x + (r.w - tw) / 2.0f, y + 36.0f * s, s, hud_color::text);
    return r;
}

}  // namespace

// A tenth of the columns for each of the ten buttons, less a margin of two: 80 columns give 7
// cells, 120 give 11, held to 8. Below 42 columns the width stays at 4.
int32_t command_button_cells(int32_t cols) { return std::clamp((cols - 2) / 10, 4, 8); }

// Centres the ten buttons and rounds down to a whole cell: a width of 970 with 12 pixel cells and
// 84 pixel buttons leaves 65 on the left, which becomes 60. The palette starts from the same
// value, so it stays lined up with its category.
float command_bar_left(const HudGrid& grid) {
    const float bwp = grid.cell_w * static_cast<float>(command_button_cells(grid.cols));
    return grid.cell_w * std::floor(((grid.width - 10.0f * bwp) / 2.0f) / grid.cell_w);
}

// Returns the hovered tool only for a category with a single tool; the others have their tools in
// the palette, where draw_palette reports them. Buttons are added to hud.buttons and nothing here
// clears the list.
std::optional<uint64_t> draw_command_bar(Gfx& gfx, HudState& hud, const Game& game, const BitmapFont& font,
                                         const HudGrid& grid, const CommandBarContext& context) {
    const float s = grid.s;
    const int32_t bw = command_button_cells(grid.cols);
    const float bwp = grid.cell_w * static_cast<float>(bw);
    const float x0 = command_bar_left(grid);
    const float top = grid.bottom_top;
    const float y = top + 16.0f * s;
    // Changes every 0.4 seconds, as the product passes a whole number.
    const bool blink = to_i64(context.now * 2.5) % 2 == 0;
    const uint64_t current = tool_slot(hud.current_tool);
    const HudButtonContext bctx = button_context(grid, context);
    std::optional<uint64_t> hover_target;

    for (size_t i = 0; i < tool_category_count; ++i) {
        const ToolCategory& cat = tool_category(i);
        const float x = x0 + static_cast<float>(i) * bwp;
        const bool selected = slot_in(cat.slots, current);
        // The button wears the icon of the chosen tool when that belongs to the category,
        // otherwise that of the first tool. A category therefore needs at least one slot.
        const uint64_t shown = selected ? current : cat.slots[0];
        const bool single = cat.slots.size() == 1;
        const std::string label = single ? tool_info(tool_at_slot(cat.slots[0])).label : tr(cat.key);
        const std::string key = single && !grid.touch ? key_of(context, cat.slots[0]) : std::string();
        const bool hovered = hovering(grid, x, y, bwp);
        if (hovered && single) hover_target = cat.slots[0];
        const bool open_here = hud.category_open && hud.open_category == i;
        // Starts true and falls with the first available tool, so a category is shown locked only
        // when none of its tools can be used.
        bool locked = true;
        for (uint64_t slot : cat.slots) locked = locked && !tool_available(game, slot);
        const Rect r = draw_hud_button(gfx, font, bctx, tool_info(tool_at_slot(shown)).icon, key, label, x, y, bwp,
                                       selected, hovered || open_here, locked);
        // The value after the rectangle tells the buttons apart: 0 a category, 1 a tool of the
        // palette, 2 the menu, 3 the overview, 4 the talents. The last value carries the
        // category's index here and the tool's slot in the palette.
        hud.buttons.push_back(HudButton{hud_rect_of(r), 0, 0, 0, i});
        if (selected) {
            draw_text(gfx, font, "\u25BC", x + (bwp - 12.0f * s) / 2.0f, top, 2.0f * s,
                      blink ? white_color : hud_color::highlight);
        }
        if (!single) {
            draw_text(gfx, font, "\u25B2", x + bwp - 6.0f * s - 2.0f * s, y + 2.0f * s, s,
                      open_here ? hud_color::highlight : hud_color::dim);
        }
    }

    // The three window buttons stand at fixed places 7, 8 and 9, so more than seven tool
    // categories would be drawn over them.
    const float x7 = x0 + 7.0f * bwp;
    const HudRect overview = draw_window_button(gfx, font, grid, x7, y, bwp, hud.overview_open, hud_color::highlight,
                                                tr("cat.overview"), false);
    draw_text(gfx, font, "\u263B", overview.x + (overview.w - 24.0f * s) / 2.0f, y + 2.0f * s, 4.0f * s,
              hud_color::text);
    hud.buttons.push_back(HudButton{overview, 3, 0, 0, 0});

    const float x8 = x0 + 8.0f * bwp;
    const uint32_t points = free_talent_points(game.talents);
    // With points to spend the outline changes every third of a second; without any it never turns
    // gold.
    const bool gold = points > 0 && to_i64(context.now * 3.0) % 2 == 0;
    const HudRect talents =
        draw_window_button(gfx, font, grid, x8, y, bwp, hud.talents_open, hud_color::highlight, tr("cat.master"), gold);
    const float icon = 32.0f * s - 2.0f * s;
    TextureDraw cell;
    cell.source = {240.0f, 128.0f, 16.0f, 16.0f};
    cell.size = {icon, icon};
    gfx.draw_texture(context.world_atlas, {talents.x + (talents.w - icon) / 2.0f, y + 2.0f * s}, cell);
    if (points > 0) {
        // Held to 99 so the number stays two digits wide; the count itself is not changed.
        draw_text(gfx, font, std::to_string(std::min<uint32_t>(points, 99)), x8 + 3.0f * s, y + 3.0f * s, s,
                  gold ? white_color : hud_color::gold);
    }
    hud.buttons.push_back(HudButton{talents, 4, 0, 0, 0});

    const float x9 = x0 + 9.0f * bwp;
    const HudRect menu = draw_window_button(gfx, font, grid, x9, y, bwp, false, hud_color::highlight, tr("cat.menu"), false);
    draw_text(gfx, font, "\u2261", menu.x + (menu.w - 24.0f * s) / 2.0f, y + 2.0f * s, 4.0f * s, hud_color::text);
    hud.buttons.push_back(HudButton{menu, 2, 0, 0, 0});
    return hover_target;
}

// Layout, hover test, refusal lines and drawing all take their slots from here, so a button's
// index means the same tool in each of them. An unknown category gives an empty list, which
// callers treat as no palette.
std::vector<uint64_t> palette_slots(const Game& game, uint64_t category) {
    std::vector<uint64_t> slots;
    if (category >= tool_category_count) return slots;
    bool rune_standing = false;
    for (const Tower& t : game.towers) {
        // Towers of the heroes do not count; the acting master's own are the rest.
        if (t.kind == TowerKind::Rune && !t.hero) rune_standing = true;
    }
    const bool rune = game.rune_free + game.rune_final > 0 || rune_standing;
    for (uint64_t slot : tool_category(category).slots) {
        // Slot 20 is left out until there is a rune to place or a rune tower, not a hero's,
        // already stands.
        if (slot == 20 && !rune) continue;
        slots.push_back(slot);
    }
    return slots;
}

namespace {

// The cells of a palette's buttons: those of the bar's, or more where the longest label of the
// category needs them whole, as long as the palette keeps its rows and fits the screen.
int32_t palette_button_cells(const HudGrid& grid, uint64_t category, int32_t n) {
    const int32_t bar = command_button_cells(grid.cols);
    size_t longest = 0;
    if (category < tool_category_count)
        for (uint64_t slot : tool_category(category).slots)
            longest = std::max(longest, text_cells(tool_info(tool_at_slot(slot)).label));
    // A label is drawn at the bar's scale, six pixels a character, five clear of each side of
    // a button twelve pixels a cell.
    const int32_t wanted = static_cast<int32_t>((6 * longest + 10 + 11) / 12);
    // Rows are rounded up: 8 buttons of 10 cells on 80 columns fit 7 in a row, so they take 2
    // rows. At least one button goes in a row, which keeps the division valid on a very narrow
    // screen.
    const auto rows_at = [&](int32_t cells) {
        const int32_t per_row = std::max(std::min(n, (grid.cols - 2) / cells), 1);
        return (n + per_row - 1) / per_row;
    };
    // Widens a cell at a time and stops before a row would be added. With 80 columns, 8 tools and
    // a bar width of 7, a label of 19 cells wants 11, but the width stops at 9, since 78 / 10 no
    // longer fits 8 in a row.
    int32_t cells = bar;
    while (cells < wanted && cells + 1 <= grid.cols - 2 && rows_at(cells + 1) == rows_at(bar)) ++cells;
    return cells;
}

}  // namespace

PaletteLayout palette_layout(const HudGrid& grid, uint64_t category, size_t count, int32_t note_rows) {
    const float s = grid.s;
    const int32_t bw = command_button_cells(grid.cols);
    const float bwp = grid.cell_w * static_cast<float>(bw);
    // An empty category is laid out as if it had one button, so the row count below never divides
    // by zero.
    const int32_t n = std::max<int32_t>(static_cast<int32_t>(count), 1);
    PaletteLayout lay;
    const int32_t cells = palette_button_cells(grid, category, n);
    lay.button_w = grid.cell_w * static_cast<float>(cells);
    lay.per_row = std::max(std::min(n, (grid.cols - 2) / cells), 1);
    lay.rows = (n + lay.per_row - 1) / lay.per_row;
    // The extra 24 * s is a margin of 12 * s on each side; palette_button_at starts its first
    // column after the left one.
    lay.w = static_cast<float>(lay.per_row) * lay.button_w + 24.0f * s;
    // Three cells for each row of buttons, two for the title and the bottom edge, and one for each
    // note. Two rows and one note make 9 cells, with the buttons starting 7 above the bar.
    // palette_button_at steps 48 * s a row, so this holds while a cell is 16 * s high.
    lay.h = static_cast<float>(3 * lay.rows + 2 + std::max(note_rows, 0)) * grid.cell_h;
    const float x0 = command_bar_left(grid);
    // Centred over the category's own button, then rounded down to a whole cell.
    const float raw = grid.cell_w * std::floor((static_cast<float>(category) * bwp + x0 + bwp / 2.0f - lay.w / 2.0f) /
                                               grid.cell_w);
    const float right = grid.cell_w * std::floor((grid.width - lay.w) / grid.cell_w);
    // The left edge is applied last, so a palette wider than the screen starts at 0 and runs over
    // on the right.
    lay.x = std::max(std::min(raw, right), 0.0f);
    lay.y = grid.bottom_top - lay.h;
    // The buttons keep to the bottom: a refusal's lines go above them and grow the palette
    // upward, so nothing moves under a pointer resting on a button.
    lay.buttons_y = grid.bottom_top - static_cast<float>(3 * lay.rows + 1) * grid.cell_h;
    return lay;
}

std::vector<std::string> palette_refusal_lines(const HudState& hud, const Game& game, const HudGrid& grid, double now) {
    if (!hud.category_open || !hud.locked_tool) return {};
    const std::vector<uint64_t> slots = palette_slots(game, hud.open_category);
    if (std::find(slots.begin(), slots.end(), *hud.locked_tool) == slots.end()) return {};
    // The newest refusal of a tool still in the feed, when it names the tool of this palette
    // refused last: the feed lies under the palette, so the palette tells it itself.
    const FeedEntry* told = nullptr;
    // There is no break, so the last match in the feed wins; this relies on newer entries standing
    // after older ones. Entries past their life, or stamped later than now, are passed over.
    for (const FeedEntry& entry : hud.feed)
        if ((entry.msg_key == "msg.tool_locked_named" || entry.msg_key == "msg.tool_research_named") &&
            now - entry.arrived < feed_line_life && entry.arrived <= now)
            told = &entry;
    if (!told) return {};
    const LockedToolRefusal refusal = locked_tool_refusal(game, *hud.locked_tool);
    // When the newest refusal names another tool than the one locked last, nothing is told, so the
    // palette never shows a text that belongs elsewhere.
    if (told->msg_args.size() != 1 || told->msg_args[0] != refusal.name_ref) return {};
    // As wide as the palette's buttons leave between its borders.
    const PaletteLayout lay = palette_layout(grid, hud.open_category, slots.size());
    // A palette 74 cells wide leaves 72 for the text, and at least one character is always
    // allowed.
    const int32_t width = std::max(to_i32(lay.w / grid.cell_w) - 2, 1);
    return wrap_text(tr_args(told->msg_key, told->msg_args), static_cast<size_t>(width));
}

// Gives the same place draw_palette uses, by the same steps and with the notes counted in. A
// change to one has to be made in the other, or the hover test and the drawn buttons drift apart.
std::optional<PaletteLayout> open_palette_layout(const HudState& hud, const Game& game, const HudGrid& grid,
                                                 double now) {
    if (!hud.category_open) return std::nullopt;
    const std::vector<uint64_t> slots = palette_slots(game, hud.open_category);
    if (slots.empty()) return std::nullopt;
    const int32_t notes = static_cast<int32_t>(palette_refusal_lines(hud, game, grid, now).size());
    return palette_layout(grid, hud.open_category, slots.size(), notes);
}

namespace {

// The top left corner of the palette's button `j`.
Vec2 palette_button_at(const PaletteLayout& lay, const HudGrid& grid, size_t j) {
    // Buttons fill row by row: with 7 in a row, index 9 stands in the third column of the second
    // row.
    const int32_t jj = static_cast<int32_t>(j);
    return {lay.x + 12.0f * grid.s + static_cast<float>(jj % lay.per_row) * lay.button_w,
            lay.buttons_y + static_cast<float>(jj / lay.per_row) * 48.0f * grid.s};
}

}  // namespace

std::optional<uint64_t> palette_hovered_slot(const HudState& hud, const Game& game, const HudGrid& grid, double now) {
    const std::optional<PaletteLayout> lay = open_palette_layout(hud, game, grid, now);
    if (!lay) return std::nullopt;
    const std::vector<uint64_t> slots = palette_slots(game, hud.open_category);
    std::optional<uint64_t> hovered;
    for (size_t j = 0; j < slots.size(); ++j) {
        const Vec2 at = palette_button_at(*lay, grid, j);
        if (hovering(grid, at.x, at.y, lay->button_w)) hovered = slots[j];
    }
    return hovered;
}

// A closed or empty palette returns the result untouched, without a hovered tool, and draws
// nothing. hud.current_tool marks the chosen button, and the notes are fetched before the layout
// because their number sets the height.
PaletteResult draw_palette(Gfx& gfx, HudState& hud, const Game& game, const BitmapFont& font, const HudGrid& grid,
                           const CommandBarContext& context) {
    PaletteResult result;
    if (!hud.category_open) return result;
    const uint64_t k = hud.open_category;
    const std::vector<uint64_t> slots = palette_slots(game, k);
    if (slots.empty()) return result;
    const std::vector<std::string> notes = palette_refusal_lines(hud, game, grid, context.now);
    const PaletteLayout lay = palette_layout(grid, k, slots.size(), static_cast<int32_t>(notes.size()));
    const float s = grid.s;
    const float bwp = lay.button_w;
    draw_hud_panel(gfx, font, grid, to_i32(lay.w / grid.cell_w), to_i32(lay.h / grid.cell_h), lay.x, lay.y,
                   hud_color::highlight, tr(tool_category(k).key), hud_color::highlight);
    // The whole panel is noted and not only its buttons, so the margins and note lines belong to
    // the palette's area too.
    hud.panels.push_back({lay.x, lay.y, lay.w, lay.h});
    const HudButtonContext bctx = button_context(grid, context);
    for (size_t j = 0; j < slots.size(); ++j) {
        const uint64_t slot = slots[j];
        const Vec2 at = palette_button_at(lay, grid, j);
        const float bx = at.x, by = at.y;
        const bool hovered = hovering(grid, bx, by, bwp);
        if (hovered) result.hovered = slot;
        const Tool tool = tool_at_slot(slot);
        const ToolInfo info = tool_info(tool);
        const Rect r = draw_hud_button(gfx, font, bctx, info.icon, grid.touch ? std::string() : key_of(context, slot),
                                       info.label, bx, by, bwp, tool == hud.current_tool, hovered,
                                       !tool_available_in_palette(game, slot));
        hud.buttons.push_back(HudButton{hud_rect_of(r), 1, 0, 0, slot});
    }
    // The refusal stands under the title, above the buttons.
    const float note_y = lay.y + grid.cell_h;
    for (size_t i = 0; i < notes.size(); ++i)
        draw_text(gfx, font, notes[i], lay.x + grid.cell_w, note_y + grid.cell_h * static_cast<float>(i), 2.0f * s,
                  hud_color::alarm);
    // Set only once the palette has been drawn; the tooltip takes this edge as its lower limit
    // instead of the bar's.
    result.top = lay.y;
    return result;
}

// An empty text means that no cost line is shown. The numbers here are only words for the player;
// nothing in this method charges them.
std::string tooltip_cost_text(const Game& game, const Tool& tool) {
    switch (tool.tag) {
        case ToolTag::Room:
            // Room numbers above 13 take the last price, so the table is never read past its end:
            // room 2 shows 100, room 20 shows 250.
            return tr_args("cost.gold_tile", {std::to_string(room_prices[tool.room > 13 ? 13 : tool.room])});
        case ToolTag::Lightning: return tr_args("cost.mana", {"50"});
        case ToolTag::Heal: return tr_args("cost.mana", {"60"});
        case ToolTag::Summon: {
            int64_t workers = 0;
            // The count is for whichever side current_side() gives, so the text depends on that as
            // well as on the arguments.
            const SideIndex side = current_side();
            for (const Ent& e : game.ents) {
                if (e.alive && !e.hero && !e.chained && e.side == side && e.kind == UnitKind::Worker) ++workers;
            }
            // The first four workers do not raise the price: with 4 it is 80, with 6 it is 80 + 20
            // * 2 = 120. Heroes' workers and chained ones were left out of the count.
            return tr_args("cost.mana", {std::to_string(80 + 20 * std::max<int64_t>(0, workers - 4))});
        }
        case ToolTag::Tower:
            if (tool.arg == 3) {
                // The sum is made 64 bits wide before adding, so it is not held to the width of
                // the counters.
                return tr_args("cost.rune", {std::to_string(static_cast<uint64_t>(game.rune_free) + game.rune_final),
                                             "800", "1200"});
            }
            return tool_cost_text(tool);
        case ToolTag::Bridge:
        case ToolTag::Steel:
        case ToolTag::Drawbridge:
        case ToolTag::Wall:
        case ToolTag::Siege:
        case ToolTag::Forge:
        case ToolTag::Spell: return tool_cost_text(tool);
        case ToolTag::Dig:
        case ToolTag::Hand:
        case ToolTag::Sell:
        case ToolTag::Flag:
        case ToolTag::Order: return {};
    }
    return {};
}

// The order is fixed: description, the reason for a lock, cost, key. The width is in characters,
// and each part is wrapped by itself, so a part never shares a line with the next and keeps its
// own colour.
std::vector<std::pair<std::string, Color>> tooltip_lines(const Game& game, uint64_t slot, const std::string& key,
                                                         size_t width, bool touch) {
    std::vector<std::pair<std::string, Color>> lines;
    const Tool tool = tool_at_slot(slot);
    // The wrapped list lives until the loop ends, so its strings can be moved out instead of
    // copied.
    for (std::string& l : wrap_text(tool_info(tool).desc, width)) lines.emplace_back(std::move(l), hud_color::text);
    // Whether the library still has to learn a tool is the match's to say, not the description's.
    if (!tool_available(game, slot)) {
        for (std::string& l : wrap_text(tr(locked_tool_message(game, slot)), width))
            lines.emplace_back(std::move(l), hud_color::alarm);
    }
    const std::string cost = tooltip_cost_text(game, tool);
    if (!cost.empty()) {
        for (std::string& l : wrap_text(tr_args("ui.cost", {cost}), width)) lines.emplace_back(std::move(l), hud_color::gold);
    }
    if (!touch) {
        // A tool without a key still gets its line, saying so; only touch leaves the line out.
        const std::string shown = key.empty() ? tr("ui.no_key") : key;
        for (std::string& l : wrap_text(tr_args("ui.key", {shown}), width)) lines.emplace_back(std::move(l), hud_color::dim);
    }
    return lines;
}

namespace {

int32_t tooltip_cells(const HudGrid& grid) { return std::min(grid.cols, 34); }

}  // namespace

HudRect tooltip_rect(const Game& game, const HudGrid& grid, uint64_t slot, const std::string& key,
                     std::optional<float> palette_top) {
    const int32_t t = tooltip_cells(grid);
    // Must wrap at the same width as draw_tooltip, or the height worked out here would not match
    // the lines drawn. A tooltip of 34 cells wraps at 30 characters.
    const auto lines = tooltip_lines(game, slot, key, static_cast<size_t>(std::max(t - 4, 1)), grid.touch);
    const int32_t rows = static_cast<int32_t>(lines.size()) + 2;
    const float w = grid.cell_w * static_cast<float>(t);
    // Touch has no pointer to follow, so the tooltip stands in the middle of the screen.
    const float px = grid.touch ? grid.width / 2.0f : grid.mouse.x;
    float x = grid.cell_w * std::floor((px - w / 2.0f) / grid.cell_w);
    // Kept inside the right edge first and the left edge last, so the start of the text stays
    // visible.
    x = std::max(std::min(x, grid.width - w), 0.0f);
    // Above the palette or the bar; a tooltip taller than the room there starts at the top.
    const float y = std::max(palette_top.value_or(grid.bottom_top) - grid.cell_h * static_cast<float>(rows), 0.0f);
    return {x, y, w, grid.cell_h * static_cast<float>(rows)};
}

// Wraps the lines itself for their text and colours and takes the place from tooltip_rect, which
// must be given the same slot, key and palette edge.
HudRect draw_tooltip(Gfx& gfx, const Game& game, const BitmapFont& font, const HudGrid& grid, uint64_t slot,
                     const std::string& key, std::optional<float> palette_top) {
    const int32_t t = tooltip_cells(grid);
    const auto lines = tooltip_lines(game, slot, key, static_cast<size_t>(std::max(t - 4, 1)), grid.touch);
    const HudRect r = tooltip_rect(game, grid, slot, key, palette_top);
    draw_hud_panel(gfx, font, grid, t, static_cast<int32_t>(lines.size()) + 2, r.x, r.y, hud_color::highlight,
                   tool_info(tool_at_slot(slot)).name, hud_color::highlight);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Row 0 holds the panel's title, so the text starts one cell lower; this and the bottom
        // edge are the two rows added to the line count.
        draw_text(gfx, font, lines[i].first, r.x + grid.cell_w, r.y + grid.cell_h * static_cast<float>(i + 1),
                  2.0f * grid.s, lines[i].second);
    }
    return r;
}

}  // namespace bm
