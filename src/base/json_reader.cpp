// json_reader: the streaming JSON reader over bytes, with positions, depth limit and exact fault texts.
#include "base/json_reader.h"

#include "base/json_writer.h"
#include "base/utf8.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace bm {

namespace {

// Takes an int so that the -1 json_peek returns at the end of the input can be passed in and is
// simply no digit.
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Consumes `word` (the first byte already consumed), as in "null", "true", "false".
bool read_ident(JsonReader& r, std::string_view rest) {
    // Each byte is consumed before it is compared, so a wrong byte counts in the fault's column:
    // "nux" fails with "expected ident" at column 3, while "nu" cut short fails with the EOF text.
    for (char want : rest) {
        if (r.cur == r.end) return json_fail(r, "EOF while parsing a value");
        char got = *r.cur++;
        if (got != want) return json_fail(r, "expected ident");
    }
    return true;
}

// Returns -1 for a byte that is no hex digit, which read_hex4 turns into "invalid escape".
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool read_hex4(JsonReader& r, uint32_t& out) {
    if (r.end - r.cur < 4) {
        r.cur = r.end;
        return json_fail(r, "EOF while parsing a string");
    }
    out = 0;
    for (int k = 0; k < 4; ++k) {
        int v = hex_value(*r.cur++);
        if (v < 0) return json_fail(r, "invalid escape");
        out = out * 16 + static_cast<uint32_t>(v);
    }
    return true;
}

// Appends the code point in the shortest UTF-8 form: 0x20AC takes the three-byte branch and
// becomes E2 82 AC. There is no check here for surrogates or for values above 0x10FFFF;
// read_escape must keep them out.
void append_utf8(std::string& s, uint32_t cp) {
    if (cp < 0x80) {
        s.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Checks one UTF-8 sequence whose lead byte is at the cursor and steps over it. Byte input that
// is not UTF-8 is refused, so no other text reaches the game's stores; a sequence cut short or
// of a value no character has is named where it begins, not at the byte after it.
bool step_utf8(JsonReader& r) {
    const auto* p = reinterpret_cast<const unsigned char*>(r.cur);
    const auto* e = reinterpret_cast<const unsigned char*>(r.end);
    unsigned char c = p[0];
    // `lo` is the smallest value that needs `len` bytes. It is compared after decoding to refuse
    // forms longer than necessary.
    int len = 0;
    uint32_t lo = 0;
    uint32_t cp = 0;
    // C0 and C1 are left out because they could only start an overlong form of a value below 0x80;
    // leads above F4 would pass 0x10FFFF. Stray continuation bytes land in the last branch as
    // well.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2, cp = c & 0x1F, lo = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3, cp = c & 0x0F, lo = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4, cp = c & 0x07, lo = 0x10000;
    } else {
        r.cur += 1;
        return json_fail(r, "invalid unicode code point");
    }
    for (int k = 1; k < len; ++k) {
        if (p + k == e) {
            r.cur = r.end;
            return json_fail(r, "EOF while parsing a string");
        }
        // The cursor still stands on the lead byte here, so the fault is placed one byte after the
        // lead, however far the loop has got.
        if ((p[k] & 0xC0) != 0x80) return json_fail_at(r, r.cur + 1, "invalid unicode code point");
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    // Well-formed bytes can still carry a refused value: E0 80 AF decodes to 0x2F, below 0x800,
    // and ED A0 80 decodes to the surrogate 0xD800.
    if (cp < lo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return json_fail_at(r, r.cur + 1, "invalid unicode code point");
    r.cur += len;
    return true;
}

// Decodes the escape after a backslash (already consumed) into r.scratch.
bool read_escape(JsonReader& r) {
    // The character after the backslash is consumed before it is judged, so an unknown escape is
    // counted in the fault's position.
    if (r.cur == r.end) return json_fail(r, "EOF while parsing a string");
    char c = *r.cur++;
    switch (c) {
    case '"': r.scratch.push_back('"'); return true;
    case '\\': r.scratch.push_back('\\'); return true;
    case '/': r.scratch.push_back('/'); return true;
    case 'b': r.scratch.push_back('\b'); return true;
    case 'f': r.scratch.push_back('\f'); return true;
    case 'n': r.scratch.push_back('\n'); return true;
    case 'r': r.scratch.push_back('\r'); return true;
    case 't': r.scratch.push_back('\t'); return true;
    case 'u': break;
    default: return json_fail(r, "invalid escape");
    }
    uint32_t n1 = 0;
    if (!read_hex4(r, n1)) return false;
    // A low surrogate cannot come first. Past this test, a value outside D800-DBFF is a whole
    // character and needs no second escape.
    if (n1 >= 0xDC00 && n1 <= 0xDFFF) return json_fail(r, "lone leading surrogate in hex escape");
    if (n1 < 0xD800 || n1 > 0xDBFF) {
        append_utf8(r.scratch, n1);
        return true;
    }
    if (r.cur == r.end) return json_fail(r, "EOF while parsing a string");
    if (*r.cur != '\\') return json_fail(r, "unexpected end of hex escape");
    ++r.cur;
    if (r.cur == r.end) return json_fail(r, "EOF while parsing a string");
    if (*r.cur != 'u') return json_fail(r, "unexpected end of hex escape");
    ++r.cur;
    uint32_t n2 = 0;
    if (!read_hex4(r, n2)) return false;
    if (n2 < 0xDC00 || n2 > 0xDFFF) return json_fail(r, "lone leading surrogate in hex escape");
    // Each half gives ten bits. For D83D DE00 that is 0x3D << 10 = 0xF400, or'ed with 0x200 to
    // 0xF600, plus 0x10000 = 0x1F600. The largest pair gives 0x10FFFF, so append_utf8 stays in its
    // range.
    append_utf8(r.scratch, 0x10000 + (((n1 - 0xD800) << 10) | (n2 - 0xDC00)));
    return true;
}

// Reads the digits of an integer part, accumulating into u; sets `overflow` past 2^64-1.
void read_digits(JsonReader& r, uint64_t& u, bool& overflow) {
    while (r.cur != r.end && is_digit(*r.cur)) {
        uint64_t d = static_cast<uint64_t>(*r.cur - '0');
        // Tested before multiplying, since u wraps silently. With u = 1844674407370955161 a next
        // digit 5 still fits (2^64-1), and a 6 sets the flag. The flag is never cleared here, and
        // the remaining digits are still consumed so that the token stays whole.
        if (u > (UINT64_MAX - d) / 10) overflow = true;
        u = u * 10 + d;
        ++r.cur;
    }
}

// Expects text that json_read_number has already checked, so a failed conversion means a value out
// of range, not bad syntax. Returns false only for overflow.
bool parse_double_text(std::string_view text, double& out, bool& overflow) {
    overflow = false;
    auto res = std::from_chars(text.data(), text.data() + text.size(), out);
    if (res.ec == std::errc()) return true;
    // Out of range: tell overflow from underflow with strtod, which saturates.
    std::string copy(text);
    errno = 0;
    double v = std::strtod(copy.c_str(), nullptr);
    // "1e400" saturates to infinity and is reported as overflow; "1e-400" comes out as zero or
    // next to it and is accepted.
    if (std::isinf(v)) {
        overflow = true;
        return false;
    }
    out = v;
    return true;
}

// Runs the full string reader, so escapes and UTF-8 are checked as strictly as in a string that is
// kept. A skipped string with escapes overwrites r.scratch.
bool skip_string(JsonReader& r) {
    std::string_view ignored;
    return json_string_view(r, ignored);
}

// A null `stop` means the read cannot be stopped. Relaxed order is enough because only the flag's
// own value matters; no other data is read on the strength of it.
bool is_stopped(const JsonReader& r) { return r.stop && r.stop->load(std::memory_order_relaxed); }

}  // namespace

JsonReader json_reader(std::string_view text) {
    // A byte-order mark an editor left at the start reads as nothing, in every reader alike; the
    // places named count from after it.
    text = without_byte_order_mark(text);
    // The reader keeps pointers into the caller's bytes, so the text must outlive it and also the
    // key, string and number views taken from it.
    JsonReader r;
    r.begin = text.data();
    r.cur = text.data();
    r.end = text.data() + text.size();
    return r;
}

std::string json_error_message(const JsonReader& r) {
    return r.error + " at line " + std::to_string(r.line) + " column " + std::to_string(r.column);
}

namespace {

// The line (from 1) of `at`, and the characters before it on that line as a text editor counts
// them: a character of several bytes is one, so is a byte that starts no character and a tab. A
// character that `at` falls inside counts as before it.
void position_of(const JsonReader& r, const char* at, int& line, int& before) {
    line = 1;
    const char* line_start = r.begin;
    for (const char* p = r.begin; p != at; ++p) {
        if (*p == '\n') {
            ++line;
            line_start = p + 1;
        }
    }
    const std::string_view head(line_start, static_cast<size_t>(at - line_start));
    before = 0;
    for (size_t pos = 0; pos < head.size(); ++before) next_code_point(head, pos);
}

}  // namespace

// The first fault wins: later calls change neither text nor position, so callers can unwind
// through several failing layers without losing the original cause. The column is the number of
// characters before `at`, so it is 0 at the start of a line.
bool json_fail_at(JsonReader& r, const char* at, std::string_view text) {
    if (r.failed) return false;
    r.failed = true;
    r.error.assign(text);
    position_of(r, at, r.line, r.column);
    r.cur = at;
    return false;
}

bool json_fail_value(JsonReader& r, const char* value, std::string_view text) {
    // Tested here as well as in json_fail_at, or a later call would overwrite the value position
    // belonging to the first fault.
    if (r.failed) return false;
    int before = 0;
    position_of(r, value, r.value_line, before);
    // Counted from 1, unlike `column`, which counts the characters before the cursor. For `[1,
    // "x"` with the string refused, the value is at column 5 and the fault at column 7.
    r.value_column = before + 1;
    return json_fail(r, text);
}

bool json_fail(JsonReader& r, std::string_view text) { return json_fail_at(r, r.cur, text); }

bool json_fail_peek(JsonReader& r, std::string_view text) {
    // At the end of the input there is no byte to count, so the position stays there.
    return json_fail_at(r, r.cur == r.end ? r.cur : r.cur + 1, text);
}

bool json_enter(JsonReader& r) {
    // With 127 levels open the next one is refused before depth or cursor change. This also bounds
    // the recursion of json_skip_value.
    if (r.depth + 1 > json_max_depth) return json_fail_peek(r, "recursion limit exceeded");
    ++r.depth;
    ++r.cur;
    return true;
}

// Does not look at the byte it steps over: call it only when the cursor is on the closing bracket,
// as it is after JsonStep::End.
void json_leave(JsonReader& r) {
    --r.depth;
    ++r.cur;
}

JsonStep json_next_key(JsonReader& r, bool& first, std::string_view& key) {
    if (r.failed) return JsonStep::Fault;
    // The comma operator drops the false from json_fail and returns the step instead, a form used
    // throughout the two step functions.
    if (is_stopped(r)) return json_fail(r, json_stopped_text), JsonStep::Fault;
    int c = json_peek(r);
    // Tested before the comma, so it covers both `{}` and the end after a value. The brace is left
    // for json_leave to consume.
    if (c == '}') return JsonStep::End;
    if (c == -1) return json_fail_peek(r, "EOF while parsing an object"), JsonStep::Fault;
    // No comma is due before the first key, and `first` is cleared so that one is required from
    // then on.
    if (first) {
        first = false;
    } else if (c == ',') {
        ++r.cur;
        c = json_peek(r);
    } else {
        return json_fail_peek(r, "expected `,` or `}`"), JsonStep::Fault;
    }
    if (c == '"') return json_string_view(r, key) ? JsonStep::Item : JsonStep::Fault;
    // Reached only after a comma, because a brace without one has already returned End: this is
    // `{"a":1,}`.
    if (c == '}') return json_fail_peek(r, "trailing comma"), JsonStep::Fault;
    if (c == -1) return json_fail_peek(r, "EOF while parsing a value"), JsonStep::Fault;
    return json_fail_peek(r, "key must be a string"), JsonStep::Fault;
}

bool json_colon(JsonReader& r) {
    if (r.failed) return false;
    int c = json_peek(r);
    if (c == ':') {
        ++r.cur;
        return true;
    }
    if (c == -1) return json_fail_peek(r, "EOF while parsing an object");
    return json_fail_peek(r, "expected `:`");
}

JsonStep json_next_element(JsonReader& r, bool& first) {
    if (r.failed) return JsonStep::Fault;
    if (is_stopped(r)) return json_fail(r, json_stopped_text), JsonStep::Fault;
    int c = json_peek(r);
    if (c == ']') return JsonStep::End;
    if (c == -1) return json_fail_peek(r, "EOF while parsing a list"), JsonStep::Fault;
    if (first) {
        first = false;
        // The first element's byte is not judged here, so `[,` yields an Item and it is the value
        // reader that refuses the comma.
        return JsonStep::Item;
    }
    if (c != ',') return json_fail_peek(r, "expected `,` or `]`"), JsonStep::Fault;
    ++r.cur;
    c = json_peek(r);
    if (c == ']') return json_fail_peek(r, "trailing comma"), JsonStep::Fault;
    if (c == -1) return json_fail_peek(r, "EOF while parsing a value"), JsonStep::Fault;
    return JsonStep::Item;
}

bool json_end_fixed_array(JsonReader& r) {
    if (r.failed) return false;
    int c = json_peek(r);
    if (c == ']') {
        json_leave(r);
        return true;
    }
    if (c == ',') {
        ++r.cur;
        // Once a comma is seen the array cannot end well; looking one byte further only chooses
        // between the two fault texts.
        if (json_peek(r) == ']') return json_fail_peek(r, "trailing comma");
        return json_fail_peek(r, "trailing characters");
    }
    if (c == -1) return json_fail_peek(r, "EOF while parsing a list");
    return json_fail_peek(r, "expected `,` or `]`");
}

// The result points into the input when the string has no escapes, and into r.scratch otherwise.
// The cursor must be on the opening quote, which is skipped without a check.
bool json_string_view(JsonReader& r, std::string_view& out) {
    if (r.failed) return false;
    ++r.cur;  // the opening quote
    // `start` marks the beginning of the run not yet copied to r.scratch. It moves only after an
    // escape, so multi-byte characters passed by step_utf8 stay in the run and are copied with it.
    const char* start = r.cur;
    bool escaped = false;
    for (;;) {
        // Plain ASCII runs are the common case.
        while (r.cur != r.end) {
            unsigned char c = static_cast<unsigned char>(*r.cur);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
            ++r.cur;
        }
        if (r.cur == r.end) return json_fail(r, "EOF while parsing a string");
        unsigned char c = static_cast<unsigned char>(*r.cur);
        if (c == '"') {
            if (escaped) {
                r.scratch.append(start, r.cur);
                out = r.scratch;
            } else {
                out = std::string_view(start, static_cast<size_t>(r.cur - start));
            }
            ++r.cur;
            return true;
        }
        if (c == '\\') {
            // The scratch text is cleared at the first escape only. For `a\nb` it receives "a",
            // then the newline from read_escape, and "b" at the closing quote.
            if (!escaped) {
                r.scratch.clear();
                escaped = true;
            }
            r.scratch.append(start, r.cur);
            ++r.cur;
            if (!read_escape(r)) return false;
            start = r.cur;
            continue;
        }
        if (c < 0x20) {
            // Consumed first so that the position counts it; for a raw newline the fault therefore
            // lies on the next line, at column 0.
            ++r.cur;
            return json_fail(r, "control character (\\u0000-\\u001F) found while parsing a string");
        }
        if (!step_utf8(r)) return false;
    }
}

bool json_read_number(JsonReader& r, JsonNumber& out) {
    if (r.failed) return false;
    const char* start = r.cur;
    bool negative = false;
    // Reads the cursor without an end test: the caller must already have seen '-' or a digit.
    if (*r.cur == '-') {
        negative = true;
        ++r.cur;
    }
    if (r.cur == r.end) return json_fail(r, "EOF while parsing a value");
    char first = *r.cur++;
    uint64_t u = 0;
    bool overflow = false;
    // A zero must stand alone before a fraction or exponent, so "01" is refused while "0", "-0"
    // and "0.5" pass.
    if (first == '0') {
        if (r.cur != r.end && is_digit(*r.cur)) return json_fail_peek(r, "invalid number");
    } else if (first >= '1' && first <= '9') {
        u = static_cast<uint64_t>(first - '0');
        read_digits(r, u, overflow);
    } else {
        return json_fail(r, "invalid number");
    }
    bool is_float = false;
    if (r.cur != r.end && *r.cur == '.') {
        ++r.cur;
        if (r.cur == r.end) return json_fail_peek(r, "EOF while parsing a value");
        // At least one digit must follow the point, as one must follow the exponent sign below, so
        // "1." and "1e+" are refused.
        if (!is_digit(*r.cur)) return json_fail_peek(r, "invalid number");
        while (r.cur != r.end && is_digit(*r.cur)) ++r.cur;
        is_float = true;
    }
    if (r.cur != r.end && (*r.cur == 'e' || *r.cur == 'E')) {
        ++r.cur;
        if (r.cur != r.end && (*r.cur == '+' || *r.cur == '-')) ++r.cur;
        if (r.cur == r.end) return json_fail(r, "EOF while parsing a value");
        if (!is_digit(*r.cur)) {
            ++r.cur;
            return json_fail(r, "invalid number");
        }
        while (r.cur != r.end && is_digit(*r.cur)) ++r.cur;
        is_float = true;
    }
    // The view keeps the sign and every digit, because BigInt and Float values are converted from
    // this text later; u and i stay 0 for them.
    out.text = std::string_view(start, static_cast<size_t>(r.cur - start));
    out.u = 0;
    out.i = 0;
    if (is_float) {
        out.kind = JsonNumberKind::Float;
    } else if (overflow) {
        out.kind = JsonNumberKind::BigInt;
    } else if (!negative) {
        out.kind = JsonNumberKind::UInt;
        // The limit is 2^63, one more than INT64_MAX, so that the lowest int64 fits. The
        // subtraction wraps in unsigned arithmetic: for "-5" it is 2^64 - 5, which the cast turns
        // into -5.
        out.u = u;
    } else if (u <= static_cast<uint64_t>(INT64_MAX) + 1) {
        out.kind = JsonNumberKind::NegInt;
        out.i = static_cast<int64_t>(0 - u);
    } else {
        out.kind = JsonNumberKind::BigInt;
    }
    return true;
}

bool json_number_f64(JsonReader& r, const JsonNumber& n, double& out) {
    switch (n.kind) {
    case JsonNumberKind::UInt: out = static_cast<double>(n.u); return true;
    case JsonNumberKind::NegInt:
        // A NegInt of 0 can only have been written "-0", and the sign that the integer lost is
        // restored here.
        out = n.i == 0 ? -0.0 : static_cast<double>(n.i);
        return true;
    case JsonNumberKind::BigInt:
    case JsonNumberKind::Float: break;
    }
    // An integer beyond 64 bits is rounded to a double from its text like a float.
    bool overflow = false;
    if (parse_double_text(n.text, out, overflow)) return true;
    return json_fail(r, "number out of range");
}

// Returns true on every path: where json_number_f64 fails on overflow, this gives an infinity of
// the text's sign.
bool json_number_f32(JsonReader& r, const JsonNumber& n, float& out) {
    if (n.kind == JsonNumberKind::UInt || n.kind == JsonNumberKind::NegInt) {
        double d = 0;
        (void)json_number_f64(r, n, d);
        out = static_cast<float>(d);
        return true;
    }
    // Read the text straight into single precision: rounding through a double first can land
    // one step off for some texts.
    auto res = std::from_chars(n.text.data(), n.text.data() + n.text.size(), out);
    if (res.ec == std::errc()) return true;
    // Beyond the float range: an infinity, even past the double range ("1e400"); a zero below it.
    constexpr float inf = std::numeric_limits<float>::infinity();
    double d = 0;
    bool overflow = false;
    // "1e39" fits a double but not a float, and "1e400" fits neither; both end here. The sign is
    // taken from the text because `d` is not set when parsing fails.
    if (!parse_double_text(n.text, d, overflow) || std::fabs(d) > std::numeric_limits<float>::max()) {
        out = n.text.starts_with('-') ? -inf : inf;
        return true;
    }
    out = static_cast<float>(d);
    return true;
}

bool json_read_null(JsonReader& r) {
    if (r.failed) return false;
    ++r.cur;
    return read_ident(r, "ull");
}

// Follows the same grammar as the real readers, so a syntax fault inside an ignored value still
// fails the document. Keys are not compared, so repeated ones pass.
bool json_skip_value(JsonReader& r) {
    if (r.failed) return false;
    int c = json_peek(r);
    switch (c) {
    case -1: return json_fail_peek(r, "EOF while parsing a value");
    case 'n': ++r.cur; return read_ident(r, "ull");
    case 't': ++r.cur; return read_ident(r, "rue");
    case 'f': ++r.cur; return read_ident(r, "alse");
    case '"': return skip_string(r);
    case '[': {
        if (!json_enter(r)) return false;
        // Each level needs its own `first`; sharing one would demand a comma before the first item
        // of a nested array.
        bool first = true;
        for (;;) {
            JsonStep s = json_next_element(r, first);
            if (s == JsonStep::Fault) return false;
            if (s == JsonStep::End) break;
            if (!json_skip_value(r)) return false;
        }
        json_leave(r);
        return true;
    }
    case '{': {
        if (!json_enter(r)) return false;
        bool first = true;
        std::string_view key;
        for (;;) {
            JsonStep s = json_next_key(r, first, key);
            if (s == JsonStep::Fault) return false;
            if (s == JsonStep::End) break;
            if (!json_colon(r) || !json_skip_value(r)) return false;
        }
        json_leave(r);
        return true;
    }
    default: break;
    }
    if (c == '-' || is_digit(c)) {
        JsonNumber n;
        return json_read_number(r, n);
    }
    return json_fail_peek(r, "expected value");
}

bool json_invalid_type(JsonReader& r, std::string_view expected) {
    if (r.failed) return false;
    int c = json_peek(r);
    // Kept after white space is skipped and before the value is read, since reading moves the
    // cursor away from the beginning that json_fail_value needs.
    const char* value = r.cur;
    std::string found;
    switch (c) {
    case -1: return json_fail_peek(r, "EOF while parsing a value");
    case 'n':
        ++r.cur;
        if (!read_ident(r, "ull")) return false;
        found = "null";
        break;
    case 't':
        ++r.cur;
        if (!read_ident(r, "rue")) return false;
        found = "boolean `true`";
        break;
    case 'f':
        ++r.cur;
        if (!read_ident(r, "alse")) return false;
        found = "boolean `false`";
        break;
    case '"': {
        std::string_view s;
        // A malformed scalar fails with its own syntax fault, which takes the place of the type
        // fault.
        if (!json_string_view(r, s)) return false;
        found = json_describe_string(s);
        break;
    }
    case '[': found = "sequence"; break;
    case '{': found = "map"; break;
    default:
        if (c == '-' || is_digit(c)) {
            JsonNumber n;
            if (!json_read_number(r, n)) return false;
            if (n.kind == JsonNumberKind::Float) {
                double d = 0;
                // A float too large for a double cannot be described and fails with "number out of
                // range".
                if (!json_number_f64(r, n, d)) return false;
                found = json_describe_float(d);
            } else {
                found = json_describe_integer(n);
            }
            break;
        }
        return json_fail_peek(r, "expected value");
    }
    std::string text = "invalid type: ";
    text += found;
    text += ", expected ";
    text += expected;
    return json_fail_value(r, value, text);
}

std::string json_describe_integer(const JsonNumber& n) {
    std::string s = "integer `";
    switch (n.kind) {
    case JsonNumberKind::UInt: s += std::to_string(n.u); break;
    case JsonNumberKind::NegInt: s += std::to_string(n.i); break;
    case JsonNumberKind::BigInt:
    // These kinds hold no usable u or i, so the number is shown exactly as written.
    case JsonNumberKind::Float: s += n.text; break;
    }
    s += '`';
    return s;
}

std::string json_describe_float(double v) {
    char buf[40];
    char* e = json_format_f64(v, buf);
    std::string s = "floating point `";
    s.append(buf, e);
    s += '`';
    return s;
}

std::string json_describe_string(std::string_view v) {
    std::string s = "string \"";
    for (char ch : v) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': s += "\\\""; break;
        case '\\': s += "\\\\"; break;
        case '\n': s += "\\n"; break;
        case '\r': s += "\\r"; break;
        case '\t': s += "\\t"; break;
        case 0: s += "\\0"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                static const char digits[] = "0123456789abcdef";
                s += "\\u{";
                if (c >= 0x10) s += digits[c >> 4];
                s += digits[c & 15];
                s += '}';
            } else {
                s += ch;
            }
        }
    }
    s += '"';
    return s;
}

// Only builds the text; the caller decides where the fault is placed by passing it to one of the
// json_fail functions.
std::string json_invalid_value_text(std::string_view found, std::string_view expected) {
    std::string s = "invalid value: ";
    s += found;
    s += ", expected ";
    s += expected;
    return s;
}

std::string json_invalid_length_text(uint64_t count, std::string_view expected) {
    std::string s = "invalid length ";
    s += std::to_string(count);
    s += ", expected ";
    s += expected;
    return s;
}

// Also returns false for a fault from earlier in the read, so testing this last call is enough to
// know that the whole document was good.
bool json_finish(JsonReader& r) {
    if (r.failed) return false;
    if (json_peek(r) != -1) return json_fail_peek(r, "trailing characters");
    return true;
}

}  // namespace bm
