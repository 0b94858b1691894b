// The tutorial: its mission, the carved map east of the heart and its lesson chain.
#include "campaign/tutorial_campaign.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "base/lang.h"
#include "campaign/custom_mission.h"
#include "campaign/doc_building.h"
#include "campaign/headless_match.h"
#include "campaign/skirmish.h"
#include "campaign/validation.h"
#include "rules/commands.h"
#include "save/game_json.h"
#include "model/thread_state.h"
#include "model/feedback.h"
#include "model/units.h"
#include "rules/step.h"
#include "rules/tile_changes.h"
#include "tests/support/tutorial_lessons.h"
#include "ui/lesson_marks.h"

namespace bm {
namespace {

Game generated_game(uint64_t w, uint64_t h, uint32_t seed) {
    FreeGameSettings settings;
    settings.map_w = w;
    settings.map_h = h;
    return start_skirmish(seed, settings).game;
}

const Tile& at(const Game& g, int32_t x, int32_t y) {
    return g.map.t[static_cast<uint64_t>(y) * g.map.w + static_cast<uint64_t>(x)];
}

// The tutorial's mission started alone with a fixed seed and run `steps` steps.
HeadlessMatch tutorial_match(const MissionDoc& m, uint64_t steps = 0) {
    HeadlessMatch match;
    match.game = start_custom_mission(m, 0, 777, false);
    run_headless_steps(match, steps);
    return match;
}

TEST(TutorialMission, TheLessonsThatCountWhatThePlayerHasWatchFromTheStart) {
    select_language("en");
    const MissionDoc m = tutorial_mission();
    EXPECT_EQ(m.key, "tutorial");
    EXPECT_TRUE(m.goals.empty());
    EXPECT_EQ(m.seed, 777u);
    EXPECT_EQ(m.size, (std::pair<uint64_t, uint64_t>{64, 64}));
    std::vector<std::string> names;
    for (const TriggerDoc& t : m.scripts.triggers) {
        names.push_back(t.name);
        // The first lesson is counted by the tunnel dug, each of its tiles once, or by the way
        // into the hall; a lair, a garden and two creatures are noted whenever they come, before
        // their lessons too. The slap and the knights count only once their lessons are open.
        EXPECT_EQ(t.enabled, t.name != "slap" && t.name != "knight") << t.name;
        EXPECT_EQ(t.once, t.name != "knight") << t.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"dug", "lair", "farm", "creatures", "slap", "knight", "way", "tunnel 1",
                                               "tunnel 2", "tunnel 3", "tunnel 4", "tunnel 5", "tunnel 6", "tunnel 7",
                                               "tunnel 8"}));
    EXPECT_EQ(m.scripts.triggers[0].kind, (TriggerKind{trigger::Value{"var", "tunnel_dug", ">=", 8}}));
    EXPECT_EQ(m.scripts.triggers[1].kind, (TriggerKind{trigger::RoomBuilt{"Lair"}}));
    EXPECT_EQ(m.scripts.triggers[2].kind, (TriggerKind{trigger::RoomBuilt{"Farm"}}));
    EXPECT_EQ(m.scripts.triggers[6].kind, (TriggerKind{trigger::ZoneEnter{"hall", 0, ""}}));
    EXPECT_EQ(m.scripts.triggers[7].kind, (TriggerKind{trigger::ZoneDug{"tunnel 1"}}));
    EXPECT_NE(m.story.find('\n'), std::string::npos);
}

TEST(TutorialMap, TunnelHallYardAndCorridorEastOfTheHeart) {
    Game g = generated_game(64, 64, 777);
    // A hero in the generated match, as fortresses and waves bring them.
    ASSERT_FALSE(g.ents.empty());
    Ent hero = g.ents.front();
    hero.hero = true;
    g.ents.push_back(hero);
    const size_t others = static_cast<size_t>(std::count_if(g.ents.begin(), g.ents.end(), [](const Ent& e) { return !e.hero; }));
    const int32_t cx = g.map.core.x;
    const int32_t cy = g.map.core.y;
    const std::vector<ZoneDoc> zones = carve_tutorial_map(g);
    // The tunnel, the hall, the yard, then each of the tunnel's tiles on its own.
    ASSERT_EQ(zones.size(), 11u);
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(zones[3 + k].name, "tunnel " + std::to_string(k + 1));
        EXPECT_EQ(zones[3 + k].tiles, (std::vector<TilePoint>{zones[0].tiles->at(k)}));
    }
    EXPECT_EQ(zones[0].name, "tunnel");
    EXPECT_EQ(zones[0].shape, "tiles");
    ASSERT_TRUE(zones[0].tiles);
    EXPECT_EQ(zones[0].tiles->size(), 8u);
    for (const TilePoint& p : *zones[0].tiles) {
        EXPECT_EQ(at(g, p.x, p.y).k, TileKind::Earth);
        EXPECT_EQ(at(g, p.x, p.y).o, Side::None);
        EXPECT_EQ(at(g, p.x, p.y).h, 3.0f);
    }
    EXPECT_EQ(zones[1].name, "hall");
    EXPECT_EQ(zones[1].shape, "rect");
    EXPECT_EQ(zones[2].name, "knights");
    EXPECT_EQ(zones[2].shape, "circle");
    EXPECT_EQ(zones[2].radius, std::optional<float>{1.5f});
    if (cx + 22 <= 60 && cy - 3 >= 3 && cy + 6 <= 60) {
        // Away from the edges: the hall is open to the tunnel in the west and walled in the east.
        for (int32_t y = cy - 2; y <= cy + 5; ++y) {
            for (int32_t x = cx + 8; x <= cx + 15; ++x) {
                EXPECT_EQ(at(g, x, y).k, TileKind::Floor);
                EXPECT_EQ(at(g, x, y).g, 0);
            }
            EXPECT_EQ(at(g, cx + 16, y).k, TileKind::Earth);
        }
        EXPECT_EQ(at(g, cx + 10, cy - 3).k, TileKind::Earth);
        EXPECT_EQ(at(g, cx + 10, cy + 6).k, TileKind::Earth);
        EXPECT_EQ(at(g, cx + 22, cy + 1).k, TileKind::Floor);
        EXPECT_EQ(at(g, cx + 18, cy + 1).k, TileKind::Earth);
        EXPECT_EQ(*zones[1].from, (MapPoint{static_cast<float>(cx + 8), static_cast<float>(cy - 2)}));
        EXPECT_EQ(*zones[1].to, (MapPoint{static_cast<float>(cx + 15), static_cast<float>(cy + 5)}));
    }
    EXPECT_FALSE(std::any_of(g.ents.begin(), g.ents.end(), [](const Ent& e) { return e.hero; }));
    EXPECT_EQ(g.ents.size(), others);
}

TEST(TutorialMap, AHeartNearTheEastEdgeKeepsTheYardInside) {
    Game g = generated_game(64, 64, 777);
    g.map.core = {58, 30};
    const std::vector<ZoneDoc> zones = carve_tutorial_map(g);
    EXPECT_EQ(zones[2].at->x, 60.0f);  // w - 4
    EXPECT_EQ(zones[1].from->x, 60.0f);
    for (const TilePoint& p : *zones[0].tiles) EXPECT_LE(p.x, 60);
}

}  // namespace
}  // namespace bm

namespace bm {
namespace {

bool logged(const Game& game, const std::string& name) {
    if (!game.script) return false;
    return std::any_of(game.script->log.begin(), game.script->log.end(),
                       [&](const ScriptLogEntry& e) { return e.text == name; });
}

// The triggers fired, in order, the tunnel's tiles counted apart as "tunnel" once they all are.
std::vector<std::string> fired(const Game& game) {
    std::vector<std::string> out;
    size_t tiles = 0;
    for (const ScriptLogEntry& e : game.script->log) {
        if (!e.text.starts_with("tunnel ")) {
            out.push_back(e.text);
        } else if (++tiles == 8) {
            out.push_back("tunnel");
        }
    }
    return out;
}

TEST(TutorialCampaign, OneValidMissionOnAFixedMapWithoutHeroes) {
    select_language("en");
    set_map_size(90, 70);
    const CampaignDoc doc = tutorial_campaign();
    EXPECT_EQ(map_size().w, 90u);
    EXPECT_EQ(map_size().h, 70u);
    EXPECT_EQ(doc.name, "First Steps");
    ASSERT_EQ(doc.missions.size(), 1u);
    const MissionDoc& m = doc.missions[0];
    EXPECT_EQ(validate_campaign(doc.missions), std::vector<std::string>{});
    ASSERT_EQ(m.map.kind, MapKind::Fixed);
    Result<Game> stored = game_from_json(m.map.game);
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(stored->map.w, 64u);
    EXPECT_FALSE(std::any_of(stored->ents.begin(), stored->ents.end(), [](const Ent& e) { return e.hero; }));
    EXPECT_FALSE(stored->script);
    ASSERT_EQ(m.zones.size(), 11u);
    EXPECT_EQ(m.zones[0].tiles->size(), 8u);
}

// A player who follows the lessons: dig the tunnel, build a lair and a garden in the hall, wait for
// two creatures, slap one, dig the way to the yard and strike the knights with bolts.
TEST(TutorialCampaign, PlayedLessonByLessonToAWin) {
    select_language("en");
    const CampaignDoc doc = tutorial_campaign();
    const MissionDoc& m = doc.missions[0];
    HeadlessMatch match = tutorial_match(m);
    Game& g = match.game;
    ASSERT_FALSE(g.map.portals.empty());

    const std::vector<TilePoint>& tunnel = *m.zones[0].tiles;
    const MapPoint hall_from = *m.zones[1].from;
    const MapPoint hall_to = *m.zones[1].to;
    const MapPoint yard = *m.zones[2].at;
    const auto rect = [](float x0, float y0, float x1, float y1) {
        return TileRect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1), static_cast<int32_t>(y1)};
    };
    queue_command(g, act_with_rect(CommandTag::Dig, TileRect{tunnel.front().x, tunnel.front().y, tunnel.back().x, tunnel.back().y}));
    bool slapped = false;
    bool corridor = false;
    const uint64_t limit = 50 * 60 * 20;  // twenty minutes
    for (uint64_t step = 0; step < limit && g.state == 0; step += 50) {
        run_headless_steps(match, 50);
        const bool every_second = step % 250 == 0;
        const bool tunnel_done = logged(g, "dug") || logged(g, "way");
        if (tunnel_done && !logged(g, "lair") && every_second)
            queue_command(g, act_with_rect(CommandTag::Room, rect(hall_from.x, hall_from.y, hall_to.x, hall_from.y + 2), 1));
        if (logged(g, "lair") && !logged(g, "farm") && every_second)
            queue_command(g, act_with_rect(CommandTag::Room, rect(hall_from.x, hall_to.y - 2, hall_to.x, hall_to.y), 2));
        if (logged(g, "creatures") && !slapped) {
            for (const Ent& e : g.ents) {
                if (e.side != 0 || e.hero || !e.alive || e.kind == UnitKind::Worker || e.chained) continue;
                queue_command(g, act_with_unit(CommandTag::Slap, e.id));
                slapped = true;
                break;
            }
        }
        if (logged(g, "slap") && !corridor) {
            const int32_t row = static_cast<int32_t>(yard.y);
            queue_command(g, act_with_rect(CommandTag::Dig, TileRect{static_cast<int32_t>(hall_to.x) + 1, row,
                                                                       static_cast<int32_t>(yard.x) - 2, row}));
            corridor = true;
        }
        // Bolts at the knights whenever the mana allows one.
        if (logged(g, "slap") && g.mana >= 50.0f) {
            for (const Ent& e : g.ents) {
                if (!e.hero || !e.alive) continue;
                queue_command(g, act_with_point(CommandTag::Lightning, MapPoint{e.x, e.y}));
                break;
            }
        }
    }
    ASSERT_TRUE(g.script);
    EXPECT_EQ(g.state, 1) << ::testing::PrintToString(fired(g));
    // The imps open one of the tunnel's rows first and walk into the hall by it, before the other
    // row is dug: the way into the hall teaches the first lesson.
    const std::vector<std::string> chain = {"way", "lair", "farm", "creatures", "slap", "knight", "knight", "win"};
    std::vector<std::string> seen = fired(g);
    std::erase_if(seen, [](const std::string& name) { return name == "tunnel"; });
    EXPECT_EQ(seen, chain);
    EXPECT_NE(std::find(match.messages.begin(), match.messages.end(), "msg.mission_won"), match.messages.end());
}

// The tunnel dug and a unit walking into the hall in the same run of the script: the lesson is
// still taught once. Play reaches this only by chance, so the two are set up directly here.
TEST(TutorialCampaign, TheFirstLessonIsTaughtOnceWhenTunnelAndWayCountTogether) {
    select_language("en");
    const CampaignDoc doc = tutorial_campaign();
    const MissionDoc& m = doc.missions[0];
    HeadlessMatch match = tutorial_match(m, 20);
    Game& g = match.game;
    ASSERT_TRUE(g.script && g.script->started);
    ASSERT_EQ(g.objective, tr("tut.obj1"));
    for (const TilePoint& tile : *m.zones[0].tiles)
        dig_out_tile(g, static_cast<TileIndex>(tile.y) * g.map.w + static_cast<TileIndex>(tile.x));
    // The tiles counted, and the lesson not yet taught: the worker walks in before the next run.
    const auto counted = [&g] {
        const auto it = g.script->vars.find("tunnel_dug");
        return it != g.script->vars.end() && it->second == 8.0;
    };
    for (int i = 0; i < 20 && !counted(); ++i) step_simulation(g, {}, 1);
    ASSERT_TRUE(counted());
    ASSERT_FALSE(logged(g, "dug"));
    recycle_log(g);
    const auto worker = std::find_if(g.ents.begin(), g.ents.end(), [](const Ent& e) { return e.alive && e.side == 0; });
    ASSERT_NE(worker, g.ents.end());
    worker->x = worker->draw_x = m.zones[1].from->x + 1.5f;
    worker->y = worker->draw_y = m.zones[1].from->y + 1.5f;
    worker->path.clear();
    size_t taught = 0;
    for (int i = 0; i < 50; ++i) {
        step_simulation(g, {}, 1);
        for (const LogMessage& msg : g.log)
            if (msg.key == "msg.script" && msg.args == std::vector<std::string>{tr("tut.dug")}) ++taught;
        recycle_log(g);
    }
    ASSERT_TRUE(logged(g, "dug"));
    ASSERT_TRUE(logged(g, "way"));
    EXPECT_EQ(taught, 1u);
    EXPECT_EQ(g.objective, tr("tut.obj2"));
}

// A lair, a garden and two creatures that came before the tunnel is dug: once it is, every lesson
// up to the slap is counted in the same run. Creatures come before the first lesson is done only
// by chance (the way to the portal leads through the hall), so they are set here directly.
TEST(TutorialCampaign, WhatThePlayerHasBeforeTheLessonsCountsWhenTheTunnelIsDug) {
    select_language("en");
    const CampaignDoc doc = tutorial_campaign();
    const MissionDoc& m = doc.missions[0];
    HeadlessMatch match = tutorial_match(m, 20);
    Game& g = match.game;
    const std::optional<test::DigRun> lair = test::free_floor(g, 3, 2, g.map.core);
    ASSERT_TRUE(lair);
    queue_command(g, act_with_rect(CommandTag::Room, TileRect{lair->from.x, lair->from.y, lair->to.x, lair->to.y}, 1));
    run_headless_steps(match, 5);
    const std::optional<test::DigRun> garden = test::free_floor(g, 3, 2, g.map.core);
    ASSERT_TRUE(garden);
    queue_command(g, act_with_rect(CommandTag::Room, TileRect{garden->from.x, garden->from.y, garden->to.x, garden->to.y}, 2));
    run_headless_steps(match, 5);
    ASSERT_GT(g.counts[1], 0u);
    ASSERT_GT(g.counts[2], 0u);
    for (int i = 0; i < 2; ++i)
        spawn_unit(g, UnitKind::Kobold, false, 1, static_cast<float>(lair->from.x) + 0.5f, static_cast<float>(lair->from.y) + 0.5f);
    run_headless_steps(match, 20);
    EXPECT_EQ(g.objective, tr("tut.obj1"));
    EXPECT_TRUE(logged(g, "lair"));
    EXPECT_TRUE(logged(g, "farm"));
    EXPECT_TRUE(logged(g, "creatures"));

    for (const TilePoint& tile : *m.zones[0].tiles)
        dig_out_tile(g, static_cast<TileIndex>(tile.y) * g.map.w + static_cast<TileIndex>(tile.x));
    std::vector<std::string> said;
    for (int i = 0; i < 15; ++i) {
        step_simulation(g, {}, 1);
        for (const LogMessage& msg : g.log)
            if (msg.key == "msg.script") said.push_back(msg.args.at(0));
        recycle_log(g);
    }
    EXPECT_EQ(g.objective, tr("tut.obj5"));
    EXPECT_EQ(said, (std::vector<std::string>{tr("tut.dug"), tr("tut.lair"), tr("tut.farm"), tr("tut.creatures")}));
}

// A game saved while the way into the hall is being dug off the tunnel carries the lesson on:
// read back, its tunnel is still the place marked, and its imps walking into the hall count.
TEST(TutorialCampaign, ASavedGameCountsTheWayIntoTheHall) {
    select_language("en");
    const CampaignDoc doc = tutorial_campaign();
    const MissionDoc& m = doc.missions[0];
    HeadlessMatch match = tutorial_match(m);
    const std::optional<test::DigRun> way = test::way_into_hall_off_tunnel(match.game, m);
    ASSERT_TRUE(way);
    queue_command(match.game, act_with_rect(CommandTag::Dig, TileRect{way->from.x, way->from.y, way->to.x, way->to.y}));
    const auto dug = [&](const Game& g, int32_t x) {
        return is_walkable_tile(g.map.t[static_cast<size_t>(way->from.y) * g.map.w + static_cast<size_t>(x)]);
    };
    for (int i = 0; i < 3000 && !dug(match.game, way->from.x); ++i) run_headless_steps(match, 1);
    ASSERT_TRUE(dug(match.game, way->from.x)) << "the imps never began the way";
    ASSERT_FALSE(logged(match.game, "way"));
    EXPECT_EQ(lesson_zone_shapes(match.game, 0.0).size(), 8u);

    Result<Game> read = game_from_json(game_to_json(match.game));
    ASSERT_TRUE(read) << read.error();
    HeadlessMatch loaded;
    loaded.game = std::move(*read);
    ASSERT_TRUE(loaded.game.script);
    EXPECT_EQ(lesson_zone_shapes(loaded.game, 0.0).size(), 8u);
    for (int i = 0; i < 30000 && !logged(loaded.game, "way"); ++i) run_headless_steps(loaded, 1);
    ASSERT_TRUE(logged(loaded.game, "way")) << "the saved game never counted the way";
    EXPECT_FALSE(logged(loaded.game, "dug"));
    EXPECT_EQ(loaded.game.objective, tr("tut.obj2"));
    EXPECT_TRUE(lesson_zone_shapes(loaded.game, 0.0).empty());
    EXPECT_NE(std::find(loaded.messages.begin(), loaded.messages.end(), "msg.script"), loaded.messages.end());
}

}  // namespace
}  // namespace bm
