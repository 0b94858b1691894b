// cores: the masters' Soul Cores: rival cores placed at a match's start, marches on cores, blows
// on them and their fall.
#include "rules/cores.h"

#include "model/work_ledger.h"

#include <algorithm>
#include <array>

#include "model/feedback.h"
#include "model/master_swap.h"
#include "model/tower_deaths.h"
#include "model/unit_kinds.h"
#include "model/units.h"
#include "rules/combat.h"
#include "rules/creature_traits.h"
#include "rules/economy.h"
#include "rules/movement.h"
#include "world/mapgen.h"
#include "world/masters.h"
#include "world/paths.h"

namespace bm {
namespace {

constexpr std::array<float, 3> starting_gold = {1500.0f, 2500.0f, 3500.0f};
// Value given to `repath` at each path search. march_on_core searches again only once it has run
// down to 0, which spares a search on every step.
constexpr float march_repath = 1.5f;
constexpr Rgba core_red{255, 64, 64, 255};
constexpr uint8_t warning_sound = 15;  // the one an attack on the viewer is announced with

// `core` is the top-left tile of a 3 x 3 block, so the middle lies 1.5 tiles in: (10, 20) gives
// (11.5, 21.5). The gate is measured the same way.
MapPoint core_centre(TilePoint core) {
    return MapPoint{static_cast<float>(core.x) + 1.5f, static_cast<float>(core.y) + 1.5f};
}

// Returns an index because core_destroyed takes one. Fallen rivals stay in the list with `alive`
// off, so they have to be skipped.
std::optional<size_t> living_rival(const Game& game, SideIndex side) {
    for (size_t i = 0; i < game.rivals.size(); ++i) {
        if (game.rivals[i].side == side && game.rivals[i].alive) return i;
    }
    return std::nullopt;
}

// Writable lookup for blows on a master that is not swapped in. The swapped-in master's Core hit
// points are in Game itself, so damage_core tests cur_side before calling this.
MasterState* waiting_record(Game& game, SideIndex side) {
    for (MasterState& m : game.masters) {
        if (m.side == side) return &m;
    }
    return nullptr;
}

// Whether the seat still has a heart to strike: an open, standing gate for the heroes, a living
// rival core for a side without a master, else a master in the match whose core stands.
bool target_stands(const Game& game, SideIndex seat) {
    if (seat == hero_side) {
        const bool open = game.mission ? game.mission->heart : game.gate_on;
        return open && game.gate_hp > 0.0f;
    }
    // A side with both a master and a Rival record is judged by the master's hit points, the same
    // ones damage_core lowers. This return also ensures that waiting_master is not null where it
    // is dereferenced below.
    if (seat != game.cur_side && waiting_master(game, seat) == nullptr) return living_rival(game, seat).has_value();
    if (std::find(game.out_sides.begin(), game.out_sides.end(), seat) != game.out_sides.end()) return false;
    const float hp = seat == game.cur_side ? game.core_hp : waiting_master(game, seat)->core_hp;
    return hp > 0.0f;
}

// Heroes and masterless units dig their way to the core; the masters' units walk or fly.
std::optional<Path> march_path(const Game& game, const Ent& unit, TileIndex from, SideIndex seat) {
    if (!unit.hero && has_master(game, unit.side)) {
        return path_to_target_core(game.map.t, from, is_flyer(unit.kind), seat);
    }
    return dig_path_to_target_core(game.map.t, from, is_flyer(unit.kind), seat);
}

void core_blow_visuals(Game& game, float x, float y) {
    add_effect(game, EffectShape{2, 0, 0.3f, 0.4f, 0.45f, 1.0f}, core_red, x, y, x, y);
}

}  // namespace

// Takes the centre tile, while the helpers and the Rival record take the top-left one, hence the
// -1: centre (20, 30) means corner (19, 29).
void place_core(Game& game, SideIndex side, int32_t x, int32_t y, uint8_t tier) {
    stamp_core_area(game.map.t, side, x - 1, y - 1);
    stamp_portal(game, side, x - 1, y - 1);
    Rival rival;
    rival.side = side;
    rival.core = TilePoint{x - 1, y - 1};
    rival.hp = 2000.0f;
    rival.alive = true;
    rival.radius = 5;
    rival.grow_t = 20.0f;
    rival.spawn_t = 5.0f;
    rival.difficulty = tier;
    rival.gift_t = 60.0f;
    rival.think_t = 2.0f;
    game.rivals.push_back(rival);
    add_master_at(game, side, x - 1, y - 1, tier, WithWorkers::Yes);
}

// Gold, mana and the room counts belong to whichever master is swapped in, so the new one is
// switched in before they are set. The early return comes before any switch and leaves an existing
// master's economy alone.
void add_master_at(Game& game, SideIndex side, int32_t x, int32_t y, uint8_t tier, WithWorkers workers) {
    if (has_master(game, side)) return;
    SideIndex before = game.cur_side;
    add_master(game, side, x, y);
    switch_master(game, side);
    // Tiers above 2 use the last entry, so tier 5 also starts with 3500.
    game.gold = starting_gold[std::min<uint8_t>(tier, 2)];
    game.mana = 150.0f;
    recount_rooms(game);
    if (workers == WithWorkers::Yes) {
        // The workers stand in a column half a tile left of the Core. For a corner at (19, 29)
        // they appear at x = 18.5 and y = 29.3, 30.0, 30.7 and 31.4.
        float wx = static_cast<float>(x) - 0.5f, wy = static_cast<float>(y);
        for (float dy : {0.3f, 1.0f, 1.7f, 2.4f}) spawn_unit(game, UnitKind::Worker, false, 1, wx, wy + dy);
    }
    // Covers every living non-hero unit of the side, including any that stood on the map before
    // the master was added.
    for (Ent& e : game.ents) {
        if (e.alive && !e.hero && e.side == side) {
            e.home.reset();
            e.target.reset();
        }
    }
    // Callers rely on the same master being swapped in afterwards as before.
    switch_master(game, before);
}

bool march_on_core(Game& game, Ent& unit, float step) {
    if (!unit.target) return false;
    const SideIndex seat = *unit.target;
    // Checked on every step, because the core may have fallen or the unit's effective side may
    // have changed since the target was set.
    if (!target_stands(game, seat) || seat == effective_side(unit)) {
        unit.target.reset();
        return false;
    }
    const TileIndex at = tile_at(unit.x, unit.y);
    // An empty path means the unit has either arrived or not yet found a way, so adjacency is
    // tested before any search.
    if (unit.path.empty()) {
        if (adjacent_core_tile(game.map.t, at, seat)) {
            unit.working = true;
            // While cooling down the unit still counts as working and as having acted; it just
            // strikes no blow this step.
            if (unit.cd <= 0.0f) damage_core(game, unit, seat);
            return true;
        }
        if (unit.repath <= 0.0f) {
            unit.repath = march_repath;
            std::optional<Path> path = march_path(game, unit, at, seat);
            if (!path) {
                // Without a way the target is dropped, so the march is not tried again until
                // something sets a new target.
                unit.target.reset();
                return false;
            }
            set_unit_path(unit, std::move(*path));
        }
    }
    step_along_path(game, unit, step);
    return true;
}

// The branches follow the order of target_stands for masters and rivals, so a blow lands on the
// hit points that were checked. A master's may pass below 0 here without anything falling in this
// call, unlike a rival's.
void damage_core(Game& game, Ent& attacker, SideIndex seat) {
    const float damage = unit_damage(attacker);
    attacker.cd = unit_kind_info(attacker.kind).cooldown;
    if (seat == game.viewer_side) game.viewer_core_struck_by = attacker.hero ? 1 : 2;
    TilePoint core;
    if (seat == game.cur_side) {
        game.core_hp -= damage;
        core = game.map.core;
    } else if (MasterState* master = waiting_record(game, seat)) {
        master->core_hp -= damage;
        core = master->core;
    } else if (seat == hero_side) {
        game.gate_hp -= damage;
        game.gate_hit_t = game.time;
        const MapPoint g = core_centre(game.map.gate);
        queue_sound_at(game, 18, g.x, g.y);
        // Leaves before the shared Core effect and alarm below, which are for masters' Cores.
        return;
    } else {
        const std::optional<size_t> rival = living_rival(game, seat);
        if (!rival) return;
        game.rivals[*rival].hp -= damage;
        const MapPoint c = core_centre(game.rivals[*rival].core);
        core_blow_visuals(game, c.x, c.y);
        queue_sound_at(game, 17, c.x, c.y);
        // The fall happens inside this call and changes units, towers, traps and tiles, so a
        // caller must not count on their earlier state.
        if (game.rivals[*rival].hp <= 0.0f) core_destroyed(game, *rival);
        return;
    }
    const MapPoint c = core_centre(core);
    // The effect is drawn halfway between the Core's middle and the attacker: 11.5 and 9.5 give
    // 10.5.
    core_blow_visuals(game, (c.x + attacker.x) / 2.0f, (c.y + attacker.y) / 2.0f);
    queue_sound_at(game, 17, attacker.x, attacker.y);
    if (seat == game.viewer_side) raise_core_alarm(game);
}

void raise_core_alarm(Game& game) { raise_alarm(game, hint_slot::core_attacked, "hint.core_attacked", warning_sound); }

namespace {

bool owned_by(const Game& game, TileIndex tile, Side owner) {
    return tile < game.map.t.size() && game.map.t[tile].o == owner;
}

// What a master built falls with its Core: its towers, traps and doors go without a word to
// anyone, and the prisoners in its cells walk free. Left standing on ground nobody owns, they
// would be nobody's, yet counted as the player's by every rule that asks whose ground they stand on.
void fall_with_core(Game& game, Side owner) {
    // The predicate also does the clean-up, while the tower's tile and id can still be read.
    // Heroes' towers stay even on this owner's ground.
    std::erase_if(game.towers, [&](const Tower& tower) {
        if (tower.hero || !owned_by(game, tower.tile, owner)) return false;
        game.map.t[tower.tile].k = TileKind::Floor;
        forget_tower_deaths(game, tower.id);
        return true;
    });
    std::erase_if(game.traps, [&](const Trap& trap) {
        if (!owned_by(game, trap.tile, owner)) return false;
        Tile& t = game.map.t[trap.tile];
        // Only a door is a tile kind of its own and must be turned back to floor; under other
        // traps the tile is left as it is.
        if (t.k == TileKind::Door) {
            t.k = TileKind::Floor;
            t.rs = 0;
        }
        return true;
    });
    for (Ent& e : game.ents) {
        if (!e.alive || e.captive != 3 || !owned_by(game, tile_at(e.x, e.y), owner)) continue;
        e.captive = 0;
        // A prisoner with 200 maximum hit points leaves with 60, which is just the share
        // battle_ready asks for.
        e.hp = 0.3f * e.max_hp;
        // Releases the tiles still reserved for or owned by the prisoner, which would otherwise
        // stay taken under its key.
        clear_tile_claims(game, e);
        note_unit_changed(e);
    }
}

}  // namespace

void core_destroyed(Game& game, size_t index) {
    Rival& rival = game.rivals[index];
    const SideIndex side = rival.side;
    // Set first, so that living_rival no longer finds this side while the rest of the fall is
    // carried out.
    rival.alive = false;
    rival.hp = 0.0f;
    const MapPoint q = core_centre(rival.core);
    add_effect(game, EffectShape{1, 0, 1.0f, 0.4f, 0.45f, 1.0f}, Rgba{255, 255, 255, 255}, q.x, q.y, q.x, q.y);
    queue_sound_at(game, 25, q.x, q.y);
    const bool partner = game.all_allied && std::find(game.participants.begin(), game.participants.end(), side) !=
                                                game.participants.end();
    const char* key = partner ? "msg.partner_out"
                      : side == 2 ? "msg.rival1_out"
                      : side == 3 ? "msg.rival2_out"
                                  : "msg.rival3_out";
    post_message(game, key);
    // The fallen master's creatures leave the match without deaths or rewards.
    for (Ent& e : game.ents) {
        // Matches the unit's own side, so its creatures held captive elsewhere vanish too, while
        // other sides' prisoners in its cells remain to be freed below.
        if (e.side == side && e.alive && !e.hero) {
            e.alive = false;
            note_unit_changed(e);
        }
    }
    const Side owner = owner_of_side(side);
    // Without this return the loop below would match all the unowned tiles and turn any Core among
    // them to floor.
    if (owner == Side::None) return;
    // Must come before the ground is given up, because it finds towers, traps and cells by the
    // tile's owner.
    fall_with_core(game, owner);
    for (Tile& t : game.map.t) {
        if (t.o != owner) continue;
        if (t.k == TileKind::Core) t.k = TileKind::Floor;
        t.o = Side::None;
    }
}

}  // namespace bm
