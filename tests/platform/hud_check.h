// hud_check: the in-game HUD drawn on the real window over a free game, clicked and read back.
#pragma once

#include <string>

#include "gfx/bitmap_font.h"
#include "platform/gl_gfx.h"

// Plays a free game headless for a while, draws the HUD on the 1280 x 800 window at s = 1,
// resolves four clicks (rooms category, Lair, overview button, minimap) against what was drawn,
// and reads back the palette's border and the minimap's marked tiles. Returns what went wrong,
// or an empty text. With BM_SMOKE_HUD set the last HUD picture is kept there as a PNG.
std::string check_hud_drawing(bm::GlGfx& gfx, const bm::BitmapFont& font, bm::TextureId world_atlas);
