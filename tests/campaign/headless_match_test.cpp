// Headless free games: the same seed and commands give the same match; the economy turns.
#include "campaign/headless_match.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace bm {
namespace {

HeadlessMatchSetup setup_for(uint32_t seed, uint64_t steps) {
    HeadlessMatchSetup setup;
    setup.seed = seed;
    setup.settings.map_w = 96;
    setup.settings.map_h = 80;
    setup.steps = steps;
    setup.claim_first_portal = true;
    return setup;
}

// The opening needs the map's core; a start with the same seed gives the same one.
HeadlessMatchSetup with_opening(HeadlessMatchSetup setup) {
    SkirmishStart s = start_skirmish(seed_with_opponents(setup.seed, setup.opponents), setup.settings);
    setup.script = opening_script(s.game);
    return setup;
}

TEST(HeadlessMatch, TheSameSeedAndCommandsGiveTheSameHash) {
    for (Opponents o : {Opponents::Gate, Opponents::Rivals}) {
        HeadlessMatchSetup setup = setup_for(31, 6000);
        setup.opponents = o;
        setup = with_opening(setup);
        HeadlessMatchResult a = run_headless_match(setup);
        HeadlessMatchResult b = run_headless_match(setup);
        EXPECT_EQ(a.hash, b.hash);
        EXPECT_EQ(a.messages, b.messages);
        EXPECT_EQ(a.gate, o == Opponents::Gate);
        setup.script.erase(setup.script.begin());  // no lair: another course
        EXPECT_NE(run_headless_match(setup).hash, a.hash);
    }
}

TEST(HeadlessMatch, CreaturesArriveOnceALairAndAFarmExist) {
    HeadlessMatchSetup bare = setup_for(8, 8000);  // past the first payday at 150 s
    HeadlessMatchResult none = run_headless_match(bare);
    EXPECT_EQ(none.totals.creatures, 0u);
    EXPECT_NE(std::find(none.messages.begin(), none.messages.end(), "hint.portal_no_lair"), none.messages.end());

    HeadlessMatchResult built = run_headless_match(with_opening(bare));
    EXPECT_GT(built.totals.creatures, 0u);
    EXPECT_EQ(built.totals.workers, 5u);  // four at the start and one summoned
    EXPECT_LT(built.totals.gold, none.totals.gold);
    EXPECT_GT(built.totals.room_tiles, none.totals.room_tiles);
    auto said = [&](const char* key) {
        return std::find(built.messages.begin(), built.messages.end(), key) != built.messages.end();
    };
    EXPECT_TRUE(said("msg.creature_arrived"));
    EXPECT_TRUE(said("msg.payday_soon"));
    EXPECT_TRUE(said("msg.payday_walk"));
    EXPECT_TRUE(said("msg.mark_guard"));
}

}  // namespace
}  // namespace bm
