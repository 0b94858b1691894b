// noise: the hashed value noise that displaces every world-mesh vertex, and the per-tile grid lookups.
#pragma once

#include "gfx/geometry.h"

#include <cstdint>
#include <span>
#include <vector>

namespace bm {

// Smooth lattice noise in -1 ... 1; at a lattice point it is that corner's hashed value.
// Integer hash with wrap-around, f32 arithmetic in a fixed order: the same bits everywhere.
float value_noise_3d(Vec3 p, uint32_t salt);

// Displacement of a vertex at p, always taken from the undisplaced position so that separately
// built pieces meet. Horizontal parts reach 0.1485; the vertical part is 0 below y 0.01.
Vec3 noise_offset(Vec3 p);

// n + 1 points from a to b (n >= 1), each displaced by noise_offset; the last point is b's.
std::vector<Vec3> noisy_polyline(Vec3 a, Vec3 b, uint64_t n);

// Bilinear value at world (x, z) = (x, y) of a row-major per-tile grid whose values sit at the tile
// centres, clamped to the edge tiles; 0 when the grid does not hold exactly w * h values of the
// current map size. Needs w, h >= 2.
float sample_grid(std::span<const float> grid, float x, float y);

// The same bilinear value mapped to value * 0.45 + 0.15; the grid must hold w * h values.
float sample_height(std::span<const float> grid, float x, float y);

}  // namespace bm
