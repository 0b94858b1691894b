// speech_blips: the match's new messages moved into the HUD's feed, the ones worth saying and a
// briefing's story voiced as speech blips, and the blips that came due played.
#include "shell/speech_blips.h"

#include <array>

#include "base/lang.h"
#include "campaign/builtin_missions.h"
#include "model/feedback.h"
#include "shell/frame_timing.h"

namespace bm {

namespace {

constexpr uint32_t message_syllables = 12;
constexpr uint32_t story_syllables = 22;

}  // namespace

bool voiced_message_key(std::string_view key) {
    static constexpr std::array<std::string_view, 13> events = {
        "msg.brawl",        "msg.alarm",           "msg.trap_made",      "msg.researched",   "msg.rune_chest",
        "msg.altar_gift",   "msg.payday_soon",     "msg.mission_won",    "msg.spring_taken", "msg.mission_start",
        "msg.revenant_rises", "msg.altar_blessing", "msg.creature_freed",
    };
    if (key.starts_with("hint.") || key.starts_with("msg.wave_warn")) return true;
    for (std::string_view e : events)
        if (key == e) return true;
    return false;
}

void play_speech_blips(AppState& state) {
    const Settings& settings = state.settings;
    for (const LogMessage& m : state.game.log) {
        if (settings.voice && voiced_message_key(m.key))
            queue_speech_blips(state.blips, tr_args(m.key, m.args), message_syllables, state.now);
        // The feed fades its lines on the view's clock, so they wait with a held match.
        state.hud.feed.push_back(FeedEntry{m.key, m.args, state.view_clock.time});
    }
    // The feed keeps copies; the records go back for the next messages of the match.
    recycle_log(state.game);

    const BriefingScreen* briefing = state.menu.screen ? std::get_if<BriefingScreen>(&*state.menu.screen) : nullptr;
    if (briefing) {
        if (!state.briefing_voiced && settings.voice) {
            const std::vector<BuiltinMission> missions = builtin_missions();
            // A mission beyond the built-in campaign has no story to say.
            if (briefing->mission < missions.size())
                queue_speech_blips(state.blips, tr("camp." + missions[briefing->mission].key + ".story"),
                                   story_syllables, state.now);
        }
    } else if (state.briefing_voiced) {
        state.blips.entries.clear();
    }
    state.briefing_voiced = briefing != nullptr;

    play_due_blips(state.blips, state.audio, state.now, settings.volume, settings.muted);
}

}  // namespace bm
