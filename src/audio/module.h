// module: the decoded tracker module (XM or MOD) and its reader.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace bm {

struct PatternCell {
    uint8_t note = 0;        // 0 none, 1..96 notes, 97 key off
    uint8_t instrument = 0;  // 0 none, else 1-based into Module::instruments
    uint8_t volume = 0;      // the volume-column byte
    uint8_t effect = 0;
    uint8_t param = 0;
};

struct Pattern {
    uint32_t rows = 1;               // 1..256
    std::vector<PatternCell> cells;  // rows x channels, row by row; missing trailing cells are empty
};

enum class LoopKind : uint8_t { None, Forward, PingPong };

struct Sample {
    std::vector<float> data;   // -1..1
    uint64_t loop_start = 0;   // in sample values
    uint64_t loop_length = 0;  // in sample values
    LoopKind loop_kind = LoopKind::None;
    uint8_t volume = 64;       // 0..64
    int8_t finetune = 0;       // 1/128 semitone
    uint8_t pan = 128;
    int8_t relative_note = 0;  // semitones
};

struct EnvelopePoint {
    uint16_t x = 0;  // ticks
    uint16_t y = 0;  // 0..64
};

struct Envelope {
    std::vector<EnvelopePoint> points;  // at most 12
    bool enabled = false;
    bool sustain = false;
    uint8_t sustain_point = 0;
    bool looped = false;
    uint8_t loop_start = 0;  // point index
    uint8_t loop_end = 0;    // point index
};

struct Instrument {
    std::array<uint8_t, 96> sample_map{};  // sample index for notes 1..96
    std::vector<Sample> samples;
    Envelope volume_envelope;
    Envelope pan_envelope;
    uint8_t vibrato_type = 0;  // kept, but the player always uses a sine
    uint8_t vibrato_sweep = 0;
    uint8_t vibrato_depth = 0;
    uint8_t vibrato_rate = 0;
    uint16_t fadeout = 0;
};

struct Module {
    std::string title;
    std::vector<uint8_t> orders;  // pattern number per song position
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
    std::vector<uint8_t> channel_pans;  // 0 left .. 255 right
    uint32_t channels = 1;              // 1..32
    uint32_t restart = 0;               // order position after the last entry
    uint32_t speed = 6;                 // ticks per row, at least 1
    uint32_t bpm = 125;                 // at least 32
    bool linear = true;                 // linear frequency table, else Amiga periods
};

// Reads an XM module (data opening with "Extended Module: ") or else a MOD module.
// Tolerant: fields past the end read as 0, sample data is cut at the end. Errors:
// "truncated pattern" and "unknown MOD format". Parts no cell can reach (patterns past
// 255, instruments past 255, samples past 256 per instrument) are skipped, so a crafted
// file cannot make the reader allocate far more than its own size.
Result<Module> decode_module(std::string_view bytes);

}  // namespace bm
