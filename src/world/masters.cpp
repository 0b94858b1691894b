// masters: new masters, the sides in play and alliances.
#include "world/masters.h"

#include "model/goals.h"

#include <algorithm>

namespace bm {

namespace {

// Keeps the masters of a match and answers which sides play and which are allied. The acting
// side's state sits in the Game itself while the others wait as records in game.masters, so a walk
// over the sides has to add cur_side to those records. An alliance needs both sides in play before
// their teams are compared. The viewer's allies and the Springs goal both walk the sorted sides
// and skip those in out_sides.
bool contains(const std::vector<SideIndex>& list, SideIndex s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// A side that can be allied with another: not the heroes, not above 4, and in play.
bool side_in_alliance_play(const Game& game, SideIndex s) {
    if (s > 4 || s == hero_side) return false;
    if (s == game.cur_side) return true;
    return waiting_master(game, s) != nullptr || contains(game.participants, s);
}

}  // namespace

void add_master(Game& game, SideIndex side, int32_t x, int32_t y) {
    // Saving and loading the acting master back is how its tool lists are copied; it has no
    // other effect.
    MasterState acting = save_master(game);
    MasterState rec;
    rec.side = side;
    rec.owner = owner_of_side(side);
    rec.core = TilePoint{x, y};
    rec.core_hp = 2000.0f;
    rec.gold = 1500.0f;
    rec.wood = 0.0f;
    rec.mana = 100.0f;
    rec.payday = 150.0f;
    rec.known = acting.known;
    rec.researchable = acting.researchable;
    rec.portal_timer = 10.0f;
    // The tool lists must be copied into rec before this move, which gives up the contents of
    // acting.
    load_master(game, std::move(acting));
    game.masters.push_back(std::move(rec));
}

std::vector<SideIndex> master_sides(const Game& game) {
    std::vector<SideIndex> sides;
    sides.reserve(game.masters.size() + 1);
    sides.push_back(game.cur_side);
    for (const MasterState& m : game.masters) sides.push_back(m.side);
    std::stable_sort(sides.begin(), sides.end());
    return sides;
}

MasterSideList master_side_list(const Game& game) {
    MasterSideList list;
    // One of the eight places is for the acting side: seven waiting records still fit, eight make
    // nine sides and go to many. begin() reads many as soon as it is not empty, so the short way
    // below must leave it empty.
    if (game.masters.size() >= list.few.size()) {
        list.many = master_sides(game);
        list.count = list.many.size();
        return list;
    }
    list.count = game.masters.size() + 1;
    list.few[0] = game.cur_side;
    for (size_t i = 0; i < game.masters.size(); ++i) list.few[i + 1] = game.masters[i].side;
    // Equal sides are equal values, so any sort gives the stable order.
    std::sort(list.few.begin(), list.few.begin() + static_cast<std::ptrdiff_t>(list.count));
    return list;
}

int32_t team_of(const Game& game, SideIndex side) {
    for (const TeamPair& p : game.team_pairs) {
        if (p.side == side) return p.team;
    }
    // Without a pair, side 3 gets team 13 and side 4 team 14, so two unpaired sides never match
    // each other.
    return static_cast<int32_t>(side) + 10;
}

bool are_allied(const Game& game, SideIndex a, SideIndex b) {
    if (a == b) return true;
    if (!side_in_alliance_play(game, a) || !side_in_alliance_play(game, b)) return false;
    if (game.all_allied) return true;
    return team_of(game, a) == team_of(game, b);
}

std::vector<SideIndex> viewer_allies(const Game& game) {
    std::vector<SideIndex> out;
    if (game.session_mode == 2 || contains(game.out_sides, game.viewer_side)) return out;
    for (SideIndex s : master_sides(game)) {
        if (s == game.viewer_side || contains(game.out_sides, s)) continue;
        // master_sides keeps duplicates, so an allied side with two records is listed twice.
        if (are_allied(game, game.viewer_side, s)) out.push_back(s);
    }
    return out;
}

bool goal_met_any_side(const Game& game, GoalKind goal, uint32_t amount) {
    if (goal != GoalKind::Springs) return goal_met(game, goal, amount);
    for (SideIndex s : master_sides(game)) {
        if (contains(game.out_sides, s)) continue;
        uint64_t springs = 0;
        if (s == game.cur_side) {
            springs = game.springs;
        } else if (const MasterState* m = waiting_master(game, s)) {
            springs = m->springs;
        }
        // A side without a record counts as 0 springs, which still meets an amount of 0.
        if (springs >= amount) return true;
    }
    return false;
}

}  // namespace bm
