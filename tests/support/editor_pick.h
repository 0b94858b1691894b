// editor_pick: the campaign editor's buttons pressed where the last frame drew their texts, and a
// campaign file picked through its Open dialog, as a player does it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "base/lang.h"
#include "campaign/campaign_doc.h"
#include "tests/support/frame_window.h"
#include "tests/support/held_dialog.h"
#include "tests/ui/drawn_text.h"

namespace bm::test {

// Where the last frame drew `label`: the first text that reads it, or failing that the first
// place its glyphs stand one after another (the editor's tabs, drawn close together, read as
// one line).
inline std::optional<hud_test::DrawnText> drawn_label(const FrameWindow& w, const std::string& label) {
    std::optional<hud_test::DrawnText> t =
        hud_test::find_text(hud_test::drawn_texts(w.gfx.calls, w.state.font), label);
    if (!t) t = hud_test::find_glyphs(w.gfx.calls, w.state.font, label);
    return t;
}

// Presses `label` where the last frame drew it (the editor draws its buttons as texts).
inline void press_text(FrameWindow& w, const std::string& label) {
    const std::optional<hud_test::DrawnText> t = drawn_label(w, label);
    if (!t) {
        ADD_FAILURE() << "no text " << label;
        return;
    }
    w.click_ui(Vec2{t->x + 3.0f, t->y + 3.0f});
}

// The title's campaign editor opened, its first page drawn.
inline void open_campaign_editor(FrameWindow& w) {
    w.click(MenuItemTag::CampaignEditor);
    w.step();
    ASSERT_TRUE(w.state.editor);
    w.step();
}

// "+ Mission" on the campaign page: a change not saved yet.
inline void add_mission_card(FrameWindow& w) {
    press_text(w, tr("ed.add_mission"));
    w.step();
}

// The editor's Open, then "Open a file": the held dialog is open for the editor. A campaign with
// changes not saved yet asks first; the second click drops them, as a player who means to open
// another campaign confirms.
inline void open_file_in_editor(FrameWindow& w) {
    press_text(w, tr("ed.open"));
    press_text(w, tr("ed.open_file"));
    if (w.state.editor && w.state.editor->open_dialog) press_text(w, tr("ed.open_file"));
}

// ...and the file holding `bytes` picked in it; its read begins in the next frame.
inline void pick_in_editor(FrameWindow& w, HeldDialog& dialog, std::string bytes) {
    open_file_in_editor(w);
    dialog.pick(std::move(bytes));
}

// The title's campaign editor opened and `doc` picked through its Open dialog and read: the
// editor shows it.
inline void open_campaign_in_editor(FrameWindow& w, HeldDialog& dialog, const CampaignDoc& doc) {
    w.click(MenuItemTag::CampaignEditor);
    w.step();
    ASSERT_TRUE(w.state.editor);
    pick_in_editor(w, dialog, campaign_to_json(doc));
    w.step();
    w.settle_campaign();
    ASSERT_TRUE(w.state.editor);
    ASSERT_EQ(w.state.editor->doc.name, doc.name);
    w.step();
}

}  // namespace bm::test
