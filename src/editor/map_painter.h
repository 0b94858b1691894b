// The map painting mode's state: the world being painted, its undo history, camera and tool.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/camera.h"
#include "model/game.h"
#include "model/script_records.h"

namespace bm {

enum class MapTool : uint8_t { Terrain, Rooms, Places, Units, Towers, Traps, Forts, Zones, Erase };

// A camera drag of the map mode: which button and where the pointer was last frame.
struct MapViewDrag {
    bool middle = false;
    float last_x = 0.0f;
    float last_y = 0.0f;
};

// Why the painter refused a placement: the message key, and the key of a name the message quotes
// (empty when it quotes none).
struct MapRefusal {
    std::string_view key;
    std::string_view name_key;
    bool operator==(const MapRefusal&) const = default;
};

// A refusal and the tile it was pressed on: the hint line tells it while the pointer stays there.
struct RefusedTile {
    TilePoint tile;
    MapRefusal refusal;
};

struct SmoothTarget {
    float x = 0.0f;
    float y = 0.0f;
    bool valid = false;
};

struct MapPainter {
    Game game;
    std::vector<std::string> undo;
    std::vector<std::string> redo;
    std::string zone_name;
    Cam cam;
    SmoothTarget smooth_target;
    MapTool tool = MapTool::Terrain;
    size_t entry = 1;
    size_t owner_choice = 0;
    size_t side_choice = 2;
    size_t kind_choice = 14;
    uint32_t level = 3;
    int32_t brush = 1;
    bool rect = false;
    bool fill = false;
    uint8_t mirror = 0;
    std::optional<TilePoint> anchor;
    bool stroke = false;
    std::optional<MapViewDrag> view_drag;
    size_t zone = 0;
    size_t zone_shape = 0;
    bool zone_erase = false;
    int64_t zone_scroll = 0;
    size_t entry_scroll = 0;  // the entries' first row shown, where they do not all fit the panel
    std::optional<RefusedTile> refused;
    // Counts every act that may have changed `game` (a press, each frame of a stroke, a release,
    // undo and redo): the keep of the editor's campaign makes the painted map again only when it
    // grew.
    uint64_t edits = 0;
    // The mission's zones as they were when the painter opened: zones are drawn straight into the
    // mission and stay out of the painter's undo, so leaving by Back puts these back.
    std::vector<ZoneDoc> zones_at_open;
};

}  // namespace bm
