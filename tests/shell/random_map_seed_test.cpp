// The seed a maker sets on a random map is the mission's: the map painted from it is the map the
// test play plays and the map every run of the campaign plays, whatever the run's own seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/lang.h"
#include "campaign/custom_mission.h"
#include "campaign/doc_building.h"
#include "tests/support/editor_pick.h"
#include "tests/support/map_page.h"
#include "tests/support/speaking.h"

namespace bm {
namespace {

using test::FrameWindow;
using test::press_text;

struct Ground {
    uint64_t w = 0;
    uint64_t h = 0;
    std::vector<TileKind> kinds;
    bool operator==(const Ground&) const = default;
};

Ground ground_of(const Map& map) {
    Ground g{map.w, map.h, {}};
    for (const Tile& t : map.t) g.kinds.push_back(t.k);
    return g;
}

// The wheel turned one notch up over the Seed stepper's number on the Map tab.
void seed_up(FrameWindow& w) {
    w.step();
    const std::string value = std::to_string(w.state.editor->doc.missions[0].seed);
    const std::optional<hud_test::DrawnText> t = test::drawn_label(w, value);
    ASSERT_TRUE(t) << value;
    const float f = interface_factor(w.state.ui);
    w.input.mouse = Vec2{(t->x + 3.0f) / f, (t->y + 3.0f) / f};
    w.input.wheel.y = 1.0f;
    w.step();
}

TEST(RandomMapSeed, TheSeedSetIsTheMapTheTestPlayAndEveryRunPlay) {
    for (const char* language : {"en", "fi"}) {
        SCOPED_TRACE(language);
        FrameWindow w(test::DataFolder::English);
        const test::Speaking speaking(w, language);
        test::open_map_tab(w);
        if (testing::Test::HasFatalFailure()) return;
        const uint32_t first = w.state.editor->doc.missions[0].seed;
        seed_up(w);
        seed_up(w);
        ASSERT_EQ(w.state.editor->doc.missions[0].seed, first + 2);

        // The map the painter generates from the seed, left unpainted.
        press_text(w, tr("ed.paint_map"));
        w.step();
        ASSERT_TRUE(test::on_map_page(w));
        const Ground painted = ground_of(test::painter_of(w).game.map);
        press_text(w, tr("ed.back"));
        w.step();
        press_text(w, tr("ed.back"));
        w.step();
        ASSERT_EQ(w.state.editor->page, EditorPage{editor_page::Mission{0}});
        const MissionDoc mission = w.state.editor->doc.missions[0];
        ASSERT_EQ(mission.map.kind, MapKind::Random);

        // Runs of the campaign, each with its own seed, play it.
        for (const uint32_t run : {1u, 7u, 918273u}) {
            SCOPED_TRACE(run);
            const KeptMapSize kept;
            EXPECT_EQ(ground_of(start_custom_mission(mission, 0, run, false).map), painted);
        }
        // And so does the test play.
        press_text(w, tr("ed.test"));
        ASSERT_TRUE(w.state.test_play);
        EXPECT_EQ(ground_of(w.state.game.map), painted);
    }
}

}  // namespace
}  // namespace bm
