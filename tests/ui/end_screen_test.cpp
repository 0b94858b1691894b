// Tests of the end screens: titles and buttons by outcome, the statistics line, the graph, the
// panel's size and the co-operative button table.
#include "ui/end_screen.h"

#include <gtest/gtest.h>

#include "base/lang.h"
#include "drawn_text.h"
#include "gfx/recording_gfx.h"
#include "hud_fixture.h"
#include "gfx/text_widgets.h"
#include "model/game.h"

namespace bm {
namespace {

using hud_test::cells_of;
using hud_test::drawn_texts;
using hud_test::find_text;
using hud_test::full_font;

// Draws the end screen for a prepared Game and checks the frame by reading it back. The outcome
// comes from the game's state, mission, rivals and statistics, while the course of the campaign
// and the co-operative role come from HudState, so a test fills in both before it draws.
// Afterwards the recorder holds the glyphs, lines and rectangles, and HudState holds the button
// rectangles with their kinds. Texts are recovered from the glyph draws, and panel, graph and
// hover are recognised by their exact fill colours, so a changed colour in the screen breaks these
// tests too.
constexpr Color gold = unit_color(1.0f, 0.84f, 0.25f);
constexpr Color red = unit_color(0.95f, 0.3f, 0.3f);

// One frame's recording together with the HudState it was drawn with. Tests take a fresh one for
// each draw, so that calls and buttons of two frames do not mix.
struct Drawn {
    RecordingGfx gfx;
    HudState hud;
};

// Reads the end screen's settings from d.hud, so fields such as end_course or end_role must be set
// before this call.
void draw(Drawn& d, const Game& game, const InterfaceCells& cells) {
    draw_end_screen(d.gfx, d.hud, game, full_font(), cells);
}

// Pairs each button with the text drawn 24 pixels right of and 8 below its corner, and returns
// "label/kind" in button order, such as "Try again/1". A button whose label is missing or
// elsewhere yields no entry, so the comparison with the expected list fails. The y is floored to
// match the row the glyphs are drawn on.
std::vector<std::string> labels_of(const Drawn& d) {
    std::vector<std::string> out;
    const auto texts = drawn_texts(d.gfx.calls, full_font());
    for (const auto& [rect, kind] : d.hud.end_buttons)
        for (const auto& t : texts)
            if (t.y == std::floor(rect.y + 8.0f) && t.x == rect.x + 24.0f) out.push_back(t.text + "/" + std::to_string(kind));
    return out;
}

TEST(EndScreen, FreeGameWon) {
    select_language("en");
    Game game;
    game.state = 1;
    Drawn d;
    draw(d, game, cells_of(1280, 800));
    const auto texts = drawn_texts(d.gfx.calls, full_font());
    const auto title = find_text(texts, "VICTORY!");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->color, gold);
    EXPECT_EQ(title->scale, 4.0f);
    EXPECT_EQ(labels_of(d), (std::vector<std::string>{"New Game (N)/0"}));
    // No samples were taken in this game, so the second line of figures stays away. GraphSeries
    // has three samples and expects this same text to appear.
    EXPECT_FALSE(find_text(texts, tr_args("end.stats2", {"0", "0", "0", "0", "0"})));
    ASSERT_EQ(d.hud.panels.size(), 1u);
    // The panel entered in HudState is the whole window, not just the frame in the middle.
    EXPECT_EQ(d.hud.panels[0], (HudRect{0, 0, 1280, 800}));
}

// A free game's subtitle names what ended it: the foes that had to fall for a win, and whose
// blow broke the Soul Core for a loss (the foe the match had when no blow was seen).
TEST(EndScreen, AFreeGamesSubtitleNamesWhatEndedIt) {
    select_language("en");
    struct Case {
        const char* name;
        uint8_t state;
        bool gate;
        size_t rivals;
        uint8_t struck_by;
        const char* key;
    };
    // For a loss, struck_by 1 names the heroes and 2 a rival, even when the match had both. With 0
    // the foe present decides: a lone rival without a gate gives the rival text, a gate without
    // rivals the heroes' text. The wins depend on gate and rivals alone.
    const Case cases[] = {
        {"won against the gate", 1, true, 0, 0, "end.victory_sub"},
        {"won against a rival", 1, false, 1, 0, "end.victory_sub_rivals"},
        {"won against both", 1, true, 2, 0, "end.victory_sub_both"},
        {"lost to heroes", 2, true, 1, 1, "end.defeat_sub"},
        {"lost to a rival with a gate", 2, true, 1, 2, "end.defeat_sub_rival"},
        {"lost to the rival of a rivals-only game", 2, false, 1, 0, "end.defeat_sub_rival"},
        {"lost in a gate-only game", 2, true, 0, 0, "end.defeat_sub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        game.state = c.state;
        game.gate_on = c.gate;
        game.rivals.resize(c.rivals);
        game.viewer_core_struck_by = c.struck_by;
        Drawn d;
        draw(d, game, cells_of(1280, 800));
        const auto texts = drawn_texts(d.gfx.calls, full_font());
        // Drawn texts come back line by line, so the subtitle is wrapped at the panel's 44
        // characters and its first line is looked up.
        const std::vector<std::string> lines = wrap_text(tr(c.key), 44);
        EXPECT_TRUE(find_text(texts, lines.front())) << lines.front();
    }
}

TEST(EndScreen, MissionLostAndLastMissionWon) {
    select_language("en");
    Game game;
    game.state = 2;
    // The mission is optional and has to exist before its index can be set. Its presence is also
    // what turns the free game's single button into the two mission buttons.
    game.mission = MissionState{};
    game.mission->index = 3;
    Drawn lost;
    draw(lost, game, cells_of(1280, 800));
    EXPECT_EQ(find_text(drawn_texts(lost.gfx.calls, full_font()), tr("end.mission_lost"))->color, red);
    EXPECT_EQ(labels_of(lost), (std::vector<std::string>{"Try again/1", "Campaign/2"}));
    // Outlines two pixels thick carry the colour of the outcome, red for a loss.
    for (const GfxCall& c : lost.gfx.calls)
        if (c.op == GfxOp::DrawRectLines && c.value == 2.0f) { EXPECT_EQ(c.color, red); }

    // The same Game goes on as a won one; index 29 is the last mission, which replaces "Next
    // mission" with the way back.
    game.state = 1;
    game.mission->index = 29;
    Drawn last;
    draw(last, game, cells_of(1280, 800));
    EXPECT_EQ(labels_of(last), (std::vector<std::string>{"Back to the campaign/1", "Campaign/2"}));
    const auto texts = drawn_texts(last.gfx.calls, full_font());
    // The subtitle's lines start at px + 36 on rows py + 4.., one empty row between paragraphs.
    std::vector<float> rows;
    // Negative until the first subtitle line is met; from then on lines have to start at that same
    // x, which keeps other texts of this colour out.
    float x = -1;
    for (const auto& t : texts)
        if (t.color == unit_color(0.9f, 0.86f, 0.78f) && t.scale == 2.0f && (x < 0 || t.x == x) && t.y < last.hud.end_buttons[0].first.y) {
            x = t.x;
            rows.push_back(t.y);
        }
    ASSERT_GE(rows.size(), 3u);
    size_t gaps = 0;
    // Rows are 16 pixels high, so a step of 32 is one empty row. Exactly one such step means two
    // paragraphs.
    for (size_t i = 1; i < rows.size(); ++i) gaps += rows[i] - rows[i - 1] == 32.0f;
    EXPECT_EQ(gaps, 1u);
    EXPECT_TRUE(is_last_campaign_mission(29));
    EXPECT_FALSE(is_last_campaign_mission(30));
}

// Whether a subtitle line that starts like `key`'s text was drawn.
bool drew_subtitle(const Drawn& d, const char* key) {
    // 30 is less than the 44 characters a line can hold, so the start can be found without
    // wrapping the text first.
    const std::string start = tr(key).substr(0, 30);
    for (const auto& t : drawn_texts(d.gfx.calls, full_font()))
        if (t.text.rfind(start, 0) == 0) return true;
    return false;
}

// The tutorial's end, a mission of an unknown campaign, a campaign whose missions start afresh and
// a test play say and offer what follows them: creatures come along only in a campaign that
// carries them, the last mission of a campaign says that the campaign is won, and a test play's
// buttons say that they lead back to the editor.
TEST(EndScreen, EachEndSaysWhatFollowsIt) {
    select_language("en");
    struct Case {
        const char* name;
        EndCourse course;
        bool to_editor;
        bool won;
        std::vector<std::string> buttons;
        const char* subtitle;
    };
    // The course picks the texts, and to_editor changes where the buttons say they lead: a won own
    // campaign offers "Campaign/2" without it and "Back to the editor/2" with it. The kinds stay
    // the same, 1 for going on or trying again and 2 for leaving. A test play has no kind 1
    // button, won or lost.
    for (const Case& c : {
             Case{"tutorial won", EndCourse::Tutorial, false, true, {"Campaign/1", "Main menu/2"}, "end.tutorial_won_sub"},
             Case{"tutorial lost", EndCourse::Tutorial, false, false, {"Try again/1", "Campaign/2"}, "end.mission_lost_sub"},
             Case{"unknown won", EndCourse::UnknownCampaign, false, true, {"Back to the campaign/1", "Campaign/2"},
                  "end.mission_won_unplaced"},
             Case{"unknown lost", EndCourse::UnknownCampaign, false, false, {"Campaign/2"}, "end.mission_lost_sub"},
             Case{"campaign won", EndCourse::Campaign, false, true, {"Next mission/1", "Campaign/2"}, "end.mission_won_sub"},
             Case{"campaign file won", EndCourse::OwnCampaign, false, true, {"Next mission/1", "Campaign/2"},
                  "end.mission_won_own"},
             Case{"campaign file's last won", EndCourse::OwnCampaignEnd, false, true,
                  {"Back to the campaign/1", "Campaign/2"}, "end.campaign_won_sub"},
             Case{"editor's campaign won", EndCourse::OwnCampaign, true, true, {"Next mission/1", "Back to the editor/2"},
                  "end.mission_won_own"},
             Case{"editor's campaign's last won", EndCourse::OwnCampaignEnd, true, true, {"Back to the editor/2"},
                  "end.campaign_won_sub"},
             Case{"editor's campaign lost", EndCourse::OwnCampaign, true, false, {"Try again/1", "Back to the editor/2"},
                  "end.mission_lost_sub"},
             Case{"test play won", EndCourse::EditorMission, true, true, {"Back to the editor/2"}, "end.test_won_sub"},
             Case{"test play lost", EndCourse::EditorMission, true, false, {"Back to the editor/2"},
                  "end.mission_lost_sub"},
         }) {
        SCOPED_TRACE(c.name);
        Game game;
        game.state = c.won ? 1 : 2;
        game.mission = MissionState{};
        Drawn d;
        d.hud.end_course = c.course;
        d.hud.end_to_editor = c.to_editor;
        draw(d, game, cells_of(1280, 800));
        EXPECT_EQ(labels_of(d), c.buttons);
        EXPECT_TRUE(drew_subtitle(d, c.subtitle));
        // Checks the other direction as well: the text about creatures coming along must be absent
        // from each row that does not name it. This relies on the other subtitles differing from
        // it within their first 30 characters.
        EXPECT_EQ(drew_subtitle(d, "end.mission_won_sub"), std::string(c.subtitle) == "end.mission_won_sub");
    }
}

TEST(EndScreen, TimeAndWidth) {
    select_language("en");
    // Seconds are cut, not rounded: 125.9 is 2 minutes and 5.9 seconds, shown as 2:05. Negative
    // time and NaN both have to come out as zero.
    for (auto [time, shown] : {std::pair{125.9f, "2:05"}, std::pair{-5.0f, "0:00"}, std::pair{NAN, "0:00"}}) {
        SCOPED_TRACE(shown);
        Game game;
        game.state = 1;
        game.time = time;
        Drawn d;
        draw(d, game, cells_of(2000, 800));
        const auto texts = drawn_texts(d.gfx.calls, full_font());
        EXPECT_TRUE(find_text(texts, tr_args("end.stats", {shown, "0", "0"})));
        // 50 columns: a frame 600 wide; its top-left corner glyph sits at the centred x.
        const float px = std::floor((2000.0f - 600.0f) * 0.5f / 12.0f) * 12.0f;
        // Here px is 696: half of the 1400 spare pixels is 700, or 58.33 cells, floored to 58
        // cells of 12. The frame's last column then starts at 696 + 588 = 1284 and ends at 1296.
        // Both border columns must be found, and no glyph may start at or beyond that end.
        bool left = false, right = false;
        for (const GfxCall& c : d.gfx.calls) {
            if (c.op != GfxOp::DrawTexture) continue;
            left |= c.a.x == px;
            right |= c.a.x == px + 49 * 12.0f;
            EXPECT_LT(c.a.x, px + 600.0f);
        }
        EXPECT_TRUE(left && right);
        // Every subtitle line fits in 44 characters.
        for (const auto& t : texts)
            if (t.x == px + 36.0f) { EXPECT_LE(t.text.size(), 44u); }
    }
}

TEST(EndScreen, GraphSeries) {
    select_language("en");
    Game game;
    game.state = 1;
    game.stats.samples = {{0, 0, 0, 0}, {10, 500, 0, 0}, {20, 250, 0, 0}};
    Drawn d;
    draw(d, game, cells_of(1280, 800));
    std::vector<GfxCall> lines;
    for (const GfxCall& c : d.gfx.calls)
        if (c.op == GfxOp::DrawLine) lines.push_back(c);
    // Three samples give two segments for each of three series. The first two lines belong to the
    // first series, the only one with values other than zero.
    ASSERT_EQ(lines.size(), 6u);
    // The graph's background is found by its fill colour, and the positions below are measured
    // against it instead of fixed coordinates.
    Rect box;
    for (const GfxCall& c : d.gfx.calls)
        if (c.op == GfxOp::DrawRect && c.color == unit_color(0, 0, 0, 0.35f)) box = c.rect;
    const float bottom = box.y + box.h;
    EXPECT_EQ(lines[0].color, gold);
    EXPECT_FLOAT_EQ(lines[0].a.y, bottom);
    // The peak of 500 reaches 0.92 of the height, which leaves some room above it. The following
    // 250 is half of that, 0.46.
    EXPECT_FLOAT_EQ(lines[0].b.y, bottom - 0.92f * box.h);
    EXPECT_FLOAT_EQ(lines[0].b.x, box.x + box.w / 2);
    EXPECT_FLOAT_EQ(lines[1].b.y, bottom - 0.46f * box.h);
    EXPECT_FLOAT_EQ(lines[1].b.x, box.x + box.w);
    EXPECT_EQ(lines[1].value, 2.0f);
    for (size_t i = 2; i < 6; ++i) EXPECT_EQ(lines[i].a.y, bottom);  // zeros run along the bottom
    EXPECT_TRUE(find_text(drawn_texts(d.gfx.calls, full_font()), tr_args("end.stats2", {"0", "0", "0", "0", "0"})));
}

TEST(EndScreen, NoGraphWhenLowPanelHasNPlusNineRows) {
    select_language("en");
    Game game;
    game.state = 1;
    game.stats.samples = {{0, 1, 1, 1}, {10, 2, 2, 2}, {20, 3, 3, 3}, {30, 4, 4, 4}};
    const size_t n = wrap_text(tr("end.victory_sub"), 44).size();
    // The graph needs more than n + 22 rows of 16 pixels, n being the lines of the wrapped
    // subtitle. With n = 2 a window 384 high has no graph and one of 385 has it, which is why the
    // second draw adds a single pixel.
    const float limit = (static_cast<float>(n) + 22.0f) * 16.0f;
    Drawn low;
    draw(low, game, cells_of(1280, limit));
    for (const GfxCall& c : low.gfx.calls) EXPECT_NE(c.op, GfxOp::DrawLine);
    // The frame's left border glyphs: n + 9 rows tall.
    float top = 1e9f, bottom = -1e9f;
    for (const GfxCall& c : low.gfx.calls)
        if (c.op == GfxOp::DrawTexture && c.texture_draw.size.x == 12.0f && c.a.x == std::floor((1280.0f - 600.0f) / 24.0f) * 12.0f) {
            top = std::min(top, c.a.y);
            bottom = std::max(bottom, c.a.y);
        }
    // The tops of the first and last glyph are one row less apart than the frame is tall, hence
    // the + 1: with n = 2, tops 160 apart make 11 rows.
    EXPECT_EQ((bottom - top) / 16.0f + 1.0f, static_cast<float>(n + 9));
    Drawn tall;
    draw(tall, game, cells_of(1280, limit + 1));
    // Four samples give three segments for each of the three series.
    EXPECT_EQ(std::count_if(tall.gfx.calls.begin(), tall.gfx.calls.end(), [](const GfxCall& c) { return c.op == GfxOp::DrawLine; }), 9);
}

TEST(EndScreen, CoopButtonTable) {
    select_language("en");
    struct Case {
        uint8_t role;
        bool has_next, requested, mission, won;
        std::vector<std::string> buttons;
        bool waiting;
    };
    const std::string wait = tr("net.coop_wait_host");
    // In role 2 the co-operative flags leave the buttons alone: the next mission is offered
    // although has_next is false. In roles 0 and 1 the leaving button is kept and the first one
    // varies: role 1 can try again after a loss, and while waiting both have the notice and no
    // first button. Without a next mission, role 0 gets a single button saying that the run is
    // over.
    for (const Case& c : {
             Case{2, true, true, false, false, {"New Game (N)/0"}, false},
             Case{2, false, false, true, true, {tr("end.next") + "/1", "Campaign/2"}, false},
             Case{2, true, false, true, false, {"Try again/1", "Campaign/2"}, false},
             Case{0, false, true, true, true, {tr("net.coop_run_over") + "/2"}, false},
             Case{1, true, false, true, false, {"Try again/1", tr("net.leave") + "/2"}, false},
             Case{1, true, true, true, true, {tr("net.leave") + "/2"}, true},
             Case{0, true, false, true, true, {tr("net.leave") + "/2"}, true},
         }) {
        SCOPED_TRACE(testing::Message() << int(c.role) << c.has_next << c.requested << c.won);
        Game game;
        game.state = c.won ? 1 : 2;
        if (c.mission) game.mission = MissionState{};
        Drawn d;
        d.hud.end_role = c.role;
        d.hud.coop_has_next = c.has_next;
        d.hud.coop_next_requested = c.requested;
        draw(d, game, cells_of(1280, 800));
        EXPECT_EQ(labels_of(d), c.buttons);
        // Compared as a yes or no, so the notice must also be absent where it is not expected.
        EXPECT_EQ(find_text(drawn_texts(d.gfx.calls, full_font()), wait).has_value(), c.waiting);
    }
}

TEST(EndScreen, ButtonEdgesCountAsUnderThePointer) {
    select_language("en");
    Game game;
    game.state = 1;
    Drawn first;
    // A first draw finds out where the button is. Game and window stay the same for the second, so
    // the rectangle still holds when the pointer is put on it.
    draw(first, game, cells_of(1280, 800));
    const HudRect r = first.hud.end_buttons[0].first;
    InterfaceCells cells = cells_of(1280, 800);
    // The bottom right corner itself, x + w and y + h, which a check with "less than" would leave
    // out.
    cells.mouse = {r.x + r.w, r.y + r.h};
    Drawn d;
    draw(d, game, cells);
    bool hovered = false;
    for (const GfxCall& c : d.gfx.calls) hovered |= c.op == GfxOp::DrawRect && c.color == unit_color(0.35f, 0.22f, 0.1f);
    EXPECT_TRUE(hovered);
}

// The figures of a long match, in every language and at the smallest and the largest window: each
// line of them stays inside the frame's margins, and they read, in order, as the whole figures
// with no figure parted from its name ("Creatures and imps lost" and "Waves faced" are long).
TEST(EndScreen, TheFiguresOfALongMatchStayInsideThePanelInEveryLanguage) {
    Game game;
    game.state = 1;
    // 10800 + 1234 = 12034 seconds, shown as 200:34, since the minutes run on past 60 without
    // hours.
    game.time = 3.0f * 3600.0f + 1234.0f;
    game.wave = 123;
    game.stats.samples = {{0, 1, 1, 1}, {10, 2, 2, 2}, {20, 3, 3, 3}};
    // Sized to 16 first, because the counters are written by index up to 15.
    game.stats.c.assign(16, 0.0f);
    game.stats.c[0] = 1234;
    game.stats.c[2] = 5678;
    game.stats.c[3] = 12345;
    game.stats.c[4] = 98765;
    game.stats.c[15] = 1234567;
    constexpr Color stats = unit_color(0.6f, 0.56f, 0.5f);
    constexpr Color panel_fill = unit_color(0.05f, 0.03f, 0.04f, 0.97f);
    for (const auto& [code, name] : language_list()) {
        select_language(code);
        // The two figure lines joined as one string. The order is that of the text, not of the
        // counters: the fourth figure is counter 15 and the fifth counter 4.
        const std::string whole = tr_args("end.stats", {"200:34", "123", "0"}) + " " +
                                  tr_args("end.stats2", {"1234", "5678", "12345", "1234567", "98765"});
        for (const Vec2 window : {Vec2{800, 500}, Vec2{3840, 2160}}) {
            SCOPED_TRACE(code + " " + std::to_string(static_cast<int>(window.x)));
            Drawn d;
            draw(d, game, cells_of(window.x, window.y));
            std::optional<Rect> panel;
            for (const GfxCall& c : d.gfx.calls)
                if (c.op == GfxOp::DrawRect && c.color == panel_fill) panel = c.rect;
            ASSERT_TRUE(panel);
            std::vector<hud_test::DrawnText> figures;
            // In UTF-8 the bytes E2 94 to E2 96 begin the characters U+2500 to U+25BF, so a run
            // starting with one of them is passed over before the margins are checked.
            for (const hud_test::DrawnText& t : drawn_texts(d.gfx.calls, full_font())) {
                // The frame's own lines (U+2500 on) are its border, not its words.
                if (t.text.size() >= 2 && static_cast<unsigned char>(t.text[0]) == 0xE2 &&
                    static_cast<unsigned char>(t.text[1]) >= 0x94 && static_cast<unsigned char>(t.text[1]) <= 0x96)
                    continue;
                // One cell of the frame's border on each side.
                const float cell = panel->w / 50.0f;
                // The frame is 50 columns wide, so a cell is taken from the panel's own width and
                // the margin holds for either window size.
                EXPECT_GE(t.x, panel->x + cell) << t.text;
                // Counts characters, not bytes, because translated texts hold letters of several
                // bytes; a glyph is 6 pixels wide times its scale.
                EXPECT_LE(t.x + static_cast<float>(char_count(t.text)) * 6.0f * t.scale, panel->x + panel->w - cell)
                    << t.text;
                if (t.color == stats) figures.push_back(t);
            }
            std::string read;
            // Wrapping swallowed the space at each line end; putting it back must give the whole
            // text again, with nothing lost, repeated or out of order.
            for (const hud_test::DrawnText& t : figures) read += (read.empty() ? "" : " ") + t.text;
            EXPECT_EQ(read, whole);
        }
    }
    // The chosen language outlives the test, so the last one of the loop must not be left for
    // those that run after it.
    select_language("en");
}

}  // namespace
}  // namespace bm
