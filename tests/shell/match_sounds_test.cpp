// Tests of the frame's sound cues and the ambient sounds, heard on an engine without a device.
#include "shell/match_sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/feedback.h"
#include "model/thread_state.h"

namespace bm {
namespace {

// Drives play_frame_sounds with hand-set times and reads the results back from the engine's
// voices. A test queues cues or sets sky, weather and groves, calls frame(now), then asks heard()
// for the effect, loudness and pan of each voice in the order they started. Pacing lives in one
// SoundPacing for the whole test, so the times passed must move forward, and a gap between frames
// decides what may sound again. Voices also pile up from frame to frame, so tests that loop over
// cases clear them first.
struct Heard {
    uint32_t id = 0;
    float volume = 0.0f;
    float pan = 0.0f;
};

class MatchSounds : public ::testing::Test {
protected:
    // Built once for the suite. SetUp gives each test its own copy, so voices started in one test
    // are not counted in the next.
    static void SetUpTestSuite() { engine_ = new AudioEngine(build_audio_engine(8000.0f)); }
    static void TearDownTestSuite() {
        delete engine_;
        engine_ = nullptr;
    }

    void SetUp() override {
        // This size is kept apart from game.map, so it has to match the 32 by 32 set below;
        // TearDown resets it so that it does not reach other tests.
        set_map_size(32, 32);
        game.map.w = 32;
        game.map.h = 32;
        game.map.t.assign(32 * 32, Tile{});
        // No tile starts under open sky, which keeps rain and wind silent until a test opens some.
        game.map.sky.assign(32 * 32, false);
        audio.engine = *engine_;
        cam.yaw = 0.0f;  // right is +x
        cam.zoom = 10.0f;
        listener = CamAnchor{16.0f, 16.0f, true};
    }
    void TearDown() override { reset_map_size(); }

    void frame(double now) { play_frame_sounds(pacing, audio, game, cam, listener, now); }

    // The voices started so far: the effect by its buffer, the loudness and pan from the gains.
    std::vector<Heard> heard() const {
        std::vector<Heard> out;
        for (const Voice& v : audio.engine->voices) {
            Heard h;
            // Effects are told apart by buffer alone: the index of the matching buffer is the id,
            // and a voice matching none would keep id 0.
            for (uint32_t id = 0; id < audio.engine->effects.size(); ++id)
                if (audio.engine->effects[id] == v.buffer) h.id = id;
            const float l2 = v.gain_left * v.gain_left;
            const float r2 = v.gain_right * v.gain_right;
            // Undoes equal-power panning: the squared gains add up to the squared volume, and the
            // right one's share gives the pan. Equal gains of 0.707 read as volume 1, pan 0; sound
            // only on the right reads as pan 1. A silent voice gets pan 0 instead of a division by
            // zero.
            h.volume = std::sqrt(l2 + r2);
            h.pan = h.volume > 0.0f ? 2.0f * r2 / (l2 + r2) - 1.0f : 0.0f;
            out.push_back(h);
        }
        return out;
    }
    // A cue without a place is heard at full volume in the middle, wherever the listener stands.
    void cue(uint8_t id) { game.sounds.push_back(SoundCue{std::nullopt, id}); }
    void cue_at(uint8_t id, float x, float y) { game.sounds.push_back(SoundCue{MapPoint{x, y}, id}); }

    static AudioEngine* engine_;
    Game game;
    AudioState audio;
    SoundPacing pacing;
    Cam cam;
    CamAnchor listener;
};

AudioEngine* MatchSounds::engine_ = nullptr;

TEST_F(MatchSounds, OneIdPlaysOncePerIntervalAndTheListIsTaken) {
    for (int i = 0; i < 10; ++i) cue(5);
    frame(10.0);
    ASSERT_EQ(heard().size(), 1u);
    EXPECT_EQ(heard()[0].id, 5u);
    EXPECT_NEAR(heard()[0].volume, 1.0f, 1e-4f);
    EXPECT_NEAR(heard()[0].pan, 0.0f, 1e-4f);
    EXPECT_TRUE(game.sounds.empty());

    // 0.05 s later: past the 0.03 s of id 5, inside the 0.08 s of id 0.
    cue(0);
    // Id 0 sounds here, so its repeat at 20.05 is dropped, while id 5 last sounded at 10.0 and
    // plays. With the first frame's voice still listed, the order is 5, 0, 5.
    frame(20.0);
    cue(5);
    cue(0);
    frame(20.05);
    const auto h = heard();
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[1].id, 0u);
    EXPECT_EQ(h[2].id, 5u);
}

TEST_F(MatchSounds, IntervalsByGroup) {
    const struct {
        uint8_t id;
        double interval;
    } cases[] = {{0, 0.08}, {1, 0.08}, {7, 0.08}, {8, 0.08}, {17, 0.08}, {18, 0.08}, {2, 0.12},
                 {4, 0.12}, {5, 0.03}, {9, 0.03}, {16, 0.03}, {19, 0.03}, {45, 0.03}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.id});
        EXPECT_DOUBLE_EQ(min_sound_interval(c.id), c.interval);
    }
}

// At zoom 10 the volume is full up to 6 tiles, then falls by 1/12 a tile: at 15 tiles, 1 - 9/12 =
// 0.25. Pan is the offset to the camera's right over 12, times 0.7, held at 0.7 either way. At
// 17.41 tiles the slope would still give about 0.05, but no voice starts.
TEST_F(MatchSounds, DistanceGivesVolumeAndTheOffsetGivesPan) {
    const struct {
        const char* name;
        float yaw;
        float dx, dy;
        bool plays;
        float volume, pan;
    } cases[] = {
        {"at the near radius", 0.0f, 0.0f, 6.0f, true, 1.0f, 0.0f},
        {"nearer", 0.0f, -2.0f, 0.0f, true, 1.0f, -2.0f / 12.0f * 0.7f},
        {"half way", 0.0f, 12.0f, 0.0f, true, 0.5f, 0.7f},
        {"far right, pan held", 0.0f, 15.0f, 0.0f, true, 0.25f, 0.7f},
        {"far left", 0.0f, -15.0f, 0.0f, true, 0.25f, -0.7f},
        {"turned camera: right is -y", std::numbers::pi_v<float> / 2, 0.0f, -15.0f, true, 0.25f, 0.7f},
        {"just inside the fall-off", 0.0f, 0.0f, 17.3f, true, 1.0f - 11.3f / 12.0f, 0.0f},
        {"at 1.74 zoom", 0.0f, 0.0f, 17.41f, false, 0.0f, 0.0f},
        {"far away", 0.0f, 0.0f, 40.0f, false, 0.0f, 0.0f},
        {"not a number", 0.0f, NAN, 0.0f, false, 0.0f, 0.0f},
    };
    double now = 100.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audio.engine->voices.clear();
        cam.yaw = c.yaw;
        // The map's y runs along the listener's z.
        cue_at(20, listener.x + c.dx, listener.z + c.dy);
        // A full second between cases outlasts the repeat interval of id 20, so a missing voice
        // can only be due to distance.
        frame(now += 1.0);
        const auto h = heard();
        ASSERT_EQ(h.size(), c.plays ? 1u : 0u);
        if (!c.plays) continue;
        EXPECT_NEAR(h[0].volume, c.volume, 1e-3f);
        EXPECT_NEAR(h[0].pan, c.pan, 1e-3f);
    }
}

TEST_F(MatchSounds, ADroppedQuietCueDoesNotDelayItsId) {
    cue_at(0, listener.x + 30.0f, listener.z);
    frame(5.0);
    cue_at(0, listener.x + 1.0f, listener.z);
    // Only 0.01 s after the first cue, well inside the 0.08 s of id 0. It plays because the cue 30
    // tiles away was dropped without marking the id as just played.
    frame(5.01);
    ASSERT_EQ(heard().size(), 1u);
    EXPECT_EQ(heard()[0].id, 0u);
}

TEST_F(MatchSounds, AmbienceStopsAtTheEndButCuesStillPlay) {
    game.map.sky.assign(32 * 32, true);
    for (int x : {11, 13, 15}) game.map.t[11 * 32 + x].k = TileKind::Grove;
    game.weather.shown = 3;
    game.weather.level = 1.0f;
    for (uint8_t state : {1, 2}) {
        SCOPED_TRACE(int{state});
        audio.engine->voices.clear();
        game.state = state;
        cue(30);
        frame(50.0 + state);
        ASSERT_EQ(heard().size(), 1u);
        EXPECT_EQ(heard()[0].id, 30u);
    }
    audio.engine->voices.clear();
    game.state = 0;
    frame(60.0);
    std::vector<uint32_t> ids;
    for (const Heard& h : heard()) ids.push_back(h.id);
    // Rain and wind account for 46 and 47, as in the storm case of WeatherSounds; 48 comes from
    // the three groves.
    EXPECT_EQ(ids, (std::vector<uint32_t>{46, 47, 48}));
}

// Volumes scale with the weather's level: rain is 0.55 at full level, so 0.275 at 0.5. Fog at
// level 0.1 starts no voice at all rather than a very faint one. In a storm the rain voice comes
// before the wind, and the ids are compared in that order.
TEST_F(MatchSounds, WeatherSounds) {
    const struct {
        const char* name;
        uint8_t shown;
        float level;
        bool sky;
        std::vector<uint32_t> ids;
        std::vector<float> volumes;
    } cases[] = {
        {"storm", 3, 1.0f, true, {46, 47}, {0.55f, 0.45f}},
        {"fog: wind at half strength", 2, 1.0f, true, {47}, {0.225f}},
        {"rain", 1, 0.5f, true, {46}, {0.275f}},
        {"clear", 0, 1.0f, true, {}, {}},
        {"weak fog", 2, 0.1f, true, {}, {}},
        {"storm indoors", 3, 1.0f, false, {}, {}},
    };
    double now = 200.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audio.engine->voices.clear();
        game.map.sky.assign(32 * 32, c.sky);
        game.weather.shown = c.shown;
        game.weather.level = c.level;
        // Ten seconds let the rain and wind timers run out, so one case cannot silence the next.
        frame(now += 10.0);
        const auto h = heard();
        ASSERT_EQ(h.size(), c.ids.size());
        for (size_t i = 0; i < h.size(); ++i) {
            EXPECT_EQ(h[i].id, c.ids[i]);
            EXPECT_NEAR(h[i].volume, c.volumes[i], 1e-4f);
        }
    }
}

TEST_F(MatchSounds, AmbientTimersPaceThemselves) {
    game.map.sky.assign(32 * 32, true);
    game.weather.shown = 1;
    game.weather.level = 1.0f;
    frame(10.0);
    frame(11.0);  // rain waits 1.25 s
    EXPECT_EQ(heard().size(), 1u);
    // The timer is due at exactly 11.25, and that moment counts as reached; the next rain is then
    // 11.25 + 1.25 = 12.5.
    frame(11.25);
    EXPECT_EQ(heard().size(), 2u);
    EXPECT_DOUBLE_EQ(pacing.rain_next, 12.5);
}

TEST_F(MatchSounds, OutdoorsNeedsSixSampledSkyTiles) {
    game.weather.shown = 1;
    game.weather.level = 1.0f;
    // Sampled tiles lie on every second tile from the listener; odd tiles are not counted.
    for (int i = 0; i < 5; ++i) game.map.sky[16 * 32 + 10 + 2 * i] = true;
    // The five even tiles, x 10 to 18, are one short of six, and opening the whole row's odd tiles
    // adds nothing. The tile at 16, 18 below is the sixth.
    for (int x = 1; x < 32; x += 2) game.map.sky[16 * 32 + x] = true;
    frame(10.0);
    EXPECT_TRUE(heard().empty());
    game.map.sky[18 * 32 + 16] = true;
    frame(20.0);
    EXPECT_EQ(heard().size(), 1u);
}

// The HUD's tool choice queues 27, a refused tool 28; both reach the engine from the queue.
TEST_F(MatchSounds, ToolClicksFromTheSoundQueuePlay) {
    queue_sound(game, 27);
    queue_sound(game, 28);
    // Both sound in one frame because the interval is kept for each id separately.
    frame(40.0);
    const auto h = heard();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].id, 27u);
    EXPECT_EQ(h[1].id, 28u);
    EXPECT_NEAR(h[1].volume, 1.0f, 1e-4f);
}

// Coordinates that are not numbers or are far too large must still give a defined tile. Sky is
// open everywhere, so silence means that too few samples fell on the map, and the single voice in
// the first case is the rain.
TEST_F(MatchSounds, AnUnplaceableListenerStandsOnTileZeroOrOffTheMap) {
    game.map.sky.assign(32 * 32, true);
    game.weather.shown = 1;
    game.weather.level = 1.0f;
    const struct {
        const char* name;
        CamAnchor at;
        size_t voices;
    } cases[] = {
        {"not a number: the corner tile, 16 sky samples", CamAnchor{NAN, NAN, true}, 1},
        {"far beyond the map", CamAnchor{1e30f, -1e30f, true}, 0},
        {"just off the map", CamAnchor{-9.0f, 40.0f, true}, 0},
    };
    double now = 300.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audio.engine->voices.clear();
        listener = c.at;
        frame(now += 10.0);
        EXPECT_EQ(heard().size(), c.voices);
    }
}

}  // namespace
}  // namespace bm
