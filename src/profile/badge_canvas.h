// badge_canvas: the 32 x 32 canvas a badge painter fills with colour ramps and tones, the shapes
// it paints with, and the atlas of all 28 badges turned into pixels with shading and outline.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "gfx/image.h"

namespace bm {

inline constexpr int badge_size = 32;
inline constexpr uint8_t badge_auto = 255;  // shade chosen from the neighbours at conversion
inline constexpr uint16_t badge_atlas_width = 256;
inline constexpr uint16_t badge_atlas_height = 128;
inline constexpr size_t badge_count = 28;

// Row-major layers, cell (x, y) at y * 32 + x; ramp 0 is empty.
struct BadgeCanvas {
    std::array<uint8_t, badge_size * badge_size> ramp{};
    std::array<uint8_t, badge_size * badge_size> shade{};
    BadgeCanvas() { shade.fill(badge_auto); }
    bool operator==(const BadgeCanvas&) const = default;
};

using BadgePainter = void (*)(BadgeCanvas&);
using BadgePoint = std::pair<float, float>;

// The C library's single-precision sine and cosine, called at run time even for constant
// arguments: a compiler folding them could round differently, and every build must paint the
// same badges.
float badge_sin(float x);
float badge_cos(float x);

// ---- primitives: each tests every cell centre and writes ramp and shade where it passes ----
void badge_cell(BadgeCanvas& c, uint8_t ramp, uint8_t shade, int x, int y);
void badge_rect(BadgeCanvas& c, uint8_t ramp, uint8_t shade, int x0, int y0, int x1, int y1);
void badge_disc(BadgeCanvas& c, uint8_t ramp, uint8_t shade, float cx, float cy, float r);
void badge_ring(BadgeCanvas& c, uint8_t ramp, uint8_t shade, float cx, float cy, float r_in, float r_out);
// Semi-axis a along the direction `angle` (radians, x toward y), b across it.
void badge_ellipse(BadgeCanvas& c, uint8_t ramp, uint8_t shade, float cx, float cy, float a, float b, float angle);
// Like badge_ellipse with the angle given by its cosine and sine.
void badge_ellipse_cs(BadgeCanvas& c, uint8_t ramp, uint8_t shade, float cx, float cy, float a, float b, float cos_a,
                      float sin_a);
void badge_line(BadgeCanvas& c, uint8_t ramp, uint8_t shade, float x0, float y0, float x1, float y1, float r);
void badge_polygon(BadgeCanvas& c, uint8_t ramp, uint8_t shade, std::initializer_list<BadgePoint> points);
void badge_polygon(BadgeCanvas& c, uint8_t ramp, uint8_t shade, const BadgePoint* points, size_t n);
void badge_wave_fill(BadgeCanvas& c, uint8_t ramp, uint8_t shade, float xa, float xb, float yb, float base,
                     float amplitude, float k, float phase);
void badge_sparkle(BadgeCanvas& c, int x, int y);

// A five-pointed gold star centred on (16, 15.5), its top point up.
void paint_badge_star(BadgeCanvas& c, uint8_t shade, float inner, float outer);
// A framed hourglass: top row a, frame ramp f, centre x cx, half width w.
void paint_badge_shape(BadgeCanvas& c, float a, uint8_t f, float cx, float w);

// Writes one painted canvas into the atlas cell whose top-left pixel is (x0, y0).
void convert_badge_canvas(const BadgeCanvas& c, Image& atlas, int x0, int y0);

// The painters in slot order.
extern const std::array<BadgePainter, badge_count> badge_painters;

// The 256 x 128 RGBA atlas of the 28 badges; slot i at ((i mod 8) * 32, (i div 8) * 32).
Image build_badge_atlas();

}  // namespace bm
