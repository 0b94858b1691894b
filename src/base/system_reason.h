// system_reason: the reason a file could not be read or written, in the player's language.
#pragma once

#include <string>
#include <string_view>

namespace bm {

// The system's reason for the error number `err` in the language shown now: the game's own words
// for the reasons a player meets with files (no permission, not permitted, no space, a read-only
// file system, no such file, a name too long, a folder, a device, a pipe, an input/output error,
// a quota ...), the system's own text for any other.
std::string reason_text(int err);

// The same for a reason already put in words: the system's text of one of those error numbers
// (as strerror gives it, which the writer's reasons are) or one of the writer's own reasons
// becomes the player's language; any other text stays as it is.
std::string reason_text(std::string_view reason);

}  // namespace bm
