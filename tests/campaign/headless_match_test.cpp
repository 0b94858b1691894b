// Headless free games: the same seed and commands give the same match; the economy turns.
#include "campaign/headless_match.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "model/map_ledger.h"
#include "model/thread_state.h"
#include "rules/hash.h"
#include "rules/step.h"
#include "save/save_file.h"

namespace bm {
namespace {

HeadlessMatchSetup setup_for(uint32_t seed, uint64_t steps) {
    HeadlessMatchSetup setup;
    setup.seed = seed;
    setup.settings.map_w = 96;
    setup.settings.map_h = 80;
    setup.steps = steps;
    setup.claim_first_portal = true;
    return setup;
}

// The opening needs the map's core; a start with the same seed gives the same one.
HeadlessMatchSetup with_opening(HeadlessMatchSetup setup) {
    SkirmishStart s = start_skirmish(seed_with_opponents(setup.seed, setup.opponents), setup.settings);
    setup.script = opening_script(s.game);
    return setup;
}

TEST(HeadlessMatch, TheSameSeedAndCommandsGiveTheSameHash) {
    for (Opponents o : {Opponents::Gate, Opponents::Rivals}) {
        HeadlessMatchSetup setup = setup_for(31, 6000);
        setup.opponents = o;
        setup = with_opening(setup);
        HeadlessMatchResult a = run_headless_match(setup);
        HeadlessMatchResult b = run_headless_match(setup);
        EXPECT_EQ(a.hash, b.hash);
        EXPECT_EQ(a.messages, b.messages);
        EXPECT_EQ(a.gate, o == Opponents::Gate);
        setup.script.erase(setup.script.begin());  // no lair: another course
        EXPECT_NE(run_headless_match(setup).hash, a.hash);
    }
}

TEST(HeadlessMatch, CreaturesArriveOnceALairAndAFarmExist) {
    HeadlessMatchSetup bare = setup_for(8, 8000);  // past the first payday at 150 s
    HeadlessMatchResult none = run_headless_match(bare);
    EXPECT_EQ(none.totals.creatures, 0u);
    EXPECT_NE(std::find(none.messages.begin(), none.messages.end(), "hint.portal_no_lair"), none.messages.end());

    HeadlessMatchResult built = run_headless_match(with_opening(bare));
    EXPECT_GT(built.totals.creatures, 0u);
    EXPECT_EQ(built.totals.workers, 5u);  // four at the start and one summoned
    EXPECT_LT(built.totals.gold, none.totals.gold);
    EXPECT_GT(built.totals.room_tiles, none.totals.room_tiles);
    auto said = [&](const char* key) {
        return std::find(built.messages.begin(), built.messages.end(), key) != built.messages.end();
    };
    EXPECT_TRUE(said("msg.creature_arrived"));
    EXPECT_TRUE(said("msg.payday_soon"));
    EXPECT_TRUE(said("msg.payday_walk"));
    EXPECT_TRUE(said("msg.mark_guard"));
}

// Copied, a match is a new map to the step: its first step makes the room and the tables for
// it, as a match's first step did before matches were made ready for it.
HeadlessMatch unready_copy(const HeadlessMatch& match) { return match; }

// A loaded game as the game loads one: read, then made ready on the thread that steps it.
HeadlessMatch loaded(const std::string& text) {
    SaveRead read = read_save(text);
    EXPECT_TRUE(read.save) << read.detail;
    HeadlessMatch match;
    if (!read.save) return match;
    match.game = std::move(read.save->game);
    prepare_first_step(match.game);
    return match;
}

// Whether the first step of a made-ready match took every list over the map again or moved the
// unit list: the one-time work a match's making or loading does for it.
struct FirstStep {
    uint64_t retakes = 0;
    bool units_moved = false;
};
FirstStep first_step(HeadlessMatch& match) {
    const uint64_t retakes = map_ledger().retakes;
    const Ent* units = match.game.ents.data();
    run_headless_steps(match, 1);
    return {map_ledger().retakes - retakes, match.game.ents.data() != units};
}

// A match made ready for its first step (a free game against rivals with the player's opening,
// which changes the map in that step, and the same game saved after a minute and loaded) does its
// first step without taking the map's lists again or moving its unit list, and plays on exactly as
// a match whose first step does that work itself.
TEST(HeadlessMatch, AMatchMadeReadyPlaysAsOneWhoseFirstStepDoesTheWork) {
    HeadlessMatchSetup setup = setup_for(31, 0);
    setup.opponents = Opponents::Rivals;
    setup = with_opening(setup);
    HeadlessMatch fresh = start_headless_match(setup);
    HeadlessMatch copy = unready_copy(fresh);
    std::string text;
    {
        SCOPED_TRACE("new game");
        const FirstStep first = first_step(fresh);
        EXPECT_EQ(first.retakes, 0u);
        EXPECT_FALSE(first.units_moved);
        run_headless_steps(fresh, 2999);
        run_headless_steps(copy, 3000);
        EXPECT_EQ(game_state_hash(fresh.game), game_state_hash(copy.game));
        ScopedMapSize size(fresh.game.map.w, fresh.game.map.h);
        text = write_save(fresh.game);
    }
    {
        SCOPED_TRACE("loaded game");
        HeadlessMatch ready = loaded(text);
        HeadlessMatch plain = unready_copy(ready);
        const FirstStep first = first_step(ready);
        EXPECT_EQ(first.retakes, 0u);
        EXPECT_FALSE(first.units_moved);
        EXPECT_GE(ready.game.ents.capacity(), 2 * ready.game.ents.size());
        run_headless_steps(ready, 2999);
        run_headless_steps(plain, 3000);
        EXPECT_EQ(game_state_hash(ready.game), game_state_hash(plain.game));
    }
}

}  // namespace
}  // namespace bm
