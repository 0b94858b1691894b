// player_place: the player's place and its visits.
#include "shell/player_place.h"

namespace bm {

Asker asker_here(AppState& state) {
    const bool in_editor = state.editor && !state.test_play;
    const AskPlace kind = in_editor ? AskPlace::Editor : state.menu.screen ? AskPlace::Menu : AskPlace::Match;
    const uint64_t match = in_editor ? 0 : state.installed_matches;
    // Compared where it stands: the screen is copied only when the player has moved.
    const bool same = state.place_visits != 0 && kind == state.place.kind && match == state.place.match &&
                      (kind != AskPlace::Menu || state.place.screen == state.menu.screen);
    if (!same) {
        state.place = PlayerPlace{kind, kind == AskPlace::Menu ? state.menu.screen : std::nullopt, match};
        ++state.place_visits;
    }
    return Asker{state.place.kind, state.place_visits};
}

bool is_asker_here(AppState& state, const Asker& asker) { return asker_here(state) == asker; }

}  // namespace bm
