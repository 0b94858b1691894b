// Tests of the 3D view's frame: the scene's picture and its size, when it is made again, the
// camera, the order of the stages and where the frame leaves the drawing layer.
#include "scene/scene_frame.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "gfx/recording_gfx.h"
#include "model/thread_state.h"
#include "model/units.h"

namespace bm {
namespace {

constexpr TextureId sprites{901};
constexpr TextureId atlas{902};

// A 32 x 32 floor dungeon of the player's without fog: the Soul Core, a portal and one hurt
// worker, looked at from above the core.
struct Fixture {
    ScopedMapSize size{32, 32};
    ScopedViewSide side{0};
    ScopedViewAxis axis{0.0f, 1.0f, 0.0f};
    Game game;
    Cam cam;
    CamAnchor follow;
    RecordingGfx gfx;
    SceneCache scene = new_scene_cache(Materials{{1}, {2}, {3}});
    BitmapFont font;
    InterfaceCells ui;

    Fixture() {
        game.map.w = 32;
        game.map.h = 32;
        game.map.t.assign(32 * 32, Tile{TileKind::Floor, Side::Player});
        game.map.core = {14, 14};
        for (int32_t y = 14; y < 17; ++y)
            for (int32_t x = 14; x < 17; ++x) game.map.t[static_cast<size_t>(y * 32 + x)].k = TileKind::Core;
        game.map.portals = {{18, 10}};
        for (int32_t y = 10; y < 13; ++y)
            for (int32_t x = 18; x < 21; ++x) game.map.t[static_cast<size_t>(y * 32 + x)].k = TileKind::Portal;
        uint32_t id = spawn_unit(game, UnitKind::Worker, false, 1, 12.5f, 15.5f);
        Ent& worker = game.ents[*unit_index(game, id)];
        worker.hp = worker.max_hp / 2.0f;
        cam = start_camera(game.map.core);
        follow = start_anchor(cam);
        font.ink.assign(main_sheet_cells, 1);
        font.ink437.assign(code_page_cells, 1);
        font.atlas = TextureId{903};
        window(1920, 1080, 1080);
    }

    // The window and the interface's picture rows the shell would have set this frame.
    void window(float w, float h, uint32_t rows) {
        gfx.screen = {w, h};
        gfx.dpi = 1.0f;
        ui.window_size = ui.screen_size = {w, h};
        ui.dpi_scale = 1.0f;
        ui.virtual_rows = rows;
    }
    void frame(const SceneCursor& cursor = {}) {
        ui.target_begun = false;  // as after the last frame's present
        draw_world_3d(gfx, scene, game, font, SceneTextures{sprites, atlas}, cam, follow, cursor, 12.5, ui);
    }
    size_t count(GfxOp op) const { return gfx.count(op); }
    const GfxCall* last(GfxOp op) const {
        for (auto it = gfx.calls.rbegin(); it != gfx.calls.rend(); ++it)
            if (it->op == op) return &*it;
        return nullptr;
    }
    // Index of the first call from `from` on that matches.
    template <typename Pred>
    size_t find(size_t from, Pred pred) const {
        for (size_t i = from; i < gfx.calls.size(); ++i)
            if (pred(gfx.calls[i])) return i;
        return gfx.calls.size();
    }
    size_t find_material(size_t from, uint32_t id) const {
        return find(from, [id](const GfxCall& c) { return c.op == GfxOp::UseMaterial && c.handle == id; });
    }
};

bool is_draw(const GfxCall& c) {
    switch (c.op) {
        case GfxOp::DrawTexture:
        case GfxOp::DrawRect:
        case GfxOp::DrawRectLines:
        case GfxOp::DrawLine:
        case GfxOp::DrawTriangle:
        case GfxOp::DrawCircle:
        case GfxOp::DrawMesh:
        case GfxOp::DrawKeptMesh:
        case GfxOp::DrawBox:
        case GfxOp::DrawSphere:
        case GfxOp::DrawPlane:
        case GfxOp::DrawLine3D:
            return true;
        default:
            return false;
    }
}

TEST(SceneTargetSize, FollowsTheInterfacePictureAndThePixelRows) {
    struct Case {
        float w, h, dpi;
        uint32_t rows, pixel_rows;
        SceneTargetSize want;
    };
    const Case cases[] = {
        {1920, 1080, 1, 1080, 360, {3, 640, 360}},
        {1920, 1080, 1, 960, 480, {2, 854, 480}},   // W0 = 1707, rounded up when halved
        {1280, 800, 1, 720, 360, {2, 576, 360}},
        {2560, 1440, 2, 1080, 360, {3, 640, 360}},  // logical 1280 x 720
        {800, 1280, 1, 1152, 360, {2, 360, 576}},   // portrait: the shorter side decides k
        {1920, 1080, 1, 1080, 1000, {1, 1920, 1080}},  // fewer rows than asked: k stays 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " T " << c.rows << " P " << c.pixel_rows);
        std::optional<SceneTargetSize> size = scene_target_size({c.w, c.h, c.dpi}, c.rows, c.pixel_rows);
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(*size, c.want);
    }
    EXPECT_FALSE(scene_target_size({1920, 1080, 1}, 0, 360).has_value());
    EXPECT_FALSE(scene_target_size({1920, 1080, 1}, 1080, 0).has_value());
    // A window without width still gets a picture at least one pixel wide, and no division by zero.
    std::optional<SceneTargetSize> tiny = scene_target_size({0, 0, 1}, 1080, 360);
    ASSERT_TRUE(tiny.has_value());
    EXPECT_EQ(*tiny, (SceneTargetSize{1, 1, 1080}));
}

TEST(SceneFrame, TheSceneIsDrawnIntoItsOwnPictureAndCopiedInMagnified) {
    struct Case {
        float w, h;
        uint32_t rows, pixel_rows;
        float target_w, target_h, shown_w, shown_h;
    };
    const Case cases[] = {
        {1920, 1080, 1080, 360, 640, 360, 1920, 1080},
        {1920, 1080, 960, 480, 854, 480, 1708, 960},
        {1280, 800, 720, 360, 576, 360, 1152, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " T " << c.rows << " P " << c.pixel_rows);
        Fixture f;
        f.window(c.w, c.h, c.rows);
        f.scene.pixel_rows = c.pixel_rows;
        f.frame();

        // The scene's picture, then the interface's, unless that is the window's own size.
        const bool on_window = c.shown_w == c.w && c.shown_h == c.h;
        ASSERT_EQ(f.count(GfxOp::MakeRenderTarget), on_window ? 1u : 2u);
        const GfxCall& made = f.gfx.calls[f.find(0, [](const GfxCall& x) { return x.op == GfxOp::MakeRenderTarget; })];
        EXPECT_EQ(made.rect, (Rect{0, 0, c.target_w, c.target_h}));
        EXPECT_EQ(made.value, 24.0f);  // with depth
        ASSERT_TRUE(f.scene.target.has_value());
        EXPECT_EQ(f.scene.target->id, made.handle);
        EXPECT_EQ(f.scene.target_size, (std::array<uint32_t, 2>{static_cast<uint32_t>(c.target_w),
                                                                 static_cast<uint32_t>(c.target_h)}));
        const TextureId scene_texture = f.gfx.render_target_texture(*f.scene.target);
        const size_t filtered = f.find(0, [&](const GfxCall& x) {
            return x.op == GfxOp::SetTextureFilter && x.handle == scene_texture.id;
        });
        ASSERT_LT(filtered, f.gfx.calls.size());
        EXPECT_EQ(f.gfx.calls[filtered].value, 0.0f) << "nearest";

        // The 3D camera draws into the picture with its aspect, which is then cleared with depth.
        const size_t camera = f.find(0, [](const GfxCall& x) { return x.op == GfxOp::SetCamera3D; });
        ASSERT_LT(camera + 1, f.gfx.calls.size());
        EXPECT_EQ(f.gfx.calls[camera].handle, made.handle);
        EXPECT_FLOAT_EQ(f.gfx.calls[camera].c.x, c.target_w / c.target_h);
        EXPECT_EQ(f.gfx.calls[camera + 1].op, GfxOp::Clear);
        EXPECT_EQ(f.gfx.calls[camera + 1].color, scene_clear_colour);

        // The copy: the opaque material, the picture's texture upright at (0, 0) magnified by k.
        const size_t copy = f.find(0, [&](const GfxCall& x) {
            return x.op == GfxOp::DrawTexture && x.handle == scene_texture.id;
        });
        ASSERT_LT(copy + 1, f.gfx.calls.size());
        const GfxCall& drawn = f.gfx.calls[copy];
        EXPECT_EQ(drawn.a, (Vec3{0, 0, 0}));
        EXPECT_EQ(drawn.texture_draw.size, (Vec2{c.shown_w, c.shown_h}));
        EXPECT_FALSE(drawn.texture_draw.flip_y);
        EXPECT_EQ(drawn.texture_draw.tint, white_color);
        EXPECT_EQ(f.gfx.calls[copy - 1].op, GfxOp::UseMaterial);
        EXPECT_EQ(f.gfx.calls[copy - 1].handle, 3u);
        EXPECT_EQ(f.gfx.calls[copy + 1].op, GfxOp::UseMaterial);
        EXPECT_EQ(f.gfx.calls[copy + 1].handle, 0u);
        // ... onto the interface's picture, or the window when that is the picture.
        const GfxCall* picture_camera = f.last(GfxOp::SetCamera2D);
        ASSERT_NE(picture_camera, nullptr);
        EXPECT_EQ(f.ui.pixel_target.has_value(), !on_window);
        EXPECT_EQ(picture_camera->handle, on_window ? 0u : f.ui.pixel_target->target.id);
        // The copy covers the whole interface screen: nothing of a clear would show.
        for (const GfxCall& call : f.gfx.calls)
            EXPECT_FALSE(call.op == GfxOp::Clear && call.color == transparent_color);
    }
}

TEST(SceneFrame, TheInterfacePictureIsClearedWhereTheCopyLeavesARowUncovered) {
    // 721 rows at 360 scene rows: the picture is magnified twice, 720 rows high.
    Fixture f;
    f.window(1280, 800, 721);
    f.scene.pixel_rows = 360;
    f.frame();
    size_t cleared = 0;
    for (const GfxCall& call : f.gfx.calls) cleared += call.op == GfxOp::Clear && call.color == transparent_color;
    EXPECT_EQ(cleared, 1u);
}

TEST(SceneFrame, ThePictureIsMadeAgainOnlyWhenItsSizeChanges) {
    Fixture f;
    f.frame();
    ASSERT_TRUE(f.scene.target.has_value());
    const uint32_t first = f.scene.target->id;
    f.gfx.calls.clear();

    f.window(1919, 1080, 1080);  // 1919 / 3 still rounds up to 640
    f.frame();
    EXPECT_EQ(f.scene.target->id, first);
    f.window(1920, 1080, 1080);
    f.frame();
    EXPECT_EQ(f.scene.target->id, first);
    size_t freed_first = 0, cleared = 0;
    for (const GfxCall& c : f.gfx.calls) {
        freed_first += c.op == GfxOp::FreeRenderTarget && c.handle == first;
        cleared += c.op == GfxOp::Clear && c.color == scene_clear_colour;
    }
    EXPECT_EQ(freed_first, 0u);
    EXPECT_EQ(cleared, 2u);  // every frame clears the kept picture

    f.window(1921, 1080, 1080);  // 641 wide
    f.frame();
    ASSERT_TRUE(f.scene.target.has_value());
    EXPECT_NE(f.scene.target->id, first);
    EXPECT_EQ(f.scene.target_size, (std::array<uint32_t, 2>{641, 360}));
    EXPECT_NE(f.find(0, [&](const GfxCall& c) { return c.op == GfxOp::FreeRenderTarget && c.handle == first; }),
              f.gfx.calls.size());
}

TEST(SceneFrame, WithoutAPictureTheSceneGoesStraightToTheWindowUncleared) {
    Fixture f;
    f.frame();
    ASSERT_TRUE(f.scene.target.has_value());
    const uint32_t old = f.scene.target->id;
    f.gfx.calls.clear();

    f.window(1280, 800, 0);
    f.frame();
    EXPECT_FALSE(f.scene.target.has_value());
    EXPECT_EQ(f.count(GfxOp::MakeRenderTarget), 0u);
    EXPECT_EQ(f.count(GfxOp::Clear), 0u);
    const GfxCall* freed = f.last(GfxOp::FreeRenderTarget);
    ASSERT_NE(freed, nullptr);
    EXPECT_EQ(freed->handle, old);
    const GfxCall* camera = f.last(GfxOp::SetCamera3D);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->handle, 0u);
    EXPECT_FLOAT_EQ(camera->c.x, 1280.0f / 800.0f);
    // Nothing is copied: the opaque material is never made current.
    EXPECT_EQ(f.find_material(0, 3), f.gfx.calls.size());
    const GfxCall* flat = f.last(GfxOp::SetCamera2D);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->handle, 0u);
    EXPECT_EQ(flat->rect, (Rect{0, 0, 1280, 800}));

    // A scene with no pixel rows of its own is drawn straight to the window as well.
    Fixture g;
    g.scene.pixel_rows = 0;
    g.frame();
    EXPECT_FALSE(g.scene.target.has_value());
    EXPECT_EQ(g.count(GfxOp::MakeRenderTarget), 0u);  // and the interface's picture is the window's size
}

TEST(SceneFrame, TheCameraLooksFromSixtyUnitsAwayAndWidensOnATallWindow) {
    Fixture f;
    f.window(500, 800, 0);
    f.cam.zoom = 18.0f;
    f.cam.yaw = 0.0f;
    f.cam.pitch = 0.5f;
    f.follow = {10.0f, 12.0f, true};
    f.frame();
    const GfxCall* camera = f.last(GfxOp::SetCamera3D);
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->value, 28.8f);
    EXPECT_EQ(camera->b, (Vec3{10.0f, 0.0f, 12.0f}));  // the drawn target, not the goal
    EXPECT_FLOAT_EQ(camera->a.x, 10.0f);
    EXPECT_FLOAT_EQ(camera->a.y, 60.0f * std::sin(0.5f));
    EXPECT_FLOAT_EQ(camera->a.z, 12.0f + 60.0f * std::cos(0.5f));
    EXPECT_EQ(camera->c, (Vec3{500.0f / 800.0f, 1.0f, 200.0f}));
    // The view axis is kept for the frame's shapes.
    const ViewAxis axis = view_axis();
    EXPECT_FLOAT_EQ(axis.x, 0.0f);
    EXPECT_FLOAT_EQ(axis.y, std::sin(0.5f));
    EXPECT_FLOAT_EQ(axis.z, std::cos(0.5f));
}

TEST(SceneFrame, StagesRunInOrderEachWithItsMaterial) {
    Fixture f;
    f.frame();
    const size_t end = f.gfx.calls.size();
    // Lights reach the lit material before anything is drawn.
    const size_t lights = f.find(0, [](const GfxCall& c) { return c.op == GfxOp::SetUniform && c.handle == 1; });
    const size_t lit = f.find_material(0, 1);
    const size_t props = f.find_material(lit, 0);
    const size_t glow = f.find_material(props, 2);
    const size_t back = f.find_material(glow, 0);
    const size_t copy = f.find_material(back, 3);
    ASSERT_LT(copy, end);
    const size_t first_draw = f.find(0, is_draw);
    EXPECT_LT(lights, first_draw);
    EXPECT_LT(lit, first_draw);

    // Lit stage: the units from the sprite atlas, then the chunks' main meshes they stand on.
    const size_t terrain = f.find(lit, [](const GfxCall& c) { return c.op == GfxOp::DrawKeptMesh; });
    const size_t units = f.find(lit, [](const GfxCall& c) { return c.texture == sprites.id && is_draw(c); });
    EXPECT_LT(units, terrain);
    EXPECT_LT(terrain, props);
    // Prop stage draws something (the core's plinth, the portal's arch) under no material.
    const size_t prop = f.find(props, is_draw);
    EXPECT_LT(prop, glow);
    // Glow stage: the chunks' outlines first, then the marks, hearts and vortices.
    const size_t marks = f.find(glow + 1, [](const GfxCall& c) { return is_draw(c) && c.op != GfxOp::DrawKeptMesh; });
    EXPECT_LT(marks, back);
    // Overlays come after the copy: the hurt worker's bar is drawn from the font.
    const size_t bar = f.find(copy, [&](const GfxCall& c) { return is_draw(c) && c.handle == f.font.atlas.id; });
    EXPECT_LT(bar, end);
    // Nothing is drawn under the opaque material but the copy.
    EXPECT_EQ(f.find(copy + 2, [](const GfxCall& c) { return c.op == GfxOp::UseMaterial && c.handle != 0; }), end);
}

TEST(SceneFrame, EndsOnTheInterfacePictureWithNoCustomMaterial) {
    for (uint32_t rows : {1080u, 0u}) {
        SCOPED_TRACE(rows);
        Fixture f;
        f.window(1920, 1080, rows);
        SceneCursor cursor;
        cursor.hover = 1;
        cursor.hover_x = 3;
        cursor.hover_y = 3;
        f.frame(cursor);
        const GfxCall* material = f.last(GfxOp::UseMaterial);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->handle, 0u);
        size_t last_camera = f.gfx.calls.size();
        for (size_t i = 0; i < f.gfx.calls.size(); ++i) {
            GfxOp op = f.gfx.calls[i].op;
            if (op == GfxOp::SetCamera2D || op == GfxOp::SetCamera3D || op == GfxOp::SetDefaultCamera) last_camera = i;
        }
        ASSERT_LT(last_camera, f.gfx.calls.size());
        const GfxCall& camera = f.gfx.calls[last_camera];
        EXPECT_EQ(camera.op, GfxOp::SetCamera2D);
        // A picture of the window's own size is the window.
        EXPECT_EQ(camera.handle, 0u);
        EXPECT_FALSE(f.ui.pixel_target.has_value());
        EXPECT_TRUE(rows == 0 || f.ui.target_begun);
    }
}

TEST(SceneFrame, ReadsTheMapByItsOwnSizeAndPutsTheThreadsBack) {
    Fixture f;
    ScopedMapSize other(64, 64);
    f.frame();
    EXPECT_EQ(f.scene.grid, (ChunkGrid{2, 2}));
    const MapSize after = map_size();
    EXPECT_EQ(after.w, 64u);
    EXPECT_EQ(after.h, 64u);
}

}  // namespace
}  // namespace bm
