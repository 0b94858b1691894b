// events: the random world events of a free game: earthquakes, lava overflows, floods and gold veins.
#pragma once

#include "model/game.h"

#include <optional>
#include <string_view>
#include <vector>

namespace bm {

// Whether row y + dy holds a walkable tile of a master (Player or a rival) between columns
// x - r and x + r; tiles off the map are skipped.
bool master_floor_in_row(int32_t r, const Map& map, int32_t x, int32_t y, int32_t dy);

// The first event site at or after tile `from`, in index order; none past the last one.
// Gold vein: unreinforced Earth with a master's walkable tile within 5 tiles.
std::optional<TileIndex> next_vein_site(const Map& map, TileIndex from);
// Earthquake: unowned Floor under a roof, 3 tiles or more from every edge, with a master's
// walkable tile within 6 tiles.
std::optional<TileIndex> next_quake_site(const Map& map, TileIndex from);
// Every vein or quake site in index order, appended to `out`: the sites the iterators above
// yield one by one, found in one pass that looks up the masters' land around each tile.
void collect_vein_sites(const Map& map, std::vector<TileIndex>& out);
void collect_quake_sites(const Map& map, std::vector<TileIndex>& out);
// Overflow: unowned Floor beside `liquid` (Lava or Water); lava never spills under the sky.
std::optional<TileIndex> next_spill_site(const Map& map, TileIndex from, TileKind liquid);

// The gold vein: Earth around a site near the masters' land turns to Gold with 900 gold.
void event_gold_vein(Game& game);

// Lava or water spills over up to 8 floor tiles near its bank; false when it has nowhere to go.
bool event_lava_or_flood(Game& game, TileKind liquid);

// Who hears of an event: every master, or only those with an imp to bring the news.
enum class EventHeard : uint8_t { ByAll, ByImps };

// Tells every master (or every master with an imp of its own), in compass words seen from the
// acting master's core, where the event at `tile` happened, and leaves a debug marker there.
void post_event_direction(Game& game, std::string_view key, TileIndex tile, EventHeard heard = EventHeard::ByAll);

// One 0.02-second step of the event timer; when it runs out one event happens. Nothing without
// `happenings`.
void events_step(Game& game);

// Gives the lists an event's site search keeps per thread room for every tile of `map`, so that
// the first event of a match finds them ready.
void reserve_event_lists(const Map& map);

}  // namespace bm
