// A rival's towers before its hour: in free games where the player plays the trial's opening, a
// rival's tower leaves the player's units alone while they stand on the player's own ground, and
// still shoots what comes onto the rival's own land. Every shot of a rival's tower at a unit of
// the player's is watched step by step and printed.
#include "campaign/headless_match.h"
#include "campaign/rival_trial.h"
#include "rules/rival_ai.h"
#include "rules/towers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/opening_match.h"

namespace bm {
namespace {

constexpr float steps_per_second = 50.0f;

// A shot of a rival's tower at a unit of the player's, as seen after the step it was fired in.
struct TowerShot {
    float time = 0.0f;
    uint32_t tower = 0;
    TileIndex tower_tile = 0;
    SideIndex tower_side = 0;
    UnitKind kind = UnitKind::Worker;
    float x = 0.0f, y = 0.0f;
    Side ground = Side::None;  // the owner of the tile the unit stood on
    bool killed = false;
};

std::string place(float x, float y) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", static_cast<double>(x), static_cast<double>(y));
    return text;
}

std::string clock(float seconds) {
    const int whole = static_cast<int>(seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

bool rival_side(const Game& game, SideIndex side) {
    return std::any_of(game.rivals.begin(), game.rivals.end(), [&](const Rival& r) { return r.side == side; });
}

// The latest earliest attack time of the match's rivals.
float last_hour(const Game& game) {
    float hour = 0.0f;
    for (const Rival& r : game.rivals) hour = std::max(hour, rival_tier(r.difficulty).attack_earliest);
    return hour;
}

// Plays the match one step at a time until game time `until` and gives every shot a rival's tower
// fired at a unit of the player's. A tower fired when its reload started again; its target is the
// unit of the player's it aimed at whose hit points fell in that step.
std::vector<TowerShot> watch_rival_towers(HeadlessMatch& match, float until) {
    struct Before {
        uint32_t id;
        float hp, x, y;
    };
    std::vector<TowerShot> shots;
    std::vector<std::pair<uint32_t, float>> reloads;
    std::vector<Before> units;
    while (match.game.time < until && match.game.state == 0) {
        const Game& game = match.game;
        reloads.clear();
        for (const Tower& t : game.towers) reloads.emplace_back(t.id, t.cd);
        units.clear();
        for (const Ent& e : game.ents)
            if (e.alive && !e.hero && e.side == player_side) units.push_back({e.id, e.hp, e.x, e.y});
        run_headless_steps(match, 1);
        for (const Tower& t : game.towers) {
            const SideIndex side = tower_side(game, t);
            if (t.hero || !rival_side(game, side)) continue;
            const auto was = std::find_if(reloads.begin(), reloads.end(), [&](const auto& r) { return r.first == t.id; });
            if (was == reloads.end() || !(t.cd > was->second)) continue;
            const MapPoint c = tile_center(t.tile);
            for (const Before& b : units) {
                const auto now = std::find_if(game.ents.begin(), game.ents.end(), [&](const Ent& e) { return e.id == b.id; });
                const bool gone = now == game.ents.end() || !now->alive;
                if (!gone && !(now->hp < b.hp)) continue;
                // Where it stood when the towers fired: units move first in a step.
                const float x = now == game.ents.end() ? b.x : now->x, y = now == game.ents.end() ? b.y : now->y;
                const float angle = std::atan2(y - c.y, x - c.x);
                if (std::abs(std::remainder(angle - t.aim, 6.2831853f)) > 0.01f) continue;
                TowerShot shot;
                shot.time = game.time;
                shot.tower = t.id;
                shot.tower_tile = t.tile;
                shot.tower_side = side;
                shot.kind = now == game.ents.end() ? UnitKind::Worker : now->kind;
                shot.x = x;
                shot.y = y;
                const TileIndex at = tile_at(x, y);
                shot.ground = at < game.map.t.size() ? Side{game.map.t[at].o} : Side::None;
                shot.killed = gone;
                shots.push_back(shot);
            }
        }
    }
    return shots;
}

void print_shot(const Game& game, const TowerShot& s) {
    std::printf("  %s tower %u of side %d at (%u, %u) %s a %s of the player's at %s on %s ground\n",
                clock(s.time).c_str(), s.tower, s.tower_side, static_cast<unsigned>(s.tower_tile % game.map.w),
                static_cast<unsigned>(s.tower_tile / game.map.w), s.killed ? "killed" : "shot",
                s.kind == UnitKind::Worker ? "worker" : "creature", place(s.x, s.y).c_str(),
                s.ground == Side::Player ? "the player's" : s.ground == Side::None ? "no one's" : "a rival's");
}

// The hour of the rival whose side is `side`.
float hour_of(const Game& game, SideIndex side) {
    for (const Rival& r : game.rivals)
        if (r.side == side) return rival_tier(r.difficulty).attack_earliest;
    return 0.0f;
}

bool on_tower_side_land(const TowerShot& shot) { return shot.ground == owner_of_side(shot.tower_side); }

// Free 64 at Hard, where a rival's tower at the border shot the player's imps dead on the
// player's own ground long before the rival's hour. Played to the hour: no worker of the player's
// is killed there by a rival's tower, nor is any unit of the player's shot off the rival's land.
TEST(RivalTowersHour, ARivalsTowerLeavesThePlayersUnitsAloneOffItsLandBeforeItsHour) {
    for (const uint32_t seed : {3u, 18u}) {
        HeadlessMatch match = test::free_64_opening(seed, 2);
        SCOPED_TRACE("free 64 Hard seed " + std::to_string(match.seed));
        const std::vector<TowerShot> shots = watch_rival_towers(match, last_hour(match.game));
        std::printf("free 64 Hard seed %u, played to %s:\n", match.seed, clock(match.game.time).c_str());
        uint32_t killed_at_home = 0, shot_abroad = 0;
        for (const TowerShot& shot : shots) {
            print_shot(match.game, shot);
            if (shot.killed && shot.kind == UnitKind::Worker && shot.ground == Side::Player) ++killed_at_home;
            if (shot.time < hour_of(match.game, shot.tower_side) && !on_tower_side_land(shot)) ++shot_abroad;
        }
        EXPECT_EQ(killed_at_home, 0u);
        EXPECT_EQ(shot_abroad, 0u);
    }
}

// What comes onto the rival's land before its hour is still shot: in these matches the player's
// creatures walk onto the rival's land by a tower (which matches show it moves with the rules of
// the opening; of free 64 seeds 1-40 at Hard, 23 and 27 do now).
TEST(RivalTowersHour, ARivalsTowerStillShootsThePlayersUnitsOnItsOwnLandBeforeItsHour) {
    uint32_t shot_at_home = 0;
    for (const uint32_t seed : {23u, 27u}) {
        HeadlessMatch match = test::free_64_opening(seed, 2);
        SCOPED_TRACE("free 64 Hard seed " + std::to_string(match.seed));
        const std::vector<TowerShot> shots = watch_rival_towers(match, last_hour(match.game));
        std::printf("free 64 Hard seed %u, played to %s:\n", match.seed, clock(match.game.time).c_str());
        for (const TowerShot& shot : shots) {
            print_shot(match.game, shot);
            if (shot.time < hour_of(match.game, shot.tower_side) && on_tower_side_land(shot)) ++shot_at_home;
        }
    }
    EXPECT_GT(shot_at_home, 0u);
}

}  // namespace
}  // namespace bm
