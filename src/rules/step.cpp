// step: the fixed-step driver, the one place where simulation time advances.
#include "rules/step.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "base/rng.h"
#include "model/feedback.h"
#include "model/master_swap.h"
#include "model/room_counts.h"
#include "model/thread_state.h"
#include "world/masters.h"
#include "rules/command_apply.h"
#include "rules/commands.h"
#include "rules/demo.h"
#include "rules/economy.h"
#include "rules/hash.h"
#include "rules/script_run.h"
#include "rules/spells.h"
#include "rules/step_room.h"
#include "rules/towers.h"
#include "rules/traps.h"
#include "rules/treasury.h"
#include "rules/units.h"
#include "rules/power.h"
#include "rules/world_step.h"
#include "model/claim_list.h"
#include "model/map_ledger.h"

namespace bm {
namespace {

// Drives the simulation: commands go in first, then a loop of steps moves either the match or the
// demo. One master at a time is the acting one inside Game while the others wait in game.masters,
// so work for a side starts by swapping its master in, and the viewer's master is swapped back
// afterwards. In a match step the farms grow and the rooms are counted, the masters take their
// turns and the world follows. Treasuries, mission script and statistics come after that, in this
// order.
bool is_out(const Game& game, SideIndex side) {
    return std::find(game.out_sides.begin(), game.out_sides.end(), side) != game.out_sides.end();
}

// Looks among the waiting masters, where the acting one isn't found, so callers compare with
// cur_side as well.
bool has_waiting_master(const Game& game, SideIndex side) {
    for (const MasterState& m : game.masters)
        if (m.side == side) return true;
    return false;
}

// Makes no test that the side has a waiting master: callers check that first or take the side from
// master_side_list.
void swap_in(Game& game, SideIndex side) {
    if (side != game.cur_side) switch_master(game, side);
}

// Does nothing when the viewer's side has no waiting master; whichever master acted last then
// stays in place.
void swap_viewer_back(Game& game) {
    if (game.viewer_side != game.cur_side && has_waiting_master(game, game.viewer_side))
        switch_master(game, game.viewer_side);
}

void apply_commands(Game& game, const std::vector<Command>& commands) {
    for (const Command& cmd : commands) {
        SideIndex s = cmd.side;
        // A command from a side without any master is dropped here, before swap_in could ask for a
        // record that isn't there.
        if (s != game.cur_side && !has_waiting_master(game, s)) continue;
        if (is_out(game, s)) continue;
        swap_in(game, s);
        apply_command(game, cmd);
        mark_command(game, cmd.act, s);
        // Swapping back after each command, not once at the end, lets the next one start with the
        // viewer's master acting, whoever issued the last.
        swap_viewer_back(game);
    }
}

// Farm levels of every master by owner code; tiles of other owners grow at the base rate.
std::array<float, side_count> farm_rates(const Game& game) {
    // Levels 0 and 1, or a list too short to hold index 2, give the factor 1. Level 3 gives 1 +
    // 0.25 * 2 = 1.5, which makes a rate of 0.03.
    auto factor_of = [](const std::vector<uint8_t>& levels) {
        if (levels.size() < 3) return 1.0f;
        return 1.0f + 0.25f * static_cast<float>(std::max(int{levels[2]} - 1, 0));
    };
    std::array<float, side_count> rates;
    std::array<bool, side_count> set{};
    // Filled before any master is looked at, so an owner code without a master keeps the base
    // rate.
    rates.fill(0.02f);
    // The acting master first, then the waiting ones in list order: the first master of an owner decides.
    auto put = [&](Side owner, float rate) {
        const size_t o = static_cast<size_t>(owner);
        if (owner == Side::None || o >= rates.size() || set[o]) return;
        rates[o] = rate;
        set[o] = true;
    };
    put(owner_of_side(game.cur_side), 0.02f * factor_of(game.room_level));
    for (const MasterState& m : game.masters) put(owner_of_side(m.side), 0.02f * factor_of(m.room_level));
    return rates;
}

// Grows the farms and takes the census of rooms the masters' steps use, with the room tiles and
// the claimed tiles listed for the unit step, all from the lists kept over the map.
RoomCensus grow_farms_counting_rooms(Game& game) {
    const std::array<float, side_count> rates = farm_rates(game);
    // Must come before the loops below, which read the ledger's room, claimed and farm lists.
    MapLedger& ledger = update_map_ledger(game.map);
    begin_room_tile_lists(game.map.t);
    RoomTileLists& rooms = room_tile_lists();
    for (size_t r = 0; r < rooms.tiles.size(); ++r) {
        std::vector<TileIndex>& list = rooms.tiles[r];
        const std::vector<TileIndex>& kept = ledger.rooms[r];
        // Copies into the list instead of replacing it, so the capacity reserved earlier is used
        // again and no allocation is needed while it suffices.
        list.assign(kept.begin(), kept.end());
    }
    begin_claim_list(game.map.t);
    std::vector<TileIndex>& claims = claim_list().tiles;
    // Tiles no longer claimed leave the kept list here, the claimed ones go to the step's list.
    size_t kept = 0;
    // Compacts the list in place: kept never runs ahead of the element being read, so no unread
    // entry is overwritten. The resize has to wait until the loop is over, as it would cut the
    // list being walked.
    for (TileIndex i : ledger.claimed) {
        const Tile& t = game.map.t[i];
        if (t.r == 0 && t.b == 0) {
            // The flag goes together with the list entry; if it stayed set, it would speak for a
            // tile the list no longer holds.
            ledger.in_claimed[i] = 0;
            continue;
        }
        ledger.claimed[kept++] = i;
        claims.push_back(i);
    }
    ledger.claimed.resize(kept);
    Tile* tiles = game.map.t.data();
    for (TileIndex i : ledger.farms) {
        Tile& t = tiles[i];
        const size_t o = static_cast<size_t>(t.o);
        const float rate = o < rates.size() ? rates[o] : 0.02f;
        // At the base rate a step adds 0.02 / 18, about 0.0011, so a farm goes from 0 to the cap
        // of 3 in some 2700 steps, or 54 seconds. At level 3 it takes about 1800 steps, or 36
        // seconds.
        t.f = std::min(t.f + rate / 18.0f, 3.0f);
    }
    return ledger.census;
}

// Whether a census taken now would equal `census`: checked in debug builds after every master's
// update, as the one census of a step serves them all.
[[maybe_unused]] bool census_still_holds(const Game& game, const RoomCensus& census) {
    const RoomCensusTable table = room_census_table();
    RoomCensus now;
    for (const Tile& t : game.map.t) tally_room_tile(now, table, t);
    return now.counts == census.counts && now.springs == census.springs;
}

// The step's Treasury survey, whose lists keep their room from step to step.
TreasurySurvey& step_survey() {
    // One survey per thread: room made through prepare_first_step serves step_simulation when both
    // run on the same thread.
    static thread_local TreasurySurvey survey;
    return survey;
}

// Growth and census come first because update_master takes the census, and the room and claim
// lists filled with it stay in use until the claim list is closed at the end.
void match_step(Game& game) {
    game.time += 0.02f;
    // No master's step changes a tile's kind or owner, so the census taken with the farms holds
    // for each of them, as a recount at the start of its step would.
    const RoomCensus census = grow_farms_counting_rooms(game);
    for (SideIndex side : master_side_list(game)) {
        // A side that is out gets no update here, yet its treasury is still reconciled in
        // step_simulation.
        if (is_out(game, side)) continue;
        swap_in(game, side);
        update_master(game, census);
        assert(census_still_holds(game, census));
    }
    world_step(game);
    close_claim_list();
}

}  // namespace

void grow_farms(Game& game) { grow_farms_counting_rooms(game); }

// Counts down by the step length and returns until 10 seconds have passed. Gold is read straight
// from game, so the caller swaps the viewer's master back before calling.
void sample_statistics(Game& game) {
    GameStats& stats = game.stats;
    stats.sample_t -= 0.02f;
    if (stats.sample_t > 0.0f) return;
    stats.sample_t = 10.0f;
    uint8_t side = current_side();
    uint64_t creatures = 0;
    for (const Ent& e : game.ents)
        if (e.alive && !e.hero && e.side == side && e.kind != UnitKind::Worker && e.kind != UnitKind::Trader &&
            !e.chained)
            ++creatures;
    // Taken before the push: with 720 samples held, the push makes 721, and keeping the indices 0,
    // 2, ... 720 leaves 361. The odd count is what saves the newest sample. Older samples then lie
    // further apart than new ones, so a reader must go by their stored time, not their index.
    bool thin = stats.samples.size() >= 720;
    if (stats.samples.capacity() < 721) stats.samples.reserve(721);  // the most it holds, before thinning
    // The creature count is capped at 65535 before the cast, which would otherwise wrap in 16
    // bits.
    stats.samples.push_back(StatSample{game.time, game.gold, static_cast<uint16_t>(std::min<uint64_t>(creatures, 65535)),
                                       army_power(game)});
    if (thin) {
        // Keep a whole match's curve in a bounded list: every other sample, first and newest kept.
        size_t kept = 0;
        for (size_t i = 0; i < stats.samples.size(); i += 2) stats.samples[kept++] = stats.samples[i];
        stats.samples.resize(kept);
    }
}

// Makes the same calls as the start of step_simulation. make_step_room remembers the map per
// thread, so the first real step finds its tables ready and skips that work.
void prepare_first_step(Game& game) {
    reserve_feedback_queues(game);
    make_step_room(game, step_survey());
    update_map_ledger(game.map);
}

void step_simulation(Game& game, const std::vector<Command>& commands, uint32_t steps) {
    TreasurySurvey& survey = step_survey();
    reserve_feedback_queues(game);
    // Repeated on every call, since the unit list may have outgrown its room since the last one;
    // with the same map and no growth it does little more than compare numbers.
    make_step_room(game, survey);
    apply_commands(game, commands);
    for (uint32_t n = 0; n < steps; ++n) {
        // The tick counts paused steps too, while game.time moves only inside match_step and
        // demo_step, so the two can't be converted into each other.
        game.tick += 1;
        if (game.state == 0 && !game.paused) {
            if (game.demo)
                demo_step(game);
            else
                match_step(game);
        }
        // Lies outside the pause test, so it also runs when paused or when state isn't 0. One
        // survey serves the reconciling of all the listed masters, so it must be taken after the
        // step and before the loop.
        survey_treasuries(game, survey);
        for (SideIndex side : master_side_list(game)) {
            swap_in(game, side);
            reconcile_treasury(game, survey);
        }
        if (game.script) {
            // The script runs with side 0's master acting, if there is one; the loop above may
            // have left another in place.
            if (game.cur_side != 0 && has_waiting_master(game, 0)) switch_master(game, 0);
            run_mission_script(game);
        }
        swap_viewer_back(game);
        // state is read again because it may have changed since the test at the top of the step.
        if (!game.demo && game.state == 0) sample_statistics(game);
    }
}

// Decides first and acts later: due traps, spell, fighter and due towers are noted while the lists
// are only read, then carried out in a fixed order. The fighter is spawned before the traps and
// towers, so the tile it stands on already counts as occupied for them.
void demo_step(Game& game) {
    DemoState& demo = *game.demo;
    game.time += 0.02f;
    // Refilled at each step, so that neither mana nor the core runs down over a long demo.
    game.mana = 400.0f;
    game.core_hp = 2000.0f;
    update_units(game);
    update_towers(game);
    for (Trap& trap : game.traps) {
        trap.cd -= 0.02f;
        trap.fired += 0.02f;
    }
    update_traps(game);

    std::vector<size_t> due_traps;
    for (size_t i = 0; i < demo.traps.size(); ++i) {
        DemoTrapPost& post = demo.traps[i];
        bool has_trap = std::any_of(game.traps.begin(), game.traps.end(), [&](const Trap& t) { return t.tile == post.tile; });
        // A post's timer runs only while its trap is missing, so a lost trap comes back after
        // about 25 seconds, not at once.
        if (has_trap) {
            post.timer = 0.0f;
            continue;
        }
        post.timer += 0.02f;
        if (post.timer >= 25.0f) {
            // Reset when due, not when placed: a post blocked by a unit below waits another 25
            // seconds.
            post.timer = 0.0f;
            due_traps.push_back(i);
        }
    }

    std::optional<std::pair<Spell, MapPoint>> spell;
    demo.spell_t -= 0.02f;
    if (demo.spell_t <= 0.0f) {
        // The draws from demo.rng come in a fixed order: delay, choice, then a target if there is
        // one. Reordering them changes the demo that a given seed plays.
        demo.spell_t = 9.0f + 6.0f * rng_real(demo.rng);
        std::vector<MapPoint> heroes, creatures;
        for (const Ent& e : game.ents) {
            if (!e.alive) continue;
            if (e.hero && e.captive == 0) heroes.push_back({e.x, e.y});
            if (!e.hero && e.side == 0) creatures.push_back({e.x, e.y});
        }
        uint32_t choice = rng_next(demo.rng) & 3;
        static constexpr Spell spells[4] = {Spell::Quake, Spell::Plague, Spell::Haste, Spell::Stoneskin};
        const std::vector<MapPoint>& targets = choice < 2 ? heroes : creatures;
        // An empty list would mean a remainder by zero below; without targets the cast is skipped
        // until the timer runs out again.
        if (!targets.empty()) {
            MapPoint at = targets[rng_next(demo.rng) % targets.size()];
            spell = std::make_pair(spells[choice], at);
        }
    }

    std::optional<bool> fighter;  // true a creature, false a hero
    demo.fighter_t -= 0.02f;
    if (demo.fighter_t <= 0.0f) {
        CampStrength others = camp_strength(game.ents, false);
        CampStrength heroes = camp_strength(game.ents, true);
        // Favours the camp that is behind, with ties going to the creatures: 5 creatures rated 100
        // against 3 heroes rated 120 bring a creature, but rated 200 they bring a hero. A camp of
        // 9 gets no more, and when both have 9 nobody is added.
        if (others.count < 9 && (heroes.strength >= others.strength || heroes.count >= 9))
            fighter = true;
        else if (heroes.count < 9)
            fighter = false;
        demo.fighter_t = 1.0f;
    }

    std::vector<size_t> due_towers;
    for (size_t i = 0; i < demo.towers.size(); ++i) {
        DemoTowerPost& post = demo.towers[i];
        TileIndex tile = static_cast<TileIndex>(post.y) * game.map.w + static_cast<TileIndex>(post.x);
        bool has_tower =
            std::any_of(game.towers.begin(), game.towers.end(), [&](const Tower& t) { return t.tile == tile; });
        if (has_tower) {
            post.timer = 0.0f;
            continue;
        }
        post.timer += 0.02f;
        if (post.timer >= 25.0f) {
            post.timer = 0.0f;
            due_towers.push_back(i);
        }
    }

    if (fighter) spawn_demo_fighter(game, *fighter);

    auto unit_on = [&](TileIndex tile) {
        return std::any_of(game.ents.begin(), game.ents.end(),
                           [&](const Ent& e) { return e.alive && tile_at(e.x, e.y) == tile; });
    };
    for (size_t i : due_traps) {
        const DemoTrapPost& post = demo.traps[i];
        if (post.tile >= game.map.t.size() || unit_on(post.tile)) continue;
        // The loop near the top raises fired by 0.02 a step, so a new trap starts as if that clock
        // had already run for 99 seconds.
        if (Trap* trap = place_demo_trap(game, post)) trap->fired = 99.0f;
    }
    if (spell) {
        // Filled again because the updates above may have used some, and a cast short of mana
        // would do nothing but post its message.
        game.mana = 400.0f;
        cast_spell(game, spell->first, spell->second.x, spell->second.y);
    }
    for (size_t i : due_towers) {
        const DemoTowerPost& post = demo.towers[i];
        // x needs its own test: on a map 64 wide, x = 64 and y = 2 would give index 192, which is
        // the first tile of row 3.
        if (post.x < 0 || post.y < 0 || static_cast<uint64_t>(post.x) >= game.map.w ||
            static_cast<uint64_t>(post.y) >= game.map.h)
            continue;
        if (unit_on(static_cast<TileIndex>(post.y) * game.map.w + static_cast<TileIndex>(post.x))) continue;
        demo_place_tower(game, post.x, post.y, post.kind, post.hero);
    }
    // step_simulation runs this step only while state is 0, so whatever the fighting set must be
    // undone for the demo to go on. The log is emptied as well, so messages don't pile up.
    game.state = 0;
    game.log.clear();
}

}  // namespace bm
