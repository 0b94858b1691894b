// Tests for the map painter's history: the byte limit, undo and redo of whole strokes.
#include "editor/map_undo.h"

#include <gtest/gtest.h>

#include "map_fixture.h"
#include "save/game_json.h"

namespace bm {
namespace {

using test::painter_on;
using test::tile;

// Entries are dropped from the front, the oldest first, until the sum of the sizes fits the limit.
TEST(MapUndo, TrimKeepsTheNewestWithinTheLimit) {
    // Each entry has 20,000,001 bytes, so two make 40,000,002 and three 60,000,003: two survive
    // because the limit lies between those sums. The last letter tells which ones stayed.
    const std::string mb20(20'000'000, 'x');
    std::vector<std::string> undo = {mb20 + "a", mb20 + "b", mb20 + "c", mb20 + "d"};
    trim_map_undo(undo);
    ASSERT_EQ(undo.size(), 2u);
    EXPECT_EQ(undo[0].back(), 'c');
    EXPECT_EQ(undo[1].back(), 'd');

    // The newest entry stays even when it alone exceeds the limit, so one step can still be
    // undone.
    std::vector<std::string> alone = {"small", std::string(map_undo_byte_limit + 1, 'y')};
    trim_map_undo(alone);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].size(), map_undo_byte_limit + 1);

    // These sizes add up to exactly the limit, which still fits.
    std::vector<std::string> exact = {std::string(map_undo_byte_limit - 1, 'a'), "b"};
    trim_map_undo(exact);
    EXPECT_EQ(exact.size(), 2u);
}

TEST(MapUndo, ThreeStrokesTwoUndosOneRedo) {
    MapPainter p = painter_on(24, 20);
    std::vector<Game> after;
    for (int32_t i = 0; i < 3; ++i) {
        push_map_snapshot(p);
        p.entry = 4 + static_cast<size_t>(i);
        paint_tile(p, 3 + i, 4);
        after.push_back(p.game);
    }
    // Changed after the last snapshot: undo and redo restore the game but leave the camera and the
    // tool alone.
    p.cam.yaw = 2.0f;
    p.tool = MapTool::Rooms;
    // The undo list goes from 3 to 1 and back to 2, the redo list from 0 to 2 and down to 1, which
    // lands on the state after the second stroke.
    map_undo(p);
    map_undo(p);
    map_redo(p);
    EXPECT_EQ(p.undo.size(), 2u);
    EXPECT_EQ(p.redo.size(), 1u);
    EXPECT_EQ(game_to_json(p.game), game_to_json(after[1]));
    EXPECT_EQ(tile(p, 4, 4).k, TileKind::Lava);
    EXPECT_EQ(tile(p, 5, 4).k, TileKind::Floor);
    EXPECT_EQ(p.cam.yaw, 2.0f);
    EXPECT_EQ(p.tool, MapTool::Rooms);

    // A new snapshot drops the undone future and adds its own step: 2 + 1 = 3.
    push_map_snapshot(p);
    EXPECT_TRUE(p.redo.empty());
    EXPECT_EQ(p.undo.size(), 3u);
}

TEST(MapUndo, EmptyAndUnreadableSnapshots) {
    MapPainter p = painter_on(24, 20);
    p.redo = {"kept"};
    map_undo(p);
    EXPECT_EQ(p.redo, std::vector<std::string>{"kept"});

    p.redo.clear();
    // A snapshot that cannot be parsed is used up and the redo list gains an entry, yet the game
    // keeps its lava tile.
    p.undo = {"{not a game"};
    tile(p, 3, 3).k = TileKind::Lava;
    const Game before = p.game;
    map_undo(p);
    EXPECT_TRUE(p.undo.empty());
    ASSERT_EQ(p.redo.size(), 1u);
    EXPECT_EQ(p.game, before);

    // A press that changes nothing still leaves a step that restores the same game.
    MapPainter q = painter_on(24, 20);
    push_map_snapshot(q);
    const std::string same = game_to_json(q.game);
    map_undo(q);
    EXPECT_EQ(game_to_json(q.game), same);
}

}  // namespace
}  // namespace bm
