// hand_cursor: the pointer drawn over the game: the hand with what it holds, the slap
// animation, or the pointing hand with the current tool's badge.
#pragma once

#include "gfx/bitmap_font.h"
#include "gfx/pixel_presentation.h"
#include "ui/hud_state.h"

namespace bm {

struct Game;

// The textures the cursor draws from.
struct CursorTextures {
    TextureId sprite_atlas;
    TextureId cursor_strip;
    TextureId world_atlas;
};

// Which cursor sprite is shown and its offset in interface pixels.
struct CursorPose {
    uint8_t sprite = 0;
    float dx = 0.0f;
    float dy = 0.0f;
};

// `overlay`: a menu, the help or the language screen is open.
CursorPose hand_cursor_pose(const HudState& hud, const Game& game, bool overlay, double now, float s);

void draw_hand_cursor(Gfx& gfx, const HudState& hud, const CursorTextures& textures, const BitmapFont& font,
                      const Game& game, const InterfaceCells& cells, bool overlay, double now);

}  // namespace bm
