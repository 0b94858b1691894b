// recorded_frame_check: still frames through the real window loop and drawing layer, each frame's
// picture read back before the window shows it.
#include "recorded_frame_check.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "gfx/bitmap_font.h"
#include "gfx/glyph_atlas.h"
#include "platform/window.h"
#include "test_shaders.h"

namespace {

using namespace bm;

constexpr float window_w = 320.0f;
constexpr float window_h = 200.0f;

// Everything one frame draws; each kind of change alters one field.
struct Scene {
    Color clear{20, 30, 40, 255};
    float gain = 0.5f;  // the tint material's uniform
    uint8_t texel = 200;  // the red of the small texture's pixels
    float camera_x = 0.0f;
    Vec2 physical{window_w, window_h};  // the window's size in pixels as the drawing layer has it
    Color target_ink{0, 200, 0, 255};  // what is drawn into the render target
    std::string text = "BryndleMarch";
};

struct Resources {
    RenderTargetId target;
    TextureId texture;
    MaterialId tint;
    BitmapFont font;
};

Image texels(uint8_t red) {
    Image image = make_image(4, 4);
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = red;
        image.pixels[i + 1] = static_cast<uint8_t>(i * 8);
        image.pixels[i + 2] = 50;
        image.pixels[i + 3] = 255;
    }
    return image;
}

std::optional<std::string> make_resources(GlGfx& gfx, Resources& r) {
    r.target = gfx.make_render_target(32, 32, DepthBuffer::None);
    r.texture = gfx.make_texture(texels(Scene{}.texel));
    MaterialDesc desc;
    desc.vertex = coloured_vertex_text;
    desc.fragment = R"(#version 100
precision mediump float;
varying lowp vec4 color;
uniform sampler2D Texture;
uniform float Gain;
void main() {
    gl_FragColor = vec4(color.rgb * Gain, 1.0);
}
)";
    desc.uniforms = {{"Gain", UniformType::Float, 1}};
    Result<MaterialId> tint = gfx.make_material(desc);
    if (!tint) return "the tint material: " + tint.error();
    r.tint = *tint;
    Result<BitmapFont> font = build_embedded_font(gfx);
    if (!font) return "the font: " + font.error();
    r.font = std::move(*font);
    return std::nullopt;
}

void draw_scene(GlGfx& gfx, const Resources& r, const Scene& s) {
    gfx.set_window_size({window_w, window_h}, s.physical);
    gfx.set_camera_2d({{0.0f, 0.0f, 32.0f, 32.0f}, r.target});
    gfx.clear({0, 0, 0, 255});
    gfx.draw_rect({4.0f, 4.0f, 24.0f, 24.0f}, s.target_ink);
    // The same pixels every frame but when they change: an update that changes nothing.
    gfx.update_texture(r.texture, texels(s.texel));

    gfx.set_camera_2d({{s.camera_x, 0.0f, window_w, window_h}, {}});
    gfx.clear(s.clear);
    TextureDraw copy;
    copy.size = {64.0f, 64.0f};
    gfx.draw_texture(gfx.render_target_texture(r.target), {10.0f, 10.0f}, copy);
    TextureDraw small;
    small.size = {40.0f, 40.0f};
    gfx.draw_texture(r.texture, {90.0f, 10.0f}, small);
    gfx.use_material(r.tint);
    gfx.set_uniform_float(r.tint, "Gain", s.gain);
    gfx.draw_rect({140.0f, 10.0f, 40.0f, 40.0f}, {255, 255, 255, 255});
    gfx.use_material({});
    draw_text(gfx, r.font, s.text, 10.0f, 120.0f, 2.0f, {255, 255, 255, 255});
    gfx.draw_rect({200.0f, 60.0f, 20.0f, 20.0f}, {255, 220, 0, 255});
}

struct Change {
    const char* name;
    Scene changed;
    bool expose;  // the change is an expose event: the picture stays as it was
    // A changed resource: the frame after it is drawn once more, for the layer cannot tell
    // whether the change came before or after the draws that read it.
    bool resource;
};

std::vector<Change> changes() {
    std::vector<Change> all;
    const auto add = [&](const char* name, auto&& edit, bool expose = false, bool resource = false) {
        Scene s;
        edit(s);
        all.push_back({name, s, expose, resource});
    };
    add("a uniform", [](Scene& s) { s.gain = 1.0f; });
    add("a texture's pixels", [](Scene& s) { s.texel = 60; }, false, true);
    add("the camera", [](Scene& s) { s.camera_x = 8.0f; });
    add("the window size", [](Scene& s) { s.physical = {240.0f, 160.0f}; });
    add("a render target's contents", [](Scene& s) { s.target_ink = {200, 0, 0, 255}; });
    add("one glyph of text", [](Scene& s) { s.text = "BryndleMarck"; });
    add("the clear colour", [](Scene& s) { s.clear = {60, 30, 40, 255}; });
    // The frame drawn after an expose is the same; the one after it draws anew what the window
    // showed before a frame drawn unrecorded (here a changed colour).
    add("an expose event", [](Scene& s) { s.clear = {20, 90, 40, 255}; }, true);
    return all;
}

// One frame of the script: what it draws, whether an expose event comes before it, whether it
// must be shown, and what its picture is kept as or compared with.
enum class Keep { None, AsBefore, AsAfter, IsBefore, IsAfter };
struct ScriptFrame {
    Scene scene;
    bool expose = false;
    bool shown = true;
    Keep keep = Keep::None;
};

std::vector<ScriptFrame> script_of(const Change& c) {
    const Scene before;
    const Scene& after = c.changed;
    if (c.expose)
        return {
            {before, true, true, Keep::AsBefore},
            {before, false, true},
            {before, false, false},
            {before, true, true, Keep::IsBefore},  // exposed: drawn though nothing changed
            {before, false, true},  // the exposed frame was not recorded: not known as shown
            {before, false, false},
            {after, true, true},  // drawn unrecorded after an expose ...
            {before, false, true, Keep::IsBefore},  // ... so this one is not what the window shows
            {before, false, false},
        };
    std::vector<ScriptFrame> frames = {
        {after, true, true, Keep::AsAfter},  // the pictures drawn afresh, after an expose
        {before, true, true, Keep::AsBefore},
        {before, false, true},
        {before, false, false},  // the same frame twice
        {after, false, true, Keep::IsAfter},
    };
    if (c.resource) frames.push_back({after, false, true, Keep::IsAfter});
    frames.push_back({after, false, false});
    return frames;
}

}  // namespace

int run_recorded_frames() {
    constexpr int warm_up = 6;  // the window's own first events come and go
    std::vector<Change> all = changes();
    struct Step {
        size_t change;
        ScriptFrame frame;
    };
    std::vector<Step> steps;
    for (size_t i = 0; i < all.size(); ++i)
        for (const ScriptFrame& f : script_of(all[i])) steps.push_back({i, f});

    WindowConfig config;
    config.title = "BryndleMarch";
    config.width = static_cast<int32_t>(window_w);
    config.height = static_cast<int32_t>(window_h);
    config.high_dpi = false;
    config.resizable = false;
    Resources resources;
    std::string fault;
    int frame = 0;
    size_t dropped = 0;
    Image before, after;
    const auto current = [&]() -> const Step* {
        const int at = frame - warm_up;
        return at >= 0 && static_cast<size_t>(at) < steps.size() ? &steps[static_cast<size_t>(at)] : nullptr;
    };
    const auto frame_fn = [&](const FrameInput&, GlGfx& gfx) {
        if (frame == 0)
            if (std::optional<std::string> failed = make_resources(gfx, resources)) fault = *failed;
        const Step* step = current();
        if (!fault.empty() || (frame >= warm_up && step == nullptr)) return FrameReply{false, false};
        draw_scene(gfx, resources, step != nullptr ? step->frame.scene : Scene{});
        return FrameReply{true, false, true};
    };
    const auto sent_fn = [&](GlGfx& gfx, bool shown) {
        const Step* step = current();
        ++frame;
        if (!shown) ++dropped;
        if (step != nullptr && fault.empty()) {
            const ScriptFrame& f = step->frame;
            const std::string at = std::string(all[step->change].name) + ", frame " +
                                   std::to_string(frame - warm_up) + ": ";
            if (shown != f.shown) fault = at + (f.shown ? "not drawn" : "drawn again though nothing changed");
            Image picture;
            if (shown && f.keep != Keep::None) picture = gfx.read_window_pixels();
            if (fault.empty()) switch (f.keep) {
                case Keep::None: break;
                case Keep::AsBefore:
                    before = picture;
                    if (!all[step->change].expose && before.pixels == after.pixels)
                        fault = at + "the change does not show in the picture";
                    break;
                case Keep::AsAfter: after = picture; break;
                case Keep::IsBefore:
                    if (picture.width != before.width || picture.pixels != before.pixels)
                        fault = at + "the picture is not the one drawn afresh";
                    break;
                case Keep::IsAfter:
                    if (picture.width != after.width || picture.pixels != after.pixels)
                        fault = at + "the picture is not the changed one drawn afresh";
                    break;
            }
        }
        // The next frame's expose comes as the window's own would, through the event queue.
        const Step* next = current();
        if (next != nullptr && next->frame.expose) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_EXPOSED;
            SDL_PushEvent(&e);
        }
    };
    const Status ran = run_window(config, frame_fn, sent_fn);
    if (!ran) {
        std::printf("recorded frames failed: the window did not open: %s\n", ran.error().c_str());
        return 1;
    }
    if (fault.empty() && frame < warm_up + static_cast<int>(steps.size()))
        fault = "the window closed after " + std::to_string(frame) + " frames";
    if (!fault.empty()) {
        std::printf("recorded frames failed: %s\n", fault.c_str());
        return 1;
    }
    std::printf("recorded frames: %zu kinds of change, %zu frames, %zu dropped\n", all.size(), steps.size(), dropped);
    std::printf("1 passed, 0 failed\n");
    return 0;
}
