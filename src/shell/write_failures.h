// write_failures: telling the player when a record kept between runs could not be written.
#pragma once

#include <string_view>

#include "base/store.h"
#include "shell/app_state.h"

namespace bm {

// The toast of a kept record whose write failed ("write.autosave" ...), or empty for a store key
// the player is not told about.
std::string_view unkept_record_text_key(std::string_view key);

// Real seconds between two looks at the records still owed to the disk.
inline constexpr double record_look_period = 1.0;

// Once a frame, after the frame's writes: a finished write of the autosave, the settings, either
// progress or the profile that failed raises a toast naming the record and the system's reason,
// once until a write of it is on the disk (any other record is told on the terminal alone). Failures
// finished in the same frame share one toast, a line each. When the write lands, the failure's line
// goes from the toasts; one the player was shown is answered by a notice that the record is stored
// now. Once a look, every record whose newest
// write failed is written again (write_held_records), and the title's Continue knows whether the
// autosave it goes on with is on the disk. Also follows the write of a win settled in this frame
// until it is known how it went (`end_progress_write`), and tells on the terminal the records set
// aside because they could not be read.
void report_record_writes(AppState& state, KeyValueStore& store);

// Whether a won mission's end screen says its progress could not be stored: only once this
// win's own write is known to have failed, whatever an earlier write of the record did.
bool is_end_progress_unkept(const AppState& state);

}  // namespace bm
