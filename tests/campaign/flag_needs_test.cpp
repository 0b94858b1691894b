// flag_needs: a rally flag left standing on the player's own ground suspends nothing: the
// creatures gathered there get hungry, eat and sleep as they do without it.
#include "campaign/rival_trial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace bm {
namespace {

constexpr uint64_t steps_per_second = 50;

struct Needs {
    uint64_t creatures = 0;  // the player's free creatures at the flag's minute
    uint64_t looks = 0;      // looks at one of them, once a game second each
    double gained = 0.0;     // the hunger they gained, a look's share
    double meals = 0.0;      // the meals they sat down to, a look's share
    double hunger = 0.0;     // their mean hunger over the looks
    double asleep = 0.0;     // the share of looks at which one of them lay asleep
    double rallying = 0.0;   // the share of looks at which one of them answered the flag
    bool played_out = false; // the match ran the whole 20 minutes
};

// The free game at 256 tiles with two rivals at Easy, played with the trial's opening but without
// its guard mark, so that the creatures answer the flag instead of standing guard. The player's gold
// is kept at 3000 (a fixture: an unpaid creature leaves, and the question is what the flag does to
// its needs, not its wage). From minute 6, with `flag`, the rally flag stands on an open tile of the
// player's own ground near its Core; the free creatures there at that minute are looked at once a
// game second for 20 minutes.
Needs play(bool flag) {
    HeadlessMatchSetup setup;
    setup.seed = seed_with_opponents(4, Opponents::Rivals);
    setup.settings.map_w = setup.settings.map_h = 256;
    setup.settings.difficulty = 0;
    HeadlessMatch match = start_headless_match(setup);
    match.script = rival_trial_opening(match.game);
    std::erase_if(match.script, [](const ScriptedCommand& c) { return c.act.tag == CommandTag::Guard; });
    Game& game = match.game;
    run_headless_steps(match, 6 * 60 * steps_per_second);
    std::vector<uint32_t> watched;
    for (const Ent& e : game.ents)
        if (e.alive && !e.hero && !e.chained && e.side == player_side && e.kind != UnitKind::Worker &&
            e.kind != UnitKind::Trader)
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
    struct Seen {
        float hunger;
        JobKind job;
    };
    std::map<uint32_t, Seen> last;
    uint64_t asleep = 0, meals = 0, rallying = 0;
    uint64_t s = 0;
    for (; s < 20 * 60 && game.state == 0; ++s) {
        run_headless_steps(match, steps_per_second);
        game.gold = std::max(game.gold, 3000.0f);
        for (const Ent& e : game.ents) {
            if (!e.alive || std::find(watched.begin(), watched.end(), e.id) == watched.end()) continue;
            ++needs.looks;
            needs.hunger += e.hunger;
            if (const auto was = last.find(e.id); was != last.end()) {
                if (e.hunger > was->second.hunger) needs.gained += e.hunger - was->second.hunger;
                if (e.job.kind == JobKind::Eat && was->second.job != JobKind::Eat) ++meals;
            }
            last[e.id] = Seen{e.hunger, e.job.kind};
            if (e.job.kind == JobKind::Sleep && e.path.empty()) ++asleep;
            if (e.job.kind == JobKind::Rally) ++rallying;
        }
    }
    needs.played_out = s == 20 * 60;
    if (needs.looks > 0) {
        const double looks = static_cast<double>(needs.looks);
        needs.gained /= looks;
        needs.meals = static_cast<double>(meals) / looks;
        needs.hunger /= looks;
        needs.asleep = static_cast<double>(asleep) / looks;
        needs.rallying = static_cast<double>(rallying) / looks;
    }
    return needs;
}

// Creatures at a flag on their own ground for 20 game minutes, answering it most of the time, get
// hungry as fast, sit down to as many meals, are as hungry on the whole and lie asleep as much as
// without the flag, within a fifth either way. Were the flag to hold their hunger while they stand
// there, they would gain a fifth of it and eat a fifth as often.
TEST(FlagNeeds, CreaturesAtAFlagAtHomeGetHungryAndSleepAsWithoutIt) {
    const Needs without = play(false);
    const Needs with = play(true);
    std::printf("%llu creatures, %llu looks; hunger gained %.4f / %.4f, meals %.4f / %.4f, hunger %.2f / %.2f, "
                "asleep %.3f / %.3f (without / with the flag), rallying %.2f\n",
                static_cast<unsigned long long>(with.creatures), static_cast<unsigned long long>(with.looks),
                without.gained, with.gained, without.meals, with.meals, without.hunger, with.hunger, without.asleep,
                with.asleep, with.rallying);
    ASSERT_GE(with.creatures, 8u);
    EXPECT_TRUE(without.played_out);
    EXPECT_TRUE(with.played_out);
    EXPECT_GT(with.rallying, 0.5);  // the flag did gather them, and held them there
    EXPECT_NEAR(with.gained / without.gained, 1.0, 0.2);
    EXPECT_NEAR(with.meals / without.meals, 1.0, 0.2);
    EXPECT_NEAR(with.hunger / without.hunger, 1.0, 0.2);
    EXPECT_NEAR(with.asleep / without.asleep, 1.0, 0.2);
}

}  // namespace
}  // namespace bm
