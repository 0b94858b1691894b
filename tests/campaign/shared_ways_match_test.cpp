// Played matches in which many searches seek one goal in one step: hero waves setting out across a
// 256 map for a Core, and a wave's entries tried one after another against the Gate. Played with
// every answer from a shared table checked against the search alone; in every step in which ten
// searches or more were answered from a table, the map was worked through once for each goal
// sought, and at most once more.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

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
    uint64_t by;      // steps played, from the match's start
    size_t crowds;    // the steps in which a crowd seeks one goal by then
};

// Free 256 Medium, seed 130 with the Gate: a hero wave sets out every ten minutes or so, some
// twenty heroes digging their ways to a Core across the map (in step 68 439 to Rival1's, some 600
// tiles each). Free 256 Easy, seed 129 (the rival table's match with the Gate): the waves too, and
// in step 68 336 a wave's dozen entries each tried with a tunnel to a Gate it may not enter.
const CrowdedStep crowded_steps[] = {
    {"hero_waves_for_far_cores", 130, Opponents::Gate, 1, 68500, 3},
    {"hero_waves_and_entries_tried_against_the_gate", 129, Opponents::Any, 0, 68400, 3},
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
    // The steps in which ten searches or more were answered from a table, and what was done in them.
    struct Crowded {
        uint64_t step = 0;
        uint64_t answered = 0;
        uint64_t tables = 0;
        uint64_t whole_map = 0;
    };
    std::vector<Crowded> crowded;
    while (match.step < c.by && match.game.state == 0) {
        const SharedWays before = ways;
        const SearchTally worked = search_tally();
        const uint64_t step = match.step;
        run_headless_steps(match, 1);
        if (ways.answered - before.answered < 10) continue;
        crowded.push_back(Crowded{step, ways.answered - before.answered, ways.tables - before.tables,
                                  search_tally().whole_map - worked.whole_map});
    }
    EXPECT_EQ(match.game.state, 0);
    EXPECT_EQ(ways.disagreements, 0u);
    EXPECT_GE(crowded.size(), c.crowds);
    for (const Crowded& step : crowded) {
        SCOPED_TRACE("step " + std::to_string(step.step));
        // One goal, sought by diggers and by flyers over water: two tables at most.
        EXPECT_LE(step.tables, 2u);
        // One search out from each goal, and at most one other unit's search of its own.
        EXPECT_LE(step.whole_map, step.tables + 1);
    }
}

std::string step_name(const testing::TestParamInfo<CrowdedStep>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Played, SharedWaysMatch, testing::ValuesIn(crowded_steps), step_name);

}  // namespace
}  // namespace bm
