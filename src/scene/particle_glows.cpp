// particle_glows: every alpha follows the particle's age alone.
#include "scene/particle_glows.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "scene/immediate_shapes.h"
#include "scene/picking.h"

namespace bm {

namespace {


void draw_ring(Gfx& gfx, const Particle& p, Tint4 colour, float r) {
    const std::array<std::array<float, 2>, 33>& ring = ring32_cos_sin();
    for (size_t k = 0; k < 32; ++k) {
        draw_thick_line_3d(gfx, {p.x + r * ring[k][0], p.z, p.y + r * ring[k][1]},
                           {p.x + r * ring[k + 1][0], p.z, p.y + r * ring[k + 1][1]}, colour, 0.035f);
    }
}

}  // namespace

float particle_fraction(const Particle& particle) {
    if (!(particle.life > 0.0f)) return 1.0f;
    const float v = particle.age / particle.life;
    if (std::isnan(v)) return 1.0f;
    return std::clamp(v, 0.0f, 1.0f);
}

void draw_particle_glow(Gfx& gfx, const Particle& p) {
    const float v = particle_fraction(p);
    const float w = 1.0f - v;
    const float r = static_cast<float>(p.colour[0]) / 255.0f;
    const float g = static_cast<float>(p.colour[1]) / 255.0f;
    const float b = static_cast<float>(p.colour[2]) / 255.0f;
    const Vec3 at{p.x, p.z, p.y};
    switch (p.kind) {
        case 0:
        case 2:
        case 4:
        case 10: {
            const float edge = (1.0f - 0.6f * v) * p.size;
            draw_box_3d(gfx, at, {edge, edge, edge}, {r, g, b, 1.0f - v * v});
            return;
        }
        case 1: draw_sphere_3d(gfx, at, p.size, {r, g, b, 0.14f * w}); return;
        case 8: {
            // Grows to twice its first size over its life.
            const float radius = 0.3f * (1.0f + v) * p.size;
            draw_sphere_3d(gfx, at, 0.6f * radius, {1.0f, 0.95f, 0.8f, 0.95f * w});
            draw_sphere_3d(gfx, at, radius, {r, g, b, 0.55f * w});
            return;
        }
        case 9: draw_ring(gfx, p, {r, g, b, 0.8f * w}, (v + 0.2f) * p.size); return;
        case 12: draw_box_3d(gfx, at, {p.size, p.size, p.size}, {r, g, b, 0.55f * w}); return;
        default: return;  // solid kinds are drawn with the props; the rest not at all
    }
}

void draw_particle_glows(Gfx& gfx, const Game& game, float, const Mat4* view) {
    for (const Particle& p : game.particles) {
        // A ring or a flash reaches 1.2 sizes from the particle, a cube half a size.
        const float reach = 1.3f * std::fabs(p.size) + 0.05f;
        if (!can_be_seen(view, reach_around(p.x, p.y, reach, p.z - reach, p.z + reach))) continue;
        draw_particle_glow(gfx, p);
    }
}

}  // namespace bm
