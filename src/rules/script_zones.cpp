// script_zones: the tiles of a mission zone, whether a position lies in it, unit kinds by name,
// and where script units may stand and are placed.
#include "rules/script_zones.h"

#include "base/numeric.h"
#include "base/utf8.h"
#include "model/thread_state.h"
#include "model/units.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <string>

namespace bm {

namespace {

// Turns a mission zone into tile indices, tests positions against the same zone and puts script
// units on the map. A list from zone_tiles can go through filter_standable_tiles and
// pick_zone_tiles, whose tile centres fit script_spawn_at. zone_tiles and zone_contains each work
// out the shapes for themselves, so a change to a shape has to be made in both. Map bounds come
// from map_size() and the acting side from current_side() rather than from arguments, so results
// depend on that shared state.
struct Box {
    int64_t x0 = 0;
    int64_t y0 = 0;
    // Both ends are inclusive, so the default 0..-1 is an empty box.
    int64_t x1 = -1;
    int64_t y1 = -1;
};

// Keeps only the part of the box on the map.
Box clip_to_map(Box b) {
    // A box wholly off the map ends up with its start beyond its end, e.g. 70..80 on a map 64 wide
    // becomes 70..63, and the scan loops then do not run.
    const MapSize size = map_size();
    b.x0 = std::max<int64_t>(b.x0, 0);
    b.y0 = std::max<int64_t>(b.y0, 0);
    b.x1 = std::min<int64_t>(b.x1, static_cast<int64_t>(size.w) - 1);
    b.y1 = std::min<int64_t>(b.y1, static_cast<int64_t>(size.h) - 1);
    return b;
}

// Row by row: (3, 2) on a map 64 wide is 2 * 64 + 3 = 131. There is no range check, so the
// coordinates must have passed on_map or clip_to_map.
TileIndex index_of(int64_t x, int64_t y) { return static_cast<TileIndex>(y) * map_size().w + static_cast<TileIndex>(x); }

bool on_map(int64_t x, int64_t y) {
    const MapSize size = map_size();
    return x >= 0 && y >= 0 && static_cast<uint64_t>(x) < size.w && static_cast<uint64_t>(y) < size.h;
}

// The interval of t in [0, 1] for which from + t * d rounds onto [0, extent) on one axis.
void clip_axis(double from, double d, double extent, double& lo, double& hi) {
    // line_tiles rounds with floor(v + 0.5), so tile 0 begins at -0.5 and the last tile ends just
    // below extent - 0.5.
    const double a = -0.5;
    const double b = extent - 0.5;
    // An axis without movement cannot be divided by. Either all of t stays or hi drops to -1,
    // below any lo, which marks the line as missing the map.
    if (d == 0.0) {
        if (!(from >= a && from < b)) hi = -1.0;
        return;
    }
    double t0 = (a - from) / d;
    double t1 = (b - from) / d;
    // With a negative d the line meets the far edge first.
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
}

std::vector<TileIndex> line_tiles(const MapPoint& from, const MapPoint& to) {
    std::vector<TileIndex> out;
    const double fx = from.x;
    const double fy = from.y;
    const double dx = static_cast<double>(to.x) - fx;
    const double dy = static_cast<double>(to.y) - fy;
    const double m = std::max(std::fabs(dx), std::fabs(dy));
    // Twice the longer side in steps keeps neighbouring samples at most half a tile apart on each
    // axis. The minimum of 1 avoids dividing by zero when both ends coincide.
    const uint64_t n = std::max<uint64_t>(to_u64(std::ceil(2.0 * m)), 1);
    const MapSize size = map_size();
    double lo = 0.0;
    double hi = 1.0;
    clip_axis(fx, dx, static_cast<double>(size.w), lo, hi);
    clip_axis(fy, dy, static_cast<double>(size.h), lo, hi);
    if (!(lo <= hi)) return out;
    // A margin of two samples either side; the exact test below decides.
    const double nd = static_cast<double>(n);
    // A level line from x = -8 to 24 on a map 8 wide has n = 64, lo = 15/64 and hi = 31/64, so
    // samples 13 to 33 are visited instead of all 65.
    const uint64_t first = to_u64(std::max(0.0, std::floor(lo * nd) - 2.0));
    const uint64_t last = std::min<uint64_t>(n, to_u64(std::min(nd, std::ceil(hi * nd) + 2.0)));
    for (uint64_t i = first; i <= last; ++i) {
        const double t = static_cast<double>(i) / nd;
        const int64_t x = to_i64(std::floor(fx + t * dx + 0.5));
        const int64_t y = to_i64(std::floor(fy + t * dy + 0.5));
        if (!on_map(x, y)) continue;
        const TileIndex idx = index_of(x, y);
        // Both coordinates move one way only, so a repeat can only follow its own tile.
        if (!out.empty() && out.back() == idx) continue;
        out.push_back(idx);
    }
    return out;
}

MapPoint circle_at(const ZoneDoc& zone) { return zone.at.value_or(MapPoint{}); }

// Squared to compare without a root. A missing radius counts as 2, which must agree with the
// default half-width k in zone_tiles.
double circle_r2(const ZoneDoc& zone) {
    if (!zone.radius) return 4.0;
    const double r = *zone.radius;
    return r * r;
}

bool is_unicode_space(uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The position in this table is the number returned as the unit kind, so the order must follow
// UnitKind.
constexpr std::array<std::string_view, 31> lower_kind_names = {
    "worker", "kobold", "spider", "mage", "ogre", "knight", "archer", "priest", "dwarf", "paladin",
    "jailer", "priestess", "chainbreaker", "bat", "gargoyle", "owl", "wyrm", "cogling", "revenant", "giant",
    "fairy", "battlemage", "ram", "catapult", "cavebear", "beetle", "", "thief", "monk", "ranger",
    "inquisitor",
};

}  // namespace

// The pointer leads into the caller's vector and is good until that vector changes; null when no
// name matches.
const ZoneDoc* find_zone(const std::vector<ZoneDoc>& zones, std::string_view name) {
    for (const ZoneDoc& z : zones) {
        if (z.name == name) return &z;
    }
    return nullptr;
}

std::vector<TileIndex> zone_tiles(const ZoneDoc& zone) {
    std::vector<TileIndex> out;
    if (zone.shape == "line") {
        if (!zone.from || !zone.to) return out;
        return line_tiles(*zone.from, *zone.to);
    }
    if (zone.shape == "tiles") {
        if (!zone.tiles) return out;
        for (const TilePoint& p : *zone.tiles) {
            // Order and duplicates of the list survive, so a tile listed twice also weighs twice
            // in pick_zone_tiles.
            if (on_map(p.x, p.y)) out.push_back(index_of(p.x, p.y));
        }
        return out;
    }
    if (zone.shape == "rect") {
        if (!zone.from || !zone.to) return out;
        const float minx = std::min(zone.from->x, zone.to->x);
        const float maxx = std::max(zone.from->x, zone.to->x);
        const float miny = std::min(zone.from->y, zone.to->y);
        const float maxy = std::max(zone.from->y, zone.to->y);
        const Box b = clip_to_map(Box{to_i32(minx), to_i32(miny), to_i32(maxx), to_i32(maxy)});
        for (int64_t y = b.y0; y <= b.y1; ++y) {
            for (int64_t x = b.x0; x <= b.x1; ++x) {
                // The tile's centre decides: corners at 2 and 4 take centres 2.5, 3.5 and 4.5,
                // while a left edge at 2.6 leaves tile 2 out.
                const double xc = static_cast<double>(x) + 0.5;
                const double yc = static_cast<double>(y) + 0.5;
                if (minx <= xc && xc < static_cast<double>(maxx) + 1.0 && miny <= yc &&
                    yc < static_cast<double>(maxy) + 1.0)
                    out.push_back(index_of(x, y));
            }
        }
        return out;
    }
    // Any other shape name is treated as a circle.
    const MapPoint at = circle_at(zone);
    const int64_t cx = to_i32(at.x);
    const int64_t cy = to_i32(at.y);
    const int64_t k = zone.radius ? to_i32(std::ceil(*zone.radius)) : 2;
    const double r2 = circle_r2(zone);
    // The sums are made in 64 bits, so a huge centre or radius cannot overflow before the
    // clipping.
    const Box b = clip_to_map(Box{cx - k, cy - k, cx + k, cy + k});
    for (int64_t y = b.y0; y <= b.y1; ++y) {
        for (int64_t x = b.x0; x <= b.x1; ++x) {
            const double ddx = static_cast<double>(x) - at.x;
            const double ddy = static_cast<double>(y) - at.y;
            if (ddx * ddx + ddy * ddy <= r2) out.push_back(index_of(x, y));
        }
    }
    return out;
}

bool zone_contains(const ZoneDoc& zone, float x, float y) {
    if (zone.shape == "tiles") {
        if (!zone.tiles) return false;
        const int64_t tx = floor_i32(x);
        const int64_t ty = floor_i32(y);
        // Unlike zone_tiles, this does not drop listed tiles that lie off the map.
        for (const TilePoint& p : *zone.tiles) {
            if (p.x == tx && p.y == ty) return true;
        }
        return false;
    }
    if (zone.shape == "rect") {
        if (!zone.from || !zone.to) return false;
        const double minx = std::min(zone.from->x, zone.to->x);
        const double maxx = std::max(zone.from->x, zone.to->x);
        const double miny = std::min(zone.from->y, zone.to->y);
        const double maxy = std::max(zone.from->y, zone.to->y);
        // The added 1 covers the whole tile of the larger corner: 2 and 4 contain 2.0 up to just
        // under 5.0.
        return minx <= x && x < maxx + 1.0 && miny <= y && y < maxy + 1.0;
    }
    if (zone.shape == "line") return false;
    const MapPoint at = circle_at(zone);
    // The half tile makes a tile's centre measure the same as its index does in zone_tiles: for a
    // centre at 5, position 7.5 gives 2, as tile 7 does.
    const double dx = static_cast<double>(x) - at.x - 0.5;
    const double dy = static_cast<double>(y) - at.y - 0.5;
    return dx * dx + dy * dy <= circle_r2(zone);
}

uint8_t unit_kind_from_script_name(std::string_view text) {
    std::vector<uint32_t> cps;
    // next_code_point moves pos on, which is what ends this loop.
    for (size_t pos = 0; pos < text.size();) cps.push_back(next_code_point(text, pos));
    size_t a = 0;
    size_t b = cps.size();
    while (a < b && is_unicode_space(cps[a])) ++a;
    while (b > a && is_unicode_space(cps[b - 1])) --b;
    std::string lower;
    for (size_t i = a; i < b; ++i) {
        uint32_t c = cps[i];
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        else if (c == 0x212A) c = 'k';   // Kelvin sign
        else if (c == 0x0130) c = 'i';   // capital I with dot
        // Everything left is ASCII, so the cast to char below loses nothing.
        if (c >= 0x80) return no_unit_kind;  // no other letter lowers into the names' letters
        lower.push_back(static_cast<char>(c));
    }
    if (lower.empty()) return no_unit_kind;
    for (size_t i = 0; i < lower_kind_names.size(); ++i) {
        if (lower_kind_names[i] == lower) return static_cast<uint8_t>(i);
    }
    return no_unit_kind;
}

bool script_standable(const Tile& tile, UnitKind kind) {
    if (is_walkable_tile(tile)) return true;
    return is_flyer(kind) && (tile.k == TileKind::Water || tile.k == TileKind::Lava);
}

std::vector<TileIndex> filter_standable_tiles(std::vector<TileIndex> list, std::span<const Tile> tiles,
                                              UnitKind kind) {
    // Compacts in place: w never passes r, so no index is overwritten before it is read.
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
        assert(list[r] < tiles.size());
        if (script_standable(tiles[list[r]], kind)) list[w++] = list[r];
    }
    list.resize(w);
    return list;
}

std::optional<uint32_t> script_spawn_at(Game& game, uint32_t side, uint8_t kind, uint32_t level, float x, float y) {
    // The number must be in range before it is cast to UnitKind.
    if (kind >= unit_kind_count) return std::nullopt;
    const int64_t tx = to_i32(x);
    const int64_t ty = to_i32(y);
    if (!on_map(tx, ty)) return std::nullopt;
    const TileIndex idx = index_of(tx, ty);
    // on_map trusts map_size(); this guards the tile array itself, should the two differ.
    if (idx >= game.map.t.size()) return std::nullopt;
    const UnitKind k = static_cast<UnitKind>(kind);
    if (!script_standable(game.map.t[idx], k)) return std::nullopt;
    const uint32_t id = spawn_unit(game, k, side == 1, std::max<uint32_t>(level, 1), x, y);
    // Relies on spawn_unit having put the new unit last in game.ents.
    Ent& e = game.ents.back();
    if (side >= 2 && side <= 4) e.side = static_cast<SideIndex>(side);
    e.happy = 1.0f;
    e.settled = true;
    return id;
}

std::vector<MapPoint> pick_zone_tiles(std::span<const TileIndex> tiles, uint32_t seed, uint64_t first, uint64_t last) {
    std::vector<MapPoint> out;
    if (tiles.empty()) return out;
    const uint64_t w = std::max<uint64_t>(map_size().w, 1);
    for (uint64_t i = first; i < last; ++i) {
        // Depends on i and seed alone, so a group placed in several calls gets the same tiles as
        // in one. With 10 tiles and seed 3, units 0, 1 and 2 take entries 3, 2 and 1; more units
        // than tiles repeat entries.
        const TileIndex t = tiles[(i * 7919u + seed) % tiles.size()];
        out.push_back(MapPoint{static_cast<float>(t % w) + 0.5f, static_cast<float>(t / w) + 0.5f});
    }
    return out;
}

uint64_t count_own_creatures(std::span<const Ent> units) {
    const SideIndex side = current_side();
    uint64_t n = 0;
    for (const Ent& e : units) {
        if (e.alive && !e.hero && e.side == side && e.kind != UnitKind::Worker && e.kind != UnitKind::Trader &&
            !e.chained)
            ++n;
    }
    return n;
}

}  // namespace bm
