// held_marks_check: under the pause menu, a frame a second after the last draws what the window
// shows and reaches GL not at all; paused with P, the marks over the match move and it does.
#include "held_marks_check.h"

#include <cstdio>
#include <string>

#include "../support/sleeper_save.h"
#include "base/lang.h"
#include "injected_input.h"
#include "platform/window.h"
#include "shell/main_loop.h"
#include "ui/key_bindings.h"
#include "ui/tools.h"

namespace {

using namespace bm;

// The frame at `input`, kept by the drawing layer until it knows whether it draws anything new:
// true when it was sent to GL, false when it drew what the last sent frame drew and was dropped.
bool recorded_frame_sent(AppState& state, const FrameInput& input, GlGfx& gfx) {
    gfx.begin_recorded_frame();
    run_frame(state, input, gfx);
    return gfx.finish_recorded_frame();
}

// Recorded frames: one, the same moment again (twice), and one a second later; whether each was
// sent. A frame that changed a resource (a texture, a mesh's indices) is followed by one more
// drawn frame, for the drawing layer cannot tell whether the change came before or after the
// draws that read it; the second repeat is the one that must be dropped then.
struct SecondApart {
    bool first = false;
    bool again = false;
    bool again_twice = false;
    bool second = false;
};
SecondApart frames_a_second_apart(AppState& state, const FrameInput& input, GlGfx& gfx) {
    SecondApart out;
    out.first = recorded_frame_sent(state, input, gfx);
    // No repeat gives the match any time: only what moves on the clock can differ.
    FrameInput same = input;
    same.frame_time = 0.0;
    out.again = recorded_frame_sent(state, same, gfx);
    out.again_twice = recorded_frame_sent(state, same, gfx);
    FrameInput later = same;
    later.now += 1.0;
    out.second = recorded_frame_sent(state, later, gfx);
    return out;
}

}  // namespace

int run_held_marks() {
    select_language("en");
    const std::string& save = test::sleeper_save();
    // Frames: the title, the save dropped (and loaded in the frame after its read), the dig tool
    // chosen by its key, the pause menu (then the units settle under it), the two frames
    // measured; P and Escape for the paused match, which settles in its turn, and its two frames.
    constexpr int drop_frame = 3, loaded_frame = 4, dig_frame = 5, menu_frame = 8, held_frame = 40;
    constexpr int unpause_frame = 41, pause_key_frame = 43, paused_frame = 60;
    AppState state;
    std::string fault;
    int frames = 0;
    SecondApart held, paused;
    WindowConfig config;
    config.title = "BryndleMarch";
    const Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        ++frames;
        FrameInput in = input;
        const auto press = [&](KeyCode key) { in.keys_pressed = in.keys_down = {key}; };
        if (frames == drop_frame) in.dropped.push_back({std::string("sleepers.bmsave"), save});
        if (frames == dig_frame) press(key_for_action(state.settings.keys, tool_action(0)));
        if (frames == menu_frame || frames == unpause_frame) press(key_escape);
        if (frames == pause_key_frame) press(key_for_action(state.settings.keys, command_action(KeyCommand::Pause)));
        if (frames == held_frame) {
            if (!menu_screen_eq(state.menu.screen, PauseScreen{})) fault = "Escape did not bring up the pause menu";
            else if (!frame_is_still(state)) fault = "the match under the pause menu is not still";
            held = frames_a_second_apart(state, in, gfx);
        } else if (frames == paused_frame) {
            if (state.menu.screen || !state.game.paused) fault = "P did not pause the match without a menu";
            paused = frames_a_second_apart(state, in, gfx);
        } else {
            run_frame(state, in, gfx);
            if (frames == drop_frame) wait_save_reading(state.save_reading);
        }
        if (!state.stop_message.empty()) return FrameReply{false, false};
        if (frames == loaded_frame && (state.game.demo || !test::has_sleeping_creature(state.game)))
            fault = "the dropped save shows no sleeping creature";
        if (frames == dig_frame && state.hud.current_tool.tag != ToolTag::Dig) fault = "the dig key chose no dig tool";
        if (!fault.empty() || frames >= paused_frame) return FrameReply{false, false};
        return FrameReply{true, state.touches_as_mouse, frame_is_still(state)};
    });
    if (!ran || !state.stop_message.empty()) {
        std::printf("held-marks failed: the window or the start-up failed\n");
        return 1;
    }
    if (!fault.empty()) {
        std::printf("held-marks failed: %s\n", fault.c_str());
        return 1;
    }
    std::printf("held-marks: frames sent under the menu %d, %d again, %d a second later; paused with P %d, %d, %d\n",
                held.first, held.again, held.second, paused.first, paused.again, paused.second);
    std::printf("held-marks: the same moment drawn a second time sent under the menu %d, paused with P %d\n",
                held.again_twice, paused.again_twice);
    if (held.again || held.again_twice || held.second) {
        std::printf("held-marks failed: under the pause menu a frame that draws what the window shows reached GL\n");
        return 1;
    }
    // Paused with P the same moment drawn again is dropped too (at the latest the second time,
    // when the match changed a resource in the first frame), so what sends the frame a second
    // later is what moved in that second.
    if (paused.again_twice) {
        std::printf("held-marks failed: paused with P, the same moment drawn again reached GL\n");
        return 1;
    }
    if (!paused.second) {
        std::printf("held-marks failed: paused with P, the moving marks were not drawn\n");
        return 1;
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}
