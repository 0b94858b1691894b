// base64: the standard base64 alphabet with `=` padding, for the packed texts inside saved games.
#include "base/base64.h"

#include <array>
#include <cstring>

namespace bm {

namespace {

// A character's index here is its six-bit value; both lookup tables are built from this string, so
// encoding and decoding stay in step.
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Real values end at 63, so 0xFF can never be mistaken for one.
constexpr uint8_t not_alphabet = 0xFF;

constexpr std::array<uint8_t, 256> decode_table() {
    std::array<uint8_t, 256> t{};
    for (auto& v : t) v = not_alphabet;
    for (uint8_t i = 0; i < 64; ++i) t[static_cast<uint8_t>(alphabet[i])] = i;
    return t;
}

constexpr std::array<uint8_t, 256> table = decode_table();

// The two characters of every 12-bit group: half as many look-ups as one character at a time.
constexpr std::array<std::array<char, 2>, 4096> pair_table() {
    std::array<std::array<char, 2>, 4096> t{};
    // The high six bits pick the first character: 1238 (0x4D6) splits into 19 and 22, giving "TW".
    for (size_t i = 0; i < t.size(); ++i) t[i] = {alphabet[i >> 6], alphabet[i & 63]};
    return t;
}

constexpr std::array<std::array<char, 2>, 4096> pairs = pair_table();

}  // namespace

std::string base64_encode(std::span<const uint8_t> bytes) {
    std::string out;
    base64_append(out, bytes);
    return out;
}

void base64_append(std::string& out, std::span<const uint8_t> bytes) {
    // Sized once and filled in place: a save's tile text is most of its bytes.
    const size_t at = out.size();
    // Dividing before multiplying rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8
    // characters. The pointer is taken only afterwards, since resizing may move the text.
    out.resize(at + (bytes.size() + 2) / 3 * 4);
    char* p = out.data() + at;
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t n = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        // Three bytes make 24 bits, so each half is a valid index below 4096: "Man" is 0x4D616E,
        // whose halves 0x4D6 and 0x16E give "TW" and "Fu".
        std::memcpy(p, pairs[n >> 12].data(), 2);
        std::memcpy(p + 2, pairs[n & 0xFFF].data(), 2);
        p += 4;
    }
    size_t left = bytes.size() - i;
    if (left == 0) return;
    // Missing bytes count as zero bits: a lone 0x4D becomes "TQ==".
    uint32_t n = uint32_t{bytes[i]} << 16;
    if (left == 2) n |= uint32_t{bytes[i + 1]} << 8;
    p[0] = alphabet[(n >> 18) & 63];
    p[1] = alphabet[(n >> 12) & 63];
    p[2] = left == 2 ? alphabet[(n >> 6) & 63] : '=';
    p[3] = '=';
}

std::optional<std::vector<uint8_t>> base64_decode(std::string_view text) {
    std::vector<uint8_t> values;
    values.reserve(text.size());
    for (char c : text) {
        // Skipped characters leave no gap, so the groups below are counted over values, not text
        // positions.
        if (c == '=') continue;
        uint8_t v = table[static_cast<uint8_t>(c)];
        if (v == not_alphabet) return std::nullopt;
        values.push_back(v);
    }
    std::vector<uint8_t> out;
    out.reserve(values.size() * 3 / 4);
    size_t i = 0;
    for (; i + 4 <= values.size(); i += 4) {
        uint32_t n = (uint32_t{values[i]} << 18) | (uint32_t{values[i + 1]} << 12) |
                     (uint32_t{values[i + 2]} << 6) | values[i + 3];
        out.push_back(static_cast<uint8_t>(n >> 16));
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(n));
    }
    size_t left = values.size() - i;
    // One leftover value holds only six bits, too few for a byte; two hold 12 and give one byte,
    // three hold 18 and give two.
    if (left >= 2) {
        uint32_t n = (uint32_t{values[i]} << 18) | (uint32_t{values[i + 1]} << 12);
        if (left == 3) n |= uint32_t{values[i + 2]} << 6;
        out.push_back(static_cast<uint8_t>(n >> 16));
        if (left == 3) out.push_back(static_cast<uint8_t>(n >> 8));
    }
    return out;
}

}  // namespace bm
