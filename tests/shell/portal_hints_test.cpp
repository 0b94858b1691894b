// What the hint bar says about the portal in a free game, played through the real frame: a lair
// and no garden turn every arrival away, and the hint says so; only a creature that is there and
// starving is called hungry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/lang.h"
#include "tests/support/dungeon_player.h"

namespace bm {
namespace {

inline constexpr uint64_t sell_slot = 7;

bool feed_holds(const test::DungeonPlayer& p, std::string_view key) {
    return std::any_of(p.state.hud.feed.begin(), p.state.hud.feed.end(), [&](const FeedEntry& e) { return e.msg_key == key; });
}

bool hungry_said(const test::DungeonPlayer& p) {
    return feed_holds(p, "hint.hungry") || feed_holds(p, "hint.hungry_no_farm");
}

TEST(PortalHints, NoGardenTurnsArrivalsAwayAndOnlyAStarvingCreatureIsCalledHungry) {
    select_language("en");
    test::DungeonPlayer p;
    // The seed the game took from the clock at its start: the same map in every run.
    p.state.new_game_seed = 4321;
    p.click(MenuItemTag::NewGame);
    p.click(MenuItemTag::StartNewGame);
    p.key(key_escape);  // the help
    ASSERT_FALSE(p.state.menu.screen.has_value());
    ASSERT_FALSE(p.state.game.map.portals.empty());

    // A way to the portal and a lair, no garden: the portal turns its arrivals away.
    ASSERT_TRUE(p.dig_to(p.state.game.map.portals.front()));
    ASSERT_TRUE(p.build_room(test::lair_slot, 3, 2));
    bool hungry_without_creatures = false;
    ASSERT_TRUE(p.wait_until([&] {
        hungry_without_creatures = hungry_without_creatures || hungry_said(p);
        return feed_holds(p, "hint.no_farm");
    }, 3000)) << "the portal never said why no one came";
    EXPECT_EQ(p.creatures(), 0u);
    EXPECT_FALSE(hungry_without_creatures);
    const std::string said = tr("hint.no_farm");
    EXPECT_EQ(said, "No creature will come through the portal without a mushroom garden to eat from.");

    // A garden: creatures come. Sold again, the creatures have nothing to eat and starve.
    const std::optional<test::DigRun> garden = test::free_floor(p.state.game, 3, 2, p.state.game.map.core);
    ASSERT_TRUE(garden);
    p.choose(test::farm_slot);
    p.drag_tiles(garden->from.x, garden->from.y, garden->to.x, garden->to.y, 0.0f);
    ASSERT_TRUE(p.wait_until([&] { return p.creatures() >= 1; }, 3000)) << "no creature came";
    EXPECT_FALSE(hungry_said(p));
    p.choose(sell_slot);
    p.drag_tiles(garden->from.x, garden->from.y, garden->to.x, garden->to.y, 0.0f);
    p.steps(2);
    ASSERT_EQ(p.state.game.counts[2], 0u) << "the garden was not sold";
    ASSERT_TRUE(p.wait_until([&] { return hungry_said(p); }, 3000)) << "no creature was called hungry";
    EXPECT_TRUE(feed_holds(p, "hint.hungry_no_farm"));
    EXPECT_GE(p.creatures(), 1u);
    EXPECT_TRUE(std::any_of(p.state.game.ents.begin(), p.state.game.ents.end(), [](const Ent& e) {
        return e.alive && !e.hero && e.side == 0 && e.kind != UnitKind::Worker && e.hunger > 1.8f;
    }));
}

}  // namespace
}  // namespace bm
