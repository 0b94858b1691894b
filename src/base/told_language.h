// told_language: the language a line on the terminal is told in, whichever thread tells it.
#pragma once

#include <string_view>

namespace bm {

// The language the player chose, noted by the frame's thread after each frame, so that a line
// another thread tells on the terminal (the display's handlers, the file dialog's) is in it too.
void note_told_language(std::string_view code);
// Makes the noted language (English until one is noted) current on the calling thread.
void select_told_language();

}  // namespace bm
