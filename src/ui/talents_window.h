// talents_window: talent levels from experience, free points, the bonus texts of the four trees
// and the window that shows them with its learn buttons.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <cstdint>
#include <string>

#include "model/stats.h"
#include "model/world_records.h"
#include "ui/hud_state.h"

namespace bm {

struct Game;

constexpr uint32_t talent_level_cap = 20;
constexpr uint8_t max_talent_rank = 5;

// Experience for level n: 75 n (n + 3).
double talent_threshold(uint32_t level);
// Level minus the ranks spent, never below 0.
uint32_t free_talent_points(const Talents& talents);
// Whether tree 0-3 shows a learn button.
bool can_learn_talent(const Talents& talents, size_t tree);

// The tree's description filled with its two bonus percentages at `rank`; tree must be 0-3.
std::string talent_bonus(uint64_t tree, uint8_t rank);
// What the tree gives now and, below the highest rank, at the next rank.
std::string talent_line(const Talents& talents, uint64_t tree);

// The window, while `talents_open`; records its panel and learn buttons (kind 5).
// The window's place and its four trees' lines, wrapped to the room it has.
struct TalentsLayout {
    int32_t w = 0;  // cells
    int32_t h = 0;  // rows
    float x = 0.0f;
    float y = 0.0f;
    std::array<std::vector<std::string>, 4> lines;
};
TalentsLayout talents_layout(const HudState& hud, const Game& game, const HudGrid& grid);
void draw_talents(Gfx& gfx, HudState& hud, const Game& game, const BitmapFont& font, const HudGrid& grid);

}  // namespace bm
