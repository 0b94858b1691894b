// render_thread_check: where the window's GL work is done, counted.
#include "render_thread_check.h"

#include <cstdio>
#include <string>

#include <GLES2/gl2.h>
#include <SDL.h>

#include "gfx/shapes.h"
#include "platform/window.h"

namespace {

using namespace bm;

constexpr int frames_to_run = 12;
// Each frame: a clear, the kept mesh this many times and one streamed square; the last frame
// draws the kept mesh many more times.
constexpr int kept_draws = 3;
constexpr int last_kept_draws = 400;
// The second frame also draws a mesh of many small squares this many times, enough indices for a
// driver that takes a frame in parts to be handed several, and to wait for some.
constexpr int large_draws = 4;
constexpr int large_squares = 10000;

// Whether the calling thread can reach GL: SDL names no current context, and GL answers nothing.
bool frame_thread_reaches_gl() {
    return SDL_GL_GetCurrentContext() != nullptr || glGetString(GL_VERSION) != nullptr;
}

int report(const char* name, const std::string& fault) {
    if (!fault.empty()) {
        std::printf("%s failed: %s\n", name, fault.c_str());
        return 1;
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}

}  // namespace

int run_render_thread_closed_at_once() {
    WindowConfig config;
    config.title = "BryndleMarch";
    config.width = 160;
    config.height = 100;
    WindowCounts counts;
    config.counts = &counts;
    const Status ran = run_window(config, [](const FrameInput&, GlGfx& gfx) {
        gfx.clear({10, 20, 30, 255});
        return FrameReply{false, false};
    });
    std::string fault;
    if (!ran) fault = "the window did not open: " + ran.error();
    else if (counts.frames_run != 1 || counts.frames_shown != 1 || counts.sent_draws != 1)
        fault = "a window closed in its first frame ran " + std::to_string(counts.frames_run) + " frames, showed " +
                std::to_string(counts.frames_shown) + " and sent " + std::to_string(counts.sent_draws) + " draws";
    return report("render thread closed at once", fault);
}

int run_render_thread() {
    std::string fault;
    WindowConfig config;
    config.title = "BryndleMarch";
    config.width = 320;
    config.height = 200;
    WindowCounts counts;
    config.counts = &counts;
    int frames = 0;
    KeptMeshId mesh;
    KeptMeshId large;
    const Status ran = run_window(config, [&](const FrameInput&, GlGfx& gfx) {
        ++frames;
        if (fault.empty() && frame_thread_reaches_gl())
            fault = "the frame's thread reaches GL in frame " + std::to_string(frames);
        if (frames == 1) {
            MeshData square;
            append_plane(square, {40.0f, 0.0f, 0.0f}, {8.0f, 8.0f}, {200, 40, 40, 255});
            // The plane lies flat in the world: turned to face the 2D camera.
            for (MeshVertex& v : square.vertices) v.position = {v.position.x, v.position.z + 60.0f, 0.0f};
            mesh = gfx.upload_mesh(square);
            MeshData squares;
            for (int i = 0; i < large_squares; ++i)
                append_plane(squares, {static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)},
                             {0.5f, 0.5f}, {40, 40, 200, 255});
            large = gfx.upload_mesh(squares);
        }
        gfx.clear({10, 20, 30, 255});
        const bool last = frames == frames_to_run;
        for (int i = 0; i < (last ? last_kept_draws : kept_draws); ++i) gfx.draw_kept_mesh(mesh);
        gfx.draw_rect({static_cast<float>(frames), 10.0f, 20.0f, 20.0f}, {40, 200, 40, 255});
        if (frames == 2) {
            gfx.reset_gl_counts();
            for (int i = 0; i < large_draws; ++i) gfx.draw_kept_mesh(large);
            // A part goes once it is full and the one before has been drawn: the first at once,
            // the others as the driver keeps up.
            const uint64_t parts = gfx.gl_counts().parts_flushed;
            const bool in_parts = gfx.draws_in_parts();
            if (fault.empty() && (in_parts ? parts < 1 || parts > large_draws : parts != 0))
                fault = "a frame of " + std::to_string(large_draws * large_squares * 6) + " indices went in " +
                        std::to_string(parts) + " flushed parts, not " +
                        (in_parts ? "1 to " + std::to_string(large_draws) : std::string("0"));
        }
        return FrameReply{!last && fault.empty(), false};
    });
    if (!ran) {
        std::printf("render thread failed: the window did not open: %s\n", ran.error().c_str());
        return 1;
    }
    const uint64_t draws = frames_to_run * (2 + kept_draws) + (last_kept_draws - kept_draws) + large_draws;
    if (fault.empty() && (counts.frames_run != frames_to_run || counts.frames_shown != frames_to_run))
        fault = "the window ran " + std::to_string(counts.frames_run) + " frames and showed " +
                std::to_string(counts.frames_shown) + " before it closed";
    if (fault.empty() && counts.sent_draws != draws)
        fault = "the window sent " + std::to_string(counts.sent_draws) + " draws of " + std::to_string(draws) +
                " before it closed";
    if (fault.empty())
        std::printf("render thread: %d frames shown, %llu draws sent, none from the frame's thread\n", frames_to_run,
                    static_cast<unsigned long long>(counts.sent_draws));
    return report("render thread", fault);
}
