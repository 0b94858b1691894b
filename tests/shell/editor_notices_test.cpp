// The campaign editor's notices in the running frame: the notice of a saved campaign keeps
// inside the window with a margin on every side, stays a line a reader can follow on a wide
// window, and never covers the help along the page's bottom, on a small and on a large window,
// on the campaign page and on the map page. The campaign brought back after a game that ended with
// changes not saved tells so while the General tab is open on the smallest window, and every
// stepper of the tab stays whole, clear of that notice, and takes its click.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/lang.h"
#include "base/save_writer.h"
#include "base/unicode_text.h"
#include "editor/mission_graph.h"
#include "editor/widgets.h"
#include "shell/kept_campaign.h"
#include "tests/support/data_dir.h"
#include "tests/support/editor_pick.h"
#include "tests/support/frame_window.h"
#include "tests/support/map_page.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

using test::FrameWindow;

// The notice's outline as the last frame drew it.
std::optional<Rect> notice_box(const FrameWindow& w) {
    for (const GfxCall& c : w.gfx.calls)
        if (c.op == GfxOp::DrawRectLines && c.color == ed_color::value) return c.rect;
    return std::nullopt;
}

// The help along the page's bottom: the texts in its grey in the lower half of the window, right
// of `left`.
std::vector<Rect> bottom_help(const FrameWindow& w, float left) {
    constexpr Color grey = unit_color(0.6f, 0.56f, 0.5f);
    const float H = w.state.editor->frame.height;
    std::vector<Rect> help;
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font))
        if (t.color == grey && t.x >= left && t.y > H / 2.0f)
            help.push_back(Rect{t.x, t.y, 6.0f * t.scale * static_cast<float>(text_cells(t.text)), 8.0f * t.scale});
    return help;
}

void expect_fits(const FrameWindow& w, Rect box, const std::vector<Rect>& help) {
    const float s = w.state.editor->frame.scale;
    const float W = w.state.editor->frame.width;
    EXPECT_GE(box.x, 12.0f * s);
    EXPECT_LE(box.x + box.w, W - 12.0f * s);
    EXPECT_GE(box.y, 12.0f * s);
    EXPECT_LE(box.y + box.h, w.state.editor->frame.height - 12.0f * s);
    for (const Rect& line : help)
        EXPECT_FALSE(line.x < box.x + box.w && box.x < line.x + line.w && line.y < box.y + box.h && box.y < line.y + line.h)
            << "over the help at " << line.x << "," << line.y;
    // A line a reader follows: never near the whole window's width on a wide window.
    EXPECT_LE(box.w, 70.0f * 12.0f * s + 48.0f * s);
}

// The campaign page's name field given a name of forty letters, as the maker types it.
void name_campaign_at_length(FrameWindow& w) {
    const std::optional<hud_test::DrawnText> label =
        hud_test::find_text(hud_test::drawn_texts(w.gfx.calls, w.state.font), tr("ed.name"));
    ASSERT_TRUE(label);
    const float s = w.state.editor->frame.scale;
    w.click_ui(Vec2{label->x + 6.0f * label->scale * static_cast<float>(text_cells(tr("ed.name"))) + 24.0f * s,
                    (46.4f + 12.0f) * s});
    w.input.keys_down = {key_left_control, 'A'};
    w.input.keys_pressed = {'A'};
    w.step();
    w.input.typed = U"A campaign with a name of forty letters!";
    w.step();
    w.key(key_enter);
    ASSERT_EQ(w.state.editor->doc.name, "A campaign with a name of forty letters!");
}

class EditorNotices : public testing::TestWithParam<Vec2> {};

TEST_P(EditorNotices, ASavedCampaignsNoticeKeepsInsideTheWindowAndOffTheHelp) {
    FrameWindow w(test::DataFolder::English);
    w.input.window_size = w.input.screen_size = GetParam();
    w.step();
    w.click(MenuItemTag::CampaignEditor);
    w.step();
    ASSERT_TRUE(w.state.editor);
    // A long name typed: the notice names the file and its folder over several lines.
    name_campaign_at_length(w);
    const float s = w.state.editor->frame.scale;
    test::press_text(w, tr("ed.save_file"));
    wait_for_writes(process_writer());
    w.step();
    ASSERT_TRUE(w.state.toasts.text);
    const std::optional<Rect> box = notice_box(w);
    ASSERT_TRUE(box);
    const std::vector<Rect> help = bottom_help(w, 0.0f);
    ASSERT_FALSE(help.empty());
    EXPECT_GT(box->h, 30.0f * s);  // more than one line
    expect_fits(w, *box, help);

    // The same notice over the map page, whose help is its hint line. On the small window the
    // notice's band hides the Map tab's button: the wheel brings it up.
    test::open_map_tab(w);
    const float f = interface_factor(w.state.ui);
    for (int notch = 0; notch < 6; ++notch) {
        w.input.mouse = Vec2{30.0f * s / f, 200.0f * s / f};
        w.input.wheel = {0.0f, -1.0f};
        w.step();
    }
    test::press_text(w, tr("ed.paint_map"));
    w.step();
    ASSERT_TRUE(test::on_map_page(w));
    const std::optional<Rect> over_map = notice_box(w);
    ASSERT_TRUE(over_map);
    const std::vector<Rect> hint = bottom_help(w, 360.0f * s);
    ASSERT_FALSE(hint.empty());
    expect_fits(w, *over_map, hint);
}

INSTANTIATE_TEST_SUITE_P(Windows, EditorNotices, testing::Values(Vec2{800.0f, 500.0f}, Vec2{1920.0f, 1080.0f}));

// The game's words in language `code`, chosen as the player chooses them.
void speak(FrameWindow& w, const char* code) {
    w.state.settings.language = code;
    w.state.settings_changed = true;
    w.step();
    ASSERT_EQ(current_language(), code);
}

// The first mission's card pressed on the campaign page: its General tab.
void open_first_mission(FrameWindow& w) {
    const Rect card = card_rect(*w.state.editor, w.state.editor->doc.missions[0].pos);
    w.click_ui(Vec2{card.x + 150.0f, card.y + 60.0f});  // on the card's body, off its dots and marks
    w.step();
    ASSERT_EQ(w.state.editor->page, EditorPage{editor_page::Mission{0}});
    ASSERT_EQ(w.state.editor->mission_tab, MissionTab::General);
}

// Whether a "▼" is drawn: the mark that the page runs on below (the General tab has no choice box).
bool marks_more(const FrameWindow& w) {
    const std::optional<GlyphCell> cell = glyph_cell(w.state.font, 0x25BC);
    return cell && std::any_of(w.gfx.calls.begin(), w.gfx.calls.end(), [&](const GfxCall& c) {
               return c.op == GfxOp::DrawTexture && c.handle == w.state.font.atlas.id &&
                      c.texture_draw.source.x == static_cast<float>(cell->x) &&
                      c.texture_draw.source.y == static_cast<float>(cell->y);
           });
}

// The top of what the page shows above a notice: the band the notice stands on (an opaque fill
// the window wide along its bottom edge), else the window's bottom.
float shown_bottom(const FrameWindow& w) {
    const float W = w.state.editor->frame.width, H = w.state.editor->frame.height;
    float bottom = H;
    for (const GfxCall& c : w.gfx.calls)
        if (c.op == GfxOp::DrawRect && c.color.a == 255 && c.rect.x <= 0.0f && c.rect.w >= W && c.rect.y > 0.0f &&
            c.rect.y + c.rect.h >= H - 0.5f)
            bottom = std::min(bottom, c.rect.y);
    return bottom;
}

class CampaignBroughtBack : public testing::TestWithParam<const char*> {};

TEST_P(CampaignBroughtBack, LeavesEveryStepperOfTheGeneralTabWholeAndClickable) {
    test::ScopedDataDir data;
    {
        // A long name given and hero waves turned on, not saved when the game ends: the notice
        // that brings them back takes three lines on the small window.
        FrameWindow w;
        speak(w, GetParam());
        test::open_campaign_editor(w);
        name_campaign_at_length(w);
        open_first_mission(w);
        test::press_text(w, tr("ed.waves"));
        ASSERT_TRUE(w.state.editor->doc.missions[0].waves);
        keep_campaign_at_end(w.state, process_store());
    }
    test::forget_store_cache();
    FrameWindow w;
    w.input.window_size = w.input.screen_size = {800.0f, 500.0f};
    speak(w, GetParam());
    test::open_campaign_editor(w);
    const std::string back = tr_args("ed.kept_back", {w.state.editor->doc.name});
    ASSERT_EQ(w.state.toasts.text, back);
    open_first_mission(w);
    const float s = w.state.editor->frame.scale;
    const MissionDoc& m = w.state.editor->doc.missions[0];
    ASSERT_TRUE(m.waves);

    // Each stepper by the value it shows, and what its ">" makes of the mission.
    struct Stepper {
        std::string shown;
        std::function<bool(const MissionDoc&)> stepped;
    };
    const std::vector<Stepper> steppers = {
        {"3000", [](const MissionDoc& d) { return d.gold == 3250.0f; }},
        {tr("ed.time_limit_none"), [](const MissionDoc& d) { return d.time_limit == 60.0f; }},
        {tr("ed.endless"), [](const MissionDoc& d) { return d.wave_limit == 1u; }},
        {tr_args("val.seconds", {"300"}), [](const MissionDoc& d) { return d.first_wave == 330.0f; }},
    };
    for (const Stepper& stepper : steppers) {
        SCOPED_TRACE(stepper.shown);
        ASSERT_EQ(w.state.toasts.text, back);
        const Rect notice = w.state.toasts.drawn.box;
        // A stepper the page shows whole stands above the notice; one the notice's band hides or
        // cuts is marked, and the wheel over the labels brings it up.
        std::optional<Rect> rect;
        for (int turn = 0; turn < 8 && !rect; ++turn) {
            const std::optional<hud_test::DrawnText> value =
                hud_test::find_text(hud_test::drawn_texts(w.gfx.calls, w.state.font), stepper.shown);
            ASSERT_TRUE(value);
            // The stepper is 216 s wide and 25.6 s high, its value centred in it.
            const float middle = value->x + 6.0f * value->scale * static_cast<float>(text_cells(stepper.shown)) / 2.0f;
            const Rect at{middle - 108.0f * s, value->y - 4.8f * s, 216.0f * s, 25.6f * s};
            if (at.y + at.h <= std::min(notice.y, shown_bottom(w))) {
                rect = at;
                break;
            }
            EXPECT_TRUE(marks_more(w));
            const float f = interface_factor(w.state.ui);
            w.input.mouse = Vec2{30.0f * s / f, 200.0f * s / f};
            w.input.wheel = {0.0f, -1.0f};
            w.steps(2);  // the tab is drawn where the wheel left it from the next frame on
        }
        ASSERT_TRUE(rect);
        const Rect& r = *rect;
        EXPECT_FALSE(r.x < notice.x + notice.w && notice.x < r.x + r.w && r.y < notice.y + notice.h &&
                     notice.y < r.y + r.h);
        w.click_ui(Vec2{r.x + r.w - 12.0f * s, r.y + r.h / 2.0f});
        EXPECT_TRUE(stepper.stepped(m));
    }
    EXPECT_EQ(w.state.toasts.text, back);
}

INSTANTIATE_TEST_SUITE_P(Languages, CampaignBroughtBack, testing::Values("en", "hu"));

}  // namespace
}  // namespace bm
