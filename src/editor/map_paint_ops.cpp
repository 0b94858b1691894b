// map_paint_ops: opening the map painter, the tiles one edit covers, painting ground and rooms,
// and the flood fill.
#include "editor/map_paint_ops.h"

#include <algorithm>
#include <utility>

#include "base/numeric.h"
#include "editor/map_placements.h"
#include "model/room_counts.h"
#include "model/thread_state.h"

namespace bm {
namespace {

// Counts fill centres, not painted tiles: with brush 5 and mirror 3 a single centre can cover up
// to 100 tiles.
constexpr size_t fill_centre_limit = 20000;

// The defaults double as the answer for a name missing from the table: plain floor, not
// reinforced, no sky.
struct TerrainResult {
    TileKind kind = TileKind::Floor;
    bool reinforced = false;
    bool sky = false;
};

TerrainResult terrain_result(std::string_view name) {
    using enum TileKind;
    struct Row {
        std::string_view name;
        TerrainResult result;
    };
    // Fields left out of a row are false, so only "reinforced" sets the second and only grass and
    // tree open the sky. Grass is ordinary Floor apart from that flag.
    static constexpr Row rows[] = {
        {"floor", {Floor}},       {"earth", {Earth}},           {"reinforced", {Earth, true}},
        {"rock", {Rock}},         {"water", {Water}},           {"lava", {Lava}},
        {"bridge", {Bridge}},     {"lavabridge", {LavaBridge}}, {"gold", {Gold}},
        {"silver", {Silver}},     {"ruby", {Ruby}},             {"diamond", {Diamond}},
        {"steel", {Steel}},       {"mushroom", {Mushroom}},     {"grove", {Grove}},
        {"grass", {Floor, false, true}}, {"tree", {Tree, false, true}},
    };
    for (const Row& r : rows) {
        if (r.name == name) return r.result;
    }
    return {};
}

// Goes into the tile's g; the zero for other kinds wipes the amount of a vein that is painted
// over.
int32_t ore_amount(TileKind k) {
    switch (k) {
        case TileKind::Gold: return 1200;
        case TileKind::Silver: return 900;
        case TileKind::Ruby: return 1500;
        case TileKind::Diamond: return 2500;
        default: return 0;
    }
}

// Leaves out the outermost ring: with a width of 10, x runs from 1 to 8. The 64-bit arguments keep
// x + 1 from overflowing at the largest 32-bit coordinate.
bool interior(const Map& map, int64_t x, int64_t y) {
    return x > 0 && y > 0 && x + 1 < static_cast<int64_t>(map.w) && y + 1 < static_cast<int64_t>(map.h);
}

// The tiles a fill's painting must look at beyond the ground: the torches' walls and the tiles
// that hold a tower, a trap or a unit, so that a fill need not scan those lists for every tile it
// paints. A flag that went stale after a removal only costs a scan.
struct FillMarks {
    std::vector<bool> walls;
    std::vector<bool> held;
};

FillMarks fill_marks(const Game& game) {
    FillMarks marks{std::vector<bool>(game.map.t.size(), false), std::vector<bool>(game.map.t.size(), false)};
    for (const Torch& torch : game.torches) {
        if (torch.wall < marks.walls.size()) marks.walls[torch.wall] = true;
    }
    for (const Tower& tower : game.towers)
        if (tower.tile < marks.held.size()) marks.held[tower.tile] = true;
    for (const Trap& trap : game.traps)
        if (trap.tile < marks.held.size()) marks.held[trap.tile] = true;
    const uint64_t w = map_size().w;
    for (const Ent& e : game.ents) {
        const int32_t x = to_i32(e.x), y = to_i32(e.y);
        // An x outside the row must be dropped here, because the index alone would not show it:
        // with width 10, x 12 and y 2 give 32, which is tile (2, 3). A y that is too large is
        // caught by the size test below.
        if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= w) continue;
        const uint64_t i = static_cast<uint64_t>(y) * w + static_cast<uint64_t>(x);
        if (i < marks.held.size()) marks.held[i] = true;
    }
    return marks;
}

// With null marks the torch and occupant clean-up runs for each painted tile; a fill passes its
// marks so that it runs only where they are set.
void paint_one(MapPainter& p, int32_t x, int32_t y, const FillMarks* marks) {
    Map& map = p.game.map;
    // Uses this thread's map size, which must match the painted map; open_map_painter sets it.
    const TileIndex idx = static_cast<TileIndex>(y) * map_size().w + static_cast<TileIndex>(x);
    if (idx >= map.t.size()) return;
    Tile& t = map.t[idx];
    if (kind_in(t.k, protected_kinds)) return;
    const Side chosen = OWNER_SIDES[std::min<size_t>(p.owner_choice, OWNER_SIDES.size() - 1)];

    // A door, a trap or a unit the new ground cannot hold goes with the old ground.
    const auto settle = [&] {
        // Has to run after t.k is changed, since what stays depends on the new ground.
        if (marks == nullptr || marks->held[idx]) clear_unheld(p.game, idx);
    };
    if (p.tool == MapTool::Rooms) {
        // Rooms go only on open ground, so a brush across mixed tiles skips the solid ones; water
        // and lava count as solid too.
        if (kind_in(t.k, SOLID_KINDS)) return;
        t.k = ROOM_PALETTE[std::min<size_t>(p.entry, ROOM_PALETTE.size() - 1)].kind;
        t.o = chosen;
        settle();
        return;
    }
    if (p.tool != MapTool::Terrain) return;

    const TerrainResult res = terrain_result(TERRAIN_NAMES[std::min<size_t>(p.entry, TERRAIN_NAMES.size() - 1)]);
    // The sky list may be absent. The first grass or tree creates it for the whole map, while
    // other ground leaves a map without one as it is.
    if (map.sky.size() == map.t.size()) {
        map.sky[idx] = res.sky;
    } else if (res.sky) {
        map.sky.assign(map.t.size(), false);
        map.sky[idx] = true;
    }
    if (marks == nullptr || marks->walls[idx]) {
        std::erase_if(p.game.torches, [&](const Torch& torch) { return torch.wall == idx; });
    }
    // Floor, both bridges and reinforced earth take the chosen owner; the rest belong to nobody.
    // Reinforced earth must have an owner, so the choice None becomes Player there.
    Side owner = Side::None;
    if (res.reinforced || res.kind == TileKind::Floor || res.kind == TileKind::Bridge ||
        res.kind == TileKind::LavaBridge) {
        owner = chosen;
        if (res.reinforced && owner == Side::None) owner = Side::Player;
    }
    // Reads the old kind, so it must come before t.k is overwritten. A grove turned to mushroom
    // gets rs 1, other ground keeps only the lowest bit (3 becomes 1, 2 becomes 0), and a mushroom
    // replaced by another kind resets rs.
    if (res.kind == TileKind::Mushroom) {
        t.rs = t.k == TileKind::Grove ? 1 : static_cast<uint8_t>(t.rs & 1u);
        t.f = 0.0f;
    } else if (t.k == TileKind::Mushroom) {
        t.rs = 0;
    }
    t.k = res.kind;
    t.rf = res.reinforced;
    t.o = owner;
    t.m = false;
    if (res.kind == TileKind::Mushroom || res.kind == TileKind::Tree) {
        t.h = res.kind == TileKind::Mushroom ? 4.0f : 6.0f;
        t.g = 0;
    } else {
        t.g = ore_amount(res.kind);
    }
    // open_map_painter empties this list, so the size test keeps the write in range.
    if (idx < map.explored.size()) map.explored[idx] = true;
    settle();
}

}  // namespace

std::string_view map_tool_label(MapTool tool) {
    // Indexed by the enum's value, so the order must follow MapTool.
    static constexpr std::array<std::string_view, 9> labels = {
        "ed.cat.terrain", "ed.cat.rooms", "ed.cat.places", "ed.cat.units", "ed.cat.towers",
        "ed.cat.traps",   "ed.cat.forts", "ed.cat.zones",  "ed.cat.erase",
    };
    return labels[std::min<size_t>(static_cast<size_t>(tool), labels.size() - 1)];
}

void draw_units_where_they_stand(Game& game) {
    for (Ent& e : game.ents) {
        e.draw_x = e.x;
        e.draw_y = e.y;
    }
}

MapPainter open_map_painter(Game game) {
    set_map_size(game.map.w, game.map.h);
    if (game.map.portals.empty()) {
        // The exchange empties the single portal as it is moved, so it is not held in both places.
        std::optional<TilePoint> single = std::exchange(game.map.portal, std::nullopt);
        if (single) game.map.portals.push_back(*single);
    }
    recount_rooms(game);
    std::erase_if(game.ents, [](const Ent& e) { return !e.alive; });
    draw_units_where_they_stand(game);
    game.map.explored.clear();
    game.map.visible.clear();

    MapPainter p;
    // Copied out before the game is moved into the painter.
    const TilePoint core = game.map.core;
    p.game = std::move(game);
    p.cam.tx = static_cast<float>(core.x) + 1.5f;
    p.cam.tz = static_cast<float>(core.y) + 1.5f;
    p.cam.yaw = 0.785f;
    p.cam.pitch = 0.6155f;
    p.cam.zoom = 28.0f;
    p.smooth_target = SmoothTarget{p.cam.tx, p.cam.tz, true};
    return p;
}

std::vector<TilePoint> brush_tiles(const MapPainter& p, int32_t x, int32_t y) {
    int64_t x0, x1, y0, y1;
    if (p.rect && p.anchor) {
        x0 = std::min<int64_t>(x, p.anchor->x);
        x1 = std::max<int64_t>(x, p.anchor->x);
        y0 = std::min<int64_t>(y, p.anchor->y);
        y1 = std::max<int64_t>(y, p.anchor->y);
    } else {
        const int64_t b = p.brush;
        // An even brush reaches one tile further towards higher coordinates: size 4 covers x-1 to
        // x+2, size 5 covers x-2 to x+2.
        const int64_t g = (b - 1) / 2;
        x0 = int64_t{x} - g;
        x1 = int64_t{x} + (b - 1 - g);
        y0 = int64_t{y} - g;
        y1 = int64_t{y} + (b - 1 - g);
    }
    const Map& map = p.game.map;
    // Only interior tiles survive, so the range never needs to reach past the map.
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, static_cast<int64_t>(map.w) - 1);
    y1 = std::min<int64_t>(y1, static_cast<int64_t>(map.h) - 1);

    std::vector<TilePoint> out;
    const int64_t W = static_cast<int64_t>(map.w), H = static_cast<int64_t>(map.h);
    auto add = [&](int64_t tx, int64_t ty) {
        if (interior(map, tx, ty)) out.push_back(TilePoint{static_cast<int32_t>(tx), static_cast<int32_t>(ty)});
    };
    for (int64_t ty = y0; ty <= y1; ++ty) {
        for (int64_t tx = x0; tx <= x1; ++tx) {
            if (!interior(map, tx, ty)) continue;
            add(tx, ty);
            // Bit 1 mirrors left to right, bit 2 top to bottom, and both together add the opposite
            // corner. On a map 20 wide, x 3 is copied to 16.
            if (p.mirror & 1u) add(W - 1 - tx, ty);
            if (p.mirror & 2u) add(tx, H - 1 - ty);
            if (p.mirror == 3) add(W - 1 - tx, H - 1 - ty);
        }
    }
    // Copies overlap when the brush lies across a mirror axis, and unique drops only neighbouring
    // repeats, so the sort must come first.
    std::sort(out.begin(), out.end(),
              [](TilePoint a, TilePoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void paint_tile(MapPainter& painter, int32_t x, int32_t y) { paint_one(painter, x, y, nullptr); }

void flood_fill(MapPainter& p, int32_t x, int32_t y) {
    const Map& map = p.game.map;
    if (!interior(map, x, y)) return;
    const uint64_t w = map.w;
    // A copy, not a reference: the first centre repaints this very tile, and later tiles are
    // compared with what it was.
    const Tile start = map.t[static_cast<TileIndex>(y) * w + static_cast<TileIndex>(x)];
    std::vector<bool> visited(map.t.size(), false);
    const FillMarks marks = fill_marks(p.game);
    std::vector<TilePoint> stack{TilePoint{x, y}};
    size_t centres = 0;
    while (!stack.empty()) {
        const TilePoint c = stack.back();
        stack.pop_back();
        if (!interior(p.game.map, c.x, c.y)) continue;
        const TileIndex idx = static_cast<TileIndex>(c.y) * w + static_cast<TileIndex>(c.x);
        const Tile& t = p.game.map.t[idx];
        // The visited flag ends the fill when painting leaves kind and owner unchanged, as with
        // floor over floor of the same owner; such tiles would otherwise match forever.
        if (visited[idx] || t.k != start.k || t.o != start.o) continue;
        visited[idx] = true;
        // Stops the whole fill; what was painted so far stays.
        if (centres >= fill_centre_limit) break;
        for (const TilePoint b : brush_tiles(p, c.x, c.y)) paint_one(p, b.x, b.y, &marks);
        paint_one(p, c.x, c.y, &marks);
        // Spreads to the four sides, not diagonally. Neighbours are pushed unchecked, since the
        // tests after the pop reject the border and tiles that do not match.
        stack.push_back({c.x, c.y - 1});
        stack.push_back({c.x + 1, c.y});
        stack.push_back({c.x, c.y + 1});
        stack.push_back({c.x - 1, c.y});
        ++centres;
    }
}

}  // namespace bm
