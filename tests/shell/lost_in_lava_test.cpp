// An imp burnt on a lava bridge the player sells under it, played through the real frame: the
// match counts it as lost, the end screen says so, and the win that follows is no win without a
// loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <optional>

#include "base/lang.h"
#include "campaign/campaign_doc.h"
#include "model/stats.h"
#include "shell/menu_actions.h"
#include "tests/support/campaign_asks.h"
#include "tests/support/dungeon_player.h"
#include "tests/support/held_dialog.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

using test::DungeonPlayer;

inline constexpr uint64_t sell_slot = 7;
inline constexpr uint64_t bridge_slot = 17;

// The bridge comes with the eighth mission of a campaign: a campaign file of eight, whose last
// has a lava river, no forts, rivals or waves, and a script that wins it once a lair is built.
constexpr uint64_t lava_mission = 7;

CampaignDoc lava_campaign() {
    CampaignDoc doc = test::frost();
    while (doc.missions.size() <= lava_mission) add_mission(doc);
    MissionDoc& m = doc.missions[lava_mission];
    m.size = {48, 40};
    m.seed = 7;
    m.gold = 3000.0f;
    m.goals.clear();
    m.gen = GenDoc{.rivers = 0, .lava = 1, .forts = 0, .rivals = 0};
    TriggerDoc lair;
    lair.name = "lair";
    lair.kind = TriggerKind{trigger::RoomBuilt{"Lair"}};
    lair.script = {Block{block::Win{}}};
    m.scripts.triggers = {lair};
    return doc;
}

// A lava tile and the bank beside it that the dungeon reaches by the least digging.
struct LavaBank {
    TilePoint lava;
    TilePoint bank;
};

std::optional<LavaBank> nearest_lava_bank(const Game& game) {
    std::optional<LavaBank> best;
    size_t least = std::numeric_limits<size_t>::max();
    const auto w = static_cast<int32_t>(game.map.w), h = static_cast<int32_t>(game.map.h);
    for (int32_t y = 2; y + 2 < h; ++y) {
        for (int32_t x = 2; x + 2 < w; ++x) {
            if (game.map.t[static_cast<size_t>(y * w + x)].k != TileKind::Lava) continue;
            for (const StepDir d : orthogonal_dirs) {
                const TilePoint bank{x + d.dx, y + d.dy};
                const Tile& t = game.map.t[static_cast<size_t>(bank.y * w + bank.x)];
                if (t.k == TileKind::Lava || t.k == TileKind::Water) continue;
                const std::optional<std::vector<test::DigRun>> runs = test::dig_runs_to(game, bank);
                if (!runs) continue;
                size_t dug = 0;
                for (const test::DigRun& r : *runs)
                    dug += static_cast<size_t>(std::abs(r.to.x - r.from.x) + std::abs(r.to.y - r.from.y) + 1);
                if (dug < least) {
                    least = dug;
                    best = LavaBank{{x, y}, bank};
                }
            }
        }
    }
    return best;
}

float lost(const Game& game) {
    const size_t k = static_cast<size_t>(StatKind::Lost);
    return game.stats.c.size() > k ? game.stats.c[k] : 0.0f;
}

bool drawn(const DungeonPlayer& p, const std::string& text) {
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(p.gfx.calls, p.state.font))
        if (t.text.find(text) != std::string::npos) return true;
    return false;
}

TEST(LostInLava, AnImpBurntOnASoldLavaBridgeIsLostOnTheEndScreenAndInTheAchievements) {
    select_language("en");
    test::HeldDialog dialog;
    DungeonPlayer p;
    test::ask_for_campaign(p);
    if (testing::Test::HasFatalFailure()) return;
    p.drop_campaign(campaign_to_json(lava_campaign()));
    // The eighth mission chosen on the campaign screen and started, as its buttons do, on what
    // the frame that opened the screen drew (the campaign editor has the window from the next).
    for (const MenuItem& item : {menu_item(MenuItemTag::SelectMission, 0, lava_mission), menu_item(MenuItemTag::TestMission)}) {
        const MenuHit* hit = p.hit_of(item);
        ASSERT_NE(hit, nullptr) << static_cast<int>(item.tag);
        click_menu(p.state, Vec2{hit->x + hit->w / 2, hit->y + hit->h / 2});
    }
    ASSERT_TRUE(p.state.game.mission.has_value());
    ASSERT_FALSE(p.state.test_play);
    dialog.cancel();
    p.steps(2);
    if (p.state.menu.screen) p.click(MenuItemTag::Resume);
    ASSERT_FALSE(p.state.menu.screen.has_value());
    p.state.hud.help_shown = false;
    p.steps(2);

    // A way dug to the lava, and its bank claimed.
    const std::optional<LavaBank> site = nearest_lava_bank(p.state.game);
    ASSERT_TRUE(site) << "no lava the dungeon can reach";
    const TilePoint lava = site->lava;
    ASSERT_TRUE(p.dig_to(site->bank));
    ASSERT_TRUE(p.wait_until([&] { return p.claimed(site->bank.x, site->bank.y, site->bank.x, site->bank.y); }, 3000))
        << "the bank was not claimed";

    // A lava bridge over the tile beside the bank.
    p.choose(bridge_slot);
    p.drag_tiles(lava.x, lava.y, lava.x, lava.y, 0.0f);
    ASSERT_TRUE(p.wait_until([&] { return p.tile(lava.x, lava.y).k == TileKind::LavaBridge; }, 20));

    // An imp picked up with the hand.
    p.choose(test::hand_slot);
    const auto imp = std::find_if(p.state.game.ents.begin(), p.state.game.ents.end(), [](const Ent& e) {
        return e.side == 0 && e.alive && !e.held && e.kind == UnitKind::Worker;
    });
    ASSERT_NE(imp, p.state.game.ents.end());
    const uint32_t id = imp->id;
    p.look_at(imp->x, imp->y);
    const Ent* held = nullptr;
    for (int tries = 0; tries < 20 && p.state.game.hand.empty(); ++tries) {
        const auto it = std::find_if(p.state.game.ents.begin(), p.state.game.ents.end(),
                                     [&](const Ent& e) { return e.id == id; });
        p.press_at(p.window_of(it->draw_x, 0.3f, it->draw_y));
        p.step();
    }
    ASSERT_EQ(p.state.game.hand.size(), 1u);
    for (const Ent& e : p.state.game.ents)
        if (e.id == p.state.game.hand.front()) held = &e;
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->kind, UnitKind::Worker);
    const uint32_t dropped = held->id;

    // With Sell in hand, the imp set down on the bridge, and the bridge sold under it at once.
    p.choose(sell_slot);
    p.look_at(static_cast<float>(lava.x) + 0.5f, static_cast<float>(lava.y) + 0.5f);
    p.input.frame_time = 0.01;  // one step a frame: the imp has no time to walk off
    const Vec2 on_bridge = p.tile_window(lava.x, lava.y, 0.0f);
    p.input.mouse = on_bridge;
    p.input.right = {true, true, false};
    p.step();
    p.input.right = {false, false, true};
    p.step();
    ASSERT_TRUE(p.state.game.hand.empty());
    // The campaign's run seed follows the clock, so the map differs from run to run, and a
    // claiming imp may be crossing the bridge too: every unit of the player's on it burns.
    std::map<uint32_t, TilePoint> where;
    for (const Ent& e : p.state.game.ents)
        if (e.side == 0 && e.alive && !e.hero) where[e.id] = {static_cast<int32_t>(e.x), static_cast<int32_t>(e.y)};
    p.drag(on_bridge, on_bridge);
    p.input.frame_time = 0.1;
    p.steps(2);
    EXPECT_EQ(p.tile(lava.x, lava.y).k, TileKind::Lava);
    size_t burnt_count = 0;
    for (const auto& entry : where) {
        const uint32_t id = entry.first;
        const TilePoint at = entry.second;
        const auto it = std::find_if(p.state.game.ents.begin(), p.state.game.ents.end(),
                                     [&](const Ent& e) { return e.id == id; });
        const bool gone = it == p.state.game.ents.end() || !it->alive;
        if (gone) {
            // On the bridge, or a step from it as the sale came.
            EXPECT_LE(std::max(std::abs(at.x - lava.x), std::abs(at.y - lava.y)), 1)
                << "unit " << id << " at " << at.x << "," << at.y << " was lost away from the bridge";
            ++burnt_count;
        } else {
            EXPECT_NE(id, dropped) << "the imp walked off the bridge";
        }
    }
    ASSERT_GE(burnt_count, 1u);
    const float burnt = static_cast<float>(burnt_count);
    EXPECT_EQ(lost(p.state.game), burnt);

    // Some time later (the end screen draws its figures with the match's curve, which needs half a
    // minute of samples) the lair wins the mission; the end screen and the achievements know of
    // the loss.
    p.steps(250);
    ASSERT_TRUE(p.build_room(test::lair_slot, 2, 1));
    p.until_end_screen();
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(p.state.game.state, 1);
    EXPECT_EQ(lost(p.state.game), burnt);
    EXPECT_TRUE(drawn(p, "Creatures and imps lost " + std::to_string(burnt_count))) << "the end screen's figures";
    p.steps(2);
    EXPECT_EQ(p.state.profile.unlocked.count("flawless"), 0u);
    EXPECT_EQ(p.state.profile.totals["lost"], static_cast<double>(burnt_count));
}

}  // namespace
}  // namespace bm
