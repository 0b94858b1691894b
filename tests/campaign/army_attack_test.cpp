// army_attack: an army the player sends on the rival's Core fights its way there and stays on the
// attack: 40 creatures of level 4, gathered and rested at the rally flag on the player's own
// ground, then sent by an attack mark beside the rival's Core, as the player clicks it.
#include "campaign/rival_trial.h"

#include "model/units.h"
#include "rules/creature_traits.h"
#include "rules/rival_ai.h"
#include "rules/rival_defence.h"
#include "rules/tile_changes.h"
#include "world/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace bm {
namespace {

constexpr uint64_t steps_per_second = 50;
constexpr uint64_t army_size = 40;

struct ArmyCase {
    const char* name;
    std::optional<uint64_t> mission;  // an index of the built-in campaign
    uint32_t seed = 1;
    uint64_t size = 128;
    uint64_t minutes = 6;             // watched after the mark
};

struct ArmyRow {
    std::string error;                // set when the case could not be played as planned
    uint64_t sent = 0;                // creatures that ever marched on the mark
    uint64_t near_core = 0;           // of them, those that stood within 6 tiles of the Core
    uint64_t marked_at = 0;           // game seconds from the start to the mark
    std::optional<float> fell;        // seconds from the mark to the Core's fall
    uint64_t left_attack = 0;         // creatures of the army that left the march for home while
                                      // sound (see MarchLeaving), over the whole march
};

// The player's own open tiles nearest to (cx, cy), nearest first (row order among equals).
std::vector<TilePoint> own_floor_near(const Game& game, int32_t cx, int32_t cy, size_t n) {
    std::vector<std::pair<int64_t, TilePoint>> found;
    for (int32_t y = cy - 12; y <= cy + 12; ++y) {
        for (int32_t x = cx - 12; x <= cx + 12; ++x) {
            if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= game.map.w || static_cast<uint64_t>(y) >= game.map.h) continue;
            const Tile& t = game.map.t[static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x)];
            if (t.o != Side::Player || !is_walkable_tile(t)) continue;
            const int64_t dx = x - cx, dy = y - cy;
            found.push_back({dx * dx + dy * dy, TilePoint{x, y}});
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TilePoint> out;
    for (size_t i = 0; i < found.size() && i < n; ++i) out.push_back(found[i].second);
    return out;
}

// The player's dig orders along the cheapest digging way from `from` to `goal`, one tile each
// step from `first_step`: the way a player opens before it sends an army where none leads.
std::vector<ScriptedCommand> dig_way_orders(const Game& game, TileIndex from, TileIndex goal,
                                            uint64_t first_step) {
    Path path;
    const int32_t half = static_cast<int32_t>(std::max(game.map.w, game.map.h));
    const auto at_goal = [goal](TileIndex i) { return i == goal; };
    if (!rival_dig_search_into(path, game, from, tile_xy(from), half, goal_test(at_goal))) return {};
    return dig_orders_along(game, path, first_step);
}

ArmyRow play_army_case(const ArmyCase& c) {
    ArmyRow row;
    HeadlessMatchSetup setup;
    setup.seed = c.seed;
    setup.mission = c.mission;
    setup.settings.map_w = setup.settings.map_h = c.size;
    setup.settings.difficulty = 1;
    HeadlessMatch match = start_headless_match(setup);
    match.script = rival_trial_opening(match.game);
    Game& game = match.game;
    if (game.rivals.empty()) {
        row.error = "no rival";
        return row;
    }
    const Rival rival = game.rivals[0];
    const float tx = static_cast<float>(rival.core.x) + 1.5f, ty = static_cast<float>(rival.core.y) + 1.5f;
    const std::vector<TilePoint> around{{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    const std::optional<TilePoint> mark = next_open_tile_around(game, rival.core.x, rival.core.y, around);
    if (!mark) {
        row.error = "no open ground beside the rival's Core";
        return row;
    }
    const TileIndex mark_tile = static_cast<TileIndex>(mark->y) * game.map.w + static_cast<TileIndex>(mark->x);

    // The opening's eight minutes.
    run_headless_steps(match, 8 * 60 * steps_per_second);
    const int32_t hx = game.map.core.x + 1, hy = game.map.core.y + 1;
    const std::vector<TilePoint> floor = own_floor_near(game, hx, hy, 200);
    if (floor.size() < 12) {
        row.error = "no room beside the player's Core";
        return row;
    }
    // A player sends its army only where a walking way leads: where none does yet, it marks the
    // digging way from its dungeon to the mark and waits until one does; the army, grown for
    // the attack, is given when the way is open.
    const TilePoint flag = floor[floor.size() / 2];
    const TileIndex flag_tile = static_cast<TileIndex>(flag.y) * game.map.w + static_cast<TileIndex>(flag.x);
    const auto way_open = [&] {
        std::optional<Path> way = find_path_walking(game.map.t, flag_tile, mark_tile);
        return way.has_value();
    };
    if (!way_open()) {
        const std::vector<ScriptedCommand> dig = dig_way_orders(game, flag_tile, mark_tile, match.step);
        match.script.insert(match.script.end(), dig.begin(), dig.end());
    }
    const uint64_t give_up = match.step + 20 * 60 * steps_per_second;
    while (!way_open() && match.step < give_up && game.state == 0) run_headless_steps(match, steps_per_second);
    if (!way_open()) {
        row.error = "no walking way to the mark in 20 game minutes";
        return row;
    }
    if (game.cur_side != player_side) {
        row.error = "the player is not acting";
        return row;
    }

    // The army: given beside the Core, and the wages kept paid.
    constexpr UnitKind kinds[] = {UnitKind::Ogre, UnitKind::Kobold, UnitKind::Spider, UnitKind::Mage,
                                  UnitKind::Ogre, UnitKind::Kobold, UnitKind::Spider, UnitKind::Priestess};
    std::vector<uint32_t> army;
    for (uint64_t i = 0; i < army_size; ++i) {
        const TilePoint at = floor[(i * 7) % floor.size()];
        army.push_back(spawn_unit(game, kinds[i % std::size(kinds)], false, 4, static_cast<float>(at.x) + 0.5f,
                                  static_cast<float>(at.y) + 0.5f));
    }
    const auto keep_wages = [&] { game.gold = std::max(game.gold, 20000.0f); };
    keep_wages();

    // The flag on the player's own ground; the army gathers there and rests before its long march,
    // as a player lets it: given together, it tires together, and it is sent once each of its
    // creatures has slept and is up again (a minute at least, five at most).
    match.script.push_back({match.step, act_with_tile(CommandTag::Flag, flag)});
    std::vector<uint32_t> slept;
    const auto in_army = [&](const Ent& e) { return std::find(army.begin(), army.end(), e.id) != army.end(); };
    const auto rested = [&] {
        return std::all_of(game.ents.begin(), game.ents.end(), [&](const Ent& e) {
            if (!e.alive || !in_army(e)) return true;
            return e.job.kind != JobKind::Sleep && std::find(slept.begin(), slept.end(), e.id) != slept.end();
        });
    };
    for (uint64_t s = 0; s < 5 * 60 && (s < 60 || !rested()); ++s) {
        for (uint64_t k = 0; k < steps_per_second; ++k) {
            run_headless_steps(match, 1);
            for (const Ent& e : game.ents) {
                if (e.alive && e.job.kind == JobKind::Sleep && in_army(e) &&
                    std::find(slept.begin(), slept.end(), e.id) == slept.end())
                    slept.push_back(e.id);
            }
        }
        keep_wages();
    }
    // The flag taken up and the attack mark clicked beside the rival's Core.
    const MapPoint click{static_cast<float>(mark->x) + 0.5f, static_cast<float>(mark->y) + 0.5f};
    match.script.push_back({match.step, act_with_tile(CommandTag::Flag, flag)});
    match.script.push_back({match.step, act_attack(click, std::nullopt)});
    const uint64_t marked_at = match.step;
    row.marked_at = marked_at / steps_per_second;
    run_headless_steps(match, 1);
    if (std::find(game.attack_marks.begin(), game.attack_marks.end(), mark_tile) == game.attack_marks.end()) {
        row.error = "the click placed no mark";
        return row;
    }

    std::vector<uint32_t> sent, near;
    MarchLeaving leaving;
    const Job march = job_at(JobKind::March, mark_tile);
    const uint64_t until = marked_at + c.minutes * 60 * steps_per_second;
    while (match.step < until && game.state == 0) {
        run_headless_steps(match, 1);
        if (match.step % steps_per_second == 0) keep_wages();
        if (!row.fell && rival_fallen(game, rival.side))
            row.fell = static_cast<float>(match.step - marked_at) / static_cast<float>(steps_per_second);
        const bool stands =
            !row.fell && std::find(game.attack_marks.begin(), game.attack_marks.end(), mark_tile) != game.attack_marks.end();
        for (const Ent& e : game.ents) {
            if (!e.alive || e.hero || e.side != player_side || e.kind == UnitKind::Worker) continue;
            if (std::find(sent.begin(), sent.end(), e.id) == sent.end()) {
                if (e.job != march) continue;
                sent.push_back(e.id);
            }
            if (dist_sq(e.x, e.y, tx, ty) <= 36.0f && std::find(near.begin(), near.end(), e.id) == near.end())
                near.push_back(e.id);
            leaving.look(game, e, e.job == march, stands);
        }
    }
    row.left_attack = leaving.left.size();
    row.sent = sent.size();
    row.near_core = near.size();
    return row;
}

void print_row(const std::string& name, const ArmyRow& r) {
    std::printf("%-32s marked at %4llu s  sent %2llu  near the Core %2llu  fell %s  left the attack %llu %s\n",
                name.c_str(), static_cast<unsigned long long>(r.marked_at), static_cast<unsigned long long>(r.sent),
                static_cast<unsigned long long>(r.near_core),
                r.fell ? (std::to_string(static_cast<int>(*r.fell)) + " s").c_str() : "never",
                static_cast<unsigned long long>(r.left_attack), r.error.c_str());
}

// No creature of the army leaves the march for home while it is sound and the mark stands (for a
// wage, a meal, a room's work or its bed, over the whole march, naps on the way included), in the
// free games of 128 tiles at Medium from seeds 1, 5, 9 and 13 and in mission 10; in mission 10, and
// in at least four of the five games, the Core falls within 6 game minutes of the mark. The table
// printed tells, for each, when the mark was clicked, the creatures sent, those that stood within
// 6 tiles of the Core and when it fell.
TEST(ArmyAttack, AnArmySentOnTheRivalsCoreStaysOnTheAttack) {
    const std::vector<ArmyCase> cases = {
        {"free 128 seed 1", std::nullopt, seed_with_opponents(1, Opponents::Rivals), 128, 6},
        {"free 128 seed 5", std::nullopt, seed_with_opponents(5, Opponents::Rivals), 128, 6},
        {"free 128 seed 9", std::nullopt, seed_with_opponents(9, Opponents::Rivals), 128, 6},
        {"free 128 seed 13", std::nullopt, seed_with_opponents(13, Opponents::Rivals), 128, 6},
        {"mission 10", uint64_t{9}, 1, 0, 6},
    };
    std::vector<ArmyRow> rows(cases.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < cases.size(); i = next++) rows[i] = play_army_case(cases[i]);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < 4; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();

    uint64_t fell_in_time = 0, medium_128 = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        const ArmyRow& r = rows[i];
        const bool in_time = r.fell && *r.fell <= 360.0f;
        if (cases[i].mission || cases[i].size == 128) {
            ++medium_128;
            if (in_time) ++fell_in_time;
        }
        print_row(cases[i].name, r);
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(r.left_attack, 0u);
        if (cases[i].mission) {
            EXPECT_TRUE(in_time);
        }
    }
    EXPECT_GE(fell_in_time + 1, medium_128)
        << fell_in_time << " of " << medium_128 << " Cores fell within 6 minutes";
}

// The same army across 192 maps with the Hero Gate, one match a test, the games of
// `seed_with_opponents(s, Gate)` for s from 128 to 137: every creature sent stays on the march
// while it is sound and the mark stands, over naps, fights and paydays on the way, and in the first
// two games (those of s = 2 and s = 1) two thirds of the creatures sent come within 6 tiles of the
// Core within 12 game minutes. Each prints its row: the creatures sent, those that stood within 6
// tiles of the rival's Core and when it fell.
class ArmyAcross192 : public testing::TestWithParam<uint32_t> {};

TEST_P(ArmyAcross192, TheArmyMarchesAsOne) {
    const uint32_t seed = seed_with_opponents(GetParam(), Opponents::Gate);
    const std::string name = "free 192 seed " + std::to_string(seed) + " with the Gate";
    const ArmyRow r = play_army_case({name.c_str(), std::nullopt, seed, 192, 12});
    print_row(name, r);
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_GT(r.sent, army_size / 2);
    EXPECT_EQ(r.left_attack, 0u);
    if (seed == seed_with_opponents(1, Opponents::Gate) || seed == seed_with_opponents(2, Opponents::Gate)) {
        EXPECT_GE(3 * r.near_core, 2 * r.sent) << r.near_core << " of " << r.sent << " came near the Core";
    }
}

INSTANTIATE_TEST_SUITE_P(Gate, ArmyAcross192, testing::Range<uint32_t>(128, 138),
                         [](const testing::TestParamInfo<uint32_t>& info) { return "seed_" + std::to_string(info.param); });

}  // namespace
}  // namespace bm
