// Tests of making a mission's interpreter state and keeping a loaded one runnable.
#include "script/script_state.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bm {
namespace {

TEST(ScriptState, RandomStateFollowsMissionAndSeed) {
    // Both products are 0 here, so the 1 comes from setting the low bit.
    EXPECT_EQ(script_rng_seed(0, 0), 1u);
    EXPECT_EQ(script_rng_seed(1, 0), 40503u);
    EXPECT_EQ(script_rng_seed(0, 1), 2654435761u);
    // Wrapping arithmetic, the index's low 32 bits only, the low bit always set.
    EXPECT_EQ(script_rng_seed(2, 3), (2u * 40503u + 3u * 2654435761u) | 1u);
    EXPECT_EQ(script_rng_seed((uint64_t{1} << 32) + 1, 0), 40503u);
    // The product 5308871522 wraps to 1013904226, which is even, so setting the low bit gives
    // 1013904227.
    EXPECT_EQ(script_rng_seed(0, 2), (2u * 2654435761u) | 1u);
}

TEST(ScriptState, FreshStateHasOneEntryPerTrigger) {
    MissionScripts scripts;
    scripts.triggers = {TriggerDoc{.name = "a", .enabled = false},
                        TriggerDoc{.name = "b", .enabled = true}};
    const ScriptState s = make_script_state(scripts, {ZoneDoc{.name = "gate"}}, 1, 0);
    EXPECT_EQ(s.scripts, scripts);
    ASSERT_EQ(s.zones.size(), 1u);
    // Copied from the triggers' own `enabled`, not set to one common value.
    EXPECT_EQ(s.enabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(s.done, (std::vector<bool>{false, false}));
    EXPECT_EQ(s.inside.size(), 2u);
    EXPECT_EQ(s.sides.size(), 2u);
    ASSERT_EQ(s.last.size(), 2u);
    EXPECT_TRUE(std::isnan(s.last[0]) && std::isnan(s.last[1]));
    // The mission index 1 comes before the seed 0 in the call, so this is script_rng_seed(1, 0).
    EXPECT_EQ(s.rng.state, 40503u);
    EXPECT_FALSE(s.started);
    EXPECT_EQ(s.next_second, 0.0f);
    EXPECT_TRUE(s.threads.empty() && s.vars.empty() && s.log.empty());
    EXPECT_FALSE(s.error.has_value() || s.camera_request.has_value());
}

TEST(ScriptState, ThreadsWhosePathsLeadNowhereAreNotRunnable) {
    auto thread = [](std::vector<uint64_t> lp, uint8_t loop_kind) {
        Thread t;
        // A default frame comes first, so a refusal below is due to the second frame, and one bad
        // frame is enough to refuse the thread.
        t.frames = {Frame{}, Frame{.lp = std::move(lp), .loop_kind = loop_kind}};
        return t;
    };
    EXPECT_TRUE(is_runnable_thread(thread({0, 1}, 2)));
    EXPECT_TRUE(is_runnable_thread(thread({}, 1)));
    EXPECT_FALSE(is_runnable_thread(thread({0}, 0)));
    // The same empty path is accepted with loop kind 1, so path and loop kind are judged together.
    EXPECT_FALSE(is_runnable_thread(thread({}, 2)));
    EXPECT_FALSE(is_runnable_thread(thread({}, 3)));
}

}  // namespace
}  // namespace bm
