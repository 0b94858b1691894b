// Tests for the base64 codec: canonical encoding, lenient padding, strict alphabet.
#include "base/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bm {
namespace {

// Pins the codec from both sides: fixed vectors for the encoder, tables of accepted and refused
// text for the decoder, then a round trip that ties the two together. The decoder tests tell an
// empty result, which is success, from no result, which is refusal.
std::vector<uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, EncodesCanonically) {
    EXPECT_EQ(base64_encode(bytes_of("")), "");
    EXPECT_EQ(base64_encode(bytes_of("f")), "Zg==");
    EXPECT_EQ(base64_encode(bytes_of("fo")), "Zm8=");
    EXPECT_EQ(base64_encode(bytes_of("foo")), "Zm9v");
    EXPECT_EQ(base64_encode(bytes_of("foobar")), "Zm9vYmFy");
    // The bits regroup as 62, 63, 62, 63, so both symbols outside the letters and digits appear.
    EXPECT_EQ(base64_encode(std::vector<uint8_t>{0xFB, 0xFF, 0xBF}), "+/+/");
}

TEST(Base64, DecodesLenientPadding) {
    struct Case {
        const char* text;
        const char* bytes;
    };
    const Case cases[] = {
        {"", ""},
        {"====", ""},
        {"=", ""},
        {"Zg==", "f"},
        {"Zg=", "f"},
        {"Zg", "f"},
        {"Zg=====", "f"},
        {"Zh==", "f"},     // non-zero unused low bits are ignored
        {"Zg==Zg==", "f\x06`"},  // inner padding is dropped before grouping
        {"Z=m=9=v", "foo"},
        {"Zm9vY", "foo"},  // a last group of one character gives nothing
        {"Zm9vYmFy", "foobar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto out = base64_decode(c.text);
        // Stops here on refusal, since the next line dereferences the result.
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(std::string(out->begin(), out->end()), c.bytes);
    }
}

TEST(Base64, RefusesBytesOutsideTheAlphabet) {
    for (const char* text : {"Zm9v YmFy", "Zm9v\nYmFy", "Zm9v\t", "Zm-v", "Zm_v", "Zm9vY!",
                             "Zm9v\xc3\xa9", "Zm9vYmF\x80"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(base64_decode(text).has_value());
    }
    // The explicit length keeps the zero byte in the input; as a plain C string it would end at
    // "Zm".
    EXPECT_FALSE(base64_decode(std::string_view("Zm\0v", 4)).has_value());
}

TEST(Base64, EveryByteSequenceRoundTrips) {
    std::vector<uint8_t> data;
    for (int n = 0; n < 300; ++n) {
        // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
        EXPECT_EQ(base64_encode(data).size(), (data.size() + 2) / 3 * 4);
        auto back = base64_decode(base64_encode(data));
        ASSERT_TRUE(back.has_value());
        ASSERT_EQ(*back, data) << n;
        // 37 is odd, so 256 successive steps produce every byte value once.
        data.push_back(static_cast<uint8_t>(n * 37 + 11));
    }
}

}  // namespace
}  // namespace bm
