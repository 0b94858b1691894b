// pause_screen: the in-match menu with its gold gifts in a networked match.
#include "menu/pause_screen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "gfx/text_widgets.h"

namespace bm {

namespace {

// Outline of the gold target button, by the partner's side. Sides from 5 up share the default,
// which equals menu_colour::text.
Color side_outline(uint8_t side) {
    switch (side) {
        case 0: return unit_color(1.0f, 0.85f, 0.45f);
        case 1: return unit_color(0.85f, 0.55f, 0.25f);
        case 2: return unit_color(0.35f, 0.95f, 0.4f);
        case 3: return unit_color(0.4f, 0.6f, 1.0f);
        case 4: return unit_color(0.85f, 0.75f, 0.3f);
        default: return unit_color(0.9f, 0.86f, 0.78f);
    }
}

}  // namespace

// The item list is built first, because its length sets the button pitch, the panel's height and
// where the gold row goes. Drawing also changes `menu`: it appends hits and may lower
// `gold_target`.
void draw_pause_screen(MenuState& menu, const MenuUi& ui) {
    const float s = ui.s;
    const bool online = menu.online_session;
    std::vector<std::pair<MenuItem, std::string>> items;
    const auto add = [&items](MenuItemTag tag, const char* key) { items.emplace_back(menu_item(tag), tr(key)); };
    add(MenuItemTag::Resume, "menu.resume");
    if (menu.editor_test_play) add(MenuItemTag::BackToEditor, "menu.back_editor");
    if (menu.pause_mission) add(MenuItemTag::Briefing, "menu.goals");
    if (!online) {
        add(MenuItemTag::SaveGame, "menu.save");
        add(MenuItemTag::LoadGame, "menu.load");
        add(MenuItemTag::Multiplayer, "menu.multiplayer");
    }
    add(MenuItemTag::Settings, "menu.settings");
    add(MenuItemTag::Bestiary, "menu.bestiary");
    add(MenuItemTag::Achievements, "menu.achievements");
    if (!menu.match_over) add(MenuItemTag::Help, "menu.help");
    // The item is the same in both cases; only its label tells a networked player that this leaves
    // the match.
    add(MenuItemTag::MainMenu, online ? "net.leave" : "menu.main");

    const int32_t n = static_cast<int32_t>(items.size());
    const bool gold_row = online && !menu.partners.empty();
    const int32_t cols = gold_row ? 40 : 32;
    // Buttons three cells apart, or closer, down to a small gap, when the window is too low for
    // that: a test play's eleven items stand whole at the smallest window, frame and all.
    const int32_t extra = 4 + (gold_row ? 6 : 0);
    const float button_h = 32.0f * s;
    float pitch = 48.0f * s;
    int32_t list_rows = 3 * n;
    // Takes the first pitch whose panel fits the window; if none does, 34 S stays. Eleven items
    // without a gold row need 37 rows (592 S) at 48, 32 rows (512 S) at 40 and 28 rows (448 S) at
    // 34.
    for (const float step : {48.0f, 40.0f, 38.0f, 36.0f, 34.0f}) {
        pitch = step * s;
        // The list ends with its last button, then half a row before the frame's extra rows.
        list_rows = static_cast<int32_t>(
            std::ceil((static_cast<float>(std::max(n, 1) - 1) * pitch + button_h + 8.0f * s) / (16.0f * s)));
        // The formula agrees: at 48 S it comes to 3n - 0.5 before rounding up.
        if (step == 48.0f) list_rows = 3 * n;
        if (static_cast<float>(list_rows + extra) * 16.0f * s <= ui.h) break;
    }
    const int32_t rows = list_rows + extra;
    const float width = 12.0f * s * static_cast<float>(cols);
    const float height = 16.0f * s * static_cast<float>(rows);
    const float x = 12.0f * s * std::floor(((ui.w - width) / 2.0f) / (12.0f * s));
    // If even the closest pitch is too tall, the panel starts at the top edge and runs over the
    // bottom.
    const float y = std::max(16.0f * s * std::floor(((ui.h - height) / 2.0f) / (16.0f * s)), 0.0f);
    menu_panel(ui, cols, rows, x, y, tr("menu.paused"));
    const float button_w = s * (12.0f * static_cast<float>(cols) - 72.0f);
    draw_button_list(menu, ui, items, x + 36.0f * s, y + 32.0f * s, button_w, pitch);

    if (gold_row) {
        // The partner list may have shrunk since the target was chosen; the last partner then
        // takes its place. `size() - 1` relies on gold_row, which rules out an empty list.
        menu.gold_target = std::min<uint64_t>(menu.gold_target, menu.partners.size() - 1);
        const uint8_t side = menu.partners[menu.gold_target];
        // The buttons start two rows into the panel, so this is the first row after the list's own
        // rows.
        const float yg = y + 16.0f * s * static_cast<float>(list_rows + 2);
        const std::string target = tr_args("gold.send_to", {tr("net.side" + std::to_string(side))});
        menu_button(menu, ui, x + 36.0f * s, yg, button_w, 32.0f * s, target, menu_item(MenuItemTag::GoldTarget),
                    side_outline(side));
        // Four buttons and three gaps of 12 S fill the width of the target button: with 40
        // columns, (408 - 36) / 4 = 93 S each.
        const float b = (button_w - 36.0f * s) / 4.0f;
        // -1 means all the gold; it goes into the item unchanged, so the code that handles
        // SendGold has to know it.
        const int32_t amounts[4] = {100, 500, 1000, -1};
        for (int i = 0; i < 4; ++i) {
            const std::string label = amounts[i] < 0 ? tr("gold.all") : std::to_string(amounts[i]);
            menu_button(menu, ui, x + 36.0f * s + static_cast<float>(i) * (b + 12.0f * s), yg + 2.6f * 16.0f * s, b,
                        32.0f * s, label, menu_item(MenuItemTag::SendGold, amounts[i]), menu_colour::value);
        }
    }

    // Drawn at scale S, half the size of the other text, hence 6 S a character in the centring.
    const std::string version = version_line();
    menu_text(ui, version, x + (width - static_cast<float>(text_cells(version)) * 6.0f * s) / 2.0f,
              y + 16.0f * s * (static_cast<float>(rows) - 1.7f), s, menu_colour::hint);
}

}  // namespace bm
