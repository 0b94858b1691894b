// A free game with a hand-made mission script plays out headless: its triggers fire, the script
// wins the match, and the same seed gives the same match and the same script log.
#include "rules/hash.h"
#include "script_mission_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bm {
namespace {

TEST(ScriptMission, TenMinutesEndInTheScriptsWinTheSameWayTwice) {
    test::HeadlessMatch a = test::raid_match(11);
    test::HeadlessMatch b = test::raid_match(11);
    run_headless_steps(a, 30000);
    run_headless_steps(b, 30000);
    EXPECT_EQ(a.game.state, 1);
    ASSERT_TRUE(a.game.script);
    const auto& log = a.game.script->log;
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const ScriptLogEntry& e) { return e.text == "raid"; }));
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const ScriptLogEntry& e) { return e.text == "arrive"; }));
    EXPECT_EQ(log.back().text, "win");
    EXPECT_GE(a.game.script->vars.at("seen"), 4.0);
    EXPECT_EQ(a.game.objective, "See 4 raiders");
    EXPECT_TRUE(std::any_of(a.game.ents.begin(), a.game.ents.end(),
                            [](const Ent& e) { return e.kind == UnitKind::Kobold && e.level == 2; }));
    EXPECT_EQ(game_state_hash(a.game), game_state_hash(b.game));
    EXPECT_EQ(a.game.script->log, b.game.script->log);
}

}  // namespace
}  // namespace bm
