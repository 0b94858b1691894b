// Played matches in which many searches seek one goal in one step: a hero wave setting out across
// a 256 map for a rival's Core, and a wave's entries tried one after another against the Gate.
// Played whole with every answer from a shared table checked against the search alone; in the step
// itself the searches share one table and work through the map at most once more.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "campaign/headless_match.h"
#include "campaign/rival_trial.h"
#include "world/paths.h"

namespace bm {
namespace {

struct CrowdedStep {
    const char* name;
    uint32_t seed;
    Opponents opponents;
    uint8_t difficulty;
    uint64_t step;  // the step, from the match's start, in which the crowd seeks its goal
};

// Free 256 Medium, seed 130 with the Gate: some twenty heroes set out for Rival1's Core, each
// digging its way of some 600 tiles across the map. Free 256 Easy, seed 129 (the rival table's
// match with the Gate): a wave's dozen entries are each tried with a tunnel to a Gate it may not
// enter.
const CrowdedStep crowded_steps[] = {
    {"hero_wave_for_a_far_core", 130, Opponents::Gate, 1, 68439},
    {"wave_entries_tried_against_the_gate", 129, Opponents::Any, 0, 68336},
};

// A failing case is named by its match.
void PrintTo(const CrowdedStep& c, std::ostream* out) { *out << c.name; }

class SharedWaysMatch : public testing::TestWithParam<CrowdedStep> {};

TEST_P(SharedWaysMatch, TheCrowdWorksThroughTheMapOnceAndEveryWayIsTheSearchesOwn) {
    const CrowdedStep& c = GetParam();
    HeadlessMatchSetup setup;
    setup.seed = c.seed;
    setup.settings.map_w = setup.settings.map_h = 256;
    setup.settings.difficulty = c.difficulty;
    setup.opponents = c.opponents;
    HeadlessMatch match = start_headless_match(setup);
    match.script = rival_trial_opening(match.game);
    SharedWays& ways = shared_ways();
    ways = SharedWays{};
    ways.check = true;
    run_headless_steps(match, c.step);
    ASSERT_EQ(match.game.state, 0);
    EXPECT_EQ(ways.disagreements, 0u);
    EXPECT_GT(ways.answered, 0u);

    ways = SharedWays{};
    const SearchTally before = search_tally();
    run_headless_steps(match, 1);
    const uint64_t whole_map = search_tally().whole_map - before.whole_map;
    // The table's own search out from the goal, and at most one other unit's search of its own.
    EXPECT_LE(whole_map, 2u);
    EXPECT_EQ(ways.tables, 1u);
    EXPECT_GE(ways.answered, 10u);
}

std::string step_name(const testing::TestParamInfo<CrowdedStep>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Played, SharedWaysMatch, testing::ValuesIn(crowded_steps), step_name);

}  // namespace
}  // namespace bm
