// Workers keep out of what has killed one of them: once a tower or a unit has killed a worker of
// the player's, it kills no second one within its reach while it stands there, in free games where
// a rival's tower shot imps again and again, and in mission 25 where one beast killed the whole
// opening. A match saved with a killing unit remembered goes on as the match never saved.
#include "campaign/headless_match.h"
#include "campaign/rival_trial.h"

#include "model/tower_deaths.h"
#include "model/unit_kinds.h"
#include "rules/hash.h"
#include "save/save_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/opening_match.h"

namespace bm {
namespace {

constexpr uint64_t steps_per_minute = 3000;
constexpr uint64_t mission_25 = 24;  // its index in play order

bool players_worker(const Ent& e) { return e.alive && !e.hero && e.kind == UnitKind::Worker && e.side == player_side; }

const Ent* unit_of(const Game& game, uint32_t id) {
    const auto it = std::find_if(game.ents.begin(), game.ents.end(), [&](const Ent& e) { return e.id == id; });
    return it == game.ents.end() ? nullptr : &*it;
}

const Tower* tower_of(const Game& game, uint32_t id) {
    const auto it = std::find_if(game.towers.begin(), game.towers.end(), [&](const Tower& t) { return t.id == id; });
    return it == game.towers.end() ? nullptr : &*it;
}

float distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

// A tower or unit seen killing a worker of the player's, and where it stood then.
struct Killer {
    uint32_t id = 0;
    bool tower = false;
    float x = 0.0f, y = 0.0f;  // the tower's centre, or the unit's place (a wild beast's home)
    float reach = 0.0f;        // how far from there it strikes
};

// Whether the killer still stands where it killed: the tower stands, or the unit lives within a
// tile and a half of its place.
bool stands(const Game& game, const Killer& k) {
    if (k.tower) return tower_of(game, k.id) != nullptr;
    const Ent* u = unit_of(game, k.id);
    if (u == nullptr || !u->alive) return false;
    const float x = u->home && u->side == neutral_side ? u->home->x : u->x;
    const float y = u->home && u->side == neutral_side ? u->home->y : u->y;
    return distance(x, y, k.x, k.y) <= 1.5f;
}

// The killer a new remembered entry names, with the reach it strikes in: a tower's range; a wild
// beast's ground of 7 tiles around its home; another unit's kind's reach.
std::optional<Killer> killer_named(const Game& game, uint32_t id) {
    if (const Tower* t = tower_of(game, id)) {
        const MapPoint c = tile_center(t->tile);
        return Killer{id, true, c.x, c.y, tower_range(*t)};
    }
    const Ent* u = unit_of(game, id);
    if (u == nullptr) return std::nullopt;
    if (u->home && u->side == neutral_side) return Killer{id, false, u->home->x, u->home->y, 7.0f};
    return Killer{id, false, u->x, u->y, unit_kind_info(u->kind).reach + 0.5f};
}

struct KillsSeen {
    uint32_t kills = 0;           // workers of the player's killed
    uint32_t again = 0;           // of them, within the reach of a killer of one before, standing there
    std::vector<Killer> killers;  // the killers seen, first kill first
};

std::string place(float x, float y) {
    return "(" + std::to_string(static_cast<int>(x)) + ", " + std::to_string(static_cast<int>(y)) + ")";
}

// Plays the match one step at a time to `minutes`, watching every worker of the player's die.
KillsSeen watch_kills(HeadlessMatch& match, uint64_t minutes) {
    KillsSeen seen;
    struct Alive {
        uint32_t id;
        float x, y;
    };
    std::vector<Alive> alive;
    std::vector<TowerDeath> before;
    while (match.step < minutes * steps_per_minute && match.game.state == 0) {
        alive.clear();
        for (const Ent& e : match.game.ents)
            if (players_worker(e)) alive.push_back({e.id, e.x, e.y});
        before = match.game.tower_deaths;
        run_headless_steps(match, 1);
        const Game& game = match.game;
        for (const Alive& a : alive) {
            const Ent* e = unit_of(game, a.id);
            if (e != nullptr && e->alive) continue;
            ++seen.kills;
            const float x = e != nullptr ? e->x : a.x, y = e != nullptr ? e->y : a.y;
            const auto found = std::find_if(seen.killers.begin(), seen.killers.end(), [&](const Killer& k) {
                return stands(game, k) && distance(x, y, k.x, k.y) <= k.reach;
            });
            const std::optional<Killer> inside =
                found == seen.killers.end() ? std::nullopt : std::optional<Killer>(*found);
            std::string by = "unknown";
            for (const TowerDeath& d : game.tower_deaths) {
                if (d.side != player_side || std::find(before.begin(), before.end(), d) != before.end()) continue;
                const std::optional<Killer> k = killer_named(game, d.tower);
                if (!k) continue;
                by = (k->tower ? "tower " : "unit ") + std::to_string(k->id) + " at " + place(k->x, k->y);
                const bool known = std::any_of(seen.killers.begin(), seen.killers.end(),
                                               [&](const Killer& s) { return s.id == k->id && stands(game, s); });
                if (!known) seen.killers.push_back(*k);
            }
            if (inside) {
                ++seen.again;
                by += ", within the reach of " + std::string(inside->tower ? "tower " : "unit ") +
                      std::to_string(inside->id) + " that killed one before";
            }
            std::printf("  %.2f min: a worker killed at %s by %s\n", static_cast<double>(match.step) / steps_per_minute,
                        place(x, y).c_str(), by.c_str());
        }
    }
    return seen;
}

HeadlessMatch mission(uint64_t index) {
    HeadlessMatchSetup setup;
    setup.mission = index;
    HeadlessMatch match = start_headless_match(setup);
    match.script = rival_trial_opening(match.game);
    return match;
}

uint64_t players_workers(const Game& game) {
    return static_cast<uint64_t>(std::count_if(game.ents.begin(), game.ents.end(), players_worker));
}

// Free 64 with rivals, the trial's opening: a rival's tower shot three imps of the player's on
// three tiles of its range (Hard seeds 3 and 50), and two at Easy seed 25; and mission 25, where a
// wild beast killed the opening's workers one after another.
TEST(KillerReach, NoKillerKillsASecondWorkerWithinItsReachWhileItStandsThere) {
    struct Case {
        uint32_t seed;
        uint8_t difficulty;
        uint64_t minutes;
    };
    const Case cases[] = {{3, 2, 8}, {50, 2, 6}, {25, 0, 12}};
    uint32_t killers = 0;
    // Mission 25's wild Beetle kills a worker of the opening that claims floor beside its home.
    {
        HeadlessMatch match = mission(mission_25);
        std::printf("mission 25:\n");
        const KillsSeen seen = watch_kills(match, 3);
        std::printf("  %u workers killed, %u within a killer's reach\n", seen.kills, seen.again);
        EXPECT_EQ(seen.again, 0u);
        killers += static_cast<uint32_t>(seen.killers.size());
    }
    for (const Case& c : cases) {
        HeadlessMatch match = test::free_64_opening(c.seed, c.difficulty);
        SCOPED_TRACE("free 64 seed " + std::to_string(match.seed) + " difficulty " + std::to_string(c.difficulty));
        std::printf("free 64 seed %u difficulty %d:\n", match.seed, c.difficulty);
        const KillsSeen seen = watch_kills(match, c.minutes);
        std::printf("  %u workers killed, %u within a killer's reach\n", seen.kills, seen.again);
        EXPECT_EQ(seen.again, 0u);
        killers += static_cast<uint32_t>(seen.killers.size());
    }
    // Killers were there to keep out of.
    EXPECT_GT(killers, 0u);
}

// Mission 25 with the opening a player makes (lair, farm, a way dug to the nearest portal): a wild
// Beetle beside the way killed the workers one after another as they claimed the floor by it.
TEST(KillerReach, TheOpeningOfMission25KeepsItsWorkers) {
    HeadlessMatch match = mission(mission_25);
    std::printf("mission 25:\n");
    const KillsSeen seen = watch_kills(match, 3);
    const uint64_t left = players_workers(match.game);
    std::printf("  %u workers killed, %u within a killer's reach; %llu alive at 3 minutes\n", seen.kills, seen.again,
                static_cast<unsigned long long>(left));
    EXPECT_GE(left, 3u);
    EXPECT_EQ(seen.again, 0u);
}

// Mission 25 saved once the beast's kill is remembered goes on as the match never saved: the
// reach is read back, and the same steps keep the workers out of it.
TEST(KillerReach, AMatchSavedWithAKillerRememberedGoesOnTheSame) {
    HeadlessMatch a = mission(mission_25);
    const auto a_unit_remembered = [&] {
        return std::any_of(a.game.tower_deaths.begin(), a.game.tower_deaths.end(),
                           [](const TowerDeath& d) { return d.reach > 0.0f; });
    };
    while (a.step < 3 * steps_per_minute && !a_unit_remembered()) run_headless_steps(a, 10);
    ASSERT_TRUE(a_unit_remembered()) << "no unit killed a worker in three minutes";
    // On to a step on the script's beat with no forge work or gold on its way.
    for (int n = 0; n < 500 && (a.game.tick % 5 != 0 || a.game.forge_work != 0.0f || !a.game.incoming.empty()); ++n)
        run_headless_steps(a, 1);
    const uint64_t saved_tick = a.game.tick;
    const std::string text = write_save(a.game);
    SaveRead read = read_save(text);
    ASSERT_TRUE(read.save) << read.detail;
    HeadlessMatch b = a;
    b.game = std::move(read.save->game);
    b.game.hints_on = a.game.hints_on;
    b.game.show_markers = a.game.show_markers;
    EXPECT_EQ(b.game.tower_deaths, a.game.tower_deaths);
    EXPECT_EQ(write_save(b.game), text);
    for (int minute = 1; minute <= 2; ++minute) {
        run_headless_steps(a, steps_per_minute);
        run_headless_steps(b, steps_per_minute);
        SCOPED_TRACE(minute);
        Game probe = b.game;
        probe.tick += saved_tick;  // the loaded match counts its ticks from the load
        ASSERT_EQ(game_state_hash(probe), game_state_hash(a.game));
    }
    EXPECT_EQ(b.game.tower_deaths, a.game.tower_deaths);
}

}  // namespace
}  // namespace bm

