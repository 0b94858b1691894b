// Tests of the minimap's size, colours and picture cache.
#include "ui/minimap.h"

#include <gtest/gtest.h>

#include "gfx/recording_gfx.h"
#include "hud_fixture.h"
#include "model/thread_state.h"

namespace bm {
namespace {

// Checks the minimap's layout, the colour chosen for each tile, and the drawing that joins them.
// minimap_layout takes the map size from the thread's state, which ScopedMapSize sets until its
// block ends. draw_minimap keeps its picture and the time of its last refresh in the HudState, so
// repeated calls with one HudState exercise the cache, while a new one starts afresh.
TEST(Minimap, SizeAndPlace) {
    {
        ScopedMapSize size(64, 64);
        const InterfaceCells cells = hud_test::cells_of(1280, 800);
        const MinimapLayout lay = minimap_layout(hud_grid(cells));
        // At 2 pixels a tile, 64 tiles make 128. That takes 11 columns of 12 and 8 rows of 16, and
        // the box adds two each way: 13 by 10.
        EXPECT_EQ(lay.pixels_per_tile, 2);
        EXPECT_EQ(lay.picture.w, 128.0f);
        EXPECT_EQ(lay.picture.h, 128.0f);
        EXPECT_EQ(lay.columns, 13);
        EXPECT_EQ(lay.rows, 10);
    }
    {
        ScopedMapSize size(256, 256);
        const InterfaceCells cells = hud_test::cells_of(1280, 800, true);
        const MinimapLayout lay = minimap_layout(hud_grid(cells));
        EXPECT_EQ(lay.pixels_per_tile, 1);
        EXPECT_GE(lay.columns, 10);
    }
}

TEST(Minimap, TileColours) {
    Game game = hud_test::floored_game(8, 1);
    game.map.explored.assign(8, true);
    game.map.explored[0] = false;
    // Each tile from here on shows one case; tile 7 is left as plain floor, the colour to compare
    // with.
    game.map.t[1].k = TileKind::Earth;
    game.map.t[1].rf = true;
    game.map.t[2].m = true;
    game.map.t[3].k = TileKind::Core;
    game.map.t[3].o = Side::Rival2;
    game.map.t[4].k = TileKind::Core;
    // Tile 4 keeps the owner that floored_game gave it, so the two cores differ in colour by owner
    // alone.
    game.map.t[5].o = Side::Rival1;
    game.map.t[6].k = TileKind::Grove;
    EXPECT_EQ(minimap_tile_color(game, 0), black_color);
    EXPECT_EQ(minimap_tile_color(game, 1), (Color{120, 70, 70, 255}));
    EXPECT_EQ(minimap_tile_color(game, 2), (Color{255, 230, 90, 255}));
    EXPECT_EQ(minimap_tile_color(game, 3), (Color{100, 150, 255, 255}));
    EXPECT_EQ(minimap_tile_color(game, 4), (Color{255, 60, 60, 255}));
    EXPECT_EQ(minimap_tile_color(game, 5), (Color{70, 150, 80, 255}));
    EXPECT_EQ(minimap_tile_color(game, 6), (Color{50, 110, 92, 255}));
    EXPECT_EQ(minimap_tile_color(game, 7), (Color{140, 60, 80, 255}));
    // Open sky shows even unexplored.
    game.map.sky.assign(8, true);
    EXPECT_EQ(minimap_tile_color(game, 0), (Color{140, 60, 80, 255}));
}

TEST(Minimap, RefreshesEveryQuarterSecondAndRebuildsOnASizeChange) {
    RecordingGfx gfx;
    HudState hud;
    const InterfaceCells cells = hud_test::cells_of(1280, 800);
    const HudGrid grid = hud_grid(cells);
    Game game = hud_test::floored_game(32, 32);
    // Index 33 is 1 x 32 + 1, the tile at (1, 1), whose pixel is read back below.
    game.map.t[33].m = true;
    {
        ScopedMapSize size(32, 32);
        draw_minimap(gfx, hud, game, hud_test::full_font(), grid, HudView{}, 10.0);
        EXPECT_EQ(gfx.count(GfxOp::MakeTexture), 1u);
        EXPECT_EQ(gfx.count(GfxOp::UpdateTexture), 1u);
        EXPECT_EQ(hud.minimap_refreshed, 10.0);
        EXPECT_EQ(pixel_at(hud.minimap_image, 1, 1), (Color{255, 230, 90, 255}));
        // Only 0.2 seconds after the refresh at 10.0, so the picture is reused; at 10.3 the
        // quarter second has passed.
        draw_minimap(gfx, hud, game, hud_test::full_font(), grid, HudView{}, 10.2);
        EXPECT_EQ(gfx.count(GfxOp::UpdateTexture), 1u);
        draw_minimap(gfx, hud, game, hud_test::full_font(), grid, HudView{}, 10.3);
        EXPECT_EQ(gfx.count(GfxOp::UpdateTexture), 2u);
    }
    Game bigger = hud_test::floored_game(48, 40);
    ScopedMapSize size(48, 40);
    // Just 0.01 seconds after the last refresh, so only the changed size can cause this update.
    draw_minimap(gfx, hud, bigger, hud_test::full_font(), grid, HudView{}, 10.31);
    EXPECT_EQ(gfx.count(GfxOp::MakeTexture), 2u);
    EXPECT_EQ(gfx.count(GfxOp::UpdateTexture), 3u);  // in the same frame
    EXPECT_EQ(hud.minimap_image.width, 48);
    EXPECT_EQ(hud.minimap_image.height, 40);
}

TEST(Minimap, ReadsOnlyTheDrawnGamesOwnTiles) {
    // The thread's size is larger than the game's map: the rest stays black, nothing is read
    // past the end.
    RecordingGfx gfx;
    HudState hud;
    const InterfaceCells cells = hud_test::cells_of(1280, 800);
    Game game = hud_test::floored_game(16, 16);
    Ent far;
    // Position 40 lies inside the thread's 64 by 64 size but outside the game's 16 by 16 map, so
    // looking up this unit's tile must be bounded by the map itself.
    far.x = far.y = far.draw_x = far.draw_y = 40.0f;
    game.ents.push_back(far);
    ScopedMapSize size(64, 64);
    draw_minimap(gfx, hud, game, hud_test::full_font(), hud_grid(cells), HudView{}, 1.0);
    EXPECT_EQ(pixel_at(hud.minimap_image, 15, 15), (Color{140, 60, 80, 255}));
    // Pixel (20, 20) has no tile behind it, while (15, 15) above is the map's last one.
    EXPECT_EQ(pixel_at(hud.minimap_image, 20, 20), black_color);
}

TEST(Minimap, UnitsOnExploredRockStayHiddenUnlessOwnOrUnderSky) {
    RecordingGfx gfx;
    HudState hud;
    const InterfaceCells cells = hud_test::cells_of(1280, 800);
    Game game = hud_test::floored_game(32, 32);
    game.map.explored.assign(32 * 32, true);
    Ent enemy;
    enemy.side = 2;
    enemy.x = enemy.draw_x = 5.5f;
    enemy.y = enemy.draw_y = 5.5f;
    game.ents.push_back(enemy);
    ScopedMapSize size(32, 32);
    auto dots = [&]() {
        // Clearing the recording makes each count cover a single draw.
        gfx.calls.clear();
        // The time is the same in both draws, so the cached picture is not due for a refresh; the
        // dot can still appear because units are drawn as rectangles over it in each frame.
        draw_minimap(gfx, hud, game, hud_test::full_font(), hud_grid(cells), HudView{}, 1.0);
        size_t n = 0;
        for (const GfxCall& c : gfx.calls) n += c.op == GfxOp::DrawRect && c.color == hud_color::rival1;
        return n;
    };
    EXPECT_EQ(dots(), 0u);
    game.map.sky.assign(32 * 32, false);
    // The unit at (5.5, 5.5) stands on tile (5, 5), index 5 x 32 + 5 = 165. Opening the sky over
    // that tile alone is enough to show it.
    game.map.sky[5 * 32 + 5] = true;
    EXPECT_EQ(dots(), 1u);
}

}  // namespace
}  // namespace bm
