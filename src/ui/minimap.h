// minimap: the whole map one pixel per tile, the units, the attack flag, the next wave's entries
// and the ground the camera sees, in a panel above the command bar on the right.
#pragma once

#include "gfx/gfx.h"
#include "model/camera.h"
#include "scene/screen_camera.h"
#include "ui/hud_state.h"

namespace bm {

struct Game;

// What the HUD needs of the 3D view to outline what the camera sees.
struct HudView {
    Cam cam;
    CamAnchor follow;
    ScreenMetrics screen;
};

// Where the minimap goes this frame.
struct MinimapLayout {
    int32_t pixels_per_tile = 1;  // p
    int32_t columns = 10;         // panel cells
    int32_t rows = 2;
    float x = 0.0f;               // panel
    float y = 0.0f;
    HudRect picture;              // (ox, oy, p x mw, p x mh)
};

// By the thread's map size (64 x 64 when never set).
MinimapLayout minimap_layout(const HudGrid& grid);

// The picture colour of one tile of the game's map: black when unexplored and not open sky,
// (255, 230, 90) when marked for digging, else by kind and owner. Index within the map.
Color minimap_tile_color(const Game& game, size_t index);

// Draws the panel and refreshes the cached picture when it is older than 0.25 s, and at once
// when it was drawn from another map (a new match, a loaded one) or at another size. Writes only
// the minimap cache and `minimap_rect` (and the panel list).
void draw_minimap(Gfx& gfx, HudState& hud, const Game& game, const BitmapFont& font, const HudGrid& grid,
                  const HudView& view, double now);

}  // namespace bm
