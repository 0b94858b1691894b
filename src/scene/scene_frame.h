// scene_frame: one frame of the 3D view: the cameras, the scene's own low-resolution picture, and
// every stage of the frame in its order, ending with the copy into the interface's picture and
// the marks over it.
#pragma once

#include <cstdint>
#include <optional>

#include "gfx/bitmap_font.h"
#include "gfx/gfx.h"
#include "gfx/pixel_presentation.h"
#include "model/camera.h"
#include "model/game.h"
#include "scene/scene_cache.h"
#include "scene/scene_cursor.h"
#include "scene/screen_camera.h"

namespace bm {

// The colour behind the scene: the window's clear colour and the scene picture's.
inline constexpr Color scene_clear_colour{4, 3, 5, 255};

// The textures the view draws with besides the font: the unit pictures and the world atlas.
struct SceneTextures {
    TextureId sprite_atlas;
    TextureId world_atlas;
};

// The scene's picture: k times smaller than the interface's picture each way, `width` x
// `height` pixels, shown at (width k, height k).
struct SceneTargetSize {
    uint32_t k = 1;
    uint32_t width = 0;
    uint32_t height = 0;
    bool operator==(const SceneTargetSize&) const = default;
};

// The picture for a window, the interface's picture rows `rows` (0: the interface draws straight
// to the window) and the cache's `pixel_rows`; none when either is 0. The shorter side of the
// interface's picture divided by k stays at least `pixel_rows` long, k at least 1.
std::optional<SceneTargetSize> scene_target_size(const ScreenMetrics& screen, uint32_t rows, uint32_t pixel_rows);

// Draws the 3D view of one frame into the interface's picture, on the main thread. `follow` is
// the drawn camera target, `cursor` what the pointer and tool show, `time` the clock in seconds
// (every animation follows it). The interface's picture height is `ui.virtual_rows`. With a
// picture, the scene is drawn into the cache's own target (made again only when its size
// changes) and copied in magnified; without one, straight onto the window, which the caller has
// cleared to scene_clear_colour. Ends with no custom material and the interface's picture the
// drawing target, the overlays drawn over it. Reads the map through the game's own size.
void draw_world_3d(Gfx& gfx, SceneCache& scene, const Game& game, const BitmapFont& font,
                   const SceneTextures& textures, const Cam& cam, const CamAnchor& follow,
                   const SceneCursor& cursor, double time, InterfaceCells& ui);

}  // namespace bm
