// teams: the bases and masters of a co-operative team, and the network participants.
#include "world/teams.h"

#include "model/game.h"
#include "model/thread_state.h"
#include "world/mapgen.h"
#include "world/masters.h"
#include "world/newgame.h"

#include <algorithm>

namespace bm {
namespace {

// Index into the `known` flags of the game and of each master record.
constexpr size_t summon_tool_slot = 11;

bool contains(const std::vector<SideIndex>& list, SideIndex side) {
    return std::find(list.begin(), list.end(), side) != list.end();
}

// Searches the stored records only; set_team_sides tests the acting side separately.
bool has_master_record(const Game& game, SideIndex side) {
    for (const MasterState& m : game.masters)
        if (m.side == side) return true;
    return false;
}

// Fixed places near three corners of the map: at 100 x 100, side 2 gets (70, 12), side 3 (70, 84)
// and side 4 (14, 84). Other sides use the map's own core.
TilePoint base_corner_of(const Game& game, SideIndex side, int32_t w, int32_t h) {
    switch (side) {
    case 2: return {w - 30, 12};
    case 3: return {w - 30, h - 16};
    case 4: return {14, h - 16};
    default: return game.map.core;
    }
}

}  // namespace

// All refusals come before the first write, so a false return leaves the game untouched. Sides
// other than 0, 2, 3 and 4 are dropped from the list without refusing it.
bool set_team_sides(Game& game, const std::vector<SideIndex>& sides, SideIndex local) {
    std::vector<SideIndex> kept;
    for (SideIndex s : sides)
        if (s == 0 || s == 2 || s == 3 || s == 4) kept.push_back(s);
    if (kept.empty() || !contains(kept, 0) || !contains(kept, local)) return false;
    if (kept.size() == 1 && !game.all_allied) return false;
    const MapSize size = map_size();
    if (size.w <= 71 || size.h <= 71) return false;
    const int32_t w = static_cast<int32_t>(size.w);
    const int32_t h = static_cast<int32_t>(size.h);

    for (SideIndex s : kept) {
        // Every side gets one master: the acting one and those already set up are skipped,
        // whatever the order of the list.
        if (s == game.cur_side || has_master_record(game, s)) continue;
        const TilePoint corner = base_corner_of(game, s, w, h);
        stamp_core_area(game.map.t, s, corner.x, corner.y);
        stamp_portal(game, s, corner.x, corner.y);
        add_master(game, s, corner.x, corner.y);
        // spawn_first_workers takes no side, so the new master must be the acting one before it is
        // called.
        switch_master(game, s);
        spawn_first_workers(game, corner.x, corner.y);
    }

    game.viewer_side = local;
    // The loop leaves the last side it set up acting, so control is handed back to `local` here.
    if (game.cur_side != local) switch_master(game, local);

    // The flag is held both in the game and in each master record, so both are set; the size
    // checks skip lists too short to have the slot.
    if (game.known.size() > summon_tool_slot) game.known[summon_tool_slot] = true;
    for (MasterState& m : game.masters)
        if (m.known.size() > summon_tool_slot) m.known[summon_tool_slot] = true;

    game.session_mode = 0;
    game.net_turn = 0;
    game.net_sum_turn = 0;
    return true;
}

// Can be called again: the participant list is replaced, while a side that already has a Rival
// keeps that record, including its earlier difficulty.
void set_allies(Game& game, const std::vector<SideIndex>& sides, uint8_t difficulty) {
    if (game.session_mode == 2) return;
    game.partner_difficulty = difficulty;
    // The list is the relay's own, the viewer included: every machine of the session must
    // hold the same participants and rival records, whichever side it views.
    game.participants = sides;

    for (SideIndex d : game.participants) {
        if (contains(game.out_sides, d)) continue;
        const bool listed = std::any_of(game.rivals.begin(), game.rivals.end(),
                                        [d](const Rival& r) { return r.side == d; });
        if (listed) continue;
        std::optional<TilePoint> core;
        // The acting side's core is read from the map, the others' from their master records.
        if (d == game.cur_side) {
            core = game.map.core;
        } else {
            for (const MasterState& m : game.masters) {
                if (m.side == d) {
                    core = m.core;
                    break;
                }
            }
        }
        // A side with no known core stays a participant but gets no Rival.
        if (!core) continue;
        Rival r;
        r.side = d;
        r.core = *core;
        r.hp = 2000.0f;
        r.alive = true;
        r.radius = 6;
        r.grow_t = 0.0f;
        r.spawn_t = 0.0f;
        r.attack_t = 0.0f;
        r.difficulty = game.partner_difficulty;
        r.power = 0.0f;
        r.gift_t = 60.0f;
        r.think_t = 1.0f;
        r.attacking = false;
        r.army0 = 0.0f;
        r.focus = std::nullopt;
        r.defending = false;
        game.rivals.push_back(r);
    }
}

}  // namespace bm
