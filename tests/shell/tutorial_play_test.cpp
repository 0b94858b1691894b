// The tutorial played through the real frame as a new player plays it: started from the title,
// and each lesson done the way its objective line says, with clicks and drags on the HUD and the
// map, until the knights have fallen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/lang.h"
#include "scene/screen_camera.h"
#include "shell/main_loop.h"
#include "tests/support/frame_window.h"
#include "ui/tools.h"

namespace bm {
namespace {

// A window of 1280 x 800 in English. Frames come 0.1 s apart, the longest frame the loop takes
// whole, and the game speed is the doubled one a player may choose in the settings: the match
// runs its normal 0.02 s steps, ten to a frame.
struct Player : test::FrameWindow {
    Player() : FrameWindow(test::DataFolder::English) {
        input.frame_time = 0.1;
        state.settings.game_speed = 2.0f;
    }

    const MissionDoc& mission() const { return state.played_campaign->missions[0]; }
    const ZoneDoc& zone(const std::string& name) const {
        return *std::find_if(mission().zones.begin(), mission().zones.end(),
                             [&](const ZoneDoc& z) { return z.name == name; });
    }
    bool reads(const char* objective_key) const { return state.game.objective == tr(objective_key); }

    // The window point of a map point at a height over the floor.
    Vec2 window_of(float x, float height, float y) const {
        const ScreenMetrics screen{1280.0f, 800.0f, 1.0f};
        return project_to_screen(screen_matrix(state.cam, state.cam_follow, screen), Vec3{x, height, y}, screen);
    }
    Vec2 tile_window(int32_t x, int32_t y, float height) const {
        return window_of(static_cast<float>(x) + 0.5f, height, static_cast<float>(y) + 0.5f);
    }

    // The view moved to a map point by a click on the minimap.
    void look_at(float x, float y) {
        const HudRect& r = state.hud.minimap_rect;
        click_ui(Vec2{r.x + x / static_cast<float>(state.game.map.w) * r.w,
                      r.y + y / static_cast<float>(state.game.map.h) * r.h});
        steps(3);  // the view eases there
    }
    void press_hud(uint8_t kind, uint64_t slot) {
        for (const HudButton& b : state.hud.buttons) {
            if (b.kind != kind || b.slot != slot) continue;
            click_ui(Vec2{b.rect.x + b.rect.w / 2, b.rect.y + b.rect.h / 2});
            return;
        }
        ADD_FAILURE() << "no HUD button " << static_cast<int>(kind) << "/" << slot << " drawn";
    }
    // A tool chosen on the command bar: its category, then its palette button when it has one.
    void choose(uint64_t slot) {
        for (uint64_t c = 0; c < tool_category_count; ++c) {
            const std::span<const uint64_t> slots = tool_category(c).slots;
            if (std::find(slots.begin(), slots.end(), slot) == slots.end()) continue;
            press_hud(0, c);
            if (slots.size() > 1) press_hud(1, slot);
        }
        ASSERT_EQ(state.hud.current_tool, tool_at_slot(slot));
    }
    // A rectangle of tiles dragged with the current tool, its corners' tops at `height`.
    void drag_tiles(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float height) {
        look_at(static_cast<float>(x0 + x1) / 2.0f + 0.5f, static_cast<float>(y0 + y1) / 2.0f + 0.5f);
        drag(tile_window(x0, y0, height), tile_window(x1, y1, height));
    }
    // Frames until `done`, at most `limit`; false when it never came.
    bool wait_until(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && state.game.state == 0; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    bool claimed(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
        const Map& map = state.game.map;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                if (map.t[static_cast<size_t>(y) * map.w + static_cast<size_t>(x)].o != Side::Player) return false;
        return true;
    }
    // One of the player's creatures, when one has come.
    const Ent* creature() const {
        for (const Ent& e : state.game.ents)
            if (e.side == 0 && !e.hero && e.alive && !e.held && !e.chained && e.kind != UnitKind::Worker) return &e;
        return nullptr;
    }
    const Ent* knight() const {
        for (const Ent& e : state.game.ents)
            if (e.hero && e.alive && e.kind == UnitKind::Knight) return &e;
        return nullptr;
    }
};

constexpr uint64_t dig_slot = 0;
constexpr uint64_t hand_slot = 1;
constexpr uint64_t lair_slot = 3;
constexpr uint64_t farm_slot = 4;

TEST(TutorialPlay, FinishedByDoingWhatItsLinesSay) {
    select_language("en");
    Player p;
    p.click(MenuItemTag::Tutorial);
    ASSERT_TRUE(p.state.menu.screen == std::optional<MenuScreen>{StoryPageScreen{}});
    p.click(MenuItemTag::Resume);
    p.steps(2);
    ASSERT_TRUE(p.reads("tut.obj1"));

    // "Dig the tunnel east of the Soul Core: choose Dig and drag over the earth there."
    const std::vector<TilePoint>& tunnel = *p.zone("tunnel").tiles;
    p.choose(dig_slot);
    p.drag_tiles(tunnel.front().x, tunnel.front().y, tunnel.back().x, tunnel.back().y, 1.0f);
    ASSERT_TRUE(p.wait_until([&] { return p.reads("tut.obj2"); }, 1500)) << "the tunnel was never dug";

    // "Build a lair in the hall: choose Rooms, then Lair, and drag over the floor." The imps claim
    // the hall's floor first, as the player sees.
    const ZoneDoc& hall = p.zone("hall");
    const int32_t hx0 = static_cast<int32_t>(hall.from->x), hy0 = static_cast<int32_t>(hall.from->y);
    const int32_t hx1 = static_cast<int32_t>(hall.to->x);
    ASSERT_TRUE(p.wait_until([&] { return p.claimed(hx0, hy0, hx1, hy0 + 1); }, 1500)) << "the hall was never claimed";
    p.choose(lair_slot);
    p.drag_tiles(hx0, hy0, hx1, hy0 + 1, 0.0f);
    ASSERT_TRUE(p.wait_until([&] { return p.reads("tut.obj3"); }, 50)) << "no lair was built";

    // "Build a mushroom garden next to it: Rooms, then Mushroom Garden."
    ASSERT_TRUE(p.wait_until([&] { return p.claimed(hx0, hy0 + 2, hx0 + 4, hy0 + 3); }, 1500));
    p.choose(farm_slot);
    p.drag_tiles(hx0, hy0 + 2, hx0 + 4, hy0 + 3, 0.0f);
    ASSERT_TRUE(p.wait_until([&] { return p.reads("tut.obj4"); }, 50)) << "no garden was built";

    // "Wait until two creatures have come through the portal."
    ASSERT_TRUE(p.wait_until([&] { return p.reads("tut.obj5"); }, 3000)) << "no two creatures came";

    // "Slap a creature: choose the hand and shift-click a creature."
    p.choose(hand_slot);
    const bool slapped = p.wait_until([&] {
        const Ent* c = p.creature();
        if (p.reads("tut.obj6") || !c) return p.reads("tut.obj6");
        p.look_at(c->x, c->y);
        if ((c = p.creature()) == nullptr) return false;
        p.input.mouse = p.window_of(c->draw_x, 0.3f, c->draw_y);
        p.input.keys_down = {key_left_shift};
        p.input.left = {true, true, false};
        p.step();
        p.input.keys_down = {key_left_shift};
        p.input.left = {false, false, true};
        p.step();
        return p.reads("tut.obj6");
    }, 100);
    ASSERT_TRUE(slapped) << "no slap reached a creature";

    // "Defeat the two knights in the yard east of the hall. Dig your way to them."
    const ZoneDoc& yard = p.zone("knights");
    const int32_t row = static_cast<int32_t>(yard.at->y);
    p.choose(dig_slot);
    p.drag_tiles(hx1 + 1, row, static_cast<int32_t>(yard.at->x) - 2, row, 1.0f);
    const bool won = p.wait_until([&] { return p.state.game.state == 1; }, 3000);
    EXPECT_TRUE(won) << "the knights still stand";
    EXPECT_EQ(p.state.game.state, 1);
}

}  // namespace
}  // namespace bm
