// The player's opening before a rival's hour, played in the default free game with the trial's
// opening: no rival's unit kills a worker of the player's on the player's own ground (neither a
// defence march across the player's dungeon nor a shot across the border), and no idle imp of the
// player's wanders onto another master's land. A worker of the player's that goes onto the
// rival's land still meets its defence.
#include "campaign/headless_match.h"
#include "campaign/rival_trial.h"
#include "rules/creature_traits.h"
#include "rules/rival_ai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace bm {
namespace {

// A worker of the player's killed by a rival's unit, and where it stood.
struct Kill {
    float time = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    Side ground = Side::None;
    bool before_hour = false;  // before the killer's master's earliest attack time
};

// What the opening saw of the player's workers until every rival's hour.
struct OpeningSeen {
    std::vector<Kill> kills;             // by a rival's unit
    uint32_t lost_at_home_early = 0;     // died on the player's ground before every rival's hour, by anything
    uint32_t idle_steps_abroad = 0;      // an idle imp's steps onto another master's land
    uint32_t marching_in_dungeon = 0;    // steps of a rival's march into the player's dungeon before its hour
    uint32_t struck_abroad = 0;          // blows a unit of the player's took from a rival's unit on that rival's land before its hour
    std::vector<float> rival_attacks;    // each rival's first attack on the player, game seconds (-1 never)
};

Side ground_at(const Game& game, float x, float y) {
    const TileIndex t = tile_at(x, y);
    if (t >= game.map.t.size()) return Side::None;
    return game.map.t[t].o;
}

bool players_worker(const Ent& e) { return e.alive && !e.hero && e.side == player_side && e.kind == UnitKind::Worker; }

std::optional<SideIndex> rival_at(const Game& game, SideIndex side) {
    for (const Rival& r : game.rivals)
        if (r.side == side) return side;
    return std::nullopt;
}

float latest_hour(const Game& game) {
    float hour = 0.0f;
    for (const Rival& r : game.rivals) hour = std::max(hour, rival_tier(r.difficulty).attack_earliest);
    return hour;
}

struct WorkerLook {
    float x = 0.0f;
    float y = 0.0f;
    TileIndex tile = 0;
    JobKind job = JobKind::None;
};

// Plays free 64 with rivals at the seed and difficulty with the trial's opening, one step at a
// time, until `seconds` (every rival's hour when none), and notes what befell the player's workers.
OpeningSeen play_opening(uint32_t seed, uint8_t difficulty, float seconds = 0.0f) {
    HeadlessMatchSetup setup;
    setup.seed = seed;
    setup.opponents = Opponents::Rivals;
    setup.settings.map_w = setup.settings.map_h = 64;
    setup.settings.difficulty = difficulty;
    HeadlessMatch match = start_headless_match(setup);
    match.script = rival_trial_opening(match.game);
    const float until = seconds > 0.0f ? seconds : latest_hour(match.game);
    OpeningSeen seen;
    seen.rival_attacks.assign(match.game.rivals.size(), -1.0f);
    std::map<uint32_t, WorkerLook> workers;
    std::map<uint32_t, SideIndex> hunters;  // the player's workers a rival's unit went for at the last step
    std::map<uint32_t, TileIndex> rival_tiles;  // where each of the rivals' units stood at the last step
    std::map<uint32_t, float> players_hp;    // the hp of each unit of the player's at the last step
    while (match.game.time < until && match.game.state == 0) {
        run_headless_steps(match, 1);
        const Game& game = match.game;
        std::map<uint32_t, SideIndex> hunters_now;
        std::map<uint32_t, TileIndex> rival_tiles_now;
        for (const Ent& e : game.ents) {
            if (!e.alive || e.hero || !rival_at(game, e.side)) continue;
            if (e.job.kind == JobKind::Attack) hunters_now[static_cast<uint32_t>(e.job.target)] = e.side;
            // A step of a march from other ground into the player's dungeon.
            const TileIndex at = tile_at(e.x, e.y);
            const auto was = rival_tiles.find(e.id);
            const bool entered = was != rival_tiles.end() && was->second != at && was->second < game.map.t.size() &&
                                 game.map.t[was->second].o != Side::Player && ground_at(game, e.x, e.y) == Side::Player;
            rival_tiles_now[e.id] = at;
            if ((e.job.kind == JobKind::Rally || e.job.kind == JobKind::March) && before_rival_hour(game, e.side) && entered)
                ++seen.marching_in_dungeon;
        }
        // A unit of the player's hurt on a rival's land before that rival's hour while one of its
        // units went for it.
        std::map<uint32_t, float> hp_now;
        for (const Ent& e : game.ents) {
            if (!e.alive || e.hero || e.side != player_side) continue;
            hp_now[e.id] = e.hp;
            const auto was = players_hp.find(e.id);
            const auto hunter = hunters_now.find(e.id);
            if (was == players_hp.end() || !(e.hp < was->second) || hunter == hunters_now.end()) continue;
            if (ground_at(game, e.x, e.y) == owner_of_side(hunter->second) && before_rival_hour(game, hunter->second))
                ++seen.struck_abroad;
        }
        players_hp = std::move(hp_now);
        std::map<uint32_t, WorkerLook> now;
        for (const Ent& e : game.ents)
            if (players_worker(e)) now[e.id] = WorkerLook{e.x, e.y, tile_at(e.x, e.y), e.job.kind};
        for (const auto& [id, was] : workers) {
            const auto still = now.find(id);
            if (still != now.end()) {
                // An idle imp that steps from where it stood onto another master's land.
                const Side there = ground_at(game, still->second.x, still->second.y);
                const bool abroad = there != Side::None && there != Side::Player;
                if (was.job == JobKind::Wander && still->second.job == JobKind::Wander && still->second.tile != was.tile &&
                    abroad && ground_at(game, was.x, was.y) != there)
                    ++seen.idle_steps_abroad;
                continue;
            }
            const uint32_t dead = id;  // a structured binding is not captured by every compiler
            const auto body = std::find_if(game.ents.begin(), game.ents.end(), [&](const Ent& e) { return e.id == dead; });
            const float x = body != game.ents.end() ? body->x : was.x, y = body != game.ents.end() ? body->y : was.y;
            const Side ground = ground_at(game, x, y);
            if (ground == Side::Player && game.time < latest_hour(game)) ++seen.lost_at_home_early;
            auto hunter = hunters.find(id);
            if (hunter == hunters.end()) hunter = hunters_now.find(id);
            if (hunter == hunters_now.end()) continue;
            const auto rival = std::find_if(game.rivals.begin(), game.rivals.end(), [&](const Rival& r) { return r.side == hunter->second; });
            seen.kills.push_back(Kill{game.time, x, y, ground, game.time < rival_tier(rival->difficulty).attack_earliest});
        }
        workers = std::move(now);
        hunters = std::move(hunters_now);
        rival_tiles = std::move(rival_tiles_now);
        for (size_t i = 0; i < game.rivals.size() && i < seen.rival_attacks.size(); ++i)
            if (seen.rival_attacks[i] < 0.0f && game.rivals[i].attacking) seen.rival_attacks[i] = game.time;
    }
    return seen;
}

uint32_t killed_at_home_early(const OpeningSeen& seen) {
    return static_cast<uint32_t>(std::count_if(seen.kills.begin(), seen.kills.end(), [](const Kill& k) {
        return k.before_hour && k.ground == Side::Player;
    }));
}

struct OpeningCase {
    uint32_t seed;
    uint8_t difficulty;
};

// The default free games in which a rival's creature killed the player's imps inside its dungeon
// before the rival's hour: two marching on a defence rally across the player's dungeon after an
// idle imp had wandered onto the rival's land, three shooting across the border from its own land;
// and one whose defence rally went over the corners of the player's ground on diagonal steps.
// Openings whose player's creatures walk onto the rival's land before its hour.
constexpr OpeningCase defended_cases[] = {{23, 2}, {27, 2}};

constexpr OpeningCase opening_cases[] = {{32, 1}, {35, 1}, {7, 1}, {47, 1}, {10, 0}, {59, 1}};

TEST(OpeningHour, NoRivalKillsAWorkerOnThePlayersGroundBeforeItsHour) {
    for (const OpeningCase& c : opening_cases) {
        SCOPED_TRACE(testing::Message() << "free 64 seed " << c.seed << ", difficulty " << int{c.difficulty});
        const OpeningSeen seen = play_opening(c.seed, c.difficulty);
        for (const Kill& k : seen.kills)
            if (k.before_hour && k.ground == Side::Player)
                ADD_FAILURE() << "a worker killed at (" << k.x << ", " << k.y << ") at " << k.time << " s";
        EXPECT_EQ(killed_at_home_early(seen), 0u);
        EXPECT_EQ(seen.marching_in_dungeon, 0u);
    }
}

TEST(OpeningHour, IdleImpsKeepOffOtherMastersLand) {
    for (const OpeningCase& c : opening_cases) {
        SCOPED_TRACE(testing::Message() << "free 64 seed " << c.seed << ", difficulty " << int{c.difficulty});
        EXPECT_EQ(play_opening(c.seed, c.difficulty).idle_steps_abroad, 0u);
    }
}

// What of the player's comes onto a rival's land before the rival's hour still meets its defence
// there: in these openings the player's creatures go onto the rival's land and are struck.
TEST(OpeningHour, ARivalStillStrikesWhatComesOntoItsLand) {
    uint32_t struck = 0;
    for (const OpeningCase& c : defended_cases)
        struck += play_opening(seed_with_opponents(c.seed, Opponents::Rivals), c.difficulty).struck_abroad;
    std::printf("%u blows on the player's units on a rival's land before its hour\n", struck);
    EXPECT_GT(struck, 0u);
}

// The figures of the default free game over many seeds: the matches that lose a worker of the
// player's on its own ground to a rival's unit before the rival's hour, and the rivals' first
// attacks. Run by hand: --gtest_also_run_disabled_tests --gtest_filter=*Figures*.
TEST(OpeningHour, DISABLED_Figures) {
    struct Level {
        uint8_t difficulty;
        uint32_t seeds;
    };
    const char* only = std::getenv("BM_OPENING_LEVEL");
    // With a time given, the matches play on to it so that the rivals' first attacks are seen.
    const char* until = std::getenv("BM_OPENING_UNTIL");
    const float attacks_until = until ? static_cast<float>(std::atof(until)) : 0.0f;
    const char* first = std::getenv("BM_OPENING_SEEDS");
    const uint32_t seeds_cap = first ? static_cast<uint32_t>(std::atoi(first)) : 0;
    for (const Level level : {Level{1, 60}, Level{0, 20}, Level{2, 20}}) {
        if (only && std::atoi(only) != level.difficulty) continue;
        uint32_t matches = 0, kills = 0, lost_any = 0, abroad = 0, idle_abroad = 0;
        std::string list;
        const uint32_t seeds = seeds_cap > 0 ? std::min(seeds_cap, level.seeds) : level.seeds;
        const char* from = std::getenv("BM_OPENING_FROM");
        for (uint32_t s = from ? static_cast<uint32_t>(std::atoi(from)) : 1; s <= seeds; ++s) {
            const uint32_t seed = seed_with_opponents(s, Opponents::Rivals);
            const OpeningSeen seen = play_opening(seed, level.difficulty, attacks_until);
            const uint32_t early = killed_at_home_early(seen);
            kills += early;
            matches += early > 0 ? 1 : 0;
            lost_any += seen.lost_at_home_early > 0 ? 1 : 0;
            idle_abroad += seen.idle_steps_abroad > 0 ? 1 : 0;
            for (const Kill& k : seen.kills)
                if (k.before_hour && k.ground != Side::Player) ++abroad;
            std::string attacks;
            for (float t : seen.rival_attacks) attacks += " " + (t < 0.0f ? std::string("never") : std::to_string(static_cast<int>(t)));
            std::printf("level %d seed %u: early kills at home %u, lost at home %u, killed abroad before hour %u, idle steps abroad %u, "
                        "marches into the dungeon %u, first attacks%s\n",
                        level.difficulty, seed, early, seen.lost_at_home_early,
                        static_cast<uint32_t>(std::count_if(seen.kills.begin(), seen.kills.end(),
                                                            [](const Kill& k) { return k.before_hour && k.ground != Side::Player; })),
                        seen.idle_steps_abroad, seen.marching_in_dungeon, attacks.c_str());
            if (early > 0) list += " " + std::to_string(seed);
        }
        std::printf("LEVEL %d: %u of %u matches lose a worker at home to a rival's unit before its hour (%u workers;%s), "
                    "%u lose one at home to anything, %u workers killed on rival land before its hour, %u with idle imps abroad\n",
                    level.difficulty, matches, seeds, kills, list.c_str(), lost_any, abroad, idle_abroad);
    }
}

}  // namespace
}  // namespace bm
