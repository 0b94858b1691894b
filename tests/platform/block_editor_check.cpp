// block_editor_check: the real frame loop shows the block-script editor of a new campaign's start
// script; injected input drags a Gold block from the palette onto the canvas (its category
// colour is read back from the window), undoes and redoes it with Ctrl+Z and Ctrl+Y, and types a
// digit into its number field.
#include "block_editor_check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "editor/block_palette.h"
#include "editor/scripts_tab.h"
#include "injected_input.h"
#include "picture_file.h"
#include "platform/window.h"
#include "shell/main_loop.h"

namespace {

using namespace bm;

void keep(const Image& shown, const char* name) { keep_in("BM_SMOKE_BLOCKS", shown, name); }

// A press or release is preceded by a motion to the same point, so the pointer is already there
// when the button event comes. For SDL_MOUSEMOTION only the motion is pushed.
void push_mouse(Uint32 type, float x, float y) {
    push_motion(x, y);
    if (type != SDL_MOUSEMOTION) push_button(type, x, y);
}

void push_key(Uint32 type, SDL_Keycode sym) { push_key_event(sym, type); }

// Takes the smaller from the larger, so the order of the arguments doesn't matter: 200 and 203
// match, 200 and 204 don't.
bool near(uint8_t a, uint8_t b) { return (a > b ? a - b : b - a) <= 3; }

}  // namespace

// Returns 0 when all steps ran without a fault, else 1. The steps and the frame callback share the
// locals below by reference; a step records a failure in `fault`, and the callback ends the loop
// at the next step's turn.
int run_block_editor() {
    WindowConfig config;
    config.title = "BryndleMarch";
    AppState state;
    int frames = 0;
    std::string fault;
    float s = 1.0f;
    // Looked up anew on each call, so no reference into the document is held between frames while
    // the drop, undo and redo change the list.
    auto start_list = [&]() -> std::vector<Block>& { return state.editor->doc.missions[0].scripts.start; };
    // Needs a non-empty list whose first block is Gold with a plain number as its amount; std::get
    // throws on another alternative.
    auto gold_amount = [&]() {
        return std::get<val::Num>(std::get<block::Gold>(start_list()[0].b).amount.v).n;
    };
    // Most steps check what the input pushed by the step before has done, then push the next
    // input. Their order therefore matters.
    std::vector<std::function<bool(GlGfx&)>> steps = {
        [&](GlGfx&) {
            state.editor = open_editor_state(new_campaign_doc());
            open_block_page(*state.editor, ScriptTarget{}, 0);
            return true;
        },
        [&](GlGfx&) {
            s = state.editor->frame.scale;
            push_mouse(SDL_MOUSEBUTTONDOWN, 56.0f * s, 99.0f * s);  // the World category
            push_mouse(SDL_MOUSEBUTTONUP, 56.0f * s, 99.0f * s);
            return true;
        },
        [&](GlGfx&) {
            // Three rows of 35.2 below 156.8, plus 14, gives y = 276.4 before scaling. The button
            // stays down, so that the coming motion drags.
            push_mouse(SDL_MOUSEBUTTONDOWN, 100.0f * s, (156.8f + 35.2f * 3 + 14.0f) * s);  // Gold +
            return true;
        },
        [&](GlGfx&) {
            if (state.editor->block_editor.drag.kind != BlockDragKind::New) fault = "the palette press began no drag";
            push_mouse(SDL_MOUSEMOTION, 700.0f * s, 300.0f * s);
            return true;
        },
        [&](GlGfx& gfx) {
            // Read before the release is pushed, so the picture still shows the drag.
            keep(gfx.read_window_pixels(), "blocks_dragging");
            push_mouse(SDL_MOUSEBUTTONUP, 700.0f * s, 300.0f * s);
            return true;
        },
        [&](GlGfx& gfx) {
            // The size is tested first, which keeps the look at element 0 valid.
            if (start_list().size() != 1 || !std::holds_alternative<block::Gold>(start_list()[0].b)) {
                fault = "the drop put no Gold block into the start script";
                return true;
            }
            const Image shown = gfx.read_window_pixels();
            keep(shown, "blocks_dropped");
            const Color want = block_category_colour("world");
            // Sampled away from the drop point (700, 300). The casts cut fractions: at a scale of
            // 1.25, y is 112.5 and becomes 112.
            const Color got = pixel_at(shown, static_cast<int32_t>(1000.0f * s), static_cast<int32_t>(90.0f * s));
            if (!near(got.r, want.r) || !near(got.g, want.g) || !near(got.b, want.b)) {
                fault = "the dropped block is not drawn in the World colour: " + std::to_string(got.r) + "," +
                        std::to_string(got.g) + "," + std::to_string(got.b);
            }
            // Ctrl stays down into the next step, so one hold serves both Z and Y.
            push_key(SDL_KEYDOWN, SDLK_LCTRL);
            push_key(SDL_KEYDOWN, SDLK_z);
            push_key(SDL_KEYUP, SDLK_z);
            return true;
        },
        [&](GlGfx&) {
            if (!start_list().empty()) fault = "Ctrl+Z left the dropped block";
            push_key(SDL_KEYDOWN, SDLK_y);
            push_key(SDL_KEYUP, SDLK_y);
            return true;
        },
        [&](GlGfx&) {
            // Control is let go only now: a key going down and up in one frame never counts as held.
            push_key(SDL_KEYUP, SDLK_LCTRL);
            if (start_list().size() != 1) {
                fault = "Ctrl+Y did not bring the block back";
                return true;
            }
            // The number field follows the label and the kind button in the block's head.
            const float field = 381.6f + 12.0f * 6.0f + 7.2f + 21.6f + 30.0f;
            // The sum above is 512.4, so the click lands at (512.4, 84) before scaling.
            push_mouse(SDL_MOUSEBUTTONDOWN, field * s, 84.0f * s);
            push_mouse(SDL_MOUSEBUTTONUP, field * s, 84.0f * s);
            return true;
        },
        [&](GlGfx&) {
            push_text("7");
            return true;
        },
        [&](GlGfx& gfx) {
            keep(gfx.read_window_pixels(), "blocks_typed");
            // 5007 is what a 7 typed after 500 gives; a digit replacing the number would give 7.
            if (gold_amount() != 5007.0) fault = "typing 7 gave " + std::to_string(gold_amount());
            return true;
        },
    };
    size_t step = 0;
    Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        // Runs before the step, which thus sees the state and picture after this frame's input.
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        ++frames;
        // Steps run on frames 3, 5, 7 and so on; the frame between gives pushed input time to take
        // effect. The ten steps end on frame 21, and frame 23 closes the loop.
        const int at = frames - 3;
        if (at >= 0 && at % 2 == 0) {
            if (step >= steps.size() || !fault.empty()) return FrameReply{false, false};
            // The first step opens the editor, so only later ones need it to exist.
            if (!state.editor && step > 0) {
                fault = "the editor closed";
                return FrameReply{false, false};
            }
            if (steps[step](gfx)) ++step;
        }
        return FrameReply{};
    });
    if (!ran || !state.stop_message.empty()) {
        std::printf("blocks failed: the window or the start-up failed\n");
        return 1;
    }
    // Catches a loop that ended early without a fault, such as by a closed window. The number
    // counts from 0.
    if (fault.empty() && step < steps.size()) fault = "stopped at step " + std::to_string(step);
    if (!fault.empty()) {
        std::printf("blocks failed: %s\n", fault.c_str());
        return 1;
    }
    std::printf("blocks: dragged, undone, redone and typed into the block editor\n1 passed, 0 failed\n");
    return 0;
}
