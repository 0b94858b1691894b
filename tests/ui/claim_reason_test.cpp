// The hover's reason for a tile the imps leave and the workers' own choice come from one claim
// rule: in each drawn situation the player's idle imp claims the tile exactly when the hover names
// no reason, and the reason named is the rule's answer.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "base/lang.h"
#include "model/defences.h"
#include "rules/danger_map.h"
#include "rules/tile_changes.h"
#include "tests/rules/worker_fixture.h"
#include "ui/hover_info.h"

namespace bm {
namespace {

using test::at;
using test::Drawn;

constexpr const char* unguarded =
    "Your imps will not claim this ground: none of your creatures guards it, or an enemy creature or tower is near.";
constexpr const char* under_tower = "Your imps will not claim this ground: an enemy tower has it in range.";
constexpr const char* apart = "Your imps will not claim this ground yet: none of your claimed ground lies beside it.";
constexpr const char* grove = "Your imps never claim a mushroom grove: dig a way around it to claim the ground beyond.";

struct Case {
    const char* what;
    const char* row;                    // (0..2, 1); the imp stands at (0, 1), the tile asked is (2, 1)
    Side owner;                         // of the tile asked
    std::optional<int> guard_x;         // a kobold of the player's on row 1
    std::optional<int> intruder_x;      // a kobold of Mossgrim's on row 1
    std::optional<int> tower_x;         // an arrow tower of Mossgrim's on row 1 (range 6)
    ClaimRefusal rule;                  // the claim rule's answer for (2, 1)
    const char* hover;                  // the reason the hover names, empty for none
};

std::string reason_line(const Game& game, int x, int y) {
    const std::vector<HoverLine> lines = draw_info_panel(game, std::nullopt, std::pair{x, y});
    return lines.size() > 2 ? lines[2].text : "";
}

TEST(ClaimReason, TheHoverNamesWhyExactlyWhereTheImpsLeaveTheTile) {
    using enum ClaimRefusal;
    constexpr Side nobody = Side::None, mossgrim = Side::Rival1, heroes = Side::Hero;
    // Row 1 is walled in by rock; Mossgrim's floor beyond the rock at (3, 1) holds the tower and
    // its kobolds, out of the imp's reach.
    const Case cases[] = {
        {"nobody's floor beside the player's", "PP.", nobody, {}, {}, {}, None, ""},
        {"nobody's floor with nobody's floor between", "P..", nobody, {}, {}, {}, NoOwnGroundBeside, apart},
        {"a grove beside the player's", "PPV", nobody, {}, {}, {}, GroveGround, grove},
        {"nobody's floor under Mossgrim's tower", "PP.", nobody, {}, {}, 7, UnderEnemyTower, under_tower},
        {"nobody's floor out of the tower's range", "PP.", nobody, {}, {}, 12, None, ""},
        {"Mossgrim's floor nobody guards", "PPQ", mossgrim, {}, {}, {}, Unguarded, unguarded},
        {"Mossgrim's floor the player's kobold guards", "PPQ", mossgrim, 1, {}, {}, None, ""},
        {"guarded, but Mossgrim's kobold 6 tiles off", "PPQ", mossgrim, 1, 8, {}, Unguarded, unguarded},
        {"guarded, but Mossgrim's kobold 2 tiles off", "PPQ", mossgrim, 1, 4, {}, EnemyNear, unguarded},
        {"guarded, but under Mossgrim's tower", "PPQ", mossgrim, 1, {}, 7, Unguarded, unguarded},
        {"the heroes' floor beside the player's", "PP.", heroes, {}, {}, {}, None, ""},
    };
    select_language("en");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({"################", std::string(c.row) + "#QQQQQQQQQQQQ", "################"});
        d.tile(2, 1).o = c.owner;
        const size_t imp = d.add(UnitKind::Worker, 0, 1);
        if (c.guard_x) d.add(UnitKind::Kobold, *c.guard_x, 1, player_side);
        if (c.intruder_x) d.add(UnitKind::Kobold, *c.intruder_x, 1, 2);
        if (c.tower_x) {
            Tile& t = d.tile(*c.tower_x, 1);
            t.k = TileKind::Tower;
            Tower tower;
            tower.id = d.game.next_id++;
            tower.tile = at(*c.tower_x, 1);
            tower.hp = 300.0f;
            d.game.towers.push_back(tower);
        }
        // What the step marks before the units act: the ground near units hostile to the player.
        rebuild_danger(d.game);
        EXPECT_EQ(claim_refusal(d.game, at(2, 1), 0), c.rule);
        EXPECT_EQ(reason_line(d.game, 2, 1), c.hover);
        d.step(imp);
        const bool claims = d.unit(imp).job == job_at(JobKind::Claim, at(2, 1));
        EXPECT_EQ(claims, c.rule == None);
        EXPECT_EQ(claims, std::string(c.hover).empty());
    }
}

}  // namespace
}  // namespace bm
