// noise: the hashed value noise that displaces every world-mesh vertex, and the per-tile grid lookups.
#include "scene/noise.h"

#include "base/numeric.h"
#include "model/thread_state.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>

namespace bm {
namespace {

struct Axis {
    uint32_t cell = 0;  // lattice coordinate as a wrapping word
    float s = 0.0f;     // smoothed weight of the upper corner
};

// floor for the common finite range without a library call; the same value as std::floor.
float floor_of(float v) {
    if (!(v > -8388608.0f && v < 8388608.0f)) return std::floor(v);
    const float truncated = static_cast<float>(static_cast<int32_t>(v));
    return truncated > v ? truncated - 1.0f : truncated;
}

Axis lattice_axis(float v) {
    const float f = floor_of(v);
    const float t = v - f;
    return Axis{static_cast<uint32_t>(to_i32(f)), (3.0f - (t + t)) * (t * t)};
}

// The eight corners of one lattice cell: each corner's hash before the salt and its weight.
// The salts of one point share them, so noise_offset computes the cell once per scale.
struct LatticeCell {
    std::array<uint32_t, 8> hash{};
    std::array<float, 8> weight{};
};

LatticeCell lattice_cell(Vec3 p) {
    const Axis ax = lattice_axis(p.x);
    const Axis ay = lattice_axis(p.y);
    const Axis az = lattice_axis(p.z);
    const uint32_t hx[2] = {ax.cell * 374761393u, (ax.cell + 1u) * 374761393u};
    const uint32_t hy[2] = {ay.cell * 668265263u, (ay.cell + 1u) * 668265263u};
    const uint32_t hz[2] = {az.cell * 2147483647u, (az.cell + 1u) * 2147483647u};
    const float wx[2] = {1.0f - ax.s, ax.s};
    const float wy[2] = {1.0f - ay.s, ay.s};
    const float wz[2] = {1.0f - az.s, az.s};
    LatticeCell cell;
    for (uint32_t corner = 0; corner < 8; ++corner) {
        const uint32_t dx = corner & 1u, dy = (corner >> 1) & 1u, dz = (corner >> 2) & 1u;
        cell.hash[corner] = hx[dx] ^ hy[dy] ^ hz[dz];
        cell.weight[corner] = (wx[dx] * wy[dy]) * wz[dz];
    }
    return cell;
}

float cell_noise(const LatticeCell& cell, uint32_t salt) {
    const uint32_t salt_term = salt * 2246822519u;
    std::array<float, 8> value{};
    for (size_t corner = 0; corner < 8; ++corner) {
        uint32_t h = cell.hash[corner] ^ salt_term;
        h = h ^ (h >> 13);
        h = h * 1274126177u;
        value[corner] = static_cast<float>((h >> 16) ^ (h & 0xFFFFu)) / 32767.5f - 1.0f;
    }
    // Summed in corner order: the order is part of the result.
    float sum = 0.0f;
    for (size_t corner = 0; corner < 8; ++corner) sum += value[corner] * cell.weight[corner];
    return sum;
}

// Sample values sit at tile centres; both samplers share this part and differ only in the
// length check and the final mapping.
float bilinear(std::span<const float> grid, uint64_t w, uint64_t h, float x, float y) {
    const float max_x = static_cast<float>(w) - 1.001f;
    const float max_y = static_cast<float>(h) - 1.001f;
    const float gx = clamp_value(x - 0.5f, 0.0f, max_x);
    const float gy = clamp_value(y - 0.5f, 0.0f, max_y);
    const int64_t ix = floor_i32(gx);
    const int64_t iy = floor_i32(gy);
    const int64_t last_x = static_cast<int64_t>(w) - 1;
    const int64_t last_y = static_cast<int64_t>(h) - 1;
    const uint64_t x0 = static_cast<uint64_t>(std::min(ix, last_x));
    const uint64_t x1 = static_cast<uint64_t>(std::min(ix + 1, last_x));
    const uint64_t y0 = static_cast<uint64_t>(std::min(iy, last_y));
    const uint64_t y1 = static_cast<uint64_t>(std::min(iy + 1, last_y));
    const float tx = gx - static_cast<float>(ix);
    const float ty = gy - static_cast<float>(iy);
    const float top = grid[y0 * w + x1] * tx + grid[y0 * w + x0] * (1.0f - tx);
    const float bottom = grid[y1 * w + x1] * tx + grid[y1 * w + x0] * (1.0f - tx);
    return bottom * ty + (1.0f - ty) * top;
}

}  // namespace

float value_noise_3d(Vec3 p, uint32_t salt) { return cell_noise(lattice_cell(p), salt); }

namespace {

Vec3 computed_noise_offset(Vec3 p) {
    const LatticeCell a = lattice_cell(Vec3{2.3f * p.x, 2.3f * p.y, 2.3f * p.z});
    const LatticeCell b = lattice_cell(Vec3{5.1f * p.x, 5.1f * p.y, 5.1f * p.z});
    Vec3 r;
    r.x = (cell_noise(b, 11) * 0.35f + cell_noise(a, 1)) * 0.11f;
    // Floor points stay on the floor; a NaN y is not below 0.01 and takes the vertical branch.
    if (!(p.y < 0.01f)) r.y = ((cell_noise(b, 12) * 0.35f + cell_noise(a, 2)) * 0.6f) * 0.11f;
    r.z = (cell_noise(b, 13) * 0.35f + cell_noise(a, 3)) * 0.11f;
    return r;
}

// A wall's corner points are displaced again by its lines, its neighbours' faces and its dig
// outline: the offsets last computed are kept by the point's exact bits, per thread. A slot keeps
// its key and value together, so a look-up reads one cache line.
struct NoiseSlot {
    std::array<uint32_t, 3> key{};
    bool filled = false;
    Vec3 value;
};

struct NoiseMemo {
    static constexpr size_t slots = 4096;
    std::array<NoiseSlot, slots> slot{};
};

std::array<uint32_t, 3> point_bits(Vec3 p) {
    std::array<uint32_t, 3> bits{};
    std::memcpy(&bits[0], &p.x, 4);
    std::memcpy(&bits[1], &p.y, 4);
    std::memcpy(&bits[2], &p.z, 4);
    return bits;
}

}  // namespace

Vec3 noise_offset(Vec3 p) {
    thread_local NoiseMemo memo;
    const std::array<uint32_t, 3> key = point_bits(p);
    const uint32_t h = (key[0] * 0x9E3779B1u) ^ (key[1] * 0x85EBCA77u) ^ (key[2] * 0xC2B2AE3Du);
    NoiseSlot& slot = memo.slot[(h ^ (h >> 15)) & (NoiseMemo::slots - 1)];
    if (slot.filled && slot.key == key) return slot.value;
    slot.value = computed_noise_offset(p);
    slot.key = key;
    slot.filled = true;
    return slot.value;
}

std::vector<Vec3> noisy_polyline(Vec3 a, Vec3 b, uint64_t n) {
    assert(n >= 1);
    const Vec3 d = b - a;
    const float count = static_cast<float>(n);
    std::vector<Vec3> points;
    points.reserve(n + 1);
    for (uint64_t i = 0; i <= n; ++i) {
        // The last point takes t = n / n, exactly 1.
        const float t = (i == n ? count : static_cast<float>(i)) / count;
        const Vec3 q{t * d.x + a.x, t * d.y + a.y, t * d.z + a.z};
        points.push_back(q + noise_offset(q));
    }
    return points;
}

float sample_grid(std::span<const float> grid, float x, float y) {
    const MapSize size = map_size();
    if (grid.size() != size.w * size.h) return 0.0f;
    return bilinear(grid, size.w, size.h, x, y);
}

float sample_height(std::span<const float> grid, float x, float y) {
    const MapSize size = map_size();
    assert(grid.size() == size.w * size.h);
    return bilinear(grid, size.w, size.h, x, y) * 0.45f + 0.15f;
}

}  // namespace bm
