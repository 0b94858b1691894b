// goals_tab: the Goals tab of the mission page: the goal list, the next mission and the branches;
// and the goal string of a name and a count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/geometry.h"
#include "gfx/gfx.h"

namespace bm {

// The goal names of the goal choice boxes, in their order.
inline constexpr std::array<std::string_view, 9> goal_choices = {"KillAll", "Shards",  "Heart",   "Towers", "Rivals",
                                                                 "Loot",    "Survive", "Springs", "Freed"};

// "Name(max(count, 1))" for the counted goals Loot, Survive, Springs and Freed; any other name
// unchanged.
std::string goal_label(std::string_view name, uint32_t count);

bool is_counted_goal(std::string_view name);
// 500 for Loot, else 1.
uint32_t goal_count_step(std::string_view name);
// 3000 for Loot, else 3.
uint32_t goal_default_count(std::string_view name);

// The translated label of a goal name: "ed.goal." and the name in lower case.
std::string goal_name_label(std::string_view name);

// The goal string after entry `choice` of the goal list's kind box was picked for `goal`.
std::string goal_after_pick(std::string_view goal, size_t choice);

// The tab's content for mission `mission` from `origin`; where the content ends (interface
// pixels), for the page to scroll by.
float draw_goals_tab(Gfx& gfx, EditorState& ed, const BitmapFont& font, size_t mission, Vec2 origin);

}  // namespace bm
