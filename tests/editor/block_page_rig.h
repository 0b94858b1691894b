// Shared by the block page and Scripts tab tests: frames of the editor's block page and Scripts
// tab driven by hand, and the palette's drag onto the canvas at scale 1 on 1280 x 800.
#pragma once

#include "editor/block_editor_page.h"
#include "editor/block_palette.h"
#include "editor/mission_page.h"
#include "editor/scripts_tab.h"
#include "editor/widgets.h"
#include "editor_fixture.h"

namespace bm::editor_test {

inline EditorState with_a_mission(EditorState ed) {
    if (ed.doc.missions.empty()) add_mission(ed.doc);
    return ed;
}

struct BlockRig {
    EditorState ed = with_a_mission(state_at());
    RecordingGfx gfx;
    BitmapFont font = full_font();
    double now = 100.0;

    void begin() {
        gfx.calls.clear();
        ed.tooltip.reset();
        ed.had_focus = ed.focus.has_value();
        ed.frame.now = now;
        run_popup_input(ed);
    }
    void end() {
        next_frame(ed);
        now += 0.1;
    }
    // One frame of whichever page is shown: the block page or the mission page's Scripts tab.
    bool frame() {
        begin();
        bool closed = false;
        if (const auto* page = std::get_if<editor_page::Blocks>(&ed.page)) {
            closed = draw_block_editor(gfx, ed.block_editor, ed, font, ed.doc.missions[page->mission], page->target);
            if (closed) {
                ed.page = editor_page::Mission{page->mission};
                ed.mission_tab = MissionTab::Scripts;
            }
        } else {
            // The Scripts tab as its page shows it, scrolled by the page.
            ed.mission_tab = MissionTab::Scripts;
            draw_mission_page(gfx, ed, font, 0);
        }
        end();
        return closed;
    }
    void click(float x, float y) {
        click_at(ed, x, y);
        ed.held = true;
        frame();
    }
    void release(float x, float y) {
        ed.mouse_x = x;
        ed.mouse_y = y;
        ed.held = false;
        ed.released = true;
        frame();
    }
    // Drags row `row` of palette category `category` to (x, y) and lets go.
    void drag_new(size_t category, size_t row, float x, float y) {
        click(6.0f + 165.0f * static_cast<float>(category % 2) + 50.0f,
              60.8f + 28.8f * static_cast<float>(category / 2) + 10.0f);
        ed.held = false;
        click(100.0f, 156.8f + 35.2f * static_cast<float>(row) + 14.0f);
        release(x, y);
    }
    void type(const char32_t* text) {
        ed.typed = text;
        frame();
    }
    void key(KeyCode k, bool ctrl = false) {
        ed.ctrl = ctrl;
        press_key(ed, k);
        frame();
        ed.ctrl = false;
    }
    MissionDoc& mission() { return ed.doc.missions[0]; }
};

}  // namespace bm::editor_test
