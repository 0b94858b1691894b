// The prices the command bar's tooltips and the bestiary's pages name, each against what the
// rules take when the tool is used: a table over every tool slot, each run on a small match.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/lang.h"
#include "menu/bestiary.h"
#include "model/command.h"
#include "model/room_counts.h"
#include "model/thread_state.h"
#include "rules/command_apply.h"
#include "rules/research.h"
#include "tests/support/grid.h"
#include "ui/command_bar.h"
#include "ui/cost_lines.h"
#include "ui/tools.h"

namespace bm {
namespace {

// The whole numbers of a text, in order.
std::vector<int64_t> numbers_in(std::string_view text) {
    std::vector<int64_t> out;
    int64_t n = 0;
    bool in_number = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            n = n * 10 + (c - '0');
            in_number = true;
        } else if (in_number) {
            out.push_back(n);
            n = 0;
            in_number = false;
        }
    }
    if (in_number) out.push_back(n);
    return out;
}

size_t count_of(std::string_view text, std::string_view part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A small dungeon of the player's floor, a forge, water, lava and earth walls:
//   row 0-1 the player's floor (the forge at its east end)
//   row 2   water, then lava, west to east, entered from the floor above
//   row 3   plain earth, then reinforced earth
//   row 4-7 the player's floor again, a treasury and the forge in its last row
struct Shop {
    ScopedMapSize size{12, 8};
    Game game;

    Shop() {
        game.map.t = test::grid({"PPPPPPPPPPPP", "PPPPPPPPPPPP", "WWWWWWLLLLLL", "EEEEEERRRRRR", "PPPPPPPPPPPP",
                                 "PPPPPPPPPPPP", "PPPPPPPPPPPP", "PPPPPPPPPPPP"});
        game.map.w = 12;
        game.map.h = 8;
        for (int x = 0; x < 4; ++x) game.map.t[test::at(x, 7)].k = TileKind::Treasury;
        for (int x = 10; x < 12; ++x) game.map.t[test::at(x, 7)].k = TileKind::Forge;
        game.gold = 50000.0f;
        game.mana = 1000.0f;
        game.wood = 500.0f;
        game.known.assign(tool_slot_count, true);
        game.researchable.assign(tool_slot_count, true);
        recount_rooms(game);
    }
    void act(const CommandAct& a) { apply_command(game, Command{a, 0, 0}); }
    size_t workers() const {
        size_t n = 0;
        for (const Ent& e : game.ents) n += e.alive && e.kind == UnitKind::Worker ? 1 : 0;
        return n;
    }
};

// What one use of a tool took from the match.
struct Taken {
    float gold = 0.0f;
    float mana = 0.0f;
    float wood = 0.0f;
    uint32_t rune_plans = 0;
};

Taken taken_by(Shop& shop, const CommandAct& act) {
    const Game before = shop.game;
    shop.act(act);
    return Taken{before.gold - shop.game.gold, before.mana - shop.game.mana, before.wood - shop.game.wood,
                 before.rune_free + before.rune_final - shop.game.rune_free - shop.game.rune_final};
}

// The forge work a trap or door ordered with the tool takes: the work put in, a unit at a time,
// until the forge has made its crate.
int64_t forge_work_of(Shop& shop, uint8_t kind) {
    shop.act(act_with_tile(CommandTag::Trap, TilePoint{3, 1}, kind));
    if (shop.game.traps.empty()) return -1;
    int64_t work = 0;
    while (shop.game.traps.front().stage == 0 && work < 10000) {
        shop.game.forge_work = 1.0f;
        forge_step(shop.game);
        ++work;
    }
    return work;
}

// Every tool's shown price is what using it takes; its upgrades, plans and per-tile prices too.
TEST(ShownPrices, EveryToolsPriceIsWhatUsingItTakes) {
    select_language("en");
    for (uint64_t slot = 0; slot < tool_slot_count; ++slot) {
        const Tool tool = tool_at_slot(slot);
        Shop shop;
        const std::string text = tooltip_cost_text(shop.game, tool);
        const std::vector<int64_t> shown = numbers_in(text);
        SCOPED_TRACE("slot " + std::to_string(slot) + ": " + text);
        const TilePoint floor{4, 0};
        switch (tool.tag) {
            case ToolTag::Room: {
                ASSERT_EQ(shown.size(), 1u);
                const Taken t = taken_by(shop, act_with_rect(CommandTag::Room, TileRect{1, 0, 1, 0}, tool.room));
                EXPECT_EQ(t.gold, static_cast<float>(shown[0]));
                break;
            }
            case ToolTag::Lightning:
            case ToolTag::Heal: {
                ASSERT_EQ(shown.size(), 1u);
                const CommandTag tag = tool.tag == ToolTag::Lightning ? CommandTag::Lightning : CommandTag::Heal;
                EXPECT_EQ(taken_by(shop, act_with_point(tag, MapPoint{4.5f, 0.5f})).mana, static_cast<float>(shown[0]));
                break;
            }
            case ToolTag::Summon:
                // Each imp's price is shown before it is summoned, with the imps there are then.
                for (int imp = 1; imp <= 7; ++imp) {
                    SCOPED_TRACE("imp " + std::to_string(imp));
                    const std::vector<int64_t> now = numbers_in(tooltip_cost_text(shop.game, tool));
                    ASSERT_EQ(now.size(), 1u);
                    EXPECT_EQ(taken_by(shop, act_with_point(CommandTag::Summon, MapPoint{4.5f, 4.5f})).mana,
                              static_cast<float>(now[0]));
                    ASSERT_EQ(shop.workers(), static_cast<size_t>(imp));
                }
                break;
            case ToolTag::Tower: {
                const TilePoint at{static_cast<int32_t>(2 + tool.arg), 0};
                const CommandAct place = act_with_tile(CommandTag::Tower, at, tool.arg);
                if (tool.arg == 3) {
                    // The rune tower takes a plan and no gold; its upgrades take gold.
                    shop.game.rune_free = 2;
                    ASSERT_EQ(numbers_in(tooltip_cost_text(shop.game, tool)),
                              (std::vector<int64_t>{1, 2, 800, 1200}));
                    const Taken built = taken_by(shop, place);
                    EXPECT_EQ(built.rune_plans, 1u);
                    EXPECT_EQ(built.gold, 0.0f);
                    EXPECT_EQ(taken_by(shop, place).gold, 800.0f);
                    EXPECT_EQ(taken_by(shop, place).gold, 1200.0f);
                    break;
                }
                ASSERT_GE(shown.size(), 3u);
                EXPECT_EQ(taken_by(shop, place).gold, static_cast<float>(shown[0]));
                EXPECT_EQ(taken_by(shop, place).gold, static_cast<float>(shown[1]));
                EXPECT_EQ(taken_by(shop, place).gold, static_cast<float>(shown[2]));
                break;
            }
            case ToolTag::Bridge:
            case ToolTag::Drawbridge: {
                ASSERT_EQ(shown.size(), 3u);
                const CommandTag tag = tool.tag == ToolTag::Bridge ? CommandTag::Bridge : CommandTag::Drawbridge;
                const Taken water = taken_by(shop, act_with_rect(tag, TileRect{1, 1, 1, 2}));
                EXPECT_EQ(water.gold, static_cast<float>(shown[0]));
                EXPECT_EQ(water.wood, static_cast<float>(shown[1]));
                const Taken lava = taken_by(shop, act_with_rect(tag, TileRect{8, 1, 8, 2}));
                EXPECT_EQ(lava.gold, static_cast<float>(shown[2]));
                break;
            }
            case ToolTag::Steel: {
                ASSERT_EQ(shown.size(), 2u);
                EXPECT_EQ(taken_by(shop, act_with_rect(CommandTag::Steel, TileRect{2, 3, 2, 3})).gold,
                          static_cast<float>(shown[0]));
                EXPECT_EQ(taken_by(shop, act_with_rect(CommandTag::Steel, TileRect{8, 3, 8, 3})).gold,
                          static_cast<float>(shown[1]));
                break;
            }
            case ToolTag::Wall: {
                ASSERT_EQ(shown.size(), 1u);
                EXPECT_EQ(taken_by(shop, act_with_rect(CommandTag::Wall, TileRect{6, 4, 8, 4})).gold,
                          3.0f * static_cast<float>(shown[0]));
                break;
            }
            case ToolTag::Siege: {
                ASSERT_EQ(shown.size(), 2u);
                const Taken t = taken_by(shop, act_with_tile(CommandTag::Siege, floor, tool.arg));
                EXPECT_EQ(t.gold, static_cast<float>(shown[0]));
                EXPECT_EQ(t.wood, static_cast<float>(shown[1]));
                break;
            }
            case ToolTag::Forge:
                ASSERT_EQ(shown.size(), 1u);
                EXPECT_EQ(forge_work_of(shop, tool.arg), shown[0]);
                break;
            case ToolTag::Spell: {
                ASSERT_EQ(shown.size(), 1u);
                // A spell of the hand's own creatures wants one at the spot.
                Ent imp;
                imp.id = 77;
                imp.kind = UnitKind::Kobold;
                imp.x = imp.draw_x = 5.5f;
                imp.y = imp.draw_y = 5.5f;
                imp.hp = imp.max_hp = 50.0f;
                shop.game.ents.push_back(imp);
                Ent hero = imp;
                hero.id = 78;
                hero.hero = true;
                hero.side = hero_side;
                hero.kind = UnitKind::Knight;
                shop.game.ents.push_back(hero);
                // Gold rain wants room in the treasury.
                shop.game.gold = 0.0f;
                const Taken t = taken_by(shop, act_with_point(CommandTag::Cast, MapPoint{5.5f, 5.5f}, tool.arg));
                EXPECT_EQ(t.mana, static_cast<float>(shown[0]));
                break;
            }
            case ToolTag::Dig:
            case ToolTag::Hand:
            case ToolTag::Sell:
            case ToolTag::Flag:
            case ToolTag::Order: EXPECT_TRUE(text.empty()); break;
        }
    }
}

// Every page of the bestiary's dungeon tab names its price once, with the numbers of the tool's
// price before talents; no line says "Cost:" twice.
TEST(ShownPrices, TheBestiarysPagesNameTheToolsPricesOnce) {
    select_language("en");
    const std::string label = tr_args("ui.cost", {""});
    for (uint64_t tab = 0; tab < 4; ++tab) {
        for (const BestiaryEntry& entry : bestiary_tab_entries(tab)) {
            for (uint32_t level = 1; level <= bestiary_max_level(entry); ++level) {
                SCOPED_TRACE(bestiary_entry_title(entry) + " level " + std::to_string(level));
                for (const BestiaryLine& line : bestiary_lines(entry, level)) EXPECT_LE(count_of(line.text, label), 1u) << line.text;
            }
            if (entry.tag != BestiaryTag::Building) continue;
            const Tool tool = tool_at_slot(entry.slot);
            Shop shop;
            shop.game.rune_free = 1;
            std::vector<int64_t> price = numbers_in(tooltip_cost_text(shop.game, tool));
            // The bar names the rune plans the player has; the page has no match to count them in.
            if (tool.tag == ToolTag::Tower && tool.arg == 3) price.erase(price.begin() + 1);
            std::optional<std::string> cost;
            for (const BestiaryLine& line : bestiary_lines(entry, 1))
                if (line.text.starts_with(label)) cost = line.text;
            SCOPED_TRACE(bestiary_entry_title(entry));
            if (price.empty()) {
                EXPECT_FALSE(cost) << *cost;
                continue;
            }
            ASSERT_TRUE(cost);
            EXPECT_EQ(numbers_in(*cost), price) << *cost;
        }
    }
}

}  // namespace
}  // namespace bm
