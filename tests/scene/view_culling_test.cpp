// Tests of the culling of the 3D view's many small things: what lies wholly beside the view is
// neither built nor drawn, and what can be seen, even just, is drawn as before.
#include <functional>

#include <gtest/gtest.h>

#include "gfx/camera.h"
#include "gfx/recording_gfx.h"
#include "model/thread_state.h"
#include "model/units.h"
#include "scene/effect_glows.h"
#include "scene/gateways.h"
#include "scene/particle_glows.h"
#include "scene/particles_remains.h"
#include "scene/screen_camera.h"
#include "scene/soul_cores.h"
#include "scene/torches.h"
#include "scene/tower_lights.h"
#include "scene/trap_lights.h"
#include "scene/trap_models.h"
#include "scene/unit_figures.h"
#include "scene/unit_marks.h"

namespace bm {
namespace {

// Checks that each drawing pass makes no calls for things far beside the view, and as many calls
// as an unculled pass for things in its middle. One helper builds a world with its things gathered
// round a point, and the test builds it at the camera's target and again far away. The passes sit
// in a table of callables with one signature, where a null matrix means that nothing is culled.
constexpr uint64_t side = 128;

// One of each thing at (x, y) on a floor map without fog.
Game game_with_things_at(float x, float y) {
    Game game;
    game.map.w = game.map.h = side;
    game.map.t.assign(side * side, Tile{TileKind::Floor, Side::Player});
    // Tiles are numbered row by row, with the fractions cut off: the point 110.5, 110.5 gives 110
    // x 128 + 110 = 14190. The casts need coordinates that are not negative and lie inside the
    // map.
    const TileIndex tile = static_cast<TileIndex>(y) * side + static_cast<TileIndex>(x);
    // One particle of each kind from 0 to 12, so that a pass which draws only some of these kinds
    // still finds its own in the same world.
    for (uint8_t kind = 0; kind < 13; ++kind) {
        Particle p;
        p.x = x;
        p.y = y;
        p.z = 0.5f;
        p.life = 2.0f;
        p.age = 0.5f;
        p.size = 0.4f;
        p.kind = kind;
        p.vx = 1.0f;
        game.particles.push_back(p);
    }
    // These go into the separate list of ground marks, not among the particles above.
    for (uint8_t kind : {6, 7}) {
        Particle mark;
        mark.x = x;
        mark.y = y;
        mark.kind = kind;
        mark.life = 20.0f;
        mark.size = 0.6f;
        mark.vx = 1.0f;
        game.ground_marks.push_back(mark);
    }
    for (uint8_t kind = 0; kind < 9; ++kind) {
        VisualEffect e;
        e.x0 = x;
        e.y0 = y;
        // An effect reaches from its first point to a second one, so it covers more than the point
        // given. At 110.5 the far end is 112.5, 111.5, still within the 128 tiles.
        e.x1 = x + 2.0f;
        e.y1 = y + 1.0f;
        e.life = 1.0f;
        e.age = 0.3f;
        e.colour = {255, 200, 100, 255};
        e.kind = kind;
        game.effects.push_back(e);
    }
    game.torches.push_back(Torch{tile, 0, true});
    Trap trap;
    trap.kind = TrapKind::Frost;
    trap.stage = 3;
    trap.tile = tile;
    trap.sprung = true;
    game.traps.push_back(trap);
    Tower tower;
    tower.kind = TowerKind::Rune;
    tower.level = 3;
    tower.tile = tile;
    game.towers.push_back(tower);
    Roller roller;
    roller.x = x;
    roller.y = y;
    roller.dx = 1.0f;
    game.rollers.push_back(roller);
    spawn_unit(game, UnitKind::Worker, false, 10, x, y);  // crowned
    // The core, a portal and the gate, all three centred on the point.
    const TilePoint corner{static_cast<int32_t>(x) - 1, static_cast<int32_t>(y) - 1};
    // The corner lies one tile before the point's own, which centres a block three tiles wide: for
    // 110.5 the corner is 109, and 109 to 112 has its middle at 110.5.
    game.map.core = corner;
    game.map.portals = {corner};
    game.map.gate = corner;
    game.gate_hp = 1000.0f;
    // This must follow the spawn, since the last unit in the list is taken to be the new one. It
    // puts the drawn position on the same point as the unit itself.
    game.ents.back().draw_x = x;
    game.ents.back().draw_y = y;
    return game;
}

TEST(ViewCulling, WhatLiesBesideTheViewIsNeitherBuiltNorDrawn) {
    // Declared first so that it is in force for the camera, both worlds and every pass.
    ScopedMapSize size(side, side);
    Cam cam = start_camera({20, 20});
    // The zoom has to be set before the anchor and the matrix are worked out from the camera; a
    // later change would not reach the view.
    cam.zoom = 12.0f;
    const CamAnchor follow = start_anchor(cam);
    const Mat4 view = camera_3d_matrix(screen_camera(cam, follow, ScreenMetrics{1280.0f, 800.0f, 1.0f}));
    struct Pass {
        const char* name;
        std::function<void(Gfx&, const Game&, const Mat4*)> draw;
    };
    // The lambdas even out the differing parameters: some passes take no time, and the core hearts
    // also want a camera. The time is fixed at 1.0, so two runs of a pass differ only in the
    // matrix.
    const Pass passes[] = {
        {"particle glows", [](Gfx& g, const Game& game, const Mat4* v) { draw_particle_glows(g, game, 1.0f, v); }},
        {"solid particles and arrows", [](Gfx& g, const Game& game, const Mat4* v) { draw_solid_particles(g, game, 1.0f, v); }},
        {"scorch marks", [](Gfx& g, const Game& game, const Mat4* v) { draw_disc_batch(g, game, 1.0f, v); }},
        {"effects", [](Gfx& g, const Game& game, const Mat4* v) { draw_effect_glows(g, game, 1.0f, v); }},
        {"torch flames", [](Gfx& g, const Game& game, const Mat4* v) { draw_torch_flames(g, game, 1.0f, v); }},
        {"trap lights", [](Gfx& g, const Game& game, const Mat4* v) { draw_trap_lights(g, game, 1.0f, v); }},
        {"ground marks", [](Gfx& g, const Game& game, const Mat4* v) { draw_ground_marks(g, game, v); }},
        {"rank crowns", [](Gfx& g, const Game& game, const Mat4* v) { draw_unit_crowns(g, game, 1.0f, v); }},
        {"tower lights", [](Gfx& g, const Game& game, const Mat4* v) { draw_tower_lights(g, game, 1.0f, v); }},
        {"boulders", [](Gfx& g, const Game& game, const Mat4* v) { draw_roller_boulders(g, game, 1.0f, v); }},
        {"core plinth", [](Gfx& g, const Game& game, const Mat4* v) { draw_player_core_plinth(g, game, 1.0f, v); }},
        {"core heart", [](Gfx& g, const Game& game, const Mat4* v) { draw_core_hearts(g, game, Cam{}, 1.0f, v); }},
        {"portal arch", [](Gfx& g, const Game& game, const Mat4* v) { draw_portal_arches(g, game, v); }},
        {"portal vortex", [](Gfx& g, const Game& game, const Mat4* v) { draw_portal_vortices(g, game, 1.0f, v); }},
        {"gate", [](Gfx& g, const Game& game, const Mat4* v) { draw_gate_stonework(g, game, v); }},
        {"trap models", [](Gfx& g, const Game& game, const Mat4* v) { draw_trap_models(g, game, 1.0f, v); }},
        {"gate light", [](Gfx& g, const Game& game, const Mat4* v) { draw_gate_light(g, game, 1.0f, v); }},
    };
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.name);
        // In the middle of the view every call is made, as without a view.
        const Game near = game_with_things_at(cam.tx, cam.tz);
        // Both recordings are of the same world, one drawn without a matrix and one with it.
        RecordingGfx all, culled;
        pass.draw(all, near, nullptr);
        pass.draw(culled, near, &view);
        // Without this a pass that draws nothing at all would meet the other two expectations.
        EXPECT_GT(all.calls.size(), 0u);
        // Only the number of calls is compared, not what they hold.
        EXPECT_EQ(culled.calls.size(), all.calls.size());
        // Far beside it, none.
        const Game far = game_with_things_at(110.5f, 110.5f);
        RecordingGfx none;
        pass.draw(none, far, &view);
        // The far world holds the same things as the near one, so an empty list comes from where
        // they stand and not from their absence.
        EXPECT_EQ(none.calls.size(), 0u);
    }
}

}  // namespace
}  // namespace bm
