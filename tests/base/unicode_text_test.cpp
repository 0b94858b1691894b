// Tests of Unicode white space trimming, hidden characters and lossy UTF-8.
#include "base/unicode_text.h"

#include <gtest/gtest.h>

#include <utility>

#include "base/utf8.h"

namespace bm {
namespace {

TEST(UnicodeText, TrimsUnicodeWhiteSpaceOnly) {
    EXPECT_EQ(trim_unicode_space("  a b\t\n"), "a b");
    EXPECT_EQ(trim_unicode_space("\xe3\x80\x80x\xe2\x80\xa9"), "x");     // U+3000, U+2029
    EXPECT_EQ(trim_unicode_space("\xe2\x80\x8bx"), "\xe2\x80\x8bx");      // U+200B is no space
    EXPECT_EQ(trim_unicode_space(" \xff "), "\xff");                      // a bad byte stays
    EXPECT_EQ(trim_unicode_space("\xc2\xa0 \t"), "");
}

TEST(UnicodeText, HiddenCharactersByCategoryAndDefaultIgnorable) {
    // The last six are default ignorable though they are letters or marks: fillers and variation
    // selectors.
    for (uint32_t c : {0x0u, 0x1fu, 0x7fu, 0xa0u, 0xadu, 0x200bu, 0x2028u, 0x3000u, 0xe000u,
                       0x378u, 0x10ffffu, 0x34fu, 0x115fu, 0x3164u, 0xfe0fu, 0xffa0u, 0xe0100u}) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(is_hidden_code_point(c));
    }
    for (uint32_t c : {0x20u, 0x41u, 0xe9u, 0x4e2du, 0x1f600u, 0x3163u, 0x1161u}) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(is_hidden_code_point(c));
    }
}

// Unicode's Default_Ignorable_Code_Point ranges (DerivedCoreProperties, Unicode 15.0), checked
// at both ends and just outside them: the neighbours are letters, marks or other format
// characters that a renderer does show (or that the font shows as "?").
TEST(UnicodeText, DefaultIgnorableCharactersAreExactlyUnicodesRanges) {
    const std::pair<uint32_t, uint32_t> ranges[] = {
        {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C}, {0x115F, 0x1160},   {0x17B4, 0x17B5},
        {0x180B, 0x180F}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F},   {0x3164, 0x3164},
        {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8},   {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    for (const auto& [first, last] : ranges) {
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << first << "..U+" << last);
        EXPECT_TRUE(is_default_ignorable(first));
        EXPECT_TRUE(is_default_ignorable(last));
        EXPECT_FALSE(is_default_ignorable(first - 1));
        EXPECT_FALSE(is_default_ignorable(last + 1));
        // What is ignorable is also hidden, so that file names leave it out.
        for (uint32_t c = first; c <= last; ++c) EXPECT_TRUE(is_hidden_code_point(c)) << std::hex << c;
    }
    for (uint32_t c : {0x20u, 0x41u, 0xA0u, 0x3A9u, 0x2026u, 0xFFFDu, bad_code_point}) EXPECT_FALSE(is_default_ignorable(c));
}

TEST(UnicodeText, TextCellsLeaveOutTheInvisible) {
    struct Case {
        const char* text;
        size_t cells;
        size_t prefix_cells;  // asked of text_cells_prefix
        const char* prefix;
    };
    const Case cases[] = {
        {"", 0, 3, ""},
        {"abc", 3, 2, "ab"},
        {"A\xEF\xB8\x8F" "B", 2, 1, "A\xEF\xB8\x8F"},           // the selector goes with its letter
        {"A\xE2\x80\x8D\xE2\x80\x8D" "BC", 3, 2, "A\xE2\x80\x8D\xE2\x80\x8D" "B"},  // two joiners
        {"\xEF\xB8\x8F\xEF\xB8\x8F", 0, 0, "\xEF\xB8\x8F\xEF\xB8\x8F"},  // nothing to see at all
        {"\xE2\x81\xA0" "ab", 2, 0, "\xE2\x81\xA0"},             // a word joiner first
        {"\xC3\xA9t\xC3\xA9", 3, 2, "\xC3\xA9t"},
        {"a\xFF" "b", 3, 2, "a\xFF"},                               // a bad byte shows, as "?"
        {"ab", 2, 9, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text_cells(c.text), c.cells);
        EXPECT_EQ(text_cells_prefix(c.text, c.prefix_cells), c.prefix);
    }
}

}  // namespace
}  // namespace bm

namespace bm {
namespace {

TEST(UnicodeLower, LatinGreekAndCyrillic) {
    const std::pair<const char*, const char*> cases[] = {
        {"KillAll", "killall"},
        {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"},                      // ÉTÉ -> été
        {"\xC3\x97", "\xC3\x97"},                                        // the multiplication sign stays
        {"\xC5\xA0\xC5\xBD", "\xC5\xA1\xC5\xBE"},                        // ŠŽ -> šž
        {"\xCE\xA3\xCE\x86", "\xCF\x83\xCE\xAC"},                        // ΣΆ -> σά
        {"\xD0\x9F\xD0\x81", "\xD0\xBF\xD1\x91"},                        // ПЁ -> пё
        {"\xC8\x98", "\xC8\x99"},                                        // Ș -> ș
        {"\xC7\x84\xC7\x85\xC7\x8A", "\xC7\x86\xC7\x86\xC7\x8C"},          // ǄǅǊ -> ǆǆǌ
        {"a\xFF" "B", "a\xFF" "b"},                                      // a bad byte is kept
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(unicode_lower(in), out);
    }
}

}  // namespace
}  // namespace bm
