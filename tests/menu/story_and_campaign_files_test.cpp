// The story page and the campaign files screen as drawn: their measures, the lines shown and the
// items recorded.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/lang.h"
#include "campaign/campaign_doc.h"
#include "gfx/recording_gfx.h"
#include "menu/briefing_screen.h"
#include "menu/campaign_chooser_screen.h"
#include "menu/campaign_files_screen.h"
#include "menu/story_page_screen.h"
#include "../ui/drawn_text.h"
#include "../ui/hud_fixture.h"

namespace bm {
namespace {

using hud_test::drawn_texts;
using hud_test::full_font;

// Draws one menu screen into a recorder and answers questions about the result: recorded calls
// become texts, and the menu's hits become item tags. The menu state lasts between drawings, so a
// test sets it first and can read back what the drawing changed, such as the scroll.
struct Screen {
    BitmapFont font = full_font();
    RecordingGfx gfx;
    MenuState menu = new_menu_state();
    float w;
    float h;
    float s;

    // The sizes worked out in the tests depend on these defaults: at 640 wide and scale 1 the
    // panel has 51 columns of 12 and begins at x 12.
    explicit Screen(float width = 640, float height = 360, float scale = 1) : w(width), h(height), s(scale) {}
    // The mouse is placed far outside the screen so that no item is drawn as hovered.
    MenuUi ui() { return MenuUi{gfx, font, s, w, h, Vec2{-1000, -1000}, 0.0}; }
    void story() {
        // Calls and hits pile up from one drawing to the next, so both are emptied first.
        gfx.calls.clear();
        menu.hits.clear();
        draw_story_page_screen(menu, ui());
    }
    void files() {
        gfx.calls.clear();
        menu.hits.clear();
        draw_campaign_files_screen(menu, ui());
    }
    // Keeps the order in which the items were recorded, which the test of the bottom row compares.
    std::vector<MenuItemTag> tags() const {
        std::vector<MenuItemTag> out;
        for (const MenuHit& hit : menu.hits) out.push_back(hit.item.tag);
        return out;
    }
    size_t hits_of(MenuItemTag tag) const {
        return static_cast<size_t>(std::count(tags().begin(), tags().end(), tag));
    }
    std::vector<hud_test::DrawnText> texts() const { return drawn_texts(gfx.calls, font); }
    // Finds the text anywhere inside a drawn one, for words that share their line with others.
    bool shows(const std::string& text) const {
        const auto all = texts();
        return std::any_of(all.begin(), all.end(), [&](const auto& t) { return t.text.find(text) != std::string::npos; });
    }
    bool shows_exactly(const std::string& text) const {
        const auto all = texts();
        return std::any_of(all.begin(), all.end(), [&](const auto& t) { return t.text == text; });
    }
    size_t lines_in(Color colour) const {
        const auto all = texts();
        return static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](const auto& t) { return t.color == colour; }));
    }
};

std::string numbered_lines(int n) {
    std::string out;
    // The line feed goes before each line but the first. One at the end would add an empty line
    // and change the count.
    for (int i = 0; i < n; ++i) out += (i ? "\n" : "") + std::string("line ") + std::to_string(i);
    return out;
}

// A line may fill the width exactly: "aaa bbb" is 7 characters and stays whole at width 7. An
// empty paragraph keeps its line, and an empty text still gives one.
TEST(StoryPage, ParagraphsSplitAtLineFeedsAndWrap) {
    EXPECT_EQ(story_page_lines("one two three", 58), (std::vector<std::string>{"one two three"}));
    EXPECT_EQ(story_page_lines("one\n\ntwo", 58), (std::vector<std::string>{"one", "", "two"}));
    EXPECT_EQ(story_page_lines("", 58), (std::vector<std::string>{""}));
    EXPECT_EQ(story_page_lines("aaa bbb ccc", 7), (std::vector<std::string>{"aaa bbb", "ccc"}));
}

// The last possible start is the number of lines less the page, and not below 0: 30 - 13 = 17, 30
// - 1 = 29, and 4 lines on a page of 13 give 0. The drawing writes both the page and the corrected
// scroll back to the menu.
TEST(StoryPage, VisibleLinesScrollClampAndTheStartButton) {
    struct Case {
        float h;
        int lines;
        uint64_t scroll_in;
        uint64_t page;
        uint64_t scroll_out;
    };
    const Case cases[] = {
        {360, 30, 100, 13, 17},  // a 20-row panel shows 13 lines; the last page starts at 17
        {360, 30, 5, 13, 5},
        {360, 4, 3, 13, 0},      // shorter than the page: shown from its top
        {100, 30, 100, 1, 29},   // four rows: still one line
    };
    for (const Case& c : cases) {
        Screen d(640, c.h);
        d.menu.story_title = "The Flood";
        d.menu.story_text = numbered_lines(c.lines);
        d.menu.scroll = c.scroll_in;
        d.story();
        EXPECT_EQ(d.menu.scroll_page, c.page) << c.h;
        EXPECT_EQ(d.menu.scroll, c.scroll_out) << c.h << " " << c.scroll_in;
        EXPECT_TRUE(d.shows_exactly("line " + std::to_string(c.scroll_out))) << c.h;
        // At 0 there is no earlier line to look for, and the unsigned subtraction below would wrap
        // round.
        if (c.scroll_out > 0) {
            EXPECT_FALSE(d.shows_exactly("line " + std::to_string(c.scroll_out - 1)));
        }
        // The start button is the page's one item. A different count stops the test before the
        // first hit is read.
        ASSERT_EQ(d.menu.hits.size(), 1u);
        EXPECT_EQ(d.menu.hits[0].item.tag, MenuItemTag::Resume);
    }
    Screen d;
    d.menu.story_title = "The Flood";
    d.menu.story_text = numbered_lines(30);
    d.story();
    EXPECT_TRUE(d.shows_exactly("line 12"));
    EXPECT_FALSE(d.shows_exactly("line 13"));
    EXPECT_TRUE(d.shows("The Flood"));
    EXPECT_TRUE(d.shows(tr("camp.start")));
    // The button is centred under the text: 5 characters + 72 wide in a 51-column panel at x 12.
    const MenuHit& start = d.menu.hits[0];
    // Worked through: 12 x 5 + 72 = 132 wide, so x is 12 + (612 - 132) / 2 = 252, and y is 16 +
    // 256 = 272. Counting code points keeps a letter of several bytes from widening the button.
    const float b = 12.0f * static_cast<float>(code_point_count(tr("camp.start"))) + 72.0f;
    EXPECT_FLOAT_EQ(start.w, b);
    EXPECT_FLOAT_EQ(start.x, 12.0f + (12.0f * 51.0f - b) / 2.0f);
    EXPECT_FLOAT_EQ(start.y, 16.0f + 16.0f * 16.0f);
}

// The missions get their keys and titles from add_mission; the tests below count on the second one
// being "m02" and "Mission 2".
CampaignDoc campaign_of(size_t missions) {
    CampaignDoc doc = new_campaign_doc();
    doc.name = "Frost";
    for (size_t i = 0; i < missions; ++i) add_mission(doc);
    return doc;
}

// One mission is filled step by step and earlier fields stay set, so each new summary shows which
// field takes precedence: goals, then next, then branches.
TEST(CampaignFiles, RowSummaryTakesBranchesThenNextThenGoals) {
    MissionDoc m;
    EXPECT_EQ(campaign_row_summary(m), tr("campaign.empty"));
    m.goals = {"KillAll", "Loot(3000)"};
    EXPECT_EQ(campaign_row_summary(m), tr_args("campaign.goals", {"KillAll, Loot(3000)"}));
    // An empty next is the same as none, so the goals are still shown.
    m.next = "";
    EXPECT_EQ(campaign_row_summary(m), tr_args("campaign.goals", {"KillAll, Loot(3000)"}));
    m.next = "m02";
    EXPECT_EQ(campaign_row_summary(m), tr_args("campaign.next", {"m02"}));
    m.branches.resize(2);
    EXPECT_EQ(campaign_row_summary(m), tr_args("campaign.branches", {"2"}));
    // A script of nothing but white space does not count as one.
    m.script = ScriptDoc{"lua", "  \n"};
    EXPECT_EQ(campaign_row_summary(m), tr_args("campaign.branches", {"2"}));
    m.zones.resize(3);
    // Zones or a real script bring in both parts together, and the one that is missing reads 0.
    EXPECT_EQ(campaign_row_summary(m), tr_args("campaign.branches", {"2"}) + " · " + tr_args("campaign.zones", {"3"}) +
                                           " · " + tr_args("campaign.script", {"0"}));
    m.zones.clear();
    m.script->source = "x = 1";
    EXPECT_EQ(campaign_row_summary(m), tr_args("campaign.branches", {"2"}) + " · " + tr_args("campaign.zones", {"0"}) +
                                           " · " + tr_args("campaign.script", {"1"}));
}

TEST(CampaignFiles, AnEmptyCampaignHasNoLettersNoStartNoDeleteAndItsProblem) {
    Screen d;
    d.menu.campaign = new_campaign_doc();
    d.menu.campaign.name = "  ";
    d.files();
    EXPECT_EQ(d.hits_of(MenuItemTag::MissionTitlePrompt), 0u);
    EXPECT_EQ(d.hits_of(MenuItemTag::SelectMission), 0u);
    EXPECT_EQ(d.hits_of(MenuItemTag::TestMission), 0u);
    EXPECT_EQ(d.hits_of(MenuItemTag::DeleteMission), 0u);
    EXPECT_EQ(d.hits_of(MenuItemTag::CampaignNamePrompt), 1u);
    EXPECT_TRUE(d.shows(tr("campaign.empty")));
    // The problem is expected as fixed English words, while the labels around it go through tr.
    EXPECT_TRUE(d.shows("campaign has no missions"));
    // A blank name shows as a new campaign and saves as campaign.bmcamp.
    EXPECT_TRUE(d.shows(tr_args("campaign.name", {tr("campaign.new")})));
    EXPECT_TRUE(d.shows("campaign.bmcamp"));
    // Drawing leaves the document alone.
    EXPECT_EQ(d.menu.campaign, [] { CampaignDoc c = new_campaign_doc(); c.name = "  "; return c; }());
}

TEST(CampaignFiles, MissionRowsLettersAndTheBottomRow) {
    Screen d;
    d.menu.campaign = campaign_of(2);
    // A title of one space is blank in two ways here: the row shows the key instead, and the
    // mission is listed as having no title.
    d.menu.campaign.missions[1].title = " ";
    d.menu.campaign.author = "Ada";
    d.files();
    EXPECT_EQ(d.tags(), (std::vector<MenuItemTag>{
                            MenuItemTag::CampaignNamePrompt, MenuItemTag::MissionTitlePrompt,
                            MenuItemTag::MissionGoalsPrompt, MenuItemTag::MissionNextPrompt,
                            MenuItemTag::MissionBranchesPrompt, MenuItemTag::MissionScriptPrompt,
                            MenuItemTag::SelectMission, MenuItemTag::SelectMission, MenuItemTag::NewCampaign,
                            MenuItemTag::AddMission, MenuItemTag::TestMission, MenuItemTag::DeleteMission,
                            MenuItemTag::OpenCampaign, MenuItemTag::SaveCampaign, MenuItemTag::Back}));
    // Letters 42 wide with 6 between, ending 24 inside the panel's right edge (panel 51 cells at 12).
    const MenuHit& last_letter = d.menu.hits[5];
    EXPECT_FLOAT_EQ(last_letter.w, 42.0f);
    // The right edge is 12 + 612 - 24 = 600, so this letter starts at 558 and the one before it at
    // 510, since 510 + 42 + 6 = 558.
    EXPECT_FLOAT_EQ(last_letter.x + last_letter.w, 12.0f + 12.0f * 51.0f - 24.0f);
    EXPECT_FLOAT_EQ(d.menu.hits[4].x + 42.0f + 6.0f, last_letter.x);
    // A title that is blank shows the key; the author follows the name.
    EXPECT_TRUE(d.shows(tr_args("campaign.mission_no", {"2", "m02"})));
    EXPECT_TRUE(d.shows(tr_args("campaign.author", {"Ada"})));
    EXPECT_TRUE(d.shows("Frost.bmcamp"));
    EXPECT_TRUE(d.shows(tr_args("campaign.missions", {"2"})));
    EXPECT_EQ(d.lines_in(menu_colour::error), 1u);  // mission m02 has no title
}

TEST(CampaignFiles, ThirtyMissionsWithRoomForEightClampTheScrollAndShowArrows) {
    Screen d(1280, 720);
    d.menu.campaign = campaign_of(30);
    d.menu.scroll = 100;
    d.files();
    EXPECT_EQ(d.menu.scroll_page, 8u);
    // 30 missions less a page of 8 leave 22 as the last start, so the scroll of 100 comes back to
    // that.
    EXPECT_EQ(d.menu.scroll, 22u);
    // The index in a row's item is the mission's place in the campaign, not on the screen, so a
    // scrolled list begins with 22.
    std::vector<uint64_t> rows;
    for (const MenuHit& hit : d.menu.hits)
        if (hit.item.tag == MenuItemTag::SelectMission) rows.push_back(hit.item.index);
    EXPECT_EQ(rows, (std::vector<uint64_t>{22, 23, 24, 25, 26, 27, 28, 29}));
    EXPECT_EQ(d.hits_of(MenuItemTag::ScrollList), 2u);
    EXPECT_TRUE(d.shows(tr_args("campaign.mission_no", {"30", "Mission 30"})));
    // Rows narrowed for the arrows: list width 68 cells less 36 and 6.
    const auto row = std::find_if(d.menu.hits.begin(), d.menu.hits.end(),
                                  [](const MenuHit& h) { return h.item.tag == MenuItemTag::SelectMission; });
    // 816 - 36 - 6 = 774.
    EXPECT_FLOAT_EQ(row->w, 12.0f * 68.0f - 36.0f - 6.0f);

    // Eight missions fill the page exactly, which is the largest list that needs no arrows.
    Screen few(1280, 720);
    few.menu.campaign = campaign_of(8);
    few.files();
    EXPECT_EQ(few.hits_of(MenuItemTag::ScrollList), 0u);
}

// The bottom row ends at the first button without room. A later one is not moved up into the gap
// even if it is narrower.
TEST(CampaignFiles, ANarrowScreenDropsTheButtonThatDoesNotFitAndAllAfterIt) {
    Screen d(480, 360);
    d.menu.campaign = campaign_of(1);
    d.files();
    const std::vector<MenuItemTag> tags = d.tags();
    EXPECT_NE(std::find(tags.begin(), tags.end(), MenuItemTag::AddMission), tags.end());
    for (MenuItemTag gone : {MenuItemTag::TestMission, MenuItemTag::DeleteMission, MenuItemTag::OpenCampaign,
                             MenuItemTag::SaveCampaign, MenuItemTag::Back})
        EXPECT_EQ(d.hits_of(gone), 0u) << static_cast<int>(gone);
}

TEST(CampaignFiles, MoreThanThreeProblemLinesAreCutToThree) {
    // Each problem has 24 characters. Twelve of them with their separators make 321, more than
    // three lines of 80 can hold.
    std::vector<std::string> problems(12, "mission m01 has no title");
    EXPECT_EQ(campaign_problem_lines(problems, 80).size(), 3u);
    // Short problems share a line, with a bar between them.
    EXPECT_EQ(campaign_problem_lines({"a", "b"}, 80), (std::vector<std::string>{"a | b"}));
    EXPECT_TRUE(campaign_problem_lines({}, 80).empty());

    Screen d;
    d.menu.campaign = campaign_of(12);
    for (MissionDoc& m : d.menu.campaign.missions) m.title.clear();
    d.files();
    // Each drawn line is a text of its own in the error colour, so the same limit of three can be
    // counted on the screen.
    EXPECT_EQ(d.lines_in(menu_colour::error), 3u);
}

TEST(CampaignFiles, TheSelectedRowAndAnArmedDeleteAreMarked) {
    Screen d;
    d.menu.campaign = campaign_of(2);
    // Counted from 0, so this is the row numbered 2.
    d.menu.selected_mission = 1;
    // The delete button is armed by being the menu's selected item, not by a flag of its own.
    d.menu.selected = menu_item(MenuItemTag::DeleteMission);
    d.files();
    // Counts filled rectangles of exactly one colour, so changing a shade on the screen means
    // changing it here.
    const auto fills = [&](Color c) {
        return std::count_if(d.gfx.calls.begin(), d.gfx.calls.end(),
                             [&](const GfxCall& call) { return call.op == GfxOp::DrawRect && call.color == c; });
    };
    EXPECT_EQ(fills(unit_color(0.32f, 0.21f, 0.1f)), 1);
    EXPECT_EQ(fills(unit_color(0.1f, 0.07f, 0.07f)), 1);
    EXPECT_TRUE(d.shows(tr_args("campaign.mission_no", {"2", "Mission 2"})));
    const auto outlines = std::count_if(d.gfx.calls.begin(), d.gfx.calls.end(), [](const GfxCall& call) {
        return call.op == GfxOp::DrawRectLines && call.color == menu_colour::danger;
    });
    EXPECT_GE(outlines, 1);
}

TEST(CampaignChooser, At640ByOneRowsLeaveRoomForTheArrowsAndCutTheirText) {
    Screen d;
    // Completed missions put a mark in front of their row's text, which the search further down
    // uses to tell rows from other texts.
    d.menu.progress.done = {true, true, true, true};
    d.gfx.calls.clear();
    draw_campaign_chooser_screen(d.menu, d.ui());
    // 51 columns: rows 12 x 47 - 6 = 558 wide, less 36 for the arrows; 41 characters fit.
    std::vector<MenuHit> rows;
    for (const MenuHit& hit : d.menu.hits)
        if (hit.item.tag == MenuItemTag::CampaignMission) rows.push_back(hit);
    ASSERT_FALSE(rows.empty());
    // 558 - 36 = 522, the width that is left beside the arrows.
    EXPECT_FLOAT_EQ(rows[0].w, 522.0f);
    EXPECT_EQ(d.hits_of(MenuItemTag::ScrollList), 2u);
    for (const auto& t : d.texts())
        if (t.text.rfind("√", 0) == 0 || t.text.rfind("►", 0) == 0) {
            EXPECT_LE(code_point_count(t.text), 41u) << t.text;
        }
    // Scrolled past the end, the list is pulled back to its last page.
    d.menu.scroll = 100;
    // The second drawing adds its hits to those already there. The scroll it corrects stays in the
    // menu.
    d.menu.hits.clear();
    draw_campaign_chooser_screen(d.menu, d.ui());
    EXPECT_EQ(d.menu.scroll, 30u - d.menu.scroll_page);
}

TEST(Briefing, MissionsThatBringNoTool) {
    // With an empty argument the phrase shrinks to its fixed words, which then serve as the start
    // to look for. This works as long as the argument stands at the end of the phrase.
    const std::string tools = tr_args("camp.new_tools", {""});
    for (uint64_t m : {0, 4, 15, 20, 21, 23, 24, 25, 26, 27, 28, 29}) {
        const std::vector<BriefingLine> lines = briefing_lines(m, false, Progress{}, 200);
        // Without any lines the loop below would pass without having checked anything.
        ASSERT_FALSE(lines.empty()) << m;
        for (const BriefingLine& line : lines) EXPECT_NE(line.text.rfind(tools, 0), 0u) << m << ": " << line.text;
    }
    // The counterpart to the list above: these missions do bring a tool. It shows that the
    // searched words really occur, so their absence above means something.
    for (uint64_t m : {1, 2, 3, 5, 22}) {
        const std::vector<BriefingLine> lines = briefing_lines(m, false, Progress{}, 200);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const BriefingLine& l) { return l.text.rfind(tools, 0) == 0; }))
            << m;
    }
}

}  // namespace
}  // namespace bm
