// Tests of Unicode white space trimming, hidden characters and lossy UTF-8.
#include "base/unicode_text.h"

#include <gtest/gtest.h>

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

TEST(UnicodeText, LossyUtf8ReplacesEachBadSequence) {
    EXPECT_EQ(utf8_lossy("a\xff" "b\xc3"), "a\xef\xbf\xbd" "b\xef\xbf\xbd");
    EXPECT_EQ(utf8_lossy("\xc3\xa9t\xc3\xa9"), "\xc3\xa9t\xc3\xa9");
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
