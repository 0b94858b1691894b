// map_strokes: the left button's press, hold and release on a map tile turned into the map
// painter's operations, and the end of a gesture.
#include "editor/map_strokes.h"

#include "editor/map_paint_ops.h"
#include "editor/map_placements.h"
#include "editor/map_undo.h"
#include "editor/map_zones.h"
#include "model/room_counts.h"

namespace bm {
namespace {

// Turns a mouse gesture on the map into painter operations. A press takes the undo snapshot, then
// anchors a drag, fills, starts a stroke or places something. Holding paints while `stroke` is set
// or edits a tiles zone, and the release finishes what the anchor began. The release leaves the
// anchor set, so map_gesture_end must follow it to clear both marks and recount the rooms.
bool paints_ground(MapTool t) { return t == MapTool::Terrain || t == MapTool::Rooms; }

bool tiles_zone_tool(const MapPainter& p) { return p.tool == MapTool::Zones && p.zone_shape == 2; }

void paint_brush(MapPainter& p, int32_t x, int32_t y) {
    for (const TilePoint t : brush_tiles(p, x, y)) paint_tile(p, t.x, t.y);
}

}  // namespace

void map_press(MapPainter& p, MissionDoc&, int32_t x, int32_t y) {
    push_map_snapshot(p);
    ++p.edits;
    p.refused.reset();
    if (p.tool == MapTool::Zones || (paints_ground(p.tool) && p.rect)) {
        p.anchor = TilePoint{x, y};
    } else if (paints_ground(p.tool) && p.fill) {
        flood_fill(p, x, y);
    } else if (paints_ground(p.tool)) {
        // Nothing is painted yet: map_hold also runs on the press frame and paints the first tile.
        p.stroke = true;
    } else {
        // Only the pressed tile's refusal is told: the pointer stands there.
        if (const std::optional<MapRefusal> refused = place_at(p, x, y))
            p.refused = RefusedTile{TilePoint{x, y}, *refused};
        if (p.mirror != 0 && p.brush == 1) {
            for (const TilePoint t : brush_tiles(p, x, y)) {
                if (t != TilePoint{x, y}) (void)place_at(p, t.x, t.y);
            }
        }
    }
}

void map_hold(MapPainter& p, MissionDoc& mission, int32_t x, int32_t y) {
    if (tiles_zone_tool(p) && p.anchor) {
        // Without a selected tiles zone the first held frame makes and selects one, so later
        // frames add to it.
        if (p.zone_erase) remove_zone_tiles(p, mission.zones, x, y);
        else create_zone(p, mission, x, y, x, y);
    }
    if (!p.stroke) return;
    paint_brush(p, x, y);
    ++p.edits;
}

void map_release(MapPainter& p, MissionDoc& mission, int32_t x, int32_t y) {
    if (!p.anchor) return;
    ++p.edits;
    if (p.tool == MapTool::Zones) {
        if (tiles_zone_tool(p) && p.zone_erase) remove_zone_tiles(p, mission.zones, x, y);
        else create_zone(p, mission, p.anchor->x, p.anchor->y, x, y);
    } else if (paints_ground(p.tool)) {
        paint_brush(p, x, y);
    }
}

void map_gesture_end(MapPainter& p) {
    // Only strokes and drags need this; a placement or a fill sets neither mark.
    if (p.stroke || p.anchor) {
        recount_rooms(p.game);
        ++p.edits;
    }
    p.stroke = false;
    p.anchor.reset();
}

}  // namespace bm
