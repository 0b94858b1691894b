// The mission page: back and Escape, the tabs, the General tab's bounds and shown values.
#include "editor/mission_page.h"

#include <gtest/gtest.h>

#include "editor/widgets.h"
#include "editor_fixture.h"

namespace bm {
namespace {

using namespace editor_test;

// The General tab's rows at scale 1: the steppers' "<" and ">" centres.
constexpr float gold_y = 96.0f + 35.2f + 155.2f + 12.0f;
// Rows are 33.6 apart, and each constant builds on the one before: gold is at 298.4, so the time
// limit is at 332.
constexpr float time_y = gold_y + 33.6f;
// Two rows down, because the Hero waves box has the row between.
constexpr float waves_y = time_y + 33.6f + 33.6f;
constexpr float first_wave_y = waves_y + 33.6f;
constexpr float less_x = 276.0f + 12.0f;
constexpr float more_x = 276.0f + 216.0f - 12.0f;
// The wave steppers stand 192 further right than the others. This "<" therefore has the same x,
// 480, as the ">" of gold and time, and the row alone tells them apart.
constexpr float wave_less_x = 276.0f + 192.0f + 12.0f;
constexpr float wave_more_x = 276.0f + 192.0f + 216.0f - 12.0f;

// Opens the first mission with its waves on, since the wave rows are not drawn otherwise and
// clicks on them would do nothing.
FrameRig on_mission() {
    FrameRig rig;
    rig.ed.page = editor_page::Mission{0};
    rig.ed.doc.missions[0].waves = true;
    return rig;
}

TEST(MissionPage, SteppersKeepTheirBounds) {
    struct Case {
        const char* name;
        // A pointer to member lets one table cover three different fields of the mission.
        float MissionDoc::*field;
        float start;
        float x;
        float y;
        bool shift;
        float expected;
    };
    // Gold moves by 250, or by 2500 with Shift: 98000 + 2500 = 100500 is held at 100000, and 100 -
    // 250 at 0. Time moves by 60, so 90 gives 30 and 30 gives 0. A first wave of 5 lies below its
    // minimum, so even "<" lifts it to 10.
    const Case cases[] = {
        {"gold with Shift", &MissionDoc::gold, 3000.0f, more_x, gold_y, true, 5500.0f},
        {"gold reaches the ceiling", &MissionDoc::gold, 98000.0f, more_x, gold_y, true, 100000.0f},
        {"gold never below 0", &MissionDoc::gold, 100.0f, less_x, gold_y, false, 0.0f},
        {"time limit down from 90", &MissionDoc::time_limit, 90.0f, less_x, time_y, false, 30.0f},
        {"time limit down to 0", &MissionDoc::time_limit, 30.0f, less_x, time_y, false, 0.0f},
        {"time limit ceiling", &MissionDoc::time_limit, 36000.0f, more_x, time_y, true, 36000.0f},
        {"first wave from 5 goes to 10", &MissionDoc::first_wave, 5.0f, wave_less_x, first_wave_y, false, 10.0f},
        {"first wave with Shift", &MissionDoc::first_wave, 300.0f, wave_more_x, first_wave_y, true, 600.0f},
        {"gold that is not a number steps from 0", &MissionDoc::gold, std::nanf(""), more_x, gold_y, false, 250.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameRig rig = on_mission();
        rig.ed.doc.missions[0].*c.field = c.start;
        // Set before the click, as the step is chosen in the frame that handles the press.
        rig.shift = c.shift;
        rig.click(c.x, c.y);
        EXPECT_EQ(rig.ed.doc.missions[0].*c.field, c.expected);
    }
}

TEST(MissionPage, WaveCountIsClampedOnlyWhenChanged) {
    FrameRig rig = on_mission();
    rig.ed.doc.missions[0].wave_limit = 500;
    // Drawing alone must not alter a loaded value that is out of range: 500 is shown as it is, and
    // the first click brings it down to 99.
    rig.frame(-50.0f, -50.0f);
    EXPECT_TRUE(rig.shows("500"));
    rig.click(wave_more_x, waves_y);
    EXPECT_EQ(rig.ed.doc.missions[0].wave_limit, 99u);
    rig.ed.doc.missions[0].wave_limit = 1;
    // A count of 0 stands for waves without end, so stepping down from 1 changes the text and not
    // just the number.
    rig.click(wave_less_x, waves_y);
    EXPECT_EQ(rig.ed.doc.missions[0].wave_limit, 0u);
    rig.frame(-50.0f, -50.0f);
    EXPECT_TRUE(rig.shows("endless"));
}

TEST(MissionPage, TimeLimitTexts) {
    // Minutes are rounded to the nearest, with halves going up: 90 s is 1.5 and shows 2, 30 s is
    // 0.5 and shows 1, 20 s shows 0. "none" is kept for a limit of exactly 0.
    const std::pair<float, const char*> cases[] = {{90.0f, "2 min"}, {30.0f, "1 min"}, {20.0f, "0 min"}, {0.0f, "none"}};
    for (const auto& [seconds, shown] : cases) {
        SCOPED_TRACE(shown);
        FrameRig rig = on_mission();
        rig.ed.doc.missions[0].time_limit = seconds;
        rig.frame(-50.0f, -50.0f);
        EXPECT_TRUE(rig.shows(shown));
    }
}

TEST(MissionPage, WavesOffHidesTheirRowsAndKeepsTheValues) {
    FrameRig rig = on_mission();
    rig.ed.doc.missions[0].wave_limit = 7;
    rig.click(24.0f + 5.0f, waves_y - 33.6f);  // the Hero waves box
    EXPECT_FALSE(rig.ed.doc.missions[0].waves);
    rig.frame(-50.0f, -50.0f);
    EXPECT_FALSE(rig.shows("First wave"));
    // The count outlives the switch, so turning the waves on again brings back the 7.
    EXPECT_EQ(rig.ed.doc.missions[0].wave_limit, 7u);
}

TEST(MissionPage, EscapeEndsEditingFirstThenLeaves) {
    FrameRig rig = on_mission();
    rig.click(276.0f + 20.0f, 96.0f + 10.0f);  // the title field
    ASSERT_TRUE(rig.ed.focus);
    // One Escape does one thing: it takes the focus away and the page stays. With no focus left,
    // the next one goes back to the campaign.
    rig.frame(-50.0f, -50.0f, false, {key_escape});
    EXPECT_FALSE(rig.ed.focus);
    EXPECT_EQ(rig.ed.page, EditorPage{editor_page::Mission{0}});
    rig.frame(-50.0f, -50.0f, false, {key_escape});
    EXPECT_EQ(rig.ed.page, EditorPage{editor_page::Campaign{}});
}

// The header shows the whole title where it has room, and a title it shortens carries its mark;
// the title's field takes at most 48 characters.
TEST(MissionPage, TheHeaderShowsTheTitleOrMarksItsCutAndTheFieldTakesAtMost48) {
    FrameRig rig = on_mission();
    rig.ed.doc.missions[0].title = std::string(45, 'a');
    rig.frame(-50.0f, -50.0f);
    EXPECT_TRUE(rig.text(std::string(45, 'a')));
    // A narrower window leaves the header too little room for 45 letters, which forces the cut.
    rig.cells = hud_test::cells_of(800.0f, 500.0f);
    rig.frame(-50.0f, -50.0f);
    bool marked = false;
    // The title's field draws the same letters further down, so the limit on y keeps the search to
    // the header.
    for (const hud_test::DrawnText& t : drawn_texts(rig.gfx.calls, rig.font))
        marked = marked || (t.text.starts_with("aaaa") && t.text.ends_with("\u2026") && t.y < 40.0f);
    EXPECT_TRUE(marked);
    // The click below uses positions of the wide layout, so the size is restored first.
    rig.cells = hud_test::cells_of(1280.0f, 800.0f);
    rig.click(276.0f + 20.0f, 96.0f + 10.0f);
    // Six letters are typed but three fit: 45 + 3 = 48. The input is cut at the limit and not
    // refused as a whole.
    rig.frame(-50.0f, -50.0f, false, {}, U"bcdefg");
    EXPECT_EQ(rig.ed.doc.missions[0].title, std::string(45, 'a') + "bcd");
}

TEST(MissionPage, AnyTabClickResetsTheTabsScroll) {
    FrameRig rig = on_mission();
    rig.ed.tab_scroll = 40.0f;
    // The tab does not change here, so a reset tied to a change of tab would miss this click.
    rig.click(12.0f + 10.0f, 48.0f + 10.0f);  // General, already selected
    EXPECT_EQ(rig.ed.tab_scroll, 0.0f);
    EXPECT_EQ(rig.ed.mission_tab, MissionTab::General);
    rig.click(126.0f + 10.0f, 48.0f + 10.0f);
    EXPECT_EQ(rig.ed.mission_tab, MissionTab::Goals);
}

TEST(MissionPage, TestPlayReturnsTheMission) {
    FrameRig rig = on_mission();
    // Drawn once to find the button by its text, so the test does not depend on where the button
    // stands.
    rig.frame(-50.0f, -50.0f);
    const auto t = rig.text("Test play");
    ASSERT_TRUE(t);
    EXPECT_EQ(rig.frame(t->x + 2.0f, t->y + 2.0f, true), EditorAction{editor_action::TestMission{0}});
}

TEST(MissionPage, TheBriefingShowsItsLastEightLines) {
    FrameRig rig = on_mission();
    std::string story;
    // With "last" this makes 13 lines. The final eight are line5 to line11 and "last", so line4 is
    // the first one hidden.
    for (int i = 0; i < 12; ++i) story += "line" + std::to_string(i) + "\n";
    story += "last";
    rig.ed.doc.missions[0].story = story;
    rig.frame(-50.0f, -50.0f);
    EXPECT_FALSE(rig.shows("line4"));
    EXPECT_TRUE(rig.shows("line5"));
    EXPECT_TRUE(rig.shows("last"));
    // Typing and Enter append at the end.
    rig.click(276.0f + 20.0f, 96.0f + 35.2f + 20.0f);
    // Text and Enter arrive in the same frame, and the text goes in first: "!" and then the line
    // break.
    rig.frame(-50.0f, -50.0f, false, {key_enter}, U"!");
    EXPECT_EQ(rig.ed.doc.missions[0].story, story + "!\n");
}

// Lines above the briefing's first are told by an arrow in a column of its own, never by the
// mark of a cut at the end of the first line shown.
TEST(MissionPage, TheBriefingsScrollMarkIsAnArrowBesideItsLines) {
    FrameRig rig = on_mission();
    std::string story;
    // Each line is 200 letters of its own, too long for one row, so it wraps. The eight rows shown
    // then begin among the "k" rows, where lines of one row each would begin at "f".
    for (int i = 0; i < 12; ++i) story += std::string(200, static_cast<char>('a' + i)) + "\n";
    story += "last";
    rig.ed.doc.missions[0].story = story;
    rig.frame(-50.0f, -50.0f);
    // Draws the character alone into a second recorder to learn its place in the atlas, then
    // compares the corner of the source rectangle. Size and colour play no part.
    const auto is_glyph = [&](const GfxCall& c, uint32_t cp) {
        RecordingGfx one;
        draw_glyph(one, rig.font, cp, 0, 0, 1, white_color);
        const Rect want = one.calls.at(0).texture_draw.source;
        return c.op == GfxOp::DrawTexture && c.handle == rig.font.atlas.id && c.texture_draw.source.x == want.x &&
               c.texture_draw.source.y == want.y;
    };
    std::optional<Vec3> arrow;
    for (const GfxCall& c : rig.gfx.calls) {
        EXPECT_FALSE(is_glyph(c, 0x2026)) << "a cut's mark at " << c.a.x << "," << c.a.y;
        if (is_glyph(c, 0x25B2)) arrow = c.a;
    }
    ASSERT_TRUE(arrow) << "no mark of the lines above";
    // The first line shown, the last but seven, fills the box's width up to the mark's column.
    const auto first = hud_test::find_glyphs(rig.gfx.calls, rig.font, "kkkk");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->y, arrow->y);
    // Every other glyph at that height must end before the arrow begins. A row that used the full
    // width of the box would run under the mark.
    for (const GfxCall& c : rig.gfx.calls)
        if (c.op == GfxOp::DrawTexture && c.handle == rig.font.atlas.id && c.a.y == arrow->y && !is_glyph(c, 0x25B2)) {
            EXPECT_LE(c.a.x + c.texture_draw.size.x, arrow->x) << "a letter of the line under the mark";
        }
}

}  // namespace
}  // namespace bm
