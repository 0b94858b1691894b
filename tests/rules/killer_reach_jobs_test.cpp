// Once a rival's tower has shot a worker of the player's, no job sends the player's workers into
// the tower's reach: the crate fetch, a tower's repair, a wall plan, a walk to help, a delivery, a
// prisoner's fetch, a bridge's mending and a claim's walk around guarded ground each find their
// work there and leave it.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "model/master_swap.h"
#include "model/room_counts.h"
#include "model/tower_deaths.h"
#include "rules/cores.h"
#include "rules/towers.h"
#include "rules/workers.h"
#include "rules_fixture.h"
#include "world/mapgen.h"

namespace bm {
namespace {

constexpr SideIndex mossgrim = 2;
constexpr Side mossgrims_ground = static_cast<Side>(mossgrim + 1);

// A 40 x 15 field of the player's floor, its Core at the left. Mossgrim's Core lies walled off at
// the top right, and his Arrow tower at (29, 11) has shot a worker of the player's at (26, 11),
// an hour into the match.
struct ShotOnce : test::Match {
    ScopedCurrentSide side_guard{0};

    ShotOnce() : Match(40, 15, TileKind::Floor, Side::Player) {
        stamp_core_area(game.map.t, player_side, 3, 6);
        game.map.core = TilePoint{3, 6};
        game.gate_on = false;
        place_core(game, mossgrim, 36, 2, 0);
        for (int32_t y = 0; y <= 6; ++y) at(31, y).k = TileKind::Rock;
        for (int32_t x = 31; x < 40; ++x) at(x, 6).k = TileKind::Rock;
        at(29, 11).o = mossgrims_ground;
        switch_master(game, mossgrim);
        place_tower(game, TowerKind::Arrow, 29, 11);
        switch_master(game, player_side);
        Ent& imp = add_unit(UnitKind::Worker, 26.5f, 11.5f, player_side);
        imp.hp = 1.0f;
        game.time = 3600.0f;  // past Mossgrim's hour: before it his tower spares the player's ground
        for (int i = 0; i < 500 && game.ents.back().alive; ++i) update_towers(game);
        game.ents.pop_back();
    }

    TileIndex index(int32_t x, int32_t y) const {
        return static_cast<TileIndex>(y) * game.map.w + static_cast<TileIndex>(x);
    }
};

// One worker step with the unit taken out of the list, as the unit step does it.
void step(Game& game, size_t i) {
    Ent gone;
    gone.alive = false;
    Ent e = std::exchange(game.ents[i], gone);
    e.think -= 0.02f;
    worker_step(game, e, 0.02f);
    game.ents[i] = std::move(e);
}

struct Case {
    const char* work;
    JobKind job;  // the job that would send the worker there
    std::function<void(ShotOnce&, Ent& worker)> place;
};

TEST(KillerReachJobs, NoWorkIsTakenInTheReachOfATowerThatShotAWorker) {
    const Case cases[] = {
        {"a trap's crate waiting in reach", JobKind::Install,
         [](ShotOnce& f, Ent&) {
             Trap trap;
             trap.id = f.game.next_id++;
             trap.tile = f.index(24, 12);
             trap.crate_tile = f.index(25, 11);
             trap.stage = 1;
             f.game.traps.push_back(trap);
         }},
        {"the player's own tower damaged in reach", JobKind::Repair,
         [](ShotOnce& f, Ent&) {
             place_tower(f.game, TowerKind::Arrow, 24, 10);
             f.game.towers.back().hp = 20.0f;
         }},
        {"a wall plan in reach", JobKind::RaiseWall,
         [](ShotOnce& f, Ent&) { f.game.wall_plans.push_back(WallPlan{f.index(25, 11), player_side}); }},
        {"another worker digging in reach", JobKind::Help,
         [](ShotOnce& f, Ent&) {
             Tile& earth = f.at(25, 12);
             earth.k = TileKind::Earth;
             earth.h = 5.0f;
             earth.m = true;
             earth.mb = player_side;
             Ent& digger = f.add_unit(UnitKind::Worker, 25.5f, 11.5f, player_side);
             digger.job = job_at(JobKind::Dig, f.index(25, 12));
             earth.r = digger.id + 1;
         }},
        {"the only Treasury in reach, a full load carried", JobKind::Deliver,
         [](ShotOnce& f, Ent& worker) {
             f.at(25, 11).k = TileKind::Treasury;
             recount_rooms(f.game);
             worker.carry = 300;
         }},
        {"a captive hero lying in reach", JobKind::Carry,
         [](ShotOnce& f, Ent&) {
             f.at(5, 12).k = TileKind::Torture;
             Ent& hero = f.add_unit(UnitKind::Knight, 25.5f, 11.5f, hero_side);
             hero.hero = true;
             hero.captive = 1;
         }},
        {"a worn bridge in reach", JobKind::MendBridge,
         [](ShotOnce& f, Ent&) {
             f.at(25, 11).k = TileKind::Bridge;
             f.game.bridgework.wear.push_back(TileTimer{f.index(25, 11), 0.5f});
         }},
        {"a claim walled behind Mossgrim's guarded ground, another in reach", JobKind::Claim,
         [](ShotOnce& f, Ent&) {
             // A pocket at (29, 3)-(29, 4) reached only over Mossgrim's floor under his tower.
             for (int32_t y = 2; y <= 5; ++y)
                 for (int32_t x = 27; x <= 30; ++x) f.at(x, y).k = TileKind::Rock;
             f.at(29, 3).k = f.at(29, 4).k = f.at(29, 5).k = f.at(29, 6).k = TileKind::Floor;
             f.at(29, 3).o = Side::Player;
             f.at(29, 4).o = Side::None;
             f.at(29, 5).o = f.at(29, 6).o = mossgrims_ground;
             // Out of the tower's range, within the reach kept from the workers.
             f.at(23, 12).o = Side::None;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        ShotOnce f;
        ASSERT_FALSE(f.game.tower_deaths.empty()) << "the tower shot nobody";
        f.add_unit(UnitKind::Worker, 10.5f, 11.5f, player_side);
        const size_t w = f.game.ents.size() - 1;
        c.place(f, f.game.ents[w]);
        bool taken = false, sent_in = false;
        for (int i = 0; i < 100; ++i) {
            step(f.game, w);
            const Ent& worker = f.game.ents[w];
            const TileIndex end = worker.path.empty() ? tile_at(worker.x, worker.y) : worker.path.back();
            taken = taken || worker.job.kind == c.job;
            sent_in = sent_in || (worker.job.kind != JobKind::None && deadly_for_workers(f.game, player_side, end));
        }
        EXPECT_FALSE(sent_in);
        EXPECT_FALSE(taken);
    }
}

}  // namespace
}  // namespace bm
