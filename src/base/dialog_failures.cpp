// dialog_failures: the file dialog's own failures as references to their words.
#include "base/dialog_failures.h"

#include <system_error>

#include "base/lang.h"

namespace bm {

std::string no_start_hook_failure() { return text_ref("file.no_start_hook", {}); }

std::string own_file_unknown_failure() { return text_ref("file.own_file_unknown", {}); }

std::string guard_signal_failure(int signal) { return text_ref("file.guard_signal", {std::to_string(signal)}); }

std::string guard_status_failure(int status) { return text_ref("file.guard_status", {std::to_string(status)}); }

std::string guard_said_failure(const std::string& said) { return text_ref("file.guard_said", {said}); }

// The reason goes as the system words it; the shown text words it again in the player's language.
std::string program_failure(const std::string& program, int err) {
    return text_ref("file.program_failed", {program, std::generic_category().message(err)});
}

}  // namespace bm
