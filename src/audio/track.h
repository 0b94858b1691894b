// track: the state of one playing music module and of each of its channels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "audio/module.h"

namespace bm {

struct ChannelState {
    uint64_t instrument = 0;            // 1-based, 0 none
    std::optional<uint64_t> sample;     // selected sample of the instrument
    double position = 0.0;              // play position in sample values
    double step = 0.0;                  // position advance per output frame
    bool backwards = false;             // a ping-pong loop is running backwards
    bool playing = false;
    bool key_on = false;
    int32_t note = 0;                   // note + relative note - 1 of the last triggered note
    int32_t finetune = 0;
    float period = 0.0f;
    float porta_target = 0.0f;
    int32_t volume = 0;                 // 0..64
    int32_t pan = 128;                  // 0..255
    int32_t fadeout = 65536;            // 65536 = full
    float vibrato_offset = 0.0f;        // period units
    int32_t tremolo_offset = 0;         // volume units
    float target_left = 0.0f;           // gains computed at the last tick
    float target_right = 0.0f;
    float gain_left = 0.0f;             // gains in use, ramping toward the targets
    float gain_right = 0.0f;
    uint16_t volume_env_pos = 0;        // ticks
    uint16_t pan_env_pos = 0;
    uint32_t autovib_ticks = 0;
    uint8_t autovib_phase = 0;
    PatternCell cell;                   // the cell of the current row
    PatternCell delayed_cell;
    bool delay_pending = false;
    uint64_t loop_row = 0;
    uint8_t loop_counter = 0;
    // Effect memories.
    uint8_t arpeggio = 0;
    uint8_t porta_up = 0;
    uint8_t porta_down = 0;
    uint8_t fine_up = 0;
    uint8_t fine_down = 0;
    uint8_t extra_fine_up = 0;
    uint8_t extra_fine_down = 0;
    uint8_t porta_speed = 0;
    uint8_t vibrato_speed = 0;
    uint8_t vibrato_depth = 0;
    uint8_t vibrato_pos = 0;
    uint8_t tremolo_speed = 0;
    uint8_t tremolo_depth = 0;
    uint8_t tremolo_pos = 0;
    uint8_t volume_slide = 0;
    uint8_t pan_slide = 0;
    uint8_t offset = 0;
    uint8_t retrigger = 0;
};

struct Track {
    std::shared_ptr<const Module> module;
    std::vector<ChannelState> channels;
    uint64_t order = 0;        // song position
    uint64_t row = 0;
    uint32_t tick = 0;
    uint32_t speed = 6;        // ticks per row
    uint32_t bpm = 125;
    uint32_t global_volume = 64;
    uint8_t global_slide = 0;
    float until_tick = 0.0f;   // output frames left before the next tick
    float rate = 44100.0f;
    std::optional<uint64_t> jump;
    std::optional<uint64_t> break_row;
    std::optional<uint64_t> loop_back;
    uint32_t delay_rows = 0;
    bool delaying = false;
    uint32_t loop_count = 0;   // how often the song has started over
    float fade_volume = 0.0f;
    float fade_target = 0.0f;
    float fade_rate = 0.0f;    // per second
};

// True when some order entry names an existing pattern; a module without one cannot play.
bool has_playable_order(const Module& module);

// A track at the module's start: channel pans from the module (128 past its list), the
// first order entry that names an existing pattern, and the wraps made finding it counted
// in `loop_count`. The fade fields are left for the caller.
Track make_track(std::shared_ptr<const Module> module, float rate);

// Steps `order` forward over entries that name no existing pattern, at most 300 steps,
// wrapping past the end to the restart position (0 when it lies outside the list); each
// wrap adds 1 to `loop_count`.
void skip_empty_orders(Track& track);

}  // namespace bm
