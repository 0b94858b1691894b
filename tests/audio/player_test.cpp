// player_test: periods, envelopes, every effect and volume-column command, row sequencing
// and channel rendering, on small modules built here.
#include "audio/player.h"

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

namespace bm {
namespace {

// Plays tiny modules made in code and compares track and channel state with values worked out by
// hand. Most tests chain test_module, pattern, start and play_tick, then read the state; the
// rendering tests set up one channel themselves and call render_track. The modules run at speed 6,
// where the first tick of a row reads its cells and the other five run the slides, so a slide of n
// per tick moves 5 * n in a row. Tick counts follow from that: 7 ticks end just after row 1 has
// been read.
constexpr float rate = 44100.0f;

// Instruments: 1 plain looped sample (volume 48, pan 80); 2 the same with a sustained
// volume envelope and fadeout 1000; 3 automatic vibrato (depth 4, rate 32, sweep 2);
// 4 a pan envelope held hard right.
Module test_module(uint32_t channels, std::vector<Pattern> patterns, std::vector<uint8_t> orders = {0}) {
    Module m;
    m.channels = channels;
    // Channels start in the centre, so a pan of 80 later on shows that the sample's own pan was
    // applied.
    m.channel_pans.assign(channels, 128);
    m.patterns = std::move(patterns);
    m.orders = std::move(orders);
    m.speed = 6;
    m.bpm = 125;
    Sample s;
    s.data.resize(2000);
    for (size_t i = 0; i < s.data.size(); ++i) s.data[i] = std::sin(static_cast<float>(i) * 0.1f) * 0.5f;
    // The loop runs to the end of the data, 100 + 1900 = 2000, so a note keeps sounding for as
    // long as a test needs.
    s.loop_kind = LoopKind::Forward;
    s.loop_start = 100;
    s.loop_length = 1900;
    s.volume = 48;
    s.pan = 80;
    // The other instruments start as copies of this one, so a change to the sample above reaches
    // all four.
    Instrument plain;
    plain.samples.push_back(s);
    Instrument enveloped = plain;
    // The sustain point is an index: point 1 lies at tick 4, where the envelope is at half volume.
    enveloped.volume_envelope = {.points = {{0, 64}, {4, 32}, {8, 0}}, .enabled = true, .sustain = true,
                                 .sustain_point = 1};
    enveloped.fadeout = 1000;
    Instrument vibrato = plain;
    vibrato.vibrato_depth = 4;
    vibrato.vibrato_rate = 32;
    vibrato.vibrato_sweep = 2;
    Instrument panned = plain;
    panned.pan_envelope = {.points = {{0, 64}}, .enabled = true};
    // Cells count instruments from 1, so the order of this list fixes the numbers the tests use.
    m.instruments = {plain, enveloped, vibrato, panned};
    return m;
}

// Builds the full grid of empty cells and places the given (row, channel, cell) entries in it.
// Positions are not checked, so they have to lie inside rows and channels. A later entry for the
// same place replaces the earlier one.
Pattern pattern(uint32_t rows, uint32_t channels, std::vector<std::tuple<uint32_t, uint32_t, PatternCell>> cells) {
    Pattern p;
    p.rows = rows;
    p.cells.resize(rows * channels);
    for (const auto& [row, ch, cell] : cells) p.cells[row * channels + ch] = cell;
    return p;
}

// The track shares ownership of the module, so callers can pass a temporary. One passed as a named
// object is copied and can be changed afterwards without touching the track.
Track start(Module m) { return make_track(std::make_shared<const Module>(std::move(m)), rate); }

// Advances the sequencer without rendering, so sample positions move just where a note or an
// effect sets them.
void run_ticks(Track& t, int n) {
    for (int i = 0; i < n; ++i) play_tick(t);
}

// Sample values advanced per output frame at a linear period, the unit of ChannelState::step.
float linear_step(float period) { return static_cast<float>(period_frequency(true, period) / rate); }

// Notes count from 0 here, so 48 is the 49 of a pattern cell. Linear periods are 7680 - 64 * note
// - finetune / 2, which gives 4608 for note 48; Amiga periods halve every 12 notes. The pitch
// doubles per octave in both.
TEST(Periods, LinearAndAmigaTables) {
    struct Case {
        bool linear;
        int32_t note, finetune;
        float period, frequency;
    };
    // Note 47 with finetune 127 is 7680 - 3008 - 63 = 4609. In the Amiga table a finetune of 64 is
    // half a semitone, 1712 / 2^(0.5 / 12) = 1663.26.
    const Case cases[] = {
        {true, 48, 0, 4608.0f, 8363.0f},      {true, 60, 0, 3840.0f, 16726.0f},
        {true, 48, -16, 4616.0f, 8302.83f},   {true, 48, -1, 4608.0f, 8363.0f},  // trunc(-1 / 2) is 0
        {true, 47, 127, 4609.0f, 8355.46f},   {false, 48, 0, 1712.0f, 8363.0f},
        {false, 36, 0, 3424.0f, 4181.5f},     {false, 60, 0, 856.0f, 16726.0f},
        {false, 48, 64, 1663.26f, 8608.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.linear << " " << c.note << " " << c.finetune);
        const float p = note_period(c.linear, c.note, c.finetune);
        EXPECT_NEAR(p, c.period, 0.01f);
        EXPECT_NEAR(period_frequency(c.linear, p), c.frequency, 0.02f);
    }
}

TEST(Envelopes, ValueBetweenPoints) {
    // Two points share x 10, a jump from 40 to 20. Position 10 still belongs to the segment that
    // ends there, while 15 lies halfway from 20 to 64 and gives 42.
    const Envelope env{.points = {{0, 0}, {10, 40}, {10, 20}, {20, 64}}, .enabled = true};
    struct Case {
        uint16_t pos;
        float value;
    };
    // Past the last point, as at 500, the last value holds.
    for (const Case& c : {Case{0, 0}, Case{5, 20}, Case{10, 40}, Case{15, 42}, Case{20, 64}, Case{500, 64}}) {
        SCOPED_TRACE(c.pos);
        EXPECT_FLOAT_EQ(envelope_value(env, c.pos), c.value);
    }
    // Equal x: the later point's y; a single point always gives its y.
    const Envelope step{.points = {{4, 10}, {4, 50}}, .enabled = true};
    EXPECT_FLOAT_EQ(envelope_value(step, 4), 50.0f);
    // A position before both points gives the same y, so equal x values cause no division by zero
    // on this side either.
    EXPECT_FLOAT_EQ(envelope_value(step, 0), 50.0f);
    const Envelope single{.points = {{9, 33}}, .enabled = true};
    EXPECT_FLOAT_EQ(envelope_value(single, 0), 33.0f);
    EXPECT_FLOAT_EQ(envelope_value(single, 100), 33.0f);
}

// Covers the next position after one tick. Positions are ticks on the x axis, while sustain and
// loop marks are indexes into the points.
TEST(Envelopes, AdvanceHoldsLoopsAndStops) {
    const Envelope sustained{.points = {{0, 64}, {4, 32}, {8, 0}}, .enabled = true, .sustain = true, .sustain_point = 1};
    // The loop runs between points 1 and 2, from tick 3 to tick 6. Stepping from 5 would reach 6,
    // so the position goes back to 3, and the point at 9 is not reached from inside.
    const Envelope looped{.points = {{0, 0}, {3, 64}, {6, 0}, {9, 10}}, .enabled = true, .looped = true,
                          .loop_start = 1, .loop_end = 2};
    // Index 5 does not exist in a list of two points.
    const Envelope bad_loop{.points = {{0, 0}, {3, 64}}, .enabled = true, .looped = true, .loop_start = 1,
                            .loop_end = 5};
    struct Case {
        const char* name;
        const Envelope* env;
        uint16_t pos;
        bool key_on;
        uint16_t next;
    };
    // The sustain hold needs the key to be on; with it off, the same position 4 moves on to 5. The
    // last point stops the envelope either way.
    const Case cases[] = {
        {"moves toward the sustain point", &sustained, 3, true, 4},
        {"holds at the sustain point", &sustained, 4, true, 4},
        {"moves on after key off", &sustained, 4, false, 5},
        {"stops at the last point", &sustained, 8, false, 8},
        {"jumps back at the loop end", &looped, 5, true, 3},
        {"inside the loop", &looped, 3, true, 4},
        {"a loop end past the points is ignored", &bad_loop, 2, true, 3},
        {"past the last point is limited", &bad_loop, 60, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(envelope_advance(*c.env, c.pos, c.key_on), c.next);
    }
}

// One row of an effect table: two cells, the number of ticks to play and a check that runs once
// afterwards.
struct EffectCase {
    const char* name;
    PatternCell row0;
    PatternCell row1;
    // Counts from the start of the song: 6 finishes row 0, 7 adds the first tick of row 1, and 12
    // finishes row 1.
    int ticks;
    std::function<void(const Track&, const ChannelState&)> check;
};

// Row 0 plays note 49 (period 4608) with instrument 1 unless the case's cell says
// otherwise; row 1 holds a second cell.
void run_effect_cases(const std::vector<EffectCase>& cases) {
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new track for each case, so effect memory cannot leak from one into the next. An empty
        // row1 leaves the channel to play on.
        Track t = start(test_module(1, {pattern(4, 1, {{0, 0, c.row0}, {1, 0, c.row1}})}));
        run_ticks(t, c.ticks);
        c.check(t, t.channels[0]);
    }
}

// Starts note 49 on instrument 1, period 4608 and volume 48, together with the command under test.
PatternCell note(uint8_t effect, uint8_t param, uint8_t volume = 0) {
    return PatternCell{.note = 49, .instrument = 1, .volume = volume, .effect = effect, .param = param};
}
// No note and no instrument, so the channel keeps its sound and the command works on the state
// left by the row before.
PatternCell only(uint8_t effect, uint8_t param, uint8_t volume = 0) {
    return PatternCell{.note = 0, .instrument = 0, .volume = volume, .effect = effect, .param = param};
}

// Covers the effect column. A command that acts at row time shows its result after one tick; one
// that acts on the later ticks needs two or more. Slides of the pitch move the period by four
// times the parameter per tick: 0x02 gives 8.
TEST(Effects, RowAndTickCommands) {
    const float two_pi = 6.28318530717958647692f;
    run_effect_cases({
        {"plain note", note(0, 0), {}, 1,
         [](const Track&, const ChannelState& ch) {
             EXPECT_TRUE(ch.playing);
             EXPECT_FLOAT_EQ(ch.period, 4608.0f);
             EXPECT_EQ(ch.volume, 48);
             EXPECT_EQ(ch.pan, 80);
             // 4608 is the period of 8363 Hz, so the step is that frequency over the output rate.
             EXPECT_NEAR(ch.step, 8363.0 / 44100.0, 1e-6);
         }},
        {"0 arpeggio, tick 0", note(0x00, 0x47), {}, 1,
         [](const Track&, const ChannelState& ch) { EXPECT_NEAR(ch.step, linear_step(4608), 1e-6); }},
        {"0 arpeggio, tick 1 adds x", note(0x00, 0x47), {}, 2,
         [](const Track&, const ChannelState& ch) {
             // The high nibble, 4, raises the pitch by 4 semitones of 64 units each.
             EXPECT_NEAR(ch.step, linear_step(4608 - 4 * 64), 1e-6);
             // Just the step changes. An arpeggio written into the period would add up from tick
             // to tick.
             EXPECT_FLOAT_EQ(ch.period, 4608.0f);
         }},
        {"0 arpeggio, tick 2 adds y", note(0x00, 0x47), {}, 3,
         [](const Track&, const ChannelState& ch) { EXPECT_NEAR(ch.step, linear_step(4608 - 7 * 64), 1e-6); }},
        {"1 portamento up", note(0x01, 0x02), {}, 6,
         [](const Track&, const ChannelState& ch) { EXPECT_FLOAT_EQ(ch.period, 4608.0f - 8 * 5); }},
        {"1 portamento up stops at 1", note(0x01, 0xFF), {}, 12,
         [](const Track&, const ChannelState& ch) { EXPECT_FLOAT_EQ(ch.period, 1.0f); }},
        {"1 with 0 uses its memory", note(0x01, 0x02), only(0x01, 0), 12,
         [](const Track&, const ChannelState& ch) { EXPECT_FLOAT_EQ(ch.period, 4608.0f - 8 * 10); }},
        {"2 portamento down", note(0x02, 0x03), {}, 6,
         [](const Track&, const ChannelState& ch) { EXPECT_FLOAT_EQ(ch.period, 4608.0f + 12 * 5); }},
        {"3 on a silent channel starts the note", note(0x03, 0x10), {}, 1,
         [](const Track&, const ChannelState& ch) {
             // There is no sounding pitch to slide from, so the note is played as an ordinary one.
             EXPECT_TRUE(ch.playing);
             EXPECT_FLOAT_EQ(ch.period, 4608.0f);
         }},
        {"3 on a playing channel sets only the target", note(0, 0), PatternCell{.note = 61, .effect = 0x03, .param = 0x04},
         7,
         [](const Track&, const ChannelState& ch) {
             // Note 61 is 60 from zero, and 7680 - 60 * 64 = 3840.
             EXPECT_FLOAT_EQ(ch.porta_target, 3840.0f);
             // Tick 7 is the first of row 1, where the target is set but no slide has run yet.
             EXPECT_FLOAT_EQ(ch.period, 4608.0f);
             // Still the note that is sounding, counted from 0; the new one lives in the target
             // alone.
             EXPECT_EQ(ch.note, 48);
         }},
        {"3 slides toward the target", note(0, 0), PatternCell{.note = 61, .effect = 0x03, .param = 0x04}, 12,
         [](const Track&, const ChannelState& ch) { EXPECT_FLOAT_EQ(ch.period, 4608.0f - 16 * 5); }},
        {"3 stops at the target", note(0, 0), PatternCell{.note = 50, .effect = 0x03, .param = 0xFF}, 12,
         [](const Track&, const ChannelState& ch) { EXPECT_FLOAT_EQ(ch.period, 4608.0f - 64); }},
        {"4 vibrato", note(0x04, 0x24), {}, 2,
         [two_pi](const Track&, const ChannelState& ch) {
             // Speed 2 and depth 4 come from the two nibbles. A step moves the position by speed *
             // 4, and 64 positions make a full turn.
             EXPECT_EQ(ch.vibrato_pos, 8);
             // Position 8 is an eighth of a turn, so the offset is 0.7071 * 32, about 22.6.
             EXPECT_NEAR(ch.vibrato_offset, std::sin(two_pi * 8 / 64) * 4 * 8, 1e-3);
             EXPECT_NEAR(ch.step, linear_step(4608 + ch.vibrato_offset), 1e-6);
         }},
        {"4 vibrato offset is cleared at the next row", note(0x04, 0x24), {}, 7,
         [](const Track&, const ChannelState& ch) { EXPECT_FLOAT_EQ(ch.vibrato_offset, 0.0f); }},
        {"5 tone portamento and volume slide", note(0, 0), PatternCell{.note = 61, .effect = 0x05, .param = 0x02}, 12,
         [](const Track&, const ChannelState& ch) {
             EXPECT_FLOAT_EQ(ch.period, 4608.0f);  // porta speed memory is 0
             // The low nibble slides down by 2 on each of the five later ticks, leaving 38.
             EXPECT_EQ(ch.volume, 48 - 2 * 5);
         }},
        {"6 vibrato and volume slide", note(0x06, 0x30), {}, 6,
         [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 48 + 3 * 5 > 64 ? 64 : 48 + 15); }},
        {"7 tremolo", note(0x07, 0x24), {}, 2,
         [two_pi](const Track&, const ChannelState& ch) {
             EXPECT_EQ(ch.tremolo_pos, 8);
             // 0.7071 * 16 is 11.3, cut to 11.
             EXPECT_EQ(ch.tremolo_offset, static_cast<int32_t>(std::sin(two_pi * 8 / 64) * 4 * 4));
             // The offset is kept apart from the volume, so the swing does not change the level it
             // swings around.
             EXPECT_EQ(ch.volume, 48);
         }},
        {"8 set pan", note(0x08, 0xC0), {}, 1, [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.pan, 192); }},
        {"9 sample offset", note(0x09, 0x02), {}, 1,
         [](const Track&, const ChannelState& ch) {
             EXPECT_TRUE(ch.playing);
             // The parameter counts in steps of 256 values: 2 gives 512. A parameter of 8 gives
             // 2048, past the 2000 values of this sample.
             EXPECT_DOUBLE_EQ(ch.position, 512.0);
         }},
        {"9 offset past the sample's end stops the channel", note(0x09, 0x08), {}, 1,
         [](const Track&, const ChannelState& ch) { EXPECT_FALSE(ch.playing); }},
        {"9 with 0 uses its memory", note(0x09, 0x02), note(0x09, 0x00), 7,
         [](const Track&, const ChannelState& ch) { EXPECT_DOUBLE_EQ(ch.position, 512.0); }},
        {"A volume slide down", note(0x0A, 0x04), {}, 6,
         [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 48 - 4 * 5); }},
        {"A volume slide up stops at 64", note(0x0A, 0x50), {}, 6,
         [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 64); }},
        {"A with 0 uses its memory", note(0x0A, 0x04), only(0x0A, 0), 12,
         [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 48 - 40); }},
        {"C set volume", note(0x0C, 0x20), {}, 1, [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 32); }},
        {"C caps at 64", note(0x0C, 0x70), {}, 1, [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 64); }},
        {"E1 fine portamento up", note(0x0E, 0x13), {}, 6,
         [](const Track&, const ChannelState& ch) { EXPECT_FLOAT_EQ(ch.period, 4608.0f - 12); }},
        {"E2 fine portamento down", note(0x0E, 0x22), {}, 6,
         [](const Track&, const ChannelState& ch) { EXPECT_FLOAT_EQ(ch.period, 4608.0f + 8); }},
        {"EA fine volume up", note(0x0E, 0xA5), {}, 6, [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 53); }},
        {"EB fine volume down", note(0x0E, 0xB5), {}, 6,
         [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 43); }},
        {"EC0 cuts at once", note(0x0E, 0xC0), {}, 1, [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 0); }},
        {"EC3 waits for tick 3", note(0x0E, 0xC3), {}, 3,
         [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 48); }},
        {"EC3 cuts at tick 3", note(0x0E, 0xC3), {}, 4, [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 0); }},
        {"ED3 holds the note before tick 3", note(0x0E, 0xD3), {}, 3,
         [](const Track&, const ChannelState& ch) {
             EXPECT_FALSE(ch.playing);
             // The note waits in the channel until its tick comes, and playing stays false until
             // then.
             EXPECT_TRUE(ch.delay_pending);
         }},
        {"ED3 triggers at tick 3", note(0x0E, 0xD3), {}, 4,
         [](const Track&, const ChannelState& ch) {
             EXPECT_TRUE(ch.playing);
             // The flag has to clear here, or the same note would start again.
             EXPECT_FALSE(ch.delay_pending);
         }},
        {"EDF never triggers at speed 6 and is dropped", note(0x0E, 0xDF), {}, 7,
         [](const Track&, const ChannelState& ch) {
             // A row of speed 6 ends with tick 5, so tick 15 does not come. The next row discards
             // the waiting note instead of letting it start late.
             EXPECT_FALSE(ch.playing);
             EXPECT_FALSE(ch.delay_pending);
         }},
        {"F00 changes nothing", note(0x0F, 0x00), {}, 1,
         [](const Track& t, const ChannelState&) {
             // Parameters below 0x20 set the speed and higher ones the tempo. 0 is left out, since
             // a row needs at least one tick.
             EXPECT_EQ(t.speed, 6u);
             EXPECT_EQ(t.bpm, 125u);
         }},
        {"F1F sets speed 31", note(0x0F, 0x1F), {}, 1, [](const Track& t, const ChannelState&) { EXPECT_EQ(t.speed, 31u); }},
        {"F20 sets 32 BPM", note(0x0F, 0x20), {}, 1, [](const Track& t, const ChannelState&) { EXPECT_EQ(t.bpm, 32u); }},
        {"G global volume", note(0x10, 0x20), {}, 1,
         [](const Track& t, const ChannelState& ch) {
             EXPECT_EQ(t.global_volume, 32u);
             // The squares of both gains add up to the square of the loudness at any pan, so the
             // check does not depend on the pan law's angle. Here that is (0.75 * 0.5)^2 = 0.1406.
             EXPECT_NEAR(ch.target_left * ch.target_left + ch.target_right * ch.target_right,
                         std::pow(48.0f / 64 * 0.5f, 2.0f), 1e-5);
         }},
        {"G caps at 64", note(0x10, 0x50), {}, 1, [](const Track& t, const ChannelState&) { EXPECT_EQ(t.global_volume, 64u); }},
        {"H global slide down", note(0x11, 0x03), {}, 6,
         [](const Track& t, const ChannelState&) { EXPECT_EQ(t.global_volume, 64u - 15); }},
        {"H slide with 0 uses its memory", note(0x11, 0x03), only(0x11, 0x00), 12,
         [](const Track& t, const ChannelState&) { EXPECT_EQ(t.global_volume, 64u - 30); }},
        {"K00 keys off at once", note(0x14, 0x00), {}, 1,
         [](const Track&, const ChannelState& ch) {
             EXPECT_FALSE(ch.key_on);
             // Instrument 1 has no volume envelope to release through, so the key off takes the
             // volume straight to 0.
             EXPECT_EQ(ch.volume, 0);
         }},
        {"K03 waits for tick 3", note(0x14, 0x03), {}, 3, [](const Track&, const ChannelState& ch) { EXPECT_TRUE(ch.key_on); }},
        {"K03 keys off at tick 3", note(0x14, 0x03), {}, 4,
         [](const Track&, const ChannelState& ch) { EXPECT_FALSE(ch.key_on); }},
        {"P pan slide right", note(0x19, 0x20), {}, 6, [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.pan, 90); }},
        {"P pan slide left", note(0x19, 0x03), {}, 6, [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.pan, 65); }},
        {"X1 extra fine up", note(0x21, 0x13), {}, 1,
         [](const Track&, const ChannelState& ch) { EXPECT_FLOAT_EQ(ch.period, 4605.0f); }},
        {"X2 extra fine down", note(0x21, 0x24), {}, 1,
         [](const Track&, const ChannelState& ch) { EXPECT_FLOAT_EQ(ch.period, 4612.0f); }},
        {"an unknown effect does nothing", note(0x1F, 0x55), {}, 6,
         [](const Track&, const ChannelState& ch) {
             EXPECT_EQ(ch.volume, 48);
             EXPECT_FLOAT_EQ(ch.period, 4608.0f);
         }},
        {"an instrument past the list is ignored", PatternCell{.note = 49, .instrument = 9}, {}, 1,
         [](const Track&, const ChannelState& ch) {
             // The module has four instruments. Number 9 leaves the channel without one, so the
             // note has nothing to play.
             EXPECT_EQ(ch.instrument, 0u);
             EXPECT_FALSE(ch.playing);
         }},
        {"an instrument alone resets volume and pan", note(0x0C, 0x10), PatternCell{.instrument = 1}, 7,
         [](const Track&, const ChannelState& ch) {
             // Row 0 set the volume to 16; the instrument number by itself brings back the
             // sample's 48.
             EXPECT_EQ(ch.volume, 48);
             EXPECT_TRUE(ch.key_on);
             // The sound goes on, since there is no note to start it again.
             EXPECT_TRUE(ch.playing);
         }},
    });
}

TEST(Effects, VolumeColumn) {
    // The high nibble picks the command and the low nibble is its amount. Values 0x10 to 0x50 set
    // a volume of value - 0x10 instead, so 0x51 falls in a gap between the two ranges.
    run_effect_cases({
        {"0x10 sets 0", note(0, 0, 0x10), {}, 1, [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 0); }},
        {"0x30 sets 32", note(0, 0, 0x30), {}, 1, [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 32); }},
        {"0x50 sets 64", note(0, 0, 0x50), {}, 1, [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 64); }},
        {"0x51 does nothing", note(0, 0, 0x51), {}, 6, [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 48); }},
        {"0x6y slides down on ticks", note(0, 0, 0x63), {}, 6,
         [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 33); }},
        {"0x7y slides up on ticks, to 64", note(0, 0, 0x74), {}, 6,
         [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 64); }},
        {"0x8y fine down at row time", note(0, 0, 0x83), {}, 6,
         [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 45); }},
        {"0x9y fine up at row time", note(0, 0, 0x93), {}, 6,
         [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 51); }},
        {"0xAy vibrato speed", note(0, 0, 0xA5), {}, 1,
         [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.vibrato_speed, 5); }},
        {"0xBy vibrato depth and steps", note(0x04, 0x20, 0xB3), {}, 2,
         [](const Track&, const ChannelState& ch) {
             // The effect's own depth nibble is 0, which keeps the 3 the column has just set.
             EXPECT_EQ(ch.vibrato_depth, 3);
             EXPECT_EQ(ch.vibrato_pos, 16);  // one step from the column, one from the effect
         }},
        {"0xCy sets pan", note(0, 0, 0xC4), {}, 1, [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.pan, 68); }},
        {"0xDy pans left on ticks", note(0, 0, 0xD2), {}, 6, [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.pan, 70); }},
        {"0xEy pans right on ticks", note(0, 0, 0xE2), {}, 6, [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.pan, 90); }},
        {"0xFy on a playing channel is a portamento", note(0, 0), PatternCell{.note = 61, .volume = 0xF1}, 12,
         [](const Track&, const ChannelState& ch) {
             // The column holds a single digit, so the speed is that digit times 16.
             EXPECT_EQ(ch.porta_speed, 16);
             EXPECT_FLOAT_EQ(ch.porta_target, 3840.0f);
             // Speed 16 moves the period by 64 per tick, on five ticks, which is still well short
             // of the target.
             EXPECT_FLOAT_EQ(ch.period, 4608.0f - 64 * 5);
         }},
        {"the column runs before the effect at row time", note(0x0A, 0x01, 0x20), {}, 1,
         [](const Track&, const ChannelState& ch) { EXPECT_EQ(ch.volume, 16); }},
    });
}

// Two commands share one check: E9 with 3 restarts on each third tick, and 0x1B with 2 on each
// second.
TEST(Effects, RetriggerRestartsTheSample) {
    struct Case {
        PatternCell cell;
        int restart_tick;
    };
    for (const Case& c : {Case{note(0x0E, 0x93), 3}, Case{note(0x1B, 0x02), 2}}) {
        SCOPED_TRACE(c.restart_tick);
        Track t = start(test_module(1, {pattern(4, 1, {{0, 0, c.cell}})}));
        // Tick 0 starts the note; the retriggers are looked at from tick 1 on.
        play_tick(t);
        for (int tick = 1; tick < 6; ++tick) {
            // Ticks do not move the position by themselves, so a value put in by hand stays at 100
            // unless the command sets it to 0.
            t.channels[0].position = 100.0;
            play_tick(t);
            // For 3 just tick 3 resets the position; for 2 it is ticks 2 and 4.
            EXPECT_EQ(t.channels[0].position, tick % c.restart_tick == 0 ? 0.0 : 100.0) << tick;
        }
    }
}

TEST(KeyOff, SilencesAtOnceWithoutAnEnvelope) {
    Track t = start(test_module(1, {pattern(4, 1, {{0, 0, note(0, 0)}, {1, 0, PatternCell{.note = 97}}})}));
    // Six ticks of row 0, then the first tick of row 1, which holds the key off.
    run_ticks(t, 7);
    EXPECT_FALSE(t.channels[0].key_on);
    EXPECT_EQ(t.channels[0].volume, 0);
    // This is the gain the renderer moves toward, so the sound still ramps down instead of
    // clicking.
    EXPECT_EQ(t.channels[0].target_left, 0.0f);
}

TEST(KeyOff, EnvelopeHoldsAtSustainThenFadesOut) {
    const PatternCell start_note{.note = 49, .instrument = 2};
    Track t = start(test_module(1, {pattern(64, 1, {{0, 0, start_note}, {3, 0, PatternCell{.note = 97, .instrument = 2}}})}));
    run_ticks(t, 18);  // rows 0..2: the envelope reaches its sustain point and holds
    // A reference into the track, so the checks after each later run see the new state.
    const ChannelState& ch = t.channels[0];
    // The sustain point lies at tick 4, and 18 ticks have not moved the position past it.
    EXPECT_EQ(ch.volume_env_pos, 4);
    // The fadeout starts at its full 65536 and does not fall while the key is on.
    EXPECT_EQ(ch.fadeout, 65536);
    // Volume 48 / 64 times envelope 32 / 64, squared as the sum of both sides.
    EXPECT_NEAR(ch.target_left * ch.target_left + ch.target_right * ch.target_right, std::pow(0.75f * 0.5f, 2.0f), 1e-5);

    run_ticks(t, 3);  // key off at row 3 (the instrument number does not take it back)
    EXPECT_FALSE(ch.key_on);
    // Unlike an instrument without an envelope, this one keeps its volume and lets the envelope
    // and fadeout bring it down.
    EXPECT_EQ(ch.volume, 48);
    // Released from 4, the envelope moves one tick at a time: three ticks make 7.
    EXPECT_EQ(ch.volume_env_pos, 7);
    EXPECT_EQ(ch.fadeout, 65536 - 3 * 1000);
    run_ticks(t, 100);
    // 65536 / 1000 needs 66 ticks, so 103 are enough. The value stops at 0 and does not go
    // negative.
    EXPECT_EQ(ch.fadeout, 0);
    EXPECT_EQ(ch.target_left, 0.0f);
}

TEST(Instruments, AutoVibratoSweepsIn) {
    Track t = start(test_module(1, {pattern(4, 1, {{0, 0, PatternCell{.note = 49, .instrument = 3}}})}));
    play_tick(t);  // sweep factor 0 on the first tick
    EXPECT_NEAR(t.channels[0].step, linear_step(4608), 1e-7);
    play_tick(t);  // factor 1/2, phase 64 (a quarter turn): +4 * 1 * 2 * 0.5
    EXPECT_NEAR(t.channels[0].step, linear_step(4612), 1e-7);
    // The automatic vibrato works on the step alone, so the period stays the base for slides.
    EXPECT_FLOAT_EQ(t.channels[0].period, 4608.0f);
}

TEST(Instruments, PanEnvelopeMovesTheSound) {
    // Effect 8 with 128 puts the channel in the centre, which leaves the envelope its full way to
    // either side. The envelope value 64 is the right end.
    Module m = test_module(1, {pattern(4, 1, {{0, 0, PatternCell{.note = 49, .instrument = 4, .volume = 0, .effect = 8, .param = 128}}})});
    Track t = start(std::move(m));
    play_tick(t);
    EXPECT_EQ(t.channels[0].target_left, 0.0f);
    // All of the loudness, 48 / 64 = 0.75, ends up on the right.
    EXPECT_NEAR(t.channels[0].target_right, 0.75f, 1e-6);
}

// The (order, row) pairs read at each row start over `ticks` ticks.
std::vector<std::pair<uint64_t, uint64_t>> rows_read(Track& t, int ticks) {
    std::vector<std::pair<uint64_t, uint64_t>> out;
    for (int i = 0; i < ticks; ++i) {
        // Has to be read before play_tick, which moves on to the next row. The repeats of a
        // delayed row are left out, so such a row is listed once.
        if (t.tick == 0 && !t.delaying) out.emplace_back(t.order, t.row);
        play_tick(t);
    }
    return out;
}

TEST(Sequencing, PatternLoopPlaysRowsThreeTimes) {
    // E60 marks row 8 as the loop start and E62 on row 15 goes back to it twice.
    Track t = start(test_module(1, {pattern(32, 1, {{8, 0, only(0x0E, 0x60)}, {15, 0, only(0x0E, 0x62)}})}));
    // Rows 0 to 15, rows 8 to 15 twice more and then row 16 make 33 rows of 6 ticks.
    const auto rows = rows_read(t, 6 * 33);
    std::vector<std::pair<uint64_t, uint64_t>> want;
    for (uint64_t r = 0; r < 16; ++r) want.emplace_back(0, r);
    for (int pass = 0; pass < 2; ++pass)
        for (uint64_t r = 8; r < 16; ++r) want.emplace_back(0, r);
    // The row after the loop shows that its counter ran out and the song moved on.
    want.emplace_back(0, 16);
    EXPECT_EQ(rows, want);
}

TEST(Sequencing, PatternDelayRepeatsTheRowWithTickEffects) {
    // The delay sits in channel 0 and the slide in channel 1, which shows that a delay holds the
    // whole row and not just its own channel.
    Track t = start(test_module(2, {pattern(4, 2, {{0, 0, only(0x0E, 0xE2)}, {0, 1, note(0x0A, 0x01)}})}));
    // Three plays of 6 ticks are 18; the 19th tick starts row 1.
    const auto rows = rows_read(t, 19);
    EXPECT_EQ(rows, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 0}, {0, 1}}));
    EXPECT_EQ(t.channels[1].volume, 48 - 15);  // the slide ran on the ticks of all three plays
}

TEST(Sequencing, JumpAndBreakInOneRow) {
    Module m = test_module(2, {pattern(64, 2, {}), pattern(64, 2, {{2, 0, only(0x0B, 0x00)}, {2, 1, only(0x0D, 0x10)}})},
                           {0, 1});
    Track t = start(std::move(m));
    // Moved before the first tick, so that the jump to order 0 goes backwards.
    t.order = 1;
    // Rows 0 to 2 take 18 ticks. The jump and the break take effect after the last tick of row 2,
    // not when they are read.
    rows_read(t, 18);
    EXPECT_EQ(t.order, 0u);
    // The two digits of the break parameter are read as decimal, so 0x10 means row 10. The jump
    // picks the order and the break picks the row.
    EXPECT_EQ(t.row, 10u);
    // Going back to an earlier order counts as one loop of the song.
    EXPECT_EQ(t.loop_count, 1u);
}

TEST(Sequencing, BreakGoesToTheNextOrderWithoutCountingALoop) {
    Module m = test_module(1, {pattern(64, 1, {{1, 0, only(0x0D, 0x05)}}), pattern(64, 1, {})}, {0, 1});
    Track t = start(std::move(m));
    rows_read(t, 12);
    EXPECT_EQ(t.order, 1u);
    EXPECT_EQ(t.row, 5u);
    // A break moves forward in the order list here, so it is no loop.
    EXPECT_EQ(t.loop_count, 0u);
}

TEST(Sequencing, EndOfSongRestartsAndSkipsMissingPatterns) {
    Module m = test_module(1, {pattern(2, 1, {}), pattern(3, 1, {})}, {0, 9, 1, 0});
    // A place in the order list, not a pattern number: the song comes back to the third entry.
    m.restart = 2;
    Track t = start(std::move(m));
    const auto rows = rows_read(t, 6 * 12);
    // Order 1 names pattern 9, which does not exist, so it does not show up. From place 2 on, the
    // song repeats 3 + 2 rows.
    EXPECT_EQ(rows, (std::vector<std::pair<uint64_t, uint64_t>>{
                        {0, 0}, {0, 1}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}}));
    // The first pass takes 7 rows and the second 5, so both ends fall within the 12 rows played.
    EXPECT_EQ(t.loop_count, 2u);

    Module outside = test_module(1, {pattern(2, 1, {})}, {0, 0});
    outside.restart = 7;  // outside the list: the song starts over at 0
    Track u = start(std::move(outside));
    rows_read(u, 6 * 4);
    EXPECT_EQ(u.order, 0u);
    EXPECT_EQ(u.loop_count, 1u);
}

TEST(Sequencing, StartSkipsEntriesWithoutPatterns) {
    Module m = test_module(1, {pattern(2, 1, {})}, {5, 6, 0});
    // Making the track already moves to the first entry that has a pattern, before any tick is
    // played.
    Track t = start(std::move(m));
    EXPECT_EQ(t.order, 2u);
    // Skipping entries at the start does not count as going round.
    EXPECT_EQ(t.loop_count, 0u);
}

TEST(Timing, TickLengthFollowsTheTempoOfThatTick) {
    Module m = test_module(1, {pattern(4, 1, {})});
    Track t = start(m);
    play_tick(t);
    // A tick lasts rate * 2.5 / BPM frames: 44100 * 2.5 / 125 = 882.
    EXPECT_FLOAT_EQ(t.until_tick, 882.0f);

    m.bpm = 100;
    // 0x7D is 125, a tempo given by the first row itself while the header says 100.
    m.patterns[0].cells[0] = only(0x0F, 0x7D);
    Track u = start(m);
    play_tick(u);
    // At 100 BPM the tick would last 1102.5 frames. The new tempo is in force for the very tick
    // that reads it, so the length has to be worked out after the row's effects.
    EXPECT_FLOAT_EQ(u.until_tick, 882.0f);
    EXPECT_EQ(u.bpm, 125u);
}

TEST(Timing, SongPositionDoesNotDependOnTheBlockSize) {
    const Module m = test_module(1, {pattern(8, 1, {{0, 0, note(0, 0)}})});
    Track whole = start(m);
    Track pieces = start(m);
    std::vector<float> out(2 * 50000);
    // 50000 frames are 56 ticks of 882 and 608 frames more, so the comparison falls inside a tick.
    // The 8 rows last 48 ticks, so the song has also come round once.
    render_track(whole, 1.0f, out.data(), 50000);
    uint64_t done = 0;
    for (uint64_t n : {100u, 37u, 1u, 4096u, 882u}) {
        while (done + n <= 50000) {
            render_track(pieces, 1.0f, out.data(), n);
            done += n;
        }
    }
    render_track(pieces, 1.0f, out.data(), 50000 - done);
    EXPECT_EQ(whole.order, pieces.order);
    EXPECT_EQ(whole.row, pieces.row);
    EXPECT_EQ(whole.tick, pieces.tick);
    // The remainder is a float that is counted down block by block, so the cuts may round it a
    // little differently.
    EXPECT_NEAR(whole.until_tick, pieces.until_tick, 0.01f);
}

// A channel set up by hand on one sample, stepping exactly one value per frame.
struct LoopRig {
    Track track;
    explicit LoopRig(LoopKind kind) {
        Module m = test_module(1, {pattern(1, 1, {})});
        Sample& s = m.instruments[0].samples[0];
        // Each value is a tenth of its index, so what is heard tells which position was read.
        s.data = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
        s.loop_kind = kind;
        s.loop_start = 2;
        // The loop covers values 2 to 5; 0.6 and 0.7 lie behind it and are not heard in a looped
        // sample.
        s.loop_length = 4;
        track = start(std::move(m));
        track.until_tick = 1e9f;  // no ticks: the channel keeps the state set here
        ChannelState& ch = track.channels[0];
        // Instruments count from 1 and samples from 0, so this picks the sample changed above.
        ch.instrument = 1;
        ch.sample = 0;
        ch.playing = true;
        ch.step = 1.0;
        // Gains that already equal their targets do not ramp, so the output is the sample value
        // itself.
        ch.gain_left = ch.target_left = 1.0f;
        ch.gain_right = ch.target_right = 1.0f;
    }
    std::vector<float> render(uint64_t frames) {
        std::vector<float> out(2 * frames);
        render_track(track, 1.0f, out.data(), frames);
        std::vector<float> left;
        // Both sides have the same gain, so the left one is enough. The channel keeps its position
        // between calls.
        for (uint64_t f = 0; f < frames; ++f) left.push_back(out[2 * f]);
        return left;
    }
};

TEST(Rendering, LoopKinds) {
    struct Case {
        LoopKind kind;
        std::vector<float> heard;
        bool playing;
        bool backwards;
    };
    // Twelve frames for eight values carry each kind past its end. None runs out into silence,
    // Forward goes from 0.5 back to 0.2, and PingPong gives 0.5 twice at the far end but 0.2 once
    // at the near one.
    const Case cases[] = {
        {LoopKind::None, {0, .1f, .2f, .3f, .4f, .5f, .6f, .7f, 0, 0, 0, 0}, false, false},
        {LoopKind::Forward, {0, .1f, .2f, .3f, .4f, .5f, .2f, .3f, .4f, .5f, .2f, .3f}, true, false},
        {LoopKind::PingPong, {0, .1f, .2f, .3f, .4f, .5f, .5f, .4f, .3f, .2f, .3f, .4f}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        LoopRig rig(c.kind);
        const std::vector<float> heard = rig.render(12);
        ASSERT_EQ(heard.size(), c.heard.size());
        for (size_t i = 0; i < heard.size(); ++i) EXPECT_NEAR(heard[i], c.heard[i], 1e-6) << i;
        EXPECT_EQ(rig.track.channels[0].playing, c.playing);
        // By frame 12 the ping-pong loop has turned at both ends, so it runs forwards again.
        EXPECT_EQ(rig.track.channels[0].backwards, c.backwards);
    }
}

TEST(Rendering, InterpolatesAcrossTheLoopEnd) {
    LoopRig rig(LoopKind::Forward);
    ChannelState& ch = rig.track.channels[0];
    ch.position = 5.5;  // between the last loop value (0.5) and the loop start (0.2)
    ch.step = 0.25;
    const std::vector<float> heard = rig.render(1);
    // Halfway from 0.5 to 0.2 is 0.35. Reading on to the next stored value, 0.6, would give 0.55
    // and a click at each turn of the loop.
    EXPECT_NEAR(heard[0], 0.35f, 1e-6);
}

TEST(Rendering, GainsRampOver64Frames) {
    LoopRig rig(LoopKind::Forward);
    ChannelState& ch = rig.track.channels[0];
    ch.gain_left = 0.0f;
    ch.target_left = 1.0f;
    // With a step of 0 the channel stays on one value, so any change in the output comes from the
    // gain.
    ch.step = 0.0;
    ch.position = 3.0;  // a steady 0.3
    const std::vector<float> heard = rig.render(100);
    // The first frame already has one 64th of the way behind it, so the 64th frame reaches the
    // full gain.
    EXPECT_NEAR(heard[0], 0.3f / 64, 1e-6);
    EXPECT_NEAR(heard[31], 0.3f * 32 / 64, 1e-6);
    EXPECT_NEAR(heard[63], 0.3f, 1e-6);
    EXPECT_NEAR(heard[99], 0.3f, 1e-6);
    // Exact on purpose: the ramp has to end on the target itself and not on a sum of small steps
    // that lies next to it.
    EXPECT_EQ(ch.gain_left, 1.0f);
}

TEST(Rendering, EmptySampleStopsTheChannel) {
    LoopRig rig(LoopKind::None);
    // The track holds its module as const, so a copy is changed and put in its place. The channel
    // names its sample by index and so finds the emptied one.
    Module m = *rig.track.module;
    m.instruments[0].samples[0].data.clear();
    rig.track.module = std::make_shared<const Module>(std::move(m));
    const std::vector<float> heard = rig.render(10);
    // An empty sample has no value to read and no end to reach, so the channel has to be stopped
    // before the first read.
    EXPECT_FALSE(rig.track.channels[0].playing);
    for (float v : heard) EXPECT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace bm
