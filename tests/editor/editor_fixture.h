// Shared by the editor tests: an editor state on a 1280 x 800 interface at scale 1, a font with
// ink everywhere, and a frame's input set by hand.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/editor_state.h"
#include "menu/toast_queue.h"
#include "gfx/bitmap_font.h"
#include "gfx/recording_gfx.h"
#include "../ui/drawn_text.h"
#include "../ui/hud_fixture.h"

namespace bm::editor_test {

using hud_test::drawn_texts;
using hud_test::find_text;
using hud_test::full_font;

// The game's queue of notices, which the app lends the editor: here one, emptied for each editor
// a test makes, so that no test sees another's notices.
inline ToastQueue& lent_toasts() {
    static ToastQueue toasts;
    return toasts;
}

inline EditorState with_toasts(EditorState ed) {
    lent_toasts() = ToastQueue{};
    ed.toasts = &lent_toasts();
    return ed;
}

inline EditorState state_at(float w = 1280.0f, float h = 800.0f, float s = 1.0f) {
    EditorState ed = with_toasts(EditorState{});
    ed.frame.width = w;
    ed.frame.height = h;
    ed.frame.scale = s;
    ed.doc = new_campaign_doc();
    return ed;
}

// The pointer at (x, y) with a fresh left click.
inline void click_at(EditorState& ed, float x, float y) {
    ed.mouse_x = x;
    ed.mouse_y = y;
    ed.clicked = true;
}

inline void press_key(EditorState& ed, KeyCode key) { ed.frame.keys_pressed.push_back(key); }

// A new frame's widget input: no click, no keys, nothing typed.
inline void next_frame(EditorState& ed) {
    ed.clicked = false;
    ed.released = false;
    ed.right_clicked = false;
    ed.wheel = 0.0f;
    ed.typed.clear();
    ed.frame.keys_pressed.clear();
    ed.pick.reset();
}

inline bool any_text(const RecordingGfx& gfx, const BitmapFont& font, const std::string& text) {
    for (const auto& t : drawn_texts(gfx.calls, font))
        if (t.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace bm::editor_test

#include "campaign/campaign_saving.h"
#include "editor/editor_frame.h"

namespace bm::editor_test {

// The editor as the title opens it over a campaign no one has made anything of yet: nothing in it
// is unsaved.
inline EditorState fresh_editor() {
    EditorState ed = with_toasts(open_editor_state(new_campaign_doc()));
    mark_campaign_clean(ed.doc);
    return ed;
}

// Whole editor frames on a 1280 x 800 direct-mode interface with injected input.
struct FrameRig {
    RecordingGfx gfx;
    BitmapFont font = full_font();
    InterfaceCells cells = hud_test::cells_of(1280.0f, 800.0f);
    EditorState ed = fresh_editor();
    double now = 1.0;
    bool shift = false;
    float wheel = 0.0f;  // the wheel's turn in the next frame only

    EditorAction frame(float x, float y, bool press = false, std::vector<KeyCode> keys = {},
                       std::u32string typed = {}) {
        FrameInput in;
        in.wheel.y = wheel;
        wheel = 0.0f;
        in.mouse = {x, y};
        cells.mouse = {x, y};
        in.left.pressed = press;
        in.left.down = press;
        in.keys_pressed = std::move(keys);
        if (shift) in.keys_down = {key_left_shift};
        in.typed = std::move(typed);
        now += 0.016;
        EditorView view{&cells, nullptr, SceneTextures{}};
        gfx.calls.clear();
        return editor_frame(gfx, ed, font, view, in, 0.016f, now);
    }
    // A click, then a frame with the button up at the same place.
    EditorAction click(float x, float y) {
        EditorAction action = frame(x, y, true);
        frame(x, y, false);
        return action;
    }
    bool shows(const std::string& text) const { return any_text(gfx, font, text); }
    std::optional<hud_test::DrawnText> text(const std::string& label) const {
        return find_text(drawn_texts(gfx.calls, font), label);
    }
    // Clicks the first drawn text equal to `label`.
    EditorAction click_text(const std::string& label) {
        frame(-50.0f, -50.0f);
        const std::optional<hud_test::DrawnText> t = text(label);
        if (!t) {
            ADD_FAILURE() << "no text " << label;
            return editor_action::None{};
        }
        return click(t->x + 2.0f, t->y + 2.0f);
    }
};

}  // namespace bm::editor_test
