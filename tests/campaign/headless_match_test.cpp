// Headless free games: the same seed and commands give the same match; the economy turns.
#include "campaign/headless_match.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace bm {
namespace {

HeadlessMatchSpec spec_for(uint32_t seed, uint64_t steps) {
    HeadlessMatchSpec spec;
    spec.seed = seed;
    spec.settings.map_w = 96;
    spec.settings.map_h = 80;
    spec.steps = steps;
    spec.claim_first_portal = true;
    return spec;
}

// The opening needs the map's core; a start with the same seed gives the same one.
HeadlessMatchSpec with_opening(HeadlessMatchSpec spec) {
    SkirmishStart s = start_skirmish(seed_with_opponents(spec.seed, spec.opponents), spec.settings);
    spec.script = opening_script(s.game);
    return spec;
}

TEST(HeadlessMatch, TheSameSeedAndCommandsGiveTheSameHash) {
    for (Opponents o : {Opponents::Gate, Opponents::Rivals}) {
        HeadlessMatchSpec spec = spec_for(31, 6000);
        spec.opponents = o;
        spec = with_opening(spec);
        HeadlessMatchResult a = run_headless_match(spec);
        HeadlessMatchResult b = run_headless_match(spec);
        EXPECT_EQ(a.hash, b.hash);
        EXPECT_EQ(a.messages, b.messages);
        EXPECT_EQ(a.gate, o == Opponents::Gate);
        spec.script.erase(spec.script.begin());  // no lair: another course
        EXPECT_NE(run_headless_match(spec).hash, a.hash);
    }
}

TEST(HeadlessMatch, CreaturesArriveOnceALairAndAFarmExist) {
    HeadlessMatchSpec bare = spec_for(8, 8000);  // past the first payday at 150 s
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
