// towers: building and upgrading towers, their shots at units, towers and the gate each step,
// and their removal.
#include "rules/towers.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/feedback.h"
#include "model/ground_side.h"
#include "model/stats.h"
#include "model/thread_state.h"
#include "model/tower_deaths.h"
#include "rules/combat.h"
#include "rules/creature_traits.h"
#include "rules/deaths.h"
#include "rules/gate.h"
#include "rules/pushing.h"
#include "rules/unit_index.h"
#include "world/masters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace bm {

namespace {

// Each step update_towers counts down every known tower's reload and lets a ready one act:
// unit_target looks for a unit first, and attack_structure turns to enemy towers and then the gate
// when there is none. A shot pays its mana, sets reload and aim, shows its effect and then deals
// damage through hurt or straight to a structure's hit points. Towers are kept in game.towers and
// also mark their map tile, so place_tower and remove_tower change both together. Shots hold unit
// list indexes across kills, so a kill must not reorder game.ents while a shot runs.
constexpr float step_seconds = 0.02f;
constexpr float magic_mana = 8.0f;
constexpr uint8_t fail_sound = 28;

// How a kind's shot looks: colour, start height at level 1 and per level above, the effect
// kind of a shot at a structure, and the sound at the tower.
struct ShotLook {
    Rgba colour{};
    float z = 0.0f;
    float z_step = 0.0f;
    uint8_t structure_kind = 0;
    uint8_t sound = 0;
};

// Rows are picked by the kind's numeric value, so their order must follow the enumeration, and a
// kind outside it must be stopped by is_tower_kind before it gets here.
constexpr std::array<ShotLook, tower_kind_count> shot_looks = {{
    {{240, 224, 208, 255}, 1.25f, 0.3f, 1, 8},
    {{48, 48, 48, 255}, 0.8f, 0.15f, 2, 30},
    {{208, 96, 255, 255}, 1.65f, 0.3f, 8, 31},
    {{255, 192, 64, 255}, 1.95f, 0.25f, 7, 31},
}};

const ShotLook& shot_look(TowerKind kind) { return shot_looks[static_cast<size_t>(kind)]; }

float shot_height(const Tower& t) {
    const ShotLook& look = shot_look(t.kind);
    // Level 0 counts like level 1, so the subtraction cannot go below zero. The first row at level
    // 3 gives 1.25 + 0.3 * 2 = 1.85.
    const float above = t.level > 1 ? static_cast<float>(t.level - 1) : 0.0f;
    return look.z + look.z_step * above;
}

bool on_map(int64_t x, int64_t y) {
    const MapSize size = map_size();
    // The signs are tested before the casts, since a negative coordinate would turn into a huge
    // unsigned one.
    return x >= 0 && y >= 0 && static_cast<uint64_t>(x) < size.w && static_cast<uint64_t>(y) < size.h;
}

// ---- targets ---------------------------------------------------------------------------

// Whether a unit belongs to the other camp of this tower, whatever it is doing.
bool foe_of_tower(const Game& game, const Tower& tower, const Ent& e) {
    // The first case that applies decides: a heroes' tower ignores alliances, a general alliance
    // leaves only heroes as foes, and with masters in play the owner of the ground under the tower
    // is compared with the unit's effective side.
    if (tower.hero) return !e.hero && e.side != hero_side;
    if (game.all_allied) return e.side == hero_side || e.hero;
    if (!game.masters.empty()) return !are_allied(game, effective_side(e), tower_side(game, tower));
    return e.side != player_side || e.hero;
}

// A foe the tower shoots at now: before its hour a rival's tower, as its creatures, leaves an
// enemy master's units alone off the rival's own land.
bool shoots_at(const Game& game, const Tower& tower, const Ent& e) {
    return foe_of_tower(game, tower, e) && (tower.hero || !rival_holds_off(game, tower_side(game, tower), e));
}

bool can_be_shot(const Ent& e) { return e.alive && !e.held && e.captive == 0 && !e.chained; }

std::optional<size_t> unit_target(const Game& game, const Tower& tower) {
    const MapPoint c = tile_center(tower.tile);
    const float range = tower_range(tower);
    const float min_range = tower_kind_info(tower.kind).min_range;
    // Starting from the squared range makes one comparison serve both as range test and as nearest
    // test. It is strict, so a unit at exactly the range is left alone and the earlier of two
    // equally near units wins.
    float best = range * range;
    std::optional<size_t> chosen;
    for (size_t i = 0; i < game.ents.size(); ++i) {
        fetch_ahead<offsetof(Ent, x)>(game.ents, i + 16);
        const Ent& e = game.ents[i];
        // The distance first: most units stand out of range, and it is the cheapest test.
        const float d2 = dist_sq(c.x, c.y, e.x, e.y);
        // The minimum range is inclusive: a unit at exactly that distance can be shot, a nearer
        // one cannot.
        if (!(d2 < best) || d2 < min_range * min_range) continue;
        if (!can_be_shot(e) || e.invis > 0.0f || !shoots_at(game, tower, e)) continue;
        // The sight line comes last, so it is only traced for a unit that would become the new
        // best.
        if (!line_clear(game.map.t, c.x, c.y, e.x, e.y)) continue;
        best = d2;
        chosen = i;
    }
    return chosen;
}

// The unit nearest to (x, y) strictly within squared distance `range_sq` that passes `take`
// (called with its index and record); of equally near ones the first in the list.
template <typename Take>
std::optional<size_t> nearest_unit(const Game& game, float x, float y, float range_sq, const Take& take) {
    std::optional<size_t> chosen;
    float best = range_sq;
    for (size_t i = 0; i < game.ents.size(); ++i) {
        const Ent& e = game.ents[i];
        // The test runs before the distance, so it sees each unit in the list, including those far
        // out of range.
        if (!take(i, e)) continue;
        const float d2 = dist_sq(x, y, e.x, e.y);
        if (d2 < best) {
            best = d2;
            chosen = i;
        }
    }
    return chosen;
}

// Heroes hit by a tower's splash or chain: free, living, unheld heroes.
bool free_hero(const Ent& e) { return e.alive && !e.held && e.hero && e.captive == 0; }

// A tower's hurt: half while shielded; the unit dies at 0, the tower's side's kill.
void hurt(Game& game, const Tower& tower, size_t index, float amount) {
    Ent& e = game.ents[index];
    // A unit already killed earlier in the same shot is skipped, so its death is not handled
    // twice.
    if (!e.alive) return;
    // A shielded unit takes 5 from a hit of 10.
    e.hp -= e.shield > 0.0f ? amount / 2.0f : amount;
    e.flash = 0.15f;
    if (e.hp > 0.0f) return;
    // Its side remembers where the tower shot it, before the death frees what it held.
    remember_tower_death(game, e, tower.id);
    kill_unit_by(game, index, tower_side(game, tower));
}

// ---- shots at units ----------------------------------------------------------------------

bool solid_for_arrows(TileKind k) {
    // Kinds not listed let arrows through. Tower is one of them, which matters because the flight
    // starts in the middle of the shooter's own tile.
    return k == TileKind::Rock || k == TileKind::Earth || k == TileKind::Gold || k == TileKind::Silver ||
           k == TileKind::Ruby || k == TileKind::Diamond || k == TileKind::Steel;
}

// How far an arrow flies along `dir` from (x, y) before a wall or the map's edge stops it, and
// whether one did.
std::pair<float, bool> arrow_flight(const Game& game, float x, float y, float dx, float dy, float length) {
    for (int32_t k = 1;; ++k) {
        const float s = 0.1f * static_cast<float>(k);
        // The line is sampled every 0.1 tile. A length of 0.1 or less ends here at the first
        // sample, uncut.
        if (!(s < length)) return {length, false};
        const float px = x + dx * s;
        const float py = y + dy * s;
        // Negative positions become -1 explicitly, because dropping the fraction of -0.3 would
        // give 0 and pass as a tile on the map.
        const int64_t tx = px < 0.0f ? -1 : to_i32(px);
        const int64_t ty = py < 0.0f ? -1 : to_i32(py);
        if (!on_map(tx, ty) ||
            solid_for_arrows(game.map.t[static_cast<size_t>(ty) * map_size().w + static_cast<size_t>(tx)].k)) {
            // The arrow ends a little before the sample that hit: a wall found at 1.5 gives 1.38.
            // At the first sample 0.1 - 0.12 would be negative, hence the floor of 0.
            return {std::max(s - 0.12f, 0.0f), true};
        }
    }
}

void shoot_arrow(Game& game, const Tower& tower, size_t target, float damage) {
    const MapPoint c = tile_center(tower.tile);
    const float px = game.ents[target].x;
    const float py = game.ents[target].y;
    const float d = std::sqrt(dist_sq(c.x, c.y, px, py));
    // A target on the tower's very centre has no direction. The zero vector avoids a division by
    // zero, and since it makes every projection below 0, no further hero is struck.
    const float dx = d < 1e-6f ? 0.0f : (px - c.x) / d;
    const float dy = d < 1e-6f ? 0.0f : (py - c.y) / d;
    const float range = tower_range(tower);
    // The arrow is drawn flying past its target by a random stretch. With d 4, range 6 and a draw
    // of 0.5 the length is 4 + 0.8 + 0.5 * 2.7 = 6.15. The draw comes from fx_rng, so this purely
    // visual choice does not advance game.rng.
    const float length = d + 0.8f + rng_real(game.fx_rng) * std::max(range + 0.7f - d, 0.5f);
    const auto [flight, cut] = arrow_flight(game, c.x, c.y, dx, dy, length);
    add_effect(game, EffectShape{0, static_cast<uint8_t>(cut ? 9 : 10), 0.3f, shot_height(tower), 0.45f, 1.0f},
               shot_look(tower.kind).colour, c.x, c.y, c.x + dx * flight, c.y + dy * flight);
    queue_sound_at(game, 8, c.x, c.y);
    // The arrow runs on through up to two more heroes close to its line.
    std::vector<std::pair<size_t, float>> struck{{target, damage}};
    for (size_t i = 0; i < game.ents.size() && struck.size() < 3; ++i) {
        const Ent& e = game.ents[i];
        if (i == target || !free_hero(e)) continue;
        const float ux = e.x - c.x;
        const float uy = e.y - c.y;
        // As (dx, dy) has length 1, the dot product is the distance along the shot and the cross
        // product the sideways distance from its line. Heroes are taken in list order, not by
        // nearness, until three units are struck in all.
        const float along = ux * dx + uy * dy;
        const float across = ux * dy - uy * dx;
        if (along > 0.0f && along <= range && across * across < 0.45f * 0.45f) struck.emplace_back(i, 0.6f * damage);
    }
    // Damage is dealt only after the list is complete, so no death can influence who else is
    // struck.
    for (const auto& [i, amount] : struck) hurt(game, tower, i, amount);
}

void fire_cannon(Game& game, const Tower& tower, size_t target, float damage) {
    const MapPoint c = tile_center(tower.tile);
    const float px = game.ents[target].x;
    const float py = game.ents[target].y;
    const float d = std::sqrt(dist_sq(c.x, c.y, px, py));
    // The muzzle sits 0.55 along the aim.
    const float mx = d < 1e-6f ? c.x + 0.55f : c.x + 0.55f * (px - c.x) / d;
    const float my = d < 1e-6f ? c.y : c.y + 0.55f * (py - c.y) / d;
    add_effect(game, EffectShape{0, 2, 0.35f, shot_height(tower), 0.4f, 1.0f}, shot_look(tower.kind).colour, mx, my,
               px, py);
    queue_sound_at(game, 30, c.x, c.y);
    std::vector<std::pair<size_t, float>> blast;
    for (size_t i = 0; i < game.ents.size(); ++i) {
        const Ent& e = game.ents[i];
        if (!free_hero(e)) continue;
        const float dist = std::sqrt(dist_sq(px, py, e.x, e.y));
        // Damage falls off in a straight line from the target's position: a blast of 20 deals 20
        // at the centre, 10 at distance 1 and just over 4 at the rim.
        if (dist < 1.6f) blast.emplace_back(i, damage * (1.0f - 0.5f * dist));
    }
    for (const auto& [i, amount] : blast) {
        // The list was made before any damage, so a hero on it may have died since.
        if (!game.ents[i].alive) continue;
        const Ent& e = game.ents[i];
        const float e_dist = std::sqrt(dist_sq(px, py, e.x, e.y));
        // A hero practically on the blast's centre has no direction away from it, so it is pushed
        // away from the tower instead.
        const float fx = e_dist <= 0.05f ? c.x : px;
        const float fy = e_dist <= 0.05f ? c.y : py;
        const float away = std::sqrt(dist_sq(fx, fy, e.x, e.y));
        // The offset is scaled to a push of 0.7 tile whatever the distance; if even the tower's
        // centre coincides with the hero, the push is zero.
        const float kx = away < 1e-6f ? 0.0f : 0.7f * (e.x - fx) / away;
        const float ky = away < 1e-6f ? 0.0f : 0.7f * (e.y - fy) / away;
        push_unit(game, i, kx, ky);
        hurt(game, tower, i, amount);
    }
}

void cast_magic(Game& game, const Tower& tower, size_t target, float damage) {
    const MapPoint c = tile_center(tower.tile);
    const Rgba colour = shot_look(tower.kind).colour;
    const float px = game.ents[target].x;
    const float py = game.ents[target].y;
    add_effect(game, EffectShape{0, 8, 0.2f, shot_height(tower), 0.45f, 1.0f}, colour, c.x, c.y, px, py);
    queue_sound_at(game, 31, c.x, c.y);
    game.ents[target].slow = 2.0f;
    // The second hero is chosen before the first hit lands, so the target's death cannot alter the
    // choice. The limit 9.0 is a squared distance, 3 tiles from the target.
    const std::optional<size_t> chain =
        nearest_unit(game, px, py, 9.0f, [&](size_t i, const Ent& e) { return i != target && free_hero(e); });
    hurt(game, tower, target, damage);
    if (!chain) return;
    Ent& next = game.ents[*chain];
    add_effect(game, EffectShape{0, 0, 0.2f, 0.45f, 0.45f, 1.0f}, colour, px, py, next.x, next.y);
    next.slow = 2.0f;
    // The jump carries less: a shot of 20 deals 12 to the second hero.
    hurt(game, tower, *chain, 0.6f * damage);
}

void cast_rune(Game& game, const Tower& tower, size_t target, float damage) {
    const MapPoint c = tile_center(tower.tile);
    const Rgba gold = shot_look(tower.kind).colour;
    const float px = game.ents[target].x;
    const float py = game.ents[target].y;
    add_effect(game, EffectShape{0, 7, 0.25f, shot_height(tower), 0.45f, 1.0f}, gold, c.x, c.y, px, py);
    add_effect(game, EffectShape{2, 0, 0.35f, 0.4f, 0.45f, 1.0f}, Rgba{64, 192, 255, 255}, px, py, px, py);
    queue_sound_at(game, 31, c.x, c.y);
    hurt(game, tower, target, damage);
    // The bolt jumps on to up to three foes, each not struck before by this shot.
    std::vector<size_t> struck{target};
    size_t last = target;
    for (int j = 0; j < 3; ++j) {
        const float qx = game.ents[last].x;
        const float qy = game.ents[last].y;
        // Each jump is measured from the unit struck last, not from the tower, so the chain can
        // leave the tower's range. 12.25 is 3.5 tiles squared.
        const std::optional<size_t> next = nearest_unit(game, qx, qy, 12.25f, [&](size_t i, const Ent& e) {
            return can_be_shot(e) && shoots_at(game, tower, e) &&
                   std::find(struck.begin(), struck.end(), i) == struck.end();
        });
        if (!next) return;
        const Ent& e = game.ents[*next];
        add_effect(game, EffectShape{0, 0, 0.25f, 0.45f, 0.45f, 1.0f}, gold, qx, qy, e.x, e.y);
        // The share shrinks by a tenth per jump: a shot of 20 deals 15, then 13, then 11.
        hurt(game, tower, *next, (0.75f - 0.1f * static_cast<float>(j)) * damage);
        struck.push_back(*next);
        last = *next;
    }
}

// A masters' Magic tower pays its mana from the master acting now, whoever owns it.
bool pay_mana(Game& game, const Tower& tower) {
    if (tower.hero || tower.kind != TowerKind::Magic) return true;
    // Nothing is taken when the mana falls short. Exactly 8 is enough and leaves 0.
    if (game.mana < magic_mana) return false;
    game.mana -= magic_mana;
    return true;
}

void aim_at(Tower& tower, float x, float y) {
    const MapPoint c = tile_center(tower.tile);
    tower.cd = tower_kind_info(tower.kind).reload;
    tower.flash = 0.15f;
    // The angle is in radians, 0 along positive x and growing towards positive y.
    tower.aim = std::atan2(y - c.y, x - c.x);
}

void shoot_unit(Game& game, size_t index, size_t target) {
    if (!pay_mana(game, game.towers[index])) {
        show_hint(game, hint_slot::tower_mana, "hint.tower_mana");
        // An unpaid tower waits a second before it tries again, instead of searching and hinting
        // on each step.
        game.towers[index].cd = 1.0f;
        return;
    }
    // This starts the reload, so it must follow the payment: a refused shot keeps only the short
    // wait set above.
    aim_at(game.towers[index], game.ents[target].x, game.ents[target].y);
    // A copy: a shot can bring down nothing but units, yet the list is read by index below.
    const Tower tower = game.towers[index];
    const float damage = tower_damage(tower);
    switch (tower.kind) {
        case TowerKind::Arrow: shoot_arrow(game, tower, target, damage); return;
        case TowerKind::Cannon: fire_cannon(game, tower, target, damage); return;
        case TowerKind::Magic: cast_magic(game, tower, target, damage); return;
        case TowerKind::Rune: cast_rune(game, tower, target, damage); return;
    }
}

// ---- shots at structures -------------------------------------------------------------------

bool in_range(const Tower& tower, float d2) {
    const float min_range = tower_kind_info(tower.kind).min_range;
    const float range = tower_range(tower);
    // Both ends count here, so a structure at exactly the full range can be hit, unlike a unit in
    // unit_target.
    return min_range * min_range <= d2 && d2 <= range * range;
}

std::optional<uint32_t> tower_target(const Game& game, const Tower& tower) {
    const MapPoint c = tile_center(tower.tile);
    std::optional<uint32_t> chosen;
    float best = 0.0f;
    for (const Tower& other : game.towers) {
        // Only the hero flag is compared. That also rules out the tower itself, and masters'
        // towers do not fire at one another whichever side owns their ground.
        if (other.hero == tower.hero) continue;
        const MapPoint o = tile_center(other.tile);
        const float d2 = dist_sq(c.x, c.y, o.x, o.y);
        if (!in_range(tower, d2) || !line_of_fire(game.map.t, c.x, c.y, other.tile)) continue;
        if (!chosen || d2 < best) {
            // The id is returned instead of an index, and attack_structure looks the tower up
            // again by it.
            chosen = other.id;
            best = d2;
        }
    }
    return chosen;
}

std::optional<MapPoint> gate_aim(const Game& game, const Tower& tower) {
    if (tower.hero) return std::nullopt;
    // During a mission its heart flag decides whether the gate can be attacked; otherwise gate_on
    // does.
    const bool open = game.mission ? game.mission->heart : game.gate_on;
    if (!open || !(game.gate_hp > 0.0f)) return std::nullopt;
    const MapPoint c = tile_center(tower.tile);
    const float gx = static_cast<float>(game.map.gate.x);
    const float gy = static_cast<float>(game.map.gate.y);
    // This picks the nearest tile centre of the gate's three by three tiles. With gate.x 10 and a
    // tower centred at x 20.5, 20 is clamped to 12 and the aim is 12.5.
    const MapPoint g{clamp_value(c.x - 0.5f, gx, gx + 2.0f) + 0.5f, clamp_value(c.y - 0.5f, gy, gy + 2.0f) + 0.5f};
    if (!in_range(tower, dist_sq(c.x, c.y, g.x, g.y))) return std::nullopt;
    if (!line_of_fire(game.map.t, c.x, c.y, tile_at(g.x, g.y))) return std::nullopt;
    return g;
}

void attack_structure(Game& game, size_t index) {
    const Tower& tower = game.towers[index];
    const std::optional<uint32_t> target = tower_target(game, tower);
    // The gate is only considered when no enemy tower can be hit.
    const std::optional<MapPoint> gate = target ? std::nullopt : gate_aim(game, tower);
    if (!target && !gate) return;
    if (!pay_mana(game, tower)) {
        // The wait is the same as for an unpaid shot at a unit, but no hint is shown.
        game.towers[index].cd = 1.0f;
        return;
    }
    float end_height = 1.0f;
    MapPoint aim = gate.value_or(MapPoint{});
    if (target) {
        for (const Tower& other : game.towers) {
            if (other.id != *target) continue;
            aim = tile_center(other.tile);
            end_height = 0.6f * tower_model_height(other);
        }
    }
    aim_at(game.towers[index], aim.x, aim.y);
    // The copy stays valid when remove_tower below erases an entry and shifts the list, which
    // would spoil a reference into it.
    const Tower shooter = game.towers[index];
    const MapPoint c = tile_center(shooter.tile);
    const ShotLook& look = shot_look(shooter.kind);
    float fx = c.x;
    float fy = c.y;
    if (shooter.kind == TowerKind::Cannon) {
        const float d = std::sqrt(dist_sq(c.x, c.y, aim.x, aim.y));
        // As in fire_cannon, the shot starts 0.55 along the aim, or to the right when there is no
        // direction.
        fx += d < 1e-6f ? 0.55f : 0.55f * (aim.x - c.x) / d;
        fy += d < 1e-6f ? 0.0f : 0.55f * (aim.y - c.y) / d;
    }
    add_effect(game, EffectShape{0, look.structure_kind, 0.3f, shot_height(shooter), end_height, 1.0f}, look.colour, fx,
               fy, aim.x, aim.y);
    queue_sound_at(game, look.sound, c.x, c.y);
    const float damage = tower_damage(shooter);
    if (target) {
        for (size_t i = 0; i < game.towers.size(); ++i) {
            if (game.towers[i].id != *target) continue;
            game.towers[i].hp -= damage;
            // Removal erases entry i from the list being walked, so the loop has to end right
            // after it.
            if (game.towers[i].hp <= 0.0f) remove_tower(game, i, tower_side(game, shooter));
            return;
        }
        return;
    }
    // Gate hit points may drop below 0 here; gate_aim then stops offering the gate as a target.
    game.gate_hp -= damage;
    game.gate_hit_t = game.time;
    queue_sound_at(game, 18, aim.x, aim.y);
    if (!game.mission || game.mission->gate_defenders) gate_defenders(game);
}

// ---- building ----------------------------------------------------------------------------------

void refuse_site(Game& game) {
    show_hint(game, hint_slot::tower_where, "hint.tower_where");
    queue_sound(game, fail_sound);
}

std::string kind_arg(TowerKind kind) { return std::string("@") + tower_name_key(kind); }

void upgrade(Game& game, Tower& tower, TowerKind kind) {
    // Any tower of the masters' camp can be raised, whoever owns its tile; the heroes' cannot.
    if (tower.hero) {
        refuse_site(game);
        return;
    }
    if (tower.kind != kind) {
        show_hint(game, hint_slot::tower_other, "hint.tower_other");
        return;
    }
    // Level 3 is the highest. The test comes before the price, because tower_upgrade_price gives 0
    // for a level 4.
    if (tower.level > 2) {
        show_hint(game, hint_slot::tower_max, "hint.tower_max");
        return;
    }
    // The price belongs to the level being reached, so a level 1 tower asks for upgrade2.
    const float price = tower_upgrade_price(tower.kind, tower.level + 1);
    if (price > game.gold) {
        post_message(game, "msg.no_gold");
        queue_sound(game, fail_sound);
        return;
    }
    game.gold -= price;
    const float base = tower_kind_info(tower.kind).hp;
    const float old_factor = tower_hp_factor(tower.level);
    tower.level += 1;
    // The damage taken stays: only the new headroom is added.
    tower.hp += base * (tower_hp_factor(tower.level) - old_factor);
    // For example, with base 100 and a factor rising from 1 to 1.5, a tower worn down to 30 ends
    // at 80, still 70 short of its new full 150.
    const MapPoint c = tile_center(tower.tile);
    push_effect(game, 7, Rgba{255, 221, 68, 255}, c.x, c.y, c.x, c.y, 0.8f);
    queue_sound_at(game, 20, c.x, c.y);
    post_message(game, "msg.tower_upgraded", {kind_arg(tower.kind), std::to_string(tower.level)});
}

// Units on a new tower's tile step to the first walkable neighbour.
void clear_tower_tile(Game& game, TileIndex tile) {
    std::optional<TileIndex> free;
    // The loop stops at the first walkable neighbour in the order of step_dirs, and all units on
    // the tile go to that same spot.
    for (size_t d = 0; d < step_dirs.size() && !free; ++d) {
        const std::optional<TileIndex> n = neighbour_tile(tile, d);
        if (n && *n < game.map.t.size() && is_walkable_tile(game.map.t[*n])) free = n;
    }
    // With no walkable neighbour the units stay where they are, on the tower's tile.
    if (!free) return;
    const MapPoint c = tile_center(*free);
    for (Ent& e : game.ents) {
        if (!e.alive || tile_at(e.x, e.y) != tile) continue;
        e.x = c.x;
        e.y = c.y;
        // The move is reported after both coordinates are written, so the unit's new position is
        // the one noted.
        note_unit_moved(game, e);
        // The old path began at the tile the unit has just been moved off.
        e.path.clear();
    }
}

}  // namespace

float tower_build_price(TowerKind kind) { return tower_kind_info(kind).price; }

float tower_upgrade_price(TowerKind kind, uint32_t level) {
    // The level is the one to be reached. Any level other than 2 or 3 costs 0, so callers must
    // check the limits themselves.
    if (level == 2) return tower_kind_info(kind).upgrade2;
    if (level == 3) return tower_kind_info(kind).upgrade3;
    return 0.0f;
}

const char* tower_name_key(TowerKind kind) {
    switch (kind) {
        case TowerKind::Arrow: return "tower.arrow";
        case TowerKind::Cannon: return "tower.cannon";
        case TowerKind::Magic: return "tower.magic";
        case TowerKind::Rune: return "tower.rune";
    }
    return "tower.arrow";
}

void place_tower(Game& game, TowerKind kind, int32_t x, int32_t y) {
    if (!is_tower_kind(kind) || !on_map(x, y)) return;
    const TileIndex t = static_cast<TileIndex>(y) * map_size().w + static_cast<TileIndex>(x);
    if (t >= game.map.t.size()) return;
    // Pointing at a tile that already has a tower means raising that tower, so this comes before
    // the floor test, which a Tower tile would fail.
    for (Tower& tower : game.towers) {
        if (tower.tile != t) continue;
        if (!is_tower_kind(tower.kind)) return;
        upgrade(game, tower, kind);
        return;
    }
    Tile& tile = game.map.t[t];
    // New towers go only on plain floor owned by the acting side.
    if (tile.k != TileKind::Floor || tile.o != game.cur_owner) {
        refuse_site(game);
        return;
    }
    const TowerKindInfo& info = tower_kind_info(kind);
    // Gold is checked before the rune counters are touched, so a builder who cannot pay does not
    // lose a rune.
    if (tower_build_price(kind) > game.gold) {
        post_message(game, "msg.no_gold");
        queue_sound(game, fail_sound);
        return;
    }
    bool rune_final = false;
    if (kind == TowerKind::Rune) {
        // Ordinary free runes are used up first. Only when none is left is a rune_final one spent,
        // and the tower then carries that mark.
        if (game.rune_free > 0) {
            game.rune_free -= 1;
        } else if (game.rune_final > 0) {
            game.rune_final -= 1;
            rune_final = true;
        } else {
            show_hint(game, hint_slot::rune_none, "hint.rune_none");
            queue_sound(game, fail_sound);
            return;
        }
    }
    // From here on nothing can refuse the tower, so gold, tile and list change together.
    game.gold -= tower_build_price(kind);
    tile.k = TileKind::Tower;
    Tower tower;
    tower.id = game.next_id++;
    tower.kind = kind;
    tower.tile = t;
    tower.level = 1;
    tower.hp = info.hp;
    // A new tower fires its first shot a second after it is placed at the earliest, which is 50
    // steps of 0.02.
    tower.cd = 1.0f;
    tower.rune_final = rune_final;
    game.towers.push_back(tower);
    add_stat(game, StatKind::Towers, 1.0f);
    clear_tower_tile(game, t);
    const MapPoint c = tile_center(t);
    add_effect(game, EffectShape{8, 0, 0.5f, 0.4f, 0.45f, 1.0f}, Rgba{255, 208, 64, 255}, c.x, c.y, c.x, c.y);
    queue_sound_at(game, 5, c.x, c.y);
}

void update_towers(Game& game) {
    // The count is taken beforehand so that a tower added during the pass would wait for the next
    // step. The second bound in the loop is needed because a shot can remove a tower and shorten
    // the list.
    const size_t count = game.towers.size();
    for (size_t i = 0; i < count && i < game.towers.size(); ++i) {
        Tower& tower = game.towers[i];
        // A kind no table knows (from a document) stands idle rather than index past the tables.
        if (!is_tower_kind(tower.kind) || tower.tile >= game.map.t.size()) continue;
        // The reload keeps falling below 0 while there is no target, so an idle tower fires on the
        // first step in which one appears.
        tower.cd -= step_seconds;
        tower.flash = std::max(tower.flash - step_seconds, 0.0f);
        if (tower.cd > 0.0f) continue;
        if (const std::optional<size_t> target = unit_target(game, tower)) {
            shoot_unit(game, i, *target);
        } else {
            attack_structure(game, i);
        }
    }
}

SideIndex tower_side(const Game& game, const Tower& tower) {
    // A masters' tower has no side of its own: it follows the ground it stands on, so it changes
    // hands with the tile.
    return tower.hero ? hero_side : ground_side(game, tower.tile);
}

void remove_tower(Game& game, size_t index, SideIndex razed_by) {
    // The erase below would leave a reference pointing at another tower or past the end, so a copy
    // carries the id, tile and kind through the rest.
    const Tower tower = game.towers[index];
    // The owner is worked out while the tile is still a Tower tile, before the removal changes the
    // map.
    const SideIndex owner = tower_side(game, tower);
    game.towers.erase(game.towers.begin() + static_cast<std::ptrdiff_t>(index));
    forget_tower_deaths(game, tower.id);
    // A tower with a tile outside the map can still be removed; only the map change is skipped.
    if (tower.tile < game.map.t.size()) game.map.t[tower.tile].k = TileKind::Floor;
    const MapPoint c = tile_center(tower.tile);
    add_effect(game, EffectShape{3, 0, 1.0f, 0.4f, 0.45f, 1.0f}, Rgba{112, 80, 80, 255}, c.x, c.y, c.x, c.y);
    queue_sound_at(game, 2, c.x, c.y);
    if (tower.hero) game.towers_razed += 1;
    // Its owner hears of its loss and the side that razed it of an enemy's tower down, whoever
    // acts: heroes razing a rival's tower tell the player nothing.
    const std::string name = is_tower_kind(tower.kind) ? kind_arg(tower.kind) : std::string("@tower.arrow");
    if (owner != game.cur_side) queue_sound_for_side(game, owner, 2, c);
    post_message_for_side(game, owner, "msg.tower_destroyed", {name});
    // If the owner's own side brought the tower down, only the loss is reported.
    if (razed_by != owner) post_message_for_side(game, razed_by, "msg.enemy_tower_destroyed", {name});
}

std::optional<uint32_t> hero_tower_near(std::span<const Tower> towers, float x, float y, float radius) {
    std::optional<uint32_t> best;
    float best_d2 = radius * radius;
    for (const Tower& t : towers) {
        if (!t.hero) continue;
        const MapPoint c = tile_center(t.tile);
        const float d2 = dist_sq(x, y, c.x, c.y);
        // The comparison is strict: a tower at exactly the radius is not found, and of two equally
        // near ones the first in the list is kept.
        if (d2 < best_d2) {
            best_d2 = d2;
            best = t.id;
        }
    }
    return best;
}

}  // namespace bm
