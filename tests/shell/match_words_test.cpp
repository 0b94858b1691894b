// What a mission says of itself, through the real frame: the end of a won mission of a campaign
// played from the editor promises no creatures that do not come along and tells the campaign's end
// at its last mission, its buttons name the editor they lead back to, a script's loss is not told
// as the core's shattering, and a goal's progress follows its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/lang.h"
#include "campaign/campaign_doc.h"
#include "campaign/custom_mission.h"
#include "editor/editor_state.h"
#include "model/thread_state.h"
#include "shell/main_loop.h"
#include "../support/editor_pick.h"
#include "../support/end_screen_keys.h"
#include "../support/frame_window.h"
#include "../support/held_dialog.h"
#include "../ui/drawn_text.h"

namespace bm {
namespace {

Val number(double n) { return Val{val::Num{n}}; }

// A mission of a campaign made in the editor whose start script runs `start`, with a story page.
void scripted_mission(CampaignDoc& doc, std::string title, std::vector<Block> start, float gold) {
    add_mission(doc);
    MissionDoc& m = doc.missions.back();
    m.story = "The halls wait for their master.";
    m.title = std::move(title);
    m.goals.clear();
    m.gold = gold;
    m.scripts.start = std::move(start);
}

// Two missions: the first calls three wyrms of level 7 to the core and is won at once, the
// second, which follows it, is won at once with its own gold.
CampaignDoc two_missions() {
    CampaignDoc doc = new_campaign_doc();
    doc.name = "Two Halls";
    scripted_mission(doc, "First hall",
                     {Block{block::Spawn{0, "Wyrm", number(3), number(7), Place{place::Core{}}, ""}},
                      Block{block::Win{}}},
                     1500);
    scripted_mission(doc, "Second hall", {Block{block::Win{}}}, 2500);
    doc.missions[0].next = doc.missions[1].key;
    doc.missions[1].next.reset();
    return doc;
}

std::vector<hud_test::DrawnText> texts(const test::FrameWindow& w) {
    return hud_test::drawn_texts(w.gfx.calls, w.state.font);
}

// Whether a line the last frame drew begins like the text of `key` (its first words, as a
// wrapped line begins).
bool drew(const test::FrameWindow& w, const std::string& key) {
    const std::string start = tr(key).substr(0, 24);
    const std::vector<hud_test::DrawnText> all = texts(w);
    return std::any_of(all.begin(), all.end(), [&](const auto& t) { return t.text.rfind(start, 0) == 0; });
}

// Whether any text drawn holds `part`.
bool drew_part(const test::FrameWindow& w, const std::string& part) {
    const std::vector<hud_test::DrawnText> all = texts(w);
    return std::any_of(all.begin(), all.end(),
                       [&](const auto& t) { return t.text.find(part) != std::string::npos; });
}

// The end screen's buttons as drawn: each label with its kind, "Next mission/1".
std::vector<std::string> end_buttons(const test::FrameWindow& w) {
    std::vector<std::string> out;
    const std::vector<hud_test::DrawnText> all = texts(w);
    for (const auto& [r, kind] : w.state.hud.end_buttons)
        for (const hud_test::DrawnText& t : all)
            if (t.x >= r.x && t.x <= r.x + r.w && t.y >= r.y && t.y <= r.y + r.h)
                out.push_back(t.text + "/" + std::to_string(kind));
    return out;
}

// The story page's Start, and the frames until the mission has ended and shows its end.
void start_and_end(test::FrameWindow& w) {
    ASSERT_TRUE(w.shows(MenuItemTag::Resume)) << "no story page";
    w.click(MenuItemTag::Resume);
    w.until_end_screen();
    w.step();
}

// The player's creatures, as kind and level, in order.
// The end screen's "Back to the editor" pressed: the run is over and the editor open again.
void back_to_the_editor(test::FrameWindow& w) {
    w.click_end(2);
    w.step();
    EXPECT_FALSE(w.state.test_play);
    ASSERT_TRUE(w.state.editor);
}

std::vector<std::pair<UnitKind, uint32_t>> own_creatures(const Game& game) {
    std::vector<std::pair<UnitKind, uint32_t>> out;
    for (const Ent& e : game.ents)
        if (e.alive && !e.hero && e.side == player_side && e.kind != UnitKind::Worker)
            out.emplace_back(e.kind, e.level);
    return out;
}

size_t level_seven_wyrms(const Game& game) {
    const auto all = own_creatures(game);
    const std::pair<UnitKind, uint32_t> wyrm{UnitKind::Wyrm, 7};
    return static_cast<size_t>(std::count(all.begin(), all.end(), wyrm));
}

// A campaign of two missions in the editor, played from it with Play: the first won says that
// none of its creatures come along and leads on; the second starts with its own gold and none of
// the first's kobolds; won, it tells the campaign's end, and its one button leads back to the
// editor, which it does.
TEST(MatchWords, ACampaignPlayedFromTheEditorSaysWhatComesAlongAndEndsAsACampaign) {
    select_language("en");
    test::HeldDialog dialog;
    test::FrameWindow w(test::DataFolder::English);
    const CampaignDoc doc = two_missions();
    test::open_campaign_in_editor(w, dialog, doc);
    test::press_text(w, tr("ed.play"));
    ASSERT_TRUE(w.state.test_play);
    w.step();

    start_and_end(w);
    ASSERT_EQ(w.state.game.state, 1);
    EXPECT_EQ(level_seven_wyrms(w.state.game), 3u) << "the first mission's start called its wyrms";
    EXPECT_TRUE(drew(w, "end.mission_won_own"));
    EXPECT_FALSE(drew(w, "end.mission_won_sub"));
    EXPECT_FALSE(drew(w, "camp.epilogue"));
    EXPECT_EQ(end_buttons(w), (std::vector<std::string>{"Next mission/1", "Back to the editor/2"}));

    w.click_end(1);
    w.step();
    ASSERT_TRUE(w.state.game.mission);
    EXPECT_EQ(w.state.game.mission->index, 1u);
    EXPECT_EQ(w.state.game.state, 0);
    // As the carry-over rules have it for a campaign of the player's: its own gold and only its
    // own creatures, as a fresh start of it has them, and no word of any on its story page.
    ASSERT_TRUE(w.state.played_progress);
    const Game fresh = start_custom_mission(doc.missions[1], 1, w.state.played_progress->run_seed, false);
    set_map_size(w.state.game.map.w, w.state.game.map.h);
    EXPECT_EQ(w.state.game.gold, 2500.0f);
    EXPECT_EQ(own_creatures(w.state.game), own_creatures(fresh));
    EXPECT_EQ(level_seven_wyrms(w.state.game), 0u);
    EXPECT_TRUE(drew_part(w, "Second hall"));
    EXPECT_FALSE(drew_part(w, tr("camp.carry").substr(0, 12)));

    start_and_end(w);
    ASSERT_EQ(w.state.game.state, 1);
    EXPECT_TRUE(drew(w, "end.campaign_won_sub"));
    EXPECT_FALSE(drew(w, "end.mission_won_own"));
    EXPECT_FALSE(drew(w, "end.mission_won_sub"));
    EXPECT_EQ(end_buttons(w), (std::vector<std::string>{"Back to the editor/2"}));

    back_to_the_editor(w);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(drew_part(w, tr("ed.play")));
    EXPECT_EQ(w.state.editor->doc.name, doc.name);
}

// One mission's Test play, won: the test's end promises nothing and its one button goes back to
// the editor's mission page.
TEST(MatchWords, ATestPlayWonLeadsBackToTheEditor) {
    select_language("en");
    test::HeldDialog dialog;
    test::FrameWindow w(test::DataFolder::English);
    test::open_campaign_in_editor(w, dialog, two_missions());
    test::press_text(w, "First hall");
    w.step();
    test::press_text(w, tr("ed.test"));
    ASSERT_TRUE(w.state.test_play);
    ASSERT_TRUE(w.state.single_mission);
    w.step();

    start_and_end(w);
    ASSERT_EQ(w.state.game.state, 1);
    EXPECT_TRUE(drew(w, "end.test_won_sub"));
    EXPECT_FALSE(drew(w, "end.mission_won_sub"));
    EXPECT_EQ(end_buttons(w), (std::vector<std::string>{"Back to the editor/2"}));
    // Its end takes neither the tool keys nor N.
    test::press_tool_keys_on_end_screen(w);
    test::press_n_on_end_screen_without_new_game(w);
    back_to_the_editor(w);
    if (HasFatalFailure()) return;
    EXPECT_EQ(w.state.editor->page, EditorPage{editor_page::Mission{0}});
}

// A mission whose script loses it: the log and the end say the mission failed, never that the
// core shattered, while the core stands whole; its buttons offer the mission again and the editor.
TEST(MatchWords, AScriptsLossIsTheMissionsNotTheCores) {
    select_language("en");
    test::HeldDialog dialog;
    test::FrameWindow w(test::DataFolder::English);
    CampaignDoc doc = new_campaign_doc();
    doc.name = "Lost Cause";
    scripted_mission(doc, "Bad omen", {Block{block::Lose{}}}, 3000);
    test::open_campaign_in_editor(w, dialog, doc);
    test::press_text(w, tr("ed.play"));
    ASSERT_TRUE(w.state.test_play);
    w.step();
    const float core_before = w.state.game.core_hp;

    start_and_end(w);
    ASSERT_EQ(w.state.game.state, 2);
    EXPECT_EQ(w.state.game.core_hp, core_before);
    EXPECT_TRUE(drew_part(w, tr("end.mission_lost")));
    EXPECT_TRUE(drew_part(w, tr("msg.mission_lost")));
    EXPECT_FALSE(drew_part(w, "shattered"));
    const auto said = std::find_if(w.state.game.log.begin(), w.state.game.log.end(),
                                   [](const LogMessage& m) { return m.key == "msg.defeat"; });
    EXPECT_EQ(said, w.state.game.log.end()) << "the core's words in the log";
    EXPECT_EQ(end_buttons(w), (std::vector<std::string>{"Try again/1", "Back to the editor/2"}));
}

// The first mission of the campaign, started as a player starts it: its one shard is counted
// after the goal's name, not after a plural noun.
TEST(MatchWords, TheFirstMissionsShardIsCountedAfterTheGoalsName) {
    select_language("en");
    test::FrameWindow w(test::DataFolder::English);
    w.click(MenuItemTag::Campaign);
    w.click(MenuItemTag::CampaignMission, 0, 0);
    EXPECT_TRUE(drew_part(w, "Take back the shards"));
    w.click(MenuItemTag::StartMission);
    ASSERT_TRUE(w.state.game.mission);
    w.steps(3);
    EXPECT_TRUE(drew_part(w, "Take back the shards: 0/1"));
    EXPECT_FALSE(drew_part(w, "shards 0/1"));
}

}  // namespace
}  // namespace bm
