// Tests of the kept props: what stands still is built once into kept meshes and drawn again by
// handle, rebuilt only where what it is built from changed, never built or drawn beside the
// view, and drawn as the same triangles as the shapes it is built from.
#include "scene/kept_props.h"

#include <algorithm>
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/collecting_gfx.h"
#include "gfx/recording_gfx.h"
#include "model/thread_state.h"
#include "model/units.h"
#include "scene/room_furnishings.h"
#include "scene/scene_frame.h"
#include "scene/torches.h"
#include "scene/tower_models.h"
#include "tests/scene/scene_test_support.h"

namespace bm {
namespace {

constexpr uint64_t side = 64;

// A 64 x 64 dungeon of the player's without fog, looked at from above its middle: furnished
// rooms of every kind around the camera, torches, memorials, snares, towers and graves; no unit,
// so nothing on a room tile moves.
struct Fixture {
    ScopedMapSize size{side, side};
    ScopedViewSide view_side{0};
    ScopedViewAxis axis{0.0f, 1.0f, 0.0f};
    Game game;
    Cam cam;
    CamAnchor follow;
    RecordingGfx gfx;
    SceneCache scene = new_scene_cache(Materials{{1}, {2}, {3}});
    BitmapFont font;
    InterfaceCells ui;

    Fixture() {
        game.map.w = side;
        game.map.h = side;
        game.map.t.assign(side * side, Tile{TileKind::Floor, Side::Player});
        game.map.core = {29, 29};  // its plinth in view
        cam = start_camera({30, 30});
        cam.zoom = 18.0f;
        follow = start_anchor(cam);
        font.ink.assign(main_sheet_cells, 1);
        font.ink437.assign(code_page_cells, 1);
        font.atlas = TextureId{903};
        gfx.screen = {1280.0f, 800.0f};
        ui.window_size = ui.screen_size = {1280.0f, 800.0f};
        ui.dpi_scale = 1.0f;
        ui.virtual_rows = 800;
    }
    Tile& tile(uint64_t x, uint64_t y) { return game.map.t[y * side + x]; }
    // Rooms of every furnished kind in 3 x 3 blocks around the camera, and the other props.
    void furnish() { scene_test::furnish_dungeon(game); }
    void frame() {
        gfx.calls.clear();
        ui.target_begun = false;
        draw_world_3d(gfx, scene, game, font, SceneTextures{TextureId{901}, TextureId{902}}, cam, follow, {}, 12.5, ui);
    }
    // The shapes streamed in the prop stage: from its plain material to the glow material.
    size_t prop_stage_shapes() const {
        size_t n = 0;
        bool in_stage = false;
        for (const GfxCall& c : gfx.calls) {
            if (c.op == GfxOp::UseMaterial) {
                if (c.handle == 0 && !in_stage) in_stage = true;
                else if (c.handle == 2 && in_stage) break;
            }
            if (in_stage && (c.op == GfxOp::DrawBox || c.op == GfxOp::DrawSphere || c.op == GfxOp::DrawMesh)) ++n;
        }
        return n;
    }
};

TEST(KeptProps, ARepeatedFrameBuildsAndSendsNoneOfTheStillPropsGeometry) {
    Fixture bare;
    bare.frame();
    bare.frame();
    const size_t without_props = bare.prop_stage_shapes();
    EXPECT_GT(without_props, 0u);  // the core's plinth

    Fixture f;
    f.furnish();
    f.frame();
    EXPECT_GT(f.scene.props.counts.groups_built, 4u);
    EXPECT_GT(f.scene.props.counts.vertices_built, 1000u);
    const size_t uploads = f.gfx.count(GfxOp::UploadMesh);
    EXPECT_GT(uploads, 0u);
    const uint64_t drawn = f.scene.props.counts.groups_drawn;
    EXPECT_GT(drawn, 4u);

    f.frame();
    EXPECT_EQ(f.scene.props.counts.groups_built, 0u);
    EXPECT_EQ(f.scene.props.counts.vertices_built, 0u);
    EXPECT_EQ(f.gfx.count(GfxOp::UploadMesh), 0u);
    EXPECT_EQ(f.gfx.count(GfxOp::FreeMesh), 0u);
    EXPECT_EQ(f.scene.props.counts.groups_drawn, drawn);
    // The props add no streamed shape: the prop stage streams what it does without them.
    EXPECT_EQ(f.prop_stage_shapes(), without_props);
}

TEST(KeptProps, AChangeRebuildsOnlyTheGroupItReachesAndFreesWhatItReplaces) {
    Fixture f;
    f.furnish();
    f.frame();
    f.frame();
    struct Case {
        const char* what;
        std::function<void(Game&)> change;
    };
    const Case cases[] = {
        {"gold in a treasury", [](Game& g) { g.map.t[21 * side + 18].g += 100; }},
        {"a cannon tower turns", [](Game& g) { g.towers[1].aim += 0.5f; }},
        {"a torch goes", [](Game& g) { g.torches.pop_back(); }},
        {"a prison's neighbour becomes rock", [](Game& g) {
             for (uint64_t i = 0; i < g.map.t.size(); ++i)
                 if (g.map.t[i].k == TileKind::Prison) {
                     g.map.t[i - 1].k = TileKind::Rock;
                     return;
                 }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(f.game);
        f.frame();
        EXPECT_EQ(f.scene.props.counts.groups_built, 1u);
        EXPECT_EQ(f.gfx.count(GfxOp::FreeMesh), f.gfx.count(GfxOp::UploadMesh));
        f.frame();
        EXPECT_EQ(f.scene.props.counts.groups_built, 0u);
    }
}

// A tower that shoots turns to its target and flashes with every shot, and reloads in between:
// its aim and flash are drawn apart from its kept body and nothing is built. Once it waits for a
// target again its group is built once, in its new aim.
TEST(KeptProps, AShootingTowerBuildsNothingAndIsKeptInItsNewAimOnceItWaits) {
    Fixture f;
    f.furnish();
    f.frame();
    f.frame();
    const size_t steady = f.prop_stage_shapes();
    for (int shot = 0; shot < 4; ++shot) {
        SCOPED_TRACE(shot);
        for (Tower& tower : f.game.towers) {
            tower.aim += 0.4f;
            tower.flash = 0.15f;
            tower.cd = 1.2f;
        }
        for (float flash : {0.15f, 0.1f, 0.05f, 0.0f}) {
            for (Tower& tower : f.game.towers) tower.flash = flash;
            f.frame();
            EXPECT_EQ(f.scene.props.counts.groups_built, 0u);
            EXPECT_EQ(f.scene.props.counts.vertices_built, 0u);
            EXPECT_EQ(f.gfx.count(GfxOp::UploadMesh), 0u);
            // Flashing, whole towers are drawn as shapes; afterwards only their turning pieces.
            EXPECT_GT(f.prop_stage_shapes(), steady);
        }
    }
    for (Tower& tower : f.game.towers) tower.cd = -0.02f;
    f.frame();
    // The one chunk whose towers have turning guns; the other's towers were kept as they stand.
    EXPECT_EQ(f.scene.props.counts.groups_built, 1u);
    f.frame();
    EXPECT_EQ(f.scene.props.counts.groups_built, 0u);
    EXPECT_EQ(f.prop_stage_shapes(), steady);
}

// While the view turns, its axis new every frame, the props are drawn as shapes and nothing is
// built; once it holds still they are built once for the new axis and kept again.
TEST(KeptProps, WhileTheViewTurnsNothingIsBuiltAndOnceItStopsItIsBuiltOnce) {
    Fixture f;
    f.furnish();
    f.frame();
    f.frame();
    const uint64_t drawn = f.scene.props.counts.groups_drawn;
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        f.cam.yaw += 0.05f;
        f.frame();
        EXPECT_EQ(f.scene.props.counts.groups_built, 0u);
        EXPECT_EQ(f.gfx.count(GfxOp::UploadMesh), 0u);
        EXPECT_EQ(f.gfx.count(GfxOp::FreeMesh), 0u);
        EXPECT_GT(f.prop_stage_shapes(), 1000u);
    }
    f.frame();
    EXPECT_GT(f.scene.props.counts.groups_built, 4u);
    EXPECT_EQ(f.scene.props.counts.groups_drawn, drawn);
    f.frame();
    EXPECT_EQ(f.scene.props.counts.groups_built, 0u);
    EXPECT_EQ(f.gfx.count(GfxOp::UploadMesh), 0u);
}

TEST(KeptProps, WhatMovesOnARoomTileIsDrawnEachFrameAndTheRestStaysKept) {
    Fixture f;
    f.furnish();
    // A worker training beside a dummy and a captive on a torture tile.
    for (uint64_t i = 0; i < f.game.map.t.size(); ++i) {
        if (f.game.map.t[i].k != TileKind::Training || (i % side + i / side) % 2 != 0) continue;
        const uint32_t id = spawn_unit(f.game, UnitKind::Kobold, false, 1, static_cast<float>(i % side) + 0.5f,
                                       static_cast<float>(i / side) + 0.5f);
        Ent& e = f.game.ents[*unit_index(f.game, id)];
        e.job = {JobKind::Train, i};
        e.working = true;
        break;
    }
    f.frame();
    f.frame();
    EXPECT_EQ(f.scene.props.counts.groups_built, 0u);
    const size_t streamed = f.gfx.count(GfxOp::DrawBox);
    // The dummy's tile goes on being drawn as shapes, not kept: take the worker away and the
    // shapes go, the tile joining its group once (one rebuild).
    f.game.ents.clear();
    f.frame();
    EXPECT_LT(f.gfx.count(GfxOp::DrawBox), streamed);
    EXPECT_EQ(f.scene.props.counts.groups_built, 1u);
}

TEST(KeptProps, NothingBesideTheViewIsBuiltOrDrawnUntilItComesIntoView) {
    Fixture f;
    // Torches in the far corner's chunk only.
    for (uint64_t i = 0; i < 4; ++i) f.game.torches.push_back(Torch{60 * side + 56 + i, 0, true});
    f.cam = start_camera({4, 4});
    f.cam.zoom = 10.0f;
    f.follow = start_anchor(f.cam);
    f.frame();
    EXPECT_EQ(f.scene.props.counts.groups_built, 0u);
    EXPECT_EQ(f.scene.props.counts.groups_drawn, 0u);
    f.cam = start_camera({57, 60});
    f.cam.zoom = 10.0f;
    f.follow = start_anchor(f.cam);
    f.frame();
    EXPECT_EQ(f.scene.props.counts.groups_built, 1u);
    EXPECT_EQ(f.scene.props.counts.groups_drawn, 1u);
}

// The triangles of a list of meshes, each as its three corners with their colours, sorted.
using Triangle = std::array<std::array<float, 7>, 3>;
std::vector<Triangle> triangles_of(const std::vector<const MeshData*>& meshes) {
    std::vector<Triangle> out;
    for (const MeshData* m : meshes)
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            Triangle t;
            for (size_t k = 0; k < 3; ++k) {
                const MeshVertex& v = m->vertices[m->indices[i + k]];
                t[k] = {v.position.x, v.position.y, v.position.z, float(v.color[0]), float(v.color[1]),
                        float(v.color[2]), float(v.color[3])};
            }
            out.push_back(t);
        }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(KeptProps, KeptMeshesHoldTheTrianglesOfTheShapesTheyAreBuiltFrom) {
    Fixture f;
    f.furnish();
    const TileMarks marks = collect_tile_marks(f.game);
    MeshCollectingGfx shapes;
    draw_torch_models(shapes, f.game, 0.0f);
    draw_memorials_and_snares(shapes, f.game, 0.0f);
    draw_towers(shapes, f.game);
    draw_room_furnishings(shapes, f.game, f.cam, marks, 0.0f);
    const std::vector<MeshData> drawn = shapes.take_meshes();

    KeptProps kept;
    begin_kept_props(kept);
    const KeptView everything{};
    draw_kept_torch_models(f.gfx, kept, everything, f.game);
    draw_kept_memorials_and_snares(f.gfx, kept, everything, f.game);
    draw_kept_towers(f.gfx, kept, everything, f.game);
    draw_kept_room_furnishings(f.gfx, kept, everything, f.game, f.cam, marks, 0.0f);
    EXPECT_EQ(f.gfx.count(GfxOp::DrawBox) + f.gfx.count(GfxOp::DrawMesh), 0u);

    std::vector<MeshData> uploaded;
    for (const GfxCall& c : f.gfx.calls)
        if (c.op == GfxOp::UploadMesh) uploaded.push_back(MeshData{c.vertices, c.indices, TextureId{c.texture}});
    std::vector<const MeshData*> a, b;
    for (const MeshData& m : drawn) a.push_back(&m);
    for (const MeshData& m : uploaded) b.push_back(&m);
    const std::vector<Triangle> want = triangles_of(a);
    EXPECT_GT(want.size(), 5000u);
    EXPECT_TRUE(triangles_of(b) == want);
    free_kept_props(f.gfx, kept);
    EXPECT_EQ(f.gfx.kept_mesh_count(), 0u);
}

}  // namespace
}  // namespace bm
