// talents_window: talent arithmetic, texts and the window.
#include "ui/talents_window.h"

#include "base/lang.h"
#include "base/numeric.h"
#include "gfx/text_widgets.h"
#include "model/game.h"

#include <array>
#include <cassert>
#include <cmath>

namespace bm {

namespace {

// Works out the free talent points, builds the bonus texts of the four trees and draws the window
// that shows them. talents_layout measures first: it wraps the texts, counts the rows and places
// the box. draw_talents then draws those same lines in that box and records the panel and the
// learn buttons in the HUD state; the talents themselves are just read. A tree's number, 0 to 3,
// indexes the keys, the bonus steps, the ranks and the wrapped lines alike, so their orders must
// agree.
constexpr std::array<const char*, 4> tree_keys = {"talent.builder", "talent.warlord", "talent.warlock",
                                                  "talent.merchant"};
// Percent gained per rank for the two numbers of each text: tree 0 at rank 3 shows 45 and 30. The
// second number of tree 1 is worked out in talent_bonus instead.
constexpr std::array<std::array<uint32_t, 2>, 4> bonus_steps = {{{15, 10}, {5, 5}, {15, 6}, {6, 6}}};

uint32_t ranks_spent(const Talents& talents) {
    uint32_t sum = 0;
    for (uint8_t r : talents.lv) sum += r;
    return sum;
}

}  // namespace

// The total for a level, not the step from the one before: 300 for level 1, 750 for level 2, 1350
// for level 3.
double talent_threshold(uint32_t level) { return 75.0 * level * (level + 3.0); }

uint32_t free_talent_points(const Talents& talents) {
    const uint32_t level = talent_level(talents.xp);
    const uint32_t spent = ranks_spent(talents);
    // Tested before subtracting, as an unsigned difference below zero would wrap to a huge number
    // of points.
    return spent > level ? 0 : level - spent;
}

bool can_learn_talent(const Talents& talents, size_t tree) {
    const uint32_t level = talent_level(talents.xp);
    return level >= 1 && talents.lv[tree] < max_talent_rank && ranks_spent(talents) < level;
}

std::string talent_bonus(uint64_t tree, uint8_t rank) {
    assert(tree < 4);
    const auto& step = bonus_steps[tree];
    // A plain multiple of the rank, replaced below for tree 1: rank 3 there gives 100 - 100 / 1.15
    // = 13, not 15.
    uint32_t second = step[1] * rank;
    // The warlord's creatures take damage divided by 1 + 5% a rank: a fifth less at rank 5, not
    // a quarter.
    if (tree == 1) second = static_cast<uint32_t>(round_i32(100.0f - 100.0f / (1.0f + 0.05f * static_cast<float>(rank))));
    return tr_args(std::string(tree_keys[tree]) + ".desc", {std::to_string(step[0] * rank), std::to_string(second)});
}

std::string talent_line(const Talents& talents, uint64_t tree) {
    const uint8_t r = talents.lv[tree];
    const std::string now = r == 0 ? tr("talent.none") : talent_bonus(tree, r);
    // Returning at the highest rank also keeps the r + 1 below from asking for a rank that cannot
    // be learned.
    if (r >= max_talent_rank) return now;
    return now + " " + tr_args("talent.then", {talent_bonus(tree, static_cast<uint8_t>(r + 1))});
}

TalentsLayout talents_layout(const HudState& hud, const Game& game, const HudGrid& grid) {
    const float s = grid.s;
    const float cw = grid.cell_w;
    const float ch = grid.cell_h;
    const Talents& talents = game.talents;
    // 48 cells wide, the tree texts wrapped at w - 10 characters, where that fits above the
    // command bar. On a short screen the texts (small, two characters a cell) wrap at the room
    // they really have, and the window widens up to the screen, so that the bar stays uncovered.
    int32_t w = std::min(grid.cols - 2, 48);
    // Its title stays clear of the top bar, however many lines the bar takes.
    const float top_edge = std::max(64.0f * s, hud.top_height);
    std::array<std::vector<std::string>, 4> lines;
    int32_t h = 0;
    // Tries the roomiest look first. With 50 or more columns that is 38 characters a line, then 84
    // at the same width, then one cell wider each turn until the window fits or reaches grid.cols
    // - 2.
    for (bool roomy = false;;) {
        // Thirteen rows are the fixed part and mirror the steps in draw_talents: 1 down to the
        // points, 1.2 and 1.8 past the next two lines, 2 for each of the four trees and 1 for the
        // bottom edge. Spacing changed there must be changed here too.
        h = 13;
        const int32_t chars = roomy ? 2 * (w - 6) : w - 10;
        for (size_t t = 0; t < 4; ++t) {
            // A negative width cast to size_t would become enormous, so it stops at 0.
            lines[t] = wrap_text(talent_line(talents, t), static_cast<size_t>(std::max(chars, 0)));
            h += static_cast<int32_t>(lines[t].size());
        }
        if (grid.bottom_top - ch * h - ch >= top_edge) break;
        if (!roomy) roomy = true;
        else if (w < grid.cols - 2) ++w;
        else break;
    }
    const float x = std::max(cw * std::floor(((grid.width - cw * w) / 2.0f) / cw), 0.0f);
    // Keeps one free row above the command bar. If no width was enough, the top edge wins and the
    // window reaches further down.
    const float y = std::max(grid.bottom_top - ch * h - ch, top_edge);
    return TalentsLayout{w, h, x, y, std::move(lines)};
}

void draw_talents(Gfx& gfx, HudState& hud, const Game& game, const BitmapFont& font, const HudGrid& grid) {
    const float s = grid.s;
    const float cw = grid.cell_w;
    const float ch = grid.cell_h;
    const Talents& talents = game.talents;
    const TalentsLayout lay = talents_layout(hud, game, grid);
    const int32_t w = lay.w, h = lay.h;
    const float x = lay.x, y = lay.y;
    const std::array<std::vector<std::string>, 4>& lines = lay.lines;
    draw_hud_panel(gfx, font, grid, w, h, x, y, hud_color::highlight, tr("talent.title"), hud_color::highlight);
    hud.panels.push_back({x, y, cw * w, ch * h});

    const uint32_t level = talent_level(talents.xp);
    const uint32_t points = free_talent_points(talents);
    const float m = x + 24.0f * s;
    float yl = y + ch;
    draw_text(gfx, font, tr_args("talent.points", {std::to_string(points)}), m, yl, 2.0f * s,
              points > 0 ? hud_color::gold : hud_color::text);
    yl += 1.2f * ch;
    if (level >= talent_level_cap) {
        draw_text(gfx, font, tr("talent.all"), m, yl, 2.0f * s, hud_color::dim);
    } else {
        // Progress counts from the current level's own threshold: at level 1 with 525 experience,
        // 225 of 450 is gained and the bar is half full.
        const double low = talent_threshold(level);
        const double span = talent_threshold(level + 1) - low;
        const double gained = static_cast<double>(talents.xp) - low;
        const float fraction = static_cast<float>(std::clamp(gained / span, 0.0, 1.0));
        // std::clamp lets a NaN through, since its comparisons are all false, so that case is
        // drawn as an empty bar.
        draw_block_bar(gfx, font, 16, hud_color::mana, m, yl, std::isnan(fraction) ? 0.0f : fraction, 2.0f * s);
        draw_text(gfx, font,
                  tr_args("talent.next", {std::to_string(to_i64(gained)), std::to_string(to_i64(span))}),
                  m + 17.0f * cw, yl, 2.0f * s, hud_color::dim);
    }
    yl += 1.8f * ch;
    for (size_t t = 0; t < 4; ++t) {
        std::string marks;
        // One mark for each possible rank, filled for those held: rank 3 gives three squares and
        // two dots.
        for (uint8_t i = 0; i < max_talent_rank; ++i) marks += talents.lv[t] > i ? "\u25A0" : "\u00B7";
        draw_text(gfx, font, tr(tree_keys[t]) + "  " + marks, m, yl, 2.0f * s, hud_color::highlight);
        if (can_learn_talent(talents, t)) {
            const HudRect r{x + cw * static_cast<float>(w - 7), yl - 0.2f * ch, 48.0f * s, 1.6f * ch};
            const bool hover = rect_contains(r, grid.mouse.x, grid.mouse.y);
            gfx.draw_rect({r.x, r.y, r.w, r.h},
                          hover ? unit_color(0.35f, 0.22f, 0.1f) : unit_color(0.15f, 0.1f, 0.08f));
            gfx.draw_rect_lines({r.x, r.y, r.w, r.h}, 2.0f, hud_color::gold);
            draw_text(gfx, font, "+", r.x + (r.w - 12.0f * s) / 2.0f, r.y + (r.h - 16.0f * s) / 2.0f, 2.0f * s,
                      hud_color::gold);
            // Recorded just for a tree that can be learned now; the tree's number travels with the
            // button so that a click can be matched to it.
            hud.buttons.push_back(HudButton{r, 5, static_cast<uint8_t>(t), 0, 0});
        }
        yl += 1.2f * ch;
        for (const std::string& line : lines[t]) {
            draw_text(gfx, font, line, m + 24.0f * s, yl, s, hud_color::dim);
            yl += ch;
        }
        yl += 0.8f * ch;
    }
}

}  // namespace bm
