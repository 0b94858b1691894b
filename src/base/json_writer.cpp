// json_writer: the streaming JSON writer, compact or pretty, with shortest round-trip floats.
#include "base/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace bm {

namespace {

// A new writer's state is 0, the same as first_item, so the first value of a document gets no
// comma.
constexpr uint8_t first_item = 0;
constexpr uint8_t after_key = 1;
constexpr uint8_t after_item = 2;

// Uses the depth as it stands, so callers must change it before or after the call according to the
// level the line belongs to.
void newline_indent(JsonWriter& w) {
    w.out.push_back('\n');
    w.out.append(static_cast<size_t>(w.depth) * 2, ' ');
}

// Comma, line break and indentation before a value or a key.
void before_item(JsonWriter& w) {
    switch (w.state) {
    // json_key has already written the colon, so the value follows on the same line.
    case after_key: return;
    case after_item:
        w.out.push_back(',');
        if (w.layout == JsonLayout::Pretty) newline_indent(w);
        return;
    default:
        // At depth 0 there is no line break, or a pretty document would start with an empty line.
        if (w.layout == JsonLayout::Pretty && w.depth > 0) newline_indent(w);
        return;
    }
}

void begin_container(JsonWriter& w, char open) {
    // Comes before the depth is raised, because the bracket is itself an item of the outer
    // container and takes that level's comma and indentation.
    before_item(w);
    w.out.push_back(open);
    ++w.depth;
    w.state = first_item;
}

void end_container(JsonWriter& w, char close) {
    // Lowered first, so that the closing bracket lines up with the line that opened the container.
    --w.depth;
    // With no items the state is still first_item, so an empty container stays on one line as []
    // or {}.
    if (w.state == after_item && w.layout == JsonLayout::Pretty) newline_indent(w);
    w.out.push_back(close);
    w.state = after_item;
}

// Lays out shortest digits the way the reader's fault texts and the documents show them.
// `digits` holds n significant digits, the value being 0.digits x 10^kk.
char* layout_float(const char* digits, int n, int kk, int max_plain, int min_plain, char* out) {
    // When not negative, k is the number of zeros to add after the digits: "12" with kk = 4 gives
    // k = 2 and 1200.0.
    int k = kk - n;
    if (k >= 0 && kk <= max_plain) {
        std::memcpy(out, digits, static_cast<size_t>(n));
        out += n;
        for (int i = n; i < kk; ++i) *out++ = '0';
        *out++ = '.';
        *out++ = '0';
        return out;
    }
    // The point falls inside the digits, as n > kk here: "125" with kk = 1 gives 1.25.
    if (kk > 0 && kk <= max_plain) {
        std::memcpy(out, digits, static_cast<size_t>(kk));
        out += kk;
        *out++ = '.';
        std::memcpy(out, digits + kk, static_cast<size_t>(n - kk));
        return out + (n - kk);
    }
    // The value is below 0.1 or starts right after the point: "2" with kk = -1 takes one extra
    // zero and gives 0.02.
    if (kk > min_plain && kk <= 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = kk; i < 0; ++i) *out++ = '0';
        std::memcpy(out, digits, static_cast<size_t>(n));
        return out + n;
    }
    *out++ = digits[0];
    // A single digit gets no point, as in 1e20; "15" with kk = -6 gives 1.5e-7.
    if (n > 1) {
        *out++ = '.';
        std::memcpy(out, digits + 1, static_cast<size_t>(n - 1));
        out += n - 1;
    }
    *out++ = 'e';
    // One digit stands before the point, hence kk - 1. The integer form of to_chars adds no plus
    // sign or leading zero.
    return std::to_chars(out, out + 8, kk - 1).ptr;
}

// Splits std::to_chars' shortest scientific form ("d.ddde+XX") into digits and exponent.
template <typename Float>
char* format_float(Float v, char* buf, int max_plain, int min_plain) {
    char* out = buf;
    // The sign bit is tested, not v < 0, so that negative zero comes out as -0.0. The value must
    // be finite, since the parsing below needs an exponent part; json_write_f32 and json_write_f64
    // write null for the rest.
    if (std::signbit(v)) {
        *out++ = '-';
        v = -v;
    }
    if (v == 0) {
        std::memcpy(out, "0.0", 3);
        return out + 3;
    }
    char sci[48];
    char* end = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific).ptr;
    char digits[24];
    int n = 0;
    const char* p = sci;
    // Dropping the point turns 1.25e+01 into the digits 125 with exponent 1; layout_float then
    // gets kk = 2 and gives 12.5.
    for (; p != end && *p != 'e'; ++p) {
        if (*p != '.') digits[n++] = *p;
    }
    int exp10 = 0;
    ++p;  // 'e'
    bool neg = *p == '-';
    // Starts by stepping over the sign, which to_chars writes for positive exponents too.
    for (++p; p != end; ++p) exp10 = exp10 * 10 + (*p - '0');
    if (neg) exp10 = -exp10;
    return layout_float(digits, n, exp10 + 1, max_plain, min_plain, out);
}

// Appends a JSON string with the standard escapes; other bytes pass through unchanged.
void append_string(std::string& out, std::string_view v) {
    static const char hex[] = "0123456789abcdef";
    out.push_back('"');
    // `run` marks the start of the bytes not yet copied, so that plain stretches are appended
    // whole and not byte by byte.
    const char* run = v.data();
    const char* end = v.data() + v.size();
    for (const char* p = run; p != end; ++p) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and be taken for
        // control characters.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(run, p);
        run = p + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            out += "\\u00";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    out.append(run, end);
    out.push_back('"');
}

}  // namespace

JsonWriter json_writer(JsonLayout layout) {
    JsonWriter w;
    w.layout = layout;
    return w;
}

void json_begin_object(JsonWriter& w) { begin_container(w, '{'); }
void json_end_object(JsonWriter& w) { end_container(w, '}'); }
void json_begin_array(JsonWriter& w) { begin_container(w, '['); }
void json_end_array(JsonWriter& w) { end_container(w, ']'); }

void json_key(JsonWriter& w, std::string_view key) {
    before_item(w);
    append_string(w.out, key);
    if (w.layout == JsonLayout::Pretty) {
        w.out += ": ";
    } else {
        w.out.push_back(':');
    }
    w.state = after_key;
}

// The text is not checked; it must be exactly one complete JSON value.
void json_write_raw(JsonWriter& w, std::string_view json) {
    before_item(w);
    w.out.append(json);
    w.state = after_item;
}

void json_begin_raw_value(JsonWriter& w) {
    before_item(w);
    // The state already counts the value as written, so the caller must append it before the next
    // call on this writer.
    w.state = after_item;
}

void json_write_null(JsonWriter& w) { json_write_raw(w, "null"); }

void json_write_bool(JsonWriter& w, bool v) { json_write_raw(w, v ? "true" : "false"); }

namespace {

// Formats on the stack and appends the digits alone: numbers are most of a saved game, and
// growing the output by a fixed margin first would clear that margin for every number.
template <typename Format>
void write_formatted(JsonWriter& w, Format&& format) {
    before_item(w);
    char buf[40];
    const char* end = format(buf);
    w.out.append(buf, static_cast<size_t>(end - buf));
    w.state = after_item;
}

}  // namespace

void json_write_u64(JsonWriter& w, uint64_t v) {
    // The longest uint64_t has 20 digits, which fits the 24 bytes given; the lowest int64_t also
    // takes 20 characters with its sign.
    write_formatted(w, [v](char* p) { return std::to_chars(p, p + 24, v).ptr; });
}

void json_write_i64(JsonWriter& w, int64_t v) {
    write_formatted(w, [v](char* p) { return std::to_chars(p, p + 24, v).ptr; });
}

void json_write_f32(JsonWriter& w, float v) {
    if (!std::isfinite(v)) return json_write_null(w);
    write_formatted(w, [v](char* p) { return json_format_f32(v, p); });
}

void json_write_f64(JsonWriter& w, double v) {
    if (!std::isfinite(v)) return json_write_null(w);
    write_formatted(w, [v](char* p) { return json_format_f64(v, p); });
}

void json_write_string(JsonWriter& w, std::string_view v) {
    before_item(w);
    append_string(w.out, v);
    w.state = after_item;
}

// The limits apply to kk, one more than the decimal exponent: 1e15 has kk = 16 and is written out
// in full, 1e16 has 17 and stays 1e16. At the low end 1e-5 has kk = -4 and is plain, 1e-6 is not.
char* json_format_f64(double v, char* buf) { return format_float(v, buf, 16, -5); }

// Works on the float itself, so 0.1f gives 0.1; widened to double first it would give
// 0.10000000149011612.
char* json_format_f32(float v, char* buf) { return format_float(v, buf, 13, -6); }

}  // namespace bm
