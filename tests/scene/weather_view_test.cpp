// Tests of the weather in the view: mist sheets, rain drops and the lightning flash.
#include "scene/weather_view.h"

#include <gtest/gtest.h>

#include <limits>

#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::calls_of;
using scene_test::SceneFixture;

// Draws the weather of a 16 by 16 map into a recording gfx and reads the result back, with planes
// for mist and the flash and meshes for rain drops. The fixture opens every tile to the sky and
// sets the game time to 50, and its draw sets the weather shown and its level before drawing a
// window round 8, 8 with reach 7. Sky, flash and time must therefore be set before that call.
// Calls pile up from one draw to the next unless they are cleared.
struct WeatherFixture : SceneFixture {
    WeatherFixture() : SceneFixture(16, 16) {
        game.map.sky.assign(16 * 16, true);
        game.time = 50.0f;
    }
    void draw(uint8_t shown, float level) {
        game.weather.shown = shown;
        game.weather.level = level;
        draw_weather(gfx, game, WeatherWindow{8, 8, 7}, 1.0f);
    }
};

TEST(WeatherView, FogAlphasAndStormMistAndDrops) {
    WeatherFixture fog;
    fog.draw(2, 0.5f);
    const auto sheets = calls_of(fog.gfx, GfxOp::DrawPlane);
    // Reach 7 round row 8 covers rows 1 to 15, and 15 rows at two heights make 30 sheets.
    ASSERT_EQ(sheets.size(), 30u);  // one run per row of the window, two heights
    // Alphas are cut down to whole bytes: 0.11 x 255 = 28.05 gives 28, and 0.08 x 255 = 20.4 gives
    // 20.
    EXPECT_EQ(sheets.front()->color.a, 28);  // 0.11
    EXPECT_EQ(sheets.back()->color.a, 20);   // 0.08
    EXPECT_NEAR(sheets.front()->a.y, 0.7f, 1e-6f);
    EXPECT_NEAR(sheets.back()->a.y, 1.6f, 1e-6f);
    EXPECT_TRUE(calls_of(fog.gfx, GfxOp::DrawMesh).empty());

    WeatherFixture storm;  // the window lies wholly under sky, so every drop falls
    storm.draw(3, 0.5f);
    const auto mist = calls_of(storm.gfx, GfxOp::DrawPlane);
    ASSERT_FALSE(mist.empty());
    EXPECT_EQ(mist.front()->color.a, 11);  // 0.22 x 0.2
    EXPECT_EQ(calls_of(storm.gfx, GfxOp::DrawMesh).size(), 550u);
}

TEST(WeatherView, ClearWeatherShowsOnlyTheFlashAndNoSkyNothing) {
    WeatherFixture clear;
    // The game time is 50, so the flash is 0.1 old. Of its quarter second 0.4 is gone, which gives
    // 0.35 x 0.6 = 0.21 and an alpha of 53.
    clear.game.weather.flash = 49.9f;
    clear.draw(0, 0.8f);
    const auto planes = calls_of(clear.gfx, GfxOp::DrawPlane);
    ASSERT_FALSE(planes.empty());
    for (const GfxCall* p : planes) EXPECT_NEAR(p->a.y, 0.05f, 1e-6f);
    EXPECT_EQ(planes[0]->color.a, 53);  // 0.35 x (1 - 0.4)
    EXPECT_EQ(planes.size(), 4u);  // rows 1, 5, 9 and 13
    EXPECT_EQ(planes[0]->b.x, 7.0f);
    EXPECT_TRUE(calls_of(clear.gfx, GfxOp::DrawMesh).empty());

    WeatherFixture none;
    // With the sky grid empty nothing is drawn, although a storm at full level and a fresh flash
    // are both set.
    none.game.map.sky.clear();
    none.game.weather.flash = 49.9f;
    none.draw(3, 1.0f);
    EXPECT_TRUE(none.gfx.calls.empty());

    WeatherFixture calm;
    calm.game.weather.flash = 49.9f;
    // A level as low as 0.01 silences everything, the flash included.
    calm.draw(3, 0.01f);
    EXPECT_TRUE(calm.gfx.calls.empty());
}

TEST(WeatherView, FlashCoversTheWholeWindowBeyondTheMap) {
    // A window lying wholly above the map's first row still flashes, band by band.
    WeatherFixture f;
    f.game.weather.flash = 49.9f;
    f.game.weather.shown = 0;
    f.game.weather.level = 0.8f;
    // Called directly because the fixture's draw has a fixed window. Rows run from -27, and a band
    // four deep has its middle two further on, hence -25 for the first.
    draw_weather(f.gfx, f.game, WeatherWindow{8, -20, 7}, 1.0f);
    const auto planes = calls_of(f.gfx, GfxOp::DrawPlane);
    ASSERT_EQ(planes.size(), 4u);  // rows -27, -23, -19 and -15
    EXPECT_NEAR(planes[0]->a.z, -25.0f, 1e-6f);
    EXPECT_NEAR(planes[3]->a.z, -13.0f, 1e-6f);
    EXPECT_EQ(planes[0]->b.x, 7.0f);
    EXPECT_EQ(planes[0]->b.z, 2.0f);

    // A window far wider than the map: the bands span all of it.
    WeatherFixture wide;
    wide.game.weather.flash = 49.9f;
    wide.draw(0, 0.8f);
    // The draw above serves only to set the weather and its level; its own planes are thrown away
    // here so that those of the wide window stand alone.
    wide.gfx.calls.clear();
    draw_weather(wide.gfx, wide.game, WeatherWindow{8, 8, 100}, 1.0f);
    const auto bands = calls_of(wide.gfx, GfxOp::DrawPlane);
    ASSERT_EQ(bands.size(), 51u);  // rows -92 to 108, every 4
    EXPECT_NEAR(bands.front()->a.z, -90.0f, 1e-6f);
    EXPECT_NEAR(bands.back()->a.z, 110.0f, 1e-6f);
}

TEST(WeatherView, FlashLastsAQuarterSecond) {
    // The flash strikes at 100. Its end is exclusive, so 100.25 shows nothing, and neither does
    // 99.9, a time before the strike.
    const struct { float time; bool shown; } cases[] = {{100.0f, true}, {100.2f, true}, {100.25f, false}, {99.9f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        WeatherFixture f;
        f.game.weather.flash = 100.0f;
        f.game.time = c.time;
        f.draw(0, 0.5f);
        EXPECT_EQ(!calls_of(f.gfx, GfxOp::DrawPlane).empty(), c.shown);
    }
}

TEST(WeatherView, SkyRunsMakeOneSheetEach) {
    WeatherFixture f;
    f.game.map.sky.assign(16 * 16, false);
    // In row 2 tiles 3 to 7 form one run, from 3 to 8 with its middle at 5.5, and tile 10 a second
    // one at 10.5. Two runs at two heights make four sheets.
    for (int x : {3, 4, 5, 6, 7, 10}) f.game.map.sky[static_cast<size_t>(2 * 16 + x)] = true;
    f.draw(2, 1.0f);
    const auto sheets = calls_of(f.gfx, GfxOp::DrawPlane);
    ASSERT_EQ(sheets.size(), 4u);
    // The sideways drift depends on the row, 2, and on the time handed to the drawing, 1.0, not on
    // the game time of 50.
    const float o = 0.15f * std::sin(0.7f * 2.0f + 0.2f * 1.0f);
    EXPECT_NEAR(sheets[0]->a.x, 5.5f + o, 1e-5f);
    EXPECT_NEAR(sheets[1]->a.x, 10.5f + o, 1e-5f);
    EXPECT_NEAR(sheets[0]->a.z, 2.5f, 1e-6f);
}

TEST(WeatherView, DropSequenceAndWindow) {
    EXPECT_EQ(rain_drop_hash(0), 0x9E3779B9u);
    const WeatherWindow w = weather_window({7.9f, -2.5f}, 18.0f);
    EXPECT_EQ(w.cx, 7);
    // The centre is cut towards zero and not rounded down, so -2.5 gives -2 and not -3.
    EXPECT_EQ(w.cz, -2);
    EXPECT_EQ(w.reach, 25);
    // A view height that is not a number still yields a usable window, with reach 4.
    EXPECT_EQ(weather_window({0.0f, 0.0f}, std::nanf("")).reach, 4);
    // A huge or endless view height stays a bounded, non-overflowing window and draws finitely.
    for (float h : {1e30f, std::numeric_limits<float>::infinity()}) {
        WeatherFixture f;
        // The flash is set 0.1 before the game time, so storm and flash are both drawn in the huge
        // window.
        f.game.weather = Weather{3, 3, 1.0f, 0.0f, 0.0f, 49.9f};
        draw_weather(f.gfx, f.game, weather_window({8.0f, 8.0f}, h), 0.0f);
        EXPECT_TRUE(scene_test::all_finite(f.gfx));
        EXPECT_FALSE(f.gfx.calls.empty());
    }
}

}  // namespace
}  // namespace bm
