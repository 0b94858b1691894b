// language_flags: the flag patterns and their drawing.
#include "ui/language_flags.h"

#include <array>
#include <optional>

namespace bm {

namespace {

// Draws small language flags from letter patterns held in a constant table. A language code
// selects a pattern, each letter of it selects a colour, and each coloured cell becomes one filled
// square, with a thin outline around the whole. An unknown code gets the plain fallback pattern,
// so a caller needn't check the code first. Nothing is kept between calls.
struct FlagPattern {
    std::string_view code;  // empty: the pattern of every other code
    std::array<std::string_view, 9> rows;
};

// The entry with the empty code must stay last, because pattern_for returns the final element as
// its fallback. A new flag goes before it and needs the array size raised. Rows run from top to
// bottom and letters from left to right; keep nine rows of 12 letters, since the outline is sized
// for exactly that.
constexpr std::array<FlagPattern, 19> flag_patterns = {{
    {"en", {"RWNNWRRWNNWR", "WRRWWRRWWRRW", "NNWRWRRWRWNN", "WWWWWRRWWWWW", "RRRRRRRRRRRR", "WWWWWRRWWWWW", "NNWRWRRWRWNN", "WRRWWRRWWRRW", "RWNNWRRWNNWR"}},
    {"de", {"KKKKKKKKKKKK", "KKKKKKKKKKKK", "KKKKKKKKKKKK", "RRRRRRRRRRRR", "RRRRRRRRRRRR", "RRRRRRRRRRRR", "YYYYYYYYYYYY", "YYYYYYYYYYYY", "YYYYYYYYYYYY"}},
    {"es", {"RRRRRRRRRRRR", "RRRRRRRRRRRR", "YYYYYYYYYYYY", "YYOOYYYYYYYY", "YYOROYYYYYYY", "YYOOYYYYYYYY", "YYYYYYYYYYYY", "RRRRRRRRRRRR", "RRRRRRRRRRRR"}},
    {"ru", {"WWWWWWWWWWWW", "WWWWWWWWWWWW", "WWWWWWWWWWWW", "BBBBBBBBBBBB", "BBBBBBBBBBBB", "BBBBBBBBBBBB", "RRRRRRRRRRRR", "RRRRRRRRRRRR", "RRRRRRRRRRRR"}},
    {"it", {"GGGGWWWWRRRR", "GGGGWWWWRRRR", "GGGGWWWWRRRR", "GGGGWWWWRRRR", "GGGGWWWWRRRR", "GGGGWWWWRRRR", "GGGGWWWWRRRR", "GGGGWWWWRRRR", "GGGGWWWWRRRR"}},
    {"pt", {"DDDDDRRRRRRR", "DDDDDRRRRRRR", "DDDDDRRRRRRR", "DDDYYYRRRRRR", "DDDYRYRRRRRR", "DDDYYYRRRRRR", "DDDDDRRRRRRR", "DDDDDRRRRRRR", "DDDDDRRRRRRR"}},
    {"nl", {"RRRRRRRRRRRR", "RRRRRRRRRRRR", "RRRRRRRRRRRR", "WWWWWWWWWWWW", "WWWWWWWWWWWW", "WWWWWWWWWWWW", "BBBBBBBBBBBB", "BBBBBBBBBBBB", "BBBBBBBBBBBB"}},
    {"da", {"RRRWWRRRRRRR", "RRRWWRRRRRRR", "RRRWWRRRRRRR", "RRRWWRRRRRRR", "WWWWWWWWWWWW", "RRRWWRRRRRRR", "RRRWWRRRRRRR", "RRRWWRRRRRRR", "RRRWWRRRRRRR"}},
    {"no", {"RRRWNWRRRRRR", "RRRWNWRRRRRR", "RRRWNWRRRRRR", "WWWWNWWWWWWW", "NNNNNNNNNNNN", "WWWWNWWWWWWW", "RRRWNWRRRRRR", "RRRWNWRRRRRR", "RRRWNWRRRRRR"}},
    {"sv", {"SSSYYSSSSSSS", "SSSYYSSSSSSS", "SSSYYSSSSSSS", "SSSYYSSSSSSS", "YYYYYYYYYYYY", "SSSYYSSSSSSS", "SSSYYSSSSSSS", "SSSYYSSSSSSS", "SSSYYSSSSSSS"}},
    {"fi", {"WWWFFWWWWWWW", "WWWFFWWWWWWW", "WWWFFWWWWWWW", "FFFFFFFFFFFF", "FFFFFFFFFFFF", "WWWFFWWWWWWW", "WWWFFWWWWWWW", "WWWFFWWWWWWW", "WWWFFWWWWWWW"}},
    {"hr", {"RRRRRRRRRRRR", "RRRRRRRRRRRR", "RRRRRRRRRRRR", "WWWWRWRWWWWW", "WWWWWRWRWWWW", "WWWWRWRWWWWW", "BBBBWRWRBBBB", "BBBBBWRBBBBB", "BBBBBBBBBBBB"}},
    {"hu", {"RRRRRRRRRRRR", "RRRRRRRRRRRR", "RRRRRRRRRRRR", "WWWWWWWWWWWW", "WWWWWWWWWWWW", "WWWWWWWWWWWW", "GGGGGGGGGGGG", "GGGGGGGGGGGG", "GGGGGGGGGGGG"}},
    {"sr", {"RRRRRRRRRRRR", "RRRYYRRRRRRR", "RROWWORRRRRR", "BBOWWOBBBBBB", "BBOWWOBBBBBB", "BBBOOBBBBBBB", "WWWWWWWWWWWW", "WWWWWWWWWWWW", "WWWWWWWWWWWW"}},
    {"ro", {"BBBBYYYYRRRR", "BBBBYYYYRRRR", "BBBBYYYYRRRR", "BBBBYYYYRRRR", "BBBBYYYYRRRR", "BBBBYYYYRRRR", "BBBBYYYYRRRR", "BBBBYYYYRRRR", "BBBBYYYYRRRR"}},
    {"sk", {"WWWWWWWWWWWW", "WWWWWWWWWWWW", "WWRRRRRWWWWW", "BBRRWRRBBBBB", "BBRWWWRBBBBB", "BBRRWRRBBBBB", "RRRBBBRRRRRR", "RRRRBRRRRRRR", "RRRRRRRRRRRR"}},
    {"cs", {"BWWWWWWWWWWW", "BBWWWWWWWWWW", "BBBWWWWWWWWW", "BBBBWWWWWWWW", "BBBBBRRRRRRR", "BBBBRRRRRRRR", "BBBRRRRRRRRR", "BBRRRRRRRRRR", "BRRRRRRRRRRR"}},
    {"el", {"LLWLLWWWWWWW", "LLWLLLLLLLLL", "WWWWWWWWWWWW", "LLWLLLLLLLLL", "LLWLLWWWWWWW", "LLLLLLLLLLLL", "WWWWWWWWWWWW", "LLLLLLLLLLLL", "WWWWWWWWWWWW"}},
    {"", {"WWWWWWWWWWWW", "WWWWWWWWWWWW", "WWWWWWWWWWWW", "WWWWWWWWWWWW", "WWWWWWWWWWWW", "WWWWWWWWWWWW", "WWWWWWWWWWWW", "WWWWWWWWWWWW", "WWWWWWWWWWWW"}},
}};

// The letters are keys for these patterns only and don't always suggest the colour: O is a dark
// red. B, F, L, N and S are separate blues, so changing one shade affects just the flags that use
// its letter. A new letter in a pattern needs a case here.
std::optional<Color> flag_colour(char letter) {
    switch (letter) {
        case 'B': return Color{0, 57, 166, 255};
        case 'D': return Color{0, 102, 0, 255};
        case 'F': return Color{0, 47, 108, 255};
        case 'G': return Color{0, 146, 70, 255};
        case 'K': return Color{16, 16, 16, 255};
        case 'L': return Color{13, 94, 175, 255};
        case 'N': return Color{1, 33, 105, 255};
        case 'O': return Color{170, 21, 27, 255};
        case 'R': return Color{206, 32, 41, 255};
        case 'S': return Color{0, 106, 167, 255};
        case 'W': return Color{240, 240, 240, 255};
        case 'Y': return Color{255, 204, 0, 255};
        // A letter without a case has no colour, and its cell is left undrawn, showing what lies
        // behind the flag.
        default: return std::nullopt;
    }
}

// The code must match exactly, so "EN" or "en-GB" gets the fallback and not the pattern of "en".
// The returned reference points into the constant table and stays valid for the whole run.
const FlagPattern& pattern_for(std::string_view code) {
    for (const FlagPattern& p : flag_patterns)
        if (!p.code.empty() && p.code == code) return p;
    return flag_patterns.back();
}

}  // namespace

// The point (x, y) is the top left corner of the pattern and `cell` the side of one square, so a
// cell of 4 gives a flag 48 wide and 36 high, without the outline.
void draw_language_flag(Gfx& gfx, std::string_view code, float x, float y, float cell) {
    const FlagPattern& pattern = pattern_for(code);
    // The row moves a square down and the column moves it right: with x 10, y 20 and a cell of 4,
    // row 2 and column 3 land at (22, 28).
    for (size_t r = 0; r < pattern.rows.size(); ++r)
        for (size_t c = 0; c < pattern.rows[r].size(); ++c)
            if (auto colour = flag_colour(pattern.rows[r][c]))
                gfx.draw_rect({x + static_cast<float>(c) * cell, y + static_cast<float>(r) * cell, cell, cell}, *colour);
    // Lies one unit outside the cells on each side, so a cell of 4 gives an outline of 50 by 38;
    // leave that margin when placing flags side by side. The 12 and 9 repeat the pattern's size
    // and must change with it.
    gfx.draw_rect_lines({x - 1.0f, y - 1.0f, 12.0f * cell + 2.0f, 9.0f * cell + 2.0f}, 1.0f,
                        color_from_unit(0.0f, 0.0f, 0.0f, 0.6f));
}

}  // namespace bm
