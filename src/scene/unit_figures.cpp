// unit_figures: the unit pictures and the rank crowns of the 3D view.
#include "scene/unit_figures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/numeric.h"
#include "model/thread_state.h"
#include "scene/immediate_shapes.h"
#include "scene/mesh_primitives.h"
#include "scene/noise.h"
#include "scene/picking.h"

namespace bm {

namespace {

// Draws units as flat upright pictures turned to the camera, and crowns over the highest ranks.
// draw_units drops units that cannot be drawn or seen, sorts the rest into blocks of tiles, and
// has push_unit add one quad for each. That quad combines the offsets, lean and scale of a Pose
// from unit_pose with the colour from unit_colour. The finished blocks are drawn nearest first,
// each after its light is set. draw_unit_crowns is a walk of its own that uses the same size and
// waking rules, so crowns fit the pictures.
struct Pose {
    float lift = 0.0f;
    float roll = 0.0f;
    // Measured along the way the picture faces: push_unit multiplies it by the mirror sign.
    float shift = 0.0f;
    float sx = 1.0f;
    float sy = 1.0f;
};

// Red goes into the lowest byte and alpha into the highest.
uint32_t pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t{r} | (uint32_t{g} << 8) | (uint32_t{b} << 16) | (uint32_t{a} << 24);
}

bool is_kind(JobKind job, std::initializer_list<JobKind> kinds) {
    return std::find(kinds.begin(), kinds.end(), job) != kinds.end();
}

// Later blocks overwrite earlier ones, so their order is the priority: movement or work first,
// then flying or sleep, then captivity, and chains last. m is 1, or -1 for a mirrored picture, and
// turns a lean to the side the unit faces.
Pose unit_pose(const Ent& e, float m, float t) {
    Pose pose;
    const bool awake = unit_awake(e);
    const float id = static_cast<float>(e.id);
    // The id shifts the phase so that units at the same work do not move in unison.
    const float p = 1.7f * id + 10.0f * t;
    const JobKind job = e.job.kind;
    if (e.moving) {
        const float h = std::sin(12.0f * e.anim);
        // The absolute value makes two hops for each full sway of the roll.
        pose.lift = 0.06f * std::fabs(h);
        pose.roll = 0.05f * h;
        if (e.carry > 0 || job == JobKind::Carry) {
            pose.roll += 0.12f * m;
            pose.lift *= 0.6f;
        }
    } else if (awake && e.working) {
        if (is_kind(job, {JobKind::Attack, JobKind::AttackCore, JobKind::AttackTower, JobKind::Torment})) {
            // Half of each cycle is cut to rest, and squaring sharpens the other half into a quick
            // lunge.
            const float w0 = std::max(std::sin(0.9f * p), 0.0f);
            const float w = w0 * w0;
            pose.shift = 0.14f * w;
            pose.roll = -0.2f * w * m;
        } else if (is_kind(job, {JobKind::Dig, JobKind::TearBridge})) {
            const float v = std::sin(1.3f * p);
            // An uneven swing: v = 1 gives a lean of -0.35, while on the way back it stops at
            // 0.12.
            pose.roll = -std::max(0.35f * v, -0.12f) * m;
            pose.shift = 0.07f * std::max(v, 0.0f);
        } else if (is_kind(job, {JobKind::Claim, JobKind::Help})) {
            const float v = std::sin(1.1f * p);
            pose.lift = 0.13f * std::max(v, 0.0f);
            // The lower half of the wave is the crouch between jumps: at v = -1 the picture is
            // 0.86 high and 1.1 wide.
            if (v < 0.0f) {
                pose.sy = 1.0f + 0.14f * v;
                pose.sx = 1.0f - 0.1f * v;
            }
        } else if (is_kind(job, {JobKind::Reinforce, JobKind::Repair})) {
            pose.roll = -0.25f * std::max(std::sin(2.2f * p), 0.0f) * m;
            // The cosine peaks a quarter cycle before the sine, so the unit rises just ahead of
            // its blow.
            pose.lift = 0.03f * std::max(std::cos(2.2f * p), 0.0f);
        } else if (job == JobKind::Train) {
            const float v = std::sin(1.6f * p);
            pose.shift = 0.08f * std::max(v, 0.0f);
            pose.roll = -0.12f * v * m;
            pose.lift = 0.03f * std::fabs(std::sin(3.2f * p));
        } else if (job == JobKind::Eat) {
            const float v = std::fabs(std::sin(0.8f * p));
            pose.sy = 1.0f - 0.1f * v;
            pose.roll = -0.12f * v * m;
        } else if (is_kind(job, {JobKind::Study, JobKind::Pray, JobKind::HealCore})) {
            pose.roll = 0.07f * std::sin(1.8f * t + id);
        } else {
            pose.roll = 0.15f * std::sin(1.4f * p);
        }
    } else if (awake) {
        pose.sy = 1.0f + 0.025f * std::sin(2.4f * t + id);
    }

    // Replaces the lift of walking or working but keeps the roll; the width is multiplied, so a
    // squash from the job stays. A sleeping flyer misses this branch and lies on the ground.
    if (awake && is_flyer(e.kind)) {
        pose.lift = 0.45f + 0.06f * std::sin(3.0f * e.anim + 7.0f * t);
        pose.sx *= 1.0f + 0.06f * std::sin(14.0f * t + id);
    } else if (!awake) {
        // About 81 degrees, which lays the picture down on the side given by m.
        pose.roll = 1.41371667f * m;
        pose.lift = 0.04f;
    }
    // These rolls replace whatever the job set. State 1 keeps the lift from above, state 2 hangs
    // at 0.4, and state 3 only trembles.
    if (e.captive == 1) {
        pose.roll = 1.5707964f;
    } else if (e.captive == 2) {
        pose.roll = 1.5707964f;
        pose.lift = 0.4f;
    } else if (e.captive == 3) {
        pose.roll = 0.08f * std::sin(e.anim + 25.0f * t);
    }
    if (e.chained) {
        pose.roll = 0.1f * std::sin(id + 3.0f * t);
        // A chained unit must not lunge away from its place, so the shift of its job is cleared.
        pose.shift = 0.0f;
    }
    return pose;
}

// The brightness of the ground under a drawn position.
float ground_brightness(const Game& game, float x, float y) {
    const int64_t cx = to_i64(static_cast<double>(std::trunc(x)));
    const int64_t cy = to_i64(static_cast<double>(std::trunc(y)));
    const MapSize size = map_size();
    // Truncation takes (-1, 0) to cell 0, inside the map.
    if (cx < 0 || cy < 0 || static_cast<uint64_t>(cx) >= size.w ||
        static_cast<uint64_t>(cy) >= size.h)
        return 0.5f;
    const TileIndex i = static_cast<TileIndex>(cy) * size.w + static_cast<TileIndex>(cx);
    // Under the open sky the weather sets the brightness and the tile's owner plays no part. With
    // weather 3 at level 1 this gives (1 - 0.33) * 0.95, about 0.64.
    if (i < game.map.sky.size() && game.map.sky[i]) {
        float k = 0.0f;
        switch (game.weather.shown) {
        case 1: k = 0.3f; break;
        case 2: k = 0.2f; break;
        case 3: k = 0.55f; break;
        default: break;
        }
        return (1.0f - 0.6f * k * game.weather.level) * 0.95f;
    }
    if (i >= game.map.t.size()) return 0.5f;
    const Side o = game.map.t[i].o;
    return (o == Side::Player || o == Side::Rival1 || o == Side::Rival2 || o == Side::Rival3) ? 0.75f : 0.5f;
}

std::array<uint8_t, 4> unit_colour(const Game& game, const Ent& e, std::span<const float> glow) {
    // push_unit tests the same 0.07 to pick the flash row of the sheet, so the two limits must
    // change together.
    if (e.flash > 0.07f) return {255, 255, 255, 255};
    float b = ground_brightness(game, e.draw_x, e.draw_y);
    if (e.captive == 1 || !unit_awake(e)) b *= 0.6f;
    float r = b, g = b, bl = b;
    bool plain_alpha = false;
    // Only one tint applies: captive state 3 goes before a shield, and a shield before plague.
    if (e.captive == 3) {
        r = 1.2f * b;
        g = 0.55f * b;
        bl = 0.55f * b;
        plain_alpha = true;
    } else if (e.shield > 0.0f) {
        r = 0.85f * b;
        g = 0.85f * b;
        bl = 0.8f * b;
    } else if (e.plague > 0.0f) {
        r = 0.75f * b;
        g = 1.15f * b;
        bl = 0.6f * b;
    }
    std::array<uint8_t, 4> c = {colour_byte(std::clamp(r, 0.0f, 1.0f)), colour_byte(std::clamp(g, 0.0f, 1.0f)),
                                colour_byte(std::clamp(bl, 0.0f, 1.0f)), 255};
    // About 35 percent opacity for an invisible unit; captive state 3 stays fully opaque.
    if (!plain_alpha && e.invis > 0.0f) c[3] = 89;
    float lava = glow.empty() ? 0.0f : sample_grid(glow, e.draw_x, e.draw_y) * 255.0f;
    // Written as a negated test so that NaN also becomes 0.
    if (!(lava > 0.0f)) lava = 0.0f;
    // Adds the glow on top of the shaded colour and stops at 255. The factors make it warm: a lava
    // value of 50 adds 65 to red, 28 to green and 5 to blue. Alpha is left alone.
    const auto add = [&](uint8_t v, float k) {
        return static_cast<uint8_t>(sat_cast<int32_t>(std::min(255.0f, static_cast<float>(v) + k * lava)));
    };
    c[0] = add(c[0], 1.3f);
    c[1] = add(c[1], 0.56f);
    c[2] = add(c[2], 0.1f);
    return c;
}

void push_unit(MeshData& mesh, const Game& game, const Ent& e, Vec3 right, Vec3 n, Vec2 toward,
               std::span<const float> glow, float t) {
    const float fx = std::cos(e.dir), fz = std::sin(e.dir);
    // The angle between the unit's heading and `toward`: 0 when they agree, near pi when they are
    // opposed, and the sign tells the side.
    const float a = std::atan2(fx * right.x + fz * right.z, fx * toward.x + fz * toward.y);
    const bool mirrored = a < 0.0f;
    const float m = mirrored ? -1.0f : 1.0f;
    // Steps of 45 degrees give five pictures, 0 to 4, and mirroring supplies the other side. An
    // angle of -1.7 becomes 2.16 steps, hence facing 2, mirrored.
    uint32_t facing = static_cast<uint32_t>(std::clamp(round_i32(std::fabs(a / 0.7853982f)), 0, 4));
    if (e.captive != 0) facing = 0;
    // Two levels share a tier: 1 and 2 give 0, 3 and 4 give 1, and 9 upwards gives 4. Level 0 is
    // handled apart because the unsigned subtraction would wrap and pick the top tier.
    const uint32_t tier = e.level == 0 ? 0u : std::min((e.level - 1) / 2, 4u);
    // Each facing has five tiers, and each tier a normal row and a flash row. Facing 2, tier 3
    // with flash is row 2 * 13 + 1 = 27.
    const uint32_t row = 2 * (5 * facing + tier) + (e.flash > 0.07f ? 1u : 0u);
    // A kind past the last column shows the last one instead of reading outside the sheet.
    const uint32_t column = std::min<uint32_t>(static_cast<uint32_t>(e.kind), unit_kind_count - 1);
    // Cells are 12 wide and 12 high in a sheet of 372 by 600, so 31 columns and 50 rows. A sheet
    // of another size needs these numbers changed.
    float u_left = 12.0f * static_cast<float>(column) / 372.0f;
    float u_right = (12.0f * static_cast<float>(column) + 12.0f) / 372.0f;
    const float v_top = 12.0f * static_cast<float>(row) / 600.0f;
    const float v_bottom = (12.0f * static_cast<float>(row) + 12.0f) / 600.0f;
    // Mirrors through the texture, so the corners keep their order and the quad its winding.
    if (mirrored) std::swap(u_left, u_right);

    const Pose pose = unit_pose(e, m, t);
    const std::array<uint8_t, 4> c = unit_colour(game, e, glow);
    const uint32_t colour = pack(c[0], c[1], c[2], c[3]);
    const float s = unit_picture_size(e.kind);
    const Vec3 foot = Vec3{e.draw_x, pose.lift, e.draw_y} + n * 0.45f + right * (m * pose.shift);
    const float cr = std::cos(pose.roll), sr = std::sin(pose.roll);
    // Relative to the foot, the picture reaches 0.6 to each side, 1.1 up and 0.1 down, times its
    // size. The roll turns about the foot, and the corner order matches the texture corners passed
    // to push_quad.
    const std::array<Vec2, 4> local = {Vec2{-0.6f * s * pose.sx, 1.1f * s * pose.sy}, Vec2{0.6f * s * pose.sx, 1.1f * s * pose.sy},
                                       Vec2{0.6f * s * pose.sx, -0.1f * s * pose.sy},
                                       Vec2{-0.6f * s * pose.sx, -0.1f * s * pose.sy}};
    std::array<Vec3, 4> corners;
    for (int i = 0; i < 4; ++i) {
        const float u = local[i].x * cr - local[i].y * sr;
        const float v = local[i].x * sr + local[i].y * cr;
        corners[i] = foot + right * u + Vec3{0.0f, v, 0.0f};
    }
    push_quad(mesh, corners, {Vec2{u_left, v_top}, Vec2{u_right, v_top}, Vec2{u_right, v_bottom}, Vec2{u_left, v_bottom}},
              {colour, colour, colour, colour}, {n, n, n, n});
}

}  // namespace

bool unit_drawable(const Ent& e) {
    return e.alive && !e.held && std::isfinite(e.draw_x) && std::isfinite(e.draw_y);
}

bool unit_awake(const Ent& e) { return !(e.job.kind == JobKind::Sleep && !e.moving); }

// Judged by the tile of the unit's real position, not its drawn one. An empty explored list means
// there is no fog. Otherwise the player's own units always show, while heroes and other sides need
// a visible tile.
bool unit_in_sight(const Map& map, const Ent& e) {
    const TileIndex k = tile_at(e.x, e.y);
    if (!tile_shown(map, k)) return false;
    if (map.explored.empty()) return true;
    if (!e.hero && e.side == player_side) return true;
    return k < map.visible.size() && map.visible[k];
}

float unit_picture_size(UnitKind kind) {
    switch (kind) {
    case UnitKind::Ogre:
    case UnitKind::Paladin:
    case UnitKind::Jailer:
    case UnitKind::Gargoyle: return 0.8f;
    case UnitKind::Chainbreaker:
    case UnitKind::Wyrm:
    case UnitKind::Giant: return 1.0f;
    default: return 0.62f;
    }
}

// Positions outside the map, or past the end of the tile list, count as plain floor.
float unit_floor_height(const Map& map, float x, float y, float on_bridge, float off) {
    const int64_t cx = to_i64(static_cast<double>(std::trunc(x)));
    const int64_t cy = to_i64(static_cast<double>(std::trunc(y)));
    const MapSize size = map_size();
    if (cx < 0 || cy < 0 || static_cast<uint64_t>(cx) >= size.w || static_cast<uint64_t>(cy) >= size.h) return off;
    const TileIndex i = static_cast<TileIndex>(cy) * size.w + static_cast<TileIndex>(cx);
    if (i >= map.t.size()) return off;
    const TileKind k = map.t[i].k;
    return (k == TileKind::Bridge || k == TileKind::LavaBridge || k == TileKind::Drawbridge) ? on_bridge : off;
}

void draw_units(Gfx& gfx, const Game& game, const Cam& cam, TextureId sprites, std::span<const float> lava_glow,
                float time, const std::function<void(const WorldBox&)>& light_group,
                const std::function<void()>& depth_first) {
    if (game.ents.empty()) return;
    const ViewAxis axis = view_axis();
    const Vec3 n{axis.x, axis.y, axis.z};
    // Lies in the ground plane at right angles to d below, so the pictures stand upright however
    // steep the view is.
    const Vec3 right = normalise_or_zero({std::cos(cam.yaw), 0.0f, -std::sin(cam.yaw)});
    const Vec3 d = normalise_or_zero({std::sin(cam.yaw), 0.0f, std::cos(cam.yaw)});
    const Vec2 toward{d.x, d.z};

    // Each unit's block of tiles, clamped so that no drawn position overflows the key.
    const auto block_of = [](float v) {
        return static_cast<int64_t>(std::clamp(std::floor(v / unit_group_tiles), -1.0e6f, 1.0e6f));
    };
    std::vector<std::pair<int64_t, const Ent*>> placed;
    placed.reserve(game.ents.size());
    for (const Ent& e : game.ents) {
        if (!unit_drawable(e) || !unit_in_sight(game.map, e)) continue;
        // One key for both coordinates: the clamped x block spans about two million values, less
        // than the factor of four million, so two blocks never share a key, and the result fits
        // easily in 64 bits.
        placed.push_back({block_of(e.draw_y) * 4000000 + block_of(e.draw_x), &e});
    }
    // Stable, so units of one block keep their list order from frame to frame.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    struct Group {
        float towards_eye = 0.0f;
        WorldBox box;
        std::vector<MeshData> meshes;
    };
    std::vector<Group> groups;
    for (size_t first = 0; first < placed.size();) {
        size_t end = first;
        while (end < placed.size() && placed[end].first == placed[first].first) ++end;
        Group group;
        MeshData mesh;
        mesh.texture = sprites;
        const size_t batch = std::min<size_t>(end - first, units_per_mesh);
        mesh.vertices.reserve(batch * 4);
        mesh.indices.reserve(batch * 6);
        bool any = false;
        for (size_t k = first; k < end; ++k) {
            // Marks where this unit's vertices begin, so the box grows by the new quad alone.
            const size_t before = mesh.vertices.size();
            push_unit(mesh, game, *placed[k].second, right, n, toward, lava_glow, time);
            grow_box(group.box, any, std::span<const MeshVertex>(mesh.vertices).subspan(before));
            // A full mesh is closed and a new one begun; a crowded block becomes several meshes
            // under one box.
            if (mesh.vertices.size() >= units_per_mesh * 4) {
                group.meshes.push_back(std::move(mesh));
                mesh = MeshData{};
                mesh.texture = sprites;
            }
        }
        if (!mesh.vertices.empty()) group.meshes.push_back(std::move(mesh));
        const WorldBox& b = group.box;
        // The sum of both corners is twice the centre, which does not matter because the values
        // are only compared with each other.
        group.towards_eye =
            (b.low.x + b.high.x) * axis.x + (b.low.y + b.high.y) * axis.y + (b.low.z + b.high.z) * axis.z;
        if (!group.meshes.empty()) groups.push_back(std::move(group));
        first = end;
    }
    // Nearest the eye first: the pictures they hide fail the depth test before they are shaded.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.towards_eye > b.towards_eye; });
    // With this callback set, all meshes are submitted twice in the same order: once here after
    // the callback, then again below with their lights.
    if (depth_first) {
        depth_first();
        for (const Group& group : groups)
            for (const MeshData& mesh : group.meshes) gfx.draw_mesh(mesh);
    }
    for (const Group& group : groups) {
        // Must come before the block's meshes, as it receives the box that its lights have to
        // reach.
        if (light_group) light_group(group.box);
        for (const MeshData& mesh : group.meshes) gfx.draw_mesh(mesh);
    }
}

void draw_unit_crowns(Gfx& gfx, const Game& game, float t, const Mat4* view) {
    const ViewAxis axis = view_axis();
    // Eight starts 45 degrees apart, each followed by a chord of the same angle, form a closed
    // ring that turns with t.
    static constexpr std::array<float, 8> starts = {0.0f, 0.785f, 1.57f, 2.355f, 3.14f, 3.925f, 4.71f, 5.495f};
    for (const Ent& e : game.ents) {
        if (!unit_drawable(e) || e.captive != 0 || e.level < 9 || !unit_awake(e)) continue;
        // The crown stands at most 0.5 towards the eye, up to 1.12 pictures (at most 1) over its
        // hover; the ground ring reaches 0.45.
        if (!can_be_seen(view, reach_around(e.draw_x, e.draw_y, 1.0f, -0.5f, 2.5f))) continue;
        const Tint4 c = e.hero ? Tint4{0.8f, 0.9f, 1.0f, 0.8f} : Tint4{1.0f, 0.8f, 0.3f, 0.8f};
        const float cx = e.draw_x + 0.5f * axis.x, cz = e.draw_y + 0.5f * axis.z;
        // The middle height of a flyer in unit_pose. Sleepers were skipped above, so each flyer
        // here is in the air.
        const float hover = is_flyer(e.kind) ? 0.45f : 0.0f;
        // The factor 1.12 is just over the picture's top at 1.1 times its size, so the crown
        // clears the head at any size.
        const float h = 0.5f * axis.y + hover + 1.12f * unit_picture_size(e.kind) + 0.02f * std::sin(e.anim + 2.0f * t);
        for (float a : starts) {
            const float a0 = t + a, a1 = t + a + 0.785f;
            draw_thick_line_3d(gfx, {cx + 0.12f * std::cos(a0), h, cz + 0.12f * std::sin(a0)},
                               {cx + 0.12f * std::cos(a1), h, cz + 0.12f * std::sin(a1)}, c, 0.025f);
        }
        // From level 10 a disc marks the ground at the unit's own spot, without the crown's step
        // towards the eye. It is raised to 0.045 on bridges and 0.015 elsewhere.
        if (e.level >= 10) {
            const float y = unit_floor_height(game.map, e.draw_x, e.draw_y, 0.045f, 0.015f);
            draw_disc_3d(gfx, {e.draw_x, y, e.draw_y}, Tint4{c.r, c.g, c.b, 0.18f}, 16, 0.42f + 0.03f * std::sin(3.0f * t));
        }
    }
}

}  // namespace bm
