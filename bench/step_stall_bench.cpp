// step_stall_bench: the slowest single steps of long played matches on the largest maps, where
// many units set out for a far goal at once: free 256 seed 130 with the Hero Gate around the
// step in which a hero wave sets out across the map (steps 68 400 to 68 500), and the rival
// table's 256 matches played whole. Each case holds its slowest step to a step's share of real
// time (20 ms at 50 steps a second) and prints the path searches of that step: how many ran and
// how many worked through at least a quarter of the map. The matches are played from their start
// as the rival trial plays them (the player playing only its opening); a saved copy would not do,
// as a loaded match counts its steps afresh and so plays on differently.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "campaign/headless_match.h"
#include "campaign/rival_trial.h"
#include "model/feedback.h"
#include "rules/commands.h"
#include "rules/step.h"
#include "world/paths.h"

namespace {

constexpr uint64_t steps_a_minute = 60 * 50;
// A step's share of real time at 50 steps a second: a step that takes longer holds the frame.
constexpr double step_share_ms = 20.0;

double thread_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// The slowest step of the steps timed, and the searches it ran.
struct Slowest {
    std::string match;
    uint64_t first = 0;  // the steps timed, counted from the match's start
    uint64_t end = 0;
    uint64_t played = 0;  // steps played (fewer than `end` when the player fell)
    double ms = 0.0;
    uint64_t step = 0;
    uint64_t searches = 0;
    uint64_t whole_map = 0;
    double mean_ms = 0.0;
};

std::vector<Slowest>& results() {
    static std::vector<Slowest> all;
    return all;
}

// Plays the match from its start until `end` steps or the player's fall, one step at a time as the
// headless runner does, and times the steps from `first` on.
Slowest play(const bm::HeadlessMatchSetup& setup, const std::string& name, uint64_t first, uint64_t end) {
    bm::HeadlessMatch match = bm::start_headless_match(setup);
    match.script = bm::rival_trial_opening(match.game);
    bm::Game& game = match.game;
    Slowest slowest;
    slowest.match = name;
    slowest.first = first;
    slowest.end = end;
    std::vector<bm::Command> commands;
    double total = 0.0;
    for (; match.step < end && game.state == 0; ++match.step) {
        while (match.next < match.script.size() && match.script[match.next].step <= match.step)
            bm::queue_command(game, match.script[match.next++].act);
        commands.clear();
        std::swap(commands, game.commands);
        const bm::SearchTally before = bm::search_tally();
        const double start = thread_seconds();
        bm::step_simulation(game, commands, 1);
        const double ms = 1e3 * (thread_seconds() - start);
        const bm::SearchTally& after = bm::search_tally();
        bm::recycle_log(game);
        game.sounds.clear();
        if (match.step < first) continue;
        total += ms;
        if (ms <= slowest.ms) continue;
        slowest.ms = ms;
        slowest.step = match.step;
        slowest.searches = after.searches - before.searches;
        slowest.whole_map = after.whole_map - before.whole_map;
    }
    slowest.played = match.step;
    const uint64_t timed = match.step > first ? match.step - first : 0;
    slowest.mean_ms = timed > 0 ? total / static_cast<double>(timed) : 0.0;
    return slowest;
}

void report(benchmark::State& state, const Slowest& s) {
    std::printf("stall %s: steps %" PRIu64 " to %" PRIu64 " of %" PRIu64 " played: slowest step %" PRIu64
                " (%.2f min) %.3f ms, mean %.3f ms; in it %" PRIu64 " path searches, %" PRIu64
                " of them over a quarter of the map or more\n",
                s.match.c_str(), s.first, std::min(s.end, s.played), s.played, s.step,
                static_cast<double>(s.step) / static_cast<double>(steps_a_minute), s.ms, s.mean_ms, s.searches,
                s.whole_map);
    results().push_back(s);
    state.counters["slowest_ms"] = s.ms;
    state.counters["whole_map"] = static_cast<double>(s.whole_map);
}

// Free 256 Medium, seed 130 with the Hero Gate: a wave of some twenty heroes sets out for a rival's
// Core across the map in step 68 439.
void hero_wave(benchmark::State& state) {
    bm::HeadlessMatchSetup setup;
    setup.seed = 130;
    setup.settings.map_w = setup.settings.map_h = 256;
    setup.settings.difficulty = 1;
    setup.opponents = bm::Opponents::Gate;
    Slowest s;
    for (auto _ : state) s = play(setup, "free 256 seed 130 medium, the Gate", 68400, 68500);
    report(state, s);
}

std::string level_name(uint8_t d) { return d == 0 ? "easy" : d == 1 ? "medium" : "hard"; }

// One of the rival table's free games at 256 tiles, played for the table's minutes.
void table_match(benchmark::State& state, const bm::RivalTrialCase& c) {
    bm::HeadlessMatchSetup setup;
    setup.seed = c.seed;
    setup.settings.map_w = setup.settings.map_h = c.size;
    setup.settings.difficulty = c.difficulty;
    setup.opponents = c.opponents;
    const std::string name = "free 256 seed " + std::to_string(bm::seed_with_opponents(c.seed, c.opponents)) + " " +
                             level_name(c.difficulty) + ", " + std::to_string(c.minutes) + " min";
    Slowest s;
    for (auto _ : state) s = play(setup, name, 0, c.minutes * steps_a_minute);
    report(state, s);
}

void summary(benchmark::State& state) {
    for (auto _ : state) {
    }
    for (const Slowest& s : results())
        std::printf("stall target %s: slowest step %.3f ms (step %" PRIu64 ", %" PRIu64 " path searches, %" PRIu64
                    " over a quarter of the map), at most %.0f ms, a step's share of real time at 50 steps a "
                    "second: %s\n",
                    s.match.c_str(), s.ms, s.step, s.searches, s.whole_map, step_share_ms,
                    s.ms <= step_share_ms ? "holds" : "MISSED");
}

const bool registered = [] {
    benchmark::RegisterBenchmark("Stall/HeroWave", hero_wave)->Unit(benchmark::kMillisecond)->Iterations(1);
    for (const bm::RivalTrialCase& c : bm::rival_trial_cases()) {
        if (c.mission || c.size != 256) continue;
        const std::string name = "Stall/Table/" + std::to_string(c.seed) + "/" + level_name(c.difficulty) + "/" +
                                 std::to_string(c.minutes) + "min";
        benchmark::RegisterBenchmark(name.c_str(), [c](benchmark::State& s) { table_match(s, c); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::RegisterBenchmark("Stall/Summary", summary)->Iterations(1);
    return true;
}();

}  // namespace
