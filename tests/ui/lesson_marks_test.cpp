// Tests of the marks over the map: zone colours, and which places the open lessons mark and where.
#include "ui/lesson_marks.h"

#include <gtest/gtest.h>

#include "hud_fixture.h"
#include "model/game.h"
#include "scene/chunk_mesh.h"

namespace bm {
namespace {

TEST(LessonMarks, ZoneColourHash) {
    const auto abc = zone_colour("abc");
    EXPECT_EQ(abc, (std::array<float, 3>{187 / 255.0f, 111 / 255.0f, 252 / 255.0f}));
    EXPECT_EQ(zone_colour(""), (std::array<float, 3>{149 / 255.0f, 207 / 255.0f, 124 / 255.0f}));
}

TriggerDoc dig_trigger(std::string zone, bool enabled = true, bool once = true) {
    TriggerDoc t;
    t.name = "dig " + zone;
    t.kind.t = trigger::ZoneDug{std::move(zone)};
    t.enabled = enabled;
    t.once = once;
    return t;
}

ZoneDoc tile_zone(std::string name, std::vector<TilePoint> tiles) {
    ZoneDoc z;
    z.name = std::move(name);
    z.shape = "tiles";
    z.tiles = std::move(tiles);
    return z;
}

// A floored 6 x 4 map with earth at (1, 1), running a script of the given zones and triggers.
Game lesson_game(std::vector<ZoneDoc> zones, std::vector<TriggerDoc> triggers) {
    Game game = hud_test::floored_game(6, 4);
    game.map.t[1 * 6 + 1].k = TileKind::Earth;
    game.map.t[1 * 6 + 1].o = Side::None;
    ScriptState state;
    state.zones = std::move(zones);
    for (const TriggerDoc& t : triggers) state.enabled.push_back(t.enabled);
    state.done.assign(triggers.size(), false);
    state.scripts.triggers = std::move(triggers);
    game.script = std::move(state);
    return game;
}

// Only an open dig lesson marks its place, each place once, and a tile's mark on earth lies on
// the block's top while one on the floor stays on the floor.
TEST(LessonMarks, OpenDigLessonsMarkTheirPlacesOnce) {
    const std::vector<ZoneDoc> zones = {tile_zone("tunnel", {{1, 1}, {2, 1}}), tile_zone("shut", {{4, 2}}),
                                        tile_zone("fired", {{3, 3}})};
    TriggerDoc entered = dig_trigger("tunnel");
    trigger::ZoneEnter enter;
    enter.zone = "tunnel";
    entered.kind.t = enter;
    Game game = lesson_game(zones, {dig_trigger("tunnel"), dig_trigger("tunnel"), dig_trigger("shut", false),
                                    dig_trigger("fired"), entered, dig_trigger("nowhere")});
    game.script->done[3] = true;

    const std::vector<WorldShape> marks = lesson_zone_shapes(game, 0.0);
    ASSERT_EQ(marks.size(), 2u);
    const std::array<float, 3> rgb = zone_colour("tunnel");
    for (const WorldShape& s : marks) {
        EXPECT_TRUE(s.disc);
        EXPECT_EQ(s.colour, (std::array<float, 4>{rgb[0], rgb[1], rgb[2], zone_pulse(0.0)}));
    }
    EXPECT_EQ(marks[0].a, (Vec3{1.5f, wall_height + 0.12f, 1.5f}));
    EXPECT_EQ(marks[1].a, (Vec3{2.5f, 0.045f, 1.5f}));

    // Once the lesson has fired, its place is no longer marked; a lesson that repeats stays.
    game.script->done[0] = game.script->done[1] = true;
    EXPECT_TRUE(lesson_zone_shapes(game, 0.0).empty());
    game.script->scripts.triggers[1].once = false;
    EXPECT_EQ(lesson_zone_shapes(game, 0.0).size(), 2u);

    game.script.reset();
    EXPECT_TRUE(lesson_zone_shapes(game, 0.0).empty());
}

}  // namespace
}  // namespace bm
