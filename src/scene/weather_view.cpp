// weather_view: the drops come from a fixed integer sequence, so nothing is stored.
#include "scene/weather_view.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "scene/immediate_shapes.h"

namespace bm {

namespace {

// Far beyond any map, small enough that every sum below stays inside i64.
constexpr int64_t max_reach = int64_t{1} << 40;
// Most bands one lightning flash draws.
constexpr int64_t max_bands = 1024;

// The signs are tested before the casts, as a negative coordinate would turn into a huge unsigned
// one. A sky grid that is empty or shorter than the map reads as no sky.
bool is_sky(const Game& game, int64_t x, int64_t z) {
    if (x < 0 || z < 0 || static_cast<uint64_t>(x) >= game.map.w || static_cast<uint64_t>(z) >= game.map.h) return false;
    const uint64_t i = static_cast<uint64_t>(z) * game.map.w + static_cast<uint64_t>(x);
    return i < game.map.sky.size() && game.map.sky[i];
}

// Each unbroken run of sky tiles in a row becomes one plane, which saves a draw per tile. A window
// wholly off the map gives an empty range and draws nothing.
void draw_mist_pass(Gfx& gfx, const Game& game, const WeatherWindow& win, float height, Tint4 colour, float t) {
    const Color c = colour_bytes(colour);
    // Tiles off the map are never sky, so the scan keeps to the map's own rows and columns.
    const int64_t z0 = std::max<int64_t>(win.cz - win.reach, 0);
    const int64_t z1 = std::min<int64_t>(win.cz + win.reach, static_cast<int64_t>(game.map.h) - 1);
    const int64_t x_first = std::max<int64_t>(win.cx - win.reach, 0);
    const int64_t x_last = std::min<int64_t>(win.cx + win.reach, static_cast<int64_t>(game.map.w) - 1);
    for (int64_t z = z0; z <= z1; ++z) {
        // Rows sway by up to 0.15 tiles, each with its own phase, so neighbouring rows drift out
        // of step.
        const float offset = 0.15f * std::sin(0.7f * static_cast<float>(z) + 0.2f * t);
        int64_t x = x_first;
        while (x <= x_last) {
            if (!is_sky(game, x, z)) {
                ++x;
                continue;
            }
            const int64_t start = x;
            while (x <= x_last && is_sky(game, x, z)) ++x;
            // Here x is one past the run: sky on tiles 3 to 6 gives start 3, x 7 and half 2, so
            // the plane is centred on 5 before the sway.
            const float half = static_cast<float>(x - start) / 2.0f;
            gfx.draw_plane({static_cast<float>(start) + half + offset, height, static_cast<float>(z) + 0.5f},
                           {half, 0.5f}, c);
        }
    }
}

// Level 0.5 tries 550 drops. Those that land on a tile without sky are skipped and not placed
// again, so fewer may show. Drop j depends on j, the window and the time alone, so a rising level
// adds drops without moving the earlier ones.
void draw_rain(Gfx& gfx, const Game& game, const WeatherWindow& win, float level, float t) {
    const uint32_t count = to_u32(1100.0f * level);
    // A reach of at least 0, as weather_window gives, keeps this at 1 or more, so the remainders
    // below never divide by zero.
    const uint64_t span = static_cast<uint64_t>(2 * win.reach + 1);
    for (uint32_t j = 0; j < count; ++j) {
        const uint32_t u = rain_drop_hash(j);
        const int64_t x = win.cx - win.reach + static_cast<int64_t>(u % span);
        const int64_t z = win.cz - win.reach + static_cast<int64_t>((u >> 11) % span);
        if (!is_sky(game, x, z)) continue;
        const float px = static_cast<float>(x) + static_cast<float>((u >> 3) % 100) / 100.0f;
        const float pz = static_cast<float>(z) + static_cast<float>((u >> 17) % 100) / 100.0f;
        // The hash sets where in its fall a drop starts, and a fall of 3 units takes 1 / 1.6 =
        // 0.625 seconds. With u % 1000 = 250 and t = 1, q is 1.85 and y is 0.45.
        const float q = static_cast<float>(u % 1000) / 1000.0f + 1.6f * t;
        const float y = 3.0f * (1.0f - (q - std::trunc(q)));
        draw_thick_line_3d(gfx, {px, y + 0.5f, pz - 0.08f}, {px + 0.05f, y, pz + 0.08f}, {0.75f, 0.82f, 0.95f, 0.8f},
                           0.035f);
    }
}

void draw_flash(Gfx& gfx, const Game& game, const WeatherWindow& win) {
    const float d = game.time - game.weather.flash;
    // The comparisons are negated so that a NaN time also ends here.
    if (!(game.weather.flash > 0.0f) || !(d >= 0.0f) || !(d < 0.25f)) return;
    // The flash fades linearly over a quarter second of game time: at d = 0.1 its alpha is 0.35 *
    // 0.6 = 0.21.
    const Color c = colour_bytes(0.9f, 0.92f, 1.0f, 0.35f * (1.0f - 4.0f * d));
    // Bands every 4 rows over the whole window, beyond the map's edge too. A window too tall for
    // max_bands draws wider bands over the same rows, so the count stays bounded.
    const int64_t first = win.cz - win.reach;
    const int64_t rows = 2 * win.reach + 1;
    // Rounded up to a multiple of 4: 101 rows give a step of 4, while 5001 rows give 8 and so 626
    // bands.
    const int64_t step = 4 * std::max<int64_t>((rows + 4 * max_bands - 1) / (4 * max_bands), 1);
    const float half = static_cast<float>(step) / 2.0f;
    for (int64_t z = first; z <= win.cz + win.reach; z += step)
        gfx.draw_plane({static_cast<float>(win.cx), 0.05f, static_cast<float>(z) + half},
                       {static_cast<float>(win.reach), half}, c);
}

}  // namespace

WeatherWindow weather_window(Vec2 target, float view_height) {
    WeatherWindow w;
    w.cx = to_i32(target.x);
    w.cz = to_i32(target.y);
    // Widened before 4 is added, so the largest 32-bit value cannot overflow. A view height of 10
    // gives a reach of 16.
    const int64_t r = static_cast<int64_t>(to_i32(1.2f * view_height)) + 4;
    w.reach = std::clamp<int64_t>(r, 0, max_reach);
    return w;
}

// The product wraps modulo 2^32, and the odd multiplier gives every j a different result.
uint32_t rain_drop_hash(uint32_t j) { return (j * 0x9E3779B1u) ^ 0x9E3779B9u; }

void draw_weather(Gfx& gfx, const Game& game, const WeatherWindow& window, float time) {
    const Weather& w = game.weather;
    if (!(w.level > 0.01f) || game.map.sky.empty()) return;
    // Kind 2 is mist at full level and kind 3 thinner mist together with rain: at level 0.5 the
    // latter gives 0.2. The flash below is tried for any kind, once the level is above 0.01.
    const float mist = w.shown == 2 ? w.level : w.shown == 3 ? 0.4f * w.level : 0.0f;
    if (mist > 0.01f) {
        draw_mist_pass(gfx, game, window, 0.7f, {0.75f, 0.78f, 0.8f, 0.22f * mist}, time);
        draw_mist_pass(gfx, game, window, 1.6f, {0.75f, 0.78f, 0.8f, 0.16f * mist}, time);
    }
    if (w.shown == 1 || w.shown == 3) draw_rain(gfx, game, window, w.level, time);
    draw_flash(gfx, game, window);
}

void draw_weather(Gfx& gfx, const Game& game, const Cam& cam, const CamAnchor& follow, const ScreenMetrics& screen,
                  float time) {
    draw_weather(gfx, game, weather_window(drawn_target(cam, follow), view_height(cam, screen)), time);
}

}  // namespace bm
