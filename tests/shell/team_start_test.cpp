// Team match starts: refusals, the co-op roads, carried gold and creatures, the seed chain.
#include "shell/team_start.h"

#include "base/lang.h"
#include "campaign/progress.h"
#include "model/master_swap.h"
#include "model/thread_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace bm {
namespace {

namespace fs = std::filesystem;

// gtest builds a fresh fixture for each test, so state_ starts new every time. The environment
// variable and the map size outlive a test, which is why they are saved and put back.
class TeamStart : public testing::Test {
protected:
    void SetUp() override {
        const char* v = std::getenv("BRYNDLEMARCH_DATA");
        // Copied into a string because the setenv below may invalidate the pointer getenv
        // returned. nullopt keeps "was unset" apart from "was empty", so TearDown can choose
        // between setenv and unsetenv.
        saved_ = v ? std::optional<std::string>(v) : std::nullopt;
        char pattern[] = "/tmp/bm_team_XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array,
        // not a string literal.
        root_ = mkdtemp(pattern);
        setenv("BRYNDLEMARCH_DATA", root_.c_str(), 1);
        state_.game.map.t.assign(64 * 64, Tile{});
        // A marker value: the refusal test reads 7 back to show that the old match was left in
        // place.
        state_.game.gold = 7.0f;
    }
    void TearDown() override {
        if (saved_) setenv("BRYNDLEMARCH_DATA", saved_->c_str(), 1);
        else unsetenv("BRYNDLEMARCH_DATA");
        // The error_code overload reports a failed removal here instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // A running campaign-file run, so a test can see every start end it.
    void with_running_run() {
        state_.coop_campaign_run = true;
        state_.coop_run.key = "old";
    }

    // Declared before state_, so it is constructed first and destroyed last. The 64 by 64 size
    // matches the tiles assigned in SetUp.
    ScopedMapSize keep_size{64, 64};
    fs::path root_;
    std::optional<std::string> saved_;
    AppState state_;
};

CampaignDoc league(uint64_t w, uint64_t h, std::vector<std::string> goals) {
    CampaignDoc doc;
    doc.name = "team-test";
    MissionDoc m;
    m.key = "c1";
    m.title = "One";
    m.story = "Go.";
    m.size = {w, h};
    m.goals = std::move(goals);
    m.gen = GenDoc{};
    doc.missions = {m};
    return doc;
}

TEST_F(TeamStart, RefusalsLeaveTheMatchButEndTheRun) {
    // The setup lists sides 2 and 3 but no side 0, and that alone must get it refused.
    MatchSetup no_zero;
    no_zero.sides = {2, 3};
    no_zero.mission = 2;
    with_running_run();
    EXPECT_FALSE(start_new_game(state_, no_zero));
    EXPECT_FALSE(state_.coop_campaign_run);
    EXPECT_EQ(state_.coop_run.key, "");

    // One reason per document: 71 is one short of the width of 72 that a later test starts with,
    // Rivals is a goal that does not survive into a team match, and the last has neither goals nor
    // scripts.
    for (const CampaignDoc& doc : {league(71, 128, {"Loot(1)"}), league(72, 72, {"Rivals"}), league(80, 80, {})}) {
        // Set again on each pass, since the refusal before it has already cleared the run.
        with_running_run();
        EXPECT_FALSE(start_campaign_mission(state_, doc, 0, true, 5, {}));
        EXPECT_FALSE(state_.coop_campaign_run);
    }
    EXPECT_FALSE(start_campaign_mission(state_, std::nullopt, 0, true, 5, {}));   // m01 is too small
    EXPECT_FALSE(start_campaign_mission(state_, std::nullopt, 4, true, 5, {}));   // m21 has only Rivals
    EXPECT_FALSE(start_campaign_mission(state_, std::nullopt, 30, true, 5, {}));  // past the campaign
    EXPECT_EQ(state_.game.gold, 7.0f);
    EXPECT_FALSE(state_.coop_match);
    EXPECT_EQ(map_size().w, 64u);
}

TEST_F(TeamStart, ABuiltInMissionStartsBesideAPartner) {
    state_.new_game_seed = 1;
    ASSERT_TRUE(start_campaign_mission(state_, std::nullopt, 2, false, 0, {}));
    const uint32_t drawn = 1103527591u;
    // The flag is false, so the seed is drawn from new_game_seed instead of using the 0 passed in.
    // The next seed wraps at 32 bits: 1103527591 * 31 becomes 4144584249, already odd, so the | 1
    // changes nothing here.
    EXPECT_EQ(state_.new_game_seed, drawn * 31u | 1u);
    EXPECT_EQ(state_.game.map.w, 80u);
    EXPECT_EQ(map_size().w, 80u);
    EXPECT_TRUE(state_.game.all_allied);
    EXPECT_EQ(state_.game.session_mode, 2u);
    EXPECT_TRUE(has_master(state_.game, 2));
    EXPECT_TRUE(state_.coop_match);
    EXPECT_TRUE(state_.coop_team_setup);
    EXPECT_TRUE(state_.coop_local_start);
    EXPECT_FALSE(state_.coop_campaign_run);
    EXPECT_FALSE(state_.pending_story);
    EXPECT_EQ(state_.cam, start_camera(state_.game.map.core));
    EXPECT_EQ(state_.cam_follow, start_anchor(state_.cam));
}

TEST_F(TeamStart, ACampaignFileMissionStartsItsRunAndStoresProgress) {
    state_.new_game_seed = 1;
    Carry carry;
    carry.gold = 10.0f;
    ASSERT_TRUE(start_campaign_mission(state_, league(72, 72, {"Rivals", "Heart", "Loot(5)"}), 0, false, 0,
                                       {{0, carry}}));
    EXPECT_TRUE(state_.coop_campaign_run);
    EXPECT_EQ(state_.coop_run.key, "team-test");
    EXPECT_EQ(state_.coop_run.seed, 1103527591u);
    EXPECT_EQ(state_.coop_run.mission, 0u);
    EXPECT_EQ(state_.coop_run.step, 2u);
    // What the sides bring in is held in start_carry, while carry is still empty at the start.
    EXPECT_EQ(state_.coop_run.start_carry.size(), 1u);
    EXPECT_TRUE(state_.coop_run.carry.empty());
    EXPECT_EQ(state_.pending_story, (StoryPage{"One", "Go."}));
    // Rivals and Heart are dropped from the three goals, and Loot(5) is enough to let the mission
    // start.
    EXPECT_EQ(state_.game.mission->goals, (std::vector<Goal>{{GoalKind::Loot, 5}}));

    // Read back from storage, not from state_, so this proves the start itself wrote the progress.
    const CoopProgressMap stored = load_coop_progress();
    ASSERT_TRUE(stored.contains("team-test"));
    const CampaignProgress& p = stored.at("team-test");
    EXPECT_EQ(p.next, 0u);
    EXPECT_EQ(p.run_seed, 1103527591u);
    EXPECT_EQ(p.done.size(), 1u);
    EXPECT_EQ(p.carry.size(), 1u);
}

TEST_F(TeamStart, AGoallessScriptedMissionStartsToo) {
    CampaignDoc doc = league(96, 96, {});
    // One start block makes up for the empty goal list, which is refused when there are no scripts
    // either.
    doc.missions[0].scripts.start.push_back(Block{});
    EXPECT_TRUE(start_campaign_mission(state_, doc, 0, true, 3, {}));
}

TEST_F(TeamStart, CarriedGoldTalentsAndCreatures) {
    Carry mine;
    mine.gold = -50.0f;
    mine.talents.xp = 9.0f;
    // Seven creatures with levels out of range at both ends: only the first five arrive, 0 is
    // raised to 1 and 14 is cut to 10.
    for (uint32_t level : {0u, 14u, 2u, 3u, 4u, 5u, 6u}) mine.creatures.emplace_back(UnitKind::Ogre, level, 1.5f);
    Carry partner;
    partner.gold = 100.0f;
    partner.creatures.emplace_back(UnitKind::Mage, 3u, 0.0f);
    // Goes in under side 4, which is not in this match, so neither its gold nor its Wyrm may
    // appear.
    Carry nobody;
    nobody.gold = 1000.0f;
    nobody.creatures.emplace_back(UnitKind::Wyrm, 3u, 0.0f);

    ASSERT_TRUE(start_campaign_mission(state_, std::nullopt, 2, true, 0, {{4, nobody}, {0, mine}, {2, partner}}));
    const Game& game = state_.game;
    // With the flag true the 0 is itself the seed: 0 * 31 | 1 = 1.
    EXPECT_EQ(state_.new_game_seed, 1u);
    EXPECT_EQ(game.cur_side, 0u);
    EXPECT_EQ(game.gold, 3000.0f);  // negative gold adds nothing
    EXPECT_EQ(game.talents.xp, 9.0f);
    const MasterState* side2 = waiting_master(game, 2);
    ASSERT_NE(side2, nullptr);

    std::vector<const Ent*> ogres, mages, wyrms;
    for (const Ent& e : game.ents) {
        if (e.kind == UnitKind::Ogre && e.side == 0 && !e.chained) ogres.push_back(&e);
        if (e.kind == UnitKind::Mage && e.side == 2 && !e.hero) mages.push_back(&e);
        // No side is checked here, so an unchained Wyrm on any side would fail the test.
        if (e.kind == UnitKind::Wyrm && !e.chained) wyrms.push_back(&e);
    }
    // An ASSERT, because the loop below indexes five entries.
    ASSERT_EQ(ogres.size(), 5u);
    EXPECT_EQ(mages.size(), 1u);
    EXPECT_TRUE(wyrms.empty());
    const float cx = static_cast<float>(game.map.core.x) + 1.5f, cy = static_cast<float>(game.map.core.y) + 1.5f;
    const uint32_t levels[5] = {1, 10, 2, 3, 4};
    for (size_t k = 0; k < 5; ++k) {
        // Creatures stand on a circle of radius 3, 1.1 radians apart: k = 0 is at (cx + 3, cy), k
        // = 1 near (cx + 1.36, cy + 2.67). The comparisons are exact, so the start must do the
        // same float arithmetic.
        const float angle = 1.1f * static_cast<float>(k);
        EXPECT_EQ(ogres[k]->x, cx + 3.0f * std::cos(angle)) << k;
        EXPECT_EQ(ogres[k]->y, cy + 3.0f * std::sin(angle)) << k;
        EXPECT_EQ(ogres[k]->level, levels[k]);
        EXPECT_EQ(ogres[k]->xp, 1.5f);
    }
}

TEST_F(TeamStart, FreePlayFromTheLobby) {
    MatchSetup setup;
    setup.sides = {0, 2};
    setup.participants = {2};
    // Pairs of side and team. Sides 1 and 5 are not in the match, so only {0, 1} and {2, 1} remain
    // in team_pairs.
    setup.teams = {{0, 1}, {1, 1}, {2, 1}, {5, 0}};
    setup.map_w = 71;
    setup.map_h = 96;
    setup.seed = 11;
    EXPECT_FALSE(start_new_game(state_, setup));
    setup.map_w = 96;
    setup.events = true;
    ASSERT_TRUE(start_new_game(state_, setup));
    const Game& game = state_.game;
    EXPECT_FALSE(game.all_allied);
    EXPECT_FALSE(game.mission);
    EXPECT_EQ(game.team_pairs, (std::vector<TeamPair>{{0, 1}, {2, 1}}));
    ASSERT_TRUE(game.happenings);
    EXPECT_GE(game.happenings->t, 480.0f);
    EXPECT_LT(game.happenings->t, 720.0f);
    EXPECT_TRUE(state_.coop_match);
    EXPECT_FALSE(state_.coop_team_setup);
    EXPECT_EQ(state_.new_game_seed, 11u * 31u | 1u);
    EXPECT_GE(game.wave_timer, 300.0f);

    // The local side must be among the sides: refused after the build, the match stays.
    const uint64_t w = game.map.w;
    setup.local_side = 3;
    setup.seed = 12;
    // Width and seed differ from the running match, so a build that leaked through would show as
    // 128 instead of 96.
    setup.map_w = 128;
    EXPECT_FALSE(start_new_game(state_, setup));
    EXPECT_EQ(state_.game.map.w, w);
    // The map size lives outside state_, so a refusal this late has to restore it as well.
    EXPECT_EQ(map_size().w, w);
}

}  // namespace
}  // namespace bm
