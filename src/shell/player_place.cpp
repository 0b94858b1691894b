// player_place: the player's place and its visits.
#include "shell/player_place.h"

namespace bm {

namespace {

PlayerPlace place_of(const AppState& state) {
    if (state.editor && !state.test_play) return PlayerPlace{AskPlace::Editor, std::nullopt, 0};
    if (state.menu.screen) return PlayerPlace{AskPlace::Menu, state.menu.screen, state.installed_matches};
    return PlayerPlace{AskPlace::Match, std::nullopt, state.installed_matches};
}

}  // namespace

Asker asker_here(AppState& state) {
    PlayerPlace now = place_of(state);
    if (state.place_visits == 0 || now != state.place) {
        state.place = std::move(now);
        ++state.place_visits;
    }
    return Asker{state.place.kind, state.place_visits};
}

bool is_asker_here(AppState& state, const Asker& asker) { return asker_here(state) == asker; }

}  // namespace bm
