// map_json: the map of the Game document, with the tile grid packed into "v2:" text and the
// per-tile flags packed into "count:base64" bit sets.
#pragma once

#include "base/json_record.h"
#include "model/map.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bm {

// More tiles than this make a map unreadable.
inline constexpr uint64_t max_map_tiles = 65536;

// The packed text of a tile list, "v2:" and base64 of runs of byte-identical tile records.
std::string pack_tiles(const std::vector<Tile>& tiles);
// The same text appended to `out`.
void append_packed_tiles(std::string& out, const std::vector<Tile>& tiles);
// The tiles of a packed text, or the fault: "bad tile data", "map too large".
Result<std::vector<Tile>> unpack_tiles(std::string_view text);

// "9:DQE=": the count, a colon and base64 of the flags, the first in the lowest bit.
std::string pack_bits(const std::vector<bool>& bits);
// A malformed or too large count reads as no flags, an undecodable payload as all false.
std::vector<bool> unpack_bits(std::string_view text);

// The key `t`: a packed text or an array of tile objects.
bool read_tiles_in(JsonReader& r, std::vector<Tile>& tiles);
void write_tiles_v2(JsonWriter& w, const std::vector<Tile>& tiles);
// The keys `explored` and `sky`: packed bit sets only.
bool read_bitset_b64(JsonReader& r, std::vector<bool>& bits);
void write_bitset_b64(JsonWriter& w, const std::vector<bool>& bits);

bool read_json(JsonReader& r, Map& map);
void write_json(JsonWriter& w, const Map& map);
JsonValue to_json_value(const Map& map);

}  // namespace bm
