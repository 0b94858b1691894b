// scene_check: the 3D view drawn through the real drawing layer and read back from the window.
#include "scene_check.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "gfx/pixel_presentation.h"
#include "model/thread_state.h"
#include "scene/scene_frame.h"
#include "scene/screen_camera.h"

namespace {

// Loose limits on each channel, so the cursor's pure green still counts when it comes back
// somewhat darker or tinted: 30,200,40 passes, 120,200,40 does not.
bool is_mark(bm::Color c) { return c.g > 180 && c.r < 90 && c.b < 90; }

}  // namespace

// Fixed window rows and columns are used below, so any size but 1280 x 800 is turned away before
// GL objects are made. Everything read back is first copied into locals, then the GL objects are
// freed, and only then is the result judged, so a failed check leaves none of them behind.
std::string check_scene_frame(bm::GlGfx& gfx, const bm::FrameInput& input, const bm::AppState& state) {
    using namespace bm;
    if (input.screen_size.x != 1280 || input.screen_size.y != 800) return "the window is not 1280x800";
    ScopedMapSize map_size_scope(32, 32);
    Game game;
    game.map.w = 32;
    game.map.h = 32;
    game.map.t.assign(32 * 32, Tile{TileKind::Floor, Side::Player});
    Cam cam;
    cam.tx = 16.0f;
    cam.tz = 16.0f;
    const CamAnchor follow = start_anchor(cam);
    const ScreenMetrics screen{1280.0f, 800.0f, 1.0f};

    // A green rectangle dragged over three tiles whose middle lands near the top of the window.
    const Mat4 matrix = screen_matrix(cam, follow, screen);
    TilePoint top{};
    float best = std::numeric_limits<float>::max();
    // Keeps the tile whose projected centre has the smallest sum of x and y distances to window
    // point 640,100. Columns 0 and 31 are left out because the drag reaches one tile to either
    // side.
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 1; x < 31; ++x) {
            const Vec2 p = project_to_screen(matrix, {x + 0.5f, 0.0f, y + 0.5f}, screen);
            const float d = std::abs(p.x - 640.0f) + std::abs(p.y - 100.0f);
            if (d < best) best = d, top = {x, y};
        }
    SceneCursor cursor;
    cursor.dragging = 1;
    cursor.drag_from = {top.x - 1, top.y};
    cursor.drag_to = {top.x + 1, top.y};
    cursor.colour = {0.0f, 1.0f, 0.0f, 1.0f};

    // The picture as tall as the window (no magnification when presented), the scene at half.
    SceneCache scene = new_scene_cache(state.materials);
    scene.pixel_rows = 400;
    InterfaceCells cells;
    cells.present_material = state.materials.opaque;
    update_interface_cells(cells, input, 360, 0);
    // Set after update_interface_cells, which works out its own row count and would overwrite this
    // one.
    cells.virtual_rows = 800;

    gfx.set_default_camera();
    gfx.clear(scene_clear_colour);
    gfx.reset_draw_counts();
    draw_world_3d(gfx, scene, game, state.font, SceneTextures{state.sprite_atlas, state.world_atlas}, cam, follow,
                  cursor, 3.0, cells);
    // Shapes are batched, so the flush must come before the counts are read; present_frame comes
    // after, which keeps its own draws out of them.
    gfx.flush();
    const DrawCounts counts = gfx.draw_counts();
    present_frame(gfx, cells);
    const Image shown = gfx.read_window_pixels();

    // Kept meshes may cost a draw each, and everything else together gets 100 more: 40 slots allow
    // 140 draws.
    size_t slots = 0;
    for (const ChunkMesh& chunk : scene.chunks) {
        for (KeptMeshId slot : chunk.slots) slots += slot.id != 0;
        slots += chunk.parts.size();
    }
    const bool made_target = scene.target.has_value() && scene.target_size == std::array<uint32_t, 2>{640, 400};
    free_chunk_meshes(gfx, scene);
    if (scene.target) gfx.free_render_target(*scene.target);
    if (cells.pixel_target) gfx.free_render_target(cells.pixel_target->target);
    if (cells.upscale_target) gfx.free_render_target(cells.upscale_target->target);

    if (!made_target) return "the scene's picture is not 640x400";
    if (shown.width != 1280 || shown.height != 800) return "the window read back at another size";
    std::printf("scene frame: %llu GL draws for %zu chunk slots\n", static_cast<unsigned long long>(counts.draws),
                slots);
    if (counts.draws > slots + 100) return "too many GL draws: " + std::to_string(counts.draws);

    // A picture presented upside down would move the mark from about row 100 to about row 699,
    // which the second count catches. Rows 240 to 399 count for neither.
    size_t top_marks = 0, bottom_marks = 0;
    for (int32_t y = 0; y < shown.height; ++y)
        for (int32_t x = 0; x < shown.width; ++x) {
            if (!is_mark(pixel_at(shown, x, y))) continue;
            if (y < 240) ++top_marks;
            if (y >= 400) ++bottom_marks;
        }
    if (top_marks < 20) return "the mark is not at the window's top (" + std::to_string(top_marks) + " pixels)";
    if (bottom_marks != 0) return "the mark shows in the window's lower half";

    // Each of the 640 x 400 scene pixels covers two window pixels each way. Both sides are even,
    // so x + 1 and y + 1 stay inside.
    for (int32_t y = 0; y < shown.height; y += 2)
        for (int32_t x = 0; x < shown.width; x += 2) {
            const Color c = pixel_at(shown, x, y);
            if (pixel_at(shown, x + 1, y) != c || pixel_at(shown, x, y + 1) != c || pixel_at(shown, x + 1, y + 1) != c)
                return "the picture is not made of 2x2 blocks at " + std::to_string(x) + "," + std::to_string(y);
        }
    return {};
}
