// Shared by the editor tests: an editor state on a 1280 x 800 interface at scale 1, a font with
// ink everywhere, and a frame's input set by hand.
#pragma once

#include <algorithm>
#include <string>

#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/recording_gfx.h"
#include "../ui/drawn_text.h"
#include "../ui/hud_fixture.h"

namespace bm::editor_test {

using hud_test::drawn_texts;
using hud_test::find_text;
using hud_test::full_font;

inline EditorState state_at(float w = 1280.0f, float h = 800.0f, float s = 1.0f) {
    EditorState ed;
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
