// scene_frame: the order of the 3D view's frame and the scene's own picture.
#include "scene/scene_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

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
#include "scene/season.h"
#include "scene/soul_cores.h"
#include "scene/torches.h"
#include "scene/tower_lights.h"
#include "scene/tower_models.h"
#include "scene/trap_lights.h"
#include "scene/trap_models.h"
#include "scene/unit_figures.h"
#include "scene/unit_marks.h"
#include "scene/unreachable_marks.h"
#include "scene/weather_view.h"

namespace bm {

namespace {

// ---- the frame ----

// Makes (or keeps) the scene's picture of `size` and sets the 3D camera into it, cleared with
// depth; or, without a size, releases any old picture and draws straight onto the window.
// Returns the matrix of the camera set.
Mat4 begin_scene_target(Gfx& gfx, SceneCache& scene, Camera3D camera, std::optional<SceneTargetSize> size) {
    if (!size) {
        if (scene.target) gfx.free_render_target(*scene.target);
        scene.target.reset();
        scene.target_size = {};
        gfx.set_camera_3d(camera);
        return camera_3d_matrix(camera);
    }
    const std::array<uint32_t, 2> wanted{size->width, size->height};
    if (!scene.target || scene.target_size != wanted) {
        RenderTargetId made = gfx.make_render_target(size->width, size->height, DepthBuffer::Depth24);
        gfx.set_texture_filter(gfx.render_target_texture(made), Filter::Nearest);
        if (scene.target) gfx.free_render_target(*scene.target);
        scene.target = made;
        scene.target_size = wanted;
        scene.kept_view = 0;
    }
    camera.aspect = static_cast<float>(size->width) / static_cast<float>(size->height);
    camera.target_surface = *scene.target;
    gfx.set_camera_3d(camera);
    gfx.clear(scene_clear_colour);
    return camera_3d_matrix(camera);
}

// Where the scene is drawn: its own picture in pixel mode; while the match is held, straight-to-
// window frames draw into a picture of the window's own pixels, so that it can be kept.
std::optional<SceneTargetSize> scene_picture_size(const SceneCache& scene, const ScreenMetrics& screen, uint32_t rows) {
    std::optional<SceneTargetSize> size = scene_target_size(screen, rows, scene.pixel_rows);
    if (size || !scene.hold) return size;
    SceneTargetSize window;
    window.width = std::max(to_u32(screen.width), 1u);
    window.height = std::max(to_u32(screen.height), 1u);
    return window;
}

void mix_view(uint64_t& h, uint64_t v) { h = (h ^ v) * 0x100000001b3ull; }
void mix_view(uint64_t& h, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    mix_view(h, static_cast<uint64_t>(bits));
}

// Everything a held match can still change in the scene's picture: the camera and the window,
// the view settings, the pointer's marks, the command markers, which match is shown, and the
// units still easing to their places. Never 0.
uint64_t held_view_key(const SceneCache& scene, const Game& game, const Cam& cam, const CamAnchor& follow,
                       const SceneCursor& cursor, const ScreenMetrics& screen, uint32_t rows) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (float v : {cam.tx, cam.tz, cam.yaw, cam.pitch, cam.zoom, follow.x, follow.z, screen.width, screen.height,
                    screen.dpi, cursor.ring_x, cursor.ring_z, cursor.ring_radius, game.time, game.weather.level,
                    game.weather.flash})
        mix_view(h, v);
    for (float v : cursor.colour) mix_view(h, v);
    for (uint64_t v : {uint64_t{follow.set}, uint64_t{rows}, scene.subdivisions, scene.max_lights,
                       uint64_t{scene.pixel_rows}, uint64_t{scene.outlines}, uint64_t{cursor.hover},
                       static_cast<uint64_t>(cursor.hover_x), static_cast<uint64_t>(cursor.hover_y),
                       uint64_t{cursor.dragging}, static_cast<uint64_t>(cursor.drag_from.x),
                       static_cast<uint64_t>(cursor.drag_from.y), static_cast<uint64_t>(cursor.drag_to.x),
                       static_cast<uint64_t>(cursor.drag_to.y), uint64_t{cursor.ring}, uint64_t{cursor.dig_tool},
                       reinterpret_cast<uint64_t>(&game), reinterpret_cast<uint64_t>(game.map.t.data()),
                       game.map.w, game.map.h, uint64_t{game.weather.shown}, uint64_t{current_season()},
                       game.ents.size(), game.effects.size(), game.particles.size(), uint64_t{game.show_markers},
                       game.debug_markers.size()})
        mix_view(h, v);
    for (TileIndex i : scene.unreachable_marks) mix_view(h, uint64_t{i});
    for (const Ent& e : game.ents) {
        mix_view(h, e.draw_x);
        mix_view(h, e.draw_y);
        mix_view(h, uint64_t{e.alive});
    }
    return h == 0 ? 1 : h;
}

void draw_lit_stage(Gfx& gfx, SceneCache& scene, const Game& game, const SceneTextures& textures,
                    const Cam& cam, const Mat4& matrix, const ScreenMetrics& screen, float t) {
    // The units first: standing in front of the ground, they keep it from being shaded where they
    // hide it. Only where a lying unit's picture dips into the ground can a pixel at exactly one
    // depth show the ground rather than the unit. Their depth goes first, so that only what shows
    // of each unit is lit.
    std::function<void()> depth_first;
    if (scene.figure_depth.id != 0) depth_first = [&] { gfx.use_material(scene.figure_depth); };
    const auto light_group = [&](const WorldBox& box) {
        use_lit_with_lights(gfx, scene, lights_reaching(scene.lights, box), LitUse::Figures);
    };
    draw_units(gfx, game, cam, textures.sprite_atlas, scene.glow, t, light_group, depth_first);
    draw_chunk_main_meshes(gfx, scene, matrix, screen);
}

// `view` is the matrix the scene is drawn with: what lies wholly beside it is passed over. What
// stands still is drawn from the props kept in the scene cache.
void draw_prop_stage(Gfx& gfx, SceneCache& scene, const Game& game, const Cam& cam, const TileMarks& marks,
                     const Mat4& view, float t) {
    gfx.use_material({});
    begin_kept_props(scene.props);
    const KeptView kept{&view};
    draw_kept_torch_models(gfx, scene.props, kept, game);
    draw_player_core_plinth(gfx, game, t, &view);
    draw_kept_memorials_and_snares(gfx, scene.props, kept, game);
    draw_rival_core_plinths(gfx, game, t, &view);
    draw_portal_arches(gfx, game, &view);
    draw_gate_stonework(gfx, game, &view);
    draw_kept_towers(gfx, scene.props, kept, game);
    draw_kept_room_furnishings(gfx, scene.props, kept, game, cam, marks, t);
    draw_solid_particles(gfx, game, t, &view);
    draw_trap_models(gfx, game, t, &view);
    draw_roller_boulders(gfx, game, t, &view);
}

void draw_glow_stage(Gfx& gfx, SceneCache& scene, const Game& game, const Cam& cam, const SceneCursor& cursor,
                     const TileMarks& marks, const Mat4& matrix, const Mat4& view, const ScreenMetrics& screen,
                     float t) {
    draw_chunk_glow_meshes(gfx, scene, matrix, screen);  // makes the glow material current
    draw_torch_flames(gfx, game, t, &view);
    draw_ground_marks(gfx, game, &view);
    draw_order_markers(gfx, game, t);
    draw_cursor_marks(gfx, game, cursor, scene.subdivisions, t, scene.cursor_shells);
    draw_unreachable_marks(gfx, game, scene.unreachable_marks, scene.subdivisions, t, scene.unreachable_shells);
    draw_disc_batch(gfx, game, t, &view);
    draw_core_hearts(gfx, game, cam, t, &view);
    draw_portal_vortices(gfx, game, t, &view);
    draw_gate_light(gfx, game, t, &view);
    draw_tower_lights(gfx, game, t, &view);
    draw_unit_crowns(gfx, game, t, &view);
    draw_room_animations(gfx, game, cam, marks, t, &view);
    draw_effect_glows(gfx, game, t, &view);
    draw_trap_lights(gfx, game, t, &view);
    draw_particle_glows(gfx, game, t, &view);
}

// Back to interface pixels; a scene drawn into its own picture is copied in magnified by k. The
// drawing layer's targets read top row first, so the copy needs no flip.
void copy_to_interface_picture(Gfx& gfx, const SceneCache& scene, std::optional<SceneTargetSize> size,
                               InterfaceCells& ui) {
    gfx.use_material({});
    TextureDraw copy;
    if (size) copy.size = {static_cast<float>(size->width * size->k), static_cast<float>(size->height * size->k)};
    // The copy writes every pixel it covers, alpha 1 included: covering the whole interface
    // screen, it leaves nothing of the picture's clear to see.
    const Vec2 screen = ui_screen_size(ui);
    const bool covered = size && scene.target && scene.opaque_material.id != 0 && copy.size.x >= screen.x &&
                         copy.size.y >= screen.y;
    begin_pixel_target(gfx, ui, covered);
    if (!size || !scene.target) return;
    gfx.use_material(scene.opaque_material);
    gfx.draw_texture(gfx.render_target_texture(*scene.target), {0.0f, 0.0f}, copy);
    gfx.use_material({});
}

// Steps 3-9: the view axis, the scene's picture begun, the lights and every stage.
void draw_scene(Gfx& gfx, SceneCache& scene, const Game& game, const SceneTextures& textures, const Cam& cam,
                const CamAnchor& follow, const SceneCursor& cursor, const Camera3D& camera,
                const Mat4& matrix, std::optional<SceneTargetSize> size, const ScreenMetrics& screen, double time) {
    const float t = static_cast<float>(time);
    const Vec3 axis = eye_direction(cam);
    set_view_axis(axis.x, axis.y, axis.z);

    const Mat4 view = begin_scene_target(gfx, scene, camera, size);
    scene.lights = set_scene_lights(gfx, scene.lit_material, game, cam, scene.max_lights, time);

    draw_lit_stage(gfx, scene, game, textures, cam, matrix, screen, t);
    // What the units do to room tiles, shared by the furniture and the room animations.
    const TileMarks marks = collect_tile_marks(game);
    draw_prop_stage(gfx, scene, game, cam, marks, view, t);
    draw_glow_stage(gfx, scene, game, cam, cursor, marks, matrix, view, screen, t);
    draw_weather(gfx, game, cam, follow, screen, t);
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

    // 1-2: the screen camera and the chunks on screen brought up to date.
    const Camera3D camera = screen_camera(cam, follow, screen);
    const Mat4 matrix = camera_3d_matrix(camera);
    const ChunkUpdate chunks = update_chunks(gfx, scene, game, matrix, screen, textures.world_atlas);

    // 3-9, unless the match is held and the view is the one the kept picture shows. The hold
    // lasts one frame: the shell sets it again for every frame that stands still.
    const std::optional<SceneTargetSize> size = scene_picture_size(scene, screen, ui.virtual_rows);
    const uint64_t view =
        scene.hold && chunks.rebuilt == 0 ? held_view_key(scene, game, cam, follow, cursor, screen, ui.virtual_rows) : 0;
    scene.hold = false;
    if (view == 0 || view != scene.kept_view || !size || !scene.target ||
        scene.target_size != std::array<uint32_t, 2>{size->width, size->height}) {
        scene.kept_view = 0;
        draw_scene(gfx, scene, game, textures, cam, follow, cursor, camera, matrix, size, screen, time);
        if (scene.target) scene.kept_view = view;
    }

    // 10-11: into the interface's picture, then the marks over it.
    copy_to_interface_picture(gfx, scene, size, ui);
    const OverlayFrame frame{screen, ui.virtual_rows, ui_scale(ui)};
    draw_screen_overlays(gfx, game, font, cam, follow, frame, t);
}

}  // namespace bm
