// hover_info: the lines of the panel that tells what lies under the pointer, a unit or a tile.
#include "ui/hover_info.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/lang.h"
#include "base/numeric.h"
#include "model/game.h"
#include "model/unit_kinds.h"
#include "rules/economy.h"
#include "rules/research.h"
#include "rules/tile_changes.h"
#include "rules/wages.h"
#include "ui/creature_overview.h"
#include "ui/hud_state.h"
#include "ui/tools.h"

namespace bm {
namespace {

constexpr Color dwarf_color = unit_color(0.9f, 0.6f, 0.3f);

// An item the trader can sell: `key` is the translation key of its name and `price` the figure the
// panel prints.
struct Offer {
    const char* key;
    float price;
};
// Indexed by the offer number of the trader now present, so the order must match those numbers.
constexpr std::array<Offer, 5> trader_offers = {{
    {"trader.rune", 450}, {"trader.wyrm", 1200}, {"trader.chainbreaker", 900}, {"trader.wood", 250}, {"trader.mana", 200},
}};

// Indexed by the trap's kind and appended to "trap." to form a translation key. The three doors
// must stay last, at 7 to 9, because the door hit points are looked up with the index less 7.
constexpr std::array<const char*, 10> trap_parts = {"spikes", "poison", "fire", "roller", "alarm",
                                                    "mine", "frost", "door_wood", "door_iron", "door_magic"};
// The work each piece needs in the forge, in the order of `trap_parts`; the progress of an ordered
// piece is divided by it.
constexpr std::array<float, 10> trap_forge_work = {40, 60, 75, 80, 25, 70, 60, 35, 70, 110};
// Full hit points of the wooden, iron and magic door, which are kinds 7, 8 and 9.
constexpr std::array<int, 3> door_full_hp = {400, 1100, 1600};

// A tower's figures at level 1, before the level factors of `tower_lines`, and the figures its
// upgrade line shows: `up2` at level 1 and `up3` at level 2.
struct TowerRow {
    const char* key;
    float hp;
    float damage;
    float range;
    int up2;
    int up3;
};
constexpr std::array<TowerRow, 4> tower_rows = {{
    {"tower.arrow", 300, 10, 6, 200, 300},
    {"tower.cannon", 450, 32, 8.5f, 350, 500},
    {"tower.magic", 300, 24, 7, 300, 450},
    {"tower.rune", 1400, 55, 10, 800, 1200},
}};

// Indexed by the numeric value of `Side`, so the order is tied to that enum.
constexpr std::array<const char*, 6> owner_keys = {"owner.none", "owner.player", "owner.hero",
                                                   "owner.rival1", "owner.rival2", "owner.rival3"};
constexpr std::array<const char*, 4> treasure_words = {"res.gold", "res.silver", "res.ruby", "res.diamond"};

std::string num(int64_t v) { return std::to_string(v); }

// Written with the language's decimal mark.
std::string one_decimal(float v) { return decimal_text(static_cast<double>(v), 1); }

std::string kind_name(UnitKind kind) { return tr(unit_kind_info(kind).name); }

// A side beyond the six entries reads as "owner.none" instead of indexing past the table.
std::string owner_text(Side o) {
    const size_t i = static_cast<size_t>(o);
    return tr(i < owner_keys.size() ? owner_keys[i] : owner_keys[0]);
}

// Why the viewer's imps leave the tile unclaimed, as the claim rule the workers use answers it.
// It is asked as the worker holding the tile would ask, so that a worker's booking hides no
// reason. The side's own ground, an ally's and what the imps never claim from its owner (earth,
// water, another master's farm) say nothing: nobody looks there for a claim.
const char* claim_refusal_key(const Game& game, TileIndex i, const Tile& t) {
    switch (claim_refusal(game, i, t.r)) {
    case ClaimRefusal::GroveGround: return "tile.claim_grove";
    case ClaimRefusal::NoOwnGroundBeside: return "tile.claim_no_contact";
    case ClaimRefusal::UnderEnemyTower: return "tile.claim_under_tower";
    // Two different refusals share one text, so the panel does not tell them apart.
    case ClaimRefusal::EnemyNear:
    case ClaimRefusal::Unguarded: return "tile.claim_unguarded";
    // The silent reasons are listed one by one rather than under a default, so a compiler that
    // warns about unhandled enumerators can point out a new one.
    case ClaimRefusal::None:
    case ClaimRefusal::Own:
    case ClaimRefusal::Allied:
    case ClaimRefusal::Kind:
    case ClaimRefusal::Reserved: return nullptr;
    }
    return nullptr;
}

// Adds one line at most: a null key means there is nothing to tell, and the panel stays as it was.
void claim_line(const Game& game, TileIndex i, const Tile& t, std::vector<HoverLine>& out) {
    if (const char* why = claim_refusal_key(game, i, t)) out.push_back({tr(why), hud_color::alarm});
}

// Builds the unit's lines from the general to the particular, with early returns for those who
// need no more: the visiting trader, then heroes, then side 6. What is left gets its job, then
// either the needs, mood and wage of an own creature or what the unit carries.
void unit_lines(const Game& game, const Ent& u, std::vector<HoverLine>& out) {
    // Matched by id, so a unit of the trader kind that is not the current visitor falls through to
    // the ordinary lines.
    if (game.trading.here && game.trading.here->unit == u.id) {
        const uint8_t offer_index = game.trading.here->offer;
        // An offer number outside the table shows the first offer rather than reading past the
        // end.
        const Offer& offer = trader_offers[offer_index < trader_offers.size() ? offer_index : 0];
        out.push_back({kind_name(u.kind), hud_color::gold});
        out.push_back({tr_args("trader.info", {tr(offer.key), num(to_i64(offer.price))}), hud_color::highlight});
        // Rounded up, so the last part of a unit of time still shows as 1: 0.4 left reads 1, not
        // 0.
        out.push_back({tr_args("trader.left", {num(to_i64(std::ceil(game.trading.here->left)))}), hud_color::dim});
        out.push_back({tr("trader.buy"), hud_color::gold});
        return;
    }
    // A name of 0 means the unit has none; the panel then opens with the kind and level line
    // instead.
    if (u.name != 0) {
        std::string name = creature_name(static_cast<uint32_t>(u.kind), u.name, u.level);
        if (name.empty()) name = kind_name(u.kind);
        out.push_back({name, hud_color::gold});
    }
    out.push_back({tr_args("info.level", {kind_name(u.kind), num(u.level)}), u.hero ? hud_color::sky_blue : hud_color::highlight});
    // Rank words are asked for from 1 to 10 only, while the line above shows the level as it is:
    // level 0 takes rank 1, and level 14 takes rank 10.
    const uint32_t rank = u.level == 0 ? 1 : std::min<uint32_t>(u.level, 10);
    out.push_back({tr_args("info.rank", {tr("rank." + num(rank))}), hud_color::gold});
    out.push_back({tr_args("info.hp", {num(to_i64(std::max(u.hp, 0.0f))), num(to_i64(u.max_hp))}), hud_color::green});
    // Gear above 3 keeps the word of 3; gear 0 gets no line.
    if (u.gear > 0) out.push_back({tr("gear." + num(std::min<int>(u.gear, 3))), hud_color::sky_blue});
    if (u.hero) {
        // `captive` is a state, not a flag: 1 is unconscious, 2 carried, and any higher value
        // tortured. A captive hero's lines end here, without a job or the guard or intruder line.
        if (u.captive > 0) {
            const char* key = u.captive == 1 ? "info.unconscious" : u.captive == 2 ? "info.carried" : "info.tortured";
            out.push_back({tr(key), hud_color::alarm});
            return;
        }
        out.push_back({tr(job_text_key(u)), hud_color::text});
        out.push_back({tr(u.guard ? "info.guard" : "info.intruder"), hud_color::sky_blue});
        return;
    }
    // Side 6 has no entry in `owner_keys`; its units are told as neutral dwarves and leave before
    // the job and needs lines.
    if (u.side == 6) {
        out.push_back({tr("info.dwarf"), dwarf_color});
        out.push_back({tr("info.dwarf_neutral"), hud_color::dim});
        return;
    }
    out.push_back({tr(job_text_key(u)), hud_color::text});
    // Own workers, traders and chained creatures are left out on purpose of the needs, mood and
    // wage lines. They take the other branch, so an own worker with a load shows what it carries.
    const bool own = u.side == game.cur_side && u.kind != UnitKind::Worker && u.kind != UnitKind::Trader && !u.chained;
    if (own) {
        const int rest = round_i32(std::clamp(u.energy, 0.0f, 1.0f) * 100.0f);
        // The value runs to 2 where energy runs to 1, hence the half: 2.0 shows 100, 1.0 shows 50,
        // and anything higher stays at 100. A higher value therefore reads as better fed.
        const int food = round_i32(std::clamp(u.hunger * 0.5f, 0.0f, 1.0f) * 100.0f);
        out.push_back({tr_args("info.needs", {num(rest), num(food)}), hud_color::text});
        // Both limits are exclusive: exactly 0.6 is already grumpy, and exactly 0.25 is angry.
        if (u.happy > 0.6f)
            out.push_back({tr_args("info.mood", {tr("mood.happy")}), hud_color::green});
        else if (u.happy > 0.25f)
            out.push_back({tr_args("info.mood", {tr("mood.grumpy")}), hud_color::gold});
        else
            out.push_back({tr_args("info.mood", {tr("mood.angry")}), hud_color::alarm});
        out.push_back({tr_args("info.wage", {num(to_i64(creature_wage(game, u)))}), hud_color::gold});
    } else if (u.carry > 0) {
        out.push_back({tr_args("info.carries", {num(u.carry)}), hud_color::gold});
    }
}

// Tells the tower standing on tile `i`. Without a tower record for that tile it adds nothing, and
// `tile_lines` then leaves out the claim line as well.
void tower_lines(const Game& game, uint64_t i, std::vector<HoverLine>& out) {
    const auto it = std::find_if(game.towers.begin(), game.towers.end(), [&](const Tower& t) { return t.tile == i; });
    if (it == game.towers.end()) return;
    // The remainder keeps the index inside the table whatever the kind's value.
    const TowerRow& row = tower_rows[static_cast<size_t>(it->kind) % tower_rows.size()];
    const uint32_t level = it->level;
    // Levels 1, 2 and 3 take factors 0, 1 and 2. Higher levels stay at the last factor, and level
    // 0 takes it too.
    const size_t f = level == 0 ? 2 : std::min<size_t>(level - 1, 2);
    // Example: a cannon at level 2 shows 450 * 1.4 = 630 full hit points, 32 * 1.5 = 48 damage and
    // a range of 8.5 + 0.75 = 9.25.
    constexpr std::array<float, 3> hp_factor = {1.0f, 1.4f, 1.9f};
    constexpr std::array<float, 3> damage_factor = {1.0f, 1.5f, 2.2f};
    out.push_back({tr_args("info.tower", {tr(row.key), num(level)}), hud_color::highlight});
    out.push_back({tr_args("info.hp", {num(to_i64(it->hp)), num(to_i64(row.hp * hp_factor[f]))}), hud_color::green});
    // Unlike the factors, the range grows with each level without a cap. The level becomes a float
    // before the 1 is taken off, since unsigned arithmetic would wrap at level 0.
    const float range = row.range + 0.75f * (static_cast<float>(level) - 1.0f);
    out.push_back({tr_args("info.tower_stats", {num(round_i32(row.damage * damage_factor[f])), one_decimal(range)}),
                   hud_color::text});
    // Other levels have no upgrade figure in the table, so they get no line.
    if (level == 1 || level == 2)
        out.push_back({tr_args("info.tower_upgrade", {num(level == 1 ? row.up2 : row.up3)}), hud_color::gold});
}

// Adds what a room tile has to say below its title, which `tile_lines` has already pushed. A room
// kind without a case here shows just that title.
void room_lines(const Game& game, const Tile& t, TileKind kind, std::vector<HoverLine>& out) {
    switch (kind) {
    case TileKind::Treasury:
        // The low two bits of `rs` choose the treasure's word, so the index always fits the four
        // entries. An empty treasury tile adds nothing.
        if (t.g > 0) out.push_back({tr_args("treasury.content", {num(t.g), tr(treasure_words[t.rs & 3])}), hud_color::gold});
        break;
    case TileKind::Lair: {
        out.push_back({tr(t.b == 0 ? "lair.free" : "lair.taken"), hud_color::dim});
        const RoomLeft left = creature_room_left(game);
        const int64_t n = static_cast<int64_t>(left.lair + left.aerie);
        // The pace the portals will keep, never one promised while no creature can come.
        const std::optional<float> factor = arrival_period_factor(game);
        if (!factor) {
            out.push_back({tr_args("lair.no_arrivals", {num(n)}), hud_color::alarm});
            // And why: the portal's own refusal, or no portal of the player's yet.
            if (const std::optional<std::string_view> why = arrival_refusal_key(game)) out.push_back({tr(*why), hud_color::dim});
            break;
        }
        // The factor stretches the time between arrivals, so the pace is its inverse: a factor of
        // 2 shows 50 percent, 0.8 shows 125. Green starts at the normal pace of 100.
        const int p = round_i32(100.0f / *factor);
        out.push_back({tr_args("lair.arrivals", {num(n), num(p)}), p >= 100 ? hud_color::green : hud_color::gold});
        break;
    }
    case TileKind::Farm:
        out.push_back({tr_args("farm.food", {num(to_i64(t.f))}), hud_color::green});
        break;
    case TileKind::Library: {
        const std::vector<size_t> next = upcoming_research(game);
        if (next.empty()) {
            // With every tool it can teach known, the library improves the rooms.
            const ResearchStep step = next_research_step(game);
            // No tool left to teach and no room upgrade due: the library has nothing more to work
            // on.
            if (!step.upgrade_due) {
                out.push_back({tr("research.done"), hud_color::dim});
                break;
            }
            const float cost = room_upgrade(step.step).cost;
            // Held at 99, so a step that is still listed never reads as finished: 150 of 200 shows
            // 75, and 200 of 200 shows 99. A cost of 0 takes the 99 directly and avoids a division
            // by zero.
            const float pct = cost > 0.0f ? std::min(game.research / cost * 100.0f, 99.0f) : 99.0f;
            out.push_back({tr_args("research.now", {room_upgrade_name(step.step), num(to_i64(pct))}), hud_color::sky_blue});
            break;
        }
        for (size_t k = 0; k < next.size(); ++k) {
            const ResearchItem& item = research_item(next[k]);
            const std::string name = tool_info(tool_at_slot(item.tool)).name;
            // `game.research` is one running amount that counts towards the first item, so the
            // later ones are listed by name without a percentage.
            if (k == 0) {
                const float pct = item.cost > 0.0f ? std::min(game.research / item.cost * 100.0f, 99.0f) : 99.0f;
                out.push_back({tr_args("research.now", {name, num(to_i64(pct))}), hud_color::sky_blue});
            } else {
                out.push_back({tr_args("research.next", {name}), hud_color::dim});
            }
        }
        break;
    }
    case TileKind::Torture: {
        // Counts living captive heroes in the whole game, not those on this tile, and includes the
        // unconscious and the carried.
        const int64_t prisoners = std::count_if(game.ents.begin(), game.ents.end(),
                                                [](const Ent& e) { return e.hero && e.alive && e.captive > 0; });
        const RoomOfTile room = room_of_tile(TileKind::Torture);
        const uint64_t tiles = game.counts[room.index];
        // The second figure allows one prisoner for every two tiles of the room kind, rounded
        // down: 9 tiles give 4.
        out.push_back({tr_args("info.prison", {num(prisoners), num(static_cast<int64_t>(tiles / 2))}), hud_color::dim});
        break;
    }
    default:
        break;
    }
}

// Tells a tile by what covers it first: unexplored ground, then a trap or door, then a memorial,
// each of which returns early. Otherwise the switch on the tile's kind writes the title and
// details, and the claim reason and the mark follow.
void tile_lines(const Game& game, int32_t x, int32_t y, std::vector<HoverLine>& out) {
    // Bounded by the drawn game's own map, never by the thread's map size.
    const uint64_t w = game.map.w;
    const uint64_t h = game.map.h;
    // The signs are checked before the casts, as a negative coordinate would turn into a huge
    // unsigned one.
    const bool inside = x >= 0 && y >= 0 && static_cast<uint64_t>(x) < w && static_cast<uint64_t>(y) < h;
    if (!inside) return;
    // Tiles are stored row by row: on a map 64 wide, x 3 and y 2 give 64 * 2 + 3 = 131.
    const uint64_t i = w * static_cast<uint64_t>(y) + static_cast<uint64_t>(x);
    // Guards against a tile list shorter than width times height; the reads of `game.map.t` below
    // rely on it.
    if (i >= game.map.t.size()) return;
    // Kept as a lambda because both the unexplored exit and the normal end of the function need
    // this line.
    const auto marked = [&] {
        if (game.map.t[i].m) out.push_back({tr("tile.marked"), hud_color::gold});
    };
    // Sky tiles are told even when unexplored. The `explored` and `sky` lists are bounds-checked
    // on their own; a tile beyond the end of `explored` counts as explored.
    if (i < game.map.explored.size() && !game.map.explored[i] && !(i < game.map.sky.size() && game.map.sky[i])) {
        out.push_back({tr("tile.unexplored"), hud_color::dim});
        marked();
        return;
    }
    // A trap or door hides everything the ground under it would say, including the claim reason
    // and the mark.
    const auto trap = std::find_if(game.traps.begin(), game.traps.end(), [&](const Trap& t) { return t.tile == i; });
    if (trap != game.traps.end()) {
        const size_t k = static_cast<size_t>(trap->kind) % trap_parts.size();
        out.push_back({tr(std::string("trap.") + trap_parts[k]), hud_color::highlight});
        const bool door = is_door_kind(trap->kind);
        std::string line;
        switch (trap->stage) {
        // Progress as a share of the work for that kind: 30 of the 40 that spikes need shows 75.
        case 0: line = tr_args("trap.ordered", {num(to_i64(trap->progress / trap_forge_work[k] * 100.0f))}); break;
        case 1: line = tr("trap.crated"); break;
        case 2: line = tr("trap.carried"); break;
        default:
            // Subtracting 7 turns a door's kind into an index of `door_full_hp`, which holds just
            // for kinds 7 to 9; `door` must be tested first.
            line = door ? tr_args("info.hp", {num(to_i64(std::max(trap->hp, 0.0f))), num(door_full_hp[k - 7])}) : tr("trap.armed");
            break;
        }
        out.push_back({line, trap->stage >= 3 ? hud_color::green : hud_color::gold});
        if (door && trap->stage >= 3) out.push_back({tr(trap->locked ? "trap.locked" : "trap.unlocked"), hud_color::dim});
        return;
    }
    const auto mem = std::find_if(game.memorials.begin(), game.memorials.end(), [&](const Memorial& m) { return m.tile == i; });
    if (mem != game.memorials.end()) {
        out.push_back({tr("tile.memorial"), hud_color::dim});
        out.push_back({tr_args("tile.memorial_info", {creature_name(static_cast<uint32_t>(mem->kind), mem->name, mem->level),
                                                     kind_name(mem->kind), num(mem->level)}),
                       hud_color::text});
        return;
    }
    const Tile& t = game.map.t[i];
    // Remembered so that the end of the function can tell whether the switch added any line.
    const size_t titled = out.size();
    // Pushes a title and one detail line. The title is a key translated here, while the detail
    // must come already translated, since it often carries figures.
    const auto two = [&](const char* a, Color ca, const std::string& b, Color cb) {
        out.push_back({tr(a), ca});
        out.push_back({b, cb});
    };
    switch (t.k) {
    case TileKind::Rock: two("tile.rock", hud_color::dim, tr("tile.indestructible"), hud_color::dim); break;
    case TileKind::Earth:
        if (t.rf)
            two("tile.reinforced", hud_color::highlight, tr("tile.reinforced_info"), hud_color::dim);
        else
            out.push_back({tr("tile.earth"), hud_color::highlight});
        break;
    case TileKind::Gold: two("tile.gold", hud_color::gold, tr_args("tile.gold_amount", {num(t.g)}), hud_color::gold); break;
    case TileKind::Silver: two("tile.silver", hud_color::gold, tr_args("tile.gold_amount", {num(t.g)}), hud_color::gold); break;
    case TileKind::Ruby: two("tile.ruby", hud_color::gold, tr_args("tile.gold_amount", {num(t.g)}), hud_color::gold); break;
    case TileKind::Diamond: two("tile.diamond", hud_color::gold, tr_args("tile.gold_amount", {num(t.g)}), hud_color::gold); break;
    case TileKind::Floor:
        two("tile.floor", hud_color::text, owner_text(t.o), hud_color::dim);
        break;
    case TileKind::Core:
        // The hit points belong to the game, not to the tile. The 2000 is the same full value the
        // top bar divides by, so the two must change together.
        two("tile.core", hud_color::alarm, tr_args("info.hp", {num(to_i64(game.core_hp)), "2000"}), hud_color::alarm);
        break;
    case TileKind::Gate:
        // As with the core, 3000 must agree with the gate's bar and the heart goal's percentage in
        // the HUD.
        two("tile.gate", hud_color::sky_blue, tr_args("info.hp", {num(to_i64(game.gate_hp)), "3000"}), hud_color::sky_blue);
        break;
    case TileKind::Portal:
        two("tile.portal", hud_color::mana, tr(t.o == Side::Player ? "portal.claimed" : "portal.neutral"), hud_color::dim);
        break;
    case TileKind::Water: two("tile.water", hud_color::sky_blue, tr("tile.water_info"), hud_color::dim); break;
    case TileKind::Lava: two("tile.lava", hud_color::alarm, tr("tile.lava_info"), hud_color::dim); break;
    case TileKind::Shard: two("tile.shard", hud_color::alarm, tr("tile.shard_info"), hud_color::dim); break;
    case TileKind::Steel: two("tile.steel", hud_color::highlight, tr("tile.steel_info"), hud_color::dim); break;
    case TileKind::RuneChest: two("tile.rune_chest", hud_color::sky_blue, tr("tile.rune_chest_info"), hud_color::dim); break;
    case TileKind::Grove: two("tile.grove", hud_color::green, tr("tile.grove_info"), hud_color::dim); break;
    case TileKind::Tree: two("tile.tree", hud_color::wood, tr_args("tile.plant_info", {"3"}), hud_color::dim); break;
    case TileKind::Mushroom:
        out.push_back({tr("tile.mushroom"), hud_color::wood});
        // `f` counts down to 0 while the mushroom grows, so the share grown is 1 less `f`: 0.25
        // left shows 75 percent.
        if (t.f <= 0.0f) {
            out.push_back({tr("tile.mushroom_grown"), hud_color::green});
            out.push_back({tr_args("tile.plant_info", {"4"}), hud_color::dim});
        } else {
            out.push_back({tr_args("tile.mushroom_growing", {num(to_i64(std::clamp(1.0f - t.f, 0.0f, 1.0f) * 100.0f))}), hud_color::dim});
        }
        break;
    case TileKind::Obsidian: {
        const auto& cooled = game.bridgework.cooled;
        const auto c = std::find_if(cooled.begin(), cooled.end(), [&](const TileTimer& e) { return e.tile == i; });
        // A tile without a cooling record counts as 0 seconds, which also puts it in the alarm
        // colour below.
        const float secs = c == cooled.end() ? 0.0f : c->t;
        two("tile.obsidian", hud_color::highlight, tr_args("tile.obsidian_info", {num(to_i64(std::ceil(secs)))}),
            secs < 5.0f ? hud_color::alarm : hud_color::dim);
        break;
    }
    case TileKind::Bridge:
    case TileKind::LavaBridge:
        two(t.k == TileKind::Bridge ? "tile.bridge" : "tile.lavabridge", hud_color::highlight, owner_text(t.o), hud_color::dim);
        bridge_tooltip(game, i, out);
        break;
    case TileKind::Drawbridge: {
        two("tile.drawbridge", hud_color::highlight, owner_text(t.o), hud_color::dim);
        // Bit 0 of `rs` says the bridge is up, and bit 1 that it works by itself: a value of 3 is
        // automatic and raised, 1 is raised by hand.
        const bool up = (t.rs & 1) != 0;
        const char* key = (t.rs & 2) != 0 ? (up ? "tile.drawbridge_auto_up" : "tile.drawbridge_auto")
                                          : (up ? "tile.drawbridge_up" : "tile.drawbridge_down");
        out.push_back({tr(key), hud_color::sky_blue});
        bridge_tooltip(game, i, out);
        break;
    }
    case TileKind::Tower: tower_lines(game, i, out); break;
    // These two push no title, so no claim reason follows either; at most the mark is shown.
    case TileKind::ManaSpring:
    case TileKind::Door: break;
    // Every remaining kind is looked up as a room; one that is not a room stays without a title.
    default: {
        const RoomOfTile room = room_of_tile(t.k);
        if (room.is_room) {
            out.push_back({tr(room_key(room.index)), hud_color::highlight});
            room_lines(game, t, t.k, out);
        }
        break;
    }
    }
    // A tile that tells what it is tells why the imps leave it, whatever its kind.
    if (out.size() > titled) claim_line(game, i, t, out);
    marked();
}

}  // namespace

// Adds up to two lines, burning first and then wear, taken from the per-tile records of the bridge
// work. A bridge with neither record adds nothing.
void bridge_tooltip(const Game& game, uint64_t tile, std::vector<HoverLine>& lines) {
    const BridgeWork& bw = game.bridgework;
    if (std::any_of(bw.burning.begin(), bw.burning.end(), [&](const TileTimer& e) { return e.tile == tile; }))
        lines.push_back({tr("tile.bridge_burning"), hud_color::alarm});
    const auto wear = std::find_if(bw.wear.begin(), bw.wear.end(), [&](const TileTimer& e) { return e.tile == tile; });
    // Wear is a fraction shown as a percentage: 0.4 reads 40. A record at 0 is treated like no
    // record.
    if (wear != bw.wear.end() && wear->t > 0.0f)
        lines.push_back({tr_args("tile.bridge_worn", {num(to_i64(wear->t * 100.0f))}), hud_color::gold});
}

// Collects the text and draws nothing itself. The order matters to the HUD, which puts the first
// line in the panel's frame as its title and wraps the others below; an empty result means no
// panel.
std::vector<HoverLine> draw_info_panel(const Game& game, std::optional<size_t> unit,
                                       std::optional<std::pair<int32_t, int32_t>> tile) {
    std::vector<HoverLine> out;
    if (unit) {
        // A unit index past the end of the list gives an empty panel; it does not fall back to the
        // tile.
        if (*unit < game.ents.size()) unit_lines(game, game.ents[*unit], out);
        return out;
    }
    if (tile) tile_lines(game, tile->first, tile->second, out);
    return out;
}

}  // namespace bm
