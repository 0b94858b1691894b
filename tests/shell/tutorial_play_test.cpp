// The tutorial played through the real frame as a new player plays it: started from the title,
// and each lesson done the way its objective line says, with clicks and drags on the HUD and the
// map, until the knights have fallen. Also: the first lesson's place marked on the map while it
// is open, and the lesson counted when the player digs the way into the hall elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "base/lang.h"
#include "profile/achievements.h"
#include "scene/chunk_mesh.h"
#include "shell/main_loop.h"
#include "tests/support/end_screen_keys.h"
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
    p.until_end_screen();
    if (HasFatalFailure()) return;
    // The tutorial won is no campaign mission and no free game: no campaign achievement moves.
    for (const char* total : {"missions", "wins", "coop"}) EXPECT_EQ(p.state.profile.totals.count(total), 0u) << total;
    for (const char* id : {"missions.1", "campaign", "wins.1"}) EXPECT_EQ(p.state.profile.unlocked.count(id), 0u) << id;
    // Nor is it a win for any feat: the lessons are done well within fifteen minutes, which a
    // real win would reward.
    EXPECT_LT(p.state.game.time, 900.0f);
    for (const char* id : {"flawless", "speedrun", "surface"}) {
        EXPECT_EQ(p.state.profile.unlocked.count(id), 0u) << id;
        EXPECT_FALSE(feed_says(p, achievement_name_ref(id))) << id;
    }
    // Its end screen takes neither the tool keys nor N, which starts no free game here.
    test::press_tool_keys_on_end_screen(p);
    test::press_n_on_end_screen_without_new_game(p);
}

// The first lesson is done when the tunnel is: one tile dug, then seven, the lesson waits; the
// last opened, its praise and the next objective follow within a second.
TEST(TutorialPlay, TheFirstLessonWaitsForTheWholeTunnel) {
    select_language("en");
    test::DungeonPlayer p;
    start_from_title(p);
    const CampaignDoc doc = tutorial_campaign();
    const std::vector<TilePoint>& tunnel = *test::tutorial_zone(doc.missions.at(0), "tunnel").tiles;
    ASSERT_EQ(tunnel.size(), 8u);
    const auto dug = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (!is_walkable_tile(p.tile(tunnel[i].x, tunnel[i].y))) return false;
        return true;
    };
    const auto mark = [&](size_t a, size_t b) {
        p.drag_tiles(tunnel[a].x, tunnel[a].y, tunnel[b].x, tunnel[b].y, 1.0f);
        for (size_t i = a; i <= b; ++i) EXPECT_TRUE(p.tile(tunnel[i].x, tunnel[i].y).m || dug(i, i + 1)) << i;
    };
    p.choose(test::dig_slot);

    // The tile beside the Soul Core's room, and ten seconds more.
    mark(0, 0);
    ASSERT_TRUE(p.wait_until([&] { return dug(0, 1); }, 600)) << "the first tile was never dug";
    p.steps(50);
    EXPECT_TRUE(test::reads(p, "tut.obj1"));
    EXPECT_FALSE(feed_says(p, tr("tut.dug")));

    // Six more: seven of the eight dug, the lesson still open when the seventh opens.
    mark(1, 1);
    mark(2, 5);
    mark(6, 6);
    ASSERT_TRUE(p.wait_until([&] { return dug(0, 7) || !test::reads(p, "tut.obj1"); }, 900));
    EXPECT_TRUE(dug(0, 7));
    EXPECT_TRUE(test::reads(p, "tut.obj1")) << "praised with a tile of the tunnel still earth";
    EXPECT_FALSE(fired(p, "dug"));
    EXPECT_FALSE(feed_says(p, tr("tut.dug")));

    // The last one.
    mark(7, 7);
    ASSERT_TRUE(p.wait_until([&] { return dug(7, 8) || !test::reads(p, "tut.obj1"); }, 600));
    const float opened = p.state.game.time;
    ASSERT_TRUE(p.wait_until([&] { return test::reads(p, "tut.obj2"); }, 20));
    EXPECT_LE(p.state.game.time - opened, 1.0f);
    EXPECT_TRUE(feed_says(p, tr("tut.dug")));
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

// The game time at which each lesson's text first showed in the feed, looked at frame by frame.
struct LessonTimes {
    std::map<std::string, float> first;
    void look(const test::DungeonPlayer& p) {
        for (const FeedEntry& e : p.state.hud.feed)
            for (const std::string& a : e.msg_args) first.emplace(a, p.state.game.time);
    }
    std::optional<float> of(const char* key) const {
        const auto it = first.find(tr(key));
        return it == first.end() ? std::nullopt : std::optional<float>(it->second);
    }
};

// The tunnel dragged over with Dig, and frames until its lesson is praised.
void dig_the_tunnel(test::DungeonPlayer& p, const MissionDoc& tutorial, LessonTimes& times) {
    const std::vector<TilePoint>& tunnel = *test::tutorial_zone(tutorial, "tunnel").tiles;
    p.choose(test::dig_slot);
    p.drag_tiles(tunnel.front().x, tunnel.front().y, tunnel.back().x, tunnel.back().y, 1.0f);
    ASSERT_TRUE(p.wait_until([&] { times.look(p); return times.of("tut.dug").has_value(); }, 1500))
        << "the tunnel was never dug";
}

bool in_hall(const MissionDoc& tutorial, int32_t x, int32_t y) {
    const ZoneDoc& hall = test::tutorial_zone(tutorial, "hall");
    return x >= hall.from->x && x <= hall.to->x && y >= hall.from->y && y <= hall.to->y;
}

// Rooms the player builds beside the Soul Core before the tunnel is dug: each lesson that asks
// for one counts it as soon as the lesson before it is done, within a second. The rooms not
// built early are built in the hall when their lesson asks.
TEST(TutorialPlay, RoomsBuiltBeforeTheirLessonsCountWhenTheLessonsOpen) {
    struct Case {
        const char* name;
        bool lair, garden;
    };
    for (const Case c : {Case{"a lair", true, false}, Case{"a garden", false, true}, Case{"both", true, true}}) {
        SCOPED_TRACE(c.name);
        select_language("en");
        test::DungeonPlayer p;
        start_from_title(p);
        const CampaignDoc doc = tutorial_campaign();
        const MissionDoc& tutorial = doc.missions.at(0);
        ASSERT_TRUE(test::reads(p, "tut.obj1"));
        const uint32_t gold = static_cast<uint32_t>(p.state.game.gold);
        if (c.lair) {
            ASSERT_TRUE(p.build_room(test::lair_slot, 3, 2));
        }
        if (c.garden) {
            ASSERT_TRUE(p.build_room(test::farm_slot, 3, 2));
        }
        p.steps(2);
        EXPECT_EQ(p.state.game.counts[1] > 0, c.lair);
        EXPECT_EQ(p.state.game.counts[2] > 0, c.garden);
        EXPECT_LT(static_cast<uint32_t>(p.state.game.gold), gold);
        // Nothing is taught before its time.
        p.steps(10);
        EXPECT_TRUE(test::reads(p, "tut.obj1"));

        LessonTimes times;
        dig_the_tunnel(p, tutorial, times);
        if (HasFatalFailure()) return;
        const ZoneDoc& hall = test::tutorial_zone(tutorial, "hall");
        const int32_t hx0 = static_cast<int32_t>(hall.from->x), hy0 = static_cast<int32_t>(hall.from->y);
        const int32_t hx1 = static_cast<int32_t>(hall.to->x);
        if (!c.lair) {
            ASSERT_TRUE(p.wait_until([&] { times.look(p); return p.claimed(hx0, hy0, hx1, hy0 + 1); }, 1500));
            p.choose(test::lair_slot);
            p.drag_tiles(hx0, hy0, hx1, hy0 + 1, 0.0f);
        }
        ASSERT_TRUE(p.wait_until([&] { times.look(p); return times.of("tut.lair").has_value(); }, 100))
            << "the lair lesson never counted";
        if (c.lair) {
            EXPECT_LE(*times.of("tut.lair") - *times.of("tut.dug"), 1.0f);
        }
        if (!c.garden) {
            ASSERT_TRUE(p.wait_until([&] { times.look(p); return p.claimed(hx0, hy0 + 2, hx0 + 4, hy0 + 3); }, 1500));
            p.choose(test::farm_slot);
            p.drag_tiles(hx0, hy0 + 2, hx0 + 4, hy0 + 3, 0.0f);
        }
        ASSERT_TRUE(p.wait_until([&] { times.look(p); return times.of("tut.farm").has_value(); }, 100))
            << "the garden lesson never counted";
        if (c.garden) {
            EXPECT_LE(*times.of("tut.farm") - *times.of("tut.lair"), 1.0f);
        }
        EXPECT_TRUE(test::reads(p, "tut.obj4"));
        // Each lesson was taught once.
        size_t praised = 0;
        for (const FeedEntry& e : p.state.hud.feed)
            praised += std::count(e.msg_args.begin(), e.msg_args.end(), tr("tut.lair"));
        EXPECT_EQ(praised, 1u);
    }
}

// The lair lesson names no place, and a lair beside the Soul Core, away from the hall, is what it
// asks for; so is a garden anywhere on the player's floor for the next one.
TEST(TutorialPlay, TheLairAndGardenLessonsCountRoomsOutsideTheHall) {
    select_language("en");
    test::DungeonPlayer p;
    start_from_title(p);
    const CampaignDoc doc = tutorial_campaign();
    const MissionDoc& tutorial = doc.missions.at(0);
    LessonTimes times;
    dig_the_tunnel(p, tutorial, times);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::reads(p, "tut.obj2"));
    EXPECT_EQ(p.state.game.objective.value_or("").find("hall"), std::string::npos) << *p.state.game.objective;

    const std::optional<test::DigRun> spot = test::free_floor(p.state.game, 3, 2, p.state.game.map.core);
    ASSERT_TRUE(spot);
    ASSERT_FALSE(in_hall(tutorial, spot->from.x, spot->from.y) || in_hall(tutorial, spot->to.x, spot->to.y));
    p.choose(test::lair_slot);
    p.drag_tiles(spot->from.x, spot->from.y, spot->to.x, spot->to.y, 0.0f);
    ASSERT_TRUE(p.wait_until([&] { return test::reads(p, "tut.obj3"); }, 50)) << "the lair beside the core never counted";
    EXPECT_EQ(p.state.game.objective.value_or("").find("next to"), std::string::npos) << *p.state.game.objective;

    ASSERT_TRUE(p.build_room(test::farm_slot, 2, 2));
    EXPECT_TRUE(p.wait_until([&] { return test::reads(p, "tut.obj4"); }, 50)) << "the garden never counted";
}

}  // namespace
}  // namespace bm
