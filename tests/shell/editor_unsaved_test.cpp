// The campaign editor knows what it has not saved: every act that would drop a campaign with
// unsaved changes asks with a second click and says so, and acts at once on one without; ending
// the game keeps the campaign in the store, and the next start's editor brings it back, still
// saving into the file it was opened from. A zone's "x" asks a second click too, and every
// question goes once its button is done, disarmed or left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/data_folder.h"
#include "base/lang.h"
#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/campaign_limits.h"
#include "campaign/coop_league.h"
#include "campaign/demo_campaign.h"
#include "campaign/kept_campaign.h"
#include "editor/map_zones.h"
#include "editor/mission_graph.h"
#include "shell/kept_campaign.h"
#include "tests/support/campaign_asks.h"
#include "tests/support/data_dir.h"
#include "tests/support/editor_pick.h"
#include "tests/support/map_page.h"
#include "tests/support/raised_toast.h"

namespace bm {
namespace {

namespace fs = std::filesystem;
using test::DataFolder;
using test::FrameWindow;
using test::HeldDialog;
using test::add_mission_card;
using test::bytes_of;
using test::open_campaign_editor;
using test::press_text;

fs::path kept_file() { return store_folder() / file_name_for_key(kept_campaign_key); }

// What the store's record keeps now: its text, empty when it keeps nothing.
std::string kept_text() {
    wait_for_writes(process_writer());
    return bytes_of(kept_file());
}

// "Open" on the campaign page, unless the dialog is open already.
void open_dialog(FrameWindow& w) {
    if (w.state.editor->open_dialog) return;
    press_text(w, tr("ed.open"));
    ASSERT_TRUE(w.state.editor->open_dialog);
}

// A one-mission campaign named `name` in a file of the player's, outside the saves folder.
fs::path write_campaign_file(const std::string& name) {
    CampaignDoc doc = test::frost();
    doc.name = name;
    const fs::path file = data_dir() / "elsewhere" / (name + ".bmcamp");
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << campaign_to_json(doc);
    return file;
}

// A file picked in the dialog that is open now, read and applied.
void pick(FrameWindow& w, HeldDialog& dialog, const fs::path& file) {
    dialog.pick_file(file);
    w.step();
    w.settle_campaign();
}

// The acts that replace the edited campaign, each chosen as a player chooses it; `done` finishes
// what the act began (a file picked in the dialog the act opened) and says whether the campaign
// is the one the act brings.
struct ReplacingAct {
    const char* name;
    const char* question;  // the key of its question
    std::function<void(FrameWindow&)> click;
    std::function<bool(FrameWindow&, HeldDialog&)> done;
};

std::vector<ReplacingAct> replacing_acts() {
    return {
        {"Open the demo", "ed.confirm_open",
         [](FrameWindow& w) {
             open_dialog(w);
             press_text(w, tr("ed.open_demo"));
         },
         [](FrameWindow& w, HeldDialog&) { return w.state.editor->doc == demo_campaign(); }},
        {"the league", "ed.confirm_open",
         [](FrameWindow& w) {
             open_dialog(w);
             press_text(w, tr("net.coop_league"));
         },
         [](FrameWindow& w, HeldDialog&) { return w.state.editor->doc == coop_campaign(); }},
        {"a file picked", "ed.confirm_open",
         [](FrameWindow& w) {
             open_dialog(w);
             press_text(w, tr("ed.open_file"));
         },
         [](FrameWindow& w, HeldDialog& dialog) {
             if (!dialog.is_open()) return false;
             pick(w, dialog, write_campaign_file("Picked"));
             return w.state.editor->doc.name == "Picked" && w.state.editor->doc.missions.size() == 1;
         }},
        {"New", "ed.confirm_new", [](FrameWindow& w) { press_text(w, tr("ed.new")); },
         [](FrameWindow& w, HeldDialog&) {
             return w.state.editor->doc.name == tr("ed.new_campaign") && w.state.editor->doc.missions.size() == 1;
         }},
    };
}

// With a change not saved yet, the first click leaves the campaign as it is and asks, saying what
// would be lost; the second acts. Without one, the first click acts.
TEST(EditorUnsaved, EveryActThatReplacesTheCampaignAsksFirstOnlyWhenItHasUnsavedChanges) {
    for (const ReplacingAct& act : replacing_acts()) {
        for (const bool unsaved : {true, false}) {
            SCOPED_TRACE(std::string(act.name) + (unsaved ? ", unsaved" : ", saved"));
            HeldDialog dialog;
            FrameWindow w(DataFolder::English);
            open_campaign_editor(w);
            if (unsaved) add_mission_card(w);
            const CampaignDoc before = w.state.editor->doc;
            act.click(w);
            if (unsaved) {
                EXPECT_EQ(w.state.editor->doc, before);
                EXPECT_FALSE(dialog.is_open());
                EXPECT_EQ(w.state.toasts.text, tr(act.question));
                act.click(w);
            }
            EXPECT_TRUE(act.done(w, dialog));
            EXPECT_NE(w.state.toasts.text, tr(act.question));
        }
    }
}

// A copy of a built-in mission is added to the campaign: it drops nothing, so it acts at once and
// keeps every mission there was, also unsaved ones.
TEST(EditorUnsaved, ABuiltInCopyIsAddedAtOnceAndKeepsTheCampaign) {
    for (const bool unsaved : {true, false}) {
        SCOPED_TRACE(unsaved ? "unsaved" : "saved");
        FrameWindow w(DataFolder::English);
        open_campaign_editor(w);
        if (unsaved) add_mission_card(w);
        const CampaignDoc before = w.state.editor->doc;
        open_dialog(w);
        press_text(w, tr("ed.template_add"));
        const CampaignDoc& doc = w.state.editor->doc;
        ASSERT_EQ(doc.missions.size(), before.missions.size() + 1);
        EXPECT_EQ(doc.name, before.name);
        for (size_t i = 0; i < before.missions.size(); ++i) EXPECT_EQ(doc.missions[i], before.missions[i]);
        EXPECT_FALSE(w.state.editor->open_dialog);
    }
}

// Save file makes the campaign the one its file holds: New then acts at once again.
TEST(EditorUnsaved, SavingClearsTheUnsavedStateAndOpeningStartsClean) {
    HeldDialog dialog;
    FrameWindow w(DataFolder::English);
    open_campaign_editor(w);
    open_dialog(w);
    press_text(w, tr("ed.open_file"));
    pick(w, dialog, write_campaign_file("Opened"));
    ASSERT_EQ(w.state.editor->doc.name, "Opened");
    add_mission_card(w);
    press_text(w, tr("ed.new"));
    EXPECT_EQ(w.state.editor->doc.name, "Opened");
    press_text(w, tr("ed.save_file"));
    wait_for_writes(process_writer());
    w.step();
    press_text(w, tr("ed.new"));
    EXPECT_EQ(w.state.editor->doc.name, tr("ed.new_campaign"));
}

// A campaign that is the edited one as it was opened, made into something else and back again,
// has no unsaved changes.
TEST(EditorUnsaved, ACampaignEditedBackToWhatItWasHasNothingToLose) {
    FrameWindow w(DataFolder::English);
    open_campaign_editor(w);
    add_mission_card(w);
    CampaignDoc& doc = w.state.editor->doc;
    ASSERT_EQ(doc.missions.size(), 2u);
    // The second card's delete mark, clicked twice.
    const Rect card = card_rect(*w.state.editor, doc.missions[1].pos);
    const float s = w.state.editor->frame.scale;
    const Vec2 mark{card.x + 312.0f * s - 12.6f * s, card.y + 12.8f * s};
    w.click_ui(mark);
    w.click_ui(mark);
    ASSERT_EQ(w.state.editor->doc.missions.size(), 1u);
    press_text(w, tr("ed.new"));
    EXPECT_FALSE(w.state.editor->pending_delete);
    EXPECT_EQ(w.state.editor->doc.name, tr("ed.new_campaign"));
}

// The questions of the two-click buttons go when their act is done, disarmed or left: none
// stays over what follows.
TEST(EditorUnsaved, AQuestionGoesWithItsButton) {
    struct Row {
        const char* name;
        std::function<void(FrameWindow&)> ask;
        std::function<void(FrameWindow&)> then;
    };
    const auto second_mark = [](FrameWindow& w) {
        const Rect card = card_rect(*w.state.editor, w.state.editor->doc.missions[1].pos);
        const float s = w.state.editor->frame.scale;
        w.click_ui(Vec2{card.x + 312.0f * s - 12.6f * s, card.y + 12.8f * s});
    };
    const auto to_scripts = [](FrameWindow& w) {
        const Rect card = card_rect(*w.state.editor, w.state.editor->doc.missions[0].pos);
        w.click_ui(Vec2{card.x + 150.0f, card.y + 60.0f});
        w.step();
        press_text(w, tr("ed.tab_scripts"));
        press_text(w, tr("ed.add_trigger"));
    };
    const Row rows[] = {
        {"New, done", [](FrameWindow& w) { press_text(w, tr("ed.new")); },
         [](FrameWindow& w) { press_text(w, tr("ed.new")); }},
        {"New, disarmed", [](FrameWindow& w) { press_text(w, tr("ed.new")); },
         [](FrameWindow& w) { press_text(w, tr("ed.campaign")); }},
        {"a mission, deleted", second_mark, second_mark},
        {"a trigger's delete, left for its blocks",
         [&](FrameWindow& w) {
             to_scripts(w);
             press_text(w, "x");
         },
         [](FrameWindow& w) {
             press_text(w, tr_args("ed.edit_trigger_blocks", {"0"}));
             ASSERT_TRUE(std::holds_alternative<editor_page::Blocks>(w.state.editor->page));
         }},
        {"a trigger's delete, left by Escape",
         [&](FrameWindow& w) {
             to_scripts(w);
             press_text(w, "x");
         },
         [](FrameWindow& w) {
             w.key(key_escape);
             w.step();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FrameWindow w(DataFolder::English);
        open_campaign_editor(w);
        add_mission_card(w);
        row.ask(w);
        ASSERT_TRUE(w.state.toasts.text);
        const std::string question = *w.state.toasts.text;
        row.then(w);
        w.step();
        EXPECT_FALSE(w.state.toasts.text) << *w.state.toasts.text;
        EXPECT_FALSE(test::drawn_label(w, question.substr(0, 12))) << question;
    }
}

// The delete mark of the card under the pointer, as drawn.
bool draws_delete_mark(FrameWindow& w, size_t k) {
    const Rect card = card_rect(*w.state.editor, w.state.editor->doc.missions[k].pos);
    const float f = interface_factor(w.state.ui);
    w.input.mouse = Vec2{(card.x + 150.0f) / f, (card.y + 60.0f) / f};
    w.step();
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font))
        if (t.text == "x" && t.x > card.x + card.w / 2 && t.y < card.y + 24.0f) return true;
    return false;
}

// The only mission cannot be deleted, so its card offers no delete mark; with two, each has one.
TEST(EditorUnsaved, TheOnlyMissionsCardOffersNoDelete) {
    FrameWindow w(DataFolder::English);
    open_campaign_editor(w);
    EXPECT_FALSE(draws_delete_mark(w, 0));
    add_mission_card(w);
    EXPECT_TRUE(draws_delete_mark(w, 0));
    EXPECT_TRUE(draws_delete_mark(w, 1));
}

// The Zones group of the painter open on the first mission's map.
void zones_group(FrameWindow& w) {
    press_text(w, tr("ed.cat.zones"));
    ASSERT_EQ(test::painter_of(w).tool, MapTool::Zones);
}

// A zone's "x" clicked once leaves the zone and asks, naming it and the trigger that names it;
// another click elsewhere disarms it; clicked twice in a row it removes the zone.
TEST(EditorUnsaved, AZonesDeleteAsksASecondClickNamingWhatUsesIt) {
    FrameWindow w(DataFolder::English);
    test::open_map_page(w);
    zones_group(w);
    const TilePoint c = test::painter_of(w).game.map.core;
    const std::optional<Vec2> from = test::tile_point(w, c.x + 4, c.y + 4);
    const std::optional<Vec2> to = test::tile_point(w, c.x + 6, c.y + 6);
    ASSERT_TRUE(from && to);
    w.drag(*from, *to);
    ASSERT_EQ(w.state.editor->doc.missions[0].zones.size(), 1u);
    const std::string zone = w.state.editor->doc.missions[0].zones[0].name;
    // A trigger made now fires when the zone is entered.
    press_text(w, tr("ed.map_done"));
    w.step();
    press_text(w, tr("ed.tab_scripts"));
    press_text(w, tr("ed.add_trigger"));
    const std::string trigger = w.state.editor->doc.missions[0].scripts.triggers.at(0).name;
    press_text(w, tr("ed.tab_map"));
    press_text(w, tr("ed.edit_map"));
    w.step();
    ASSERT_TRUE(test::on_map_page(w));
    zones_group(w);

    press_text(w, "x");
    EXPECT_EQ(w.state.editor->doc.missions[0].zones.size(), 1u);
    EXPECT_EQ(w.state.toasts.text, tr_args("ed.confirm_zone_used", {zone, trigger}));
    press_text(w, tr("ed.cat.zones"));  // another click
    EXPECT_FALSE(w.state.toasts.text);
    press_text(w, "x");
    EXPECT_EQ(w.state.editor->doc.missions[0].zones.size(), 1u);
    press_text(w, "?");
    EXPECT_TRUE(w.state.editor->doc.missions[0].zones.empty());
    EXPECT_FALSE(w.state.toasts.text);
}

// What names a zone: the special scripts by their labels, then the triggers by their names, for
// their kinds or their blocks; nothing for a zone no script names.
TEST(EditorUnsaved, TheZonesQuestionNamesWhatNamesTheZone) {
    MissionDoc mission;
    mission.zones = {ZoneDoc{}, ZoneDoc{}};
    mission.zones[0].name = "gate";
    mission.zones[1].name = "hall";
    TriggerDoc enter;
    enter.name = "at the gate";
    enter.kind = TriggerKind{trigger::ZoneEnter{"gate", 0, ""}};
    TriggerDoc revealed;
    revealed.name = "lights";
    revealed.script = {Block{block::Reveal{"gate"}}};
    TriggerDoc timer;
    timer.name = "clock";
    timer.kind = TriggerKind{trigger::Timer{5.0, false}};
    timer.script = {Block{block::Reveal{"hall"}}};
    mission.scripts.triggers = {enter, revealed, timer};
    mission.scripts.start = {Block{block::Camera{"gate"}}};
    EXPECT_EQ(zone_users(mission, 0), (std::vector<std::string>{tr("ed.script_start"), "at the gate", "lights"}));
    EXPECT_EQ(zone_users(mission, 1), (std::vector<std::string>{"clock"}));
    mission.scripts.triggers.pop_back();
    EXPECT_TRUE(zone_users(mission, 1).empty());
}

// The player's campaign file "Tale" of one mission, opened in the editor and given a second
// mission that is not saved.
struct UnsavedTale {
    fs::path file;
};

UnsavedTale open_unsaved_tale(FrameWindow& w, HeldDialog& dialog) {
    UnsavedTale tale{write_campaign_file("Tale")};
    open_campaign_editor(w);
    open_dialog(w);
    press_text(w, tr("ed.open_file"));
    pick(w, dialog, tale.file);
    EXPECT_EQ(w.state.editor->doc.name, "Tale");
    add_mission_card(w);
    EXPECT_EQ(w.state.editor->doc.missions.size(), 2u);
    return tale;
}

// The next start's editor: it holds the unsaved campaign's two missions and says it brought them
// back, and Save file writes them into the file the campaign was opened from.
void expect_brought_back(const fs::path& file) {
    test::forget_store_cache();
    FrameWindow next;
    open_campaign_editor(next);
    const CampaignDoc& doc = next.state.editor->doc;
    EXPECT_EQ(doc.name, "Tale");
    EXPECT_EQ(doc.missions.size(), 2u);
    EXPECT_EQ(next.state.toasts.text, tr_args("ed.kept_back", {"Tale"}));
    // Unsaved still: New asks first.
    press_text(next, tr("ed.new"));
    EXPECT_EQ(next.state.editor->doc.name, "Tale");
    press_text(next, tr("ed.campaign"));
    press_text(next, tr("ed.save_file"));
    wait_for_writes(process_writer());
    next.step();
    EXPECT_EQ(test::newest_toast(next.state.toasts), tr_args("campaign.saved", {fs::absolute(file).lexically_normal().string()}));
    Result<CampaignDoc> saved = read_campaign_file(bytes_of(file));
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->missions.size(), 2u);
    // Saved: the store keeps nothing more, and New acts at once.
    next.step();
    EXPECT_EQ(kept_text(), "");
    press_text(next, tr("ed.new"));
    EXPECT_EQ(next.state.editor->doc.name, tr("ed.new_campaign"));
}

// The game ends as its window's close or a termination signal ends it (the main routine keeps the
// editor's campaign once the window is gone): the next start brings the campaign back.
TEST(EditorUnsaved, AnUnsavedCampaignOutlivesTheEndOfTheGame) {
    test::ScopedDataDir data;
    fs::path file;
    {
        HeldDialog dialog;
        FrameWindow w;
        file = open_unsaved_tale(w, dialog).file;
        keep_campaign_at_end(w.state, process_store());
    }
    expect_brought_back(file);
}

// Ended by force, with no chance to keep anything at its end: what the editor's frames kept
// within a second of the change is there.
TEST(EditorUnsaved, TheFramesKeepTheCampaignWithinASecond) {
    test::ScopedDataDir data;
    fs::path file;
    {
        HeldDialog dialog;
        FrameWindow w;
        file = open_unsaved_tale(w, dialog).file;
        // 50 ms a frame.
        w.steps(static_cast<int>(kept_campaign_period / 0.05) + 1);
        Result<CampaignDoc> kept = read_kept_campaign(kept_text());
        ASSERT_TRUE(kept) << kept.error();
        EXPECT_EQ(kept->missions.size(), 2u);
    }
    expect_brought_back(file);
}

// After the editor closed, the menu holds its unsaved campaign, and the game's end keeps it too.
TEST(EditorUnsaved, ACampaignLeftUnsavedByCloseIsKept) {
    test::ScopedDataDir data;
    fs::path file;
    {
        HeldDialog dialog;
        FrameWindow w;
        file = open_unsaved_tale(w, dialog).file;
        press_text(w, tr("ed.close"));
        ASSERT_FALSE(w.state.editor);
        keep_campaign_at_end(w.state, process_store());
    }
    expect_brought_back(file);
}

// A campaign file dropped on the window cannot ask twice: while the campaign the editor left has
// unsaved changes, the editor opens over them and says the file was not opened.
TEST(EditorUnsaved, ACampaignDroppedOverUnsavedWorkIsNotOpened) {
    HeldDialog dialog;
    FrameWindow w(DataFolder::English);
    open_unsaved_tale(w, dialog);
    press_text(w, tr("ed.close"));
    ASSERT_FALSE(w.state.editor);
    w.step();
    test::ask_for_campaign(w);
    CampaignDoc dropped = test::frost();
    dropped.name = "Dropped";
    w.drop_campaign(campaign_to_json(dropped));
    w.step();
    ASSERT_TRUE(w.state.editor);
    EXPECT_EQ(w.state.editor->doc.name, "Tale");
    EXPECT_EQ(w.state.editor->doc.missions.size(), 2u);
    EXPECT_EQ(test::newest_toast(w.state.toasts), tr_args("ed.drop_unsaved", {"Dropped"}));
}

// Dropping the unsaved changes on purpose (New, confirmed) leaves the store keeping nothing.
TEST(EditorUnsaved, AConfirmedNewLeavesNothingKept) {
    FrameWindow w(DataFolder::English);
    open_campaign_editor(w);
    add_mission_card(w);
    w.steps(static_cast<int>(kept_campaign_period / 0.05) + 1);
    ASSERT_TRUE(read_kept_campaign(kept_text()));
    press_text(w, tr("ed.new"));
    press_text(w, tr("ed.new"));
    keep_campaign_at_end(w.state, process_store());
    EXPECT_EQ(kept_text(), "");
}

// A kept campaign that does not read is set aside as the store's unreadable records are, and the
// editor opens as it would without one, saying where it went.
TEST(EditorUnsaved, AKeptCampaignThatDoesNotReadIsSetAside) {
    test::ScopedDataDir data;
    fs::create_directories(store_folder());
    std::ofstream(kept_file(), std::ios::binary) << "{\"campaign\":\"{not a campaign";
    FrameWindow w;
    open_campaign_editor(w);
    EXPECT_EQ(w.state.editor->doc.name, tr("campaign.default_name"));
    EXPECT_EQ(w.state.toasts.text, tr_args("ed.kept_unreadable", {store_folder().string()}));
    // A notice about a record set aside is read whole: it waits for the maker's click.
    EXPECT_TRUE(toast_stays(w.state.toasts.kind));
    w.steps(240);
    EXPECT_EQ(w.state.toasts.text, tr_args("ed.kept_unreadable", {store_folder().string()}));
    EXPECT_FALSE(fs::exists(kept_file()));
    EXPECT_EQ(bytes_of(store_folder() / (file_name_for_key(kept_campaign_key) + ".unreadable")),
              "{\"campaign\":\"{not a campaign");
}

// A map being painted when the game ends is kept as "Done" would store it.
TEST(EditorUnsaved, AMapBeingPaintedIsKeptAtTheEnd) {
    test::ScopedDataDir data;
    {
        FrameWindow w;
        test::open_map_page(w);
        const TilePoint c = test::painter_of(w).game.map.core;
        test::press_tile(w, c.x + 4, c.y + 4);
        ASSERT_FALSE(test::painter_of(w).undo.empty());
        keep_campaign_at_end(w.state, process_store());
    }
    Result<CampaignDoc> kept = read_kept_campaign(kept_text());
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_EQ(kept->missions.at(0).map.kind, MapKind::Fixed);
}

}  // namespace
}  // namespace bm
