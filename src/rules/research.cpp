// research: the research order, room upgrades, tool unlocks, and the forge's traps and gear.
#include "rules/research.h"

#include <algorithm>
#include <bit>
#include <array>
#include <string_view>

#include "base/numeric.h"
#include "model/feedback.h"
#include "model/ground_side.h"
#include "model/names.h"
#include "model/unit_kinds.h"
#include "rules/wages.h"
#include "rules/traps.h"

namespace bm {
namespace {

// Turns research points and forge work into tools, room levels, traps and gear. add_research
// gathers points and research_step spends them, on the first open tool of this table and, once
// none is open, on the next room upgrade. forge_step gives its work to a waiting trap before gear,
// and trap_upkeep drops void orders and runs the traps' timers. The known and researchable lists
// set by tool_unlocks_for decide what is open. Each row holds a tool slot and its cost, and the
// order of the rows counts, not the price.
constexpr std::array<ResearchItem, research_item_count> research_order = {{
    {5, 200.0f},  {10, 250.0f}, {34, 250.0f}, {21, 300.0f}, {22, 250.0f}, {29, 250.0f},
    {32, 300.0f}, {15, 400.0f}, {42, 300.0f}, {12, 450.0f}, {40, 450.0f}, {26, 300.0f},
    {35, 400.0f}, {11, 500.0f}, {13, 550.0f}, {23, 500.0f}, {30, 500.0f}, {33, 550.0f},
    {18, 550.0f}, {43, 550.0f}, {41, 600.0f}, {16, 650.0f}, {36, 600.0f}, {24, 650.0f},
    {25, 650.0f}, {37, 700.0f}, {19, 700.0f}, {47, 700.0f}, {28, 800.0f}, {48, 800.0f},
    {38, 850.0f}, {27, 900.0f}, {39, 950.0f}, {44, 900.0f}, {31, 1100.0f}, {50, 900.0f},
}};

// Rows are room index, level reached and cost. All the level 2 rows come before the level 3 rows,
// so each room passes through 2 first; research_step also relies on the first eight being level 2.
constexpr std::array<RoomUpgradeStep, room_upgrade_count> upgrade_order = {{
    {1, 2, 500.0f},  {2, 2, 500.0f},  {0, 2, 550.0f},  {4, 2, 600.0f},
    {3, 2, 600.0f},  {8, 2, 650.0f},  {6, 2, 650.0f},  {7, 2, 650.0f},
    {1, 3, 1000.0f}, {2, 3, 1000.0f}, {0, 3, 1100.0f}, {4, 3, 1200.0f},
    {3, 3, 1200.0f}, {8, 3, 1300.0f}, {6, 3, 1300.0f}, {7, 3, 1300.0f},
}};

// The campaign mission from which each tool slot is known without research. The position is the
// slot number, so an entry put in the middle would shift all those after it.
constexpr std::array<uint8_t, tool_slot_count> thresholds = {
    0, 0, 0,  0,  0,  2,  5,                   // dig, hand, treasury, lair, farm, training, library
    0, 0, 3,  5,  0,  8,  12,                  // sell, flag, lightning, heal, summon, torture, temple
    3, 7, 12, 1,  8,  17, 0,  7,               // towers, bridge, aerie, steel, rune, forge
    7, 10, 12, 12, 7, 16, 16, 7, 10, 16,       // forge items
    9, 13, 6, 10, 14, 17, 19, 22,              // spells
    9, 13, 6, 11, 18,                          // prison, graveyard, guardpost, arena, altar
    0, 0, 17, 16, 7, 13, 17,                   // orders, drawbridge, freeze, wall, ram, catapult
};

// Must keep the slot order of thresholds. For room slots the id is also the end of the room's key,
// which tool_name_ref depends on.
constexpr std::array<const char*, tool_slot_count> slot_ids = {
    "dig",       "hand",      "treasury",   "lair",      "farm",      "training",     "library",
    "sell",      "flag",      "lightning",  "heal",      "summon",    "torture",      "temple",
    "arrow",     "cannon",    "magic",      "bridge",    "aerie",     "steel",        "rune",
    "forge",     "spikes",    "poison",     "fire",      "roller",    "alarm",        "mine",
    "frost",     "door_wood", "door_iron",  "door_magic", "eye",      "cavein",       "haste",
    "stoneskin", "goldrain",  "invisible",  "plague",    "quake",     "prison",       "graveyard",
    "guardpost", "arena",     "altar",      "order_attack", "order_guard", "drawbridge", "freeze",
    "wall",      "ram",       "catapult",
};

// Ordered by room index, the same index that room_level uses, not by tool slot.
constexpr std::array<const char*, room_kind_count> room_keys = {
    "room.treasury", "room.lair",  "room.farm",      "room.training", "room.library",
    "room.torture",  "room.temple", "room.aerie",    "room.forge",    "room.prison",
    "room.graveyard", "room.guardpost", "room.arena", "room.altar",
};

// The slots that build rooms, fourteen in all, one for each entry of room_keys.
constexpr bool is_room_slot(size_t slot) {
    return (slot >= 2 && slot <= 6) || slot == 12 || slot == 13 || slot == 18 || slot == 21 ||
           (slot >= 40 && slot <= 44);
}

// Forge work a trap of each kind takes, in TrapKind order.
constexpr std::array<float, 10> trap_make_time = {40, 60, 75, 80, 25, 70, 60, 35, 70, 110};
// Same order as trap_make_time, since forge_step uses one index for both.
constexpr std::array<const char*, 10> trap_ids = {"spikes", "poison", "fire",      "roller",    "alarm",
                                                  "mine",   "frost",  "door_wood", "door_iron", "door_magic"};

// Gear levels 1-3: forge work and gold per piece, and the strength factor by gear worn.
constexpr std::array<float, 3> gear_work_cost = {40.0f, 70.0f, 110.0f};
constexpr std::array<float, 3> gear_gold_cost = {60.0f, 140.0f, 280.0f};

constexpr Rgba forge_colour = {255, 192, 64, 255};

// Open means not yet known but allowed. A slot beyond either list is not open, so with empty lists
// there is nothing to research.
bool is_open_item(const Game& game, const ResearchItem& item) {
    size_t slot = item.tool;
    if (slot >= game.known.size() || slot >= game.researchable.size()) return false;
    return !game.known[slot] && game.researchable[slot];
}

// A room missing from the list counts as level 1, so a short or empty list is valid.
uint8_t room_level_of(const std::vector<uint8_t>& levels, size_t room) {
    return room < levels.size() ? levels[room] : 1;
}

// Gives out the stock from the best level down, each piece to a creature wearing something lower.
// A creature given level 3 is thus no longer a candidate for the lower pieces, and the gear it
// wore before does not return to the stock.
void hand_out_gear(Game& game) {
    size_t top = std::min<size_t>(game.gear_stock.size(), 3);
    for (size_t g = top; g >= 1; --g) {
        while (game.gear_stock[g - 1] > 0) {
            // Highest level first, then most hit points; the last in unit order among equals.
            std::optional<size_t> best;
            for (size_t i = 0; i < game.ents.size(); ++i) {
                const Ent& e = game.ents[i];
                if (!is_own_creature(game, e) || e.gear >= g) continue;
                if (best) {
                    const Ent& b = game.ents[*best];
                    // Hit points are compared as whole numbers, so 100.2 and 100.9 are equal and
                    // the later unit wins.
                    int64_t bh = sat_cast<int64_t>(b.max_hp), eh = sat_cast<int64_t>(e.max_hp);
                    if (e.level < b.level || (e.level == b.level && eh < bh)) continue;
                }
                best = i;
            }
            // Nobody can use this level, so its pieces stay in stock and the next lower level is
            // tried.
            if (!best) break;
            Ent& e = game.ents[*best];
            game.gear_stock[g - 1] -= 1;
            // Taken before e.gear changes, as it needs the old factor. Scaling both values keeps
            // the share of health: with a ratio of 1.2, 50 of 100 becomes 60 of 120.
            float ratio = gear_factor(static_cast<uint8_t>(g)) / gear_factor(e.gear);
            e.hp *= ratio;
            e.max_hp *= ratio;
            e.gear = static_cast<uint8_t>(g);
            push_effect(game, 7, forge_colour, e.x, e.y, 0.0f, 0.0f, 0.6f);
            post_message(game, "msg.gear_given",
                         {"@gear." + std::to_string(g), kind_ref(e.kind)});
        }
    }
}

}  // namespace

// The position is not checked; upcoming_research yields valid ones.
const ResearchItem& research_item(size_t position) { return research_order[position]; }
const RoomUpgradeStep& room_upgrade(size_t step) { return upgrade_order[step]; }
uint32_t tool_threshold(size_t slot) { return thresholds[slot]; }
const char* room_key(size_t room) { return room_keys[room]; }

// Builds a reference to a name, not the text. Slot 3 gives the parts @room. and lair, slot 9 gives
// @tool., lightning and .name.
MessageArg tool_name_ref(size_t slot) {
    if (is_room_slot(slot)) return MessageArg{"@room.", slot_ids[slot]};
    MessageArg arg{"@tool.", slot_ids[slot]};
    constexpr std::string_view name = ".name";
    // The ending is copied into the argument's own storage without a terminator, so own_size has
    // to be set with it.
    std::copy(name.begin(), name.end(), arg.own.begin());
    arg.own_size = static_cast<uint8_t>(name.size());
    return arg;
}

float room_level_factor(const std::vector<uint8_t>& levels, TileKind kind) {
    RoomOfTile room = room_of_tile(kind);
    if (!room.is_room || room.index >= levels.size()) return 1.0f;
    int level = levels[room.index];
    // Each level above the first adds a quarter: level 3 gives 1.5. A stored 0 counts like level
    // 1.
    return 1.0f + 0.25f * static_cast<float>(std::max(level - 1, 0));
}

// An empty step means either that a tool is still open or that nothing is left at all; callers
// that need to know which look through research_order themselves.
ResearchStep next_research_step(const Game& game) {
    // Tools come first: no upgrade while any tool is left to research.
    if (game.known.empty()) return {};
    for (const ResearchItem& item : research_order)
        if (is_open_item(game, item)) return {};
    for (size_t s = 0; s < upgrade_order.size(); ++s)
        if (room_level_of(game.room_level, upgrade_order[s].room) < upgrade_order[s].level)
            return {true, static_cast<uint32_t>(s)};
    return {};
}

// Points are kept only while something can be bought with them; once all is researched they are
// dropped. Nothing is bought here.
void add_research(Game& game, float points) {
    for (const ResearchItem& item : research_order) {
        if (is_open_item(game, item)) {
            game.research += points;
            return;
        }
    }
    if (next_research_step(game).upgrade_due) game.research += points;
}

// True for an open tool anywhere in the order, not just for the next one.
bool research_can_teach(const Game& game, size_t slot) {
    return std::any_of(research_order.begin(), research_order.end(),
                       [&](const ResearchItem& item) { return item.tool == slot && is_open_item(game, item); });
}

// Positions in research_order, at most four; the first is the tool research_step will buy next.
std::vector<size_t> upcoming_research(const Game& game) {
    std::vector<size_t> out;
    for (size_t i = 0; i < research_order.size() && out.size() < 4; ++i)
        if (is_open_item(game, research_order[i])) out.push_back(i);
    return out;
}

// Resets both lists and the points. In the campaign a tool is known from its threshold on and can
// be researched up to four missions earlier: with threshold 12 it is closed on mission 7, open to
// research on 8 and known on 12.
void tool_unlocks_for(Game& game, UnlockMode mode, uint32_t mission) {
    game.known.assign(tool_slot_count, false);
    game.researchable.assign(tool_slot_count, true);
    if (mode == UnlockMode::Campaign) {
        for (size_t k = 0; k < tool_slot_count; ++k) {
            game.known[k] = thresholds[k] <= mission;
            // Rune towers come only from rune chests, never from research.
            game.researchable[k] = k != 20 && uint64_t{thresholds[k]} <= uint64_t{mission} + 4;
        }
    } else {
        // Slot 5 is not in this list, which makes it the first thing researched, as it heads
        // research_order.
        for (size_t k : {0, 1, 2, 3, 4, 6, 7, 8, 9, 14, 17, 20, 45, 46, 49}) game.known[k] = true;
    }
    game.research = 0.0f;
}

void forge_step(Game& game) {
    float w = game.forge_work;
    // The work is taken out at once, so whatever a return below leaves unused is not carried into
    // the next step.
    game.forge_work = 0.0f;

    // A trap waiting to be made takes all the forge's work.
    for (Trap& trap : game.traps) {
        if (trap.stage != 0) continue;
        size_t kind = static_cast<size_t>(trap.kind);
        // An unknown kind falls back to the first entry, here and in the message below.
        float make = kind < trap_make_time.size() ? trap_make_time[kind] : trap_make_time[0];
        trap.progress += w;
        if (trap.progress >= make) {
            // Spreads the crates over the forges by trap id: with 3 forge tiles, id 7 skips one
            // and takes the second in map order. The lower bound of 1 avoids a division by zero.
            uint64_t n = std::max<uint64_t>(game.counts[8], 1);
            uint64_t skip = trap.id % n;
            std::optional<size_t> forge;
            for (size_t i = 0; i < game.map.t.size(); ++i) {
                const Tile& t = game.map.t[i];
                if (t.k != TileKind::Forge || t.o != game.cur_owner) continue;
                if (skip == 0) {
                    forge = i;
                    break;
                }
                --skip;
            }
            if (forge) {
                trap.stage = 1;
                trap.crate_tile = *forge;
                auto [cx, cy] = tile_center(*forge);
                push_effect(game, 7, forge_colour, cx, cy, 0.0f, 0.0f, 0.6f);
                queue_sound_at(game, 5, cx, cy);
                post_message(game, "msg.trap_made",
                             {MessageArg{"@trap.", kind < trap_ids.size() ? trap_ids[kind] : trap_ids[0]}});
            } else {
                // No forge tile to put the crate on: the finished trap waits.
                trap.progress = make;
            }
        }
        // Reached for the first trap at stage 0 whether or not it was finished, so one trap is
        // worked on per step and gear gets nothing meanwhile.
        return;
    }

    // Gear: the best level the side's tools allow, while someone can still wear better.
    size_t top = 1;
    // A list too short to hold slot 31 counts as everything allowed. The size test must stay
    // first, as it also guards the lookup of slot 19 below.
    if (game.known.size() < 32 || game.known[31])
        top = 3;
    else if (game.known[19])
        top = 2;
    if (game.gear_stock.size() >= top && game.gear_stock[top - 1] > 0) return;
    // With no work to add, not enough to make a piece and nothing in stock to hand out, the step
    // changes nothing whoever could wear better: the units are not looked at.
    const float worked = game.gear_work + w;
    const size_t stocked = std::min<size_t>(game.gear_stock.size(), 3);
    // Comparing bits asks whether the sum would change the stored value at all; work too small to
    // alter the float counts as none.
    if (std::bit_cast<uint32_t>(worked) == std::bit_cast<uint32_t>(game.gear_work) &&
        !(worked >= gear_work_cost[top - 1] && game.gold >= gear_gold_cost[top - 1]) &&
        std::none_of(game.gear_stock.begin(), game.gear_stock.begin() + static_cast<std::ptrdiff_t>(stocked),
                     [](auto n) { return n > 0; }))
        return;
    const bool wanted = std::any_of(game.ents.begin(), game.ents.end(),
                                    [&](const Ent& e) { return is_own_creature(game, e) && e.gear < top; });
    if (!wanted) return;
    // Added only after the checks above, so no work is saved up while nobody could wear better.
    game.gear_work += w;
    if (game.gear_work >= gear_work_cost[top - 1] && game.gold >= gear_gold_cost[top - 1]) {
        // Work beyond the cost is kept: 75 at level 1 leaves 35. One piece at most is made per
        // step, and only when the gold is there too.
        game.gear_work -= gear_work_cost[top - 1];
        game.gold -= gear_gold_cost[top - 1];
        // The stock may be shorter than three levels, so it is filled up before the entry is
        // raised.
        if (game.gear_stock.size() < 3) game.gear_stock.resize(3, 0);
        game.gear_stock[top - 1] += 1;
    }
    hand_out_gear(game);
}

// Void orders are removed first, so that they are neither timed nor handed to update_traps.
void trap_upkeep(Game& game) {
    // An unbuilt trap stays while its target tile is still floor of a side in play with a
    // master; once the ground is lost the order is void. Installed traps always stay.
    auto owner_has_master = [&](Side owner) {
        // These two owners stand for no master and are turned away before being converted to a
        // side.
        if (owner == Side::None || owner == Side::Hero) return false;
        const SideIndex side = side_of_owner(owner);
        if (side == game.cur_side) return true;
        for (const MasterState& m : game.masters)
            if (m.side == side) return true;
        return false;
    };
    std::erase_if(game.traps, [&](const Trap& trap) {
        // Must come first: an installed trap is kept without a look at its tile.
        if (trap.stage >= 3) return false;
        if (trap.tile >= game.map.t.size()) return true;
        const Tile& t = game.map.t[trap.tile];
        return !(t.k == TileKind::Floor && owner_has_master(t.o));
    });
    for (Trap& trap : game.traps) {
        // Both run for every remaining trap whatever its stage; cd is not held at zero and may go
        // below it.
        trap.cd -= 0.02f;
        trap.fired += 0.02f;
    }
    update_traps(game);
}

// Buys at most one thing per call, and points beyond the cost stay for the next.
void research_step(Game& game) {
    ResearchStep next = next_research_step(game);
    if (next.upgrade_due) {
        const RoomUpgradeStep& row = upgrade_order[next.step];
        if (game.research < row.cost) return;
        game.research -= row.cost;
        // New entries start at level 1, which is what room_level_of assumes for missing ones.
        if (game.room_level.size() < room_kind_count) game.room_level.resize(room_kind_count, 1);
        game.room_level[row.room] = row.level;
        auto& ups = game.map.upgrades;
        // The old entry goes before the new one is added, so the map keeps one level for each side
        // and room.
        std::erase_if(ups, [&](const RoomUpgrade& u) { return u.side == game.cur_side && u.room == row.room; });
        ups.push_back({game.cur_side, static_cast<uint8_t>(row.room), row.level});
        post_message(game, "msg.room_upgraded",
                     {MessageArg{"@", room_keys[row.room]}, next.step < 8 ? "II" : "III"});
        queue_sound(game, 20);
        return;
    }
    for (const ResearchItem& item : research_order) {
        if (!is_open_item(game, item)) continue;
        if (game.research >= item.cost) {
            game.research -= item.cost;
            game.known[item.tool] = true;
            post_message(game, "msg.researched", {tool_name_ref(item.tool)});
            queue_sound(game, 20);
        }
        // Leaves after the first open tool even when it is too dear: 300 points wait for slot 12
        // at 450 and do not go to slot 26 at 300, which comes later.
        return;
    }
}

}  // namespace bm
