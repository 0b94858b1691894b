// The workers' searches that found nothing in a step answer the same searches of the workers
// deciding after them without searching again: a crowd deciding at once runs about as many
// searches as a few workers do, and every answer is the one the search itself gives.
#include "rules/failed_searches.h"

#include "bench/bench_games.h"
#include "campaign/headless_match.h"
#include "model/units.h"
#include "model/work_ledger.h"
#include "save/save_file.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace bm {
namespace {

// Every search answered as failing without being run is run as well and compared.
struct Checked {
    Checked() {
        failed_searches().check = true;
        failed_searches().disagreements = 0;
        work_ledger().check = true;
        work_ledger().disagreements = 0;
    }
    ~Checked() {
        failed_searches().check = false;
        work_ledger().check = false;
    }
};

struct Decided {
    uint64_t searched = 0;
    uint64_t answered = 0;
};

// `workers` workers placed at once around the player's Core, beside a small square marked for
// digging, all deciding within the first second; most find nothing to do.
Decided first_decisions(int32_t workers) {
    HeadlessMatch match = start_headless_match(bench::free_game(64, 64));
    bench::place_digging_workers(match.game, workers, 2, 3.0f);
    FailedSearches& f = failed_searches();
    f.searched = f.answered = 0;
    run_headless_steps(match, 50);
    return {f.searched, f.answered};
}

TEST(FailedSearches, ACrowdDecidingAtOnceSearchesAsAFewWorkersDo) {
    const Decided few = first_decisions(200);
    const Decided crowd = first_decisions(2000);
    std::printf("searches run in the first second: %llu for 200 workers, %llu for 2000 (%llu answered)\n",
                static_cast<unsigned long long>(few.searched), static_cast<unsigned long long>(crowd.searched),
                static_cast<unsigned long long>(crowd.answered));
    EXPECT_GT(few.searched, 10u);
    // Ten times the workers: the searches that find something grow no further once every marked
    // tile is taken; those that would find nothing are answered.
    EXPECT_LT(crowd.searched, 2 * few.searched) << few.searched << " then " << crowd.searched;
    EXPECT_GT(crowd.answered, 2000u);
}

TEST(FailedSearches, AnswersAsTheSearchesThemselves) {
    struct Case {
        const char* what;
        size_t units;
        uint64_t steps;
    };
    const Case cases[] = {
        {"a crowd placed at once", 0, 1000},
        {"a saved game of repeated diggers", 400, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessMatch match;
        if (c.units == 0) {
            match = start_headless_match(bench::free_game(64, 64));
            bench::place_digging_workers(match.game, 300, 6, 3.0f);
        } else {
            SaveRead read = read_save(bench::repeated_diggers_save(c.units));
            ASSERT_TRUE(read.save.has_value()) << read.detail;
            match.game = std::move(read.save->game);
        }
        Checked checked;
        failed_searches().answered = 0;
        run_headless_steps(match, c.steps);
        EXPECT_GT(failed_searches().answered, 100u);
        EXPECT_EQ(failed_searches().disagreements, 0u);
        EXPECT_EQ(work_ledger().disagreements, 0u);
    }
}

}  // namespace
}  // namespace bm
