// Workers keep off what kills them: in free games where the player plays the trial's opening and
// a rival's tower shoots workers, no side sends a worker again to a tile where a tower that still
// stands shot one of its workers. Those shot again where one was (passing, or idle there after
// another job) are printed.
#include "campaign/headless_match.h"
#include "campaign/rival_trial.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace bm {
namespace {

constexpr uint64_t steps_per_minute = 3000;

bool master_worker(const Ent& e) {
    return !e.hero && e.kind == UnitKind::Worker && e.side != hero_side && e.side != neutral_side;
}

// What the look saw of the workers of every master over a match.
struct TowerKillsSeen {
    uint32_t shot = 0;     // workers shot dead by a tower
    uint32_t again = 0;    // of them, on a tile where a standing tower had shot one of their side
    uint32_t sent = 0;     // jobs and wanders given toward such a tile
    std::map<uint32_t, std::pair<Job, TileIndex>> last;  // each worker's job and walk's end
};

// A tile where a tower shot a worker of `side`, the tower standing; as the game remembered them
// before the step.
bool shot_there(const Game& game, const std::vector<TowerDeath>& before, SideIndex side, TileIndex tile) {
    for (const TowerDeath& d : before) {
        if (d.side != side || d.tile != tile) continue;
        for (const Tower& t : game.towers)
            if (t.id == d.tower) return true;
    }
    return false;
}

void look(const Game& game, const std::vector<TowerDeath>& before, TowerKillsSeen& seen) {
    const bool remembered_more = game.tower_deaths.size() > before.size();
    for (const Ent& e : game.ents) {
        if (!master_worker(e)) continue;
        const TileIndex at = tile_at(e.x, e.y);
        const TileIndex end = e.path.empty() ? at : e.path.back();
        const auto was = seen.last.find(e.id);
        if (was == seen.last.end()) {
            if (e.alive) seen.last[e.id] = {e.job, end};
            continue;
        }
        if (!e.alive) {
            // Shot by a tower: the game remembered it, or it fell where one had shot before.
            const bool again = shot_there(game, before, e.side, at);
            if (again || remembered_more) ++seen.shot;
            if (again) std::printf("  a worker of side %d shot again at (%lld, %lld)\n", e.side,
                                   static_cast<long long>(at % game.map.w), static_cast<long long>(at / game.map.w));
            seen.again += again ? 1 : 0;
            seen.last.erase(was);
            continue;
        }
        const bool given = !(was->second.first == e.job) || was->second.second != end;
        if (given && !e.path.empty() && shot_there(game, before, e.side, end)) ++seen.sent;
        was->second = {e.job, end};
    }
}

TEST(WorkerTowers, NoWorkerIsSentWhereATowerThatStandsShotOneOfItsSide) {
    struct Case {
        uint32_t seed;         // given to seed_with_opponents with rivals, as the New game screen does
        uint8_t difficulty;
    };
    const Case cases[] = {{77, 0}, {77, 1}, {77, 2}, {3, 2}, {18, 2}};
    uint32_t shot = 0;
    for (const Case& c : cases) {
        HeadlessMatchSetup setup;
        setup.seed = seed_with_opponents(c.seed, Opponents::Rivals);
        setup.opponents = Opponents::Rivals;
        setup.settings.map_w = setup.settings.map_h = 64;
        setup.settings.difficulty = c.difficulty;
        HeadlessMatch match = start_headless_match(setup);
        SCOPED_TRACE("free 64 seed " + std::to_string(match.seed) + " difficulty " + std::to_string(c.difficulty));
        match.script = rival_trial_opening(match.game);
        TowerKillsSeen seen;
        std::vector<TowerDeath> before;
        while (match.step < 10 * steps_per_minute && match.game.state == 0) {
            before = match.game.tower_deaths;
            run_headless_steps(match, 1);
            look(match.game, before, seen);
        }
        std::printf("free 64 seed %u difficulty %d: %u workers shot by towers, %u again where one was, %u sent there\n",
                    match.seed, c.difficulty, seen.shot, seen.again, seen.sent);
        EXPECT_EQ(seen.sent, 0u);
        shot += seen.shot;
    }
    // Towers did shoot workers in these matches.
    EXPECT_GT(shot, 0u);
}

}  // namespace
}  // namespace bm
