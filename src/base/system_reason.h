// system_reason: the reason a file could not be read or written, in the player's language.
#pragma once

#include <string>
#include <string_view>

namespace bm {

// The game's own reasons a write fails with, which no error number gives; reason_text words each
// in the player's language.
// The system takes none of a write's bytes.
inline constexpr std::string_view no_progress_reason = "write made no progress";
// Every name a file may take (numbered, or a kept text's changed names) is taken.
inline constexpr std::string_view every_name_taken_reason = "every name is taken";
// A write queued once the game has begun to end.
inline constexpr const char* writer_closed_reason = "the game is ending";

// The system's reason for the error number `err` in the language shown now: the game's own words
// for the reasons a player meets with files (no permission, not permitted, no space, a read-only
// file system, no such file, a name too long, a folder, a device, a pipe, an input/output error,
// a quota ...); any other in a sentence of that language with the system's own text after it.
std::string reason_text(int err);

// The same for a reason already put in words: the system's text of an error number (as strerror
// gives it, which the writer's reasons are), one of the writer's own reasons, or one of the file
// dialog's failures (dialog_failures.h) becomes the player's language; any other text stays as
// it is.
std::string reason_text(std::string_view reason);

}  // namespace bm
