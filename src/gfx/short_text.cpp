// short_text: shortening a text to its room with an ellipsis.
#include "gfx/short_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/unicode_text.h"
#include "base/utf8.h"

namespace bm {

std::string shorten_text(std::string_view text, size_t chars) {
    // Only the first chars + 1 cells decide the result, however long the text.
    std::vector<uint32_t> cps;
    for (size_t pos = 0; pos < text.size() && cps.size() <= chars;) {
        const uint32_t cp = next_code_point(text, pos);
        if (!is_default_ignorable(cp)) cps.push_back(cp);
    }
    if (cps.size() <= chars) return std::string(text);
    if (chars == 0) return {};
    // Keep room for the ellipsis; when the cut falls inside a word, go back to that word's start.
    size_t keep = chars - 1;
    if (cps[keep] != ' ') {
        size_t space = keep;
        while (space > 0 && cps[space - 1] != ' ') --space;
        if (space > 0) keep = space - 1;
    }
    cps.resize(keep);
    auto dangling = [](uint32_t c) { return c == ' ' || c == '(' || c == '[' || c == ',' || c == ':' || c == '-'; };
    while (!cps.empty() && dangling(cps.back())) cps.pop_back();
    cps.push_back(0x2026);
    std::string out;
    for (uint32_t cp : cps) append_code_point(out, cp == bad_code_point ? '?' : cp);
    return out;
}

std::string shorten_keeping(std::string_view text, std::string_view kept, size_t chars) {
    const size_t at = kept.empty() ? std::string_view::npos : text.rfind(kept);
    const size_t kept_cells = text_cells(kept);
    if (text_cells(text) <= chars || at == std::string_view::npos) return shorten_text(text, chars);
    // Too narrow for the kept part and a word beside it: the kept part is the point, with the
    // mark of what was cut before it where that fits ("…ρουμπινιού").
    const bool cut_before = at > 0;
    if (kept_cells + 2 > chars) {
        if (cut_before && kept_cells + 1 <= chars) return "\u2026" + std::string(kept);
        return shorten_text(kept, chars);
    }
    std::string_view before = text.substr(0, at);
    while (!before.empty() && before.back() == ' ') before.remove_suffix(1);
    std::string_view after = text.substr(at + kept.size());
    const std::string_view gap = after.substr(0, std::min(after.find_first_not_of(' '), after.size()));
    after.remove_prefix(gap.size());
    // The kept part stays where the language puts it, beside the words it belongs to ("3 hiba…",
    // "Problémů: 3 (če…"): the words after it give way first, behind their mark...
    const std::string head(text.substr(0, at + kept.size()));
    const size_t head_cells = text_cells(head) + text_cells(gap);
    if (!after.empty() && head_cells < chars) return head + std::string(gap) + shorten_text(after, chars - head_cells);
    // ...then those before it; a cut after it keeps its mark.
    const std::string tail = after.empty() ? std::string() : gap.empty() ? "\u2026" : " \u2026";
    const size_t room = chars - kept_cells - text_cells(tail);
    // A word before it needs a cell, its mark and a space.
    if (before.empty()) return std::string(kept) + tail;
    if (room < 3) return room >= 1 ? "\u2026" + std::string(kept) + tail : std::string(kept) + tail;
    return shorten_text(before, room - 1) + " " + std::string(kept) + tail;
}

std::string shorten_before(std::string_view text, float x, float next_x, float cell) {
    if (!(cell > 0.0f)) return {};
    // A hair over a whole number of cells is that number: the positions are sums of scaled cells.
    const float room = std::floor((next_x - x) / cell + 0.001f) - 1.0f;
    return shorten_text(text, room > 0.0f ? static_cast<size_t>(room) : 0);
}

}  // namespace bm
