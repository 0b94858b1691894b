// utf8: walking UTF-8 text code point by code point.
#include "base/utf8.h"

namespace bm {

namespace {

// Converts between UTF-8 bytes and code points, keeping no state between calls. next_code_point is
// the one decoder: code_point_count and code_point_prefix only step with it, so both agree with it
// on where a bad sequence ends. append_code_point goes the other way and relies on its caller for
// a scalar value.
bool is_continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

uint32_t next_code_point(std::string_view text, size_t& pos) {
    const uint8_t lead = static_cast<uint8_t>(text[pos]);
    ++pos;
    if (lead < 0x80) return lead;
    size_t extra = 0;
    uint32_t value = 0;
    // The first continuation byte's range rules out overlong forms, surrogates and values past
    // U+10FFFF; later ones are plain continuation bytes.
    uint8_t low = 0x80, high = 0xBF;
    // C0 and C1 could only begin overlong forms, so they fall through to the last branch with
    // stray continuation bytes and F5 upwards.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return bad_code_point;
    }
    for (size_t i = 0; i < extra; ++i) {
        if (pos >= text.size()) return bad_code_point;
        const uint8_t byte = static_cast<uint8_t>(text[pos]);
        // pos stays on the byte that does not fit, which is then decoded afresh: E2 41 gives one
        // bad mark and then 'A'.
        if (i == 0 ? (byte < low || byte > high) : !is_continuation(byte)) return bad_code_point;
        // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (byte & 0x3F);
        ++pos;
    }
    return value;
}

size_t code_point_count(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count) next_code_point(text, pos);
    return count;
}

std::string_view code_point_prefix(std::string_view text, size_t count) {
    size_t pos = 0;
    for (size_t i = 0; i < count && pos < text.size(); ++i) next_code_point(text, pos);
    return text.substr(0, pos);
}

void append_code_point(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace bm
