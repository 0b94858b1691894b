// Workers work for their own side: where the player's dungeon meets a rival's, in matches where
// the player plays only its opening, no worker takes a help job at another side's work, and the
// player's workers claim no rival ground unguarded, where the rival's army would kill them.
#include "campaign/headless_match.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

namespace bm {
namespace {

constexpr uint64_t steps_per_minute = 3000;

bool works_tile(const Ent& e) {
    return e.alive && !e.hero && e.kind == UnitKind::Worker &&
           (e.job.kind == JobKind::Dig || e.job.kind == JobKind::Claim || e.job.kind == JobKind::Reinforce);
}

// The help jobs taken, looked at in the step that gave them.
struct HelpSeen {
    std::map<uint32_t, Job> jobs;  // each unit's job after the last step
    uint64_t own = 0;              // taken at work its own side does
    uint64_t others = 0;           // taken at work that another side does and its own does not
    uint64_t side_by_side = 0;     // game seconds in which a worker stood idle beside another side's work
    std::map<uint32_t, bool> player_workers;  // the player's workers seen, and whether each was seen last step
    uint64_t lost = 0;             // the player's workers gone
};

void look(const Game& game, HelpSeen& seen, bool second) {
    for (auto& [id, here] : seen.player_workers) here = false;
    for (const Ent& e : game.ents)
        if (e.alive && !e.hero && e.kind == UnitKind::Worker && e.side == player_side) seen.player_workers[e.id] = true;
    for (auto it = seen.player_workers.begin(); it != seen.player_workers.end();) {
        if (it->second) {
            ++it;
            continue;
        }
        ++seen.lost;
        it = seen.player_workers.erase(it);
    }
    bool beside = false;
    for (const Ent& h : game.ents) {
        if (!h.alive || h.hero || h.kind != UnitKind::Worker) continue;
        Job& was = seen.jobs[h.id];
        const bool taken = h.job.kind == JobKind::Help && !(was == h.job);
        was = h.job;
        if (taken) {
            bool own = false, other = false;
            for (const Ent& w : game.ents) {
                if (works_tile(w) && w.job.target == h.job.target) (w.side == h.side ? own : other) = true;
            }
            seen.own += own ? 1 : 0;
            seen.others += other && !own ? 1 : 0;
        }
        if (!second || beside || works_tile(h) || h.job.kind == JobKind::Help) continue;
        for (const Ent& w : game.ents) {
            if (works_tile(w) && w.side != h.side && std::fabs(w.x - h.x) <= 3.0f && std::fabs(w.y - h.y) <= 3.0f) {
                beside = true;
                break;
            }
        }
    }
    seen.side_by_side += beside ? 1 : 0;
}

// The matches in which the player's workers were seen helping the rival's, and the rival's the
// player's, and dying at the rival's land by the fifth minute: the player builds its lair and farm,
// marks a guard post, summons a worker and heals, and nothing more. Every help job is taken at its
// own side's work, on both sides, and no rival may attack so early: the player loses no worker.
TEST(WorkerSides, IdleWorkersBesideAnotherSidesWorkNeverHelpIt) {
    struct Case {
        const char* what;
        std::optional<uint64_t> mission;
        uint32_t seed;
    };
    const Case cases[] = {
        {"mission 5", 4, 1},
        {"mission 10", 9, 1},
        {"free 64 seed 1", std::nullopt, 1},
        {"free 64 seed 1001", std::nullopt, 1001},
        {"free 64 seed 2003", std::nullopt, 2003},
    };
    HelpSeen all;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessMatchSetup setup;
        setup.seed = c.seed;
        setup.mission = c.mission;
        setup.settings.map_w = setup.settings.map_h = 64;
        setup.settings.difficulty = 1;
        HeadlessMatch match = start_headless_match(setup);
        ASSERT_FALSE(match.game.rivals.empty());
        match.script = opening_script(match.game);
        HelpSeen seen;
        while (match.step < 5 * steps_per_minute && match.game.state == 0) {
            run_headless_steps(match, 1);
            look(match.game, seen, match.step % 50 == 0);
        }
        std::printf("%s: %llu help jobs taken; %llu s with a worker idle beside another side's work\n", c.what,
                    static_cast<unsigned long long>(seen.own), static_cast<unsigned long long>(seen.side_by_side));
        EXPECT_EQ(seen.others, 0u);
        EXPECT_EQ(seen.lost, 0u);
        all.own += seen.own;
        all.side_by_side += seen.side_by_side;
    }
    // The help search ran, and the sides' workers met.
    EXPECT_GT(all.own, 0u);
    EXPECT_GT(all.side_by_side, 0u);
}

}  // namespace
}  // namespace bm
