// Tests of the bestiary: its tabs, titles, navigation and the numbers of its pages.
#include "menu/bestiary.h"

#include <gtest/gtest.h>

#include "base/lang.h"

namespace bm {
namespace {

// The start position is set directly and nothing is clamped here, so a case may begin at a level
// its entry doesn't have, such as level 7 on entry 0 of tab 2. The scroll of 5 is there so that a
// reset to 0 can be seen.
MenuState bestiary_menu(uint64_t tab, uint64_t entry, uint32_t level) {
    MenuState menu;
    BestiaryScreen screen;
    screen.tab = tab;
    screen.entry = entry;
    screen.level = level;
    menu.screen = screen;
    menu.scroll = 5;
    return menu;
}

// Needs a menu that shows the bestiary: std::get throws when another screen is held. The reference
// points into the menu, so it must not be kept across an assignment to it.
const BestiaryScreen& shown(const MenuState& menu) { return std::get<BestiaryScreen>(*menu.screen); }

// Drops the colours so that a whole page can be compared as strings; checks on colour call
// bestiary_lines directly.
std::vector<std::string> texts(const BestiaryEntry& entry, uint32_t level) {
    std::vector<std::string> out;
    for (const BestiaryLine& line : bestiary_lines(entry, level)) out.push_back(line.text);
    return out;
}

TEST(Bestiary, TabsHoldTheirEntriesInOrder) {
    // The sizes also vouch for the indices used in the other tests: 15, 14, 31 and 9 are the last
    // entries of tabs 0 to 3.
    EXPECT_EQ(bestiary_tab_entries(0).size(), 16u);
    EXPECT_EQ(bestiary_tab_entries(1).size(), 15u);
    EXPECT_EQ(bestiary_tab_entries(2).size(), 32u);
    EXPECT_EQ(bestiary_tab_entries(3).size(), 10u);
    // A tab number past the end gives the last tab's entries, not an empty list.
    EXPECT_EQ(bestiary_tab_entries(7), bestiary_tab_entries(3));
    EXPECT_EQ(bestiary_tab_entries(0)[1].kind, UnitKind::Kobold);
    EXPECT_TRUE(bestiary_tab_entries(1)[14].cave_dwarf);
    // The place in the tab and the slot differ: entry 18 has slot 14, so one can't stand in for
    // the other.
    EXPECT_EQ(bestiary_tab_entries(2)[18].slot, 14u);
    // The highest level belongs to the entry, not the tab: entry 19 reaches 3 while entry 0 of the
    // same tab has only 1.
    EXPECT_EQ(bestiary_max_level(bestiary_tab_entries(2)[19]), 3u);
    EXPECT_EQ(bestiary_max_level(bestiary_tab_entries(2)[0]), 1u);
    EXPECT_EQ(bestiary_max_level(bestiary_tab_entries(3)[9]), 1u);
}

TEST(Bestiary, Titles) {
    select_language("en");
    EXPECT_EQ(bestiary_entry_title(bestiary_tab_entries(1)[14]), "Cave dwarf");
    // The number is the index plus one, padded with a space to two characters so that it lines up
    // with "10" below.
    EXPECT_EQ(bestiary_entry_title(bestiary_tab_entries(3)[2]), " 3  Lance Corporal");
    EXPECT_EQ(bestiary_entry_title(bestiary_tab_entries(3)[9]), "10  Warlord");
}

TEST(Bestiary, StepsWrapAndLevelsClamp) {
    // Entry 15 is the last of 16, so a step of 1 wraps to 0 and a step of -1 wraps back. Level 7
    // survives both moves because both entries allow it.
    MenuState menu = bestiary_menu(0, 15, 7);
    bestiary_navigate(menu, BestiaryItem::Step, 1);
    EXPECT_EQ(shown(menu).entry, 0u);
    EXPECT_EQ(menu.scroll, 0u);
    bestiary_navigate(menu, BestiaryItem::Step, -1);
    EXPECT_EQ(shown(menu).entry, 15u);
    EXPECT_EQ(shown(menu).level, 7u);
    menu = bestiary_menu(2, 0, 7);  // from a creature at level 7 to a tower
    // Entry takes the index itself, where Step takes a difference. Level 7 is cut to 3, the most
    // this entry has, and the step up that follows stays at 3.
    bestiary_navigate(menu, BestiaryItem::Entry, 19);
    EXPECT_EQ(shown(menu).level, 3u);
    bestiary_navigate(menu, BestiaryItem::Level, 1);
    EXPECT_EQ(shown(menu).level, 3u);
    // Moving to an entry with a single level pulls 3 down to 1, and 1 is also the floor for a step
    // down.
    bestiary_navigate(menu, BestiaryItem::Entry, 0);
    EXPECT_EQ(shown(menu).level, 1u);
    bestiary_navigate(menu, BestiaryItem::Level, -1);
    EXPECT_EQ(shown(menu).level, 1u);
    // The value is the tab itself, not a step: from tab 2, the value 1 leads to tab 1.
    bestiary_navigate(menu, BestiaryItem::Tab, 1);
    EXPECT_EQ(shown(menu).tab, 1u);
    EXPECT_EQ(shown(menu).entry, 0u);
    // A default menu shows the title, and navigation must leave a screen that is not the bestiary
    // as it is.
    MenuState title;
    bestiary_navigate(title, BestiaryItem::Tab, 2);
    EXPECT_TRUE(std::holds_alternative<TitleScreen>(*title.screen));
}

TEST(Bestiary, KoboldAtLevelTen) {
    select_language("en");
    const BestiaryEntry kobold = bestiary_tab_entries(0)[1];
    const auto lines = bestiary_lines(kobold, 10);
    // The rate can't be worked out again from the rounded figures on the page: 17 / 0.9 is 18.9,
    // yet the line says 18.
    const std::vector<std::string> expected = {
        "Kobold", "Rank: Warlord", "Health: 176", "Attack: 17 every 0.9 s (18/s)", "Range: close combat",
        "Speed: 2.6 tiles/s", "Wage: 76 gold per payday",
    };
    // Has to be an ASSERT, since the loop below indexes lines and would run past the end of a
    // shorter page. At least four lines must follow the seven fixed ones.
    ASSERT_GE(lines.size(), expected.size() + 4);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i].text, expected[i]);
    EXPECT_EQ(lines.back().color, unit_color(1.0f, 0.84f, 0.25f));  // the dash, reached
    EXPECT_EQ(bestiary_lines(kobold, 4).back().color, unit_color(0.6f, 0.56f, 0.5f));
    EXPECT_EQ(bestiary_body_key(kobold, 10), "best.kobold.text");
}

TEST(Bestiary, HeroesShowABountyAndTheCaveDwarfStaysNeutral) {
    select_language("en");
    // A hero's page ends at its seventh line, where the bounty takes the place that the wage has
    // on the kobold's page.
    const auto paladin = texts(bestiary_tab_entries(1)[11], 1);
    EXPECT_EQ(paladin.back(), "Bounty: 1000 gold");
    EXPECT_EQ(paladin.size(), 7u);
    const BestiaryEntry cave = bestiary_tab_entries(1)[14];
    const auto lines = bestiary_lines(cave, 1);
    EXPECT_EQ(lines.back().text, "Neutral - guards its cave");
    EXPECT_EQ(lines.back().color, unit_color(0.9f, 0.6f, 0.3f));
    EXPECT_EQ(lines[2].text, "Health: 110");
    EXPECT_EQ(bestiary_body_key(cave, 1), "best.cavedwarf.text");
    // Index 4 is the range line, after name, rank, health and attack. Melee fighters get words
    // there instead of a distance.
    EXPECT_EQ(texts(bestiary_tab_entries(0)[3], 1)[4], "Range: 4.5 tiles");
    EXPECT_EQ(texts(bestiary_tab_entries(0)[7], 1)[4], "Range: close combat");
}

TEST(Bestiary, CannonTowerAtLevelThreeAndRooms) {
    select_language("en");
    const BestiaryEntry cannon = bestiary_tab_entries(2)[19];
    const auto lines = texts(cannon, 3);
    // A tower's page has no rank line, so health is at index 1 here and not at 2 as for creatures.
    EXPECT_EQ(lines[1], "Health: 855");
    EXPECT_EQ(lines[2], "Attack: 70 every 2.6 s (27/s)");
    EXPECT_EQ(lines[3], "Range: 10.0 tiles");
    EXPECT_EQ(bestiary_body_key(cannon, 3), "best.b.cannon.text");
    const BestiaryEntry treasury = bestiary_tab_entries(2)[0];
    EXPECT_EQ(texts(treasury, 1)[1], "Cost: 60 gold/tile");
    EXPECT_EQ(bestiary_body_key(treasury, 1), "best.b.treasury.text");
    EXPECT_EQ(bestiary_body_key(bestiary_tab_entries(2)[31], 1), "best.b.door_magic.text");
    EXPECT_EQ(bestiary_body_key(bestiary_tab_entries(2)[17], 1), "best.b.steel.text");
}

TEST(Bestiary, RankTen) {
    select_language("en");
    const BestiaryEntry rank = bestiary_tab_entries(3)[9];
    // The page is asked for at level 1 and still describes level 10, since the rank comes from the
    // entry. The percentages are gains, so +135% means 2.35 times the health of level 1.
    EXPECT_EQ(texts(rank, 1), (std::vector<std::string>{"Level 10: Warlord",
                                                        "+135% health and +108% attack compared to level 1",
                                                        "Badge: golden stars"}));
    EXPECT_EQ(bestiary_body_key(rank, 1), "best.gear.4");
}

}  // namespace
}  // namespace bm
