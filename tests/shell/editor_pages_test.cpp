// The campaign editor's pages at the smallest window, used as a campaign maker uses them: content
// scrolled or dragged beneath a page's header is drawn beneath it and takes none of its clicks; a
// tab longer than the page scrolls to its end; Escape closes an open list before the page; a new
// campaign is named in the player's language; a two-click button says so on its first click; the
// number menu of a value names each count apart; the map palette names its entries apart in Greek;
// the campaign's checks speak the player's language.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "campaign/campaign_doc.h"
#include "campaign/validation.h"
#include "editor/block_value_editor.h"
#include "editor/goals_tab.h"
#include "editor/map_paint_ops.h"
#include "editor/map_placements.h"
#include "editor/mission_graph.h"
#include "editor/scripts_tab.h"
#include "tests/support/campaign_asks.h"
#include "tests/support/editor_pick.h"
#include "tests/support/frame_window.h"
#include "tests/support/held_dialog.h"
#include "tests/support/map_page.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

using test::FrameWindow;

// The window at 800 x 500 with the title's campaign editor open on its campaign page.
void open_small_editor(FrameWindow& w) {
    w.input.window_size = w.input.screen_size = {800.0f, 500.0f};
    w.step();
    w.click(MenuItemTag::CampaignEditor);
    w.step();
    ASSERT_TRUE(w.state.editor);
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Where the last frame drew `label`, as a rectangle of its glyphs.
std::optional<Rect> label_rect(const FrameWindow& w, const std::string& label) {
    const std::optional<hud_test::DrawnText> t = test::drawn_label(w, label);
    if (!t) return std::nullopt;
    return Rect{t->x, t->y, 6.0f * t->scale * static_cast<float>(text_cells(label)), 8.0f * t->scale};
}

// Whether anything the last frame drew before the last fill of `area` (the header's) falls in it:
// every drawing of the page's content over the header must come first, so the header covers it.
bool drawn_over(const FrameWindow& w, const Rect& area, const Rect& probe) {
    size_t header_fill = 0;
    for (size_t i = 0; i < w.gfx.calls.size(); ++i) {
        const GfxCall& c = w.gfx.calls[i];
        if (c.op == GfxOp::DrawRect && c.rect.x == area.x && c.rect.y == area.y && c.rect.w == area.w && c.rect.h == area.h)
            header_fill = i;
    }
    for (size_t i = header_fill + 1; i < w.gfx.calls.size(); ++i) {
        const GfxCall& c = w.gfx.calls[i];
        if (c.op != GfxOp::DrawRect) continue;
        if (overlaps(c.rect, probe) && c.color == unit_color(0.1f, 0.07f, 0.06f, 0.97f)) return true;  // a card's fill
    }
    return false;
}

// The graph dragged up with the right button until the first card lies over the toolbar's Open:
// the card is drawn beneath the header, and a click there opens the Open dialog, as Open says.
TEST(EditorPages, ACardDraggedUnderTheToolbarLeavesItsClicksToTheToolbar) {
    select_language("en");
    FrameWindow w(test::DataFolder::English);
    open_small_editor(w);
    if (testing::Test::HasFatalFailure()) return;
    const std::optional<Rect> open = label_rect(w, tr("ed.open"));
    ASSERT_TRUE(open);
    const Vec2 target{open->x + open->w / 2, open->y + open->h / 2};
    const float f = interface_factor(w.state.ui);
    // Press the right button on the card and move the pointer until the card is under Open.
    Rect card = card_rect(*w.state.editor, w.state.editor->doc.missions[0].pos);
    Vec2 at{card.x + 150.0f, card.y + 60.0f};
    w.input.mouse = Vec2{at.x / f, at.y / f};
    w.input.right = {true, true, false};
    w.step();
    for (int i = 0; i < 40; ++i) {
        card = card_rect(*w.state.editor, w.state.editor->doc.missions[0].pos);
        if (card.x <= target.x && target.x <= card.x + card.w && card.y <= target.y && target.y <= card.y + card.h) break;
        at.x += std::clamp(target.x - (card.x + 20.0f), -20.0f, 20.0f);
        at.y += std::clamp(target.y - (card.y + 20.0f), -20.0f, 20.0f);
        w.input.mouse = Vec2{at.x / f, at.y / f};
        w.input.right = {false, true, false};
        w.step();
    }
    w.input.right = {false, false, true};
    w.step();
    card = card_rect(*w.state.editor, w.state.editor->doc.missions[0].pos);
    ASSERT_TRUE(card.x <= target.x && target.x <= card.x + card.w && card.y <= target.y && target.y <= card.y + card.h)
        << "the card never reached the toolbar";
    const Rect header{0.0f, 0.0f, w.state.editor->frame.width, 80.0f * w.state.editor->frame.scale};
    EXPECT_FALSE(drawn_over(w, header, *open));
    EXPECT_EQ(label_rect(w, tr("ed.open"))->x, open->x);  // Open is drawn where it was

    w.click_ui(target);
    EXPECT_TRUE(w.state.editor->open_dialog);
    EXPECT_EQ(w.state.editor->page, EditorPage{editor_page::Campaign{}});
}

// A mission whose Scripts tab holds more than the page, at 800 x 500: the wheel scrolls it to its
// end ("+ Trigger" in view), and the header stays over it: "< Campaign", each tab and "Test play"
// do what they say where they are drawn, and nothing of the tab is drawn over them.
TEST(EditorPages, AScrolledScriptsTabStaysBeneathItsHeader) {
    select_language("en");
    FrameWindow w(test::DataFolder::English);
    open_small_editor(w);
    if (testing::Test::HasFatalFailure()) return;
    MissionDoc& m = w.state.editor->doc.missions[0];
    for (int i = 0; i < 6; ++i) m.scripts.triggers.push_back(new_trigger(m));
    const Rect card = card_rect(*w.state.editor, m.pos);
    w.click_ui(Vec2{card.x + 150.0f, card.y + 60.0f});
    w.step();
    test::press_text(w, tr("ed.tab_scripts"));
    w.step();
    ASSERT_EQ(w.state.editor->mission_tab, MissionTab::Scripts);
    w.input.mouse = Vec2{400.0f, 300.0f};
    for (int i = 0; i < 40; ++i) {
        w.input.wheel = {0.0f, -1.0f};
        w.step();
    }
    w.step();
    EXPECT_GT(w.state.editor->tab_scroll, 0.0f);
    const std::optional<Rect> add = label_rect(w, tr("ed.add_trigger"));
    ASSERT_TRUE(add) << "the tab does not scroll to its end";
    EXPECT_LE(add->y + add->h, w.state.editor->frame.height);

    // The header is drawn last, over the tab: none of the tab's texts comes after its fill, and
    // its own buttons are drawn within it.
    const float header_h = 86.4f * w.state.editor->frame.scale;
    size_t fill = 0;
    for (size_t i = 0; i < w.gfx.calls.size(); ++i)
        if (w.gfx.calls[i].op == GfxOp::DrawRect && w.gfx.calls[i].rect.y == 0.0f && w.gfx.calls[i].rect.h == header_h)
            fill = i;
    ASSERT_GT(fill, 0u);
    const std::vector<GfxCall> after(w.gfx.calls.begin() + static_cast<std::ptrdiff_t>(fill), w.gfx.calls.end());
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(after, w.state.font)) {
        EXPECT_NE(t.text, tr("ed.script_start"));
        EXPECT_NE(t.text, tr("ed.special_scripts"));
        EXPECT_NE(t.text, tr("ed.edit_blocks"));
    }
    for (const char* key : {"ed.back_graph", "ed.test", "ed.tab_general", "ed.tab_goals", "ed.tab_map", "ed.tab_scripts"}) {
        const std::optional<Rect> r = label_rect(w, tr(key));
        ASSERT_TRUE(r) << key;
        EXPECT_LT(r->y + r->h, header_h) << key;
    }
    // A click on each tab shows that tab, and Test play starts the test.
    test::press_text(w, tr("ed.tab_goals"));
    EXPECT_EQ(w.state.editor->mission_tab, MissionTab::Goals);
    test::press_text(w, tr("ed.tab_scripts"));
    EXPECT_EQ(w.state.editor->mission_tab, MissionTab::Scripts);
    for (int i = 0; i < 40; ++i) {
        w.input.wheel = {0.0f, -1.0f};
        w.step();
    }
    test::press_text(w, tr("ed.test"));
    w.step();
    EXPECT_TRUE(w.state.test_play);
}

// Nine goals and four branches at 800 x 500: Page Down brings the Goals tab to its end, where
// "+ Branch" lies inside the window and adds a branch where it is drawn.
TEST(EditorPages, ALongGoalsTabScrollsToItsLastButton) {
    select_language("en");
    FrameWindow w(test::DataFolder::English);
    open_small_editor(w);
    if (testing::Test::HasFatalFailure()) return;
    MissionDoc& m = w.state.editor->doc.missions[0];
    m.goals.clear();
    for (std::string_view goal : goal_choices) m.goals.push_back(goal_label(goal, 3));
    for (uint32_t b = 1; b <= 4; ++b) m.branches.push_back(BranchDoc{"b" + std::to_string(b), "Loot(3000)", "", m.key, b});
    const Rect card = card_rect(*w.state.editor, m.pos);
    w.click_ui(Vec2{card.x + 150.0f, card.y + 60.0f});
    w.step();
    test::press_text(w, tr("ed.tab_goals"));
    w.step();
    const float bottom = w.state.editor->frame.height;
    const std::optional<Rect> unseen = label_rect(w, tr("ed.add_branch"));
    EXPECT_TRUE(!unseen || unseen->y + unseen->h > bottom) << "the fixture fits the page unscrolled";
    for (int i = 0; i < 6; ++i) w.key(key_page_down);
    const std::optional<Rect> add = label_rect(w, tr("ed.add_branch"));
    ASSERT_TRUE(add) << "the tab does not scroll to its end";
    EXPECT_LE(add->y + add->h, bottom);
    test::press_text(w, tr("ed.add_branch"));
    EXPECT_EQ(w.state.editor->doc.missions[0].branches.size(), 5u);
    // Page Up brings the first goal back under the header.
    for (int i = 0; i < 6; ++i) w.key(key_page_up);
    EXPECT_EQ(w.state.editor->tab_scroll, 0.0f);
}

// Escape with a choice list open closes the list, and the page stays; a second Escape leaves it.
TEST(EditorPages, EscapeClosesAnOpenListBeforeThePage) {
    select_language("en");
    FrameWindow w(test::DataFolder::English);
    open_small_editor(w);
    if (testing::Test::HasFatalFailure()) return;
    const Rect card = card_rect(*w.state.editor, w.state.editor->doc.missions[0].pos);
    w.click_ui(Vec2{card.x + 150.0f, card.y + 60.0f});
    w.step();
    test::press_text(w, tr("ed.tab_goals"));
    w.step();
    test::press_text(w, goal_display_text("KillAll"));  // the goal's kind box opens its list
    ASSERT_TRUE(w.state.editor->popup);
    w.key(key_escape);
    EXPECT_FALSE(w.state.editor->popup);
    EXPECT_EQ(w.state.editor->page, EditorPage{editor_page::Mission{0}});
    w.key(key_escape);
    EXPECT_EQ(w.state.editor->page, EditorPage{editor_page::Campaign{}});
}

// In German the editor's first campaign and a mission added to it are named in German; New asks
// for its second click in words.
TEST(EditorPages, ANewCampaignIsNamedInThePlayersLanguageAndNewSaysItWantsASecondClick) {
    FrameWindow w(test::DataFolder::English);
    w.state.settings.language = "de";
    w.state.settings_changed = true;
    w.step();
    open_small_editor(w);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(current_language(), "de");
    EXPECT_EQ(w.state.editor->doc.name, tr_in("de", "campaign.default_name"));
    EXPECT_NE(w.state.editor->doc.name, "Campaign");
    EXPECT_EQ(w.state.editor->doc.missions[0].title, fill_args(tr_in("de", "campaign.default_mission"), {"1"}));
    test::press_text(w, tr("ed.add_mission"));
    EXPECT_EQ(w.state.editor->doc.missions.back().title, fill_args(tr_in("de", "campaign.default_mission"), {"2"}));
    test::press_text(w, tr("ed.new"));
    EXPECT_EQ(w.state.toasts.text, tr_in("de", "ed.confirm_new"));
    EXPECT_EQ(w.state.editor->doc.missions.size(), 2u);
    select_language("en");
}

// The number menu of a value never names two kinds alike, in any language.
TEST(EditorPages, TheValueMenusNameEachKindApart) {
    for (const auto& [code, name] : language_list()) {
        select_language(code);
        for (const bool boolean : {false, true}) {
            const std::vector<std::string> menu = value_kind_menu(boolean);
            EXPECT_EQ(std::set<std::string>(menu.begin(), menu.end()).size(), menu.size()) << code;
        }
    }
    select_language("en");
}

// The texts the last frame drew, in drawing order.
std::vector<hud_test::DrawnText> drawn(const FrameWindow& w) {
    return hud_test::drawn_texts(w.gfx.calls, w.state.font);
}

// In Greek at 800 x 500 the map palette names every entry of every group apart, however it
// shortens them; the pointer on a shortened entry names it whole, and the hint line names the
// entry picked.
TEST(EditorPages, ThePalettesEntriesAreNamedApartInGreekAtTheSmallestWindow) {
    FrameWindow w(test::DataFolder::English);
    w.state.settings.language = "el";
    w.state.settings_changed = true;
    w.step();
    open_small_editor(w);
    if (testing::Test::HasFatalFailure()) return;
    test::open_map_page(w);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(current_language(), "el");
    const float s = w.state.editor->frame.scale;
    const float pw = 360.0f * s;
    const float rows_top = (46.4f + 150.4f) * s;
    struct Group {
        const char* key;
        std::vector<std::string> entries;
    };
    std::vector<Group> groups = {{"ed.cat.terrain", {}}, {"ed.cat.rooms", {}}, {"ed.cat.places", {}},
                                 {"ed.cat.towers", {}}, {"ed.cat.traps", {}},  {"ed.cat.forts", {}}};
    for (std::string_view n : TERRAIN_NAMES) groups[0].entries.push_back(tr("ed.terrain." + std::string(n)));
    for (const RoomEntry& r : ROOM_PALETTE) groups[1].entries.push_back(tr(r.label));
    for (std::string_view n : PLACE_NAMES) groups[2].entries.push_back(tr("ed.place." + std::string(n)));
    for (std::string_view n : TOWER_NAMES) groups[3].entries.push_back(tr("ed.tower." + std::string(n)));
    for (std::string_view n : TRAP_NAMES) groups[4].entries.push_back(tr("ed.trap." + std::string(n)));
    for (std::string_view k : FORT_LABELS) groups[5].entries.push_back(tr(k));
    size_t shortened = 0;
    for (const Group& g : groups) {
        SCOPED_TRACE(g.key);
        test::press_text(w, tr(g.key));
        w.step();
        // The entry rows: the texts at the row size in the panel, from the rows' top down.
        std::vector<hud_test::DrawnText> rows;
        for (const hud_test::DrawnText& t : drawn(w))
            if (t.x < pw && t.y >= rows_top && t.scale == 2.0f * s && rows.size() < g.entries.size()) rows.push_back(t);
        ASSERT_EQ(rows.size(), g.entries.size());
        std::set<std::string> apart;
        for (const hud_test::DrawnText& t : rows) apart.insert(t.text);
        EXPECT_EQ(apart.size(), rows.size());
        for (size_t e = 0; e < rows.size(); ++e) {
            if (rows[e].text == g.entries[e]) continue;
            ++shortened;
            SCOPED_TRACE(g.entries[e]);
            // The pointer on it names it whole.
            const float f = interface_factor(w.state.ui);
            w.input.mouse = Vec2{(rows[e].x + 4.0f) / f, (rows[e].y + 4.0f) / f};
            w.step();
            EXPECT_TRUE(hud_test::find_text(drawn(w), g.entries[e])) << rows[e].text;
            // Picked, the hint line names it (the chained creature's line names it with its kind).
            w.click_ui(Vec2{rows[e].x + 4.0f, rows[e].y + 4.0f});
            EXPECT_EQ(w.state.editor->map_painter->entry, e);
            const std::vector<hud_test::DrawnText> now = drawn(w);
            EXPECT_TRUE(std::any_of(now.begin(), now.end(), [&](const hud_test::DrawnText& t) {
                return t.scale == s && t.x >= pw && t.text.find(g.entries[e]) != std::string::npos;
            }));
        }
    }
    // The veins are among them.
    EXPECT_GT(shortened, 3u);
    select_language("en");
}

// A campaign with every kind of problem the campaign's checks find, opened in the editor and
// dropped on the menu's request, in Russian, German and Greek at 800 x 500: no English sentence
// of the checks is shown, on the editor's pages or in the menu's refusal.
TEST(EditorPages, TheCampaignsChecksSpeakThePlayersLanguage) {
    CampaignDoc doc = new_campaign_doc();
    add_mission(doc);
    add_mission(doc);
    MissionDoc& m = doc.missions[0];
    m.title = " ";
    m.size = {31, 64};
    m.goals = {"KillAll", "Bogus"};
    m.next = "m09";
    ZoneDoc zone;
    zone.name = "a";
    zone.shape = "rect";
    m.zones = {zone, zone};
    TriggerDoc trigger;
    trigger.name = "t";
    trigger.kind.t = trigger::ZoneEnter{"gone", 0, ""};
    m.scripts.triggers = {trigger, trigger};
    m.scripts.start = {Block{block::Message{""}}};
    m.scripts.victory = {Block{block::Message{""}}};
    m.scripts.defeat = {Block{block::Message{""}}};
    m.scripts.tick = {Block{block::Message{""}}};
    m.branches = {BranchDoc{"b 1", "Nope", "", "far", 1}, BranchDoc{"b2", "Heart", "", "x y", 2}};
    doc.missions[1].key = "a b";
    doc.missions.push_back(doc.missions[1]);
    doc.missions[2].next = " ";
    // The English sentences' own words, between what they quote.
    std::vector<std::string> english;
    for (const CampaignProblem& p : campaign_problems(doc.missions)) {
        const std::string text = tr_in("en", p.key);
        size_t from = 0;
        for (size_t open = text.find('{'); from < text.size(); open = text.find('{', from)) {
            const size_t end = open == std::string::npos ? std::string::npos : open - from;
            const std::string part(trim_unicode_space(text.substr(from, end)));
            // Words of their own, not a lone word another language may share.
            if (part.find(' ') != std::string::npos || part.find("(s)") != std::string::npos) english.push_back(part);
            if (open == std::string::npos) break;
            from = open + 3;
        }
    }
    ASSERT_GT(english.size(), 15u);
    const auto english_in = [&](const std::string& text) -> std::string {
        for (const std::string& e : english)
            if (text.find(e) != std::string::npos) return e;
        return {};
    };
    for (const char* code : {"ru", "de", "el"}) {
        SCOPED_TRACE(code);
        test::HeldDialog dialog;
        FrameWindow w(test::DataFolder::English);
        w.state.settings.language = code;
        w.state.settings_changed = true;
        w.input.window_size = w.input.screen_size = {800.0f, 500.0f};
        w.step();
        ASSERT_EQ(current_language(), code);
        // The menu refuses the file and says why.
        test::ask_for_campaign(w);
        w.drop_campaign(campaign_to_json(doc));
        dialog.cancel();
        w.step();
        ASSERT_EQ(w.toast().rfind(tr("campaign.invalid").substr(0, 6), 0), 0u) << w.toast();
        EXPECT_EQ(english_in(w.toast()), "") << w.toast();
        EXPECT_NE(w.toast().find(problem_text(campaign_problems(doc.missions)[0])), std::string::npos) << w.toast();
        // The editor opens it so that its problems can be mended: every page tells them in words
        // of the language.
        test::open_campaign_in_editor(w, dialog, doc);
        if (testing::Test::HasFatalFailure()) return;
        std::vector<std::string> seen;
        const auto look = [&] {
            for (const hud_test::DrawnText& t : drawn(w)) seen.push_back(t.text);
        };
        w.step();
        look();
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::string& t) {
            return t.find(tr_args("ed.card_problems", {""})) != std::string::npos;
        }));
        const Rect card = card_rect(*w.state.editor, w.state.editor->doc.missions[0].pos);
        w.click_ui(Vec2{card.x + 150.0f, card.y + 60.0f});
        w.step();
        ASSERT_EQ(w.state.editor->page, EditorPage{editor_page::Mission{0}});
        for (const char* tab : {"ed.tab_general", "ed.tab_goals", "ed.tab_map", "ed.tab_scripts"}) {
            SCOPED_TRACE(tab);
            test::press_text(w, tr(tab));
            w.step();
            look();
            // ... and scrolled to its end.
            w.state.editor->tab_scroll = 1.0e6f;
            w.step();
            look();
        }
        for (const std::string& t : seen) EXPECT_EQ(english_in(t), "") << t;
    }
    select_language("en");
}

}  // namespace
}  // namespace bm
