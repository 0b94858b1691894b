// frame_bench: whole frames through the real window layer and GL ES 2 path, for a software
// renderer (Mesa's llvmpipe under a virtual X server): the fixed heavy scene in the default
// 1280 x 800 window (the interface draws straight to the window) and in a 1920 x 1080 window (a
// 1080-row picture with 360 scene rows, drawn into off-screen targets), and the title screen.
// Reports each case's CPU time per frame (every renderer thread counted), the main thread's CPU
// time per frame and wall time per frame, medians over the measured frames, and what one frame
// sent to GL: draws, state changes and bytes uploaded into buffers. Targets: none fixed for the
// times; compare the binaries of two versions in one run.
//
//   bm_frame_bench [--frames N] [--keep DIR] [--case NAME]
//                                              runs every case (or the one named); --keep writes
//                                              each case's last window picture as DIR/<case>.ppm
//   bm_frame_bench compare A.ppm B.ppm         counts the pixels that differ and by how much
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../heavy_scene.h"
#include "gfx/pixel_presentation.h"
#include "model/thread_state.h"
#include "platform/window.h"
#include "scene/scene_frame.h"
#include "shell/main_loop.h"
#include "shell/match_start.h"

namespace {

double cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double thread_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double wall_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Case {
    const char* name;
    int32_t width;
    int32_t height;
    bool title;  // the title screen through the main routine, else the heavy scene
};

bool write_ppm(const bm::Image& image, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4)
        out.write(reinterpret_cast<const char*>(&image.pixels[i]), 3);
    return static_cast<bool>(out);
}

bool read_ppm(const std::string& path, int& w, int& h, std::vector<unsigned char>& rgb) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    if (!in || magic != "P6" || w <= 0 || h <= 0 || max != 255) return false;
    rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    return static_cast<bool>(in);
}

int compare(const char* a, const char* b) {
    int wa = 0, ha = 0, wb = 0, hb = 0;
    std::vector<unsigned char> pa, pb;
    if (!read_ppm(a, wa, ha, pa) || !read_ppm(b, wb, hb, pb)) {
        std::printf("compare: cannot read %s or %s\n", a, b);
        return 2;
    }
    if (wa != wb || ha != hb) {
        std::printf("compare: sizes differ: %dx%d and %dx%d\n", wa, ha, wb, hb);
        return 1;
    }
    size_t differ = 0, by_one = 0;
    int largest = 0;
    for (size_t i = 0; i < pa.size(); i += 3) {
        int d = 0;
        for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(static_cast<int>(pa[i + c]) - static_cast<int>(pb[i + c])));
        if (d > 0) ++differ;
        if (d == 1) ++by_one;
        largest = std::max(largest, d);
    }
    const size_t pixels = pa.size() / 3;
    std::printf("%s: %zu of %zu pixels differ (%zu by one step), largest step %d\n", b, differ, pixels, by_one,
                largest);
    return differ == by_one ? 0 : 1;
}

// A fresh data folder, so that no player's profile or settings take part.
std::string make_data_folder() {
    char pattern[] = "/tmp/bm-frame-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) return {};
    setenv("BRYNDLEMARCH_DATA", made, 1);
    return made;
}

// Runs one case: start-up, a fixed title or heavy scene, warm-up frames, then `frames` measured
// ones. Returns false when the window or the start-up failed.
bool run_case(const Case& c, int frames, const std::string& keep) {
    bm::WindowConfig config;
    config.title = "BryndleMarch frame bench";
    config.width = c.width;
    config.height = c.height;
    config.resizable = false;
    bm::AppState state;
    bm::HeavyScene heavy;
    int frame = 0;
    const int warm_up = 3;
    std::vector<double> cpu, main_cpu, wall;
    double last_cpu = 0.0, last_main = 0.0, last_wall = 0.0;
    bm::GlCounts counts;
    bool failed = false;
    bm::Image picture;

    const auto frame_function = [&](const bm::FrameInput& live, bm::GlGfx& gfx) {
        const double now_cpu = cpu_seconds(), now_main = thread_seconds(), now_wall = wall_seconds();
        if (frame > warm_up) {
            cpu.push_back(now_cpu - last_cpu);
            main_cpu.push_back(now_main - last_main);
            wall.push_back(now_wall - last_wall);
            counts = gfx.gl_counts();
        }
        gfx.reset_gl_counts();
        last_cpu = now_cpu;
        last_main = now_main;
        last_wall = now_wall;
        // The same input every frame: nothing moves, so every frame draws the same picture.
        bm::FrameInput input;
        input.window_size = live.window_size;
        input.screen_size = live.screen_size;
        input.dpi_scale = live.dpi_scale;
        input.mouse = {-100.0f, -100.0f};
        input.now = 100.0;
        input.frame_time = 0.0;
        if (frame == 0) {
            bm::run_frame(state, input, gfx);  // the start-up
            if (!state.stop_message.empty()) {
                failed = true;
                return bm::FrameReply{false, false};
            }
            state.new_game_seed = 0x5eed2101u;
            // The winter snow's generator starts from the clock at start-up: fixed here, so that
            // two runs (and two versions) draw the same flakes.
            state.snow_rng = bm::XorShift32{0x5eed2102u};
            bm::install_demo_world(state);
            heavy = bm::heavy_scene();
        }
        if (c.title) {
            bm::run_frame(state, input, gfx);
        } else {
            bm::update_interface_cells(state.ui, input, state.settings.pixel_rows, state.settings.ui_factor);
            bm::ScopedMapSize size(heavy.game.map.w, heavy.game.map.h);
            gfx.clear(bm::scene_clear_colour);
            bm::draw_world_3d(gfx, state.scene, heavy.game, state.font,
                              bm::SceneTextures{state.sprite_atlas, state.world_atlas}, heavy.cam, heavy.follow,
                              heavy.cursor, 10.0, state.ui);
            bm::present_frame(gfx, state.ui);
        }
        ++frame;
        if (frame > warm_up + frames) {
            if (!keep.empty()) picture = gfx.read_window_pixels();
            return bm::FrameReply{false, false};
        }
        return bm::FrameReply{};
    };
    // The X server may refuse a new connection for a moment after the last case's window closed
    // ("x11 not available"): the case waits and tries again before it counts as failed.
    bm::Status ran = bm::run_window(config, frame_function);
    for (int attempt = 1; attempt <= 20 && !ran && frame == 0; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ran = bm::run_window(config, frame_function);
        if (ran) std::printf("%s: the window opened at attempt %d\n", c.name, attempt + 1);
    }
    if (!ran || failed) {
        std::printf("%s: the window or the start-up failed: %s\n", c.name,
                    !ran ? ran.error().c_str() : state.stop_message.c_str());
        return false;
    }
    std::printf("%-14s %5dx%-5d cpu %8.1f ms/frame  main thread %7.2f ms/frame  wall %8.1f ms/frame  (%zu frames)\n",
                c.name, c.width, c.height, median(cpu) * 1e3, median(main_cpu) * 1e3, median(wall) * 1e3, cpu.size());
    std::printf("%-14s one frame: %llu draws, %llu state changes (%llu framebuffer binds, %llu viewports, %llu "
                "programs, %llu matrices, %llu uniforms, %llu textures, %llu buffer binds, %llu attribute pointers, "
                "%llu pipeline), %llu bytes uploaded in %llu buffer uploads\n",
                c.name, static_cast<unsigned long long>(counts.draws),
                static_cast<unsigned long long>(counts.state_changes()),
                static_cast<unsigned long long>(counts.framebuffer_binds), static_cast<unsigned long long>(counts.viewports),
                static_cast<unsigned long long>(counts.program_switches),
                static_cast<unsigned long long>(counts.matrix_uploads),
                static_cast<unsigned long long>(counts.uniform_uploads),
                static_cast<unsigned long long>(counts.texture_binds),
                static_cast<unsigned long long>(counts.buffer_binds),
                static_cast<unsigned long long>(counts.attribute_pointers),
                static_cast<unsigned long long>(counts.pipeline_changes),
                static_cast<unsigned long long>(counts.bytes_uploaded),
                static_cast<unsigned long long>(counts.buffer_uploads));
    if (!keep.empty() && !write_ppm(picture, keep + "/" + c.name + ".ppm")) {
        std::printf("%s: cannot write the picture\n", c.name);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "compare") return compare(argv[2], argv[3]);
    int frames = 10;
    std::string keep, only;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--frames") frames = std::max(std::atoi(argv[i + 1]), 1);
        if (std::string(argv[i]) == "--keep") keep = argv[i + 1];
        if (std::string(argv[i]) == "--case") only = argv[i + 1];
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::printf("frame bench: no display (run it under xvfb-run)\n");
        return 77;
    }
    const std::string data = make_data_folder();
    const Case cases[] = {{"heavy-direct", 1280, 800, false},
                          {"heavy-pixel", 1920, 1080, false},
                          {"title", 1280, 800, true}};
    bool ok = true;
    for (const Case& c : cases)
        if (only.empty() || only == c.name) ok = run_case(c, frames, keep) && ok;
    if (!data.empty()) std::filesystem::remove_all(data);
    return ok ? 0 : 1;
}
