// end_screen: the victory or defeat screen laid over an ended match, with its graph and buttons.
#pragma once

#include <cstdint>

#include "gfx/bitmap_font.h"
#include "gfx/pixel_presentation.h"
#include "ui/hud_state.h"

namespace bm {

struct Game;

// Whether the index is the built-in campaign's last mission; the index alone decides.
bool is_last_campaign_mission(uint64_t index);

// Whether the end screen of this ended match, as the HUD state's end view has it, offers a new
// free game; the raw key N starts one only where it does.
bool end_screen_offers_new_game(const Game& game, const HudState& hud);

// Draws the end screen of a match whose state is not 0, refills `end_buttons` and covers the
// whole screen in `panels`. Reads the game without changing it.
void draw_end_screen(Gfx& gfx, HudState& hud, const Game& game, const BitmapFont& font, const InterfaceCells& cells);

}  // namespace bm
