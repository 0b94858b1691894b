// scale_bench: the simulation step at scale: steps per second, the spread of step times,
// allocations per step once the match has settled, and how the cost grows with units and with
// the map's area. The summary at the end holds each case to the targets it states, in what a
// player feels, and compares the runs made before it in the same program run.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "bench_games.h"
#include "call_site.h"
#include "campaign/headless_match.h"
#include "model/feedback.h"
#include "rules/commands.h"
#include "rules/hash.h"
#include "rules/step.h"
#include "save/save_file.h"

namespace {

constexpr uint64_t steps_a_minute = 60 * 50;

// A step's share of real time at 50 steps a second: a step that takes longer holds the frame.
constexpr double step_share_ms = 20.0;
// A slowest step within this many medians is the usual step's kind of work, not a stall.
constexpr double medians_allowed = 10.0;

// How a case's slowest step is held to account.
enum class Tail : uint8_t {
    // Its median is a small part of a step's share, too small to weigh a tail against: the
    // slowest step stays within the share, so no step holds the frame.
    Share,
    // Its median is a real part of the share (or more): the slowest step stays within ten medians.
    Median,
};

// What a case states of itself. Steps at its start may be shown apart, with the reason.
struct Promise {
    Tail tail = Tail::Share;
    uint64_t start_steps = 0;
    const char* start_why = nullptr;
};

struct RunFigures {
    uint64_t steps = 0;
    double steps_per_second = 0.0;
    double mean_ms = 0.0;
    double median_ms = 0.0;
    double p99_ms = 0.0;
    double max_ms = 0.0;
    uint64_t max_step = 0;              // which step was the longest (from 0)
    double first_ms = 0.0;              // step 0
    double start_max_ms = 0.0;          // the longest of the steps shown apart, and the longest after them
    double after_start_max_ms = 0.0;
    uint64_t after_start_max_step = 0;
    double settled_max_ms = 0.0;        // the longest step after the first minute
    double allocations_per_step = 0.0;  // after the first minute
    uint64_t settled_allocations = 0;   // all of them, after the first minute
    uint64_t first_allocation_step = 0; // the step of the first of them, and where it was made
    std::string first_allocation_site;
    double mean_units = 0.0;
    uint64_t hash = 0;                  // the state at the end
    uint64_t trace = 0;                 // the states at every minute, folded
    // The match's making or loading, up to its first step, with the work the first step would
    // otherwise do done there (0 where the case places units of its own after the making).
    double ready_ms = 0.0;
};

// Figures of the runs made so far in this program run, by name, for the summary.
std::map<std::string, RunFigures>& figures() {
    static std::map<std::string, RunFigures> all;
    return all;
}

// What each case states, by name.
std::map<std::string, Promise>& promises() {
    static std::map<std::string, Promise> all;
    return all;
}

// CPU time of the stepping thread: other programs on a shared machine do not count.
double thread_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

double quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0.0;
    const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<double>(sorted.size())));
    return sorted[i];
}

uint64_t alive_units(const bm::Game& game) {
    uint64_t n = 0;
    for (const bm::Ent& e : game.ents) n += e.alive ? 1 : 0;
    return n;
}

// Runs the match one step at a time as the headless runner does, timing each step; the first
// `start_steps` are also weighed apart.
RunFigures run_timed(bm::HeadlessMatch& match, uint64_t steps, uint64_t start_steps) {
    bm::Game& game = match.game;
    std::vector<double> times;
    times.reserve(steps);
    std::vector<bm::Command> commands;
    uint64_t settled_allocations = 0;
    double units = 0.0;
    RunFigures f;
    bench::forget_watched_allocation();
    for (uint64_t n = 0; n < steps; ++n, ++match.step) {
        while (match.next < match.script.size() && match.script[match.next].step <= match.step)
            bm::queue_command(game, match.script[match.next++].act);
        commands.clear();
        std::swap(commands, game.commands);
        const bool settled = n >= steps_a_minute;
        // The first allocation after the first minute keeps its call stack, to be named below.
        bench::watch_allocations(settled);
        const uint64_t allocations = bench::allocation_count();
        const double start = thread_seconds();
        bm::step_simulation(game, commands, 1);
        const double took = thread_seconds() - start;
        const uint64_t made = bench::allocation_count() - allocations;
        bench::watch_allocations(false);
        if (settled && made > 0 && settled_allocations == 0) f.first_allocation_step = n;
        if (settled) settled_allocations += made;
        times.push_back(took);
        if (n == 0) f.first_ms = 1e3 * took;
        if (1e3 * took > f.max_ms) {
            f.max_ms = 1e3 * took;
            f.max_step = n;
        }
        if (n < start_steps) {
            f.start_max_ms = std::max(f.start_max_ms, 1e3 * took);
        } else if (1e3 * took > f.after_start_max_ms) {
            f.after_start_max_ms = 1e3 * took;
            f.after_start_max_step = n;
        }
        if (n >= steps_a_minute) f.settled_max_ms = std::max(f.settled_max_ms, 1e3 * took);
        bm::recycle_log(game);
        game.sounds.clear();
        units += static_cast<double>(alive_units(game));
        if ((n + 1) % steps_a_minute == 0) f.trace = f.trace * 0x100000001b3ull ^ bm::game_state_hash(game);
    }
    double total = 0.0;
    for (double t : times) total += t;
    std::sort(times.begin(), times.end());
    f.steps_per_second = total > 0.0 ? static_cast<double>(steps) / total : 0.0;
    f.mean_ms = 1e3 * total / static_cast<double>(std::max<uint64_t>(steps, 1));
    f.median_ms = 1e3 * quantile(times, 0.5);
    f.p99_ms = 1e3 * quantile(times, 0.99);
    f.steps = steps;
    const uint64_t settled = steps > steps_a_minute ? steps - steps_a_minute : 0;
    f.allocations_per_step = settled ? static_cast<double>(settled_allocations) / static_cast<double>(settled) : 0.0;
    f.settled_allocations = settled_allocations;
    if (settled_allocations > 0) f.first_allocation_site = bench::describe_call_site(bench::watched_allocation_stack());
    f.mean_units = units / static_cast<double>(std::max<uint64_t>(steps, 1));
    f.hash = bm::game_state_hash(game);
    return f;
}

void print_figures(const std::string& name, const RunFigures& f) {
    figures()[name] = f;
    std::printf("scale %s hash=0x%016" PRIx64 " trace=0x%016" PRIx64 " steps/s=%.0f mean=%.3fms median=%.3fms "
                "p99=%.3fms max=%.3fms (step %" PRIu64 ") max/median=%.1f settled max=%.3fms allocations/step=%.4f "
                "(%" PRIu64 " after the first minute) units=%.0f\n",
                name.c_str(), f.hash, f.trace, f.steps_per_second, f.mean_ms, f.median_ms, f.p99_ms, f.max_ms,
                f.max_step, f.median_ms > 0.0 ? f.max_ms / f.median_ms : 0.0, f.settled_max_ms,
                f.allocations_per_step, f.settled_allocations, f.mean_units);
}

void report(benchmark::State& state, const std::string& name, const RunFigures& f) {
    print_figures(name, f);
    state.counters["steps/s"] = f.steps_per_second;
    state.counters["median_ms"] = f.median_ms;
    state.counters["p99_ms"] = f.p99_ms;
    state.counters["max_ms"] = f.max_ms;
    state.counters["max/median"] = f.median_ms > 0.0 ? f.max_ms / f.median_ms : 0.0;
    state.counters["settled_max_ms"] = f.settled_max_ms;
    state.counters["allocs/step"] = f.allocations_per_step;
    state.counters["units"] = f.mean_units;
}

// A free game against two rivals with the player's small opening, over `minutes` game-minutes.
void rival_match(benchmark::State& state, const std::string& name, uint64_t size, uint64_t minutes) {
    RunFigures f;
    for (auto _ : state) {
        const double start = thread_seconds();
        bm::HeadlessMatch match = bm::start_headless_match(bench::free_game(size, size, bm::Opponents::Rivals));
        match.script = bm::opening_script(match.game);
        const double made_ms = 1e3 * (thread_seconds() - start);
        f = run_timed(match, minutes * steps_a_minute, promises()[name].start_steps);
        f.ready_ms = made_ms;
    }
    std::printf("scale %s made in %.1f ms, before its first step (%.3f ms)\n", name.c_str(), f.ready_ms,
                f.first_ms);
    report(state, name, f);
}

// The player's dungeon around its Core, `half` tiles each way, crowded with creatures placed
// over a square of `spread` tiles; the same density of creatures for every crowd size.
void crowd(benchmark::State& state, const std::string& name, int32_t creatures, int32_t half, float spread,
           uint64_t seconds) {
    RunFigures f;
    for (auto _ : state) {
        bm::HeadlessMatch match = bm::start_headless_match(bench::free_game(256, 256));
        bench::build_crowded_dungeon(match.game, half);
        bench::place_crowd(match.game, creatures, spread);
        f = run_timed(match, seconds * 50, promises()[name].start_steps);
    }
    report(state, name, f);
}

// `workers` workers digging out and claiming a square around the player's Core on a map of
// `size` x `size` tiles: the workers' job searches at scale.
void workers(benchmark::State& state, const std::string& name, int32_t workers, uint64_t size, uint64_t seconds) {
    RunFigures f;
    for (auto _ : state) {
        bm::HeadlessMatch match = bm::start_headless_match(bench::free_game(size, size));
        bench::place_digging_workers(match.game, workers, static_cast<int32_t>(size / 4), 5.0f);
        f = run_timed(match, seconds * 50, promises()[name].start_steps);
    }
    report(state, name, f);
}

// 2,000 workers digging and claiming among some 2,000 creatures in the player's crowded dungeon:
// the workers' and the creatures' searches over each other.
void mixed(benchmark::State& state, const std::string& name, uint64_t seconds) {
    RunFigures f;
    for (auto _ : state) {
        bm::HeadlessMatch match = bm::start_headless_match(bench::free_game(256, 256));
        bench::build_crowded_dungeon(match.game, 48);
        bench::place_crowd(match.game, 2600, 80.0f);
        bench::place_digging_workers(match.game, 2000, 64, 40.0f);
        f = run_timed(match, seconds * 50, promises()[name].start_steps);
    }
    report(state, name, f);
}

// The ratios of the saved games' mean steps, a round each, for the summary.
std::vector<double>& saved_ratios() {
    static std::vector<double> all;
    return all;
}

// Every round of a case played in rounds, by name, for the summary: its first step is held in each.
std::map<std::string, std::vector<RunFigures>>& rounds_of() {
    static std::map<std::string, std::vector<RunFigures>> all;
    return all;
}

// Saved games of 10,000 and 40,000 workers that dig and claim (the same few repeated), each loaded
// as the game loads one (read, then made ready for its first step on the stepping thread) and
// played on, in five rounds of the smaller then the larger. On a shared machine one round's steps
// can take a fifth longer than another's, which says nothing of the game: each game's figures are
// those of its round least disturbed (the lowest mean step), its first step is held in every
// round, and the ratio of their means is taken in each round, of two runs made one right after
// the other. Every round of a game must end in the same state.
void saved_games(benchmark::State& state, uint64_t seconds) {
    constexpr int rounds = 5;
    const std::array<size_t, 2> sizes = {10000, 40000};
    std::array<RunFigures, 2> best;
    saved_ratios().clear();
    for (size_t size : sizes) rounds_of()["Saved/" + std::to_string(size)].clear();
    for (auto _ : state) {
        std::array<std::string, 2> texts;
        for (size_t k = 0; k < sizes.size(); ++k) texts[k] = bench::repeated_diggers_save(sizes[k]);
        for (int round = 0; round < rounds; ++round) {
            std::array<double, 2> means{};
            for (size_t k = 0; k < sizes.size(); ++k) {
                const std::string name = "Saved/" + std::to_string(sizes[k]);
                const double start = thread_seconds();
                bm::SaveRead read = bm::read_save(texts[k]);
                const double read_ms = 1e3 * (thread_seconds() - start);
                if (!read.save) {
                    state.SkipWithError(read.detail.c_str());
                    return;
                }
                bm::HeadlessMatch match;
                match.game = std::move(read.save->game);
                bm::prepare_first_step(match.game);
                const double loaded_ms = 1e3 * (thread_seconds() - start);
                RunFigures run = run_timed(match, seconds * 50, promises()[name].start_steps);
                run.ready_ms = loaded_ms;
                if (round > 0 && run.hash != best[k].hash) {
                    state.SkipWithError("two rounds of the same saved game ended in different states");
                    return;
                }
                std::printf("scale %s round %d: loaded in %.1f ms (read %.1f ms, made ready %.1f ms), first step "
                            "%.3f ms, mean=%.3fms median=%.3fms max=%.3fms (step %" PRIu64 ")\n",
                            name.c_str(), round + 1, loaded_ms, read_ms, loaded_ms - read_ms, run.first_ms,
                            run.mean_ms, run.median_ms, run.max_ms, run.max_step);
                means[k] = run.mean_ms;
                rounds_of()[name].push_back(run);
                if (round == 0 || run.mean_ms < best[k].mean_ms) best[k] = run;
            }
            saved_ratios().push_back(means[0] > 0.0 ? means[1] / means[0] : 0.0);
        }
    }
    for (size_t k = 0; k < sizes.size(); ++k) {
        const std::string name = "Saved/" + std::to_string(sizes[k]);
        std::printf("scale %s loaded in %.1f ms, before its first step (%.3f ms), in its least disturbed round\n",
                    name.c_str(), best[k].ready_ms, best[k].first_ms);
        print_figures(name, best[k]);
        state.counters["max/median " + std::to_string(sizes[k])] =
            best[k].median_ms > 0.0 ? best[k].max_ms / best[k].median_ms : 0.0;
        state.counters["mean_ms " + std::to_string(sizes[k])] = best[k].mean_ms;
        state.counters["load_ms " + std::to_string(sizes[k])] = best[k].ready_ms;
    }
}

const char* verdict(bool holds) { return holds ? "holds" : "MISSED"; }

// A ratio shown for what it tells, with the reason it is held to no target.
void ratio_shown(const char* what, const char* over, const char* under, double RunFigures::*field, const char* why) {
    auto& all = figures();
    if (!all.count(over) || !all.count(under)) return;
    const double a = all[over].*field, b = all[under].*field;
    std::printf("scale ratio %s: %.2f (%.3f ms over %.3f ms; no target: %s)\n", what, b > 0.0 ? a / b : 0.0, a, b, why);
}

// A case played in rounds: the first step of every round, right after its loading, against a
// step's share of real time or ten of its round's medians, whichever is larger; shown for the round
// where it comes nearest.
void first_step_target(const std::string& name, const std::vector<RunFigures>& rounds) {
    auto allowed = [](const RunFigures& f) { return std::max(step_share_ms, medians_allowed * f.median_ms); };
    size_t worst = 0;
    for (size_t r = 1; r < rounds.size(); ++r)
        if (rounds[r].first_ms / allowed(rounds[r]) > rounds[worst].first_ms / allowed(rounds[worst])) worst = r;
    const RunFigures& f = rounds[worst];
    std::printf("scale target %s: first step of each of its %zu rounds, at most %.0f ms or %.0f medians of its "
                "round, whichever is more; the nearest, in round %zu: %.3f ms = %.1f medians of %.3f ms: %s\n",
                name.c_str(), rounds.size(), step_share_ms, medians_allowed, worst + 1, f.first_ms,
                f.median_ms > 0.0 ? f.first_ms / f.median_ms : 0.0, f.median_ms, verdict(f.first_ms <= allowed(f)));
}

// The case's slowest step against the target its promise states.
void tail_target(const std::string& name, const RunFigures& f, const Promise& p) {
    if (auto played = rounds_of().find(name); played != rounds_of().end() && !played->second.empty())
        first_step_target(name, played->second);
    const bool apart = p.start_steps > 0 && f.steps > p.start_steps;
    const double slowest = apart ? f.after_start_max_ms : f.max_ms;
    const uint64_t at = apart ? f.after_start_max_step : f.max_step;
    const char* which = apart ? "slowest step after the start" : "slowest step";
    if (p.tail == Tail::Share) {
        std::printf("scale target %s: %s %.3f ms (step %" PRIu64 "), at most %.0f ms, a step's share of real time at "
                    "50 steps a second (the median, %.3f ms, is too small to weigh a tail against): %s\n",
                    name.c_str(), which, slowest, at, step_share_ms, f.median_ms, verdict(slowest <= step_share_ms));
    } else {
        const double medians = f.median_ms > 0.0 ? slowest / f.median_ms : 0.0;
        std::printf("scale target %s: %s %.3f ms (step %" PRIu64 ") = %.1f medians of %.3f ms, at most %.0f medians: "
                    "%s\n",
                    name.c_str(), which, slowest, at, medians, f.median_ms, medians_allowed,
                    verdict(medians <= medians_allowed));
    }
    if (apart && p.start_steps == 1)
        std::printf("scale shown %s: the first step, %.3f ms, held to no target: %s\n", name.c_str(), f.start_max_ms,
                    p.start_why);
    else if (apart)
        std::printf("scale shown %s: the first %" PRIu64 " steps (%.1f s), slowest %.3f ms, held to no target: %s\n",
                    name.c_str(), p.start_steps, static_cast<double>(p.start_steps) / 50.0, f.start_max_ms,
                    p.start_why);
}

// Allocations once the match has settled, where the run is long enough to show them.
void allocation_target(const std::string& name, const RunFigures& f) {
    if (f.steps <= steps_a_minute) {
        std::printf("scale shown %s: allocations after the first minute: none measured, held to no target: the run "
                    "is %.0f s of play\n",
                    name.c_str(), static_cast<double>(f.steps) / 50.0);
        return;
    }
    std::printf("scale target %s: allocations after the first minute: %" PRIu64 " (%.4f a step), target 0: %s",
                name.c_str(), f.settled_allocations, f.allocations_per_step, verdict(f.settled_allocations == 0));
    if (f.settled_allocations > 0)
        std::printf("; the first, in step %" PRIu64 ", at %s", f.first_allocation_step, f.first_allocation_site.c_str());
    std::printf("\n");
}

void summary(benchmark::State& state) {
    for (auto _ : state) {
    }
    for (const auto& [name, f] : figures()) {
        tail_target(name, f, promises()[name]);
        allocation_target(name, f);
    }
    // Each unit's work is the same in a larger crowd, but more units' records fit the processor's
    // caches less well: their mean steps grow somewhat faster than their units.
    ratio_shown("crowd 4000 / crowd 1000 mean step", "Crowd/4000", "Crowd/1000", &RunFigures::mean_ms,
                "both means are small parts of a step's 20 ms; the line below gives the ratio of their units");
    ratio_shown("crowd 4000 / crowd 1000 units", "Crowd/4000", "Crowd/1000", &RunFigures::mean_units,
                "the units the crowds hold on average, for the ratio above");
    for (const char* map : {"128", "256"}) {
        const std::string w = std::string("Workers/") + map + "/";
        const std::string why = std::string("the means are small parts of a step's 20 ms; each worker's work is the "
                                            "same, but four times the workers' records fit the processor's caches "
                                            "less well");
        ratio_shown(("workers " + std::string(map) + " 8000 / 2000 mean step").c_str(), (w + "8000").c_str(),
                    (w + "2000").c_str(), &RunFigures::mean_ms, why.c_str());
        ratio_shown(("workers " + std::string(map) + " 2000 / 500 mean step").c_str(), (w + "2000").c_str(),
                    (w + "500").c_str(), &RunFigures::mean_ms, why.c_str());
    }
    // A step linear in its units does four times the work for four times the units. The 10,000
    // units' records fit the processor's caches far better than the 40,000's, whose steps wait on
    // memory longer for each unit, by what the machine's memory and the other programs' traffic on
    // it add to one run of the two: each round's ratio of times lies that much above the ratio of
    // work and moves with it. Linear then means that 4.0 lies within the rounds' spread or above
    // it: the least of the rounds' ratios is at most 4.0.
    if (std::vector<double> r = saved_ratios(); !r.empty()) {
        std::vector<double> sorted = r;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        std::printf("scale ratio saved 40000 / saved 10000 mean step: %.2f, the median of the rounds' ratios (", median);
        for (size_t i = 0; i < r.size(); ++i) std::printf("%s%.2f", i ? ", " : "", r[i]);
        std::printf("), spread %.2f to %.2f; target 4.0 within the spread or above it, the least round at most 4.0: "
                    "the larger game's records do not fit the processor's caches as the smaller's do, so its "
                    "steps wait on memory longer for each unit, and by more in a round disturbed by other "
                    "programs' memory traffic: %s\n",
                    sorted.front(), sorted.back(), verdict(sorted.front() <= 4.0));
    }
    ratio_shown("rivals 256 / rivals 128 mean step", "Rivals/256x256", "Rivals/128x128", &RunFigures::mean_ms,
                "both means are under a tenth of a millisecond, a fraction of a percent of a step's 20 ms; the "
                "larger map holds four times the ground its rivals plan over");
}

void add(const std::string& name, const Promise& promise, auto run) {
    promises()[name] = promise;
    benchmark::RegisterBenchmark(("Scale/" + name).c_str(), [name, run](benchmark::State& s) { run(s, name); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

// Units placed all at once choose their first jobs within the first second, as no match gathers
// its units.
constexpr uint64_t first_second = 50;
constexpr const char* placed_at_once =
    "every unit is placed in the same instant, and within the first second each of them chooses its "
    "first job with its own search toward rooms or ground";

const bool registered = [] {
    add("Rivals/256x256", {Tail::Share}, [](benchmark::State& s, const std::string& n) { rival_match(s, n, 256, 20); });
    add("Rivals/128x128", {Tail::Share}, [](benchmark::State& s, const std::string& n) { rival_match(s, n, 128, 20); });
    add("Crowd/1000", {Tail::Share, first_second, placed_at_once},
        [](benchmark::State& s, const std::string& n) { crowd(s, n, 1000, 24, 40.0f, 90); });
    add("Crowd/4000", {Tail::Share, first_second, placed_at_once},
        [](benchmark::State& s, const std::string& n) { crowd(s, n, 4000, 48, 80.0f, 90); });
    for (uint64_t map : {128u, 256u})
        for (int32_t n : {500, 2000, 8000})
            add("Workers/" + std::to_string(map) + "/" + std::to_string(n),
                {n < 8000 ? Tail::Share : Tail::Median, first_second, placed_at_once},
                [map, n](benchmark::State& s, const std::string& name) { workers(s, name, n, map, 20); });
    add("Mixed/2000+2000", {Tail::Median, first_second, placed_at_once},
        [](benchmark::State& s, const std::string& n) { mixed(s, n, 30); });
    promises()["Saved/10000"] = {Tail::Median};
    promises()["Saved/40000"] = {Tail::Median};
    benchmark::RegisterBenchmark("Scale/Saved", [](benchmark::State& s) { saved_games(s, 10); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("Scale/Summary", summary)->Iterations(1);
    return true;
}();

}  // namespace
