// new_game_screen: the free game's set-up: map size, the opponents' strength and the land.
#pragma once

#include <cstdint>

#include "menu/menu_widgets.h"
#include "model/settings.h"

namespace bm {

// Portals of a w x h map: the tiles over 4096, rounded half away from zero, at least 1.
uint64_t free_game_portals(uint64_t map_w, uint64_t map_h);
// The key of the opponents line: the rival masters and the Hero Gate of the free game that Start
// makes from `seed` (the seed it will use) and the settings.
const char* free_game_opponents_key(uint32_t seed, const Settings& settings);

// The four rows with their arrows, the portal and opponent lines, Start and Back; `seed` is the
// one Start gives the free game.
void draw_new_game_screen(MenuState& menu, const MenuUi& ui, const Settings& settings, uint32_t seed);

}  // namespace bm
