// units: spawning units.
#include "model/units.h"

#include "base/rng.h"
#include "model/unit_kinds.h"

namespace bm {

// Creates units in the game's list, gives them ids and name seeds, and finds them again by id.
// Spawning takes the next id, derives the starting state from it, the kind, the level and random
// draws, then appends the unit.
uint32_t name_seed_for(uint32_t id, UnitKind kind, bool hero) {
    if (hero || kind == UnitKind::Ram || kind == UnitKind::Catapult || kind == UnitKind::Trader) return 0;
    return ((id * 0x9E3779B1u) & ~1u) ^ 0x5BD1E995u;
}

uint32_t spawn_unit(Game& game, UnitKind kind, bool hero, uint32_t level, float x, float y) {
    const uint32_t id = game.next_id;
    game.next_id += 1;
    // Separate statements fix the order of the draws; merging or reordering them would change
    // which value each field gets.
    const float r1 = rng_real(game.rng);
    const float r2 = rng_real(game.rng);
    const float r3 = rng_real(game.rng);
    const float r4 = rng_real(game.rng);

    Ent e;
    e.id = id;
    e.kind = kind;
    e.hero = hero;
    e.x = x;
    e.y = y;
    e.max_hp = max_hp_at_level(kind, level);
    e.hp = e.max_hp;
    e.level = level;
    e.think = r1;
    e.hunger = 0.3f * r3;
    e.energy = 0.7f + 0.3f * r2;
    e.happy = 1.0f;
    e.anim = 10.0f * r4;
    e.face = 1.0f;
    e.dir = 1.5707964f;
    e.name = name_seed_for(id, kind, hero);
    e.settled = true;
    e.side = game.cur_side;
    e.draw_x = x;
    e.draw_y = y;
    // Appending may reallocate the list, so references to units held across a spawn can dangle.
    game.ents.push_back(std::move(e));
    return id;
}

std::optional<size_t> unit_index(const Game& game, uint32_t id) {
    for (size_t i = 0; i < game.ents.size(); ++i) {
        if (game.ents[i].id == id) return i;
    }
    return std::nullopt;
}

}  // namespace bm
