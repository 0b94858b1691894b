// debug_displays: the developer's views: trigger zones and unit paths on the map, the frame-rate,
// frame-time and ping lines, and the test-play panel of the mission script.
#include "ui/debug_displays.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/lang.h"
#include "base/numeric.h"
#include "model/game.h"
#include "ui/lesson_marks.h"

namespace bm {
namespace {

// Turns match state and timing figures into the developer's aids without changing the game it
// reads. zone_shapes and path_shapes return geometry for the caller to draw in the world, while
// draw_debug_lines and draw_test_play_panel draw straight onto the screen. Formatting is kept
// apart from drawing: the screen lines take their strings from frame_rate_text and
// frame_time_text, the panel from test_play_lines. debug_line_chars gives the one length limit
// that all three screen lines are cut to. Nothing is remembered between calls; the frame history
// comes in as a ring inside DebugLineInputs.
constexpr Color label_gold = unit_color(1.0f, 0.8f, 0.0f);
constexpr Color line_back = unit_color(0.0f, 0.0f, 0.0f, 0.667f);

std::array<float, 3> side_rgb(uint32_t side) {
    switch (side) {
    case 0: return {1.0f, 0.85f, 0.45f};
    case 1: return {0.85f, 0.55f, 0.25f};
    case 2: return {0.35f, 0.95f, 0.4f};
    case 3: return {0.4f, 0.6f, 1.0f};
    case 4: return {0.85f, 0.75f, 0.3f};
    default: return {0.9f, 0.86f, 0.78f};
    }
}

std::string trimmed(std::string_view text) {
    const size_t a = text.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    const size_t b = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(a, b - a + 1));
}

}  // namespace

std::vector<WorldShape> zone_shapes(const CampaignDoc* doc, const CampaignProgress* progress,
                                    std::optional<uint64_t> mission, const Game& game, double t) {
    std::vector<WorldShape> out;
    if (!doc || !mission || *mission >= doc->missions.size()) return out;
    float alpha = zone_pulse(t);
    // The done list may be shorter than the mission list, so the index is checked against it
    // separately; a mission beyond its end counts as not won.
    if (progress && *mission < progress->done.size() && progress->done[*mission]) alpha *= 0.45f;
    const std::vector<ZoneDoc>& zones = doc->missions[*mission].zones;
    for (size_t z = 0; z < zones.size() && z < 80; ++z) {
        const std::vector<WorldShape> marks = zone_mark_shapes(zones[z], alpha, game);
        out.insert(out.end(), marks.begin(), marks.end());
    }
    return out;
}

std::vector<WorldShape> path_shapes(const Game& game) {
    std::vector<WorldShape> out;
    const std::array<float, 3> rgb = side_rgb(game.viewer_side);
    const std::array<float, 4> c = {rgb[0], rgb[1], rgb[2], 0.55f};
    // The width divides the path's tile indices below, so it is held at 1 or more.
    const uint64_t w = std::max<uint64_t>(game.map.w, 1);
    size_t units = 0;
    for (const Ent& e : game.ents) {
        if (!e.alive || e.held || e.hero || e.side != game.viewer_side || e.path.empty()) continue;
        // Counted after the filter above, so units that are skipped use up none of the 120.
        if (++units > 120) break;
        Vec3 from = {e.draw_x, 0.075f, e.draw_y};
        for (size_t i = 0; i < e.path.size() && i < 12; ++i) {
            // A path entry is a tile index, row by row: on a map 64 wide, 130 is column 2, row 2,
            // and the half added puts the line's end at the tile's centre, 2.5 and 2.5.
            const Vec3 to = {static_cast<float>(e.path[i] % w) + 0.5f, 0.055f, static_cast<float>(e.path[i] / w) + 0.5f};
            out.push_back(world_line(from, to, c, 0.04f));
            from = to;
        }
    }
    return out;
}

std::string frame_rate_text(float rate, std::string_view backend) {
    std::string name = trimmed(backend);
    if (name.empty()) name = "OpenGL";
    return std::to_string(round_i32(std::max(rate, 0.0f))) + " FPS  " + name;
}

std::string frame_time_text(float ms) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f ms", static_cast<double>(ms));
    return buf;
}

size_t debug_line_chars(const InterfaceCells& cells) {
    const float s = static_cast<float>(ui_scale(cells));
    const Vec2 screen = ui_screen_size(cells);
    // Allows 12 * s pixels a character although draw_debug_lines uses 6 * sp, so at scale 1 and up
    // a full line takes about half the screen. That keeps the ping at the bottom left clear of the
    // frame time at the bottom right, unless the minimum of 12 applies. At scale 1 a screen 1206
    // wide gives 1200 / 12 = 100.
    return static_cast<size_t>(std::max(to_i32((std::round(screen.x) - 6.0f) / (12.0f * s)), 12));
}

bool debug_lines_wanted(const Settings& settings) { return settings.debug_fps || settings.debug_frame_time || settings.debug_ping; }

void draw_debug_lines(Gfx& gfx, const BitmapFont& font, InterfaceCells& cells, const Settings& settings,
                      const DebugLineInputs& in) {
    if (!debug_lines_wanted(settings)) return;
    begin_pixel_target(gfx, cells);
    const float sp = std::max(static_cast<float>(ui_scale(cells)), 1.0f);
    const float lh = 10.0f * sp + 4.0f;
    const Vec2 screen = ui_screen_size(cells);
    const float w = std::round(screen.x);
    const float h = std::round(screen.y);
    const size_t keep = debug_line_chars(cells);
    const auto right_aligned = [&](const std::string& text, float y, float back_y, Color color) {
        const std::string cut = cut_chars(text, keep);
        const float tw = static_cast<float>(char_count(cut)) * 6.0f * sp;
        // Text wider than the screen starts at 2 and runs off the right edge, so its beginning
        // stays readable.
        const float x = std::max(w - tw - 2.0f, 2.0f);
        gfx.draw_rect({x - 2.0f, back_y, tw + 4.0f, lh}, line_back);
        draw_text(gfx, font, cut, x, y, sp, color);
    };
    if (settings.debug_fps) right_aligned(frame_rate_text(in.frame_rate, in.backend), 2.0f, 0.0f, label_gold);
    if (settings.debug_frame_time) {
        const float ly = std::max(h - lh - 2.0f, 12.0f);
        // 42% of the width held between 80 and 260, then fitted to the screen but not below 40: a
        // width of 400 gives 168, one of 1280 gives 260.
        const float gw = std::max(std::min(std::clamp(0.42f * w, 80.0f, 260.0f), w - 4.0f), 40.0f);
        const float gh = std::min(std::max(30.0f * sp, 20.0f), 52.0f);
        const float gx = std::max(w - gw - 2.0f, 2.0f);
        const float gy = std::max(ly - gh - 6.0f, 12.0f);
        const float current = std::max(in.frame_time, 0.0f);
        // The time a full-height bar stands for: room above the current frame, at least 16.7 ms,
        // raised to the slowest frame in the ring and capped at 100 ms. A current 20 ms gives 26;
        // a 40 ms frame in the ring raises it to 40.
        float top = std::max({1.3f * current, 16.7f, current});
        for (float v : in.frame_ring) top = std::max(top, v);
        top = std::min(top, 100.0f);
        gfx.draw_rect({gx - 2.0f, gy - 2.0f, gw + 4.0f, gh + 4.0f}, line_back);
        const float bw = std::max(gw / 64.0f, 1.0f);
        for (size_t i = 0; i < 64; ++i) {
            // Reads from ring_index and wraps, so that slot is the leftmost bar and the slot
            // before it the rightmost.
            const float v = in.frame_ring[(in.ring_index + i) % 64];
            // Slots still at their initial zero leave a gap; written this way round, the test
            // drops a NaN too.
            if (!(v > 0.0f)) continue;
            // Frames beyond the cap are clipped to full height, and short ones keep 8% of it so
            // that they stay visible.
            const float bh = std::max(std::min(v / top, 1.0f), 0.08f) * gh;
            // The limits are the frame times of about 60 and 30 frames a second.
            const Color c = v <= 16.7f ? Color{90, 220, 120, 235} : v <= 33.3f ? Color{240, 210, 100, 235} : Color{235, 90, 90, 235};
            gfx.draw_rect({gx + static_cast<float>(i) * gw / 64.0f, gy + gh - bh, bw, bh}, c);
        }
        gfx.draw_rect({gx, gy + gh, gw, 1.0f}, unit_color(1, 1, 1, 0.196f));
        right_aligned(frame_time_text(current), ly, ly - 2.0f, label_gold);
    }
    if (settings.debug_ping) {
        std::string text = "ping ";
        Color color = unit_color(0.6f, 0.56f, 0.5f);
        if (in.lobby_connected) {
            text += std::to_string(round_i32(in.ping)) + " ms";
            color = in.ping <= 120.0f ? unit_color(0.45f, 0.9f, 0.45f)
                    : in.ping <= 300.0f ? unit_color(0.94f, 0.82f, 0.39f)
                                        : unit_color(0.95f, 0.3f, 0.3f);
        } else {
            text += "no match";
        }
        text = cut_chars(text, keep);
        const float tw = static_cast<float>(char_count(text)) * 6.0f * sp;
        gfx.draw_rect({0.0f, h - lh - 2.0f, tw + 4.0f, lh}, line_back);
        draw_text(gfx, font, text, 2.0f, h - lh, sp, color);
    }
}

std::string shortest_number(double v) {
    // Fixed notation writes out all the zeros, so very large or very small doubles need over 300
    // characters; 400 holds the longest with its sign.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc()) return "0";
    return std::string(buf, res.ptr);
}

std::vector<HoverLine> test_play_lines(const Game& game) {
    std::vector<HoverLine> lines;
    if (!game.script) return lines;
    lines.push_back({tr("ed.debug_title"), unit_color(0.95f, 0.8f, 0.4f)});
    for (const auto& [name, value] : game.script->vars)
        lines.push_back({name + " = " + shortest_number(value), unit_color(1.0f, 0.84f, 0.25f)});
    const auto& log = game.script->log;
    for (size_t k = 0; k < 10 && k < log.size(); ++k) {
        // Counts back from the end for newest first; the loop's size check keeps the subtraction
        // from wrapping on a short or empty log.
        const ScriptLogEntry& e = log[log.size() - 1 - k];
        char head[24];
        // Padded to five places so the times line up at the right: 7 becomes four spaces and a 7.
        std::snprintf(head, sizeof head, "%5d", round_i32(e.time));
        // A leading exclamation mark only picks the red colour; it stays in the shown text.
        const bool alarm = !e.text.empty() && e.text[0] == '!';
        lines.push_back({tr_args("val.seconds", {head}) + " " + e.text, alarm ? unit_color(0.95f, 0.3f, 0.3f) : unit_color(0.9f, 0.86f, 0.78f)});
    }
    // Cut last, so the time prefix and the variable names count towards the limit as well.
    for (HoverLine& l : lines) l.text = cut_chars(l.text, 29);
    return lines;
}

void draw_test_play_panel(Gfx& gfx, const BitmapFont& font, const InterfaceCells& cells, const Game& game) {
    if (!game.script) return;
    const float s = static_cast<float>(ui_scale(cells));
    const Vec2 screen = ui_screen_size(cells);
    const std::vector<HoverLine> lines = test_play_lines(game);
    const float x = screen.x - 360.0f * s - 12.0f * s;
    // One row more than there are lines, shared as half a row above and half below by the 0.5 in
    // the text position. Four lines at scale 1 give a box 80 high with its first text at 216.
    gfx.draw_rect({x, 208.0f * s, 360.0f * s, static_cast<float>(lines.size() + 1) * 16.0f * s}, unit_color(0.04f, 0.03f, 0.03f, 0.85f));
    for (size_t i = 0; i < lines.size(); ++i)
        draw_text(gfx, font, lines[i].text, x + 6.0f * s, std::floor(208.0f * s + 16.0f * s * (static_cast<float>(i) + 0.5f)), s,
                  lines[i].color);
}

}  // namespace bm
