// Tests that every letter of the languages is drawn as itself: each letter with a mark is its base
// letter with the mark where it belongs, no two letters of one language look the same, and every
// capital stands apart from its small letter.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/assets.h"
#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "gfx/bitmap_font.h"
#include "gfx/glyph_atlas.h"
#include "gfx/recording_gfx.h"

namespace bm {
namespace {

using Glyph = std::array<uint8_t, 8>;  // rows top to bottom, bit 5 = leftmost of six columns

enum MarkSide : uint8_t { Above, Below };

struct MarkedLetter {
    char32_t letter;
    char32_t base;
    MarkSide side;
};

// The letters with marks of the languages' alphabets (and the cedilla forms older Romanian texts
// use for the comma ones). Every i takes the dotless i as its base: its mark replaces the dot.
constexpr MarkedLetter marked_letters[] = {
    {U'À', U'A', Above}, {U'Á', U'A', Above}, {U'Â', U'A', Above}, {U'Ã', U'A', Above}, {U'Ä', U'A', Above},
    {U'Å', U'A', Above}, {U'Ç', U'C', Below}, {U'È', U'E', Above}, {U'É', U'E', Above}, {U'Ê', U'E', Above},
    {U'Ë', U'E', Above}, {U'Ì', U'I', Above}, {U'Í', U'I', Above}, {U'Î', U'I', Above}, {U'Ï', U'I', Above},
    {U'Ñ', U'N', Above}, {U'Ò', U'O', Above}, {U'Ó', U'O', Above}, {U'Ô', U'O', Above}, {U'Õ', U'O', Above},
    {U'Ö', U'O', Above}, {U'Ù', U'U', Above}, {U'Ú', U'U', Above}, {U'Ü', U'U', Above}, {U'Ý', U'Y', Above},
    {U'à', U'a', Above}, {U'á', U'a', Above}, {U'â', U'a', Above}, {U'ã', U'a', Above}, {U'ä', U'a', Above},
    {U'å', U'a', Above}, {U'ç', U'c', Below}, {U'è', U'e', Above}, {U'é', U'e', Above}, {U'ê', U'e', Above},
    {U'ë', U'e', Above}, {U'ì', U'ı', Above}, {U'í', U'ı', Above}, {U'î', U'ı', Above}, {U'ï', U'ı', Above},
    {U'ñ', U'n', Above}, {U'ò', U'o', Above}, {U'ó', U'o', Above}, {U'ô', U'o', Above}, {U'õ', U'o', Above},
    {U'ö', U'o', Above}, {U'ù', U'u', Above}, {U'ú', U'u', Above}, {U'ü', U'u', Above}, {U'ý', U'y', Above},
    {U'Ă', U'A', Above}, {U'ă', U'a', Above}, {U'Ć', U'C', Above}, {U'ć', U'c', Above}, {U'Č', U'C', Above},
    {U'č', U'c', Above}, {U'Ď', U'D', Above}, {U'ď', U'd', Above}, {U'Ě', U'E', Above}, {U'ě', U'e', Above},
    {U'Ĺ', U'L', Above}, {U'ĺ', U'l', Above}, {U'Ľ', U'L', Above}, {U'ľ', U'l', Above}, {U'Ň', U'N', Above},
    {U'ň', U'n', Above}, {U'Ő', U'O', Above}, {U'ő', U'o', Above}, {U'Ŕ', U'R', Above}, {U'ŕ', U'r', Above},
    {U'Ř', U'R', Above}, {U'ř', U'r', Above}, {U'Ş', U'S', Below}, {U'ş', U's', Below}, {U'Š', U'S', Above},
    {U'š', U's', Above}, {U'Ţ', U'T', Below}, {U'ţ', U't', Below}, {U'Ť', U'T', Above}, {U'ť', U't', Above},
    {U'Ů', U'U', Above}, {U'ů', U'u', Above}, {U'Ű', U'U', Above}, {U'ű', U'u', Above}, {U'Ž', U'Z', Above},
    {U'ž', U'z', Above}, {U'Ș', U'S', Below}, {U'ș', U's', Below}, {U'Ț', U'T', Below}, {U'ț', U't', Below},
    {U'Ά', U'Α', Above}, {U'Έ', U'Ε', Above}, {U'Ή', U'Η', Above}, {U'Ί', U'Ι', Above}, {U'Ό', U'Ο', Above},
    {U'Ύ', U'Υ', Above}, {U'Ώ', U'Ω', Above}, {U'ΐ', U'ι', Above}, {U'Ϊ', U'Ι', Above}, {U'Ϋ', U'Υ', Above},
    {U'ά', U'α', Above}, {U'έ', U'ε', Above}, {U'ή', U'η', Above}, {U'ί', U'ι', Above}, {U'ΰ', U'υ', Above},
    {U'ϊ', U'ι', Above}, {U'ϋ', U'υ', Above}, {U'ό', U'ο', Above}, {U'ύ', U'υ', Above}, {U'ώ', U'ω', Above},
    {U'Ё', U'Е', Above}, {U'Й', U'И', Above}, {U'й', U'и', Above}, {U'ё', U'е', Above},
};

struct Atlas {
    GlyphAtlasImage image;
    BitmapFont font;
};

const Atlas& embedded_atlas() {
    static const Atlas atlas = [] {
        Atlas a;
        Result<Image> unicode = decode_image(find_asset("fonts/unicode.png").value_or(""));
        Result<Image> code_page = decode_image(find_asset("fonts/cp437.png").value_or(""));
        EXPECT_TRUE(unicode.ok() && code_page.ok());
        if (!unicode.ok() || !code_page.ok()) return a;
        a.image = merge_font_sheets(*unicode, *code_page);
        a.font.ink = a.image.ink;
        a.font.ink437 = a.image.ink437;
        return a;
    }();
    return atlas;
}

std::string utf8(char32_t cp) {
    std::string out;
    append_code_point(out, static_cast<uint32_t>(cp));
    return out;
}

// Draws the letters as one line of text and reads each drawn glyph's pixels back from the atlas.
std::vector<Glyph> render(const std::u32string& letters) {
    std::string text;
    for (char32_t cp : letters) text += utf8(cp);
    RecordingGfx gfx;
    const Atlas& atlas = embedded_atlas();
    draw_text(gfx, atlas.font, text, 0.0f, 0.0f, 1.0f, white_color);
    std::vector<Glyph> glyphs;
    for (const GfxCall& call : gfx.calls) {
        if (call.op != GfxOp::DrawTexture) continue;
        Glyph g{};
        const int x0 = static_cast<int>(call.texture_draw.source.x);
        const int y0 = static_cast<int>(call.texture_draw.source.y);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 6; ++c)
                if (pixel_at(atlas.image.image, x0 + c, y0 + r).a != 0) g[r] |= static_cast<uint8_t>(0x20 >> c);
        glyphs.push_back(g);
    }
    EXPECT_EQ(glyphs.size(), letters.size());
    glyphs.resize(letters.size());
    return glyphs;
}

Glyph render_one(char32_t cp) { return render(std::u32string(1, cp))[0]; }

std::string picture(const Glyph& g) {
    std::string out;
    for (uint8_t row : g) {
        out += '\n';
        for (int c = 0; c < 6; ++c) out += (row & (0x20 >> c)) ? '#' : '.';
    }
    return out;
}

bool inked(const Glyph& g, int r, int c) {
    return r >= 0 && r < 8 && c >= 0 && c < 6 && (g[static_cast<size_t>(r)] & (0x20 >> c)) != 0;
}

// A placement of the base letter in the cell with the pixels it may differ by: moved by up to one
// column and two rows (one pixel), or with one row taken out, the room a capital gives up for its
// mark, and then moved down by up to one row (three pixels: a font may redraw a capital to fit).
struct Placement {
    Glyph glyph;
    int slack = 0;
};

std::vector<Placement> placements(const Glyph& base) {
    std::vector<Placement> out;
    auto place = [&](const Glyph& rows, int dy, int dx, int slack) {
        Glyph g{};
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 6; ++c) {
                if (!inked(rows, r, c)) continue;
                if (r + dy < 0 || r + dy >= 8 || c + dx < 0 || c + dx >= 6) return;
                g[static_cast<size_t>(r + dy)] |= static_cast<uint8_t>(0x20 >> (c + dx));
            }
        out.push_back({g, slack});
    };
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) place(base, dy, dx, 1);
        for (int drop = 0; drop < 8; ++drop) {
            if (base[static_cast<size_t>(drop)] == 0) continue;
            Glyph less{};
            for (int r = 0, to = 0; r < 8; ++r)
                if (r != drop) less[static_cast<size_t>(to++)] = base[static_cast<size_t>(r)];
            for (int dy = 0; dy <= 1; ++dy) place(less, dy, dx, 3);
        }
    }
    return out;
}

// The letter keeps its base in some placement, short of no more pixels than the placement allows
// and with no more added within the base's rows, and has ink beyond the base on the mark's side.
// A mark below stands apart or hangs straight under the letter: a pixel that meets the ink above
// it only at a corner carries a stroke on as a hook, and T reads as J.
bool built_on(const Glyph& letter, const Glyph& base, MarkSide side) {
    for (const Placement& p : placements(base)) {
        int top = 8, bottom = -1;
        for (int r = 0; r < 8; ++r)
            if (p.glyph[static_cast<size_t>(r)]) top = std::min(top, r), bottom = std::max(bottom, r);
        int missing = 0, extra = 0;
        bool mark = false, hook = false;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 6; ++c) {
                const bool in_letter = inked(letter, r, c), in_base = inked(p.glyph, r, c);
                if (in_base && !in_letter) ++missing;
                if (in_letter && !in_base && r >= top && r <= bottom) ++extra;
                if (!in_letter || (side == Above ? r >= top : r <= bottom)) continue;
                mark = true;
                if (side == Below && !inked(letter, r - 1, c) && (inked(letter, r - 1, c - 1) || inked(letter, r - 1, c + 1)))
                    hook = true;
            }
        if (missing <= p.slack && extra <= p.slack && mark && !hook) return true;
    }
    return false;
}

// A letter with a mark: never its base's drawing, and built on it with the mark where it belongs.
bool marked_letter_of(const Glyph& letter, const Glyph& base, MarkSide side) {
    return letter != base && built_on(letter, base, side);
}

Glyph rows_of(std::initializer_list<const char*> rows) {
    Glyph g{};
    size_t r = 0;
    for (const char* row : rows) {
        for (int c = 0; c < 6 && row[c] != 0; ++c)
            if (row[c] == '#') g[r] |= static_cast<uint8_t>(0x20 >> c);
        ++r;
    }
    return g;
}

// The check itself refuses the ways a letter has been drawn wrong: T with a hook below (reads as
// J), the J itself, a shortened T whose mark meets its stem at a corner, and Yo drawn as Ie.
TEST(LanguageLetters, TheCheckRefusesALetterDrawnAsAnother) {
    const Glyph t = render_one(U'T');
    struct Case {
        const char* name;
        Glyph letter;
        Glyph base;
        MarkSide side;
    };
    const Case cases[] = {
        {"T with a hook below", rows_of({"......", ".###..", "..#...", "..#...", "..#...", "..#...", "..#...", ".#...."}),
         t, Below},
        {"J for T with a comma", render_one(U'J'), t, Below},
        {"a comma meeting the shortened stem at its corner",
         rows_of({"......", ".###..", "..#...", "..#...", "..#...", "..#...", ".#....", "......"}), t, Below},
        {"Ie for Yo", render_one(U'Е'), render_one(U'Е'), Above},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + picture(c.letter));
        EXPECT_FALSE(marked_letter_of(c.letter, c.base, c.side));
    }
    // ...and takes the comma standing apart under a shortened stem.
    EXPECT_TRUE(marked_letter_of(rows_of({"......", ".###..", "..#...", "..#...", "..#...", "..#...", "......", ".#...."}), t, Below));
}

TEST(LanguageLetters, EachMarkedLetterIsItsBaseWithItsMark) {
    std::u32string letters, bases;
    for (const MarkedLetter& m : marked_letters) letters += m.letter, bases += m.base;
    const std::vector<Glyph> drawn = render(letters);
    const std::vector<Glyph> drawn_bases = render(bases);
    for (size_t i = 0; i < letters.size(); ++i) {
        const MarkedLetter& m = marked_letters[i];
        SCOPED_TRACE(utf8(m.letter) + " on " + utf8(m.base) + picture(drawn[i]) + "\nits base" +
                     picture(drawn_bases[i]));
        EXPECT_TRUE(marked_letter_of(drawn[i], drawn_bases[i], m.side));
    }
}

// Letters without marks that the languages use; every other letter past ASCII in the Latin,
// Greek and Cyrillic blocks carries a mark and needs a row above.
bool plain_letter(uint32_t cp) {
    if ((cp >= 0x391 && cp <= 0x3A9) || (cp >= 0x3B1 && cp <= 0x3C9)) return true;  // Greek
    if (cp >= 0x410 && cp <= 0x44F) return cp != 0x419 && cp != 0x439;              // Cyrillic less Й й
    const std::u32string others = U"ÆæØøßÐðÞþĐđıŁłŒœĦħŊŋЂЈЉЊЋЏђјљњћџЄєІіЅѕ";
    return others.find(static_cast<char32_t>(cp)) != std::u32string::npos;
}

bool letter_past_ascii(uint32_t cp) {
    return (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7) || (cp >= 0x386 && cp <= 0x3CE && cp != 0x387) ||
           (cp >= 0x400 && cp <= 0x45F);
}

bool is_letter(uint32_t cp) { return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || letter_past_ascii(cp); }

// 0 Latin, 1 Greek, 2 Cyrillic: a Cyrillic A may look like a Latin one.
int script_of(uint32_t cp) { return cp < 0x370 ? 0 : cp < 0x400 ? 1 : 2; }

// Every letter a language's texts use is drawn apart from every other letter of its script in
// that language, and each one with a mark is in the table above.
TEST(LanguageLetters, NoTwoLettersOfALanguageLookTheSame) {
    std::set<char32_t> table;
    for (const MarkedLetter& m : marked_letters) table.insert(m.letter);
    size_t files = 0;
    for (const EmbeddedAsset& asset : embedded_assets()) {
        if (asset.path.rfind("lang/", 0) != 0 || asset.path.size() < 4 ||
            asset.path.substr(asset.path.size() - 4) != ".txt")
            continue;
        ++files;
        SCOPED_TRACE(asset.path);
        std::set<char32_t> used;
        for (const auto& [key, text] : parse_language_text(asset.data))
            for (size_t pos = 0; pos < text.size();) {
                const uint32_t cp = next_code_point(text, pos);
                if (is_letter(cp)) used.insert(static_cast<char32_t>(cp));
            }
        std::u32string alphabet(used.begin(), used.end());
        const std::vector<Glyph> drawn = render(alphabet);
        std::map<std::pair<int, Glyph>, char32_t> seen;
        for (size_t i = 0; i < alphabet.size(); ++i) {
            const uint32_t cp = static_cast<uint32_t>(alphabet[i]);
            if (letter_past_ascii(cp) && !plain_letter(cp)) {
                EXPECT_TRUE(table.count(alphabet[i])) << utf8(alphabet[i]) << " has no row in the table of marked letters";
            }
            const auto [at, fresh] = seen.emplace(std::make_pair(script_of(cp), drawn[i]), alphabet[i]);
            EXPECT_TRUE(fresh) << utf8(alphabet[i]) << " is drawn as " << utf8(at->second) << picture(drawn[i]);
        }
    }
    EXPECT_EQ(files, 18u);
}

// The capitals of each language's alphabet, whether its texts use them or not: a name the player
// types may hold any of them. The Greek and Russian texts write key names in Latin letters.
const std::map<std::string, std::u32string>& alphabets() {
    static const std::map<std::string, std::u32string> table = [] {
        const std::u32string latin = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        return std::map<std::string, std::u32string>{
            {"cs", latin + U"ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ"},
            {"da", latin + U"ÆØÅÉ"},
            {"de", latin + U"ÄÖÜẞ"},
            {"el", U"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΆΈΉΊΌΎΏΪΫ" + latin},
            {"en", latin},
            {"es", latin + U"ÑÁÉÍÓÚÜ"},
            {"fi", latin + U"ÅÄÖŠŽ"},
            {"hr", latin + U"ČĆĐŠŽ"},
            {"hu", latin + U"ÁÉÍÓÖŐÚÜŰ"},
            {"it", latin + U"ÀÈÉÌÍÎÒÓÙÚ"},
            {"nl", latin + U"ÁÉÍÓÚÀÈËÏÖÜĲ"},
            {"no", latin + U"ÆØÅÉ"},
            {"pt", latin + U"ÁÂÃÀÇÉÊÍÓÔÕÚÜ"},
            {"ro", latin + U"ĂÂÎȘȚŞŢ"},
            {"ru", U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ" + latin},
            {"sk", latin + U"ÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ"},
            {"sr", U"АБВГДЂЕЖЗИЈКЛЉМНЊОПРСТЋУФХЦЧЏШ" + latin + U"ČĆĐŠŽ"},
            {"sv", latin + U"ÅÄÖÉ"},
        };
    }();
    return table;
}

// The capital of a letter: the letter itself when it is one, else the capital whose small letter
// it is; none for a small letter without a capital of its own (ß, final sigma, dotless i).
std::optional<char32_t> capital_of(uint32_t cp) {
    static const std::map<uint32_t, char32_t> capitals = [] {
        std::map<uint32_t, char32_t> of_small;
        for (uint32_t c = 'A'; c < 0x500; ++c)
            if (simple_lower(c) != c) of_small.emplace(simple_lower(c), static_cast<char32_t>(c));
        return of_small;
    }();
    if (simple_lower(cp) != cp) return static_cast<char32_t>(cp);
    const auto it = capitals.find(cp);
    if (it == capitals.end()) return std::nullopt;
    return it->second;
}

int top_row(const Glyph& g) {
    for (int r = 0; r < 8; ++r)
        if (g[static_cast<size_t>(r)] != 0) return r;
    return 8;
}

int pixels_apart(const Glyph& a, const Glyph& b) {
    int apart = 0;
    for (size_t r = 0; r < 8; ++r) apart += std::popcount(static_cast<unsigned>(a[r] ^ b[r]));
    return apart;
}

// Each table holds every capital its language's texts use.
TEST(LanguageLetters, EachAlphabetHoldsTheCapitalsItsTextsUse) {
    size_t files = 0;
    for (const EmbeddedAsset& asset : embedded_assets()) {
        if (!asset.path.starts_with("lang/") || !asset.path.ends_with(".txt")) continue;
        ++files;
        const std::string language(asset.path.substr(5, asset.path.size() - 9));
        SCOPED_TRACE(language);
        const auto alphabet = alphabets().find(language);
        ASSERT_NE(alphabet, alphabets().end());
        std::set<char32_t> missing;
        for (const auto& [key, text] : parse_language_text(asset.data))
            for (size_t pos = 0; pos < text.size();) {
                const uint32_t cp = next_code_point(text, pos);
                if (!is_letter(cp)) continue;
                const std::optional<char32_t> capital = capital_of(cp);
                if (capital && alphabet->second.find(*capital) == std::u32string::npos) missing.insert(*capital);
            }
        for (char32_t c : missing) ADD_FAILURE() << utf8(c) << " is used and not in the alphabet";
    }
    EXPECT_EQ(files, alphabets().size());
}

// A capital drawn at the small letters' height reads as its small letter: every capital either
// differs from its small letter by more than two pixels, or reaches the height of H. A capital
// with a mark above reaches that height with its mark whatever its body, so only the difference
// tells it apart.
TEST(LanguageLetters, EveryCapitalStandsApartFromItsSmallLetter) {
    std::set<char32_t> marked_above;
    for (const MarkedLetter& m : marked_letters)
        if (m.side == Above) marked_above.insert(m.letter);
    const int capital_top = top_row(render_one(U'H'));
    for (const auto& [language, capitals] : alphabets()) {
        SCOPED_TRACE(language);
        std::u32string smalls;
        for (char32_t c : capitals) smalls += static_cast<char32_t>(simple_lower(static_cast<uint32_t>(c)));
        const std::vector<Glyph> drawn = render(capitals);
        const std::vector<Glyph> drawn_smalls = render(smalls);
        for (size_t i = 0; i < capitals.size(); ++i) {
            ASSERT_NE(capitals[i], smalls[i]) << utf8(capitals[i]) << " has no small letter";
            const bool apart = pixels_apart(drawn[i], drawn_smalls[i]) > 2;
            const bool tall = !marked_above.count(capitals[i]) && top_row(drawn[i]) <= capital_top;
            EXPECT_TRUE(apart || tall) << utf8(capitals[i]) << picture(drawn[i]) << "\nbeside " << utf8(smalls[i])
                                       << picture(drawn_smalls[i]);
        }
    }
}

}  // namespace
}  // namespace bm
