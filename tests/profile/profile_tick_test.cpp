// Headless tests of the profile tick: what a match adds to the lifetime record, and when.
#include "profile/profile_tick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/lang.h"

namespace bm {
namespace {

// A tick harness: a running free match at 10 s, an engine whose voices count the chimes.
struct TickRig {
    Profile profile;
    ProfileTracker tracker;
    Game game;
    AudioState audio;
    ProfileTickFrame frame;
    TickRig() {
        select_language("en");
        game.time = 10.0f;
        game.stats.c.assign(17, 0.0f);
        audio.engine.emplace();
        audio.engine->effects.resize(30);
        frame.dt = 0.1f;
    }
    std::vector<std::string> tick(uint64_t now = 1000) {
        return profile_tick(profile, tracker, game, frame, now, audio);
    }
    // Frames of play, the match clock following.
    void play(int frames) {
        for (int i = 0; i < frames; ++i) {
            game.time += frame.dt;
            tick();
        }
    }
    size_t chimes() const { return audio.engine->voices.size(); }
    double total(const char* key) const {
        auto it = profile.totals.find(key);
        return it == profile.totals.end() ? 0.0 : it->second;
    }
};

TEST(ProfileTick, FastFlawlessWinUnlocksThreeInOrderWithMessagesAndChimes) {
    TickRig rig;
    rig.tick();
    rig.game.time = 899.0f;
    rig.game.state = 1;
    EXPECT_EQ(rig.tick(), (std::vector<std::string>{"flawless", "speedrun", "wins.1"}));
    ASSERT_EQ(rig.game.log.size(), 3u);
    EXPECT_EQ(rig.game.log[0].key, "msg.achievement");
    EXPECT_EQ(tr_args(rig.game.log[0].key, rig.game.log[0].args), "Achievement unlocked: Not a Scratch!");
    EXPECT_EQ(tr_args(rig.game.log[2].key, rig.game.log[2].args), "Achievement unlocked: Conqueror I!");
    EXPECT_EQ(rig.chimes(), 3u);
    EXPECT_EQ(rig.total("wins"), 1.0);
    EXPECT_TRUE(rig.tracker.upload_pending);
    // The end screen stays: the win is not counted again.
    rig.play(100);
    EXPECT_EQ(rig.total("wins"), 1.0);
    EXPECT_EQ(rig.game.log.size(), 3u);
}

TEST(ProfileTick, FiveSecondsOfPlayAddMinutesAndThePauseMenuAddsNothing) {
    TickRig rig;
    rig.frame.dt = 0.125f;  // the frame of the snapshot counts too: 40 frames make 5 s
    rig.play(39);
    EXPECT_EQ(rig.total("minutes"), 0.0);
    rig.play(1);
    EXPECT_EQ(rig.total("minutes"), 5.0 / 60.0);
    const double before = rig.total("minutes");
    rig.frame.covered = true;
    rig.play(200);
    EXPECT_EQ(rig.total("minutes"), before);
    EXPECT_EQ(rig.tracker.tick_timer, 0.0f);
}

TEST(ProfileTick, DefeatUnlocksOnceAndItsTickAddsNoMinutes) {
    TickRig rig;
    rig.play(30);
    rig.game.state = 2;
    EXPECT_EQ(rig.tick(), std::vector<std::string>{"defeat"});
    EXPECT_EQ(rig.total("minutes"), 0.0);
    // A new lost match: its clock starts again at 0.
    rig.game = Game{};
    rig.game.time = 1.0f;
    rig.tick();
    rig.game.state = 2;
    EXPECT_TRUE(rig.tick().empty());
    EXPECT_EQ(rig.chimes(), 1u);
}

TEST(ProfileTick, TestPlayAndTitleDemoCountNothing) {
    for (int kind = 0; kind < 2; ++kind) {
        TickRig rig;
        if (kind == 0) rig.frame.test_play = true;
        else rig.game.demo.emplace();
        rig.game.stats.c[0] = 5;
        rig.game.hall.push_back(Fallen{});
        rig.game.state = 1;
        rig.play(100);
        EXPECT_EQ(rig.profile, Profile{});
        EXPECT_EQ(rig.tracker.last_time, 0.0f);
    }
}

TEST(ProfileTick, TitleMenuStopsTheTickBeforeAnything) {
    TickRig rig;
    rig.frame.title_menu = true;
    rig.game.state = 2;
    rig.play(100);
    EXPECT_EQ(rig.profile, Profile{});
    EXPECT_EQ(rig.tracker.last_time, 0.0f);
}

TEST(ProfileTick, TwoHundredTenDeathsLeaveTheNewest200) {
    TickRig rig;
    rig.tick();
    for (uint32_t i = 0; i < 210; ++i) {
        Fallen f;
        f.name = i;
        rig.game.hall.push_back(f);
    }
    rig.play(60);
    ASSERT_EQ(rig.profile.hall.size(), 200u);
    EXPECT_EQ(rig.profile.hall.front().name, 10u);
    EXPECT_EQ(rig.profile.hall.back().name, 209u);
    EXPECT_EQ(rig.profile.hall.back().when, 1000u);
}

TEST(ProfileTick, ALoadedSavesStatisticsAreNotCountedAgain) {
    TickRig rig;
    rig.game.stats.c[0] = 40;
    rig.game.stats.c[15] = 5000;
    rig.game.hall.resize(3);
    rig.play(60);
    EXPECT_EQ(rig.total("heroes"), 0.0);
    EXPECT_TRUE(rig.profile.hall.empty());
    rig.game.stats.c[0] = 45;
    rig.game.stats.c[15] = 4000;  // fell: ignored, the base stays higher
    rig.play(50);
    EXPECT_EQ(rig.total("heroes"), 5.0);
    EXPECT_EQ(rig.total("gold"), 0.0);
    rig.game.stats.c[15] = 5500;
    rig.play(50);
    EXPECT_EQ(rig.total("gold"), 500.0);
}

TEST(ProfileTick, OnlyTheBuiltInCampaignsLastMissionUnlocksCampaign) {
    struct Case {
        bool other_campaign;
        bool coop;
        bool unlocks;
    };
    for (const Case c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true}}) {
        TickRig rig;
        rig.frame.other_campaign = c.other_campaign;
        rig.frame.coop = c.coop;
        rig.game.mission.emplace();
        rig.game.mission->index = 29;
        rig.game.time = 2000.0f;
        rig.tick();
        rig.game.state = 1;
        rig.tick();
        EXPECT_EQ(rig.profile.unlocked.count("campaign"), c.unlocks ? 1u : 0u);
        EXPECT_EQ(rig.total(c.coop ? "coop" : "missions"), 1.0);
    }
}

// A win adds to the one total its words name: the tutorial is no campaign mission and no free
// game, while a campaign file's mission is a campaign mission. A quick win with nothing lost on a
// map that reaches the surface earns every feat tied to a win, but a tutorial's earns none.
TEST(ProfileTick, AWinCountsWhereItsAchievementsWordsSay) {
    struct Case {
        const char* what;
        bool mission;
        bool coop;
        bool other_campaign;
        bool tutorial;
        const char* total;  // nullptr: no win total moves
    };
    const Case cases[] = {
        {"free game", false, false, false, false, "wins"},
        {"built-in mission", true, false, false, false, "missions"},
        {"campaign file's mission", true, false, true, false, "missions"},
        {"co-op mission", true, true, false, false, "coop"},
        {"tutorial", true, false, true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TickRig rig;
        rig.frame.other_campaign = c.other_campaign;
        rig.frame.coop = c.coop;
        rig.frame.tutorial = c.tutorial;
        if (c.mission) rig.game.mission.emplace();
        rig.game.map.sky.assign(4, true);
        rig.game.time = 359.0f;
        rig.tick();
        rig.game.state = 1;
        rig.tick();
        for (const char* key : {"wins", "missions", "coop"}) {
            const bool moves = c.total != nullptr && std::string_view(key) == c.total;
            EXPECT_EQ(rig.total(key), moves ? 1.0 : 0.0) << key;
            EXPECT_EQ(rig.profile.unlocked.count(std::string(key) + ".1"), moves ? 1u : 0u) << key;
        }
        EXPECT_EQ(rig.profile.unlocked.count("campaign"), 0u);
        const bool a_win = c.total != nullptr;
        for (const char* feat : {"flawless", "speedrun", "surface"})
            EXPECT_EQ(rig.profile.unlocked.count(feat), a_win ? 1u : 0u) << feat;
        EXPECT_EQ(rig.profile.unlocked.count("defeat"), 0u);
    }
}

// One creature or imp lost is one too many for "Not a Scratch", and it is added to the total.
TEST(ProfileTick, OneLossKeepsNotAScratchAndCountsInTheTotal) {
    TickRig rig;
    rig.tick();
    rig.game.stats.c[2] = 1.0f;
    rig.game.state = 1;
    const std::vector<std::string> added = rig.tick();
    EXPECT_EQ(std::count(added.begin(), added.end(), "flawless"), 0);
    EXPECT_EQ(rig.profile.unlocked.count("flawless"), 0u);
    EXPECT_EQ(rig.total("lost"), 1.0);
}

TEST(ProfileTick, LegendWyrmAndFullHandFromTheActingSide) {
    TickRig rig;
    Ent veteran;
    veteran.kind = UnitKind::Ogre;
    veteran.level = 10;
    veteran.chained = true;
    rig.game.ents.push_back(veteran);
    Ent wyrm;
    wyrm.kind = UnitKind::Wyrm;
    wyrm.side = 2;
    rig.game.ents.push_back(wyrm);
    rig.play(60);
    EXPECT_TRUE(rig.profile.unlocked.empty());
    rig.game.ents[0].chained = false;
    rig.game.ents[1].side = 0;
    rig.game.hand.assign(8, 1);
    rig.play(50);
    EXPECT_EQ(rig.profile.unlocked.size(), 3u);
    EXPECT_EQ(rig.game.log.size(), 3u);
    ASSERT_FALSE(rig.game.log.empty());
    EXPECT_EQ(tr_args(rig.game.log[0].key, rig.game.log[0].args), "Achievement unlocked: Living Legend!");
}

TEST(ProfileTick, WallClockSecondsSaturate) {
    EXPECT_EQ(unix_seconds(1700000000.75), 1700000000u);
    EXPECT_EQ(unix_seconds(-5.0), 0u);
    EXPECT_EQ(unix_seconds(std::nan("")), 0u);
    EXPECT_EQ(unix_seconds(1e30), UINT64_MAX);
}

}  // namespace
}  // namespace bm
