/*
 * Runs single script statements through run_statement and checks what they change in the game and
 * the script state. The tests call it directly, so no clock or thread is involved, and effects
 * show at once. Amounts, counts and levels are pushed past their limits to pin down the clamping.
 * Tests that place units or change terrain use small maps, where positions and tile indices can be
 * worked out by hand.
 */
#include "rules/script_statements.h"

#include "model/feedback.h"
#include "model/units.h"
#include "script_fixture.h"

#include <cmath>

#include <gtest/gtest.h>

namespace bm {
namespace {

using namespace test;

// Statements outside a trigger get the default, empty event; a test passes `ev` when the statement
// needs the position of one.
void run(ScriptMatch& m, Block b, EventInfo ev = {}) { run_statement(m.game, m.script(), b, ev); }

TEST(ScriptStatements, FillVars) {
    // Values are shown with at most one decimal, and a whole number has none: 2.71828 gives 2.7,
    // and 0.25 rounds away from zero to 0.3. Negative zero must not print a minus sign. A value
    // too large for a 64-bit integer stops at that type's maximum, and an unknown name keeps its
    // braces.
    const std::map<std::string, double> vars = {{"g", 150.0}, {"e", 2.71828}, {"n", -2.71828}, {"z", -0.0},
                                                {"h", 0.25}, {"big", 1e300}};
    EXPECT_EQ(fill_script_vars("{g} gold", vars), "150 gold");
    EXPECT_EQ(fill_script_vars("{e}/{n}/{z}/{h}", vars), "2.7/-2.7/0/0.3");
    EXPECT_EQ(fill_script_vars("{missing} {g}{g}", vars), "{missing} 150150");
    EXPECT_EQ(fill_script_vars("{big}", vars), "9223372036854775807");
}

TEST(ScriptStatements, GoldManaWaveWeather) {
    ScriptMatch m({}, {});
    m.game.gold = 300.0f;
    // Taking 500 from 300 stops at 0 instead of going into debt.
    run(m, Block{block::Gold{num(-500)}});
    EXPECT_EQ(m.game.gold, 0.0f);
    m.game.gold = 0.0f;
    run(m, Block{block::Gold{num(10000)}});
    EXPECT_EQ(m.game.gold, 2000.0f);  // no treasury: room is 2000
    m.game.springs = 2;
    run(m, Block{block::Mana{num(1000)}});
    EXPECT_EQ(m.game.mana, 700.0f);
    run(m, Block{block::Mana{num(-5000)}});
    EXPECT_EQ(m.game.mana, 0.0f);

    m.game.mission = MissionState{};
    m.game.wave = 4;
    m.game.mission->wave_limit = 5;
    // The new limit counts from the wave already reached, 4 + 3 = 7, and not from the old limit of
    // 5. The wave timer drops to 0 as well.
    run(m, Block{block::Wave{num(3)}});
    EXPECT_EQ(m.game.mission->wave_limit, 7u);
    EXPECT_TRUE(m.game.mission->waves);
    EXPECT_EQ(m.game.wave_timer, 0.0f);
    // A limit of 0 is kept as it is; adding to it would turn it into a real limit of 7.
    m.game.mission->wave_limit = 0;
    run(m, Block{block::Wave{num(3)}});
    EXPECT_EQ(m.game.mission->wave_limit, 0u);
    // In 32 bits this sum would wrap around to 34, far below the current wave, so it must stop at
    // the maximum.
    m.game.wave = 0xFFFFFFF0u;
    m.game.mission->wave_limit = 1;
    run(m, Block{block::Wave{num(50)}});
    EXPECT_EQ(m.game.mission->wave_limit, 0xFFFFFFFFu);

    m.game.weather.strike_t = 9.0f;
    // A duration of 0 means practically without end, stored as a very large number of seconds. The
    // kind name is matched by exact case: the later "Storm" is unknown and gives kind 0, though
    // its 12 seconds still apply.
    run(m, Block{block::Weather{"storm", num(0)}});
    EXPECT_EQ(m.game.weather.kind, 3);
    EXPECT_EQ(m.game.weather.left, 1000000000.0f);
    EXPECT_EQ(m.game.weather.strike_t, 5.0f);
    run(m, Block{block::Weather{"Storm", num(12)}});
    EXPECT_EQ(m.game.weather.kind, 0);
    EXPECT_EQ(m.game.weather.left, 12.0f);
}

TEST(ScriptStatements, VarsMessagesAndEnd) {
    ScriptMatch m({}, {});
    m.game.viewer_side = 2;  // the script logs whatever seat the viewer holds
    // Each number is finite, but their sum overflows to infinity, which must be stored as 0.
    run(m, set_var("x", num(1e308)));
    run(m, add_var("x", num(1e308)));
    EXPECT_EQ(m.script().vars["x"], 0.0);
    run(m, add_var("y", num(2)));
    run(m, message("y={y}"));
    ASSERT_FALSE(m.game.log.empty());
    EXPECT_EQ(m.game.log.back(), (LogMessage{"msg.script", {"y=2"}}));
    run(m, Block{block::Objective{"get {y}"}});
    EXPECT_EQ(m.game.objective, "get 2");
    m.game.viewer_side = 0;
    run(m, Block{block::Hint{"h"}});
    EXPECT_EQ(m.game.log.back().key, "msg.script_hint");
    EXPECT_TRUE(m.sounded(31));
    // Winning shows in four places: the match state, the player's message log, a sound and the
    // script's own log.
    run(m, Block{block::Win{}});
    EXPECT_EQ(m.game.state, 1);
    EXPECT_EQ(m.game.log.back().key, "msg.mission_won");
    EXPECT_TRUE(m.sounded(25));
    ASSERT_FALSE(m.script().log.empty());
    EXPECT_EQ(m.script().log.back().text, "win");
}

TEST(ScriptStatements, CameraRevealTrigger) {
    MissionScripts s;
    // Both triggers share a name on purpose, to show which of them a Trigger statement reaches.
    s.triggers = {trigger_doc("a", TriggerKind{trigger::Slap{}}), trigger_doc("a", TriggerKind{trigger::Slap{}})};
    ScriptMatch m(s, {rect_zone("r", 2, 2, 5, 7)});
    run(m, Block{block::Camera{"r"}});
    // The zone covers whole tiles including its last ones, so the centre is (2 + 5 + 1) / 2 = 4
    // and (2 + 7 + 1) / 2 = 5. An unknown zone then clears the request instead of leaving the old
    // one.
    EXPECT_EQ(m.script().camera_request, (MapPoint{4.0f, 5.0f}));
    run(m, Block{block::Camera{"nowhere"}});
    EXPECT_FALSE(m.script().camera_request.has_value());
    m.game.map.explored.assign(64 * 64, false);
    run(m, Block{block::Reveal{"r"}});
    EXPECT_TRUE(m.game.map.explored[2 * 64 + 2]);
    EXPECT_FALSE(m.game.map.explored[0]);
    // Only the first trigger named "a" is changed. Enabling it again also clears its done flag so
    // that it can fire once more, while the second keeps both of its flags.
    m.script().done = {true, true};
    run(m, Block{block::Trigger{"a", false}});
    EXPECT_EQ(m.script().enabled, (std::vector<bool>{false, true}));
    run(m, Block{block::Trigger{"a", true}});
    EXPECT_EQ(m.script().enabled, (std::vector<bool>{true, true}));
    EXPECT_EQ(m.script().done, (std::vector<bool>{false, true}));
}

TEST(ScriptStatements, TerrainAndKill) {
    ScriptMatch m({}, {rect_zone("row", 1, 1, 3, 1), rect_zone("box", 0, 0, 5, 5)}, 8);
    // Of the three tiles in the row only the earth may turn to floor; the tower and the lava must
    // survive.
    m.at(1, 1).k = TileKind::Earth;
    m.at(2, 1).k = TileKind::Tower;
    m.at(3, 1).k = TileKind::Lava;
    run(m, Block{block::Terrain{"row", "floor"}});
    EXPECT_EQ(m.at(1, 1).k, TileKind::Floor);
    EXPECT_EQ(m.at(2, 1).k, TileKind::Tower);
    EXPECT_EQ(m.at(3, 1).k, TileKind::Lava);

    Ent& u = m.add_unit(UnitKind::Ogre, 1.5f, 1.5f);
    const uint32_t id = u.id;
    // The door stands on tile 1 * 8 + 1 = 9, under the unit. Turning that tile to rock must remove
    // the door and push the unit off. The unit is found again by its id, not through the old
    // reference.
    m.game.traps.push_back(Trap{.id = 99, .kind = TrapKind::WoodDoor, .tile = 1 * 8 + 1});
    run(m, Block{block::Terrain{"row", "rock"}});
    EXPECT_EQ(m.at(1, 1).k, TileKind::Rock);
    EXPECT_TRUE(m.game.traps.empty());
    const Ent& moved = m.game.ents[*unit_index(m.game, id)];
    EXPECT_NE(tile_at(moved.x, moved.y), 1u * 8 + 1);

    m.game.ents.clear();
    m.add_unit(UnitKind::Ogre, 4.5f, 4.5f);
    Ent& hero = m.add_unit(UnitKind::Knight, 4.5f, 4.5f);
    hero.hero = true;
    Ent& held = m.add_unit(UnitKind::Knight, 4.5f, 4.5f);
    held.held = true;
    m.add_unit(UnitKind::Ogre, 7.5f, 7.5f);
    // Side 1 takes the hero although its side field is 0. Side -1 then takes the remaining ogre in
    // the box, but spares the held unit and the one outside. Killed units stay in the list with
    // `alive` cleared, so the indices still hold.
    run(m, Block{block::Kill{"box", 1}});
    EXPECT_EQ(std::vector<bool>({m.game.ents[0].alive, m.game.ents[1].alive, m.game.ents[2].alive, m.game.ents[3].alive}),
              std::vector<bool>({true, false, true, true}));
    run(m, Block{block::Kill{"box", -1}});
    EXPECT_FALSE(m.game.ents[0].alive);
    EXPECT_TRUE(m.game.ents[2].alive);
    EXPECT_TRUE(m.game.ents[3].alive);
}

TEST(ScriptStatements, SpawnCountsLevelsNamesAndPlaces) {
    ScriptMatch m({}, {}, 32);
    m.game.map.core = TilePoint{10, 10};
    // Level 12 is cut to 10. The units stand on a circle of radius 3 around (11.5, 11.5), each 1.1
    // radians after the last: the first is at x = 11.5 + 3 = 14.5, and the second is shifted by a
    // further 0.15 in x. Each one gets its own entry under the name "guard".
    Block core_spawn{block::Spawn{0, "ogre", num(3), num(12), Place{place::Core{}}, "guard"}};
    run(m, core_spawn);
    ASSERT_EQ(m.game.ents.size(), 3u);
    EXPECT_EQ(m.game.ents[0].level, 10u);
    EXPECT_NEAR(m.game.ents[0].x, 14.5f, 1e-4);
    EXPECT_NEAR(m.game.ents[1].x, 11.5f + 3.0f * std::cos(1.1f) + 0.15f, 1e-4);
    EXPECT_NEAR(m.game.ents[2].y, 11.5f + 3.0f * std::sin(2.2f), 1e-4);
    EXPECT_EQ(m.script().names.size(), 3u);
    run(m, Block{block::Spawn{0, "ogre", num(50), num(0), Place{place::Event{}}, ""}});
    EXPECT_EQ(m.game.ents.size(), 3u);  // no event position
    // With a position the spawn works, but 50 is cut to 20 units, giving 3 + 20 = 23. Level 0 is
    // raised to 1.
    run(m, Block{block::Spawn{0, "ogre", num(50), num(0), Place{place::Event{}}, ""}}, EventInfo{{}, MapPoint{5.5f, 5.5f}});
    EXPECT_EQ(m.game.ents.size(), 23u);
    EXPECT_EQ(m.game.ents.back().level, 1u);
    // The count is drawn even when the kind names nothing.
    const uint32_t before = m.script().rng.state;
    run(m, Block{block::Spawn{0, "dragon", random_between(num(1), num(5)), num(1), Place{place::Core{}}, ""}});
    EXPECT_NE(m.script().rng.state, before);
    EXPECT_EQ(m.game.ents.size(), 23u);
}

}  // namespace
}  // namespace bm
