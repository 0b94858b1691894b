// Tests of shortening a text to its room with an ellipsis.
#include "gfx/short_text.h"

#include <gtest/gtest.h>

#include <string>

#include "base/utf8.h"

namespace bm {
namespace {

TEST(ShortenText, CutsBetweenWordsAndMarksTheCut) {
    struct Case {
        const char* text;
        size_t chars;
        const char* shown;
    };
    const Case cases[] = {
        {"Automatic (Off)", 15, "Automatic (Off)"},      // fits: unchanged
        {"Automatic (Off)", 13, "Automatic…"},           // no bracket left open before the cut
        {"Automatisch (Aus)", 13, "Automatisch…"},
        {"Survive waves 12, Loot gold 3000", 30, "Survive waves 12, Loot gold…"},  // never "gold 3"
        {"one two", 4, "one…"},                          // the cut falls on the space
        {"Überschrift", 6, "Übers…"},                    // one long word is cut inside it
        {"abc", 0, ""},
        {"abc", 1, "…"},
        {"", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string shown = shorten_text(c.text, c.chars);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(code_point_count(shown), c.chars);
    }
}

}  // namespace
}  // namespace bm
