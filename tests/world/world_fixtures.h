// world_fixtures: small hand-built games and fingerprints shared by the world tests.
#pragma once

#include "model/game.h"
#include "model/thread_state.h"
#include "world/mapgen.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace bm::test {

// A w x h game whose tiles are all `fill` but for a one-tile Rock ring; MapSize is set.
inline Game blank_game(uint64_t w, uint64_t h, TileKind fill = TileKind::Floor) {
    set_map_size(w, h);
    Game g;
    g.map.w = w;
    g.map.h = h;
    g.map.t.assign(w * h, Tile{.k = fill});
    for (uint64_t y = 0; y < h; ++y)
        for (uint64_t x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) g.map.t[y * w + x].k = TileKind::Rock;
    g.rng = XorShift32{12345u};
    return g;
}

inline Tile& tile(Game& g, int32_t x, int32_t y) { return g.map.t[static_cast<size_t>(y) * g.map.w + static_cast<size_t>(x)]; }
inline const Tile& tile(const Game& g, int32_t x, int32_t y) {
    return g.map.t[static_cast<size_t>(y) * g.map.w + static_cast<size_t>(x)];
}

// One tile of scattered ground of every kind the step rules price, from two draws: `r` (0-99) and
// `kind` (0-9). Below `open` percent it is plain floor, some of it the player's or Rival1's;
// otherwise rock, earth (some reinforced), water, lava, steel, gold, a door or a drawbridge (half
// of them barred), or floor.
inline Tile scattered_tile(uint32_t r, uint32_t kind, uint32_t open) {
    Tile t{.k = TileKind::Floor};
    if (r < open) {
        if (kind == 0) t.o = Side::Player;
        if (kind == 1) t.o = Side::Rival1;
    } else if (kind < 2) {
        t.k = TileKind::Rock;
    } else if (kind < 4) {
        t.k = TileKind::Earth;
        t.rf = kind == 3 && r % 2 == 0;
    } else if (kind == 4) {
        t.k = r % 2 == 0 ? TileKind::Water : TileKind::Lava;
    } else if (kind == 5) {
        t.k = r % 3 == 0 ? TileKind::Steel : TileKind::Gold;
    } else if (kind == 6) {
        t.k = TileKind::Door;
        t.rs = r % 2 == 0 ? rs_closed_bit : 0;
    } else if (kind == 7) {
        t.k = TileKind::Drawbridge;
        t.rs = r % 2 == 0 ? rs_closed_bit : 0;
    }
    return t;
}

inline MapGenOptions options(std::optional<uint32_t> treasures = {}, bool gate = false,
                             std::optional<int32_t> core_row = {}, std::optional<uint32_t> portals = {}) {
    MapGenOptions o;
    o.portals = portals;
    o.treasures = treasures;
    o.core_row = core_row;
    o.hero_gate = gate;
    return o;
}

// FNV-1a over everything generation decides: tiles, map lists and units.
class Fingerprint {
public:
    void add(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h_ ^= (v >> (8 * i)) & 0xffu;
            h_ *= 0x100000001b3ull;
        }
    }
    void add_f(float f) { add(std::bit_cast<uint32_t>(f)); }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

inline uint64_t map_fingerprint(const Map& m) {
    Fingerprint f;
    f.add(m.w);
    f.add(m.h);
    for (const Tile& t : m.t) {
        f.add(static_cast<uint64_t>(t.k) | static_cast<uint64_t>(t.o) << 8 | static_cast<uint64_t>(t.v) << 16 |
              static_cast<uint64_t>(t.rs) << 24 | static_cast<uint64_t>(t.rf) << 32 | static_cast<uint64_t>(t.m) << 40);
        f.add(static_cast<uint64_t>(static_cast<uint32_t>(t.g)));
        f.add_f(t.h);
        f.add_f(t.f);
    }
    f.add(static_cast<uint64_t>(static_cast<uint32_t>(m.core.x)) << 32 | static_cast<uint32_t>(m.core.y));
    f.add(static_cast<uint64_t>(static_cast<uint32_t>(m.gate.x)) << 32 | static_cast<uint32_t>(m.gate.y));
    for (const TilePoint& p : m.portals) f.add(static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32 | static_cast<uint32_t>(p.y));
    for (const TilePoint& p : m.treasures)
        f.add(static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32 | static_cast<uint32_t>(p.y));
    for (size_t i = 0; i < m.sky.size(); ++i) f.add(m.sky[i] ? i : 0);
    return f.value();
}

inline uint64_t game_fingerprint(const Game& g) {
    Fingerprint f;
    f.add(map_fingerprint(g.map));
    for (const Ent& e : g.ents) {
        f.add(e.id);
        f.add(static_cast<uint64_t>(e.kind) | static_cast<uint64_t>(e.hero) << 8 | static_cast<uint64_t>(e.side) << 16 |
              static_cast<uint64_t>(e.chained) << 24 | static_cast<uint64_t>(e.guard) << 32 |
              static_cast<uint64_t>(e.alive) << 40);
        f.add(e.level);
        f.add_f(e.x);
        f.add_f(e.y);
        f.add_f(e.think);
        f.add(e.patrol.size());
    }
    f.add(g.rng.state);
    f.add(g.next_id);
    for (const DwarfCave& c : g.dwarf_caves) f.add(static_cast<uint64_t>(static_cast<uint32_t>(c.at.x)) << 32 | c.base);
    for (const Tower& t : g.towers) f.add(t.tile << 8 | static_cast<uint64_t>(t.kind));
    for (const Torch& t : g.torches) f.add(t.wall << 8 | t.dir << 1 | (t.stand ? 1 : 0));
    for (TileIndex i : g.woodwork.growing) f.add(i);
    return f.value();
}

}  // namespace bm::test
