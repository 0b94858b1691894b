// abilities: the special ability each unit kind gains at a level, and the ones that act while a
// unit attacks another.
#include "rules/abilities.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/feedback.h"
#include "model/unit_kinds.h"
#include "rules/combat.h"
#include "rules/creature_traits.h"
#include "rules/deaths.h"
#include "rules/tile_changes.h"
#include "rules/unit_index.h"

#include <algorithm>
#include <vector>

namespace bm {

namespace {

// Stomp, whirl and shriek: who is struck and how hard.
struct AreaAbility {
    std::string_view name;
    float radius = 0.0f;
    float cooldown = 0.0f;
    size_t least = 0;            // fewer victims and the ability waits
    float damage = 0.0f;         // times the attacker's unit damage
    float stun = 0.0f;           // at least this long, 0 none
};

// use_ability tries these rows in order and stops at the first one whose name the attacker has. A
// least of 0 lets the shriek go off, and start its cooldown, even with nobody in its radius.
constexpr AreaAbility area_abilities[] = {
    {"stomp", 1.6f, 8.0f, 2, 0.6f, 1.0f},
    {"whirl", 1.6f, 7.0f, 2, 0.8f, 0.0f},
    {"shriek", 2.0f, 10.0f, 0, 0.6f, 1.2f},
};

// The blow shared by the area abilities and the bomb. A stun is raised to the given time but not
// shortened, so a foe with 1.5 left keeps 1.5 after a stomp's 1.0. A shield halves the damage: a
// bomb's 40 costs 20 hp.
void hurt(Game& game, size_t index, float amount, float stun) {
    Ent& e = game.ents[index];
    if (stun > 0.0f) e.stun = std::max(e.stun, stun);
    e.hp -= e.shield > 0.0f ? amount / 2.0f : amount;
    e.flash = 0.15f;
    if (e.hp <= 0.0f) kill_unit(game, index);
}

// False is returned before anything has changed, so an ability that waits for more victims costs
// no cooldown.
bool area_ability(Game& game, Ent& a, const AreaAbility& ability) {
    // The circle is centred on the attacker, not on its target. The victims are gathered before
    // the first blow, so a death among them does not change who else is struck.
    const std::vector<size_t> victims =
        enemies_in_radius(game, player_side, a.x, a.y, ability.radius, 0, game.ents.size());
    if (victims.size() < ability.least) return false;
    // With a unit damage of 20, a stomp deals 12 and a whirl 16, before shields.
    const float damage = ability.damage * unit_damage(a);
    for (size_t i : victims) hurt(game, i, damage, ability.stun);
    // At the particle limit just the ring is left out; the blows above have landed already.
    if (game.particles.size() < max_particles) {
        game.particles.push_back(Particle{a.x, a.y, 0.05f, 0.0f, 0.0f, 0.0f, 0.0f, 0.4f, Rgba{230, 200, 150, 255},
                                          ability.radius, 9});
    }
    queue_sound_at(game, 30, a.x, a.y);
    a.ab_cd = ability.cooldown;
    // The ability takes the place of a strike, so the ordinary attack timer restarts too.
    a.cd = unit_kind_info(a.kind).cooldown;
    return true;
}

// The Cogling's bomb: 40 on every foe near the target, whatever the Cogling's level or gear.
void throw_bomb(Game& game, Ent& a, size_t target) {
    // The centre is copied first, so the whole blast is measured from one point whatever the
    // deaths in the loop do to the target's entry.
    const float tx = game.ents[target].x;
    const float ty = game.ents[target].y;
    add_effect(game, EffectShape{0, 2, 0.4f, 0.5f, 0.2f, 1.0f}, Rgba{48, 48, 48, 255}, a.x, a.y, tx, ty);
    for (size_t i : enemies_in_radius(game, player_side, tx, ty, 1.3f, 0, game.ents.size())) hurt(game, i, 40.0f, 0.0f);
    a.ab_cd = 10.0f;
    a.cd = unit_kind_info(a.kind).cooldown;
}

// The Owl's second shot at one more foe near the target.
void volley(Game& game, const Ent& a, size_t target, float damage) {
    const float tx = game.ents[target].x;
    const float ty = game.ents[target].y;
    // The first fitting foe in list order is taken, which need not be the nearest one.
    for (size_t i = 0; i < game.ents.size(); ++i) {
        Ent& e = game.ents[i];
        if (i == target || !e.alive || e.held || effective_side(e) == a.side || e.captive != 0) continue;
        const float dx = e.x - tx;
        const float dy = e.y - ty;
        // 6.0 is a squared distance, about 2.45 tiles around the target.
        if (!(dx * dx + dy * dy < 6.0f)) continue;
        add_effect(game, EffectShape{0, 6, 0.25f, 0.8f, 0.45f, 1.0f}, Rgba{96, 160, 255, 255}, a.x, a.y, e.x, e.y);
        // Taken straight off the hp, without the halving that hurt applies: a strike of 20 costs
        // this foe 12.
        e.hp -= 0.6f * damage;
        e.flash = 0.15f;
        if (e.hp <= 0.0f) kill_unit(game, i);
        return;
    }
}

}  // namespace

std::optional<CreatureAbility> creature_ability(UnitKind kind) {
    // Without a default label the compiler can warn when a new kind is added and has no case here.
    // The return after the switch covers values outside the enumeration.
    switch (kind) {
        case UnitKind::Worker: return CreatureAbility{"dig", 3};
        case UnitKind::Kobold: return CreatureAbility{"dash", 5};
        case UnitKind::Spider: return CreatureAbility{"web", 4};
        case UnitKind::Mage: return CreatureAbility{"teleport", 6};
        case UnitKind::Ogre: return CreatureAbility{"stomp", 4};
        case UnitKind::Jailer: return CreatureAbility{"shackle", 7};
        case UnitKind::Priestess: return CreatureAbility{"pulse", 5};
        case UnitKind::Chainbreaker: return CreatureAbility{"whirl", 6};
        case UnitKind::Bat: return CreatureAbility{"shriek", 5};
        case UnitKind::Gargoyle: return CreatureAbility{"stoneform", 5};
        case UnitKind::Owl: return CreatureAbility{"volley", 5};
        case UnitKind::Wyrm: return CreatureAbility{"inferno", 7};
        case UnitKind::Cogling: return CreatureAbility{"bomb", 4};
        case UnitKind::Revenant: return CreatureAbility{"drain", 5};
        case UnitKind::Dwarf:
        case UnitKind::Knight:
        case UnitKind::Archer:
        case UnitKind::Priest:
        case UnitKind::Paladin:
        case UnitKind::Giant:
        case UnitKind::Fairy:
        case UnitKind::BattleMage:
        case UnitKind::Ram:
        case UnitKind::Catapult:
        case UnitKind::CaveBear:
        case UnitKind::Beetle:
        case UnitKind::Trader:
        case UnitKind::Thief:
        case UnitKind::Monk:
        case UnitKind::Ranger:
        case UnitKind::Inquisitor: return std::nullopt;
    }
    return std::nullopt;
}

bool jailer_pull(Game& game, Ent& a, size_t target, float distance) {
    // Both bounds are exclusive, and the negated form also refuses a NaN distance. Past this line
    // the distance is above 1.4, so the divisions below are sound.
    if (!(distance > 1.4f && distance < 4.5f) || a.skill_cd > 0.0f) return false;
    Ent& t = game.ents[target];
    if (!line_clear(game.map.t, a.x, a.y, t.x, t.y)) return false;
    // From (10, 10) to a target at (14, 10) the distance is 4, so the landing point is 10 + 0.9 *
    // 4 / 4 = 10.9 on x and 10 on y.
    const float px = a.x + 0.9f * (t.x - a.x) / distance;
    const float py = a.y + 0.9f * (t.y - a.y) / distance;
    if (!walkable_at(game.map.t, to_i32(px), to_i32(py))) return false;
    // Drawn before the move, so that the line starts where the target stood.
    add_effect(game, EffectShape{0, 0, 0.3f, 0.45f, 0.45f, 1.0f}, Rgba{160, 144, 128, 255}, t.x, t.y, a.x, a.y);
    queue_sound_at(game, 32, a.x, a.y);
    t.x = px;
    t.y = py;
    note_unit_moved(game, t);
    // The old path began at the place the target was pulled from.
    t.path.clear();
    a.skill_cd = 6.0f;
    return true;
}

bool use_ability(Game& game, Ent& a, size_t target) {
    for (const AreaAbility& ability : area_abilities) {
        // A matching area ability settles the answer even when it declines; the bomb is not tried
        // after it.
        if (has_ability(a, ability.name)) return area_ability(game, a, ability);
    }
    if (has_ability(a, "bomb")) {
        throw_bomb(game, a, target);
        return true;
    }
    return false;
}

void on_hit_ability(Game& game, Ent& a, size_t target, float damage) {
    Ent& t = game.ents[target];
    if (has_ability(a, "web")) {
        // A repeated web refreshes the slow to 3 instead of adding to it; the shackle treats its
        // stun the same way.
        if (rng_real(game.rng) < 0.3f) t.slow = std::max(t.slow, 3.0f);
    } else if (has_ability(a, "drain")) {
        // A strike of 20 heals 6, but from 97 of 100 hp the gain stops at 100.
        a.hp = std::min(a.hp + 0.3f * damage, a.max_hp);
    } else if (has_ability(a, "shackle")) {
        if (rng_real(game.rng) < 0.2f) t.stun = std::max(t.stun, 2.0f);
    } else if (has_ability(a, "volley")) {
        volley(game, a, target, damage);
    }
}

float splash_radius_sq(const Ent& a) {
    // Squares of 2.5 and 1.2 tiles, to be compared with squared distances.
    return a.kind == UnitKind::Wyrm && has_ability(a, "inferno") ? 6.25f : 1.44f;
}

}  // namespace bm
