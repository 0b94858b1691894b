// shown_screens: a menu screen or an editor page of the demo campaign put in front, as the
// layout checks draw them.
#pragma once

#include "campaign/demo_campaign.h"
#include "shell/main_loop.h"

namespace bm::test {

inline void show_menu_screen(AppState& state, MenuScreen screen) {
    state.editor.reset();
    state.menu.screen = screen;
}

// The demo campaign's page, opened afresh; `random_map`: its first mission's map made random.
inline void show_editor_page(AppState& state, EditorPage page, MissionTab tab = MissionTab::General,
                             bool random_map = false, CampaignDoc doc = demo_campaign()) {
    state.menu.screen.reset();
    if (random_map) doc.missions[0].map = MapDoc{};
    state.editor = open_editor_state(doc);
    state.editor->page = page;
    state.editor->mission_tab = tab;
}

}  // namespace bm::test
