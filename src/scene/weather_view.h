// weather_view: mist, rain and the lightning flash over the open sky around the drawn target,
// drawn last in the frame with the glow material.
#pragma once

#include <cstdint>

#include "gfx/gfx.h"
#include "model/camera.h"
#include "model/game.h"
#include "scene/screen_camera.h"

namespace bm {

// The square of tiles the weather covers: columns and rows centre - reach ... centre + reach.
struct WeatherWindow {
    int64_t cx = 0;
    int64_t cz = 0;
    int64_t reach = 4;
};

// Centred on the drawn target, reach trunc(1.2 view height) + 4; saturating, never overflowing.
WeatherWindow weather_window(Vec2 target, float view_height);

// The rain drop j of the fixed sequence: its hash value.
uint32_t rain_drop_hash(uint32_t j);

// Nothing when the level is at most 0.01 or the map has no sky list; otherwise mist, rain and
// the flash in that order.
void draw_weather(Gfx& gfx, const Game& game, const WeatherWindow& window, float time);
void draw_weather(Gfx& gfx, const Game& game, const Cam& cam, const CamAnchor& follow, const ScreenMetrics& screen,
                  float time);

}  // namespace bm
