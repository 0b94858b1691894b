// story_page_screen: the story of a mission just entered, wrapped in a panel, scrolled by the
// wheel, with the one button that starts play.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_widgets.h"

namespace bm {

// The page's lines: paragraphs at line feeds, each wrapped to `width` characters; an empty
// paragraph keeps one empty line.
std::vector<std::string> story_page_lines(std::string_view story, size_t width);

void draw_story_page_screen(MenuState& menu, const MenuUi& ui);

}  // namespace bm
