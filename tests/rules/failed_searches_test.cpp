// The workers' searches that found nothing in a step answer the same searches of the workers
// deciding after them without searching again: a crowd deciding at once runs about as many
// searches as a few workers do, and every answer is the one the search itself gives.
#include "rules/failed_searches.h"

#include "bench/bench_games.h"
#include "campaign/headless_match.h"
#include "model/map_ledger.h"
#include "model/thread_state.h"
#include "model/units.h"
#include "model/work_ledger.h"
#include "save/save_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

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

// A ground kept where a search found nothing answers the same search again only while every byte
// of it that a search reads holds, whether or not the tile watch saw the write: each field a search
// reads, changed on one tile of the ground, makes the search run again; a field no search reads
// (dig hit points, gold, the look) does not.
TEST(FailedSearches, AnyChangeASearchReadsEndsTheAnswer) {
    HeadlessMatch match = start_headless_match(bench::free_game(64, 64));
    Game& game = match.game;
    ScopedMapSize size(game.map.w, game.map.h);
    const TilePoint core = game.map.core;
    const auto at = [&](int32_t dx, int32_t dy) {
        return static_cast<TileIndex>((core.y + dy) * static_cast<int32_t>(game.map.w) + core.x + dx);
    };
    // A ground of a few tiles beside the Core, one a door and one a Mushroom, so that their bar
    // and growth are read.
    const TileIndex door = at(-3, 4), mushroom = at(-2, 4), plain = at(0, 4);
    game.map.t[door].k = TileKind::Door;
    game.map.t[mushroom].k = TileKind::Mushroom;
    const std::vector<TileIndex> ground = {door, mushroom, at(-1, 4), plain, at(1, 4)};
    const SearchAsked asked{WorkerSearch::Claim, plain, 7, game.cur_side};

    struct Case {
        const char* what;
        std::function<void(Tile& plain_tile, Tile& door_tile, Tile& mushroom_tile)> change;
        bool searched_again;
    };
    const Case cases[] = {
        {"nothing", [](Tile&, Tile&, Tile&) {}, false},
        {"dig hit points", [](Tile& t, Tile&, Tile&) { t.h -= 1.0f; }, false},
        {"gold", [](Tile& t, Tile&, Tile&) { t.g += 5; }, false},
        {"look", [](Tile& t, Tile&, Tile&) { t.v = static_cast<uint8_t>(t.v ^ 1); }, false},
        {"kind", [](Tile& t, Tile&, Tile&) { t.k = TileKind::Rock; }, true},
        {"owner", [](Tile& t, Tile&, Tile&) { t.o = Side::Hero; }, true},
        {"dig mark", [](Tile& t, Tile&, Tile&) { t.m = !t.m; }, true},
        {"dig mark's side", [](Tile& t, Tile&, Tile&) { t.mb = static_cast<uint8_t>(t.mb + 1); }, true},
        {"reservation", [](Tile& t, Tile&, Tile&) { t.r = 99; }, true},
        {"reinforcement", [](Tile& t, Tile&, Tile&) { t.rf = !t.rf; }, true},
        {"a door's bar", [](Tile&, Tile& d, Tile&) { d.rs = static_cast<uint8_t>(d.rs ^ 1); }, true},
        {"a Mushroom's growth", [](Tile&, Tile&, Tile& m) { m.f += 0.25f; }, true},
    };
    for (const bool watched : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (watched ? ", the watch on the map" : ", the watch elsewhere"));
            const std::vector<Tile> kept = game.map.t;
            Map elsewhere;
            elsewhere.w = 4;
            elsewhere.h = 4;
            elsewhere.t.resize(16);
            update_map_ledger(watched ? game.map : elsewhere);
            open_failed_searches(game);
            std::vector<TileIndex>* recording = begin_search(game);
            ASSERT_NE(recording, nullptr);
            *recording = ground;
            note_failed(game, asked);
            ASSERT_TRUE(known_to_fail(game, asked));
            c.change(game.map.t[plain], game.map.t[door], game.map.t[mushroom]);
            EXPECT_EQ(known_to_fail(game, asked), !c.searched_again);
            close_failed_searches();
            game.map.t = kept;
        }
    }
}

}  // namespace
}  // namespace bm
