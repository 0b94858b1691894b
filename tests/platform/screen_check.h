// screen_check: whole frames of draw_screen on the real window at 1920 x 1080, clicked and read back.
#pragma once

#include <string>

#include "gfx/bitmap_font.h"
#include "platform/gl_gfx.h"
#include "ui/hand_cursor.h"

// Draws the language screen, a won free game's end screen, the help, the pause box and the
// debug lines with draw_screen, samples their pixels and resolves two clicks. Returns what went
// wrong, or an empty text. With BM_SMOKE_SCREENS set to a directory the pictures are kept there.
std::string check_screen_drawing(bm::GlGfx& gfx, const bm::BitmapFont& font, const bm::CursorTextures& textures);
