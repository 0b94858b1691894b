// hero_powers: what some heroes do before the common hero behaviour: the bosses' abilities,
// the Thief's theft, the Ranger's snares and the Inquisitor's conversions.
#include "rules/hero_powers.h"

#include "model/work_ledger.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/feedback.h"
#include "model/ground_side.h"
#include "model/master_swap.h"
#include "model/names.h"
#include "model/thread_state.h"
#include "model/unit_kinds.h"
#include "model/units.h"
#include "rules/creature_traits.h"
#include "rules/deaths.h"
#include "rules/gate.h"
#include "rules/movement.h"
#include "rules/unit_index.h"
#include "world/paths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace bm {

namespace {

// Gives certain heroes an extra action within their step, each paced by a timer on the unit. Boss
// abilities and the Ranger's and Inquisitor's skills act and then leave the rest of the step to
// run, while the Thief's step tells its caller whether the common behaviour should still follow.
// The Thief moves between seeking treasure, filling its load and fleeing to the gate, decided
// afresh each step from its carried gold and its tile. Theft goes through the robbed master's own
// treasury, which may need that master swapped in for a moment. The order of the names here must
// match the cases in boss_ability.
constexpr std::array<std::string_view, 4> boss_keys = {"aldric", "seraphine", "halvard", "rothgar"};
constexpr int32_t thief_load = 250;
constexpr size_t snare_limit = 30;

void add_particle(Game& game, float x, float y, float z, float life, Rgba colour, float size, uint8_t kind) {
    // At the particle limit the new one is simply dropped.
    if (game.particles.size() >= max_particles) return;
    game.particles.push_back(Particle{x, y, z, 0.0f, 0.0f, 0.0f, 0.0f, life, colour, size, kind});
}

// Units that a boss's blow can reach: alive, free, not heroes, not prisoners, not chained.
bool boss_victim(const Ent& e) { return e.alive && !e.held && !e.hero && e.captive == 0 && !e.chained; }

bool master_owner(Side o) { return o == Side::Player || o == Side::Rival1 || o == Side::Rival2 || o == Side::Rival3; }

// Heals up to 60 hit points and raises the shield to at least 6 for living heroes less than 4
// tiles away. The cooldown starts even when nobody was hurt.
void aldric(Game& game, Ent& boss) {
    auto heal = [](Ent& e) {
        e.hp = std::min(e.hp + 60.0f, e.max_hp);
        e.shield = std::max(e.shield, 6.0f);
    };
    heal(boss);
    for (Ent& e : game.ents) {
        if (e.alive && e.hero && dist_sq(e.x, e.y, boss.x, boss.y) < 16.0f) heal(e);
    }
    add_particle(game, boss.x, boss.y, 0.2f, 0.7f, {255, 230, 140, 255}, 4.0f, 9);
    boss.ab_cd = 12.0f;
}

void seraphine(Game& game, Ent& boss) {
    bool struck = false;
    // The loop goes by index because kill_unit needs the victim's place in the list.
    for (size_t i = 0; i < game.ents.size(); ++i) {
        Ent& e = game.ents[i];
        if (!boss_victim(e) || dist_sq(e.x, e.y, boss.x, boss.y) >= 9.0f) continue;
        struck = true;
        e.hp -= 45.0f;
        e.flash = 0.15f;
        if (e.hp <= 0.0f) kill_unit(game, i);
    }
    if (!struck) {
        // With nobody within 3 tiles the ability is not spent: it looks again in a second instead
        // of waiting the full ten.
        boss.ab_cd = 1.0f;
        return;
    }
    add_particle(game, boss.x, boss.y, 0.2f, 0.5f, {255, 250, 200, 255}, 3.0f, 8);
    boss.ab_cd = 10.0f;
}

void halvard(Game& game, Ent& boss) {
    // The Knights stand one level below the boss but never below 1: level 5 calls level 4, while
    // 0, 1 and 2 all call level 1. Testing for zero first keeps the unsigned subtraction from
    // wrapping.
    const uint32_t level = std::max<uint32_t>(boss.level > 0 ? boss.level - 1 : 0, 1);
    spawn_unit(game, UnitKind::Knight, true, level, boss.x + 1.0f, boss.y);
    game.ents.back().target = boss.target;
    spawn_unit(game, UnitKind::Knight, true, level, boss.x - 0.99913514f, boss.y + 0.04158076f);
    game.ents.back().target = boss.target;
    push_effect(game, 4, {160, 224, 255, 255}, boss.x, boss.y, boss.x, boss.y, 0.6f);
    boss.ab_cd = 18.0f;
}

bool stands_on_map(float x, float y) {
    const MapSize size = map_size();
    // Rounding down matters left of and above the map: -0.3 becomes -1 and is refused, where plain
    // truncation would give tile 0.
    const int32_t tx = floor_i32(x);
    const int32_t ty = floor_i32(y);
    return tx >= 0 && ty >= 0 && static_cast<uint64_t>(tx) < size.w && static_cast<uint64_t>(ty) < size.h;
}

void rothgar(Game& game, Ent& boss) {
    std::optional<size_t> nearest;
    // Squared reach of 6 tiles; it shrinks to each nearer victim found, so the last one kept is
    // the nearest.
    float best = 36.0f;
    for (size_t i = 0; i < game.ents.size(); ++i) {
        const Ent& e = game.ents[i];
        if (!boss_victim(e)) continue;
        const float d2 = dist_sq(e.x, e.y, boss.x, boss.y);
        if (d2 < best) {
            best = d2;
            nearest = i;
        }
    }
    if (!nearest) {
        boss.ab_cd = 1.0f;
        return;
    }
    Ent& e = game.ents[*nearest];
    // The lower bound avoids a division by zero when the victim stands exactly on the boss.
    const float dist = std::max(std::sqrt(best), 0.01f);
    // Pulls the victim 0.8 tiles along the line towards the boss: with the boss at x 10 and the
    // victim at x 14 on the same row, it lands at 13.2.
    const float nx = e.x - (e.x - boss.x) / dist * 0.8f;
    const float ny = e.y - (e.y - boss.y) / dist * 0.8f;
    // The map test must come first, since the tile lookup needs a position on the map. If the
    // landing tile is refused the victim stays put, but the stun and damage still apply.
    if (stands_on_map(nx, ny) && is_walkable_tile(game.map.t[tile_at(nx, ny)])) {
        e.x = nx;
        e.y = ny;
        note_unit_moved(game, e);
        // The old path started from the place the unit was pulled away from.
        e.path.clear();
    }
    e.stun = std::max(e.stun, 1.5f);
    e.hp -= 50.0f;
    e.flash = 0.15f;
    spawn_particles(game, 3, Point3{e.x, e.y, 0.3f}, 10, {150, 130, 110, 255}, 1.2f, 1.0f, 0.6f, 0.05f);
    if (e.hp <= 0.0f) kill_unit(game, *nearest);
    boss.ab_cd = 9.0f;
}

bool treasure_tile(const Tile& t) { return t.k == TileKind::Treasury && t.g > 0 && t.o != Side::None && t.o != Side::Hero; }

// The cheapest way, digging where it must, to a master's treasury tile that holds gold.
std::optional<Path> treasure_path(const Game& game, TileIndex from) {
    const std::span<const Tile> tiles = game.map.t;
    // The search may dig through to its goal, and gives nothing when no tile with gold can be
    // reached.
    return search_path(tiles, SearchSetup{PathRule::Dig}, from, [tiles](TileIndex t) { return treasure_tile(tiles[t]); });
}

// Heads for the gate on foot, without digging. When the gate does not count, the common hero
// behaviour takes over instead.
ThiefStep flee(Game& game, Ent& unit, TileIndex here, float dt) {
    if (!gate_counts(game)) return ThiefStep::GoesOn;
    const float gx = static_cast<float>(game.map.gate.x) + 1.5f;
    const float gy = static_cast<float>(game.map.gate.y) + 1.5f;
    // Within 2 tiles of the gate's centre the Thief leaves the match, and its load goes to no
    // treasury here.
    if (dist_sq(unit.x, unit.y, gx, gy) < 4.0f) {
        unit.alive = false;
        spawn_particles(game, 1, Point3{unit.x, unit.y, 0.3f}, 4, {80, 80, 90, 255}, 0.3f, 0.5f, 1.6f, 0.2f);
        push_effect(game, 0, {80, 80, 90, 255}, unit.x, unit.y, unit.x, unit.y, 0.5f);
        notify_viewer(game, "msg.thief_escaped", {std::to_string(unit.carry)}, 28);
        return ThiefStep::Ended;
    }
    // One search per 1.5 seconds at most. When no way is found the step still ends, so the Thief
    // waits for the next try.
    if (unit.path.empty() && unit.repath <= 0.0f) {
        unit.repath = 1.5f;
        if (std::optional<Path> p = find_path_walking(game.map.t, here, tile_at(gx, gy)))
            set_unit_path(unit, std::move(*p));
    }
    step_along_path(game, unit, dt);
    return ThiefStep::Ended;
}

void grab_gold(Game& game, Ent& unit, TileIndex here) {
    if (unit.cd > 0.0f) return;
    unit.cd = 0.5f;
    const Tile& tile = game.map.t[here];
    const SideIndex robbed = side_of_owner(tile.o);
    // The smallest of the room left, the gold on the tile and 25: a Thief carrying 240 on a tile
    // with 100 asks for 10. The room left is positive because thief_step sends a full Thief to
    // flee first.
    const int32_t amount = std::min({thief_load - unit.carry, int32_t{tile.g}, 25});
    const bool first = unit.carry == 0;
    const uint32_t taken = steal_treasury_gold(game, robbed, here, amount);
    // Counts what the treasury really gave, which can be less than was asked for.
    unit.carry += static_cast<int32_t>(taken);
    if (first && taken > 0 && robbed == game.viewer_side) notify_viewer(game, "msg.thief_in_treasury", {}, 15);
    spawn_particles(game, 5, Point3{unit.x, unit.y, 0.4f}, 5, {255, 210, 60, 255}, 0.8f, 1.2f, 0.8f, 0.05f);
    push_effect(game, 0, {255, 210, 60, 255}, unit.x, unit.y, unit.x, unit.y, 0.4f);
    queue_sound_at(game, 43, unit.x, unit.y);
}

bool snare_ground(const Game& game, TileIndex t) {
    const Tile& tile = game.map.t[t];
    if (!is_walkable_tile(tile) || !master_owner(tile.o)) return false;
    if (tile.k == TileKind::Bridge || tile.k == TileKind::LavaBridge || tile.k == TileKind::Drawbridge) return false;
    // A tile holds at most one snare, and never a snare laid over a trap.
    if (std::find(game.snares.begin(), game.snares.end(), t) != game.snares.end()) return false;
    return std::none_of(game.traps.begin(), game.traps.end(), [t](const Trap& trap) { return trap.tile == t; });
}

bool convertible(const Ent& e) {
    if (!e.alive || e.held || e.hero || e.chained || e.captive != 0) return false;
    if (e.kind != UnitKind::Kobold && e.kind != UnitKind::Spider) return false;
    return e.side == 0 || e.side == 2 || e.side == 3 || e.side == 4;
}

void convert(Game& game, const Ent& inquisitor, Ent& e) {
    // Must run first, while the unit still has its old side and job.
    clear_tile_claims(game, e);
    const SideIndex former = e.side;
    e.hero = true;
    e.side = hero_side;
    e.job = job_none();
    note_unit_changed(e);
    e.path.clear();
    // Home and guard duty would otherwise tie the new hero to a post in the hero behaviour,
    // instead of letting it march on the inquisitor's target.
    e.home.reset();
    e.bed.reset();
    e.waypoint.reset();
    e.guard = false;
    e.target = inquisitor.target;
    e.flash = 0.4f;
    push_effect(game, 0, {255, 208, 64, 255}, inquisitor.x, inquisitor.y, e.x, e.y, 0.4f);
    push_effect(game, 4, {204, 238, 255, 255}, e.x, e.y, e.x, e.y, 0.6f);
    queue_sound_at(game, 45, e.x, e.y);
    if (former == game.viewer_side) {
        notify_viewer(game, "msg.converted", {kind_ref(e.kind)}, 15);
    }
}

}  // namespace

std::string_view boss_key(uint8_t boss) {
    // Numbering starts at 1 and wraps, so boss 5 is aldric again; 0 is treated like 1.
    return boss_keys[static_cast<size_t>((boss > 0 ? boss - 1 : 0) % 4)];
}

void boss_ability(Game& game, Ent& unit, float dt) {
    // The timer also runs for a captive boss, which may therefore act as soon as it is free. Each
    // ability sets the timer anew; without that it would fire every step.
    unit.ab_cd -= dt;
    if (unit.ab_cd > 0.0f || unit.captive != 0) return;
    switch ((unit.boss - 1) % 4) {
        case 0: aldric(game, unit); break;
        case 1: seraphine(game, unit); break;
        case 2: halvard(game, unit); break;
        default: rothgar(game, unit); break;
    }
}

// The order of the tests sets the priorities: a full load flees, then a partial load with nothing
// left to reach flees, then gold underfoot is taken, and only then is a way to treasure sought or
// followed.
ThiefStep thief_step(Game& game, Ent& unit, float dt) {
    if (unit.captive != 0) return ThiefStep::GoesOn;
    const TileIndex here = tile_at(unit.x, unit.y);
    if (unit.carry >= thief_load) return flee(game, unit, here, dt);
    // With some gold in hand it flees as soon as no more treasure can be reached.
    if (unit.carry > 0 && !treasure_path(game, here)) return flee(game, unit, here, dt);
    if (treasure_tile(game.map.t[here]) && master_owner(game.map.t[here].o)) {
        unit.path.clear();
        unit.working = true;
        grab_gold(game, unit, here);
        return ThiefStep::Ended;
    }
    if (unit.path.empty() && unit.repath <= 0.0f) {
        unit.repath = 2.0f;
        if (std::optional<Path> p = treasure_path(game, here)) set_unit_path(unit, std::move(*p));
    }
    if (!unit.path.empty()) {
        step_along_path(game, unit, dt);
        return ThiefStep::Ended;
    }
    // With no path an empty-handed Thief acts like any other hero, while one with gold waits for
    // its next search.
    return unit.carry > 0 ? ThiefStep::Ended : ThiefStep::GoesOn;
}

void ranger_step(Game& game, Ent& unit) {
    if (unit.captive != 0 || unit.skill_cd > 0.0f || game.snares.size() >= snare_limit) return;
    const TileIndex here = tile_at(unit.x, unit.y);
    if (here >= game.map.t.size() || !snare_ground(game, here)) {
        // Unsuitable ground costs only a short wait of 2 seconds; a laid snare costs 18.
        unit.skill_cd = 2.0f;
        return;
    }
    game.snares.push_back(here);
    unit.skill_cd = 18.0f;
    const MapPoint c = tile_center(here);
    push_effect(game, 6, {122, 90, 58, 255}, c.x, c.y, c.x, c.y, 0.4f);
}

void inquisitor_step(Game& game, Ent& unit) {
    if (unit.captive != 0 || unit.skill_cd > 0.0f) return;
    // Set before the search, so a fruitless look is repeated after a second; a conversion raises
    // it to 20.
    unit.skill_cd = 1.0f;
    std::optional<size_t> nearest;
    float best = 0.0f;
    for (size_t i = 0; i < game.ents.size(); ++i) {
        const Ent& e = game.ents[i];
        if (!convertible(e)) continue;
        const float d2 = dist_sq(e.x, e.y, unit.x, unit.y);
        // best means nothing until a first candidate exists. Testing distance before sight traces
        // the line only for creatures nearer than the current choice.
        if (nearest && !(d2 < best)) continue;
        if (!unit_in_clear_sight(game, unit.x, unit.y, e, d2)) continue;
        nearest = i;
        best = d2;
    }
    if (!nearest) return;
    unit.skill_cd = 20.0f;
    convert(game, unit, game.ents[*nearest]);
}

uint32_t steal_treasury_gold(Game& game, SideIndex side, TileIndex tile, int32_t amount) {
    const SideIndex before = game.cur_side;
    if (side != before) {
        // Without a waiting master there is nothing to swap in, so this leaves before any state
        // changes.
        if (waiting_master(game, side) == nullptr) return 0;
        switch_master(game, side);
    }
    const float held = std::min(game.gold, static_cast<float>(amount));
    // Only whole pieces move: from 17.8 gold with 25 asked for, 17 are taken and 0.8 stays. The
    // lower bound keeps a negative balance from turning into a huge unsigned number.
    const uint32_t taken = static_cast<uint32_t>(std::max(floor_i32(held), 0));
    game.gold -= static_cast<float>(taken);
    if (tile < game.map.t.size()) {
        Tile& t = game.map.t[tile];
        t.g = std::max<int32_t>(t.g - static_cast<int32_t>(taken), 0);
    }
    // The caller relies on its own master still being the acting one afterwards.
    if (side != before) switch_master(game, before);
    return taken;
}

bool unit_in_clear_sight(const Game& game, float x, float y, const Ent& unit, float distance_squared) {
    if (!(distance_squared < 25.0f)) return false;
    return line_clear(game.map.t, x, y, unit.x, unit.y);
}

}  // namespace bm
