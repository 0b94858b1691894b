// short_text: a text shortened with "…" to a number of characters, cut between words.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bm {

// `text` when it takes at most `chars` character cells; otherwise shortened to end in "…" within
// `chars`, cut at the last space that leaves a word whole (mid-word only when one word is too
// long), with no space, comma or opening bracket before the "…". Zero characters give an empty
// text. Default_Ignorable characters take no cell and are left out of a shortened text.
std::string shorten_text(std::string_view text, size_t chars);

// `text` when it takes at most `chars` cells; otherwise shortened so that `kept`, a part of it that
// is its point (a count, a name), stays whole and in its place: the words after it are shortened
// with "…" first ("3 hiba…"), then those before it ("Probleme… 12"), each cut with its mark. A
// room too narrow for that shows `kept` after the mark of the words cut before it ("…ρουμπινιού")
// where the mark fits, else alone, itself shortened if need be; a text without `kept` is
// shortened as shorten_text does.
std::string shorten_keeping(std::string_view text, std::string_view kept, size_t chars);

// `text` drawn from `x` on a row whose next element (a key, a value, a button) begins at
// `next_x`, in cells `cell` wide: whole when it ends at least one empty cell before `next_x`,
// else shortened with "…" so that it does. Nothing when there is no room for that.
std::string shorten_before(std::string_view text, float x, float next_x, float cell);

}  // namespace bm
