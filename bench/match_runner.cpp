// match_runner: plays headless free games and reports the step rate, the check value and totals.
//
// Each configuration starts a free game from a seed, map size and wished opponents, lets the
// player give the opening orders of `opening_script` at their steps, and runs a number of game
// seconds. It prints one line per configuration with the game-state hash and the totals, and
// reports steps per second (the start is not timed). Another match can be asked for with
// BM_MATCH="seed=5 w=128 h=128 opponents=rivals seconds=600 claim=1". A mission instead of a
// free game: "mission=29" plays built-in mission 29; with "campaign=FILE" mission 29 of that
// campaign file, with `seed` as its run seed.
//
// RivalTrial/table plays the rival trial (free games of 64 to 256 tiles at every difficulty and
// the missions that set rivals against the player, the player playing only its opening) and
// prints each rival's first attack on the player and the minute its creatures first stood on
// the player's land. Targets: from 128 to 192 tiles a Hard rival within 30 game minutes and a
// Medium one within 40 (at 256 tiles within 40 and 50), no "never" for a rival aiming at the
// player; every attack on the player not called off has its army at the player's Core within 8
// game minutes of its launch (15 above 128 tiles), no creature lies asleep on a march within 8
// tiles of an enemy, none of the player's workers dies on a rival's land, and every rival has
// creatures at 15 minutes: each miss is printed as a fault.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/capped_read.h"
#include "base/result.h"
#include "base/store.h"
#include "campaign/headless_match.h"
#include "campaign/rival_trial.h"

namespace {

struct Config {
    uint32_t seed = 31;
    uint64_t w = 64;
    uint64_t h = 64;
    bm::Opponents opponents = bm::Opponents::Any;
    uint64_t seconds = 300;
    bool claim = true;
    std::optional<uint64_t> mission;
    std::optional<bm::CampaignDoc> campaign;
};

const char* opponents_name(bm::Opponents o) {
    switch (o) {
        case bm::Opponents::Any: return "any";
        case bm::Opponents::Gate: return "gate";
        case bm::Opponents::Rivals: return "rivals";
    }
    return "any";
}

void play(benchmark::State& state, Config c) {
    bm::HeadlessMatchSetup setup;
    setup.seed = c.seed;
    setup.settings.map_w = c.w;
    setup.settings.map_h = c.h;
    setup.opponents = c.opponents;
    setup.claim_first_portal = c.claim;
    setup.mission = c.mission;
    setup.campaign = c.campaign;
    const uint64_t steps = c.seconds * 50;
    bm::HeadlessMatchResult last;
    // A mission brings its own map, whatever size the configuration asks for.
    uint64_t map_w = 0, map_h = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bm::HeadlessMatch match = bm::start_headless_match(setup);
        map_w = match.game.map.w;
        map_h = match.game.map.h;
        match.script = bm::opening_script(match.game);
        state.ResumeTiming();
        bm::run_headless_steps(match, steps);
        state.PauseTiming();
        last = bm::headless_result(match);
        state.ResumeTiming();
    }
    const bm::MatchTotals& t = last.totals;
    std::printf("match seed=%" PRIu32 " size=%" PRIu64 "x%" PRIu64 " opponents=%s steps=%" PRIu64
                " hash=0x%016" PRIx64 " gold=%.1f reserve=%.1f mana=%.1f creatures=%" PRIu64 " workers=%" PRIu64
                " heroes=%" PRIu64 " units=%" PRIu64 " room_tiles=%" PRIu64 " masters=%" PRIu64 "\n",
                last.seed, map_w, map_h, last.gate ? "gate" : "rivals", last.steps, last.hash, t.gold, t.reserve, t.mana,
                t.creatures, t.workers, t.heroes, t.units, t.room_tiles, t.masters);
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(steps) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["gold"] = t.gold;
    state.counters["creatures"] = static_cast<double>(t.creatures);
    state.counters["heroes"] = static_cast<double>(t.heroes);
    state.counters["units"] = static_cast<double>(t.units);
}

Config from_environment(const char* text) {
    Config c;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        uint64_t n = std::strtoull(value.c_str(), nullptr, 10);
        if (key == "seed") c.seed = static_cast<uint32_t>(n);
        if (key == "w") c.w = n;
        if (key == "h") c.h = n;
        if (key == "seconds") c.seconds = n;
        if (key == "claim") c.claim = n != 0;
        if (key == "mission") c.mission = n;
        if (key == "campaign") {
            std::optional<std::string> text = bm::read_whole_file(value);
            bm::Result<bm::CampaignDoc> doc = bm::parse_campaign(text ? *text : std::string());
            if (doc) c.campaign = std::move(*doc);
            else std::fprintf(stderr, "BM_MATCH: %s: %s\n", value.c_str(), text ? doc.error().c_str() : "cannot read");
        }
        if (key == "opponents") c.opponents = value == "gate" ? bm::Opponents::Gate
                                              : value == "rivals" ? bm::Opponents::Rivals
                                                                  : bm::Opponents::Any;
    }
    return c;
}

void rival_trial(benchmark::State& state) {
    std::vector<bm::RivalTrialRow> rows;
    for (auto _ : state) {
        rows = bm::play_rival_trials(bm::rival_trial_cases(), std::max(1u, std::thread::hardware_concurrency()));
    }
    std::printf("%s", bm::rival_trial_table(rows).c_str());
    for (const std::string& fault : bm::rival_trial_faults(rows, true)) std::printf("fault: %s\n", fault.c_str());
    state.SetLabel("target: Hard within 30, Medium within 40 game minutes from 128 to 192 tiles (40, 50 at 256)");
}

void add(const std::string& name, Config c) {
    benchmark::RegisterBenchmark(name.c_str(), [c](benchmark::State& s) { play(s, c); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

const bool registered = [] {
    add("Match/64x64/gate/300s", Config{31, 64, 64, bm::Opponents::Gate, 300, true});
    add("Match/128x128/rivals/300s", Config{31, 128, 128, bm::Opponents::Rivals, 300, true});
    add("Match/256x256/rivals/120s", Config{31, 256, 256, bm::Opponents::Rivals, 120, true});
    benchmark::RegisterBenchmark("RivalTrial/table", rival_trial)->Unit(benchmark::kSecond)->Iterations(1);
    if (const char* env = std::getenv("BM_MATCH")) {
        Config c = from_environment(env);
        const std::string what = c.mission ? "mission" + std::to_string(*c.mission)
                                           : std::to_string(c.w) + "x" + std::to_string(c.h) + "/" + opponents_name(c.opponents);
        add("Match/custom/" + what, c);
    }
    return true;
}();

}  // namespace
