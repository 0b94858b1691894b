// The campaign editor's text fields in the running frame on a small window: a name longer than
// its field shows its end while typed and marks the text it hides, Ctrl+A selects the whole name
// for what is typed next, and letters of every script the game speaks arrive whole, typed one by
// one or many in a frame as the window's text input gives them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/lang.h"
#include "base/utf8.h"
#include "editor/widgets.h"
#include "tests/support/frame_window.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

using test::FrameWindow;

// The editor opened from the title on a window of that size.
void open_editor(FrameWindow& w, Vec2 window) {
    w.input.window_size = w.input.screen_size = window;
    w.step();
    w.click(MenuItemTag::CampaignEditor);
    w.step();
    ASSERT_TRUE(w.state.editor);
}

// The Name field as the last frame drew it: the field's ground right of its label.
std::optional<Rect> name_field(const FrameWindow& w) {
    const std::optional<hud_test::DrawnText> label =
        hud_test::find_text(hud_test::drawn_texts(w.gfx.calls, w.state.font), tr("ed.name"));
    if (!label) return std::nullopt;
    for (const GfxCall& c : w.gfx.calls) {
        if (c.op != GfxOp::DrawRect || c.color != ed_color::field_fill) continue;
        if (c.rect.x > label->x && c.rect.y <= label->y && label->y <= c.rect.y + c.rect.h) return c.rect;
    }
    return std::nullopt;
}

struct FieldShows {
    std::string text;             // the letters drawn, in the text's colours
    std::vector<float> marks;     // where "…" stands, in columns from the field's first
};

FieldShows shown_in(const FrameWindow& w, Rect field) {
    const float s = w.state.editor->frame.scale;
    FieldShows out;
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font)) {
        if (t.x < field.x || t.x > field.x + field.w || t.y < field.y || t.y > field.y + field.h) continue;
        if (t.color == ed_color::tan && t.text == "\u2026") {
            out.marks.push_back((t.x - field.x - 6.0f * s) / (12.0f * s));
            continue;
        }
        out.text += t.text;
    }
    return out;
}

void type(FrameWindow& w, const std::u32string& text) {
    w.input.typed = text;
    w.step();
}

void ctrl_and(FrameWindow& w, KeyCode key) {
    w.input.keys_down = {key_left_control, key};
    w.input.keys_pressed = {key};
    w.step();
}

std::string utf8(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) append_code_point(out, static_cast<uint32_t>(c));
    return out;
}

TEST(EditorTextFields, TheNameFieldAt800x500ShowsItsEndWhileTypedAndMarksWhatItHides) {
    FrameWindow w(test::DataFolder::English);
    open_editor(w, Vec2{800.0f, 500.0f});
    const std::optional<Rect> field = name_field(w);
    ASSERT_TRUE(field);
    const float s = w.state.editor->frame.scale;
    const size_t columns = static_cast<size_t>((field->w - 12.0f * s) / (12.0f * s));
    ASSERT_GE(columns, 3u);
    ASSERT_LT(columns, 40u);
    w.click_ui(Vec2{field->x + field->w / 2.0f, field->y + field->h / 2.0f});
    ctrl_and(w, 'A');
    w.input.keys_pressed = {key_backspace};
    w.step();
    ASSERT_EQ(w.state.editor->doc.name, "");

    const std::u32string letters = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    for (size_t i = 0; i < letters.size(); ++i) {
        type(w, letters.substr(i, 1));
        const FieldShows shown = shown_in(w, *field);
        const std::string typed = utf8(letters.substr(0, i + 1));
        SCOPED_TRACE(typed);
        // The last letter typed always shows, the caret after it in the last column.
        ASSERT_FALSE(shown.text.empty());
        EXPECT_EQ(shown.text.back(), typed.back());
        EXPECT_EQ(typed.substr(typed.size() - shown.text.size()), shown.text);
        if (i + 1 >= columns) {
            // Letters hidden before the first column: the mark stands there.
            EXPECT_EQ(shown.marks, std::vector<float>{0.0f});
            EXPECT_EQ(shown.text.size(), columns - 2);
        } else {
            EXPECT_TRUE(shown.marks.empty());
        }
    }
    EXPECT_EQ(w.state.editor->doc.name, utf8(letters));
    // Left the field: its start, and the mark where the rest is hidden.
    w.key(key_enter);
    w.input.mouse = Vec2{-10.0f, -10.0f};
    w.step();
    const FieldShows left = shown_in(w, *field);
    EXPECT_EQ(left.text, utf8(letters.substr(0, columns - 1)));
    EXPECT_EQ(left.marks, std::vector<float>{static_cast<float>(columns - 1)});
}

TEST(EditorTextFields, CtrlASelectsTheWholeTextForWhatIsTypedNext) {
    FrameWindow w(test::DataFolder::English);
    open_editor(w, Vec2{800.0f, 500.0f});
    const std::optional<Rect> field = name_field(w);
    ASSERT_TRUE(field);
    w.click_ui(Vec2{field->x + field->w / 2.0f, field->y + field->h / 2.0f});
    ASSERT_FALSE(w.state.editor->doc.name.empty());

    ctrl_and(w, 'A');
    type(w, U"Ab");
    EXPECT_EQ(w.state.editor->doc.name, "Ab");
    // After the replacement the next letters are added, not replacing again.
    type(w, U"c");
    EXPECT_EQ(w.state.editor->doc.name, "Abc");

    // Backspace takes the whole selected text, once.
    ctrl_and(w, 'A');
    w.input.keys_pressed = {key_backspace};
    w.step();
    EXPECT_EQ(w.state.editor->doc.name, "");

    // A caret key ends the selection at its end: Home, and what is typed goes first.
    type(w, U"Keep");
    ctrl_and(w, 'A');
    w.key(key_home);
    type(w, U"X");
    EXPECT_EQ(w.state.editor->doc.name, "XKeep");
}

// A whole phrase in each script the game's languages are written in, typed a letter a frame for
// its first half and the rest in one frame, as a burst of text input events arrives.
TEST(EditorTextFields, LettersOfEveryScriptArriveWhole) {
    FrameWindow w(test::DataFolder::English);
    open_editor(w, Vec2{800.0f, 500.0f});
    const std::optional<Rect> field = name_field(w);
    ASSERT_TRUE(field);
    const std::u32string phrases[] = {
        U"Ёжик в тумане",
        U"Σκαντζόχοιρος στην ομίχλη",
        U"Příliš žluťoučký kůň úpěl",
        U"Ærø, Ōsaka, ñandú, Łódź, Șură",
        U"Јеж у магли, Ђурђевдан",
    };
    for (const std::u32string& phrase : phrases) {
        SCOPED_TRACE(utf8(phrase));
        w.click_ui(Vec2{field->x + field->w / 2.0f, field->y + field->h / 2.0f});
        ctrl_and(w, 'A');
        w.input.keys_pressed = {key_backspace};
        w.step();
        const size_t half = phrase.size() / 2;
        for (size_t i = 0; i < half; ++i) type(w, phrase.substr(i, 1));
        type(w, phrase.substr(half));
        w.key(key_enter);
        EXPECT_EQ(w.state.editor->doc.name, utf8(phrase));
    }
}

}  // namespace
}  // namespace bm
