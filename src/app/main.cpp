// main: the program entry; configures the one window and hands the main routine to it.
#include <chrono>
#include <cstdio>
#include <string>

#include "base/assets.h"
#include "base/heap_policy.h"
#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "gfx/pixel_presentation.h"
#include "platform/alsa_output.h"
#include "platform/termination_watch.h"
#include "platform/window.h"
#include "shell/kept_campaign.h"
#include "shell/main_loop.h"

namespace bm {
namespace {

// The built-in window icons: raw RGBA, square, rows top to bottom.
std::vector<Image> window_icons() {
    std::vector<Image> icons;
    for (uint16_t size : {16, 32, 64}) {
        auto data = find_asset("icons/icon" + std::to_string(size) + ".rgba");
        if (!data || data->size() != static_cast<size_t>(size) * size * 4) continue;
        Image icon = make_image(size, size);
        icon.pixels.assign(data->begin(), data->end());
        icons.push_back(std::move(icon));
    }
    return icons;
}

int run() {
    keep_freed_memory();
    WindowConfig config;
    config.title = "BryndleMarch";
    config.width = 1280;
    config.height = 800;
    config.high_dpi = true;
    config.fullscreen = false;
    config.resizable = true;
    config.min_width = static_cast<int32_t>(smallest_layout.x);
    config.min_height = static_cast<int32_t>(smallest_layout.y);
    config.samples = 1;
    config.icons = window_icons();
    config.batch_vertices = batch_max_vertices;
    config.batch_indices = batch_max_indices;

    AppState state;
    state.hooks.start_audio_output = start_audio_output;
    // Every store write leaves the main thread; the frame never waits for the disk.
    process_store().writer = &process_writer();
    start_writer(process_writer());
    // A step of a huge match can hold a frame for longer than a second: SIGTERM, SIGINT and SIGHUP
    // still end the game in time, once the writer's last files are written.
    watch_termination(std::chrono::milliseconds{600});
    Status ran = run_window(config, [&state](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        // A held match showing its kept picture moves only with input.
        return FrameReply{state.stop_message.empty(), state.touches_as_mouse, frame_is_still(state)};
    });
    // The editor's unsaved campaign is kept as the game ends (its window closed, a termination
    // signal), and every record whose last write failed is written again; a game closed during a
    // save waits for it; its dialog goes with it.
    keep_campaign_at_end(state, process_store());
    end_game();
    if (!ran) {
        // The system's reason after the game's own words, then the display it could not open:
        // "X11 backend failed: x11 not available; cannot open the display ":9"".
        if (ran.error().empty()) std::fprintf(stderr, "X11 backend failed\n");
        else std::fprintf(stderr, "X11 backend failed: %s\n", ran.error().c_str());
        return 1;
    }
    if (!state.stop_message.empty()) {
        std::fprintf(stderr, "BryndleMarch: %s\n", state.stop_message.c_str());
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace bm

int main() { return bm::run(); }
