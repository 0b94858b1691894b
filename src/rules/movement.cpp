// movement: a unit's step along its path of tiles, through doors and over drawbridges, digging
// its way where its side may.
#include "rules/movement.h"

#include "model/feedback.h"
#include "model/master_swap.h"
#include "model/thread_state.h"
#include "model/unit_kinds.h"
#include "rules/tile_changes.h"
#include "rules/traps.h"
#include "rules/unit_index.h"

#include <cmath>

namespace bm {

namespace {

// Carries a unit one step along its stored path. step_along_path asks may_enter about the first
// tile of the path; a refusal becomes digging where digs_its_way and the tile kind permit it, and
// otherwise the path is emptied. Position changes are followed by note_unit_moved, while digging
// keeps its progress in unit.timer and in the tile's h, with this many seconds between two
// strikes.
constexpr float dig_interval = 0.5f;

// Damage of one strike. BattleMage has its own figures and gains from rf, while for other kinds rf
// cuts the base to a fifth. Steel is tested before rf and leaves a twentieth: a Dwarf does 3.0 to
// a plain tile, 0.6 with rf and 0.15 to Steel.
float dig_damage(const Ent& unit, const Tile& tile) {
    const bool steel = tile.k == TileKind::Steel;
    if (unit.kind == UnitKind::BattleMage) return steel ? 0.4f : (tile.rf ? 1.6f : 1.0f);
    float base = 1.0f;
    switch (unit.kind) {
        case UnitKind::Dwarf: base = 3.0f; break;
        case UnitKind::Paladin:
        case UnitKind::Giant: base = 2.0f; break;
        case UnitKind::Ram: base = 4.0f; break;
        default: break;
    }
    if (steel) return base * 0.05f;
    if (tile.rf) return base * 0.2f;
    return base;
}

enum class Entry : uint8_t { Allowed, Busy, Refused };

Entry may_enter(Game& game, Ent& unit, TileIndex next, float dt) {
    const Tile& t = game.map.t[next];
    if (is_open_kind(t.k)) return Entry::Allowed;
    if (t.k == TileKind::Drawbridge && (t.rs & rs_closed_bit) == 0) return Entry::Allowed;
    if (t.k == TileKind::Door) {
        if (!unit.hero && unit.side == player_side) {
            const bool unlocked = (t.rs & rs_closed_bit) == 0;
            // A unit already on the door tile may still go on to its centre after the door is
            // closed; without that test its path would be refused halfway in.
            return unlocked || tile_at(unit.x, unit.y) == next ? Entry::Allowed : Entry::Refused;
        }
        return door_attacked(game, unit, next, dt) ? Entry::Busy : Entry::Allowed;
    }
    if (is_flyer(unit.kind) && (t.k == TileKind::Water || t.k == TileKind::Lava)) return Entry::Allowed;
    return Entry::Refused;
}

// One step of digging at the next tile of the path; the tile is known to be diggable.
void dig_at(Game& game, Ent& unit, TileIndex next, float dt) {
    const MapPoint c = tile_center(next);
    unit.working = true;
    unit.face = unit.x > c.x ? -1.0f : 1.0f;
    unit.timer += dt;
    if (unit.timer < dig_interval) return;
    // The timer restarts from zero, so time beyond the interval is not carried into the next
    // strike.
    unit.timer = 0.0f;
    Tile& t = game.map.t[next];
    const float damage = dig_damage(unit, t);
    if (unit.kind == UnitKind::BattleMage) {
        const size_t before = game.effects.size();
        push_small_effect(game, unit.x, unit.y, c.x, c.y);
        // The style goes only to an effect that was really added; otherwise it would land on an
        // older one.
        if (game.effects.size() > before) game.effects.back().style = 3;
    }
    push_effect(game, 6, {122, 90, 58, 255}, c.x, c.y, c.x, c.y, 0.4f);
    queue_sound_at(game, 0, c.x, c.y);
    t.h -= damage;
    if (t.h <= 0.0f) dig_out_tile(game, next);
}

// The distance of one step: dt x the kind's speed, then each slowing factor in turn (the order
// of the single-precision products is part of the result).
float step_length(const Ent& unit, float dt) {
    float step = dt * unit_kind_info(unit.kind).speed;
    if (unit.slow > 0.0f) step *= 0.55f;
    const bool own_creature = !unit.hero && unit.side == current_side() && unit.kind != UnitKind::Worker &&
                              unit.kind != UnitKind::Trader && !unit.chained;
    // The factors multiply: a slowed and hungry creature moves at 0.55 x 0.8 = 0.44 of its speed.
    if (own_creature && unit.hunger > 2.0f) step *= 0.8f;
    return step;
}

}  // namespace

bool digs_its_way(const Game& game, const Ent& unit) {
    if (unit.hero) return true;
    // This comes before the side numbers, so side 3 with a waiting master does not dig.
    if (unit.side == game.cur_side || waiting_master(game, unit.side) != nullptr) return false;
    if (unit.side >= 2 && unit.side <= 4) return true;
    for (const Rival& rival : game.rivals) {
        if (rival.alive && rival.side == unit.side) return true;
    }
    return false;
}

bool step_along_path(Game& game, Ent& unit, float dt) {
    if (unit.path.empty()) return false;
    const TileIndex next = unit.path.front();
    // Has to come before may_enter, which indexes the map unchecked.
    if (next >= game.map.t.size()) {
        unit.path.clear();
        return false;
    }

    switch (may_enter(game, unit, next, dt)) {
        case Entry::Busy: return true;
        case Entry::Refused:
            if (digs_its_way(game, unit) && is_diggable(game.map.t[next])) {
                dig_at(game, unit, next, dt);
                return true;
            }
            unit.path.clear();
            return false;
        case Entry::Allowed: break;
    }

    const MapPoint target = tile_center(next);
    const float dx = target.x - unit.x;
    const float dy = target.y - unit.y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    const float step = step_length(unit, dt);
    // Also catches a unit already at the centre, which keeps the division by dist below away from
    // zero. The rest of the step is dropped: 0.5 against a distance of 0.3 ends at the centre.
    if (step >= dist) {
        unit.x = target.x;
        unit.y = target.y;
        note_unit_moved(game, unit);
        unit.path.erase(unit.path.begin());
    } else {
        unit.x += dx / dist * step;
        unit.y += dy / dist * step;
        note_unit_moved(game, unit);
    }
    // A nearly vertical step keeps the old facing.
    if (std::fabs(dx) > 0.01f) unit.face = dx < 0.0f ? -1.0f : 1.0f;
    unit.moving = true;
    return true;
}

}  // namespace bm
