// Each kind of mission started as a player starts it, saved (the autosave, or a saved game where
// the match has no autosave), left, continued, played to its win, and its win found only in the
// campaign it was played in: the built-in campaign's stored progress, the tutorial's own end, or
// a campaign document's run in memory. Saves of an older version, without their campaign, count
// only a built-in mission's win.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/campaign_doc.h"
#include "campaign/coop_league.h"
#include "campaign/demo_campaign.h"
#include "campaign/doc_building.h"
#include "campaign/progress.h"
#include "shell/main_loop.h"
#include "shell/saved_games.h"
#include "tests/support/first_mission.h"
#include "tests/support/held_dialog.h"
#include "tests/support/tutorial_lessons.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

namespace fs = std::filesystem;
using test::DungeonPlayer;

enum class Kind : uint8_t { Builtin, Tutorial, Demo, League, CampaignFile, OlderBuiltin, OlderTutorial };

struct Case {
    const char* name;
    Kind kind;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

fs::path store_file(std::string_view key) { return data_dir() / "store" / std::string(key); }

// The built-in campaign's progress as stored: none when nothing was ever stored.
std::optional<Progress> stored_progress() {
    const std::optional<std::string> text = read_whole_file(store_file(campaign_progress_key));
    if (!text) return std::nullopt;
    return read_progress_text(*text);
}

// The campaign value of a saved-game text cut away, as a version before it wrote them.
std::string without_campaign(const std::string& text) {
    const size_t at = text.rfind(",\"campaign\":");
    if (at == std::string::npos) {
        ADD_FAILURE() << "the save names no campaign";
        return text;
    }
    return text.substr(0, at) + "}";
}

// A campaign file of two missions; the first is won by its script a minute and a half in.
CampaignDoc scripted_campaign() {
    CampaignDoc doc = new_campaign_doc();
    doc.name = "Frost";
    add_mission(doc);
    add_mission(doc);
    for (MissionDoc& m : doc.missions) m.size = {64, 64};
    doc.missions[0].goals.clear();
    doc.missions[0].next = doc.missions[1].key;
    doc.missions[0].scripts.triggers = {
        make_trigger("thaw", TriggerKind{trigger::Timer{90, false}}, true, true, {Block{block::Win{}}})};
    doc.missions[1].title = "Thin Ice";
    doc.missions[1].story = "The ice cracks.";
    return doc;
}

struct Player : DungeonPlayer {
    // Presses the first drawn text equal to `label`, inside whatever button carries it (the
    // campaign editor draws its own buttons).
    void press_text(const std::string& label) {
        const std::optional<hud_test::DrawnText> t = hud_test::find_text(hud_test::drawn_texts(gfx.calls, state.font), label);
        if (!t) {
            ADD_FAILURE() << "no text " << label;
            return;
        }
        const float f = interface_factor(state.ui);
        press_at(Vec2{(t->x + 3.0f) / f, (t->y + 3.0f) / f});
    }
    void close_story_page() {
        steps(2);
        if (menu_screen_eq(state.menu.screen, StoryPageScreen{})) click(MenuItemTag::Resume);
    }
    // Sixteen seconds of play: the autosave of every fifteen has written the match.
    void play_until_autosaved() {
        steps(160);
        ASSERT_EQ(state.game.state, 0);
    }
    void to_title() {
        key(key_escape);
        ASSERT_TRUE(shows(MenuItemTag::MainMenu));
        click(MenuItemTag::MainMenu);
        ASSERT_TRUE(menu_screen_eq(state.menu.screen, TitleScreen{}));
    }
    void continue_autosave() {
        ASSERT_TRUE(shows(MenuItemTag::Continue));
        click(MenuItemTag::Continue);
        settle_save();
        ASSERT_FALSE(state.game.demo);
        ASSERT_TRUE(state.game.mission.has_value());
    }
};

// The league's first mission: a way to the portal, a lair and a garden; the creatures that come
// meet the raid at the Soul Core, the hand punches every knight that sets foot in the dungeon,
// and the mission's script wins once no knight is left.
void win_league_first_mission(Player& p) {
    ASSERT_TRUE(p.dig_to(p.state.game.map.portals.at(0)));
    ASSERT_TRUE(p.build_room(test::lair_slot, 4, 2));
    ASSERT_TRUE(p.build_room(test::farm_slot, 4, 2));
    p.choose(test::hand_slot);
    EXPECT_TRUE(p.wait_until([&] {
        p.punch_intruder();
        return p.state.game.state == 1;
    }, 3000)) << "the raid was not beaten";
}

// The demo's first mission: the den west of the Soul Core opened, where an ogre joins the first
// creature to enter, a lair and a garden; the ogre holds the Core against the captain and the
// archers while the hand punches every hero that sets foot in the dungeon, and the mission's
// script wins at the eighth fallen hero.
void win_demo_first_mission(Player& p) {
    const std::vector<ZoneDoc>& zones = p.state.played_campaign->missions[0].zones;
    const auto den = std::find_if(zones.begin(), zones.end(), [](const ZoneDoc& z) { return z.name == "den"; });
    ASSERT_NE(den, zones.end());
    ASSERT_TRUE(p.dig_to(TilePoint{static_cast<int32_t>(den->at->x), static_cast<int32_t>(den->at->y)}));
    ASSERT_TRUE(p.build_room(test::lair_slot, 4, 2));
    ASSERT_TRUE(p.build_room(test::farm_slot, 4, 2));
    p.choose(test::hand_slot);
    EXPECT_TRUE(p.wait_until([&] {
        p.punch_intruder();
        return p.state.game.state == 1;
    }, 3000)) << "fewer than eight heroes fell";
}

bool is_document(Kind kind) { return kind == Kind::Demo || kind == Kind::League || kind == Kind::CampaignFile; }
bool is_tutorial(Kind kind) { return kind == Kind::Tutorial || kind == Kind::OlderTutorial; }
bool is_older(Kind kind) { return kind == Kind::OlderBuiltin || kind == Kind::OlderTutorial; }

// A built-in mission or the tutorial started from the title, autosaved and left; then continued.
void start_autosaved(Player& p, Kind kind) {
    if (is_tutorial(kind)) {
        p.click(MenuItemTag::Tutorial);
        p.close_story_page();
    } else {
        p.click(MenuItemTag::Campaign);
        p.click(MenuItemTag::CampaignMission, 0, 0);
        p.click(MenuItemTag::StartMission);
    }
    p.play_until_autosaved();
    ASSERT_NE(read_whole_file(store_file(autosave_key)).value_or("").find(",\"campaign\":"), std::string::npos);
    p.to_title();
    // A version before the campaign was saved wrote the same match without it.
    if (is_older(kind)) store_set(process_store(), autosave_key, without_campaign(*store_get(process_store(), autosave_key)));
    p.continue_autosave();
}

// The demo, the league or a campaign file played in the campaign editor, saved from its pause
// menu (a test play keeps no autosave), and the editor closed; then the saved game loaded from
// the title.
void start_saved_document(Player& p, Kind kind, test::HeldDialog& dialog) {
    p.click(MenuItemTag::CampaignEditor);
    p.step();
    ASSERT_TRUE(p.state.editor);
    p.press_text(tr("ed.open"));
    if (kind == Kind::Demo) p.press_text(tr("ed.open_demo"));
    if (kind == Kind::League) p.press_text(tr("net.coop_league"));
    if (kind == Kind::CampaignFile) {
        p.press_text(tr("ed.open_file"));
        dialog.pick(campaign_to_json(scripted_campaign()));
        p.step();
        p.settle_campaign();
        ASSERT_EQ(p.state.editor->doc.name, "Frost");
    }
    p.press_text(tr("ed.play"));
    ASSERT_TRUE(p.state.test_play);
    p.close_story_page();
    p.steps(50);
    p.key(key_escape);
    p.click(MenuItemTag::SaveGame);
    wait_for_writes(process_writer());
    p.step();
    p.click(MenuItemTag::BackToEditor);
    p.step();
    ASSERT_TRUE(p.state.editor);
    p.press_text(tr("ed.close"));
    ASSERT_FALSE(p.state.editor);
    ASSERT_TRUE(menu_screen_eq(p.state.menu.screen, TitleScreen{}));

    std::vector<fs::path> saved;
    for (const fs::directory_entry& f : fs::directory_iterator(data_dir() / "saves"))
        if (f.path().extension() == ".bmsave") saved.push_back(f.path());
    ASSERT_EQ(saved.size(), 1u);
    const std::string bytes = read_whole_file(saved[0]).value_or("");
    ASSERT_NE(bytes.find(",\"campaign\":"), std::string::npos);
    p.click(MenuItemTag::LoadGame);
    dialog.pick(bytes);
    p.step();
    p.settle_save();
    ASSERT_EQ(p.toast(), "");
    ASSERT_TRUE(p.state.game.mission.has_value());
    ASSERT_FALSE(p.state.test_play);
    // The run of the document it was played in comes back with it.
    ASSERT_TRUE(p.state.played_campaign);
    const std::string name = kind == Kind::Demo     ? demo_campaign().name
                             : kind == Kind::League ? coop_campaign().name
                                                    : std::string("Frost");
    EXPECT_EQ(p.state.played_campaign->name, name);
    EXPECT_EQ(p.state.played_mission, std::optional<uint64_t>{0});
}

// Whether the last frame drew a line that starts as the text of `key` does.
bool drew_start_of(const Player& p, const char* key) {
    const std::string start = tr(key).substr(0, 30);
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(p.gfx.calls, p.state.font))
        if (t.text.rfind(start, 0) == 0) return true;
    return false;
}

class ContinuedRuns : public testing::TestWithParam<Case> {};

TEST_P(ContinuedRuns, AWinCountsOnlyInTheCampaignItWasPlayedIn) {
    const Case& c = GetParam();
    select_language("en");
    test::HeldDialog dialog;
    Player p;
    if (is_document(c.kind)) start_saved_document(p, c.kind, dialog);
    else start_autosaved(p, c.kind);
    if (testing::Test::HasFatalFailure()) return;

    switch (c.kind) {
        case Kind::Builtin:
        case Kind::OlderBuiltin: test::win_first_mission(p); break;
        case Kind::Tutorial:
        case Kind::OlderTutorial: test::do_tutorial_lessons(p); break;
        case Kind::Demo: win_demo_first_mission(p); break;
        case Kind::League: win_league_first_mission(p); break;
        case Kind::CampaignFile: EXPECT_TRUE(p.wait_until([&] { return p.state.game.state == 1; }, 600)); break;
    }
    if (testing::Test::HasFatalFailure()) return;
    p.until_end_screen();
    ASSERT_EQ(p.state.game.state, 1);

    // The end says what follows: the tutorial's own end, or for a mission whose campaign is not
    // known that its win counts in none; creatures come along only in the built-in campaign, and
    // a document's next mission starts with its own.
    const bool builtin_run = c.kind == Kind::Builtin || c.kind == Kind::OlderBuiltin;
    const char* said = c.kind == Kind::Tutorial        ? "end.tutorial_won_sub"
                       : c.kind == Kind::OlderTutorial ? "end.mission_won_unplaced"
                       : builtin_run                   ? "end.mission_won_sub"
                                                       : "end.mission_won_own";
    EXPECT_TRUE(drew_start_of(p, said)) << said;
    EXPECT_EQ(drew_start_of(p, "end.mission_won_sub"), std::string(said) == "end.mission_won_sub");

    // Only a built-in mission's win is stored, and no campaign's win reads as a co-op one.
    const bool builtin = c.kind == Kind::Builtin || c.kind == Kind::OlderBuiltin;
    const std::optional<Progress> stored = stored_progress();
    EXPECT_EQ(stored.has_value(), builtin);
    if (builtin && stored) {
        EXPECT_TRUE(!stored->done.empty() && stored->done[0]);
    }
    EXPECT_FALSE(fs::exists(store_file(coop_progress_key)));
    if (is_document(c.kind)) {
        ASSERT_TRUE(p.state.played_progress);
        EXPECT_EQ(p.state.played_progress->done.size(), p.state.played_campaign->missions.size());
        EXPECT_TRUE(p.state.played_progress->done.at(0));
    }

    // "Continue" leads where the live run led: the built-in campaign's next briefing, the campaign
    // chooser after the tutorial, the chooser for a mission whose campaign is not known, the
    // document's next mission. Back to the title from the chooser, the title battle is behind it.
    p.click_end(1);
    if (builtin || c.kind == Kind::OlderTutorial) {
        if (builtin) {
            EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, BriefingScreen{false, 1}));
            p.click(MenuItemTag::Back);
        }
        EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, CampaignChooserScreen{}));
        EXPECT_FALSE(p.state.game.demo);
        p.click(MenuItemTag::Back);
        EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, TitleScreen{}));
        EXPECT_TRUE(p.state.game.demo) << "the finished match stays behind the title";
    } else if (c.kind == Kind::Tutorial) {
        EXPECT_TRUE(menu_screen_eq(p.state.menu.screen, CampaignChooserScreen{}));
        EXPECT_TRUE(p.state.game.demo);
    } else {
        ASSERT_TRUE(p.state.game.mission.has_value());
        EXPECT_EQ(p.state.game.mission->index, 1u);
        EXPECT_EQ(p.state.game.state, 0);
        EXPECT_EQ(p.state.played_mission, std::optional<uint64_t>{1});
    }
}

INSTANTIATE_TEST_SUITE_P(EachKind, ContinuedRuns,
                         testing::Values(Case{"BuiltinMission", Kind::Builtin}, Case{"Tutorial", Kind::Tutorial},
                                         Case{"Demo", Kind::Demo}, Case{"League", Kind::League},
                                         Case{"CampaignFile", Kind::CampaignFile},
                                         Case{"OlderSaveOfABuiltinMission", Kind::OlderBuiltin},
                                         Case{"OlderSaveOfTheTutorial", Kind::OlderTutorial}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bm
