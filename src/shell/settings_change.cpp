// settings_change: applying and storing the settings after a change.
#include "shell/settings_change.h"

#include "campaign/coop_league.h"
#include "campaign/tutorial_campaign.h"
#include "menu/settings.h"

namespace bm {

void settings_changed(AppState& state, KeyValueStore& store) {
    apply_settings(state.settings, state.scene, state.ui, state.audio);
    save_settings(store, state.settings);
    state.hints = state.settings.hints;
    state.debug_command_markers = state.settings.debug_command_markers;
    state.game.hints_on = state.hints;
    state.game.show_markers = state.debug_command_markers;
    // A league shown before is told again in the language chosen now.
    if (state.menu.coop_doc) retell_league(*state.menu.coop_doc);
    // So is the tutorial being played: its briefing in the pause menu, and the words of a restart.
    if (state.tutorial_run && state.played_campaign) retell_tutorial(*state.played_campaign);
}

void settings_changed(AppState& state) { settings_changed(state, process_store()); }

}  // namespace bm
