// numeric: the one place floats become integers, and the small maths the rules share.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace bm {

// Truncates toward zero, saturating at the type's range; NaN gives 0.
// Every float-to-int conversion in the game goes through here: a plain cast
// of an out-of-range value is undefined behaviour.
template <typename Int, typename Float>
constexpr Int sat_cast(Float v) {
    static_assert(std::numeric_limits<Int>::is_integer);
    if (v != v) return 0;
    constexpr Float lo = static_cast<Float>(std::numeric_limits<Int>::min());
    constexpr Float hi = static_cast<Float>(std::numeric_limits<Int>::max());
    if (v <= lo) return std::numeric_limits<Int>::min();
    if (v >= hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(v);
}

inline int32_t to_i32(float v) { return sat_cast<int32_t>(v); }
inline int32_t to_i32(double v) { return sat_cast<int32_t>(v); }
inline uint32_t to_u32(float v) { return sat_cast<uint32_t>(v); }
inline uint32_t to_u32(double v) { return sat_cast<uint32_t>(v); }
inline int64_t to_i64(double v) { return sat_cast<int64_t>(v); }
inline uint64_t to_u64(double v) { return sat_cast<uint64_t>(v); }

// Floor then saturate; NaN gives 0.
inline int32_t floor_i32(float v) { return to_i32(std::floor(v)); }
inline int32_t floor_i32(double v) { return to_i32(std::floor(v)); }

// Round half away from zero, then saturate.
inline int32_t round_i32(float v) { return to_i32(std::round(v)); }
inline int32_t round_i32(double v) { return to_i32(std::round(v)); }

template <typename T>
constexpr T clamp_value(T v, T lo, T hi) {
    return v < lo ? lo : (hi < v ? hi : v);
}

}  // namespace bm
