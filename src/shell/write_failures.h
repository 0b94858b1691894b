// write_failures: telling the player when a record kept between runs could not be written.
#pragma once

#include <string_view>

#include "base/store.h"
#include "shell/app_state.h"

namespace bm {

// The toast of a kept record whose write failed ("write.autosave" ...), or empty for a store key
// the player is not told about.
std::string_view unkept_record_text_key(std::string_view key);

// Once a frame: a finished write of the autosave, the settings, either progress or the profile
// that failed shows a toast naming the record and the system's reason, once until a write of it
// succeeds again. Failures finished in the same frame share one toast, a line each.
void report_record_writes(AppState& state, KeyValueStore& store);

// Whether a won mission's end screen says its progress could not be stored.
bool is_end_progress_unkept(const AppState& state);

}  // namespace bm
