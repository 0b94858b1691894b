// sprite_atlas: the letter-art painters.
#include "gfx/sprite_atlas.h"

#include <algorithm>
#include <cassert>
#include <optional>

namespace bm {

namespace {

constexpr std::array<UnitArt, sprite_kinds> unit_arts = {{
    {{"..........", "k..kkkk..k", "okkooookko", ".koeooeok.", "..kooook..", "...kRRk..S", "..kRRRRkSS", "..kRRRRkb.", "...kRRkb..", "...k..k..."}},  // Worker
    {{"........s.", "..kkkk..s.", ".kggggk.b.", ".kgegegkb.", ".kggggkkb.", "..kGGkggb.", ".kgGGGgkb.", ".kgGGGk.b.", "..kGkGk...", "..kk.kk..."}},  // Kobold
    {{"..........", "...kkkk...", "k.kPPPPk.k", ".kPPPPPPk.", "kkPePPePkk", ".kPPPPPPk.", "k.kPPPPk.k", ".k.kkkk.k.", "k........k", ".........."}},  // Spider
    {{"....kk....", "...kPPk...", "..kPPPPk..", ".kkkkkkkk.", "..kfefek.y", "..kPPPPk.b", ".kPpPPpPkb", ".kPPpPPPkb", ".kPPPPPPk.", "..kkkkkk.."}},  // Mage
    {{"..kkkkkk..", ".kcccccck.", ".kcecceck.", ".kcCccCck.", "kcccccccck", "kcCcccccCk", "kccCccCcck", ".kcccccck.", ".kcCk.kCk.", ".kkk...kk."}},  // Ogre
    {{"...kkkk...", "..kssssk..", "..kSkkSk.s", "..kssssk.s", "..kuuuuk.s", ".ksuuuusks", ".kSuyyuSk.", "..kuuuuk..", "..kSkkSk..", "..kk..kk.."}},  // Knight
    {{"...kkkk..b", "..kGGGGkbk", "..kGfkfkb.", "..kGfffkb.", "..kgggggb.", ".kfgggggb.", "..kggggkbk", "..kBBBBk.b", "..kBkkBk..", "..kk..kk.."}},  // Archer
    {{"....yy....", "...kkkk...", "..kffffk..", "..kfkfkk..", "..kwwwwk..", ".kwwyywwk.", ".kwwyywwk.", ".kwwwwwwk.", ".kwwwwwwk.", "..kkkkkk.."}},  // Priest
    {{"..........", "...kkkk...", "..kSSSSk..", "..kSSSSkS.", "..kfkfkkSS", "..kooook.b", ".kboooobkb", ".kbBBBBbk.", "..kBkkBk..", "..kk..kk.."}},  // Dwarf
    {{"...kkkk..w", "..kyyyyk.w", "..kYkkYk.w", "..kyyyykkw", ".kwwwwwwkk", "kywwyywwyk", ".kwyyyywk.", "..kwwwwk..", "..kYkkYk..", "..kk..kk.."}},  // Paladin
    {{"...kkkk...", "..kCCCCk..", "..kCkkCk..", "..kCeeCk..", ".kCCCCCCk.", "kCCRRRRCCk", "kCCRRRRCCS", ".kCCCCCCkS", "..kCk.kCkS", "..kk...kk."}},  // Jailer
    {{"....oo..y.", "...kkkk.o.", "..kffffk..", "..kfkfkk..", "..kRRRRk..", ".kRRooRRk.", ".kRRooRRkf", ".kRRRRRRk.", ".kRRRRRRk.", "..kkkkkk.."}},  // Priestess
    {{"s.kkkkkk.s", "sskdoodkss", ".SkeddekS.", ".SkdoodkS.", "kdddoodddk", "kdoddddodk", "SkddooddkS", ".kddddddk.", ".kdok.odk.", ".kkk..kkk."}},  // Chainbreaker
    {{"..........", "k..k..k..k", "Pk.kPPk.kP", "PPkPPPPkPP", "PPPPrPrPPP", "PPPPPPPPPP", ".PPkPPkPP.", "..k.PP.k..", ".....k....", ".........."}},  // Bat
    {{"w........w", "Cw.kkkk.wC", "CCkceeckCC", "CCkcccckCC", "CkcccccckC", "k.kcCCck.k", ".kcccccck.", ".kcCkkCck.", ".kck..kck.", ".kk....kk."}},  // Gargoyle
    {{"..k....k..", ".kBk..kBk.", ".kbbbbbbk.", "kbeebbeebk", "kbekbbekbk", ".kbbyybbk.", "kubbbbbbuk", "kubbwwbbuk", ".kubbbbuk.", "..ky..yk.."}},  // Owl
    {{"R.......kw", "RR....krrk", "RRR..krekr", "RRRRkrrrrk", ".RRrrrrok.", "..rrooork.", ".krrooorr.", "krrrrrrRk.", "k.rrk.rk..", "..kk..kk.."}},  // Wyrm
    {{"........SS", "...kkkk.SS", "..kOOOOk.b", ".kyekkeykb", "..kOooOk.b", "...kCCk..b", "..kOCCOkbb", "..kOCCOk..", "...kO.Ok..", "...kk.kk.."}},  // Cogling
    {{"...kkkk...", "..kwwwwk..", "..kwgwgk..", "..kwwwwk.S", "...kCCk..S", "..kCcCCk.S", ".kCkcCkCkb", "..kCcCCk..", "..kCk.kCk.", "..kk...kk."}},  // Revenant
    {{"...kkkk...", "..kffffk..", "..kfefek.b", "..kffffk.b", ".kBBBBBBkb", "kfBuuuuBfb", "kfBuuuuBf.", ".kBBBBBBk.", ".kBBk.kBBk", ".kkk...kkk"}},  // Giant
    {{"..........", "ww.....ww.", "www.kk.www", ".wwkffkww.", "..wkefkw..", "...kuuk...", "...kuuk...", "....kk....", "...y..y...", ".........."}},  // Fairy
    {{"....kk...o", "...kuuk.oy", "..kuuuuk.o", ".kkffffk.b", "..kfefek.b", "..kwuuwk.b", ".kuwuuwukb", ".kuuwwuuk.", ".kuuuuuuk.", "..kkkkkk.."}},  // BattleMage
    {{"..........", "...BBBB...", "..BbbbbB..", ".BbbbbbbB.", "SsbbbbbbB.", "SsBBBBBBB.", "..b.b.b.b.", ".kBk..kBk.", ".kck..kck.", "..k....k.."}},  // Ram
    {{"......cc..", ".....kCCk.", ".....kbk..", "....kb....", "...kb.....", "..kb......", ".BBBBBBBB.", ".bkbbbbkb.", ".kck..kck.", "..k....k.."}},  // Catapult
    {{".kk....kk.", "kBBk..kBBk", "kBBBBBBBBk", "kBeBBBBeBk", "kBBBkkBBBk", ".kBBffBBk.", "kBBBBBBBBk", "kBbBBBBbBk", ".kBBkkBBk.", ".kkk..kkk."}},  // CaveBear
    {{"..k....k..", "...k..k...", "..kGGGGk..", ".kGeGGeGk.", "kGGgGGgGGk", "kGgGGGGgGk", "kGGgGGgGGk", ".kGGGGGGk.", "k.kGGGGk.k", ".k.k..k.k."}},  // Beetle
    {{"...kkk....", "..kPPPk.BB", ".kPfefPkBb", ".kPffffkBb", "..kPPPPkBB", ".kPPyPPPk.", "ykPPPPPPk.", "o.kPPPPk..", "..kPk.kPk.", "..kk...kk."}},  // Trader
    {{"...kkkk...", "..kddddk..", "..kdfkfk.Y", "..kddddkYy", ".kdddddkYy", "skdddddk..", ".kdkdddk..", "..kddddk..", "..kdkkdk..", "..kk..kk.."}},  // Thief
    {{"...kkkk...", "..kffffk..", "..kfkfkk..", "..kffffk..", ".kooooook.", "kfoooooofk", ".kooyyook.", ".kOooooOk.", ".kOooooOk.", "..kkkkkk.."}},  // Monk
    {{"...kkkk.b.", "..kgGGgkkb", "..kGfkfk.b", "..kGfffk.b", ".kGgggggkb", ".kGgbbggkb", ".kGggggk.b", "..kBBBBk.b", "..kBkkBkb.", "..kk..kk.."}},  // Ranger
    {{"...kRRk...", "..kRrrRk..", "..kRrrRk..", "..kffffk..", "..kfkfkk..", ".kwwrrwwk.", "kwkwrrwkek", ".kwwrrwwkk", ".kRwwwwRk.", "..kkkkkk.."}},  // Inquisitor
}};

std::optional<Color> unit_palette(char letter) {
    switch (letter) {
        case 'B': return Color{92, 58, 32, 255};
        case 'C': return Color{96, 98, 92, 255};
        case 'G': return Color{44, 104, 44, 255};
        case 'O': return Color{160, 72, 24, 255};
        case 'P': return Color{92, 40, 124, 255};
        case 'R': return Color{130, 34, 30, 255};
        case 'S': return Color{124, 128, 144, 255};
        case 'U': return Color{32, 52, 124, 255};
        case 'Y': return Color{190, 140, 30, 255};
        case 'b': return Color{140, 92, 52, 255};
        case 'c': return Color{150, 152, 140, 255};
        case 'd': return Color{44, 36, 48, 255};
        case 'e': return Color{255, 240, 80, 255};
        case 'f': return Color{232, 184, 144, 255};
        case 'g': return Color{96, 176, 64, 255};
        case 'k': return Color{22, 16, 22, 255};
        case 'o': return Color{226, 124, 48, 255};
        case 'p': return Color{176, 96, 220, 255};
        case 'r': return Color{200, 40, 40, 255};
        case 's': return Color{206, 210, 220, 255};
        case 'u': return Color{64, 104, 204, 255};
        case 'w': return Color{240, 240, 236, 255};
        case 'y': return Color{250, 210, 60, 255};
        default: return std::nullopt;
    }
}

std::optional<Color> cursor_palette(char32_t letter) {
    switch (letter) {
        case U'G': return Color{70, 100, 56, 255};
        case U'g': return Color{112, 152, 84, 255};
        case U'k': return Color{20, 16, 18, 255};
        case U'l': return Color{168, 206, 124, 255};
        case U's': return Color{255, 255, 255, 255};
        case U'w': return Color{236, 230, 208, 255};
        case U'y': return Color{255, 220, 80, 255};
        default: return std::nullopt;
    }
}

struct Gear {
    Color colour;
    Color dark;
};

// The dark shade is the gear colour times 0.6, rounded to the nearest byte.
Gear gear_of(uint8_t r, uint8_t g, uint8_t b) {
    auto shade = [](uint8_t v) { return static_cast<float>(v) / 255.0f * 0.6f; };
    return {{r, g, b, 255}, color_from_unit(shade(r), shade(g), shade(b))};
}

Gear stage_gear(int stage) {
    if (stage == 1) return gear_of(196, 126, 60);
    if (stage == 4) return gear_of(250, 206, 72);
    return gear_of(208, 214, 228);
}

constexpr Color hero_cape{44, 74, 156, 255};
constexpr Color other_cape{128, 22, 34, 255};
constexpr Color plume_colour{200, 40, 40, 255};
constexpr Color horn_colour{232, 222, 200, 255};
constexpr Color crown_colour{255, 230, 90, 255};

using Grid = std::array<std::array<char, 10>, 10>;

bool is_one_of(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

char body_letter(const Grid& g) {
    std::array<int, 256> counts{};
    for (const auto& row : g)
        for (char c : row)
            if (!is_one_of(c, ".efk")) ++counts[static_cast<unsigned char>(c)];
    char best = 'k';
    int best_count = 0;
    // Ascending codes with >= let the higher code win a tie.
    for (int c = 0; c < 256; ++c)
        if (counts[c] > 0 && counts[c] >= best_count) {
            best = static_cast<char>(c);
            best_count = counts[c];
        }
    return best;
}

// Right to left, so that a run of eye cells moves over by one together.
void shift_eyes_right(Grid& g) {
    for (auto& row : g)
        for (int c = 8; c >= 0; --c)
            if (row[c] == 'e' && !is_one_of(row[c + 1], ".ek")) std::swap(row[c], row[c + 1]);
}

void narrow(Grid& g) {
    int first = -1, last = -1;
    for (const auto& row : g)
        for (int c = 0; c < 10; ++c)
            if (row[c] != '.') {
                if (first < 0 || c < first) first = c;
                last = std::max(last, c);
            }
    if (first < 0) return;
    int middle = (first + last) / 2;
    for (auto& row : g) {
        for (int c = middle; c >= 1; --c) row[c] = row[c - 1];
        row[0] = '.';
    }
}

void cover_one_eye(Grid& g, char body) {
    for (auto& row : g) {
        if (std::count(row.begin(), row.end(), 'e') < 2) continue;
        int c = static_cast<int>(std::find(row.begin(), row.end(), 'e') - row.begin());
        if (c > 0 && !is_one_of(row[c - 1], ".efk"))
            row[c] = row[c - 1];
        else
            row[c] = row[c + 1] == 'f' ? 'f' : body;
    }
}

void mirror_rows(Grid& g) {
    for (auto& row : g) std::reverse(row.begin(), row.end());
}

// Top to bottom, so that each cell looks at the row above as already covered.
void cover_face(Grid& g, char body) {
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            if (g[r][c] != 'e' && g[r][c] != 'f') continue;
            char above = r > 0 ? g[r - 1][c] : '.';
            g[r][c] = is_one_of(above, ".efk") ? body : above;
        }
}

void turn_to_view(Grid& g, int view, char body) {
    switch (view) {
        case 1:
            shift_eyes_right(g);
            break;
        case 2:
            narrow(g);
            cover_one_eye(g, body);
            shift_eyes_right(g);
            break;
        case 3:
            mirror_rows(g);
            cover_face(g, body);
            narrow(g);
            break;
        case 4:
            mirror_rows(g);
            cover_face(g, body);
            break;
        default:
            break;
    }
}

bool is_set(const Image& cell, int x, int y) { return pixel_at(cell, x, y).a != 0; }

// First and last set column of a row, or none.
std::optional<std::pair<int, int>> row_span(const Image& cell, int y) {
    int first = -1, last = -1;
    for (int x = 0; x < sprite_cell; ++x)
        if (is_set(cell, x, y)) {
            if (first < 0) first = x;
            last = x;
        }
    if (first < 0) return std::nullopt;
    return std::pair{first, last};
}

int top_row(const Image& cell) {
    for (int y = 0; y < sprite_cell; ++y)
        if (row_span(cell, y)) return y;
    return 1;
}

void paint_cape(Image& cell, int top, Color cape) {
    for (int y = std::min(top, 8) + 3; y <= std::min(top, 3) + 8 && y < sprite_cell; ++y) {
        auto span = row_span(cell, y);
        if (!span) continue;
        for (int x : {span->first - 1, span->second + 1})
            if (x >= 0 && x < sprite_cell && !is_set(cell, x, y)) set_pixel(cell, x, y, cape);
    }
}

void paint_shoulders(Image& cell, int top, const Gear& gear) {
    int end = std::min(top < 5 ? top + 6 : 11, sprite_cell);
    int best_row = -1, best_width = -1;
    for (int y = top + 2; y < end; ++y) {
        auto span = row_span(cell, y);
        int width = span ? span->second - span->first : 0;
        if (width >= best_width) {
            best_row = y;
            best_width = width;
        }
    }
    if (best_row < 0) return;
    auto span = row_span(cell, best_row);
    if (!span) return;
    for (int x : {span->first, span->second}) {
        set_pixel(cell, x, best_row, gear.colour);
        if (best_row < sprite_cell - 1 && is_set(cell, x, best_row + 1)) set_pixel(cell, x, best_row + 1, gear.dark);
    }
}

void paint_helmet(Image& cell, int top, const Gear& gear, bool hero) {
    auto span = row_span(cell, top);
    if (!span) return;
    for (int x = span->first; x <= span->second; ++x)
        if (is_set(cell, x, top)) set_pixel(cell, x, top, gear.colour);
    if (top == 0) return;
    if (hero) {
        set_pixel(cell, (span->first + span->second) / 2, top - 1, plume_colour);
        return;
    }
    for (int x : {span->first - 1, span->second + 1})
        if (x >= 0 && x < sprite_cell) {
            set_pixel(cell, x, top, horn_colour);
            set_pixel(cell, x, top - 1, horn_colour);
        }
}

// One pixel only when the head sits at the very edge of the cell.
void paint_crown(Image& cell, int top) {
    if (top == 0) return;
    auto span = row_span(cell, top);
    if (!span) return;
    int sum = span->first + span->second;
    set_pixel(cell, sum < 2 ? 0 : sum / 2 - 1, top - 1, crown_colour);
    if (sum <= 21) set_pixel(cell, sum / 2, top - 1, crown_colour);
}

}  // namespace

const UnitArt& unit_art(int kind) { return unit_arts.at(static_cast<size_t>(kind)); }

bool is_hero_sprite(int kind) {
    switch (kind) {
        case 5: case 6: case 7: case 8: case 9: case 19: case 20: case 21: case 27: case 28: case 29: case 30:
            return true;
        default:
            return false;
    }
}

Image paint_unit_cell(const UnitArt& art, int view, int stage, bool hero) {
    Grid g{};
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) g[r][c] = c < static_cast<int>(art[r].size()) ? art[r][c] : '.';
    char body = body_letter(g);
    turn_to_view(g, view, body);

    Image cell = make_image(sprite_cell, sprite_cell);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if (auto colour = unit_palette(g[r][c])) set_pixel(cell, c + 1, r + 1, *colour);
    if (stage < 1) return cell;

    int top = top_row(cell);
    Gear gear = stage_gear(stage);
    if (stage >= 3) paint_cape(cell, top, hero ? hero_cape : other_cape);
    paint_shoulders(cell, top, gear);
    if (stage >= 2) paint_helmet(cell, top, gear, hero);
    if (stage >= 4) paint_crown(cell, top);
    return cell;
}

SpriteAtlas build_sprite_atlas() {
    SpriteAtlas atlas = make_image(sprite_atlas_width, sprite_atlas_height);
    for (int kind = 0; kind < sprite_kinds; ++kind)
        for (int view = 0; view < sprite_views; ++view)
            for (int stage = 0; stage < sprite_stages; ++stage) {
                Image cell = paint_unit_cell(unit_art(kind), view, stage, is_hero_sprite(kind));
                int x0 = sprite_cell * kind;
                int y0 = 120 * view + 24 * stage;
                for (int y = 0; y < sprite_cell; ++y)
                    for (int x = 0; x < sprite_cell; ++x) {
                        Color c = pixel_at(cell, x, y);
                        if (c.a == 0) continue;
                        set_pixel(atlas, x0 + x, y0 + y, c);
                        set_pixel(atlas, x0 + x, y0 + sprite_cell + y, white_color);
                    }
            }
    return atlas;
}

void paint_letter_sprite(Image& image, uint32_t slot, std::span<const std::string_view> rows, Mirror mirror) {
    assert(image.width >= 16 * (slot + 1) && image.height >= 16);
    int left = static_cast<int>(16 * slot);
    for (size_t y = 0; y < rows.size() && y < 16; ++y) {
        std::string_view row = rows[y];
        int column = -1;
        for (size_t i = 0; i < row.size(); ++i) {
            unsigned char byte = static_cast<unsigned char>(row[i]);
            if ((byte & 0xC0) == 0x80) continue;
            if (++column >= 16) break;
            // Only ASCII letters are in the palette; any other character is one clear pixel.
            auto colour = byte < 0x80 ? cursor_palette(static_cast<char32_t>(byte)) : std::nullopt;
            if (!colour) continue;
            int x = mirror == Mirror::Yes ? left + 15 - column : left + column;
            set_pixel(image, x, static_cast<int32_t>(y), *colour);
        }
    }
}

bool cell_has_ink(std::span<const uint8_t> pixels, uint32_t width, uint32_t x, uint32_t y) {
    for (uint32_t row = y; row < y + 8; ++row)
        for (uint32_t column = x; column < x + 6; ++column) {
            size_t alpha = (static_cast<size_t>(row) * width + column) * 4 + 3;
            if (alpha >= pixels.size()) continue;
            if (pixels[alpha] != 0) return true;
        }
    return false;
}

}  // namespace bm
