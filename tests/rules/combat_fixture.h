// combat_fixture: one attack step as the unit step runs it, and the damage the next strike deals.
#pragma once

#include "base/rng.h"
#include "model/unit_kinds.h"
#include "rules/combat.h"
#include "worker_fixture.h"

#include <utility>

namespace bm::test {

// One attack step with the attacker out of the list, as the unit step runs it.
inline bool attack(Drawn& d, size_t attacker, size_t target, float step = 0.02f) {
    Ent gone;
    gone.alive = false;
    Ent a = std::exchange(d.game.ents[attacker], gone);
    const bool result = attack_unit(d.game, a, d.game.ents[target].id, step);
    d.game.ents[attacker] = std::move(a);
    return result;
}

// The damage of the next strike of `a` without talents: its spread is the game's next draw.
inline float next_strike(const Game& game, const Ent& a) {
    XorShift32 r = game.rng;
    return unit_damage(a) * (0.85f + 0.3f * rng_real(r));
}

// The `n`th real draw (1 the next) of the game's generator.
inline float draw_ahead(const Game& game, int n) {
    XorShift32 r = game.rng;
    float u = 0.0f;
    for (int i = 0; i < n; ++i) u = rng_real(r);
    return u;
}

// A generator state whose `n`th draw is below `p` (or not, with `below` false).
inline XorShift32 rng_with_draw(int n, float p, bool below) {
    for (uint32_t seed = 1;; ++seed) {
        XorShift32 r{seed};
        XorShift32 probe = r;
        float u = 0.0f;
        for (int i = 0; i < n; ++i) u = rng_real(probe);
        if ((u < p) == below) return r;
    }
}

// An open floor of 16 x 3 tiles.
inline Drawn open_floor() { return Drawn({"................", "................", "................"}); }

}  // namespace bm::test
