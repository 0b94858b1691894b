// flag_needs: a rally flag left standing on the player's own ground suspends nothing: the
// creatures gathered there get hungry, eat and sleep as they do without it.
#include "campaign/rival_trial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace bm {
namespace {

constexpr uint64_t steps_per_second = 50;

struct Needs {
    uint64_t creatures = 0;  // the player's creatures at the flag's minute
    double hunger = 0.0;     // their mean hunger over the looks
    double asleep = 0.0;     // the share of looks at which one of them lay asleep
    uint64_t rallying = 0;   // looks at a creature rallying
};

// The free game played with the trial's opening; from minute 6, with `flag`, the rally flag stands
// on an open tile of the player's own ground beside its Core; the creatures there from that minute
// are looked at once a game second for 20 minutes.
Needs play(uint32_t seed, bool flag) {
    HeadlessMatchSetup setup;
    setup.seed = seed;
    setup.settings.map_w = setup.settings.map_h = 128;
    setup.settings.difficulty = 1;
    HeadlessMatch match = start_headless_match(setup);
    match.script = rival_trial_opening(match.game);
    Game& game = match.game;
    run_headless_steps(match, 6 * 60 * steps_per_second);
    std::vector<uint32_t> watched;
    for (const Ent& e : game.ents)
        if (e.alive && !e.hero && e.side == player_side && e.kind != UnitKind::Worker && e.kind != UnitKind::Trader)
            watched.push_back(e.id);
    if (flag) {
        // The open tile of the player's own floor farthest from its Core within 6 tiles of it, out
        // of the rooms' way.
        const int32_t cx = game.map.core.x + 1, cy = game.map.core.y + 1;
        std::optional<TilePoint> spot;
        int64_t best = -1;
        for (int32_t y = cy - 6; y <= cy + 6; ++y)
            for (int32_t x = cx - 6; x <= cx + 6; ++x) {
                if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= game.map.w || static_cast<uint64_t>(y) >= game.map.h) continue;
                const Tile& t = game.map.t[static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x)];
                if (t.o != Side::Player || t.k != TileKind::Floor) continue;
                const int64_t d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (d > best) {
                    best = d;
                    spot = TilePoint{x, y};
                }
            }
        if (spot) match.script.push_back({match.step, act_with_tile(CommandTag::Flag, *spot)});
    }
    Needs needs;
    needs.creatures = watched.size();
    uint64_t looks = 0, asleep = 0;
    for (uint64_t s = 0; s < 20 * 60 && game.state == 0; ++s) {
        run_headless_steps(match, steps_per_second);
        for (const Ent& e : game.ents) {
            if (!e.alive || std::find(watched.begin(), watched.end(), e.id) == watched.end()) continue;
            ++looks;
            needs.hunger += e.hunger;
            if (e.job.kind == JobKind::Sleep && e.path.empty()) ++asleep;
            if (e.job.kind == JobKind::Rally) ++needs.rallying;
        }
    }
    if (looks > 0) {
        needs.hunger /= static_cast<double>(looks);
        needs.asleep = static_cast<double>(asleep) / static_cast<double>(looks);
    }
    return needs;
}

// Creatures at a flag on their own ground for 20 game minutes are as hungry on the whole, and lie
// asleep as much, as without the flag, within a fifth either way.
TEST(FlagNeeds, CreaturesAtAFlagAtHomeGetHungryAndSleepAsWithoutIt) {
    const uint32_t seed = seed_with_opponents(31, Opponents::Gate);
    const Needs without = play(seed, false);
    const Needs with = play(seed, true);
    std::printf("%llu creatures; hunger %.2f / %.2f, asleep %.3f / %.3f (without / with the flag), rallying %llu\n",
                static_cast<unsigned long long>(with.creatures), without.hunger, with.hunger, without.asleep,
                with.asleep, static_cast<unsigned long long>(with.rallying));
    ASSERT_GE(with.creatures, 4u);
    EXPECT_GT(with.rallying, 0u);  // the flag did gather them
    EXPECT_NEAR(with.hunger / without.hunger, 1.0, 0.2);
    EXPECT_NEAR(with.asleep / without.asleep, 1.0, 0.2);
}

}  // namespace
}  // namespace bm
