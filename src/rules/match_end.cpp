// match_end: masters whose Soul Core fell dropping out of a network match, and the end of a match
// in victory or defeat.
#include "rules/match_end.h"
#include "rules/unit_index.h"

#include "model/feedback.h"
#include "model/goals.h"
#include "model/master_swap.h"
#include "world/masters.h"

#include <algorithm>
#include <string>
#include <vector>

namespace bm {

namespace {

constexpr uint8_t state_won = 1;
constexpr uint8_t state_lost = 2;

bool listed(const std::vector<SideIndex>& list, SideIndex s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Adds `s` to an ascending list of sides, once.
void add_in_order(std::vector<SideIndex>& list, SideIndex s) {
    if (!listed(list, s)) list.insert(std::upper_bound(list.begin(), list.end(), s), s);
}

float core_hp_of(const Game& game, SideIndex s) {
    if (s == game.cur_side) return game.core_hp;
    const MasterState* m = waiting_master(game, s);
    return m != nullptr ? m->core_hp : 0.0f;
}

// The acting and waiting masters' sides, ascending, each once.
std::vector<SideIndex> sides_in_play(const Game& game) {
    std::vector<SideIndex> sides = master_sides(game);
    sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
    return sides;
}

std::vector<SideIndex> living_sides(const Game& game) {
    std::vector<SideIndex> sides = sides_in_play(game);
    std::erase_if(sides, [&](SideIndex s) { return listed(game.out_sides, s); });
    return sides;
}

void decide(Game& game, uint8_t state, std::string_view key, uint8_t sound) {
    game.state = state;
    post_message(game, key);
    queue_sound(game, sound);
}

// The acting master goes out: its hand is set down in rows of three below its Core and its Core
// tiles become floor of its own.
void put_out(Game& game, SideIndex s) {
    game.core_hp = 0.0f;
    game.flag.reset();
    const std::vector<uint32_t> hand = std::move(game.hand);
    game.hand.clear();
    const float cx = static_cast<float>(game.map.core.x);
    const float cy = static_cast<float>(game.map.core.y);
    for (size_t k = 0; k < hand.size(); ++k) {
        for (Ent& e : game.ents) {
            if (e.id != hand[k] || !e.held) continue;
            e.held = false;
            e.x = cx + 1.5f + 0.6f * static_cast<float>(k % 3) - 0.6f;
            e.y = cy + 3.5f;
            note_unit_moved(game, e);
            e.draw_x = e.x;
            e.draw_y = e.y;
            e.job = job_none();
            e.path.clear();
            break;
        }
    }
    const Side owner = owner_of_side(s);
    for (Tile& t : game.map.t) {
        if (t.k == TileKind::Core && t.o == owner) t.k = TileKind::Floor;
    }
}

bool all_goals_met(const Game& game, bool any_side) {
    const std::vector<Goal>& goals = game.mission->goals;
    if (goals.empty()) return false;
    return std::all_of(goals.begin(), goals.end(), [&](const Goal& g) {
        return any_side ? goal_met_any_side(game, g.kind, g.count) : goal_met(game, g.kind, g.count);
    });
}

bool time_up(const Game& game) {
    return game.mission->time_limit > 0.0f && game.time > game.mission->time_limit;
}

void local_end(Game& game) {
    if (game.core_hp <= 0.0f) {
        game.core_hp = 0.0f;
        decide(game, state_lost, "msg.defeat", 26);
        return;
    }
    if (game.mission) {
        if (time_up(game)) {
            decide(game, state_lost, "msg.time_up", 26);
        } else if (all_goals_met(game, false)) {
            decide(game, state_won, "msg.mission_won", 25);
        }
        return;
    }
    const bool rival_stands = std::any_of(game.rivals.begin(), game.rivals.end(), [](const Rival& r) { return r.alive; });
    if (rival_stands || (game.gate_on && game.gate_hp > 0.0f)) return;
    game.gate_hp = std::max(game.gate_hp, 0.0f);
    decide(game, state_won, "msg.victory", 25);
}

void network_end(Game& game) {
    const std::vector<SideIndex> living = living_sides(game);
    if (game.mission) {
        if (living.empty() || time_up(game)) {
            decide(game, state_lost, living.empty() ? "msg.defeat" : "msg.time_up", 26);
        } else if (all_goals_met(game, true)) {
            decide(game, state_won, "msg.mission_won", 25);
        }
        return;
    }
    std::vector<int32_t> all_teams;
    std::vector<int32_t> standing;
    auto add = [](std::vector<int32_t>& set, int32_t team) {
        if (std::find(set.begin(), set.end(), team) == set.end()) set.push_back(team);
    };
    for (SideIndex s : sides_in_play(game)) add(all_teams, team_of(game, s));
    for (const Rival& r : game.rivals) add(all_teams, team_of(game, r.side));
    for (SideIndex s : living) add(standing, team_of(game, s));
    for (const Rival& r : game.rivals) {
        if (r.alive) add(standing, team_of(game, r.side));
    }
    if (living.empty()) {
        decide(game, state_lost, "msg.defeat", 26);
        return;
    }
    const bool decided = all_teams.size() <= 1 ? game.gate_on && game.gate_hp <= 0.0f : standing.size() <= 1;
    if (!decided) return;
    const int32_t viewer_team = team_of(game, game.viewer_side);
    if (std::find(standing.begin(), standing.end(), viewer_team) != standing.end()) {
        decide(game, state_won, "msg.match_won", 25);
    } else {
        decide(game, state_lost, "msg.match_lost", 26);
    }
}

}  // namespace

void put_side_out(Game& game, SideIndex s) { add_in_order(game.out_sides, s); }

std::vector<SideIndex> sides_out_of_match(const Game& game) {
    std::vector<SideIndex> out;
    for (const Rival& r : game.rivals)
        if (!r.alive) add_in_order(out, r.side);
    if (game.session_mode != 2) {
        for (SideIndex s : sides_in_play(game))
            if (core_hp_of(game, s) <= 0.0f) add_in_order(out, s);
    }
    return out;
}

void masters_out(Game& game) {
    for (SideIndex s : sides_in_play(game)) {
        if (listed(game.out_sides, s) || core_hp_of(game, s) > 0.0f) continue;
        put_side_out(game, s);
        const SideIndex before = game.cur_side;
        switch_master(game, s);
        put_out(game, s);
        switch_master(game, before);
        if (s == game.viewer_side) {
            notify_viewer(game, "msg.master_out_you", {}, 26);
        } else {
            notify_viewer(game, "msg.master_out", {"@net.side" + std::to_string(s)}, 17);
        }
    }
}

void end_of_match(Game& game) {
    if (game.state != 0) return;
    if (game.session_mode == 2) {
        local_end(game);
    } else {
        network_end(game);
    }
}

}  // namespace bm
