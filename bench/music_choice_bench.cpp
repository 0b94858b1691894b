// Benchmark: a frame's match sounds and music choice on a busy 256 x 256 match under a storm.
// Target: under 0.2 ms per frame for the two together.
#include <benchmark/benchmark.h>

#include "audio/engine.h"
#include "model/thread_state.h"
#include "shell/match_sounds.h"
#include "shell/music_choice.h"

namespace bm {
namespace {

// 3000 units without a free hero, so every unit scan of the music rules runs to the end, half
// the map open to the sky, groves and torture rooms around the listener.
Game busy_match() {
    Game game;
    game.map.w = 256;
    game.map.h = 256;
    game.map.t.assign(256 * 256, Tile{});
    game.map.sky.assign(256 * 256, false);
    for (size_t i = 0; i < game.map.sky.size(); i += 2) game.map.sky[i] = true;
    for (size_t i = 0; i < game.map.t.size(); i += 7) game.map.t[i].k = TileKind::Grove;
    for (size_t i = 3; i < game.map.t.size(); i += 11) game.map.t[i].k = TileKind::Torture;
    game.map.gate = TilePoint{10, 10};
    for (uint32_t i = 0; i < 3000; ++i) {
        Ent e;
        e.kind = UnitKind::Knight;
        e.x = static_cast<float>(i % 256);
        e.y = static_cast<float>(i / 12);
        e.guard = i % 5 == 0;
        if (e.guard) e.home = MapPoint{e.x, e.y + 40.0f};
        e.hero = i % 3 == 0;
        e.captive = e.hero ? 1 : 0;
        game.ents.push_back(e);
    }
    game.weather.shown = 3;
    game.weather.level = 0.8f;
    game.time = 500.0f;
    return game;
}

void BM_MatchSoundsAndMusic(benchmark::State& state) {
    set_map_size(256, 256);
    Game game = busy_match();
    AudioState audio;
    audio.engine = build_audio_engine(44100.0f);
    SoundPacing pacing;
    MusicChoice choice;
    Cam cam;
    const CamAnchor listener{128.3f, 127.6f, true};
    std::optional<MenuScreen> screen;
    const std::string music_track;
    double now = 1000.0;
    for (auto _ : state) {
        // A full queue of cues around the listener, of ids both paced and free.
        game.sounds.clear();
        for (uint32_t i = 0; i < 64; ++i)
            game.sounds.push_back(SoundCue{MapPoint{128.0f + static_cast<float>(i % 16) - 8.0f,
                                                    128.0f + static_cast<float>(i / 4) - 8.0f},
                                           static_cast<uint8_t>(i % 49)});
        audio.engine->voices.clear();
        now += 1.0 / 60.0;
        play_frame_sounds(pacing, audio, game, cam, listener, now);
        benchmark::DoNotOptimize(choose_music_track(choice, audio, screen, game, listener, music_track));
    }
    reset_map_size();
}
BENCHMARK(BM_MatchSoundsAndMusic)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bm
