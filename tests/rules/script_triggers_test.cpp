/*
 * Checks when triggers fire, comparing one interpreter run with the next. Most tests make a first
 * run to record a baseline, change the game by hand, run again and count firings by name in the
 * script log. Two tests call detect_firings directly instead, because they need the unit kind and
 * position carried by each firing. Triggers that should be able to fire repeatedly are built with
 * `once` off, so that a single firing proves the detection and not the one-shot rule.
 */
#include "rules/script_triggers.h"

#include "script_fixture.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using namespace test;

// Each firing logs the trigger's name, so equal texts are counted. The log keeps only its newest
// 60 entries, so this suits short scripts alone.
size_t fired(ScriptMatch& m, const std::string& name) {
    size_t n = 0;
    for (const ScriptLogEntry& e : m.script().log) n += e.text == name;
    return n;
}

TEST(ScriptTriggers, RoomBuiltMatchesExactNames) {
    MissionScripts s;
    s.triggers = {trigger_doc("exact", TriggerKind{trigger::RoomBuilt{"Treasury"}}, {}, false),
                  trigger_doc("lower", TriggerKind{trigger::RoomBuilt{"treasury"}}, {}, false),
                  trigger_doc("any", TriggerKind{trigger::RoomBuilt{""}}, {}, false)};
    ScriptMatch m(s);
    m.next_run();
    // Two rooms appear between runs, yet each matching trigger fires once, and the run after that
    // finds no change. Names are compared by exact case, so "treasury" does not match, while an
    // empty name accepts the room.
    m.game.counts[0] += 2;
    m.next_run();
    m.next_run();
    EXPECT_EQ(fired(m, "exact"), 1u);
    EXPECT_EQ(fired(m, "lower"), 0u);
    EXPECT_EQ(fired(m, "any"), 1u);
}

TEST(ScriptTriggers, Timers) {
    MissionScripts s;
    s.triggers = {trigger_doc("zero", TriggerKind{trigger::Timer{0.0, false}}),
                  trigger_doc("every", TriggerKind{trigger::Timer{30.0, true}}, {}, false)};
    ScriptMatch m(s);
    m.next_run();
    EXPECT_EQ(fired(m, "zero"), 0u);
    // Even a timer of 0 seconds has to wait for the second run.
    m.next_run();
    EXPECT_EQ(fired(m, "zero"), 1u);
    std::vector<float> times;
    while (m.game.time < 95.0f) {
        m.next_run();
        // The newest entry stays in the log over many runs, so its time is compared with the last
        // one collected; otherwise one firing would be recorded again at every step.
        if (!m.script().log.empty() && m.script().log.back().text == "every" &&
            (times.empty() || times.back() != m.script().log.back().time))
            times.push_back(m.script().log.back().time);
    }
    ASSERT_EQ(times.size(), 3u);
    // A timer is checked every 0.1 seconds, so it can be late by about that much but must not be
    // early. The small extra margin absorbs the rounding of the summed clock.
    EXPECT_NEAR(times[0], 30.0f, 0.11f);
    EXPECT_GE(times[0], 30.0f);
    EXPECT_NEAR(times[1], 60.0f, 0.11f);
    EXPECT_NEAR(times[2], 90.0f, 0.11f);
    EXPECT_EQ(fired(m, "zero"), 1u);
}

TEST(ScriptTriggers, CaptiveDiesButHeldDoesNot) {
    MissionScripts s;
    s.triggers = {trigger_doc("dies", TriggerKind{trigger::UnitDies{-1, "", ""}}, {}, false)};
    ScriptMatch m(s);
    const uint32_t a = m.add_unit(UnitKind::Ogre, 3.5f, 3.5f).id;
    m.add_unit(UnitKind::Ogre, 4.5f, 3.5f);
    m.next_run();
    // Being taken captive counts as dying for this trigger, while being held does not. Both
    // changes happen between the same two runs, so exactly one firing must come out, carrying the
    // first unit's kind and position.
    m.game.ents[0].captive = 1;
    m.game.ents[1].held = true;
    // The script state lives inside m.game, so the copy separates the game that is read from the
    // script state passed next to it.
    const Game snapshot = m.game;
    const auto firings = detect_firings(snapshot, m.script());
    ASSERT_EQ(firings.size(), 1u);
    EXPECT_EQ(firings[0].ev.kind, UnitKind::Ogre);
    EXPECT_EQ(firings[0].ev.pos, (MapPoint{3.5f, 3.5f}));
    (void)a;
}

TEST(ScriptTriggers, NamedDeathsOnlyForNamedUnits) {
    MissionScripts s;
    s.triggers = {trigger_doc("boss", TriggerKind{trigger::UnitDies{-1, "", "boss"}})};
    ScriptMatch m(s);
    m.add_unit(UnitKind::Ogre, 3.5f, 3.5f);
    const uint32_t boss = m.add_unit(UnitKind::Ogre, 4.5f, 3.5f).id;
    // A name is tied to a unit only through its id in this list. The entry is added by hand here,
    // in place of a Spawn statement with a name.
    m.script().names.push_back(SpawnedName{"boss", boss});
    m.next_run();
    m.game.ents[0].alive = false;
    m.next_run();
    EXPECT_EQ(fired(m, "boss"), 0u);
    m.game.ents[1].alive = false;
    m.next_run();
    EXPECT_EQ(fired(m, "boss"), 1u);
}

TEST(ScriptTriggers, ZoneCountTrueAtStartFiresOnlyAfterFallingAndRising) {
    MissionScripts s;
    s.triggers = {trigger_doc("three", TriggerKind{trigger::ZoneCount{"z", 1, "", ">=", 3.0}}, {}, false)};
    ScriptMatch m(s, {rect_zone("z", 0, 0, 4, 4)});
    // The hero flag makes these units count for side 1, the side the trigger asks for, although
    // add_unit gives them side 0.
    for (int i = 0; i < 3; ++i) m.add_unit(UnitKind::Knight, 1.5f, 1.5f).hero = true;
    m.next_run();
    m.next_run();
    EXPECT_EQ(fired(m, "three"), 0u);
    // The condition already held at the start, so it must first become false. Moving one hero out
    // lowers the count to 2, and bringing it back to 3 is the rise that fires.
    m.game.ents[0].x = 10.5f;
    m.next_run();
    EXPECT_EQ(fired(m, "three"), 0u);
    m.game.ents[0].x = 2.5f;
    m.next_run();
    EXPECT_EQ(fired(m, "three"), 1u);
}

TEST(ScriptTriggers, SpellsSlapsAndResearch) {
    MissionScripts s;
    s.triggers = {trigger_doc("spell", TriggerKind{trigger::SpellCast{""}}, {}, false),
                  trigger_doc("eye", TriggerKind{trigger::SpellCast{"Eye"}}, {}, false),
                  trigger_doc("research", TriggerKind{trigger::Research{}}, {}, false)};
    ScriptMatch m(s);
    m.game.known = {true, false, false};
    m.next_run();
    // Events are handled one by one, so a single run can fire the same trigger several times:
    // three spells fire the unnamed trigger three times, and the slap is ignored by it. Research
    // compares what is known before and after instead, so two new entries give one firing.
    m.script().events = {ScriptEvent{ScriptEventKind::Spell, "Eye"}, ScriptEvent{ScriptEventKind::Spell, "Haste"},
                         ScriptEvent{ScriptEventKind::Spell, "Quake"}, ScriptEvent{ScriptEventKind::Slap, ""}};
    m.game.known = {true, true, true};
    m.next_run();
    EXPECT_EQ(fired(m, "spell"), 3u);
    EXPECT_EQ(fired(m, "eye"), 1u);
    EXPECT_EQ(fired(m, "research"), 1u);
}

TEST(ScriptTriggers, ZoneEnterAtSecondRunAndLeave) {
    MissionScripts s;
    s.triggers = {trigger_doc("in", TriggerKind{trigger::ZoneEnter{"z", -1, "worker"}}, {}, false),
                  trigger_doc("out", TriggerKind{trigger::ZoneLeave{"z", -1, ""}}, {}, false)};
    ScriptMatch m(s, {circle_zone("z", 5, 5)});
    // The worker stands in the zone from the beginning and still counts as entering at the second
    // look, unlike a zone count that is true from the start.
    m.add_unit(UnitKind::Worker, 5.5f, 5.5f);
    m.next_run();
    const Game g = m.game;
    auto firings = detect_firings(g, m.script());
    ASSERT_EQ(firings.size(), 1u);
    EXPECT_EQ(firings[0].trigger, 0u);
    EXPECT_EQ(firings[0].ev.kind, UnitKind::Worker);
    // With the unit gone there is nothing left to read its kind or position from, so the leave
    // firing carries neither.
    m.game.ents.clear();  // gone from the game as it left
    const Game g2 = m.game;
    firings = detect_firings(g2, m.script());
    ASSERT_EQ(firings.size(), 1u);
    EXPECT_EQ(firings[0].trigger, 1u);
    EXPECT_FALSE(firings[0].ev.kind.has_value());
    EXPECT_FALSE(firings[0].ev.pos.has_value());
}

TEST(ScriptTriggers, LineCrossOnlyWithinTheSegment) {
    MissionScripts s;
    s.triggers = {trigger_doc("cross", TriggerKind{trigger::LineCross{"l", -1, ""}}, {}, false)};
    ScriptMatch m(s, {line_zone("l", 5, 0, 5, 10)});
    m.add_unit(UnitKind::Ogre, 4.0f, 13.0f);  // beyond the end: t about 1.25
    m.add_unit(UnitKind::Ogre, 4.0f, 5.0f);
    m.next_run();
    m.next_run();
    // Both units make the same move from x = 4 to x = 7, but only the one at y = 5 passes between
    // the ends of the line. The run after the crossing sees them standing still and must not fire
    // again.
    m.game.ents[0].x = 7.0f;
    m.game.ents[1].x = 7.0f;
    m.next_run();
    m.next_run();
    EXPECT_EQ(fired(m, "cross"), 1u);
    // The trigger has an empty script, so its firing is logged but leaves no thread behind.
    EXPECT_EQ(m.script().threads.size(), 0u);
}

}  // namespace
}  // namespace bm
