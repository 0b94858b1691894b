// unit_figures: every unit as one camera-facing picture cut from the sprite atlas, posed and
// tinted per unit, all in one textured mesh; and the rank crown over the highest-ranked units.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "gfx/gfx.h"
#include "model/camera.h"
#include "model/game.h"
#include "scene/picking.h"

namespace bm {

// At most this many units go into one mesh draw, so that 16-bit indices never wrap.
inline constexpr uint64_t units_per_mesh = 16384;

// The sight rule of the unit passes: the unit's tile is shown, and either the map has no fog,
// or the unit is one of the player's own and no hero, or the viewer sees its tile now.
bool unit_in_sight(const Map& map, const Ent& unit);
// A unit that the passes draw at all: living, not in the hand, with a finite drawn position.
bool unit_drawable(const Ent& unit);
// Awake unless sleeping in place.
bool unit_awake(const Ent& unit);
// The sprite's picture size: 0.8, 1.0 or 0.62 by kind.
float unit_picture_size(UnitKind kind);
// Floor height under a drawn position: `on_bridge` on a bridge or drawbridge tile, else `off`.
float unit_floor_height(const Map& map, float x, float y, float on_bridge, float off);

// Units are drawn in groups, one for each 2 x 2 block of tiles they stand in, the groups nearest
// the eye first and each group's units in list order.
inline constexpr float unit_group_tiles = 2.0f;

// The unit pass (lit stage). `sprites` is the sprite atlas texture; `lava_glow` the per-tile
// glow grid of the chunk cache (empty: no glow); `time` the frame time in seconds. Before each
// group is drawn, `light_group` (when given) receives the box around the group's pictures, so
// that the group is lit by only the lights that reach it. With `depth_first`, every group is
// drawn once before that, after one call of it (which sets the material for the figures' depth).
void draw_units(Gfx& gfx, const Game& game, const Cam& cam, TextureId sprites, std::span<const float> lava_glow,
                float time, const std::function<void(const WorldBox&)>& light_group = {},
                const std::function<void()>& depth_first = {});
// The rank crown pass (glow stage): a turning ring over awake units of level 9 and up, and a
// faint disc under those of level 10 and up.
void draw_unit_crowns(Gfx& gfx, const Game& game, float time, const Mat4* view = nullptr);

}  // namespace bm
