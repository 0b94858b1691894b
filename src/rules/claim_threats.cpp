// claim_threats: the armed units a claim of enemy ground looks at, taken when the unit step begins.
#include "rules/claim_threats.h"

#include "model/defences.h"
#include "model/ground_side.h"
#include "world/masters.h"

#include <algorithm>
#include <array>
#include <vector>

namespace bm {
namespace {

constexpr float threat_reach = 8.5f;

struct Armed {
    float x = 0.0f;
    float y = 0.0f;
    SideIndex side = 0;  // heroes count as side 1
};

struct ClaimThreats {
    const Game* game = nullptr;  // the game whose step took the list; null outside a step
    std::vector<Armed> armed;
};

ClaimThreats& claim_threats() {
    static thread_local ClaimThreats threats;
    return threats;
}

bool armed(const Ent& e) {
    return e.alive && !e.held && e.captive == 0 && !e.chained && e.kind != UnitKind::Worker &&
           e.kind != UnitKind::Trader;
}

SideIndex side_of(const Ent& e) { return e.hero ? hero_side : e.side; }

// Whether the units of each side are hostile to one side, worked out once a side a question.
struct Hostility {
    const Game& game;
    SideIndex side;
    std::array<int8_t, 256> known;
    Hostility(const Game& g, SideIndex s) : game(g), side(s) { known.fill(-1); }
    bool operator()(SideIndex other) {
        int8_t& k = known[other];
        if (k < 0) k = other != side && !are_allied(game, side, other) ? 1 : 0;
        return k != 0;
    }
};

bool within(float x, float y, MapPoint c, float reach) {
    const float dx = x - c.x, dy = y - c.y;
    return dx * dx + dy * dy <= reach * reach;
}

}  // namespace

void begin_claim_threats(const Game& game) {
    ClaimThreats& t = claim_threats();
    t.armed.clear();
    t.game = &game;
}

void see_claim_threat_unit(const Ent& e) {
    ClaimThreats& t = claim_threats();
    if (t.game != nullptr && armed(e)) t.armed.push_back(Armed{e.x, e.y, side_of(e)});
}

void close_claim_threats() {
    ClaimThreats& t = claim_threats();
    t.armed.clear();
    t.game = nullptr;
}

void reserve_claim_threat_lists(size_t units) { claim_threats().armed.reserve(units); }

namespace {

bool under_tower(const Game& game, MapPoint c, Hostility& hostile) {
    for (const Tower& tower : game.towers) {
        if (tower.tile >= game.map.t.size()) continue;
        const Side owner = game.map.t[tower.tile].o;
        if (!tower.hero && (owner == Side::None || owner == Side::Hero)) continue;
        const SideIndex of = tower.hero ? hero_side : side_of_owner(owner);
        const MapPoint at = tile_center(tower.tile);
        if (hostile(of) && within(at.x, at.y, c, tower_range(tower))) return true;
    }
    return false;
}

}  // namespace

bool under_enemy_tower(const Game& game, TileIndex tile, SideIndex side) {
    if (tile >= game.map.t.size() || game.towers.empty()) return false;
    Hostility hostile(game, side);
    return under_tower(game, tile_center(tile), hostile);
}

ClaimRefusal claim_guard(const Game& game, TileIndex tile) {
    if (tile >= game.map.t.size()) return ClaimRefusal::None;
    const Side o = game.map.t[tile].o;
    if (o == game.cur_owner) return ClaimRefusal::None;
    // Ground nobody owns is claimed anywhere but under an enemy tower, which shoots every worker
    // sent there.
    if (o == Side::None || o == Side::Hero)
        return under_enemy_tower(game, tile, game.cur_side) ? ClaimRefusal::UnderEnemyTower : ClaimRefusal::None;
    // Another master's ground is claimed only where the side's own army guards it, out of reach of
    // the enemy's army and towers: a worker that claims it unguarded dies there.
    const SideIndex owner = side_of_owner(o);
    if (are_allied(game, game.cur_side, owner)) return ClaimRefusal::None;
    return claim_threatened(game, tile, game.cur_side) ? ClaimRefusal::Unguarded : ClaimRefusal::None;
}

bool guarded_enemy_ground(const Game& game, TileIndex tile) {
    if (tile >= game.map.t.size()) return false;
    const Side o = game.map.t[tile].o;
    if (o == Side::None || o == Side::Hero) return false;
    return claim_guard(game, tile) != ClaimRefusal::None;
}

namespace {

// One search's answers: a tile's answer counts while its stamp is the current one.
struct GuardedAnswers {
    std::vector<uint32_t> stamp;
    std::vector<uint8_t> guarded;
    uint32_t current = 0;
};

GuardedAnswers& guarded_answers() {
    static thread_local GuardedAnswers answers;
    return answers;
}

}  // namespace

void ready_guarded_ground_answers(size_t tiles) {
    GuardedAnswers& a = guarded_answers();
    if (a.stamp.size() >= tiles) return;
    a.stamp.assign(tiles, 0);
    a.guarded.assign(tiles, 0);
    a.current = 0;
}

void begin_guarded_ground_answers(size_t tiles) {
    ready_guarded_ground_answers(tiles);
    GuardedAnswers& a = guarded_answers();
    if (++a.current == 0) {
        std::fill(a.stamp.begin(), a.stamp.end(), 0u);
        a.current = 1;
    }
}

bool guarded_enemy_ground_answered(const Game& game, TileIndex tile) {
    GuardedAnswers& a = guarded_answers();
    if (tile >= a.stamp.size()) return guarded_enemy_ground(game, tile);
    if (a.stamp[tile] != a.current) {
        a.stamp[tile] = a.current;
        a.guarded[tile] = guarded_enemy_ground(game, tile) ? 1 : 0;
    }
    return a.guarded[tile] != 0;
}

bool claim_threatened(const Game& game, TileIndex tile, SideIndex side) {
    if (tile >= game.map.t.size()) return false;
    const MapPoint c = tile_center(tile);
    Hostility hostile(game, side);
    if (under_tower(game, c, hostile)) return true;
    bool guarded = false;
    const auto look = [&](float x, float y, SideIndex of) {
        if (!within(x, y, c, threat_reach)) return false;
        if (hostile(of)) return true;
        guarded = true;
        return false;
    };
    const ClaimThreats& t = claim_threats();
    if (t.game == &game) {
        for (const Armed& a : t.armed)
            if (look(a.x, a.y, a.side)) return true;
    } else {
        for (const Ent& e : game.ents)
            if (armed(e) && look(e.x, e.y, side_of(e))) return true;
    }
    return !guarded;
}

}  // namespace bm
