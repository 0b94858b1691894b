// The unit step's ledger of workers, claims, captives, help targets and helpers answers every
// count and search of the workers as a walk of the whole unit list would, in crowds of diggers,
// in a fight where units die and heroes are taken, and in a rival match; a saved game of
// thousands of workers with dig and claim jobs steps with work that grows as its units do; and a
// crowd of thousands on one tile costs work that grows as the crowd does, however it leaves.
#include "model/work_ledger.h"

#include "bench/bench_games.h"
#include "campaign/headless_match.h"
#include "model/units.h"
#include "rules/build_commands.h"
#include "rules/failed_searches.h"
#include "save/save_file.h"
#include "world/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace bm {
namespace {

// Every answer of the ledger, and every search answered as failing without being run, is also
// found the long way and compared.
struct Checked {
    Checked() {
        work_ledger().check = true;
        work_ledger().disagreements = 0;
        failed_searches().check = true;
        failed_searches().disagreements = 0;
        failed_searches().answered = 0;
    }
    ~Checked() {
        work_ledger().check = false;
        failed_searches().check = false;
    }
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
        EXPECT_EQ(failed_searches().disagreements, 0u);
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

// A crowd of `workers` workers filed on one Earth tile beside the player's dungeon: all dig it
// (`marked` decides whether it is marked for digging, so whether the job holds), standing on the
// floor tile beside it; `helpers` more with a help job there are still walking to it.
struct OneTileCrowd {
    HeadlessMatch match;
    TileIndex tile = 0;
};

OneTileCrowd crowd_on_one_tile(size_t workers, size_t helpers, bool marked) {
    OneTileCrowd c{start_headless_match(bench::free_game(64, 64)), 0};
    Game& game = c.match.game;
    ScopedMapSize size(game.map.w, game.map.h);
    const TileIndex w = game.map.w;
    const TileIndex core =
        static_cast<TileIndex>(game.map.core.y + 1) * w + static_cast<TileIndex>(game.map.core.x + 1);
    // The nearest floor tile to the Core, in index order, with Earth to its east and floor four
    // tiles to its west (where the helpers start).
    std::optional<TileIndex> stand;
    for (TileIndex d = 1; d < 30 && !stand; ++d)
        for (TileIndex i = core - d * w - d; i <= core + d * w + d && !stand; ++i) {
            if (i < 4 || i + 1 >= game.map.t.size()) continue;
            const Tile& t = game.map.t[i];
            if (t.k == TileKind::Floor && game.map.t[i + 1].k == TileKind::Earth &&
                find_path_walking(game.map.t, i - 4, i).has_value() && (i - 4) / w == i / w)
                stand = i;
        }
    EXPECT_TRUE(stand.has_value());
    if (!stand) return c;
    c.tile = *stand + 1;
    if (marked) apply_dig(game, TileRect{static_cast<int32_t>(c.tile % w), static_cast<int32_t>(c.tile / w),
                                         static_cast<int32_t>(c.tile % w), static_cast<int32_t>(c.tile / w)});
    const MapPoint at = tile_center(*stand);
    const MapPoint from = tile_center(*stand - 4);
    for (size_t i = 0; i < workers + helpers; ++i) {
        const bool helper = i % 2 == 1 && i / 2 < helpers;
        const MapPoint p = helper ? from : at;
        spawn_unit(game, UnitKind::Worker, false, 1, p.x, p.y);
        Ent& e = game.ents.back();
        e.think = 1000.0f;
        if (helper) {
            e.job = job_at(JobKind::Help, c.tile);
            e.path = *find_path_walking(game.map.t, *stand - 4, *stand);
        } else {
            e.job = job_at(JobKind::Dig, c.tile);
        }
    }
    return c;
}

size_t on_tile(const Game& game, TileIndex tile, JobKind kind) {
    return static_cast<size_t>(std::count_if(game.ents.begin(), game.ents.end(), [&](const Ent& e) {
        return e.alive && e.job == job_at(kind, tile);
    }));
}

// k workers on one tile leave it in list order (each taking its turn, or the step's end unfiling
// them all), or dig it while as many helpers walk to it: the ledger's work grows as k does, where
// a walk of the tile's list at each departure, or of its helpers for each digger, grows as k².
// The answers are checked against the walks in a crowd of 1,000 (whose own work is not counted).
TEST(WorkLedger, ACrowdOnOneTileCostsWorkLinearInItsSize) {
    struct Case {
        const char* what;
        size_t helpers_per_worker;
        bool marked;
        std::function<void(HeadlessMatch&, TileIndex)> run;
    };
    const Case cases[] = {
        {"each taken out for its turn comes back without the job", 0, true, [](HeadlessMatch& m, TileIndex tile) {
             Game& game = m.game;
             ScopedMapSize size(game.map.w, game.map.h);
             open_work_ledger(game);
             for (size_t i = 0; i < game.ents.size(); ++i) {
                 take_out_for_turn(game, i);
                 game.ents[i].job = job_none();
                 put_back_after_turn(game, i);
                 // The rest still work the tile: the floor beside it offers it to helpers.
                 if (i + 1 < game.ents.size()) {
                     EXPECT_EQ(ledger_help_spot(*work_ledger_for(game), game.map.t, tile - 1, player_side),
                               std::optional<TileIndex>(tile));
                 }
             }
             close_work_ledger();
         }},
        {"the step's end unfiles them all", 0, true, [](HeadlessMatch& m, TileIndex) {
             ScopedMapSize size(m.game.map.w, m.game.map.h);
             open_work_ledger(m.game);
             close_work_ledger();
         }},
        {"a step in which the tile is no longer marked", 0, false, [](HeadlessMatch& m, TileIndex tile) {
             run_headless_steps(m, 1);
             EXPECT_EQ(on_tile(m.game, tile, JobKind::Dig), 0u);
         }},
        {"a step in which they dig while their helpers walk", 1, true, [](HeadlessMatch& m, TileIndex tile) {
             const size_t digging = on_tile(m.game, tile, JobKind::Dig);
             const size_t helping = on_tile(m.game, tile, JobKind::Help);
             run_headless_steps(m, 1);
             EXPECT_EQ(on_tile(m.game, tile, JobKind::Dig), digging);
             EXPECT_EQ(on_tile(m.game, tile, JobKind::Help), helping);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            OneTileCrowd crowd = crowd_on_one_tile(1000, c.helpers_per_worker * 1000, c.marked);
            Checked checked;
            c.run(crowd.match, crowd.tile);
            EXPECT_EQ(work_ledger().disagreements, 0u);
        }
        uint64_t visits[2] = {};
        const size_t sizes[2] = {1000, 10000};
        for (int n = 0; n < 2; ++n) {
            OneTileCrowd crowd = crowd_on_one_tile(sizes[n], c.helpers_per_worker * sizes[n], c.marked);
            EXPECT_EQ(on_tile(crowd.match.game, crowd.tile, JobKind::Dig), sizes[n]);
            work_ledger().visits = 0;
            c.run(crowd.match, crowd.tile);
            visits[n] = work_ledger().visits;
        }
        EXPECT_GE(visits[0], 1000u);
        EXPECT_LE(visits[1], 10.5 * static_cast<double>(visits[0]) + 100.0) << visits[0] << " then " << visits[1];
        std::printf("%s: %llu visits for 1000 workers, %llu for 10000\n", c.what,
                    static_cast<unsigned long long>(visits[0]), static_cast<unsigned long long>(visits[1]));
    }
}

}  // namespace
}  // namespace bm
