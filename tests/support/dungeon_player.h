// dungeon_player: a player at the real frame who keeps a dungeon with the mouse: the view moved by
// the minimap, tools chosen on the command bar, tiles dragged over, and the plans a player reads
// off the map (where to dig, where a room fits).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>

#include "scene/screen_camera.h"
#include "tests/support/dungeon_plans.h"
#include "tests/support/frame_window.h"
#include "ui/tools.h"

namespace bm::test {

inline constexpr uint64_t dig_slot = 0;
inline constexpr uint64_t hand_slot = 1;
inline constexpr uint64_t lair_slot = 3;
inline constexpr uint64_t farm_slot = 4;
inline constexpr uint64_t library_slot = 6;
inline constexpr uint64_t summon_slot = 11;
inline constexpr uint64_t attack_order_slot = 45;

// A window of 1280 x 800 in English. Frames come 0.1 s apart, the longest frame the loop takes
// whole, and the game speed is the doubled one a player may choose in the settings: the match
// runs its normal 0.02 s steps, ten to a frame.
struct DungeonPlayer : FrameWindow {
    explicit DungeonPlayer(DataFolder folder = DataFolder::English) : FrameWindow(folder) {
        input.frame_time = 0.1;
        state.settings.game_speed = 2.0f;
    }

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
    // One tile clicked with the current tool.
    void click_tile(int32_t x, int32_t y, float height) {
        look_at(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        press_at(tile_window(x, y, height));
    }
    // Frames until `done`, at most `limit`, while the match runs; false when it never came.
    bool wait_until(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && state.game.state == 0; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    const Tile& tile(int32_t x, int32_t y) const {
        const Map& map = state.game.map;
        return map.t[static_cast<size_t>(y) * map.w + static_cast<size_t>(x)];
    }
    bool claimed(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                if (tile(x, y).o != Side::Player) return false;
        return true;
    }
    // The player's creatures that are free to fight, imps not counted.
    size_t creatures() const {
        return static_cast<size_t>(std::count_if(state.game.ents.begin(), state.game.ents.end(), [](const Ent& e) {
            return e.side == 0 && !e.hero && e.alive && !e.chained && e.kind != UnitKind::Worker;
        }));
    }

    // Digs the way the map shows from the dungeon to `target`: each run of earth dragged over with
    // the dig tool. False when no way can be dug.
    bool dig_to(TilePoint target) {
        const std::optional<std::vector<DigRun>> runs = dig_runs_to(state.game, target);
        if (!runs) return false;
        choose(dig_slot);
        for (const DigRun& r : *runs) {
            // A run already marked would be unmarked by a second drag.
            if (tile(r.from.x, r.from.y).m) continue;
            drag_tiles(r.from.x, r.from.y, r.to.x, r.to.y, 1.0f);
        }
        return true;
    }
    // A room of `w` x `h` dragged on the claimed floor nearest to the Soul Core.
    bool build_room(uint64_t slot, int32_t w, int32_t h) {
        const std::optional<DigRun> spot = free_floor(state.game, w, h, state.game.map.core);
        if (!spot) return false;
        choose(slot);
        drag_tiles(spot->from.x, spot->from.y, spot->to.x, spot->to.y, 0.0f);
        return true;
    }
    size_t imps() const {
        return static_cast<size_t>(std::count_if(state.game.ents.begin(), state.game.ents.end(), [](const Ent& e) {
            return e.side == 0 && !e.hero && e.alive && e.kind == UnitKind::Worker;
        }));
    }
    // `n` imps summoned on a claimed tile, one click each.
    void summon_imps(int32_t x, int32_t y, int n) {
        choose(summon_slot);
        for (int i = 0; i < n; ++i) click_tile(x, y, 0.0f);
    }
    // A free hero standing on the player's ground, when one does.
    const Ent* intruder() const {
        for (const Ent& e : state.game.ents) {
            if (!e.alive || !e.hero || e.captive != 0 || e.held) continue;
            const int32_t x = static_cast<int32_t>(e.x), y = static_cast<int32_t>(e.y);
            if (x >= 0 && y >= 0 && tile(x, y).o == Side::Player) return &e;
        }
        return nullptr;
    }
    // With the hand chosen: a punch (a shift-click) at a hero on the player's ground, the view
    // moved to it first when it is out of sight. False when no hero stands there.
    bool punch_intruder() {
        const Ent* hero = intruder();
        if (!hero) return false;
        Vec2 at = window_of(hero->draw_x, 0.4f, hero->draw_y);
        if (!(at.x > 60.0f && at.x < 1220.0f && at.y > 80.0f && at.y < 620.0f)) {
            look_at(hero->x, hero->y);
            if ((hero = intruder()) == nullptr) return false;
            at = window_of(hero->draw_x, 0.4f, hero->draw_y);
        }
        input.mouse = at;
        input.keys_down = {key_left_shift};
        input.left = {true, true, false};
        step();
        input.keys_down = {key_left_shift};
        input.left = {false, false, true};
        step();
        return true;
    }
    // An attack mark set with the attack order on a floor tile.
    void order_attack(int32_t x, int32_t y) {
        choose(attack_order_slot);
        click_tile(x, y, 0.0f);
    }
};

}  // namespace bm::test
