// popin_headstones: the pop-in scale applied to the room furniture's boxes and lines, and the
// headstone of graveyards and graves.
#pragma once

#include <cstdint>

#include "gfx/gfx.h"
#include "scene/immediate_shapes.h"

namespace bm {

// A point through the thread's pop-in scale (unchanged while it is off).
Vec3 popin_point(Vec3 p);
// The factor lines and sizes are multiplied by: 1 while the scale is off.
float popin_factor();

// A solid box through the pop-in scale.
void draw_popin_box(Gfx& gfx, Vec3 centre, Vec3 size, Tint4 colour);
// A camera-facing ribbon through the pop-in scale.
void draw_popin_line(Gfx& gfx, Vec3 a, Vec3 b, Tint4 colour, float width);

// A headstone of slab, cap and plaque at `base`, shifted sideways by the seed.
void draw_stone_prop(Gfx& gfx, Vec3 base, uint32_t seed, float tint, float scale);

// A colour given on the 0-255 scale, each channel times `tint` (alpha is not).
Tint4 tinted(float r, float g, float b, float tint);
// A colour on the 0-255 scale, untinted.
Tint4 plain(float r, float g, float b, float a = 1.0f);

}  // namespace bm
