/*
 * Drives run_mission_script and watches the threads, variables and log it leaves in the script
 * state. Most tests build a MissionScripts, wrap it in a ScriptMatch and step with next_run, which
 * lands on the ticks where the interpreter works. Scripts count their own steps with add_var, and
 * var_of reads the result. The last two tests instead mark the script as started and push threads
 * by hand, to reach states that are awkward to script.
 */
#include "rules/script_run.h"

#include "script_fixture.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using namespace test;

// Looks the name up with find, since operator[] would insert it. A variable that was never set
// reads as 0, as it does in the evaluator.
double var_of(ScriptMatch& m, const std::string& name) {
    const auto it = m.script().vars.find(name);
    return it == m.script().vars.end() ? 0.0 : it->second;
}

// run_mission_script is called directly here, so the tick is chosen freely and the clock stays
// still. Tick 6 fails the gate, tick 5 fails because the match is over, and tick 10 passes
// although the match is paused.
TEST(ScriptRun, GateRunsOnEveryFifthTickOnlyWhileTheMatchRuns) {
    MissionScripts s;
    s.start = {add_var("n", num(1))};
    ScriptMatch m(s);
    m.game.tick = 6;
    run_mission_script(m.game);
    EXPECT_FALSE(m.script().started);
    m.game.tick = 5;
    m.game.state = 1;
    run_mission_script(m.game);
    EXPECT_FALSE(m.script().started);
    m.game.state = 0;
    m.game.paused = true;
    m.game.tick = 10;
    run_mission_script(m.game);
    EXPECT_TRUE(m.script().started);
    EXPECT_EQ(var_of(m, "n"), 1.0);
}

// The first run starts the start section and sets the next once-a-second point to 0.1 + 1 = 1.1.
// Triggers wait for the second run, and the tick and victory sections wait for 1.1.
TEST(ScriptRun, FirstRunStartsOnlyTheStartSection) {
    MissionScripts s;
    s.start = {wait_for(100)};
    s.tick = {add_var("ticks", num(1)), wait_for(5)};
    s.victory = {add_var("v", num(1))};
    s.triggers = {trigger_doc("t", TriggerKind{trigger::Timer{0.0, false}}, {add_var("fired", num(1))})};
    ScriptMatch m(s);
    m.next_run();
    ASSERT_EQ(m.script().threads.size(), 1u);
    EXPECT_EQ(m.script().threads[0].src.kind, ThreadSrcKind::Start);
    EXPECT_TRUE(m.script().log.empty());
    EXPECT_FLOAT_EQ(m.script().next_second, 1.1f);
    m.next_run();  // time 0.2: the timer fires
    EXPECT_EQ(var_of(m, "fired"), 1.0);
    EXPECT_EQ(var_of(m, "ticks"), 0.0);
    while (m.game.time < 1.1f) m.next_run();
    EXPECT_EQ(var_of(m, "ticks"), 1.0);
    EXPECT_EQ(var_of(m, "v"), 1.0);
    // The tick thread began near 1.1 and waits 5 seconds, so at about 4.1 it is still alive and
    // must not be started again. Victory ends within its run, so three more seconds add three to
    // its count.
    for (int i = 0; i < 30; ++i) m.next_run();  // 3 more seconds: the tick thread still waits
    EXPECT_EQ(var_of(m, "ticks"), 1.0);
    EXPECT_EQ(var_of(m, "v"), 4.0);  // victory restarts every second once ended
}

TEST(ScriptRun, RepeatCounts) {
    // The count is rounded and then held between 0 and 100: 2.5 becomes 3, 0.4 becomes 0, 1000
    // becomes 100 and -7 becomes 0. Even 100 passes finish within a single run.
    for (auto [times, want] : std::vector<std::pair<double, double>>{{2.5, 3}, {0.4, 0}, {1000, 100}, {-7, 0}}) {
        SCOPED_TRACE(times);
        MissionScripts s;
        s.start = {repeat(times, {add_var("c", num(1))})};
        ScriptMatch m(s);
        m.next_run();
        EXPECT_EQ(var_of(m, "c"), want);
        EXPECT_TRUE(m.script().threads.empty());
    }
}

TEST(ScriptRun, WaitIsClamped) {
    // A wait lasts at least 0.1 seconds, one interpreter run, and at most 36000. The wake field is
    // an absolute match time, so the clamped wait is added to the current time.
    for (auto [secs, want] : std::vector<std::pair<double, float>>{{0, 0.1f}, {-3, 0.1f}, {100000, 36000.0f}}) {
        SCOPED_TRACE(secs);
        MissionScripts s;
        s.start = {wait_for(secs)};
        ScriptMatch m(s);
        m.next_run();
        ASSERT_EQ(m.script().threads.size(), 1u);
        EXPECT_FLOAT_EQ(m.script().threads[0].wake, m.game.time + want);
    }
}

TEST(ScriptRun, LongSectionsResumeOverRuns) {
    MissionScripts s;
    // A thread executes at most 2000 statements in a run, so 5000 take three runs: 2000, 4000,
    // then 5000. On reaching the limit it keeps its place and gets the current time as its wake
    // time, which makes it due at the next run.
    s.start.assign(5000, add_var("c", num(1)));
    ScriptMatch m(s);
    m.next_run();
    EXPECT_EQ(var_of(m, "c"), 2000.0);
    ASSERT_EQ(m.script().threads.size(), 1u);
    EXPECT_EQ(m.script().threads[0].wake, m.game.time);
    m.next_run();
    EXPECT_EQ(var_of(m, "c"), 4000.0);
    m.next_run();
    EXPECT_EQ(var_of(m, "c"), 5000.0);
    EXPECT_TRUE(m.script().threads.empty());
}

TEST(ScriptRun, UntilAndDoUntilAndIf) {
    MissionScripts s;
    // Until tests before its body, so a condition that already holds skips it; DoUntil tests
    // afterwards, so its body runs once. The third loop stops when k reaches 4. If takes any
    // nonzero value as true, here 0.5.
    s.start = {
        Block{block::Until{num(1), {add_var("until", num(1))}}},
        Block{block::DoUntil{num(1), {add_var("do", num(1))}}},
        Block{block::Until{cmp(">=", var("k"), num(4)), {add_var("k", num(1))}}},
        Block{block::If{num(0.5), {add_var("then", num(1))}, {add_var("else", num(1))}}},
    };
    ScriptMatch m(s);
    m.next_run();
    EXPECT_EQ(var_of(m, "until"), 0.0);
    EXPECT_EQ(var_of(m, "do"), 1.0);
    EXPECT_EQ(var_of(m, "k"), 4.0);
    EXPECT_EQ(var_of(m, "then"), 1.0);
    EXPECT_EQ(var_of(m, "else"), 0.0);
}

TEST(ScriptRun, LogKeepsTheNewestSixty) {
    MissionScripts s;
    s.triggers = {trigger_doc("slap", TriggerKind{trigger::Slap{}}, {}, false)};
    ScriptMatch m(s);
    m.next_run();
    // The events are added after the first run, which is spent on starting the script. Each of the
    // 61 fires the repeating trigger and writes a log entry, one more than the log keeps.
    m.script().events.assign(61, ScriptEvent{ScriptEventKind::Slap, ""});
    m.next_run();
    EXPECT_EQ(m.script().log.size(), 60u);
    EXPECT_TRUE(m.script().events.empty());
    EXPECT_LE(m.script().threads.size(), 64u);
}

TEST(ScriptRun, WinEndsTheThreadAndDropsTheDueOnes) {
    MissionScripts s;
    s.start = {Block{block::Win{}}, add_var("after", num(1))};
    s.triggers = {trigger_doc("slap", TriggerKind{trigger::Slap{}}, {add_var("slapped", num(1))})};
    ScriptMatch m(s);
    // Marking the script as started stops the run from queueing the start section again, and the
    // far next_second keeps the once-a-second sections out. Only the three threads below can then
    // act.
    m.script().started = true;
    m.script().threads.push_back(Thread{ThreadSrc{ThreadSrcKind::Start, 0}, {Frame{}}, 0.0f, {}});
    m.script().threads.push_back(Thread{ThreadSrc{ThreadSrcKind::Trigger, 0}, {Frame{}}, 0.0f, {}});
    // This thread is not due until 50, so winning leaves it in the list. The second thread is due
    // in the same run as the win and is dropped before it can set slapped.
    m.script().threads.push_back(Thread{ThreadSrc{ThreadSrcKind::Trigger, 0}, {Frame{}}, 50.0f, {}});
    m.script().next_second = 1000.0f;
    m.next_run();
    EXPECT_EQ(m.game.state, 1);
    EXPECT_EQ(var_of(m, "after"), 0.0);
    EXPECT_EQ(var_of(m, "slapped"), 0.0);
    ASSERT_EQ(m.script().threads.size(), 1u);
    EXPECT_EQ(m.script().threads[0].wake, 50.0f);
}

TEST(ScriptRun, BrokenPathsEndThreadsQuietly) {
    MissionScripts s;
    s.start = {add_var("a", num(1))};
    ScriptMatch m(s);
    m.script().started = true;
    m.script().next_second = 1000.0f;
    // The start section holds one plain statement, so none of these three frames leads to a place
    // where a thread can continue. The fourth thread names trigger 3 in a script that has no
    // triggers. All four must vanish without running anything, which is why `a` stays 0.
    Frame odd;
    odd.lp = {0};
    Frame far;
    far.lp = {7, 0};
    Frame into_plain;
    into_plain.lp = {0, 0};
    m.script().threads.push_back(Thread{ThreadSrc{ThreadSrcKind::Start, 0}, {odd}, 0.0f, {}});
    m.script().threads.push_back(Thread{ThreadSrc{ThreadSrcKind::Start, 0}, {far}, 0.0f, {}});
    m.script().threads.push_back(Thread{ThreadSrc{ThreadSrcKind::Start, 0}, {into_plain}, 0.0f, {}});
    m.script().threads.push_back(Thread{ThreadSrc{ThreadSrcKind::Trigger, 3}, {Frame{}}, 0.0f, {}});
    m.next_run();
    EXPECT_TRUE(m.script().threads.empty());
    EXPECT_EQ(var_of(m, "a"), 0.0);
}

}  // namespace
}  // namespace bm
