// mission_start: a mission record turned into a ready match, and the fortress, island and cave
// builders other mission builders share.
#include "campaign/mission_start.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "campaign/opponent_ways.h"
#include "model/feedback.h"
#include "model/units.h"
#include "rules/cores.h"
#include "rules/research.h"
#include "world/dwarves.h"
#include "world/fog.h"
#include "world/job_search.h"
#include "world/mapgen.h"
#include "world/newgame.h"
#include "world/surface.h"
#include "world/wilds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace bm {
namespace {

// A map fraction as a tile: truncated, saturating, NaN 0.
int64_t fraction_tile(float fraction, uint64_t size) { return to_i32(fraction * static_cast<float>(size)); }

// Carvings never touch owned ground or the map's landmarks.
bool keeps_its_tile(const Tile& t) {
    // Ownership is tested first, so any owned tile is spared whatever its kind; the five kinds
    // after it are spared even when nobody owns them. Both carving loops ask this before they
    // write to a tile.
    return t.o != Side::None || t.k == TileKind::Core || t.k == TileKind::Portal || t.k == TileKind::Gate ||
           t.k == TileKind::Tower || t.k == TileKind::Shard;
}

// A view over a tile list it does not own, so the list must outlive it and hold exactly w * h
// tiles. Both carvers compare the sizes before they build one.
struct TileGrid {
    std::vector<Tile>& tiles;
    int64_t w;
    int64_t h;
    bool on_map(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    // The carvings work inside the two-tile border only.
    bool carvable(int64_t x, int64_t y) const { return x >= 2 && y >= 2 && x < w - 2 && y < h - 2; }
    // Row by row, with no range check of its own: ask on_map or carvable first. On a map 64 wide,
    // tile (3, 2) is entry 131.
    Tile& at(int64_t x, int64_t y) { return tiles[static_cast<size_t>(y * w + x)]; }
};

// The treasure kind of an island's treasury tiles: the first step of a generator at seed | 1,
// so all four share it.
uint8_t island_variant(uint32_t seed) {
    // Setting the lowest bit keeps the state from being zero, which an xorshift generator could
    // never leave. Seeds 6 and 7 therefore give the same variant.
    XorShift32 x{seed | 1u};
    const float v = rng_real(x);
    // The tests run from the lowest bound up, so each range starts where the last ended: 0.1 gives
    // 3, 0.3 gives 2, 0.5 gives 1, and 0.6 or more gives 0.
    return v < 0.15f ? 3 : v < 0.4f ? 2 : v < 0.6f ? 1 : 0;
}

// A rival core's tile on the stated size, or none when its clamp range is empty or the core's
// base would leave the generated map (whose size the generator may have clamped).
std::optional<TilePoint> rival_core_tile(const RivalCoreDesc& core, const BuiltinMission& m, const Map& map) {
    // The cap keeps a huge stated size from turning negative in the signed arithmetic below.
    const int64_t w = static_cast<int64_t>(std::min<uint64_t>(m.width, 1u << 30));
    const int64_t h = static_cast<int64_t>(std::min<uint64_t>(m.height, 1u << 30));
    // Under 20 tiles the upper bound w - 10 would fall below the lower bound 10, and std::clamp is
    // undefined for such a range. At exactly 20 the one possible tile is 10.
    if (w < 20 || h < 20) return std::nullopt;
    // On a stated width of 64, a core at 0.95 falls on tile 60 and is pulled back to 54.
    const int64_t x = std::clamp(fraction_tile(core.x, m.width), int64_t{10}, w - 10);
    const int64_t y = std::clamp(fraction_tile(core.y, m.height), int64_t{10}, h - 10);
    // The clamp used the stated size, so the generated one is checked on its own: tile 54 is fine
    // on a map 64 wide but gives none on one 48 wide, where 38 is the last allowed.
    if (x > static_cast<int64_t>(map.w) - 10 || y > static_cast<int64_t>(map.h) - 10) return std::nullopt;
    return TilePoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

// fort_layout works from the mission's stated size, so a plan can still overhang a smaller
// generated map. The sign tests come first because a negative corner would become a huge number in
// the unsigned sums.
bool plan_on_map(const FortPlan& p, const Map& map) {
    return p.x >= 0 && p.y >= 0 && static_cast<uint64_t>(p.x) + static_cast<uint64_t>(p.w) <= map.w &&
           static_cast<uint64_t>(p.y) + static_cast<uint64_t>(p.h) <= map.h;
}

// What a creature needs to be placed, whether it comes from the mission record or from a carry, so
// that one loop can spawn both.
struct Arrival {
    uint32_t level = 1;
    UnitKind kind = UnitKind::Kobold;
    float xp = 0.0f;
};

// The mission's own creatures, then at most five carried ones at levels 1..10: a carry read back
// from the store is outside input.
std::vector<Arrival> arrivals(const BuiltinMission& m, const std::optional<Carry>& carry) {
    // The order counts: start_builtin_mission turns a creature's position in this list into its
    // angle around the core.
    std::vector<Arrival> list;
    // A level of 0 is raised to 1; the mission's own levels have no upper bound here.
    for (const auto& [kind, level] : m.creatures) list.push_back({std::max<uint32_t>(level, 1), kind, 0.0f});
    if (carry) {
        // The first five in the carry's order are kept and the rest dropped. Among them a level of
        // 0 becomes 1 and 14 becomes 10, while kind and xp pass unchanged.
        const size_t n = std::min<size_t>(carry->creatures.size(), 5);
        for (size_t i = 0; i < n; ++i) {
            const auto& [kind, level, xp] = carry->creatures[i];
            list.push_back({std::clamp<uint32_t>(level, 1, 10), kind, xp});
        }
    }
    return list;
}

}  // namespace

// Works on the stated size alone and touches no game, so the caller must still hold the plan
// against the generated map with plan_on_map.
std::optional<FortPlan> fort_layout(const FortDesc& f, uint64_t map_width, uint64_t map_height) {
    const int64_t w = static_cast<int64_t>(std::min<uint64_t>(map_width, 1u << 30));
    const int64_t h = static_cast<int64_t>(std::min<uint64_t>(map_height, 1u << 30));
    const int64_t fw = f.width, fh = f.height;
    // The furthest corner that leaves the margin: on a width of 64, a fort 20 wide may start at 41
    // at most and then covers tiles 41 to 60, with 61 to 63 free.
    const int64_t x_hi = w - fw - 3, y_hi = h - fh - 3;
    // This also guards the clamps below, whose lower bound is 3. The smallest map that passes is
    // the fort's size plus 6 on each axis.
    if (x_hi < 3 || y_hi < 3) return std::nullopt;

    FortPlan plan;
    plan.gates = f.gates;
    plan.tower_kinds = f.towers;
    // The fraction names the fort's middle, so half its size is taken off before clamping. With
    // width 64 and a fort of 20, 0.9 gives 57 - 10 = 47, which is clamped to 41.
    plan.x = static_cast<int32_t>(std::clamp(fraction_tile(f.x, map_width) - fw / 2, int64_t{3}, x_hi));
    plan.y = static_cast<int32_t>(std::clamp(fraction_tile(f.y, map_height) - fh / 2, int64_t{3}, y_hi));
    plan.w = static_cast<int32_t>(fw);
    plan.h = static_cast<int32_t>(fh);
    // A commander code outside the unit table (a hand-edited file) leads nobody.
    if (f.commander != no_unit_kind && f.commander < unit_kind_count)
        plan.garrison.push_back({static_cast<UnitKind>(f.commander), f.commander_level});
    using enum UnitKind;
    // The garrison repeats this row: nine soldiers are the seven listed, then another Knight and
    // Archer. The commander was added before them and takes no place in the cycle.
    constexpr UnitKind cycle[7] = {Knight, Archer, Knight, Priest, Dwarf, Archer, Knight};
    for (uint32_t i = 0; i < f.garrison; ++i) plan.garrison.push_back({cycle[i % 7], f.garrison_level});
    // Each patrol is a pair at the garrison's level, and its second member is a Knight. The first
    // alternates, Knight for patrols 0, 2, 4 and Archer for 1, 3, 5.
    for (uint32_t i = 0; i < f.patrols; ++i)
        plan.patrols.push_back({{i % 2 == 0 ? Knight : Archer, f.garrison_level}, {Knight, f.garrison_level}});
    plan.tower_level = f.tower_level;
    plan.vaults = f.vaults;
    // The record's amount is unsigned and the plan's signed, so amounts above the signed maximum
    // are held there instead of turning negative.
    plan.vault_gold = static_cast<int32_t>(std::min<uint32_t>(f.vault_gold, std::numeric_limits<int32_t>::max()));
    // The plan records only whether there are shards; their number is added up by
    // start_builtin_mission.
    plan.keep = f.shards > 0;
    plan.hero_gate = f.heart;
    return plan;
}

void carve_base_disc(std::vector<Tile>& tiles, const BaseDisc& d, uint64_t map_width, uint64_t map_height,
                     uint32_t seed) {
    // Tile positions are computed from the given width, so a list of another size would be carved
    // in the wrong places or past its end. The island is then left out whole.
    if (tiles.size() != map_width * map_height) return;
    TileGrid g{tiles, static_cast<int64_t>(map_width), static_cast<int64_t>(map_height)};
    const int64_t cx = fraction_tile(d.x, map_width), cy = fraction_tile(d.y, map_height);
    const int64_t r = d.radius;
    // The added 0.4 rounds the outline. With radius 5, offset (5, 2) at 5.39 is still floor, (4,
    // 4) at 5.66 is already ring, and the ring ends at 9.4.
    const float floor_reach = static_cast<float>(r) + 0.4f;
    const float ring_reach = static_cast<float>(r) + 4.4f;
    // Only tiles inside the border are carved, so the loops need not go beyond it.
    const int64_t y0 = std::max(cy - r - 4, int64_t{2}), y1 = std::min(cy + r + 4, g.h - 3);
    const int64_t x0 = std::max(cx - r - 4, int64_t{2}), x1 = std::min(cx + r + 4, g.w - 3);
    for (int64_t y = y0; y <= y1; ++y) {
        for (int64_t x = x0; x <= x1; ++x) {
            Tile& t = g.at(x, y);
            if (keeps_its_tile(t)) continue;
            const int64_t dx = x - cx, dy = y - cy;
            const float dist = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            if (dist > ring_reach) continue;
            // These resets apply to floor and ring alike, before the distance picks the kind.
            t.g = 0;
            t.m = false;
            t.rf = false;
            t.k = dist <= floor_reach ? TileKind::Floor : d.lava ? TileKind::Lava : TileKind::Water;
        }
    }
    // The spring and treasuries come after the loops, which would otherwise turn them back into
    // floor.
    if (d.spring && g.on_map(cx, cy)) g.at(cx, cy).k = TileKind::ManaSpring;
    if (d.gold >= 1) {
        // A quarter for each spot, with the remainder dropped: 1003 gold gives four tiles of 250.
        // A spot off the map loses its quarter; the others do not grow.
        const int32_t share = static_cast<int32_t>(static_cast<uint32_t>(d.gold) / 4u);
        const uint8_t variant = island_variant(seed);
        const TilePoint spots[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const TilePoint& s : spots) {
            if (!g.on_map(cx + s.x, cy + s.y)) continue;
            Tile& t = g.at(cx + s.x, cy + s.y);
            t.k = TileKind::Treasury;
            t.g = share;
            t.v = variant;
        }
    }
}

void carve_base_square(Game& game, const BaseSquare& q, uint64_t map_width, uint64_t map_height) {
    if (game.map.t.size() != map_width * map_height) return;
    TileGrid g{game.map.t, static_cast<int64_t>(map_width), static_cast<int64_t>(map_height)};
    const int64_t cx = fraction_tile(q.x, map_width), cy = fraction_tile(q.y, map_height);
    // A block of 7 by 7 tiles: the inner 5 by 5 becomes floor and the outermost ring Earth, which
    // closes the cave.
    for (int64_t y = cy - 3; y <= cy + 3; ++y) {
        for (int64_t x = cx - 3; x <= cx + 3; ++x) {
            if (!g.carvable(x, y)) continue;
            Tile& t = g.at(x, y);
            if (keeps_its_tile(t)) continue;
            const bool inner = std::abs(x - cx) < 3 && std::abs(y - cy) < 3;
            t.k = inner ? TileKind::Floor : TileKind::Earth;
            t.h = 6.0f;
            t.g = 0;
            t.m = false;
            t.rf = false;
        }
    }
    if (q.gold > 0) {
        const int32_t share = static_cast<int32_t>(static_cast<uint32_t>(q.gold) / 4u);
        // The corners of the inner floor, two tiles from the centre on both axes, so the Earth
        // ring stays whole.
        const TilePoint spots[4] = {{-2, -2}, {2, -2}, {-2, 2}, {2, 2}};
        for (const TilePoint& s : spots) {
            if (!g.on_map(cx + s.x, cy + s.y)) continue;
            Tile& t = g.at(cx + s.x, cy + s.y);
            t.k = TileKind::Treasury;
            t.g = share;
            t.v = 2;
        }
    }
    if (q.creature != no_unit_kind && q.creature < unit_kind_count) {
        // A negative level becomes 0 before the cast, since -1 would otherwise turn into more than
        // four billion.
        const uint32_t level = static_cast<uint32_t>(std::max(q.level, 0));
        const uint32_t id = spawn_unit(game, static_cast<UnitKind>(q.creature), false, level,
                                       static_cast<float>(cx) + 0.5f, static_cast<float>(cy) + 0.5f);
        game.ents[*unit_index(game, id)].chained = true;
    }
}

// The steps build on each other: terrain first, then rivers, forts and carvings, then rival cores,
// caves and wilds, and last the ways, tools, fog and mission state. Carry and creatures are added
// to the finished match.
Game start_builtin_mission(const BuiltinMission& m, uint64_t index, const std::optional<Carry>& carry,
                           bool multiplayer) {
    MapGenOptions options;
    options.portals = static_cast<uint32_t>(std::min<uint64_t>(m.portals, std::numeric_limits<uint32_t>::max()));
    options.treasures = static_cast<uint32_t>(std::min<uint64_t>(m.treasures, std::numeric_limits<uint32_t>::max()));
    options.hero_gate = m.gate;
    Game game = new_game(generate_map(m.seed, m.width, m.height, options), m.seed);
    game.gold = m.gold;

    for (size_t k = 0; k < m.rivers.size(); ++k) {
        const RiverDesc& r = m.rivers[k];
        const RiverSetup setup{r.position, r.width, r.crossings, static_cast<uint8_t>(r.lava ? 1 : 0), r.vertical};
        // The position in the list goes into the seed, so rivers of one mission differ yet repeat
        // on each start: mission seed 10 gives 310, 1287, 2264.
        carve_river(game.map, setup, m.seed * 31u + 977u * static_cast<uint32_t>(k));
    }

    // Only forts that stand count: a shard or heart that was left out could never be taken.
    uint32_t shards = 0;
    bool heart = m.gate;
    for (const FortDesc& f : m.forts) {
        std::optional<FortPlan> plan = fort_layout(f, m.width, m.height);
        if (!plan || !plan_on_map(*plan, game.map)) continue;
        build_fortress(game, *plan);
        shards += f.shards;
        heart = heart || f.heart;
    }

    for (size_t k = 0; k < m.base_discs.size(); ++k)
        carve_base_disc(game.map.t, m.base_discs[k], m.width, m.height, m.seed + 131u * static_cast<uint32_t>(k));
    for (const BaseSquare& q : m.base_squares) carve_base_square(game, q, m.width, m.height);

    if (!multiplayer) {
        for (const RivalCoreDesc& core : m.rival_cores) {
            std::optional<TilePoint> at = rival_core_tile(core, m, game.map);
            if (at) place_core(game, core.seat, at->x, at->y, core.difficulty);
        }
    }

    generate_dwarf_caves(game, m.seed);
    generate_wilds(game, m.seed, false);
    // The third argument grows with the map: height 128 gives 4.
    if (m.surface > 0.0f) generate_surface(game, m.seed, static_cast<uint32_t>(m.height / 64 + 2), m.surface);
    // The search reads the tiles as they stand, so it must follow the steps that shape the ground.
    // Without waves the gate's march is passed over, but rivals still get their way.
    open_opponent_ways(game, m.waves ? WavesCome::Yes : WavesCome::No);
    const uint32_t tool_index = static_cast<uint32_t>(std::min<uint64_t>(index, std::numeric_limits<uint32_t>::max()));
    tool_unlocks_for(game, UnlockMode::Campaign, tool_index);
    reset_fog(game);

    if (!heart) game.gate_hp = 0.0f;
    game.gate_on = heart;
    spawn_treasure_guards(game);
    refresh_torches(game);

    MissionState mission;
    mission.index = index;
    // A match for several players places no rival cores above, so the goal that counts rivals is
    // dropped with them.
    for (const Goal& goal : m.goals)
        if (!multiplayer || goal.kind != GoalKind::Rivals) mission.goals.push_back(goal);
    mission.tools.resize(tool_slot_count);
    // A tool is open from the mission whose index equals its threshold: index 7 opens thresholds
    // up to 7 and leaves 8 closed.
    for (size_t i = 0; i < tool_slot_count; ++i) mission.tools[i] = index >= tool_threshold(i);
    mission.waves = m.waves;
    mission.wave_limit = m.wave_limit;
    mission.gate_defenders = m.gate_defenders;
    mission.heart = heart;
    mission.time_limit = m.time_limit;
    mission.shards = shards;
    game.mission = std::move(mission);
    game.wave_timer = m.first_wave;

    if (carry) {
        // Gold and runes are added to what the match already holds, so this must follow the
        // assignment of the mission's gold. Talents are replaced, not merged.
        game.gold += carry->gold;
        game.rune_free += carry->rune_free;
        game.rune_final += carry->rune_final;
        game.talents = carry->talents;
    }
    const float cx = static_cast<float>(game.map.core.x) + 1.5f;
    const float cy = static_cast<float>(game.map.core.y) + 1.5f;
    const std::vector<Arrival> list = arrivals(m, carry);
    for (size_t k = 0; k < list.size(); ++k) {
        // Creatures stand on a circle of radius 3.2, 0.9 radians apart. With the core at (30, 30)
        // the first lands at (34.7, 31.5). Seven fill the round; the eighth, at 6.3 radians, falls
        // almost on the first.
        const float angle = 0.9f * static_cast<float>(k);
        const uint32_t id = spawn_unit(game, list[k].kind, false, list[k].level, cx + 3.2f * std::cos(angle),
                                       cy + 3.2f * std::sin(angle));
        Ent& e = game.ents[*unit_index(game, id)];
        e.xp = list[k].xp;
        e.happy = 1.0f;
    }

    post_message(game, "msg.mission_start", {"@camp." + m.key + ".title"});
    return game;
}

Game start_mission_index(uint64_t n, const std::optional<Carry>& carry, bool multiplayer) {
    const std::vector<BuiltinMission> missions = builtin_missions();
    // Only the record is clamped: with 30 missions, n = 40 plays the last record under index 40.
    // The subtraction needs a table that is not empty.
    return start_builtin_mission(missions[std::min<uint64_t>(n, missions.size() - 1)], n, carry, multiplayer);
}

}  // namespace bm
