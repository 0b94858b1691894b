// script_eval: the value of a mission-script expression in the running match.
#pragma once

#include "model/game.h"
#include "model/script_records.h"

#include <cstdint>
#include <string_view>

namespace bm {

// Always finite (a result that is not is 0.0); truth is 1.0 / 0.0. Only Random changes the
// state, advancing its rng. `event_kind` is the thread's event unit kind, 255 for none.
double eval_val(const Game& game, ScriptState& state, const Val& value, uint8_t event_kind);

// A script's side and kind filter of units: side < 0 any, a hero counting as side 1; an empty
// kind any, a name no unit kind has none.
struct UnitFilter {
    int32_t side = -1;
    bool any_kind = true;
    uint8_t kind = 255;
};

UnitFilter make_unit_filter(int32_t side, std::string_view kind);
bool unit_passes(const Ent& unit, const UnitFilter& filter);

// "x op n" of the count and value conditions: <=, ==, =, !=, >, <, anything else >=.
bool script_compare(double x, std::string_view op, double n);

// Weather code of a script's weather name, exact: fair 0, rain 1, fog 2, storm 3; -1 otherwise.
int script_weather_code(std::string_view kind);

}  // namespace bm
