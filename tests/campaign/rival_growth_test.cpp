// rival_growth: a rival short of gold goes for ore as far as its workers can walk and dig, and
// builds again, in headless matches against the trial's player opening.
#include "campaign/rival_trial.h"
#include "model/master_swap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bm {
namespace {

constexpr uint64_t steps_per_minute = 3000;
constexpr uint64_t look_every = 50;

// One rival at a look.
struct RivalLook {
    bool alive = false;
    uint64_t rooms = 0;
    uint64_t creatures = 0;
    float gold = 0.0f;
};

RivalLook look_at(const Game& game, const Rival& rival) {
    RivalLook look;
    look.alive = rival.alive;
    if (const MasterState* master = waiting_master(game, rival.side)) {
        for (uint64_t n : master->counts) look.rooms += n;
        look.gold = master->gold;
    }
    for (const Ent& e : game.ents)
        if (e.alive && !e.hero && !e.chained && e.side == rival.side && e.kind != UnitKind::Worker &&
            e.kind != UnitKind::Trader)
            ++look.creatures;
    return look;
}

// An attack of a rival on the player: its rally flag on the player's ground while it attacks.
bool attacks_player(const Game& game, const Rival& rival) {
    if (!rival.alive || !rival.attacking) return false;
    const MasterState* master = waiting_master(game, rival.side);
    return master && master->flag && *master->flag < game.map.t.size() &&
           game.map.t[*master->flag].o == Side::Player;
}

// What a match showed of each rival: its look at the given minutes, the most creatures it had
// after the second of them up to the last, and the creatures it launched each attack on the player with.
struct GrowthWatch {
    std::vector<std::vector<RivalLook>> at;  // [rival][minute]
    std::vector<uint64_t> most_creatures;
    std::vector<uint64_t> attacks;
    float played = 0.0f;
};

GrowthWatch watch_match(const HeadlessMatchSetup& setup, const std::vector<uint64_t>& minutes, uint64_t last_minute) {
    HeadlessMatch match = start_headless_match(setup);
    match.script = rival_trial_opening(match.game);
    const size_t rivals = match.game.rivals.size();
    GrowthWatch watch;
    watch.at.assign(rivals, {});
    watch.most_creatures.assign(rivals, 0);
    std::vector<bool> attacking(rivals, false);
    size_t next = 0;
    while (match.step < last_minute * steps_per_minute && match.game.state == 0) {
        run_headless_steps(match, look_every);
        const Game& game = match.game;
        for (size_t i = 0; i < rivals; ++i) {
            const Rival& r = game.rivals[i];
            const bool on_player = attacks_player(game, r);
            const RivalLook look = look_at(game, r);
            if (on_player && !attacking[i]) watch.attacks.push_back(look.creatures);
            attacking[i] = on_player;
            if (match.step > minutes[1] * steps_per_minute && match.step <= minutes.back() * steps_per_minute)
                watch.most_creatures[i] = std::max(watch.most_creatures[i], look.creatures);
        }
        if (next < minutes.size() && match.step == minutes[next] * steps_per_minute) {
            for (size_t i = 0; i < rivals; ++i) watch.at[i].push_back(look_at(game, game.rivals[i]));
            ++next;
        }
    }
    watch.played = static_cast<float>(match.step) / static_cast<float>(steps_per_minute);
    return watch;
}

void print_watch(const char* name, const GrowthWatch& watch, const std::vector<uint64_t>& minutes) {
    for (size_t i = 0; i < watch.at.size(); ++i)
        for (size_t k = 0; k < watch.at[i].size(); ++k)
            std::printf("%s rival %zu minute %llu: rooms %llu, creatures %llu, gold %.0f%s\n", name, i,
                        static_cast<unsigned long long>(minutes[k]),
                        static_cast<unsigned long long>(watch.at[i][k].rooms),
                        static_cast<unsigned long long>(watch.at[i][k].creatures),
                        static_cast<double>(watch.at[i][k].gold), watch.at[i][k].alive ? "" : " (fallen)");
    for (uint64_t n : watch.attacks)
        std::printf("%s attack on the player with %llu creatures\n", name, static_cast<unsigned long long>(n));
    std::printf("%s played %.2f minutes\n", name, static_cast<double>(watch.played));
}

// In the last mission no ore lies within 40 tiles of either rival's Core: both spent their start
// on their first rooms and held them, and their creatures, from the second minute on, until the
// heroes broke them; the one attack on the player came with 8 creatures. Its workers now walk out
// to the ore in the middle of the map: both build and gather creatures between minutes 5 and 20,
// and an army comes for the player.
TEST(RivalGrowth, BothRivalsOfTheLastMissionGrowAndAnArmyComesForThePlayer) {
    HeadlessMatchSetup setup;
    setup.mission = 29;
    const std::vector<uint64_t> minutes = {2, 5, 10, 15, 20};
    const GrowthWatch watch = watch_match(setup, minutes, 30);
    print_watch("last mission", watch, minutes);
    ASSERT_EQ(watch.at.size(), 2u);
    for (size_t i = 0; i < watch.at.size(); ++i) {
        ASSERT_EQ(watch.at[i].size(), minutes.size()) << "rival " << i;
        const RivalLook& five = watch.at[i][1];
        const RivalLook& twenty = watch.at[i][4];
        EXPECT_TRUE(twenty.alive) << "rival " << i;
        // 33 room tiles and 12 creatures were all its start ever gave it.
        EXPECT_GT(twenty.rooms, five.rooms) << "rival " << i;
        EXPECT_GT(twenty.rooms, 33u) << "rival " << i;
        EXPECT_GT(watch.most_creatures[i], five.creatures) << "rival " << i;
        EXPECT_GT(watch.most_creatures[i], 12u) << "rival " << i;
    }
    ASSERT_FALSE(watch.attacks.empty());
    EXPECT_GE(*std::max_element(watch.attacks.begin(), watch.attacks.end()), 12u);
}

// A free game of 64 tiles at Easy whose rival dug out the ore about its land by the fifth minute:
// the nearest ore left lay beyond the reach of its land across open floor, with nothing to dig on
// the way, so its marks never reached it and it sat at no gold and the same rooms until its attack.
// Its workers now walk there: it builds again and holds gold at 15 minutes.
TEST(RivalGrowth, ARivalWhoseNearOreIsOutOfReachOfItsLandWalksToItAndBuildsAgain) {
    HeadlessMatchSetup setup;
    setup.seed = 4;
    setup.opponents = Opponents::Rivals;
    setup.settings.map_w = setup.settings.map_h = 64;
    setup.settings.difficulty = 0;
    const std::vector<uint64_t> minutes = {5, 10, 15};
    const GrowthWatch watch = watch_match(setup, minutes, 15);
    print_watch("free 64 Easy", watch, minutes);
    ASSERT_EQ(watch.at.size(), 1u);
    ASSERT_EQ(watch.at[0].size(), minutes.size());
    EXPECT_TRUE(watch.at[0][2].alive);
    EXPECT_GT(watch.at[0][2].rooms, watch.at[0][0].rooms);
    EXPECT_GE(watch.at[0][2].gold, 1000.0f);
}

}  // namespace
}  // namespace bm
