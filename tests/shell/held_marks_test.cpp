// Tests of what moves by itself over the match (the sleep marks over units, the chosen tool's
// blink): it stands still while a menu holds the match, frame for frame, and moves while the
// match runs or is paused with P.
#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/frame_window.h"
#include "tests/support/sleeper_save.h"
#include "tests/ui/drawn_text.h"
#include "ui/hud_state.h"
#include "ui/key_bindings.h"
#include "ui/tools.h"

namespace bm {
namespace {

// Every field a recorded call has, as bytes, so that two frames compare call by call.
void put(std::string& out, const void* data, size_t bytes) { out.append(static_cast<const char*>(data), bytes); }
void put(std::string& out, float v) { put(out, &v, sizeof v); }
void put(std::string& out, Vec3 v) {
    put(out, v.x);
    put(out, v.y);
    put(out, v.z);
}
void put(std::string& out, Color c) {
    const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
    put(out, bytes, sizeof bytes);
}
void put(std::string& out, const Rect& r) {
    for (float v : {r.x, r.y, r.w, r.h}) put(out, v);
}
std::string call_bytes(const GfxCall& c) {
    std::string out;
    const uint32_t head[4] = {static_cast<uint32_t>(c.op), c.handle, c.texture, c.texture_draw.flip_y ? 1u : 0u};
    put(out, head, sizeof head);
    put(out, c.rect);
    put(out, c.a);
    put(out, c.b);
    put(out, c.c);
    put(out, c.color);
    put(out, c.value);
    out += c.name;
    for (const Vec4& v : c.values)
        for (float f : {v.x, v.y, v.z, v.w}) put(out, f);
    put(out, c.texture_draw.source);
    put(out, c.texture_draw.size.x);
    put(out, c.texture_draw.size.y);
    put(out, c.texture_draw.tint);
    put(out, c.texture_draw.rotation);
    const uint64_t counts[3] = {c.vertex_count, c.index_count, c.first_index};
    put(out, counts, sizeof counts);
    put(out, c.matrix.m.data(), sizeof(float) * c.matrix.m.size());
    for (const MeshVertex& v : c.vertices) {
        put(out, v.position);
        put(out, v.uv.x);
        put(out, v.uv.y);
        put(out, v.color.data(), v.color.size());
        for (float f : {v.normal.x, v.normal.y, v.normal.z, v.normal.w}) put(out, f);
    }
    put(out, c.indices.data(), sizeof(uint16_t) * c.indices.size());
    const bool pipeline[5] = {c.pipeline.depth_test, c.pipeline.depth_write, c.pipeline.blend, c.pipeline.depth_equal,
                              c.pipeline.colour_write};
    put(out, pipeline, sizeof pipeline);
    return out;
}

// Empty when the two frames made the same calls; else where they first part.
std::string frame_difference(const std::vector<GfxCall>& a, const std::vector<GfxCall>& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (call_bytes(a[i]) == call_bytes(b[i])) continue;
        std::ostringstream out;
        out << "call " << i << " of " << a.size() << " differs (op " << static_cast<int>(a[i].op) << " against "
            << static_cast<int>(b[i].op) << ")";
        return out.str();
    }
    if (a.size() != b.size()) return "the frames have " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " calls";
    return {};
}

// A sleep mark as drawn: where, and how faded.
struct SleepMark {
    float x = 0.0f;
    float y = 0.0f;
    uint8_t alpha = 0;
    bool operator==(const SleepMark&) const = default;
};

std::vector<SleepMark> sleep_marks(const test::FrameWindow& w) {
    std::vector<SleepMark> out;
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font))
        if (t.text == "z" && t.color.r == 204 && t.color.b == 255) out.push_back({t.x, t.y, t.color.a});
    return out;
}

// The outline colours of the command bar's selected buttons (drawn 3 scale steps thick).
std::vector<Color> selected_outlines(const test::FrameWindow& w) {
    const float s = static_cast<float>(ui_scale(w.state.ui));
    std::vector<Color> out;
    for (const GfxCall& c : w.gfx.calls)
        if (c.op == GfxOp::DrawRectLines && c.value == 3.0f * s && c.rect.h == 48.0f * s) out.push_back(c.color);
    return out;
}

// The blink of the selected tool at a time on the view's clock: white, then gold.
Color blink_colour(double view_time) {
    return static_cast<int64_t>(view_time * 2.5) % 2 == 0 ? white_color : unit_color(0.95f, 0.8f, 0.4f);
}

// The saved game dropped on the window, as a player loads one, and the dig tool chosen by its key.
void load_and_choose_dig(test::FrameWindow& w) {
    w.drop(test::sleeper_save());
    ASSERT_FALSE(w.state.game.demo);
    ASSERT_FALSE(w.state.menu.screen.has_value()) << w.toast();
    w.key(key_for_action(w.state.settings.keys, tool_action(0)));
    ASSERT_EQ(w.state.hud.current_tool.tag, ToolTag::Dig);
    ASSERT_TRUE(test::has_sleeping_creature(w.state.game)) << "the saved game has no sleeping creature";
}

TEST(HeldMarks, UnderThePauseMenuTwoFramesASecondApartAreTheSame) {
    test::FrameWindow w(test::DataFolder::English);
    load_and_choose_dig(w);
    w.steps(4);
    w.key(key_escape);
    ASSERT_TRUE(menu_screen_eq(w.state.menu.screen, PauseScreen{}));
    // The units settle into their drawn places under the menu.
    w.steps(30);
    const double held_at = w.state.view_clock.time;

    w.step();
    const std::vector<GfxCall> first = w.gfx.calls;
    EXPECT_TRUE(frame_is_still(w.state));
    // Both marks are in the picture, as they were when the menu opened.
    const std::vector<SleepMark> marks = sleep_marks(w);
    EXPECT_FALSE(marks.empty());
    EXPECT_EQ(selected_outlines(w), std::vector<Color>{blink_colour(held_at)});

    w.now += 0.95;  // one second after the frame before
    w.step();
    EXPECT_EQ(frame_difference(first, w.gfx.calls), "");
    EXPECT_EQ(sleep_marks(w), marks);
    EXPECT_EQ(w.state.view_clock.time, held_at);

    // However long the menu stays, nothing moves; closed, the marks go on from where they stood,
    // by the frame's time alone.
    w.now += 5.0;
    w.step();
    EXPECT_EQ(w.state.view_clock.time, held_at);
    w.key(key_escape);
    ASSERT_FALSE(w.state.menu.screen.has_value());
    EXPECT_NEAR(w.state.view_clock.time, held_at + 0.05, 1e-9);
}

TEST(HeldMarks, RunningOrPausedWithPTheMarksMove) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused with P" : "running");
        test::FrameWindow w(test::DataFolder::English);
        load_and_choose_dig(w);
        if (paused) w.key(key_for_action(w.state.settings.keys, command_action(KeyCommand::Pause)));
        ASSERT_EQ(w.state.game.paused, paused);
        w.steps(30);
        ASSERT_FALSE(frame_is_still(w.state));

        // Two frames 0.4 s apart: the blink has turned and the sleep marks have risen and faded.
        w.now = 30.1;
        w.step();
        const std::vector<SleepMark> before = sleep_marks(w);
        const double then = w.state.view_clock.time;
        EXPECT_EQ(selected_outlines(w), std::vector<Color>{blink_colour(then)});
        w.now = 30.5;
        w.step();
        EXPECT_NEAR(w.state.view_clock.time - then, 0.4, 1e-9);
        EXPECT_EQ(selected_outlines(w), std::vector<Color>{blink_colour(w.state.view_clock.time)});
        EXPECT_NE(blink_colour(then), blink_colour(w.state.view_clock.time));
        EXPECT_FALSE(before.empty());
        EXPECT_NE(sleep_marks(w), before);
    }
}

}  // namespace
}  // namespace bm
