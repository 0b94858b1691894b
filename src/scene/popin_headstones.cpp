// popin_headstones: the pop-in scale applied to the room furniture's boxes and lines, and the
// headstone of graveyards and graves.
#include "scene/popin_headstones.h"

#include "model/thread_state.h"

namespace bm {

// Scales boxes and ribbons about one centre, so that a piece of furniture can grow in place.
// Positions go through popin_point and sizes and widths through popin_factor; using just one of
// them would pull the parts of a piece apart or push them into each other. The scale is read anew
// on each call, so it must stay unchanged while a piece is drawn.
Vec3 popin_point(Vec3 p) {
    const PopinScale ps = popin_scale();
    if (!ps.on) return p;
    return {ps.kx + ps.s * (p.x - ps.kx), ps.ky + ps.s * (p.y - ps.ky), ps.kz + ps.s * (p.z - ps.kz)};
}

float popin_factor() {
    const PopinScale ps = popin_scale();
    return ps.on ? ps.s : 1.0f;
}

void draw_popin_box(Gfx& gfx, Vec3 centre, Vec3 size, Tint4 colour) {
    draw_box_3d(gfx, popin_point(centre), size * popin_factor(), colour);
}

void draw_popin_line(Gfx& gfx, Vec3 a, Vec3 b, Tint4 colour, float width) {
    draw_thick_line_3d(gfx, popin_point(a), popin_point(b), colour, width * popin_factor());
}

Tint4 tinted(float r, float g, float b, float tint) {
    return {r / 255.0f * tint, g / 255.0f * tint, b / 255.0f * tint, 1.0f};
}

Tint4 plain(float r, float g, float b, float a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

void draw_stone_prop(Gfx& gfx, Vec3 base, uint32_t seed, float tint, float scale) {
    // The remainder 0, 1 or 2 gives a shift of -0.04, 0 or 0.04.
    const float d = static_cast<float>((seed >> 3) % 3) * 0.04f - 0.04f;
    const float x = base.x + d;
    draw_popin_box(gfx, {x, base.y + 0.2f * scale, base.z}, Vec3{0.24f, 0.4f, 0.08f} * scale,
                   tinted(110, 108, 112, tint));
    draw_popin_box(gfx, {x, base.y + 0.42f * scale, base.z}, Vec3{0.16f, 0.06f, 0.08f} * scale,
                   tinted(120, 118, 122, tint));
    // At scale 1 the plaque's back meets the slab's front face, 0.04 from the centre.
    draw_popin_box(gfx, {x, base.y + 0.28f * scale, base.z + 0.045f}, Vec3{0.06f, 0.16f, 0.01f} * scale,
                   tinted(60, 58, 62, tint));
}

}  // namespace bm
