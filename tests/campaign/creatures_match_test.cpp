// A free game of twenty minutes from a generated world: creatures come through the portal once
// a lair, a farm and a treasury exist, make their beds, eat, train and are paid; the same seed
// and commands give the same match.
#include "campaign/creature_opening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace bm {
namespace {

constexpr uint64_t twenty_minutes = 20 * 60 * 50;

struct Seen {
    bool arrived = false;
    bool made_bed = false;
    bool ate = false;
    bool trained = false;
    bool paid = false;
};

// Plays the match step by step and notes what the player's creatures did.
Seen play(HeadlessMatch& match, uint64_t steps) {
    Seen seen;
    std::map<uint32_t, Ent> before;
    for (uint64_t n = 0; n < steps; ++n) {
        run_headless_steps(match, 1);
        const Game& g = match.game;
        std::map<uint32_t, Ent> now;
        for (const Ent& e : g.ents) {
            if (!e.alive || e.hero || e.side != player_side || e.kind == UnitKind::Worker) continue;
            const auto was = before.find(e.id);
            if (was == before.end()) {
                seen.arrived = true;
            } else {
                const Ent& w = was->second;
                seen.made_bed |= w.job.kind == JobKind::MakeBed && e.settled && !w.settled && e.bed.has_value();
                seen.ate |= w.job.kind == JobKind::Eat && w.hunger > 0.0f && e.hunger == 0.0f;
                seen.trained |= e.job.kind == JobKind::Train && e.working && e.xp > w.xp;
                // A wage not paid costs the creature 0.45 of its mood; one paid keeps it (a content creature is
                // already at the top) or lifts it.
                seen.paid |= w.pay_due > 0.0f && e.pay_due == 0.0f && e.happy >= w.happy;
            }
            now.emplace(e.id, e);
        }
        before = std::move(now);
    }
    return seen;
}

HeadlessMatchSetup free_game() {
    HeadlessMatchSetup setup;
    setup.seed = 31;
    setup.settings.map_w = 64;
    setup.settings.map_h = 64;
    setup.settings.events = false;
    setup.claim_first_portal = true;
    return setup;
}

// The rival master of this world only watches, so that nothing but the creatures' own life
// changes the dungeon.
HeadlessMatch start_peaceful() {
    HeadlessMatch match = start_headless_match(free_game());
    for (Rival& r : match.game.rivals) r.think_t = 1e9f;
    return match;
}

TEST(CreaturesMatch, TwentyMinutesOfCreaturesArrivingSleepingEatingTrainingAndBeingPaid) {
    HeadlessMatch match = start_peaceful();
    match.script = creature_opening_script(match.game);
    const std::vector<ScriptedCommand> script = match.script;
    const Seen seen = play(match, twenty_minutes);
    EXPECT_TRUE(seen.arrived);
    EXPECT_TRUE(seen.made_bed);
    EXPECT_TRUE(seen.ate);
    EXPECT_TRUE(seen.trained);
    EXPECT_TRUE(seen.paid);
    EXPECT_NE(std::find(match.messages.begin(), match.messages.end(), "msg.creature_arrived"), match.messages.end());
    EXPECT_GT(match_totals(match.game).creatures, 0u);

    HeadlessMatch again = start_peaceful();
    again.script = script;
    run_headless_steps(again, twenty_minutes);
    EXPECT_EQ(headless_result(again).hash, headless_result(match).hash);
    EXPECT_EQ(again.messages, match.messages);
}

}  // namespace
}  // namespace bm
