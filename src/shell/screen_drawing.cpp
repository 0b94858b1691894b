// screen_drawing: one whole frame laid together: the 3D view, world marks, the HUD and hover
// information, the menu, the one full-screen overlay, the hand cursor and the debug displays.
#include "shell/screen_drawing.h"

#include "profile/bestiary_screen.h"
#include "profile/hall_screen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/numeric.h"
#include "campaign/skirmish.h"
#include "menu/menu_draw.h"
#include "model/game.h"
#include "model/thread_state.h"
#include "scene/picking.h"
#include "ui/end_screen.h"
#include "ui/help_page.h"
#include "ui/hover_info.h"
#include "ui/hud.h"
#include "ui/key_bindings.h"
#include "ui/language_screen.h"
#include "ui/lesson_marks.h"
#include "ui/overlays.h"

namespace bm {
namespace {

float spell_radius(uint8_t spell) {
    switch (static_cast<Spell>(spell)) {
    case Spell::Eye: return 8.0f;
    case Spell::CaveIn: return 1.5f;
    case Spell::Haste: return 1.6f;
    case Spell::Stoneskin: return 1.6f;
    case Spell::GoldRain: return 0.6f;
    case Spell::Invisible: return 1.6f;
    case Spell::Plague: return 2.0f;
    case Spell::Quake: return 3.0f;
    case Spell::Freeze: return 2.5f;
    }
    return 0.0f;
}

bool hud_shown(const MenuView& menu) {
    switch (menu.screen) {
    case MenuScreenKind::Title:
    case MenuScreenKind::CampaignChooser:
    case MenuScreenKind::CampaignFiles:
    case MenuScreenKind::Login:
    case MenuScreenKind::Account:
        return false;
    case MenuScreenKind::Settings:
    case MenuScreenKind::KeyCapture:
    case MenuScreenKind::Lobby:
    case MenuScreenKind::Bestiary:
    case MenuScreenKind::Hall:
        return menu.flag == 0;
    case MenuScreenKind::Briefing:
        return menu.flag == 1;
    default:
        return true;
    }
}

void wall_plan_shapes(const Game& game, double t, std::vector<WorldShape>& out) {
    const uint64_t w = std::max<uint64_t>(game.map.w, 1);
    const std::array<float, 4> c = {0.75f, 0.45f, 1.0f, 0.55f + 0.25f * static_cast<float>(std::sin(3.0 * t))};
    size_t drawn = 0;
    for (const WallPlan& plan : game.wall_plans) {
        if (plan.side != game.viewer_side) continue;
        if (++drawn > 200) break;
        const float x = static_cast<float>(plan.tile % w);
        const float y = static_cast<float>(plan.tile / w);
        const float x0 = x + 0.08f, x1 = x + 0.92f, z0 = y + 0.08f, z1 = y + 0.92f;
        const std::array<std::array<float, 2>, 4> corners = {{{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}}};
        for (size_t i = 0; i < 4; ++i) {
            const auto& a = corners[i];
            const auto& b = corners[(i + 1) % 4];
            for (float h : {0.02f, 0.9f}) {
                WorldShape edge;
                edge.a = {a[0], h, a[1]};
                edge.b = {b[0], h, b[1]};
                edge.colour = c;
                edge.width = 0.04f;
                out.push_back(edge);
            }
            WorldShape post;
            post.a = {a[0], 0.02f, a[1]};
            post.b = {a[0], 0.9f, a[1]};
            post.colour = c;
            post.width = 0.04f;
            out.push_back(post);
        }
    }
}

}  // namespace

ToolHighlight tool_highlight(const Tool& tool, uint32_t viewer_side) {
    const auto rgb = [](float r, float g, float b) { return std::array<float, 4>{r, g, b, 1.0f}; };
    switch (tool.tag) {
    case ToolTag::Dig:
        switch (viewer_side) {
        case 2: return {rgb(0.3f, 0.95f, 0.4f)};
        case 3: return {rgb(0.35f, 0.55f, 1.0f)};
        case 4: return {rgb(1.0f, 0.85f, 0.25f)};
        default: return {rgb(1.0f, 0.2f, 0.2f)};
        }
    case ToolTag::Hand: return {rgb(0.9f, 0.75f, 0.6f)};
    case ToolTag::Room: return {rgb(0.4f, 0.85f, 1.0f)};
    case ToolTag::Sell: return {rgb(1.0f, 0.5f, 0.3f)};
    case ToolTag::Flag:
    case ToolTag::Order: return {rgb(1.0f, 0.3f, 0.3f)};
    case ToolTag::Lightning: return {rgb(1.0f, 1.0f, 0.6f), 1.6f};
    case ToolTag::Heal: return {rgb(0.4f, 1.0f, 0.5f), 2.55f};
    case ToolTag::Summon: return {rgb(0.8f, 0.5f, 1.0f)};
    case ToolTag::Tower: return {rgb(1.0f, 0.6f, 0.25f)};
    case ToolTag::Bridge:
    case ToolTag::Drawbridge:
    case ToolTag::Siege: return {rgb(0.9f, 0.7f, 0.4f)};
    case ToolTag::Steel: return {rgb(0.75f, 0.8f, 0.9f)};
    case ToolTag::Wall: return {rgb(0.8f, 0.4f, 1.0f)};
    case ToolTag::Forge: return {rgb(1.0f, 0.4f, 0.3f)};
    case ToolTag::Spell: return {rgb(0.8f, 0.55f, 1.0f), spell_radius(tool.arg)};
    }
    return {};
}

void draw_screen(Gfx& gfx, ScreenContext& ctx) {
    const Game& game = *ctx.game;
    HudState& hud = *ctx.hud;
    InterfaceCells& cells = *ctx.cells;
    const BitmapFont& font = *ctx.font;
    const bool menu_open = ctx.menu.screen != MenuScreenKind::None;
    const ScopedMapSize map_size(game.map.w, game.map.h);

    // 1. The pointer, and whether it lies over the interface. The hover panel stands under the
    // pointer only because of the hover it shows, so it does not count for the hover and the
    // view's marks: they go on showing the tile beneath it, which keeps the panel in place. It
    // takes clicks like any panel, and the hand cursor says so.
    Vec2 pointer = ctx.pointer;
    if (ctx.touch_mode && ctx.pointer_state.touch_active && !ctx.pointer_state.dragging) pointer = ctx.pointer_state.touch_point;
    bool over_ui = hud.help_shown || hud.language_select || hud.chat_open || menu_open;
    bool over_hover_panel = false;
    const float f = interface_factor(cells);
    for (const HudRect& r : hud.panels) {
        if (!rect_contains(r, pointer.x * f, pointer.y * f)) continue;
        if (hud.hover_rect && r == *hud.hover_rect) over_hover_panel = true;
        else over_ui = true;
    }

    // 2. The tile under the pointer and the ground point for the ring.
    const PickRay ray = screen_ray(ctx.cam, ctx.cam_follow, ctx.screen, pointer.x, pointer.y);
    const float t_ground = -ray.origin.y / std::min(ray.direction.y, -0.001f);
    const float ground_x = ray.origin.x + ray.direction.x * t_ground;
    const float ground_z = ray.origin.z + ray.direction.z * t_ground;
    bool found = false;
    int32_t tile_x = 0, tile_y = 0;
    const ToolTag tag = hud.current_tool.tag;
    if (tag == ToolTag::Dig || tag == ToolTag::Hand || tag == ToolTag::Steel) {
        if (game.map.t.size() >= game.map.w * game.map.h) {
            const TileHit hit = ray_to_tile(ctx.cam, ctx.cam_follow, game.map, ctx.screen, pointer.x, pointer.y);
            found = hit.found != 0;
            tile_x = hit.column;
            tile_y = hit.row;
        }
    } else {
        found = true;
        tile_x = floor_i32(ground_x);
        tile_y = floor_i32(ground_z);
    }
    found = found && tile_x >= 0 && tile_y >= 0 && static_cast<uint64_t>(tile_x) < game.map.w &&
            static_cast<uint64_t>(tile_y) < game.map.h;

    // 3. Clear the window.
    gfx.clear(Color{4, 3, 5, 255});

    // 4-5. The cursor record for the 3D view.
    const ToolHighlight highlight = tool_highlight(hud.current_tool, game.viewer_side);
    SceneCursor cursor;
    cursor.hover = found && !over_ui;
    cursor.hover_x = tile_x;
    cursor.hover_y = tile_y;
    cursor.dragging = ctx.pointer_state.dragging && found;
    cursor.drag_from = {ctx.pointer_state.drag_start[0], ctx.pointer_state.drag_start[1]};
    const int32_t last_x = static_cast<int32_t>(std::max<uint64_t>(game.map.w, 1) - 1);
    const int32_t last_y = static_cast<int32_t>(std::max<uint64_t>(game.map.h, 1) - 1);
    cursor.drag_to = {std::clamp(tile_x, 0, last_x), std::clamp(tile_y, 0, last_y)};
    cursor.ring = highlight.ring_radius > 0.0f && !over_ui;
    cursor.ring_x = ground_x;
    cursor.ring_z = ground_z;
    cursor.ring_radius = highlight.ring_radius;
    cursor.colour = highlight.colour;
    cursor.dig_tool = tag == ToolTag::Dig;

    // 6. The 3D view; the interface draws in interface pixels after it.
    if (ctx.draw_world) ctx.draw_world(gfx, cursor, ctx.view_now);

    // 7-8. World debug overlays (or the places the tutorial asks for) and wall plans.
    std::vector<WorldShape> shapes;
    const Settings& settings = *ctx.settings;
    if (settings.debug_trigger_zones || ctx.test_play)
        shapes = zone_shapes(ctx.campaign, ctx.progress, ctx.mission_index, game, ctx.view_now);
    else if (ctx.tutorial)
        shapes = lesson_zone_shapes(game, ctx.view_now);
    if (settings.debug_path_lines) {
        std::vector<WorldShape> paths = path_shapes(game);
        shapes.insert(shapes.end(), paths.begin(), paths.end());
    }
    wall_plan_shapes(game, ctx.view_now, shapes);
    draw_world_shapes(gfx, shapes, ctx.cam, ctx.cam_follow, cells);
    begin_pixel_target(gfx, cells);

    // The box of a held match, drawn by the HUD beneath what the player points at or opens, else
    // (the HUD not shown) among the overlays.
    const bool pause_box_shown =
        !menu_open && !hud.help_shown && !hud.language_select && game.state == 0 && game.paused;
    bool pause_box_drawn = false;

    // 9. The HUD by the open menu screen. The title's demo world has no master of the player's
    // to show, whatever menu covers it.
    const bool hud_drawn = hud_shown(ctx.menu) && !game.demo;
    if (hud_drawn) {
        std::vector<HoverLine> hover;
        if (!over_ui && !(ctx.touch_mode && !ctx.pointer_state.touch_active)) {
            const UnitPick pick = pick_unit_at(game.ents, game.ents.size(), ctx.cam, ctx.cam_follow, ctx.screen, pointer.x, pointer.y);
            std::optional<size_t> unit;
            if (pick.found) unit = static_cast<size_t>(pick.index);
            std::optional<std::pair<int32_t, int32_t>> tile;
            if (found) tile = std::pair{tile_x, tile_y};
            hover = draw_info_panel(game, unit, tile);
        }
        HudInputs inputs;
        inputs.world_atlas = ctx.world_atlas;
        inputs.view = HudView{ctx.cam, ctx.cam_follow, ctx.screen};
        inputs.hover = hover;
        inputs.now = ctx.view_now;
        if (pause_box_shown) {
            inputs.pause_key = command_key(settings.keys, KeyCommand::Pause);
            pause_box_drawn = true;
        }
        draw_hud(gfx, hud, game, font, cells, settings, inputs);
    } else {
        hud.panels.clear();
        hud.hover_rect.reset();
    }

    // 10. The toast and the menu.
    if (ctx.toast && *ctx.toast && !ctx.toast_look.stays && ctx.toast_time < ctx.now - toast_seconds)
        ctx.toast->reset();
    if (ctx.menu_state) {
        MenuContext menu_context;
        menu_context.now = ctx.now;
        menu_context.touch_now = ctx.touch_mode;
        menu_context.account_user = ctx.account_user;
        menu_context.free_game_seed = ctx.free_game_seed;
        menu_context.upper_hits = ctx.online_hits;
        menu_context.over_match = hud_drawn;
        menu_context.toast_look = ctx.toast_look;
        menu_context.toast_drawn = ctx.toast_drawn;
        menu_context.draw_upper_screen = [&](MenuState& menu) {
            if (menu.screen && std::holds_alternative<HallScreen>(*menu.screen))
                draw_hall(gfx, menu, HallView{&font, &cells, ctx.badge_atlas});
            else if (menu.screen && std::holds_alternative<BestiaryScreen>(*menu.screen))
                draw_bestiary_page_screen(gfx, menu, BestiaryView{&font, &cells, ctx.sprite_atlas, ctx.world_atlas});
            else if (ctx.draw_online_screen)
                ctx.draw_online_screen(gfx);
        };
        draw_menu(gfx, font, cells, *ctx.menu_state, settings, ctx.toast ? *ctx.toast : std::nullopt, menu_context);
    }

    // 11. One full-screen overlay. The help opens at its top.
    if (!hud.help_shown) hud.help_scroll = 0;
    if (hud.help_shown || hud.language_select || !menu_open) {
        const bool out = std::find(game.out_sides.begin(), game.out_sides.end(), game.viewer_side) != game.out_sides.end();
        bool tail = true;
        if (game.session_mode != 2 && out && game.state == 0 && !hud.language_select) {
            draw_spectator_banner(gfx, hud, font, cells);
        } else if (hud.language_select) {
            draw_language_screen(gfx, hud, font, cells);
            tail = false;
        } else if (game.state != 0) {
            // A test play's panel stays in view under the end screen, never over its words.
            if (ctx.test_play && game.script) draw_test_play_panel(gfx, font, cells, game);
            draw_end_screen(gfx, hud, game, font, cells);
            tail = false;
        }
        if (tail) {
            if (hud.help_shown)
                draw_help(gfx, hud, font, cells,
                          help_entries(game, settings.keys,
                                       HelpPlace{ctx.tutorial, cells.touch_mode,
                                                 skirmish_opponents(ctx.free_game_seed, free_game_settings(settings))}));
            else if (pause_box_shown && !pause_box_drawn)
                draw_pause_box(gfx, font, cells, command_key(settings.keys, KeyCommand::Pause));
        }
    }

    // Without a menu the toast comes over the play and the end screen, beside their buttons.
    if (!menu_open && ctx.toast && *ctx.toast) {
        std::vector<Rect> buttons;
        for (const HudButton& b : hud.buttons) buttons.push_back(Rect{b.rect.x, b.rect.y, b.rect.w, b.rect.h});
        for (const auto& [r, kind] : hud.end_buttons) buttons.push_back(Rect{r.x, r.y, r.w, r.h});
        const ToastDrawn drawn = draw_toast(gfx, font, cells, **ctx.toast, ctx.now, buttons, ctx.toast_look);
        if (ctx.toast_drawn) *ctx.toast_drawn = drawn;
    }

    // 12. The hand cursor, never in touch mode.
    if (!ctx.touch_mode)
        draw_hand_cursor(gfx, hud, ctx.cursor_textures, font, game, cells, over_ui || over_hover_panel, ctx.view_now);

    // 13-14. Debug lines and the test-play panel.
    draw_debug_lines(gfx, font, cells, settings, ctx.debug);
    if (ctx.test_play && !menu_open && game.script && game.state == 0)
        draw_test_play_panel(gfx, font, cells, game);
}

}  // namespace bm
