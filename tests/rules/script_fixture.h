// script_fixture: short builders of script values, statements and zones for the interpreter tests.
#pragma once

#include "model/script_records.h"
#include "script/script_state.h"
#include "rules/script_run.h"
#include "rules_fixture.h"

#include <string>
#include <vector>

namespace bm::test {

inline Val num(double n) { return Val{val::Num{n}}; }
inline Val var(std::string name) { return Val{val::Var{std::move(name)}}; }
// The operator text goes through unchecked, so tests can pass unknown operators and see how the
// evaluator falls back.
inline Val math(std::string op, Val a, Val b) { return Val{val::Math{std::move(op), std::move(a), std::move(b)}}; }
inline Val cmp(std::string op, Val a, Val b) { return Val{val::Cmp{std::move(op), std::move(a), std::move(b)}}; }
inline Val random_between(Val a, Val b) { return Val{val::Random{std::move(a), std::move(b)}}; }

inline Block set_var(std::string name, Val v) { return Block{block::SetVar{std::move(name), std::move(v)}}; }
inline Block add_var(std::string name, Val v) { return Block{block::AddVar{std::move(name), std::move(v)}}; }
inline Block message(std::string text) { return Block{block::Message{std::move(text)}}; }
// Wait holds a value tree and not a plain number, hence the num wrapper; repeat wraps its count
// the same way.
inline Block wait_for(double secs) { return Block{block::Wait{num(secs)}}; }
inline Block repeat(double times, std::vector<Block> body) { return Block{block::Repeat{num(times), std::move(body)}}; }

inline ZoneDoc rect_zone(std::string name, float x0, float y0, float x1, float y1) {
    ZoneDoc z;
    z.name = std::move(name);
    z.shape = "rect";
    z.from = MapPoint{x0, y0};
    z.to = MapPoint{x1, y1};
    return z;
}

// Without a radius the field stays empty, which leaves the size to the code that reads the zone.
inline ZoneDoc circle_zone(std::string name, float x, float y, std::optional<float> radius = {}) {
    ZoneDoc z;
    z.name = std::move(name);
    z.shape = "circle";
    z.at = MapPoint{x, y};
    z.radius = radius;
    return z;
}

// A line uses the same two end points as a rectangle, so only the shape name has to change.
inline ZoneDoc line_zone(std::string name, float x0, float y0, float x1, float y1) {
    ZoneDoc z = rect_zone(std::move(name), x0, y0, x1, y1);
    z.shape = "line";
    return z;
}

// Triggers fire once by default; a test that counts repeated firings must pass false for `once`.
inline TriggerDoc trigger_doc(std::string name, TriggerKind kind, std::vector<Block> script = {}, bool once = true) {
    TriggerDoc t;
    t.name = std::move(name);
    t.kind = std::move(kind);
    t.once = once;
    t.script = std::move(script);
    return t;
}

// A match of Floor tiles owned by the player holding a fresh script state.
struct ScriptMatch : Match {
    // The Match base is built first, so the map and its size are in place before the script state
    // is made. The script state lives inside `game`, and script() dereferences it without a check,
    // so it must not be called after game.script is emptied.
    explicit ScriptMatch(MissionScripts scripts, std::vector<ZoneDoc> zones = {}, uint64_t size = 64)
        : Match(size, size) {
        game.script = make_script_state(scripts, zones, 0, 1);
    }
    ScriptState& script() { return *game.script; }

    // Advances the clock as the step driver does, running the interpreter every tick.
    void ticks(uint64_t n) {
        // The tick counter advances even when the match is paused or over, but time moves only
        // while it runs. Five ticks make 0.1 seconds of match time.
        for (uint64_t i = 0; i < n; ++i) {
            game.tick += 1;
            if (game.state == 0 && !game.paused) game.time += 0.02f;
            run_mission_script(game);
        }
    }
    // Runs straight to the next run of the interpreter.
    void next_run() {
        // The loop body comes first so that a call made on a multiple of five still moves on: from
        // tick 5 it stops at tick 10, not at 5.
        do ticks(1);
        while (game.tick % 5 != 0);
    }
};

}  // namespace bm::test
