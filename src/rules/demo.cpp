// demo: the title-screen demo world's fighters and towers, which its director places.
#include "rules/demo.h"

#include <algorithm>
#include <array>

#include "base/numeric.h"
#include "base/rng.h"
#include "model/feedback.h"
#include "model/units.h"

namespace bm {

namespace {

// Puts fighters, towers and traps of the demo world straight into `game`. Fighter draws and tower
// levels come from the one generator in `game.demo`, so the order and number of calls decide what
// each later call draws. Towers and traps take their ids from `game.next_id`, change their tile
// along with the list they join, and are refused when their own list already has an entry on that
// tile.
float demo_real(uint32_t s) { return static_cast<float>(s >> 8) * (1.0f / 16777216.0f); }

float tower_base_hp(TowerKind kind) {
    switch (kind) {
        case TowerKind::Arrow: return 300.0f;
        case TowerKind::Cannon: return 450.0f;
        case TowerKind::Magic: return 300.0f;
        case TowerKind::Rune: return 1400.0f;
    }
    return 300.0f;
}

// A kind's chance is the number of times it is listed: Kobold fills 4 of 20 places, so one draw in
// five. `spawn_demo_fighter` takes the remainder by a literal 20, and by 16 for the heroes, so a
// table's length and its divisor must change together.
constexpr std::array<UnitKind, 20> creature_draws = {
    UnitKind::Kobold,   UnitKind::Kobold,    UnitKind::Kobold, UnitKind::Kobold, UnitKind::Spider,
    UnitKind::Spider,   UnitKind::Spider,    UnitKind::Mage,   UnitKind::Mage,   UnitKind::Ogre,
    UnitKind::Ogre,     UnitKind::Jailer,    UnitKind::Priestess, UnitKind::Bat, UnitKind::Bat,
    UnitKind::Gargoyle, UnitKind::Owl,       UnitKind::Wyrm,   UnitKind::Cogling, UnitKind::Revenant,
};

constexpr std::array<UnitKind, 16> hero_draws = {
    UnitKind::Knight, UnitKind::Knight, UnitKind::Knight, UnitKind::Knight,  UnitKind::Knight, UnitKind::Archer,
    UnitKind::Archer, UnitKind::Archer, UnitKind::Priest, UnitKind::Priest,  UnitKind::Dwarf,  UnitKind::Dwarf,
    UnitKind::Paladin, UnitKind::Giant, UnitKind::Fairy,  UnitKind::BattleMage,
};

}  // namespace

void spawn_demo_fighter(Game& game, bool creature) {
    if (!game.demo) return;
    XorShift32& rng = game.demo->rng;
    // Each declarator finishes before the next begins, so `s1` to `s4` are successive draws in a
    // fixed order; as arguments of one call their order would be open.
    const uint32_t s1 = rng_next(rng), s2 = rng_next(rng), s3 = rng_next(rng), s4 = rng_next(rng);
    const UnitKind kind = creature ? creature_draws[s1 % 20] : hero_draws[s1 % 16];
    // Remainders 0 to 5 give levels 2 to 7.
    const uint32_t level = s2 % 6 + 2;
    // `demo_real` keeps the top 24 bits, which a float holds exactly, and stays below 1. So y runs
    // from 16.5 to about 30.5, and x from 9 to 15 for creatures or 57 to 63 for heroes.
    const float y = 23.5f + 14.0f * (demo_real(s3) - 0.5f);
    const float x = (creature ? 9.0f : 57.0f) + 6.0f * demo_real(s4);
    const int32_t tx = to_i32(x), ty = to_i32(y);
    if (tx < 0 || ty < 0 || static_cast<uint64_t>(tx) >= game.map.w || static_cast<uint64_t>(ty) >= game.map.h) return;
    const Tile& tile = game.map.t[static_cast<size_t>(ty) * game.map.w + static_cast<size_t>(tx)];
    // A locked door holds walkers back here, unlike the path search's view of doors.
    const bool standable = tile.k == TileKind::Door ? (tile.rs & rs_closed_bit) == 0 : is_walkable_tile(tile);
    if (!standable) return;
    spawn_unit(game, kind, !creature, level, x, y);
}

// Both refusals, off the map and tile taken, come before the generator is touched, so a refused
// tower uses up no draw.
void demo_place_tower(Game& game, int32_t x, int32_t y, TowerKind kind, bool hero) {
    if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= game.map.w || static_cast<uint64_t>(y) >= game.map.h) return;
    const TileIndex index = static_cast<TileIndex>(y) * game.map.w + static_cast<TileIndex>(x);
    if (std::any_of(game.towers.begin(), game.towers.end(), [&](const Tower& t) { return t.tile == index; })) return;
    Tile& tile = game.map.t[index];
    tile.k = TileKind::Tower;
    tile.o = owner_of_side(hero ? hero_side : player_side);

    uint32_t level = 1;
    if (game.demo) {
        // The level is read halfway through the step, before its last shift.
        uint32_t s = game.demo->rng.state;
        s ^= s << 13;
        s ^= s >> 17;
        level = 1 + (s & 1u);
        // The last shift still runs before the state is stored, so the generator moves on by a
        // whole step although the level was read earlier.
        s ^= s << 5;
        game.demo->rng.state = s;
    }

    Tower tower;
    tower.id = game.next_id++;
    tower.kind = kind;
    tower.tile = index;
    tower.level = level;
    // A level 2 cannon starts with 450 * 1.4 = 630 hit points.
    tower.hp = tower_base_hp(kind) * (level == 2 ? 1.4f : 1.0f);
    tower.cd = 1.0f;
    tower.hero = hero;
    game.towers.push_back(tower);

    const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
    spawn_particles(game, 1, Point3{cx, cy, 0.1f}, 2, Rgba{0x78, 0x3c, 0x3c, 0xff}, 0.3f, 0.2f, 0.8f, 0.12f);
    if (game.effects.size() < max_effects)
        game.effects.push_back(
            VisualEffect{cx, cy, 0.0f, 0.0f, 0.0f, 0.6f, Rgba{0xff, 0xd0, 0x40, 0xff}, 0.4f, 0.45f, 1.0f, 8, 0});
}

// `post.tile` indexes the map directly, so it must be a valid tile. The returned pointer leads
// into `game.traps`; use it before that list changes.
Trap* place_demo_trap(Game& game, const DemoTrapPost& post) {
    if (std::any_of(game.traps.begin(), game.traps.end(), [&](const Trap& t) { return t.tile == post.tile; }))
        return nullptr;
    Tile& t = game.map.t[post.tile];
    if (is_door_kind(post.kind)) t.k = TileKind::Door;
    t.o = Side::Player;
    Trap trap;
    trap.id = game.next_id++;
    trap.kind = post.kind;
    trap.tile = post.tile;
    trap.stage = 3;
    trap.hp = post.kind == TrapKind::WoodDoor    ? 400.0f
              : post.kind == TrapKind::IronDoor  ? 1100.0f
              : post.kind == TrapKind::MagicDoor ? 1600.0f
                                                 : 150.0f;
    game.traps.push_back(trap);
    return &game.traps.back();
}

}  // namespace bm
