// step_room: the room and the tables, and what they were last made for on this thread.
#include "rules/step_room.h"

#include <algorithm>

#include "model/claim_list.h"
#include "model/game.h"
#include "model/room_counts.h"
#include "model/unit_kinds.h"
#include "model/work_ledger.h"
#include "rules/claim_threats.h"
#include "rules/combat.h"
#include "rules/economy.h"
#include "rules/failed_searches.h"
#include "rules/marks.h"
#include "rules/events.h"
#include "rules/rival_ai.h"
#include "rules/rival_defence.h"
#include "rules/unit_index.h"
#include "rules/danger_map.h"
#include "world/fog.h"
#include "world/paths.h"

namespace bm {
namespace {

// Room for the units of a small match, and for the ids of its first minutes; ids past the largest
// room find the index's own doubling.
constexpr size_t least_unit_room = 1024;
constexpr uint32_t least_id_room = 4096;
constexpr uint32_t largest_id_room = 1u << 20;

// Gold deposits one master makes in a step: a delivery or a reward each, far fewer than units.
constexpr size_t deposits_room = 256;

// The lists a master record swaps in and out of the game, each given room for its bound.
template <typename M>
void reserve_master_lists(M& m) {
    m.guard_marks.reserve(marks_max);
    m.attack_marks.reserve(marks_max);
    m.room_level.reserve(static_cast<size_t>(room_kind_count));
    m.gear_stock.reserve(3);
    m.incoming.reserve(deposits_room);
}

// The match's records that grow as it goes. A tower takes a tile of its own and torches stand
// apart, so one for every four tiles is far beyond what a match holds; an upgrade is one of 14 rooms
// for each of at most 6 masters.
void reserve_match_records(Game& game, size_t tiles) {
    // Fires, worn bridges and cooled lava each list a tile at most once, and only water, lava, a
    // bridge over them or lava cooled to stone.
    size_t wet = 0;
    for (const Tile& t : game.map.t)
        wet += t.k == TileKind::Water || t.k == TileKind::Lava || t.k == TileKind::Bridge ||
                       t.k == TileKind::LavaBridge || t.k == TileKind::Drawbridge || t.k == TileKind::Obsidian
                   ? 1
                   : 0;
    for (std::vector<TileTimer>* list : {&game.bridgework.burning, &game.bridgework.wear, &game.bridgework.cooled})
        list->reserve(wet);
    game.towers.reserve(tiles / 4);
    game.torches.reserve(tiles / 4);
    game.map.upgrades.reserve(6 * static_cast<size_t>(room_kind_count));
    reserve_master_lists(game);
    for (MasterState& m : game.masters) reserve_master_lists(m);
}

struct MadeRoom {
    uint64_t serial = 0;  // the map's
    size_t tiles = 0;
    size_t units = 0;
    uint32_t ids = 0;
};

}  // namespace

void make_match_room(Game& game) {
    game.ents.reserve(std::max(least_unit_room, 2 * game.ents.size()));
    reserve_match_records(game, game.map.t.size());
}

void make_step_room(Game& game, TreasurySurvey& survey) {
    static thread_local MadeRoom made;
    const size_t tiles = game.map.t.size();
    if (made.serial != game.map.serial.n || made.tiles != tiles) {
        made = MadeRoom{game.map.serial.n, tiles, 0, 0};
        make_match_room(game);
        reserve_event_lists(game.map);
        reserve_rival_lists(tiles);
        reserve_economy_lists(game);
        reserve_treasury_lists(survey, tiles, deposits_room);
        reserve_room_tile_lists(tiles);
        reserve_claim_list(tiles);
        // The tables the step's searches and passes work in, made for the map and written once.
        ready_search_tables(tiles);
        ready_failed_searches(tiles);
        ready_guarded_ground_answers(tiles);
        ready_danger_map(game);
        ready_work_ledger(game.map.w, game.map.h, game.ents.size());
        if (!game.rivals.empty()) ready_rival_tables(tiles);
    }
    const size_t units = game.ents.capacity();
    const bool more_units = units > made.units;
    if (more_units) {
        made.units = units;
        reserve_danger_lists(units);
        reserve_claim_threat_lists(units);
        reserve_work_ledger(units);
        reserve_rival_defence_lists(units);
        reserve_combat_lists(units);
        reserve_path_buffers(game.ents, game.map.w, game.map.h);
        reserve_fog_lists(units + game.towers.capacity());
    }
    const bool more_ids = made.ids == 0 || (game.next_id > made.ids && made.ids < largest_id_room);
    if (more_ids)
        made.ids = std::clamp(2 * std::min(game.next_id, largest_id_room), least_id_room, largest_id_room);
    if (more_units || more_ids) reserve_unit_index(made.units, made.ids);
}

}  // namespace bm
