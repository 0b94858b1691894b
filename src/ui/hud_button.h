// hud_button: the square button of the HUD's command bar and tool palette: icon, key name,
// short label, and its selected, highlighted and locked looks.
#pragma once

#include <cstdint>
#include <string_view>

#include "gfx/bitmap_font.h"
#include "gfx/gfx.h"

namespace bm {

// Built once a frame by the HUD.
struct HudButtonContext {
    float scale = 1.0f;   // the interface scale s
    bool blink = false;   // true while trunc(time x 2.5) is even
    TextureId world_atlas;  // its 16 x 16 cells are the icons
};

// The selected outline's blink at `time` seconds: on while trunc(time x 2.5) is even, so it
// changes every 0.4 seconds.
bool hud_button_blink(double time);

// Draws one button in the column from x, w wide, top at y, and returns its clickable rectangle
// (x + s, y, w - 2s, 48s). The key name may be empty; it and the label are shortened with "…"
// where they pass their room: the label the column, the key name the icon, which moves right
// beside a long key name as far as the button holds it.
Rect draw_hud_button(Gfx& gfx, const BitmapFont& font, const HudButtonContext& context, uint32_t icon,
                     std::string_view key, std::string_view label, float x, float y, float w, bool selected,
                     bool highlighted, bool locked);

}  // namespace bm
