// told_language: the language noted for the terminal's lines.
#include "base/told_language.h"

#include <mutex>
#include <string>

#include "base/lang.h"

namespace bm {

namespace {

// Held in storage made before any code runs, so that a line told before the program's statics are
// made (a process started early) finds it too. A language's code is a few letters.
std::mutex told_language_lock;
char told_language[16] = "en";

}  // namespace

void note_told_language(std::string_view code) {
    if (code.size() >= sizeof told_language) return;
    std::lock_guard<std::mutex> guard(told_language_lock);
    code.copy(told_language, code.size());
    told_language[code.size()] = '\0';
}

void select_told_language() {
    std::string code;
    {
        std::lock_guard<std::mutex> guard(told_language_lock);
        code = told_language;
    }
    select_language(code);
}

}  // namespace bm
