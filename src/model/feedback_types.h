// feedback_types: the records of the bounded feedback queues the presentation reads.
#pragma once

#include "model/map.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

// Red, green, blue, alpha.
using Rgba = std::array<uint8_t, 4>;

// One line of the message log: a message key and the values of its placeholders.
struct LogMessage {
    std::string key;
    std::vector<std::string> args;
    bool operator==(const LogMessage&) const = default;
};

// The value of one placeholder as it is posted: `head` then `tail` then the first `own_size`
// characters of `own`. Posting writes the parts straight into a kept log record, so that a
// reference ("@" and a key) or a short number needs no string of its own.
struct MessageArg {
    std::string_view head;
    std::string_view tail;
    std::array<char, 32> own{};
    uint8_t own_size = 0;

    MessageArg() = default;
    MessageArg(std::string_view text) : head(text) {}
    MessageArg(const std::string& text) : head(text) {}
    MessageArg(const char* text) : head(text) {}
    MessageArg(std::string_view first, std::string_view second) : head(first), tail(second) {}
};

// One sound request; `at` absent for a sound heard everywhere alike.
struct SoundCue {
    std::optional<MapPoint> at;
    uint8_t sound = 0;
    bool operator==(const SoundCue&) const = default;
};

// A short effect of the 3D view: kind 0 a projectile, 1-8 the flash of that particle preset.
struct VisualEffect {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float age = 0.0f;
    float life = 0.0f;
    Rgba colour{};
    float z0 = 0.0f;
    float z1 = 0.0f;
    float scale = 1.0f;
    uint8_t kind = 0;
    uint8_t style = 0;
    bool operator==(const VisualEffect&) const = default;
};

// One particle; the same record lies in the ground marks.
struct Particle {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    float vz = 0.0f;
    float age = 0.0f;
    float life = 0.0f;
    Rgba colour{};
    float size = 0.0f;
    uint8_t kind = 0;
    bool operator==(const Particle&) const = default;
};

inline constexpr size_t max_log_messages = 50;
inline constexpr size_t max_sounds = 64;
inline constexpr size_t max_effects = 400;
inline constexpr size_t max_particles = 900;
inline constexpr size_t max_ground_marks = 400;
inline constexpr size_t hint_slot_count = 48;

}  // namespace bm
