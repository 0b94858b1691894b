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
#include <optional>
#include <string>
#include <vector>

namespace bm {
namespace {

constexpr uint64_t steps_per_second = 50;

// One game of the trial's player sending its own army: the creatures sent, those that stood
// beside the target, those that came within 6 tiles of the rival's Core, when the Core fell, the
// creatures that left the march for home while sound and the mark stood, and the looks at a
// creature of any side asleep on a march within 8 tiles of an enemy.
struct TrialArmy {
    std::string error;
    size_t sent = 0;
    size_t beside = 0;
    size_t near_core = 0;
    std::optional<float> fell;  // seconds from the mark
    size_t left = 0;
    uint64_t sleepers = 0;
};

struct TrialArmyCase {
    const char* name;
    uint32_t seed;
    Opponents opponents;
    uint64_t size;
    uint8_t difficulty;
};

// The player of the trial's opening marks the rival's Core for attack once a walking way leads
// there and it has eight creatures to send, and the match runs 12 game minutes on. Every creature
// the marks pass ever sends there counts; it stands beside the target on the rival's land or within
// 6 tiles of its Core (its defence meets it at the edge of its land).
TrialArmy play_trial_army(const TrialArmyCase& c) {
    TrialArmy row;
    HeadlessMatchSetup setup;
    setup.seed = c.seed;
    setup.opponents = c.opponents;
    setup.settings.map_w = setup.settings.map_h = c.size;
    setup.settings.difficulty = c.difficulty;
    HeadlessMatch match = start_headless_match(setup);
    match.script = rival_trial_opening(match.game);
    Game& game = match.game;
    if (game.rivals.empty()) {
        row.error = "no rival";
        return row;
    }
    const Rival rival = game.rivals[0];
    const Side rival_land = owner_of_side(rival.side);
    const TilePoint home{game.map.core.x + 1, game.map.core.y + 1};
    const float tx = static_cast<float>(rival.core.x) + 1.5f, ty = static_cast<float>(rival.core.y) + 1.5f;
    const std::vector<TilePoint> around{{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    const std::optional<TilePoint> mark = next_open_tile_around(game, rival.core.x, rival.core.y, around);
    const std::optional<TilePoint> start = rival_start_tile(game, home.x, home.y);
    if (!mark || !start) {
        row.error = "no mark or no start";
        return row;
    }
    const TileIndex mark_tile = static_cast<TileIndex>(mark->y) * game.map.w + static_cast<TileIndex>(mark->x);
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
    if (!marked) {
        row.error = "no way to the rival's Core in 40 game minutes";
        return row;
    }

    std::vector<uint32_t> sent, beside, near;
    MarchLeaving leaving;
    const Job march = job_at(JobKind::March, mark_tile);
    const uint64_t marked_at = match.step;
    const uint64_t until = match.step + 12 * 60 * steps_per_second;
    while (match.step < until && game.state == 0) {
        run_headless_steps(match, 1);
        if (!row.fell && rival_fallen(game, rival.side))
            row.fell = static_cast<float>(match.step - marked_at) / static_cast<float>(steps_per_second);
        const bool stands = !row.fell && std::find(game.attack_marks.begin(), game.attack_marks.end(), mark_tile) !=
                                             game.attack_marks.end();
        for (const Ent& e : game.ents) {
            if (!e.alive || e.hero || e.kind == UnitKind::Worker) continue;
            if (e.job.kind == JobKind::Sleep && e.path.empty() && on_the_attack(game, e) &&
                nearest_hostile(game, effective_side(e), e.x, e.y, 64.0f) != nullptr)
                ++row.sleepers;
            if (e.side != player_side) continue;
            if (std::find(sent.begin(), sent.end(), e.id) == sent.end()) {
                if (e.job != march) continue;
                sent.push_back(e.id);
            }
            const TileIndex under = tile_at(e.x, e.y);
            const bool near_core = dist_sq(e.x, e.y, tx, ty) <= 36.0f;
            const bool there = near_core || (under < game.map.t.size() && game.map.t[under].o == rival_land);
            if (there && std::find(beside.begin(), beside.end(), e.id) == beside.end()) beside.push_back(e.id);
            if (near_core && std::find(near.begin(), near.end(), e.id) == near.end()) near.push_back(e.id);
            leaving.look(game, e, e.job == march, stands);
        }
    }
    row.sent = sent.size();
    row.beside = beside.size();
    row.near_core = near.size();
    row.left = leaving.left.size();
    return row;
}

void print_trial_army(const char* name, const TrialArmy& r) {
    std::printf("%-28s sent %2zu  beside the rival %2zu  near the Core %2zu  fell %s  left the march %zu %s\n", name,
                r.sent, r.beside, r.near_core, r.fell ? (std::to_string(static_cast<int>(*r.fell)) + " s").c_str() : "never",
                r.left, r.error.c_str());
}

// On a 192 map with the Hero Gate and a rival, at Easy: within 12 game minutes of the mark at least
// two thirds of the creatures sent have stood beside the target. No creature of any side lies
// asleep on a march within 8 tiles of an enemy at any step.
TEST(MarchTrial, ThePlayersAttackMarkAcrossA192MapBringsItsArmyToTheRival) {
    const TrialArmyCase c{"free 192 with the Gate", seed_with_opponents(1, Opponents::Gate), Opponents::Any, 192, 0};
    const TrialArmy r = play_trial_army(c);
    print_trial_army(c.name, r);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.sleepers, 0u);
    ASSERT_GE(r.sent, 4u);
    EXPECT_GE(r.beside * 3, r.sent * 2) << r.beside << " of " << r.sent;
}

// The same player's army in games of its own, at Medium, one match a test: no creature it sends
// leaves the march for a wage, a meal, a room's work or its bed while it is sound and the mark
// stands, naps and fights on the way included. (Its soldiers once woke on the way and went to
// train or study at home.)
class TrialArmies : public testing::TestWithParam<TrialArmyCase> {};

TEST_P(TrialArmies, NoSoundCreatureLeavesTheMarchForHome) {
    const TrialArmy r = play_trial_army(GetParam());
    print_trial_army(GetParam().name, r);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_GT(r.sent, 0u);
    EXPECT_EQ(r.left, 0u);
}

INSTANTIATE_TEST_SUITE_P(Medium, TrialArmies,
                         testing::Values(TrialArmyCase{"free_128_seed_3", 3, Opponents::Any, 128, 1},
                                         TrialArmyCase{"free_128_seed_1", 1, Opponents::Rivals, 128, 1},
                                         TrialArmyCase{"free_192_seed_130_gate", 130, Opponents::Gate, 192, 1}),
                         [](const testing::TestParamInfo<TrialArmyCase>& info) { return std::string(info.param.name); });

// Two rivals on a 192 map at Medium fight each other along their far tunnels while the player plays
// its opening: no creature of either, spent on its way, lies down off its bed within 8 tiles along
// both axes of a hostile unit, in the first 22 game minutes, looked at every game second. (Their
// creatures once lay down on their tunnel 8 tiles across and 6 down from the other rival's.)
TEST(MarchTrial, NoCreatureLiesDownOnItsWayInSightOfAHostile) {
    HeadlessMatchSetup setup;
    setup.seed = 6012;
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
