// hover_info: the lines of the panel that tells what lies under the pointer, a unit or a tile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "ui/hud.h"

namespace bm {

struct Game;

// The lines for the unit under the pointer (the tile is then ignored) or else the tile. Every
// map read is bounded by the game's own map; a tile outside it gives at most its trap lines.
std::vector<HoverLine> draw_info_panel(const Game& game, std::optional<size_t> unit,
                                       std::optional<std::pair<int32_t, int32_t>> tile);

// Appends the burning and wear lines of a bridge tile.
void bridge_tooltip(const Game& game, uint64_t tile, std::vector<HoverLine>& lines);

}  // namespace bm
