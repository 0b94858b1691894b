// rival_table: the rival trial's table as a check, one match a test so that they run side by
// side: free games of 64 to 256 tiles and the missions that set rivals against the player, the
// player playing only its opening, then the opening's rows (the default free game with 60 seeds at
// Medium and 20 at Easy and Hard, 128 with 8, and the 256 whose rival once stopped growing). Each
// prints its rows, the workers killed early or again, and what it breaks of the promises.
#include "campaign/rival_trial.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace bm {
namespace {

class RivalTable : public testing::TestWithParam<size_t> {};

TEST_P(RivalTable, AttacksArriveAndNoMarcherSleepsBesideAnEnemy) {
    const std::vector<RivalTrialCase> cases = rival_trial_cases();
    ASSERT_LT(GetParam(), cases.size());
    const std::vector<RivalTrialRow> rows = play_rival_trial(cases[GetParam()]);
    std::printf("%s", rival_trial_table(rows).c_str());
    for (const std::string& fault : rival_trial_faults(rows, true)) ADD_FAILURE() << fault;
}

std::string case_label(const testing::TestParamInfo<size_t>& info) {
    const std::vector<RivalTrialCase> cases = rival_trial_cases();
    const RivalTrialCase& c = cases[info.param];
    if (c.mission) return "mission_" + std::to_string(*c.mission + 1);
    const char* level = c.difficulty == 0 ? "easy" : c.difficulty == 1 ? "medium" : "hard";
    return "free_" + std::to_string(c.size) + "_seed_" + std::to_string(c.seed) + "_" + level;
}

INSTANTIATE_TEST_SUITE_P(Trial, RivalTable, testing::Range<size_t>(0, rival_trial_cases().size()), case_label);

}  // namespace
}  // namespace bm
