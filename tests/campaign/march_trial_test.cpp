// march_trial: the player's own attack mark across a large map brings its army to the target.
#include "campaign/rival_trial.h"

#include "rules/creature_traits.h"
#include "rules/flag.h"
#include "rules/rival_ai.h"
#include "rules/rival_defence.h"
#include "world/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace bm {
namespace {

constexpr uint64_t steps_per_second = 50;

// The player of the trial's opening, on a 192 map with the Hero Gate and a rival, marks the rival's
// Core for attack once a walking way leads there and it has eight creatures to send. Every
// creature the marks pass ever sends there counts; within 12 game minutes of the mark at least two
// thirds of them have stood beside the target: on the rival's land or within 6 tiles of its Core
// (its defence meets them at the edge of its land). No creature of any side lies asleep on a march
// within 8 tiles of an enemy at any step.
TEST(MarchTrial, ThePlayersAttackMarkAcrossA192MapBringsItsArmyToTheRival) {
    HeadlessMatchSetup setup;
    setup.seed = seed_with_opponents(1, Opponents::Gate);
    setup.settings.map_w = setup.settings.map_h = 192;
    setup.settings.difficulty = 0;
    HeadlessMatch match = start_headless_match(setup);
    match.script = rival_trial_opening(match.game);
    Game& game = match.game;
    ASSERT_EQ(game.rivals.size(), 1u);
    const Rival rival = game.rivals[0];
    const Side rival_land = owner_of_side(rival.side);
    const TilePoint home{game.map.core.x + 1, game.map.core.y + 1};
    const float tx = static_cast<float>(rival.core.x) + 1.5f, ty = static_cast<float>(rival.core.y) + 1.5f;
    const std::vector<TilePoint> around{{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    const std::optional<TilePoint> mark = next_open_tile_around(game, rival.core.x, rival.core.y, around);
    ASSERT_TRUE(mark);
    const TileIndex mark_tile = static_cast<TileIndex>(mark->y) * game.map.w + static_cast<TileIndex>(mark->x);
    const std::optional<TilePoint> start = rival_start_tile(game, home.x, home.y);
    ASSERT_TRUE(start);
    const TileIndex from = static_cast<TileIndex>(start->y) * game.map.w + static_cast<TileIndex>(start->x);

    // Each game second until the way is open and the player has eight creatures.
    const uint64_t give_up = 40 * 60 * steps_per_second;
    bool marked = false;
    while (!marked && match.step < give_up && game.state == 0) {
        run_headless_steps(match, steps_per_second);
        if (match_totals(game).creatures < 8) continue;
        std::optional<Path> way = find_path_walking(game.map.t, from, mark_tile);
        if (!way) continue;
        match.script.push_back({match.step, act_attack(MapPoint{static_cast<float>(mark->x) + 0.5f,
                                                                 static_cast<float>(mark->y) + 0.5f},
                                                        std::nullopt)});
        marked = true;
    }
    ASSERT_TRUE(marked) << "no way to the rival's Core in 40 game minutes";

    std::vector<uint32_t> sent, arrived;
    uint64_t sleepers = 0;
    const uint64_t until = match.step + 12 * 60 * steps_per_second;
    while (match.step < until && game.state == 0) {
        run_headless_steps(match, 1);
        for (const Ent& e : game.ents) {
            if (!e.alive || e.hero || e.kind == UnitKind::Worker) continue;
            if (e.job.kind == JobKind::Sleep && e.path.empty() && on_the_attack(game, e) &&
                nearest_hostile(game, effective_side(e), e.x, e.y, 64.0f) != nullptr)
                ++sleepers;
            if (e.side != player_side) continue;
            const bool marching = e.job == job_at(JobKind::March, mark_tile);
            if (marching && std::find(sent.begin(), sent.end(), e.id) == sent.end()) sent.push_back(e.id);
            const TileIndex under = tile_at(e.x, e.y);
            const bool there = dist_sq(e.x, e.y, tx, ty) <= 36.0f ||
                               (under < game.map.t.size() && game.map.t[under].o == rival_land);
            if (there && std::find(sent.begin(), sent.end(), e.id) != sent.end() &&
                std::find(arrived.begin(), arrived.end(), e.id) == arrived.end())
                arrived.push_back(e.id);
        }
    }
    std::printf("%zu of %zu sent stood beside the rival\n", arrived.size(), sent.size());
    EXPECT_EQ(sleepers, 0u);
    ASSERT_GE(sent.size(), 4u);
    EXPECT_GE(arrived.size() * 3, sent.size() * 2) << arrived.size() << " of " << sent.size();
}

// Two rivals on a 192 map at Medium fight each other along their far tunnels while the player plays
// its opening: no creature of either, spent on its way, lies down off its bed within 8 tiles along
// both axes of a hostile unit, in the first 22 game minutes, looked at every game second. (Their
// creatures once lay down on their tunnel 8 tiles across and 6 down from the other rival's.)
TEST(MarchTrial, NoCreatureLiesDownOnItsWayInSightOfAHostile) {
    HeadlessMatchSetup setup;
    setup.seed = 6011;
    setup.settings.map_w = setup.settings.map_h = 192;
    setup.settings.difficulty = 1;
    HeadlessMatch match = start_headless_match(setup);
    match.script = rival_trial_opening(match.game);
    const Game& game = match.game;
    ASSERT_EQ(game.rivals.size(), 2u);
    uint64_t sleepers = 0, looks = 0;
    while (match.step < 22 * 60 * steps_per_second && game.state == 0) {
        run_headless_steps(match, steps_per_second);
        for (const Ent& e : game.ents) {
            if (!e.alive || e.hero || e.kind == UnitKind::Worker || e.job.kind != JobKind::Sleep || !e.path.empty()) continue;
            if (e.bed && e.job.target == *e.bed) continue;
            ++looks;
            const bool hostile_near = std::any_of(game.ents.begin(), game.ents.end(), [&](const Ent& o) {
                return is_hostile_to(game, effective_side(e), o) && std::abs(o.x - e.x) <= 8.0f &&
                       std::abs(o.y - e.y) <= 8.0f;
            });
            if (hostile_near) ++sleepers;
        }
    }
    std::printf("%llu looks at creatures lying down off their beds\n", static_cast<unsigned long long>(looks));
    EXPECT_GT(looks, 0u);
    EXPECT_EQ(sleepers, 0u);
}

}  // namespace
}  // namespace bm
