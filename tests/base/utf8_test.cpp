// Tests of the UTF-8 walker.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bm {
namespace {

// Walks whole strings with next_code_point and compares the result with code points written out by
// hand, then checks counting, prefixes and encoding on short texts. decode has no step of its own:
// the loop ends because each call must move pos forward, even on a bad byte.
std::vector<uint32_t> decode(std::string_view text) {
    std::vector<uint32_t> out;
    for (size_t pos = 0; pos < text.size();) out.push_back(next_code_point(text, pos));
    return out;
}

TEST(Utf8, DecodesAndMarksEachBadSequenceOnce) {
    const uint32_t bad = bad_code_point;
    struct Case {
        std::string text;
        std::vector<uint32_t> code_points;
    };
    // A sequence that starts well and breaks off takes one mark, but a byte that cannot follow its
    // lead is marked apart: 80 may not follow E0, so E0 80 80 gives three.
    const Case cases[] = {
        {"a\u00E9\u20AC\U0001F600", {'a', 0xE9, 0x20AC, 0x1F600}},
        {"\x80", {bad}},
        {"\xC3", {bad}},
        {"\xC3x", {bad, 'x'}},
        {"\xE2\x82", {bad}},            // cut short: one mark for the two bytes
        {"\xE2\x82\xE2\x82\xAC", {bad, 0x20AC}},
        {"\xC0\x80", {bad, bad}},       // overlong NUL
        {"\xE0\x80\x80", {bad, bad, bad}},
        {"\xED\xA0\x80", {bad, bad, bad}},  // a surrogate
        {"\xF4\x90\x80\x80", {bad, bad, bad, bad}},
        {"\xF0\x9F\x98", {bad}},
        {"\xFF", {bad}},
        {"\xF4\x8F\xBF\xBF", {0x10FFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decode(c.text), c.code_points);
        EXPECT_EQ(code_point_count(c.text), c.code_points.size());
    }
}

TEST(Utf8, PrefixesAndEncoding) {
    // Counted in code points: the two-byte first letter and b make three bytes.
    EXPECT_EQ(code_point_prefix("\u00FCber", 2), "\u00FCb");
    EXPECT_EQ(code_point_prefix("ab", 5), "ab");
    EXPECT_EQ(code_point_prefix("ab", 0), "");
    std::string out;
    // One code point for each encoded length, from one byte to four.
    for (uint32_t cp : {0x41u, 0xE9u, 0x2026u, 0x1F600u}) append_code_point(out, cp);
    EXPECT_EQ(out, "A\u00E9\u2026\U0001F600");
}

}  // namespace
}  // namespace bm
