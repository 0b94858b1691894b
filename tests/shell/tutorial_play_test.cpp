// The tutorial played through the real frame as a new player plays it: started from the title,
// and each lesson done the way its objective line says, with clicks and drags on the HUD and the
// map, until the knights have fallen. Also: the first lesson's place marked on the map while it
// is open, and the lesson counted when the player digs the way into the hall elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "base/lang.h"
#include "scene/chunk_mesh.h"
#include "shell/main_loop.h"
#include "tests/support/tutorial_lessons.h"
#include "ui/lesson_marks.h"

namespace bm {
namespace {

// The tutorial started from the title, its story page closed.
void start_from_title(test::DungeonPlayer& p) {
    p.click(MenuItemTag::Tutorial);
    ASSERT_TRUE(p.state.menu.screen == std::optional<MenuScreen>{StoryPageScreen{}});
    p.click(MenuItemTag::Resume);
    p.steps(2);
}

// The meshes the last frame drew with `vertices` vertices, all in the colour trigger zones of
// that name are drawn in, and the first vertex on the middle of one of `tiles` when given.
size_t zone_marks(const test::DungeonPlayer& p, std::string_view zone, size_t vertices,
                  const std::vector<TilePoint>* tiles = nullptr) {
    const std::array<float, 3> rgb = zone_colour(zone);
    size_t n = 0;
    for (const GfxCall& c : p.gfx.calls) {
        if (c.op != GfxOp::DrawMesh || c.vertices.size() != vertices) continue;
        const bool coloured = std::all_of(c.vertices.begin(), c.vertices.end(), [&](const MeshVertex& v) {
            for (size_t k = 0; k < 3; ++k)
                if (std::abs(static_cast<int>(v.color[k]) - static_cast<int>(std::lround(rgb[k] * 255.0f))) > 1) return false;
            return true;
        });
        if (!coloured) continue;
        const Vec3 at = c.vertices[0].position;
        if (tiles && std::none_of(tiles->begin(), tiles->end(), [&](const TilePoint& t) {
                return std::fabs(at.x - (static_cast<float>(t.x) + 0.5f)) < 1e-4f &&
                       std::fabs(at.z - (static_cast<float>(t.y) + 0.5f)) < 1e-4f;
            }))
            continue;
        ++n;
    }
    return n;
}

// The tunnel's tiles marked as the frame drew them: a disc of 12 segments over each.
size_t tunnel_marks(const test::DungeonPlayer& p, const std::vector<TilePoint>& tunnel) {
    return zone_marks(p, "tunnel", 13, &tunnel);
}

// The lowest of the tunnel's marks: the earth's top hides anything drawn under it.
float lowest_tunnel_mark(const test::DungeonPlayer& p) {
    const std::array<float, 3> rgb = zone_colour("tunnel");
    float lowest = 1e9f;
    for (const GfxCall& c : p.gfx.calls)
        if (c.op == GfxOp::DrawMesh && c.vertices.size() == 13 &&
            std::abs(static_cast<int>(c.vertices[0].color[0]) - static_cast<int>(std::lround(rgb[0] * 255.0f))) <= 1 &&
            std::abs(static_cast<int>(c.vertices[0].color[1]) - static_cast<int>(std::lround(rgb[1] * 255.0f))) <= 1)
            for (const MeshVertex& v : c.vertices) lowest = std::min(lowest, v.position.y);
    return lowest;
}

bool feed_says(const test::DungeonPlayer& p, const std::string& text) {
    return std::any_of(p.state.hud.feed.begin(), p.state.hud.feed.end(), [&](const FeedEntry& e) {
        return std::find(e.msg_args.begin(), e.msg_args.end(), text) != e.msg_args.end();
    });
}

bool fired(const test::DungeonPlayer& p, const std::string& trigger) {
    const auto& log = p.state.game.script->log;
    return std::any_of(log.begin(), log.end(), [&](const ScriptLogEntry& e) { return e.text == trigger; });
}

TEST(TutorialPlay, FinishedByDoingWhatItsLinesSay) {
    select_language("en");
    test::DungeonPlayer p;
    start_from_title(p);
    test::do_tutorial_lessons(p);
    EXPECT_EQ(p.state.game.state, 1);
}

// The first lesson asks to dig "east of the Soul Core", which a turned camera does not show:
// the tunnel's tiles are marked on the map, with the debug displays off, until it is dug. The
// hall and the knights' yard, which no open lesson asks to dig, are not.
TEST(TutorialPlay, TheTunnelIsMarkedOnTheMapUntilItIsDug) {
    select_language("en");
    test::DungeonPlayer p;
    ASSERT_FALSE(p.state.settings.debug_trigger_zones);
    start_from_title(p);
    const CampaignDoc doc = tutorial_campaign();
    const MissionDoc& tutorial = doc.missions.at(0);
    const std::vector<TilePoint>& tunnel = *test::tutorial_zone(tutorial, "tunnel").tiles;
    ASSERT_TRUE(test::reads(p, "tut.obj1"));
    p.step();
    EXPECT_EQ(tunnel_marks(p, tunnel), tunnel.size());
    // On the earth's tops, where the player sees them.
    EXPECT_GT(lowest_tunnel_mark(p), wall_height + 0.1f);
    EXPECT_EQ(zone_marks(p, "hall", 4), 0u);
    EXPECT_EQ(zone_marks(p, "knights", 49), 0u);

    // Still marked a while later, whatever the camera did meanwhile.
    p.steps(20);
    EXPECT_TRUE(test::reads(p, "tut.obj1"));
    EXPECT_EQ(tunnel_marks(p, tunnel), tunnel.size());

    p.choose(test::dig_slot);
    p.drag_tiles(tunnel.front().x, tunnel.front().y, tunnel.back().x, tunnel.back().y, 1.0f);
    ASSERT_TRUE(p.wait_until([&] { return test::reads(p, "tut.obj2"); }, 1500));
    p.step();
    EXPECT_EQ(tunnel_marks(p, tunnel), 0u);
    EXPECT_EQ(zone_marks(p, "tunnel", 13), 0u);
    // Nothing else took the tunnel's place on the map.
    EXPECT_EQ(zone_marks(p, "hall", 4), 0u);
    EXPECT_EQ(zone_marks(p, "knights", 49), 0u);
}

// A player who digs into the hall along another row than the marked tunnel has done what the
// lesson wants: once the imps have opened the way and walked in, "Well dug!" and the next
// objective follow, the marks go, and the lesson is not taught a second time.
TEST(TutorialPlay, AWayIntoTheHallOffTheTunnelCountsAsTheTunnel) {
    select_language("en");
    test::DungeonPlayer p;
    start_from_title(p);
    const CampaignDoc doc = tutorial_campaign();
    const MissionDoc& tutorial = doc.missions.at(0);
    const std::vector<TilePoint>& tunnel = *test::tutorial_zone(tutorial, "tunnel").tiles;
    const std::optional<test::DigRun> way = test::way_into_hall_off_tunnel(p.state.game, tutorial);
    ASSERT_TRUE(way) << "no row of earth east of the heart leads into the hall";
    ASSERT_TRUE(test::reads(p, "tut.obj1"));

    p.choose(test::dig_slot);
    p.drag_tiles(way->from.x, way->from.y, way->to.x, way->to.y, 1.0f);
    for (int32_t x = way->from.x; x <= way->to.x; ++x) EXPECT_TRUE(p.tile(x, way->from.y).m) << x;
    for (const TilePoint& t : tunnel) EXPECT_FALSE(p.tile(t.x, t.y).m);

    const std::string well_dug = tr("tut.dug");
    bool said = false;
    size_t most_said = 0;
    const bool next = p.wait_until([&] {
        said = said || feed_says(p, well_dug);
        most_said = std::max<size_t>(most_said, std::count_if(p.state.hud.feed.begin(), p.state.hud.feed.end(), [&](const FeedEntry& e) {
            return std::find(e.msg_args.begin(), e.msg_args.end(), well_dug) != e.msg_args.end();
        }));
        return said && test::reads(p, "tut.obj2");
    }, 1500);
    ASSERT_TRUE(next) << "the way was dug but the lesson never counted";
    EXPECT_EQ(most_said, 1u);
    for (int32_t x = way->from.x; x <= way->to.x; ++x) EXPECT_TRUE(is_walkable_tile(p.tile(x, way->from.y))) << x;
    // The tunnel itself was never dug.
    for (const TilePoint& t : tunnel) EXPECT_EQ(p.tile(t.x, t.y).k, TileKind::Earth);
    EXPECT_TRUE(fired(p, "way"));
    EXPECT_FALSE(fired(p, "dug"));

    p.step();
    EXPECT_EQ(tunnel_marks(p, tunnel), 0u);

    // The next lesson is the one that waits now: a lair built in the hall counts.
    const ZoneDoc& hall = test::tutorial_zone(tutorial, "hall");
    const int32_t hx0 = static_cast<int32_t>(hall.from->x), hy0 = static_cast<int32_t>(hall.from->y);
    const int32_t hx1 = static_cast<int32_t>(hall.to->x);
    ASSERT_TRUE(p.wait_until([&] { return p.claimed(hx0, hy0, hx1, hy0 + 1); }, 1500)) << "the hall was never claimed";
    p.choose(test::lair_slot);
    p.drag_tiles(hx0, hy0, hx1, hy0 + 1, 0.0f);
    EXPECT_TRUE(p.wait_until([&] { return test::reads(p, "tut.obj3"); }, 50)) << "no lair was built";
    // Digging the tunnel now teaches nothing again.
    p.choose(test::dig_slot);
    p.drag_tiles(tunnel.front().x, tunnel.front().y, tunnel.back().x, tunnel.back().y, 1.0f);
    p.wait_until([&] { return p.tile(tunnel.front().x, tunnel.front().y).k != TileKind::Earth; }, 600);
    p.steps(30);
    EXPECT_FALSE(fired(p, "dug"));
    EXPECT_TRUE(test::reads(p, "tut.obj3"));
}

}  // namespace
}  // namespace bm
