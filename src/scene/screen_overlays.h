// screen_overlays: the flat marks over the 3D picture, in interface pixels: unit health bars,
// guard, gear, rank, sleep and load marks, damaged towers' bars and the Hero Gate's bar.
#pragma once

#include <cstdint>

#include "gfx/bitmap_font.h"
#include "gfx/gfx.h"
#include "model/camera.h"
#include "model/game.h"
#include "scene/screen_camera.h"

namespace bm {

// The frame's picture: the window, the interface's picture rows T (0: straight to the window)
// and its integer scale s (1 to 4).
struct OverlayFrame {
    ScreenMetrics screen;
    uint32_t rows = 0;
    uint32_t scale = 1;
};

// The per-frame sizes: f interface pixels per logical pixel, Z interface pixels per world unit
// (from `zoom` as stored), n cells of a unit's bar, half and wide its half widths.
struct OverlayMetrics {
    float f = 1.0f;
    float s = 1.0f;
    float z = 0.0f;
    int32_t cells = 3;
    float half = 0.0f;
    float wide = 0.0f;
};
OverlayMetrics overlay_metrics(const OverlayFrame& frame, const Cam& cam);

// A tower's full health by kind and level (level taken as 1 to 3), and the height its bar hangs at.
float tower_full_health(TowerKind kind, uint32_t level);
float tower_bar_height(TowerKind kind, uint32_t level);

// The last stage of the frame, no custom material, the interface picture current.
void draw_screen_overlays(Gfx& gfx, const Game& game, const BitmapFont& font, const Cam& cam, const CamAnchor& follow,
                          const OverlayFrame& frame, float time);

}  // namespace bm
