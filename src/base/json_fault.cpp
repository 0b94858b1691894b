// json_fault: a reader's fault told apart for the player.
#include "base/json_fault.h"

#include "base/lang.h"
#include "base/utf8.h"

namespace bm {

JsonFault json_fault_of(std::string_view text, const JsonReader& failed) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return JsonFault{JsonFaultKind::Empty, 0, 0};
    JsonReader plain = json_reader(text);
    plain.stop = failed.stop;
    // The text is read again from its start without regard to the record, so a syntax fault
    // further on wins over a wrong value met earlier.
    if (!json_skip_value(plain) || !json_finish(plain))
        return JsonFault{JsonFaultKind::Syntax, plain.line, plain.column};
    // A value of the wrong kind or range is named where it begins.
    if (failed.value_line > 0) return JsonFault{JsonFaultKind::Value, failed.value_line, failed.value_column};
    // Lines count from 1, so a `value_line` of 0 means no value was noted, and the place where the
    // reader stopped is told instead.
    return JsonFault{JsonFaultKind::Value, failed.line, failed.column};
}

std::optional<JsonFault> utf8_fault_of(std::string_view text) {
    const std::string_view read = without_byte_order_mark(text);
    for (size_t pos = 0; pos < read.size();) {
        const size_t start = pos;
        if (next_code_point(read, pos) != bad_code_point) continue;
        // Named as the reader names a fault: at the column of what it read last, here the
        // sequence's first byte.
        JsonReader r = json_reader(read);
        // A bad byte at offset 4 is passed as offset 5, just past it; `start` is below the size,
        // so this never goes beyond the end.
        json_fail_at(r, read.data() + start + 1, "invalid unicode code point");
        return JsonFault{JsonFaultKind::Syntax, r.line, r.column};
    }
    return std::nullopt;
}

std::string json_fault_text(const JsonFault& fault, std::string_view value_key) {
    const std::string line = std::to_string(fault.line);
    const std::string column = std::to_string(fault.column);
    switch (fault.kind) {
        case JsonFaultKind::Empty: return tr("file.empty");
        case JsonFaultKind::Syntax: return tr_args("file.not_json", {line, column});
        case JsonFaultKind::Value: return tr_args(value_key, {line, column});
    }
    return {};
}

std::string json_value_as_written(std::string_view written) {
    constexpr size_t most = 24;
    std::string out;
    size_t chars = 0;
    bool space = false;
    for (size_t pos = 0; pos < written.size();) {
        const size_t start = pos;
        const uint32_t c = next_code_point(written, pos);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // White space is only noted here and written before the next character, so a run of it
            // becomes one space and none is left at either end.
            space = true;
            continue;
        }
        if (space && !out.empty()) {
            out += ' ';
            ++chars;
        }
        space = false;
        // Counted in characters, not bytes, so none is cut in two. Of digits alone, 24 stay whole,
        // while 25 become the first 23 and the ellipsis.
        if (chars + 1 >= most && pos < written.size()) return out + "\u2026";
        out.append(written.substr(start, pos - start));
        ++chars;
    }
    return out;
}

}  // namespace bm
