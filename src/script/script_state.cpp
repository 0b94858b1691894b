// script_state: making a mission's interpreter state, and keeping a loaded one runnable.
#include "script/script_state.h"

#include <algorithm>
#include <limits>

namespace bm {

namespace {

// Builds the interpreter state a mission starts with and brings a loaded one back into a
// consistent shape. Entry i of each per-trigger list belongs to trigger i, which fit_trigger_lists
// upholds by resizing all five lists to the trigger count. Threads with a malformed frame path are
// removed whole instead of being repaired.
constexpr uint8_t loop_until = 2;
constexpr uint8_t loop_do_until = 3;

}  // namespace

uint32_t script_rng_seed(uint64_t mission_index, uint32_t run_seed) {
    const uint32_t index = static_cast<uint32_t>(mission_index);
    // Mission 2 with run seed 0 gives 81006, and the low bit makes it 81007.
    return (40503u * index + 2654435761u * run_seed) | 1u;
}

bool has_block_scripts(const MissionScripts& s) {
    return !s.start.empty() || !s.victory.empty() || !s.defeat.empty() || !s.tick.empty() || !s.triggers.empty();
}

ScriptState make_script_state(const MissionScripts& scripts, const std::vector<ZoneDoc>& zones,
                              uint64_t mission_index, uint32_t run_seed) {
    ScriptState s;
    s.scripts = scripts;
    s.zones = zones;
    for (const TriggerDoc& t : scripts.triggers) s.enabled.push_back(t.enabled);
    // Runs after the loop: `enabled` is already full by then, so only the other four lists get
    // padded.
    fit_trigger_lists(s);
    s.rng.state = script_rng_seed(mission_index, run_seed);
    return s;
}

void fit_trigger_lists(ScriptState& s) {
    const size_t n = s.scripts.triggers.size();
    s.enabled.resize(n, false);
    s.done.resize(n, false);
    s.inside.resize(n);
    s.sides.resize(n);
    s.last.resize(n, std::numeric_limits<double>::quiet_NaN());
}

bool is_runnable_thread(const Thread& t) {
    for (const Frame& f : t.frames) {
        if (f.lp.size() % 2 != 0) return false;
        if ((f.loop_kind == loop_until || f.loop_kind == loop_do_until) && f.lp.empty()) return false;
    }
    return true;
}

void drop_unrunnable_threads(ScriptState& s) {
    std::erase_if(s.threads, [](const Thread& t) { return !is_runnable_thread(t); });
}

}  // namespace bm
