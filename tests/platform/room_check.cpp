// room_check: a match with furnished rooms of every kind drawn on the real window.
#include "room_check.h"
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

// Does nothing when the variable is unset or empty, so an ordinary run leaves no picture behind.
void keep_room_picture(const Image& shown) {
    const char* path = std::getenv("BM_SMOKE_ROOMS");
    if (path == nullptr || *path == '\0') return;
    write_picture_png(shown, path);
}

// Builds the match by hand, without a generator or game steps, so the same map and creatures come
// out each time.
Game room_game() {
    Game game;
    game.map.w = 32;
    game.map.h = 32;
    game.map.t.assign(32 * 32, Tile{TileKind::Floor, Side::Player});
    const TileKind kinds[] = {TileKind::Treasury, TileKind::Lair,       TileKind::Training,   TileKind::Library,
                              TileKind::Torture,  TileKind::Temple,     TileKind::Aerie,      TileKind::ManaSpring,
                              TileKind::RuneChest, TileKind::Forge,     TileKind::Prison,     TileKind::Graveyard,
                              TileKind::GuardPost, TileKind::Arena,     TileKind::Altar,      TileKind::Lair};
    // Sixteen 3 x 3 rooms in a 4 x 4 grid with a floor lane between them.
    for (int k = 0; k < 16; ++k) {
        // Rooms start every four tiles and are three wide, which leaves the one-tile lane. For k =
        // 10, the Prison, the corner is 8 + 2 * 4 = 16 both ways; the last room, k = 15, covers 20
        // to 22, well inside the 32 x 32 map.
        const int x0 = 8 + (k % 4) * 4;
        const int y0 = 8 + (k / 4) * 4;
        for (int y = y0; y < y0 + 3; ++y)
            for (int x = x0; x < x0 + 3; ++x) {
                Tile& t = game.map.t[static_cast<size_t>(y) * 32 + static_cast<size_t>(x)];
                t.k = kinds[k];
                // Gives the nine tiles of a room nine different values: in the first room they run
                // from (8 + 24) * 40 = 1280 to (10 + 30) * 40 = 1600 in steps of 40.
                t.g = (x + y * 3) * 40;
                // Across a room x + y takes five values in a row, so each of 0 to 3 occurs in it.
                t.rs = static_cast<uint8_t>((x + y) % 4);
            }
    }
    // Beds of all twelve models: the two Lairs and the Aerie.
    const UnitKind models[12] = {UnitKind::Worker, UnitKind::Kobold, UnitKind::Spider, UnitKind::Mage,
                                 UnitKind::Ogre,   UnitKind::Jailer, UnitKind::Priestess, UnitKind::Chainbreaker,
                                 UnitKind::Knight, UnitKind::Bat,    UnitKind::Gargoyle, UnitKind::Owl};
    const int bed_rooms[3][2] = {{12, 8}, {20, 20}, {8, 12}};  // Lair, second Lair, Aerie
    // One more turn than there are models: the thirteenth creature is the Wyrm, and n = 12 must
    // not index the array.
    for (uint32_t n = 0; n < 13; ++n) {
        Ent e;
        e.id = 100 + n;
        e.kind = n == 12 ? UnitKind::Wyrm : models[n];
        const bool flyer = is_flyer(e.kind);
        const int room = flyer ? 2 : (n < 6 ? 0 : 1);
        // The slot counts through a room's nine tiles row by row; slot 4 is one right and one
        // down, the middle tile. The first six walkers and the later ones go to different rooms,
        // so no two walkers share a tile.
        const int slot = static_cast<int>(n % 9);
        const int x = bed_rooms[room][0] + slot % 3;
        const int y = bed_rooms[room][1] + slot / 3 % 3;
        // Stored as the id plus one, so creature 100 is written as 101 and zero stays free for the
        // tiles without a bed.
        game.map.t[static_cast<size_t>(y) * 32 + static_cast<size_t>(x)].b = e.id + 1;
        // The creatures stand in a column at x = 2.5, left of the rooms that begin at 8, so they
        // do not cover the furniture.
        e.x = e.draw_x = 2.5f;
        e.y = e.draw_y = 2.5f + static_cast<float>(n);
        if (n == 3) {
            e.settled = false;
            e.job = {JobKind::MakeBed, 0};
            e.timer = 2.0f;  // half made
        }
        game.ents.push_back(e);
    }
    // A captive on the torture tiles (16..18, 12..14) and one in the prison (16..18, 16..18).
    Ent captive;
    captive.id = 200;
    captive.captive = 3;
    captive.x = captive.draw_x = 17.5f;
    captive.y = captive.draw_y = 13.5f;
    game.ents.push_back(captive);
    // The list holds its own copy of the first captive, so the same object can be changed and
    // added again.
    captive.id = 201;
    captive.y = captive.draw_y = 17.5f;
    game.ents.push_back(captive);
    // A chained unit in the lane and graves beside the graveyard.
    Ent chained;
    // x = 15.4 and y = 11.6 fall on tile 15, 11, where two lanes cross.
    chained.id = 202;
    chained.chained = true;
    chained.x = chained.draw_x = 15.4f;
    chained.y = chained.draw_y = 11.6f;
    game.ents.push_back(chained);
    game.graves = {Grave{23 * 32 + 7}, Grave{24 * 32 + 7}, Grave{25 * 32 + 7}};
    return game;
}

// Draws one picture with a scene cache and interface cells of its own, so nothing kept from the
// furnished picture can show up in the bare one. The camera and the other settings are the same in
// both calls; only the game differs.
Image draw_rooms(GlGfx& gfx, const FrameInput& input, const AppState& state, const Game& game) {
    Cam cam;
    // The rooms span 8 to 23 on both axes, and 15.5 is their middle.
    cam.tx = 15.5f;
    cam.tz = 15.5f;
    cam.zoom = 18.0f;
    const CamAnchor follow = start_anchor(cam);
    SceneCache scene = new_scene_cache(state.materials);
    scene.pixel_rows = 400;
    InterfaceCells cells;
    cells.present_material = state.materials.opaque;
    update_interface_cells(cells, input, 360, 0);
    // Set after the update, so that the update cannot replace it.
    cells.virtual_rows = 800;
    gfx.set_default_camera();
    gfx.clear(scene_clear_colour);
    draw_world_3d(gfx, scene, game, state.font, SceneTextures{state.sprite_atlas, state.world_atlas}, cam, follow,
                  SceneCursor{}, 3.0, cells);
    gfx.flush();
    present_frame(gfx, cells);
    // The pixels are copied out before the targets below are freed.
    Image shown = gfx.read_window_pixels();
    free_chunk_meshes(gfx, scene);
    // The targets are optional, so each is freed only if it was made. Their handles live in local
    // objects and would be lost on return.
    if (scene.target) gfx.free_render_target(*scene.target);
    if (cells.pixel_target) gfx.free_render_target(cells.pixel_target->target);
    if (cells.upscale_target) gfx.free_render_target(cells.upscale_target->target);
    return shown;
}

}  // namespace

// Draws the same map twice, with and without its contents, and counts the pixels that differ; no
// stored reference picture is needed. The fixed window size keeps the pixel limit below
// meaningful.
std::string check_room_scene(GlGfx& gfx, const FrameInput& input, const AppState& state) {
    if (input.screen_size.x != 1280 || input.screen_size.y != 800) return "the window is not 1280x800";
    // This and the season stay in place until the function returns, so they cover both pictures.
    ScopedMapSize map_size_scope(32, 32);
    const ScopedSeason season(0);
    Game game = room_game();
    const Image furnished = draw_rooms(gfx, input, state, game);
    keep_room_picture(furnished);
    // Only the creatures, graves and bed marks go; the room kinds and the other tile values stay,
    // so the rooms themselves do not add to the difference.
    game.ents.clear();
    game.graves.clear();
    for (Tile& t : game.map.t) t.b = 0;
    const Image bare = draw_rooms(gfx, input, state, game);
    // The loop below indexes both pictures by the size of the first.
    if (furnished.pixels.size() != bare.pixels.size()) return "the room pictures differ in size";
    size_t changed = 0;
    // Steps one pixel of four bytes at a time. A pixel counts once if its first or second byte
    // differs; the other two are not compared.
    for (size_t i = 0; i < furnished.pixels.size(); i += 4)
        changed += furnished.pixels[i] != bare.pixels[i] || furnished.pixels[i + 1] != bare.pixels[i + 1];
    // Of the 1,024,000 pixels in a 1280 x 800 picture this is about 0.2 percent.
    if (changed < 2000) return "beds, graves and chains barely show (" + std::to_string(changed) + " pixels)";
    return {};
}
