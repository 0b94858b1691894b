// story_page_screen: the story of a mission just entered.
#include "menu/story_page_screen.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "gfx/text_widgets.h"

namespace bm {

// Shows a mission's story as a scrollable page of wrapped text above one start button. Each draw
// sizes the panel from the window, wraps the whole story again with story_page_lines, and then
// limits the scroll position held in the menu state to the lines that came out.
std::vector<std::string> story_page_lines(std::string_view story, size_t width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = story.find('\n', start);
        const std::string_view piece = story.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::vector<std::string> wrapped = wrap_text(piece, width);
        // A paragraph that wraps to nothing still takes one blank line, so "a\n\nb" keeps its gap.
        if (wrapped.empty()) lines.emplace_back();
        for (std::string& line : wrapped) lines.push_back(std::move(line));
        // Tested after the piece is added, so the text behind the last line feed is kept too.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

void draw_story_page_screen(MenuState& menu, const MenuUi& ui) {
    const float s = ui.s;
    const float cw = 12.0f * s;
    const float ch = 16.0f * s;
    // Two cells stay free around the panel: at scale 1 a 1280 wide window has 106 columns, less 2
    // is 104, capped to 64.
    const int32_t cols = std::min(static_cast<int32_t>(std::trunc(ui.w / cw)) - 2, 64);
    const int32_t rows = std::min(static_cast<int32_t>(std::trunc(ui.h / ch)) - 2, 28);
    const float x = std::max(cw * std::floor((ui.w - cw * static_cast<float>(cols)) / 2.0f / cw), 0.0f);
    const float y = std::max(ch * std::floor((ui.h - ch * static_cast<float>(rows)) / 2.0f / ch), 0.0f);
    menu_panel(ui, cols, rows, x, y, menu.story_title);

    // Guarded because a negative difference would turn into a huge size_t.
    const size_t width = cols > 6 ? static_cast<size_t>(cols - 6) : 0;
    const std::vector<std::string> lines = story_page_lines(menu.story_text, width);
    const size_t visible = static_cast<size_t>(std::max(rows - 7, 1));
    menu.scroll_page = visible;
    // With 30 lines and 21 visible the scroll stops at 9; the unsigned subtraction runs only when
    // it cannot wrap.
    menu.scroll = std::min<uint64_t>(menu.scroll, lines.size() > visible ? lines.size() - visible : 0);
    for (size_t k = 0; k < visible && menu.scroll + k < lines.size(); ++k)
        menu_text(ui, lines[menu.scroll + k], x + 36.0f * s, std::floor(y + ch * static_cast<float>(k + 2)), 2.0f * s,
                  menu_colour::text);

    const std::string label = tr("camp.start");
    const float b = cw * static_cast<float>(text_cells(label)) + 72.0f * s;
    const std::array<std::pair<MenuItem, std::string>, 1> items = {{{menu_item(MenuItemTag::Resume), label}}};
    draw_button_list(menu, ui, items, x + (cw * static_cast<float>(cols) - b) / 2.0f, y + ch * static_cast<float>(rows - 4),
                     b, 40.0f * s);
}

}  // namespace bm
