// title_screen: the screen the game starts on, over the turning demo world.
#include "menu/title_screen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "menu/settings_screen.h"

namespace bm {

namespace {

// Draws the title screen from top to bottom: name, subtitle, menu buttons, hint lines and the
// language row in the corner. The name's origin, snapped to the text grid, anchors the subtitle
// and the top of the buttons, while the hint lines are placed from the window's bottom edge. The
// button list is built first, since its length decides between one roomy column, one tighter
// column and two columns.
constexpr std::string_view game_name = "BryndleMarch";

// Small text (6 S cells) centred on the 12 S grid.
void centred_small(const MenuUi& ui, std::string_view text, float y) {
    const float w = static_cast<float>(text_cells(text)) * 6.0f * ui.s;
    menu_text(ui, text, grid_centred_x(ui, w), y, ui.s, menu_colour::hint);
}

}  // namespace

// The name's 12 characters at 24 S each make the 288 S width. At scale 1 and height 720, 12% is
// 86.4, which rounds down to row 5, so y is 80.
Vec2 title_name_origin(const MenuUi& ui) {
    const float s = ui.s;
    return Vec2{grid_centred_x(ui, 288.0f * s), 16.0f * s * std::floor((0.12f * ui.h) / (16.0f * s))};
}

void draw_title_screen(MenuState& menu, const MenuUi& ui, const std::optional<std::string>& account_user) {
    const float s = ui.s;
    const Vec2 o = title_name_origin(ui);
    // The shadow goes first so that the gold name covers it.
    menu_text(ui, game_name, o.x + 4.0f * s, o.y + 4.0f * s, 4.0f * s, unit_color(0.0f, 0.0f, 0.0f, 0.8f));
    menu_text(ui, game_name, o.x, o.y, 4.0f * s, menu_colour::gold);

    const std::string subtitle = tr("menu.subtitle");
    menu_text(ui, subtitle, grid_centred_x(ui, static_cast<float>(text_cells(subtitle)) * 12.0f * s),
              o.y + 48.0f * s, 2.0f * s, menu_colour::text);

    std::vector<std::pair<MenuItem, std::string>> items;
    const auto add = [&items](MenuItemTag tag, std::string label) { items.emplace_back(menu_item(tag), std::move(label)); };
    // Continue says so when the match it goes on with is not on the disk yet.
    if (menu.has_autosave) add(MenuItemTag::Continue, tr(menu.autosave_unkept ? "menu.continue_unkept" : "menu.continue"));
    add(MenuItemTag::Campaign, tr("menu.campaign"));
    add(MenuItemTag::Tutorial, tr("menu.tutorial"));
    add(MenuItemTag::CampaignEditor, tr("menu.campaign_editor"));
    add(MenuItemTag::Multiplayer, tr("menu.multiplayer"));
    add(MenuItemTag::NewGame, tr("menu.new"));
    add(MenuItemTag::LoadGame, tr("menu.load"));
    add(MenuItemTag::Settings, tr("menu.settings"));
    if (account_user) add(MenuItemTag::Account, tr_args("menu.account", {*account_user}));
    add(MenuItemTag::Standalone, tr("menu.standalone"));
    add(MenuItemTag::Bestiary, tr("menu.bestiary"));
    add(MenuItemTag::Achievements, tr("menu.achievements"));
    add(MenuItemTag::Help, tr("menu.help"));

    const float n = static_cast<float>(items.size());
    const float width = 312.0f * s;
    const float top = o.y + 96.0f * s;
    const float bottom = ui.h - 144.0f * s;
    // At scale 1 and height 720, top is 176 and bottom 576: even the 11 unconditional buttons need
    // 528 at the wide pitch or 440 at the tight one, so two columns are used.
    if (top + n * 48.0f * s <= bottom) {
        draw_button_list(menu, ui, items, grid_centred_x(ui, width), top, width, 48.0f * s);
    } else if (top + n * 40.0f * s <= bottom) {
        draw_button_list(menu, ui, items, grid_centred_x(ui, width), top, width, 40.0f * s);
    } else {
        // Two columns; on a low window they close up, and start under the subtitle if need be,
        // rather than run over the hint lines.
        const float x = grid_centred_x(ui, 648.0f * s);
        // Rounded up, so with an odd count the left column gets the extra button: 13 split into 7
        // and 6.
        const size_t first = (items.size() + 1) / 2;
        const float rows = static_cast<float>(first);
        float column_top = top;
        if (column_top + rows * 34.0f * s > bottom) column_top = o.y + 72.0f * s;
        // At scale 1, height 480 and 12 buttons, the columns start at 120 and bottom is 336, so
        // 224 over 6 rows gives a pitch of 37.
        const float pitch = std::clamp(std::floor((bottom + 8.0f * s - column_top) / rows), 32.0f * s, 40.0f * s);
        const std::span<const std::pair<MenuItem, std::string>> all(items);
        draw_button_list(menu, ui, all.first(first), x, column_top, width, pitch);
        draw_button_list(menu, ui, all.subspan(first), x + width + 24.0f * s, column_top, width, pitch);
    }

    centred_small(ui, tr("menu.drop_hint"), ui.h - 128.0f * s);
    centred_small(ui, version_line(), ui.h - 88.0f * s);
    // Sits 12 S from the right edge; the lower limit of 0 keeps its left end in view on a narrow
    // window.
    draw_language_list(menu, ui, std::max(ui.w - 216.0f * s - 12.0f * s, 0.0f), 16.0f * s, 216.0f * s);
}

}  // namespace bm
