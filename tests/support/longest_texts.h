// longest_texts: the thread's English texts replaced, for the life of a test, by each key's
// longest translation among the built-in languages (counted in characters), so that a layout is
// tried with the widest words any language gives it.
#pragma once

#include <string>
#include <utility>

#include "base/lang.h"
#include "base/utf8.h"

namespace bm::test {

class LongestTexts {
public:
    LongestTexts() {
        LanguageCatalogue& c = thread_catalogue();
        saved_current_ = c.current;
        saved_ = c.languages.front().texts;
        TextMap longest = saved_;
        for (const Language& language : c.languages)
            for (const auto& [key, text] : language.texts) {
                auto [it, added] = longest.emplace(key, text);
                if (!added && code_point_count(text) > code_point_count(it->second)) it->second = text;
            }
        c.languages.front().texts = std::move(longest);
        c.current = 0;
    }
    ~LongestTexts() {
        LanguageCatalogue& c = thread_catalogue();
        c.languages.front().texts = std::move(saved_);
        c.current = saved_current_;
    }
    LongestTexts(const LongestTexts&) = delete;
    LongestTexts& operator=(const LongestTexts&) = delete;

private:
    TextMap saved_;
    size_t saved_current_ = 0;
};

}  // namespace bm::test
