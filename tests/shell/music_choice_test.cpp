// Tests of the music kind rules, the track rotation, the fades and the fixed track setting.
#include "shell/music_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "audio/mixer.h"
#include "model/thread_state.h"

namespace bm {
namespace {

// Gives the key's row in the music table, the same number that indexes the engine's modules. The
// result is dereferenced unchecked, so pass only keys the table has.
size_t track(const char* key) { return *music_track_by_key(key); }

// Drives choose_music_track one frame at a time over a small 32 x 32 map. Tests that look only at
// the requested track run without an engine; those that check started tracks or fades call
// with_engine first.
class MusicChoiceTest : public ::testing::Test {
public:
    // One engine is built for the whole suite, and with_engine gives each test its own copy. The
    // shared one is never played, so no test sees tracks left by another.
    static void SetUpTestSuite() { engine_ = new AudioEngine(build_audio_engine(8000.0f)); }
    static void TearDownTestSuite() {
        delete engine_;
        engine_ = nullptr;
    }
    // RuleOrder also calls this by hand between its rows, so it must rebuild everything the rules
    // read from the map.
    void SetUp() override {
        set_map_size(32, 32);
        game.map.w = 32;
        game.map.h = 32;
        game.map.t.assign(32 * 32, Tile{});
        game.map.sky.assign(32 * 32, false);
        game.map.gate = TilePoint{2, 2};
        game.time = 100.0f;
    }
    // The map size is kept outside the fixture's game, so it has to be put back for the tests that
    // follow.
    void TearDown() override { reset_map_size(); }

    void with_engine() { audio.engine = *engine_; }
    // One step of the choice. The return value tells whether the screen counts as the title; the
    // outcome itself is left in `choice` and `audio`.
    bool frame() { return choose_music_track(choice, audio, screen, game, listener, music_track); }
    MusicKind kind() const { return static_cast<MusicKind>(choice.music_kind); }
    // The fade of the newest started track: every track moves at 1 / fade per second.
    float last_fade() const { return 1.0f / audio.engine->tracks.back().fade_rate; }

    // A free hero by default. With `guard` set, a Paladin counts as the warden instead.
    Ent hero(UnitKind k, bool guard = false) {
        Ent e;
        e.kind = k;
        e.hero = true;
        e.guard = guard;
        return e;
    }
    // Fills the 9 x 9 square centred on the listener's tile (16, 16) row by row. 13 tiles are all
    // nine of row 12 and the first four of row 13, the smallest count the tests treat as surface;
    // 81 is the full square.
    void add_sky(int count) {
        int n = 0;
        for (int y = 12; y <= 20 && n < count; ++y)
            for (int x = 12; x <= 20 && n < count; ++x, ++n) game.map.sky[y * 32 + x] = true;
    }
    // A row of rooms inside the 11 x 11 around the listener; torture and temple rows apart.
    void add_tiles(TileKind k, int count) {
        // Rows 11 and 21 are the top and bottom edge of the 11 x 11 square, so up to 11 rooms fit
        // in each. Both lie outside the sky square of 12 to 20, so add_sky never covers a room.
        const int row = k == TileKind::Torture ? 11 : 21;
        for (int i = 0; i < count; ++i) game.map.t[row * 32 + 11 + i].k = k;
    }

    static AudioEngine* engine_;
    MusicChoice choice;
    AudioState audio;
    Game game;
    CamAnchor listener{16.0f, 16.0f, true};
    std::optional<MenuScreen> screen;
    std::string music_track;
};

AudioEngine* MusicChoiceTest::engine_ = nullptr;

TEST_F(MusicChoiceTest, RuleOrder) {
    struct Case {
        const char* name;
        std::function<void(MusicChoiceTest&)> make;
        MusicKind kind;
    };
    // Many rows satisfy two rules at once and expect the one that comes first: title before
    // victory, victory before a Paladin, the warden before a Paladin, a Paladin before the struck
    // gate, the struck gate before a free hero, and the surface before the moods.
    const Case cases[] = {
        {"title over a won match", [](auto& t) { t.screen = TitleScreen{}; t.game.state = 1; }, MusicKind::Title},
        {"won over a Paladin", [](auto& t) { t.game.state = 1; t.game.ents.push_back(t.hero(UnitKind::Paladin)); },
         MusicKind::Victory},
        {"lost", [](auto& t) { t.game.state = 2; }, MusicKind::Defeat},
        {"the warden wins over a Paladin",
         [](auto& t) {
             // The plain Paladin comes first in the list, so the search must not stop at the first
             // Paladin it meets.
             t.game.ents.push_back(t.hero(UnitKind::Paladin));
             t.game.ents.push_back(t.hero(UnitKind::Paladin, true));
         },
         MusicKind::BossWarden},
        {"a Paladin over the struck gate",
         [](auto& t) { t.game.ents.push_back(t.hero(UnitKind::Paladin)); t.game.gate_hit_t = 99.0f; },
         MusicKind::BossPaladin},
        {"a dead or captive Paladin does not count",
         [](auto& t) {
             // The dead one is also a guard, so it would count as the warden if alive. Build as
             // the result shows that neither counts as a free hero either.
             Ent dead = t.hero(UnitKind::Paladin, true);
             dead.alive = false;
             Ent held = t.hero(UnitKind::Paladin);
             held.captive = 1;
             t.game.ents = {dead, held};
         },
         MusicKind::Build},
        {"gate struck 11.9 s ago",
         [](auto& t) { t.game.time = 20.0f; t.game.gate_hit_t = 8.1f; t.game.ents.push_back(t.hero(UnitKind::Knight)); },
         MusicKind::Assault},
        {"gate struck 12.0 s ago",
         [](auto& t) { t.game.time = 20.0f; t.game.gate_hit_t = 8.0f; t.game.ents.push_back(t.hero(UnitKind::Knight)); },
         MusicKind::Battle},
        {"guards at the gate over a free hero",
         [](auto& t) {
             // The home (3.9, 3.1) lies in tile (3, 3), one step diagonally from the gate at (2,
             // 2). In the next row (4.5, 3.5) lies in tile (4, 3), two steps away, and is no
             // assault.
             Ent g;
             g.kind = UnitKind::Knight;
             g.guard = true;
             g.home = MapPoint{3.9f, 3.1f};
             t.game.ents = {g, t.hero(UnitKind::Archer)};
         },
         MusicKind::Assault},
        {"a guard elsewhere is not an assault",
         [](auto& t) {
             Ent g;
             g.guard = true;
             g.home = MapPoint{4.5f, 3.5f};
             t.game.ents = {g};
         },
         MusicKind::Build},
        {"a free hero", [](auto& t) { t.game.ents.push_back(t.hero(UnitKind::Archer)); }, MusicKind::Battle},
        {"torture rooms", [](auto& t) { t.add_tiles(TileKind::Torture, 4); t.add_tiles(TileKind::Temple, 3); },
         MusicKind::MoodTorture},
        {"temple rooms", [](auto& t) { t.add_tiles(TileKind::Torture, 3); t.add_tiles(TileKind::Temple, 4); },
         MusicKind::MoodTemple},
        {"three of each: building", [](auto& t) { t.add_tiles(TileKind::Temple, 3); }, MusicKind::Build},
        {"torture under the sky", [](auto& t) { t.add_tiles(TileKind::Torture, 4); t.add_sky(13); },
         MusicKind::Surface},
        {"a hero under the sky", [](auto& t) { t.game.ents.push_back(t.hero(UnitKind::Archer)); t.add_sky(13); },
         MusicKind::SurfaceBattle},
        {"twelve sky tiles are not the surface", [](auto& t) { t.add_sky(12); }, MusicKind::Build},
        {"a listener that is not a number reads tile 0", [](auto& t) { t.listener = CamAnchor{NAN, NAN, true}; },
         MusicKind::Build},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest runs SetUp once per test, not per row, so each row clears the game and calls it
        // again. The choice is renewed too, so no kind is remembered from the row before.
        game = Game{};
        SetUp();
        choice = MusicChoice{};
        screen.reset();
        listener = CamAnchor{16.0f, 16.0f, true};
        c.make(*this);
        frame();
        EXPECT_EQ(kind(), c.kind);
    }
}

TEST_F(MusicChoiceTest, TitleScreens) {
    // Screens that open from both places are told apart by their from_title or from_pause flag.
    // The saves screen is the exception: it does not count as the title even with from_title set.
    const struct {
        const char* name;
        std::optional<MenuScreen> screen;
        bool title;
    } cases[] = {
        {"title", TitleScreen{}, true},
        {"settings from the title", SettingsScreen{.from_title = true}, true},
        {"settings from the pause menu", SettingsScreen{.from_title = false}, false},
        {"key capture from the title", KeyCaptureScreen{.from_title = true}, true},
        {"hall from the match", HallScreen{.from_title = false}, false},
        {"new game", NewGameScreen{}, true},
        {"account", AccountScreen{}, true},
        {"briefing before a mission", BriefingScreen{.from_pause = false}, true},
        {"briefing from the pause menu", BriefingScreen{.from_pause = true}, false},
        {"pause", PauseScreen{}, false},
        {"saves from the title", SavesScreen{.from_title = true}, false},
        {"story page", StoryPageScreen{}, false},
        {"no menu", std::nullopt, false},
    };
    // With a free hero on the map, a screen that is not the title gives Battle, which cannot be
    // mistaken for Title.
    game.ents.push_back(hero(UnitKind::Archer));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen = c.screen;
        EXPECT_EQ(frame(), c.title);
        EXPECT_EQ(kind(), c.title ? MusicKind::Title : MusicKind::Battle);
    }
}

TEST_F(MusicChoiceTest, FirstFrameRequestsTitleWithoutAnEngine) {
    screen = TitleScreen{};
    EXPECT_TRUE(frame());
    EXPECT_EQ(audio.requested_track, track("title"));
    // The turn is counted when the track is requested, although nothing can play yet.
    EXPECT_EQ(choice.music_turns[MusicKind::Title], 1u);
    // The engine, built later, starts the request.
    ensure_audio_engine(audio, 8000.0f);
    // Exactly one track: the waiting request is started once.
    ASSERT_EQ(audio.engine->tracks.size(), 1u);
    EXPECT_EQ(audio.engine->tracks[0].module, audio.engine->modules[track("title")]);
}

TEST_F(MusicChoiceTest, KindsRotateInTableOrder) {
    std::vector<size_t> build_rows;
    for (size_t i = 0; i < music_track_count; ++i)
        if (music_table()[i].kind == MusicKind::Build) build_rows.push_back(i);
    // The turns below wrap at 19, so a build track added to the table changes both numbers.
    ASSERT_EQ(build_rows.size(), 19u);
    // The four late build modules stand after battle modules in the table.
    EXPECT_EQ(build_rows[15], track("build16"));
    const Ent archer = hero(UnitKind::Archer);
    // A kind moves to its next track when it is chosen anew, so each turn goes to battle and back.
    // Turns 19 and 20 wrap around to the first two build tracks.
    for (size_t turn = 0; turn < 21; ++turn) {
        SCOPED_TRACE(turn);
        game.ents.clear();
        frame();
        EXPECT_EQ(audio.requested_track, build_rows[turn % 19]);
        game.ents.push_back(archer);
        frame();
        EXPECT_EQ(kind(), MusicKind::Battle);
    }
    // The counter itself does not wrap; only the row picked from it does.
    EXPECT_EQ(choice.music_turns[MusicKind::Build], 21u);
    // A kind with one track keeps playing it while it stays chosen.
    game.ents = {hero(UnitKind::Paladin)};
    // Two frames in a row without a change of kind must use up a single turn.
    frame();
    frame();
    EXPECT_EQ(audio.requested_track, track("boss_paladin"));
    EXPECT_EQ(choice.music_turns[MusicKind::BossPaladin], 1u);
}

TEST_F(MusicChoiceTest, Fades) {
    with_engine();
    frame();  // build1 over nothing
    ASSERT_EQ(audio.requested_track, track("build1"));
    // Each step builds on the state the one before left, so the order matters: the archer of the
    // first step stays until "defeat to building" clears it. Going to or from the surface takes 4
    // s, entering victory or defeat 1 s, the other changes 2.5 s.
    const struct {
        const char* name;
        std::function<void(MusicChoiceTest&)> make;
        MusicKind kind;
        float fade;
    } steps[] = {
        {"build to battle", [](auto& t) { t.game.ents = {t.hero(UnitKind::Archer)}; }, MusicKind::Battle, 2.5f},
        {"battle to surface battle", [](auto& t) { t.add_sky(13); }, MusicKind::SurfaceBattle, 4.0f},
        {"surface battle to battle", [](auto& t) { t.game.map.sky.assign(32 * 32, false); }, MusicKind::Battle, 4.0f},
        {"battle to victory", [](auto& t) { t.game.state = 1; }, MusicKind::Victory, 1.0f},
        {"victory to defeat", [](auto& t) { t.game.state = 2; }, MusicKind::Defeat, 1.0f},
        {"defeat to building", [](auto& t) { t.game.state = 0; t.game.ents.clear(); }, MusicKind::Build, 2.5f},
        {"building to surface", [](auto& t) { t.add_sky(81); }, MusicKind::Surface, 4.0f},
        {"surface to building", [](auto& t) { t.game.map.sky.assign(32 * 32, false); }, MusicKind::Build, 4.0f},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.make(*this);
        const size_t before = audio.engine->tracks.size();
        frame();
        EXPECT_EQ(kind(), s.kind);
        // A change of kind starts exactly one new track, and the older ones are still in the list.
        // The new one is therefore the last, which is what last_fade reads.
        ASSERT_EQ(audio.engine->tracks.size(), before + 1);
        EXPECT_NEAR(last_fade(), s.fade, 1e-4f);
        EXPECT_EQ(audio.engine->tracks.back().module, audio.engine->modules[*audio.requested_track]);
    }
}

TEST_F(MusicChoiceTest, AFixedBuildTrackHoldsThroughCalmPlayOnly) {
    with_engine();
    music_track = "build3";
    // The fixed track replaces the title music as well.
    screen = TitleScreen{};
    frame();
    EXPECT_EQ(audio.requested_track, track("build3"));
    screen.reset();
    frame();
    add_tiles(TileKind::Temple, 4);
    frame();
    // The kind still follows the rules while the track is held. The single entry in the engine's
    // list shows that build3 played on and was not restarted.
    EXPECT_EQ(kind(), MusicKind::MoodTemple);
    EXPECT_EQ(audio.requested_track, track("build3"));
    EXPECT_EQ(audio.engine->tracks.size(), 1u);

    game.ents = {hero(UnitKind::Archer)};
    frame();
    // Battle is not calm play, so its own rotation takes over from its first track, and build3
    // returns once the hero is gone.
    EXPECT_EQ(audio.requested_track, track("battle1"));
    game.ents.clear();
    frame();
    EXPECT_EQ(audio.requested_track, track("build3"));
    EXPECT_NEAR(last_fade(), 2.5f, 1e-4f);

    for (uint8_t end : {1, 2}) {
        SCOPED_TRACE(int{end});
        game.state = end;
        frame();
        EXPECT_EQ(kind(), end == 1 ? MusicKind::Victory : MusicKind::Defeat);
        game.state = 0;
        frame();
        EXPECT_EQ(audio.requested_track, track("build3"));
        // Returning from victory or defeat to the fixed track takes 1 s, whereas the rotation in
        // the Fades test comes back from defeat in 2.5 s.
        EXPECT_NEAR(last_fade(), 1.0f, 1e-4f);
    }
}

TEST_F(MusicChoiceTest, ClearingTheFixedTrackStartsACalmTrackAtOnce) {
    with_engine();
    add_tiles(TileKind::Temple, 4);
    music_track = "build3";
    // Two frames, so that the temple mood is already the settled kind while build3 plays. When the
    // name is cleared the kind stays the same, and only the changed setting can cause the new
    // track.
    frame();
    frame();
    ASSERT_EQ(audio.requested_track, track("build3"));
    ASSERT_EQ(kind(), MusicKind::MoodTemple);
    music_track.clear();
    frame();
    EXPECT_EQ(kind(), MusicKind::MoodTemple);
    EXPECT_EQ(audio.requested_track, track("mood_temple"));
    EXPECT_NEAR(last_fade(), 2.5f, 1e-4f);
    const size_t started = audio.engine->tracks.size();
    frame();
    // The frame after the switch must not start the mood track a second time.
    EXPECT_EQ(audio.engine->tracks.size(), started);
}

TEST_F(MusicChoiceTest, ANameOfNoModuleFixesNothing) {
    // Keys match exactly: a capital letter, a trailing space or a line break after a real key is
    // enough to make the name unknown. The choice then falls back to the normal rotation.
    for (const char* name : {"nope", "Build3", "build3 ", "title\n"}) {
        SCOPED_TRACE(name);
        // Both are renewed for each name; otherwise the rotation would not begin at build1 again.
        choice = MusicChoice{};
        audio = AudioState{};
        music_track = name;
        frame();
        EXPECT_EQ(audio.requested_track, track("build1"));
    }
}

TEST_F(MusicChoiceTest, ABuildTrackMovesOnAfterLoopingTwice) {
    with_engine();
    frame();
    ASSERT_EQ(audio.requested_track, track("build1"));
    // Mix until the song has started over twice; the choice keeps it until then.
    const uint64_t block = 4000;
    // The cap ends the loop even if the song never starts over; the check of loop_count after it
    // then fails and the test does not hang.
    for (int i = 0; i < 20000 && audio.engine->tracks.back().loop_count < 2; ++i) {
        mix_audio(*audio.engine, block, false, 1.0f, 1.0f);
        // No frame is run after the block that completes the second loop, so the call after the
        // loop is the first one to see it and must be the one that changes the track.
        if (audio.engine->tracks.back().loop_count < 2) {
            frame();
            ASSERT_EQ(audio.requested_track, track("build1"));
        }
    }
    ASSERT_GE(audio.engine->tracks.back().loop_count, 2u);
    frame();
    // The kind has not changed here: the second loop alone moves the rotation on, with the
    // ordinary 2.5 s fade.
    EXPECT_EQ(audio.requested_track, track("build2"));
    EXPECT_NEAR(last_fade(), 2.5f, 1e-4f);
}

}  // namespace
}  // namespace bm
