// rng: the xorshift generator every random rule of the game draws from.
#pragma once

#include <cstdint>

namespace bm {

// A u32 state that is never 0. One step: x ^= x << 13; x ^= x >> 17; x ^= x << 5.
struct XorShift32 {
    uint32_t state = 0x2545f491u;
};

inline uint32_t rng_next(XorShift32& r) {
    uint32_t x = r.state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    r.state = x;
    return x;
}

// The new state modulo n; n must be above 0.
inline uint32_t rng_below(XorShift32& r, uint32_t n) { return rng_next(r) % n; }

// A real draw in [0, 1): (x >> 8) * 2^-24 of the new state.
inline float rng_real(XorShift32& r) { return static_cast<float>(rng_next(r) >> 8) * (1.0f / 16777216.0f); }

// A chance p is taken when the real draw is below p.
inline bool rng_chance(XorShift32& r, float p) { return rng_real(r) < p; }

}  // namespace bm
