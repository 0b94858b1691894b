// The mission's Scripts tab: trigger defaults and names, adding, switching kinds, the two-click
// delete, the counts, the scroll, and scripts built here that save and run in a test play.
#include "block_page_rig.h"

#include "base/lang.h"
#include "campaign/demo_campaign.h"
#include "campaign/custom_mission.h"
#include "campaign/validation.h"
#include "editor/block_commands.h"
#include "editor/block_value_editor.h"
#include "editor/trigger_panel.h"
#include "rules/step.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using namespace editor_test;

TEST(ScriptsTab, DefaultTriggers) {
    using namespace trigger;
    struct Case {
        const char* name;
        std::optional<TriggerKind> kind;
    };
    const Case cases[] = {
        {"zone_enter", TriggerKind{ZoneEnter{"", 0, ""}}},
        {"zone_leave", TriggerKind{ZoneLeave{"", 0, ""}}},
        {"line_cross", TriggerKind{LineCross{"", -1, ""}}},
        {"zone_claimed", TriggerKind{ZoneClaimed{""}}},
        {"zone_count", TriggerKind{ZoneCount{"", 1, "", ">=", 3.0}}},
        {"timer", TriggerKind{Timer{60.0, false}}},
        {"unit_dies", TriggerKind{UnitDies{1, "", ""}}},
        {"tower_falls", TriggerKind{TowerFalls{1}}},
        {"value", TriggerKind{Value{"gold", "", ">=", 5000.0}}},
        {"spell_cast", TriggerKind{SpellCast{""}}},
        {"research", TriggerKind{Research{}}},
        {"Timer", std::nullopt},
        {"timer ", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(default_trigger(c.name), c.kind) << c.name;
    for (std::string_view name : TRIGGER_KIND_NAMES) {
        std::optional<TriggerKind> kind = default_trigger(name);
        ASSERT_TRUE(kind) << name;
        EXPECT_EQ(TRIGGER_KIND_NAMES[kind->t.index()], name);
    }
}

TEST(ScriptsTab, NewTriggerNamesAndKinds) {
    std::vector<TriggerDoc> triggers(2);
    triggers[0].name = "trigger1";
    triggers[1].name = "trigger3";
    EXPECT_EQ(new_trigger_name(triggers), "trigger4");
    EXPECT_EQ(new_trigger_name({}), "trigger1");

    MissionDoc bare;
    TriggerDoc t = new_trigger(bare);
    EXPECT_EQ(t.name, "trigger1");
    EXPECT_EQ(t.kind, (TriggerKind{trigger::Timer{60.0, false}}));
    EXPECT_TRUE(t.once);
    EXPECT_TRUE(t.enabled);
    MissionDoc zoned;
    zoned.zones.resize(2);
    zoned.zones[0].name = "gate";
    zoned.zones[1].name = "hall";
    EXPECT_EQ(new_trigger(zoned).kind, (TriggerKind{trigger::ZoneEnter{"gate", 0, ""}}));
    EXPECT_FALSE(trigger_zone_missing(TriggerKind{trigger::ZoneDug{"hall"}}, zoned.zones));
    EXPECT_TRUE(trigger_zone_missing(TriggerKind{trigger::ZoneDug{"Hall"}}, zoned.zones));
    EXPECT_TRUE(trigger_zone_missing(TriggerKind{trigger::ZoneCount{}}, {}));
    EXPECT_FALSE(trigger_zone_missing(TriggerKind{trigger::Timer{}}, {}));
}

// At scale 1: the add button sits 320 + 83.2 per trigger down; a trigger row starts at 320.
constexpr float first_row = 320.0f;

TEST(ScriptsTab, AddSwitchAndDeleteTriggers) {
    BlockRig rig;
    rig.ed.page = editor_page::Mission{0};
    rig.frame();
    rig.click(100.0f, first_row + 10.0f);  // + Trigger
    rig.click(100.0f, first_row + 83.2f + 10.0f);
    auto& triggers = rig.mission().scripts.triggers;
    ASSERT_EQ(triggers.size(), 2u);
    EXPECT_EQ(triggers[1].name, "trigger2");

    // Picking the same kind again resets it; Units in the zone is flagged for its missing zone.
    std::get<trigger::Timer>(triggers[0].kind.t).secs = 300;
    rig.ed.pick = WidgetPick{widget_id(0, widget_salt::trigger_kind), 6};
    rig.frame();
    EXPECT_EQ(triggers[0].kind, (TriggerKind{trigger::Timer{60.0, false}}));
    rig.ed.pick = WidgetPick{widget_id(1, widget_salt::trigger_kind), 5};
    rig.frame();
    rig.frame();  // the card's outline follows the new kind from the next frame
    EXPECT_EQ(triggers[1].kind, (TriggerKind{trigger::ZoneCount{"", 1, "", ">=", 3.0}}));
    size_t red_cards = 0;
    for (const GfxCall& c : rig.gfx.calls) {
        red_cards += c.op == GfxOp::DrawRectLines && c.value == 1.0f && c.color.r == unit_to_byte(0.95f) &&
                     c.color.g == unit_to_byte(0.3f);
    }
    EXPECT_EQ(red_cards, 1u);

    // Two clicks on the same delete button remove the trigger; the first only arms it.
    const float delete_x = 24.0f - 18.0f + 1256.0f - 108.0f + 40.0f;
    rig.click(delete_x, first_row + 10.0f);
    EXPECT_EQ(rig.ed.pending_delete, 10000u);
    EXPECT_EQ(triggers.size(), 2u);
    rig.frame();
    EXPECT_TRUE(any_text(rig.gfx, rig.font, "?"));
    rig.click(delete_x, first_row + 83.2f + 10.0f);  // arming another replaces it
    EXPECT_EQ(rig.ed.pending_delete, 10001u);
    rig.click(delete_x, first_row + 83.2f + 10.0f);
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ(triggers[0].name, "trigger1");
    EXPECT_FALSE(rig.ed.pending_delete);
}

// Two zones that share a name are one choice in a trigger's zone list.
TEST(ScriptsTab, AZoneNameTwoZonesShareIsListedOnce) {
    BlockRig rig;
    rig.ed.page = editor_page::Mission{0};
    ZoneDoc rect;
    rect.name = "Eingang";
    rect.shape = "rect";
    ZoneDoc tiles = rect;
    tiles.shape = "tiles";
    ZoneDoc other = rect;
    other.name = "Hof";
    rig.mission().zones = {rect, other, tiles};
    EXPECT_EQ(zone_choice_names(rig.mission().zones), (std::vector<std::string>{"Eingang", "Hof"}));
    TriggerDoc t;
    t.name = "door";
    t.kind = TriggerKind{trigger::ZoneEnter{"Eingang", 0, ""}};
    rig.mission().scripts.triggers = {t};
    rig.frame();
    const std::optional<hud_test::DrawnText> shown = find_text(drawn_texts(rig.gfx.calls, rig.font), "Eingang");
    ASSERT_TRUE(shown);
    rig.click(shown->x + 4.0f, shown->y + 4.0f);
    ASSERT_TRUE(rig.ed.popup);
    EXPECT_EQ(rig.ed.popup->entries, (std::vector<std::string>{"Eingang", "Hof"}));
}

TEST(ScriptsTab, CountsScrollAndOpening) {
    BlockRig rig;
    rig.ed.page = editor_page::Mission{0};
    block::If nested{*default_val("cmp"), {Block{block::Reveal{""}}}, {}};
    rig.mission().scripts.start = {Block{nested}, Block{block::Win{}}};
    rig.frame();
    const auto texts = drawn_texts(rig.gfx.calls, rig.font);
    EXPECT_TRUE(find_text(texts, tr_args("ed.blocks_problems", {"2", "1"})));
    EXPECT_TRUE(find_text(texts, tr_args("ed.blocks_count", {"0"})));

    // A short list does not scroll; a long one stops with the add button 16 above the page's foot.
    rig.ed.mouse_x = 600.0f;
    rig.ed.mouse_y = 400.0f;
    rig.ed.wheel = -1.0f;
    rig.frame();
    EXPECT_EQ(rig.ed.tab_scroll, 0.0f);
    for (int i = 0; i < 12; ++i) rig.mission().scripts.triggers.push_back(new_trigger(rig.mission()));
    const float content = first_row + 12 * 83.2f + 25.6f + 16.0f - 96.0f;
    const float limit = content - (800.0f - 16.0f - 96.0f);
    for (int i = 0; i < 20; ++i) {
        rig.ed.mouse_x = 600.0f;
        rig.ed.mouse_y = 100.0f;
        rig.ed.wheel = -1.0f;
        rig.frame();
    }
    EXPECT_NEAR(rig.ed.tab_scroll, limit, 0.01f);
    rig.ed.mouse_y = 400.0f;
    rig.ed.wheel = 1.0f;
    rig.frame();
    EXPECT_NEAR(rig.ed.tab_scroll, limit - 48.0f, 0.01f);
    rig.ed.tab_scroll = 0.0f;

    // Edit opens the page with a fresh history; the clipboard and the search stay.
    rig.ed.block_editor.undo = {"[]"};
    rig.ed.block_editor.clipboard = Block{block::Win{}};
    rig.ed.block_editor.search = "gold";
    rig.click(24.0f + 648.0f + 20.0f, 96.0f + 28.8f + 32.0f + 10.0f);  // the Victory check's Edit
    ASSERT_TRUE(std::holds_alternative<editor_page::Blocks>(rig.ed.page));
    EXPECT_EQ(std::get<editor_page::Blocks>(rig.ed.page).target, (ScriptTarget{ScriptTargetKind::Victory, 0}));
    EXPECT_TRUE(rig.ed.block_editor.undo.empty());
    EXPECT_TRUE(rig.ed.block_editor.clipboard);
    EXPECT_EQ(rig.ed.block_editor.search, "gold");
}

TEST(ScriptsTab, TheDemoCampaignsTriggersOpenAndSaveUnchanged) {
    BlockRig rig;
    rig.ed.doc = demo_campaign();
    const std::string before = campaign_to_json(rig.ed.doc);
    size_t opened = 0;
    for (size_t m = 0; m < rig.ed.doc.missions.size(); ++m) {
        for (size_t t = 0; t < rig.ed.doc.missions[m].scripts.triggers.size(); ++t) {
            open_block_page(rig.ed, ScriptTarget{ScriptTargetKind::Trigger, t}, m);
            for (int i = 0; i < 3; ++i) {
                rig.begin();
                const auto page = std::get<editor_page::Blocks>(rig.ed.page);
                EXPECT_FALSE(draw_block_editor(rig.gfx, rig.ed.block_editor, rig.ed, rig.font,
                                               rig.ed.doc.missions[page.mission], page.target));
                rig.end();
            }
            EXPECT_TRUE(rig.ed.block_editor.undo.empty());
            ++opened;
        }
    }
    EXPECT_GT(opened, 0u);
    EXPECT_EQ(campaign_to_json(rig.ed.doc), before);
}

// Types `text` into the text field that starts at `x` in the head of the block at row y.
void fill_field(BlockRig& rig, float x, float y, const char32_t* text) {
    rig.click(x + 10.0f, y + 17.6f);
    rig.ed.held = false;
    rig.type(text);
    rig.click(1000.0f, 760.0f);  // leaves the field: a click on the canvas below the blocks
    rig.ed.held = false;
}

float after_label(std::string_view key) {
    return 381.6f + 12.0f * static_cast<float>(code_point_count(tr(key))) + 7.2f;
}

TEST(ScriptsTab, AScriptBuiltInTheEditorSavesAndFiresInATestPlay) {
    BlockRig rig;
    rig.ed.page = editor_page::Mission{0};
    rig.frame();
    rig.click(100.0f, first_row + 10.0f);  // + Trigger: trigger1, a timer of 60 seconds
    rig.ed.held = false;
    rig.click(1000.0f, first_row + 10.0f);  // its Blocks button
    rig.ed.held = false;
    ASSERT_TRUE(std::holds_alternative<editor_page::Blocks>(rig.ed.page));
    rig.frame();

    // Palette rows by category: say 0 message, 1 objective, 2 hint; world 3 gold, 4 mana;
    // logic 1 repeat, 4 wait; vars 0 setvar, 1 addvar.
    struct Drop {
        size_t category, row;
    };
    const Drop drops[] = {{0, 0}, {0, 1}, {2, 3}, {2, 4}, {4, 0}, {4, 1}, {0, 0}, {0, 2}, {3, 4}, {3, 1}};
    for (const Drop& d : drops) rig.drag_new(d.category, d.row, 800.0f, 760.0f);
    auto& script = rig.mission().scripts.triggers[0].script;
    ASSERT_EQ(script.size(), 10u);

    auto row_y = [](size_t i) { return 67.2f + 39.2f * static_cast<float>(i); };
    fill_field(rig, after_label("blk.message"), row_y(0), U"hello");
    fill_field(rig, after_label("blk.objective"), row_y(1), U"hold");
    fill_field(rig, after_label("blk.gold") + 21.6f, row_y(2), U"0");  // 500 -> 5000
    fill_field(rig, after_label("blk.setvar"), row_y(4), U"x");
    fill_field(rig, after_label("blk.addvar"), row_y(5), U"x");
    fill_field(rig, after_label("blk.message"), row_y(6), U"x is {x}");
    fill_field(rig, after_label("blk.hint"), row_y(7), U"psst");
    // A Message into the Repeat's empty body: the inner list starts 40 below the Repeat's top.
    rig.drag_new(0, 0, 800.0f, row_y(9) + 35.2f + 4.8f + 10.0f);
    fill_field(rig, after_label("blk.message") + 30.0f, row_y(9) + 40.0f, U"loop");
    rig.click(100.0f, 25.0f);  // < Back
    EXPECT_TRUE(std::holds_alternative<editor_page::Mission>(rig.ed.page));

    ASSERT_EQ(script.size(), 10u);
    const auto& body = std::get<block::Repeat>(script[9].b).body;
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(std::get<block::Message>(body[0].b).text, "loop");
    EXPECT_EQ(std::get<block::Message>(script[0].b).text, "hello");
    EXPECT_EQ(std::get<val::Num>(std::get<block::Gold>(script[2].b).amount.v).n, 5000.0);
    EXPECT_TRUE(check_mission_blocks(rig.mission(), script).empty());

    Result<CampaignDoc> saved = parse_campaign(campaign_to_json(rig.ed.doc));
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->missions[0].scripts, rig.mission().scripts);
    EXPECT_TRUE(validate_campaign(saved->missions).empty());

    // The test play: the mission started as the editor starts it, stepped as the shell does,
    // every message of a step kept before the next.
    Game game = start_custom_mission(saved->missions[0], 0, 1, false);
    ASSERT_TRUE(game.script);
    std::vector<std::string> said;
    for (int step = 0; step < 3400; ++step) {  // the timer fires at 60 seconds, the loop waits 5 more
        step_simulation(game, {}, 1);
        for (const LogMessage& m : game.log) {
            if (m.key == "msg.script" && !m.args.empty()) said.push_back(m.args[0]);
        }
        game.log.clear();
    }
    EXPECT_NE(std::find(said.begin(), said.end(), "hello"), said.end());
    EXPECT_NE(std::find(said.begin(), said.end(), "x is 1"), said.end());
    EXPECT_EQ(std::count(said.begin(), said.end(), "loop"), 3);
    bool fired = false;
    for (const ScriptLogEntry& e : game.script->log) fired = fired || e.text == "trigger1";
    EXPECT_TRUE(fired);
}

}  // namespace
}  // namespace bm
