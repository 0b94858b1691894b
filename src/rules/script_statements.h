// script_statements: what a mission-script statement does to the match, and script texts in the
// message log.
#pragma once

#include "model/game.h"
#include "model/script_records.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

// The text with every "{name}" of a variable replaced by its value: whole values as integers,
// others with one decimal (the value times ten rounded half away from zero, so 0.25 gives 0.3).
std::string fill_script_vars(std::string_view text, const std::map<std::string, double>& vars);

// Appends (time, text) to the script log, which keeps the newest 60.
void append_script_log(ScriptState& state, float time, std::string text);

// Carries out one statement that is not a control statement (If, Repeat, Until, DoUntil and
// Wait belong to the thread runner and do nothing here).
void run_statement(Game& game, ScriptState& state, const Block& block, const EventInfo& ev);

}  // namespace bm
