// army_curve: the army curve of the end screen is the player's own, in a free game played step by
// step: a player with no creature and no tower has an army of 0 at every sample, however many
// towers a rival raises on its own ground.
#include "campaign/headless_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "model/game.h"

namespace bm {
namespace {

size_t towers_on(const Game& game, Side owner) {
    return static_cast<size_t>(std::count_if(game.towers.begin(), game.towers.end(), [&](const Tower& t) {
        return !t.hero && t.tile < game.map.t.size() && game.map.t[t.tile].o == owner;
    }));
}

// Free 128 with one rival at Medium, the player doing nothing: Mossgrim raises an arrow tower at
// 1.8 minutes and a second at 2, and breaks the Core at about 11.8 minutes. Under the old measure
// his towers were the player's army: the samples read 30.6 and then 61.2, and the end screen drew
// the army line at its top beside "Army 0".
TEST(ArmyCurve, APlayerWithNoCreatureAndNoTowerHasAnArmyOfNoneWhileARivalsTowersStand) {
    HeadlessMatchSetup setup;
    setup.seed = 1;
    setup.opponents = Opponents::Rivals;
    setup.settings.map_w = setup.settings.map_h = 128;
    setup.settings.difficulty = 1;
    HeadlessMatch match = start_headless_match(setup);
    Game& game = match.game;
    ASSERT_EQ(game.rivals.size(), 1u);
    ASSERT_FALSE(game.gate_on);
    const Side rival = owner_of_side(game.rivals[0].side);

    size_t read = 0, most_rival_towers = 0, armed = 0;
    std::string first_armed;
    while (game.state == 0 && game.time < 20.0f * 60.0f) {
        run_headless_steps(match, 1);
        for (; read < game.stats.samples.size(); ++read) {
            const StatSample& sample = game.stats.samples[read];
            const size_t rival_towers = towers_on(game, rival);
            most_rival_towers = std::max(most_rival_towers, rival_towers);
            ASSERT_EQ(sample.creatures, 0u) << sample.time << " s";
            ASSERT_EQ(towers_on(game, Side::Player), 0u) << sample.time << " s";
            if (sample.power == 0.0f) continue;
            if (armed++ == 0)
                first_armed = std::to_string(sample.power) + " at " + std::to_string(sample.time) + " s with " +
                              std::to_string(rival_towers) + " of the rival's towers standing";
        }
    }
    EXPECT_EQ(armed, 0u) << "samples with an army, the first " << first_armed;
    EXPECT_EQ(game.state, 2) << "the match was not lost in 20 minutes";
    EXPECT_GE(read, 60u);
    EXPECT_GE(most_rival_towers, 2u);
}

}  // namespace
}  // namespace bm
