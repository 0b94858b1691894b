// lesson_marks: the marks a player sees over the map: the places a mission's zones cover, drawn
// where an open lesson waits for the player to act.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "model/script_records.h"
#include "scene/world_shapes.h"

namespace bm {

struct Game;

// The zone's colour from FNV-1a of its name (32-bit basis, 64-bit prime), each channel 0-1.
std::array<float, 3> zone_colour(std::string_view name);

// The opacity of a zone's marks at the view's time `t` (seconds): a slow pulse around 0.35.
float zone_pulse(double t);

// A zone drawn on the floor in its colour at `alpha`: a line, the four sides of a rectangle, a
// disc on each of its tiles (at most 200), or a disc of its radius (2 by default) about its
// centre or, without one, on the core. A line or rectangle without both ends draws nothing.
std::vector<WorldShape> zone_mark_shapes(const ZoneDoc& zone, float alpha, const Game& game);

// The places the open lessons of the running script wait for the player to dig: the zones of the
// enabled dig triggers that have not fired yet, drawn as the trigger zones are, each once; a
// tile's disc lies on the top of the block that stands there.
std::vector<WorldShape> lesson_zone_shapes(const Game& game, double t);

}  // namespace bm
