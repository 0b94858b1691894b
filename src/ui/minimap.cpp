// minimap: the map picture cache and everything drawn over it.
#include "ui/minimap.h"

#include "base/lang.h"
#include "base/numeric.h"
#include "model/game.h"
#include "model/thread_state.h"
#include "scene/picking.h"

#include <array>
#include <cassert>
#include <cmath>

namespace bm {

namespace {

// Draws the minimap: a picture with one pixel per tile, stretched into a framed panel, with units,
// flag, planned entries and the camera's view laid over it. draw_minimap takes the panel's place
// from minimap_layout, has refresh_picture bring the cached texture up to date, then draws the
// overlays in order, the view last. HudState keeps the image, its texture, their size, the map's
// serial and the time of the last refresh, so the tiles are recoloured only a few times a second
// while the overlays follow every frame.
constexpr Color rgb(uint8_t r, uint8_t g, uint8_t b) { return Color{r, g, b, 255}; }

// Indexed by the number of the TileKind, so the entries must keep the enum's order.
// minimap_tile_color picks the colours of Floor and Core elsewhere and reads entry 1 for plain
// Earth.
constexpr std::array<Color, tile_kind_count> kind_colors = {
    rgb(40, 40, 48),    rgb(86, 60, 40),    rgb(220, 180, 50),  rgb(70, 64, 60),    rgb(200, 160, 60),
    rgb(150, 110, 60),  rgb(70, 140, 60),   rgb(160, 100, 60),  rgb(150, 40, 60),   rgb(255, 60, 60),
    rgb(190, 90, 240),  rgb(230, 230, 255), rgb(120, 40, 40),   rgb(255, 140, 60),  rgb(200, 110, 50),
    rgb(40, 80, 150),   rgb(250, 110, 30),  rgb(150, 110, 60),  rgb(130, 120, 115), rgb(255, 60, 120),
    rgb(190, 195, 210), rgb(220, 40, 70),   rgb(170, 235, 255), rgb(170, 140, 90),  rgb(150, 160, 180),
    rgb(90, 230, 255),  rgb(80, 200, 255),  rgb(150, 70, 40),   rgb(140, 90, 50),   rgb(90, 90, 100),
    rgb(70, 90, 60),    rgb(150, 50, 50),   rgb(200, 170, 110), rgb(120, 20, 40),   rgb(120, 80, 50),
    rgb(60, 40, 70),    rgb(150, 90, 200),  rgb(40, 100, 40),   rgb(50, 110, 92),
};

// Indexed by the floor tile's owner; entry 0 also serves an owner outside the table.
constexpr std::array<Color, side_count> floor_colors = {
    rgb(70, 64, 60), rgb(140, 60, 80), rgb(170, 175, 190), rgb(70, 150, 80), rgb(70, 100, 180), rgb(150, 130, 50),
};

constexpr Color marked_color = rgb(255, 230, 90);

// An index past the end counts as unset, the opposite of explored_or_beyond, so a missing sky list
// reveals nothing.
bool bit_set(const std::vector<bool>& bits, size_t i) { return i < bits.size() && bits[i]; }

// Tile beyond the explored list counts as explored.
bool explored_or_beyond(const Map& map, size_t i) { return i >= map.explored.size() || map.explored[i]; }

// A hero's colour wins over its side; the worker's and fighter's colours apply only to sides
// without a case of their own.
Color unit_dot_color(const Ent& e) {
    if (e.hero) return unit_color(0.6f, 0.85f, 1.0f);
    switch (e.side) {
        case 6: return unit_color(0.85f, 0.55f, 0.25f);
        case 2: return hud_color::rival1;
        case 3: return hud_color::rival2;
        case 4: return hud_color::rival3;
        default: break;
    }
    return e.kind == UnitKind::Worker ? unit_color(1.0f, 0.6f, 0.3f) : unit_color(1.0f, 0.25f, 0.25f);
}

// Parametric clipping of a segment to [0, w] x [0, h]; false when nothing is left.
bool clip_segment(float w, float h, Vec2& a, Vec2& b) {
    // t0 and t1 bound the part of the segment still inside. A negative p means the segment enters
    // across that edge and raises t0, a positive one means it leaves and lowers t1. In a 10 x 10
    // area, (-5, 5) to (5, 5) gets t0 = 0.5 from the left edge and keeps t1 = 1, which leaves (0,
    // 5) to (5, 5).
    float t0 = 0.0f, t1 = 1.0f;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const std::array<float, 4> p = {-dx, dx, -dy, dy};
    const std::array<float, 4> q = {a.x, w - a.x, a.y, h - a.y};
    for (size_t i = 0; i < 4; ++i) {
        // Parallel to this edge: the segment is either wholly outside it or not limited by it, and
        // dividing by zero is avoided.
        if (p[i] == 0.0f) {
            if (q[i] < 0.0f) return false;
            continue;
        }
        const float r = q[i] / p[i];
        if (p[i] < 0.0f) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    // Both ends are worked out before either is written, since the second still needs the old a. A
    // rejected segment leaves a and b untouched.
    const Vec2 start{a.x + t0 * dx, a.y + t0 * dy};
    const Vec2 end{a.x + t1 * dx, a.y + t1 * dy};
    a = start;
    b = end;
    return true;
}

void refresh_picture(Gfx& gfx, HudState& hud, const Game& game, uint16_t mw, uint16_t mh, double now) {
    // The texture is updated in place and keeps its size, so another map size needs a new one; the
    // old one is freed first. Setting the refresh time to -1 makes the picture due at once for any
    // clock from 0 up.
    if (hud.minimap_size != std::pair<uint16_t, uint16_t>{mw, mh}) {
        if (hud.minimap_texture.id != 0) gfx.free_texture(hud.minimap_texture);
        hud.minimap_image = make_filled_image(mw, mh, black_color);
        hud.minimap_texture = gfx.make_texture(hud.minimap_image);
        gfx.set_texture_filter(hud.minimap_texture, Filter::Nearest);
        hud.minimap_size = {mw, mh};
        hud.minimap_refreshed = -1.0;
    }
    // A picture of another map, of the same size or not, is never shown: a new match, a loaded
    // one or one started from an end screen is drawn in its first frame, whether its clock runs
    // or not.
    if (hud.minimap_map != game.map.serial.n) {
        hud.minimap_map = game.map.serial.n;
        hud.minimap_refreshed = -1.0;
    }
    // At most about four redraws a second, so a changed tile may show up to a quarter of a second
    // late.
    if (!(now - hud.minimap_refreshed > 0.25)) return;
    hud.minimap_refreshed = now;
    const size_t count = static_cast<size_t>(mw) * mh;
    // Only tiles the drawn game really has are read; the rest stays black.
    const size_t game_tiles = std::min<size_t>(game.map.t.size(), static_cast<size_t>(game.map.w * game.map.h));
    for (size_t i = 0; i < count; ++i) {
        const int32_t px = static_cast<int32_t>(i % mw);
        const int32_t py = static_cast<int32_t>(i / mw);
        Color c = black_color;
        if (static_cast<uint64_t>(px) < game.map.w && static_cast<uint64_t>(py) < game.map.h) {
            // The picture's width comes from map_size() and may differ from the game's, so the
            // tile index is rebuilt with the game's own width: in a picture 100 wide over a map 80
            // wide, pixel (5, 2) is i = 205 but tile 165.
            const size_t gi = static_cast<size_t>(py) * game.map.w + static_cast<size_t>(px);
            if (gi < game_tiles) c = minimap_tile_color(game, gi);
        }
        set_pixel(hud.minimap_image, px, py, c);
    }
    // The texture was made at this size; updating it in place never resizes it.
    assert(gfx.texture_size(hud.minimap_texture).x == static_cast<float>(mw) &&
           gfx.texture_size(hud.minimap_texture).y == static_cast<float>(mh));
    gfx.update_texture(hud.minimap_texture, hud.minimap_image);
}

void draw_view_quad(Gfx& gfx, const HudView& view, const MinimapLayout& lay, float mw, float mh, float s) {
    const Vec2 logical = logical_size(view.screen);
    const std::array<Vec2, 4> corners = {Vec2{0.0f, 0.0f}, Vec2{logical.x, 0.0f}, Vec2{logical.x, logical.y},
                                         Vec2{0.0f, logical.y}};
    std::array<Vec2, 4> ground{};
    for (size_t i = 0; i < 4; ++i) {
        const PickRay ray = screen_ray(view.cam, view.follow, view.screen, corners[i].x, corners[i].y);
        // Distance along the ray to the ground at height 0. A corner at or above the horizon never
        // meets it, so its slope is held at -0.001: from height 10 it lands at t = 10000, far
        // ahead, instead of dividing by zero or falling behind the camera.
        const float t = -ray.origin.y / std::min(ray.direction.y, -0.001f);
        ground[i] = {ray.origin.x + t * ray.direction.x, ray.origin.z + t * ray.direction.z};
    }
    const float p = static_cast<float>(lay.pixels_per_tile);
    const float ox = lay.picture.x, oy = lay.picture.y;
    for (size_t i = 0; i < 4; ++i) {
        // Copies, because clipping moves the ends and each ground corner is shared by two sides.
        Vec2 a = ground[i];
        Vec2 b = ground[(i + 1) % 4];
        if (!clip_segment(mw, mh, a, b)) continue;
        gfx.draw_line({ox + p * a.x, oy + p * a.y}, {ox + p * b.x, oy + p * b.y}, std::max(s, 1.0f), white_color);
    }
    // The eye: behind the middle of the view along the yaw, kept inside the picture.
    const float e = std::max(2.5f * p, 4.0f * s);
    const float pw = lay.picture.w, ph = lay.picture.h;
    // With less room than this the upper bound of the clamps below would fall under the lower one,
    // which std::clamp does not allow.
    if (pw < 2.0f * e || ph < 2.0f * e) return;
    const float dx = std::sin(view.cam.yaw), dz = std::cos(view.cam.yaw);
    // Corners 0 and 2 are opposite, so their average is the middle of the view; the eye's centre
    // lies 1.6 e from it along the yaw's direction.
    float cx = ox + p * (ground[0].x + ground[2].x) / 2.0f + 1.6f * e * dx;
    float cy = oy + p * (ground[0].y + ground[2].y) / 2.0f + 1.6f * e * dz;
    // Clamping would let a NaN through.
    if (std::isnan(cx) || std::isnan(cy)) return;
    cx = std::clamp(cx, ox + e, ox + pw - e);
    cy = std::clamp(cy, oy + e, oy + ph - e);
    std::array<Vec2, 9> upper{}, lower{};
    // Nine points from tip to tip trace an ellipse. At k = 0 and k = 8 across is 0, so both lids
    // meet; at k = 4 it is widest, 0.75 e to each side. The offsets along (dx, dz) and across (dz,
    // -dx) turn it with the camera.
    for (size_t k = 0; k < 9; ++k) {
        const float u = -1.0f + 0.25f * static_cast<float>(k);
        const float along = 1.25f * e * u;
        const float across = 0.75f * e * std::sqrt(std::max(1.0f - u * u, 0.0f));
        upper[k] = {cx + along * dx + across * dz, cy + along * dz - across * dx};
        lower[k] = {cx + along * dx - across * dz, cy + along * dz + across * dx};
    }
    const Color fill = unit_color(0.95f, 0.85f, 0.35f);
    const Color dark = unit_color(0.15f, 0.1f, 0.05f);
    // Each step between neighbouring points is a four-sided strip cut into two triangles with the
    // same turning direction; the outline and pupil follow so that they lie on top.
    for (size_t k = 0; k + 1 < 9; ++k) {
        gfx.draw_triangle(upper[k], upper[k + 1], lower[k + 1], fill);
        gfx.draw_triangle(upper[k], lower[k + 1], lower[k], fill);
    }
    for (size_t k = 0; k + 1 < 9; ++k) {
        gfx.draw_line(upper[k], upper[k + 1], std::max(s, 1.0f), dark);
        gfx.draw_line(lower[k], lower[k + 1], std::max(s, 1.0f), dark);
    }
    gfx.draw_circle({cx, cy}, 0.3f * e, dark);
}

}  // namespace

MinimapLayout minimap_layout(const HudGrid& grid) {
    const MapSize size = map_size();
    const float s = grid.s;
    const float mw = static_cast<float>(size.w), mh = static_cast<float>(size.h);
    const float base = grid.cell_w * (grid.touch ? 10.0f : 14.0f);
    MinimapLayout lay;
    // Whole pixels per tile, at least 1. With cells of 12 x 16 and no touch, a 64 x 64 map gets
    // 168 / 64, so 2 pixels; its picture of 128 needs 11 + 2 columns and 8 + 2 rows. A map over
    // 168 tiles stays at 1 pixel and widens the panel instead.
    lay.pixels_per_tile = std::max(floor_i32(base / std::max(mw, mh)), 1);
    const float p = static_cast<float>(lay.pixels_per_tile);
    lay.columns = std::max(to_i32(std::ceil(p * mw / grid.cell_w)) + 2, 10);
    lay.rows = to_i32(std::ceil(p * mh / grid.cell_h)) + 2;
    // Snapped left to the cell grid, which may leave part of a cell free at the right edge.
    lay.x = grid.cell_w * std::floor((grid.width - grid.cell_w * lay.columns) / grid.cell_w);
    lay.y = grid.bottom_top - grid.cell_h * lay.rows;
    const float ox = std::floor(lay.x + (grid.cell_w * lay.columns - p * mw) / 2.0f);
    const float oy = std::floor(lay.y + (grid.cell_h * lay.rows - p * mh) / 2.0f);
    lay.picture = {ox, oy, p * mw, p * mh};
    (void)s;
    return lay;
}

// The index must lie within map.t; refresh_picture checks that before calling. Order matters: an
// unexplored tile without its sky bit is black even when marked, and a mark hides the tile's kind.
Color minimap_tile_color(const Game& game, size_t index) {
    const Map& map = game.map;
    if (!explored_or_beyond(map, index) && !bit_set(map.sky, index)) return black_color;
    const Tile& tile = map.t[index];
    if (tile.m) return marked_color;
    switch (tile.k) {
        case TileKind::Earth: return tile.rf ? rgb(120, 70, 70) : kind_colors[1];
        case TileKind::Floor: {
            const size_t o = static_cast<size_t>(tile.o);
            return o < floor_colors.size() ? floor_colors[o] : floor_colors[0];
        }
        case TileKind::Core:
            switch (tile.o) {
                case Side::Rival1: return rgb(90, 240, 110);
                case Side::Rival2: return rgb(100, 150, 255);
                case Side::Rival3: return rgb(250, 220, 90);
                default: return rgb(255, 60, 60);
            }
        default: break;
    }
    const size_t k = static_cast<size_t>(tile.k);
    return k < kind_colors.size() ? kind_colors[k] : black_color;
}

void draw_minimap(Gfx& gfx, HudState& hud, const Game& game, const BitmapFont& font, const HudGrid& grid,
                  const HudView& view, double now) {
    const MapSize size = map_size();
    const float s = grid.s;
    const MinimapLayout lay = minimap_layout(grid);
    draw_hud_panel(gfx, font, grid, lay.columns, lay.rows, lay.x, lay.y, hud_color::frame, tr("ui.map"),
                   hud_color::highlight);
    // Uses the same layout that was drawn, so the recorded rectangles match the panel and picture
    // on screen.
    hud.panels.push_back({lay.x, lay.y, grid.cell_w * lay.columns, grid.cell_h * lay.rows});
    hud.minimap_rect = lay.picture;

    const uint16_t mw = static_cast<uint16_t>(std::min<uint64_t>(size.w, 65535));
    const uint16_t mh = static_cast<uint16_t>(std::min<uint64_t>(size.h, 65535));
    refresh_picture(gfx, hud, game, mw, mh, now);
    const float p = static_cast<float>(lay.pixels_per_tile);
    const float ox = lay.picture.x, oy = lay.picture.y;
    TextureDraw whole;
    whole.size = {lay.picture.w, lay.picture.h};
    gfx.draw_texture(hud.minimap_texture, {ox, oy}, whole);

    const Map& map = game.map;
    const size_t tiles = std::min<size_t>(map.t.size(), static_cast<size_t>(map.w * map.h));
    // At one pixel per tile a unit would hardly show, so a dot is never smaller than 2 s.
    const float dot = std::max(p, 2.0f * s);
    for (const Ent& e : game.ents) {
        if (!e.alive || e.held) continue;
        // On an empty map the clamps below would get an upper bound of -1.
        if (map.w == 0 || map.h == 0) break;
        // The tile under the unit, clamped to the drawn game's own map.
        const uint64_t tx = static_cast<uint64_t>(std::clamp<int64_t>(to_i64(e.x), 0, static_cast<int64_t>(map.w) - 1));
        const uint64_t ty = static_cast<uint64_t>(std::clamp<int64_t>(to_i64(e.y), 0, static_cast<int64_t>(map.h) - 1));
        const size_t t = static_cast<size_t>(ty * map.w + tx);
        if (t >= tiles) continue;
        const bool sky = bit_set(map.sky, t);
        if (!(explored_or_beyond(map, t) || sky)) continue;
        // With an explored list, only side 0's units other than heroes show on any explored tile;
        // the rest need the tile's sky bit. An empty list lifts this limit, and every living unit
        // not held is drawn.
        if (!map.explored.empty() && !((!e.hero && e.side == 0) || sky)) continue;
        // Visibility is judged by the unit's x and y, but the dot is placed by draw_x and draw_y.
        gfx.draw_rect({ox + p * std::floor(e.draw_x), oy + p * std::floor(e.draw_y), dot, dot}, unit_dot_color(e));
    }
    if (game.flag && map.w > 0) {
        // The flag is a tile index, split into column and row: 165 on a map 80 wide is column 5,
        // row 2. The width test above keeps the division from zero.
        const float column = static_cast<float>(*game.flag % map.w);
        const float row = static_cast<float>(*game.flag / map.w);
        gfx.draw_rect({ox + p * column - s, oy + p * row - s, p + 2.0f * s, p + 2.0f * s}, hud_color::alarm);
    }
    // Blinks: a third of a second shown, a third hidden.
    if (to_i64(now * 3.0) % 2 == 0) {
        for (const TilePoint& entry : game.planned_entries) {
            gfx.draw_rect_lines({ox + p * static_cast<float>(entry.x) - 4.0f * s,
                                 oy + p * static_cast<float>(entry.y) - 4.0f * s, 9.0f * s, 9.0f * s},
                                2.0f * s, unit_color(0.6f, 0.85f, 1.0f));
        }
    }
    draw_view_quad(gfx, view, lay, static_cast<float>(size.w), static_cast<float>(size.h), s);
}

}  // namespace bm
