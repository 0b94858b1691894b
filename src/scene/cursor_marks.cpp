// cursor_marks: drag, hover and ring marks of the current tool, and the hero-entry warning.
#include "scene/cursor_marks.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "model/thread_state.h"
#include "scene/immediate_shapes.h"
#include "scene/mesh_primitives.h"
#include "scene/tile_outline.h"

namespace bm {

namespace {

// Draws the tool's marks in two ways: ribbons sent straight to the renderer each frame, and
// translucent block shells gathered into a mesh. draw_cursor_marks turns the cursor into a
// ShellArea, writes what the shells depend on into a byte key, and calls push_shells again when
// that key differs from the one in CursorShells. The drag or hover outline, the kept mesh, the
// tool ring and the hero-entry warning then follow in that order. The warning pulses with time, so
// its mesh is built anew on each call and stays out of the key.
constexpr uint32_t max_drag_shells = 150;
constexpr size_t max_drag_vertices = 30000;
constexpr size_t max_warning_vertices = 29999;

// Red goes in the lowest byte and alpha in the highest, so pack(1, 2, 3, 4) gives 0x04030201.
uint32_t pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t{r} | (uint32_t{g} << 8) | (uint32_t{b} << 16) | (uint32_t{a} << 24);
}

bool in_map(int64_t x, int64_t y) {
    const MapSize size = map_size();
    return x >= 0 && y >= 0 && static_cast<uint64_t>(x) < size.w && static_cast<uint64_t>(y) < size.h;
}

// Callers may pass coordinates beyond the map and get nullptr. The second check covers a tile list
// shorter than width times height, where a position inside the map still has no tile.
const Tile* tile_of(const Game& game, int64_t x, int64_t y) {
    if (!in_map(x, y)) return nullptr;
    const TileIndex i = static_cast<TileIndex>(y) * map_size().w + static_cast<TileIndex>(x);
    return i < game.map.t.size() ? &game.map.t[i] : nullptr;
}

void ribbon_loop(Gfx& gfx, const std::array<Vec3, 4>& corners, Tint4 colour, float width) {
    for (size_t i = 0; i < 4; ++i) draw_thick_line_3d(gfx, corners[i], corners[(i + 1) % 4], colour, width);
}

// Each planned entry gets a pulsing floor quad, plus shells on nearby dig-marked tiles that touch
// open ground of the entry tile's owner. All of it shares one mesh and one draw call.
void draw_entry_warning(Gfx& gfx, const Game& game, uint64_t n, float t) {
    if (game.planned_entries.empty()) return;
    const float v = 0.5f + 0.5f * std::sin(4.0f * t);
    // As v swings between 0 and 1, k runs from 0.6 to 1.2 and q from 0.45 to 0.8. k passes 1, so
    // unit_byte caps it before the conversion and the red channel stays full for part of each
    // pulse.
    const float k = 0.6f + 0.6f * v, q = 0.45f + 0.35f * v;
    const auto unit_byte = [](float x) { return colour_byte(x > 1.0f ? 1.0f : x); };
    const uint32_t quad = pack(unit_byte(k), unit_byte(0.16f * k), unit_byte(0.12f * k), unit_byte(q));
    const auto alpha = [](float a) { return colour_byte(a / 255.0f); };
    const uint32_t fill = pack(255, 40, 30, alpha(90.0f * v + 50.0f));
    const uint32_t line = pack(255, 90, 60, alpha(120.0f * v + 120.0f));
    const std::span<const Tile> tiles = game.map.t;
    const bool full_map = tiles.size() == map_size().w * map_size().h;

    MeshData mesh;
    for (const TilePoint& entry : game.planned_entries) {
        const int64_t x = entry.x, y = entry.y;
        const Tile* at = tile_of(game, x, y);
        // An entry without a tile of its own is treated as the player's, so the ownership test
        // below still has a side to compare with.
        const Side owner = at != nullptr ? Side{at->o} : Side::Player;
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        const Vec3 up{0.0f, 1.0f, 0.0f};
        push_quad(mesh, {Vec3{fx, 0.03f, fy}, Vec3{fx + 1, 0.03f, fy}, Vec3{fx + 1, 0.03f, fy + 1}, Vec3{fx, 0.03f, fy + 1}},
                  {Vec2{}, Vec2{}, Vec2{}, Vec2{}}, {quad, quad, quad, quad}, {up, up, up, up});
        for (int64_t dy = -2; dy <= 2; ++dy) {
            for (int64_t dx = -2; dx <= 2; ++dx) {
                const int64_t tx = x + dx, ty = y + dy;
                const Tile* tile = tile_of(game, tx, ty);
                if (tile == nullptr || !dig_marked(*tile)) continue;
                bool borders = false;
                for (const StepDir& d : orthogonal_dirs) {
                    const Tile* nb = tile_of(game, tx + d.dx, ty + d.dy);
                    if (nb != nullptr && nb->o == owner && !is_solid_kind(nb->k)) borders = true;
                }
                // The distance test cuts the four corners off the 5 by 5 square: offset (2, 1)
                // sums to 3 and stays, (2, 2) sums to 4 and goes. The vertex limit is tested
                // before a shell is added, so the last one may run past it, and floor quads are
                // added regardless.
                if (!borders || std::llabs(dx) + std::llabs(dy) > 3 || mesh.vertices.size() > max_warning_vertices)
                    continue;
                if (full_map)
                    push_tile_outline(mesh, tiles, static_cast<int32_t>(tx), static_cast<int32_t>(ty), n, 1.0f, 0.04f,
                                      fill, line);
            }
        }
    }
    if (!mesh.vertices.empty()) gfx.draw_mesh(mesh);
}

// Which shells the cursor asks for: the dig drag's rectangle, or the hovered solid tile.
struct ShellArea {
    // The defaults put the end before the start, so an area that was never filled in spans no
    // tiles.
    int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // the drag's rectangle, inclusive
    bool drag_shells = false;
    bool hover_shell = false;
};

// A drag takes precedence over hovering. Its rectangle is sorted, so dragging up or left works
// too, and it is filled in for each tool because the outline needs it even when no shells are
// wanted.
ShellArea shell_area(const Game& game, const SceneCursor& cursor) {
    ShellArea area;
    if (cursor.dragging == 1) {
        area.x0 = std::min(cursor.drag_from.x, cursor.drag_to.x);
        area.x1 = std::max(cursor.drag_from.x, cursor.drag_to.x);
        area.y0 = std::min(cursor.drag_from.y, cursor.drag_to.y);
        area.y1 = std::max(cursor.drag_from.y, cursor.drag_to.y);
        area.drag_shells = cursor.dig_tool == 1;
    } else if (cursor.hover != 0) {
        const Tile* tile = tile_of(game, cursor.hover_x, cursor.hover_y);
        // Hovering asks for any solid kind, without the dig_marked test that drag shells must
        // pass.
        area.hover_shell = tile != nullptr && is_solid_kind(tile->k);
        area.x0 = area.x1 = cursor.hover_x;
        area.y0 = area.y1 = cursor.hover_y;
    }
    return area;
}

template <typename T>
void put_bytes(std::vector<uint8_t>& key, T value) {
    static_assert(std::is_integral_v<T>);
    // Bytes go in lowest first. Widening to 64 bits before the shift keeps it valid for each
    // integer size, and a negative coordinate keeps its two's complement bytes.
    for (size_t i = 0; i < sizeof(T); ++i) key.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
}

// Everything the shells are built from: the area, colour and detail, the map's size, and for
// every tile of the area and its border the kind (the shells' open sides) and whether the dig
// tool marks it.
void shell_key(std::vector<uint8_t>& key, const Game& game, const SceneCursor& cursor, const ShellArea& area,
               uint32_t fill, uint64_t n) {
    key.clear();
    // With no shells wanted the key stays empty, which equals the key of a fresh CursorShells, so
    // nothing is rebuilt. After a frame that had shells it differs, and the rebuild empties the
    // mesh.
    if (!area.drag_shells && !area.hover_shell) return;
    for (int64_t v : {area.x0, area.y0, area.x1, area.y1}) put_bytes(key, v);
    // A hovered tile and a one-tile drag cover the same area but follow different rules in
    // push_shells, so the flag keeps their keys apart.
    key.push_back(area.hover_shell ? 1 : 0);
    // The line colour needs no entry: it has the same red, green and blue as the fill, and both
    // alphas are fixed.
    put_bytes(key, fill);
    put_bytes(key, n);
    put_bytes(key, map_size().w);
    put_bytes(key, map_size().h);
    put_bytes(key, game.map.t.size());
    // The extra tile on each side matters because digging a neighbour opens a side of a shell
    // whose own tile has not changed.
    for (int64_t y = area.y0 - 1; y <= area.y1 + 1; ++y) {
        for (int64_t x = area.x0 - 1; x <= area.x1 + 1; ++x) {
            const Tile* tile = tile_of(game, x, y);
            key.push_back(tile == nullptr ? 0xFF : static_cast<uint8_t>(tile->k));
            key.push_back(tile != nullptr && dig_marked(*tile) ? 1 : 0);
        }
    }
}

void push_shells(MeshData& mesh, const Game& game, const SceneCursor& cursor, const ShellArea& area, uint64_t n,
                 uint32_t fill, uint32_t line) {
    const std::span<const Tile> tiles = game.map.t;
    if (area.hover_shell) {
        push_tile_outline(mesh, tiles, cursor.hover_x, cursor.hover_y, n, 0.6f, 0.05f, fill, line);
        return;
    }
    if (!area.drag_shells) return;
    uint32_t shells = 0;
    for (int64_t y = area.y0; y <= area.y1; ++y) {
        for (int64_t x = area.x0; x <= area.x1; ++x) {
            const Tile* tile = tile_of(game, x, y);
            if (tile == nullptr || !dig_marked(*tile)) continue;
            // Tiles are taken row by row, so a large drag loses its last rows first. On a 20 by 20
            // drag of diggable tiles, 150 shells fill seven rows and half of the eighth, unless
            // the vertex limit ends it sooner.
            if (shells >= max_drag_shells || mesh.vertices.size() > max_drag_vertices) return;
            push_tile_outline(mesh, tiles, static_cast<int32_t>(x), static_cast<int32_t>(y), n, 0.6f, 0.05f, fill,
                              line);
            ++shells;
        }
    }
}

}  // namespace

bool dig_marked(const Tile& tile) {
    switch (tile.k) {
    case TileKind::Earth:
    case TileKind::Gold:
    case TileKind::Silver:
    case TileKind::Ruby:
    case TileKind::Diamond:
    case TileKind::Steel:
    case TileKind::Tree: return true;
    case TileKind::Mushroom: return tile.f <= 0.0f;
    default: return false;
    }
}

void draw_cursor_marks(Gfx& gfx, const Game& game, const SceneCursor& cursor, uint64_t subdivisions, float time) {
    CursorShells kept;
    // The local cache starts empty, so this overload rebuilds the shells on every call. A caller
    // that draws each frame saves that work by keeping a CursorShells of its own.
    draw_cursor_marks(gfx, game, cursor, subdivisions, time, kept);
}

void draw_cursor_marks(Gfx& gfx, const Game& game, const SceneCursor& cursor, uint64_t subdivisions, float time,
                       CursorShells& kept) {
    const Tint4 colour{cursor.colour[0], cursor.colour[1], cursor.colour[2], cursor.colour[3]};
    const uint8_t cr = colour_byte(colour.r), cg = colour_byte(colour.g), cb = colour_byte(colour.b);
    const uint32_t fill = pack(cr, cg, cb, 28), line = pack(cr, cg, cb, 110);
    const std::span<const Tile> tiles = game.map.t;
    // The outline reads the whole map; a map whose tiles do not fill its size gets no shells.
    const bool full_map = tiles.size() == map_size().w * map_size().h;
    const uint64_t n = subdivisions == 0 ? 1 : subdivisions;

    // The shells are rebuilt only when what they are made from differs from the kept ones.
    const ShellArea area = shell_area(game, cursor);
    shell_key(kept.next_key, game, cursor, area, fill, n);
    if (kept.next_key != kept.key) {
        // Swapping hands the old key's storage to the next frame, and clearing the vectors keeps
        // their capacity, so repeated rebuilds allocate little.
        std::swap(kept.key, kept.next_key);
        kept.mesh.vertices.clear();
        kept.mesh.indices.clear();
        // The key is stored even when the map is not full. It holds the map size and tile count,
        // so a change in either brings another attempt.
        if (full_map) push_shells(kept.mesh, game, cursor, area, n, fill, line);
    }

    if (cursor.dragging == 1) {
        const float b = cursor.dig_tool == 1 ? 1.13f : 0.04f;
        // The rectangle is inclusive, so its far edge lies one past the last tile: tiles 3 to 5
        // span 3.0 to 6.0.
        const float fx0 = static_cast<float>(area.x0), fx1 = static_cast<float>(area.x1 + 1);
        const float fy0 = static_cast<float>(area.y0), fy1 = static_cast<float>(area.y1 + 1);
        ribbon_loop(gfx, {Vec3{fx0, b, fy0}, Vec3{fx1, b, fy0}, Vec3{fx1, b, fy1}, Vec3{fx0, b, fy1}}, colour, 0.06f);
    } else if (cursor.hover != 0 && !area.hover_shell) {
        const float hx = static_cast<float>(cursor.hover_x), hy = static_cast<float>(cursor.hover_y);
        ribbon_loop(gfx, {Vec3{hx, 0.04f, hy}, Vec3{hx + 1, 0.04f, hy}, Vec3{hx + 1, 0.04f, hy + 1}, Vec3{hx, 0.04f, hy + 1}},
                    colour, 0.06f);
    }
    if (!kept.mesh.vertices.empty()) gfx.draw_mesh(kept.mesh);

    if (cursor.ring == 1) {
        const std::array<std::array<float, 2>, 33>& points = ring32_cos_sin();
        // The table holds 33 points for 32 segments, so i + 1 needs no wrap.
        for (size_t i = 0; i < 32; ++i) {
            draw_thick_line_3d(gfx, {cursor.ring_x + cursor.ring_radius * points[i][0], 0.05f, cursor.ring_z + cursor.ring_radius * points[i][1]},
                               {cursor.ring_x + cursor.ring_radius * points[i + 1][0], 0.05f, cursor.ring_z + cursor.ring_radius * points[i + 1][1]},
                               colour, 0.035f);
        }
    }
    draw_entry_warning(gfx, game, n, time);
}

}  // namespace bm
