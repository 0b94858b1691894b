// screen_overlays: bars and marks over units, towers and the gate, on the interface's pixel grid.
#include "scene/screen_overlays.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/numeric.h"
#include "gfx/rank_badges.h"
#include "gfx/text_widgets.h"
#include "model/thread_state.h"
#include "scene/immediate_shapes.h"
#include "scene/unit_figures.h"

namespace bm {

namespace {

// Does the work of project_to_screen in interface pixels, then floors the result so that marks
// start on whole pixels.
struct Projector {
    Mat4 matrix;
    float width = 0.0f;   // interface pixels across
    float height = 0.0f;  // interface pixels down

    Vec2 operator()(Vec3 p) const {
        const Vec4 clip = mat4_apply(matrix, {p.x, p.y, p.z, 1.0f});
        const float nx = clip.x / clip.w, ny = clip.y / clip.w;
        Vec2 out{std::floor((nx + 1.0f) / 2.0f * width), std::floor((1.0f - ny) / 2.0f * height)};
        // A degenerate camera must not put a NaN into a vertex.
        if (!std::isfinite(out.x) || !std::isfinite(out.y)) out = {-100000.0f, -100000.0f};
        return out;
    }
};

// The glyph's cell, else the question mark's, else the sheet's first cell.
GlyphCell overlay_cell(const BitmapFont& font, uint32_t code_point) {
    if (auto cell = glyph_cell(font, code_point)) return *cell;
    if (auto cell = glyph_cell(font, '?')) return *cell;
    return {};
}

void draw_mark(Gfx& gfx, const BitmapFont& font, uint32_t code_point, float x, float y, float w, float h, Color c) {
    const GlyphCell cell = overlay_cell(font, code_point);
    TextureDraw draw;
    // The source is one glyph cell in the atlas; the size is independent of it, so callers stretch
    // the glyph by passing w and h.
    draw.source = {static_cast<float>(cell.x), static_cast<float>(cell.y), glyph_width, glyph_height};
    draw.size = {w, h};
    draw.tint = c;
    gfx.draw_texture(font.atlas, {x, y}, draw);
}

float anchor_height(const Ent& e) {
    float a = 0.72f;
    switch (e.kind) {
    case UnitKind::Ogre:
    case UnitKind::Paladin:
    case UnitKind::Jailer:
    case UnitKind::Chainbreaker:
    case UnitKind::Gargoyle:
    case UnitKind::Wyrm:
    case UnitKind::Giant: a = 0.9f; break;
    default: break;
    }
    // Only an awake flyer is lifted, so its marks come down with it when it sleeps.
    if (is_flyer(e.kind) && unit_awake(e)) a += 0.45f;
    return a;
}

// An empty explored list means there is no fog. Otherwise a tile in sight shows the marks of any
// unit, while an explored tile out of sight shows them only for the player's own units other than
// heroes. A tile beyond the explored list counts as explored.
bool marks_in_sight(const Map& map, const Ent& e) {
    if (map.explored.empty()) return true;
    const TileIndex k = tile_at(e.x, e.y);
    if (k < map.visible.size() && map.visible[k]) return true;
    return e.side == player_side && !e.hero && (k >= map.explored.size() || map.explored[k]);
}

// hp / max_hp in 0..1; a maximum that is not above 0 counts as full, a NaN as empty.
float health_fraction(float hp, float max_hp) {
    if (!(max_hp > 0.0f)) return 1.0f;
    const float q = hp / max_hp;
    if (!(q > 0.0f)) return 0.0f;
    return std::min(q, 1.0f);
}

// Kinds past the last table entry use entry 3, which keeps the lookups below inside their arrays.
size_t tower_index(TowerKind kind) { return std::min<size_t>(static_cast<size_t>(kind), 3); }

uint32_t tower_level(uint32_t level) { return std::clamp<uint32_t>(level, 1, 3); }

}  // namespace

OverlayMetrics overlay_metrics(const OverlayFrame& frame, const Cam& cam) {
    OverlayMetrics m;
    const Vec2 logical = logical_size(frame.screen);
    const float d = frame.screen.dpi > 0.0f ? frame.screen.dpi : 1.0f;
    // With 400 rows and a window 800 logical pixels high, f is 0.5. Without a picture the marks
    // are drawn in physical pixels, so f is the DPI scale.
    m.f = frame.rows != 0 ? static_cast<float>(frame.rows) / std::max(logical.y, 1.0f) : d;
    m.s = static_cast<float>(std::clamp<uint32_t>(frame.scale, 1, 4));
    // Zoom is a height in world units: 800 logical pixels, zoom 16 and f 0.5 give 25 interface
    // pixels per unit.
    m.z = logical.y / cam.zoom * m.f;
    // A bar cell is 6 * s pixels wide and the bar aims at 0.6 of a world unit. With z 100 and s 2
    // that is 60 / 12, so 5 cells; the clamp keeps bars readable far out and short close in.
    m.cells = std::clamp(to_i32(0.6f * m.z / (6.0f * m.s)), 3, 8);
    m.half = std::floor(3.0f * static_cast<float>(m.cells) * m.s);
    m.wide = std::ceil(3.0f * static_cast<float>(m.cells) * m.s);
    return m;
}

float tower_full_health(TowerKind kind, uint32_t level) {
    static constexpr std::array<float, 4> base = {300.0f, 450.0f, 300.0f, 1400.0f};
    static constexpr std::array<float, 3> factor = {1.0f, 1.4f, 1.9f};
    // Kind 1 at level 3 gives 450 * 1.9 = 855. The level is clamped to at least 1 before the
    // subtraction, so level 0 cannot wrap the index.
    return base[tower_index(kind)] * factor[tower_level(level) - 1];
}

float tower_bar_height(TowerKind kind, uint32_t level) {
    static constexpr std::array<float, 4> rise = {0.3f, 0.15f, 0.3f, 0.25f};
    static constexpr std::array<float, 4> foot = {1.0f, 0.6f, 1.2f, 1.4f};
    const size_t k = tower_index(kind);
    // Each level above the first adds the kind's rise, and 0.9 is the gap over the top: kind 0 at
    // level 3 gives 0.6 + 1.0 + 0.9 = 2.5.
    return static_cast<float>(tower_level(level) - 1) * rise[k] + foot[k] + 0.9f;
}

void draw_screen_overlays(Gfx& gfx, const Game& game, const BitmapFont& font, const Cam& cam, const CamAnchor& follow,
                          const OverlayFrame& frame, float time) {
    const OverlayMetrics m = overlay_metrics(frame, cam);
    const Vec2 logical = logical_size(frame.screen);
    const Projector project{screen_matrix(cam, follow, frame.screen), logical.x * m.f, logical.y * m.f};
    const float s = m.s;

    for (const Ent& e : game.ents) {
        if (!unit_drawable(e) || !marks_in_sight(game.map, e)) continue;
        const Vec2 p = project({e.draw_x, anchor_height(e), e.draw_y});
        // Heroes show a bar even at full health, other units only once hurt, and captives not at
        // all.
        if ((e.hp < e.max_hp || e.hero) && e.captive == 0) {
            const float q = health_fraction(e.hp, e.max_hp);
            Color c{230, 60, 50, 255};
            // The hero colour wins over the health colours. The limits are exclusive: exactly half
            // is yellow and exactly a quarter is red.
            if (e.hero) c = {120, 180, 255, 255};
            else if (q > 0.5f) c = {90, 220, 90, 255};
            else if (q > 0.25f) c = {240, 200, 60, 255};
            draw_block_bar(gfx, font, m.cells, c, p.x - m.half, p.y - 8.0f * s, q, s);
        }
        if (e.guard) draw_mark(gfx, font, 0x263C, p.x - 3.0f * s, p.y - 16.0f * s, 6.0f * s, 8.0f * s, {255, 220, 90, 255});
        // Gear and rank marks disappear when a world unit covers fewer than 20 * s pixels, where
        // they would crowd the units.
        if (e.gear > 0 && m.z >= 20.0f * s) {
            static constexpr std::array<Color, 3> gear_colours = {Color{170, 170, 180, 255}, Color{110, 160, 255, 255},
                                                                  Color{90, 240, 255, 255}};
            const float x0 = p.x + m.wide + 4.0f * s;
            fill_rect_inked(gfx, &font, {x0, p.y - 8.0f * s, 6.0f * s, 8.0f * s}, {20, 16, 20, 255});
            // The inner rectangle is inset by s on each side, leaving a dark rim. Gear is above 0
            // here, so the subtraction cannot wrap, and gear 3 and higher share the last colour.
            fill_rect_inked(gfx, &font, {x0 + s, p.y - 7.0f * s, 4.0f * s, 6.0f * s},
                            gear_colours[std::min<size_t>(e.gear - 1u, 2)]);
        }
        if (e.level > 1 && m.z >= 20.0f * s) draw_rank_badge(gfx, e.level, p.x - m.half - 24.0f * s, p.y - 16.0f * s, 2.0f * s, &font);
        if (!unit_awake(e)) {
            // The unit's own anim value offsets the cycle, which repeats 1.5 times a second. At
            // phase 0.5 the letter has risen 7 * s pixels and is half faded; at the end it is
            // transparent, which hides the jump back.
            const float v = e.anim + 1.5f * time;
            float phase = v - std::floor(v);
            if (!std::isfinite(phase)) phase = 0.0f;
            draw_mark(gfx, font, 'z', std::floor(p.x + 12.0f * s), std::floor(p.y - 16.0f * s - std::floor(14.0f * s * phase)),
                      12.0f * s, 16.0f * s, colour_bytes(0.8f, 0.85f, 1.0f, 1.0f - phase));
        }
        if (e.carry > 0) {
            // The load mark is projected from its own point low on the body, not from the anchor
            // of the bar and the other marks.
            const Vec2 q = project({e.draw_x, 0.35f, e.draw_y});
            draw_mark(gfx, font, 0x263C, std::floor(q.x + 12.0f * s), std::floor(q.y - 8.0f * s), 6.0f * s, 8.0f * s,
                      {250, 210, 60, 255});
        }
    }

    const uint64_t w = map_size().w;
    for (const Tower& t : game.towers) {
        // A map without width has no rows to split a tile index into, and the divisions below
        // would be by zero.
        if (w == 0) break;
        const float full = tower_full_health(t.kind, t.level);
        // Written as a negation so that a tower whose health is NaN is skipped along with the
        // undamaged ones.
        if (!(t.hp < full)) continue;
        // Tile indices run row by row: on a map 100 wide, tile 205 is column 5, row 2. Adding 0.5
        // moves to the tile's centre.
        const float column = static_cast<float>(t.tile % w), row = static_cast<float>(t.tile / w);
        const Vec2 p = project({column + 0.5f, tower_bar_height(t.kind, t.level), row + 0.5f});
        draw_block_bar(gfx, font, 6, {255, 160, 60, 255}, p.x - 18.0f * s, p.y, health_fraction(t.hp, full), s);
    }

    // The bar shows only while the gate is damaged but standing. Twelve cells at double scale are
    // 144 * s wide, so 72 * s centres them.
    if (game.gate_hp > 0.0f && game.gate_hp < 3000.0f) {
        const Vec2 p = project({static_cast<float>(game.map.gate.x) + 1.5f, 2.4f, static_cast<float>(game.map.gate.y) + 1.5f});
        draw_block_bar(gfx, font, 12, {120, 180, 255, 255}, p.x - 72.0f * s, p.y, game.gate_hp / 3000.0f, 2.0f * s);
    }
}

}  // namespace bm
