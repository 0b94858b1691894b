// hand_cursor: the pointer drawn over the game: the hand with what it holds, the slap
// animation, or the pointing hand with the current tool's badge.
#include "ui/hand_cursor.h"

#include <array>
#include <cmath>
#include <string>

#include "base/numeric.h"
#include "model/game.h"
#include "ui/tools.h"

namespace bm {
namespace {

// Draws the mouse pointer in two steps: hand_cursor_pose picks the sprite and its animation offset
// from the tool, the hand and the clock, then draw_hand_cursor places it with the sprite's hotspot
// under the mouse. Held creatures are drawn before the cursor and the tool badge after it, so the
// hand covers the one and the badge lies on top. The animation keeps no state here; it follows
// from the time passed in.
constexpr std::array<Vec2, 5> hotspots = {{{2, 1}, {7, 7}, {7, 7}, {7, 7}, {7, 7}}};

bool even_ticks(double v) { return to_i64(v) % 2 == 0; }

bool is_hand(const Tool& tool) { return tool.tag == ToolTag::Hand; }

}  // namespace

// Tested in order of priority: a slap younger than 0.25 seconds wins over tool and overlay, then
// the pointer, then the full and the empty hand. Offsets are whole multiples of k, one pixel of
// the cursor art on screen.
CursorPose hand_cursor_pose(const HudState& hud, const Game& game, bool overlay, double now, float s) {
    const float k = 2.0f * s;
    if (hud.slap_flash) {
        const double e = now - hud.slap_flash->time;
        if (e < 0.25) {
            const double d = 4.0 * e;
            // Sweeps from 6 art pixels right to 6 left: a quarter of the way through, d is 0.25
            // and the offset 3.
            if (hud.slap_flash->kind == 1)
                return {3, static_cast<float>(round_i32((1.0 - 2.0 * d) * 6.0)) * k, 0.0f};
            // Moves up and left for the first 40% of the time, to 3 art pixels at d = 0.4, and
            // returns more slowly to 0.
            const double f = d < 0.4 ? -d / 0.4 : -(1.0 - d) / 0.6;
            const float jab = static_cast<float>(round_i32(3.0 * f)) * k;
            return {4, jab, jab};
        }
    }
    if (!is_hand(hud.current_tool) || overlay) return {0, 0.0f, even_ticks(now * 2.0) ? k : 0.0f};
    if (!game.hand.empty()) return {2, 0.0f, 0.0f};
    return {1, even_ticks(now * 1.5) ? k : 0.0f, 0.0f};
}

void draw_hand_cursor(Gfx& gfx, const HudState& hud, const CursorTextures& textures, const BitmapFont& font,
                      const Game& game, const InterfaceCells& cells, bool overlay, double now) {
    const float s = static_cast<float>(ui_scale(cells));
    const float k = 2.0f * s;
    const Vec2 mouse = ui_mouse(cells);
    const CursorPose pose = hand_cursor_pose(hud, game, overlay, now, s);
    // The sprite's own pixel that must lie on the mouse position; {7, 7} at scale 1 shifts the
    // drawing 14 pixels left and up. The table needs an entry for each sprite number a pose can
    // return, 0 to 4.
    const Vec2 hot = hotspots[pose.sprite];
    const float cx = std::floor(mouse.x - hot.x * k + pose.dx);
    const float cy = std::floor(mouse.y - hot.y * k + pose.dy);

    if (is_hand(hud.current_tool) && !overlay && !game.hand.empty()) {
        // Only the last creature in the hand is pictured. If its id is not among the units, the
        // sprite is left out but the count still appears.
        const uint32_t last = game.hand.back();
        for (const Ent& e : game.ents) {
            if (e.id != last) continue;
            TextureDraw sprite;
            // Cells are 12 wide and the outer pixel is skipped: kind 3 reads from x = 37.
            sprite.source = {12.0f * static_cast<float>(e.kind) + 1.0f, 1.0f, 10.0f, 10.0f};
            sprite.size = {20.0f * s, 20.0f * s};
            sprite.rotation = 0.3f;
            gfx.draw_texture(textures.sprite_atlas, {cx + 6.0f * s, cy + 24.0f * s}, sprite);
            break;
        }
        const std::string count = std::to_string(game.hand.size());
        // The dark copy goes first, 2 * s lower and to the right, to serve as a shadow behind the
        // light one.
        draw_text(gfx, font, count, cx + 32.0f * s, cy + 22.0f * s, 2.0f * s, unit_color(0, 0, 0, 0.85f));
        draw_text(gfx, font, count, cx + 30.0f * s, cy + 20.0f * s, 2.0f * s, unit_color(0.95f, 0.8f, 0.4f));
    }

    TextureDraw cursor;
    cursor.source = {16.0f * static_cast<float>(pose.sprite), 0.0f, 16.0f, 16.0f};
    cursor.size = {32.0f * s, 32.0f * s};
    gfx.draw_texture(textures.cursor_strip, {cx, cy}, cursor);

    const bool pointer_case = pose.sprite == 0;
    // An overlay shows the same pointer sprite, so it has to be ruled out separately to keep the
    // badge away.
    if (pointer_case && !overlay) {
        const float bx = cx + 22.0f * s;
        const float by = cy + 22.0f * s;
        gfx.draw_rect({bx - s, by - s, 18.0f * s, 18.0f * s}, unit_color(0.05f, 0.03f, 0.04f, 0.85f));
        gfx.draw_rect_lines({bx - s, by - s, 18.0f * s, 18.0f * s}, s, unit_color(0.62f, 0.52f, 0.36f));
        const uint32_t icon = tool_info(hud.current_tool).icon;
        TextureDraw badge;
        // The atlas has 16 icons to a row: icon 35 is column 3, row 2, at 48 and 32.
        badge.source = {static_cast<float>(icon % 16) * 16.0f, static_cast<float>(icon / 16) * 16.0f, 16.0f, 16.0f};
        badge.size = {16.0f * s, 16.0f * s};
        gfx.draw_texture(textures.world_atlas, {bx, by}, badge);
    }
}

}  // namespace bm
