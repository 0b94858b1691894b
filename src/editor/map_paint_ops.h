// map_paint_ops: opening the map painter, the tiles one edit covers, painting ground and rooms,
// and the flood fill.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/map_painter.h"
#include "model/map.h"

namespace bm {

// The Terrain group's entries; the name decides what painting gives.
inline constexpr std::array<std::string_view, 17> TERRAIN_NAMES = {
    "floor", "earth",  "reinforced", "rock",  "water",    "lava",  "bridge", "lavabridge", "gold",
    "silver", "ruby",  "diamond",    "steel", "mushroom", "grove", "grass",  "tree",
};

struct RoomEntry {
    TileKind kind;
    std::string_view label;  // message key
};

// The Rooms group's entries: claimed floor, then the 14 rooms in room-kind order.
inline constexpr std::array<RoomEntry, 15> ROOM_PALETTE = {{
    {TileKind::Floor, "ed.terrain.floor"},
    {TileKind::Treasury, "room.treasury"},
    {TileKind::Lair, "room.lair"},
    {TileKind::Farm, "room.farm"},
    {TileKind::Training, "room.training"},
    {TileKind::Library, "room.library"},
    {TileKind::Torture, "room.torture"},
    {TileKind::Temple, "room.temple"},
    {TileKind::Aerie, "room.aerie"},
    {TileKind::Forge, "room.forge"},
    {TileKind::Prison, "room.prison"},
    {TileKind::Graveyard, "room.graveyard"},
    {TileKind::GuardPost, "room.guardpost"},
    {TileKind::Arena, "room.arena"},
    {TileKind::Altar, "room.altar"},
}};

// owner_choice to the tile owner, and the labels of the owner list.
inline constexpr std::array<Side, 6> OWNER_SIDES = {Side::Player, Side::Hero,   Side::Rival1,
                                                    Side::Rival2, Side::Rival3, Side::None};
inline constexpr std::array<std::string_view, 6> OWNER_LABELS = {
    "ed.side.player", "ed.side.heroes", "ed.side.mossgrim", "ed.side.nightwell", "ed.side.rival3", "ed.side.any",
};

// Ground that takes no rooms and no towers.
inline constexpr uint64_t SOLID_KINDS =
    kind_bit(TileKind::Rock) | kind_bit(TileKind::Earth) | kind_bit(TileKind::Gold) | kind_bit(TileKind::Water) |
    kind_bit(TileKind::Lava) | kind_bit(TileKind::Silver) | kind_bit(TileKind::Ruby) |
    kind_bit(TileKind::Diamond) | kind_bit(TileKind::Steel);

// The core, portal and gate blocks: nothing placed on one of their tiles may break them.
inline constexpr uint64_t landmark_kinds =
    kind_bit(TileKind::Core) | kind_bit(TileKind::Portal) | kind_bit(TileKind::Gate);

// Landmarks no brush paints over.
inline constexpr uint64_t protected_kinds = landmark_kinds | kind_bit(TileKind::Tower);

// The label key of a group ("ed.cat.terrain" ...).
std::string_view map_tool_label(MapTool tool);

// Every unit drawn where it stands. A game read from its text has no drawn positions, and the
// painter, where nothing moves, never eases them: its units would be drawn at the map's corner.
void draw_units_where_they_stand(Game& game);

// Builds the painter around a game: the map size of this thread, the old single portal moved
// into the list, rooms recounted, dead units dropped and the others drawn where they stand, the
// fog lists emptied.
MapPainter open_map_painter(Game game);

// Interior tiles of the brush square (or the rectangle from the anchor) at (x, y) with their
// mirror copies, sorted by x then y, without repeats.
std::vector<TilePoint> brush_tiles(const MapPainter& painter, int32_t x, int32_t y);

// Paints one tile inside the map with the Terrain or Rooms entry; other groups change nothing.
void paint_tile(MapPainter& painter, int32_t x, int32_t y);

// Depth-first fill over tiles of the start tile's kind and owner, at most 20,000 centres, each
// painting its whole brush.
void flood_fill(MapPainter& painter, int32_t x, int32_t y);

}  // namespace bm
