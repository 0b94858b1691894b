// weather: the sky over maps with a surface: rain, fog and storm, their fades, and lightning.
#pragma once

#include "model/game.h"

#include <cstdint>

namespace bm {

// The weather kinds as `Weather` stores them.
namespace weather_kind {
inline constexpr uint8_t clear = 0;
inline constexpr uint8_t rain = 1;
inline constexpr uint8_t fog = 2;
inline constexpr uint8_t storm = 3;
}  // namespace weather_kind

// Whether the tile lies under the open sky (an entry of the map's `sky` list that is set).
bool open_to_sky(const Map& map, TileIndex tile);

// One 0.02-second step of the weather under the acting master: the next weather is drawn when
// its time runs out, the shown weather fades toward it, rain and storm put out burning bridges
// under the sky, and a strong storm throws lightning. Maps without a sky layer have no weather.
void weather_step(Game& game);

}  // namespace bm
