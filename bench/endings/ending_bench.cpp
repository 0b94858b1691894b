// ending_bench: the ending checks run for their times. The checks judge what happened and in what
// order, and the peak memory, which no load moves, so that they pass on a machine busy with other
// work; how long each ending took, and the peak memory, are set here beside the targets the game
// holds to, for a quiet machine.
#include "bench/endings/ending_bench.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/bounded_wait.h"
#include "tests/platform/close_check.h"
#include "tests/platform/ending_check.h"
#include "tests/platform/ending_figures.h"
#include "tests/platform/saves_check.h"

namespace {

using bm::test::EndingFigure;
using bm::test::EndingFigures;
using bm::test::FigureKind;

// Closing the window or SIGTERM ends the game within a second whatever the match holds, a second
// SIGTERM ends it at once, and the dialog goes with the game.
constexpr double ending_target_seconds = 1.0;
// With every record at start-up and a dropped file 65 MiB large: none of them is read whole. The
// start-memory check holds the same limit, since the peak does not move with the machine's load.
constexpr double memory_target_mb = start_memory_limit_mb;
// Every check bounds each of its waits; this holds the bench should one run still hang, and lies
// above what those bounds add up to.
constexpr double scenario_limit_seconds = 1200.0;

struct Scenario {
    const char* name;
    std::function<int(EndingFigures*)> run;
};

const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> all = {
        {"close-window", [](EndingFigures* f) { return run_close_large_match(CloseBy::Window, 10000, f); }},
        {"close-sigterm", [](EndingFigures* f) { return run_close_large_match(CloseBy::Signal, 10000, f); }},
        {"close-sigterm-held",
         [](EndingFigures* f) { return run_close_large_match(CloseBy::SignalWhileHeld, 10000, f); }},
        {"close-window of 40000", [](EndingFigures* f) { return run_close_large_match(CloseBy::Window, 40000, f); }},
        {"close-window-during-continue",
         [](EndingFigures* f) { return run_close_during_continue(CloseBy::Window, f); }},
        {"close-sigterm-during-continue",
         [](EndingFigures* f) { return run_close_during_continue(CloseBy::Signal, f); }},
        {"ending-writes", [](EndingFigures* f) { return run_ending_writes(f); }},
        {"ending-second-sigterm", [](EndingFigures* f) { return run_ending_second_signal(f); }},
        {"ending-dialog", [](EndingFigures* f) { return run_ending_dialog(f); }},
        {"start-memory", [](EndingFigures* f) { return run_start_memory(f); }},
    };
    return all;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A temporary file's path, made empty; "" when none could be made.
std::string temporary_file() {
    char path[] = "/tmp/bm-ending-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return "";
    close(fd);
    return path;
}

struct Outcome {
    int code = 1;
    EndingFigures figures;
    std::string said;  // what the check printed
};

// The check in a process of its own, so that no run inherits another's memory or threads: what it
// printed goes to a file, its figures to another.
Outcome run_apart(const Scenario& scenario) {
    Outcome outcome;
    const std::string said = temporary_file(), kept = temporary_file();
    if (said.empty() || kept.empty()) {
        outcome.said = "no temporary file could be made\n";
        return outcome;
    }
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        // The games it starts say why they cannot write once ending, and more: kept with the rest.
        if (std::freopen(said.c_str(), "w", stdout) == nullptr || dup2(fileno(stdout), STDERR_FILENO) < 0) _exit(1);
        EndingFigures figures;
        const int code = scenario.run(&figures);
        std::fflush(stdout);
        std::ofstream out(kept);
        for (const EndingFigure& f : figures)
            out << static_cast<int>(f.kind) << '\t' << f.value << '\t' << f.what << '\n';
        out.close();
        _exit(code);
    }
    int status = 0;
    bool in_time = true;
    if (pid > 0) {
        const bm::test::ChildEnd end = bm::test::wait_child_end(pid, bm::test::wall_seconds(), scenario_limit_seconds);
        status = end.status;
        in_time = end.ended;
    }
    outcome.code = pid > 0 && in_time && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    outcome.said = read_text(said);
    if (!in_time)
        outcome.said += "(it had not ended " + std::to_string(static_cast<int>(scenario_limit_seconds)) +
                        " s after it began, and was ended)\n";
    std::istringstream lines(read_text(kept));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int kind = 0;
        EndingFigure f;
        if (!(fields >> kind >> f.value)) continue;
        fields.get();
        std::getline(fields, f.what);
        f.kind = static_cast<FigureKind>(kind);
        outcome.figures.push_back(std::move(f));
    }
    unlink(said.c_str());
    unlink(kept.c_str());
    return outcome;
}

// Every run of one figure, in the order they were first seen.
struct Runs {
    std::string what;
    FigureKind kind = FigureKind::Seconds;
    std::vector<double> values;
};

void add(std::vector<Runs>& all, const EndingFigure& f) {
    auto found = std::find_if(all.begin(), all.end(), [&](const Runs& r) { return r.what == f.what; });
    if (found == all.end()) found = all.insert(all.end(), Runs{f.what, f.kind, {}});
    found->values.push_back(f.value);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

std::string load_average() {
    std::string text = read_text("/proc/loadavg");
    std::istringstream fields(text);
    std::string one, five, fifteen;
    fields >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

}  // namespace

int run_ending_bench(int rounds) {
    rounds = std::max(rounds, 1);
    std::printf("ending benchmark: %d round%s, load average %s before (run it on a quiet machine: other work "
                "lengthens every ending)\n",
                rounds, rounds == 1 ? "" : "s", load_average().c_str());
    std::vector<Runs> all;
    int failed = 0;
    for (int round = 0; round < rounds; ++round)
        for (const Scenario& scenario : scenarios()) {
            const Outcome outcome = run_apart(scenario);
            for (const EndingFigure& f : outcome.figures) add(all, f);
            if (outcome.code == 0) continue;
            ++failed;
            std::printf("%s: the check failed (exit code %d); it printed:\n%s", scenario.name, outcome.code,
                        outcome.said.c_str());
        }
    std::printf("load average %s after\n", load_average().c_str());
    int width = 0;
    for (const Runs& r : all) width = std::max(width, static_cast<int>(r.what.size()));
    for (const Runs& r : all) {
        const bool seconds = r.kind == FigureKind::Seconds;
        const double worst = *std::max_element(r.values.begin(), r.values.end());
        const double target = seconds ? ending_target_seconds : memory_target_mb;
        const bool holds = seconds ? worst < target : worst <= target;
        const char* unit = seconds ? "s" : "MB";
        std::printf("%-*s  %s %7.3f %-2s (median %7.3f of %zu)  target %s %g %s  %s\n", width, r.what.c_str(),
                    seconds ? "slowest" : "highest", worst, unit, median(r.values), r.values.size(),
                    seconds ? "under" : "at most", target, unit, holds ? "holds" : "MISSED");
    }
    if (failed != 0) std::printf("ending benchmark: %d check run%s failed\n", failed, failed == 1 ? "" : "s");
    return failed == 0 ? 0 : 1;
}
