// script_trial: puts a saved interpreter state into a small free game and plays it; the fuzz
// harness of the interpreter and its test share it.
#include "campaign/script_trial.h"

#include "campaign/headless_match.h"
#include "script/round_trip.h"
#include "script/script_json.h"

#include <string>

namespace bm {

ScriptTrial play_script_trial(std::string_view bytes, uint64_t steps) {
    auto state = json_read_document<ScriptState>(bytes, [](JsonReader& r, ScriptState& s) { return read_json(r, s); });
    if (!state) return ScriptTrial::Refused;
    HeadlessMatchSetup setup;
    setup.seed = 5;
    setup.settings.map_w = 48;
    setup.settings.map_h = 48;
    HeadlessMatch match = start_headless_match(setup);
    match.game.script = std::move(*state);
    // A script that fills the map with units has shown what it does long before the step limit;
    // playing on only makes one input cost minutes under the sanitizers.
    for (uint64_t n = 0; n < steps && match.game.ents.size() <= trial_unit_limit; ++n) run_headless_steps(match, 1);
    if (!match.game.script) return ScriptTrial::Played;
    JsonWriter w = json_writer(JsonLayout::Compact);
    write_json(w, *match.game.script);
    return round_trip_script_state(w.out) == RoundTrip::Unstable ? ScriptTrial::Unstable : ScriptTrial::Played;
}

}  // namespace bm
