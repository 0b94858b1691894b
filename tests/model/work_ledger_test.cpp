// The unit step's ledger of workers, claims, captives, help targets and helpers answers every
// count and search of the workers as a walk of the whole unit list would, in crowds of diggers,
// in a fight where units die and heroes are taken, and in a rival match; and a saved game of
// thousands of workers with dig and claim jobs steps with work that grows as its units do.
#include "model/work_ledger.h"

#include "bench/bench_games.h"
#include "campaign/headless_match.h"
#include "model/units.h"
#include "save/save_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace bm {
namespace {

struct Checked {
    Checked() {
        work_ledger().check = true;
        work_ledger().disagreements = 0;
    }
    ~Checked() { work_ledger().check = false; }
};

uint64_t units_with(const Game& game, JobKind kind) {
    uint64_t n = 0;
    for (const Ent& e : game.ents) n += e.alive && e.job.kind == kind ? 1 : 0;
    return n;
}

TEST(WorkLedger, AnswersAsTheWalkOfTheUnitList) {
    struct Case {
        const char* what;
        std::function<HeadlessMatch()> start;
        uint64_t steps;
        bool helpers_come = false;  // idle workers take help jobs: the help search is exercised
    };
    const Case cases[] = {
        {"workers digging out a square", [] {
             HeadlessMatch m = start_headless_match(bench::free_game(64, 64));
             bench::place_digging_workers(m.game, 120, 14, 4.0f);
             return m;
         }, 2000, true},
        {"workers digging amid a fight with heroes", [] {
             HeadlessMatch m = start_headless_match(bench::free_game(128, 128));
             bench::build_crowded_dungeon(m.game, 16);
             bench::place_crowd(m.game, 200, 28.0f);
             bench::place_digging_workers(m.game, 60, 24, 8.0f);
             bench::place_heroes(m.game, 60, 28.0f);
             return m;
         }, 2000},
        {"a rival match", [] {
             HeadlessMatch m = start_headless_match(bench::free_game(128, 128, Opponents::Rivals));
             m.script = opening_script(m.game);
             return m;
         }, 3 * 60 * 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Checked checked;
        HeadlessMatch match = c.start();
        uint64_t helping = 0;
        for (uint64_t done = 0; done < c.steps; done += 50) {
            run_headless_steps(match, 50);
            helping = std::max(helping, units_with(match.game, JobKind::Help));
        }
        EXPECT_EQ(work_ledger().disagreements, 0u);
        if (c.helpers_come) {
            EXPECT_GT(helping, 0u);
        }
    }
}

struct SavedRun {
    size_t units = 0;
    uint64_t visits = 0;
    uint64_t digging = 0;
    uint64_t claiming = 0;
};

SavedRun step_saved(size_t units, uint64_t steps) {
    SaveRead read = read_save(bench::repeated_diggers_save(units));
    EXPECT_TRUE(read.save.has_value()) << read.detail;
    if (!read.save) return {};
    HeadlessMatch match;
    match.game = std::move(read.save->game);
    SavedRun run;
    run.units = match.game.ents.size();
    run.digging = units_with(match.game, JobKind::Dig);
    run.claiming = units_with(match.game, JobKind::Claim);
    work_ledger().visits = 0;
    run_headless_steps(match, steps);
    run.visits = work_ledger().visits;
    return run;
}

// Every worker decides within the first second: the searches of ten times the workers visit
// about ten times the units (a walk of the list per worker would visit a hundred times as many).
TEST(WorkLedger, ASavedCrowdOfDiggersStepsInWorkLinearInItsUnits) {
    const SavedRun small = step_saved(1000, 100);
    const SavedRun large = step_saved(10000, 100);
    ASSERT_EQ(small.units, 1000u);
    ASSERT_EQ(large.units, 10000u);
    EXPECT_GT(small.digging, 100u);
    EXPECT_GT(small.claiming, 10u);
    EXPECT_GT(small.visits, 1000u);  // the helper counts and the help searches ran
    EXPECT_LT(large.visits, 15 * small.visits) << small.visits << " then " << large.visits;
    std::printf("units visited in 100 steps: %llu for 1000 units, %llu for 10000\n",
                static_cast<unsigned long long>(small.visits), static_cast<unsigned long long>(large.visits));
}

}  // namespace
}  // namespace bm
