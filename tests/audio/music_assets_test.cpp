// music_assets_test: every built-in module decodes with the game's reader, has the shape the
// built-in music keeps to, and plays two loops cleanly.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "audio/engine.h"
#include "audio/mixer.h"
#include "audio/music_table.h"
#include "audio/player.h"
#include "audio/track.h"

namespace bm {
namespace {

// Runs three checks over every entry of the music table: the shape of the decoded module, that
// dropping trailing empty cells does not change the sound, and two full loops through the audio
// engine. Each test takes its entry by index, decodes it afresh and shares nothing with the
// others. A key not listed in is_ten_channel is expected to have 8 channels, so a new ten-channel
// piece has to be added there.
bool is_ten_channel(std::string_view key) {
    return key == "surface1" || key == "surface2" || key == "surface3" || key == "surface4" || key == "surface_battle1";
}

// The parameter is an index into music_table(), not a key.
class BuiltInModule : public testing::TestWithParam<size_t> {};

TEST_P(BuiltInModule, DecodesWithTheBuiltInShape) {
    const MusicEntry& entry = music_table()[GetParam()];
    SCOPED_TRACE(std::string(entry.key));
    ASSERT_FALSE(entry.data.empty()) << "not built in";
    // The version field ends at byte 59, so shorter data has to stop the test before the reads
    // below.
    ASSERT_GE(entry.data.size(), 60u);
    // Low byte first. Each char goes through uint8_t, because a negative char would set the upper
    // bits of the result.
    const auto version = static_cast<uint16_t>(static_cast<uint8_t>(entry.data[58]) | (static_cast<uint8_t>(entry.data[59]) << 8));
    EXPECT_EQ(version, 0x0104);

    Result<Module> decoded = decode_module(entry.data);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    const Module& m = *decoded;
    EXPECT_TRUE(m.linear);
    EXPECT_EQ(m.channels, is_ten_channel(entry.key) ? 10u : 8u);
    EXPECT_EQ(m.speed, 6u);
    EXPECT_GE(m.bpm, 66u);
    EXPECT_LE(m.bpm, 168u);
    EXPECT_GE(m.orders.size(), 2u);
    EXPECT_LE(m.orders.size(), 9u);
    EXPECT_EQ(m.restart, 1u);
    for (uint8_t o : m.orders) EXPECT_LT(o, m.patterns.size());
    for (const Pattern& p : m.patterns) {
        EXPECT_EQ(p.rows, 64u);
        for (const PatternCell& c : p.cells) {
            // No effect may appear in any cell, so speed and tempo stay as the header sets them.
            ASSERT_EQ(c.effect, 0);
            ASSERT_EQ(c.param, 0);
            // Instrument numbers start at 1 and 0 means none, so a number equal to the size is
            // still valid.
            ASSERT_LE(c.instrument, m.instruments.size());
        }
    }
    // The instruments have places in the stereo field, none of them hard to one side.
    bool off_centre = false;
    for (const Instrument& ins : m.instruments) {
        ASSERT_EQ(ins.samples.size(), 1u);
        EXPECT_FALSE(ins.samples[0].data.empty());
        // 718 and on, a single sample per instrument keeps this check and the pan range below
        // complete with samples[0] alone.
        EXPECT_NE(ins.samples[0].loop_kind, LoopKind::PingPong);
        EXPECT_FALSE(ins.pan_envelope.enabled);
        EXPECT_GE(ins.samples[0].pan, 0x50);
        EXPECT_LE(ins.samples[0].pan, 0xB0);
        off_centre = off_centre || ins.samples[0].pan != 128;
    }
    EXPECT_TRUE(off_centre) << "every instrument in the middle";
}

// The reader leaves out trailing empty cells; a module with every cell kept plays the same samples.
TEST_P(BuiltInModule, PlaysAsWithEveryCellKept) {
    const MusicEntry& entry = music_table()[GetParam()];
    SCOPED_TRACE(std::string(entry.key));
    Result<Module> decoded = decode_module(entry.data);
    ASSERT_TRUE(decoded.ok());
    // Copied before decoded is moved from below; the other order would copy an emptied module.
    Module full = *decoded;
    // Brings back one cell per row and channel, the new ones empty, which is what the reader had
    // dropped.
    for (Pattern& p : full.patterns) p.cells.resize(static_cast<size_t>(p.rows) * full.channels);
    std::vector<float> rendered[2];
    const std::shared_ptr<const Module> modules[2] = {std::make_shared<const Module>(std::move(*decoded)),
                                                      std::make_shared<const Module>(std::move(full))};
    for (int k = 0; k < 2; ++k) {
        Track track = make_track(modules[k], 4000.0f);
        // Six seconds of stereo at 4000 frames per second, two floats per frame.
        rendered[k].assign(2 * 4000 * 6, 0.0f);
        render_track(track, 1.0f, rendered[k].data(), 4000 * 6);
    }
    // Exact equality is meant: both renders do the same arithmetic, so a tolerance would just hide
    // a difference.
    EXPECT_TRUE(rendered[0] == rendered[1]);
}

// Two loops at a low rate keep the test quick; the sequencing is the same at any rate.
TEST_P(BuiltInModule, PlaysTwoLoopsWithinRange) {
    const MusicEntry& entry = music_table()[GetParam()];
    SCOPED_TRACE(std::string(entry.key));
    Result<Module> decoded = decode_module(entry.data);
    ASSERT_TRUE(decoded.ok());
    AudioEngine engine;
    engine.rate = 8000.0f;
    // The engine gets this one module, so it is index 0 here whatever its place in the music
    // table.
    engine.modules = {std::make_shared<const Module>(std::move(*decoded))};
    play_music(engine, 0, 0.0f);
    ASSERT_EQ(engine.tracks.size(), 1u);

    uint32_t last_loop = engine.tracks[0].loop_count;
    double seconds = 0.0;
    float peak = 0.0f;
    double mid = 0.0;
    double side = 0.0;
    // The time limit ends a song that does not come round; the loop count check below then fails.
    while (engine.tracks[0].loop_count < 2 && seconds < 400.0) {
        // 8000 frames at a rate of 8000 make one second per call, which is what seconds counts.
        mix_audio(engine, 8000, false, 1.0f, 1.0f);
        seconds += 1.0;
        for (float v : engine.output) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::fabs(v), 1.0f);
            peak = std::max(peak, std::fabs(v));
        }
        // Samples alternate left and right. Equal sides add nothing to side, however loud they
        // are.
        for (size_t i = 0; i + 1 < engine.output.size(); i += 2) {
            const double l = engine.output[i];
            const double r = engine.output[i + 1];
            mid += (l + r) * (l + r);
            side += (l - r) * (l - r);
        }
        ASSERT_GE(engine.tracks[0].loop_count, last_loop);
        last_loop = engine.tracks[0].loop_count;
    }
    // The count is read once per block, so a song short enough to loop twice within one second
    // could overshoot this.
    EXPECT_EQ(engine.tracks[0].loop_count, 2u);
    EXPECT_GT(peak, 0.01f) << "silent";
    // Panned instruments leave a clear difference between the sides (a mono mix leaves none).
    EXPECT_GT(side, mid * 0.001) << "no stereo image";
    // Measured in whole blocks, so the recorded length can be up to half a second too long.
    RecordProperty("loop_seconds", std::to_string(seconds / 2));
}

// The key becomes the test name, so keys have to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AllTracks, BuiltInModule, testing::Range<size_t>(0, music_track_count),
                         [](const testing::TestParamInfo<size_t>& info) { return std::string(music_table()[info.param].key); });

}  // namespace
}  // namespace bm
