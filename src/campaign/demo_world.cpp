// demo_world: the small battle that plays by itself behind the title screen.
#include "campaign/demo_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "base/numeric.h"
#include "base/rng.h"
#include "rules/demo.h"
#include "world/job_search.h"
#include "world/mapgen.h"
#include "world/newgame.h"

namespace bm {

namespace {

// Lays a fixed cavern over a generated map and sets up a battle on it. The map steps run in a set
// order because later ones test what earlier ones left: the cavern opens floor and gives it owners
// on both sides of the front, discs replace only floor, and rooms take only floor the player owns.
// Traps, towers and fighters come after the map is finished. One random stream serves the cavern
// and then the eastern land, so adding or moving a draw changes everything drawn after it.
struct Disc {
    float x = 0.0f;
    float y = 0.0f;
    float r = 0.0f;
    TileKind kind = TileKind::Earth;
};

// Both ends of each range are included: 22..25 by 19..21 is 4 x 3 tiles.
struct RoomRect {
    TileKind kind = TileKind::Floor;
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// The third value marks a hero tower. Posts with false stand west of the front, those with true
// east of it.
constexpr std::array<DemoTowerPost, 7> tower_posts = {{
    {30, 18, false, TowerKind::Arrow, 0.0f},
    {32, 28, false, TowerKind::Cannon, 0.0f},
    {29, 26, false, TowerKind::Magic, 0.0f},
    {29, 20, false, TowerKind::Rune, 0.0f},
    {38, 18, true, TowerKind::Arrow, 0.0f},
    {40, 28, true, TowerKind::Arrow, 0.0f},
    {43, 15, true, TowerKind::Cannon, 0.0f},
}};

struct TrapPost {
    TrapKind kind;
    int32_t x, y;
};
// The three doors stand in the wall column at rows 17, 23 and 29, the rows where build_dungeon
// opens its gaps. Move both together.
constexpr std::array<TrapPost, 10> trap_posts = {{
    {TrapKind::WoodDoor, 27, 17}, {TrapKind::IronDoor, 27, 23}, {TrapKind::MagicDoor, 27, 29},
    {TrapKind::Spikes, 35, 22},   {TrapKind::Poison, 37, 24},   {TrapKind::Fire, 36, 23},
    {TrapKind::Frost, 34, 24},    {TrapKind::Mine, 38, 22},     {TrapKind::Roller, 30, 23},
    {TrapKind::Alarm, 31, 18},
}};

// Earth discs lie on the player's side and Rock discs on the heroes' side.
constexpr std::array<Disc, 13> discs = {{
    {12.0f, 10.5f, 1.7f, TileKind::Earth},  {23.5f, 8.5f, 1.4f, TileKind::Earth},
    {19.0f, 34.0f, 1.9f, TileKind::Earth},  {27.5f, 38.0f, 1.3f, TileKind::Earth},
    {6.5f, 24.5f, 1.1f, TileKind::Earth},   {29.0f, 14.0f, 1.2f, TileKind::Earth},
    {31.5f, 20.5f, 0.75f, TileKind::Earth}, {47.5f, 9.5f, 1.5f, TileKind::Rock},
    {58.0f, 13.0f, 1.8f, TileKind::Rock},   {52.0f, 36.5f, 1.7f, TileKind::Rock},
    {62.0f, 29.5f, 1.3f, TileKind::Rock},   {44.5f, 39.0f, 1.1f, TileKind::Rock},
    {42.0f, 31.5f, 1.2f, TileKind::Rock},
}};

// All of these lie west of the wall column. They are upper bounds, since only player-owned floor
// inside them is converted.
constexpr std::array<RoomRect, 7> rooms = {{
    {TileKind::Treasury, 22, 25, 19, 21}, {TileKind::Forge, 22, 25, 25, 27},
    {TileKind::Library, 22, 25, 13, 15},  {TileKind::Temple, 22, 25, 31, 33},
    {TileKind::Lair, 6, 11, 15, 19},      {TileKind::Training, 9, 14, 29, 33},
    {TileKind::Aerie, 14, 18, 12, 16},
}};

// Also handed to the map generator, so the core, the mana spring and the open band in the east
// share this row.
constexpr int32_t core_row = 23;
constexpr int32_t wall_column = 27;

float draw_real(XorShift32& rng) { return rng_real(rng); }

// The left edge of the five-column front in row y.
int32_t front_column(int32_t y) {
    // The rounded swing is at most 2 either way, so the edge stays within 31..35. Row 18 gives 1.6
    // * sin(5.4), about -1.24, hence column 32 and a front of 32..36.
    return 33 + round_i32(1.6f * std::sin(0.3f * static_cast<float>(y)));
}

bool hero_row(int32_t y) { return (y >= 18 && y <= 21) || (y >= 24 && y <= 28); }

// Keeps a reference, so the map must outlive it. Coordinates are not checked; callers clip them or
// use ranges that fit the 72 x 64 map.
class Grid {
public:
    explicit Grid(Map& map) : map_(map) {}
    Tile& at(int32_t x, int32_t y) {
        return map_.t[static_cast<size_t>(y) * map_.w + static_cast<size_t>(x)];
    }
    size_t index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * map_.w + static_cast<size_t>(x); }

private:
    Map& map_;
};

// Resets `g` and `rf` as well, so nothing of the tile's former state carries over.
void set_plain(Tile& t, TileKind kind, Side owner) {
    t.k = kind;
    t.o = owner;
    t.g = 0;
    t.rf = false;
}

// The cavern's wobbly ellipse with the front through its middle; one draw per visited tile.
void carve_cavern(Map& map, XorShift32& carve) {
    Grid grid(map);
    const float phase = 6.0f * draw_real(carve);
    for (int32_t y = 2; y <= 45; ++y) {
        const float o = static_cast<float>(y - 24) / 21.12f;
        const int32_t m = front_column(y);
        for (int32_t x = 2; x <= 69; ++x) {
            const float d = static_cast<float>(x - 36) / 34.56f;
            const float theta = std::atan2(o, d);
            // Drawn before the test below, so the number of draws does not depend on what the
            // generator put on the tile.
            const float u = draw_real(carve);
            // For a draw in 0..1 the three wobbles add up to at most 0.21, so the rim lies between
            // 0.79 and 1.21 times the plain ellipse.
            const float r = 1.0f + 0.11f * std::sin(3.0f * theta + phase) + 0.07f * std::sin(7.0f * theta - phase) +
                            0.06f * (u - 0.5f);
            Tile& t = grid.at(x, y);
            // The generator's Treasury and Core tiles survive the carving even inside the ellipse.
            if (d * d + o * o > r * r || t.k == TileKind::Treasury || t.k == TileKind::Core) continue;
            t.k = TileKind::Floor;
            t.g = 0;
            // With the front's left edge m at 32, columns up to 31 go to the player, 32..36 to
            // nobody and 37 onwards to the heroes.
            t.o = x < m ? Side::Player : x > m + 4 ? Side::Hero : Side::None;
        }
    }
    // The front is laid over whatever is there, from one row above the cavern's rows to one below.
    // Rows 1..21 become lava, 22..24 a floor crossing and 25..46 water.
    for (int32_t y = 1; y <= 46; ++y) {
        const int32_t m = front_column(y);
        const TileKind kind = y <= 21 ? TileKind::Lava : y <= 24 ? TileKind::Floor : TileKind::Water;
        for (int32_t x = m; x <= m + 4; ++x) {
            Tile& t = grid.at(x, y);
            t.k = kind;
            t.o = Side::None;
            t.g = 0;
        }
    }
    // Cuts notches into the lava's last row and the water's first, widening the crossing. Only the
    // kind is set, as the loop above has already cleared the owner.
    for (auto [x, y] : std::array<TilePoint, 4>{{{33, 21}, {34, 21}, {38, 25}, {39, 25}}}) grid.at(x, y).k = TileKind::Floor;
}

// Distances are measured from the tiles' corner coordinates.
void lay_discs(Map& map) {
    Grid grid(map);
    for (const Disc& disc : discs) {
        const int32_t x0 = floor_i32(disc.x - disc.r), x1 = floor_i32(disc.x + disc.r) + 1;
        const int32_t y0 = floor_i32(disc.y - disc.r), y1 = floor_i32(disc.y + disc.r) + 1;
        for (int32_t y = std::max(y0, 0); y <= y1 && y < static_cast<int32_t>(map.h); ++y) {
            for (int32_t x = std::max(x0, 0); x <= x1 && x < static_cast<int32_t>(map.w); ++x) {
                const float dx = static_cast<float>(x) - disc.x, dy = static_cast<float>(y) - disc.y;
                // The disc at (31.5, 20.5) with radius 0.75 reaches the four tiles at 31..32 by
                // 20..21: each is 0.5 away squared, against 0.5625.
                if (dx * dx + dy * dy > disc.r * disc.r) continue;
                Tile& t = grid.at(x, y);
                // Leaves the front's lava and water, the core and any solid ground untouched, and
                // keeps overlapping discs from replacing each other.
                if (t.k != TileKind::Floor) continue;
                t.k = disc.kind;
                t.o = Side::None;
                t.rf = disc.kind == TileKind::Earth && x < 29;
            }
        }
    }
}

// The wall must come before the gaps, which cut through it, and the rooms before the gold, which
// goes by tile kind.
void build_dungeon(Map& map) {
    Grid grid(map);
    for (int32_t y = 2; y <= 45; ++y) {
        Tile& t = grid.at(wall_column, y);
        // Ground that is already solid closes the column and keeps its kind and owner.
        if (is_solid_kind(t.k)) continue;
        t.k = TileKind::Earth;
        t.o = Side::Player;
        t.rf = true;
    }
    // Each gap is three tiles wide in x, so the tiles on both sides of the wall are open too, even
    // where a disc or uncarved ground lay.
    for (int32_t y : {17, 23, 29})
        for (int32_t x = 26; x <= 28; ++x) {
            Tile& t = grid.at(x, y);
            t.k = TileKind::Floor;
            t.o = Side::Player;
            t.rf = false;
        }
    for (const RoomRect& room : rooms)
        for (int32_t y = room.y0; y <= room.y1; ++y)
            for (int32_t x = room.x0; x <= room.x1; ++x) {
                Tile& t = grid.at(x, y);
                // A room loses the tiles that fall on discs or outside the cavern, so it may end
                // up smaller than its rectangle.
                if (t.k == TileKind::Floor && t.o == Side::Player) t.k = room.kind;
            }
    // Goes over the whole map, so Treasury tiles kept from the generator get the same amount as
    // those of the room.
    for (Tile& t : map.t)
        if (t.k == TileKind::Treasury) t.g = 300;
    Tile& spring = grid.at(24, core_row);
    spring.k = TileKind::ManaSpring;
    spring.o = Side::Player;
}

// The heroes' open land in the east, under the sky; the carving's draws go on here.
void build_surface(Map& map, XorShift32& carve) {
    Grid grid(map);
    // Makes sure there is one flag per tile before the loop below writes by index.
    if (map.sky.size() != map.t.size()) map.sky.assign(map.t.size(), false);
    for (int32_t y = 1; y <= 46; ++y) {
        for (int32_t x = 56; x <= 70; ++x) map.sky[grid.index(x, y)] = true;
        // The outermost two rows only get sky; their tiles stay as they were.
        if (y == 1 || y == 46) continue;
        // The scatter of trees comes from a hash of row and column, with unsigned wrap-around, so
        // it takes no draws from `carve`.
        const uint32_t row_hash = 0xd89809dfu + static_cast<uint32_t>(y - 1) * 0x52b8c767u;
        // Two columns part the cavern from the open land: floor in the hero rows, rock in the
        // others.
        for (int32_t x = 54; x <= 55; ++x) {
            Tile& t = grid.at(x, y);
            if (hero_row(y))
                set_plain(t, TileKind::Floor, Side::Hero);
            else
                set_plain(t, TileKind::Rock, Side::None);
        }
        for (int32_t x = 56; x <= 69; ++x) {
            Tile& t = grid.at(x, y);
            t.o = Side::None;
            t.g = 0;
            t.rf = false;
            // The draw is made only for Rock tiles, of which those below 0.6 stay rock. How many
            // draws are used therefore depends on the map.
            if (t.k == TileKind::Rock && draw_real(carve) < 0.6f) continue;
            const uint32_t b = (row_hash + static_cast<uint32_t>(x - 56) * 0x1dd1b379u) >> 24;
            // Rows 14..32 are clear up to column 65. Elsewhere a tile is open when its hash byte
            // divides by 3, which is about one in three.
            const bool open = (std::abs(y - core_row) <= 9 && x < 66) || b % 3 == 0;
            t.k = open ? TileKind::Floor : TileKind::Tree;
            t.h = open ? 0.0f : 6.0f;
        }
    }
}

void build_hero_side(Map& map) {
    Grid grid(map);
    for (int32_t y = 18; y <= 28; ++y) {
        if (!hero_row(y)) continue;
        for (int32_t x = 54; x >= 39; --x) {
            Tile& t = grid.at(x, y);
            if (is_walkable_tile(t)) break;
            set_plain(t, TileKind::Floor, Side::Hero);
        }
    }
    // A 3 x 3 block centred on the core's row. `map.gate` below names its corner with the lowest x
    // and y, so the two must move together.
    for (int32_t y = 22; y <= 24; ++y)
        for (int32_t x = 61; x <= 63; ++x) {
            Tile& t = grid.at(x, y);
            t.k = TileKind::Gate;
            t.o = Side::Hero;
        }
    map.gate = TilePoint{61, 22};
}

// Reads the posts from game.demo, so the demo state has to be in the game first.
void install_demo_traps(Game& game) {
    for (const DemoTrapPost& post : game.demo->traps) place_demo_trap(game, post);
}

}  // namespace

DemoWorld build_demo_world(uint32_t seed) {
    MapGenOptions options;
    options.portals = 0;
    options.treasures = 0;
    options.core_row = core_row;
    // The generator makes no Gate, because build_hero_side lays one at a fixed place.
    options.hero_gate = false;
    // The generator raises the height of 48 to its least of 64; the demo uses rows 1 to 46.
    DemoWorld world{new_game(generate_map(seed, 72, 48, options), seed), {}, {}};
    Game& game = world.game;
    // Drops what new_game put on the map, so the battle starts with just the pieces added below.
    game.ents.clear();

    // A xorshift state of zero would stay zero, so the lowest bit is forced on. Seeds 6 and 7 thus
    // share the same carving draws, though the generator still gets the seed itself.
    XorShift32 carve{seed | 1u};
    carve_cavern(game.map, carve);
    lay_discs(game.map);
    build_dungeon(game.map);
    build_surface(game.map, carve);
    build_hero_side(game.map);

    DemoState demo;
    demo.towers.assign(tower_posts.begin(), tower_posts.end());
    // Posts are turned into tile indexes with the map's real width: (27, 17) on a map 72 wide is
    // 17 * 72 + 27 = 1251.
    for (const TrapPost& post : trap_posts)
        demo.traps.push_back(DemoTrapPost{static_cast<TileIndex>(post.y) * game.map.w + static_cast<TileIndex>(post.x),
                                          post.kind, 0.0f});
    demo.fighter_t = 0.0f;
    demo.spell_t = 6.0f;
    // A stream of its own, so the battle's draws do not depend on how many the carving used. It
    // too is kept from being zero.
    demo.rng = XorShift32{(seed * 0x2c9277b5u) | 1u};
    game.demo = std::move(demo);

    game.gate_hp = 3000.0f;
    game.gate_on = false;
    game.mana = 400.0f;

    // Traps and towers need the finished map and the demo state moved in above; the fighters join
    // last, six for each value of the flag.
    install_demo_traps(game);
    for (const DemoTowerPost& post : game.demo->towers) demo_place_tower(game, post.x, post.y, post.kind, post.hero);
    refresh_torches(game);
    for (int i = 0; i < 6; ++i) {
        spawn_demo_fighter(game, true);
        spawn_demo_fighter(game, false);
    }

    // The camera and its anchor start from the same point, 46.5 and 23.5; change both together.
    world.cam = Cam{46.5f, 23.5f, 0.785f, 0.6155f, 21.0f};
    world.anchor = CamAnchor{46.5f, 23.5f, true};
    return world;
}

}  // namespace bm
