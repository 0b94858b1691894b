// room_furnishings: the loose furniture on room tiles near the camera, graves and chained units,
// and the per-frame tile marks it shares with the room animations.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "gfx/gfx.h"
#include "model/camera.h"
#include "model/ent.h"
#include "model/game.h"
#include "scene/kept_props.h"

namespace bm {

struct BedMark {
    UnitKind kind = UnitKind::Worker;
    float progress = 0.0f;
};

// What the units are doing to room tiles this frame; built once a frame and dropped after it.
struct TileMarks {
    std::unordered_set<TileIndex> work_tiles;     // job tiles of training, studying, praying, forging units
    std::unordered_set<TileIndex> torture_tiles;  // tiles of captives laid in a torture chamber
    std::unordered_map<uint32_t, BedMark> beds;   // unit id + 1 -> kind and bed progress
};

TileMarks collect_tile_marks(const Game& game);

// How far a unit's bed is made: 1 when settled (a hero only while free), else while it makes
// its bed in place 1 - timer / 4 clamped to 0..1; nothing for every other unit.
std::optional<float> bed_progress(const Ent& unit);

// The tiles near the camera that are furnished, inclusive; empty when x0 > x1 or y0 > y1.
struct TileWindow {
    int32_t x0 = 0;
    int32_t x1 = -1;
    int32_t y0 = 0;
    int32_t y1 = -1;
    bool contains(int64_t x, int64_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The window of radius trunc(1.1 zoom) + extra around the camera's goal, clipped to w x h.
TileWindow tile_window(const Cam& cam, uint64_t w, uint64_t h, int32_t extra);

// Whether what a room tile (x, y) shows (its furniture and animations reach at most a tile
// beyond it and stay below 3 units) can be seen in the view drawn with `view`; every tile can
// without a view. The square window holds many tiles off the screen's sides.
bool room_tile_in_view(const Mat4* view, int32_t x, int32_t y);

// The variety hash of tile (x, y): every choice of furniture is made from it.
uint32_t room_tile_hash(uint32_t x, uint32_t y);

// 0.85 on the player's tiles, 0.55 on every other.
float room_tint(const Tile& tile);

// Whether tile i or one of its eight neighbours is in `marks` (map width w).
bool near_marked(const std::unordered_set<TileIndex>& marks, TileIndex i, uint64_t w);

// The furniture of the room tiles in the window (and in `view`, when given), then graves and
// chained units.
void draw_room_furnishings(Gfx& gfx, const Game& game, const Cam& cam, const TileMarks& marks, float time,
                           const Mat4* view = nullptr);
// The same picture with the furniture that stands still (every tile but a bed being made, a dummy
// a worker trains at and a wheel turning a captive) and the graves kept by chunk in `kept`: built
// when a chunk's tiles change, and drawn by handle. The moving tiles follow the still ones, then
// the graves and the chains.
void draw_kept_room_furnishings(Gfx& gfx, KeptProps& kept, const KeptView& view, const Game& game, const Cam& cam,
                                const TileMarks& marks, float time);

}  // namespace bm
