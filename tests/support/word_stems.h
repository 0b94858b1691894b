// word_stems: whether a translated text holds the words a test looks for, compared in lower case.
#pragma once

#include <string>
#include <string_view>

#include "base/unicode_text.h"

namespace bm::test {

// `stems` is parts joined with "&", each part alternatives joined with "|": the text holds every
// part, each by at least one of its alternatives.
inline bool holds_stems(const std::string& text, std::string_view stems) {
    const std::string lower = unicode_lower(text);
    const auto holds_one_of = [&](std::string_view alternatives) {
        size_t start = 0;
        while (true) {
            const size_t bar = alternatives.find('|', start);
            const std::string_view one =
                alternatives.substr(start, bar == std::string_view::npos ? bar : bar - start);
            if (lower.find(unicode_lower(one)) != std::string::npos) return true;
            if (bar == std::string_view::npos) return false;
            start = bar + 1;
        }
    };
    size_t start = 0;
    while (true) {
        const size_t amp = stems.find('&', start);
        if (!holds_one_of(stems.substr(start, amp == std::string_view::npos ? amp : amp - start))) return false;
        if (amp == std::string_view::npos) return true;
        start = amp + 1;
    }
}

}  // namespace bm::test
