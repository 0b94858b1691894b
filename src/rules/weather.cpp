// weather: the sky over maps with a surface: rain, fog and storm, their fades, and lightning.
#include "rules/weather.h"

#include "base/rng.h"
#include "model/feedback.h"
#include "model/names.h"
#include "model/unit_kinds.h"
#include "rules/deaths.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace bm {
namespace {

// Moves the sky on in fixed steps: a kind is drawn with a time to last, and the shown weather
// fades toward it through `level`, its strength from 0 to 1. `weather_step` counts down `left`,
// calls `draw_next_weather` at zero, moves `level` and `shown`, and then applies the effects of
// what is shown, so dousing and lightning lag behind a draw by the fades. Chance comes from
// `game.rng`, so adding, dropping or reordering a draw shifts the results of later ones.
constexpr float step_seconds = 0.02f;
// A full fade takes 1000 steps, or 20 seconds; from full rain to full fog it takes two of them,
// down and up.
constexpr float fade_per_step = 0.001f;
constexpr Rgba bolt_colour{170, 238, 255, 255};
constexpr Rgba smoke_colour{80, 80, 90, 255};
constexpr Rgba scorch_colour{80, 64, 48, 255};

constexpr std::array<const char*, 4> weather_keys = {"msg.weather_clear", "msg.weather_rain", "msg.weather_fog",
                                                     "msg.weather_storm"};

// Keeps the upper 24 bits, which a float holds exactly, and scales them by 2^-24, so the result
// stays below 1.
float unit_real(uint32_t raw) { return static_cast<float>(raw >> 8) * (1.0f / 16777216.0f); }

// An effect shown with the flash of particle preset `preset`, without the burst itself.
void add_flash_effect(Game& game, uint8_t preset, Rgba colour, MapPoint at, float life) {
    if (game.effects.size() >= max_effects) return;
    game.effects.push_back(VisualEffect{at.x, at.y, at.x, at.y, 0.0f, life, colour, 0.4f, 0.45f, 1.0f, preset, 0});
}

// From a clear sky the odds are 0.6 clear, 0.2 rain, 0.12 fog and 0.08 storm. Other weather clears
// at once in half the draws and uses the same odds in the rest, so clear comes up in 0.5 + 0.5 x
// 0.6 = 0.8 of them.
void draw_next_weather(Game& game) {
    Weather& w = game.weather;
    const uint32_t r1 = rng_next(game.rng);
    uint8_t next = weather_kind::clear;
    if (w.kind != weather_kind::clear && unit_real(r1) < 0.5f) {
        next = weather_kind::clear;
    } else {
        const float u2 = rng_real(game.rng);
        next = u2 < 0.6f    ? weather_kind::clear
               : u2 < 0.8f  ? weather_kind::rain
               : u2 < 0.92f ? weather_kind::fog
                            : weather_kind::storm;
    }
    w.kind = next;
    const float u3 = rng_real(game.rng);
    w.left = next == weather_kind::clear ? 180.0f + 240.0f * u3 : 90.0f + 150.0f * u3;

    // A weather that simply goes on, or a clear sky after a clear sky, is not news.
    const bool goes_on = next == w.shown && w.level >= 0.99f;
    const bool still_clear = next == weather_kind::clear && w.shown == weather_kind::clear;
    if (goes_on || still_clear) return;
    notify_viewer(game, weather_keys[next], {}, no_sound);
}

// Rain puts out the fires of bridges under the open sky; a roof keeps them burning.
void douse_fires(Game& game) {
    std::erase_if(game.bridgework.burning,
                  [&](const TileTimer& b) { return open_to_sky(game.map, b.tile); });
}

std::optional<MapPoint> strike_unit(Game& game) {
    std::vector<size_t> candidates;
    for (size_t i = 0; i < game.ents.size(); ++i) {
        const Ent& e = game.ents[i];
        if (e.alive && !e.held && e.captive == 0 && open_to_sky(game.map, tile_at(e.x, e.y))) candidates.push_back(i);
    }
    // Drawn before the candidates are checked, so an empty field uses up one number just as a miss
    // does; a hit takes a second one to pick the unit.
    const float u = rng_real(game.rng);
    if (!(u < 0.35f) || candidates.empty()) return std::nullopt;
    const size_t index = candidates[rng_next(game.rng) % candidates.size()];
    Ent& unit = game.ents[index];
    unit.hp -= 40.0f;
    unit.flash = 0.3f;
    unit.bane = bane_lightning;
    // Copied ahead of `kill_unit`, so the returned point does not depend on what the death does to
    // the list.
    const MapPoint at{unit.x, unit.y};
    if (!unit.hero && unit.side == game.viewer_side) {
        notify_viewer(game, "msg.lightning_unit", {kind_ref(unit.kind)}, no_sound);
    }
    if (game.ents[index].hp <= 0.0f) kill_unit(game, index);
    return at;
}

std::optional<MapPoint> strike_tree(Game& game) {
    std::vector<TileIndex> trees;
    for (TileIndex i = 0; i < game.map.t.size(); ++i) {
        if (game.map.t[i].k == TileKind::Tree && open_to_sky(game.map, i)) trees.push_back(i);
    }
    const uint32_t r = rng_next(game.rng);
    if (trees.empty()) return std::nullopt;
    const TileIndex tile = trees[r % trees.size()];
    Tile& t = game.map.t[tile];
    t.k = TileKind::Floor;
    t.o = Side::None;
    t.m = false;
    t.h = 0.0f;
    const MapPoint c = tile_center(tile);
    spawn_particles(game, 1, {c.x, c.y, 0.3f}, 4, smoke_colour, 0.3f, 0.5f, 1.6f, 0.2f);
    add_flash_effect(game, 3, scorch_colour, c, 0.6f);
    return c;
}

std::optional<MapPoint> strike_ground(Game& game) {
    std::vector<TileIndex> open;
    for (TileIndex i = 0; i < game.map.t.size(); ++i) {
        if (open_to_sky(game.map, i)) open.push_back(i);
    }
    const uint32_t r = rng_next(game.rng);
    if (open.empty()) return std::nullopt;
    return tile_center(open[r % open.size()]);
}

// The first target that returns a point ends the search: a tree is tried when the 0.35 roll fails
// or no free creature stands in the open, and plain ground when there is no tree either.
void strike_lightning(Game& game) {
    std::optional<MapPoint> at = strike_unit(game);
    if (!at) at = strike_tree(game);
    if (!at) at = strike_ground(game);
    if (!at) return;
    game.weather.flash = game.time;
    spawn_particle_preset(game, 1, bolt_colour, at->x, at->y);
    add_flash_effect(game, 1, bolt_colour, *at, 0.5f);
    queue_sound_at(game, 11, at->x, at->y);
    // The thunder rolls for everyone.
    if (game.sounds.size() < max_sounds) game.sounds.push_back(SoundCue{std::nullopt, 42});
}

}  // namespace

// A tile past the end of the list counts as roofed, so an empty sky list answers false for every
// tile.
bool open_to_sky(const Map& map, TileIndex tile) { return tile < map.sky.size() && map.sky[tile]; }

void weather_step(Game& game) {
    if (game.map.sky.empty()) return;
    Weather& w = game.weather;
    w.left -= step_seconds;
    if (w.left <= 0.0f) draw_next_weather(game);

    if (w.shown == w.kind) {
        if (w.kind == weather_kind::clear) {
            w.level = std::max(w.level - fade_per_step, 0.0f);
            return;
        }
        w.level = std::min(w.level + fade_per_step, 1.0f);
    } else {
        // The old weather fades out before `shown` takes the new kind; under a clear sky the level
        // is already 0, so the swap falls in this same step.
        w.level -= fade_per_step;
        if (w.level <= 0.0f) {
            w.level = 0.0f;
            w.shown = w.kind;
        }
    }

    const bool wet = w.shown == weather_kind::rain || w.shown == weather_kind::storm;
    if (wet && w.level > 0.4f) douse_fires(game);

    if (w.shown != weather_kind::storm || !(w.level > 0.6f)) return;
    // This clock stands still while the storm is weaker than 0.6, and what is left of the wait
    // carries over to the next strong storm.
    w.strike_t -= step_seconds;
    if (w.strike_t > 0.0f) return;
    w.strike_t = 6.0f + 14.0f * rng_real(game.rng);
    strike_lightning(game);
}

}  // namespace bm
