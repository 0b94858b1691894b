// build_commands: the player's acts that shape the dungeon: marking for digging, selling, steel,
// siege engines, wall plans, drawbridge switching and trap orders.
#include "rules/build_commands.h"

#include "base/numeric.h"
#include "model/feedback.h"
#include "model/ground_side.h"
#include "model/names.h"
#include "model/stats.h"
#include "model/thread_state.h"
#include "model/tower_deaths.h"
#include "model/unit_kinds.h"
#include "model/units.h"
#include "rules/commands.h"
#include "rules/deaths.h"
#include "rules/drawbridges.h"
#include "rules/economy.h"
#include "rules/rooms.h"
#include "rules/tile_changes.h"
#include "rules/towers.h"
#include "rules/treasury.h"

#include <algorithm>
#include <string>

namespace bm {

namespace {

constexpr uint8_t fail_sound = 28;
// The slot of game.counts that owns_forge looks at.
constexpr size_t forge_room = 8;
// Paid when a plan is placed and returned in full when it is cancelled.
constexpr float wall_plan_cost = 50.0f;


// Tiles come row by row, lowest y first and lowest x within a row. When gold runs short partway,
// this order decides which tiles are served.
template <typename Visit>
void for_each_tile(const Game& game, TileRect r, Visit visit) {
    // Walking the clamped rectangle visits the same tiles as walking the raw one and skipping
    // those off the map.
    const TileRect s = clamp_rect_to_map(r.x0, r.y0, r.x1, r.y1, game.map);
    for (int64_t y = s.y0; y <= s.y1; ++y) {
        for (int64_t x = s.x0; x <= s.x1; ++x) {
            const TileIndex t = static_cast<TileIndex>(y) * game.map.w + static_cast<TileIndex>(x);
            if (t < game.map.t.size()) visit(t);
        }
    }
}

// Negative coordinates are ruled out before the unsigned casts, which would turn them into huge
// values. On a map 64 wide, (5, 2) gives tile 133.
std::optional<TileIndex> tile_on_map(const Game& game, int32_t x, int32_t y) {
    const MapSize size = map_size();
    if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= size.w || static_cast<uint64_t>(y) >= size.h) return std::nullopt;
    const TileIndex t = static_cast<TileIndex>(y) * size.w + static_cast<TileIndex>(x);
    if (t >= game.map.t.size()) return std::nullopt;
    return t;
}

// A drawbridge counts as ground while its closed bit is clear.
bool open_ground(const Tile& t) {
    return is_open_kind(t.k) || (t.k == TileKind::Drawbridge && (t.rs & rs_closed_bit) == 0);
}

// Used when the player lacks gold or wood; refuse_with_hint is the counterpart for a wrong place
// or a lacking forge.
void refuse(Game& game, std::string_view message) {
    post_message(game, message);
    queue_sound(game, fail_sound);
}

void refuse_with_hint(Game& game, uint8_t slot, std::string_view hint) {
    show_hint(game, slot, hint);
    queue_sound(game, fail_sound);
}

bool owns_forge(const Game& game) { return game.counts[forge_room] > 0; }

// ---- selling ----------------------------------------------------------------------------

float tower_refund(const Tower& tower) {
    // Half of everything paid so far, upgrades included. If building cost 100 and the two upgrades
    // 60 and 80, level 1 returns 50, level 2 returns 80 and level 3 returns 120. A tower at level
    // 0 returns nothing.
    if (tower.level == 0) return 0.0f;
    float paid = tower_build_price(tower.kind);
    if (tower.level >= 2) paid += tower_upgrade_price(tower.kind, 2);
    if (tower.level >= 3) paid += tower_upgrade_price(tower.kind, 3);
    return paid / 2.0f;
}

// What one tile of the rectangle gives back; the cases are tried in order, the first that
// applies decides. Only the acting side's things are sold; Steel may also be unowned.
float sell_tile(Game& game, TileIndex t) {
    Tile& tile = game.map.t[t];
    const bool own = tile.o == game.cur_owner;

    const auto trap = std::find_if(game.traps.begin(), game.traps.end(), [t](const Trap& p) { return p.tile == t; });
    if (trap != game.traps.end() && own) {
        // Read before the erase, which makes the iterator invalid. An order below stage 3 has not
        // altered the tile, so just an installed door has to be turned back into floor.
        const bool installed_door = is_door_kind(trap->kind) && trap->stage == 3;
        game.traps.erase(trap);
        if (installed_door) {
            tile.k = TileKind::Floor;
            tile.rs = 0;
        }
        return 0.0f;
    }

    // Towers marked as the heroes' are passed over, even on a tile the acting side owns.
    const auto tower = std::find_if(game.towers.begin(), game.towers.end(),
                                    [t](const Tower& w) { return w.tile == t && !w.hero; });
    if (tower != game.towers.end() && own) {
        // The refund and the rune are settled while the tower still exists; the erase comes last.
        const float refund = tower_refund(*tower);
        // The rune goes back to a counter, rune_next in a mission and rune_final outside one. A
        // tower with its own rune_final set gives none back.
        if (tower->kind == TowerKind::Rune && !tower->rune_final) {
            if (game.mission) {
                game.rune_next += 1;
                post_message(game, "msg.rune_next");
            } else {
                game.rune_final += 1;
                post_message(game, "msg.rune_back");
            }
        }
        forget_tower_deaths(game, tower->id);
        game.towers.erase(tower);
        tile.k = TileKind::Floor;
        return refund;
    }

    // Steel is tested before the ownership check below because it may be sold unowned. The earth
    // left behind has rf set, so apply_steel asks 40 for it instead of 80, and selling and raising
    // it again costs 20 in total.
    if (tile.k == TileKind::Steel && (own || tile.o == Side::None)) {
        tile.k = TileKind::Earth;
        tile.rf = true;
        tile.h = 12.0f;
        return 20.0f;
    }
    if (!own) return 0.0f;

    const RoomOfTile room = room_of_tile(tile.k);
    if (room.is_room) {
        // The tile stays owned, as plain floor, and half of the room's base cost comes back.
        tile.k = TileKind::Floor;
        tile.f = 0.0f;
        tile.r = 0;
        return room_base_cost(room.index) / 2.0f;
    }

    float refund = 0.0f;
    switch (tile.k) {
        case TileKind::Bridge:
            tile.k = TileKind::Water;
            refund = 5.0f;
            break;
        case TileKind::LavaBridge:
            tile.k = TileKind::Lava;
            refund = 37.5f;
            break;
        case TileKind::Drawbridge: {
            // Read before rs is cleared below, or a drawbridge over lava would turn into water.
            const bool over_lava = (tile.rs & rs_over_lava_bit) != 0;
            tile.k = over_lava ? TileKind::Lava : TileKind::Water;
            refund = over_lava ? 75.0f : 60.0f;
            break;
        }
        default: return 0.0f;
    }
    // Reached by sold bridges alone: the water or lava beneath has no owner, and whoever stood on
    // the bridge has lost the ground.
    tile.o = Side::None;
    tile.b = 0;
    tile.rs = 0;
    clear_units_from_tile(game, t);
    return refund;
}

}  // namespace

void apply_dig(Game& game, TileRect rect) {
    // The rectangle's first corner decides for all of it: if that tile is marked the whole drag
    // unmarks, otherwise it marks. A first corner off the map unmarks.
    const std::optional<TileIndex> first = tile_on_map(game, rect.x0, rect.y0);
    const bool mark = first ? !game.map.t[*first].m : false;
    // Marks remember which side set them; 7 is used when there is no acting owner.
    const uint8_t code = game.cur_owner == Side::None ? 7 : side_of_owner(game.cur_owner);
    for_each_tile(game, rect, [&](TileIndex t) {
        Tile& tile = game.map.t[t];
        if (!is_diggable(tile)) return;
        // Another side's mark is neither removed nor taken over.
        if (tile.m && tile.mb != code) return;
        tile.m = mark;
        tile.mb = code;
    });
}

void apply_sell(Game& game, TileRect rect) {
    float refund = 0.0f;
    for_each_tile(game, rect, [&](TileIndex t) { refund += sell_tile(game, t); });
    // Done once for the whole rectangle, before treasury_capacity is asked, and also when nothing
    // was refunded.
    recount_rooms(game);
    if (!(refund > 0.0f)) return;
    // Just what fits into the treasury is paid, and the rest is lost. With 450 gold and room for
    // 500, a refund of 100 pays 50. The inner max keeps the payment at 0 when the gold already
    // exceeds the capacity.
    const float paid = std::min(refund, std::max(treasury_capacity(game) - game.gold, 0.0f));
    game.gold += paid;
    if (paid > 0.0f) {
        game.incoming.push_back(GoldDeposit{paid, 0, std::nullopt});
        add_stat(game, StatKind::Gold, paid);
    }
    queue_sound(game, 6);
    // The message names the sum paid, not the sum refunded, and is posted even when a full
    // treasury makes it 0.
    post_message(game, "msg.sold", {std::to_string(to_i32(paid))});
}

void apply_steel(Game& game, TileRect rect) {
    bool short_of_gold = false;
    bool any = false;
    for_each_tile(game, rect, [&](TileIndex t) {
        Tile& tile = game.map.t[t];
        if (tile.k != TileKind::Earth || tile.o == Side::Hero) return;
        bool beside_own = false;
        // Steel needs open ground of the acting side on one of its four sides; the search stops at
        // the first such neighbour.
        for (size_t d = 0; d < orthogonal_dirs.size() && !beside_own; ++d) {
            const std::optional<TileIndex> n = neighbour_tile(t, d);
            if (!n) continue;
            beside_own = game.map.t[*n].o == game.cur_owner && open_ground(game.map.t[*n]);
        }
        if (!beside_own) return;
        const float cost = tile.rf ? 40.0f : 80.0f;
        // The walk goes on after a tile that is too dear. With 60 gold, an 80 tile is skipped but
        // a later 40 tile can still be built.
        if (game.gold < cost) {
            short_of_gold = true;
            return;
        }
        game.gold -= cost;
        tile.k = TileKind::Steel;
        // Steel replaces the earth, so a pending dig mark is taken off.
        tile.m = false;
        tile.rf = true;
        tile.h = 40.0f;
        const MapPoint c = tile_center(t);
        spawn_particles(game, 1, {c.x, c.y, 0.3f}, 3, {150, 150, 160, 255}, 0.3f, 0.5f, 1.2f, 0.15f);
        spawn_particles(game, 1, {c.x, c.y, 0.6f}, 3, {150, 150, 160, 255}, 0.3f, 0.5f, 1.2f, 0.15f);
        push_effect(game, 0, {176, 184, 200, 255}, c.x, c.y, c.x, c.y, 0.5f);
        // One sound for the whole drag, at the first tile that turned to steel.
        if (!any) queue_sound_at(game, 29, c.x, c.y);
        any = true;
    });
    // Reported even if some tiles were built before the gold ran short.
    if (short_of_gold) return refuse(game, "msg.no_gold");
    if (!any) show_hint(game, hint_slot::steel_where, "hint.steel_where");
}

void apply_siege(Game& game, uint8_t which, TilePoint at) {
    const std::optional<TileIndex> t = tile_on_map(game, at.x, at.y);
    // All the checks come before the first payment, so a refused order costs neither gold nor
    // wood.
    if (!t || !open_ground(game.map.t[*t]) || game.map.t[*t].o != game.cur_owner) {
        return refuse_with_hint(game, hint_slot::siege_where, "hint.siege_where");
    }
    if (!owns_forge(game)) return refuse_with_hint(game, hint_slot::need_forge, "hint.need_forge");
    const bool ram = which == 0;
    const float gold_cost = ram ? 250.0f : 350.0f;
    const float wood_cost = ram ? 15.0f : 25.0f;
    if (game.gold < gold_cost) return refuse(game, "msg.no_gold");
    // The small allowance forgives float rounding in the wood: 14.9995 still buys a ram. The max
    // below then keeps the stock from going under zero.
    if (game.wood + 0.001f < wood_cost) return refuse(game, "msg.no_wood");

    game.wood = std::max(game.wood - wood_cost, 0.0f);
    game.gold -= gold_cost;
    add_stat(game, StatKind::Siege, 1.0f);
    const UnitKind kind = ram ? UnitKind::Ram : UnitKind::Catapult;
    const MapPoint c = tile_center(*t);
    const uint32_t id = spawn_unit(game, kind, false, 1, c.x, c.y);
    Ent& unit = game.ents.back();
    // The last entry is treated as the new engine just when its id matches, so another unit is not
    // given this home if the spawn added nothing at the end.
    if (unit.id == id) {
        unit.home = c;
        unit.settled = true;
        unit.happy = 1.0f;
    }
    push_effect(game, 8, {255, 208, 64, 255}, c.x, c.y, c.x, c.y, 0.5f);
    queue_sound_at(game, 5, c.x, c.y);
    post_message(game, "msg.siege_built", {kind_ref(kind)});
}

void apply_wall(Game& game, TileRect rect) {
    bool short_of_gold = false;
    bool changed = false;
    for_each_tile(game, rect, [&](TileIndex t) {
        // The act is a switch for each tile: a plan of the acting side is cancelled, and a tile
        // without one gets a plan. Dragging twice over the same floor restores both the plans and
        // the gold.
        const auto plan = std::find_if(game.wall_plans.begin(), game.wall_plans.end(), [&](const WallPlan& p) {
            return p.tile == t && p.side == game.cur_side;
        });
        // The last plan moves into the freed slot, so the list keeps no particular order.
        if (plan != game.wall_plans.end()) {
            *plan = game.wall_plans.back();
            game.wall_plans.pop_back();
            game.gold += wall_plan_cost;
            changed = true;
            return;
        }
        const Tile& tile = game.map.t[t];
        if (tile.k != TileKind::Floor || tile.o != game.cur_owner) return;
        // A tile with a trap or a door, even one still on order, cannot be planned as a wall.
        if (std::any_of(game.traps.begin(), game.traps.end(), [t](const Trap& p) { return p.tile == t; })) return;
        if (game.gold < wall_plan_cost) {
            short_of_gold = true;
            return;
        }
        game.gold -= wall_plan_cost;
        game.wall_plans.push_back(WallPlan{t, game.cur_side});
        changed = true;
    });
    // Lack of gold is reported ahead of success, and the hint on where walls go appears when no
    // tile changed.
    if (short_of_gold) return refuse(game, "msg.no_gold");
    if (changed) return queue_sound(game, 24);
    show_hint(game, hint_slot::wall_where, "hint.wall_where");
}

void apply_drawbridge(Game& game, TileRect rect) {
    // Just a single-tile selection can switch a drawbridge; a larger one goes on to building.
    const std::optional<TileIndex> t =
        rect.x0 == rect.x1 && rect.y0 == rect.y1 ? tile_on_map(game, rect.x0, rect.y0) : std::nullopt;
    if (t && game.map.t[*t].k == TileKind::Drawbridge && game.map.t[*t].o == game.cur_owner) {
        const uint8_t rs = game.map.t[*t].rs;
        uint8_t state = 0;
        std::string_view message = "msg.drawbridge_down";
        // Repeated use leads from down to up, from up to automatic and back to down, that is 0, 1,
        // 2, 0. The 2 bit is tested first, so an automatic bridge goes to down whatever its 1 bit
        // says.
        if ((rs & 2) != 0) {
            state = 0;
            message = "msg.drawbridge_down";
        } else if ((rs & 1) != 0) {
            state = 2;
            message = "msg.drawbridge_auto";
        } else {
            state = 1;
            message = "msg.drawbridge_up";
        }
        set_drawbridge_state(game, *t, state);
        post_message(game, message);
        queue_sound(game, 27);
        return;
    }
    // Anything but a single drawbridge of the acting side is taken as an order to build one.
    build_bridge(game, rect.x0, rect.y0, rect.x1, rect.y1, true);
}

void apply_trap(Game& game, TrapKind kind, TilePoint at) {
    const std::optional<TileIndex> t = tile_on_map(game, at.x, at.y);
    if (!t) return;
    Tile& tile = game.map.t[*t];
    // A tile holds one trap at most: on an occupied tile the call either turns the lock of an
    // installed door or is refused, whatever kind was asked for.
    const auto trap = std::find_if(game.traps.begin(), game.traps.end(), [&](const Trap& p) { return p.tile == *t; });
    if (trap != game.traps.end()) {
        // Only the acting side's own doors answer to its keys.
        if (!is_door_kind(trap->kind) || trap->stage != 3 || tile.o != game.cur_owner) {
            return refuse_with_hint(game, hint_slot::trap_where, "hint.trap_where");
        }
        const bool was_locked = trap->locked;
        trap->locked = !was_locked;
        // The lock is kept both in the trap and on the tile, and the two must change together.
        tile.rs = trap->locked ? 1 : 0;
        post_message(game, was_locked ? "msg.door_unlocked" : "msg.door_locked");
        queue_sound(game, 5);
        return;
    }
    if (tile.k != TileKind::Floor || tile.o != game.cur_owner) {
        return refuse_with_hint(game, hint_slot::trap_where, "hint.trap_where");
    }
    if (!owns_forge(game)) return refuse_with_hint(game, hint_slot::need_forge, "hint.need_forge");
    // The wooden door alone is paid for here, with 3 wood. This comes after the other checks, so a
    // refusal takes nothing.
    if (kind == TrapKind::WoodDoor) {
        if (game.wood + 0.001f < 3.0f) return refuse(game, "msg.no_wood");
        game.wood = std::max(game.wood - 3.0f, 0.0f);
    }

    Trap order;
    order.id = game.next_id;
    game.next_id += 1;
    add_stat(game, StatKind::Traps, 1.0f);
    order.kind = kind;
    order.tile = *t;
    // The trap starts as an order at stage 0; a door answers to its lock and counts as installed
    // from stage 3.
    order.stage = 0;
    order.crate_tile = 0;
    // The doors differ in strength, and the other kinds share 150 hp.
    switch (kind) {
        case TrapKind::WoodDoor: order.hp = 400.0f; break;
        case TrapKind::IronDoor: order.hp = 1100.0f; break;
        case TrapKind::MagicDoor: order.hp = 1600.0f; break;
        default: order.hp = 150.0f; break;
    }
    order.fired = 99.0f;
    game.traps.push_back(order);

    const MapPoint c = tile_center(*t);
    spawn_particles(game, 1, {c.x, c.y, 0.3f}, 4, {80, 80, 90, 255}, 0.3f, 0.5f, 1.6f, 0.2f);
    push_effect(game, 8, {255, 208, 64, 255}, c.x, c.y, c.x, c.y, 0.5f);
    queue_sound(game, 24);
}

}  // namespace bm
