// music_choice: which kind of music fits the screen and the state of play, and which track of
// that kind is asked of the audio engine.
#include "shell/music_choice.h"

#include <cmath>
#include <type_traits>
#include <vector>

#include "base/numeric.h"
#include "model/thread_state.h"

namespace bm {

namespace {

// The kinds a track fixed in the settings may stand in for. Battle, boss, assault and end music
// keep their own tracks even while one is fixed.
bool calm_kind(MusicKind kind) {
    return kind == MusicKind::Title || kind == MusicKind::Build || kind == MusicKind::MoodTorture ||
           kind == MusicKind::MoodTemple || kind == MusicKind::Surface;
}

// Kinds whose track is replaced after it has played twice.
bool rotating_kind(MusicKind kind) {
    return kind == MusicKind::Title || kind == MusicKind::Build || kind == MusicKind::Surface;
}

// Takes the stored byte rather than a MusicKind, because the last choice is kept as a byte that is
// 255 before the first one.
bool end_kind(uint8_t kind) {
    return kind == static_cast<uint8_t>(MusicKind::Victory) || kind == static_cast<uint8_t>(MusicKind::Defeat);
}

bool surface_kind(uint8_t kind) {
    return kind == static_cast<uint8_t>(MusicKind::Surface) || kind == static_cast<uint8_t>(MusicKind::SurfaceBattle);
}

// The listener's tile and the map size. The centre is signed and may lie off the map, so the scans
// around it can step below zero and leave the bounds test to tile_at.
struct TileWindow {
    int64_t cx = 0;
    int64_t cy = 0;
    MapSize size;
};

// Row-major index of a tile, or nothing off the map. On a map 40 wide, tile (3, 2) gives 2 * 40 +
// 3 = 83.
std::optional<size_t> tile_at(const TileWindow& w, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= w.size.w || static_cast<uint64_t>(y) >= w.size.h)
        return std::nullopt;
    return static_cast<size_t>(static_cast<uint64_t>(y) * w.size.w + static_cast<uint64_t>(x));
}

// At least 13 open-sky tiles among the 9 x 9 around the listener.
bool surface_view(const Game& game, const TileWindow& w) {
    // Tiles off the map count as no sky, so near an edge the 13 must come from fewer tiles: with
    // the listener at (0, 0) only 25 of the 81 can count.
    int sky = 0;
    for (int64_t y = w.cy - 4; y <= w.cy + 4; ++y)
        for (int64_t x = w.cx - 4; x <= w.cx + 4; ++x) {
            const std::optional<size_t> index = tile_at(w, x, y);
            if (index && *index < game.map.sky.size() && game.map.sky[*index]) ++sky;
        }
    return sky >= 13;
}

bool free_hero(const Ent& e) { return e.alive && e.hero && e.captive == 0; }

// The calm kind from the rooms around the listener.
MusicKind room_kind(const Game& game, const TileWindow& w) {
    // Counts over 11 x 11 tiles. Torture is tested first and wins when both rooms reach 4 tiles; 3
    // torture and 4 temple tiles give the temple mood.
    int torture = 0;
    int temple = 0;
    for (int64_t y = w.cy - 5; y <= w.cy + 5; ++y)
        for (int64_t x = w.cx - 5; x <= w.cx + 5; ++x) {
            const std::optional<size_t> index = tile_at(w, x, y);
            if (!index || *index >= game.map.t.size()) continue;
            const TileKind k = game.map.t[*index].k;
            if (k == TileKind::Torture) ++torture;
            if (k == TileKind::Temple) ++temple;
        }
    if (torture >= 4) return MusicKind::MoodTorture;
    if (temple >= 4) return MusicKind::MoodTemple;
    return MusicKind::Build;
}

// The track a kind's counter points at; the counter moves on.
size_t next_track_of(MusicChoice& choice, MusicKind kind) {
    // Candidates keep the table's order and the counter wraps over them: with three tracks, turn 4
    // picks the second and leaves 5. A kind asked for here needs at least one table entry, since
    // the modulo divides by their number.
    std::vector<size_t> candidates;
    const auto& table = music_table();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].kind == kind) candidates.push_back(i);
    uint64_t& turn = choice.music_turns[kind];
    const size_t track = candidates[static_cast<size_t>(turn % candidates.size())];
    ++turn;
    return track;
}

// The newest track still fading in or playing has looped at least twice.
bool played_twice(const AudioEngine& engine) {
    // Tracks fading out have a target of 0 and are skipped, so the loops of a track already
    // replaced don't trigger another change.
    for (auto it = engine.tracks.rbegin(); it != engine.tracks.rend(); ++it)
        if (it->fade_target > 0.0f) return it->loop_count >= 2;
    return false;
}

// The request is recorded even without an engine, because choose_music_track compares against it
// to avoid asking for the same track again.
void request_track(AudioState& audio, size_t track, float fade) {
    audio.requested_track = track;
    if (audio.engine) play_music(*audio.engine, track, fade);
}

}  // namespace

// Screens that open from both the title and a match carry a flag for where they came from, and
// that flag decides. With no screen open the match's music plays.
bool title_music_screen(const std::optional<MenuScreen>& screen) {
    if (!screen) return false;
    return std::visit(
        [](const auto& s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, TitleScreen> || std::is_same_v<S, NewGameScreen> ||
                          std::is_same_v<S, CampaignChooserScreen> || std::is_same_v<S, CampaignFilesScreen> ||
                          std::is_same_v<S, LoginScreen> || std::is_same_v<S, AccountScreen>)
                return true;
            else if constexpr (std::is_same_v<S, SettingsScreen> || std::is_same_v<S, KeyCaptureScreen> ||
                               std::is_same_v<S, LobbyScreen> || std::is_same_v<S, BestiaryScreen> ||
                               std::is_same_v<S, HallScreen>)
                return s.from_title;
            else if constexpr (std::is_same_v<S, BriefingScreen>)
                return !s.from_pause;
            else
                return false;  // pause, saves and story pages keep the match's music
        },
        *screen);
}

// The order of the tests is the priority: title, end of the match, paladins, assault, battle, then
// the calm kinds.
MusicKind music_kind_for(bool title, const Game& game, const CamAnchor& listener) {
    if (title) return MusicKind::Title;
    if (game.state == 1) return MusicKind::Victory;
    if (game.state == 2) return MusicKind::Defeat;
    TileWindow w;
    w.cx = to_i32(listener.x);
    w.cy = to_i32(listener.z);
    w.size = map_size();
    // Two passes, so that a guarding paladin anywhere in the list wins over a roaming one that
    // stands before it.
    for (const Ent& e : game.ents)
        if (free_hero(e) && e.kind == UnitKind::Paladin && e.guard) return MusicKind::BossWarden;
    for (const Ent& e : game.ents)
        if (free_hero(e) && e.kind == UnitKind::Paladin) return MusicKind::BossPaladin;
    // A hit on the gate holds the assault music while less than 12 has passed on the game clock: a
    // hit at 90 still counts at 100, no longer at 102.
    if (game.time - game.gate_hit_t < 12.0f) return MusicKind::Assault;
    const float gate_x = static_cast<float>(game.map.gate.x) + 1.5f;
    const float gate_y = static_cast<float>(game.map.gate.y) + 1.5f;
    // A living, uncaptured guard, hero or not, whose home is less than 1 from that point on both
    // axes also means an assault. With gate.x at 20 the home's x must lie between 20.5 and 22.5.
    for (const Ent& e : game.ents)
        if (e.alive && e.guard && e.captive == 0 && e.home && std::abs(e.home->x - gate_x) < 1.0f &&
            std::abs(e.home->y - gate_y) < 1.0f)
            return MusicKind::Assault;
    const bool surface = surface_view(game, w);
    // Any free hero not on guard counts, wherever on the map it is; the listener's position only
    // chooses between the two battle kinds.
    for (const Ent& e : game.ents)
        if (free_hero(e) && !e.guard) return surface ? MusicKind::SurfaceBattle : MusicKind::Battle;
    return surface ? MusicKind::Surface : room_kind(game, w);
}

bool choose_music_track(MusicChoice& choice, AudioState& audio, const std::optional<MenuScreen>& screen,
                        const Game& game, const CamAnchor& listener, const std::string& music_track) {
    const bool title = title_music_screen(screen);
    choice.title_music = title;
    const MusicKind kind = music_kind_for(title, game, listener);
    const uint8_t kind_byte = static_cast<uint8_t>(kind);
    const std::optional<size_t> fixed = music_track.empty() ? std::nullopt : music_track_by_key(music_track);

    // A fixed track bypasses the rotation: it is requested only while it differs from the last
    // request, is not replaced after two loops, and leaves the turn counters alone.
    if (fixed && calm_kind(kind)) {
        if (audio.requested_track != fixed) request_track(audio, *fixed, end_kind(choice.music_kind) ? 1.0f : 2.5f);
        choice.music_kind = kind_byte;
        return title;
    }

    bool start = choice.music_kind != kind_byte || !audio.requested_track;
    if (!start && rotating_kind(kind) && audio.engine) start = played_twice(*audio.engine);
    // A fixed track taken out of the settings gives way at once.
    if (!start && calm_kind(kind) && audio.requested_track && choice.music_kind != 255) {
        // The range test comes first because the requested index goes straight into the table. A
        // requested track of another kind than the current calm one must have been the fixed
        // track.
        const size_t requested = *audio.requested_track;
        start = requested >= music_track_count || music_table()[requested].kind != kind;
    }
    if (!start) return title;

    // Read before the new kind overwrites it, since the fade depends on the kind being left as
    // well.
    const uint8_t previous = choice.music_kind;
    choice.music_kind = kind_byte;
    const size_t track = next_track_of(choice, kind);
    // The end of a match wins over the surface: surface to victory fades in 1.0, surface to build
    // in 4.0, build to battle in 2.5.
    float fade = 2.5f;
    if (end_kind(kind_byte))
        fade = 1.0f;
    else if (surface_kind(kind_byte) || surface_kind(previous))
        fade = 4.0f;
    // When the rotation lands on the track already requested, as with a kind that has one track,
    // nothing is asked and it plays on.
    if (audio.requested_track != track) request_track(audio, track, fade);
    return title;
}

}  // namespace bm
