// new_game_screen: the free game's set-up: map size, the opponents' strength and the land.
#include "menu/new_game_screen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "campaign/skirmish.h"
#include "gfx/text_widgets.h"

namespace bm {

uint64_t free_game_portals(uint64_t map_w, uint64_t map_h) {
    // In doubles: a hand-edited size must not wrap the product.
    const double p = std::round(static_cast<double>(map_w) * static_cast<double>(map_h) / 4096.0);
    return p < 1.0 ? 1 : p >= 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(p);
}

const char* free_game_opponents_key(uint32_t seed, const Settings& settings) {
    switch (opponents_naming(skirmish_opponents(seed, free_game_settings(settings)))) {
        case OpponentsNaming::HeroGate: return "newgame.opponents_humans";
        case OpponentsNaming::RivalAndGate: return "newgame.opponents_both";
        case OpponentsNaming::OneRival: return "newgame.opponents_rivals1";
        case OpponentsNaming::Rivals: break;
    }
    return "newgame.opponents_rivals2";
}

void draw_new_game_screen(MenuState& menu, const MenuUi& ui, const Settings& settings, uint32_t seed) {
    const float s = ui.s;
    const int32_t cols = std::min(static_cast<int32_t>(std::trunc(ui.w / (12.0f * s))), 48);
    const float width = 12.0f * s * static_cast<float>(cols);

    // The information line is wrapped, never cut: its numbers are its point. The opponents' lines
    // follow it, all of them, and the buttons keep a clear line below the last.
    const size_t text_cols = static_cast<size_t>(std::max(cols - 6, 0));
    const uint64_t p = free_game_portals(settings.map_w, settings.map_h);
    std::vector<std::string> lines =
        wrap_text(tr_args("newgame.info", {std::to_string(p), std::to_string(p - 1)}), text_cols);
    for (std::string& line : wrap_text(tr(free_game_opponents_key(seed, settings)), text_cols))
        lines.push_back(std::move(line));
    // One information line and two of opponents leave the buttons 16.5 lines down; each line
    // beyond moves them down one, and the panel grows to keep its margin below them.
    const float button_line = 13.5f + static_cast<float>(std::max<size_t>(lines.size(), 3));
    const int32_t rows = std::max(25, static_cast<int32_t>(std::ceil(button_line + 8.5f)));
    const float height = 16.0f * s * static_cast<float>(rows);

    const float x = std::max(12.0f * s * std::floor(((ui.w - width) / 2.0f) / (12.0f * s)), 0.0f);
    const float y = std::max(16.0f * s * std::floor(((ui.h - height) / 2.0f) / (16.0f * s)), 0.0f);
    menu_panel(ui, cols, rows, x, y, tr("menu.new"));

    struct Row {
        const char* label;
        std::string value;
        MenuItemTag tag;
    };
    const Row stepped[4] = {
        {"newgame.width", std::to_string(settings.map_w), MenuItemTag::MapWidthStep},
        {"newgame.height", std::to_string(settings.map_h), MenuItemTag::MapHeightStep},
        {"newgame.difficulty", tr("diff." + std::to_string(std::min<uint32_t>(settings.difficulty, 2))),
         MenuItemTag::DifficultyStep},
        {"newgame.land", tr(settings.surface ? "newgame.land1" : "newgame.land0"), MenuItemTag::LandToggle},
    };
    size_t widest = 0;
    for (const Row& row : stepped) widest = std::max(widest, text_cells(row.value));
    const float label_x = x + 36.0f * s;
    const StepperSpan span = stepper_span(ui, label_x, x + width - 36.0f * s, widest);
    const float bw = 30.0f * s;
    const float bh = 32.0f * s;
    for (int r = 0; r < 4; ++r) {
        const float yr = y + 16.0f * s * (2.0f + 2.5f * static_cast<float>(r));
        draw_stepper_row(ui, tr(stepped[r].label), stepped[r].value, label_x, yr, span);
        const bool toggle = stepped[r].tag == MenuItemTag::LandToggle;
        menu.hits.push_back(MenuHit{span.x, yr, bw, bh, menu_item(stepped[r].tag, toggle ? 1 : -1)});
        menu.hits.push_back(MenuHit{span.x + span.w - bw, yr, bw, bh, menu_item(stepped[r].tag, 1)});
    }

    for (size_t i = 0; i < lines.size(); ++i)
        menu_text(ui, lines[i], x + 36.0f * s, std::floor(y + (12.5f + static_cast<float>(i)) * 16.0f * s), 2.0f * s,
                  menu_colour::hint);

    const std::pair<MenuItem, std::string> buttons[2] = {
        {menu_item(MenuItemTag::StartNewGame), tr("newgame.start")},
        {menu_item(MenuItemTag::Back), tr("menu.back")},
    };
    draw_button_list(menu, ui, buttons, x + 36.0f * s, y + button_line * 16.0f * s, 12.0f * s * static_cast<float>(cols - 6),
                     48.0f * s);
}

}  // namespace bm
