// Benchmark: mission-script interpreter runs: a mission of 16 triggers watching 300 units
// (target: under 0.5 ms a run) and the worst case of 64 threads each spending its 2000 steps
// (target: under 10 ms a run).
#include "model/thread_state.h"
#include "rules/script_run.h"
#include "script/script_state.h"

#include <benchmark/benchmark.h>

namespace bm {
namespace {

Val num(double n) { return Val{val::Num{n}}; }

Game floor_game() {
    Game g;
    g.map.w = 64;
    g.map.h = 64;
    // The tile count must equal w times h, here 4,096, so a change of map size has to change all
    // three numbers.
    g.map.t.assign(64 * 64, Tile{.k = TileKind::Floor, .o = Side::Player});
    return g;
}

ZoneDoc zone(std::string name, std::string shape, float x0, float y0, float x1, float y1) {
    ZoneDoc z;
    z.name = std::move(name);
    z.shape = std::move(shape);
    z.from = MapPoint{x0, y0};
    z.to = MapPoint{x1, y1};
    // The first point doubles as `at`, and the radius is always 6, so the circle "b" can pass 0, 0
    // for its second point.
    z.at = MapPoint{x0, y0};
    z.radius = 6.0f;
    return z;
}

void BM_ScriptRunSixteenTriggers(benchmark::State& state) {
    // Must match the 64 x 64 of floor_game, and stays in scope so that it covers the untimed first
    // run as well as the timed ones.
    ScopedMapSize size(64, 64);
    Game g = floor_game();
    // Both coordinates depend only on i % 60, so the 300 units stand on 60 spots, five to a spot:
    // units 1 and 61 are both at 1.5, 13.5.
    for (uint32_t i = 0; i < 300; ++i) {
        Ent e;
        e.id = g.next_id++;
        e.kind = static_cast<UnitKind>(i % 26);
        e.hero = i % 7 == 0;
        e.x = 0.5f + static_cast<float>(i % 60);
        e.y = 0.5f + static_cast<float>((i * 13) % 60);
        g.ents.push_back(e);
    }
    std::vector<ZoneDoc> zones = {zone("a", "rect", 4, 4, 20, 20), zone("b", "circle", 30, 30, 0, 0),
                                  zone("c", "line", 0, 32, 63, 32), zone("d", "rect", 40, 0, 63, 20)};
    MissionScripts s;
    auto add = [&](TriggerKind k) {
        TriggerDoc t;
        t.name = "t" + std::to_string(s.triggers.size());
        t.kind = std::move(k);
        t.once = false;
        t.script = {Block{block::AddVar{"n", num(1)}}};
        s.triggers.push_back(std::move(t));
    };
    // Three zones with three triggers each make nine, and the seven added below bring the total to
    // 16. The line zone "c" is left to LineCross.
    for (const char* z : {"a", "b", "d"}) {
        add(TriggerKind{trigger::ZoneEnter{z, -1, ""}});
        add(TriggerKind{trigger::ZoneLeave{z, 1, ""}});
        add(TriggerKind{trigger::ZoneCount{z, 0, "ogre", ">=", 2}});
    }
    add(TriggerKind{trigger::LineCross{"c", -1, ""}});
    add(TriggerKind{trigger::ZoneClaimed{"a"}});
    add(TriggerKind{trigger::ZoneDug{"d"}});
    add(TriggerKind{trigger::UnitDies{-1, "", ""}});
    add(TriggerKind{trigger::Value{"creatures", "", ">", 10}});
    add(TriggerKind{trigger::Timer{1.0, true}});
    add(TriggerKind{trigger::RoomBuilt{""}});
    g.script = make_script_state(s, zones, 0, 1);
    g.tick = 5;
    run_mission_script(g);  // the first run takes the first snapshot
    // Picks which tenth of the units moves: pass 3 moves units 3, 13 and so on to 293. Each moved
    // unit lands on the other side of y = 32, the row of line "c", so the zone triggers keep
    // getting changes to look at.
    uint64_t n = 0;
    for (auto _ : state) {
        // A few units walk so that zones are entered, left and crossed.
        for (size_t i = n % 10; i < g.ents.size(); i += 10) g.ents[i].y = g.ents[i].y > 32.0f ? 31.0f : 33.0f;
        // Five ticks go with 0.1 s, the pace of 50 steps a second.
        g.tick += 5;
        g.time += 0.1f;
        run_mission_script(g);
        benchmark::DoNotOptimize(g.script->threads.size());
        ++n;
    }
    state.SetLabel("target: under 0.5 ms a run");
}
BENCHMARK(BM_ScriptRunSixteenTriggers)->Unit(benchmark::kMicrosecond);

void BM_ScriptRunBusiestThreads(benchmark::State& state) {
    ScopedMapSize size(64, 64);
    Game g = floor_game();
    // The body only ever adds 1 to x, so `x < -1` does not come true. From x = 6 on, the If also
    // copies x into y.
    MissionScripts s;
    // A loop that never ends: every step evaluates a comparison or adds to a variable.
    s.start = {Block{block::Until{Val{val::Cmp{"<", Val{val::Var{"x"}}, num(-1)}},
                                  {Block{block::AddVar{"x", num(1)}},
                                   Block{block::If{Val{val::Cmp{">", Val{val::Var{"x"}}, num(5)}},
                                                   {Block{block::SetVar{"y", Val{val::Var{"x"}}}}}, {}}}}}}};
    ScriptState st = make_script_state(s, {}, 0, 1);
    // Set by hand, as the threads are pushed below: `next_second` lies far beyond a clock that
    // gains 0.1 a pass.
    st.started = true;
    st.next_second = 1e9f;
    for (int i = 0; i < 64; ++i) st.threads.push_back(Thread{ThreadSrc{ThreadSrcKind::Start, 0}, {Frame{}}, 0.0f, {}});
    g.script = std::move(st);
    for (auto _ : state) {
        g.tick += 5;
        g.time += 0.1f;
        run_mission_script(g);
        benchmark::DoNotOptimize(g.script->vars.size());
    }
    // Read after the runs: a count below 64 would show that threads had ended and the load was not
    // the intended worst case.
    state.counters["threads"] = static_cast<double>(g.script->threads.size());
    state.SetLabel("target: under 10 ms a run");
}
BENCHMARK(BM_ScriptRunBusiestThreads)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bm
