// custom_mission: a campaign-file mission turned into a ready match, on its fixed map or on one
// generated from its settings.
#include "campaign/custom_mission.h"

#include "campaign/doc_building.h"
#include "campaign/goal_text.h"
#include "campaign/mission_start.h"
#include "campaign/opponent_ways.h"
#include "model/feedback.h"
#include "model/ground_side.h"
#include "model/room_counts.h"
#include "rules/research.h"
#include "save/game_json.h"
#include "script/script_state.h"
#include "world/paths.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>
#include <utility>

namespace bm {
namespace {

// One XorShift32 advance, with the state after its first two sub-steps for the crossing count.
struct Advance {
    uint32_t mid = 0;
    uint32_t next = 0;
};
Advance advance(uint32_t s) {
    uint32_t x = s ^ (s << 13);
    x ^= x >> 17;
    return {x, x ^ (x << 5)};
}

float unit_draw(uint32_t s) { return static_cast<float>(s >> 8) * (1.0f / 16777216.0f); }

// Takes the rival masters out of a fixed map played co-operatively: their records, masters,
// non-hero units and ground; their cores become floor.
void remove_rival_masters(Game& game) {
    std::vector<SideIndex> seats;
    for (const Rival& r : game.rivals) seats.push_back(r.side);
    game.rivals.clear();
    auto is_seat = [&](SideIndex s) { return std::find(seats.begin(), seats.end(), s) != seats.end(); };
    std::erase_if(game.masters, [&](const MasterState& m) { return is_seat(m.side); });
    std::erase_if(game.ents, [&](const Ent& e) { return !e.hero && is_seat(e.side); });
    for (Tile& t : game.map.t) {
        const Side owner = t.o;
        if (owner == Side::None || owner > Side::Rival3 || !is_seat(side_of_owner(owner))) continue;
        t.o = Side::None;
        if (t.k == TileKind::Core) t.k = TileKind::Floor;
    }
    recount_rooms(game);
}

bool goal_supported(const Game& game, const MissionDoc& d, const Goal& goal) {
    switch (goal.kind) {
    case GoalKind::Shards:
        return std::any_of(game.map.t.begin(), game.map.t.end(), [](const Tile& t) { return t.k == TileKind::Shard; });
    case GoalKind::Heart: return game.gate_hp > 0.0f && game.gate_on;
    case GoalKind::KillAll:
        return d.waves || std::any_of(game.ents.begin(), game.ents.end(),
                                      [](const Ent& e) { return e.alive && e.hero && e.captive == 0; });
    case GoalKind::Loot: return true;
    case GoalKind::Towers:
        return std::any_of(game.towers.begin(), game.towers.end(), [](const Tower& t) { return t.hero; });
    case GoalKind::Survive: return d.waves;
    case GoalKind::Rivals: return !game.rivals.empty();
    case GoalKind::Springs: return true;
    case GoalKind::Freed: return true;
    }
    return false;
}

uint64_t count_tiles(const Game& game, TileKind kind) {
    return static_cast<uint64_t>(
        std::count_if(game.map.t.begin(), game.map.t.end(), [&](const Tile& t) { return t.k == kind; }));
}

// The inner lists of a block that holds blocks, each given to `visit(inner, loops)`, where `loops`
// tells that the inner list runs again and again.
template <typename Visit>
void for_inner_lists(const Block& b, Visit&& visit) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, block::If>) {
                visit(v.then, false);
                visit(v.els, false);
            } else if constexpr (std::is_same_v<T, block::Repeat> || std::is_same_v<T, block::Until> ||
                                 std::is_same_v<T, block::DoUntil>) {
                visit(v.body, true);
            }
        },
        b.b);
}

// Whether a block of kind `Kind` stands in the list, at any depth.
template <typename Kind>
bool blocks_hold(const std::vector<Block>& blocks) {
    for (const Block& b : blocks) {
        bool holds = std::holds_alternative<Kind>(b.b);
        for_inner_lists(b, [&](const std::vector<Block>& inner, bool) { holds = holds || blocks_hold<Kind>(inner); });
        if (holds) return true;
    }
    return false;
}

// Whether a script of the mission holds a block of kind `Kind`: its start, the victory and defeat
// checks and the clock, which run every second, or a trigger's script.
template <typename Kind>
bool scripts_hold(const MissionScripts& scripts) {
    for (const std::vector<Block>* list : {&scripts.start, &scripts.victory, &scripts.defeat, &scripts.tick})
        if (blocks_hold<Kind>(*list)) return true;
    return std::any_of(scripts.triggers.begin(), scripts.triggers.end(),
                       [](const TriggerDoc& t) { return blocks_hold<Kind>(t.script); });
}

// The names of the triggers a Trigger block of the list turns on, at any depth: such a trigger
// fires again, once-only or not.
void triggers_turned_on(const std::vector<Block>& blocks, std::vector<std::string>& names) {
    for (const Block& b : blocks) {
        if (const auto* t = std::get_if<block::Trigger>(&b.b); t && t->on) names.push_back(t->name);
        for_inner_lists(b, [&](const std::vector<Block>& inner, bool) { triggers_turned_on(inner, names); });
    }
}

// How far the Wave blocks of a mission's scripts can raise its wave limit: each Wave block that
// runs once raises it by its count at most (the wave under way plus the count, the wave under way
// being at most the limit); one that can run again and again raises it without end.
struct WaveRaise {
    uint64_t most = 0;
    bool endless = false;
};

void add_wave_raises(const std::vector<Block>& blocks, bool again, WaveRaise& raise) {
    for (const Block& b : blocks) {
        if (const auto* w = std::get_if<block::Wave>(&b.b)) {
            if (again) raise.endless = true;
            // A count the script works out as it runs may be any it allows: up to 20.
            const auto* n = std::get_if<val::Num>(&w->count.v);
            raise.most += n && std::isfinite(n->n) ? static_cast<uint64_t>(std::clamp(std::round(n->n), 1.0, 20.0)) : 20;
        }
        for_inner_lists(b, [&](const std::vector<Block>& inner, bool loops) { add_wave_raises(inner, again || loops, raise); });
    }
}

WaveRaise wave_raise(const MissionScripts& scripts) {
    std::vector<std::string> turned_on;
    for (const std::vector<Block>* list : {&scripts.start, &scripts.victory, &scripts.defeat, &scripts.tick})
        triggers_turned_on(*list, turned_on);
    for (const TriggerDoc& t : scripts.triggers) triggers_turned_on(t.script, turned_on);
    WaveRaise raise;
    add_wave_raises(scripts.start, false, raise);
    // The clock and the two checks run every second.
    for (const std::vector<Block>* list : {&scripts.victory, &scripts.defeat, &scripts.tick})
        add_wave_raises(*list, true, raise);
    for (const TriggerDoc& t : scripts.triggers) {
        const bool again = !t.once || std::find(turned_on.begin(), turned_on.end(), t.name) != turned_on.end();
        add_wave_raises(t.script, again, raise);
    }
    return raise;
}

// How much of what the goal asks the started map holds, and whether that is enough.
struct Reach {
    uint64_t held = 0;
    bool enough = true;
};

Reach goal_reach(const Game& game, const MissionDoc& d, const Goal& goal) {
    const auto at_least = [](uint64_t held, uint64_t wanted) { return Reach{held, held >= wanted}; };
    switch (goal.kind) {
    case GoalKind::Shards: return at_least(count_tiles(game, TileKind::Shard), 1);
    case GoalKind::Heart: return at_least(game.gate_hp > 0.0f && game.gate_on ? 1 : 0, 1);
    case GoalKind::KillAll: {
        const auto free = static_cast<uint64_t>(std::count_if(
            game.ents.begin(), game.ents.end(), [](const Ent& e) { return e.alive && e.hero && e.captive == 0; }));
        return Reach{free, d.waves || free > 0};
    }
    case GoalKind::Loot: {
        // Loot is the gold of vaults claimed from another side; a rival's treasury fills as it plays.
        uint64_t vaults = 0;
        for (const Tile& t : game.map.t)
            if (t.k == TileKind::Treasury && t.o != Side::Player && t.g > 0) vaults += static_cast<uint64_t>(t.g);
        return Reach{vaults, !game.rivals.empty() || vaults >= goal.count};
    }
    case GoalKind::Towers:
        return at_least(static_cast<uint64_t>(std::count_if(game.towers.begin(), game.towers.end(),
                                                            [](const Tower& t) { return t.hero; })),
                        1);
    case GoalKind::Survive: {
        // Waves stop at the limit, unless a script of the mission raises it: only a Wave block does,
        // by its count each time it runs.
        if (!d.waves) return Reach{0, false};
        const WaveRaise raise = wave_raise(d.scripts);
        if (d.wave_limit == 0 || raise.endless) return Reach{goal.count, true};
        return at_least(d.wave_limit + raise.most, goal.count);
    }
    case GoalKind::Rivals: return at_least(game.rivals.size(), 1);
    case GoalKind::Springs: return at_least(count_tiles(game, TileKind::ManaSpring), goal.count);
    case GoalKind::Freed:
        return at_least(static_cast<uint64_t>(std::count_if(game.ents.begin(), game.ents.end(),
                                                            [](const Ent& e) { return e.alive && e.chained; })),
                        goal.count);
    }
    return {};
}

// What of a goal's things the player can get to, and where those it cannot lie.
struct Joined {
    uint64_t reached = 0;
    std::vector<TilePoint> sealed;
};

bool has_player_core(const Game& game) {
    return std::any_of(game.map.t.begin(), game.map.t.end(),
                       [](const Tile& t) { return t.k == TileKind::Core && t.o == Side::Player; });
}

// Whether a way by walking or digging joins the tile to the player's core: the digging search the
// heroes' march takes, from the tile.
bool joined_to_player(const Game& game, TilePoint at) {
    if (at.x < 0 || at.y < 0 || static_cast<uint64_t>(at.x) >= game.map.w || static_cast<uint64_t>(at.y) >= game.map.h)
        return false;
    std::optional<Path> path =
        find_dig_path_to_core(game.map.t, static_cast<TileIndex>(at.y) * game.map.w + static_cast<TileIndex>(at.x));
    if (!path) return false;
    recycle_path(std::move(*path));
    return true;
}

void join(const Game& game, Joined& joined, TilePoint at, uint64_t worth = 1) {
    if (joined_to_player(game, at))
        joined.reached += worth;
    else
        joined.sealed.push_back(at);
}

TilePoint tile_point(const Game& game, TileIndex i) {
    return TilePoint{static_cast<int32_t>(i % game.map.w), static_cast<int32_t>(i / game.map.w)};
}

TilePoint ent_point(const Ent& e) { return TilePoint{static_cast<int32_t>(e.x), static_cast<int32_t>(e.y)}; }

// The ways the match's start finds from each opponent of one kind to the player, open or sealed.
void join_ways(const Game& game, Joined& joined, WavesCome waves, OpponentWay::From from) {
    for (const OpponentWay& way : opponent_ways(game, waves)) {
        if (way.from != from) continue;
        if (way.open) ++joined.reached;
        else joined.sealed.push_back(way.at);
    }
}

// The places of a goal's things the player cannot get to, when that keeps the goal from being
// reached; none when the player can reach enough of them (or the goal asks for nothing placed).
std::optional<Joined> sealed_off(const Game& game, const Goal& goal) {
    if (!has_player_core(game)) return std::nullopt;
    Joined joined;
    uint64_t wanted = 1;
    bool all = true;  // every one of them is needed
    switch (goal.kind) {
    case GoalKind::Rivals:
        // The rival's own search for a way to the player, as the match's start asks it.
        join_ways(game, joined, WavesCome::No, OpponentWay::From::Rival);
        break;
    case GoalKind::Shards:
        for (size_t i = 0; i < game.map.t.size(); ++i)
            if (game.map.t[i].k == TileKind::Shard) join(game, joined, tile_point(game, i));
        break;
    case GoalKind::Heart:
        // The heroes' march from the Hero Gate that stands, as the match's start asks it.
        if (!(game.gate_hp > 0.0f && game.gate_on)) return std::nullopt;
        join_ways(game, joined, WavesCome::Yes, OpponentWay::From::Gate);
        break;
    case GoalKind::Towers:
        for (const Tower& t : game.towers)
            if (t.hero) join(game, joined, tile_point(game, t.tile));
        break;
    case GoalKind::KillAll:
        for (const Ent& e : game.ents)
            if (e.alive && e.hero && e.captive == 0) join(game, joined, ent_point(e));
        break;
    case GoalKind::Springs:
        all = false;
        wanted = goal.count;
        for (size_t i = 0; i < game.map.t.size(); ++i)
            if (game.map.t[i].k == TileKind::ManaSpring) join(game, joined, tile_point(game, i));
        break;
    case GoalKind::Freed:
        all = false;
        wanted = goal.count;
        for (const Ent& e : game.ents)
            if (e.alive && e.chained) join(game, joined, ent_point(e));
        break;
    case GoalKind::Loot:
        // A rival's treasury fills as it plays: only a map without rivals is judged by its vaults.
        if (!game.rivals.empty()) return std::nullopt;
        all = false;
        wanted = goal.count;
        for (size_t i = 0; i < game.map.t.size(); ++i) {
            const Tile& t = game.map.t[i];
            if (t.k == TileKind::Treasury && t.o != Side::Player && t.g > 0)
                join(game, joined, tile_point(game, i), static_cast<uint64_t>(t.g));
        }
        break;
    case GoalKind::Survive: return std::nullopt;
    }
    const bool short_of_it = all ? !joined.sealed.empty() : joined.reached < wanted;
    if (!short_of_it || joined.sealed.empty()) return std::nullopt;
    return joined;
}

// The goal texts of `texts` (positions in the list) that the map cannot reach. Of the mission's
// own list, those the start drops are marked as left out; branches are kept whatever they ask.
// A goal whose map holds enough is still named, with its places, when the player cannot get to it.
std::vector<GoalOutOfReach> out_of_reach(const Game& game, const MissionDoc& d, const std::vector<std::string>& texts,
                                         bool mission_goals) {
    std::vector<GoalOutOfReach> out;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::optional<Goal> goal = parse_goal(texts[i]);
        if (!goal) continue;
        const Reach reach = goal_reach(game, d, *goal);
        if (!reach.enough) {
            out.push_back(GoalOutOfReach{i, reach.held, mission_goals && !goal_supported(game, d, *goal), {}});
        } else if (std::optional<Joined> sealed = sealed_off(game, *goal)) {
            out.push_back(GoalOutOfReach{i, sealed->reached, false, std::move(sealed->sealed)});
        }
    }
    return out;
}

}  // namespace

BuiltinMission generated_mission_record(const MissionDoc& d, uint64_t index, uint32_t seed) {
    const uint8_t level = std::min<uint8_t>(d.gen.difficulty, 2);
    uint32_t s = (seed * 0x9e3779b1u + static_cast<uint32_t>(index) * 0x9e37u) | 1u;

    BuiltinMission m;
    m.key = d.key;
    m.width = d.size.first;
    m.height = d.size.second;
    m.portals = std::min<uint64_t>(d.portals, 6);
    m.treasures = std::min<uint64_t>(d.treasures, 6);
    m.gold = d.gold;
    m.wave_limit = d.wave_limit;
    m.first_wave = d.first_wave;
    m.time_limit = d.time_limit;
    m.goals = parse_goals(d.goals);
    m.seed = s;
    m.waves = d.waves;
    m.gate = d.waves;
    m.gate_defenders = d.waves;
    m.surface = d.gen.surface ? 0.5f : 0.0f;

    const uint32_t rivers = std::min<uint32_t>(d.gen.rivers, 3);
    for (uint32_t i = 0; i < rivers; ++i) {
        s = advance(s).next;
        const float position = 0.3f + 0.2f * static_cast<float>(i) + 0.08f * unit_draw(s);
        const Advance a = advance(s);
        s = a.next;
        m.rivers.push_back({position, 4, 1 + (a.mid & 1u), false, i % 2 == 0});
    }
    const uint32_t lava = std::min<uint32_t>(d.gen.lava, 2);
    for (uint32_t j = 0; j < lava; ++j) m.rivers.push_back({0.62f - 0.25f * static_cast<float>(j), 4, 1, true, j == 1});

    constexpr float fort_at[3][2] = {{0.8f, 0.5f}, {0.75f, 0.2f}, {0.75f, 0.8f}};
    const uint32_t forts = std::min<uint32_t>(d.gen.forts, 3);
    for (uint32_t k = 0; k < forts; ++k) {
        FortDesc f;
        f.gates = {3};
        f.towers = {0, 0};
        f.x = fort_at[k][0];
        f.y = fort_at[k][1];
        f.width = 17;
        f.height = 15;
        f.commander = no_unit_kind;
        f.tower_level = level + 1u;
        f.garrison = 2u * level + 5u;
        f.patrols = level + 1u;
        f.garrison_level = level + 1u;
        f.vaults = 1;
        f.vault_gold = 1000u * (level + 1u);
        m.forts.push_back(std::move(f));
    }
    constexpr float core_at[2][2] = {{0.82f, 0.22f}, {0.82f, 0.78f}};
    const uint32_t rivals = std::min<uint32_t>(d.gen.rivals, 2);
    for (uint32_t k = 0; k < rivals; ++k)
        m.rival_cores.push_back({core_at[k][0], core_at[k][1], level, static_cast<uint8_t>(2 + k)});
    return m;
}

Game custom_mission_setup(const MissionDoc& d, uint64_t index, uint32_t seed, bool multiplayer) {
    return start_builtin_mission(generated_mission_record(d, index, seed), index, std::nullopt, multiplayer);
}

Game start_custom_mission(const MissionDoc& d, uint64_t index, uint32_t run_seed, bool multiplayer) {
    std::optional<Game> fixed;
    if (d.map.kind == MapKind::Fixed) {
        Result<Game> read = game_from_json(d.map.game);
        if (read) fixed = std::move(*read);
    }
    Game game;
    if (fixed) {
        game = std::move(*fixed);
        if (multiplayer && !game.rivals.empty()) remove_rival_masters(game);
    } else {
        // The map is the one the mission's own seed makes, the one its maker painted from and
        // judged; the run's seed moves only its scripts' chances.
        game = custom_mission_setup(d, index, d.seed, multiplayer);
    }

    game.log.clear();
    game.state = 0;
    game.time = 0.0f;

    MissionState mission;
    mission.index = index;
    for (const Goal& goal : parse_goals(d.goals))
        if (goal_supported(game, d, goal)) mission.goals.push_back(goal);
    mission.tools.assign(tool_slot_count, true);
    mission.wave_limit = d.wave_limit;
    mission.time_limit = d.time_limit;
    mission.shards = static_cast<uint32_t>(
        std::count_if(game.map.t.begin(), game.map.t.end(), [](const Tile& t) { return t.k == TileKind::Shard; }));
    mission.waves = d.waves;
    mission.gate_defenders = d.waves;
    mission.heart = game.gate_hp > 0.0f && game.gate_on;
    game.mission = std::move(mission);
    game.wave_timer = d.first_wave;
    game.gold = d.gold;

    if (has_block_scripts(d.scripts)) game.script = make_script_state(d.scripts, d.zones, index, run_seed);
    if (!d.title.empty()) post_message(game, "msg.mission_start_custom", {d.title});
    return game;
}

GoalsOutOfReach goals_out_of_reach(const MissionDoc& d, uint64_t index, uint32_t run_seed) {
    const KeptMapSize kept;
    MissionDoc plain = d;
    plain.scripts = MissionScripts{};
    const Game game = start_custom_mission(plain, index, run_seed, false);
    std::vector<std::string> branch_goals;
    for (const BranchDoc& b : d.branches) branch_goals.push_back(b.goal);
    return GoalsOutOfReach{out_of_reach(game, d, d.goals, true), out_of_reach(game, d, branch_goals, false)};
}

bool script_can_win(const MissionScripts& scripts) { return scripts_hold<block::Win>(scripts); }

}  // namespace bm
