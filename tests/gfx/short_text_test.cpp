// Tests of shortening a text to its room with an ellipsis.
#include "gfx/short_text.h"

#include <gtest/gtest.h>

#include <string>

#include "base/unicode_text.h"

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
        {"A\uFE0FB", 2, "A\uFE0FB"},                  // the selector takes no cell
        {"ab\u200Bcd\u200B ef", 7, "ab\u200Bcd\u200B ef"},  // seven cells, nine characters
        {"Gold\u200D\u200D mine deep", 10, "Gold mine…"},  // a cut text leaves them out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string shown = shorten_text(c.text, c.chars);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(text_cells(shown), c.chars);
    }
}

// The part that is the text's point (a trigger's name, a count) stays whole while it fits; the
// words around it give way first.
TEST(ShortenText, KeepingItsPoint) {
    struct Case {
        const char* text;
        const char* kept;
        size_t chars;
        const char* shown;
    };
    const Case cases[] = {
        {"Trigger: vault", "vault", 14, "Trigger: vault"},             // fits: unchanged
        {"Trigger: vault", "vault", 11, "Trig… vault"},
        {"Probleme gefunden: 12", "12", 12, "Probleme… 12"},
        {"Trigger: the old vault", "the old vault", 13, "the old vault"},  // no room for a word before it
        {"Trigger: the old vault", "the old vault", 9, "the old…"},        // nor for itself
        {"Problems: 12", "7", 8, "Problem…"},                               // not in the text
        // A figure that leads keeps its place before the noun it counts, with no space before it.
        {"3 hiba (pirossal)", "3", 16, "3 hiba…"},
        {"3 hiba (pirossal)", "3", 6, "3 hib…"},
        {"12 hiba (pirossal)", "12", 4, "12 …"},
        // One in the middle: the words after it give way first, then those before it.
        {"Problémů: 3 (červeně)", "3", 16, "Problémů: 3 (če…"},
        {"Problémů: 3 (červeně)", "3", 13, "Problémů: 3 …"},
        {"Problémů: 3 (červeně)", "3", 12, "Problém… 3 …"},
        {"Problémů: 3 (červeně)", "3", 5, "…3 …"},
        // Words cut before the kept part leave their mark where it fits.
        {"Φλέβα ρουμπινιού", "ρουμπινιού", 11, "…ρουμπινιού"},
        {"Φλέβα ρουμπινιού", "ρουμπινιού", 10, "ρουμπινιού"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string shown = shorten_keeping(c.text, c.kept, c.chars);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(text_cells(shown), c.chars);
        EXPECT_NE(shown.front(), ' ');
        // Wherever the text holds the kept part and the room holds it and a mark, it stays whole.
        if (std::string(c.text).find(c.kept) != std::string::npos && text_cells(c.kept) + 2 <= c.chars) {
            EXPECT_NE(shown.find(c.kept), std::string::npos) << "the kept part is cut";
        }
    }
}

// Drawn from x with the next element of its row at next_x, a text ends a clear cell before it.
TEST(ShortenText, BeforeTheNextElementAnEmptyCellStays) {
    struct Case {
        const char* text;
        float x, next_x, cell;
        const char* shown;
    };
    const Case cases[] = {
        {"Rune tower", 0, 132, 12, "Rune tower"},        // 10 cells and one clear of 11
        {"Rune tower", 0, 131, 12, "Rune…"},             // a pixel short of that
        {"Rune tower", 6, 138, 12, "Rune tower"},        // from x, not from 0
        {"Rune smithy", 6, 138, 12, "Rune…"},            // never touching the next: "Rune smith[N]"
        {"abc", 0, 24, 12, "\u2026"},                    // one cell and the clear one
        {"abc", 0, 12, 12, ""},                          // no room but the clear cell
        {"abc", 0, 24, 0, ""},                           // no cell size, no text
        {"Rune tower", 3.5f, 135.5f, 12, "Rune tower"},  // positions that are sums of scaled cells
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.x << ".." << c.next_x);
        EXPECT_EQ(shorten_before(c.text, c.x, c.next_x, c.cell), c.shown);
    }
}

}  // namespace
}  // namespace bm
