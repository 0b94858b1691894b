// Tests of the hall screen: its two pages, the corrected offset, badges, bars and buttons.
#include "profile/hall_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/lang.h"
#include "profile/achievements.h"
#include "gfx/recording_gfx.h"
#include "tests/ui/drawn_text.h"
#include "tests/ui/hud_fixture.h"

namespace bm {
namespace {

using hud_test::cells_of;
using hud_test::drawn_texts;
using hud_test::full_font;

// Draws the hall screen into a recorder and compares the recorded calls, texts and click areas
// with what the menu state asks for. A test fills menu.hall_copy, picks the page through
// hall_toggle (true for the fallen, otherwise the achievements), calls draw() and then looks at
// the returned texts, gfx.calls or menu.hits. Drawing also writes back to the menu: it sets
// scroll_page and corrects scroll, so a changed offset has to be drawn before it is checked.
struct HallRig {
    BitmapFont font = full_font();
    InterfaceCells cells;
    MenuState menu;
    RecordingGfx gfx;
    HallRig(float w, float h) : cells(cells_of(w, h)) {
        select_language("en");
        menu.screen = HallScreen{true};
    }
    std::vector<std::string> draw() {
        // Both lists are emptied first, so after draw() they hold one frame; without this a test's
        // second draw would add its hits to those of the first.
        gfx.calls.clear();
        menu.hits.clear();
        draw_hall(gfx, menu, HallView{&font, &cells, TextureId{9}});
        std::vector<std::string> texts;
        for (const auto& t : drawn_texts(gfx.calls, font)) texts.push_back(t.text);
        return texts;
    }
    bool shows(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

Fallen named(uint32_t seed) {
    Fallen f;
    f.kind = UnitKind::Kobold;
    f.name = seed;
    f.level = 2;
    f.when = 1700000000;
    return f;
}

// Rebuilds the first line of an entry made by named(): the level 2 here must match the one set
// there. The text depends on the language chosen by HallRig, so call it once a rig exists.
std::string first_line(uint32_t seed) {
    return creature_name(static_cast<uint32_t>(UnitKind::Kobold), seed, 2) + " (" + tr("unit.kobold") + " (level 2))";
}

TEST(HallScreen, EmptyHallShowsTheCountAndTheEmptyText) {
    HallRig rig(1280, 800);
    rig.menu.hall_toggle = true;
    const auto texts = rig.draw();
    EXPECT_TRUE(rig.shows(texts, "Fallen creatures remembered: 0"));
    EXPECT_TRUE(rig.shows(texts, "No one has fallen yet. Long may it last."));
    rig.menu.scroll += rig.menu.scroll_page;  // the down button: one page
    rig.draw();
    EXPECT_EQ(rig.menu.scroll, 0u);
    ASSERT_EQ(rig.menu.hits.size(), 4u);
    EXPECT_TRUE(menu_item_eq(rig.menu.hits[0].item, menu_item(MenuItemTag::ScrollList, -1)));
    EXPECT_TRUE(menu_item_eq(rig.menu.hits[1].item, menu_item(MenuItemTag::ScrollList, 1)));
    EXPECT_TRUE(menu_item_eq(rig.menu.hits[2].item, menu_item(MenuItemTag::HallToggle)));
    EXPECT_TRUE(menu_item_eq(rig.menu.hits[3].item, menu_item(MenuItemTag::Back)));
}

TEST(HallScreen, NewestFirstAndTheOffsetCorrectedWhenDrawn) {
    HallRig rig(1280, 272);  // room for three entries
    rig.menu.hall_toggle = true;
    for (uint32_t seed = 1; seed <= 5; ++seed) rig.menu.hall_copy.hall.push_back(named(seed));
    // Index 1 is seed 2, which is off the first page and on the second, so the missing date first
    // shows after scrolling.
    rig.menu.hall_copy.hall[1].when = 0;
    auto texts = rig.draw();
    EXPECT_EQ(rig.menu.scroll_page, 3u);
    EXPECT_TRUE(rig.shows(texts, first_line(5)));
    EXPECT_TRUE(rig.shows(texts, first_line(3)));
    EXPECT_FALSE(rig.shows(texts, first_line(2)));
    EXPECT_TRUE(rig.shows(texts, tr("cause.fell") + " \u00B7 2023-11-14"));
    rig.menu.scroll += rig.menu.scroll_page;  // the down button: one page
    texts = rig.draw();
    // Five entries with three to a page leave 2 as the last offset: 0 + 3 is pulled back to 2,
    // which shows seeds 3, 2 and 1.
    EXPECT_EQ(rig.menu.scroll, 2u);
    EXPECT_TRUE(rig.shows(texts, first_line(1)));
    EXPECT_FALSE(rig.shows(texts, first_line(4)));
    EXPECT_TRUE(rig.shows(texts, tr("cause.fell") + " \u00B7"));  // when 0: no date
    rig.menu.scroll += rig.menu.scroll_page;  // the down button: one page
    rig.draw();
    EXPECT_EQ(rig.menu.scroll, 2u);
}

TEST(HallScreen, AchievementsPageShowsTenRowsWithLockedFramesAndDimmedBadges) {
    HallRig rig(1280, 800);
    // The totals hold no heroes, so the unlocked look of this row has to come from the unlocked
    // map alone.
    rig.menu.hall_copy.unlocked["heroes.1"] = 5;
    rig.menu.hall_copy.unlocked["nonsense"] = 5;  // not in the catalogue: not counted
    rig.menu.hall_copy.totals["minutes"] = 1234.4;
    const auto texts = rig.draw();
    EXPECT_EQ(rig.menu.scroll_page, 10u);
    EXPECT_TRUE(rig.shows(texts, "Achievements unlocked: 1 of 64 \u00B7 minutes played: 1.234"));
    // The pointers reach into gfx.calls, so another draw() before the checks would leave them
    // dangling.
    std::vector<const GfxCall*> frames, badges;
    for (const GfxCall& c : rig.gfx.calls) {
        if (c.op == GfxOp::DrawRectLines && c.value == 3.0f) frames.push_back(&c);
        if (c.op == GfxOp::DrawTexture && c.handle == 9) badges.push_back(&c);
    }
    ASSERT_EQ(frames.size(), 10u);
    ASSERT_EQ(badges.size(), 10u);
    EXPECT_EQ(frames[0]->color, unit_color(0.72f, 0.45f, 0.25f));  // heroes.1, a first tier
    EXPECT_EQ(frames[1]->color, unit_color(0.25f, 0.22f, 0.22f));
    EXPECT_EQ(badges[0]->texture_draw.tint, white_color);
    EXPECT_EQ(badges[1]->texture_draw.tint, unit_color(0.3f, 0.3f, 0.3f));
    EXPECT_EQ(badges[4]->texture_draw.source.x, 32.0f);  // bosses.1 shows slot 1
    EXPECT_TRUE(rig.shows(texts, "Hero Bane I"));
    EXPECT_TRUE(rig.shows(texts, "0/50"));
}

TEST(HallScreen, ProgressOfALockedTierAndSecretsStayHidden) {
    HallRig rig(1280, 800);
    // The fraction is cut, not rounded: 734.9 shows as 734.
    rig.menu.hall_copy.totals["dug"] = 734.9;
    rig.menu.scroll = 8;  // dug.1 to dug.3 are rows 8 to 10
    auto texts = rig.draw();
    EXPECT_TRUE(rig.shows(texts, "734/1.000"));
    rig.menu.scroll = 64;  // corrected to the last page: the one-offs
    texts = rig.draw();
    // Sixty-four rows at ten to a page make 64 - 10 = 54 the last offset.
    EXPECT_EQ(rig.menu.scroll, 54u);
    EXPECT_TRUE(rig.shows(texts, "???"));
    EXPECT_TRUE(rig.shows(texts, "A secret. Vovazudared is not telling."));
    EXPECT_FALSE(rig.shows(texts, "Tea and Sympathy"));
    rig.menu.hall_copy.unlocked["defeat"] = 1;
    texts = rig.draw();
    EXPECT_TRUE(rig.shows(texts, "Tea and Sympathy"));
}

// The minutes played are one figure on the page: the header's is the one the Night Owl bar counts
// towards its sixty, and neither claims a minute not yet played.
TEST(HallScreen, TheMinutesPlayedAreOneFigureInTheHeaderAndTheBars) {
    const auto& catalogue = achievement_catalogue();
    const auto owl = std::find_if(catalogue.begin(), catalogue.end(), [](const CatalogueEntry& e) { return e.id == "minutes.1"; });
    ASSERT_NE(owl, catalogue.end());
    const std::string header = "Achievements unlocked: 0 of 64 \u00B7 minutes played: ";
    // Rounding to the nearest minute would turn both 59.7 and the value just below 60 into 60;
    // cutting the fraction gives 59 for both, and 0 for 0.4.
    for (const double minutes : {0.4, 2.5, 2.99, 59.7, 60.0 - 1e-9}) {
        SCOPED_TRACE(minutes);
        HallRig rig(1280, 800);
        rig.menu.hall_copy.totals["minutes"] = minutes;
        rig.menu.scroll = static_cast<uint64_t>(owl - catalogue.begin());
        const auto texts = rig.draw();
        std::string in_header, in_bar;
        for (const std::string& t : texts) {
            if (t.rfind(header, 0) == 0) in_header = t.substr(header.size());
            // The size test keeps the subtraction from wrapping and asks for at least one
            // character before the slash.
            if (t.size() > 3 && t.compare(t.size() - 3, 3, "/60") == 0) in_bar = t.substr(0, t.size() - 3);
        }
        ASSERT_FALSE(in_header.empty());
        ASSERT_FALSE(in_bar.empty()) << "the Night Owl bar is on the page";
        EXPECT_EQ(in_header, in_bar);
        EXPECT_LE(std::stod(in_header), minutes);
        // Together the two bounds pin the figure to the whole minutes: 2.99 passes with 2, as 2 <=
        // 2.99 < 3, and fails with 3.
        EXPECT_GT(std::stod(in_header) + 1.0, minutes);
    }
}

TEST(HallScreen, DatesInUtc) {
    EXPECT_EQ(hall_date(0), "");
    EXPECT_EQ(hall_date(1), "1970-01-01");
    EXPECT_EQ(hall_date(1700000000), "2023-11-14");
    // Midnight UTC on a leap day, which 2000 has because it divides by 400; a clock west of UTC
    // would still give the 28th.
    EXPECT_EQ(hall_date(951782400), "2000-02-29");
}

}  // namespace
}  // namespace bm
