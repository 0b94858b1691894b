// rival_defence: the fighting half of a rival master's turn: following a co-op partner's flag,
// driving intruders off its land, watching and calling off an attack, starting one, and
// tunnelling toward an enemy that no path reaches.
#include "rules/rival_defence.h"

#include "base/numeric.h"
#include "model/feedback.h"
#include "model/master_swap.h"
#include "rules/flag.h"
#include "rules/power.h"
#include "rules/rival_ai.h"
#include "rules/rooms.h"
#include "rules/wages.h"
#include "world/masters.h"
#include "world/paths.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace bm {
namespace {

constexpr size_t lightning_tool_slot = 9;
constexpr size_t heal_tool_slot = 10;
constexpr size_t warlock_tree = 2;
constexpr float spell_reserve = 40.0f;

// N, E, S, W, NE, SE, SW, NW around a core centre.
constexpr std::array<TilePoint, 8> around_core = {{
    {0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1},
}};

struct CoreOf {
    TilePoint at;       // top-left tile
    float hp = 0.0f;
};

bool listed(const std::vector<SideIndex>& list, SideIndex s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

std::optional<CoreOf> core_of(const Game& game, SideIndex side) {
    if (side == game.cur_side) return CoreOf{game.map.core, game.core_hp};
    if (const MasterState* m = waiting_master(game, side)) return CoreOf{m->core, m->core_hp};
    return std::nullopt;
}

void set_flag(Game& game, TileIndex tile) {
    if (game.flag != tile) game.flag = tile;
}

// A spell tool is off only when `known` holds its slot and the flag there is clear.
bool spell_allowed(const Game& game, size_t slot) { return slot >= game.known.size() || game.known[slot]; }

float spell_price(const Game& game, float base) {
    return base * (1.0f - 0.06f * static_cast<float>(game.talents.lv[warlock_tree]));
}

// 7.2: a fellow player's rival mirrors the flag of its first ally.
void follow_partner(Game& game) {
    const SideIndex own = game.cur_side;
    for (SideIndex s : master_side_list(game)) {
        if (s == own || listed(game.out_sides, s) || !are_allied(game, own, s)) continue;
        const MasterState* m = waiting_master(game, s);
        if (m && m->flag) {
            set_flag(game, *m->flag);
            return;
        }
        break;
    }
    game.flag.reset();
}

// The enemy units standing on the acting master's land, in list order; the list is kept per
// thread and refilled by every call.
std::vector<size_t>& intruder_list() {
    static thread_local std::vector<size_t> found;
    return found;
}

// The tiles the intruders stand on, sorted; kept per thread like their list.
std::vector<TileIndex>& intruder_tiles() {
    static thread_local std::vector<TileIndex> tiles;
    return tiles;
}

const std::vector<size_t>& intruders(const Game& game) {
    std::vector<size_t>& found = intruder_list();
    found.clear();
    const SideIndex own = game.cur_side;
    const int64_t w = static_cast<int64_t>(game.map.w), h = static_cast<int64_t>(game.map.h);
    for (size_t i = 0; i < game.ents.size(); ++i) {
        const Ent& e = game.ents[i];
        if (!e.alive || e.held || e.captive != 0 || e.chained) continue;
        const SideIndex side = e.hero ? hero_side : e.side;
        if (side == own || are_allied(game, own, side)) continue;
        const int64_t x = to_i64(e.x), y = to_i64(e.y);
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        if (game.map.t[static_cast<size_t>(y * w + x)].o == game.cur_owner) found.push_back(i);
    }
    return found;
}

// Whether a flag at `f` stands by the core whose top-left tile is `core`.
bool beside_core(TilePoint core, TilePoint f) {
    return std::abs(static_cast<int64_t>(core.x) + 1 - f.x) <= 4 &&
           std::abs(static_cast<int64_t>(core.y) + 1 - f.y) <= 4;
}

const char* turn_back_key(SideIndex rival_side) {
    if (rival_side == 2) return "msg.rival1_retreat";
    if (rival_side == 3) return "msg.rival2_retreat";
    return "msg.rival3_retreat";
}

const char* attack_key(SideIndex rival_side) {
    if (rival_side == 2) return "msg.rival1_attack";
    if (rival_side == 3) return "msg.rival2_attack";
    return "msg.rival3_attack";
}

// The side a rival attacks and the top-left tile of its Core.
struct Target {
    SideIndex side = 0;
    TilePoint core;
};

// The enemy a rival attacks: of the sides in play with a standing Core, neither its own nor
// allied with it, the one whose Core lies nearest its own centre (|dx| + |dy|), the first on ties.
std::optional<Target> attack_target(const Game& game) {
    const int32_t cx = game.map.core.x + 1, cy = game.map.core.y + 1;
    const SideIndex own = game.cur_side;
    std::optional<Target> target;
    int64_t best = 0;
    for (SideIndex s : master_side_list(game)) {
        if (s == own || listed(game.out_sides, s) || are_allied(game, own, s)) continue;
        const std::optional<CoreOf> core = core_of(game, s);
        if (!core || core->hp <= 0.0f) continue;
        const int64_t d = std::abs(static_cast<int64_t>(core->at.x) - cx) + std::abs(static_cast<int64_t>(core->at.y) - cy);
        if (!target || d < best) {
            target = Target{s, core->at};
            best = d;
        }
    }
    return target;
}

// What the player a rival attacks last heard of its attacks is kept in `attack_t`:
//   0      nothing yet, or that an attack is under way;
//   -t     that an attack is under way, though it was called off at game time t and its turning
//          back has not been told yet;
//   t > 0  that the army turned back, told at game time t.
// A turning back is told once it has held for `turn_back_held`: an army that wavers at its border
// and goes on says nothing more. An attack after a told turning back is told again, though no
// sooner than `attack_after_turn_back` after it. As a turning back is told at least
// `turn_back_held` after its call-off, each of the two messages comes at most once a minute, and
// the last word the player has is the true one within those seconds. The record follows the
// attacked player whoever views the match, so that every machine of a network match keeps the
// same; only the attacked player's own machine shows the words.
constexpr float turn_back_held = 20.0f;
constexpr float attack_after_turn_back = 40.0f;

// Whether a side is a player's: the player's own, or any player's of a network match.
bool is_player_side(const Game& game, SideIndex side) {
    return side == player_side || listed(game.participants, side);
}

// The player the rival's attacks aim at, when its target is a player's side.
std::optional<Target> attacked_player(const Game& game) {
    const std::optional<Target> target = attack_target(game);
    if (!target || !is_player_side(game, target->side)) return std::nullopt;
    return target;
}

// Whether the rival's flag stands beside the target's Core: an attack on it under way, or being
// called off.
bool flag_beside(const Game& game, const Target& target) {
    return game.flag && beside_core(target.core, tile_xy(*game.flag));
}

// The attacked player hears of the attack, or below that the army turns back, with the creatures
// the rival has.
void tell_attack(Game& game, Rival& rival, SideIndex player) {
    rival.attack_t = 0.0f;
    if (player != game.viewer_side) return;
    notify_viewer(game, attack_key(rival.side), {std::to_string(creature_count(game.ents))}, 15);
}

void tell_turned_back(Game& game, Rival& rival, SideIndex player) {
    rival.attack_t = game.time;
    if (player != game.viewer_side) return;
    notify_viewer(game, turn_back_key(rival.side), {std::to_string(creature_count(game.ents))}, no_sound);
}

// An attack on a player is launched: told at once unless a turning back was told lately; one
// that goes out again before its turning back was told simply goes on.
void note_launch(Game& game, Rival& rival, SideIndex target) {
    if (!is_player_side(game, target)) return;
    if (rival.attack_t < 0.0f) {
        rival.attack_t = 0.0f;
    } else if (rival.attack_t == 0.0f) {
        tell_attack(game, rival, target);
    }
}

// The attack is being called off (the flag still stands where it led): when it was told, its
// turning back is told once it has held.
void note_called_off(Game& game, Rival& rival) {
    if (rival.attack_t != 0.0f) return;
    const std::optional<Target> player = attacked_player(game);
    if (player && flag_beside(game, *player)) rival.attack_t = -game.time;
}

// At the end of each turn the attacked player is told what has held: an attack launched within
// the quiet after a told turning back, once the quiet has passed, and a turning back once it has
// lasted.
void settle_telling(Game& game, Rival& rival) {
    if (rival.attack_t == 0.0f) return;
    const std::optional<Target> player = attacked_player(game);
    const bool attacking = player && rival.attacking && flag_beside(game, *player);
    if (attacking && rival.attack_t > 0.0f && game.time - rival.attack_t >= attack_after_turn_back) {
        tell_attack(game, rival, player->side);
    } else if (!attacking && rival.attack_t < 0.0f && game.time + rival.attack_t >= turn_back_held) {
        if (player) {
            tell_turned_back(game, rival, player->side);
        } else {
            rival.attack_t = 0.0f;
        }
    }
}

// 7.3: the flag goes to the intruder nearest their midpoint, lightning strikes there and the
// first badly hurt creature near it is healed.
void defend(Game& game, Rival& rival, const std::vector<size_t>& foes) {
    float sx = 0.0f, sy = 0.0f;
    for (size_t i : foes) {
        sx += game.ents[i].x;
        sy += game.ents[i].y;
    }
    const float mx = sx / static_cast<float>(foes.size()), my = sy / static_cast<float>(foes.size());
    MapPoint target{game.ents[foes.front()].x, game.ents[foes.front()].y};
    float best = 0.0f;
    bool first = true;
    for (size_t i : foes) {
        const float dx = game.ents[i].x - mx, dy = game.ents[i].y - my;
        const float d = dx * dx + dy * dy;
        if (first || d < best) {
            best = d;
            target = MapPoint{game.ents[i].x, game.ents[i].y};
            first = false;
        }
    }
    if (rival.attacking) note_called_off(game, rival);
    rival.attacking = false;
    rival.defending = true;
    const TileIndex tile = tile_at(target.x, target.y);
    if (tile < game.map.t.size() && is_walkable_tile(game.map.t[tile])) set_flag(game, tile);

    if (game.mana >= spell_price(game, 50.0f) + spell_reserve && spell_allowed(game, lightning_tool_slot)) {
        cast_lightning(game, target.x, target.y);
    }
    std::optional<MapPoint> wounded;
    for (const Ent& e : game.ents) {
        if (!is_own_creature(game, e) || !(e.hp < 0.5f * e.max_hp)) continue;
        const float dx = e.x - target.x, dy = e.y - target.y;
        if (!(dx * dx + dy * dy < 36.0f)) continue;
        wounded = MapPoint{e.x, e.y};
        break;
    }
    if (wounded && game.mana >= spell_price(game, 60.0f) + spell_reserve && spell_allowed(game, heal_tool_slot)) {
        cast_heal(game, wounded->x, wounded->y);
    }
}

// The path a reach search writes and drops, kept per thread.
Path& reach_path() {
    static thread_local Path path;
    return path;
}

// Whether the rival's creatures can walk from beside its core centred on (cx, cy) to a tile that
// passes `goal`; `closed` is the answer when no tile beside the core is open. With `boxes`, every
// tile that passes lies in them and the search is led toward them. The reach of its intruders,
// its flag and its marked walls are each asked through this.
bool walk_from_core_reaches(const Game& game, int32_t cx, int32_t cy, GoalTest goal, bool closed,
                            std::span<const TileBox> boxes = {}) {
    const std::optional<TilePoint> start = rival_start_tile(game, cx, cy);
    if (!start) return closed;
    const SearchSetup walk{PathRule::Walk};
    const TileIndex from = index_of(game, *start);
    Path& path = reach_path();
    return boxes.empty() ? search_path_into(path, game.map.t, walk, from, goal)
                         : search_path_toward(path, game.map.t, walk, from, goal, boxes);
}

TilePoint own_core_centre(const Game& game) { return centre_of(game.map.core); }

// Whether the rival's creatures can walk from beside its core to any intruder. One on a piece of
// its land they cannot reach (across water whose bridge burnt, say) can never be driven off: it
// would hold the army at home and stop every attack for the rest of the match. With no way out
// of the core's ring, what stands on its land is within it.
bool intruder_in_reach(const Game& game, const std::vector<size_t>& foes) {
    std::vector<TileIndex>& at = intruder_tiles();
    at.clear();
    for (size_t i : foes) at.push_back(tile_at(game.ents[i].x, game.ents[i].y));
    std::sort(at.begin(), at.end());
    const auto holds_intruder = [&](TileIndex t) { return std::binary_search(at.begin(), at.end(), t); };
    const TilePoint c = own_core_centre(game);
    return walk_from_core_reaches(game, c.x, c.y, goal_test(holds_intruder), true);
}

// Whether the rival's creatures can still walk from beside its core to the flag: ground that
// closes behind a launch (a quake, a wall) ends the attack, so that the next turn plans the
// tunnel anew.
bool flag_in_reach(const Game& game, TileIndex flag) {
    const TilePoint f = tile_xy(flag);
    const TileBox box{static_cast<uint32_t>(f.x), static_cast<uint32_t>(f.y), static_cast<uint32_t>(f.x),
                      static_cast<uint32_t>(f.y)};
    const auto at_flag = [flag](TileIndex t) { return t == flag; };
    const TilePoint c = own_core_centre(game);
    return flag < game.map.t.size() &&
           walk_from_core_reaches(game, c.x, c.y, goal_test(at_flag), false, std::span<const TileBox>(&box, 1));
}

// The running attack goes on while the flag stands by a standing enemy core that the army can
// walk to, and the army keeps 45 % of its power at launch.
void watch_attack(Game& game, Rival& rival, float power) {
    bool near_core = false;
    if (game.flag) {
        const TilePoint f = tile_xy(*game.flag);
        for (SideIndex s : master_side_list(game)) {
            if (s == game.cur_side || listed(game.out_sides, s)) continue;
            const std::optional<CoreOf> core = core_of(game, s);
            if (!core || !(core->hp > 0.0f)) continue;
            if (beside_core(core->at, f)) {
                near_core = true;
                break;
            }
        }
    }
    if (near_core && !(power < 0.45f * rival.army0) && flag_in_reach(game, *game.flag)) return;
    note_called_off(game, rival);
    rival.attacking = false;
    game.flag.reset();
}

// Whether a reinforced wall carries the rival's own dig mark (its tunnel under way; another side's
// mark tells nothing of it) and its workers can walk from beside the core to a side of it. One
// across water whose bridge burnt can never be dug: it would hold back every tunnel plan for the
// rest of the match. With no way out of the core's ring there is nothing to tell.
bool marked_wall_in_reach(const Game& game, int32_t cx, int32_t cy) {
    const std::span<const Tile> tiles = game.map.t;
    const SideIndex own = game.cur_side;
    const auto marked_wall = [&](TileIndex i) { return i < tiles.size() && tiles[i].m && tiles[i].rf && tiles[i].mb == own; };
    if (!any_tile_passes(tiles, marked_wall)) return false;
    const auto beside_marked_wall = [&](TileIndex i) {
        const TilePoint p = tile_xy(i);
        for (const StepDir d : orthogonal_dirs) {
            const TilePoint n{p.x + d.dx, p.y + d.dy};
            if (on_map(game, n) && marked_wall(index_of(game, n))) return true;
        }
        return false;
    };
    return walk_from_core_reaches(game, cx, cy, goal_test(beside_marked_wall), true);
}

// A rival with an army (four creatures) and no walking way to its target digs its tunnel from
// then on, so that the way is open when its hour comes; it attacks only once the hour has come
// and it is strong enough.
void start_attack(Game& game, Rival& rival, float power) {
    const RivalTier& tier = rival_tier(rival.difficulty);
    if (creature_count(game.ents) < 4) return;
    const int32_t cx = game.map.core.x + 1, cy = game.map.core.y + 1;
    const std::optional<Target> target = attack_target(game);
    if (!target) return;
    const TilePoint at = target->core;

    const std::optional<TilePoint> destination = next_open_tile_around(game, at.x, at.y, around_core);
    const std::optional<TilePoint> start = rival_start_tile(game, cx, cy);
    std::optional<Path> way;
    if (destination && start)
        way = find_path_walking(game.map.t, index_of(game, *start), index_of(game, *destination));
    if (way) {
        recycle_path(std::move(*way));
        // The army goes when its hour has come and it is strong enough.
        if (game.time < tier.attack_earliest || side_power(game, target->side) * tier.attack_factor > power) return;
        set_flag(game, index_of(game, *destination));
        rival.attacking = true;
        rival.army0 = power;
        note_launch(game, rival, target->side);
        return;
    }
    const Side owner = target->side <= 4 ? owner_of_side(target->side) : Side::None;
    // While a reinforced wall that its workers can get to carries a dig mark a tunnel is already
    // being cut.
    if (marked_wall_in_reach(game, cx, cy)) return;
    plan_rival_tunnel(game, cx, cy, owner, at.x, at.y);
}

}  // namespace

void reserve_rival_defence_lists(size_t units) {
    std::vector<size_t>& found = intruder_list();
    found.reserve(units);
    intruder_tiles().reserve(units);
}

void rival_fight_turn(Game& game, size_t index) {
    if (index >= game.rivals.size()) return;
    const SideIndex own = game.rivals[index].side;
    const float power = side_power(game, own);

    if (game.all_allied && listed(game.participants, own)) {
        follow_partner(game);
        return;
    }
    Rival& rival = game.rivals[index];
    const std::vector<size_t>& foes = intruders(game);
    if (!foes.empty() && intruder_in_reach(game, foes)) {
        defend(game, rival, foes);
    } else {
        if (rival.defending) {
            rival.defending = false;
            game.flag.reset();
        }
        if (rival.attacking) {
            watch_attack(game, rival, power);
        } else {
            start_attack(game, rival, power);
        }
    }
    settle_telling(game, rival);
}

std::optional<TilePoint> next_open_tile_around(const Game& game, int32_t x, int32_t y,
                                               std::span<const TilePoint> offsets) {
    for (TilePoint d : offsets) {
        const TilePoint p{x + 2 * d.x + 1, y + 2 * d.y + 1};
        if (next_open_tile(game, {p})) return p;
    }
    return std::nullopt;
}

bool rival_tunnel_goal(const Game& game, TileIndex tile, Side target_owner, int32_t tx, int32_t ty) {
    const Tile& t = game.map.t[tile];
    return is_walkable_tile(t) && (t.o == target_owner || beside_target_core(tile, tx, ty));
}

bool beside_target_core(TileIndex tile, int32_t tx, int32_t ty) {
    const TilePoint p = tile_xy(tile);
    const TilePoint c = centre_of(TilePoint{tx, ty});
    return std::abs(static_cast<int64_t>(p.x) - c.x) <= 2 && std::abs(static_cast<int64_t>(p.y) - c.y) <= 2;
}

bool find_rival_tunnel(Path& path, const Game& game, SideIndex side, int32_t x0, int32_t y0, Side target_owner,
                       int32_t tx, int32_t ty) {
    const std::optional<TilePoint> start = rival_start_tile(game, x0, y0);
    if (!start) return false;
    const auto goal = [&](TileIndex i) { return rival_tunnel_goal(game, i, target_owner, tx, ty); };
    const TileIndex from = index_of(game, *start);
    if (!rival_tunnel_search_into(path, game, side, from, goal_test(goal))) return false;
    const bool digs = std::any_of(path.begin(), path.end(), [&](TileIndex i) { return !is_walkable_tile(game.map.t[i]); });
    if (digs) return true;
    // The rival walks to a piece of the target's land cut off from its core: the tunnel goes on
    // to the core.
    const auto at_core = [&](TileIndex i) { return is_walkable_tile(game.map.t[i]) && beside_target_core(i, tx, ty); };
    return rival_tunnel_search_into(path, game, side, from, goal_test(at_core));
}

void plan_rival_tunnel(Game& game, int32_t x0, int32_t y0, Side target_owner, int32_t tx, int32_t ty) {
    Path& path = rival_tunnel_buffer();
    if (find_rival_tunnel(path, game, game.cur_side, x0, y0, target_owner, tx, ty)) mark_rival_tunnel(game, path);
}

}  // namespace bm
