// The editor widgets: popup geometry, text fields and their keys, steppers, click order.
#include "editor/widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "editor_fixture.h"

namespace bm {
namespace {

using namespace editor_test;

std::vector<std::string> numbered(size_t n) {
    std::vector<std::string> out;
    for (size_t i = 0; i < n; ++i) out.push_back("e" + std::to_string(i));
    return out;
}

TEST(EditorWidgets, PopupOpensWhereItFits) {
    struct Case {
        const char* name;
        float screen_h;
        float box_y;  // the box is 24 high
        size_t entries;
        size_t current;
        bool down;
        size_t rows;
        size_t first;
    };
    // Rows below: floor((H - (y + 24) - 16) / 24); rows above: floor((y - 16) / 24).
    const Case cases[] = {
        {"3 below, 10 above: up with 10", 380.0f, 260.0f, 20, 0, false, 10, 0},
        {"8 below opens down", 800.0f, 800.0f - 40.0f - 8 * 24.0f, 20, 0, true, 8, 0},
        {"30 entries, current 25, 16 rows", 800.0f, 40.0f, 30, 25, true, 16, 14},
        {"few entries, room below", 800.0f, 40.0f, 3, 2, true, 3, 0},
        {"no room either way still one row", 60.0f, 20.0f, 5, 0, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorState ed = state_at(1280.0f, c.screen_h);
        const std::vector<std::string> entries = numbered(c.entries);
        open_choice_popup(ed, 7, Rect{100.0f, c.box_y, 200.0f, 24.0f}, entries[c.current], entries);
        ASSERT_TRUE(ed.popup);
        EXPECT_EQ(ed.popup->rows, c.rows);
        EXPECT_EQ(ed.popup->first, c.first);
        EXPECT_EQ(ed.popup->y, c.down ? c.box_y + 24.0f : c.box_y - 24.0f * static_cast<float>(c.rows));
    }
}

// The glyphs a field drew, apart from the "…" marks of hidden text, and where the marks stand.
struct FieldDrawn {
    std::vector<hud_test::DrawnText> texts;
    std::vector<float> marks;
};
FieldDrawn field_drawn(const RecordingGfx& gfx, const BitmapFont& font) {
    FieldDrawn out;
    for (const hud_test::DrawnText& t : drawn_texts(gfx.calls, font)) {
        if (t.color == ed_color::tan && t.text == "\u2026") out.marks.push_back(t.x);
        else out.texts.push_back(t);
    }
    return out;
}

// A field of 100 x 24 (seven columns) holding `text`, drawn once; `gfx` keeps its calls.
FieldDrawn draw_field(RecordingGfx& gfx, EditorState& ed, const BitmapFont& font, std::string text) {
    ed_text_field(gfx, ed, font, widget_id(1, 2), Rect{0.0f, 0.0f, 100.0f, 24.0f}, text, 40);
    return field_drawn(gfx, font);
}

TEST(EditorWidgets, TextFieldShowsTheColumnsAroundTheCaretAndMarksWhatItHides) {
    const BitmapFont font = full_font();
    EditorState ed = state_at();
    std::string text = "abcdefghijklmnop";
    ed.focus = widget_id(1, 2);
    ed.caret = 10;
    ed.frame.now = 0.75;  // caret off
    RecordingGfx gfx;
    // Seven columns: text hidden on both sides, the caret before "k" with "k" in view.
    const FieldDrawn focused = draw_field(gfx, ed, font, text);
    ASSERT_EQ(focused.texts.size(), 1u);
    EXPECT_EQ(focused.texts[0].text, "ghijk");  // characters 6 to 10
    EXPECT_EQ(focused.texts[0].x, 18.0f);
    EXPECT_EQ(focused.marks, (std::vector<float>{6.0f, 78.0f}));

    // The caret at the end: the mark in the first column, the last five characters, the caret.
    ed.caret = 16;
    RecordingGfx at_end;
    const FieldDrawn end = draw_field(at_end, ed, font, text);
    ASSERT_EQ(end.texts.size(), 1u);
    EXPECT_EQ(end.texts[0].text, "lmnop");
    EXPECT_EQ(end.marks, (std::vector<float>{6.0f}));

    // Without the focus the field shows its first six and the mark in the seventh.
    ed.focus.reset();
    RecordingGfx other;
    const FieldDrawn resting = draw_field(other, ed, font, text);
    ASSERT_EQ(resting.texts.size(), 1u);
    EXPECT_EQ(resting.texts[0].text, "abcdef");
    EXPECT_EQ(resting.marks, (std::vector<float>{78.0f}));

    // A text that fits shows whole, unmarked.
    RecordingGfx fits;
    const FieldDrawn whole = draw_field(fits, ed, font, "abcdefg");
    EXPECT_EQ(whole.texts[0].text, "abcdefg");
    EXPECT_TRUE(whole.marks.empty());
}

// The field draws the cells the text takes and puts the caret after the cells before it.
TEST(EditorWidgets, TextFieldDrawsInvisibleCharactersAsNothing) {
    const BitmapFont font = full_font();
    struct Case {
        const char* name;
        std::string text;
        size_t caret;
        std::string drawn;
        float caret_x;  // 6 + 12 per cell before the caret
    };
    const Case cases[] = {
        {"A, a selector, B", "A\uFE0F" "B", 3, "AB", 30.0f},
        {"the caret after A and its selector", "A\uFE0F" "B", 2, "AB", 18.0f},
        {"nothing but selectors", "\uFE0F\uFE0F\uFE0F\u200B\u2060", 5, "", 6.0f},
        // Of its eleven cells the last five show after the mark of those hidden, with the caret
        // in the seventh column: counted in cells, the selectors do not push the view along.
        {"a long text", "abc\uFE0F" "def\uFE0F" "ghijk", 13, "ghijk", 78.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorState ed = state_at();
        ed.focus = widget_id(1, 2);
        ed.caret = c.caret;
        ed.frame.now = 0.25;  // caret on
        RecordingGfx gfx;
        const FieldDrawn drawn = draw_field(gfx, ed, font, c.text);
        if (c.drawn.empty()) {
            EXPECT_TRUE(drawn.texts.empty());
        } else {
            ASSERT_EQ(drawn.texts.size(), 1u);
            EXPECT_EQ(drawn.texts[0].text, c.drawn);
            // After the mark where text is hidden before it.
            EXPECT_EQ(drawn.texts[0].x, drawn.marks.empty() ? 6.0f : 18.0f);
        }
        const GfxCall& caret = gfx.calls.back();
        EXPECT_EQ(caret.op, GfxOp::DrawRect);
        EXPECT_EQ(caret.color, ed_color::gold);
        EXPECT_EQ(caret.rect.x, c.caret_x);
    }
}

TEST(EditorWidgets, MultiLineAppendsAtTheEnd) {
    EditorState ed = state_at();
    std::string text = "abc";
    ed.caret = 0;
    press_key(ed, key_enter);
    EXPECT_TRUE(ed_edit_text(ed, text, 4, TextLines::Multi));
    EXPECT_EQ(text, "abc\n");
    next_frame(ed);
    press_key(ed, key_enter);
    EXPECT_FALSE(ed_edit_text(ed, text, 4, TextLines::Multi));  // at the limit
    next_frame(ed);
    press_key(ed, key_escape);
    ed.focus = 1;
    EXPECT_FALSE(ed_edit_text(ed, text, 4, TextLines::Multi));
    EXPECT_FALSE(ed.focus);
}

TEST(EditorWidgets, StepperStepsByOneOrTenWithShift) {
    const BitmapFont font = full_font();
    struct Case {
        const char* name;
        float x;        // pointer
        float wheel;
        bool shift;
        int32_t step;
    };
    const Rect box{100.0f, 100.0f, 200.0f, 24.0f};
    const Case cases[] = {
        {"< click", 110.0f, 0.0f, false, -1},  {"> click", 290.0f, 0.0f, false, 1},
        {"< with Shift", 110.0f, 0.0f, true, -10}, {"> with Shift", 290.0f, 0.0f, true, 10},
        {"wheel up", 200.0f, 1.0f, false, 1},    {"wheel down with Shift", 200.0f, -2.0f, true, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorState ed = state_at();
        ed.mouse_x = c.x;
        ed.mouse_y = 110.0f;
        ed.clicked = c.wheel == 0.0f;
        ed.wheel = c.wheel;
        ed.shift = c.shift;
        RecordingGfx gfx;
        EXPECT_EQ(ed_stepper(gfx, ed, font, box, "12"), c.step);
        EXPECT_EQ(ed.wheel, 0.0f);
    }
}

TEST(EditorWidgets, AClickOutsideAnOpenListOnlyClosesIt) {
    const BitmapFont font = full_font();
    EditorState ed = state_at();
    open_choice_popup(ed, 9, Rect{100.0f, 100.0f, 200.0f, 24.0f}, "e0", numbered(5));
    click_at(ed, 600.0f, 600.0f);
    EXPECT_FALSE(run_popup_input(ed));
    EXPECT_FALSE(ed.popup);
    EXPECT_FALSE(ed.pick);
    RecordingGfx gfx;
    EXPECT_FALSE(ed_button(gfx, ed, font, Rect{590.0f, 590.0f, 40.0f, 30.0f}, "x", ed_color::tan));
}

TEST(EditorWidgets, AClickOnAListRowPicksItForItsBox) {
    const BitmapFont font = full_font();
    EditorState ed = state_at();
    const std::vector<std::string> entries = numbered(5);
    const Rect box{100.0f, 100.0f, 200.0f, 24.0f};
    open_choice_popup(ed, 9, box, "e0", entries);
    click_at(ed, 150.0f, 124.0f + 2 * 24.0f + 5.0f);
    run_popup_input(ed);
    RecordingGfx gfx;
    EXPECT_FALSE(ed_choice_box(gfx, ed, font, 8, box, "e0", entries));
    EXPECT_EQ(ed_choice_box(gfx, ed, font, 9, box, "e0", entries), std::optional<size_t>(2));
}

TEST(EditorWidgets, WheelOverTheListScrollsItAndNotTheStepperUnder) {
    EditorState ed = state_at();
    open_choice_popup(ed, 9, Rect{100.0f, 100.0f, 200.0f, 24.0f}, "e0", numbered(40));
    ASSERT_EQ(ed.popup->first, 0u);
    ed.mouse_x = 150.0f;
    ed.mouse_y = 200.0f;
    ed.wheel = -1.0f;
    run_popup_input(ed);
    EXPECT_EQ(ed.popup->first, 1u);
    EXPECT_EQ(ed.wheel, 0.0f);
}

TEST(EditorWidgets, AClickWithNoListOpenClearsTheFocusAndAFieldTakesItBack) {
    const BitmapFont font = full_font();
    EditorState ed = state_at();
    ed.focus = 77;
    std::string text = "hello";
    click_at(ed, 20.0f, 10.0f);
    EXPECT_TRUE(run_popup_input(ed));
    EXPECT_FALSE(ed.focus);
    RecordingGfx gfx;
    ed_text_field(gfx, ed, font, 5, Rect{0.0f, 0.0f, 100.0f, 24.0f}, text, 40);
    EXPECT_EQ(ed.focus, std::optional<uint64_t>(5));
    EXPECT_EQ(ed.caret, 5u);
    EXPECT_FALSE(ed.clicked);
}

TEST(EditorWidgets, EmptyChoiceBoxTakesTheClickWithoutOpening) {
    const BitmapFont font = full_font();
    EditorState ed = state_at();
    click_at(ed, 110.0f, 110.0f);
    RecordingGfx gfx;
    ed_choice_box(gfx, ed, font, 4, Rect{100.0f, 100.0f, 100.0f, 24.0f}, "", {});
    EXPECT_FALSE(ed.clicked);
    EXPECT_FALSE(ed.popup);
}

// A choice longer than its box is shortened with "…" (the painter's mirror box at 800 x 500 in
// most languages); one that fits shows whole.
TEST(EditorWidgets, AChoiceBoxMarksTheChoiceItShortens) {
    const BitmapFont font = full_font();
    EditorState ed = state_at();
    struct Case {
        const char* label;
        std::string shown;
    };
    // 156 wide: thirteen cells, ten of them for the choice beside the arrow.
    for (const Case& c : {Case{"No mirror", "No mirror"}, Case{"Nessuno speculare", "Nessuno\u2026"},
                          Case{"Tukorkepesek", "Tukorkepe\u2026"}}) {
        SCOPED_TRACE(c.label);
        RecordingGfx gfx;
        ed_choice_box(gfx, ed, font, 4, Rect{0.0f, 0.0f, 156.0f, 24.0f}, c.label, {c.label});
        EXPECT_TRUE(hud_test::find_text(drawn_texts(gfx.calls, font), c.shown));
    }
}

TEST(EditorWidgets, WidgetConstantsAreDistinct) {
    const std::vector<uint64_t> salts = editor_widget_salts();
    EXPECT_EQ(std::set<uint64_t>(salts.begin(), salts.end()).size(), salts.size());
    EXPECT_EQ(widget_id(3, 5), (3ull ^ 5ull) * 1099511628211ull);
}

}  // namespace
}  // namespace bm
