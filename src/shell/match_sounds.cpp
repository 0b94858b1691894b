// match_sounds: the frame's queued sound cues placed around the listener, and the weather and
// grove ambience.
#include "shell/match_sounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/numeric.h"
#include "model/thread_state.h"

namespace bm {

namespace {

// Turns the frame's queued cues into play_sfx calls with a volume and pan relative to the
// listener, then adds rain, wind and grove rustle. play_frame_sounds empties game.sounds through
// play_cue and runs play_ambience only while game.state is 0. Both pace themselves through
// SoundPacing: cues by the last play time of their id, ambience by a next-due time per sound.
// Ambience calls play_sfx directly, so min_sound_interval does not hold it back.
constexpr uint8_t rain_sound = 46;
constexpr uint8_t wind_sound = 47;
constexpr uint8_t grove_sound = 48;

// Plays the cue unless it is too soon after the last one of its id or too quiet to hear.
void play_cue(SoundPacing& pacing, AudioState& audio, const SoundCue& cue, const Cam& cam, const CamAnchor& listener,
              double now) {
    // Must come first: the id indexes last_play on the next line.
    if (cue.sound >= sound_id_count) return;
    if (now - pacing.last_play[cue.sound] < min_sound_interval(cue.sound)) return;
    float volume = 1.0f;
    float pan = 0.0f;
    if (cue.at) {
        // Both distances grow with the zoom. At zoom 10 a cue is at full volume up to 6 tiles
        // away, at half volume at 12, and dropped from about 17.4. A cue without a place skips all
        // this and plays centred at full volume.
        const float near = 0.6f * cam.zoom;
        const float width = 1.2f * cam.zoom;
        const float dx = cue.at->x - listener.x;
        const float dy = cue.at->y - listener.z;
        const float dist = std::sqrt(dx * dx + dy * dy);
        volume = 1.0f - std::clamp((dist - near) / width, 0.0f, 1.0f);
        // NaN positions or a zero zoom fail this test too.
        if (!(volume > 0.05f)) return;
        // The offset along the camera's sideways axis; at yaw 0 it is plain dx.
        const float side = dx * std::cos(cam.yaw) - dy * std::sin(cam.yaw);
        const float offset = side / width;
        pan = (std::isnan(offset) ? 0.0f : std::clamp(offset, -1.0f, 1.0f)) * 0.7f;
    }
    // Stamped only once the cue is sure to play, so one too far away does not block a nearer one
    // of the same id. Equal ids in one frame share `now`, so only the first audible one plays.
    pacing.last_play[cue.sound] = now;
    play_sfx(audio, cue.sound, volume, pan);
}

bool on_map(int64_t x, int64_t y, const MapSize& size) {
    return x >= 0 && y >= 0 && static_cast<uint64_t>(x) < size.w && static_cast<uint64_t>(y) < size.h;
}

// More than 5 open-sky tiles among 49 sampled at every second tile around the listener.
bool outdoors(const Map& map, int64_t lx, int64_t ly) {
    const MapSize size = map_size();
    int sky = 0;
    for (int64_t j = -3; j <= 3; ++j)
        for (int64_t i = -3; i <= 3; ++i) {
            const int64_t x = lx + 2 * i;
            const int64_t y = ly + 2 * j;
            if (!on_map(x, y, size)) continue;
            const uint64_t index = static_cast<uint64_t>(y) * size.w + static_cast<uint64_t>(x);
            if (index < map.sky.size() && map.sky[index]) ++sky;
        }
    // Samples off the map count as closed, so at a map corner only 16 of the 49 can be sky.
    return sky > 5;
}

int grove_tiles(const Map& map, int64_t lx, int64_t ly) {
    const MapSize size = map_size();
    int groves = 0;
    for (int64_t j = 0; j <= 5; ++j)
        for (int64_t i = 0; i <= 5; ++i) {
            // Offsets run -5, -3, -1, 1, 3, 5: 36 samples, never the listener's own row or column.
            const int64_t x = lx + 2 * i - 5;
            const int64_t y = ly + 2 * j - 5;
            if (!on_map(x, y, size)) continue;
            const uint64_t index = static_cast<uint64_t>(y) * size.w + static_cast<uint64_t>(x);
            if (index < map.t.size() && map.t[index].k == TileKind::Grove) ++groves;
        }
    return groves;
}

void play_ambience(SoundPacing& pacing, AudioState& audio, const Game& game, const CamAnchor& listener, double now) {
    const int64_t lx = to_i32(listener.x);
    const int64_t ly = to_i32(listener.z);
    const bool open = outdoors(game.map, lx, ly);
    const Weather& weather = game.weather;
    const bool raining = weather.shown == 1 || weather.shown == 3;
    if (open && raining && weather.level > 0.05f && now >= pacing.rain_next) {
        // Moved on only when rain plays, so rain starts at once after a dry spell.
        pacing.rain_next = now + 1.25;
        play_sfx(audio, rain_sound, 0.55f * weather.level, 0.0f);
    }
    float strength = 0.0f;
    // At level 0.8, weather 2 gives strength 0.4 and volume 0.18; weather 3 gives 0.8 and 0.36,
    // along with its rain.
    if (weather.shown == 2) strength = weather.level * 0.5f;
    if (weather.shown == 3) strength = weather.level;
    if (open && strength > 0.05f && now >= pacing.wind_next) {
        pacing.wind_next = now + 2.2;
        play_sfx(audio, wind_sound, 0.45f * strength, static_cast<float>(0.4 * std::sin(now)));
    }
    if (now >= pacing.grove_next) {
        // A jittered wait, so the rustle does not tick like a clock.
        pacing.grove_next = now + 3.0 + 3.0 * std::abs(std::sin(7.3 * now));
        // Tested after the timer moved on, so the tiles are scanned only every 3 to 6 seconds,
        // grove or not.
        if (grove_tiles(game.map, lx, ly) >= 3)
            play_sfx(audio, grove_sound, 0.35f, static_cast<float>(0.5 * std::sin(1.7 * now)));
    }
}

}  // namespace

double min_sound_interval(uint8_t id) {
    switch (id) {
        case 0: case 1: case 7: case 8: case 17: case 18:
            return 0.08;
        case 2: case 3: case 4:
            return 0.12;
        default:
            return 0.03;
    }
}

void play_frame_sounds(SoundPacing& pacing, AudioState& audio, Game& game, const Cam& cam, const CamAnchor& listener,
                       double now) {
    std::vector<SoundCue> cues = std::move(game.sounds);
    game.sounds.clear();
    for (const SoundCue& cue : cues) play_cue(pacing, audio, cue, cam, listener, now);
    // Hand the storage back so the next frame's cues reuse it.
    cues.clear();
    // An ended match still plays its cues; only the ambience stops.
    game.sounds = std::move(cues);
    if (game.state == 0) play_ambience(pacing, audio, game, listener, now);
}

}  // namespace bm
