// text_widgets: wrapping, bars, flowing labels and buttons.
#include "gfx/text_widgets.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "base/unicode_text.h"
#include "base/utf8.h"

namespace bm {

namespace {

// Splits at every `separator` byte; empty pieces stay.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The extra step at i == text.size() closes the last piece, so an empty text gives one empty
    // piece and "a||b" split at '|' gives "a", "" and "b". The pieces are views into the caller's
    // text and must not outlive it.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

// The code points that take a cell: Default_Ignorable ones are left out.
std::vector<uint32_t> drawn_code_points(std::string_view text) {
    std::vector<uint32_t> out;
    for (size_t pos = 0; pos < text.size();) {
        const uint32_t cp = next_code_point(text, pos);
        if (!is_default_ignorable(cp)) out.push_back(cp);
    }
    return out;
}

// Re-encodes a label; an undecodable sequence becomes "?", as drawing would show it.
std::string encode(const std::vector<uint32_t>& cps) {
    std::string out;
    for (uint32_t cp : cps) append_code_point(out, cp == bad_code_point ? '?' : cp);
    return out;
}

}  // namespace

namespace {

// A number standing for itself: digits, with the signs a figure carries ("0", "70%", "3/5", "1,5").
bool is_figure(std::string_view word) {
    // The first character must be a digit, so "-5" is no figure, and a space anywhere rules out a
    // line of several words.
    if (word.empty() || !(word.front() >= '0' && word.front() <= '9')) return false;
    return std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '%' || c == '/' || c == '.' || c == ',' || c == ':';
    });
}

// A figure is never left alone on a line of its own: the word before it comes along, where the
// line before keeps a word and the two fit.
void keep_figures_with_words(std::vector<std::string>& lines, size_t from, size_t width) {
    // Starting one past `from` keeps the first line of a paragraph from taking a word out of the
    // paragraph before it.
    for (size_t i = from + 1; i < lines.size(); ++i) {
        if (!is_figure(lines[i])) continue;
        std::string& before = lines[i - 1];
        const size_t space = before.rfind(' ');
        // A line of one word stays as it is, since giving that word away would leave it empty.
        if (space == std::string::npos || space == 0) continue;
        const std::string word = before.substr(space + 1);
        // At width 10, "Room for" above "12345" becomes "Room" above "for 12345", as 3 + 1 + 5
        // cells fit; at width 8 both lines stay.
        if (text_cells(word) + 1 + text_cells(lines[i]) > width) continue;
        lines[i] = word + " " + lines[i];
        before.erase(space);
        while (!before.empty() && before.back() == ' ') before.pop_back();
    }
}

}  // namespace

std::vector<std::string> wrap_text(std::string_view text, size_t width) {
    const size_t n = width == 0 ? 1 : width;
    std::vector<std::string> lines;
    for (std::string_view paragraph : split(text, '\n')) {
        const size_t first = lines.size();
        std::string line;
        size_t line_chars = 0;
        for (std::string_view word : split(paragraph, ' ')) {
            size_t word_chars = text_cells(word);
            // An over-long word first closes the line in progress, then gives off pieces of n
            // cells. The rest goes on as an ordinary word that later words can join: with n = 4,
            // "abcdefghij" gives "abcd" and "efgh", and "ij" opens the next line.
            if (word_chars > n) {
                if (line_chars > 0 || !line.empty()) lines.push_back(std::move(line));
                line.clear();
                line_chars = 0;
                while (word_chars > n) {
                    std::string_view head = text_cells_prefix(word, n);
                    lines.emplace_back(head);
                    word.remove_prefix(head.size());
                    word_chars -= n;
                }
            }
            // Doubled spaces arrive here as empty words: within a line they add their space, at
            // the start of one they add nothing.
            if (!line.empty() && line_chars + 1 + word_chars > n) {
                lines.push_back(std::move(line));
                line = std::string(word);
                line_chars = word_chars;
            } else {
                if (!line.empty()) {
                    line += ' ';
                    ++line_chars;
                }
                line += word;
                line_chars += word_chars;
            }
        }
        // Pushed even when empty, so a blank paragraph between two others keeps its line; only
        // those at the very end are dropped below.
        lines.push_back(std::move(line));
        keep_figures_with_words(lines, first, n);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// Puts the marks into a copy of the text, then leaves the line breaking to wrap_text. Spaces and
// line feeds are put back as they were split.
std::vector<std::string> wrap_marked(std::string_view text, size_t width) {
    // A piece needs one cell for text and one for its mark; the head below would otherwise be
    // empty and the loop would not advance.
    if (width < 2) return wrap_text(text, width);
    std::string marked;
    bool first_paragraph = true;
    for (std::string_view paragraph : split(text, '\n')) {
        if (!first_paragraph) marked += '\n';
        first_paragraph = false;
        bool first = true;
        for (std::string_view word : split(paragraph, ' ')) {
            if (!first) marked += ' ';
            first = false;
            // Each piece takes a line: its cells and the mark.
            while (text_cells(word) > width) {
                const std::string_view head = text_cells_prefix(word, width - 1);
                size_t cut = head.size();
                // The scan compares bytes, which is enough in UTF-8 because these separators never
                // occur inside a longer sequence. At width 10, "saves/summer_march" has the head
                // "saves/sum" and is cut after the '/'; "summer_march" is then cut after the '_',
                // leaving "march".
                for (size_t i = head.size(); i > head.size() / 2; --i) {
                    const char c = head[i - 1];
                    if (c == '/' || c == '\\' || c == '_' || c == '-' || c == '.') {
                        cut = i;
                        break;
                    }
                }
                marked += word.substr(0, cut);
                // The space makes the piece a word of its own, which is what lets wrap_text break
                // the line after the mark.
                marked += "\u2026 ";
                word.remove_prefix(cut);
            }
            marked += word;
        }
    }
    return wrap_text(marked, width);
}

std::vector<std::string> wrap_figures(std::string_view text, size_t width) {
    static constexpr std::string_view join = " \u00B7 ";
    const size_t n = width == 0 ? 1 : width;
    std::vector<std::string> lines;
    std::string line;
    size_t line_cells = 0;
    // A line that fits passes through wrap_text unchanged; only one holding a part wider than n is
    // really broken here.
    const auto finish = [&] {
        for (std::string& l : wrap_text(line, n)) lines.push_back(std::move(l));
    };
    for (;;) {
        const size_t at = text.find(join);
        const std::string_view part = text.substr(0, at);
        const size_t cells = text_cells(part);
        // Room is kept for the dot a line ends in when more follows.
        const size_t dot = at == std::string_view::npos ? 0 : text_cells(join) - 1;
        // The first part of a line is taken however wide it is. With n = 12, "aaaa · bbbb · cc"
        // breaks before "bbbb": 4 + 3 + 4 cells would fit, but not with the 2 cells of the closing
        // " ·". The last part needs no such room, so "bbbb · cc" stays together.
        if (line.empty() || line_cells + text_cells(join) + cells + dot > n) {
            // A line that goes on below ends in the join's dot.
            if (!line.empty()) {
                line += join.substr(0, join.size() - 1);
                finish();
            }
            line = std::string(part);
            line_cells = cells;
        } else {
            line += join;
            line += part;
            line_cells += text_cells(join) + cells;
        }
        if (at == std::string_view::npos) break;
        // This has to follow the break: without a further join, `at` is npos and no valid length
        // to remove.
        text.remove_prefix(at + join.size());
    }
    finish();
    return lines;
}

void draw_block_bar(Gfx& gfx, const BitmapFont& font, int32_t cells, Color color, float x, float y,
                    float fraction, float scale) {
    if (cells <= 0) return;
    // Written so that a NaN fraction fails the first comparison and gives an empty bar.
    const float f = fraction > 0.0f ? (fraction < 1.0f ? fraction : 1.0f) : 0.0f;
    // Ten cells at 0.33 make 26.4 eighths, rounded to 26: three full blocks and a partial one of
    // two eighths.
    const int32_t eighths = round_i32(static_cast<float>(cells) * f * 8.0f);
    const int32_t full = eighths / 8, part = eighths % 8;
    const Color dim = unit_color(color.r / 255.0f * 0.35f, color.g / 255.0f * 0.35f,
                                 color.b / 255.0f * 0.35f, color.a / 255.0f);
    for (int32_t k = 0; k < cells; ++k) {
        const float cx = std::floor(x + glyph_width * scale * static_cast<float>(k));
        const float cy = std::floor(y);
        if (k < full) {
            draw_glyph(gfx, font, 0x2588, cx, cy, scale, color);
            continue;
        }
        draw_glyph(gfx, font, 0x2591, cx, cy, scale, dim);
        // The left partial blocks run downwards in Unicode, from U+258F for one eighth to U+2589
        // for seven, so subtracting `part` picks the right one. It goes over the shade drawn just
        // before, which shows in the rest of the cell.
        if (k == full && part > 0)
            draw_glyph(gfx, font, 0x2590 - static_cast<uint32_t>(part), cx, cy, scale, color);
    }
}

void draw_label_centered(FlowCursor& cursor, Gfx& gfx, const BitmapFont& font, std::string_view label,
                         float ui_scale) {
    const float s = ui_scale, g = 2.0f * s;
    const float w = text_width(label, g);
    float x = cursor.x;
    // The second test lets a label wider than the whole row be drawn at the row's start, where
    // wrapping would only leave an empty row; the 1.0 absorbs rounding in the position.
    if (cursor.x + w > cursor.right && cursor.x > cursor.left + 1.0f) {
        cursor.y += 16.0f * s * 2.2f;
        cursor.rows += 1;
        x = cursor.left;
    }
    // The label's characters sit 12 x ui_scale apart, which is the glyph advance at 2 x ui_scale.
    draw_text(gfx, font, label, x, cursor.y + 4.0f * s, g, label_color);
    cursor.x = x + w + 12.0f * s * 0.6f;
}

void draw_button(Gfx& gfx, const BitmapFont& font, Rect rect, std::string_view label, bool hovered,
                 Color outline, float ui_scale) {
    const float s = ui_scale;
    gfx.draw_rect(rect, hovered ? button_fill_hovered : button_fill);
    gfx.draw_rect_lines(rect, 2.0f, hovered ? button_hovered : outline);
    // Working on code points lets the loop below drop whole characters, and each entry counts as
    // one cell in width_at.
    std::vector<uint32_t> cps = drawn_code_points(label);
    const float room = rect.w - 8.0f;
    auto width_at = [](size_t chars, float scale) { return static_cast<float>(chars) * glyph_width * scale; };
    float g = 2.0f * s;
    if (width_at(cps.size(), 2.0f * s) > room) {
        g = s;
        // With ui_scale 1 and a room of 52 pixels, 12 characters take 72. They are dropped until 7
        // remain, as 7 and the mark take 48. Spaces before the mark go too. Labels already down to
        // two characters are not cut further.
        while (width_at(cps.size(), s) > room && cps.size() >= 3) {
            cps.pop_back();
            while (!cps.empty() && cps.back() == ' ') cps.pop_back();
            if (width_at(cps.size() + 1, s) <= room) {
                cps.push_back(0x2026);
                break;
            }
        }
    }
    const std::string text = encode(cps);
    // Centred by the final count, mark included, and at the scale finally chosen.
    const float x = rect.x + (rect.w - width_at(cps.size(), g)) / 2.0f;
    const float y = rect.y + (rect.h - glyph_height * g) / 2.0f;
    draw_text(gfx, font, text, x, y, g, hovered ? button_hovered : label_color);
}

}  // namespace bm
