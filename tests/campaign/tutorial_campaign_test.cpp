// The tutorial: its mission, the carved map east of the heart and its lesson chain.
#include "campaign/tutorial_campaign.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "base/lang.h"
#include "campaign/skirmish.h"
#include "model/thread_state.h"

namespace bm {
namespace {

Game generated_game(uint64_t w, uint64_t h, uint32_t seed) {
    FreeGameSettings settings;
    settings.map_w = w;
    settings.map_h = h;
    return start_skirmish(seed, settings).game;
}

const Tile& at(const Game& g, int32_t x, int32_t y) {
    return g.map.t[static_cast<uint64_t>(y) * g.map.w + static_cast<uint64_t>(x)];
}

TEST(TutorialMission, OnlyTheFirstLessonStartsAndOnlyTheLastRepeats) {
    select_language("en");
    const MissionDoc m = tutorial_mission();
    EXPECT_EQ(m.key, "tutorial");
    EXPECT_TRUE(m.goals.empty());
    EXPECT_EQ(m.seed, 777u);
    EXPECT_EQ(m.size, (std::pair<uint64_t, uint64_t>{64, 64}));
    std::vector<std::string> names;
    for (const TriggerDoc& t : m.scripts.triggers) {
        names.push_back(t.name);
        EXPECT_EQ(t.enabled, t.name == "dug") << t.name;
        EXPECT_EQ(t.once, t.name != "knight") << t.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"dug", "lair", "farm", "creatures", "slap", "knight"}));
    // Each lesson switches on the next one as its last block.
    for (size_t i = 0; i + 1 < m.scripts.triggers.size(); ++i) {
        const auto& next = std::get<block::Trigger>(m.scripts.triggers[i].script.back().b);
        EXPECT_EQ(next, (block::Trigger{names[i + 1], true}));
    }
    EXPECT_NE(m.story.find('\n'), std::string::npos);
}

TEST(TutorialMap, TunnelHallYardAndCorridorEastOfTheHeart) {
    Game g = generated_game(64, 64, 777);
    // A hero in the generated match, as fortresses and waves bring them.
    ASSERT_FALSE(g.ents.empty());
    Ent hero = g.ents.front();
    hero.hero = true;
    g.ents.push_back(hero);
    const size_t others = static_cast<size_t>(std::count_if(g.ents.begin(), g.ents.end(), [](const Ent& e) { return !e.hero; }));
    const int32_t cx = g.map.core.x;
    const int32_t cy = g.map.core.y;
    const std::vector<ZoneDoc> zones = carve_tutorial_map(g);
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_EQ(zones[0].name, "tunnel");
    EXPECT_EQ(zones[0].shape, "tiles");
    ASSERT_TRUE(zones[0].tiles);
    EXPECT_EQ(zones[0].tiles->size(), 8u);
    for (const TilePoint& p : *zones[0].tiles) {
        EXPECT_EQ(at(g, p.x, p.y).k, TileKind::Earth);
        EXPECT_EQ(at(g, p.x, p.y).o, Side::None);
        EXPECT_EQ(at(g, p.x, p.y).h, 3.0f);
    }
    EXPECT_EQ(zones[1].name, "hall");
    EXPECT_EQ(zones[1].shape, "rect");
    EXPECT_EQ(zones[2].name, "knights");
    EXPECT_EQ(zones[2].shape, "circle");
    EXPECT_EQ(zones[2].radius, std::optional<float>{1.5f});
    if (cx + 22 <= 60 && cy - 3 >= 3 && cy + 6 <= 60) {
        // Away from the edges: the hall is open to the tunnel in the west and walled in the east.
        for (int32_t y = cy - 2; y <= cy + 5; ++y) {
            for (int32_t x = cx + 8; x <= cx + 15; ++x) {
                EXPECT_EQ(at(g, x, y).k, TileKind::Floor);
                EXPECT_EQ(at(g, x, y).g, 0);
            }
            EXPECT_EQ(at(g, cx + 16, y).k, TileKind::Earth);
        }
        EXPECT_EQ(at(g, cx + 10, cy - 3).k, TileKind::Earth);
        EXPECT_EQ(at(g, cx + 10, cy + 6).k, TileKind::Earth);
        EXPECT_EQ(at(g, cx + 22, cy + 1).k, TileKind::Floor);
        EXPECT_EQ(at(g, cx + 18, cy + 1).k, TileKind::Earth);
        EXPECT_EQ(*zones[1].from, (MapPoint{static_cast<float>(cx + 8), static_cast<float>(cy - 2)}));
        EXPECT_EQ(*zones[1].to, (MapPoint{static_cast<float>(cx + 15), static_cast<float>(cy + 5)}));
    }
    EXPECT_FALSE(std::any_of(g.ents.begin(), g.ents.end(), [](const Ent& e) { return e.hero; }));
    EXPECT_EQ(g.ents.size(), others);
}

TEST(TutorialMap, AHeartNearTheEastEdgeKeepsTheYardInside) {
    Game g = generated_game(64, 64, 777);
    g.map.core = {58, 30};
    const std::vector<ZoneDoc> zones = carve_tutorial_map(g);
    EXPECT_EQ(zones[2].at->x, 60.0f);  // w - 4
    EXPECT_EQ(zones[1].from->x, 60.0f);
    for (const TilePoint& p : *zones[0].tiles) EXPECT_LE(p.x, 60);
}

}  // namespace
}  // namespace bm
