// A painted mission from end to end: generated and painted, stored with Done, saved as a
// campaign file, read back and validated, and started on exactly the painted tiles.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../support/data_dir.h"
#include "base/data_folder.h"
#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/campaign_doc.h"
#include "campaign/custom_mission.h"
#include "editor/editor_actions.h"
#include "editor/map_palette.h"
#include "editor/map_strokes.h"
#include "editor/map_tab.h"
#include "editor_fixture.h"
#include "save/game_json.h"

namespace bm {
namespace {

using namespace editor_test;

TEST(MapRoundTrip, PaintedMissionStartsOnItsTiles) {
    test::ScopedDataDir data;
    EditorState ed = state_at();
    add_mission(ed.doc);
    ed.doc.name = "painted";
    // Width and height differ so that swapping them anywhere along the way would show.
    ed.doc.missions[0].size = {96, 80};
    start_map_painting(ed, 0);
    ASSERT_TRUE(ed.map_painter);
    // Both references point into the editor state, so the test adds no mission while they are in
    // use.
    MapPainter& p = *ed.map_painter;
    MissionDoc& mission = ed.doc.missions[0];
    // The log and clock are dirtied on purpose; the checks at the end show that neither reaches
    // the stored map.
    p.game.log.push_back(LogMessage{});
    p.game.time = 42.0f;

    // Goes through one whole gesture in order on a single tile: press, hold, release, end. The end
    // closes the stroke, so the next press starts a new one.
    auto press = [&](MapTool tool, size_t entry, int32_t x, int32_t y) {
        p.tool = tool;
        p.entry = entry;
        map_press(p, mission, x, y);
        map_hold(p, mission, x, y);
        map_release(p, mission, x, y);
        map_gesture_end(p);
    };
    press(MapTool::Terrain, 0, 20, 20);  // floor, then a room on it
    press(MapTool::Rooms, 5, 20, 20);
    press(MapTool::Places, 0, 12, 12);
    press(MapTool::Places, 1, 40, 12);
    press(MapTool::Forts, 0, 44, 36);
    p.tool = MapTool::Zones;
    p.zone_name = "hall";
    map_press(p, mission, 5, 5);
    map_release(p, mission, 9, 7);
    map_gesture_end(p);
    // One snapshot for each gesture: five through the helper and one zone drag.
    EXPECT_EQ(p.undo.size(), 6u);
    // Copied before finish_map, so the comparison rests on what was painted and not on what was
    // stored.
    const std::vector<Tile> painted = p.game.map.t;
    // Row 20, column 20 of a 96 wide map is index 1940.
    ASSERT_EQ(painted[20 * 96 + 20].k, TileKind::Library);

    finish_map(p, mission);
    save_campaign_file(ed, process_writer());
    // The save is handed to a writer, so the file may be read only once its writes are done.
    wait_for_writes(process_writer());
    std::ifstream in(save_path_text(campaign_file_name("painted")));
    ASSERT_TRUE(in) << save_path_text(campaign_file_name("painted"));
    std::stringstream bytes;
    bytes << in.rdbuf();

    const CampaignLoad load = load_campaign_file(bytes.str());
    ASSERT_TRUE(load.doc) << load.toast;
    const MissionDoc& read = load.doc->missions[0];
    EXPECT_EQ(read.map.kind, MapKind::Fixed);
    EXPECT_EQ(read.size, (std::pair<uint64_t, uint64_t>{96, 80}));
    ASSERT_EQ(read.zones.size(), 1u);
    EXPECT_EQ(read.zones[0].name, "hall");

    const Game game = start_custom_mission(read, 0, 1234, false);
    ASSERT_EQ(game.map.t.size(), painted.size());
    for (size_t i = 0; i < painted.size(); ++i) {
        // Only kind and owner are compared. The assert stops at the first tile that differs and
        // prints its index, rather than reporting thousands.
        ASSERT_EQ(game.map.t[i].k, painted[i].k) << i;
        ASSERT_EQ(game.map.t[i].o, painted[i].o) << i;
    }
    // The core was pressed at its centre, (12, 12), and is stored by its top left tile.
    EXPECT_EQ(game.map.core, (TilePoint{11, 11}));
    EXPECT_EQ(game.time, 0.0f);
    EXPECT_EQ(game.state, 0);
    // The stored map is a clean game; the start adds only its own greeting.
    const Result<Game> stored = game_from_json(read.map.game);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->log.empty());
    EXPECT_EQ(stored->time, 0.0f);
    for (const LogMessage& m : game.log) EXPECT_EQ(m.key, "msg.mission_start_custom");
}

}  // namespace
}  // namespace bm
