// game_check: a read document is refused when its map cannot be indexed, and otherwise repaired
// so that every index, id and table slot that later code trusts names something.
#include "save/game_check.h"

#include "save/map_json.h"
#include "model/tower_deaths.h"
#include "model/unit_kinds.h"
#include "rules/research.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

namespace bm {

namespace {

// Turns a freshly read Game into one whose indexes, ids and enum bytes can be followed. The map's
// size and the finiteness of clock and positions are judged first, and a failure there refuses the
// whole document. Everything after that is repaired in place, by clamping, replacing, clearing or
// dropping. The tile count, map size and unit ids are gathered once into Names, which the helpers
// then test against. The acting master and the waiting ones pass through the same economy check.
constexpr uint8_t max_side = neutral_side;
constexpr size_t gear_grades = 3;

template <typename T, typename Pred>
void drop_if(std::vector<T>& list, Pred&& bad) {
    std::erase_if(list, bad);
}

// A side beyond the table becomes neutral_side, the highest value allowed, so damaged sides all
// fall together.
void clamp_side(SideIndex& side) { side = std::min(side, max_side); }

// What the document may refer to. The repairs neither drop nor add units or tiles, so these facts
// stay true for the whole check.
struct Names {
    uint64_t tiles = 0;
    int64_t w = 0;
    int64_t h = 0;
    std::unordered_set<uint32_t> units;

    bool tile(TileIndex t) const { return t < tiles; }
    // Both coordinates are tested, not just the resulting index: on a map 50 wide, x = 60 would
    // otherwise land in the next row.
    bool point(const TilePoint& p) const { return p.x >= 0 && p.y >= 0 && p.x < w && p.y < h; }
    bool unit(uint32_t id) const { return units.contains(id); }
};

// Needs w and h of at least 1, since std::clamp is undefined when its upper bound lies below the
// lower one; the refusal of empty maps ensures it. On a map 50 wide, x = 70 becomes 49.
TilePoint clamp_point(TilePoint p, const Names& n) {
    p.x = static_cast<int32_t>(std::clamp<int64_t>(p.x, 0, n.w - 1));
    p.y = static_cast<int32_t>(std::clamp<int64_t>(p.y, 0, n.h - 1));
    return p;
}

void check_flags_per_slot(std::vector<bool>& known, std::vector<bool>& researchable) {
    // The research step reads both lists at every slot once either is in use.
    if (known.empty() && researchable.empty()) return;
    // Resizing both ways pads short lists with false and cuts long ones. If only one list is in
    // use, the other is filled out as well.
    known.resize(tool_slot_count, false);
    researchable.resize(tool_slot_count, false);
}

// Takes the fields one by one because the acting master's lie in the Game and a waiting one's in a
// MasterState, two different types.
void check_economy(std::vector<uint8_t>& room_level, std::vector<uint16_t>& gear_stock, std::vector<uint32_t>& hand,
                   std::optional<TileIndex>& flag, std::vector<TileIndex>& guard, std::vector<TileIndex>& attack,
                   std::vector<bool>& known, std::vector<bool>& researchable, Talents& talents, const Names& n) {
    // Only an overlong list is cut; a short one, even an empty one, is left as it is.
    if (room_level.size() > room_kind_count) room_level.resize(room_kind_count);
    if (gear_stock.size() > gear_grades) gear_stock.resize(gear_grades);
    drop_if(hand, [&](uint32_t id) { return !n.unit(id); });
    if (flag && !n.tile(*flag)) flag.reset();
    drop_if(guard, [&](TileIndex t) { return !n.tile(t); });
    drop_if(attack, [&](TileIndex t) { return !n.tile(t); });
    check_flags_per_slot(known, researchable);
    for (uint8_t& lv : talents.lv) lv = std::min<uint8_t>(lv, 20);
}

// Mends a unit but does not remove it, so references to its id elsewhere stay good. An unknown
// kind becomes a Worker.
void check_unit(Ent& e, const Names& n) {
    clamp_side(e.side);
    if (e.target) clamp_side(*e.target);
    e.gear = std::min<uint8_t>(e.gear, 3);
    e.captive = std::min<uint8_t>(e.captive, 3);
    e.carry_res = std::min<uint8_t>(e.carry_res, 3);
    e.boss = std::min<uint8_t>(e.boss, 4);
    if (static_cast<uint8_t>(e.kind) >= unit_kind_count) e.kind = UnitKind::Worker;
    // The job's kind is settled before job_tile looks into the job; a job naming a missing tile is
    // then given up too.
    if (static_cast<uint8_t>(e.job.kind) >= job_kind_count) e.job = job_none();
    if (auto t = job_tile(e.job); t && !n.tile(*t)) e.job = job_none();
    // A path is walked from its front: it stops before the first tile that does not exist.
    auto bad = std::find_if(e.path.begin(), e.path.end(), [&](TileIndex t) { return !n.tile(t); });
    // Everything from the first bad tile on goes, as the rest could not be reached in order: 5, 9,
    // 70000, 12 becomes 5, 9.
    e.path.erase(bad, e.path.end());
    if (e.bed && !n.tile(*e.bed)) e.bed.reset();
    if (e.waypoint && !n.point(*e.waypoint)) e.waypoint.reset();
    drop_if(e.patrol, [&](const TilePoint& p) { return !n.point(p); });
}

// A remembered death names a tile of the map, a killer that still stands there (a tower, or a
// unit with a reach) and a master's side; a side keeps its newest entries up to the limit.
void check_tower_deaths(Game& game, const Names& n) {
    std::vector<TowerDeath>& deaths = game.tower_deaths;
    drop_if(deaths, [&](const TowerDeath& d) {
        const bool reach = d.reach == 0.0f || (std::isfinite(d.reach) && d.reach > 0.0f && d.reach < 64.0f);
        // The tests run left to right, so killer_stands is asked only about a death whose tile and
        // reach have passed.
        return !n.tile(d.tile) || !reach || !killer_stands(game, d) || d.side >= neutral_side || d.side == hero_side;
    });
    // Indexed by side, which is within bounds because entries with a side of neutral_side or above
    // were dropped just before.
    std::array<size_t, neutral_side> later{};
    // Walks from the newest entry at the end to the oldest. Erasing at i moves only entries
    // already counted, so none is skipped.
    for (size_t i = deaths.size(); i-- > 0;) {
        size_t& seen = later[deaths[i].side];
        if (seen++ >= tower_deaths_kept) deaths.erase(deaths.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace

Status check_loaded_game(Game& game) {
    Map& map = game.map;
    const uint64_t tiles = map.t.size();
    // Each dimension is bounded before the product is formed, which keeps it at 65,536 x 65,536 =
    // 2^32 at most, well within 64 bits.
    if (map.w == 0 || map.h == 0 || tiles > max_map_tiles || map.w > max_map_tiles || map.h > max_map_tiles ||
        map.w * map.h != tiles) {
        return Error{std::string(unreadable_map_text)};
    }
    if (!std::isfinite(game.time) ||
        std::any_of(game.ents.begin(), game.ents.end(), [](const Ent& e) { return !std::isfinite(e.x) || !std::isfinite(e.y); }))
        return Error{std::string(unreadable_clock_text)};
    Names n;
    n.tiles = tiles;
    n.w = static_cast<int64_t>(map.w);
    n.h = static_cast<int64_t>(map.h);
    for (const Ent& e : game.ents) n.units.insert(e.id);

    // The map.
    for (Tile& t : map.t) {
        // An unknown kind turns into Rock and an unknown owner into none, rather than into the
        // last value of the table.
        if (static_cast<uint8_t>(t.k) >= tile_kind_count) t.k = TileKind::Rock;
        if (static_cast<uint8_t>(t.o) >= side_count) t.o = Side::None;
        t.v = std::min<uint8_t>(t.v, 3);
        t.mb = std::min<uint8_t>(t.mb, 7);
    }
    map.core = clamp_point(map.core, n);
    map.gate = clamp_point(map.gate, n);
    drop_if(map.portals, [&](const TilePoint& p) { return !n.point(p); });
    if (map.portal && !n.point(*map.portal)) map.portal.reset();
    drop_if(map.treasures, [&](const TilePoint& p) { return !n.point(p); });
    // An empty list is left empty; a short one is padded with false.
    if (!map.explored.empty()) map.explored.resize(tiles, false);
    if (!map.sky.empty()) map.sky.resize(tiles, false);
    for (RoomUpgrade& u : map.upgrades) {
        u.side = std::min(u.side, max_side);
        u.level = std::clamp<uint8_t>(u.level, 1, 3);
    }
    drop_if(map.upgrades, [](const RoomUpgrade& u) { return u.room >= room_kind_count; });

    // Units.
    for (Ent& e : game.ents) check_unit(e, n);

    // The acting master and the waiting ones.
    check_economy(game.room_level, game.gear_stock, game.hand, game.flag, game.guard_marks, game.attack_marks,
                  game.known, game.researchable, game.talents, n);
    // Sides are clamped before repeats are sought, since two different bad values can both become
    // neutral_side.
    for (MasterState& m : game.masters) clamp_side(m.side);
    // A side has one master: the acting side's is the Game's own, and a repeated side is dropped.
    std::vector<SideIndex> mastered = {game.cur_side};
    // The first entry of a side stays. With side 0 acting, waiting sides 2, 0, 2, 3 become 2, 3.
    // `mastered` is captured by reference, so the sides seen so far carry over from one entry to
    // the next.
    drop_if(game.masters, [&](const MasterState& m) {
        if (std::find(mastered.begin(), mastered.end(), m.side) != mastered.end()) return true;
        mastered.push_back(m.side);
        return false;
    });
    for (MasterState& m : game.masters) {
        if (m.owner && static_cast<uint8_t>(*m.owner) >= side_count) m.owner = Side::None;
        m.core = clamp_point(m.core, n);
        check_economy(m.room_level, m.gear_stock, m.hand, m.flag, m.guard_marks, m.attack_marks, m.known,
                      m.researchable, m.talents, n);
        for (GoldDeposit& d : m.incoming) {
            // The deposit itself is kept and loses only its place.
            if (d.tile && !n.tile(*d.tile)) d.tile.reset();
        }
    }
    game.state = std::min<uint8_t>(game.state, 2);

    // Defences.
    drop_if(game.torches, [&](const Torch& t) { return !n.tile(t.wall); });
    for (Torch& t : game.torches) t.dir = std::min<uint64_t>(t.dir, 3);
    drop_if(game.towers, [&](const Tower& t) { return !n.tile(t.tile) || !is_tower_kind(t.kind); });
    for (Tower& t : game.towers) t.level = std::clamp<uint32_t>(t.level, 1, 3);
    drop_if(game.traps, [&](const Trap& t) {
        return !n.tile(t.tile) || !n.tile(t.crate_tile) || static_cast<uint8_t>(t.kind) >= trap_kind_count;
    });
    for (Trap& t : game.traps) t.stage = std::min<uint8_t>(t.stage, 3);
    drop_if(game.wall_plans, [&](const WallPlan& p) { return !n.tile(p.tile); });
    for (WallPlan& p : game.wall_plans) clamp_side(p.side);
    drop_if(game.snares, [&](TileIndex t) { return !n.tile(t); });
    // Runs after units and towers have been mended, so that killers are looked up among the
    // entries that remain.
    check_tower_deaths(game, n);

    // Rivals and mission.
    for (Rival& r : game.rivals) {
        clamp_side(r.side);
        r.core = clamp_point(r.core, n);
        if (r.focus) r.focus = std::min<uint8_t>(*r.focus, 3);
    }

    // The world's lists.
    drop_if(game.graves, [&](const Grave& g) { return !n.tile(g.tile); });
    drop_if(game.memorials, [&](const Memorial& m) { return !n.tile(m.tile); });
    drop_if(game.dwarf_caves, [&](const DwarfCave& c) { return !n.point(c.at); });
    auto bad_timer = [&](const TileTimer& t) { return !n.tile(t.tile); };
    drop_if(game.bridgework.burning, bad_timer);
    drop_if(game.bridgework.wear, bad_timer);
    drop_if(game.bridgework.cooled, bad_timer);
    drop_if(game.woodwork.regrow, bad_timer);
    drop_if(game.woodwork.growing, [&](TileIndex t) { return !n.tile(t); });
    game.weather.kind = std::min<uint8_t>(game.weather.kind, 3);
    game.weather.shown = std::min<uint8_t>(game.weather.shown, 3);
    if (game.trading.here) game.trading.here->offer = std::min<uint8_t>(game.trading.here->offer, 4);
    return ok_status();
}

}  // namespace bm
