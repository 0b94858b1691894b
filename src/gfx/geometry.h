// geometry: the small vector, matrix, rectangle and colour records the drawing seam speaks in.
#pragma once

#include <array>
#include <cstdint>

#include "base/numeric.h"

namespace bm {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// Top-left corner and size; y grows downward in 2D spaces.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

// 8-bit RGBA, not premultiplied.
struct Color {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
};

// A colour given as four fractions 0..1, each rounded to the nearest byte, so that n / 255
// comes back as n; values outside 0..1 are clamped.
inline Color color_from_unit(float r, float g, float b, float a = 1.0f) {
    auto byte = [](float v) { return static_cast<uint8_t>(clamp_value(round_i32(v * 255.0f), 0, 255)); };
    return {byte(r), byte(g), byte(b), byte(a)};
}

constexpr Color white_color{255, 255, 255, 255};
constexpr Color black_color{0, 0, 0, 255};
constexpr Color transparent_color{0, 0, 0, 0};

// A colour component given as a fraction of 1, as the interface writes its colours, in bytes:
// clamped to 0..1 and rounded to the nearest byte, so that n / 255 comes back as n. NaN gives 0.
constexpr uint8_t unit_to_byte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(sat_cast<int32_t>(v * 255.0f + 0.5f));
}

// The one conversion of a colour given as four fractions of 1 to the bytes the drawing takes.
constexpr Color unit_color(float r, float g, float b, float a = 1.0f) {
    return {unit_to_byte(r), unit_to_byte(g), unit_to_byte(b), unit_to_byte(a)};
}

// Column-major 4x4 matrix, as GL takes it: element (row r, column c) is m[c * 4 + r].
struct Mat4 {
    std::array<float, 16> m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

inline bool operator==(const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
inline bool operator==(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace bm
