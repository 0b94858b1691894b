// Tests for the co-operative fit of a mission and the resume point of a stored run.
#include "campaign/coop_fit.h"

#include "campaign/progress.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace bm {
namespace {

// An empty block under tick is enough for the mission to count as scripted.
MissionDoc mission(uint64_t w, uint64_t h, std::vector<std::string> goals, bool script = false) {
    MissionDoc m;
    m.size = {w, h};
    m.goals = std::move(goals);
    if (script) m.scripts.tick.push_back(Block{});
    return m;
}

// Both sides must reach 72, and there must be a goal besides Rivals or, with no goals, a script. A
// script does not make up for a map that is too small.
TEST(CoopFit, SizeAndGoalsDecide) {
    struct Case {
        MissionDoc m;
        bool fits;
    };
    const Case cases[] = {
        {mission(72, 72, {"KillAll"}), true},
        {mission(72, 64, {"KillAll"}), false},
        {mission(64, 96, {"KillAll"}), false},
        {mission(96, 96, {"Rivals"}), false},
        {mission(96, 96, {"Rivals", "Survive(3)"}), true},
        {mission(96, 96, {}), false},
        {mission(96, 96, {}, true), true},  // a boss mission run by its script
        {mission(64, 64, {}, true), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(mission_fits_coop(cases[i].m), cases[i].fits) << i;
}

TEST(CoopResume, NeedsAStoredRunWhoseNextMissionFits) {
    // mkdtemp writes the final name into this array, so it must be writable and not a string
    // literal.
    char pattern[] = "/tmp/bm_coopfit_XXXXXX";
    const std::filesystem::path root = mkdtemp(pattern);
    setenv("BRYNDLEMARCH_DATA", root.c_str(), 1);
    KeyValueStore store;
    CampaignDoc doc;
    doc.name = "League";
    // Mission 0 fits and mission 1 is too small, so moving next through 0, 1 and 2 covers a good
    // resume, a mission that does not fit and an index past the end.
    doc.missions = {mission(96, 96, {"KillAll"}), mission(64, 64, {"KillAll"})};
    EXPECT_FALSE(resume_coop_campaign(store, doc));

    CampaignProgress run = new_coop_progress(2, 1000.0);
    run.next = 0;
    run.run_seed = 77;
    // The run is stored under the document's own name, which ties the two together. The resume
    // point must then repeat the run's next mission and its seed.
    save_coop_progress(store, "League", run);
    const std::optional<CoopResumePoint> point = resume_coop_campaign(store, doc);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->mission, 0u);
    EXPECT_EQ(point->seed, 77u);

    run.next = 1;  // too small for co-operative play
    save_coop_progress(store, "League", run);
    EXPECT_FALSE(resume_coop_campaign(store, doc));
    run.next = 2;  // beyond the missions
    save_coop_progress(store, "League", run);
    EXPECT_FALSE(resume_coop_campaign(store, doc));
    std::error_code ec;
    // The error_code overload keeps a failed clean-up from throwing out of the test.
    std::filesystem::remove_all(root, ec);
    // The environment belongs to the whole process, so the variable is cleared for tests that run
    // later.
    unsetenv("BRYNDLEMARCH_DATA");
}

}  // namespace
}  // namespace bm
