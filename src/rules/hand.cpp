// hand: the master's hand picking up, dropping and slapping units, sacrifices at the altar,
// buying from the trader, and gold sent to an ally.
#include "rules/hand.h"

#include "base/numeric.h"
#include "model/feedback.h"
#include "model/master_swap.h"
#include "model/stats.h"
#include "model/thread_state.h"
#include "model/unit_kinds.h"
#include "model/units.h"
#include "rules/combat.h"
#include "rules/pushing.h"
#include "rules/spells.h"
#include "rules/traders.h"
#include "rules/treasury.h"
#include "rules/unit_index.h"
#include "world/masters.h"
#include "model/claim_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace bm {

namespace {

// Orders act for the current master, whose `game.hand` is a stack of unit ids: picking up pushes,
// dropping pops the latest. A held unit stays in `game.ents` with `held` set, and its links to
// tiles are cut when it is lifted. Ids are kept instead of indexes, so a drop searches the list
// again and copes with a unit that has died meanwhile. Tiles name a unit by id + 1, which leaves 0
// for no unit. Wherever a unit's position is set here, `note_unit_moved` follows.
constexpr uint8_t fail_sound = 28;

// One recipe: the two kinds in either order give `gift` at `level`, whatever the levels of the
// creatures offered.
struct AltarPair {
    UnitKind a;
    UnitKind b;
    UnitKind gift;
    uint32_t level;
};

constexpr std::array<AltarPair, 4> altar_pairs = {{
    {UnitKind::Ogre, UnitKind::Spider, UnitKind::Gargoyle, 3},
    {UnitKind::Mage, UnitKind::Bat, UnitKind::Owl, 3},
    {UnitKind::Jailer, UnitKind::Priestess, UnitKind::Chainbreaker, 2},
    {UnitKind::Kobold, UnitKind::Cogling, UnitKind::Ogre, 4},
}};

// Gives an index into `game.ents`, good only until that list changes. Dead and already held units
// are not found, so a unit cannot be lifted twice.
std::optional<size_t> free_unit(const Game& game, uint32_t id) {
    for (size_t i = 0; i < game.ents.size(); ++i) {
        const Ent& e = game.ents[i];
        if (e.id == id && e.alive && !e.held) return i;
    }
    return std::nullopt;
}

std::string name_ref(UnitKind kind) { return "@" + std::string(unit_kind_info(kind).name); }

// Side 3 gives "@net.side3".
std::string side_ref(SideIndex side) { return "@net.side" + std::to_string(side); }

// Two springs give 700, none gives 400.
float mana_cap(const Game& game) { return static_cast<float>(game.springs) * 150.0f + 400.0f; }

void refuse_with_hint(Game& game, uint8_t slot, std::string_view key) {
    show_hint(game, slot, key);
    queue_sound(game, fail_sound);
}

// A creature bought from the trader arrives unsettled and goes to register like a newcomer.
void deliver_creature(Game& game, UnitKind kind, uint32_t level, float x, float y) {
    const uint32_t id = spawn_unit(game, kind, false, level, x, y);
    // Guards the changes below: if the last unit is not the one just spawned, some other unit
    // would be sent to register.
    Ent& e = game.ents.back();
    if (e.id != id) return;
    e.settled = false;
    e.job = job_of(JobKind::Register);
    e.timer = 1.0f;
    e.happy = 1.0f;
}

// With too little gold nothing changes and the trader stays. The position comes by value because a
// delivered creature is added to `game.ents`, the list that also holds the trader.
void buy_from_trader(Game& game, const TraderVisit& visit, float x, float y) {
    const TraderOffer& offer = trader_offer(visit.offer);
    if (offer.price > game.gold) {
        post_message(game, "msg.no_gold");
        queue_sound(game, fail_sound);
        return;
    }
    game.gold -= offer.price;
    switch (visit.offer) {
        case 1: deliver_creature(game, UnitKind::Wyrm, 3, x, y); break;
        case 2: deliver_creature(game, UnitKind::Chainbreaker, 4, x, y); break;
        case 3: game.wood += 30.0f; break;
        // Fills mana to the cap instead of adding a fixed amount, so the gain depends on how much
        // was missing.
        case 4: game.mana = mana_cap(game); break;
        default: game.rune_free += 1; break;
    }
    post_message(game, "msg.trader_sold", {MessageArg{"@", offer.key}});
    queue_sound(game, 23);
    trader_leaves(game, TraderFarewell::Silent);
}

bool in_cell(const Tile& t) { return t.k == TileKind::Torture || t.k == TileKind::Prison; }

// Cuts the unit's ties to the map before it goes into the hand. `captive` is left as it was, so a
// caged hero still reads 3 while held, until it is set down.
void take_into_hand(Game& game, size_t index) {
    Ent& unit = game.ents[index];
    const uint32_t key = unit.id + 1;
    const bool caged = unit.captive == 3;
    // A unit with id 7 is looked for as 8. The second link is cleared only for a caged unit and
    // only on cell tiles.
    for (Tile& t : game.map.t) {
        if (t.b == key) t.b = 0;
        if (caged && in_cell(t) && t.r == key) t.r = 0;
    }
    for (Ent& e : game.ents) {
        // Captives this unit was carrying are let go where they are, in state 1 and without a
        // carrier; otherwise they would stay tied to a unit in the hand.
        if (e.carrier == unit.id && e.captive != 0) {
            e.captive = 1;
            e.carrier = 0;
        }
    }
    unit.held = true;
    unit.carrier = 0;
    unit.job = job_none();
    unit.path.clear();
    game.hand.push_back(unit.id);
    queue_sound(game, 21);
}

std::optional<TileIndex> tile_in_map(const Game& game, float x, float y) {
    // Floored, not truncated: x = -0.3 becomes -1 and is refused, where a plain cast would give
    // column 0.
    const int32_t tx = floor_i32(x);
    const int32_t ty = floor_i32(y);
    const MapSize size = map_size();
    if (tx < 0 || ty < 0 || static_cast<uint64_t>(tx) >= size.w || static_cast<uint64_t>(ty) >= size.h) return std::nullopt;
    // Tiles lie row by row: on a map 80 wide, the point (5.7, 2.1) is tile 2 * 80 + 5 = 165.
    const TileIndex t = static_cast<TileIndex>(ty) * size.w + static_cast<TileIndex>(tx);
    if (t >= game.map.t.size()) return std::nullopt;
    return t;
}

bool open_ground(const Tile& t) {
    return is_open_kind(t.k) || (t.k == TileKind::Drawbridge && (t.rs & rs_closed_bit) == 0);
}

// The result points into the constant table, or is null when the two kinds make no recipe. No
// recipe uses one kind twice, so offering the same kind again is another blessing.
const AltarPair* altar_pair(UnitKind first, UnitKind second) {
    for (const AltarPair& p : altar_pairs) {
        if ((p.a == first && p.b == second) || (p.a == second && p.b == first)) return &p;
    }
    return nullptr;
}

// Two different creatures given one after the other make a new one; any other offering is a
// blessing and waits for its partner.
void sacrifice(Game& game, size_t index, float x, float y) {
    Ent& unit = game.ents[index];
    const uint32_t key = unit.id + 1;
    // Kind and level are copied here, ahead of the spawn below, which can move the units in memory
    // and leave `unit` dangling.
    const UnitKind kind = unit.kind;
    const uint32_t level = unit.level;
    unit.x = x;
    unit.y = y;
    note_unit_moved(game, unit);
    unit.held = false;
    for (Tile& t : game.map.t) {
        if (t.b == key) t.b = 0;
        if (t.r == key) t.r = 0;
    }
    // The unit is marked dead but stays in the list, so indexes hold. The blessing below also
    // passes over it for this reason.
    unit.alive = false;
    spell_sparks(game, 20, {255, 80, 60, 255}, x, y);
    spawn_particle_preset(game, 7, {255, 80, 60, 255}, x, y);
    queue_sound_at(game, 10, x, y);

    const std::optional<UnitKind> waiting = game.altar_last;
    // The altar is emptied before the match is tried, so a finished pair leaves nothing waiting.
    // Without a match the new kind replaces the old: Ogre, Mage, Bat gives a blessing, a second
    // blessing, then an Owl from the last two.
    game.altar_last.reset();
    const AltarPair* pair = waiting ? altar_pair(*waiting, kind) : nullptr;
    if (pair) {
        spawn_unit(game, pair->gift, false, pair->level, x, y);
        game.ents.back().happy = 1.0f;
        spawn_particle_preset(game, 7, {200, 120, 255, 255}, x, y);
        push_effect(game, 7, {200, 120, 255, 255}, x, y, x, y, 0.8f);
        post_message(game, "msg.altar_gift", {name_ref(pair->gift)});
        return;
    }
    game.altar_last = kind;
    for (Ent& e : game.ents) {
        if (!e.alive || e.hero || e.side != game.cur_side || e.kind == UnitKind::Worker ||
            e.kind == UnitKind::Trader || e.chained)
            continue;
        e.happy = std::min(e.happy + 0.2f, 1.0f);
    }
    // A level 4 offering adds 60 mana, up to the cap.
    game.mana = std::min(game.mana + 15.0f * static_cast<float>(level), mana_cap(game));
    post_message(game, "msg.altar_blessing", {name_ref(kind)});
}

// Expects a unit whose id has already left the hand, and the tile that contains the point.
void set_down(Game& game, Ent& unit, TileIndex tile, float x, float y) {
    unit.held = false;
    unit.x = x;
    unit.y = y;
    note_unit_moved(game, unit);
    unit.job = job_none();
    unit.think = 0.0f;
    unit.path.clear();
    // The rest concerns prisoners: `pick_up` lifts a hero only when it is captive.
    if (!unit.hero) return;
    unit.carrier = 0;
    unit.torture_t = 0.0f;
    Tile& t = game.map.t[tile];
    // A cell with no unit linked locks the hero in: healed to full, moved to the tile's centre and
    // linked by id + 1. An occupied cell or other ground leaves it in state 1.
    if (in_cell(t) && t.b == 0) {
        const MapPoint c = tile_center(tile);
        unit.captive = 3;
        unit.hp = unit.max_hp;
        unit.x = c.x;
        unit.y = c.y;
        note_unit_moved(game, unit);
        t.b = unit.id + 1;
        note_claim(game, tile);
        queue_sound_at(game, 32, x, y);
        return;
    }
    unit.captive = 1;
}

void drive_on(Game& game, Ent& unit) {
    unit.boost = 15.0f;
    // Costs 5 % of full hit points but stops at 1: with 4 of 100 left, 4 - 5 is raised to 1, so
    // this slap does not kill.
    unit.hp = std::max(unit.hp - 0.05f * unit.max_hp, 1.0f);
    unit.happy -= 0.04f;
    unit.flash = 0.15f;
    if (unit.job.kind == JobKind::Sleep) unit.job = job_none();
    spell_sparks(game, 8, {255, 230, 140, 255}, unit.x, unit.y);
    push_effect(game, 2, {255, 230, 140, 255}, unit.x, unit.y, unit.x, unit.y, 0.3f);
    queue_sound_at(game, 34, unit.x, unit.y);
    if (game.script) game.script->events.push_back(ScriptEvent{ScriptEventKind::Slap, {}});
    add_stat(game, StatKind::Slaps, 1.0f);
}

// Works by index and reads the unit anew after the push, which may kill it.
void punch(Game& game, size_t index) {
    const Ent& unit = game.ents[index];
    if (unit.captive != 0) return;
    if (!owned_by_current(game, unit.x, unit.y)) {
        refuse_with_hint(game, hint_slot::punch_where, "hint.punch_where");
        return;
    }
    // The half-second wait is kept in the game, not on the unit, so switching targets does not get
    // round it. A refused punch does not start it.
    if (game.time < game.punch_ready) return;
    game.punch_ready = game.time + 0.5f;
    game.ents[index].stun = 1.0f;
    push_unit(game, index, -0.8f * game.ents[index].face, 0.0f);
    const Ent& after = game.ents[index];
    push_effect(game, 2, {255, 255, 255, 255}, after.x, after.y, after.x, after.y, 0.3f);
    // A unit killed by the push gets the sound but no slap damage.
    if (!after.alive) {
        queue_sound_at(game, 35, after.x, after.y);
        return;
    }
    push_effect(game, 7, {255, 200, 120, 255}, after.x, after.y, after.x, after.y, 0.4f);
    queue_sound_at(game, 35, after.x, after.y);
    apply_slap_damage(game, index);
}

bool is_rival_side(SideIndex s) { return s >= 2 && s <= 4; }

}  // namespace

void pick_up(Game& game, uint32_t id) {
    const std::optional<size_t> found = free_unit(game, id);
    // Comes before the test for a found unit, so a full hand gives the hint even for an unknown
    // id, and it also holds up buying from the trader.
    if (game.hand.size() >= hand_capacity) {
        show_hint(game, hint_slot::hand_full, "hint.hand_full");
        return;
    }
    if (!found) return;
    const Ent& unit = game.ents[*found];
    // Asked before the side checks, so picking up the trader buys the offer instead of lifting it.
    if (game.trading.here && game.trading.here->unit == id) {
        buy_from_trader(game, *game.trading.here, unit.x, unit.y);
        return;
    }
    // Units of rival or neutral sides are passed over silently, while a hero is judged by
    // captivity and by whose ground it stands on.
    if (!unit.hero && (is_rival_side(unit.side) || unit.side == neutral_side)) return;
    if (unit.hero) {
        const bool prisoner = unit.captive == 1 || unit.captive == 3;
        if (!prisoner || !owned_by_current(game, unit.x, unit.y)) {
            refuse_with_hint(game, hint_slot::pickup_prisoner_where, "hint.pickup_prisoner_where");
            return;
        }
    }
    take_into_hand(game, *found);
}

void drop_held(Game& game, float x, float y) {
    // A point that is not a number lies on no tile; setting a unit down there would lose it.
    if (game.hand.empty() || !std::isfinite(x) || !std::isfinite(y)) return;
    const std::optional<TileIndex> tile = tile_in_map(game, x, y);
    if (!tile) return;
    const Tile& t = game.map.t[*tile];
    // Refused before the hand is popped, so the unit stays held and can be dropped elsewhere.
    if (t.o != game.cur_owner || !open_ground(t)) {
        refuse_with_hint(game, hint_slot::drop_where, "hint.drop_where");
        return;
    }
    const uint32_t id = game.hand.back();
    game.hand.pop_back();
    // An id whose unit is gone (burnt while held by another master's hand) is simply let go.
    std::optional<size_t> index;
    for (size_t i = 0; i < game.ents.size(); ++i) {
        if (game.ents[i].id == id && game.ents[i].alive) {
            index = i;
            break;
        }
    }
    if (!index) return;
    // Heroes are not sacrificed; on the altar they are set down like anywhere else.
    if (t.k == TileKind::Altar && !game.ents[*index].hero) {
        sacrifice(game, *index, x, y);
    } else {
        set_down(game, game.ents[*index], *tile, x, y);
    }
    // Uses the drop point, since by now the unit may be dead or moved to a cell's centre.
    spawn_particles(game, 1, {x, y, 0.3f}, 4, {80, 80, 90, 255}, 0.3f, 0.5f, 1.6f, 0.2f);
    push_effect(game, 3, {112, 96, 80, 255}, x, y, x, y, 0.5f);
    queue_sound_at(game, 22, x, y);
}

void slap(Game& game, uint32_t id) {
    const std::optional<size_t> found = free_unit(game, id);
    if (!found) return;
    Ent& unit = game.ents[*found];
    if (!unit.hero && unit.side == neutral_side) return;
    // Sides that are neither rival nor neutral are driven on if listed below, otherwise nothing
    // happens. Heroes of any side and rival units fall through to the punch.
    if (!unit.hero && !is_rival_side(unit.side)) {
        if (unit.side == player_side || unit.side == hero_side || unit.side == 5) drive_on(game, unit);
        return;
    }
    punch(game, *found);
}

void send_gold(Game& game, SideIndex to, uint32_t amount) {
    const SideIndex giver = game.cur_side;
    if (to == giver || !waiting_master(game, to) || !are_allied(game, giver, to)) return;
    const auto out = [&](SideIndex s) { return std::find(game.out_sides.begin(), game.out_sides.end(), s) != game.out_sides.end(); };
    if (out(giver) || out(to)) return;
    // With 250.7 gold and 300 asked for, 250 is sent. An amount of 0 ends in the refusal below.
    const float sent = std::min(std::floor(game.gold), static_cast<float>(amount));
    if (!(sent >= 1.0f)) {
        post_message(game, "msg.gold_none");
        queue_sound(game, fail_sound);
        return;
    }
    // `game.gold` belongs to the current master, so the ally must be current while gold is added,
    // and the giver again before paying. No return may come between the two switches.
    switch_master(game, to);
    const float received = std::floor(add_gold(game, sent));
    if (received >= 1.0f) {
        post_message(game, "msg.gold_received", {std::to_string(sat_cast<int64_t>(received)), side_ref(giver)});
        queue_sound(game, 23);
    }
    switch_master(game, giver);
    if (received >= 1.0f) {
        // The giver pays what was received, not what was offered: if 250 is sent and 100 fits, 100
        // is taken. Below one whole coin nothing is charged.
        game.gold -= received;
        post_message(game, "msg.gold_sent", {std::to_string(sat_cast<int64_t>(received)), side_ref(to)});
        queue_sound(game, 4);
        return;
    }
    post_message(game, "msg.gold_full", {side_ref(to)});
    queue_sound(game, fail_sound);
}

}  // namespace bm
