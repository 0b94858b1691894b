// waves: the hero waves: their clock and warning, where they break into the target's ground, the
// army a wave aims for and its spawning at the Hero Gate.
#include "rules/waves.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/feedback.h"
#include "model/master_swap.h"
#include "model/unit_kinds.h"
#include "model/units.h"
#include "rules/creature_traits.h"
#include "rules/hero_powers.h"
#include "rules/power.h"
#include "world/paths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace bm {

namespace {

// Game time taken off the wave clock by each call of hero_waves_step.
constexpr float step_seconds = 0.02f;
constexpr float warning_seconds = 30.0f;
// The list power of two level-1 Knights: no wave is weaker.
constexpr float wave_goal_floor = 74.833145f;
// Counts the boss too. Once a list is this long, only a higher level can make it stronger.
constexpr size_t army_max = 18;
constexpr uint32_t level_max = 10;
// Tunnel searches allowed in one run of wave_entry_candidates, shared by the first and the second
// entry.
constexpr uint32_t entry_tries = 12;

// Clockwise from east in steps of 45 degrees, with y growing southwards. entry_direction indexes
// it by sector, so the order matters.
constexpr std::array<std::string_view, 8> direction_keys = {"dir.e", "dir.se", "dir.s", "dir.sw",
                                                            "dir.w", "dir.nw", "dir.n", "dir.ne"};

// The signed detour makes level 0 give -1 instead of a huge unsigned value.
float level_steps(uint32_t level) { return static_cast<float>(static_cast<int64_t>(level) - 1); }

std::string at_key(std::string_view key) { return "@" + std::string(key); }

bool door_trap_exists(const Game& game) {
    return std::any_of(game.traps.begin(), game.traps.end(), [](const Trap& t) { return is_door_kind(t.kind); });
}

bool masters_tower_exists(const Game& game) {
    return std::any_of(game.towers.begin(), game.towers.end(), [](const Tower& t) { return !t.hero; });
}

// Rogues come in a mission only from a mission index on; a free game has them all.
bool rogue_allowed(const Game& game, uint64_t index) { return !game.mission || game.mission->index >= index; }

bool hero_on_the_way(const Game& game) {
    return std::any_of(game.ents.begin(), game.ents.end(), [](const Ent& e) { return e.alive && e.waypoint; });
}

// Strictly nearer than ten tiles: an offset of 6 and 8 gives exactly 100 and is already outside.
bool within_ten(TilePoint a, TilePoint b) {
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    return dx * dx + dy * dy < 100;
}

// Looks at the four orthogonal neighbours. The map's edge does not count as someone else's ground,
// but a tile with any other owner value does.
bool faces_someone_else(const Game& game, int64_t x, int64_t y) {
    const int64_t w = static_cast<int64_t>(game.map.w);
    const int64_t h = static_cast<int64_t>(game.map.h);
    for (const StepDir d : orthogonal_dirs) {
        const int64_t nx = x + d.dx;
        const int64_t ny = y + d.dy;
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        if (game.map.t[static_cast<size_t>(ny * w + nx)].o != game.cur_owner) return true;
    }
    return false;
}

struct Candidate {
    TilePoint at;
    float score = 0.0f;
};

// The acting master's walkable frontier tiles on the half of its ground that faces the gate.
std::vector<Candidate> frontier_facing_gate(const Game& game) {
    const TilePoint core = game.map.core;
    const TilePoint gate = game.map.gate;
    float dx = static_cast<float>(gate.x - core.x);
    float dy = static_cast<float>(gate.y - core.y);
    const float len = std::sqrt(dx * dx + dy * dy);
    // With the core on the gate there is no direction to face. The zero vector makes every dot
    // product below 0, so the half-plane test then rejects nothing.
    if (len <= 1e-6f) {
        dx = 0.0f;
        dy = 0.0f;
    } else {
        dx /= len;
        dy /= len;
    }
    // Tile offsets are measured from one tile inside the core's corner. The direction above needs
    // no such shift, since it would cancel out between gate and core.
    const float cx = static_cast<float>(core.x + 1);
    const float cy = static_cast<float>(core.y + 1);
    std::vector<Candidate> out;
    const int64_t w = static_cast<int64_t>(game.map.w);
    for (size_t i = 0; i < game.map.t.size(); ++i) {
        const Tile& t = game.map.t[i];
        if (t.o != game.cur_owner || !is_walkable_tile(t)) continue;
        const int64_t x = static_cast<int64_t>(i) % w;
        const int64_t y = static_cast<int64_t>(i) / w;
        if (!faces_someone_else(game, x, y)) continue;
        const float px = static_cast<float>(x) - cx;
        const float py = static_cast<float>(y) - cy;
        const float plen = std::sqrt(px * px + py * py);
        // Drops tiles right at the core and also keeps the division below away from zero.
        if (plen < 2.0f) continue;
        // The quotient is the cosine of the angle to the gate's direction, so tiles up to 90
        // degrees off stay in.
        if ((px * dx + py * dy) / plen < 0.0f) continue;
        out.push_back(Candidate{TilePoint{static_cast<int32_t>(x), static_cast<int32_t>(y)}, 0.0f});
    }
    return out;
}

// Lower is worse: far from the gate, near towers, defenders, reinforced walls or recent entries.
float entry_score(Game& game, TilePoint p) {
    const float cx = static_cast<float>(p.x) + 0.5f;
    const float cy = static_cast<float>(p.y) + 0.5f;
    float towers = 0.0f;
    for (const Tower& t : game.towers) {
        const MapPoint c = tile_center(t.tile);
        // Within six tiles a tower weighs by its level: one of level 3 counts like three of level
        // 1.
        if (dist_sq(c.x, c.y, cx, cy) < 36.0f) towers += static_cast<float>(t.level);
    }
    float defenders = 0.0f;
    for (const Ent& e : game.ents) {
        if (!e.alive || e.held || e.hero || e.side != game.cur_side || e.chained) continue;
        if (e.kind == UnitKind::Worker || e.kind == UnitKind::Trader) continue;
        if (dist_sq(e.x, e.y, cx, cy) < 36.0f) defenders += 1.0f;
    }
    float walls = 0.0f;
    const int64_t w = static_cast<int64_t>(game.map.w);
    const int64_t h = static_cast<int64_t>(game.map.h);
    for (int64_t y = static_cast<int64_t>(p.y) - 2; y <= static_cast<int64_t>(p.y) + 2; ++y) {
        for (int64_t x = static_cast<int64_t>(p.x) - 2; x <= static_cast<int64_t>(p.x) + 2; ++x) {
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            if (game.map.t[static_cast<size_t>(y * w + x)].rf) walls += 1.0f;
        }
    }
    float recent = 0.0f;
    const size_t n = game.entry_history.size();
    // Only the last two entries count, which after a split wave are both of its own. With four in
    // the history, k runs over 2 and 3.
    for (size_t k = n >= 2 ? n - 2 : 0; k < n; ++k) {
        if (within_ten(game.entry_history[k], p)) recent += 1.0f;
    }
    const float gx = static_cast<float>(game.map.gate.x + 1 - p.x);
    const float gy = static_cast<float>(game.map.gate.y + 1 - p.y);
    const float to_gate = std::sqrt(gx * gx + gy * gy);
    // One draw for each scored tile, which is why the game is not const here. Scoring more or
    // fewer tiles shifts every later random result.
    const float u = rng_real(game.rng);
    // A tile 30 from the gate with a level-2 tower and one defender nearby, at u = 0.5, scores -24
    // - 50 - 12 + 12.5 = -73.5. One tower level outweighs about 31 tiles of distance.
    return -0.8f * to_gate - 25.0f * towers - 12.0f * defenders - 6.0f * walls - 60.0f * recent + 25.0f * u;
}

TileIndex index_of(const Game& game, TilePoint p) {
    return static_cast<TileIndex>(p.y) * game.map.w + static_cast<TileIndex>(p.x);
}

// Whether a tunnel leads from the entry to the gate; a spent budget takes the entry untried.
bool entry_takes(const Game& game, TilePoint p, TileIndex gate_tile, uint32_t& tries) {
    // The counter belongs to the caller and grows with failed searches too. This bounds the cost
    // of path finding on a map with many unreachable tiles, at the price of an unproven entry.
    if (tries >= entry_tries) return true;
    ++tries;
    return find_tunnel_path(game, index_of(game, p), gate_tile).has_value();
}

std::string decimal(uint64_t v) { return std::to_string(v); }

// False when the warning went to another master than the acting one. Every hero of the wave
// takes the first planned entry; whether some take the second depends on the wave's size, which
// is known only at the launch, so the warning names the first entry's direction alone.
bool warn_of_wave(Game& game) {
    // Set before the target is known, so a wave is announced once whichever master it goes to.
    game.warned = true;
    const std::string n = decimal(static_cast<uint64_t>(game.wave) + 1);
    const SideIndex target = strongest_side(game);
    if (target != game.cur_side) {
        post_message_to_side(game, "msg.wave_warn", "msg.wave_warn_on_master", {n}, target, 15);
        return false;
    }
    // The entries are planned now and kept until the launch, so that the wave comes from the
    // direction named here.
    wave_entry_candidates(game);
    const std::vector<TilePoint>& entries = game.planned_entries;
    if (entries.empty()) {
        post_message(game, "msg.wave_warn", {n});
    } else {
        post_message(game, "msg.wave_warn_dir", {n, at_key(entry_direction(game.map.core, entries[0]))});
    }
    queue_sound(game, 15);
    return true;
}

// The first new Paladin of a boss wave becomes its boss.
void crown_boss(Game& game, size_t first_new, uint32_t n) {
    // New units stand at the end of the list, so starting at first_new leaves older Paladins
    // alone. compose_army puts the boss first, so it is the one found.
    for (size_t i = first_new; i < game.ents.size(); ++i) {
        Ent& e = game.ents[i];
        if (e.kind != UnitKind::Paladin) continue;
        e.boss = wave_boss_number(n);
        e.max_hp *= 2.5f;
        // Follows the raise of max_hp so that the boss starts at full health.
        e.hp = e.max_hp;
        e.ab_cd = 4.0f;
        post_message(game, "msg.boss_comes", {MessageArg{"@boss.", boss_key(e.boss)}});
        return;
    }
}

// The wave goes for the acting master: through the planned entries, split over two of them
// when it is big enough.
void send_at_acting_side(Game& game, size_t first_new, uint32_t n, bool boss_wave) {
    // The plan is empty when no warning reached this master or when the search then found nothing.
    // If this search fails as well, no waypoint is set, but the message still goes out.
    if (game.planned_entries.empty()) wave_entry_candidates(game);
    const size_t count = game.ents.size() - first_new;
    if (!game.planned_entries.empty()) {
        const bool split = count >= 6 && game.planned_entries.size() == 2;
        for (size_t k = 0; k < count; ++k) {
            // A split wave alternates between the entries: of 7 heroes, 4 take the first and 3 the
            // second.
            game.ents[first_new + k].waypoint = game.planned_entries[split ? k % 2 : 0];
        }
        if (split) {
            game.entry_history.push_back(game.planned_entries[0]);
            game.entry_history.push_back(game.planned_entries[1]);
            // The warning named the first entry's direction; a split wave also comes from the
            // second's, when that is another direction.
            const std::string_view first = entry_direction(game.map.core, game.planned_entries[0]);
            const std::string_view second = entry_direction(game.map.core, game.planned_entries[1]);
            if (first != second) post_message(game, "msg.wave_warn_two", {decimal(n), at_key(first), at_key(second)});
        } else {
            // Drops the unused second entry, so the plan holds just what the wave uses.
            game.planned_entries.resize(1);
            game.entry_history.push_back(game.planned_entries[0]);
        }
        // Keeps the newest four. The size test must stay, because end() - 4 is valid only with at
        // least four elements.
        if (game.entry_history.size() >= 5) {
            game.entry_history.erase(game.entry_history.begin(), game.entry_history.end() - 4);
        }
    }
    post_message_to_side(game, boss_wave ? "msg.wave_boss" : "msg.wave", "msg.wave_on_master",
                         {decimal(n), decimal(count)}, game.cur_side, 16);
}

void send_at_other_side(Game& game, size_t first_new, uint32_t n, SideIndex target) {
    const size_t count = game.ents.size() - first_new;
    for (size_t i = first_new; i < game.ents.size(); ++i) {
        game.ents[i].target = target;
        game.ents[i].waypoint.reset();
    }
    // The entries were planned on the acting master's map and mean nothing for another target.
    game.planned_entries.clear();
    // A side with a waiting master gets the message itself; otherwise the acting master is told
    // which rival is attacked.
    if (waiting_master(game, target) != nullptr) {
        post_message_to_side(game, "msg.wave", "msg.wave_on_master", {decimal(n), decimal(count)}, target, 16);
        return;
    }
    queue_sound(game, 16);
    post_message(game, target == 2 ? "msg.wave_on_rival1" : "msg.wave_on_rival2", {decimal(n), decimal(count)});
}

void launch_wave(Game& game) {
    // The goal's draw comes before those for the army, the places, the entries and the next clock.
    // Reordering them changes what a given random state produces.
    const float u = rng_real(game.rng);
    const SideIndex target = strongest_side(game);
    const float goal = wave_goal(side_power(game, target), u, game.wave);
    const uint32_t n = game.wave + 1;
    const std::vector<KindWeight> weights = wave_weights(game, n);
    const bool boss_wave = wave_boss_number(n) != 0;
    const std::optional<UnitKind> boss = boss_wave ? std::optional<UnitKind>(UnitKind::Paladin) : std::nullopt;
    // The starting level rises every third wave: waves 1 to 3 give 1, waves 4 to 6 give 2.
    // compose_army caps it at level_max.
    const ArmyList army = compose_army(game, (n - 1) / 3 + 1, weights, boss, goal, 2);
    game.last_wave_value = list_power(army);
    // Must be taken before spawning, since everything from this index on is treated as the new
    // wave.
    const size_t first_new = game.ents.size();
    spawn_group(game, army, GroupRole::March);
    if (boss_wave) crown_boss(game, first_new, n);
    if (target == game.cur_side) {
        send_at_acting_side(game, first_new, n, boss_wave);
    } else {
        send_at_other_side(game, first_new, n, target);
    }
    // Raised only now, because the goal above needs the number of waves launched before this one.
    game.wave += 1;
    // A draw of 0.5 gives 200 seconds. Together with the cleared flag this starts the next
    // countdown and its warning.
    game.wave_timer = 180.0f + 40.0f * rng_real(game.rng);
    game.warned = false;
}

}  // namespace

// The root of total hit points times total damage per second. Doubling every member doubles the
// power, but the powers of two different lists do not simply add up. An empty list has power 0. At
// level 3 hit points count 1.3 times and damage 1.24 times.
float list_power(std::span<const ArmyMember> army) {
    float h = 0.0f;
    float d = 0.0f;
    for (const ArmyMember& m : army) {
        const UnitKindInfo& info = unit_kind_info(m.kind);
        h += info.hp * (1.0f + 0.15f * level_steps(m.level));
        d += info.damage * (1.0f + 0.12f * level_steps(m.level)) / info.cooldown;
    }
    return std::sqrt(h * d);
}

// Draws random kinds until the list reaches both the minimum size and the goal. If a full list is
// still too weak, it is thrown away and drawn afresh one level higher, so the random numbers used
// depend on the goal.
ArmyList compose_army(Game& game, uint32_t level, std::span<const KindWeight> weights, std::optional<UnitKind> boss,
                      float goal, uint32_t minimum) {
    uint32_t total = 0;
    // The sum must be above zero, as the draw is taken modulo it. The list from wave_weights has
    // at least 7.
    for (const KindWeight& w : weights) total += w.weight;
    uint32_t l = std::min(level, level_max);
    for (;;) {
        ArmyList list;
        // The boss takes the first place and counts towards the minimum and the goal.
        if (boss) list.push_back(ArmyMember{*boss, l});
        while (list.size() < army_max) {
            if (list.size() >= minimum && list_power(list) >= goal) break;
            const uint32_t k = rng_next(game.rng) % total;
            uint32_t sum = 0;
            for (const KindWeight& w : weights) {
                sum += w.weight;
                // The first running sum above k wins. With Knight 4 and Archer 3, k from 0 to 3
                // gives a Knight and 4 to 6 an Archer.
                if (sum > k) {
                    list.push_back(ArmyMember{w.kind, l});
                    break;
                }
            }
        }
        if (list_power(list) >= goal) return list;
        l += 1;
        // At the top level a list below the goal is accepted, which also ends the loop.
        if (l > level_max) return list;
    }
}

void spawn_group(Game& game, std::span<const ArmyMember> army, GroupRole role) {
    const float gx = static_cast<float>(game.map.gate.x);
    const float gy = static_cast<float>(game.map.gate.y);
    for (const ArmyMember& m : army) {
        // Two named draws fix which one is x and which y; as call arguments their order would be
        // left to the compiler.
        const float u1 = rng_real(game.rng);
        const float u2 = rng_real(game.rng);
        spawn_unit(game, m.kind, true, m.level, gx + 0.5f + 2.0f * u1, gy + 0.5f + 2.0f * u2);
        // Relies on spawn_unit adding the unit at the end of the list. The reference must not be
        // kept across the next spawn, which may move the list.
        Ent& e = game.ents.back();
        e.guard = role == GroupRole::Guard;
        if (e.guard) e.home = MapPoint{gx + 1.5f, gy + 1.5f};
    }
    // The effect's preset gives the puff of dust.
    push_effect(game, 3, {204, 238, 255, 255}, gx + 1.5f, gy + 1.5f, gx + 1.5f, gy + 1.5f, 0.6f);
}

// Replaces the plan with none, one or two entries, the best first. It uses random numbers for the
// scores, so calling it again may give another plan.
void wave_entry_candidates(Game& game) {
    game.planned_entries.clear();
    std::vector<Candidate> all = frontier_facing_gate(game);
    if (all.empty()) return;
    // Thins out a long frontier evenly: 1000 tiles give a stride of 3 and 334 scores, while up to
    // 599 tiles are all scored.
    const size_t stride = std::max<size_t>(all.size() / 300, 1);
    std::vector<Candidate> scored;
    for (size_t i = 0; i < all.size(); i += stride) {
        scored.push_back(Candidate{all[i].at, entry_score(game, all[i].at)});
    }
    // Stable, so tiles with equal scores keep their map order and the choice does not depend on
    // the library's sort.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });

    const TileIndex gate_tile = index_of(game, TilePoint{game.map.gate.x + 1, game.map.gate.y + 1});
    uint32_t tries = 0;
    std::optional<TilePoint> first;
    for (const Candidate& c : scored) {
        if (entry_takes(game, c.at, gate_tile, tries)) {
            first = c.at;
            break;
        }
    }
    if (!first) return;
    game.planned_entries.push_back(*first);
    // Starts again from the best score, but at least ten tiles from the first entry. The tries go
    // on counting, so with a spent budget the first tile far enough away is taken unsearched.
    for (const Candidate& c : scored) {
        if (within_ten(c.at, *first)) continue;
        if (entry_takes(game, c.at, gate_tile, tries)) {
            game.planned_entries.push_back(c.at);
            return;
        }
    }
}

// In a mission a limit of 0 means no limit, and the gate switch is not asked; it matters only in a
// free game.
bool waves_run(const Game& game) {
    if (game.mission) {
        return game.mission->waves && (game.mission->wave_limit == 0 || game.wave < game.mission->wave_limit);
    }
    return game.gate_on;
}

// Knights and Archers are in every list, so the total is never zero. In a free game without door
// traps, wave 5 adds up to 15, so a Knight comes with a chance of about 4 in 15.
std::vector<KindWeight> wave_weights(const Game& game, uint32_t n) {
    std::vector<KindWeight> w = {{UnitKind::Knight, 4}, {UnitKind::Archer, 3}};
    if (n >= 2) w.push_back({UnitKind::Dwarf, 2});
    if (n >= 3) {
        w.push_back({UnitKind::Priest, 2});
        w.push_back({UnitKind::Fairy, 1});
    }
    if (n >= 4) w.push_back({UnitKind::BattleMage, 1});
    if (n >= 6) w.push_back({UnitKind::Giant, 1});
    if (n >= 3 && rogue_allowed(game, 4)) w.push_back({UnitKind::Thief, 1});
    if (n >= 5 && rogue_allowed(game, 8)) w.push_back({UnitKind::Monk, 1});
    if (n >= 7 && rogue_allowed(game, 11)) w.push_back({UnitKind::Ranger, 1});
    if (n >= 9 && rogue_allowed(game, 15)) w.push_back({UnitKind::Inquisitor, 1});
    // Siege units join only when there is something for them to break.
    if (n >= 4 && door_trap_exists(game)) w.push_back({UnitKind::Ram, 1});
    if (n >= 6 && masters_tower_exists(game)) w.push_back({UnitKind::Catapult, 1});
    return w;
}

// The first wave aims at 60 percent of the target's power, and the ramp is full after 8 launches.
// Power 500 with u = 0.5 and 2 launched gives 500 x 1.0 x 0.7 = 350.
float wave_goal(float power, float u, uint32_t launched) {
    const float ramp = std::min(1.0f, 0.6f + 0.05f * static_cast<float>(launched));
    return std::max(power * (0.88f + 0.24f * u) * ramp, wave_goal_floor);
}

// Every fifth wave has a boss, going round through four: waves 5, 10, 15 and 20 give 1 to 4, wave
// 25 gives 1 again. 0 means no boss.
uint8_t wave_boss_number(uint32_t n) {
    if (n == 0 || n % 5 != 0) return 0;
    return static_cast<uint8_t>(((n / 5 - 1) % 4) + 1);
}

// atan2 is left to the C library: the direction only picks the word of a message, and no rule
// reads it back.
std::string_view entry_direction(TilePoint core, TilePoint entry) {
    const float ex = static_cast<float>(static_cast<int64_t>(entry.x) - core.x - 1);
    const float ey = static_cast<float>(static_cast<int64_t>(entry.y) - core.y - 1);
    const float degrees = std::atan2(ey, ex) * 57.29578f;
    // Adding 360 keeps the value positive for fmod, and 22.5 centres each sector on its direction.
    // Due north is -90 degrees, which becomes 292.5, sector 6 and dir.n.
    const float turned = std::fmod(degrees + 360.0f + 22.5f, 360.0f);
    const int32_t sector = to_i32(turned / 45.0f) % 8;
    return direction_keys[static_cast<size_t>(sector < 0 ? sector + 8 : sector)];
}

// Runs the clock through warning, launch and clean-up, and must be called once per simulation
// step. It does not ask waves_run itself.
void hero_waves_step(Game& game) {
    game.wave_timer -= step_seconds;
    if (game.wave_timer < warning_seconds && !game.warned) {
        // A warning sent to another master leaves the rest of the clock to the next step.
        if (!warn_of_wave(game)) return;
    }
    // After a launch the clock is above the warning time again. The old plan stays while a living
    // hero still has a waypoint, then goes, so that the next warning plans anew.
    if (!game.planned_entries.empty() && game.wave_timer > warning_seconds && !hero_on_the_way(game)) {
        game.planned_entries.clear();
    }
    if (game.wave_timer <= 0.0f) launch_wave(game);
}

}  // namespace bm
