// frame_bench: whole frames through the real window layer and GL ES 2 path, for a software
// renderer (Mesa's llvmpipe under a virtual X server): the fixed heavy scene in the default
// 1280 x 800 window (the interface draws straight to the window) and in a 1920 x 1080 window (a
// 1080-row picture with 360 scene rows, drawn into off-screen targets), the title screen, and
// saved games played on in the default window: loaded as Continue loads them, then run through
// the main routine with a clock that advances 1/30 s a frame, so that every binary plays the
// same steps. Reports each case's CPU time per frame (every renderer thread counted), the main
// thread's CPU time per frame and wall time per frame, medians over the measured frames, the
// frame rate (measured frames over their wall time), what one frame sent to GL (draws, state
// changes, bytes uploaded into buffers, programs linked) and, for a save, the match's hash at
// the end. Targets: none fixed for the times; compare the binaries of two versions in one run.
//
//   bm_frame_bench [--frames N] [--keep DIR] [--case NAME]... [--save FILE]...
//                                              runs every case (or those named); --keep writes
//                                              each case's last window picture as DIR/<case>.ppm;
//                                              each --save adds a case named after the file
//   BM_FRAME_AS_ONE=1 bm_frame_bench ...       the same, every frame handed to the driver as one
//                                              instead of in parts
//   bm_frame_bench compare A.ppm B.ppm         counts the pixels that differ and by how much
//   bm_frame_bench make-saves DIR              plays two matches headless and writes them as
//                                              saved games: DIR/dungeon-128.save (a 128 x 128
//                                              free game against rivals, about 55 units) and
//                                              DIR/crowd.save (the player's dungeon crowded
//                                              with over 200 creatures), then the first one
//                                              again with its workers repeated to 500, 2000 and
//                                              4000 workers in all (DIR/workers-N.save): each copy
//                                              a new unit with the next id, where its worker stood
//                                              and doing what it did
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

#include "../bench_games.h"
#include "../heavy_scene.h"
#include "gfx/pixel_presentation.h"
#include "model/thread_state.h"
#include "platform/window.h"
#include "rules/hash.h"
#include "save/save_file.h"
#include "scene/scene_frame.h"
#include "shell/main_loop.h"
#include "shell/match_start.h"
#include "shell/saved_games.h"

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
    std::string name;
    int32_t width;
    int32_t height;
    bool title;        // the title screen through the main routine, else the heavy scene
    std::string save;  // a saved game played on through the main routine
};

// What one frame sent to GL. Builds of the drawing layer that count nothing report zeros, so
// the bench builds in older versions too.
struct FrameCounts {
    uint64_t draws = 0, state_changes = 0, framebuffer_binds = 0, viewports = 0, programs = 0, matrices = 0,
             uniforms = 0, textures = 0, buffer_binds = 0, attribute_pointers = 0, pipeline = 0,
             bytes_uploaded = 0, buffer_uploads = 0, programs_linked = 0, parts_flushed = 0;
};

template <class Gfx>
FrameCounts frame_counts(Gfx& gfx) {
    FrameCounts f;
    if constexpr (requires { gfx.gl_counts(); }) {
        const auto& c = gfx.gl_counts();
        f = {c.draws,          c.state_changes(),  c.framebuffer_binds, c.viewports,
             c.program_switches, c.matrix_uploads, c.uniform_uploads,   c.texture_binds,
             c.buffer_binds,   c.attribute_pointers, c.pipeline_changes, c.bytes_uploaded,
             c.buffer_uploads, 0};
        if constexpr (requires { c.programs_linked; }) f.programs_linked = c.programs_linked;
        if constexpr (requires { c.parts_flushed; }) f.parts_flushed = c.parts_flushed;
    }
    return f;
}

template <class Gfx>
void reset_frame_counts(Gfx& gfx) {
    if constexpr (requires { gfx.reset_gl_counts(); }) gfx.reset_gl_counts();
}

// The heavy scene is a frame of play: every lit material is built before it, as the main routine
// does before the first frame of a match (in versions that do so).
template <class Scene>
void prepare_play(bm::Gfx& gfx, Scene& scene) {
    // Found by argument-dependent lookup, so that the bench builds where there is none.
    if constexpr (requires { build_light_steps(gfx, scene); }) {
        if (bm::Status built = build_light_steps(gfx, scene); !built)
            std::printf("the lit materials cannot be built: %s\n", built.error().c_str());
    }
}

// The simulated clock of a save case: a frame every 1/30 s.
constexpr double save_frame_time = 1.0 / 30.0;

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
    std::string save_text;
    if (!c.save.empty()) {
        std::ifstream in(c.save, std::ios::binary);
        save_text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in && save_text.empty()) {
            std::printf("%s: cannot read %s\n", c.name.c_str(), c.save.c_str());
            return false;
        }
    }
    bm::WindowConfig config;
    config.title = "BryndleMarch frame bench";
    config.width = c.width;
    config.height = c.height;
    config.resizable = false;
    bm::AppState state;
    bm::HeavyScene heavy;
    int frame = 0;
    // A loaded match builds every chunk of the view in its first frames.
    const int warm_up = c.save.empty() ? 3 : 10;
    std::vector<double> cpu, main_cpu, wall;
    double last_cpu = 0.0, last_main = 0.0, last_wall = 0.0;
    FrameCounts counts;
    uint64_t programs_after_first = 0;
    bool failed = false;
    bm::Image picture;

    const auto frame_function = [&](const bm::FrameInput& live, bm::GlGfx& gfx) {
        const double now_cpu = cpu_seconds(), now_main = thread_seconds(), now_wall = wall_seconds();
        if (frame > warm_up) {
            cpu.push_back(now_cpu - last_cpu);
            main_cpu.push_back(now_main - last_main);
            wall.push_back(now_wall - last_wall);
        }
        // Reading the counts waits for the frames handed to a render thread to be drawn: they are
        // read only around the measured frames, never between two of them.
        const bool last_frame = frame == warm_up + frames;
        if (last_frame) programs_after_first += frame_counts(gfx).programs_linked;
        if (frame == 1 || last_frame) reset_frame_counts(gfx);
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
        if (!c.save.empty()) {
            input.now = 100.0 + save_frame_time * frame;
            input.frame_time = frame == 0 ? 0.0 : save_frame_time;
        }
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
            if (!c.title && c.save.empty()) prepare_play(gfx, state.scene);
            if (!c.save.empty()) {
                // No language grid over the match: a player who continues has chosen one.
                state.hud.language_select = false;
                if (!bm::load_save(state, save_text)) {
                    failed = true;
                    return bm::FrameReply{false, false};
                }
            }
        }
        if (c.title || !c.save.empty()) {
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
            if constexpr (requires { gfx.flush(); }) gfx.flush();
            counts = frame_counts(gfx);
            programs_after_first += counts.programs_linked;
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
        if (ran) std::printf("%s: the window opened at attempt %d\n", c.name.c_str(), attempt + 1);
    }
    if (!ran || failed) {
        std::printf("%s: the window, the start-up or the load failed: %s\n", c.name.c_str(),
                    !ran ? ran.error().c_str() : state.stop_message.c_str());
        return false;
    }
    double wall_sum = 0.0;
    for (double w : wall) wall_sum += w;
    std::printf("%-14s %5dx%-5d cpu %8.1f ms/frame  main thread %7.2f ms/frame  wall %8.1f ms/frame  %6.2f fps  "
                "(%zu frames)\n",
                c.name.c_str(), c.width, c.height, median(cpu) * 1e3, median(main_cpu) * 1e3, median(wall) * 1e3,
                wall_sum > 0.0 ? static_cast<double>(wall.size()) / wall_sum : 0.0, cpu.size());
    if (!c.save.empty()) {
        size_t alive = 0;
        for (const bm::Ent& e : state.game.ents) alive += e.alive ? 1 : 0;
        bm::ScopedMapSize size(state.game.map.w, state.game.map.h);
        std::printf("%-14s match %llux%llu, %zu units alive, hash 0x%016llx after %d frames\n", c.name.c_str(),
                    static_cast<unsigned long long>(state.game.map.w), static_cast<unsigned long long>(state.game.map.h),
                    alive, static_cast<unsigned long long>(bm::game_state_hash(state.game)), frame);
    }
    std::printf("%-14s programs linked after the first frame: %llu\n", c.name.c_str(),
                static_cast<unsigned long long>(programs_after_first));
    std::printf("%-14s one frame: %llu draws, %llu state changes (%llu framebuffer binds, %llu viewports, %llu "
                "programs, %llu matrices, %llu uniforms, %llu textures, %llu buffer binds, %llu attribute pointers, "
                "%llu pipeline), %llu bytes uploaded in %llu buffer uploads, %llu parts flushed before its end\n",
                c.name.c_str(), static_cast<unsigned long long>(counts.draws),
                static_cast<unsigned long long>(counts.state_changes),
                static_cast<unsigned long long>(counts.framebuffer_binds), static_cast<unsigned long long>(counts.viewports),
                static_cast<unsigned long long>(counts.programs),
                static_cast<unsigned long long>(counts.matrices),
                static_cast<unsigned long long>(counts.uniforms),
                static_cast<unsigned long long>(counts.textures),
                static_cast<unsigned long long>(counts.buffer_binds),
                static_cast<unsigned long long>(counts.attribute_pointers),
                static_cast<unsigned long long>(counts.pipeline),
                static_cast<unsigned long long>(counts.bytes_uploaded),
                static_cast<unsigned long long>(counts.buffer_uploads),
                static_cast<unsigned long long>(counts.parts_flushed));
    if (!keep.empty() && !write_ppm(picture, keep + "/" + c.name + ".ppm")) {
        std::printf("%s: cannot write the picture\n", c.name.c_str());
        return false;
    }
    return true;
}

bool write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// Writes the match as a saved game and says what it holds.
bool write_match(const bm::HeadlessMatch& match, const std::string& path) {
    bm::ScopedMapSize size(match.game.map.w, match.game.map.h);
    const bm::MatchTotals totals = bm::match_totals(match.game);
    std::printf("%s: %llux%llu, seed %u, %llu steps, %llu units (%llu creatures of the player), hash 0x%016llx\n",
                path.c_str(), static_cast<unsigned long long>(match.game.map.w),
                static_cast<unsigned long long>(match.game.map.h), match.seed,
                static_cast<unsigned long long>(match.step), static_cast<unsigned long long>(totals.units),
                static_cast<unsigned long long>(totals.creatures),
                static_cast<unsigned long long>(bm::game_state_hash(match.game)));
    if (write_text(path, bm::write_save(match.game))) return true;
    std::printf("%s: cannot write it\n", path.c_str());
    return false;
}

// The saved match with its workers repeated, in list order, until it holds `workers` of them.
bool write_repeated_workers(const std::string& text, size_t workers, const std::string& path) {
    bm::SaveRead read = bm::read_save(text);
    if (!read.save) {
        std::printf("%s: the saved match does not read back: %s\n", path.c_str(), read.detail.c_str());
        return false;
    }
    bm::HeadlessMatch match;
    match.game = std::move(read.save->game);
    std::vector<bm::Ent> originals;
    for (const bm::Ent& e : match.game.ents)
        if (e.alive && !e.hero && e.kind == bm::UnitKind::Worker) originals.push_back(e);
    if (originals.empty()) return false;
    for (size_t n = originals.size(), i = 0; n < workers; ++n, ++i) {
        bm::Ent copy = originals[i % originals.size()];
        copy.id = match.game.next_id++;
        match.game.ents.push_back(std::move(copy));
    }
    return write_match(match, path);
}

int make_saves(const std::string& folder) {
    constexpr uint64_t steps_a_minute = 50 * 60;
    // A free game against two rivals: the player's rooms around its Core with some thirty
    // creatures, played on for a minute.
    bm::HeadlessMatch dungeon = bm::start_headless_match(bench::free_game(128, 128, bm::Opponents::Rivals));
    bench::build_crowded_dungeon(dungeon.game, 12);
    bench::place_crowd(dungeon.game, 24, 20.0f);
    bm::run_headless_steps(dungeon, steps_a_minute);
    // The player's rooms around its Core crowded with creatures, given half a minute to spread.
    bm::HeadlessMatch crowd = bm::start_headless_match(bench::free_game(128, 128));
    bench::build_crowded_dungeon(crowd.game, 16);
    bench::place_crowd(crowd.game, 300, 28.0f);
    bm::run_headless_steps(crowd, steps_a_minute / 2);
    if (!write_match(dungeon, folder + "/dungeon-128.save") || !write_match(crowd, folder + "/crowd.save")) return 1;
    const std::string dungeon_text = bm::write_save(dungeon.game);
    for (size_t workers : {500u, 2000u, 4000u})
        if (!write_repeated_workers(dungeon_text, workers,
                                    folder + "/workers-" + std::to_string(workers) + ".save"))
            return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "compare") return compare(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "make-saves") return make_saves(argv[2]);
    int frames = 10;
    std::string keep;
    std::vector<std::string> only;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--frames") frames = std::max(std::atoi(argv[i + 1]), 1);
        if (std::string(argv[i]) == "--keep") keep = argv[i + 1];
        if (std::string(argv[i]) == "--case") only.push_back(argv[i + 1]);
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::printf("frame bench: no display (run it under xvfb-run)\n");
        return 77;
    }
    const std::string data = make_data_folder();
    std::vector<Case> cases = {{"heavy-direct", 1280, 800, false, {}},
                               {"heavy-pixel", 1920, 1080, false, {}},
                               {"title", 1280, 800, true, {}}};
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--save")
            cases.push_back({std::filesystem::path(argv[i + 1]).stem().string(), 1280, 800, false, argv[i + 1]});
    bool ok = true;
    for (const Case& c : cases)
        if (only.empty() || std::find(only.begin(), only.end(), c.name) != only.end())
            ok = run_case(c, frames, keep) && ok;
    if (!data.empty()) std::filesystem::remove_all(data);
    return ok ? 0 : 1;
}
