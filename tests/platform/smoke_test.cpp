// smoke_test: the real window, drawing layer and main routine for a few frames; the picture must
// not be one flat colour. Also checks the key codes and the drawing layer's targets and materials.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include <SDL.h>

#include "base/lang.h"
#include "gfx/shapes.h"
#include "platform/alsa_output.h"
#include "platform/window.h"
#include "save/save_file.h"
#include "shell/main_loop.h"

namespace {

constexpr int frames_to_run = 5;

// A small saved match to drop on the window.
std::string small_save() {
    bm::Game g;
    g.map.w = 8;
    g.map.h = 8;
    g.map.t.assign(64, bm::Tile{});
    g.map.core = {3, 3};
    g.gold = 4321.0f;
    return bm::write_save(g);
}

size_t distinct_colours(const bm::Image& image) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4)
        seen.insert(static_cast<uint32_t>(image.pixels[i]) | image.pixels[i + 1] << 8 | image.pixels[i + 2] << 16);
    return seen.size();
}

// With BM_SMOKE_PICTURE set, the picture is kept there as a PPM for a person to look at.
void keep_picture(const bm::Image& image) {
    const char* path = std::getenv("BM_SMOKE_PICTURE");
    if (path == nullptr || *path == '\0') return;
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return;
    std::fprintf(file, "P6\n%u %u\n255\n", image.width, image.height);
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) std::fwrite(&image.pixels[i], 1, 3, file);
    std::fclose(file);
}

// Draws through the parts of the drawing layer the main routine does not use yet: a render
// target with depth, a 3D camera, a material with its uniforms, and the target's texture back
// on the window. Returns what went wrong, or an empty text.
std::string check_drawing_layer(bm::GlGfx& gfx) {
    using namespace bm;
    RenderTargetId target = gfx.make_render_target(64, 64, DepthBuffer::Depth24);
    Camera2D flat{{0, 0, 64, 64}, target};
    gfx.set_camera_2d(flat);
    gfx.clear({0, 0, 0, 255});
    gfx.draw_rect({0, 0, 64, 16}, {0, 255, 0, 255});  // a green band along the top

    Camera3D cam;
    cam.eye = {0, 0, 5};
    cam.target = {0, 0, 0};
    cam.near_plane = 1.0f;
    cam.far_plane = 50.0f;
    cam.target_surface = target;
    gfx.set_camera_3d(cam);
    // The far box is drawn last and must stay hidden behind the near one.
    gfx.draw_box({0, 0, 0}, {1, 1, 1}, {255, 0, 0, 255});
    gfx.draw_box({0, 0, -3}, {3, 3, 1}, {0, 0, 255, 255});

    MaterialDesc desc;
    desc.vertex = R"(#version 100
attribute vec3 position;
attribute vec2 texcoord;
attribute vec4 color0;
attribute vec4 normal;
varying lowp vec4 color;
uniform mat4 Model;
uniform mat4 Projection;
void main() {
    gl_Position = Projection * Model * vec4(position, 1.0);
    color = color0 / 255.0;
}
)";
    desc.fragment = R"(#version 100
precision mediump float;
varying lowp vec4 color;
uniform sampler2D Texture;
uniform float Gain;
uniform vec2 Shift;
uniform vec4 Tints[2];
void main() {
    gl_FragColor = vec4(Tints[1].rgb * Gain + vec3(Shift, 0.0), 1.0) * color;
}
)";
    desc.uniforms = {{"Gain", UniformType::Float, 1}, {"Shift", UniformType::Vec2, 1},
                     {"Tints", UniformType::Vec4Array, 2}};
    desc.pipeline = {true, true, false};
    Result<MaterialId> material = gfx.make_material(desc);
    if (!material) return "material: " + material.error();
    const Vec4 tints[2] = {{0, 0, 0, 1}, {0.5f, 0.5f, 0.0f, 1}};
    gfx.set_uniform_float(*material, "Gain", 2.0f);
    gfx.set_uniform_vec2(*material, "Shift", {0.0f, 0.0f});
    gfx.set_uniform_vec4_array(*material, "Tints", tints);
    gfx.use_material(*material);
    // A small square facing the camera, down and to the right of the boxes.
    MeshData square;
    append_plane(square, {1.0f, 1.0f, -1.0f}, {0.2f, 0.2f}, white_color);
    for (MeshVertex& v : square.vertices) v.position = {v.position.x, v.position.z, v.position.y};
    gfx.draw_mesh(square);
    gfx.use_material({});

    gfx.set_default_camera();
    gfx.clear({10, 10, 10, 255});
    TextureDraw whole;
    gfx.draw_texture(gfx.render_target_texture(target), {0, 0}, whole);
    Image shown = gfx.read_window_pixels();
    gfx.free_render_target(target);

    auto near = [](Color c, Color want) {
        return std::abs(c.r - want.r) < 40 && std::abs(c.g - want.g) < 40 && std::abs(c.b - want.b) < 40;
    };
    if (!near(pixel_at(shown, 32, 4), {0, 255, 0, 255})) return "the target's top row is not at the top";
    if (!near(pixel_at(shown, 32, 32), {255, 0, 0, 255})) return "the near box is not in front";
    if (!near(pixel_at(shown, 32, 60), {0, 0, 0, 255}) && !near(pixel_at(shown, 32, 60), {0, 0, 255, 255}))
        return "the bottom of the target is wrong";
    if (!near(pixel_at(shown, 51, 51), {255, 255, 0, 255})) return "the material's uniforms did not arrive";
    return {};
}

// The key codes the game sees for a few SDL keys; returns the first wrong one, or an empty text.
std::string check_key_codes() {
    struct Case {
        int32_t sdl;
        bm::KeyCode code;
    };
    const Case cases[] = {
        {SDLK_a, 65},         {SDLK_z, 90},          {SDLK_1, 49},          {SDLK_COMMA, 44},
        {SDLK_SPACE, 32},     {SDLK_ESCAPE, 65307},  {SDLK_RETURN, 65293},  {SDLK_F1, 65470},
        {SDLK_F4, 65473},     {SDLK_F12, 65481},     {SDLK_KP_0, 65456},    {SDLK_KP_9, 65465},
        {SDLK_KP_PLUS, 65451}, {SDLK_LSHIFT, 65505}, {SDLK_LCTRL, 65507},   {SDLK_LALT, 65513},
        {SDLK_DELETE, 65535}, {SDLK_PAGEDOWN, 65366}, {SDLK_APPLICATION, 511}, {SDLK_CAPSLOCK, 511},
    };
    for (const Case& c : cases)
        if (bm::key_code_for(c.sdl) != c.code)
            return "SDL key " + std::to_string(c.sdl) + " gave " + std::to_string(bm::key_code_for(c.sdl));
    return {};
}

}  // namespace

int main() {
    if (std::string fault = check_key_codes(); !fault.empty()) {
        std::printf("smoke test failed: key codes: %s\n", fault.c_str());
        return 1;
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::printf("smoke test skipped: no display\n");
        return 77;
    }

    bm::WindowConfig config;
    config.title = "BryndleMarch";
    bm::AppState state;
    state.hooks.start_audio_output = bm::start_audio_output;
    int frames = 0;
    bm::Image picture;
    bool yielded_every_frame = true;
    std::string drawing_fault;
    std::string drop_fault;

    bm::Status ran = bm::run_window(config, [&](const bm::FrameInput& input, bm::GlGfx& gfx) {
        // A broken save dropped in frame 2 shows the toast; a good one in frame 3 is loaded.
        bm::FrameInput in = input;
        if (frames == 1) in.dropped.push_back({std::string("broken.bmsave"), std::string("{\"format\":")});
        if (frames == 2) in.dropped.push_back({std::string("good.bmsave"), small_save()});
        bm::run_frame(state, in, gfx);
        if (frames == 1 && (!state.toast || *state.toast != bm::tr("save.err_invalid") || state.game))
            drop_fault = "a broken save did not show its toast";
        if (frames == 2 && (!state.game || state.game->gold != 4321.0f || state.toast))
            drop_fault = "a dropped save was not loaded";
        yielded_every_frame = yielded_every_frame && state.waiting;
        if (++frames < frames_to_run) return bm::FrameReply{};
        picture = gfx.read_window_pixels();
        drawing_fault = check_drawing_layer(gfx);
        return bm::FrameReply{false, false};
    });
    if (!ran) {
        std::printf("smoke test failed: the window did not open: %s\n", ran.error().c_str());
        return 1;
    }
    keep_picture(picture);
    size_t colours = distinct_colours(picture);
    std::printf("smoke test: %d frames, picture %ux%u, %zu colours\n", frames, picture.width, picture.height,
                colours);
    if (frames != frames_to_run || !yielded_every_frame || state.resume_point != bm::ResumePoint::AfterFrame) {
        std::printf("smoke test failed: the frame loop did not run as expected\n");
        return 1;
    }
    if (picture.width == 0 || colours < 2) {
        std::printf("smoke test failed: the picture is empty or one flat colour\n");
        return 1;
    }
    if (!drop_fault.empty()) {
        std::printf("smoke test failed: %s\n", drop_fault.c_str());
        return 1;
    }
    if (!drawing_fault.empty()) {
        std::printf("smoke test failed: drawing layer: %s\n", drawing_fault.c_str());
        return 1;
    }
    std::printf("4 passed, 0 failed\n");
    return 0;
}
