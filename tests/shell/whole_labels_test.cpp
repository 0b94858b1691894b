// The labels a player reads in the narrowest places are drawn whole in every language at the
// smallest window: the spells palette's, opened from its button over a free game, and the lobby's
// field labels, opened from the title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/assets.h"
#include "base/lang.h"
#include "tests/support/frame_window.h"
#include "tests/ui/drawn_text.h"
#include "ui/command_bar.h"
#include "ui/tools.h"

namespace bm {
namespace {

constexpr uint64_t spells_category = 5;

// The language codes of the embedded language files.
std::vector<std::string> language_codes() {
    std::vector<std::string> codes;
    for (const EmbeddedAsset& asset : embedded_assets()) {
        const std::string path(asset.path);
        if (path.rfind("lang/", 0) != 0 || path.size() < 9 || path.substr(path.size() - 4) != ".txt") continue;
        codes.push_back(path.substr(5, path.size() - 9));
    }
    return codes;
}

// The texts the last frame drew, each as one string (runs on one line may hold several labels).
std::vector<std::string> drawn_lines(const test::FrameWindow& w) {
    std::vector<std::string> lines;
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font)) lines.push_back(t.text);
    return lines;
}

bool drawn_whole(const std::vector<std::string>& lines, const std::string& label) {
    for (const std::string& line : lines)
        if (line.find(label) != std::string::npos) return true;
    return false;
}

// The bar's button of a tool category, as the last frame drew it, pressed.
void press_category(test::FrameWindow& w, uint64_t category) {
    for (const HudButton& b : w.state.hud.buttons)
        if (b.kind == 0 && b.slot == category) {
            w.click_rect(b.rect.x, b.rect.y, b.rect.w, b.rect.h);
            return;
        }
    ADD_FAILURE() << "no button for category " << category;
}

TEST(WholeLabels, TheSpellsPaletteAndTheLobbyFieldsAtTheSmallestWindowInEveryLanguage) {
    const std::vector<std::string> codes = language_codes();
    ASSERT_EQ(codes.size(), 18u);
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        test::FrameWindow w(test::DataFolder::English);
        select_language(code);
        w.input.window_size = w.input.screen_size = w.gfx.screen = {800.0f, 500.0f};
        w.step();

        w.click(MenuItemTag::Multiplayer);
        ASSERT_TRUE(w.state.menu.screen && std::holds_alternative<LobbyScreen>(*w.state.menu.screen));
        w.step();
        const std::vector<std::string> lobby = drawn_lines(w);
        for (const char* key : {"net.join_hint", "net.chat"})
            EXPECT_TRUE(drawn_whole(lobby, tr(key))) << key << ": " << tr(key);
        w.key(key_escape);

        w.click(MenuItemTag::NewGame);
        w.click(MenuItemTag::StartNewGame);
        ASSERT_FALSE(w.state.game.demo);
        w.key(key_escape);  // the help
        ASSERT_FALSE(w.state.hud.help_shown);
        press_category(w, spells_category);
        ASSERT_TRUE(w.state.hud.category_open);
        ASSERT_EQ(w.state.hud.open_category, spells_category);
        w.step();
        const std::vector<std::string> palette = drawn_lines(w);
        for (uint64_t slot : palette_slots(w.state.game, spells_category)) {
            const std::string label = tool_info(tool_at_slot(slot)).label;
            EXPECT_TRUE(drawn_whole(palette, label)) << label;
        }
    }
    select_language("en");
}

}  // namespace
}  // namespace bm
