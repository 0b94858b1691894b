// What a mission's end settles and where the end screen's "continue" and "back" lead.
#include "shell/mission_end.h"

#include <gtest/gtest.h>

#include "../support/data_dir.h"
#include "base/lang.h"
#include "base/store.h"
#include "campaign/coop_league.h"
#include "campaign/mission_entry.h"
#include "campaign/progress.h"
#include "campaign/skirmish.h"
#include "model/thread_state.h"

namespace bm {
namespace {

using test::ScopedDataDir;

// A state playing built-in mission i, ended as `state` says.
AppState builtin_match(uint64_t i, uint8_t state) {
    AppState s;
    // The carry comes from this state's own fresh progress. A test that wants creatures from an
    // earlier mission must record them afterwards and have the mission entered again.
    MissionEntry entry = enter_campaign_mission(i, s.menu.progress.carry);
    s.game = std::move(entry.game);
    s.menu.screen.reset();
    // Written after the game is moved in, because the move replaces the whole Game. 0 is running,
    // 1 won and 2 lost.
    s.game.state = state;
    return s;
}

// `next` holds the key of the mission that follows, and nullopt makes the mission the last one.
// Title and story are built from the key, so a test can tell which mission it landed in: key "b"
// gives "Title b".
MissionDoc small_mission(const char* key, std::optional<std::string> next) {
    MissionDoc m;
    m.key = key;
    m.title = std::string("Title ") + key;
    m.story = std::string("Story of ") + key;
    m.size = {64, 64};
    m.seed = 5;
    // The helpers write the outcome straight into the game's state, so no test here has to reach
    // this goal.
    m.goals = {"Loot(100)"};
    m.next = std::move(next);
    return m;
}

// A state playing mission i of a two-mission campaign file.
AppState custom_match(uint64_t i, uint8_t state) {
    AppState s;
    CampaignDoc doc;
    doc.name = "Two";
    // "a" leads to "b" and "b" leads nowhere: i = 0 is a mission with a successor, i = 1 the last
    // of the campaign.
    doc.missions = {small_mission("a", "b"), small_mission("b", std::nullopt)};
    MissionEntry entry = enter_custom_mission(doc.missions, i, 3);
    s.game = std::move(entry.game);
    s.game.state = state;
    s.menu.screen.reset();
    // These two fields set the state apart from a built-in match. played_mission must be the index
    // the mission was entered with, since going on moves it from 0 to 1.
    s.played_campaign = doc;
    s.played_mission = i;
    return s;
}

// A co-op run of the league's missions with mission i (from 0) played, side 0 viewing.
AppState coop_match(uint64_t i, uint8_t state) {
    AppState s;
    FreeGameSettings settings;
    // Any started game serves as the base. Its mission is then replaced by index i, so the map is
    // not that of the league mission.
    s.game = start_skirmish(11, settings).game;
    s.game.mission = MissionState{.index = i};
    s.game.state = state;
    s.menu.screen.reset();
    // A match with only coop_team_setup set is not settled at all; this state has it too and is
    // settled, as the run's own flags are set with it.
    s.coop_match = true;
    s.coop_team_setup = true;
    s.coop_campaign_run = true;
    // Settling leaves 1 (another mission follows) or 0 (the run is over), so starting from 2 shows
    // that the step was really written.
    s.coop_run.step = 2;  // as a run's mission starts
    s.coop_run.key = "League";
    // league_mission counts from 1 while the vector and coop_run.mission count from 0: mission 8
    // of the league sits at index 7.
    for (uint32_t n = 1; n <= league_mission_count; ++n) s.coop_run.missions.push_back(league_mission(n));
    s.coop_run.mission = i;
    s.coop_run.seed = 77;
    Carry c;
    c.gold = 12;
    // Side 0 alone has a starting carry, 12 gold and no creatures set. After a loss the run's
    // carry must equal exactly this.
    s.coop_run.start_carry = {{0, c}};
    return s;
}

TEST(SettleMissionEnd, ABuiltInWinIsStoredOnceAndALossNotAtAll) {
    ScopedDataDir dir;
    KeyValueStore& store = process_store();
    AppState won = builtin_match(0, 1);
    settle_mission_end(won, store);
    EXPECT_TRUE(won.mission_end_done);
    // The list is empty until the first win, which sizes it for all 30 built-in missions. Index 29
    // is therefore the last one.
    ASSERT_EQ(won.menu.progress.done.size(), 30u);
    EXPECT_TRUE(won.menu.progress.done[0]);
    ASSERT_TRUE(won.menu.progress.carry[0]);
    // The stored text is parsed back and compared as a whole, so a field lost in writing or
    // reading shows up here.
    const std::optional<std::string> stored = store_get(store, campaign_progress_key);
    ASSERT_TRUE(stored);
    EXPECT_EQ(read_progress_text(*stored), won.menu.progress);
    // Settled once: a later change of the progress is not stored again.
    won.menu.progress.done[3] = true;
    // mission_end_done is already set, so this call must leave the store alone: the text there
    // still lacks done[3].
    settle_mission_end(won, store);
    EXPECT_EQ(store_get(store, campaign_progress_key), stored);

    // A second directory gives the lost mission an empty store of its own. process_store() is
    // asked again below instead of reusing `store`, which was fetched for the first directory.
    ScopedDataDir other;
    AppState lost = builtin_match(4, 2);
    settle_mission_end(lost, process_store());
    EXPECT_TRUE(lost.mission_end_done);
    EXPECT_TRUE(lost.menu.progress.done.empty());
    EXPECT_FALSE(store_get(process_store(), campaign_progress_key));
}

TEST(SettleMissionEnd, NothingWhileRunningOrForATeamSetUp) {
    ScopedDataDir dir;
    AppState running = builtin_match(0, 0);
    settle_mission_end(running, process_store());
    // The flag must stay false while the mission runs, or its real end would later count as
    // settled already and be skipped.
    EXPECT_FALSE(running.mission_end_done);
    AppState team = builtin_match(0, 1);
    // The mission is won, so only this flag can be what keeps it from being settled.
    team.coop_team_setup = true;
    settle_mission_end(team, process_store());
    EXPECT_FALSE(team.mission_end_done);
    EXPECT_TRUE(team.menu.progress.done.empty());
}

TEST(SettleMissionEnd, APlayedCampaignKnowsItsNextMissionInMemoryOnly) {
    ScopedDataDir dir;
    AppState s = custom_match(0, 1);
    // Sized for the campaign's two missions, so that the win can mark done[0].
    s.played_progress = new_coop_progress(2);
    settle_mission_end(s, process_store());
    // The key "b" in mission 0's `next` is resolved to its index, 1. The last mission names no
    // key, so `found` stays false for it below.
    EXPECT_EQ(s.next_mission, (NextMission{true, 1}));
    EXPECT_TRUE(s.played_progress->done[0]);
    EXPECT_FALSE(store_get(process_store(), coop_progress_key));
    AppState last = custom_match(1, 1);
    settle_mission_end(last, process_store());
    EXPECT_FALSE(last.next_mission.found);
}

TEST(SettleMissionEnd, CoOpRuns) {
    struct Case {
        const char* name;
        uint64_t mission;
        uint8_t state;
        uint8_t viewer;
        bool small_successor;  // the following mission's map shrunk to 64 x 64
        uint8_t step;
        uint64_t next;
        bool stored;
    };
    // A win moves to the following index (7 to 8), a loss stays on its own (4 to 4). A run ends
    // with step 0 after index 19, which is the last one only while the league has 20 missions, or
    // when the successor's map is 64 x 64. The guest gets the same step and next as the host and
    // differs only in storing nothing.
    for (const Case& c : {Case{"won c08 leads to c09", 7, 1, 0, false, 1, 8, true},
                          Case{"lost is played again", 4, 2, 0, false, 1, 4, false},
                          Case{"a 64 x 64 successor ends the run", 1, 1, 0, true, 0, 0, true},
                          Case{"the last mission ends the run", 19, 1, 0, false, 0, 0, true},
                          Case{"a guest stores nothing", 7, 1, 2, false, 1, 8, false}}) {
        SCOPED_TRACE(c.name);
        ScopedDataDir dir;
        AppState s = coop_match(c.mission, c.state);
        s.game.viewer_side = c.viewer;
        // Changes this run's own copy of the mission list, before settling looks at it. It writes
        // at mission + 1, so a row must not combine it with the last mission.
        if (c.small_successor) s.coop_run.missions[c.mission + 1].size = {64, 64};
        settle_mission_end(s, process_store());
        EXPECT_TRUE(s.mission_end_done);
        EXPECT_EQ(s.coop_run.step, c.step);
        // With step 0 no mission follows, so `next` is compared only while the run goes on.
        if (c.step == 1) { EXPECT_EQ(s.coop_run.next, c.next); }
        if (c.state == 2) { EXPECT_EQ(s.coop_run.carry, s.coop_run.start_carry); }
        // Progress is filed under the run's key. After a loss, or for a guest, there must be no
        // entry at all rather than an empty one.
        const CoopProgressMap stored = load_coop_progress(process_store());
        EXPECT_EQ(stored.count("League") == 1, c.stored);
        if (c.stored) {
            const CampaignProgress& p = stored.at("League");
            EXPECT_TRUE(p.done.at(c.mission));
            EXPECT_EQ(p.run_seed, 77u);
            // A run that ended is still stored, with no next mission; one that goes on stores the
            // same index as the run in memory.
            EXPECT_EQ(p.next, c.step == 1 ? std::optional<uint64_t>{c.next} : std::nullopt);
            EXPECT_EQ(p.carry, s.coop_run.carry);
        }
    }
}

TEST(CoopSideCarries, FiveStrongestFreeCreaturesAndAFifthOfTheGold) {
    FreeGameSettings settings;
    Game g = start_skirmish(11, settings).game;
    g.gold = 1999.0f;
    const std::vector<SideCarry> carries = coop_side_carries(g);
    ASSERT_FALSE(carries.empty());
    EXPECT_EQ(carries[0].first, 0);
    // A fifth of 1999 is 399.8, and the fraction is dropped.
    EXPECT_EQ(carries[0].second.gold, 399.0f);
    // An upper bound only, because the number of free creatures in the started game is not fixed
    // by this test.
    EXPECT_LE(carries[0].second.creatures.size(), 5u);
    EXPECT_EQ(carries[0].second.talents, Talents{});
    // A debt is not handed on: a fifth of -50 would be -10, but the carry stops at 0.
    g.gold = -50.0f;
    EXPECT_EQ(coop_side_carries(g)[0].second.gold, 0.0f);
}

TEST(ContinueAfterEnd, BuiltInMissions) {
    ScopedDataDir dir;
    AppState first = builtin_match(0, 1);
    settle_mission_end(first, process_store());
    continue_after_end(first);
    EXPECT_EQ(first.menu.screen, (std::optional<MenuScreen>{BriefingScreen{false, 1}}));
    // Index 29 has no successor, so a win leads to the chooser instead of a briefing for mission
    // 30.
    AppState last = builtin_match(29, 1);
    settle_mission_end(last, process_store());
    continue_after_end(last);
    EXPECT_EQ(last.menu.screen, std::optional<MenuScreen>{CampaignChooserScreen{}});
}

TEST(ContinueAfterEnd, ALostBuiltInMissionIsReplayedWithItsStartingCarry) {
    ScopedDataDir dir;
    AppState s = builtin_match(1, 2);
    Carry carry;
    carry.creatures = {{UnitKind::Ogre, 4, 10.0f}};
    carry.gold = 700.0f;
    // Recorded after the match was entered, so the lost game knows nothing of this Ogre. Only a
    // replay that reads the progress afresh can bring it in.
    record_campaign_win(s.menu.progress, 0, carry);
    settle_mission_end(s, process_store());
    // The expected gold is taken from entering the mission the same way, not from the 700 of the
    // carry, so the test does not depend on how carried gold turns into starting gold.
    const float start_gold = enter_campaign_mission(1, s.menu.progress.carry).game.gold;
    continue_after_end(s);
    EXPECT_EQ(s.game.state, 0);
    ASSERT_TRUE(s.game.mission);
    EXPECT_EQ(s.game.mission->index, 1u);
    EXPECT_EQ(s.game.gold, start_gold);
    EXPECT_TRUE(std::any_of(s.game.ents.begin(), s.game.ents.end(),
                            [](const Ent& e) { return e.kind == UnitKind::Ogre && e.level == 4; }));
    // Cleared for the replay, whose own end has to be settled again.
    EXPECT_FALSE(s.mission_end_done);
    // The win of mission 0 was recorded in memory only, and neither the loss nor the replay may
    // write it out.
    EXPECT_FALSE(store_get(process_store(), campaign_progress_key));
}

TEST(ContinueAfterEnd, ACampaignFileGoesOnOrIsComplete) {
    ScopedDataDir dir;
    AppState s = custom_match(0, 1);
    settle_mission_end(s, process_store());
    continue_after_end(s);
    ASSERT_TRUE(s.game.mission);
    EXPECT_EQ(s.game.mission->index, 1u);
    EXPECT_EQ(s.played_mission, std::optional<uint64_t>{1});
    // The successor has been used up by going on. Left set, it would still point at mission 1
    // while mission 1 is being played.
    EXPECT_FALSE(s.next_mission.found);
    // custom_match leaves the progress unset, so it must have been created between the win and the
    // next mission.
    ASSERT_TRUE(s.played_progress);
    ASSERT_TRUE(s.pending_story);
    EXPECT_EQ(s.pending_story->title, "Title b");
    EXPECT_FALSE(s.menu.screen);
    EXPECT_FALSE(s.mission_end_done);

    AppState done = custom_match(1, 1);
    settle_mission_end(done, process_store());
    continue_after_end(done);
    EXPECT_EQ(done.menu.screen, std::optional<MenuScreen>{CampaignFilesScreen{}});

    AppState lost = custom_match(1, 2);
    // A replay after a loss restarts the game but does not touch the menu; the pause screen set
    // here must still be there afterwards.
    lost.menu.screen = PauseScreen{};
    settle_mission_end(lost, process_store());
    continue_after_end(lost);
    EXPECT_EQ(lost.game.state, 0);
    EXPECT_EQ(lost.game.mission->index, 1u);
    EXPECT_EQ(lost.menu.screen, std::optional<MenuScreen>{PauseScreen{}});
}

// A won tutorial offers the campaign and the main menu: both leave the tutorial for a title
// battle, behind the campaign chooser or the title.
TEST(ContinueAfterEnd, AWonTutorialLeadsToTheCampaignOrTheTitle) {
    ScopedDataDir dir;
    for (const bool campaign : {true, false}) {
        SCOPED_TRACE(campaign ? "campaign" : "main menu");
        AppState s = custom_match(0, 1);
        s.tutorial_run = true;
        settle_mission_end(s, process_store());
        // Mission 0 has a successor and would otherwise give OwnCampaign, so the tutorial flag has
        // to be looked at first.
        EXPECT_EQ(end_course(s), EndCourse::Tutorial);
        if (campaign) continue_after_end(s);
        else back_after_end(s);
        EXPECT_EQ(s.menu.screen, campaign ? std::optional<MenuScreen>{CampaignChooserScreen{}}
                                          : std::optional<MenuScreen>{TitleScreen{}});
        EXPECT_FALSE(s.tutorial_run);
        EXPECT_FALSE(s.played_campaign);
        EXPECT_FALSE(s.game.mission);
        EXPECT_TRUE(s.game.demo);
    }
}

TEST(ContinueAfterEnd, CoOpRunsByRole) {
    // The toast is compared as English text below.
    select_language("en");
    struct Case {
        const char* name;
        uint8_t viewer;
        uint8_t step;
        bool announced;
        bool to_lobby;
    };
    for (const Case& c : {Case{"a guest waits for the host", 2, 1, false, false},
                          Case{"a guest leaves an ended run", 2, 0, false, true},
                          Case{"the host announces the next mission", 0, 1, false, false},
                          Case{"an announced run waits", 0, 1, true, false},
                          Case{"the host leaves an ended run", 0, 0, false, true}}) {
        SCOPED_TRACE(c.name);
        AppState s = coop_match(3, 1);
        s.game.viewer_side = c.viewer;
        // The end is marked as settled and the step written by hand, so each row tests
        // continue_after_end alone.
        s.mission_end_done = true;
        s.coop_run.step = c.step;
        s.coop_run.announced = c.announced;
        continue_after_end(s);
        if (c.to_lobby) {
            EXPECT_EQ(s.menu.screen, std::optional<MenuScreen>{LobbyScreen{true}});
            EXPECT_EQ(s.toasts.text, std::optional<std::string>{"Offline"});
            EXPECT_FALSE(s.coop_campaign_run);
            EXPECT_FALSE(s.coop_match);
        } else {
            EXPECT_FALSE(s.menu.screen);
            EXPECT_TRUE(s.coop_campaign_run);
            // For the host the flag ends up true whether this call set it or it was set before; a
            // guest must never set it.
            EXPECT_EQ(s.coop_run.announced, c.viewer == 0);
        }
    }
}

// What the end of a mission says follows it: creatures come along in the built-in campaign and a
// co-op run, whose last mission won ends it; a campaign file's missions and the editor's start
// afresh, and the last one won ends the campaign; the built-in co-op missions played alone start
// afresh too; a single mission's test play goes back to the editor.
TEST(EndCourse, CreaturesComeAlongOnlyWhereTheyDo) {
    ScopedDataDir dir;
    struct Case {
        const char* name;
        AppState state;
        EndCourse course;
    };
    // Takes and returns the state by value, so a row can be built in one expression. Settling
    // writes the run's step and the next mission, which is why the rows pass through it before
    // end_course is asked.
    auto settled = [](AppState s) {
        settle_mission_end(s, process_store());
        return s;
    };
    // `single` parts the two kinds of test play: one mission leads back to the editor, a whole
    // campaign follows the course of a campaign file. The flags are set before settling.
    auto tested = [](AppState s, bool single) {
        s.test_play = true;
        s.single_mission = single;
        return s;
    };
    // This flag alone changes the course: a built-in mission gives Campaign without it and
    // OwnCampaign with it.
    auto alone = [](AppState s) {
        s.coop_local_start = true;
        return s;
    };
    // Winning and losing differ only on a last mission: custom mission 1 gives OwnCampaignEnd when
    // won but OwnCampaign when lost, since it can be played again.
    Case cases[] = {
        {"built-in mission won", settled(builtin_match(0, 1)), EndCourse::Campaign},
        {"co-op run won", settled(coop_match(3, 1)), EndCourse::Campaign},
        {"co-op run lost", settled(coop_match(3, 2)), EndCourse::Campaign},
        {"co-op run's last won", settled(coop_match(league_mission_count - 1, 1)), EndCourse::OwnCampaignEnd},
        {"campaign file won", settled(custom_match(0, 1)), EndCourse::OwnCampaign},
        {"campaign file lost", settled(custom_match(0, 2)), EndCourse::OwnCampaign},
        {"campaign file's last won", settled(custom_match(1, 1)), EndCourse::OwnCampaignEnd},
        {"campaign file's last lost", settled(custom_match(1, 2)), EndCourse::OwnCampaign},
        {"editor's campaign won", settled(tested(custom_match(0, 1), false)), EndCourse::OwnCampaign},
        {"editor's campaign's last won", settled(tested(custom_match(1, 1), false)), EndCourse::OwnCampaignEnd},
        {"test play won", settled(tested(custom_match(0, 1), true)), EndCourse::EditorMission},
        {"built-in co-op mission alone won", alone(builtin_match(3, 1)), EndCourse::OwnCampaign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(end_course(c.state), c.course);
    }
}

// "Back" from a test play of the whole campaign is the editor's, won or lost, not the built-in
// campaign's chooser.
TEST(BackAfterEnd, ATestPlayGoesBackToTheEditor) {
    ScopedDataDir dir;
    for (const uint8_t end : {uint8_t{1}, uint8_t{2}}) {
        AppState s = custom_match(0, end);
        s.test_play = true;
        s.menu.editor_test_play = true;
        settle_mission_end(s, process_store());
        back_after_end(s);
        EXPECT_FALSE(s.test_play);
        EXPECT_FALSE(s.played_campaign);
        // Only the wrong destination is ruled out here; the flags above show that the test play
        // itself has been left.
        EXPECT_NE(s.menu.screen, std::optional<MenuScreen>{CampaignChooserScreen{}});
    }
}

TEST(BackAfterEnd, ByTheFirstRowThatApplies) {
    ScopedDataDir dir;
    AppState plain = builtin_match(0, 1);
    back_after_end(plain);
    EXPECT_EQ(plain.menu.screen, std::optional<MenuScreen>{CampaignChooserScreen{}});

    AppState local = builtin_match(3, 1);
    local.coop_local_start = true;
    back_after_end(local);
    EXPECT_EQ(local.menu.screen, std::optional<MenuScreen>{TitleScreen{}});
    EXPECT_FALSE(local.coop_local_start);

    // Both co-op flags are set. The campaign run comes first, so "back" leads to the lobby and not
    // to the title as in the case before.
    AppState run = coop_match(3, 2);
    run.coop_local_start = true;
    back_after_end(run);
    EXPECT_EQ(run.menu.screen, std::optional<MenuScreen>{LobbyScreen{true}});

    AppState tutorial = custom_match(0, 1);
    tutorial.tutorial_run = true;
    back_after_end(tutorial);
    EXPECT_EQ(tutorial.menu.screen, std::optional<MenuScreen>{TitleScreen{}});
    EXPECT_FALSE(tutorial.played_campaign);
}

}  // namespace
}  // namespace bm
