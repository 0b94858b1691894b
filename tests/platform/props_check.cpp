// props_check: towers, traps, doors, torches, markers, a battle and a storm on the real window.
#include "props_check.h"
#include "picture_file.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gfx/pixel_presentation.h"
#include "model/thread_state.h"
#include "scene/scene_frame.h"
#include "scene/screen_camera.h"

namespace {

using namespace bm;

// Builds one crowded map by hand, draws it and a bare copy of the same map through the real scene
// drawing, and compares the two pictures. The props and the battle are placed by index arithmetic,
// so that kinds, levels and styles spread over fixed rows of the map. Each draw returns its
// picture with its GL draw count and the number of chunk slots, which set the limit for that
// count. Map, time, season and camera are the same for both draws, so the difference between the
// pictures comes from what was added.
constexpr uint64_t side = 32;
constexpr float game_time = 50.0f;

// Tiles are numbered row by row: column 6 of row 9 is 9 * 32 + 6 = 294. Both coordinates must be
// below side, or the index lands on another row or past the map.
TileIndex at(uint64_t x, uint64_t y) { return y * side + x; }

// Writes nothing when BM_SMOKE_PROPS is unset or empty, so an ordinary run leaves no picture
// behind.
void keep_props_picture(const Image& shown) {
    const char* path = std::getenv("BM_SMOKE_PROPS");
    if (path == nullptr || *path == '\0') return;
    write_picture_png(shown, path);
}

// The player's floor with an earth wall along row 7 (torches on it, doors in its gaps) and open
// sky over the lower half, where the battle is.
Game floor_game() {
    // Both the full and the bare game start from here, so a change to this map alters both
    // pictures alike. The tile and sky lists get their full size before single tiles are set by
    // index.
    Game game;
    game.map.w = side;
    game.map.h = side;
    game.map.t.assign(side * side, Tile{TileKind::Floor, Side::Player});
    for (uint64_t x = 4; x < 28; ++x) game.map.t[at(x, 7)].k = TileKind::Earth;
    game.map.sky.assign(side * side, false);
    for (uint64_t y = 17; y < side; ++y)
        for (uint64_t x = 0; x < side; ++x) game.map.sky[at(x, y)] = true;
    game.time = game_time;
    game.tick = 3000;
    return game;
}

void add_props(Game& game) {
    // Towers: rows 9 and 11, every kind at levels 1-3; the heroes' at the row's end.
    uint32_t id = 1;
    // Kind and level make a slot from 0 to 11, six to a row and two tiles apart. Kind 2 at level 2
    // is slot 2 * 3 + 1 = 7, which gives column 6 + 2 * 1 = 8 on row 11. Ids run on from 1, so aim
    // differs from tower to tower and ids 4, 8 and 12 get a flash.
    for (uint32_t k = 0; k < 4; ++k)
        for (uint32_t level = 1; level <= 3; ++level) {
            Tower tower;
            tower.id = id++;
            tower.kind = static_cast<TowerKind>(k);
            tower.level = level;
            tower.aim = 0.6f * static_cast<float>(tower.id);
            tower.flash = tower.id % 4 == 0 ? 0.15f : 0.0f;
            tower.tile = at(6 + 2 * ((k * 3 + level - 1) % 6), 9 + 2 * ((k * 3 + level - 1) / 6));
            game.towers.push_back(tower);
        }
    // The heroes' four stand two by two in columns 19 and 21, clear of the player's, which end at
    // column 16. Their levels come out as 1, 2, 3 and 1.
    for (uint32_t k = 0; k < 4; ++k) {
        Tower tower;
        tower.id = id++;
        tower.kind = static_cast<TowerKind>(k);
        tower.level = 1 + k % 3;
        tower.hero = true;
        tower.tile = at(19 + 2 * (k % 2), 9 + 2 * (k / 2));
        game.towers.push_back(tower);
    }
    // Armed traps on row 14, doors in gaps of the wall on row 7, a crate waiting and one carried.
    for (uint32_t k = 0; k < 7; ++k) {
        Trap trap;
        trap.id = 100 + k;
        trap.kind = static_cast<TrapKind>(k);
        trap.stage = 3;
        trap.tile = at(6 + 2 * k, 14);
        trap.fired = k % 2 == 0 ? 0.2f : 5.0f;
        game.traps.push_back(trap);
    }
    // Door kinds follow the seven trap kinds, so k gives kinds 7 to 9, in columns 9, 13 and 17.
    // The earth under each door is turned to floor here, and the bare map must repeat that change
    // to stay comparable. Only the middle door is unlocked.
    for (uint32_t k = 0; k < 3; ++k) {
        Trap door;
        door.id = 110 + k;
        door.kind = static_cast<TrapKind>(7 + k);
        door.stage = 3;
        door.tile = at(9 + 4 * k, 7);
        door.locked = k != 1;
        game.map.t[door.tile].k = TileKind::Floor;
        game.traps.push_back(door);
    }
    Trap crate;
    crate.id = 120;
    crate.kind = TrapKind::Fire;
    crate.stage = 1;
    crate.tile = at(24, 14);
    crate.crate_tile = at(24, 15);
    game.traps.push_back(crate);
    Trap making;
    making.id = 121;
    making.kind = TrapKind::Mine;
    making.stage = 0;
    making.progress = 30.0f;
    making.tile = at(26, 14);
    making.crate_tile = at(26, 15);
    game.traps.push_back(making);
    // Torches on the wall and standing ones, memorials and snares.
    for (uint64_t x = 5; x < 28; x += 4) game.torches.push_back(Torch{at(x, 7), 2, false});
    game.torches.push_back(Torch{at(4, 12), 0, true});
    game.torches.push_back(Torch{at(27, 12), 0, true});
    for (uint32_t k = 0; k < 4; ++k) game.memorials.push_back(Memorial{at(5 + 6 * k, 16), UnitKind::Worker, k * 3, k * 2 + 1});
    for (uint64_t x = 8; x < 24; x += 5) game.snares.push_back(at(x, 16));
    // The orders: the flag, guard and attack marks, and command markers shown.
    game.flag = at(4, 10);
    game.guard_marks = {at(4, 14), at(5, 15)};
    game.attack_marks = {at(27, 14), at(27, 15)};
    game.show_markers = true;
    // The expiry is set ahead of the game's tick of 3000, so the markers have not run out when the
    // frame is drawn. Codes go up in threes from 0 to 21, sides run from 0 to 6 and start over,
    // and every other marker is pinned.
    for (uint32_t k = 0; k < 8; ++k) {
        DebugMarker marker;
        marker.x = 6.5f + 2.5f * static_cast<float>(k);
        marker.y = 17.5f;
        marker.expires = game.tick + 100;
        marker.code = static_cast<uint8_t>(k * 3);
        marker.side = static_cast<uint8_t>(k % 7);
        marker.pinned = k % 2 == 0;
        game.debug_markers.push_back(marker);
    }
}

// A battle over the lower rows: every kind of effect, particle and remains, and rolling boulders.
void add_battle(Game& game) {
    // Twelve to a row in three rows. Kind changes with each effect and style after every nine, so
    // each of the nine kinds appears in styles 0 to 3. Effect 20 has kind 2 and style 2 and starts
    // at 21.5, 22.0. An age of 0.3 in a life of 1 keeps them all in mid-course.
    for (uint32_t i = 0; i < 36; ++i) {
        VisualEffect e;
        e.x0 = 5.5f + static_cast<float>(i % 12) * 2.0f;
        e.y0 = 19.5f + static_cast<float>(i / 12) * 2.5f;
        e.x1 = e.x0 + 1.5f;
        e.y1 = e.y0 - 1.0f;
        e.z0 = 0.6f;
        e.z1 = 0.4f;
        e.life = 1.0f;
        e.age = 0.3f;
        e.colour = {255, static_cast<uint8_t>(80 + i * 4), 60, 230};
        e.kind = static_cast<uint8_t>(i % 9);
        e.style = static_cast<uint8_t>((i / 9) % 11);
        game.effects.push_back(e);
    }
    // Five rows of 26, which gives each of the 13 kinds ten particles. The red value reaches 120 +
    // 129 = 249; more than 136 particles would wrap it round past 255.
    for (uint32_t i = 0; i < 130; ++i) {
        Particle p;
        p.x = 5.0f + static_cast<float>(i % 26) * 0.85f;
        p.y = 26.0f + static_cast<float>(i / 26) * 0.6f;
        p.z = 0.3f + 0.05f * static_cast<float>(i % 7);
        p.life = 2.0f;
        p.age = 0.5f;
        p.colour = {static_cast<uint8_t>(120 + i), 160, 90, 255};
        p.size = 0.25f;
        p.kind = static_cast<uint8_t>(i % 13);
        game.particles.push_back(p);
    }
    for (uint32_t i = 0; i < 12; ++i) {
        Particle mark;
        mark.x = 6.0f + 1.8f * static_cast<float>(i);
        mark.y = 29.5f;
        // Set first, because life and size below are chosen by it.
        mark.kind = i % 2 == 0 ? 7 : 6;
        mark.life = mark.kind == 7 ? 20.0f : 300.0f;
        mark.age = 2.0f;
        mark.size = mark.kind == 7 ? 0.6f : 1.0f;
        mark.vx = 0.6f;
        mark.vy = 0.8f;
        game.ground_marks.push_back(mark);
    }
    for (uint32_t i = 0; i < 3; ++i) {
        Roller r;
        r.x = 10.5f + 5.0f * static_cast<float>(i);
        r.y = 24.5f;
        r.dx = 1.0f;
        r.t = static_cast<float>(i) * 0.3f;
        game.rollers.push_back(r);
    }
    game.weather.kind = game.weather.shown = 3;  // a storm
    game.weather.level = 1.0f;
    // A tenth before the time the frame is drawn at, so the flash is recent in the picture.
    game.weather.flash = game_time - 0.1f;
}

// What one draw leaves behind for the checks, read before its scene is freed.
struct DrawnProps {
    Image shown;
    uint64_t draws = 0;
    size_t slots = 0;
};

// Starts with a new scene cache and new interface cells on each call, so the second picture cannot
// reuse chunks or targets of the first. The draw count is reset after the clear and read before
// present_frame, so it covers the world alone.
DrawnProps draw_props(GlGfx& gfx, const FrameInput& input, const AppState& state, const Game& game) {
    Cam cam;
    cam.tx = 16.0f;
    cam.tz = 17.0f;
    cam.zoom = 17.0f;
    const CamAnchor follow = start_anchor(cam);
    SceneCache scene = new_scene_cache(state.materials);
    scene.pixel_rows = 400;
    InterfaceCells cells;
    cells.present_material = state.materials.opaque;
    update_interface_cells(cells, input, 360, 0);
    cells.virtual_rows = 800;
    gfx.set_default_camera();
    gfx.clear(scene_clear_colour);
    gfx.reset_draw_counts();
    draw_world_3d(gfx, scene, game, state.font, SceneTextures{state.sprite_atlas, state.world_atlas}, cam, follow,
                  SceneCursor{}, game_time, cells);
    // Sends what is still queued before the count is read; otherwise the last draws could be
    // missing from it.
    gfx.flush();
    DrawnProps drawn;
    drawn.draws = gfx.draw_counts().draws;
    // Counts the kept meshes that exist, an id of 0 being an empty slot, and adds the chunk's
    // parts. This has to happen before the chunk meshes are freed below.
    for (const ChunkMesh& chunk : scene.chunks) {
        for (KeptMeshId slot : chunk.slots) drawn.slots += slot.id != 0;
        drawn.slots += chunk.parts.size();
    }
    present_frame(gfx, cells);
    drawn.shown = gfx.read_window_pixels();
    free_chunk_meshes(gfx, scene);
    // The targets are optional, so each is freed only if the drawing made one.
    if (scene.target) gfx.free_render_target(*scene.target);
    if (cells.pixel_target) gfx.free_render_target(cells.pixel_target->target);
    if (cells.upscale_target) gfx.free_render_target(cells.upscale_target->target);
    return drawn;
}

}  // namespace

std::string check_props_scene(GlGfx& gfx, const FrameInput& input, const AppState& state) {
    if (input.screen_size.x != 1280 || input.screen_size.y != 800) return "the window is not 1280x800";
    // The map size and the season hold until the function returns, so both draws run under the
    // same ones.
    ScopedMapSize map_size_scope(side, side);
    const ScopedSeason season(0);
    Game game = floor_game();
    add_props(game);
    add_battle(game);
    const DrawnProps full = draw_props(gfx, input, state, game);
    // Kept before the first check on the result, so a failing run leaves its picture too.
    keep_props_picture(full.shown);
    std::printf("props frame: %llu GL draws for %zu chunk slots\n", static_cast<unsigned long long>(full.draws),
                full.slots);
    // With 40 slots, for example, up to 140 draws pass.
    if (full.draws > full.slots + 100) return "too many GL draws: " + std::to_string(full.draws);

    Game bare = floor_game();
    // Opens the same gaps in the bare map's wall. Without this the missing earth would count as a
    // visible prop.
    for (const Trap& trap : game.traps)
        if (is_door_kind(trap.kind)) bare.map.t[trap.tile].k = TileKind::Floor;
    const DrawnProps empty = draw_props(gfx, input, state, bare);
    // The loop below indexes both pictures by the size of the first, so they must match.
    if (full.shown.pixels.size() != empty.shown.pixels.size()) return "the prop pictures differ in size";
    size_t changed = 0;
    // Steps by whole pixels of four bytes and compares red and green; a pixel that differs in blue
    // alone is not counted. The limit of 20000 is about 2 percent of a 1280x800 picture.
    for (size_t i = 0; i < full.shown.pixels.size(); i += 4)
        changed += full.shown.pixels[i] != empty.shown.pixels[i] || full.shown.pixels[i + 1] != empty.shown.pixels[i + 1];
    if (changed < 20000) return "towers, traps and the battle barely show (" + std::to_string(changed) + " pixels)";
    return {};
}
