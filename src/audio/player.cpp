// player: XM-style sequencing (notes, effects, envelopes, row advance) and channel rendering.
#include "audio/player.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"

namespace bm {

namespace {

// Plays a tracker module as interleaved stereo, one tick at a time. render_track calls play_tick
// whenever the current tick's frames run out, then mixes every channel up to the next tick. The
// first tick of a row reads its cells and later ticks run the continuing effects; after either,
// update_channel turns channel state into a sample step and gain targets for render_channel.
// Jumps, breaks, loops and row delays are only noted in the Track while a row plays, and
// advance_row acts on them after its last tick.
constexpr float two_pi = 6.28318530717958647692f;

// Unscoped so that the raw effect byte of a cell can be compared and switched on directly. Bytes
// without a name here fall to the default cases and do nothing.
enum Effect : uint8_t {
    Arpeggio = 0x00,
    PortaUp = 0x01,
    PortaDown = 0x02,
    TonePorta = 0x03,
    Vibrato = 0x04,
    TonePortaSlide = 0x05,
    VibratoSlide = 0x06,
    Tremolo = 0x07,
    SetPan = 0x08,
    SampleOffset = 0x09,
    VolumeSlide = 0x0A,
    PositionJump = 0x0B,
    SetVolume = 0x0C,
    PatternBreak = 0x0D,
    Extended = 0x0E,
    SpeedTempo = 0x0F,
    GlobalVolume = 0x10,
    GlobalSlide = 0x11,
    KeyOff = 0x14,
    PanSlide = 0x19,
    Retrigger = 0x1B,
    ExtraFine = 0x21,
};

// Channel instruments are 1-based, with 0 for none, so the index is shifted by one.
const Instrument* channel_instrument(const Module& m, const ChannelState& ch) {
    if (ch.instrument == 0 || ch.instrument > m.instruments.size()) return nullptr;
    return &m.instruments[ch.instrument - 1];
}

const Sample* channel_sample(const Module& m, const ChannelState& ch) {
    const Instrument* ins = channel_instrument(m, ch);
    // The sample index is checked against the current instrument because a cell can change the
    // instrument without choosing a new sample.
    if (!ins || !ch.sample || *ch.sample >= ins->samples.size()) return nullptr;
    return &ins->samples[*ch.sample];
}

bool names_pattern(const Module& m, uint64_t order) {
    return order < m.orders.size() && m.orders[order] < m.patterns.size();
}

// Rows of the pattern at a song position: 64 when the entry names no pattern, pattern 0's
// when the position lies past the list.
uint64_t pattern_rows(const Module& m, uint64_t order) {
    if (order >= m.orders.size()) return m.patterns.empty() ? 64 : m.patterns[0].rows;
    return names_pattern(m, order) ? m.patterns[m.orders[order]].rows : 64;
}

// The high digit slides up and wins over the low one. When it is zero the whole byte equals the
// low digit, so it can be subtracted as it is: 0x35 adds 3, 0x05 takes away 5.
void volume_slide(ChannelState& ch) {
    const int up = ch.volume_slide >> 4;
    if (up != 0)
        ch.volume = std::min(ch.volume + up, 64);
    else
        ch.volume = std::max(ch.volume - ch.volume_slide, 0);
}

// Moves the period towards the target and stops exactly on it, so it can't overshoot. Speed 16
// gives 64 units per tick, one semitone in the linear table.
void tone_porta_step(ChannelState& ch) {
    const float s = 4.0f * static_cast<float>(ch.porta_speed);
    if (ch.porta_target > ch.period)
        ch.period = std::min(ch.period + s, ch.porta_target);
    else if (ch.porta_target < ch.period)
        ch.period = std::max(ch.period - s, ch.porta_target);
}

// One cycle is 64 positions, so the wrap of the 8-bit counter at 256 falls on a cycle boundary and
// causes no jump. The result stays apart from the period, which keeps its unmodulated value.
void vibrato_step(ChannelState& ch) {
    ch.vibrato_pos = static_cast<uint8_t>(ch.vibrato_pos + 4 * ch.vibrato_speed);
    ch.vibrato_offset =
        std::sin(two_pi * static_cast<float>(ch.vibrato_pos) / 64.0f) * static_cast<float>(ch.vibrato_depth) * 8.0f;
}

// Works like vibrato_step but on volume, with a peak of four times the depth. update_channel
// clamps the sum to 0..64.
void tremolo_step(ChannelState& ch) {
    ch.tremolo_pos = static_cast<uint8_t>(ch.tremolo_pos + 4 * ch.tremolo_speed);
    ch.tremolo_offset =
        to_i32(std::sin(two_pi * static_cast<float>(ch.tremolo_pos) / 64.0f) * static_cast<float>(ch.tremolo_depth) * 4.0f);
}

// Rewinds the sample without touching pitch, volume or envelopes, which is what the retrigger
// effects need.
void restart_sample(ChannelState& ch) {
    ch.position = 0.0;
    ch.playing = ch.sample.has_value();
}

// Starts a note (not a portamento target) on the channel.
void trigger_note(Track& t, ChannelState& ch, uint8_t note, double start) {
    const Module& m = *t.module;
    const Instrument* ins = channel_instrument(m, ch);
    if (!ins) {
        ch.playing = false;
        return;
    }
    const uint8_t index = ins->sample_map[std::min<uint8_t>(note - 1, 95)];
    // An offset at or past the end of the sample silences the channel instead of starting it. An
    // empty sample fails the same test, even with start 0.
    if (index >= ins->samples.size() || start >= static_cast<double>(ins->samples[index].data.size())) {
        ch.playing = false;
        return;
    }
    const Sample& s = ins->samples[index];
    ch.sample = index;
    // Stored zero-based with the sample's transposition added. Cell note 49 with relative note 0
    // becomes 48, which gives linear period 4608 and 8363 Hz.
    ch.note = note + s.relative_note - 1;
    ch.finetune = s.finetune;
    ch.period = note_period(m.linear, ch.note, ch.finetune);
    // With the target equal to the period, a later tone portamento without a note of its own
    // leaves the pitch alone.
    ch.porta_target = ch.period;
    ch.position = start;
    ch.backwards = false;
    ch.playing = true;
    ch.vibrato_pos = 0;
    ch.tremolo_pos = 0;
}

// First-tick half of the volume column. The slide ranges 0x60..0x7F and 0xD0..0xEF match nothing
// here because volume_column_tick handles them on later ticks.
void volume_column_row(ChannelState& ch, uint8_t v) {
    const int y = v & 0x0F;
    if (v >= 0x10 && v <= 0x50) {
        ch.volume = v - 0x10;
    } else if (v >= 0x80 && v <= 0x8F) {
        ch.volume = std::max(ch.volume - y, 0);
    } else if (v >= 0x90 && v <= 0x9F) {
        ch.volume = std::min(ch.volume + y, 64);
    } else if (v >= 0xA0 && v <= 0xAF) {
        ch.vibrato_speed = static_cast<uint8_t>(y);
    } else if (v >= 0xB0 && v <= 0xBF) {
        if (y != 0) ch.vibrato_depth = static_cast<uint8_t>(y);
    } else if (v >= 0xC0 && v <= 0xCF) {
        // Spreads one hex digit over the full pan range: 0 gives 0 and 15 gives 255.
        ch.pan = y * 17;
    } else if (v >= 0xF0) {
        // Stored in the same field as the TonePorta speed, so either column can continue a slide
        // set by the other. Zero keeps the last speed.
        if (y != 0) ch.porta_speed = static_cast<uint8_t>(y * 16);
    }
}

// Later-tick half of the volume column. For vibrato and tone portamento it does the movement,
// using values stored by volume_column_row or effect_row.
void volume_column_tick(ChannelState& ch, uint8_t v) {
    const int y = v & 0x0F;
    if (v >= 0x60 && v <= 0x6F) {
        ch.volume = std::max(ch.volume - y, 0);
    } else if (v >= 0x70 && v <= 0x7F) {
        ch.volume = std::min(ch.volume + y, 64);
    } else if (v >= 0xB0 && v <= 0xBF) {
        vibrato_step(ch);
    } else if (v >= 0xD0 && v <= 0xDF) {
        ch.pan = std::max(ch.pan - y, 0);
    } else if (v >= 0xE0 && v <= 0xEF) {
        ch.pan = std::min(ch.pan + y, 255);
    } else if (v >= 0xF0) {
        tone_porta_step(ch);
    }
}

void extended_row(Track& t, size_t ci, uint8_t x, uint8_t y) {
    ChannelState& ch = t.channels[ci];
    switch (x) {
    case 0x1:
        if (y != 0) ch.fine_up = y;
        // A smaller period is a higher pitch, so sliding up subtracts. A zero digit repeats the
        // last amount, kept separately for each direction.
        ch.period -= 4.0f * static_cast<float>(ch.fine_up);
        break;
    case 0x2:
        if (y != 0) ch.fine_down = y;
        ch.period += 4.0f * static_cast<float>(ch.fine_down);
        break;
    case 0x6:
        // Digit 0 marks the loop start; any other digit is the number of repeats. With 2, the
        // first pass sets the counter to 2 and goes back, the second lowers it to 1 and goes back,
        // and the third reaches 0 and plays on, so the section sounds three times.
        if (y == 0) {
            ch.loop_row = t.row;
        } else if (ch.loop_counter != 0) {
            --ch.loop_counter;
            if (ch.loop_counter != 0) t.loop_back = ch.loop_row;
        } else {
            ch.loop_counter = y;
            t.loop_back = ch.loop_row;
        }
        break;
    case 0x9:
        // Shared with the Retrigger effect, which falls back on this value when its own low digit
        // is zero.
        ch.retrigger = y;
        break;
    case 0xA:
        ch.volume = std::min(ch.volume + y, 64);
        break;
    case 0xB:
        ch.volume = std::max(ch.volume - y, 0);
        break;
    case 0xC:
        // Only a cut at tick 0 happens here; channel_tick_effects makes the later ones.
        if (y == 0) ch.volume = 0;
        break;
    case 0xE:
        // Holds the row for y more rounds. advance_row counts them down before moving on, and
        // play_tick does not read the cells again meanwhile.
        if (!t.delaying) t.delay_rows = y;
        break;
    default:
        break;
    }
}

// Runs the first-tick part of an effect. Slides mostly just store their parameter here and move on
// later ticks; for many of them a zero parameter means keeping the previous value.
void effect_row(Track& t, size_t ci, const PatternCell& cell) {
    ChannelState& ch = t.channels[ci];
    const uint8_t p = cell.param;
    const uint8_t x = p >> 4;
    const uint8_t y = p & 0x0F;
    switch (cell.effect) {
    case Arpeggio:
        ch.arpeggio = p;
        break;
    case PortaUp:
        if (p != 0) ch.porta_up = p;
        break;
    case PortaDown:
        if (p != 0) ch.porta_down = p;
        break;
    case TonePorta:
        if (p != 0) ch.porta_speed = p;
        break;
    case Vibrato:
        if (x != 0) ch.vibrato_speed = x;
        if (y != 0) ch.vibrato_depth = y;
        break;
    case TonePortaSlide:
    case VibratoSlide:
    case VolumeSlide:
        if (p != 0) ch.volume_slide = p;
        break;
    case Tremolo:
        if (x != 0) ch.tremolo_speed = x;
        if (y != 0) ch.tremolo_depth = y;
        break;
    case SetPan:
        ch.pan = p;
        break;
    case PositionJump:
        t.jump = p;
        // Filled only when unset, so a jump and a break on the same row combine in either order:
        // one picks the song position and the other the row.
        if (!t.break_row) t.break_row = 0;
        break;
    case SetVolume:
        ch.volume = std::min<int32_t>(p, 64);
        break;
    case PatternBreak:
        // The two digits are read as decimal, so 0x32 means row 32, not 50. A row beyond the next
        // pattern is reset by advance_row.
        t.break_row = x * 10u + y;
        if (!t.jump) t.jump = t.order + 1;
        break;
    case Extended:
        extended_row(t, ci, x, y);
        break;
    case SpeedTempo:
        // One effect sets two things: 1..31 is ticks per row and 32 or more is the tempo. Zero is
        // ignored, so this effect can't set the speed to 0.
        if (p >= 1 && p <= 31) t.speed = p;
        if (p >= 32) t.bpm = p;
        break;
    case GlobalVolume:
        t.global_volume = std::min<uint32_t>(p, 64);
        break;
    case GlobalSlide:
        if (p != 0) t.global_slide = p;
        break;
    case KeyOff:
        if (p == 0) xm_key_off(t, ci);
        break;
    case PanSlide:
        if (p != 0) ch.pan_slide = p;
        break;
    case Retrigger:
        if (y != 0) ch.retrigger = y;
        break;
    case ExtraFine:
        if (x == 1) {
            if (y != 0) ch.extra_fine_up = y;
            // One unit per step, a quarter of the fine slides in extended_row.
            ch.period -= static_cast<float>(ch.extra_fine_up);
        } else if (x == 2) {
            if (y != 0) ch.extra_fine_down = y;
            ch.period += static_cast<float>(ch.extra_fine_down);
        }
        break;
    default:
        break;
    }
}

// Effects on ticks after the first of a row.
void channel_tick_effects(Track& t, size_t ci) {
    ChannelState& ch = t.channels[ci];
    const PatternCell& cell = ch.cell;
    const uint8_t p = cell.param;
    const uint8_t y = p & 0x0F;
    // The global volume belongs to the track, so each channel carrying this effect moves it once
    // per tick.
    if (cell.effect == GlobalSlide) {
        const uint32_t up = t.global_slide >> 4;
        const uint32_t down = t.global_slide & 0x0F;
        t.global_volume = up != 0 ? std::min(t.global_volume + up, 64u) : (t.global_volume > down ? t.global_volume - down : 0);
    }
    volume_column_tick(ch, cell.volume);
    switch (cell.effect) {
    case PortaUp:
        // Kept at 1 or more because period_frequency divides by the period in Amiga mode.
        ch.period = std::max(ch.period - 4.0f * static_cast<float>(ch.porta_up), 1.0f);
        break;
    case PortaDown:
        ch.period += 4.0f * static_cast<float>(ch.porta_down);
        break;
    case TonePorta:
        tone_porta_step(ch);
        break;
    case Vibrato:
        vibrato_step(ch);
        break;
    case TonePortaSlide:
        tone_porta_step(ch);
        volume_slide(ch);
        break;
    case VibratoSlide:
        vibrato_step(ch);
        volume_slide(ch);
        break;
    case Tremolo:
        tremolo_step(ch);
        break;
    case VolumeSlide:
        volume_slide(ch);
        break;
    case Extended:
        // With digit 3 at speed 6, the sample restarts on tick 3 only, since tick 0 does not come
        // through here.
        if ((p >> 4) == 0x9 && y != 0 && t.tick % y == 0) restart_sample(ch);
        // A digit equal to or above the speed names a tick the row never reaches, so nothing is
        // cut.
        if ((p >> 4) == 0xC && t.tick == y) ch.volume = 0;
        break;
    case KeyOff:
        if (t.tick == p) xm_key_off(t, ci);
        break;
    case PanSlide: {
        const int right = ch.pan_slide >> 4;
        const int left = ch.pan_slide & 0x0F;
        ch.pan = right != 0 ? std::min(ch.pan + right, 255) : std::max(ch.pan - left, 0);
        break;
    }
    case Retrigger:
        if (ch.retrigger != 0 && t.tick % ch.retrigger == 0) restart_sample(ch);
        break;
    default:
        break;
    }
}

// Pitch, envelopes, fadeout and the gain targets of one channel, once per tick.
void update_channel(Track& t, ChannelState& ch) {
    const Module& m = *t.module;
    // Modulation is added to a local copy, so vibrato and arpeggio do not pile up in the channel's
    // own period.
    float p = ch.period + ch.vibrato_offset;
    if (ch.cell.effect == Arpeggio && ch.arpeggio != 0) {
        // Parameter 0x47 cycles through the base note, 4 semitones up and 7 semitones up. A
        // semitone is 64 units in the linear table but a ratio in Amiga mode, hence the
        // subtraction in one case and the division in the other.
        const uint32_t phase = t.tick % 3;
        const int s = phase == 0 ? 0 : (phase == 1 ? ch.arpeggio >> 4 : ch.arpeggio & 0x0F);
        if (m.linear)
            p -= 64.0f * static_cast<float>(s);
        else
            p /= std::exp2(static_cast<float>(s) / 12.0f);
    }

    // Neutral values for channels without an enabled envelope: full volume and no pan shift.
    float ve = 64.0f;
    float pe = 32.0f;
    if (const Instrument* ins = channel_instrument(m, ch)) {
        if (ins->vibrato_depth != 0 && ins->vibrato_rate != 0) {
            // Fades the instrument's own vibrato in: with sweep 40, tick 10 gives a quarter of the
            // depth. A zero sweep starts at full depth and avoids the division.
            const float factor = ins->vibrato_sweep == 0
                                     ? 1.0f
                                     : std::min(static_cast<float>(ch.autovib_ticks) / static_cast<float>(ins->vibrato_sweep), 1.0f);
            ++ch.autovib_ticks;
            ch.autovib_phase = static_cast<uint8_t>(ch.autovib_phase + ins->vibrato_rate);
            p += static_cast<float>(ins->vibrato_depth) *
                 std::sin(two_pi * static_cast<float>(ch.autovib_phase) / 256.0f) * 2.0f * factor;
        }
        if (ins->volume_envelope.enabled) {
            // The value is read before the position moves, so the first tick after a reset uses
            // position 0.
            ve = envelope_value(ins->volume_envelope, ch.volume_env_pos);
            ch.volume_env_pos = envelope_advance(ins->volume_envelope, ch.volume_env_pos, ch.key_on);
        }
        if (ins->pan_envelope.enabled) {
            pe = envelope_value(ins->pan_envelope, ch.pan_env_pos);
            ch.pan_env_pos = envelope_advance(ins->pan_envelope, ch.pan_env_pos, ch.key_on);
        }
        // Counts down from the 65536 set in xm_channel_row, once per tick after key off. A fadeout
        // of 1024 reaches silence in 64 ticks. Without a volume envelope, xm_key_off has already
        // zeroed the volume.
        if (!ch.key_on && ins->volume_envelope.enabled) ch.fadeout = std::max(ch.fadeout - ins->fadeout, 0);
    }

    p = std::max(p, 1.0f);
    // Sample values to move per output frame. At 8363 Hz and a rate of 44100 this is about 0.19.
    ch.step = static_cast<double>(period_frequency(m.linear, p)) / static_cast<double>(t.rate);

    const float v = static_cast<float>(std::clamp(ch.volume + ch.tremolo_offset, 0, 64));
    const float a = (static_cast<float>(ch.fadeout) / 65536.0f) * (ve / 64.0f) * (v / 64.0f) *
                    (static_cast<float>(t.global_volume) / 64.0f);
    const float pan = static_cast<float>(ch.pan);
    // The envelope's swing shrinks as the channel's pan nears an edge: at pan 128 it can move by
    // the full 128, at pan 0 not at all. The result is 0 for left and 1 for right.
    const float q = std::clamp((pan + (pe - 32.0f) * (128.0f - std::fabs(pan - 128.0f)) / 32.0f) / 255.0f, 0.0f, 1.0f);
    // The square roots keep the summed power of both sides constant while panning. These are only
    // targets; render_channel ramps the real gains towards them.
    ch.target_left = ch.playing ? std::sqrt(1.0f - q) * a : 0.0f;
    ch.target_right = ch.playing ? std::sqrt(q) * a : 0.0f;
}

void read_row(Track& t) {
    const Module& m = *t.module;
    const Pattern* pattern = names_pattern(m, t.order) ? &m.patterns[m.orders[t.order]] : nullptr;
    for (size_t ci = 0; ci < t.channels.size(); ++ci) {
        ChannelState& ch = t.channels[ci];
        PatternCell cell;
        if (pattern) {
            const uint64_t row = std::min<uint64_t>(t.row, pattern->rows - 1);
            const uint64_t at = row * m.channels + ci;
            // A cell missing from the pattern, or a song position that names no pattern, reads as
            // an empty cell, so a note already sounding carries on.
            if (at < pattern->cells.size()) cell = pattern->cells[at];
        }
        ch.cell = cell;
        // Cleared on each row read so that pitch and volume return to their base values once the
        // effect stops.
        ch.vibrato_offset = 0.0f;
        ch.tremolo_offset = 0;
        // Sets the whole cell aside, its instrument and volume column included, until play_tick
        // reaches the tick in the low digit. If the row is shorter than that, the next row read
        // drops it. A digit of 0 is not a delay and plays at once.
        if (cell.effect == Extended && cell.param >= 0xD1 && cell.param <= 0xDF) {
            ch.delayed_cell = cell;
            ch.delay_pending = true;
            continue;
        }
        ch.delay_pending = false;
        xm_channel_row(t, ci, cell);
    }
}

void reset_pattern_loops(Track& t) {
    for (ChannelState& ch : t.channels) {
        ch.loop_row = 0;
        ch.loop_counter = 0;
    }
}

void advance_row(Track& t) {
    const Module& m = *t.module;
    // Checked first, so pending loops, jumps and breaks wait until the held row has finished all
    // its rounds.
    if (t.delay_rows > 0) {
        --t.delay_rows;
        t.delaying = true;
        return;
    }
    t.delaying = false;
    if (t.loop_back) {
        t.row = *t.loop_back;
        t.loop_back.reset();
        return;
    }
    if (t.jump || t.break_row) {
        const uint64_t old_order = t.order;
        t.order = t.jump ? *t.jump : t.order + 1;
        t.row = t.break_row ? *t.break_row : 0;
        t.jump.reset();
        t.break_row.reset();
        // Going to the same or an earlier song position counts as one pass of the song.
        if (t.order <= old_order) ++t.loop_count;
        reset_pattern_loops(t);
    } else {
        ++t.row;
        if (t.row >= pattern_rows(m, t.order)) {
            t.row = 0;
            ++t.order;
            reset_pattern_loops(t);
        }
    }
    if (t.order >= m.orders.size()) {
        // Past the end of the list, playback goes to the restart position, or to 0 when that lies
        // outside the list as well.
        t.order = m.restart < m.orders.size() ? m.restart : 0;
        ++t.loop_count;
    }
    skip_empty_orders(t);
    // Checked after the final position is known, because a break row is chosen without knowing the
    // new pattern's length. Row 40 in a pattern of 32 rows becomes 0.
    if (t.row >= pattern_rows(m, t.order)) t.row = 0;
}

// Adds one channel's sound for `n` frames to `out` and ramps its gains.
void render_channel(const Module& m, ChannelState& ch, float track_gain, float* out, uint64_t n) {
    const Sample* sample = channel_sample(m, ch);
    if (!sample) return;
    if (!ch.playing && std::fabs(ch.gain_left) < 0.0001f && std::fabs(ch.gain_right) < 0.0001f) return;
    // Must come before the loop below, where length - 1 would wrap around for an empty sample.
    if (sample->data.empty()) ch.playing = false;

    // Gains move over at most 64 frames to avoid clicks. The caller passes at least one frame, so
    // the divisions below are by 1 or more.
    const uint64_t ramp = std::min<uint64_t>(n, 64);
    const float delta_left = (ch.target_left - ch.gain_left) / static_cast<float>(ramp);
    const float delta_right = (ch.target_right - ch.gain_right) / static_cast<float>(ramp);

    const float* data = sample->data.data();
    const uint64_t length = sample->data.size();
    const bool loops = sample->loop_kind != LoopKind::None && sample->loop_length > 0;
    const double loop_start = static_cast<double>(sample->loop_start);
    const double loop_length = static_cast<double>(sample->loop_length);
    const double loop_end = loop_start + loop_length;
    const uint64_t loop_end_index = sample->loop_start + sample->loop_length;

    for (uint64_t f = 0; f < n; ++f) {
        if (f < ramp) {
            // The last ramp frame takes the target itself, which removes the rounding error of the
            // added steps.
            if (f + 1 == ramp) {
                ch.gain_left = ch.target_left;
                ch.gain_right = ch.target_right;
            } else {
                ch.gain_left += delta_left;
                ch.gain_right += delta_right;
            }
        }
        // A stopped channel adds no sound but still finishes its gain ramp, so that later calls
        // can return early.
        if (!ch.playing) {
            if (f >= ramp) break;
            continue;
        }
        const uint64_t i = sat_cast<uint64_t>(ch.position);
        const float s0 = data[std::min(i, length - 1)];
        // Inside a loop the neighbour of the last value is the loop start, otherwise the final
        // value is repeated. The next lines blend the two: position 10.25 takes three quarters of
        // value 10 and one quarter of value 11.
        const uint64_t next = (loops && i + 1 >= loop_end_index) ? sample->loop_start : std::min(i + 1, length - 1);
        const float s1 = data[std::min(next, length - 1)];
        const float s = (s0 + (s1 - s0) * static_cast<float>(ch.position - static_cast<double>(i))) * track_gain;
        out[2 * f] += s * ch.gain_left;
        out[2 * f + 1] += s * ch.gain_right;

        if (ch.backwards) {
            ch.position -= ch.step;
            if (ch.position < loop_start) {
                // Reflects the overshoot at the start: with the loop at 100, position 98.5 becomes
                // 101.5 and playback turns forwards.
                ch.position = 2.0 * loop_start - ch.position;
                ch.backwards = false;
            }
        } else {
            ch.position += ch.step;
            if (!loops) {
                if (ch.position >= static_cast<double>(length)) ch.playing = false;
            } else if (ch.position >= loop_end) {
                if (sample->loop_kind == LoopKind::Forward) {
                    // Takes off as many whole loops as needed, since a high pitch can step over
                    // several at once. For a loop from 100 to 150, position 212 loses two lengths
                    // and lands on 112.
                    ch.position -= std::floor((ch.position - loop_end) / loop_length + 1.0) * loop_length;
                } else {
                    // Reflects around the last value inside the loop: with the end at 150,
                    // position 150.5 becomes 148.5. The lower bound covers a step longer than the
                    // loop.
                    ch.position = std::max(2.0 * loop_end - ch.position - 1.0, loop_start);
                    ch.backwards = true;
                }
            }
        }
    }
}

}  // namespace

// The note is zero-based. In the linear table an octave is 768 units, and finetune is halved
// because a semitone has 64 units but 128 finetune steps. In Amiga mode note 48 gives 1712.
float note_period(bool linear, int32_t note, int32_t finetune) {
    if (linear) return 7680.0f - 64.0f * static_cast<float>(note) - static_cast<float>(finetune / 2);
    return 1712.0f * std::exp2((48.0f - static_cast<float>(note) - static_cast<float>(finetune) / 128.0f) / 12.0f);
}

// Both tables give 8363 Hz for note 48: period 4608 in linear mode and 1712 in Amiga mode. The
// period must not be zero in Amiga mode; update_channel passes at least 1.
float period_frequency(bool linear, float period) {
    if (linear) return 8363.0f * std::exp2((4608.0f - period) / 768.0f);
    return 14317456.0f / period;
}

// Interpolates between the two points around the position: from (0, 64) to (10, 0), position 5
// gives 32. A position outside every segment takes the last point's value, and an envelope without
// points gives full level.
float envelope_value(const Envelope& envelope, uint16_t pos) {
    const std::vector<EnvelopePoint>& pts = envelope.points;
    if (pts.empty()) return 64.0f;
    const float e = static_cast<float>(pos);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const EnvelopePoint a = pts[i];
        const EnvelopePoint b = pts[i + 1];
        if (a.x <= pos && pos <= b.x) {
            // Two points at the same x would divide by zero below, so the later one wins.
            if (a.x == b.x) return static_cast<float>(b.y);
            return static_cast<float>(a.y) + (static_cast<float>(b.y) - static_cast<float>(a.y)) *
                                                 (e - static_cast<float>(a.x)) / static_cast<float>(b.x - a.x);
        }
    }
    return static_cast<float>(pts.back().y);
}

uint16_t envelope_advance(const Envelope& envelope, uint16_t pos, bool key_on) {
    const std::vector<EnvelopePoint>& pts = envelope.points;
    if (pts.empty()) return pos;
    // Holds at the sustain point while the key is on; after key off the position runs past it.
    if (envelope.sustain && envelope.sustain_point < pts.size() && key_on && pos == pts[envelope.sustain_point].x)
        return pos;
    if (pos < 65535) ++pos;
    // Reaching the loop end goes straight back to the start, so with a loop from 10 to 30 the
    // position after 29 is 10.
    if (envelope.looped && envelope.loop_end < pts.size() && envelope.loop_start <= envelope.loop_end &&
        pos >= pts[envelope.loop_end].x)
        pos = pts[envelope.loop_start].x;
    return std::min(pos, pts.back().x);
}

// With a volume envelope, key off only releases it and lets the fadeout begin. Without one nothing
// would end the note, so the volume drops to zero.
void xm_key_off(Track& track, size_t channel) {
    ChannelState& ch = track.channels[channel];
    ch.key_on = false;
    const Instrument* ins = channel_instrument(*track.module, ch);
    if (!ins || !ins->volume_envelope.enabled) ch.volume = 0;
}

// Applies one cell, either from read_row or later from play_tick for a delayed one. The order
// matters: the note chooses the sample, the instrument number then loads that sample's defaults,
// and the volume column and effect come last so they can override them.
void xm_channel_row(Track& track, size_t channel, const PatternCell& cell) {
    const Module& m = *track.module;
    ChannelState& ch = track.channels[channel];

    if (cell.effect == SampleOffset && cell.param != 0) ch.offset = cell.param;
    // The parameter counts blocks of 256 sample values, so 0x10 starts at 4096. A zero parameter
    // reuses the last offset.
    const double start = cell.effect == SampleOffset ? static_cast<double>(ch.offset) * 256.0 : 0.0;
    const bool porta = cell.effect == TonePorta || cell.effect == TonePortaSlide || cell.volume >= 0xF0;
    if (cell.instrument != 0 && cell.instrument <= m.instruments.size()) ch.instrument = cell.instrument;

    if (cell.note == 97) {
        xm_key_off(track, channel);
    } else if (cell.note >= 1 && cell.note <= 96) {
        // A sliding note only sets a new target and leaves the sample running. On a silent channel
        // there is nothing to slide from, so the note starts normally.
        if (porta && ch.playing) {
            const Sample* current = channel_sample(m, ch);
            const int32_t relative = current ? current->relative_note : 0;
            ch.porta_target = note_period(m.linear, cell.note + relative - 1, ch.finetune);
        } else {
            trigger_note(track, ch, cell.note, start);
        }
    }

    // An instrument number without a note also restores volume and pan and restarts the envelopes,
    // without rewinding the sample.
    if (cell.instrument != 0 && cell.note != 97) {
        if (const Sample* s = channel_sample(m, ch)) {
            ch.volume = s->volume;
            ch.pan = s->pan;
        }
        ch.key_on = true;
        ch.fadeout = 65536;
        ch.autovib_ticks = 0;
        ch.volume_env_pos = 0;
        ch.pan_env_pos = 0;
        ch.autovib_phase = 0;
    }

    volume_column_row(ch, cell.volume);
    effect_row(track, channel, cell);
}

void play_tick(Track& track) {
    if (track.tick > 0) {
        for (size_t ci = 0; ci < track.channels.size(); ++ci) {
            ChannelState& ch = track.channels[ci];
            if (ch.delay_pending) {
                // The waiting channel runs no tick effects up to and including this tick; they
                // start on the one after.
                if (track.tick == (ch.delayed_cell.param & 0x0Fu)) {
                    ch.delay_pending = false;
                    xm_channel_row(track, ci, ch.delayed_cell);
                }
                continue;
            }
            channel_tick_effects(track, ci);
        }
    } else if (!track.delaying) {
        read_row(track);
    }
    // Runs after all channels have applied their effects, so a global volume change made by a
    // later channel reaches the earlier ones in the same tick.
    for (ChannelState& ch : track.channels) update_channel(track, ch);
    ++track.tick;
    if (track.tick >= track.speed) {
        track.tick = 0;
        advance_row(track);
    }
    // Added rather than assigned, so the fraction of a frame left from the last tick carries over
    // and the tempo does not drift. At rate 44100 and 125 bpm a tick is 882 frames.
    track.until_tick += track.rate * 2.5f / static_cast<float>(std::max<uint32_t>(track.bpm, 1));
}

void render_track(Track& track, float gain, float* out, uint64_t frames) {
    const Module& m = *track.module;
    uint64_t f = 0;
    while (f < frames) {
        if (track.until_tick <= 0.0f) play_tick(track);
        const uint64_t due = sat_cast<uint64_t>(std::ceil(track.until_tick));
        // Stops each block at the next tick or at the end of the request, and takes at least one
        // frame so the loop always advances.
        const uint64_t n = std::max<uint64_t>(std::min(due, frames - f), 1);
        for (ChannelState& ch : track.channels) render_channel(m, ch, gain, out + 2 * f, n);
        // Rounding up can leave this slightly negative, which shortens the next tick: 882.5 plays
        // 883 frames and leaves -0.5. It is kept between calls, so a request may end in the middle
        // of a tick.
        track.until_tick -= static_cast<float>(n);
        f += n;
    }
}

}  // namespace bm
