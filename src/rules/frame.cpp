// frame: the per-frame entry that turns frame time into fixed steps and ages the visuals.
#include "rules/frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "base/rng.h"
#include "model/feedback.h"
#include "rules/step.h"

namespace bm {
namespace {

// Everything here is presentation: it draws only from the visual generator.
struct TrailStyle {
    // Height of the flight arc at mid-flight, as a share of the ground distance covered: 0.22 over
    // 10 tiles lifts the shot 2.2 at halfway.
    float arc = 0.0f;
    // Trail particles per second for an effect of scale 1; the effect's scale multiplies it.
    float per_second = 0.0f;
    uint8_t kind = 0;
    Rgba colour{};
    // Upward speed given to each trail particle at birth.
    float rise = 0.2f;
    // Multiplied by the square root of the effect's scale, so size grows more slowly than particle
    // count.
    float size = 0.0f;
    float life = 0.0f;
};

// Styles 1-10, then the default for style 0 and anything above 10.
constexpr std::array<TrailStyle, 11> trail_styles = {{
    {0.04f, 0.0f, 0, {0, 0, 0, 0}, 0.2f, 0.0f, 0.0f},
    {0.22f, 30.0f, 1, {70, 70, 76, 255}, 0.3f, 0.1f, 0.9f},
    {0.12f, 70.0f, 0, {255, 150, 40, 255}, 0.2f, 0.045f, 0.9f},
    {0.0f, 45.0f, 0, {200, 70, 255, 255}, 0.2f, 0.035f, 1.0f},
    {0.0f, 35.0f, 4, {255, 240, 150, 255}, 0.2f, 0.03f, 0.8f},
    {0.0f, 40.0f, 0, {255, 170, 90, 255}, 0.2f, 0.03f, 0.9f},
    {0.0f, 45.0f, 2, {90, 200, 255, 255}, 0.2f, 0.03f, 0.7f},
    {0.0f, 45.0f, 0, {255, 90, 220, 255}, 0.2f, 0.035f, 0.9f},
    {0.04f, 0.0f, 0, {0, 0, 0, 0}, 0.2f, 0.0f, 0.0f},
    {0.04f, 0.0f, 0, {0, 0, 0, 0}, 0.2f, 0.0f, 0.0f},
    {0.0f, 12.0f, 0, {180, 210, 230, 255}, 0.2f, 0.03f, 0.6f},
}};

const TrailStyle& trail_style(uint8_t style) {
    // Style n sits at index n - 1, so index 10 is reached only by the fallback.
    return style >= 1 && style <= 10 ? trail_styles[style - 1] : trail_styles[10];
}

constexpr float pi = 3.14159265f;

bool room_for_particle(const Game& game) { return game.particles.size() <= max_particles - 1; }

// Draws come from one shared sequence, so their number and order decide what follows. Callers put
// them in named locals where several feed one call, because the language does not fix the order in
// which function arguments are evaluated.
float draw(Game& game) { return rng_real(game.fx_rng); }

// floor(m), plus one when the fraction beats a draw; the draw is always taken.
uint64_t stochastic_count(Game& game, float m) {
    // For m = 2.3 the count is 2, or 3 when the draw is below 0.3, so rates under one per frame
    // still come out right on average.
    float whole = std::floor(m);
    float u = draw(game);
    uint64_t n = to_u64(static_cast<double>(whole));
    if (m - whole > u && n < UINT64_MAX) ++n;
    return n;
}

// Wall kinds: no bolt lies on the floor of such a tile, and a bolt stuck in one stays only while
// the tile remains one of these.
bool is_solid(TileKind k) {
    return k == TileKind::Rock || k == TileKind::Earth || k == TileKind::Gold || k == TileKind::Silver ||
           k == TileKind::Ruby || k == TileKind::Diamond || k == TileKind::Steel;
}
bool is_liquid(TileKind k) { return k == TileKind::Water || k == TileKind::Lava; }

// The tile under a map point when it lies on the map.
const Tile* tile_under(const Game& game, float x, float y) {
    // Negated comparisons also turn away NaN, and the test must precede truncation, which would
    // bring -0.4 to tile 0.
    if (!(x >= 0.0f) || !(y >= 0.0f)) return nullptr;
    int32_t tx = to_i32(x), ty = to_i32(y);
    if (static_cast<uint64_t>(tx) >= game.map.w || static_cast<uint64_t>(ty) >= game.map.h) return nullptr;
    // Tiles are stored row by row; the pointer holds only as long as the map's tile vector is not
    // resized.
    return &game.map.t[static_cast<size_t>(ty) * game.map.w + static_cast<size_t>(tx)];
}

// Ground explored earlier passes even when it is not visible at present. An empty explored table
// counts as a wholly explored map, while an index past the end of a filled one counts as
// unexplored.
bool seen_now(const Game& game, size_t tile) {
    bool explored = game.map.explored.empty() || (tile < game.map.explored.size() && game.map.explored[tile]);
    bool visible = tile < game.map.visible.size() && game.map.visible[tile];
    return explored || visible;
}

// Drops the particle silently when the list is full, so callers need no check of their own.
void push_particle(Game& game, const Particle& p) {
    if (room_for_particle(game)) game.particles.push_back(p);
}

void add_ground_mark(Game& game, const Particle& p) {
    // Marks are appended, so the front one is the oldest; it gives way to the new one when the
    // list is full.
    if (game.ground_marks.size() >= max_ground_marks) game.ground_marks.erase(game.ground_marks.begin());
    game.ground_marks.push_back(p);
}

// Leaves the velocity at the particle's defaults; callers that want movement, or a direction for a
// stuck bolt, set vx, vy and vz afterwards.
Particle still(float x, float y, float z, float life, Rgba colour, float size, uint8_t kind) {
    Particle p;
    p.x = x;
    p.y = y;
    p.z = z;
    p.life = life;
    p.colour = colour;
    p.size = size;
    p.kind = kind;
    return p;
}

void burst(Game& game, uint8_t kind, float x, float y, float z, uint32_t count, Rgba colour, float spread, float rise,
           float life, float size) {
    spawn_particles(game, kind, Point3{x, y, z}, count, colour, spread, rise, life, size);
}

void scorch(Game& game, float x, float y, float life, float size) {
    // Kind 7 lies flat at height 0, so age_ground_marks removes it without a splash once its tile
    // turns liquid.
    add_ground_mark(game, still(x, y, 0.0f, life, Rgba{0, 0, 0, 0}, size, 7));
}

// A bolt that came down at p: a splash in liquid, nothing on rock, else it sticks in the ground.
void land(Game& game, float px, float py, float dx, float dy, float scale) {
    const Tile* t = tile_under(game, px, py);
    if (!t) return;
    if (is_liquid(t->k)) {
        spawn_splash(game, static_cast<uint8_t>(t->k), px, py, scale, dx, dy);
        return;
    }
    if (is_solid(t->k)) return;
    // Downward slope of the stuck bolt, between 0.6 and 1.2 for draws from 0 to 1. Dividing by n
    // gives a direction of length one: with dx = 1, dy = 0 and a draw of 0.5, k is -0.9 and the
    // direction about (0.74, 0, -0.67).
    float k = -(0.6f + 0.6f * draw(game));
    float n = std::sqrt(1.0f + k * k);
    // Height 0.04 stays under the 0.1 by which age_ground_marks tells bolts in walls from bolts in
    // the floor. The velocity fields hold the bolt's direction here, as ground marks do not move.
    Particle p = still(px, py, 0.04f, 300.0f, Rgba{0, 0, 0, 0}, 1.0f, 6);
    p.vx = dx / n;
    p.vy = dy / n;
    p.vz = k / n;
    add_ground_mark(game, p);
}

void impact(Game& game, const VisualEffect& e) {
    float x = e.x1, y = e.y1, z = e.z1;
    float ddx = e.x1 - e.x0, ddy = e.y1 - e.y0;
    // The lower bound avoids dividing by zero when an effect starts and ends at the same point;
    // its direction is then (0, 0).
    float len = std::max(std::sqrt(ddx * ddx + ddy * ddy), 0.01f);
    float dx = ddx / len, dy = ddy / len;
    float scale = e.scale;
    switch (e.style) {
        case 1: {
            // About a third of these shots leave a bolt behind, 0.1 to 0.9 tiles past the aim
            // point and shifted by up to half a tile on each axis.
            if (!(draw(game) < 0.35f)) break;
            float along = 0.1f + 0.8f * draw(game);
            float ox = draw(game) - 0.5f;
            float oy = draw(game) - 0.5f;
            land(game, x + dx * along + ox, y + dy * along + oy, dx, dy, scale);
            break;
        }
        case 2:
            push_particle(game, still(x, y, 0.2f, 0.3f, Rgba{255, 200, 120, 255}, scale * 0.7f, 8));
            push_particle(game, still(x, y, 0.05f, 0.4f, Rgba{220, 200, 170, 255}, 1.6f, 9));
            burst(game, 3, x, y, 0.2f, 16, Rgba{84, 70, 64, 255}, 3.0f, 3.5f, 1.6f, 0.07f);
            burst(game, 3, x, y, 0.2f, 6, Rgba{120, 92, 70, 255}, 2.5f, 3.0f, 1.4f, 0.05f);
            burst(game, 2, x, y, 0.2f, 12, Rgba{255, 200, 100, 255}, 4.0f, 2.5f, 0.6f, 0.03f);
            burst(game, 1, x, y, 0.45f, 10, Rgba{80, 80, 86, 255}, 0.8f, 0.6f, 2.4f, 0.23f);
            scorch(game, x, y, 20.0f, 0.6f);
            break;
        case 3:
            push_particle(game, still(x, y, 0.15f, 0.45f, Rgba{255, 170, 60, 255}, scale * 0.9f, 8));
            push_particle(game, still(x, y, 0.05f, 0.5f, Rgba{255, 120, 40, 255}, scale * 1.4f, 9));
            burst(game, 0, x, y, 0.15f, to_u32(scale * 24.0f), Rgba{255, 140, 40, 255}, scale * 2.8f, 3.0f, 1.2f,
                  0.05f);
            burst(game, 2, x, y, 0.15f, 10, Rgba{255, 230, 120, 255}, 3.5f, 2.5f, 0.7f, 0.035f);
            burst(game, 1, x, y, 0.45f, 8, Rgba{70, 60, 60, 255}, 0.6f, 0.7f, 2.2f, 0.2f);
            scorch(game, x, y, 25.0f, scale * 0.7f);
            break;
        case 4: burst(game, 0, x, y, z, 14, Rgba{190, 70, 255, 255}, 1.6f, 1.5f, 0.9f, 0.04f); break;
        case 5: burst(game, 4, x, y, z, 12, Rgba{255, 240, 160, 255}, 0.8f, 0.8f, 0.8f, 0.035f); break;
        case 6: burst(game, 0, x, y, z, 14, Rgba{255, 180, 100, 255}, 1.8f, 1.5f, 0.8f, 0.035f); break;
        case 7:
            burst(game, 2, x, y, z, 16, Rgba{110, 210, 255, 255}, 2.5f, 2.0f, 0.7f, 0.035f);
            push_particle(game, still(x, y, z, 0.2f, Rgba{150, 220, 255, 255}, 0.4f, 8));
            break;
        case 8: burst(game, 0, x, y, z, 14, Rgba{255, 100, 220, 255}, 1.8f, 1.5f, 0.9f, 0.04f); break;
        case 9: {
            burst(game, 3, x, y, z, 3, Rgba{110, 90, 80, 255}, 0.8f, 1.0f, 0.8f, 0.04f);
            // The bolt stays at the height where it hit, raised by up to 0.2. Above 0.1 it is
            // later treated as stuck in a wall, and its direction is used to find that wall.
            Particle p = still(x, y, z + 0.2f * draw(game), 300.0f, Rgba{0, 0, 0, 0}, 1.0f, 6);
            p.vx = dx;
            p.vy = dy;
            p.vz = -0.08f;
            add_ground_mark(game, p);
            break;
        }
        case 10: {
            // A shot that passes higher flies further: at z = 0.4 it comes down 0.8 to 2.2 tiles
            // beyond the aim point.
            float distance = 0.2f + 1.5f * std::max(z, 0.0f) + 1.4f * draw(game);
            // Sideways drift of up to 0.45 tiles, applied along (-dy, dx), the perpendicular of
            // the flight.
            float s = (draw(game) - 0.5f) * 0.9f;
            float qx = x + dx * distance + s * -dy, qy = y + dy * distance + s * dx;
            const Tile* t = tile_under(game, qx, qy);
            // An overshoot that would end in a wall or off the map comes down at the aim point
            // instead. Liquid is accepted, as land turns it into a splash.
            if (t && !is_solid(t->k))
                land(game, qx, qy, dx, dy, scale);
            else
                land(game, x, y, dx, dy, scale);
            break;
        }
        default: burst(game, 2, x, y, z, 6, e.colour, 1.5f, 1.2f, 0.5f, 0.03f); break;
    }
}

struct TrailPoint {
    float x, y, z;
    uint8_t style;
    float scale;
};

// Places each flying effect where it will be at the end of this frame, then emits trails and
// finally impacts. It does not age the effects: update_frame does so afterwards, and ageing them
// first would count dt twice.
void fly_effects(Game& game, float dt) {
    std::vector<TrailPoint> trail;
    std::vector<VisualEffect> arrivals;
    for (const VisualEffect& e : game.effects) {
        // Written so that a life of zero is skipped too, since the division then gives infinity or
        // NaN.
        if (e.kind != 0 || !(e.age / e.life < 1.0f)) continue;
        float t1 = (e.age + dt) / e.life;
        float t = clamp_value(t1, 0.0f, 1.0f);
        float lx = e.x1 - e.x0, ly = e.y1 - e.y0;
        float x = e.x0 + lx * t, y = e.y0 + ly * t;
        // The sine is zero at both ends of the flight, so the arc does not shift the start or the
        // target.
        float z = e.z0 + (e.z1 - e.z0) * t + std::sin(pi * t) * std::sqrt(lx * lx + ly * ly) * trail_style(e.style).arc;
        trail.push_back({x, y, z, e.style, e.scale});
        // True in one frame only: with life 0.5, age 0.48 and dt 0.03, t1 is 1.02, and the effect
        // is removed at the end of that frame.
        if (t1 >= 1.0f) arrivals.push_back(e);
    }
    for (const TrailPoint& p : trail) {
        const TrailStyle& s = trail_style(p.style);
        // At 70 per second, scale 1 and a frame of 1/60 s, m is about 1.17: one particle,
        // sometimes two.
        uint64_t n = stochastic_count(game, s.per_second * dt * p.scale);
        for (uint64_t i = 0; i < n; ++i) {
            float ox = 0.06f * draw(game) - 0.03f;
            float oy = 0.06f * draw(game) - 0.03f;
            float vx = 0.6f * draw(game) - 0.3f;
            float vy = 0.6f * draw(game) - 0.3f;
            float life = s.life * (0.7f + 0.6f * draw(game));
            Particle q = still(p.x + ox, p.y + oy, p.z, life, s.colour, s.size * std::sqrt(p.scale), s.kind);
            q.vx = vx;
            q.vy = vy;
            q.vz = s.rise;
            push_particle(game, q);
        }
        // The draw comes before the room test, so a full particle list does not change how many
        // draws are taken here.
        if (p.style == 3 && draw(game) < 12.0f * dt && room_for_particle(game)) {
            Particle smoke = still(p.x, p.y, p.z, 1.2f, Rgba{60, 50, 50, 255}, 0.12f, 1);
            smoke.vz = 0.4f;
            game.particles.push_back(smoke);
        }
    }
    for (const VisualEffect& e : arrivals) impact(game, e);
}

// Picks a coordinate from 1 to size - 2, leaving out the map's border: size 10 gives 1 to 8. The
// size must be at least 3, because 2 would mean a remainder by zero; lava_embers checks this
// first.
uint32_t interior_coordinate(Game& game, uint64_t size) {
    uint64_t span = size - 2;
    if (span == 1) return 1;
    return static_cast<uint32_t>(rng_next(game.fx_rng) % span + 1);
}

void lava_embers(Game& game, float dt) {
    if (!room_for_particle(game) || game.map.w < 3 || game.map.h < 3) return;
    // The rate is for the whole map, not for each lava tile.
    uint64_t n = stochastic_count(game, 7.0f * dt);
    for (uint64_t i = 0; i < n && room_for_particle(game); ++i) {
        // Up to 16 random tiles are tried for each ember. If lava seen by the player covers 1 in
        // 16 inner tiles, a try succeeds about 64 times in 100, so maps with little lava glow
        // less.
        for (int tries = 0; tries < 16; ++tries) {
            uint32_t x = interior_coordinate(game, game.map.w);
            uint32_t y = interior_coordinate(game, game.map.h);
            size_t tile = static_cast<size_t>(y) * game.map.w + x;
            if (!seen_now(game, tile) || game.map.t[tile].k != TileKind::Lava) continue;
            float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Starts below floor level, just above the -0.3 at which move_particle lets kind 10
            // bounce.
            burst(game, 4, px, py, -0.27f, 1, Rgba{255, 115, 30, 255}, 0.15f, 0.4f, 1.4f, 0.035f);
            if (draw(game) < 0.25f) burst(game, 10, px, py, -0.27f, 1, Rgba{255, 170, 45, 255}, 0.7f, 1.1f, 0.38f, 0.028f);
            break;
        }
    }
}

void torch_smoke(Game& game, float dt) {
    std::vector<std::array<float, 3>> points;
    for (const Torch& torch : game.torches) {
        if (torch.wall >= game.map.t.size() || !seen_now(game, torch.wall)) continue;
        MapPoint c = tile_center(torch.wall);
        if (torch.stand) {
            points.push_back({c.x, c.y, 0.62f});
        } else {
            // The mask keeps the index between 0 and 3. The 0.58 below puts the flame 0.08 outside
            // the wall tile's edge, on the side the torch faces.
            const StepDir o = step_dirs[torch.dir & 3];
            const float ox = static_cast<float>(o.dx), oy = static_cast<float>(o.dy);
            points.push_back({c.x + 0.58f * ox, c.y + 0.58f * oy, 0.72f});
        }
    }
    for (const auto& [x, y, h] : points) {
        // A crowded list ends the loop before any draw, so torches late in the list are the first
        // to go without smoke.
        if (game.particles.size() >= 450) break;
        if (draw(game) < 3.0f * dt) {
            float phase = draw(game);
            float vz = 0.3f + 0.1f * draw(game);
            float life = 1.2f + 0.5f * draw(game);
            float size = 0.025f + 0.012f * draw(game);
            Particle p = still(x, y, h + 0.3f, life, Rgba{150, 140, 132, 255}, size, 12);
            // For kind 12 vx is not a speed but the phase of its sway, which keeps neighbouring
            // wisps from swinging in step.
            p.vx = phase;
            p.vz = vz;
            game.particles.push_back(p);
        }
        if (draw(game) < 0.25f * dt && room_for_particle(game)) {
            float vx = (draw(game) - 0.5f) * 0.3f;
            float vy = (draw(game) - 0.5f) * 0.3f;
            Particle p = still(x, y, h + 0.23f, 0.9f, Rgba{255, 170, 60, 255}, 0.025f, 0);
            p.vx = vx;
            p.vy = vy;
            p.vz = 0.9f;
            game.particles.push_back(p);
        }
    }
}

// Gravity changes the speed before the position is moved. On the floor, kinds 2 and 5 bounce if
// they fall faster than 1, keeping 35 percent of the speed: -2 becomes 0.7. Anything else slides,
// losing a fifth of its sideways speed per call, so the slowing depends on the frame rate.
void fall(Particle& p, float g, float dt) {
    p.vz -= g * dt;
    p.x += p.vx * dt;
    p.y += p.vy * dt;
    p.z += p.vz * dt;
    if (p.z <= 0.02f) {
        p.z = 0.02f;
        if ((p.kind == 2 || p.kind == 5) && p.vz < -1.0f) {
            p.vz *= -0.35f;
            p.vx *= 0.5f;
            p.vy *= 0.5f;
        } else {
            p.vz = 0.0f;
            p.vx *= 0.8f;
            p.vy *= 0.8f;
        }
    }
}

// Moves one particle by the rule of its kind; kinds not listed fall with full gravity. Expired
// particles are left in place here, as floating_blobs still has to see them.
void move_particle(Particle& p, float dt) {
    p.age += dt;
    switch (p.kind) {
        case 0: fall(p, 2.1f, dt); break;
        // Smoke: it drifts without gravity, slows sideways and swells by 0.35 per second.
        case 1:
            p.x += p.vx * dt;
            p.y += p.vy * dt;
            p.z += p.vz * dt;
            p.vx *= 1.0f - dt;
            p.vy *= 1.0f - dt;
            p.size += 0.35f * dt;
            break;
        case 4:
            p.x += p.vx * dt;
            p.y += p.vy * dt;
            p.z += p.vz * dt;
            break;
        case 8:
        case 9: break;
        // Falls to -0.3 instead of the usual floor, to suit embers born in lava below floor level.
        case 10:
            p.vz -= 4.5f * dt;
            p.x += p.vx * dt;
            p.y += p.vy * dt;
            p.z += p.vz * dt;
            if (p.z <= -0.3f) {
                p.z = -0.3f;
                if (p.vz < -0.6f) {
                    p.vz *= -0.3f;
                    p.vx *= 0.55f;
                    p.vy *= 0.55f;
                } else {
                    p.vz = 0.0f;
                    p.vx *= 0.65f;
                    p.vy *= 0.65f;
                }
            }
            break;
        case 11:
            p.x += p.vx * 0.05f * dt;
            p.y += p.vy * 0.05f * dt;
            break;
        case 12: {
            p.z += p.vz * dt;
            // The sway depends on age and on the phase kept in vx; y takes 0.6 of it, so the wisp
            // swings along one slanted line.
            float s = std::sin(3.0f * p.age + 50.0f * p.vx) * 0.06f * dt;
            p.x += s;
            p.y += 0.6f * s;
            break;
        }
        default: fall(p, 6.0f, dt); break;
    }
}

// Needs to run after the particles have aged and before the expired ones are erased: that is the
// one moment when a spent blob can be seen and given its closing burst.
void floating_blobs(Game& game, float dt) {
    std::vector<std::pair<MapPoint, bool>> blobs;
    // Positions are copied first because the bursts below add to the same particle list, which may
    // move its storage.
    for (const Particle& p : game.particles)
        if (p.kind == 11) blobs.push_back({MapPoint{p.x, p.y}, p.age >= p.life});
    for (const auto& [at, spent] : blobs) {
        if (!spent) {
            if (!(draw(game) < 9.0f * dt)) continue;
            burst(game, 0, at.x, at.y, -0.24f, 1, Rgba{255, 140, 40, 255}, 0.2f, 0.9f, 0.6f, 0.025f);
            if (draw(game) < 0.35f && room_for_particle(game)) {
                Particle puff = still(at.x, at.y, -0.24f, 0.7f, Rgba{90, 60, 45, 255}, 0.06f, 1);
                puff.vz = 0.45f;
                game.particles.push_back(puff);
            }
        } else {
            burst(game, 0, at.x, at.y, -0.24f, 5, Rgba{255, 150, 50, 255}, 0.5f, 1.2f, 0.7f, 0.03f);
            Particle puff = still(at.x, at.y, -0.24f, 0.8f, Rgba{70, 45, 35, 255}, 0.08f, 1);
            puff.vz = 0.5f;
            push_particle(game, puff);
        }
    }
}

void age_ground_marks(Game& game, float dt) {
    struct Splash {
        TileKind kind;
        Particle mark;
    };
    std::vector<Splash> splashes;
    for (Particle& m : game.ground_marks) {
        m.age += dt;
        // The point probed lies 0.08 ahead along the bolt's direction, inside the wall it struck,
        // since the bolt's own position may still be in the open tile before it.
        if (m.kind == 6 && m.z > 0.1f) {
            // A bolt stuck in a wall falls out once the wall is gone.
            const Tile* t = tile_under(game, m.x + 0.08f * m.vx, m.y + 0.08f * m.vy);
            if (!t || !is_solid(t->k)) m.age = m.life;
            continue;
        }
        const Tile* t = tile_under(game, m.x, m.y);
        if (t && is_liquid(t->k)) {
            // Setting the age to the full life marks it for the erase after the loop; only bolts
            // also leave a splash.
            m.age = m.life;
            if (m.kind == 6) splashes.push_back({t->k, m});
        }
    }
    std::erase_if(game.ground_marks, [](const Particle& m) { return m.age >= m.life; });
    // Works from copies taken in the loop, so the marks they came from can already be gone.
    for (const Splash& s : splashes) spawn_splash(game, static_cast<uint8_t>(s.kind), s.mark.x, s.mark.y, 0.5f, s.mark.vx, s.mark.vy);
}

}  // namespace

uint32_t take_steps(float& step_acc, float dt) {
    // Time beyond the backlog limit is dropped, so after a long stall the game falls behind rather
    // than running a flood of steps.
    step_acc = std::min(step_acc + dt, step_backlog_max);
    uint32_t steps = 0;
    // Repeated single-precision subtraction, as the remainder is carried to the next frame.
    while (step_acc >= step_seconds) {
        step_acc -= step_seconds;
        ++steps;
    }
    return steps;
}

// Runs the fixed steps due, then advances the visuals by the frame's own dt. Outside session mode
// 2 no time is gathered and queued commands stay queued, but step_simulation is still called with
// zero steps and the visuals still move.
void update_frame(Game& game, float dt, StepBudget budget) {
    std::vector<Command> commands;
    uint32_t steps = 0;
    if (game.session_mode == 2) {
        steps = take_steps(game.step_acc, dt);
        commands = std::move(game.commands);
        // A moved-from vector has no promised content, so it is cleared to keep commands from
        // being run twice.
        game.commands.clear();
    }
    if (budget.more == nullptr || steps <= 1) {
        step_simulation(game, commands, steps);
    } else {
        // One step at a time, as the commands go before the first: the same steps as all at once.
        step_simulation(game, commands, 1);
        const std::vector<Command> none;
        for (uint32_t done = 1; done < steps; ++done) {
            if (!budget.more(budget.context)) {
                // Hands back the time of the steps not run: with 5 due and 2 done, three steps'
                // worth returns to the accumulator, up to the backlog limit.
                game.step_acc = std::min(game.step_acc + static_cast<float>(steps - done) * step_seconds,
                                         step_backlog_max);
                break;
            }
            step_simulation(game, none, 1);
        }
    }

    // Comes after the steps, so markers are judged by the tick just reached.
    std::erase_if(game.debug_markers, [&](const DebugMarker& d) { return d.expires <= game.tick; });
    fly_effects(game, dt);
    lava_embers(game, dt);
    torch_smoke(game, dt);
    // Particles born in the three calls above are moved by this frame's full dt too; those from
    // floating_blobs first move next frame.
    for (Particle& p : game.particles) move_particle(p, dt);
    floating_blobs(game, dt);
    std::erase_if(game.particles, [](const Particle& p) { return p.age >= p.life; });
    age_ground_marks(game, dt);
    // Effects age only now, because fly_effects has already counted this dt on top of the old age.
    for (VisualEffect& e : game.effects) e.age += dt;
    std::erase_if(game.effects, [](const VisualEffect& e) { return e.age >= e.life; });
}

}  // namespace bm
