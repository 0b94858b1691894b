// Tests of the speech blips: which messages speak, the feed, the briefing's story and muting.
#include "shell/speech_blips.h"
#include "shell/frame_timing.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

TEST(SpeechBlips, WhichKeysSpeak) {
    struct Case {
        const char* key;
        bool voiced;
    };
    const Case cases[] = {
        {"hint.dig", true},          {"msg.wave_warn", true},    {"msg.wave_warn_dir", true},
        {"msg.mission_start", true}, {"msg.mission_start_custom", false},
        {"msg.achievement", false},  {"msg.creature_freed", true}, {"msg.brawl_over", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(voiced_message_key(c.key), c.voiced);
    }
}

TEST(SpeechBlips, MessagesReachTheFeedAndSpeakOnlyWithVoiceOn) {
    for (bool voice : {false, true}) {
        SCOPED_TRACE(voice);
        AppState state;
        state.menu.screen.reset();
        state.settings.voice = voice;
        // The match stood still from 2 s to 5 s: the feed is marked on the view's clock, the
        // blips are timed on the window's.
        tick_view_clock(state.view_clock, 2.0, false);
        tick_view_clock(state.view_clock, 5.0, true);
        state.now = 5.0;
        state.game.log = {LogMessage{"msg.alarm", {}}, LogMessage{"msg.achievement", {"x"}}};
        play_speech_blips(state);
        EXPECT_TRUE(state.game.log.empty());
        ASSERT_EQ(state.hud.feed.size(), 2u);
        EXPECT_EQ(state.hud.feed[1].msg_key, "msg.achievement");
        EXPECT_EQ(state.hud.feed[1].msg_args, std::vector<std::string>{"x"});
        EXPECT_EQ(state.hud.feed[0].arrived, 2.0);
        // A spoken text keeps the queue busy for a while.
        EXPECT_EQ(state.blips.busy_until > 5.0, voice);
    }
}

TEST(SpeechBlips, TheBriefingSpeaksOncePerOpening) {
    AppState state;
    state.settings.muted = true;
    std::vector<size_t> queued;
    const std::optional<MenuScreen> screens[] = {BriefingScreen{false, 0}, BriefingScreen{false, 0}, TitleScreen{},
                                                 BriefingScreen{false, 0}};
    for (const auto& screen : screens) {
        state.menu.screen = screen;
        state.blips.busy_until = 0.0;  // each opening may speak at once
        play_speech_blips(state);
        queued.push_back(state.blips.busy_until > 0.0 ? 1 : 0);
    }
    EXPECT_EQ(queued, (std::vector<size_t>{1, 0, 0, 1}));
}

TEST(SpeechBlips, LeavingTheBriefingDropsItsBlipsAndMutedBlipsAreStillTaken) {
    AppState state;
    state.settings.muted = true;
    state.menu.screen = BriefingScreen{false, 0};
    play_speech_blips(state);
    ASSERT_FALSE(state.blips.entries.empty());
    state.menu.screen = PauseScreen{};
    play_speech_blips(state);
    EXPECT_TRUE(state.blips.entries.empty());

    state.blips.entries = {Blip{1.0, 36}, Blip{9.0, 37}};
    state.now = 2.0;
    play_speech_blips(state);
    ASSERT_EQ(state.blips.entries.size(), 1u);
    EXPECT_EQ(state.blips.entries[0].time, 9.0);
}

}  // namespace
}  // namespace bm
