// Benchmark: the largest campaign file the limits accept, taken in and drawn by the real frame at
// 1920 x 1080 into the counting drawing layer, and files beyond the limits refused.
// The file: exactly the size limit, the most missions, the most entries, the longest name and
// author, the thirty missions the editor shows first holding the entries the others leave (the
// longest title and story, 64 links to missions all over the campaign, triggers of messages), the
// others linked on with branches, and painted 256 x 256 maps filling the rest.
// Frame times are this thread's CPU time (the machine's load shows only in the wall times); the
// frames are paced at 60 a second, as the window paces them, while the reader's thread reads.
// Targets: every frame under 50 ms (the frame a file is dropped or picked in, the frames while it
// is read, the frame that applies it, the frame the editor opens in, the campaign page, the heavy
// mission's tabs); a file beyond the limits refused in under 1 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/file_dialog.h"
#include "base/json_writer.h"
#include "base/lang.h"
#include "campaign/campaign_limits.h"
#include "campaign/campaign_reading.h"
#include "campaign/validation.h"
#include "gfx/counting_gfx.h"
#include "save/game_json.h"
#include "shell/main_loop.h"
#include "shell/menu_actions.h"
#include "shell/player_place.h"
#include "world/mapgen.h"
#include "world/newgame.h"

namespace bm {
namespace {

constexpr size_t heavy_missions = 30;

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Words and spaces, so that wrapping has work to do.
std::string long_text(size_t chars) {
    static const std::string words = "The ice cracks under the marching host and the deep halls answer ";
    std::string out;
    while (out.size() < chars) out += words;
    out.resize(chars);
    return out;
}

std::string key_of(size_t i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "m%02zu", i + 1);
    return buf;
}

// A mission of about `entries` entries with the longest title and story: 16 goals, 64 branches,
// triggers of messages, then start blocks for the last few hundred.
MissionDoc heavy_mission(size_t entries) {
    MissionDoc m;
    m.key = "m01";
    m.title = long_text(max_campaign_text_chars);
    m.story = long_text(max_campaign_text_chars);
    m.goals.assign(16, "KillAll");
    for (size_t b = 0; b < 64; ++b)
        m.branches.push_back(BranchDoc{"b" + std::to_string(b + 1), "Loot(3000)", "", "m02", static_cast<uint32_t>(b)});
    TriggerDoc trigger;
    trigger.kind.t = trigger::Timer{5.0, false};
    trigger.script.assign(100, Block{block::Message{"Onward"}});
    for (int t = 0; mission_entry_count(m) + 2 * 700 < entries && t < static_cast<int>(max_list_entries); ++t) {
        trigger.name = "t" + std::to_string(t);
        m.scripts.triggers.push_back(trigger);
    }
    MissionDoc probe = m;
    probe.scripts.start.push_back(Block{block::Message{"Onward"}});
    const size_t per_block = mission_entry_count(probe) - mission_entry_count(m);
    const size_t count = mission_entry_count(m);
    const size_t room = entries > count ? (entries - count) / per_block : 0;
    m.scripts.start.assign(std::min(room, max_list_entries), Block{block::Message{"Onward"}});
    return m;
}

const std::string& largest_file() {
    static const std::string text = [] {
        CampaignDoc doc = new_campaign_doc();
        doc.name = long_text(max_campaign_text_chars);
        doc.author = long_text(max_campaign_text_chars);
        while (doc.missions.size() < max_campaign_missions) add_mission(doc);
        const size_t n = doc.missions.size();
        for (size_t i = 0; i < n; ++i) {
            MissionDoc& m = doc.missions[i];
            for (size_t b = 0; b < 4; ++b)
                m.branches.push_back(BranchDoc{"b" + std::to_string(b + 1), "KillAll", "", key_of((i + 1 + b) % n), {}});
            if (i + 1 < n) m.next = key_of(i + 1);
        }
        // The entries left go to the missions the editor shows first.
        size_t light = 0;
        for (size_t i = heavy_missions; i < n; ++i) light += mission_entry_count(doc.missions[i]);
        const MissionDoc heavy = heavy_mission((max_campaign_entries - light) / heavy_missions);
        for (size_t i = 0; i < heavy_missions; ++i) {
            MissionDoc& m = doc.missions[i];
            const auto pos = m.pos;
            const uint32_t seed = m.seed;
            m = heavy;
            m.key = key_of(i);
            m.pos = pos;
            m.seed = seed;
            for (size_t b = 0; b < m.branches.size(); ++b) m.branches[b].next = key_of((i + 1 + b * 7) % n);
            m.next = key_of(i + 1);
        }
        // Painted maps on the missions the editor shows last, as many as the size limit allows.
        const std::string game = game_to_json(new_game(generate_map(7, 256, 256, MapGenOptions{}), 7));
        std::string out = campaign_to_json(doc);
        size_t fixed = 0;
        for (size_t i = n - 1; i >= heavy_missions && out.size() + game.size() + game.size() / 8 < max_campaign_file_bytes; --i) {
            doc.missions[i].map = MapDoc{MapKind::Fixed, game};
            doc.missions[i].size = {256, 256};
            out = campaign_to_json(doc);
            ++fixed;
        }
        if (out.size() > max_campaign_file_bytes) std::abort();
        out.append(max_campaign_file_bytes - out.size(), '\n');
        size_t entries = 0;
        for (const MissionDoc& m : doc.missions) entries += mission_entry_count(m);
        const auto problems = validate_campaign(doc.missions);
        std::printf("largest accepted campaign: %zu bytes, %zu missions, %zu entries (%zu in each of the first %zu), "
                    "%zu painted maps, %zu problems\n",
                    out.size(), doc.missions.size(), entries, mission_entry_count(heavy), heavy_missions, fixed,
                    problems.size());
        return out;
    }();
    return text;
}

// Where the reader's time goes: reading, the limits, the checks, a copy, the UTF-8 pass, and all
// of it as the reader's thread does it (CPU time of this thread, so that a loaded machine does not
// count).
double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_LargestCampaignParts(benchmark::State& bench) {
    const std::string& text = largest_file();
    double parse = 0.0, limits = 0.0, checks = 0.0, copy = 0.0, worker = 0.0;
    for (auto _ : bench) {
        double t0 = cpu_ms();
        Result<CampaignDoc> doc = parse_campaign(text);
        double t1 = cpu_ms();
        Result<CampaignDoc> read = read_campaign_file(text);
        double t2 = cpu_ms();
        const auto problems = validate_campaign(read->missions);
        double t3 = cpu_ms();
        const CampaignDoc copied = clone_campaign_doc(*read);
        double t4 = cpu_ms();
        const bool utf8 = is_valid_utf8(text);
        double t5 = cpu_ms();
        benchmark::DoNotOptimize(utf8);
        bench.counters["utf8_ms"] = t5 - t4;
        const CheckedCampaign checked = check_campaign_file(text, CampaignReadFor::Menu);
        worker += cpu_ms() - t5;
        benchmark::DoNotOptimize(checked.problems.size());
        parse += t1 - t0;
        limits += (t2 - t1) - (t1 - t0);
        checks += t3 - t2;
        copy += t4 - t3;
        benchmark::DoNotOptimize(copied.missions.size() + problems.size() + doc->missions.size());
    }
    const double n = static_cast<double>(bench.iterations());
    bench.counters["parse_ms"] = parse / n;
    bench.counters["limits_ms"] = limits / n;
    bench.counters["validate_ms"] = checks / n;
    bench.counters["clone_ms"] = copy / n;
    bench.counters["reader_thread_ms"] = worker / n;  // all the reader's thread does for the file
}
BENCHMARK(BM_LargestCampaignParts)->Unit(benchmark::kMillisecond)->Iterations(3);

// The real frame in a data folder of its own, the dialog held so that none opens.
struct Window {
    AppState state;
    CountingGfx gfx;
    FrameInput input;
    double now = 0.0;

    Window() {
        const std::filesystem::path data = std::filesystem::temp_directory_path() / "bm_campaign_limits_bench";
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data / "store");
        setenv("BRYNDLEMARCH_DATA", data.c_str(), 1);
        // No dialog window opens: the file is picked in the held dialog's stead.
        process_file_dialog().held = true;
        gfx.screen = {1920.0f, 1080.0f};
        input.window_size = input.screen_size = {1920.0f, 1080.0f};
        input.dpi_scale = 1.0f;
        input.frame_time = 1.0 / 60.0;
        frame();
        state.hud.help_shown = false;
        state.first_run = false;
        state.hud.language_select = false;
        frame();
    }
    double wall_ms = 0.0;      // of the last frame; the machine's load is in it
    double worst_wall_ms = 0.0;
    std::chrono::steady_clock::time_point next_frame = std::chrono::steady_clock::now();
    // One frame, started no sooner than 1/60 s after the last one; its time on this thread's CPU.
    double frame() {
        std::this_thread::sleep_until(next_frame);
        now += 1.0 / 60.0;
        input.now = now;
        const auto start = std::chrono::steady_clock::now();
        next_frame = start + std::chrono::microseconds(16667);
        const double cpu = cpu_ms();
        run_frame(state, input, gfx);
        const double spent = cpu_ms() - cpu;
        wall_ms = ms_since(start);
        worst_wall_ms = std::max(worst_wall_ms, wall_ms);
        input.dropped.clear();
        return spent;
    }
    // Asked for by the campaign screen's "Open", and dropped on the window.
    void ask_for_campaign() {
        MenuAction open;
        open.kind = MenuActionKind::OpenCampaign;
        carry_out_menu_action(state, open);
    }
};

// A frame kind's CPU times.
struct FrameTimes {
    double worst = 0.0;
    double total = 0.0;
    uint64_t count = 0;
    void add(double ms) {
        worst = std::max(worst, ms);
        total += ms;
        ++count;
    }
    double mean() const { return count > 0 ? total / static_cast<double>(count) : 0.0; }
};

void put(benchmark::State& bench, const std::string& kind, const FrameTimes& t) {
    bench.counters[kind + "_mean_ms"] = t.mean();
    bench.counters[kind + "_worst_ms"] = t.worst;
}

// The frames of one file taken in: the frame that takes it, the frames while the reader's thread
// reads it, the frame that applies the result, and the wall time from the first to the last.
struct TakenIn {
    FrameTimes taking, reading, applying, wall;
    void put_all(benchmark::State& bench, const Window& w) const {
        bench.counters["worst_wall_ms"] = w.worst_wall_ms;
        bench.SetLabel("target: every frame under 50 ms");
        put(bench, "take_frame", taking);
        put(bench, "reading_frame", reading);
        bench.counters["reading_frames"] = reading.count > 0 && taking.count > 0
                                               ? static_cast<double>(reading.count) / static_cast<double>(taking.count)
                                               : 0.0;
        put(bench, "apply_frame", applying);
        put(bench, "taken_in_wall", wall);
    }
};

// Runs the frame that takes the file in (`take` puts it where the frame finds it), then frames
// until the read is applied; false when it never was.
template <typename Take>
bool take_in(Window& w, TakenIn& times, Take take) {
    const auto start = std::chrono::steady_clock::now();
    take();
    times.taking.add(w.frame());
    for (int i = 0; i < 600; ++i) {
        const bool reading = campaign_reading_for(w.state.campaign_reading).has_value();
        const double ms = w.frame();
        if (!reading) return false;  // nothing was read
        if (campaign_reading_for(w.state.campaign_reading)) {
            times.reading.add(ms);
            continue;
        }
        times.applying.add(ms);
        times.wall.add(ms_since(start));
        return true;
    }
    return false;
}

bool drop_in(Window& w, TakenIn& times, const std::string& text) {
    return take_in(w, times, [&] {
        w.ask_for_campaign();
        w.input.dropped = {DroppedFile{std::nullopt, text}};
    });
}

void report(benchmark::State& bench, const Window& w, double worst, double total, uint64_t frames) {
    bench.counters["worst_ms"] = worst;
    bench.counters["worst_wall_ms"] = w.worst_wall_ms;
    bench.counters["mean_ms"] = frames > 0 ? total / static_cast<double>(frames) : 0.0;
    bench.SetLabel("target: every frame under 50 ms");
}

// The frame that takes the dropped file, the frames while it is read, the frame that applies
// it, then the frame the editor opens in.
void BM_LargestCampaignTakenIn(benchmark::State& bench) {
    const std::string& text = largest_file();
    Window w;
    TakenIn times;
    FrameTimes opening;
    for (auto _ : bench) {
        if (!drop_in(w, times, text) || w.state.menu.campaign.missions.size() != max_campaign_missions) {
            bench.SkipWithError(w.state.toasts.text.value_or("not taken").c_str());
            return;
        }
        opening.add(w.frame());
        if (!w.state.editor) {
            bench.SkipWithError("the editor did not open");
            return;
        }
        bench.PauseTiming();
        w.state.editor.reset();
        w.state.menu.campaign = new_campaign_doc();
        w.state.menu.screen = TitleScreen{};
        bench.ResumeTiming();
    }
    times.put_all(bench, w);
    put(bench, "open_frame", opening);
}
BENCHMARK(BM_LargestCampaignTakenIn)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same file picked in the editor's file dialog while the editor shows a small campaign.
void BM_LargestCampaignPickedInEditor(benchmark::State& bench) {
    const std::string& text = largest_file();
    Window w;
    TakenIn times;
    FrameTimes after;
    for (auto _ : bench) {
        bench.PauseTiming();
        w.state.editor = open_editor_state(new_campaign_doc());
        w.frame();
        bench.ResumeTiming();
        const bool taken = take_in(w, times, [&] {
            open_file_dialog(FileKind::Campaign, asker_here(w.state));
            pick_in_held_dialog(process_file_dialog(), FileRead{text, false});
        });
        if (!taken || !w.state.editor || w.state.editor->doc.missions.size() != max_campaign_missions) {
            bench.SkipWithError("not taken");
            return;
        }
        after.add(w.frame());
    }
    times.put_all(bench, w);
    put(bench, "next_frame", after);
}
BENCHMARK(BM_LargestCampaignPickedInEditor)->Unit(benchmark::kMillisecond)->Iterations(5);

// Editor frames on one page of the open campaign, the pointer sweeping the window.
void run_editor_page(benchmark::State& bench, EditorPage page, MissionTab tab) {
    Window w;
    TakenIn times;
    drop_in(w, times, largest_file());
    w.frame();
    if (!w.state.editor) {
        bench.SkipWithError("the editor did not open");
        return;
    }
    w.state.editor->page = page;
    w.state.editor->mission_tab = tab;
    w.frame();
    w.worst_wall_ms = 0.0;
    double worst = 0.0, total = 0.0;
    uint64_t frames = 0;
    for (auto _ : bench) {
        w.input.mouse = {static_cast<float>((frames * 37) % 1920), static_cast<float>((frames * 23) % 1080)};
        const double ms = w.frame();
        worst = std::max(worst, ms);
        total += ms;
        ++frames;
    }
    report(bench, w, worst, total, frames);
}

void BM_LargestCampaignPage(benchmark::State& bench) {
    run_editor_page(bench, editor_page::Campaign{}, MissionTab::General);
}
BENCHMARK(BM_LargestCampaignPage)->Unit(benchmark::kMillisecond);

void BM_LargestCampaignMissionTab(benchmark::State& bench) {
    const auto tab = static_cast<MissionTab>(bench.range(0));
    run_editor_page(bench, editor_page::Mission{0}, tab);
}
BENCHMARK(BM_LargestCampaignMissionTab)
    ->Arg(static_cast<int>(MissionTab::General))
    ->Arg(static_cast<int>(MissionTab::Goals))
    ->Arg(static_cast<int>(MissionTab::Scripts))
    ->Unit(benchmark::kMillisecond);

// Files just beyond a limit, dropped while the campaign screen asks for one: the frame that
// refuses them. The size limit is met before reading; the others after reading all of it.
void BM_BeyondTheLimitsRefused(benchmark::State& bench) {
    static const std::string over_size = largest_file() + " ";
    static const std::string over_entries = [] {
        // As large and as dense as a file gets: missions of blocks filling the size limit, far
        // beyond the entry limit, all of which is read before the entries are counted.
        MissionDoc dense;
        dense.goals = {"KillAll"};
        TriggerDoc trigger;
        trigger.script.assign(max_list_entries, Block{block::Win{}});
        for (size_t t = 0; t < 64; ++t) {
            trigger.name = "t" + std::to_string(t);
            dense.scripts.triggers.push_back(trigger);
        }
        CampaignDoc doc = new_campaign_doc();
        std::string out;
        do {
            doc.missions.push_back(dense);
            doc.missions.back().key = key_of(doc.missions.size() - 1);
            out = campaign_to_json(doc);
        } while (out.size() < max_campaign_file_bytes * 3 / 4);
        return out;
    }();
    static const std::string over_missions = [] {
        CampaignDoc doc = new_campaign_doc();
        while (doc.missions.size() <= max_campaign_missions) add_mission(doc);
        return campaign_to_json(doc);
    }();
    const std::string* files[] = {&over_size, &over_entries, &over_missions};
    const std::string& text = *files[bench.range(0)];
    Window w;
    const std::string refusal = tr_args("campaign.invalid", {""});
    TakenIn times;
    for (auto _ : bench) {
        const bool read = drop_in(w, times, text);
        if (!read || w.state.toasts.text.value_or("").rfind(refusal, 0) != 0 || w.state.menu.campaign.missions.size() > 1 ||
            w.state.menu.campaign_file_requested) {
            bench.SkipWithError("not refused");
            return;
        }
    }
    times.put_all(bench, w);
    bench.counters["bytes"] = static_cast<double>(text.size());
    bench.SetLabel("target: refused in under 1 s (taken_in_wall), every frame under 50 ms");
}
BENCHMARK(BM_BeyondTheLimitsRefused)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace bm
