// heavy_scene: the fixed heavy scene's tiles, units, props, battle and rooms.
#include "heavy_scene.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "campaign/skirmish.h"
#include "model/thread_state.h"
#include "model/units.h"

namespace bm {
namespace {

// Builds one crowded game state on a generated map, with variety taken from loop counters instead
// of random draws. heavy_scene starts a skirmish from the fixed seed, lays floor, earth, cores,
// portals and a gate around the player's core, then spawns units and calls add_battle for
// short-lived visuals. Towers, traps and other items follow, and add_furnished_rooms comes last
// because it converts leftover tiles and gives new roles to units already spawned. All the helpers
// write into the same Game, and later steps overwrite earlier ones, so the order of calls decides
// what remains.
constexpr uint32_t seed = 0x5eed2101u;

// Tiles beyond the map are left alone.
void set_tile(Game& game, int32_t x, int32_t y, TileKind kind, Side owner) {
    // The sign tests come first so that the casts to unsigned only see values of zero or more.
    // Squares that hang over the map's edge are clipped tile by tile.
    if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= game.map.w || static_cast<uint64_t>(y) >= game.map.h) return;
    Tile& t = game.map.t[static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x)];
    t.k = kind;
    t.o = owner;
}

// The given point is the smallest x and y of the 3 x 3 square, not its centre; a square at (10,
// 20) covers x 10 to 12 and y 20 to 22.
void place_square(Game& game, TilePoint top_left, TileKind kind, Side owner) {
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x) set_tile(game, top_left.x + x, top_left.y + y, kind, owner);
}

// The battle around (cx, cy): effects, particles, remains, boulders, orders and a storm.
void add_battle(Game& game, int32_t cx, int32_t cy) {
    // Spreads item i over a grid filled row by row, 0.6 tiles between columns and 0.4 between
    // rows. With 40 columns, i = 85 is column 5 of row 2, so it lands 3.0 right of and 0.8 below
    // the (dx, dy) start.
    const auto at = [&](uint32_t i, uint32_t cols, float dx, float dy) {
        return std::array<float, 2>{static_cast<float>(cx) + dx + static_cast<float>(i % cols) * 0.6f,
                                    static_cast<float>(cy) + dy + static_cast<float>(i / cols) * 0.4f};
    };
    game.effects.clear();
    for (uint32_t i = 0; i < 400; ++i) {
        VisualEffect e;
        const auto [x, y] = at(i, 40, -12.0f, -4.0f);
        e.x0 = x;
        e.y0 = y;
        e.x1 = x + 3.0f;
        e.y1 = y + 2.0f;
        e.z0 = 0.6f;
        e.z1 = 0.4f;
        e.life = 1.0f;
        // Ages run from 0 to 0.9 and stay below the life of 1.0, so no effect starts out expired.
        e.age = static_cast<float>(i % 10) * 0.1f;
        e.colour = {255, static_cast<uint8_t>(i * 7), 60, 230};
        e.scale = i % 3 == 0 ? 2.0f : 1.0f;
        e.kind = static_cast<uint8_t>(i % 9);
        // Style advances once per full round of the 9 kinds, so 99 effects in a row cover each
        // pairing of 9 kinds and 11 styles. Using i % 11 would also work, but plain i % 9 would
        // tie style to kind.
        e.style = static_cast<uint8_t>((i / 9) % 11);
        game.effects.push_back(e);
    }
    game.particles.clear();
    for (uint32_t i = 0; i < 900; ++i) {
        Particle p;
        const auto [x, y] = at(i, 45, -13.0f, -2.0f);
        p.x = x;
        p.y = y;
        p.z = 0.5f;
        p.vx = 0.3f;
        p.vy = -0.2f;
        p.life = 2.0f;
        p.age = static_cast<float>(i % 20) * 0.1f;
        p.colour = {200, 120, static_cast<uint8_t>(i), 255};
        // The age set above peaks at 1.9, under the life of 2.0, for the same reason as with the
        // effects.
        p.size = 0.3f;
        // Every kind; every fourth particle a ring or a flash.
        p.kind = i % 4 == 0 ? static_cast<uint8_t>(8 + (i / 4) % 2) : static_cast<uint8_t>(i % 13);
        game.particles.push_back(p);
    }
    game.ground_marks.clear();
    for (uint32_t i = 0; i < 400; ++i) {
        Particle p;
        const auto [x, y] = at(i, 40, -12.0f, 1.0f);
        p.x = x;
        p.y = y;
        p.kind = i % 2 == 0 ? 7 : 6;
        // Life depends on the kind just set, so the kind has to be assigned first. The ages of 0
        // to 7 lie well inside even the shorter life of 20.
        p.life = p.kind == 7 ? 20.0f : 300.0f;
        p.age = static_cast<float>(i % 8);
        p.size = p.kind == 7 ? 0.6f : 1.0f;
        p.vx = 0.6f;
        p.vy = 0.8f;
        game.ground_marks.push_back(p);
    }
    game.rollers.clear();
    for (uint32_t i = 0; i < 20; ++i) {
        Roller r;
        r.x = static_cast<float>(cx - 10) + static_cast<float>(i);
        r.y = static_cast<float>(cy + 6);
        r.dx = i % 2 == 0 ? 1.0f : 0.0f;
        r.dy = i % 2 == 0 ? 0.0f : 1.0f;
        r.t = static_cast<float>(i) * 0.2f;
        game.rollers.push_back(r);
    }
    // Row-major index like the one in set_tile but with no clipping, so callers must pass
    // coordinates that lie on the map.
    const auto tile = [&](int32_t x, int32_t y) { return static_cast<TileIndex>(y) * game.map.w + static_cast<TileIndex>(x); };
    game.flag = tile(cx + 2, cy + 2);
    game.guard_marks.clear();
    game.attack_marks.clear();
    for (int32_t i = 0; i < 40; ++i) {
        // Two rows of 20 tiles: i = 25 gives column cx - 7 in row cy - 2.
        game.guard_marks.push_back(tile(cx - 12 + i % 20, cy - 3 + i / 20));
        game.attack_marks.push_back(tile(cx - 12 + i % 20, cy + 7 + i / 20));
    }
    game.show_markers = true;
    game.debug_markers.clear();
    for (uint32_t i = 0; i < 80; ++i) {
        DebugMarker m;
        const auto [x, y] = at(i, 20, -10.0f, 3.0f);
        m.x = x;
        m.y = y;
        // Expiry is counted from the game's current tick, and the markers run out one after
        // another, from 20 ticks ahead for the first to 257 for the last.
        m.expires = game.tick + 20 + i * 3;
        m.code = static_cast<uint8_t>(i % 19);
        m.side = static_cast<uint8_t>(i % 7);
        m.pinned = i % 5 == 0;
        game.debug_markers.push_back(m);
    }
    // Sized from the tile list so that there is one entry per tile.
    game.map.sky.assign(game.map.t.size(), true);
    game.weather.kind = game.weather.shown = 3;
    game.weather.level = 1.0f;
}

// Furnished rooms over the whole furnishing window (43 x 43 tiles at zoom 18) wherever the scene
// has floor or rock: 6 x 6 blocks of every furnished kind, researched to levels 1-3, with 100
// beds of every model (some being made), busy training, study and forge tiles, captives in the
// torture chambers and prisons, graves and chained units.
void add_furnished_rooms(HeavyScene& scene) {
    Game& game = scene.game;
    // The order matters: the code below picks rooms by position in this list, with 1 for Lair, 2
    // for Training, 3 for Library, 4 for Torture, 6 for Aerie, 9 for Forge, 10 for Prison and 11
    // for Graveyard. Inserting or moving an entry means changing those numbers, and the 15 used
    // for the modulo and for by_kind.
    static constexpr TileKind kinds[] = {
        TileKind::Treasury, TileKind::Lair,       TileKind::Training,  TileKind::Library,   TileKind::Torture,
        TileKind::Temple,   TileKind::Aerie,      TileKind::ManaSpring, TileKind::RuneChest, TileKind::Forge,
        TileKind::Prison,   TileKind::Graveyard,  TileKind::GuardPost, TileKind::Arena,     TileKind::Altar};
    const int32_t cx = static_cast<int32_t>(scene.cam.tx), cy = static_cast<int32_t>(scene.cam.tz);
    std::vector<TileIndex> by_kind[15];
    for (int32_t y = cy - 21; y <= cy + 21; ++y) {
        for (int32_t x = cx - 21; x <= cx + 21; ++x) {
            if (x < 0 || y < 0 || x >= static_cast<int32_t>(game.map.w) || y >= static_cast<int32_t>(game.map.h)) continue;
            const TileIndex i = static_cast<uint64_t>(y) * game.map.w + static_cast<uint64_t>(x);
            Tile& t = game.map.t[i];
            // Other kinds are kept, which is what preserves the cores, portals and gate that
            // heavy_scene has already placed.
            if (t.k != TileKind::Floor && t.k != TileKind::Rock && t.k != TileKind::Earth) continue;
            // The band is measured from the camera target, while heavy_scene lays the earth
            // relative to the core's centre. The two have to agree for the dig block to stay
            // whole.
            if (t.k == TileKind::Earth && y < cy - 3 && y >= cy - 13) continue;  // the dig drag
            // Adding 21 makes the offsets run from 0 to 42, so the division never sees a negative.
            // A tile at offset (13, 8) is in block column 2 and row 1, giving 2 + 7 = 9, a Forge.
            // The eighth block column is only one tile wide.
            const size_t k = static_cast<size_t>(((x - cx + 21) / 6 + 7 * ((y - cy + 21) / 6)) % 15);
            t.k = kinds[k];
            t.o = (x + y) % 5 == 0 ? Side::Rival1 : Side::Player;
            t.g = static_cast<int32_t>((i * 37) % 600);
            t.rs = static_cast<uint8_t>(i % 4);
            by_kind[k].push_back(i);
        }
    }
    for (uint8_t room = 0; room < 14; ++room) game.map.upgrades.push_back({0, room, static_cast<uint8_t>(1 + room % 3)});
    // Steps through a room's tiles seven at a time and wraps round at the end. The list must not
    // be empty, since its size is the divisor.
    const auto pick = [&](size_t kind, size_t n) { return by_kind[kind][(n * 7) % by_kind[kind].size()]; };
    static constexpr UnitKind models[12] = {UnitKind::Worker, UnitKind::Kobold,   UnitKind::Spider,
                                            UnitKind::Mage,   UnitKind::Ogre,     UnitKind::Jailer,
                                            UnitKind::Priestess, UnitKind::Chainbreaker, UnitKind::Bat,
                                            UnitKind::Gargoyle, UnitKind::Owl,    UnitKind::Wyrm};
    // Here n is the position in game.ents, and each range of positions gets its own role. Units
    // from 245 on keep what they were given at spawning.
    for (size_t n = 0; n < game.ents.size(); ++n) {
        Ent& e = game.ents[n];
        if (n < 100) {
            e.kind = models[n % 12];
            e.captive = 0;
            const bool flyer = is_flyer(e.kind);
            // Flyers get beds in the Aerie and the others in the Lair, so the new kind must be set
            // before this choice.
            const std::vector<TileIndex>& beds = by_kind[flyer ? 6 : 1];
            game.map.t[beds[n % beds.size()]].b = e.id + 1;
            e.settled = n % 4 != 0;
            if (!e.settled) {
                // The job names the same tile that was just marked with this unit's id + 1, so the
                // bed being made is the unit's own. This applies to every fourth unit.
                e.job = {JobKind::MakeBed, beds[n % beds.size()]};
                e.path.clear();
                e.timer = static_cast<float>(n % 5);
            }
        } else if (n < 200) {
            static constexpr JobKind jobs[3] = {JobKind::Train, JobKind::Study, JobKind::Forge};
            // Runs parallel to jobs: the same n % 3 selects both, which pairs Train with Training,
            // Study with Library and Forge with Forge.
            static constexpr size_t rooms[3] = {2, 3, 9};
            e.job = {jobs[n % 3], pick(rooms[n % 3], n)};
            e.working = true;
        } else if (n < 230) {
            const TileIndex i = pick(n % 2 == 0 ? 4 : 10, n);
            e.captive = 3;
            // Splits the tile index back into column and row; the added 0.5 puts the captive at
            // the tile's centre.
            e.x = static_cast<float>(i % game.map.w) + 0.5f;
            e.y = static_cast<float>(i / game.map.w) + 0.5f;
        } else if (n < 245) {
            e.chained = true;
            e.draw_x = e.x;
            e.draw_y = e.y;
        }
    }
    for (size_t n = 0; n < 30; ++n) game.graves.push_back(Grave{pick(11, n)});
}

}  // namespace

// The map is generated from fixed settings, then edited through a reference to scene.game, so the
// changes land in the returned object. Only start.game is moved from; the camera and anchor are
// read from their own members.
HeavyScene heavy_scene() {
    FreeGameSettings settings;
    settings.map_w = settings.map_h = 128;
    SkirmishStart start = start_skirmish(seed, settings);
    HeavyScene scene{std::move(start.game), start.cam, start.anchor, {}};
    Game& game = scene.game;
    const size_t tiles = game.map.t.size();
    game.map.explored.assign(tiles, true);
    game.map.visible.assign(tiles, 1);
    scene.cam.zoom = 18.0f;
    // The core's stored point is the corner of its 3 x 3 square, so adding 1 gives the centre that
    // the offsets below are measured from.
    const int32_t cx = game.map.core.x + 1, cy = game.map.core.y + 1;

    // The player's floor around the core, where the units stand, and a block of 15 x 10 earth
    // beyond it for the dig drag.
    for (int32_t y = cy - 3; y <= cy + 8; ++y)
        for (int32_t x = cx - 12; x <= cx + 12; ++x)
            if (std::abs(x - cx) > 1 || std::abs(y - cy) > 1) set_tile(game, x, y, TileKind::Floor, Side::Player);
    // Stops just short of the floor's first row, cy - 3. The drag corners set below are the
    // block's first and last tiles, so they must change together with these bounds.
    for (int32_t y = cy - 13; y < cy - 3; ++y)
        for (int32_t x = cx - 7; x <= cx + 7; ++x) set_tile(game, x, y, TileKind::Earth, Side::None);
    scene.cursor.dragging = 1;
    scene.cursor.dig_tool = 1;
    scene.cursor.drag_from = {cx - 7, cy - 13};
    scene.cursor.drag_to = {cx + 7, cy - 4};
    scene.cursor.colour = {1.0f, 0.2f, 0.2f, 1.0f};
    game.planned_entries = {{cx - 3, cy - 3}, {cx + 3, cy - 3}};

    // Two rival cores (one hurt), two portals (the player's and an unowned one) and a damaged
    // gate, all within a few tiles of the player's core.
    game.rivals.clear();
    for (int32_t k = 0; k < 2; ++k) {
        Rival rival;
        rival.side = static_cast<SideIndex>(2 + k);
        rival.core = {cx + (k == 0 ? -13 : 10), cy - 6};
        rival.hp = k == 0 ? 2000.0f : 700.0f;
        rival.alive = true;
        // Side values are one higher than the matching SideIndex: the rival with index 2 owns
        // tiles as Side 3.
        place_square(game, rival.core, TileKind::Core, static_cast<Side>(3 + k));
        game.rivals.push_back(rival);
    }
    game.map.portals = {{cx - 8, cy + 4}, {cx + 5, cy + 5}};
    place_square(game, game.map.portals[0], TileKind::Portal, Side::Player);
    place_square(game, game.map.portals[1], TileKind::Portal, Side::None);
    game.map.gate = {cx + 8, cy - 2};
    place_square(game, game.map.gate, TileKind::Gate, Side::Hero);
    game.gate_on = true;
    game.gate_hp = 1200.0f;

    // 300 units of every kind, side and level on the floor in front of the core.
    for (uint32_t i = 0; i < 300; ++i) {
        const UnitKind kind = static_cast<UnitKind>(i % unit_kind_count);
        const bool hero = i % 7 == 3;
        const float x = static_cast<float>(cx - 12) + static_cast<float>(i % 25) + 0.5f;
        // Rows are half a tile apart, so 12 rows of 25 fit in six tiles of depth. Unit 60 is in
        // column 10 of row 2, at cx - 1.5 and cy + 3.25.
        const float y = static_cast<float>(cy + 2) + static_cast<float>(i / 25) * 0.5f + 0.25f;
        const uint32_t id = spawn_unit(game, kind, hero, 1 + i % 10, x, y);
        Ent& e = game.ents[*unit_index(game, id)];
        // Heroes keep the side that spawn_unit gave them; the others are split among sides 0, 2
        // and 6.
        if (!hero) e.side = static_cast<SideIndex>(i % 5 == 4 ? 6 : i % 5 == 1 ? 2 : 0);
        // The different prime divisors here let traits meet in varied mixes: unit 27 is both hurt
        // and asleep.
        if (i % 3 == 0) e.hp = e.max_hp * 0.4f;
        if (i % 11 == 5) e.job.kind = JobKind::Sleep;
        if (i % 13 == 7) e.captive = 1;
        if (i % 17 == 2) e.flash = 0.08f;
        if (i % 19 == 4) e.invis = 5.0f;
        e.dir = static_cast<float>(i) * 0.37f;
        e.moving = i % 2 == 0;
        e.anim = static_cast<float>(i) * 0.1f;
    }
    add_battle(game, cx, cy);

    // Towers of every kind and level (some the heroes', some hit), traps of every kind and
    // stage, torches, memorials and snares on the floor around the units.
    auto tile_of = [&](int32_t x, int32_t y) {
        return static_cast<TileIndex>(y) * game.map.w + static_cast<TileIndex>(x);
    };
    for (uint32_t i = 0; i < 20; ++i) {
        Tower tower;
        tower.id = 1000 + i;
        tower.kind = static_cast<TowerKind>(i % 4);
        // Level rises after each round of four kinds, so the first 12 towers show every kind at
        // levels 1 to 3.
        tower.level = 1 + (i / 4) % 3;
        tower.hero = i % 5 == 4;
        tower.aim = static_cast<float>(i) * 0.7f;
        tower.flash = i % 3 == 0 ? 0.1f : 0.0f;
        tower.tile = tile_of(cx - 12 + static_cast<int32_t>(i), cy - 3);
        game.towers.push_back(tower);
    }
    for (uint32_t i = 0; i < 30; ++i) {
        Trap trap;
        trap.id = 2000 + i;
        trap.kind = static_cast<TrapKind>(i % trap_kind_count);
        trap.stage = static_cast<uint8_t>((i / 3) % 4);
        trap.tile = tile_of(cx - 12 + static_cast<int32_t>(i % 25), cy + 8 - static_cast<int32_t>(i / 25));
        trap.crate_tile = tile_of(cx - 11, cy + 6);
        trap.progress = static_cast<float>(i) * 3.0f;
        // Holds the unit's id + 1, leaving 0 to mean no carrier, which is used when there are no
        // units.
        trap.carrier = game.ents.empty() ? 0 : game.ents[i % game.ents.size()].id + 1;
        trap.fired = static_cast<float>(i % 5) * 0.3f;
        trap.locked = i % 2 == 0;
        trap.revealed = i % 4 == 1;
        trap.sprung = i % 3 == 2;
        game.traps.push_back(trap);
    }
    for (uint32_t i = 0; i < 60; ++i)
        game.torches.push_back(Torch{tile_of(cx - 12 + static_cast<int32_t>(i % 25), cy - 2 + static_cast<int32_t>(i / 25)),
                                     i % 4, i % 3 == 0});
    for (uint32_t i = 0; i < 40; ++i)
        game.memorials.push_back(Memorial{tile_of(cx - 12 + static_cast<int32_t>(i % 20), cy + 7 - static_cast<int32_t>(i / 20)),
                                          UnitKind::Worker, i * 37, i % 10});
    for (uint32_t i = 0; i < 20; ++i) game.snares.push_back(tile_of(cx - 10 + static_cast<int32_t>(i), cy + 1));
    // Has to follow the spawns and the placed squares: it reads game.ents and turns the remaining
    // floor into rooms.
    add_furnished_rooms(scene);
    return scene;
}

}  // namespace bm
