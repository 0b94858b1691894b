// picking: screen rays, tile and unit picking, chunk culling and the sight rule.
#include "scene/picking.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "base/numeric.h"
#include "model/thread_state.h"

namespace bm {

namespace {

// Turns window points into world rays, and world points and boxes into window positions, for
// picking and culling. A tile is picked by marching the ray of screen_ray down through the map; a
// unit is picked the other way round, by projecting every candidate and comparing distances in
// logical pixels. The box tests project eight corners, to window coordinates or to clip space.
// Callers must pass the camera, follow anchor and screen metrics the frame was drawn with, or
// picks land beside what is seen.
constexpr float march_top = 1.25f;   // above every wall
constexpr float wall_top = 0.95f;
constexpr float march_step = 0.03f;
constexpr float chunk_tiles = 16.0f;
constexpr float chunk_box_height = 1.45f;
constexpr float min_pick_radius = 10.0f;

// The exact opposite of tile_shown, so the two must change together: otherwise the ray would stop
// at tiles that are drawn, or pass through tiles that are not.
bool unexplored(const Map& map, TileIndex i) {
    if (i >= map.explored.size() || map.explored[i]) return false;
    return !(i < map.visible.size() && map.visible[i]);
}

Vec3 along(const PickRay& ray, float t) { return ray.origin + ray.direction * t; }

// The tile index at a point, when the point lies on the map.
bool tile_under(Vec3 p, const MapSize& size, int32_t& column, int32_t& row) {
    // Floor matters left of and above the map: -0.5 must give tile -1 and miss, where truncation
    // would give tile 0.
    column = floor_i32(p.x);
    row = floor_i32(p.z);
    return column >= 0 && row >= 0 && static_cast<uint64_t>(column) < size.w &&
           static_cast<uint64_t>(row) < size.h;
}

}  // namespace

PickRay screen_ray(const Cam& cam, const CamAnchor& follow, const ScreenMetrics& screen, float x, float y) {
    Vec2 logical = logical_size(screen);
    float a = x / logical.x;
    float b = y / logical.y;
    float h = view_height(cam, screen) / 2.0f;
    float aspect = std::max(logical.x, 1.0f) / std::max(logical.y, 1.0f);
    float sy = std::sin(cam.yaw), cy = std::cos(cam.yaw);
    float sp = std::sin(cam.pitch), cp = std::cos(cam.pitch);
    // The three vectors are of unit length and at right angles, so t along the ray is a distance
    // in world units. At yaw and pitch 0 they are (0, 0, -1), (1, 0, 0) and (0, 1, 0); a positive
    // pitch looks down.
    Vec3 forward{-cp * sy, -sp, -cp * cy};
    Vec3 right{cy, 0.0f, -sy};
    Vec3 up{-sy * sp, cp, -cy * sp};
    Vec3 eye = eye_position(cam, follow);
    PickRay ray;
    // The window's centre, a = b = 0.5, leaves the eye unmoved. The sign of b is turned because
    // window y runs down while `up` runs up.
    ray.origin = eye + right * ((2.0f * a - 1.0f) * h * aspect) + up * ((1.0f - 2.0f * b) * h);
    ray.direction = forward;
    return ray;
}

TileHit ray_to_tile(const Cam& cam, const CamAnchor& follow, const Map& map, const ScreenMetrics& screen,
                    float x, float y) {
    MapSize size = map_size();
    assert(map.t.size() == size.w * size.h);
    PickRay ray = screen_ray(cam, follow, screen, x, y);
    if (ray.direction.y >= -0.001f) return {};
    // Height falls by -direction.y per unit of t. From height 10 with direction.y at -0.5, the
    // march runs from t = 17.5 to t = 20, some 84 samples.
    float t_top = (ray.origin.y - march_top) / -ray.direction.y;
    float t_floor = ray.origin.y / -ray.direction.y;
    int32_t column = 0, row = 0;
    if (t_floor >= t_top) {
        float t = t_top;
        do {
            Vec3 p = along(ray, t);
            if (tile_under(p, size, column, row)) {
                TileIndex i = static_cast<TileIndex>(row) * size.w + static_cast<TileIndex>(column);
                // The hit is the first sample that qualifies, so the returned point can lie up to
                // one step inside the tile.
                if (p.y <= wall_top && (kind_in(map.t[i].k, solid_kinds) || unexplored(map, i)))
                    return {1, column, row, p};
            }
            float next = t + march_step;
            // Far from the floor a step can vanish in rounding; the march then ends.
            if (!(next > t)) break;
            t = next;
        } while (t <= t_floor);
    }
    // The last sample can stop up to one step short of the floor, so the floor point is computed
    // afresh from t_floor.
    Vec3 p = along(ray, t_floor);
    if (!tile_under(p, size, column, row)) return {};
    return {1, column, row, p};
}

UnitPick pick_unit_at(std::span<const Ent> units, uint64_t count, const Cam& cam, const CamAnchor& follow,
                      const ScreenMetrics& screen, float x, float y) {
    Mat4 matrix = screen_matrix(cam, follow, screen);
    // The limit doubles as the best distance so far, so one comparison does both jobs. A window
    // 1080 high showing 20 world units gives 54 pixels a unit and a radius of 21.6; showing 60
    // units it would give 7.2, and the minimum of 10 applies.
    float best = std::max(0.4f * logical_size(screen).y / view_height(cam, screen), min_pick_radius);
    UnitPick pick;
    uint64_t n = std::min<uint64_t>(count, units.size());
    for (uint64_t k = 0; k < n; ++k) {
        const Ent& unit = units[k];
        if (!unit.alive || unit.held) continue;
        Vec2 at = project_to_screen(matrix, {unit.draw_x, 0.3f, unit.draw_y}, screen);
        float dx = at.x - x, dy = at.y - y;
        float e = std::sqrt(dx * dx + dy * dy);
        if (e < best) {
            best = e;
            pick = {true, k};
        }
    }
    return pick;
}

bool tile_on_screen(const Mat4& matrix, const ScreenMetrics& screen, int32_t cx, int32_t cy) {
    const float x0 = chunk_tiles * static_cast<float>(cx), z0 = chunk_tiles * static_cast<float>(cy);
    return box_on_screen(matrix, screen, {{x0, 0.0f, z0}, {x0 + chunk_tiles, chunk_box_height, z0 + chunk_tiles}});
}

void grow_box(WorldBox& box, bool& any, std::span<const MeshVertex> vertices) {
    for (const MeshVertex& v : vertices) {
        const Vec3 p = v.position;
        // The first vertex replaces whatever the box held, so its starting corners don't stretch
        // it. As `any` belongs to the caller, several meshes can be joined in one box.
        if (!any) box = {p, p};
        any = true;
        box.low = {std::min(box.low.x, p.x), std::min(box.low.y, p.y), std::min(box.low.z, p.z)};
        box.high = {std::max(box.high.x, p.x), std::max(box.high.y, p.y), std::max(box.high.z, p.z)};
    }
}

bool box_on_screen(const Mat4& matrix, const ScreenMetrics& screen, const WorldBox& box) {
    float min_x = 0.0f, max_x = 0.0f, min_y = 0.0f, max_y = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        Vec3 p{(corner & 1) ? box.high.x : box.low.x, (corner & 2) ? box.high.y : box.low.y,
               (corner & 4) ? box.high.z : box.low.z};
        Vec2 s = project_to_screen(matrix, p, screen);
        // The first corner seeds the ranges; starting them from 0 would stretch every box to the
        // window's corner.
        if (corner == 0) {
            min_x = max_x = s.x;
            min_y = max_y = s.y;
            continue;
        }
        min_x = std::min(min_x, s.x);
        max_x = std::max(max_x, s.x);
        min_y = std::min(min_y, s.y);
        max_y = std::max(max_y, s.y);
    }
    Vec2 logical = logical_size(screen);
    return max_x >= 0.0f && min_x <= logical.x && max_y >= 0.0f && min_y <= logical.y;
}

bool box_in_view(const Mat4& matrix, const WorldBox& box) {
    // Bits of the sides each corner lies beyond: left, right, bottom, top.
    uint32_t beyond_all = 0xf;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec4 c = mat4_apply(matrix, {(corner & 1) ? box.high.x : box.low.x, (corner & 2) ? box.high.y : box.low.y,
                                           (corner & 4) ? box.high.z : box.low.z, 1.0f});
        const uint32_t beyond = (c.x < -c.w ? 1u : 0u) | (c.x > c.w ? 2u : 0u) | (c.y < -c.w ? 4u : 0u) |
                                (c.y > c.w ? 8u : 0u);
        // Only sides shared by all corners survive. A box with some corners beyond the left and
        // the others beyond the right gives 1 & 2 = 0 and counts as in view, since it may span the
        // window.
        beyond_all &= beyond;
    }
    return beyond_all == 0;
}

bool can_be_seen(const Mat4* view, const WorldBox& box) { return view == nullptr || box_in_view(*view, box); }

WorldBox reach_around(float x, float z, float reach, float low, float high) {
    return {{x - reach, low, z - reach}, {x + reach, high, z + reach}};
}

WorldBox structure_reach(Vec3 centre) { return reach_around(centre.x, centre.z, 4.5f, -1.0f, 6.0f); }

bool tile_shown(const Map& map, TileIndex index) {
    if (index >= map.explored.size() || map.explored[index]) return true;
    return index < map.visible.size() && map.visible[index];
}

}  // namespace bm
