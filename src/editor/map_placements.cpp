// map_placements: what a press of the Places, Units, Towers, Traps, Forts and Erase groups puts
// on a tile or clears from it.
#include "editor/map_placements.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "base/numeric.h"
#include "campaign/mission_start.h"
#include "editor/map_paint_ops.h"
#include "editor/trigger_panel.h"
#include "model/defences.h"
#include "model/ent.h"
#include "model/ground_side.h"
#include "model/room_counts.h"
#include "model/thread_state.h"
#include "model/units.h"
#include "rules/cores.h"
#include "rules/script_zones.h"
#include "world/fortress.h"
#include "world/mapgen.h"

namespace bm {
namespace {

UnitKind chosen_kind(size_t choice, UnitKind fallback) {
    if (choice >= unit_kind_choices.size()) return fallback;
    return unit_kind_from_name(unit_kind_choices[choice]).value_or(fallback);
}

struct Grid {
    Map& map;
    uint64_t w;

    bool in(int64_t x, int64_t y) const {
        return x >= 0 && y >= 0 && x < static_cast<int64_t>(map.w) && y < static_cast<int64_t>(map.h);
    }
    Tile& at(int64_t x, int64_t y) const { return map.t[static_cast<TileIndex>(y) * w + static_cast<TileIndex>(x)]; }
    // A 3 x 3 block centred on (x, y) that stays inside the map.
    bool block_fits(int32_t x, int32_t y) const { return in(int64_t{x} - 1, int64_t{y} - 1) && in(int64_t{x} + 1, int64_t{y} + 1); }
    // The first landmark tile of the 3 x 3 block whose top-left is (x, y) that `own` does not
    // claim, if any.
    template <typename Own>
    const Tile* block_covers(int64_t x, int64_t y, Own own) const {
        for (int64_t j = y; j < y + 3; ++j) {
            for (int64_t i = x; i < x + 3; ++i) {
                const Tile& t = at(i, j);
                if (kind_in(t.k, landmark_kinds) && !own(i, j)) return &t;
            }
        }
        return nullptr;
    }
    TileIndex index(int64_t x, int64_t y) const { return static_cast<TileIndex>(y) * w + static_cast<TileIndex>(x); }
    void stamp_block(int32_t x, int32_t y, TileKind kind, Side owner) const {
        for (int64_t j = y - 1; j <= y + 1; ++j) {
            for (int64_t i = x - 1; i <= x + 1; ++i) {
                Tile& t = at(i, j);
                t.k = kind;
                t.o = owner;
            }
        }
    }
};

constexpr MapRefusal edge_refusal{"ed.refused.edge", {}};

// The rival seat whose ground a tile is, if it is a rival's.
std::optional<SideIndex> rival_seat_of(const Tile& t) {
    const Side owner = t.o;
    if (owner < Side::Rival1 || owner > Side::Rival3) return std::nullopt;
    return side_of_owner(owner);
}

// The refusal for a placement on, or a block over, a landmark tile: a rival's core is named.
MapRefusal landmark_refusal(const Tile& t) {
    if (t.k == TileKind::Portal) return {"ed.refused.portal", {}};
    if (t.k == TileKind::Gate) return {"ed.refused.gate", {}};
    if (const std::optional<SideIndex> seat = rival_seat_of(t)) return {"ed.refused.rival_core", FORT_LABELS[*seat]};
    return {"ed.refused.core", {}};
}

std::optional<MapRefusal> on_landmark(const Tile& t) {
    if (!kind_in(t.k, landmark_kinds)) return std::nullopt;
    return landmark_refusal(t);
}

// Where a trap (not a door) or a unit may stand; a trap never in a landmark's block.
bool holds_unit(const Tile& t) { return map_standable(t); }
bool holds_trap(const Tile& t) { return map_standable(t) && !kind_in(t.k, landmark_kinds); }

bool in_block(TilePoint corner, int64_t i, int64_t j) {
    return i >= corner.x && i < int64_t{corner.x} + 3 && j >= corner.y && j < int64_t{corner.y} + 3;
}

// A 3 x 3 block centred on (x, y) may stand where it fits in the map and covers no landmark
// tile but those `own` names: the block it replaces.
template <typename Own>
std::optional<MapRefusal> block_refusal(const Grid& g, int32_t x, int32_t y, Own own) {
    if (!g.block_fits(x, y)) return edge_refusal;
    if (const Tile* t = g.block_covers(int64_t{x} - 1, int64_t{y} - 1, own)) return landmark_refusal(*t);
    return std::nullopt;
}

// What stands on the tiles of a 3 x 3 block about to be placed (towers, traps, doors, units) goes,
// as it goes under a tower: nothing is buried inside a core, a portal or the gate.
void clear_block(Game& game, const Grid& g, int32_t x, int32_t y) {
    for (int64_t j = int64_t{y} - 1; j <= int64_t{y} + 1; ++j)
        for (int64_t i = int64_t{x} - 1; i <= int64_t{x} + 1; ++i)
            if (g.in(i, j)) clear_tile_contents(game, static_cast<TileIndex>(j) * g.w + static_cast<TileIndex>(i));
}

std::optional<MapRefusal> place_core_here(Game& game, const Grid& g, int32_t x, int32_t y) {
    const TilePoint old = game.map.core;
    if (const auto refused = block_refusal(g, x, y, [&](int64_t i, int64_t j) {
            return g.at(i, j).k == TileKind::Core && in_block(old, i, j);
        }))
        return refused;
    for (int64_t j = old.y; j < int64_t{old.y} + 3; ++j) {
        for (int64_t i = old.x; i < int64_t{old.x} + 3; ++i) {
            if (g.in(i, j)) g.at(i, j).k = TileKind::Floor;
        }
    }
    clear_block(game, g, x, y);
    for (int64_t j = int64_t{y} - 3; j <= int64_t{y} + 3; ++j) {
        for (int64_t i = int64_t{x} - 3; i <= int64_t{x} + 3; ++i) {
            if (!g.in(i, j)) continue;
            Tile& t = g.at(i, j);
            t.o = Side::Player;
            if (std::abs(i - x) <= 1 && std::abs(j - y) <= 1) {
                t.k = TileKind::Core;
            } else if (kind_in(t.k, SOLID_KINDS)) {
                t.k = TileKind::Floor;
            }
        }
    }
    game.map.core = TilePoint{x - 1, y - 1};
    return std::nullopt;
}

std::optional<MapRefusal> place_gate_here(Game& game, const Grid& g, int32_t x, int32_t y) {
    const TilePoint old = game.map.gate;
    if (const auto refused = block_refusal(g, x, y, [&](int64_t i, int64_t j) {
            return g.at(i, j).k == TileKind::Gate && in_block(old, i, j);
        }))
        return refused;
    for (int64_t j = old.y; j < int64_t{old.y} + 3; ++j) {
        for (int64_t i = old.x; i < int64_t{old.x} + 3; ++i) {
            if (g.in(i, j) && g.at(i, j).k == TileKind::Gate) g.at(i, j).k = TileKind::Floor;
        }
    }
    clear_block(game, g, x, y);
    g.stamp_block(x, y, TileKind::Gate, Side::Hero);
    game.map.gate = TilePoint{x - 1, y - 1};
    game.gate_hp = 3000.0f;
    game.gate_on = true;
    return std::nullopt;
}

// A portal may go over other portals (its block then joins theirs), never over a core or the gate.
std::optional<MapRefusal> place_portal_here(Game& game, const Grid& g, int32_t x, int32_t y) {
    if (const auto refused =
            block_refusal(g, x, y, [&](int64_t i, int64_t j) { return g.at(i, j).k == TileKind::Portal; }))
        return refused;
    clear_block(game, g, x, y);
    g.stamp_block(x, y, TileKind::Portal, Side::None);
    game.map.portals.push_back(TilePoint{x - 1, y - 1});
    return std::nullopt;
}

std::optional<MapRefusal> place_place(MapPainter& p, const Grid& g, int32_t x, int32_t y) {
    Game& game = p.game;
    Tile& t = g.at(x, y);
    const size_t entry = std::min<size_t>(p.entry, PLACE_NAMES.size() - 1);
    // A spring, a shard or a chest takes one tile: never one of a landmark's.
    if (entry >= 3 && entry <= 5)
        if (const auto refused = on_landmark(t)) return refused;
    switch (entry) {
        case 0: return place_core_here(game, g, x, y);
        case 1: return place_portal_here(game, g, x, y);
        case 2: return place_gate_here(game, g, x, y);
        case 3: t.k = TileKind::ManaSpring; t.o = Side::None; break;
        case 4: t.k = TileKind::Shard; break;
        case 5: t.k = TileKind::RuneChest; t.o = Side::None; break;
        default: {
            // A chained creature is a unit: it stands where units stand, never sealed in rock.
            if (t.k == TileKind::Core) return landmark_refusal(t);
            if (!holds_unit(t)) return MapRefusal{"ed.refused.stand", {}};
            const UnitKind kind = chosen_kind(p.kind_choice, UnitKind::Ogre);
            const uint32_t id = spawn_unit(game, kind, false, p.level, static_cast<float>(x) + 0.5f,
                                           static_cast<float>(y) + 0.5f);
            if (const std::optional<size_t> i = unit_index(game, id)) game.ents[*i].chained = true;
            return std::nullopt;
        }
    }
    // The tower or door the tile held goes with the ground it stood on.
    clear_unheld(game, g.index(x, y));
    return std::nullopt;
}

std::optional<MapRefusal> place_unit(MapPainter& p, const Grid& g, int32_t x, int32_t y) {
    const Tile& t = g.at(x, y);
    // Units may stand in a portal or the gate, never in a core.
    if (t.k == TileKind::Core) return landmark_refusal(t);
    if (!holds_unit(t)) return MapRefusal{"ed.refused.stand", {}};
    const UnitKind kind = chosen_kind(p.kind_choice, UnitKind::Knight);
    (void)script_spawn_at(p.game, unit_side_code(p.side_choice), static_cast<uint8_t>(kind), p.level,
                          static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
    return std::nullopt;
}

std::optional<MapRefusal> place_tower(MapPainter& p, const Grid& g, int32_t x, int32_t y) {
    Game& game = p.game;
    const TileIndex idx = static_cast<TileIndex>(y) * g.w + static_cast<TileIndex>(x);
    Tile& t = g.at(x, y);
    if (const auto refused = on_landmark(t)) return refused;
    if (kind_in(t.k, SOLID_KINDS)) return MapRefusal{"ed.refused.tower_ground", {}};
    const TowerKind kind = static_cast<TowerKind>(std::min<size_t>(p.entry, 3));
    clear_tile_contents(game, idx);
    const bool hero = p.owner_choice == 1;
    t.k = TileKind::Tower;
    t.o = hero ? Side::Hero : Side::Player;
    Tower tower;
    tower.id = game.next_id++;
    tower.kind = kind;
    tower.tile = idx;
    tower.level = structure_level(p.level);
    tower.hp = tower_max_hp(tower);
    tower.cd = 1.0f;
    tower.hero = hero;
    game.towers.push_back(tower);
    return std::nullopt;
}

std::optional<MapRefusal> place_trap(MapPainter& p, const Grid& g, int32_t x, int32_t y) {
    Game& game = p.game;
    const TileIndex idx = static_cast<TileIndex>(y) * g.w + static_cast<TileIndex>(x);
    Tile& t = g.at(x, y);
    if (const auto refused = on_landmark(t)) return refused;
    if (!map_standable(t)) return MapRefusal{"ed.refused.stand", {}};
    if (std::any_of(game.traps.begin(), game.traps.end(), [&](const Trap& tr) { return tr.tile == idx; }))
        return MapRefusal{"ed.refused.trap_taken", {}};
    Trap trap;
    trap.id = game.next_id++;
    trap.kind = static_cast<TrapKind>(std::min<size_t>(p.entry, 9));
    trap.tile = idx;
    trap.stage = 3;
    switch (trap.kind) {
        case TrapKind::WoodDoor: trap.hp = 400.0f; break;
        case TrapKind::IronDoor: trap.hp = 1100.0f; break;
        case TrapKind::MagicDoor: trap.hp = 1600.0f; break;
        default: trap.hp = 150.0f; break;
    }
    if (is_door_kind(trap.kind)) t.k = TileKind::Door;
    trap.fired = 99.0f;
    game.traps.push_back(trap);
    return std::nullopt;
}

// The Portal tiles of these blocks that no portal left on the map's list holds become floor of
// their owner.
void floor_unlisted_portal_tiles(Game& game, const Grid& g, const std::vector<TilePoint>& gone) {
    for (const TilePoint c : gone) {
        for (int64_t j = c.y; j < int64_t{c.y} + 3; ++j) {
            for (int64_t i = c.x; i < int64_t{c.x} + 3; ++i) {
                if (!g.in(i, j) || g.at(i, j).k != TileKind::Portal) continue;
                if (portal_at(game.map.portals, static_cast<int32_t>(i), static_cast<int32_t>(j))) continue;
                g.at(i, j).k = TileKind::Floor;
            }
        }
    }
}

// The portal stamped beside a rival's core, while the map still lists it.
std::optional<TilePoint> listed_core_portal(const Game& game, TilePoint core) {
    const TilePoint corner{core.x + 6, core.y};
    const std::vector<TilePoint>& portals = game.map.portals;
    if (std::find(portals.begin(), portals.end(), corner) == portals.end()) return std::nullopt;
    return corner;
}

// A rival's core about to move: its Core tiles become floor of their owner, as the Soul core's
// do, and the portal stamped beside it goes with it.
void lift_rival_core(Game& game, const Grid& g, const Rival& rival) {
    for (int64_t j = rival.core.y; j < int64_t{rival.core.y} + 3; ++j)
        for (int64_t i = rival.core.x; i < int64_t{rival.core.x} + 3; ++i)
            if (g.in(i, j) && g.at(i, j).k == TileKind::Core) g.at(i, j).k = TileKind::Floor;
    if (const std::optional<TilePoint> portal = listed_core_portal(game, rival.core)) {
        std::erase(game.map.portals, *portal);
        floor_unlisted_portal_tiles(game, g, {*portal});
    }
}

// A rival's core centred on (x, y), with its claimed square and its portal; placed again for a
// seat that has one, it moves there. Neither its core nor its portal may cover a landmark but the
// rival's own, and what stood on the ground it lays goes, as under every block.
std::optional<MapRefusal> place_rival_core(MapPainter& p, const Grid& g, int32_t x, int32_t y, SideIndex seat) {
    Game& game = p.game;
    if (!g.block_fits(x, y)) return edge_refusal;
    Rival* rival = nullptr;
    for (Rival& r : game.rivals)
        if (r.side == seat) rival = &r;
    const TilePoint corner{x - 1, y - 1};
    // The rival's own core and portal, which the move takes away, are in nobody's way.
    const TilePoint old_core = rival ? rival->core : TilePoint{};
    const std::optional<TilePoint> listed = rival ? listed_core_portal(game, old_core) : std::nullopt;
    const bool has_portal = listed.has_value();
    const TilePoint old_portal = listed.value_or(TilePoint{});
    const auto own = [&](int64_t i, int64_t j) {
        const TileKind k = g.at(i, j).k;
        return (k == TileKind::Core && rival != nullptr && in_block(old_core, i, j)) ||
               (k == TileKind::Portal && has_portal && in_block(old_portal, i, j));
    };
    if (const Tile* t = g.block_covers(corner.x, corner.y, own)) return landmark_refusal(*t);
    const std::optional<TilePoint> portal = core_portal_corner(corner.x, corner.y);
    if (portal)
        if (const Tile* t = g.block_covers(portal->x, portal->y, own)) return landmark_refusal(*t);

    if (rival) lift_rival_core(game, g, *rival);
    std::vector<Tile> laid = game.map.t;
    stamp_core_area(laid, seat, corner.x, corner.y);
    for (TileIndex i = 0; i < laid.size(); ++i)
        if (!(laid[i] == game.map.t[i])) clear_tile_contents(game, i);
    if (portal)
        for (int64_t j = portal->y; j < int64_t{portal->y} + 3; ++j)
            for (int64_t i = portal->x; i < int64_t{portal->x} + 3; ++i) clear_tile_contents(game, g.index(i, j));
    if (rival) {
        stamp_core_area(game.map.t, seat, corner.x, corner.y);
        stamp_portal(game, seat, corner.x, corner.y);
        rival->core = corner;
        for (MasterState& m : game.masters)
            if (m.side == seat) m.core = corner;
    } else {
        const uint8_t tier = p.level == 0 ? 0 : static_cast<uint8_t>(std::min<uint32_t>(p.level, 3) - 1);
        place_core(game, seat, x, y, tier);
    }
    recount_rooms(game);
    return std::nullopt;
}

std::optional<MapRefusal> place_fort(MapPainter& p, const Grid& g, int32_t x, int32_t y) {
    Game& game = p.game;
    const uint32_t level = structure_level(p.level);
    const size_t entry = std::min<size_t>(p.entry, 4);
    if (entry >= 2) return place_rival_core(p, g, x, y, static_cast<SideIndex>(entry));
    FortDesc fort;
    fort.gates = {3};
    fort.towers = {static_cast<uint8_t>(TowerKind::Arrow), static_cast<uint8_t>(TowerKind::Arrow)};
    fort.x = static_cast<float>(x) / static_cast<float>(game.map.w);
    fort.y = static_cast<float>(y) / static_cast<float>(game.map.h);
    fort.width = 2 * level + 15;
    fort.height = 2 * level + 13;
    fort.commander = no_unit_kind;
    fort.commander_level = 0;
    fort.tower_level = level;
    fort.garrison = 2 * level + 2;
    fort.patrols = level;
    fort.garrison_level = level;
    fort.vaults = 1;
    fort.vault_gold = 800 * level;
    fort.shards = entry == 1 ? 1 : 0;
    fort.heart = false;
    // A fort that cannot keep its margins on this map is left out, never squeezed in.
    const std::optional<FortPlan> plan = fort_layout(fort, game.map.w, game.map.h);
    if (!plan) return MapRefusal{"ed.refused.fort_room", {}};
    // Its walls and floors take its whole rectangle (the map's outer ring aside): never over a
    // core, a portal or the gate, and nothing that stood there stays inside.
    const int64_t x0 = std::max<int64_t>(plan->x, 1), y0 = std::max<int64_t>(plan->y, 1);
    const int64_t x1 = std::min<int64_t>(int64_t{plan->x} + plan->w, static_cast<int64_t>(g.map.w) - 1);
    const int64_t y1 = std::min<int64_t>(int64_t{plan->y} + plan->h, static_cast<int64_t>(g.map.h) - 1);
    for (int64_t j = y0; j < y1; ++j)
        for (int64_t i = x0; i < x1; ++i)
            if (const auto refused = on_landmark(g.at(i, j))) return refused;
    for (int64_t j = y0; j < y1; ++j)
        for (int64_t i = x0; i < x1; ++i) clear_tile_contents(game, g.index(i, j));
    build_fortress(game, *plan);
    recount_rooms(game);
    return std::nullopt;
}

// Every portal whose block holds (x, y) leaves the map's list; its Portal tiles that no portal
// left on the list covers become floor of their owner.
void erase_portal(Game& game, const Grid& g, int32_t x, int32_t y) {
    std::vector<TilePoint> gone;
    std::erase_if(game.map.portals, [&](TilePoint c) {
        if (!in_block(c, x, y)) return false;
        gone.push_back(c);
        return true;
    });
    // A Portal tile that no listed portal holds goes alone.
    if (gone.empty()) {
        g.at(x, y).k = TileKind::Floor;
        return;
    }
    floor_unlisted_portal_tiles(game, g, gone);
}

// The Hero Gate's block becomes floor of its owner and the map has no gate any more.
void erase_gate(Game& game, const Grid& g, int32_t x, int32_t y) {
    const TilePoint gate = game.map.gate;
    // A Gate tile outside the recorded block goes alone.
    if (!in_block(gate, x, y)) {
        g.at(x, y).k = TileKind::Floor;
        return;
    }
    for (int64_t j = gate.y; j < int64_t{gate.y} + 3; ++j) {
        for (int64_t i = gate.x; i < int64_t{gate.x} + 3; ++i) {
            if (g.in(i, j) && g.at(i, j).k == TileKind::Gate) g.at(i, j).k = TileKind::Floor;
        }
    }
    game.gate_on = false;
    game.gate_hp = 0.0f;
}

// Whether anything the painter places stands on the tile: a tower, a trap or door, or a unit.
bool holds_placed(const Game& game, TileIndex tile) {
    const uint64_t w = std::max<uint64_t>(map_size().w, 1);
    const int64_t tx = static_cast<int64_t>(tile % w), ty = static_cast<int64_t>(tile / w);
    return std::any_of(game.towers.begin(), game.towers.end(), [&](const Tower& t) { return t.tile == tile; }) ||
           std::any_of(game.traps.begin(), game.traps.end(), [&](const Trap& t) { return t.tile == tile; }) ||
           std::any_of(game.ents.begin(), game.ents.end(),
                       [&](const Ent& e) { return to_i32(e.x) == tx && to_i32(e.y) == ty; });
}

// Everything the painter places one tile at a time is taken back, leaving floor; a core stays,
// since a map must have one: it moves by being placed elsewhere. A tile with nothing placed on it
// says so: Erase never paints the ground.
std::optional<MapRefusal> erase_at(Game& game, const Grid& g, int32_t x, int32_t y) {
    Tile& t = g.at(x, y);
    if (t.k == TileKind::Core) {
        if (const std::optional<SideIndex> seat = rival_seat_of(t))
            return MapRefusal{"ed.refused.erase_rival_core", FORT_LABELS[*seat]};
        return MapRefusal{"ed.refused.erase_core", {}};
    }
    const TileIndex idx = static_cast<TileIndex>(y) * g.w + static_cast<TileIndex>(x);
    const bool held = holds_placed(game, idx);
    clear_tile_contents(game, idx);
    switch (t.k) {
        case TileKind::Portal: erase_portal(game, g, x, y); break;
        case TileKind::Gate: erase_gate(game, g, x, y); break;
        case TileKind::Tower:
        case TileKind::Door:
        case TileKind::ManaSpring:
        case TileKind::RuneChest:
        case TileKind::Shard: t.k = TileKind::Floor; break;
        default:
            if (!held) return MapRefusal{"ed.refused.erase_nothing", {}};
            break;
    }
    return std::nullopt;
}

}  // namespace

bool map_standable(const Tile& tile) {
    if (tile.k == TileKind::Drawbridge) return (tile.rs & rs_closed_bit) == 0;
    return tile.k == TileKind::Door || is_open_kind(tile.k);
}

uint32_t unit_side_code(size_t side_choice) {
    const int64_t code = static_cast<int64_t>(std::min<size_t>(side_choice, 5)) - 1;
    return static_cast<uint32_t>(std::max<int64_t>(code, 0));
}

uint32_t structure_level(uint32_t level) { return level == 0 ? 1 : std::min<uint32_t>(level, 3); }

std::optional<MapRefusal> place_at(MapPainter& p, int32_t x, int32_t y) {
    const Grid g{p.game.map, map_size().w};
    if (!g.in(x, y) || g.map.t.size() != g.map.w * g.map.h) return std::nullopt;
    switch (p.tool) {
        case MapTool::Places: return place_place(p, g, x, y);
        case MapTool::Units: return place_unit(p, g, x, y);
        case MapTool::Towers: return place_tower(p, g, x, y);
        case MapTool::Traps: return place_trap(p, g, x, y);
        case MapTool::Forts: return place_fort(p, g, x, y);
        case MapTool::Erase: return erase_at(p.game, g, x, y);
        case MapTool::Terrain:
        case MapTool::Rooms:
        case MapTool::Zones: return std::nullopt;
    }
    return std::nullopt;
}

void clear_unheld(Game& game, TileIndex tile) {
    if (tile >= game.map.t.size()) return;
    const Tile& t = game.map.t[tile];
    if (t.k != TileKind::Tower) std::erase_if(game.towers, [&](const Tower& tower) { return tower.tile == tile; });
    std::erase_if(game.traps, [&](const Trap& trap) {
        if (trap.tile != tile) return false;
        return is_door_kind(trap.kind) ? t.k != TileKind::Door : !holds_trap(t);
    });
    if (holds_unit(t)) return;
    const uint64_t w = std::max<uint64_t>(map_size().w, 1);
    const int64_t tx = static_cast<int64_t>(tile % w), ty = static_cast<int64_t>(tile / w);
    std::erase_if(game.ents, [&](const Ent& e) { return to_i32(e.x) == tx && to_i32(e.y) == ty; });
}

void clear_tile_contents(Game& game, TileIndex tile) {
    std::erase_if(game.towers, [&](const Tower& t) { return t.tile == tile; });
    std::erase_if(game.traps, [&](const Trap& t) { return t.tile == tile; });
    const uint64_t w = std::max<uint64_t>(map_size().w, 1);
    const int64_t tx = static_cast<int64_t>(tile % w), ty = static_cast<int64_t>(tile / w);
    std::erase_if(game.ents, [&](const Ent& e) { return to_i32(e.x) == tx && to_i32(e.y) == ty; });
}

}  // namespace bm
