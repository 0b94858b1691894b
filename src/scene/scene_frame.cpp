// scene_frame: the order of the 3D view's frame and the scene's own picture.
#include "scene/scene_frame.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/numeric.h"
#include "model/thread_state.h"
#include "scene/cursor_marks.h"
#include "scene/effect_glows.h"
#include "scene/gateways.h"
#include "scene/lights.h"
#include "scene/order_markers.h"
#include "scene/particle_glows.h"
#include "scene/particles_remains.h"
#include "scene/room_animations.h"
#include "scene/room_furnishings.h"
#include "scene/screen_overlays.h"
#include "scene/soul_cores.h"
#include "scene/torches.h"
#include "scene/tower_lights.h"
#include "scene/tower_models.h"
#include "scene/trap_lights.h"
#include "scene/trap_models.h"
#include "scene/unit_figures.h"
#include "scene/unit_marks.h"
#include "scene/weather_view.h"

namespace bm {

namespace {

// ---- the frame ----

// Makes (or keeps) the scene's picture and sets the 3D camera into it, cleared with depth; or,
// without a picture, releases any old one and draws straight onto the window. Returns the
// picture's size when there is one.
std::optional<SceneTargetSize> begin_scene_target(Gfx& gfx, SceneCache& scene, Camera3D camera,
                                                  const ScreenMetrics& screen, uint32_t rows) {
    std::optional<SceneTargetSize> size = scene_target_size(screen, rows, scene.pixel_rows);
    if (!size) {
        if (scene.target) gfx.free_render_target(*scene.target);
        scene.target.reset();
        scene.target_size = {};
        gfx.set_camera_3d(camera);
        return std::nullopt;
    }
    const std::array<uint32_t, 2> wanted{size->width, size->height};
    if (!scene.target || scene.target_size != wanted) {
        RenderTargetId made = gfx.make_render_target(size->width, size->height, DepthBuffer::Depth24);
        gfx.set_texture_filter(gfx.render_target_texture(made), Filter::Nearest);
        if (scene.target) gfx.free_render_target(*scene.target);
        scene.target = made;
        scene.target_size = wanted;
    }
    camera.aspect = static_cast<float>(size->width) / static_cast<float>(size->height);
    camera.target_surface = *scene.target;
    gfx.set_camera_3d(camera);
    gfx.clear(scene_clear_colour);
    return size;
}

void draw_lit_stage(Gfx& gfx, const SceneCache& scene, const Game& game, const SceneTextures& textures,
                    const Cam& cam, const Mat4& matrix, const ScreenMetrics& screen, float t) {
    draw_chunk_main_meshes(gfx, scene, matrix, screen);
    draw_units(gfx, game, cam, textures.sprite_atlas, scene.glow, t);
}

void draw_prop_stage(Gfx& gfx, const Game& game, const Cam& cam, const TileMarks& marks, float t) {
    gfx.use_material({});
    draw_torch_models(gfx, game, t);
    draw_player_core_plinth(gfx, game, t);
    draw_memorials_and_snares(gfx, game, t);
    draw_rival_core_plinths(gfx, game, t);
    draw_portal_arches(gfx, game);
    draw_gate_stonework(gfx, game);
    draw_towers(gfx, game);
    draw_room_furnishings(gfx, game, cam, marks, t);
    draw_solid_particles(gfx, game, t);
    draw_trap_models(gfx, game, t);
    draw_roller_boulders(gfx, game, t);
}

void draw_glow_stage(Gfx& gfx, SceneCache& scene, const Game& game, const Cam& cam,
                     const SceneCursor& cursor, const TileMarks& marks, float t) {
    draw_chunk_glow_meshes(gfx, scene);  // makes the glow material current
    draw_torch_flames(gfx, game, t);
    draw_ground_marks(gfx, game);
    draw_order_markers(gfx, game, t);
    draw_cursor_marks(gfx, game, cursor, scene.subdivisions, t, scene.cursor_shells);
    draw_disc_batch(gfx, game, t);
    draw_core_hearts(gfx, game, cam, t);
    draw_portal_vortices(gfx, game, t);
    draw_gate_light(gfx, game, t);
    draw_tower_lights(gfx, game, t);
    draw_unit_crowns(gfx, game, t);
    draw_room_animations(gfx, game, cam, marks, t);
    draw_effect_glows(gfx, game, t);
    draw_trap_lights(gfx, game, t);
    draw_particle_glows(gfx, game, t);
}

// Back to interface pixels; a scene drawn into its own picture is copied in magnified by k. The
// drawing layer's targets read top row first, so the copy needs no flip.
void copy_to_interface_picture(Gfx& gfx, const SceneCache& scene, std::optional<SceneTargetSize> size,
                               InterfaceCells& ui) {
    gfx.use_material({});
    begin_pixel_target(gfx, ui);
    if (!size || !scene.target) return;
    gfx.use_material(scene.opaque_material);
    TextureDraw copy;
    copy.size = {static_cast<float>(size->width * size->k), static_cast<float>(size->height * size->k)};
    gfx.draw_texture(gfx.render_target_texture(*scene.target), {0.0f, 0.0f}, copy);
    gfx.use_material({});
}

}  // namespace

std::optional<SceneTargetSize> scene_target_size(const ScreenMetrics& screen, uint32_t rows, uint32_t pixel_rows) {
    if (rows == 0 || pixel_rows == 0) return std::nullopt;
    const Vec2 logical = logical_size(screen);
    const float f = static_cast<float>(rows) / std::max(logical.y, 1.0f);
    const uint32_t w0 = to_u32(std::round(logical.x * f));
    const uint32_t k = std::max(std::min(w0, rows) / pixel_rows, 1u);
    SceneTargetSize size;
    size.k = k;
    size.height = rows / k;
    // A window with no width still gets a picture the drawing layer can make.
    size.width = std::max(to_u32(std::ceil(static_cast<float>(w0) / static_cast<float>(k))), 1u);
    return size;
}

void draw_world_3d(Gfx& gfx, SceneCache& scene, const Game& game, const BitmapFont& font,
                   const SceneTextures& textures, const Cam& cam, const CamAnchor& follow,
                   const SceneCursor& cursor, double time, InterfaceCells& ui) {
    // The map is read through the thread's map size: it must be this game's.
    ScopedMapSize map_size_scope(game.map.w, game.map.h);
    const float t = static_cast<float>(time);
    const Vec2 window = gfx.screen_size();
    const ScreenMetrics screen{window.x, window.y, gfx.dpi_scale()};

    // 1-3: the screen camera, the chunks on screen brought up to date, the view axis.
    const Camera3D camera = screen_camera(cam, follow, screen);
    const Mat4 matrix = camera_3d_matrix(camera);
    update_chunks(gfx, scene, game, matrix, screen, textures.world_atlas);
    const Vec3 axis = eye_direction(cam);
    set_view_axis(axis.x, axis.y, axis.z);

    // 4-5: where the scene is drawn, and its lights.
    const std::optional<SceneTargetSize> size = begin_scene_target(gfx, scene, camera, screen, ui.virtual_rows);
    set_scene_lights(gfx, scene.lit_material, game, cam, scene.max_lights, time);

    // 6-9: the stages.
    draw_lit_stage(gfx, scene, game, textures, cam, matrix, screen, t);
    // What the units do to room tiles, shared by the furniture and the room animations.
    const TileMarks marks = collect_tile_marks(game);
    draw_prop_stage(gfx, game, cam, marks, t);
    draw_glow_stage(gfx, scene, game, cam, cursor, marks, t);
    draw_weather(gfx, game, cam, follow, screen, t);

    // 10-11: into the interface's picture, then the marks over it.
    copy_to_interface_picture(gfx, scene, size, ui);
    const OverlayFrame frame{screen, ui.virtual_rows, ui_scale(ui)};
    draw_screen_overlays(gfx, game, font, cam, follow, frame, t);
}

}  // namespace bm
