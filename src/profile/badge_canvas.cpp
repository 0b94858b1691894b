// badge_canvas: primitives, shared shapes and the atlas build.
#include "profile/badge_canvas.h"

#include <cmath>
#include <vector>

namespace bm {

namespace {

// Paints small badges as cells holding a ramp number and a shade, then turns them into coloured
// pixels in one atlas. The drawing functions overwrite whatever a cell held, so the order of calls
// is the layering. Automatic tones and outlines depend on neighbouring cells, so
// convert_badge_canvas works them out only after a painter has finished. build_badge_atlas runs
// that sequence for each slot.
constexpr uint8_t ramp_colors[22][4][3] = {
    {{0x42, 0x48, 0x5A}, {0x74, 0x7C, 0x90}, {0xA6, 0xAE, 0xBE}, {0xDE, 0xE4, 0xEE}},
    {{0x7C, 0x4C, 0x16}, {0xC4, 0x8A, 0x26}, {0xEE, 0xC0, 0x46}, {0xFF, 0xF0, 0x96}},
    {{0x4E, 0x2E, 0x1A}, {0x78, 0x4C, 0x2A}, {0x9C, 0x6A, 0x3E}, {0xC4, 0x92, 0x5C}},
    {{0x3A, 0x36, 0x40}, {0x5A, 0x54, 0x60}, {0x7C, 0x76, 0x82}, {0xA0, 0x9A, 0xA6}},
    {{0x60, 0x12, 0x18}, {0x9C, 0x22, 0x24}, {0xCC, 0x3E, 0x32}, {0xF0, 0x7A, 0x5C}},
    {{0xC4, 0x36, 0x12}, {0xF0, 0x7C, 0x1E}, {0xFF, 0xC0, 0x3C}, {0xFF, 0xF4, 0xAA}},
    {{0x16, 0x2C, 0x60}, {0x26, 0x54, 0x94}, {0x42, 0x86, 0xC6}, {0x96, 0xC8, 0xF0}},
    {{0x3C, 0x22, 0x78}, {0x6E, 0x42, 0xC4}, {0xA4, 0x78, 0xF4}, {0xE2, 0xCE, 0xFF}},
    {{0x22, 0x42, 0x1E}, {0x3A, 0x6C, 0x2A}, {0x62, 0x96, 0x3A}, {0x98, 0xCA, 0x5C}},
    {{0x78, 0x68, 0x54}, {0xB2, 0xA0, 0x80}, {0xD8, 0xCA, 0xAA}, {0xF4, 0xEC, 0xD6}},
    {{0x32, 0x1A, 0x3C}, {0x58, 0x2A, 0x64}, {0x80, 0x44, 0x8C}, {0xB0, 0x6E, 0xB6}},
    {{0x16, 0x12, 0x18}, {0x28, 0x22, 0x2A}, {0x3E, 0x36, 0x40}, {0x58, 0x50, 0x5A}},
    {{0x58, 0x24, 0x1E}, {0x86, 0x3C, 0x2C}, {0xAA, 0x58, 0x3E}, {0xCC, 0x7E, 0x5A}},
    {{0x38, 0x54, 0x2C}, {0x62, 0x8A, 0x48}, {0x8C, 0xB8, 0x66}, {0xB8, 0xDE, 0x8C}},
    {{0x32, 0x1E, 0x14}, {0x4E, 0x30, 0x1E}, {0x68, 0x44, 0x2A}, {0x86, 0x5E, 0x3C}},
    {{0x5C, 0x80, 0x96}, {0x88, 0xB0, 0xC4}, {0xB4, 0xD6, 0xE4}, {0xE8, 0xF6, 0xFC}},
    {{0x1E, 0x6E, 0x96}, {0x3C, 0xB4, 0xDC}, {0x82, 0xE6, 0xFA}, {0xDC, 0xFF, 0xFF}},
    {{0xDC, 0x78, 0x1E}, {0xFA, 0xB4, 0x32}, {0xFF, 0xDE, 0x5A}, {0xFF, 0xFA, 0xC8}},
    {{0x18, 0x1E, 0x50}, {0x28, 0x34, 0x80}, {0x42, 0x54, 0xAC}, {0x6E, 0x84, 0xD6}},
    {{0xC8, 0xC8, 0xD2}, {0xEC, 0xEC, 0xF4}, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}},
    {{0xC8, 0x50, 0x1E}, {0xFF, 0x96, 0x32}, {0xFF, 0xD2, 0x6E}, {0xFF, 0xFA, 0xDC}},
    {{0x46, 0x24, 0x14}, {0x68, 0x3A, 0x1E}, {0x86, 0x52, 0x2C}, {0xAA, 0x70, 0x42}},
};
constexpr uint8_t outline_color[3] = {18, 12, 16};

// Writes every cell whose centre passes `inside`.
template <typename Inside>
void fill_where(BadgeCanvas& c, uint8_t ramp, uint8_t shade, Inside&& inside) {
    for (int y = 0; y < badge_size; ++y) {
        for (int x = 0; x < badge_size; ++x) {
            // Shapes are measured in cells and tested at cell centres. A disc of radius 1 at (16,
            // 16) reaches the centres 15.5 and 16.5 on both axes, so it paints four cells.
            // Scanning the whole canvas means shapes need no clipping of their own.
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            if (!inside(px, py)) continue;
            c.ramp[static_cast<size_t>(y * badge_size + x)] = ramp;
            c.shade[static_cast<size_t>(y * badge_size + x)] = shade;
        }
    }
}

bool inside_canvas(int x, int y) { return x >= 0 && y >= 0 && x < badge_size && y < badge_size; }

// Outside the canvas reads as 0, the same as an empty cell.
uint8_t ramp_at(const BadgeCanvas& c, int x, int y) {
    return inside_canvas(x, y) ? c.ramp[static_cast<size_t>(y * badge_size + x)] : 0;
}

// Light from the top left: lit rims 2, the lit corner 3, inside 1, dark rims 0.
uint8_t automatic_tone(const BadgeCanvas& c, int x, int y, uint8_t r) {
    // A neighbour of another ramp counts as an edge, so touching shapes of the same ramp are
    // shaded as one. A lone 3 by 3 square gets the rows 3 2 1, 2 1 0 and 1 0 0.
    auto same = [&](int nx, int ny) { return inside_canvas(nx, ny) && ramp_at(c, nx, ny) == r; };
    const bool l = same(x - 1, y), u = same(x, y - 1), rt = same(x + 1, y), d = same(x, y + 1);
    if (rt && d) return l && u ? 1 : (l || u) ? 2 : 3;
    return l && u ? 0 : 1;
}

// Ramps 20 and 21 cause no dark rim in the empty cells beside them; badge_sparkle draws with 20.
bool casts_outline(uint8_t r) { return r != 0 && r != 20 && r != 21; }

}  // namespace

float badge_sin(float x) {
    // Reading the function pointer through a volatile forces a real library call at run time.
    // Without it the compiler could work out constant angles itself, and a last-bit difference
    // could move a cell across a shape's edge.
    float (*volatile library_sin)(float) = sinf;
    return library_sin(x);
}
float badge_cos(float x) {
    float (*volatile library_cos)(float) = cosf;
    return library_cos(x);
}

void badge_cell(BadgeCanvas& c, uint8_t ramp, uint8_t shade, int x, int y) {
    // Dropping cells off the canvas here lets rectangles, sparkles and frames run past the edge
    // without checks of their own.
    if (!inside_canvas(x, y)) return;
    c.ramp[static_cast<size_t>(y * badge_size + x)] = ramp;
    c.shade[static_cast<size_t>(y * badge_size + x)] = shade;
}

// Both corners are included: x0 = 2 and x1 = 4 paint three columns. Reversed corners paint
// nothing.
void badge_rect(BadgeCanvas& c, uint8_t ramp, uint8_t shade, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) badge_cell(c, ramp, shade, x, y);
}

void badge_disc(BadgeCanvas& c, uint8_t ramp, uint8_t shade, float cx, float cy, float r) {
    const float rr = r * r;
    fill_where(c, ramp, shade, [&](float px, float py) {
        const float dx = px - cx, dy = py - cy;
        return dx * dx + dy * dy <= rr;
    });
}

void badge_ring(BadgeCanvas& c, uint8_t ramp, uint8_t shade, float cx, float cy, float r_in, float r_out) {
    const float r0 = r_in * r_in, r1 = r_out * r_out;
    fill_where(c, ramp, shade, [&](float px, float py) {
        const float dx = px - cx, dy = py - cy;
        const float d = dx * dx + dy * dy;
        return r0 <= d && d <= r1;
    });
}

// Takes the cosine and sine of the angle and turns each offset into the ellipse's own axes, where
// a and b are the half-lengths. As y grows downwards, a positive angle turns the shape clockwise
// on screen.
void badge_ellipse_cs(BadgeCanvas& c, uint8_t ramp, uint8_t shade, float cx, float cy, float a, float b, float ca,
                      float sa) {
    fill_where(c, ramp, shade, [&](float px, float py) {
        const float dx = px - cx, dy = py - cy;
        const float u = dx * ca + dy * sa;
        const float v = dy * ca - dx * sa;
        const float ua = u / a, vb = v / b;
        return ua * ua + vb * vb <= 1.0f;
    });
}

void badge_ellipse(BadgeCanvas& c, uint8_t ramp, uint8_t shade, float cx, float cy, float a, float b, float angle) {
    badge_ellipse_cs(c, ramp, shade, cx, cy, a, b, badge_cos(angle), badge_sin(angle));
}

void badge_line(BadgeCanvas& c, uint8_t ramp, uint8_t shade, float x0, float y0, float x1, float y1, float r) {
    const float dx = x1 - x0, dy = y1 - y0;
    float len = dx * dx + dy * dy;
    // Keeps the division below finite when both ends coincide; the line then becomes a disc of
    // radius r.
    if (len < 0.000001f) len = 0.000001f;
    const float rr = r * r;
    fill_where(c, ramp, shade, [&](float px, float py) {
        float t = ((px - x0) * dx + (py - y0) * dy) / len;
        // Clamping to the segment picks its nearest point, which gives the line round ends
        // reaching r beyond each end.
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        const float ex = x0 + t * dx - px, ey = y0 + t * dy - py;
        return ex * ex + ey * ey <= rr;
    });
}

void badge_polygon(BadgeCanvas& c, uint8_t ramp, uint8_t shade, const BadgePoint* p, size_t n) {
    fill_where(c, ramp, shade, [&](float px, float py) {
        bool inside = false;
        // Starting j at the last point closes the polygon, so callers don't repeat the first one.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const float xi = p[i].first, yi = p[i].second, xj = p[j].first, yj = p[j].second;
            // Each edge crossed to the right of the centre flips the result. Comparing both ends
            // with the same strict test counts a shared corner once and skips level edges, so yj -
            // yi is never zero here.
            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside;
    });
}

void badge_polygon(BadgeCanvas& c, uint8_t ramp, uint8_t shade, std::initializer_list<BadgePoint> points) {
    badge_polygon(c, ramp, shade, points.begin(), points.size());
}

void badge_wave_fill(BadgeCanvas& c, uint8_t ramp, uint8_t shade, float xa, float xb, float yb, float base,
                     float amplitude, float k, float phase) {
    fill_where(c, ramp, shade, [&](float px, float py) {
        // Fills from the wave down to yb. The right end xb is left out, so two spans meeting at
        // the same x don't overlap.
        return xa <= px && px < xb && py < yb && base + amplitude * badge_sin(k * px + phase) <= py;
    });
}

void badge_sparkle(BadgeCanvas& c, int x, int y) {
    badge_cell(c, 20, 2, x, y);
    badge_cell(c, 20, 0, x - 1, y);
    badge_cell(c, 20, 0, x + 1, y);
    badge_cell(c, 20, 0, x, y - 1);
    badge_cell(c, 20, 0, x, y + 1);
}

void paint_badge_star(BadgeCanvas& c, uint8_t shade, float inner, float outer) {
    BadgePoint points[10];
    for (int k = 0; k < 10; ++k) {
        const float theta = static_cast<float>(k) * 3.14159265f / 5.0f;
        const float rho = k % 2 == 0 ? outer : inner;
        // Ten points, 36 degrees apart, alternate between outer and inner radius. The first is an
        // outer tip straight above the centre, at (16, 15.5 - outer), and the rest follow
        // clockwise.
        points[k] = {16.0f + rho * badge_sin(theta), 15.5f - rho * badge_cos(theta)};
    }
    badge_polygon(c, 2, shade, points, 10);
}

void paint_badge_shape(BadgeCanvas& c, float a, uint8_t f, float cx, float w) {
    const float top = a + 2.0f;
    // Halfway between top and the lower edge at 26: a = 3 gives top 5 and mid 15.5. The body
    // narrows there to two cells wide.
    const float mid = (a + 27.0f) * 0.5f + 0.5f;
    badge_polygon(c, 16, 1,
                  {{cx - w + 1, top}, {cx + w - 1, top}, {cx + 1, mid}, {cx + w - 1, 26}, {cx - w + 1, 26}, {cx - 1, mid}});
    badge_polygon(c, 16, 3, {{cx - w + 2, a + 2.5f}, {cx - w + 3, a + 2.5f}, {cx - 0.5f, mid - 1}});
    const float s = 0.45f * w;
    badge_polygon(c, 18, 1, {{cx - s, mid - 4}, {cx + s, mid - 4}, {cx, mid - 0.5f}});
    badge_polygon(c, 18, 1, {{cx, 21}, {cx + w - 1.5f, 26}, {cx - w + 1.5f, 26}});
    badge_polygon(c, 18, 2, {{cx, 21}, {cx + 0.5f, 23.5f}, {cx - 2, 23.5f}});
    // The last column of the bars, included in the loop: cx = 16 and w = 7 run from 9 to 22, which
    // is 2 * w columns.
    const int x_end = static_cast<int>(std::trunc(cx + w)) - 1;
    const int ia = static_cast<int>(std::trunc(a));
    for (int x = static_cast<int>(std::trunc(cx - w)); x <= x_end; ++x) {
        badge_cell(c, f, badge_auto, x, ia);
        badge_cell(c, f, badge_auto, x, ia + 1);
        badge_cell(c, f, badge_auto, x, 27);
        badge_cell(c, f, badge_auto, x, 28);
    }
    // The posts share the bars' ramp and automatic shade, so the whole frame is toned as one
    // piece. Drawn last, it covers the ends of the fills beneath.
    badge_line(c, f, badge_auto, cx - w + 0.5f, a + 1, cx - w + 0.5f, 27, 0.65f);
    badge_line(c, f, badge_auto, cx + w - 0.5f, a + 1, cx + w - 0.5f, 27, 0.65f);
}

void convert_badge_canvas(const BadgeCanvas& c, Image& atlas, int x0, int y0) {
    for (int y = 0; y < badge_size; ++y) {
        for (int x = 0; x < badge_size; ++x) {
            const uint8_t r = ramp_at(c, x, y);
            uint8_t rgb[3] = {0, 0, 0};
            if (r != 0) {
                const uint8_t s = c.shade[static_cast<size_t>(y * badge_size + x)];
                // badge_auto has to be tested before the clamp, which would turn it into an
                // ordinary shade if it lies above 3. The clamp keeps other shades within the four
                // tones.
                const uint8_t tone = s == badge_auto ? automatic_tone(c, x, y, r) : (s > 3 ? 3 : s);
                // Ramp 0 means empty, so ramp r uses row r - 1. A number above 22 has no row and
                // stays black.
                if (r <= 22)
                    for (int k = 0; k < 3; ++k) rgb[k] = ramp_colors[r - 1][tone][k];
            } else {
                // Outlines go only into empty cells with a painted neighbour at a side, not a
                // corner, so shapes keep their size. Only the canvas is read and only the atlas
                // written, so an outline cannot spread from another outline.
                const bool outline = (inside_canvas(x + 1, y) && casts_outline(ramp_at(c, x + 1, y))) ||
                                     (inside_canvas(x - 1, y) && casts_outline(ramp_at(c, x - 1, y))) ||
                                     (inside_canvas(x, y + 1) && casts_outline(ramp_at(c, x, y + 1))) ||
                                     (inside_canvas(x, y - 1) && casts_outline(ramp_at(c, x, y - 1)));
                if (!outline) continue;
                for (int k = 0; k < 3; ++k) rgb[k] = outline_color[k];
            }
            set_pixel(atlas, x0 + x, y0 + y, Color{rgb[0], rgb[1], rgb[2], 255});
        }
    }
}

Image build_badge_atlas() {
    Image atlas = make_image(badge_atlas_width, badge_atlas_height);
    for (size_t i = 0; i < badge_count; ++i) {
        // A new canvas for each badge keeps one painter's cells out of the next.
        BadgeCanvas canvas;
        badge_painters[i](canvas);
        // Slots run left to right, eight to a row: slot 10 lands in column 2 of row 1.
        convert_badge_canvas(canvas, atlas, static_cast<int>(i % 8) * badge_size, static_cast<int>(i / 8) * badge_size);
    }
    return atlas;
}

}  // namespace bm
