// short_text: a text shortened with "…" to a number of characters, cut between words.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bm {

// `text` when it has at most `chars` characters; otherwise shortened to end in "…" within
// `chars`, cut at the last space that leaves a word whole (mid-word only when one word is too
// long), with no space, comma or opening bracket before the "…". Zero characters give an empty
// text.
std::string shorten_text(std::string_view text, size_t chars);

}  // namespace bm
