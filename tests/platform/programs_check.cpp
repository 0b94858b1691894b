// programs_check: GL programs linked after the first frame of the title and of a match, counted.
#include "programs_check.h"

#include <cstdio>
#include <string>

#include "injected_input.h"
#include "platform/window.h"
#include "scene/lights.h"
#include "scene/scene_cache.h"
#include "shell/main_loop.h"

namespace {

using namespace bm;

// Runs the real main routine in a window and compares the count of linked GL programs against a
// baseline taken once a first frame has been drawn. One frame callback steps through the title,
// two button clicks and the match, choosing its step from the frame number and from whether the
// title demo still runs. The baseline is taken twice, so programs linked between the last title
// check and the match's first frame are not held against either part. The first fault found ends
// the loop, and its text decides the result after the window closes.
constexpr int title_frames = 30;
constexpr int match_frames = 30;

// A small square drawn with every material a frame can draw with: the lit ones for each light
// count and use, the glow, opaque and the layer's own.
void draw_with_every_material(GlGfx& gfx, const AppState& state) {
    // Leaves the default camera set and, at its end, the layer's own material. It draws on top of
    // a frame that is already finished, so only the link count matters, not the picture.
    gfx.set_default_camera();
    MeshData square;
    const Vec3 corners[4] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    for (const Vec3& corner : corners) square.vertices.push_back({corner, {0.5f, 0.5f}, {255, 255, 255, 255}, {0, 0, 1, 0}});
    square.indices = {0, 1, 2, 0, 2, 3};
    // Runs from no lights up to one more than max_scene_lights, both ends included, so the unlit
    // case and a count above the limit are drawn too.
    for (int count = 0; count <= max_scene_lights + 1; ++count) {
        LightUniforms lights;
        lights.count = static_cast<float>(count);
        for (LitUse use : {LitUse::Rivers, LitUse::Solid, LitUse::Figures}) {
            if (use == LitUse::Figures) {
                gfx.use_material(state.scene.figure_depth);
                gfx.draw_mesh(square);
            }
            use_lit_with_lights(gfx, state.scene, lights, use);
            gfx.draw_mesh(square);
        }
    }
    // Each of these is used for a mesh and for a plain rectangle, so both ways of drawing are
    // tried with it.
    for (MaterialId material : {state.materials.glow, state.materials.opaque, MaterialId{}}) {
        gfx.use_material(material);
        gfx.draw_mesh(square);
        gfx.draw_rect({0, 0, 4, 4}, {200, 100, 50, 255});
    }
    gfx.use_material({});
}

}  // namespace

int run_programs() {
    const CheckDataFolder data("programs");
    WindowConfig config;
    config.title = "BryndleMarch";
    AppState state;
    int frames = 0;
    int match_frame = 0;  // the frame the match began in
    uint64_t linked_then = 0;
    std::string fault;
    const Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        ++frames;
        const uint64_t linked = gfx.gl_counts().programs_linked;
        // Compares with the current baseline and keeps an earlier fault, so the message names the
        // first place where the count moved.
        const auto later = [&](const char* when) {
            if (fault.empty() && linked != linked_then)
                fault = std::to_string(linked - linked_then) + " programs were linked " + when;
        };
        // The count was read after run_frame, so whatever the first frame itself linked is part of
        // the baseline.
        if (frames == 1) {
            if (!is_title_demo(state.game)) fault = "the first frame shows no title";
            linked_then = linked;
        } else if (frames < title_frames) {
            later("in the title's frames");
        } else if (frames == title_frames) {
            later("in the title's frames");
            draw_with_every_material(gfx, state);
            // Read again because linked was taken before the extra draws and would miss a program
            // they caused to link.
            const uint64_t drawn = gfx.gl_counts().programs_linked;
            if (fault.empty() && drawn != linked_then)
                fault = std::to_string(drawn - linked_then) + " programs were linked for the title's materials";
            if (!push_menu_click(state, MenuItemTag::NewGame)) fault = "the title shows no new-game button";
        } else if (frames == title_frames + 1) {
            if (!push_menu_click(state, MenuItemTag::StartNewGame)) fault = "the new-game screen shows no start button";
        } else if (match_frame == 0 && !is_title_demo(state.game)) {
            // Tested on each frame after the second click, since the match may take some frames to
            // begin. If it begins in frame 33, frames 34 to 62 are compared and frame 63 makes the
            // extra draws and ends the run.
            match_frame = frames;
            linked_then = linked;
        } else if (match_frame != 0 && frames < match_frame + match_frames) {
            later("in the match's frames");
        } else if (match_frame != 0) {
            later("in the match's frames");
            draw_with_every_material(gfx, state);
            const uint64_t drawn = gfx.gl_counts().programs_linked;
            if (fault.empty() && drawn != linked_then)
                fault = std::to_string(drawn - linked_then) + " programs were linked for the match's materials";
            return FrameReply{false, false};
        } else if (frames > title_frames + 20) {
            fault = "no match began";
        }
        return FrameReply{fault.empty(), false};
    });
    if (!ran || !state.stop_message.empty()) {
        std::printf("programs failed: the window or the start-up failed\n");
        return 1;
    }
    // Covers a window that closed before the match began, when no step had set a fault.
    if (fault.empty() && match_frame == 0) fault = "no match began";
    if (!fault.empty()) {
        std::printf("programs failed: %s\n", fault.c_str());
        return 1;
    }
    std::printf("programs: none linked after the first frame of the title and of the match\n1 passed, 0 failed\n");
    return 0;
}
