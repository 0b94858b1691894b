// Tests of the frame's lights: sources, sort order, the light limit, padding and the uniforms.
#include "scene/lights.h"

#include <cmath>

#include <gtest/gtest.h>

#include "gfx/recording_gfx.h"
#include "model/thread_state.h"

namespace bm {
namespace {

// A 64 x 64 floor map with no fog, the core at (5, 5), the gate fallen, the camera's goal at
// the middle of tile (32, 32).
struct Scene {
    // Declared first because members are built in this order and destroyed in reverse, so the map
    // size is in force for as long as game and cam exist.
    ScopedMapSize size{64, 64};
    Game game;
    Cam cam;

    // The core is the one light left in this scene: gate_hp 0 puts the gate's light out and
    // nothing else has been added. Tests count 1 light plus whatever they add.
    Scene() {
        game.map.t.assign(64 * 64, Tile{TileKind::Floor});
        game.map.core = {5, 5};
        game.gate_hp = 0.0f;
        // Sort keys start from the distance to this goal. With the goal at a tile's centre, a
        // torch on tile (32 + d, 32) is exactly d away.
        cam.tx = 32.5f;
        cam.tz = 32.5f;
    }
    TileIndex tile(int x, int y) const { return static_cast<TileIndex>(y) * 64 + static_cast<TileIndex>(x); }
    void stand_torch(int x, int y) { game.torches.push_back({tile(x, y), 0, true}); }
    // Gathers anew on each call, so a test can change the game and ask again. The list is in
    // collection order, torches ahead of the core and towers, traps and effects behind it;
    // light_uniforms does the sorting.
    std::vector<LightSource> lights(float t = 0.0f) const { return gather_lights(game, cam, t); }
};

void expect_vec4(Vec4 got, Vec4 want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
    EXPECT_FLOAT_EQ(got.w, want.w);
}

// The core's light is 26 off on both axes, about 36.8 away, yet its bias of -100 gives key -63.2,
// ahead of the nearest torch with key 1. The limit must cut the sorted list, not the collected
// one.
TEST(SceneLights, ALimitOfEightKeepsTheCoreThenTheSevenTorchesNearestTheGoal) {
    Scene s;
    // 30 standing torches east of the goal, d tiles away, listed out of distance order.
    const int distances[30] = {17, 3, 25, 1, 9, 30, 12, 5, 22, 7, 28, 2, 14, 19, 4,
                               26, 11, 6, 21, 8, 29, 13, 10, 24, 16, 27, 15, 18, 20, 23};
    // The distances are 1 to 30, each once, so no two torches tie, and the farthest stands at x =
    // 62, still on the map.
    for (int d : distances) s.stand_torch(32 + d, 32);
    LightUniforms u = light_uniforms(s.lights(), 8, 0.0);
    EXPECT_EQ(u.count, 8.0f);
    expect_vec4(u.positions[0], {6.5f, 1.6f, 6.5f, 7.0f});
    // Slot number and distance coincide: slot 3 must hold the torch 3 tiles east, at x = 35.5.
    for (int i = 1; i < 8; ++i) {
        SCOPED_TRACE(i);
        expect_vec4(u.positions[static_cast<size_t>(i)], {32.5f + static_cast<float>(i), 0.75f, 32.5f, 5.5f});
    }
    for (size_t i = 8; i < 24; ++i) {
        expect_vec4(u.positions[i], {});
        expect_vec4(u.colours[i], {});
    }
}

// Needs a stable sort. Both torches at 2 tiles have the same key, so the order of pushing has to
// decide; an unstable sort could swap them and, near the light limit, change which one is lit.
TEST(SceneLights, EqualKeysKeepTheirCollectionOrder) {
    Scene s;
    s.game.map.core = {60, 60};  // key near -59
    s.stand_torch(34, 32);       // 2 east
    s.stand_torch(30, 32);       // 2 west, same key
    s.stand_torch(32, 31);       // 1 north
    LightUniforms u = light_uniforms(s.lights(), 24, 0.0);
    ASSERT_EQ(u.count, 4.0f);
    // Pushed last but with key 1, the northern torch moves ahead of the other two.
    EXPECT_FLOAT_EQ(u.positions[1].z, 31.5f);
    EXPECT_FLOAT_EQ(u.positions[2].x, 34.5f);
    EXPECT_FLOAT_EQ(u.positions[3].x, 30.5f);
}

TEST(SceneLights, OneLightGivesCountOneAndZerosAfterIt) {
    Scene s;
    LightUniforms u = light_uniforms(s.lights(), 24, 0.0);
    EXPECT_EQ(u.count, 1.0f);
    expect_vec4(u.positions[0], {6.5f, 1.6f, 6.5f, 7.0f});
    // Full health: 1.1 + 0.2 sin(0) (1.5 - 1).
    expect_vec4(u.colours[0], {1.0f, 0.25f, 0.2f, 1.1f});
    for (size_t i = 1; i < 24; ++i) {
        expect_vec4(u.positions[i], {});
        expect_vec4(u.colours[i], {});
    }
}

// The remainder must be taken in double. Floats near 1e9 are 64 apart, so 1e9 + 0.25 converted
// first would lose its fraction and give 0. An empty light list is valid input here.
TEST(SceneLights, TimeIsTheFrameTimeModuloAThousand) {
    EXPECT_FLOAT_EQ(light_uniforms({}, 24, 1500.0).time, 500.0f);
    EXPECT_FLOAT_EQ(light_uniforms({}, 24, 999.5).time, 999.5f);
    // In double before the conversion: 1e9 + 0.25 keeps its fraction.
    EXPECT_FLOAT_EQ(light_uniforms({}, 24, 1e9 + 0.25).time, 0.25f);
}

// The scene offers 41 lights, 40 torches and the core. The count is the smallest of the sources,
// the requested limit and 24, the length of the uniform arrays.
TEST(SceneLights, NoMoreThanTwentyFourReachTheShader) {
    Scene s;
    for (int x = 0; x < 40; ++x) s.stand_torch(x, 40);
    EXPECT_EQ(light_uniforms(s.lights(), 1000, 0.0).count, 24.0f);
    EXPECT_EQ(light_uniforms(s.lights(), 16, 0.0).count, 16.0f);
}

TEST(SceneLights, AnotherOwnersArmedTrapIsLitOnlyOnceSprung) {
    struct Case {
        // Goes to the map tile's owner; the trap record itself is given no owner here.
        Side tile_owner;
        bool sprung;
        bool explored;
        uint8_t stage;
        bool lit;
    };
    // Rows 1 and 2 differ in sprung alone, rows 3 and 4 in explored, rows 3 and 5 in stage, so
    // each condition is seen to decide by itself.
    const Case cases[] = {
        {Side::Rival1, false, true, 3, false}, {Side::Rival1, true, true, 3, true},
        {Side::Player, false, true, 3, true},  {Side::Player, false, false, 3, false},
        {Side::Player, false, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tile_owner) * 100 + c.sprung * 10 + c.explored);
        Scene s;
        TileIndex at = s.tile(30, 30);
        s.game.map.t[at].o = c.tile_owner;
        s.game.map.explored.assign(64 * 64, true);
        s.game.map.explored[at] = c.explored;
        Trap trap;
        trap.kind = TrapKind::Poison;
        trap.tile = at;
        trap.stage = c.stage;
        trap.sprung = c.sprung;
        trap.fired = 5.0f;  // long faded: base light only
        s.game.traps.push_back(trap);
        std::vector<LightSource> lights = s.lights();
        ASSERT_EQ(lights.size(), c.lit ? 2u : 1u);
        // An unlit trap leaves the core alone in the list, so reading lights[1] would run past its
        // end.
        if (!c.lit) continue;
        EXPECT_FLOAT_EQ(lights[1].x, 30.5f);
        EXPECT_FLOAT_EQ(lights[1].radius, 2.5f);
        EXPECT_FLOAT_EQ(lights[1].intensity, 0.55f);
    }
}

// A trap whose light comes to 0 is left out of the list altogether. This kind has no base light,
// unlike the poison trap with its 0.55, so it vanishes once the flash has faded.
TEST(SceneLights, ASpikeTrapLongSinceFiredGivesNoLight) {
    Scene s;
    Trap trap;
    trap.tile = s.tile(30, 30);
    s.game.map.t[trap.tile].o = Side::Player;
    trap.stage = 3;
    trap.fired = 0.8f;  // fade 0, base 0
    s.game.traps.push_back(trap);
    EXPECT_EQ(s.lights().size(), 1u);
    // push_back stored a copy, so the change has to go to the game's trap; setting the local one
    // would do nothing.
    s.game.traps[0].fired = 0.4f;
    ASSERT_EQ(s.lights().size(), 2u);
    EXPECT_FLOAT_EQ(s.lights()[1].intensity, 1.25f);
}

// Direction 1 shifts the light 0.58 along x from the tile's centre to 11.08, just past the tile's
// edge at 11. Index 64 x 64 = 4096 is the first one off the map. The third record reuses a valid
// tile, so its direction alone must reject it.
TEST(SceneLights, WallTorchesStandOutFromTheirWallAndBadRecordsAreSkipped) {
    Scene s;
    s.game.torches.push_back({s.tile(10, 20), 1, false});  // east face
    s.game.torches.push_back({64 * 64, 0, false});         // off the map
    s.game.torches.push_back({s.tile(10, 20), 7, false});  // no such direction
    std::vector<LightSource> lights = s.lights();
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_FLOAT_EQ(lights[0].x, 10.5f + 0.58f);
    EXPECT_FLOAT_EQ(lights[0].y, 0.85f);
    EXPECT_FLOAT_EQ(lights[0].z, 20.5f);
    EXPECT_FLOAT_EQ(lights[0].intensity, 1.5f * 0.85f);
    // The key is measured from the shifted light, not the tile's centre: 32.5 - 11.08 = 21.42 and
    // 32.5 - 20.5 = 12, about 24.55, with no bias for torches.
    EXPECT_FLOAT_EQ(lights[0].key, std::sqrt(21.42f * 21.42f + 12.0f * 12.0f));
}

TEST(SceneLights, ATowersHitFlashAddsThreeTimesTheFlash) {
    Scene s;
    Tower tower;
    tower.kind = TowerKind::Magic;
    tower.tile = s.tile(40, 32);
    tower.level = 2;
    tower.id = 0;
    s.game.towers.push_back(tower);
    // Read from the same tower at the same time, so the flash is the one change between the two
    // readings: 3 x 0.5 = 1.5.
    float calm = s.lights()[1].intensity;
    s.game.towers[0].flash = 0.5f;
    std::vector<LightSource> lights = s.lights();
    EXPECT_FLOAT_EQ(lights[1].intensity, calm + 1.5f);
    EXPECT_FLOAT_EQ(lights[1].y, 1.5f + 0.4f);
    EXPECT_FLOAT_EQ(lights[1].radius, 4.5f);
    // The tower is 8 tiles from the goal and carries a bias of -10, so at -2 it sorts ahead of a
    // torch right beside the goal.
    EXPECT_FLOAT_EQ(lights[1].key, 8.0f - 10.0f);
}

// Converting a float that is NaN or too large to an integer is undefined in C++, so reach and goal
// must be brought into range before they become rows and columns.
TEST(SceneLights, TheLavaWindowTakesEveryThirdRowAndColumnAndSurvivesAnyZoom) {
    struct Case {
        float zoom;
        float tx;
        // Lava alone; the check adds the core's light. Nine rows taken by threes leave 3, so the
        // whole pool gives 3 x 3 = 9.
        size_t lava_lights;
    };
    const Case cases[] = {
        {18.0f, 4.5f, 9},                 // reach 16 covers the 9 x 9 pool
        {1e30f, 4.5f, 9},                 // reach saturates
        {1e30f, -1e30f, 0},               // goal saturates too: columns end at -1
        {std::nanf(""), 4.5f, 0},         // no reach
        {2.0f, 4.5f, 1},                  // reach 1: rows and columns 3 .. 4
        {-5.0f, 4.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        Scene s;
        // The default core at (5, 5) would stand inside the pool, which fills rows and columns 0
        // to 8.
        s.game.map.core = {60, 60};
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) s.game.map.t[s.tile(x, y)].k = TileKind::Lava;
        s.cam.zoom = c.zoom;
        s.cam.tx = c.tx;
        s.cam.tz = 4.5f;
        EXPECT_EQ(s.lights().size(), 1 + c.lava_lights);
    }
}

// With a life of 0 the quotient age / life is not finite, so a spent effect or particle has to
// come out at intensity 0 instead. The missile between them has a normal life of 1.
TEST(SceneLights, EffectsAndParticlesWithNoLifetimeGiveFiniteLight) {
    Scene s;
    VisualEffect flash;
    flash.kind = 1;
    flash.life = 0.0f;
    s.game.effects.push_back(flash);
    VisualEffect missile;
    missile.kind = 0;
    missile.style = 3;
    missile.x0 = 10.0f;
    missile.x1 = 20.0f;
    missile.age = 0.5f;
    missile.life = 1.0f;
    missile.scale = 0.5f;
    s.game.effects.push_back(missile);
    Particle spark;
    spark.kind = 8;
    spark.life = 0.0f;
    spark.size = 0.5f;
    spark.colour = {255, 0, 51, 255};
    s.game.particles.push_back(spark);
    std::vector<LightSource> lights = s.lights();
    // The core, two effects, then the particle. Unlike a faded spike trap, these lights stay in
    // the list at intensity 0.
    ASSERT_EQ(lights.size(), 4u);
    EXPECT_EQ(lights[1].intensity, 0.0f);  // the flash is over
    // Halfway along its path, lifted by the arc: 0.12 x 10 x sin(pi / 2).
    EXPECT_FLOAT_EQ(lights[2].x, 15.0f);
    EXPECT_NEAR(lights[2].y, 1.2f, 1e-6f);
    EXPECT_FLOAT_EQ(lights[2].radius, 3.5f);
    EXPECT_EQ(lights[3].intensity, 0.0f);
    EXPECT_FLOAT_EQ(lights[3].radius, 5.0f);
    EXPECT_FLOAT_EQ(lights[3].b, 0.2f);
}

TEST(SceneLights, EachSourceHasItsPlaceReachBiasAndColour) {
    struct Case {
        const char* name;
        // A lambda without captures converts to a plain function pointer, which lets each row
        // carry its own setup.
        void (*add)(Scene&);
        LightSource want;  // key holds the bias alone
    };
    // Portal, gate and rival core are given by a corner tile and lit 1.5 in from it; single tiles
    // are lit at their centre, 0.5 in. The burning bridge takes its tile index as phase: tile (20,
    // 30) is 30 x 64 + 20 = 1940, and at time 0 that is all the sine receives.
    const Case cases[] = {
        {"portal of Rival2",
         [](Scene& s) {
             s.game.map.portals.push_back({10, 10});
             s.game.map.t[s.tile(10, 10)].o = Side::Rival2;
         },
         {11.5f, 0.8f, 11.5f, 6.0f, -20.0f, 0.38f, 0.49f, 0.95f, 1.0f}},
        {"standing gate", [](Scene& s) { s.game.gate_hp = 1.0f; s.game.map.gate = {40, 20}; },
         {41.5f, 1.2f, 21.5f, 7.0f, -50.0f, 0.75f, 0.85f, 1.0f, 1.0f}},
        {"living rival of side 3",
         [](Scene& s) {
             // Two rivals exist but just the first is marked alive; the check for two lights in
             // total shows that the other adds none.
             s.game.rivals.resize(2);
             s.game.rivals[0].side = 3;
             s.game.rivals[0].core = {50, 50};
             s.game.rivals[0].alive = true;
             s.game.rivals[1].side = 2;
             s.game.rivals[1].core = {20, 20};
         },
         {51.5f, 1.4f, 51.5f, 7.0f, -50.0f, 0.35f, 0.55f, 1.0f, 1.1f}},
        {"burning bridge", [](Scene& s) { s.game.bridgework.burning.push_back({s.tile(20, 30), 1.0f}); },
         {20.5f, 0.6f, 30.5f, 4.5f, -5.0f, 1.0f, 0.5f, 0.15f, 1.6f * (0.8f + 0.2f * std::sin(1940.0f))}},
        {"planned entry", [](Scene& s) { s.game.planned_entries.push_back({3, 4}); },
         {3.5f, 1.2f, 4.5f, 5.0f, -30.0f, 1.0f, 0.12f, 0.08f, 1.1f}},
        {"heroes' arrow tower",
         [](Scene& s) {
             Tower tower;
             tower.tile = s.tile(33, 32);
             tower.hero = true;
             s.game.towers.push_back(tower);
         },
         {33.5f, 1.4f, 32.5f, 4.0f, -10.0f, 0.85f, 0.9f, 1.0f, 0.72f}},
        {"healing glow",
         [](Scene& s) { s.game.effects.push_back(VisualEffect{7.0f, 9.0f, 0, 0, 0.25f, 1.0f, {}, 0, 0, 1, 4, 0}); },
         {7.0f, 0.8f, 9.0f, 4.0f, -130.0f, 0.5f, 1.0f, 0.55f, 1.2f}},
        {"coloured glow",
         [](Scene& s) {
             s.game.effects.push_back(VisualEffect{7.0f, 9.0f, 0, 0, 0.25f, 1.0f, {255, 0, 0, 255}, 0, 0, 1, 7, 0});
         },
         {7.0f, 0.9f, 9.0f, 5.0f, -130.0f, 1.0f, 0.0f, 0.0f, 1.5f}},
        {"straight missile",
         [](Scene& s) {
             // A quarter of its life has passed, so x is 4 x 0.25 = 1, and the height, going from
             // 1 to 0.5, is 1 - 0.5 x 0.25 = 0.875.
             s.game.effects.push_back(VisualEffect{0.0f, 0.0f, 4.0f, 0.0f, 0.25f, 1.0f, {}, 1.0f, 0.5f, 1.0f, 0, 5});
         },
         {1.0f, 0.875f, 0.0f, 4.0f, -120.0f, 1.0f, 0.92f, 0.6f, 1.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        c.add(s);
        std::vector<LightSource> lights = s.lights();
        ASSERT_EQ(lights.size(), 2u);
        const LightSource& got = lights[1];
        const LightSource& want = c.want;
        EXPECT_FLOAT_EQ(got.x, want.x);
        EXPECT_FLOAT_EQ(got.y, want.y);
        EXPECT_FLOAT_EQ(got.z, want.z);
        EXPECT_FLOAT_EQ(got.radius, want.radius);
        float dx = want.x - 32.5f, dz = want.z - 32.5f;
        // Distance in the ground plane plus bias; height plays no part. The planned entry is 29
        // and 28 off, about 40.3 away, and its bias of -30 makes the key 10.3.
        EXPECT_FLOAT_EQ(got.key, std::sqrt(dx * dx + dz * dz) + want.key);
        EXPECT_FLOAT_EQ(got.r, want.r);
        EXPECT_FLOAT_EQ(got.g, want.g);
        EXPECT_FLOAT_EQ(got.b, want.b);
        EXPECT_FLOAT_EQ(got.intensity, want.intensity);
    }
}

TEST(SceneLights, UploadWritesTheFiveUniformsOfTheLitMaterial) {
    Scene s;
    RecordingGfx gfx;
    set_scene_lights(gfx, MaterialId{7}, s.game, s.cam, 24, 1500.0);
    ASSERT_EQ(gfx.calls.size(), 5u);
    const char* names[5] = {"LightPos", "LightCol", "LightCount", "Time", "AtlasSize"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(gfx.calls[i].handle, 7u);
        EXPECT_EQ(gfx.calls[i].name, names[i]);
    }
    // All 24 slots are sent although one light is in use; LightCount says how many are real.
    EXPECT_EQ(gfx.calls[0].values.size(), 24u);
    EXPECT_EQ(gfx.calls[2].value, 1.0f);
    EXPECT_EQ(gfx.calls[3].value, 500.0f);
    EXPECT_EQ(gfx.calls[4].values[0].x, 256.0f);
    EXPECT_EQ(gfx.calls[4].values[0].y, 224.0f);
}

TEST(SceneLights, AChunkGetsTheLightsThatReachItInTheirOrder) {
    LightUniforms all;
    // x, y, z, reach: one over the box, one whose reach ends short of it, one just reaching it,
    // one of no reach (lights everything), one beyond the far side, one that is not a number.
    const Vec4 lights[] = {{8, 1, 8, 5}, {30, 1, 8, 5}, {-4.9f, 0.5f, 8, 5}, {100, 1, 100, 0},
                           {8, 12, 8, 3}, {std::nanf(""), 1, 8, 5}};
    for (size_t i = 0; i < 6; ++i) {
        all.positions[i] = lights[i];
        // The intensity doubles as a tag: it holds the light's original index, so the checks below
        // can tell which lights were kept and in what order.
        all.colours[i] = {1, 0.5f, 0.25f, static_cast<float>(i)};
    }
    all.count = 6;
    all.time = 12.5f;
    const LightUniforms got = lights_reaching(all, WorldBox{{0, 0, 0}, {16, 1.5f, 16}});
    // Light 1 is 14 from the box with reach 5 and light 4 is 10.5 above it with reach 3, so both
    // go. Light 2 is 4.9 away with reach 5 and stays. Light 5 stays because a NaN distance must
    // count as reaching, so a bad position cannot drop a light.
    ASSERT_EQ(got.count, 4.0f);
    EXPECT_EQ(got.colours[0].w, 0.0f);
    EXPECT_EQ(got.colours[1].w, 2.0f);
    EXPECT_EQ(got.colours[2].w, 3.0f);
    EXPECT_EQ(got.colours[3].w, 5.0f);
    EXPECT_EQ(got.positions[4].w, 0.0f);  // the rest stays zero
    EXPECT_EQ(got.time, 12.5f);

    RecordingGfx gfx;
    upload_light_list(gfx, MaterialId{7}, got);
    ASSERT_EQ(gfx.calls.size(), 3u);
    EXPECT_EQ(gfx.calls[0].name, "LightPos");
    // Just the four lights kept are sent here, where set_scene_lights sends all 24 slots.
    EXPECT_EQ(gfx.calls[0].values.size(), 4u);
    EXPECT_EQ(gfx.calls[2].name, "LightCount");
    EXPECT_EQ(gfx.calls[2].value, 4.0f);
}

// Padding has a reach of 1 because a reach of 0 means a light without limit, as in the chunk test
// above. Black colour and a far position each keep it from adding anything.
TEST(SceneLights, AStepIsFilledWithLightsThatAddNothing) {
    LightUniforms two;
    two.count = 2;
    two.positions[0] = {1, 2, 3, 4};
    two.positions[1] = {5, 6, 7, 8};
    two.colours[1] = {0.5f, 0.5f, 0.5f, 1};
    RecordingGfx gfx;
    upload_light_step(gfx, MaterialId{9}, two, 4);
    ASSERT_EQ(gfx.calls.size(), 3u);
    ASSERT_EQ(gfx.calls[0].values.size(), 4u);
    EXPECT_EQ(gfx.calls[0].values[1].z, 7.0f);
    ASSERT_EQ(gfx.calls[1].values.size(), 4u);
    EXPECT_EQ(gfx.calls[1].values[1].w, 1.0f);
    for (size_t i = 2; i < 4; ++i) {
        // Black, reach 1, far beyond any map: clamp(1 - dist / 1, 0, 1) is 0 everywhere.
        const Vec4 colour = gfx.calls[1].values[i];
        EXPECT_TRUE(colour.x == 0.0f && colour.y == 0.0f && colour.z == 0.0f && colour.w == 0.0f);
        EXPECT_EQ(gfx.calls[0].values[i].w, 1.0f);
        EXPECT_LT(gfx.calls[0].values[i].x, -1000.0f);
    }
    EXPECT_EQ(gfx.calls[2].name, "LightCount");
    EXPECT_EQ(gfx.calls[2].value, 2.0f);  // the count the lights really are

    // A step of 0 writes only the count; the padding never runs past the arrays.
    gfx.calls.clear();
    upload_light_step(gfx, MaterialId{9}, LightUniforms{}, 0);
    ASSERT_EQ(gfx.calls.size(), 1u);
    // Asking for 100 stops at 24 slots, so index 23 is the last one and holds padding.
    EXPECT_EQ(pad_lights(two, 100).positions[23].w, 1.0f);
}

}  // namespace
}  // namespace bm
