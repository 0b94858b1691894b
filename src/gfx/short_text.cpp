// short_text: shortening a text to its room with an ellipsis.
#include "gfx/short_text.h"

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
    // Too narrow for the kept part and a word before it: the kept part alone is the point.
    if (kept_cells + 2 > chars) return shorten_text(kept, chars);
    std::string rest(text.substr(0, at));
    rest += text.substr(at + kept.size());
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    std::string out = shorten_text(rest, chars - kept_cells - 1);
    if (!out.empty()) out += ' ';
    return out + std::string(kept);
}

std::string shorten_before(std::string_view text, float x, float next_x, float cell) {
    if (!(cell > 0.0f)) return {};
    // A hair over a whole number of cells is that number: the positions are sums of scaled cells.
    const float room = std::floor((next_x - x) / cell + 0.001f) - 1.0f;
    return shorten_text(text, room > 0.0f ? static_cast<size_t>(room) : 0);
}

}  // namespace bm
