// The New game screen's information line: both of its numbers shown in every language, at every
// map size the screen steps through, every interface size and each kind of opponents' line, and
// no line of it over another line or a button.
#include "menu/new_game_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/lang.h"
#include "base/utf8.h"
#include "campaign/skirmish.h"
#include "gfx/pixel_presentation.h"
#include "gfx/recording_gfx.h"
#include "menu/menu_draw.h"
#include "shell/match_start.h"
#include "../support/frame_window.h"
#include "../ui/hud_fixture.h"

namespace bm {
namespace {

// A line of text as drawn: its glyphs read back, spaces restored from the gaps.
struct DrawnLine {
    std::string text;
    Rect rect;
};

// The lines drawn in `colour`, in drawing order. The cells are read back through a table made
// once per font, as the screen is drawn some thousands of times.
std::vector<DrawnLine> lines_in(const std::vector<GfxCall>& calls, const BitmapFont& font, Color colour) {
    static std::map<std::pair<float, float>, uint32_t> by_cell = [&font] {
        std::map<std::pair<float, float>, uint32_t> out;
        for (uint32_t cp = 0x21; cp < 0x2500; ++cp)
            if (const std::optional<GlyphCell> cell = glyph_cell(font, cp))
                out.emplace(std::pair{static_cast<float>(cell->x), static_cast<float>(cell->y)}, cp);
        return out;
    }();
    std::vector<DrawnLine> out;
    for (const GfxCall& c : calls) {
        if (c.op != GfxOp::DrawTexture || c.handle != font.atlas.id || !(c.texture_draw.tint == colour)) continue;
        const auto it = by_cell.find({c.texture_draw.source.x, c.texture_draw.source.y});
        if (it == by_cell.end()) continue;
        const float advance = c.texture_draw.size.x;
        DrawnLine* last = out.empty() ? nullptr : &out.back();
        if (last && last->rect.y == c.a.y && c.a.x >= last->rect.x + last->rect.w) {
            const float gap = (c.a.x - (last->rect.x + last->rect.w)) / advance;
            last->text.append(static_cast<size_t>(gap + 0.5f), ' ');
            append_code_point(last->text, it->second);
            last->rect.w = c.a.x + advance - last->rect.x;
            continue;
        }
        DrawnLine line{{}, Rect{c.a.x, c.a.y, advance, c.texture_draw.size.y}};
        append_code_point(line.text, it->second);
        out.push_back(std::move(line));
    }
    return out;
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string describe(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
    return s.str();
}

// What is wrong with one drawing of the screen: the information line and the opponents' line
// read back (grey, in the panel's text column) must be the whole texts, and no line may lie over
// another line or one of the screen's buttons, nor run below the window; the buttons stand in
// the panel, above its lower frame.
std::vector<std::string> info_faults(const std::vector<GfxCall>& calls, const BitmapFont& font,
                                     const MenuState& menu, const Settings& settings, uint32_t seed, Vec2 screen,
                                     float s) {
    const uint64_t p = free_game_portals(settings.map_w, settings.map_h);
    const std::string info = tr_args("newgame.info", {std::to_string(p), std::to_string(p - 1)});
    const std::string opponents = tr(free_game_opponents_key(seed, settings));
    const std::vector<DrawnLine> lines = lines_in(calls, font, menu_colour::hint);
    std::vector<std::string> faults;
    // Every character in order (a word longer than the panel is cut across lines, so the spaces
    // are not compared), and each number whole on one line.
    std::string read;
    for (const DrawnLine& line : lines) read += (read.empty() ? "" : " ") + line.text;
    const auto letters = [](std::string text) {
        std::erase(text, ' ');
        return text;
    };
    if (letters(read) != letters(info + opponents))
        faults.push_back("reads \"" + read + "\", not \"" + info + " " + opponents + "\"");
    for (const uint64_t n : {p, p - 1}) {
        const std::string number = std::to_string(n);
        const auto whole_in = [&](const std::string& text) {
            for (size_t at = text.find(number); at != std::string::npos; at = text.find(number, at + 1)) {
                const bool digit_before = at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1]));
                const size_t end = at + number.size();
                const bool digit_after = end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]));
                if (!digit_before && !digit_after) return true;
            }
            return false;
        };
        if (std::none_of(lines.begin(), lines.end(), [&](const DrawnLine& l) { return whole_in(l.text); }))
            faults.push_back("the number " + number + " is not shown whole");
    }
    std::optional<Rect> panel;
    for (const GfxCall& c : calls)
        if (!panel && c.op == GfxOp::DrawRect && c.color == menu_colour::panel) panel = c.rect;
    if (!panel) faults.push_back("no panel drawn");
    for (const MenuHit& hit : menu.hits)
        if (panel && hit.y + hit.h > panel->y + panel->h - 16.0f * s)
            faults.push_back("button " + describe(Rect{hit.x, hit.y, hit.w, hit.h}) + " is not above the panel's frame " +
                             describe(*panel));
    for (size_t i = 0; i < lines.size(); ++i) {
        const Rect& a = lines[i].rect;
        if (a.y + a.h > screen.y) faults.push_back("line " + describe(a) + " runs below the window");
        for (size_t j = i + 1; j < lines.size(); ++j)
            if (overlaps(a, lines[j].rect)) faults.push_back("lines " + describe(a) + " and " + describe(lines[j].rect) + " overlap");
        for (const MenuHit& hit : menu.hits) {
            const Rect b{hit.x, hit.y, hit.w, hit.h};
            if (overlaps(a, b)) faults.push_back("line " + describe(a) + " lies over button " + describe(b));
            if (hit.y + hit.h > screen.y) faults.push_back("button " + describe(b) + " runs below the window");
        }
    }
    return faults;
}

// The language chosen by a test, and English again after it, whatever it asserted.
struct EnglishAfter {
    ~EnglishAfter() { select_language("en"); }
};

// The sizes the screen's arrows step through.
constexpr uint64_t map_sizes[] = {64, 96, 128, 160, 192, 224, 256};

TEST(NewGameScreen, TheInformationLineShowsBothNumbersInEveryLanguageSizeAndScale) {
    const BitmapFont font = hud_test::full_font();
    // Every window and interface size the layout checks try, and the least room of each scale (a
    // window of 800 x 450 at a DPI scale of 1 to 4, the interface size as large), each distinct
    // interface screen and scale once: the screen is drawn from nothing else.
    struct Window {
        float w, h, dpi;
        std::vector<uint8_t> sizes;
        bool touch = false;
    };
    std::vector<Window> windows;
    for (const Vec2 w : {Vec2{800, 500}, Vec2{1280, 800}, Vec2{1920, 1080}, Vec2{2560, 1440}})
        windows.push_back({w.x, w.y, 1.0f, {0, 2, 3, 4}});
    for (const uint8_t scale : {1, 2, 3, 4})
        windows.push_back({800, 450, static_cast<float>(scale), {static_cast<uint8_t>(scale == 1 ? 0 : scale)}});
    // Windows narrower than the layouts are made for (left so by a window manager that ignores
    // the window's minimum): drawn as the least picture that holds them, tall and 800 wide.
    windows.push_back({360, 700, 1.0f, {0}});
    windows.push_back({240, 700, 1.0f, {0}});
    // Scales 3 and 4, which no manual size reaches (each draws shorter than the next larger one,
    // and Large is 2 at most), come with touch.
    windows.push_back({800, 450, 4.5f, {0}, true});
    windows.push_back({800, 450, 6.0f, {0}, true});
    struct Interface {
        std::string name;
        InterfaceCells cells;
    };
    std::vector<Interface> interfaces;
    std::set<std::tuple<float, float, uint32_t>> seen;
    for (const Window& window : windows)
        for (const uint8_t size : window.sizes) {
            FrameInput input;
            input.window_size = input.screen_size = {window.w, window.h};
            input.dpi_scale = window.dpi;
            input.mouse = {-1000.0f, -1000.0f};
            InterfaceCells cells;
            cells.ui_factor = size;
            cells.touch_mode = window.touch;
            update_interface_cells(cells, input, 360, size);
            const Vec2 screen = ui_screen_size(cells);
            if (!seen.emplace(screen.x, screen.y, ui_scale(cells)).second) continue;
            std::ostringstream name;
            name << window.w << "x" << window.h << " dpi " << window.dpi << " size " << int(size) << " (" << screen.x
                 << "x" << screen.y
                 << " scale " << ui_scale(cells) << ")";
            interfaces.push_back({name.str(), cells});
        }
    // Each scale from 1 to 4 is among them.
    std::set<uint32_t> scales;
    for (const Interface& i : interfaces) scales.insert(ui_scale(i.cells));
    EXPECT_EQ(scales, (std::set<uint32_t>{1, 2, 3, 4}));

    // A seed of a gate game and one of a rival game: each size shows one of its two lines with
    // each.
    std::vector<uint32_t> seeds;
    for (const bool gate : {true, false})
        for (uint32_t seed = 1;; seed += 2)
            if (skirmish_has_gate(seed) == gate) {
                seeds.push_back(seed);
                break;
            }

    const EnglishAfter english;
    // One recording for all, cleared between drawings: its calls are large, and made afresh
    // each time they would be most of the test's work.
    RecordingGfx gfx;
    size_t drawn = 0;
    for (const auto& [code, name] : language_list()) {
        select_language(code);
        for (const Interface& in : interfaces) {
            const InterfaceCells& cells = in.cells;
            const Vec2 screen = ui_screen_size(cells);
            for (const uint64_t w : map_sizes)
                for (const uint64_t h : map_sizes)
                    for (const uint32_t seed : seeds) {
                        gfx.calls.clear();
                        MenuState menu = new_menu_state();
                        menu.screen = NewGameScreen{};
                        Settings settings;
                        settings.map_w = w;
                        settings.map_h = h;
                        MenuContext context;
                        context.free_game_seed = seed;
                        draw_menu(gfx, font, cells, menu, settings, std::nullopt, context);
                        ++drawn;
                        for (const std::string& fault : info_faults(gfx.calls, font, menu, settings, seed, screen,
                                                                    static_cast<float>(ui_scale(cells))))
                            ADD_FAILURE() << code << " " << in.name << ", map " << w << "x" << h << ", seed " << seed
                                          << ": " << fault;
                    }
        }
    }
    EXPECT_EQ(drawn, 18u * interfaces.size() * 49u * 2u);
}

// As a player gets there: the title's language list set to Greek, whose information line is
// longer than the panel, then New game, and the width and height arrows clicked from the
// smallest map to the largest.
TEST(NewGameScreen, APlayerSteppingThroughTheSizesSeesBothNumbersAtEach) {
    const EnglishAfter english;
    test::FrameWindow w(test::DataFolder::English);
    w.click(MenuItemTag::LanguageList);
    const DropdownRow* greek = nullptr;
    for (const DropdownRow& row : w.state.menu.dropdown_rows)
        if (row.code == "el") greek = &row;
    ASSERT_NE(greek, nullptr);
    w.click_rect(greek->x, greek->y, greek->w, greek->h);
    ASSERT_EQ(w.state.settings.language, "el");
    w.click(MenuItemTag::NewGame);
    ASSERT_TRUE(menu_screen_eq(w.state.menu.screen, NewGameScreen{}));

    auto judge = [&] {
        SCOPED_TRACE(testing::Message() << w.state.settings.map_w << "x" << w.state.settings.map_h);
        for (const std::string& fault :
             info_faults(w.gfx.calls, w.state.font, w.state.menu, w.state.settings, free_game_seed(w.state), ui_screen_size(w.state.ui),
                         static_cast<float>(ui_scale(w.state.ui))))
            ADD_FAILURE() << fault;
    };
    for (int i = 0; i < 7; ++i) {
        w.click(MenuItemTag::MapWidthStep, -1);
        w.click(MenuItemTag::MapHeightStep, -1);
    }
    ASSERT_EQ(w.state.settings.map_w, 64u);
    ASSERT_EQ(w.state.settings.map_h, 64u);
    judge();
    for (int i = 0; i < 6; ++i) {
        w.click(MenuItemTag::MapWidthStep, 1);
        judge();
    }
    for (int i = 0; i < 6; ++i) {
        w.click(MenuItemTag::MapHeightStep, 1);
        judge();
    }
    EXPECT_EQ(w.state.settings.map_w, 256u);
    EXPECT_EQ(w.state.settings.map_h, 256u);
}

}  // namespace
}  // namespace bm
