// The editor keeps every limit the campaign reader holds a file to: an act that would take the
// campaign past one (missions, a list's entries, all entries, the file's size) is refused with the
// limit's words, the act that reaches it exactly is not, and the largest campaign the editor
// allows is one its Save file and its kept record both read back whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "base/data_folder.h"
#include "base/lang.h"
#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/campaign_limits.h"
#include "campaign/custom_mission.h"
#include "campaign/doc_building.h"
#include "campaign/kept_campaign.h"
#include "editor/campaign_bounds.h"
#include "editor/map_palette.h"
#include "editor/mission_graph.h"
#include "model/thread_state.h"
#include "save/game_json.h"
#include "shell/kept_campaign.h"
#include "tests/support/data_dir.h"
#include "tests/support/editor_pick.h"
#include "tests/support/held_dialog.h"
#include "tests/support/map_page.h"
#include "tests/support/raised_toast.h"

namespace bm {
namespace {

namespace fs = std::filesystem;
using test::FrameWindow;
using test::HeldDialog;
using test::bytes_of;
using test::press_text;

size_t entries_of(const CampaignDoc& doc) {
    size_t entries = 0;
    for (const MissionDoc& m : doc.missions) entries += mission_entry_count(m);
    return entries;
}

CampaignDoc named(std::string name) {
    CampaignDoc doc = new_campaign_doc();
    doc.name = std::move(name);
    doc.language = "en";
    return doc;
}

// A campaign one mission short of the most a file may hold.
CampaignDoc missions_short_of_the_limit() {
    CampaignDoc doc = named("Many");
    while (doc.missions.size() + 1 < max_campaign_missions) add_mission(doc);
    return doc;
}

// A first mission one goal short of the longest list.
CampaignDoc goals_short_of_the_list_limit() {
    CampaignDoc doc = named("Goals");
    add_mission(doc);
    doc.missions[0].goals.assign(max_list_entries - 1, "KillAll");
    return doc;
}

// A campaign one entry (a goal) short of the most entries all missions may hold together.
CampaignDoc entries_short_of_the_limit() {
    CampaignDoc doc = named("Entries");
    add_mission(doc);
    doc.missions[0].goals.assign(200, "KillAll");
    const size_t want = max_campaign_entries - 1;
    size_t total = entries_of(doc);
    for (;;) {
        add_mission(doc);
        MissionDoc& m = doc.missions.back();
        m.goals.clear();
        const size_t bare = entries_of(doc);
        // The last mission takes what is left, when another one would not fit after this one.
        if (bare + 200 + (bare - total) >= want) {
            m.goals.assign(want - bare, "KillAll");
            break;
        }
        m.goals.assign(200, "KillAll");
        total = bare + 200;
    }
    EXPECT_EQ(entries_of(doc), want);
    return doc;
}

// A campaign whose file is one "+ Mission" short of the largest a file may be: long stories, the
// last one cut to make the file's size exact.
CampaignDoc bytes_short_of_the_limit() {
    CampaignDoc doc = named("Large");
    const std::string story(max_campaign_text_chars - 100, 's');
    const auto add_story = [&] {
        add_mission(doc);
        doc.missions.back().story = story;
    };
    const size_t empty = campaign_to_json(doc).size();
    add_story();
    const size_t per = campaign_to_json(doc).size() - empty;
    // Counted roughly while far from the limit, then measured.
    for (size_t rough = empty + per; rough + 3 * per < max_campaign_file_bytes; rough += per) add_story();
    while (campaign_to_json(doc).size() + per < max_campaign_file_bytes) add_story();
    if (max_campaign_file_bytes - campaign_to_json(doc).size() < 3000) doc.missions.back().story.resize(story.size() - 3000);
    add_mission(doc);
    // What "+ Mission" adds to the file of this campaign.
    CampaignDoc grown = doc;
    add_mission(grown);
    const size_t added = campaign_to_json(grown).size() - campaign_to_json(doc).size();
    const size_t now = campaign_to_json(doc).size();
    doc.missions.back().story = std::string(max_campaign_file_bytes - added - now, 's');
    EXPECT_EQ(campaign_to_json(doc).size() + added, max_campaign_file_bytes);
    return doc;
}

void open_first_mission(FrameWindow& w, const char* tab) {
    const Rect card = card_rect(*w.state.editor, w.state.editor->doc.missions[0].pos);
    w.click_ui(Vec2{card.x + 150.0f, card.y + 60.0f});
    w.step();
    ASSERT_EQ(w.state.editor->page, EditorPage{editor_page::Mission{0}});
    press_text(w, tr(tab));
    w.step();
}

// Save file wrote one campaign file, and Open reads it back as `doc`.
void expect_one_campaign_file_reading_as(const CampaignDoc& doc) {
    size_t files = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(saves_folder())) {
        if (e.path().extension() != ".bmcamp") continue;
        ++files;
        Result<CampaignDoc> saved = read_campaign_file(bytes_of(e.path()));
        ASSERT_TRUE(saved) << saved.error();
        EXPECT_EQ(*saved, doc);
    }
    EXPECT_EQ(files, 1u);
}

struct LimitEdge {
    const char* name;
    CampaignLimit limit;
    std::function<CampaignDoc()> make;
    // Goes to where the act is made (from the campaign page).
    std::function<void(FrameWindow&)> go;
    std::function<void(FrameWindow&)> act;
    // What the act changes, to see whether it was made.
    std::function<size_t(const CampaignDoc&)> count;
};

std::vector<LimitEdge> limit_edges() {
    const auto add_mission_card = [](FrameWindow& w) { press_text(w, tr("ed.add_mission")); };
    const auto add_goal = [](FrameWindow& w) { press_text(w, tr("ed.add_goal")); };
    const auto missions = [](const CampaignDoc& d) { return d.missions.size(); };
    const auto first_goals = [](const CampaignDoc& d) { return d.missions.at(0).goals.size(); };
    // The goals tab scrolled to its end with Page Down, where "+ Goal" stands below the goals.
    const auto to_goals = [](FrameWindow& w) {
        open_first_mission(w, "ed.tab_goals");
        for (int page = 0; page < 40; ++page) w.key(key_page_down);
    };
    return {
        {"Missions", CampaignLimit::Missions, missions_short_of_the_limit, [](FrameWindow&) {}, add_mission_card, missions},
        {"ListEntries", CampaignLimit::ListEntries, goals_short_of_the_list_limit, to_goals, add_goal, first_goals},
        {"Entries", CampaignLimit::Entries, entries_short_of_the_limit, to_goals, add_goal, first_goals},
        {"FileBytes", CampaignLimit::FileBytes, bytes_short_of_the_limit, [](FrameWindow&) {}, add_mission_card, missions},
    };
}

TEST(EditorLimits, TheActThatWouldPassALimitIsRefusedWithItsWords) {
    for (const LimitEdge& edge : limit_edges()) {
        SCOPED_TRACE(edge.name);
        test::ScopedDataDir data;
        HeldDialog dialog;
        FrameWindow w;
        const CampaignDoc doc = edge.make();
        ASSERT_TRUE(read_campaign_file(campaign_to_json(doc))) << "the campaign at the edge reads";
        test::open_campaign_in_editor(w, dialog, doc);
        edge.go(w);
        const size_t before = edge.count(w.state.editor->doc);
        // Reaching the limit exactly is allowed.
        edge.act(w);
        w.step();
        ASSERT_EQ(edge.count(w.state.editor->doc), before + 1);
        EXPECT_NE(w.state.toasts.text, act_beyond_limit_text(edge.limit));
        // Passing it is not.
        edge.act(w);
        EXPECT_EQ(edge.count(w.state.editor->doc), before + 1);
        EXPECT_EQ(test::newest_toast(w.state.toasts), act_beyond_limit_text(edge.limit));
        // The refusal speaks of the campaign being made, not of a file.
        EXPECT_EQ(test::newest_toast(w.state.toasts).find("file"), std::string::npos);
        EXPECT_NE(test::newest_toast(w.state.toasts).find("campaign"), std::string::npos);
        w.step();
        EXPECT_EQ(edge.count(w.state.editor->doc), before + 1);
    }
}

// The largest campaign the editor allows: Save file writes a file that opens whole, and the
// record the game keeps of it reads whole too.
TEST(EditorLimits, TheLargestCampaignAllowedIsSavedAndKeptWhole) {
    test::ScopedDataDir data;
    HeldDialog dialog;
    FrameWindow w;
    test::open_campaign_in_editor(w, dialog, bytes_short_of_the_limit());
    press_text(w, tr("ed.add_mission"));
    press_text(w, tr("ed.add_mission"));
    ASSERT_EQ(test::newest_toast(w.state.toasts), act_beyond_limit_text(CampaignLimit::FileBytes));
    const CampaignDoc largest = w.state.editor->doc;
    ASSERT_EQ(campaign_to_json(largest).size(), max_campaign_file_bytes);
    w.steps(static_cast<int>(kept_campaign_period / 0.05) + 2);
    wait_for_writes(process_writer());
    Result<CampaignDoc> kept = read_kept_campaign(bytes_of(store_folder() / file_name_for_key(kept_campaign_key)));
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_EQ(*kept, largest);
    press_text(w, tr("ed.save_file"));
    wait_for_writes(process_writer());
    expect_one_campaign_file_reading_as(largest);
}


// A campaign of 7.87 MB: its first mission's map is to be generated, 160 x 144, and missions with
// painted maps of 96 x 80 follow (about 99 of them), as "Done" stores them.
CampaignDoc painted_missions_near_the_limit() {
    CampaignDoc doc = named("Painted");
    add_mission(doc);
    doc.missions[0].size = {160, 144};
    MissionDoc painted = clone_mission_doc(doc.missions[0]);
    painted.size = {96, 80};
    {
        const KeptMapSize kept;
        MapPainter painter;
        painter.game = start_custom_mission(painted, 1, 7, false);
        finish_map(painter, painted);
    }
    const auto add_painted = [&] {
        add_mission(doc);
        const std::string key = doc.missions.back().key;
        doc.missions.back() = clone_mission_doc(painted);
        doc.missions.back().key = key;
    };
    // Measured once, then counted to the campaign's size.
    const size_t alone = campaign_to_json(doc).size();
    add_painted();
    const size_t per = campaign_to_json(doc).size() - alone;
    const size_t wanted = 7870000;
    for (size_t size = alone + per; size + per <= wanted; size += per) add_painted();
    return doc;
}

// Done refused keeps the painter open with its map, and the keep holds the campaign without it;
// Back asks once, saying what goes, and the second click (or Esc twice) leaves with the campaign as
// it was before the map was generated; Save file then writes a file that Open reads.
TEST(EditorLimits, DoneRefusedLeavesAWayBackThatDropsThePainting) {
    test::ScopedDataDir data;
    HeldDialog dialog;
    FrameWindow w;
    const CampaignDoc doc = painted_missions_near_the_limit();
    const size_t bytes = campaign_to_json(doc).size();
    ASSERT_GT(bytes, 7700000u);
    ASSERT_LE(bytes, max_campaign_file_bytes);
    test::open_campaign_in_editor(w, dialog, doc);
    // A change no file holds yet, which the keep holds.
    test::add_mission_card(w);
    const CampaignDoc before = w.state.editor->doc;
    ASSERT_EQ(before.missions.size(), doc.missions.size() + 1);
    for (const bool by_escape : {false, true}) {
        SCOPED_TRACE(by_escape ? "Esc" : "Back");
        test::open_map_page(w);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        EXPECT_EQ(test::painter_of(w).game.map.w, 160u);
        const uint64_t edits = test::painter_of(w).edits;
        press_text(w, tr("ed.map_done"));
        w.step();
        // Refused with the limit's words; the painter stays with its map, the campaign unchanged.
        EXPECT_EQ(test::newest_toast(w.state.toasts), act_beyond_limit_text(CampaignLimit::FileBytes));
        ASSERT_TRUE(test::on_map_page(w));
        EXPECT_EQ(test::painter_of(w).edits, edits);
        EXPECT_EQ(w.state.editor->doc, before);
        if (!by_escape) {
            // A stroke on the map the campaign cannot hold: the keep holds the campaign as it
            // stands, a record that reads back, never one beyond the limit.
            const TilePoint core = test::painter_of(w).game.map.core;
            test::press_tile(w, core.x + 2, core.y + 4);
            EXPECT_GT(test::painter_of(w).edits, edits);
            w.steps(static_cast<int>(kept_campaign_period / 0.05) + 2);
            wait_for_writes(process_writer());
            const fs::path record = store_folder() / file_name_for_key(kept_campaign_key);
            ASSERT_TRUE(fs::exists(record));
            Result<CampaignDoc> kept = read_kept_campaign(bytes_of(record));
            ASSERT_TRUE(kept) << kept.error();
            EXPECT_EQ(*kept, before);
        }
        // The first press asks, saying what goes.
        if (by_escape) w.key(key_escape);
        else press_text(w, tr("ed.back"));
        w.step();
        ASSERT_TRUE(test::on_map_page(w));
        EXPECT_EQ(w.state.toasts.text, tr("ed.map_leave_ask"));
        // The second leaves without the painting.
        if (by_escape) w.key(key_escape);
        else press_text(w, tr("ed.back"));
        w.step();
        EXPECT_FALSE(test::on_map_page(w));
        EXPECT_EQ(w.state.editor->page, EditorPage{editor_page::Mission{0}});
        EXPECT_NE(w.state.toasts.text, tr("ed.map_leave_ask"));
        EXPECT_EQ(w.state.editor->doc, before);
        EXPECT_EQ(w.state.editor->doc.missions[0].map.kind, MapKind::Random);
        // Back to the campaign page for the next round.
        press_text(w, tr("ed.back_graph"));
        w.step();
        ASSERT_EQ(w.state.editor->page, EditorPage{editor_page::Campaign{}});
    }
    press_text(w, tr("ed.save_file"));
    wait_for_writes(process_writer());
    w.steps(2);
    expect_one_campaign_file_reading_as(before);
}

}  // namespace
}  // namespace bm
