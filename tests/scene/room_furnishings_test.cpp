// Tests of the room furniture pass: the window, the sight rule, graves and chains, the tile marks
// and degenerate records.
#include "scene/room_furnishings.h"

#include <gtest/gtest.h>

#include <limits>

#include "scene/picking.h"
#include "scene/screen_camera.h"
#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::SceneFixture;

// Draws room furniture into a recording gfx and judges the pass by the boxes it records, which
// this helper counts. A test sets up tiles, graves and units, gathers the tile marks from the
// game, draws with a hand-made camera and compares the counts or the boxes. Recorded calls pile up
// from draw to draw, so a test that draws more than once clears them in between. Other tests call
// the window, tile mark, bed progress and nearness functions directly.
size_t boxes(const RecordingGfx& gfx) { return scene_test::calls_of(gfx, GfxOp::DrawBox).size(); }

Cam cam_at(float x, float z, float zoom) {
    Cam cam;
    cam.tx = x;
    cam.tz = z;
    cam.zoom = zoom;
    return cam;
}

TEST(RoomFurnishings, WindowFollowsZoomAndStaysInsideTheMap) {
    struct Case {
        Cam cam;
        int32_t x0, x1, y0, y1;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The half width is the zoom rounded down plus the margin of 2, so centre 10 gives 5 to 15 at
    // zoom 3 and 8 to 12 at zoom 0.8. Ends off the map are cut. A NaN centre counts as 0. The last
    // row gives what int32 limits would: -2147483648 + 2147483647 + 2 = 1.
    for (const Case& c : {Case{cam_at(10.5f, 10.9f, 3.0f), 5, 15, 5, 15}, Case{cam_at(10, 10, 0.8f), 8, 12, 8, 12},
                          Case{cam_at(10, 10, 2.0f), 6, 14, 6, 14}, Case{cam_at(1, 30, 3.0f), 0, 6, 25, 31},
                          Case{cam_at(10, 10, 1e30f), 0, 31, 0, 31}, Case{cam_at(NAN, NAN, 3.0f), 0, 5, 0, 5},
                          Case{cam_at(inf, -inf, 1e30f), 0, 31, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.cam.tx << " " << c.cam.tz << " " << c.cam.zoom);
        const TileWindow w = tile_window(c.cam, 32, 32, 2);
        EXPECT_EQ(w.x0, c.x0);
        EXPECT_EQ(w.x1, c.x1);
        EXPECT_EQ(w.y0, c.y0);
        EXPECT_EQ(w.y1, c.y1);
    }
    // A window wholly off the map comes out with its low end above its high end, so a loop from
    // low to high runs zero times. At x = -100 the high end is -95.
    for (const Cam& far : {cam_at(1e6f, 10, 3), cam_at(-100, 10, 3), cam_at(10, 1e9f, 18)}) {
        const TileWindow w = tile_window(far, 32, 32, 2);
        EXPECT_TRUE(w.x0 > w.x1 || w.y0 > w.y1);
    }
}

// A 16 x 16 treasury full of gold, a grave and a chained unit.
struct FurnishedFixture : SceneFixture {
    FurnishedFixture() {
        for (Tile& t : game.map.t) {
            t.k = TileKind::Treasury;
            t.g = 500;
        }
        game.graves.push_back(Grave{5 * 16 + 5});
        Ent e;
        e.chained = true;
        e.draw_x = 6.4f;
        e.draw_y = 6.7f;
        game.ents.push_back(e);
    }
    // Clears the record so the count belongs to one draw, and gathers the marks anew so that
    // changes to the game between draws take effect.
    size_t draw(Cam cam) {
        gfx.calls.clear();
        draw_room_furnishings(gfx, game, cam, collect_tile_marks(game), 0.0f);
        return boxes(gfx);
    }
};

TEST(RoomFurnishings, TargetFarOutsideDrawsNothing) {
    FurnishedFixture f;
    EXPECT_EQ(f.draw(cam_at(500, 500, 3)), 0u);
    EXPECT_EQ(f.draw(cam_at(-40, 8, 3)), 0u);
    // The control: the fixture does have boxes to draw, so the zeros above come from the camera.
    EXPECT_GT(f.draw(cam_at(8, 8, 3)), 0u);
}

TEST(RoomFurnishings, OnlyTilesWhollyBesideTheViewAreLeftOut) {
    FurnishedFixture f;
    ScopedMapSize size(16, 16);
    CamAnchor follow;
    size_t showing = 0, left_out = 0;
    // A narrow window whose sides cross the tiles at many places: the square window of tiles
    // reaches far beyond them.
    for (float x = 6.0f; x < 9.0f; x += 0.05f) {
        SCOPED_TRACE(x);
        const Cam cam = cam_at(x, 8, 3);
        const Mat4 view = screen_matrix(cam, follow, ScreenMetrics{300.0f, 800.0f, 1.0f});
        // Returns copies, because calls_of gives pointers into the record and the next draw clears
        // it.
        const auto boxes_drawn = [&](const Mat4* v) {
            f.gfx.calls.clear();
            draw_room_furnishings(f.gfx, f.game, cam, collect_tile_marks(f.game), 0.0f, v);
            std::vector<GfxCall> drawn;
            for (const GfxCall* c : scene_test::calls_of(f.gfx, GfxOp::DrawBox)) drawn.push_back(*c);
            return drawn;
        };
        const std::vector<GfxCall> everything = boxes_drawn(nullptr);
        const std::vector<GfxCall> kept = boxes_drawn(&view);
        left_out += everything.size() - kept.size();
        // Every box of which anything can show is still drawn.
        for (const GfxCall& box : everything) {
            // A box call holds the centre in a and the full size in b: centre 5 and size 2 span 4
            // to 6.
            const Vec3 half{box.b.x / 2.0f, box.b.y / 2.0f, box.b.z / 2.0f};
            if (!box_in_view(view, {{box.a.x - half.x, box.a.y - half.y, box.a.z - half.z},
                                    {box.a.x + half.x, box.a.y + half.y, box.a.z + half.z}}))
                continue;
            ++showing;
            bool found = false;
            for (const GfxCall& k : kept) found = found || (k.a == box.a && k.b == box.b);
            ASSERT_TRUE(found) << box.a.x << " " << box.a.y << " " << box.a.z;
        }
    }
    // Without these two checks the test could pass on a view that shows no box or a pass that
    // leaves nothing out.
    EXPECT_GT(showing, 0u);
    EXPECT_GT(left_out, 0u);
}

TEST(RoomFurnishings, SightRuleGravesAndChains) {
    FurnishedFixture f;
    const Cam cam = cam_at(8, 8, 20);
    // No fog list: every chest tile, then the grave (4 boxes), then the chain (7 boxes).
    size_t chests = 0;
    // The pattern comes down to x + y divisible by 3, which holds on 86 of the 256 tiles. A chest
    // with 500 gold takes 9 boxes, so the first draw expects 86 * 9 + 11 = 785.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) chests += (13 * y + 7 * x) % 3 == 0;
    EXPECT_EQ(f.draw(cam), chests * 9 + 4 + 7);

    f.fog_everything();
    EXPECT_EQ(f.draw(cam), 4u + 7u);  // hidden: the grave and chain still show
    f.see(8, 7);                      // unexplored but in sight
    EXPECT_EQ(f.draw(cam), 9u + 4u + 7u);

    f.game.ents[0].alive = false;
    EXPECT_EQ(f.draw(cam), 9u + 4u);
    EXPECT_TRUE(scene_test::all_finite(f.gfx));
}

TEST(RoomFurnishings, ChestOnlyWhereThePatternSays) {
    SceneFixture f;
    f.tile(8, 7).k = TileKind::Treasury;
    draw_room_furnishings(f.gfx, f.game, cam_at(8, 8, 3), collect_tile_marks(f.game), 0.0f);
    EXPECT_EQ(boxes(f.gfx), 4u);  // a closed chest on (8, 7)
    f.gfx.calls.clear();
    f.tile(8, 7).k = TileKind::Floor;
    // 13 * 8 + 7 * 8 = 160 leaves a remainder of 1, so this tile stays bare, while (8, 7) gave 147
    // = 3 * 49.
    f.tile(8, 8).k = TileKind::Treasury;
    draw_room_furnishings(f.gfx, f.game, cam_at(8, 8, 3), collect_tile_marks(f.game), 0.0f);
    EXPECT_EQ(boxes(f.gfx), 0u);
}

TEST(RoomFurnishings, TileMarksAndBedProgress) {
    Ent worker;
    worker.id = 4;
    worker.job = {JobKind::Train, 20};
    // Steps left on the path mean the worker is still on its way, so tile 20 is not marked. The
    // student is a copy with the path cleared, and its tile 30 is.
    worker.path = {3};
    worker.settled = false;
    Ent student = worker;
    student.id = 5;
    student.job = {JobKind::Study, 30};
    student.path.clear();
    Ent captive;
    captive.id = 6;
    captive.captive = 3;
    captive.x = 2.5f;
    captive.y = 1.5f;
    captive.hero = true;  // a captive hero has no bed
    Ent maker;
    maker.id = 7;
    maker.settled = false;
    maker.kind = UnitKind::Ogre;
    maker.job = {JobKind::MakeBed, 0};
    maker.timer = 2.0f;
    SceneFixture f;
    f.game.ents = {worker, student, captive, maker};
    TileMarks marks = collect_tile_marks(f.game);
    EXPECT_FALSE(marks.work_tiles.contains(20));  // walking, not working
    EXPECT_TRUE(marks.work_tiles.contains(30));
    EXPECT_TRUE(marks.torture_tiles.contains(1 * 16 + 2));
    EXPECT_FALSE(marks.beds.contains(7));
    // Beds are keyed by unit id plus one: unit 7 is found under 8, and key 7 would be the captive
    // hero's. Timer 2 gives 1 - 2 / 4 = 0.5.
    ASSERT_TRUE(marks.beds.contains(8));
    EXPECT_FLOAT_EQ(marks.beds[8].progress, 0.5f);

    struct Case {
        float timer;
        float p;
    };
    // Progress is held within 0 and 1: timer -3 would give 1.75 and comes out as 1. A NaN timer
    // gives 0 and is not passed on.
    for (Case c : {Case{-3.0f, 1.0f}, Case{4.0f, 0.0f}, Case{INFINITY, 0.0f}, Case{-INFINITY, 1.0f}, Case{NAN, 0.0f}}) {
        SCOPED_TRACE(c.timer);
        maker.timer = c.timer;
        EXPECT_EQ(bed_progress(maker).value(), c.p);
    }
}

TEST(RoomFurnishings, NearTestKeepsRowsApart) {
    // Index 31 ends row 1. Index 32 follows it but lies in column 0 of row 2, so a test on index
    // distance alone would call the two near.
    const std::unordered_set<TileIndex> last_column{1 * 16 + 15};
    EXPECT_FALSE(near_marked(last_column, 2 * 16 + 0, 16));  // first tile of the next row
    EXPECT_TRUE(near_marked(last_column, 2 * 16 + 14, 16));
    EXPECT_TRUE(near_marked(last_column, 0 * 16 + 15, 16));
    EXPECT_FALSE(near_marked(last_column, 1 * 16 + 13, 16));
}

TEST(RoomFurnishings, DegenerateRecordsGiveFiniteVertices) {
    SceneFixture f;
    const TileKind kinds[] = {TileKind::Treasury, TileKind::Lair, TileKind::Aerie, TileKind::Training,
                              TileKind::Torture, TileKind::Forge, TileKind::Prison, TileKind::Library};
    for (uint64_t i = 0; i < f.game.map.t.size(); ++i) {
        Tile& t = f.game.map.t[i];
        t.k = kinds[i % 8];
        t.g = (i & 1) ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
        t.b = static_cast<uint32_t>(i % 5);  // owners 1..4: some unknown
    }
    Ent maker;
    maker.settled = false;
    maker.kind = UnitKind::Spider;
    maker.job = {JobKind::MakeBed, 0};
    maker.timer = INFINITY;
    Ent chained;
    chained.id = 1;
    chained.chained = true;
    chained.draw_x = NAN;
    // This tile index is far outside the 256 tiles of the map.
    chained.job = {JobKind::Train, 999999};
    f.game.ents = {maker, chained};
    // The first window spans the whole map, so the odd tiles get drawn. The NaN target and the
    // negative zoom then put the window itself to the test.
    for (const Cam& cam : {cam_at(8, 8, 1e30f), cam_at(NAN, NAN, 18), cam_at(8, 8, -1e30f)}) {
        f.gfx.calls.clear();
        draw_room_furnishings(f.gfx, f.game, cam, collect_tile_marks(f.game), 1e9f);
        EXPECT_TRUE(scene_test::all_finite(f.gfx));
    }
}

}  // namespace
}  // namespace bm
