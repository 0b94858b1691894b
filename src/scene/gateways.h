// gateways: the creature portals (stone arch and vortex in the owner's hue) and the Hero Gate
// (gatehouse and its light, or rubble once destroyed) in the 3D view.
#pragma once

#include <optional>

#include "gfx/gfx.h"
#include "model/game.h"
#include "scene/soul_cores.h"

namespace bm {

// The hue of a portal whose top-left tile is owned by the player or a rival; none for an
// unowned or hero-held portal.
std::optional<Hue> portal_hue(const Game& game, TilePoint portal);

// Prop stage: every shown portal's arch, then the gate's stonework (rubble whatever the fog).
void draw_portal_arches(Gfx& gfx, const Game& game, const Mat4* view = nullptr);
void draw_gate_stonework(Gfx& gfx, const Game& game, const Mat4* view = nullptr);
// Glow stage: every shown portal's vortex, then the light of an intact, shown gate.
void draw_portal_vortices(Gfx& gfx, const Game& game, float time, const Mat4* view = nullptr);
void draw_gate_light(Gfx& gfx, const Game& game, float time, const Mat4* view = nullptr);

// Both stages' pieces in their stage order, for callers that draw them together.
void draw_portals_and_gate(Gfx& gfx, const Game& game);
void draw_portal_and_gate_glows(Gfx& gfx, const Game& game, float time);

}  // namespace bm
