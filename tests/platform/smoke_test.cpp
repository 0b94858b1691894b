// smoke_test: the real window, drawing layer and main routine for a few frames; the held match
// must show in 3D in many colours. Also checks the key codes, the drawing layer's targets and materials,
// the start-up's world atlas texture showing exactly the painted pixels, and the 3D view's
// shader materials and kept meshes, and the 3D view's frame read back.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <GLES2/gl2.h>
#include <SDL.h>

#include "bench/endings/ending_bench.h"
#include "close_check.h"
#include "close_editor_check.h"
#include "ending_check.h"
#include "gfx/pixel_presentation.h"
#include "base/heap_policy.h"
#include "base/lang.h"
#include "hud_check.h"
#include "screen_check.h"
#include "gfx/materials.h"
#include "gfx/shapes.h"
#include "injected_input.h"
#include "gl_state_check.h"
#include "material_checks.h"
#include "platform/alsa_output.h"
#include "platform/window.h"
#include "editor_check.h"
#include "lobby_check.h"
#include "menu_check.h"
#include "map_paint_check.h"
#include "block_editor_check.h"
#include "mission_end_check.h"
#include "play_check.h"
#include "props_check.h"
#include "render_thread_check.h"
#include "programs_check.h"
#include "scene/world_atlas.h"
#include "save/save_file.h"
#include "records_check.h"
#include "start_words_check.h"
#include "held_marks_check.h"
#include "pause_check.h"
#include "recorded_frame_check.h"
#include "window_minimum_check.h"
#include "resize_redraw_check.h"
#include "window_place_check.h"
#include "pointer_leave_check.h"
#include "saves_check.h"
#include "room_check.h"
#include "scene_check.h"
#include "shell/main_loop.h"
#include "text_check.h"
#include "layout_pictures.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

constexpr int frames_to_run = 7;
// The stand-in match fills the window before any save is dropped; a picture of its 3D view
// has hundreds of colours.
constexpr int picture_frame = 2;
constexpr size_t least_match_colours = 200;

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

// With BM_SMOKE_PICTURE set, the picture is kept there as a PNG for a person to look at.
void keep_picture(const bm::Image& image) {
    const char* path = std::getenv("BM_SMOKE_PICTURE");
    if (path == nullptr || *path == '\0') return;
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    if (stbi_write_png(path, w, h, 4, image.pixels.data(), w * 4) == 0) std::printf("could not write %s\n", path);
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

// Hundreds of boxes, spheres and small meshes of one state reach GL as one draw, and show.
std::string check_batched_shapes(bm::GlGfx& gfx) {
    using namespace bm;
    RenderTargetId target = gfx.make_render_target(64, 64, DepthBuffer::Depth24);
    Camera3D cam;
    cam.eye = {0, 0, 10};
    cam.near_plane = 1.0f;
    cam.far_plane = 50.0f;
    cam.target_surface = target;
    gfx.set_camera_3d(cam);
    gfx.clear({0, 0, 0, 255});
    const uint64_t before = gfx.draw_counts().draws;
    for (int i = 0; i < 200; ++i) gfx.draw_box({-3.0f, 0.0f, -static_cast<float>(i) * 0.01f}, {1, 1, 1}, {255, 0, 0, 255});
    for (int i = 0; i < 100; ++i) gfx.draw_sphere({3.0f, 0.0f, 0.0f}, 0.8f, {0, 255, 0, 255});
    const MeshVertex v{{0, 0, 1}, {0, 0}, {0, 0, 255, 255}, {0, 1, 0, 0}};
    const MeshVertex quad[4] = {v, {{1, 0, 1}, {}, v.color, v.normal}, {{1, 1, 1}, {}, v.color, v.normal},
                                {{0, 1, 1}, {}, v.color, v.normal}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 1000; ++i) gfx.draw_triangles(quad, indices, TextureId{});
    gfx.flush();
    const uint64_t draws = gfx.draw_counts().draws - before;
    Image shown = gfx.read_target_pixels(target);
    gfx.set_default_camera();
    gfx.free_render_target(target);
    if (draws != 1) return "1300 small shapes took " + std::to_string(draws) + " draws, not 1";
    auto has = [&](Color want) {
        for (size_t i = 0; i + 3 < shown.pixels.size(); i += 4)
            if (shown.pixels[i] == want.r && shown.pixels[i + 1] == want.g && shown.pixels[i + 2] == want.b) return true;
        return false;
    };
    if (!has({255, 0, 0, 255}) || !has({0, 255, 0, 255}) || !has({0, 0, 255, 255}))
        return "a batched box, sphere or mesh did not show";
    return {};
}

// With BM_SMOKE_ATLAS set, the atlas as the window showed it is kept there as a PNG, enlarged
// four times, for a person to look at.
void keep_atlas_picture(const bm::Image& shown) {
    const char* path = std::getenv("BM_SMOKE_ATLAS");
    if (path == nullptr || *path == '\0') return;
    constexpr int scale = 4;
    const int w = bm::atlas_width * scale;
    const int h = bm::atlas_height * scale;
    std::vector<uint8_t> big(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bm::Color c = bm::pixel_at(shown, x / scale, y / scale);
            uint8_t* out = &big[(static_cast<size_t>(y) * w + x) * 4];
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
            out[3] = 255;
        }
    if (stbi_write_png(path, w, h, 4, big.data(), w * 4) == 0) std::printf("could not write %s\n", path);
}

// Draws the start-up's atlas texture 1:1 at the window's top-left corner over a clear colour and
// reads it back: opaque texels must arrive unchanged, bare ones show the clear colour (nearest
// filtering, no bleeding between cells), and the translucent ones blend with it.
std::string check_world_atlas(bm::GlGfx& gfx, bm::TextureId atlas_texture) {
    using namespace bm;
    if (atlas_texture.id == 0) return "the start-up made no atlas texture";
    const Vec2 size = gfx.texture_size(atlas_texture);
    if (size.x != atlas_width || size.y != atlas_height) return "the atlas texture has the wrong size";
    const Image painted = build_world_atlas();
    const Color ground{40, 44, 52, 255};
    const Vec2 screen = gfx.screen_size();
    gfx.set_camera_2d({{0.0f, 0.0f, screen.x, screen.y}, {}});
    gfx.clear(ground);
    gfx.draw_texture(atlas_texture, {0, 0}, TextureDraw{});
    const Image window = gfx.read_window_pixels();
    gfx.set_default_camera();
    if (window.width < atlas_width || window.height < atlas_height) return "the window is smaller than the atlas";

    Image shown = make_image(atlas_width, atlas_height);
    std::string fault;
    int opaque = 0;
    for (int32_t y = 0; y < atlas_height; ++y)
        for (int32_t x = 0; x < atlas_width; ++x) {
            const Color want = pixel_at(painted, x, y);
            const Color got = pixel_at(window, x, y);
            set_pixel(shown, x, y, got);
            Color expected = ground;
            if (want.a == 255) {
                expected = want;
                ++opaque;
            } else if (want.a > 0) {
                auto mix = [&](uint8_t c, uint8_t g) { return static_cast<uint8_t>((c * want.a + g * (255 - want.a) + 127) / 255); };
                expected = {mix(want.r, ground.r), mix(want.g, ground.g), mix(want.b, ground.b), 255};
            }
            const int tolerance = (want.a == 255 || want.a == 0) ? 0 : 2;
            const bool same = std::abs(got.r - expected.r) <= tolerance && std::abs(got.g - expected.g) <= tolerance &&
                              std::abs(got.b - expected.b) <= tolerance;
            if (!same && fault.empty())
                fault = "atlas pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") shows " +
                        std::to_string(got.r) + "," + std::to_string(got.g) + "," + std::to_string(got.b) + " not " +
                        std::to_string(expected.r) + "," + std::to_string(expected.g) + "," + std::to_string(expected.b);
        }
    keep_atlas_picture(shown);
    std::printf("world atlas: %d opaque texels compared\n", opaque);
    return fault;
}

// With the interface scale 2 on the 1280 x 800 window the picture is 1152 x 720 and k = 2: it
// must cover the whole window, opaque, whatever the picture's own alpha. Returns what went wrong,
// or an empty text.
std::string check_pixel_presentation(bm::GlGfx& gfx, const bm::FrameInput& input, bm::MaterialId opaque) {
    using namespace bm;
    InterfaceCells cells;
    cells.ui_factor = 2;
    cells.present_material = opaque;
    update_interface_cells(cells, input, 360, 2);
    if (cells.virtual_rows != 720 || ui_screen_size(cells) != Vec2{1152, 720})
        return "the window is not 1280x800 at scale 1 (" + std::to_string(input.window_size.x) + "x" +
               std::to_string(input.window_size.y) + ")";
    const Color magenta{255, 0, 255, 255};
    gfx.set_default_camera();
    gfx.clear(magenta);
    begin_pixel_target(gfx, cells);
    gfx.draw_rect({576, 0, 576, 720}, {0, 0, 255, 128});  // the right half half-transparent
    gfx.draw_rect({100, 100, 8, 8}, {255, 0, 0, 255});
    present_frame(gfx, cells);
    if (!cells.upscale_target || cells.upscale_target->width != 2304) return "k is not 2";
    Image shown = gfx.read_window_pixels();
    if (shown.width != 1280 || shown.height != 800) return "the window read back at another size";
    auto near = [](Color c, Color want) {
        return std::abs(c.r - want.r) < 4 && std::abs(c.g - want.g) < 4 && std::abs(c.b - want.b) < 4;
    };
    for (int32_t y = 0; y < shown.height; ++y)
        for (int32_t x = 0; x < shown.width; ++x) {
            Color c = pixel_at(shown, x, y);
            if (c.r > 8 && c.b > 8) return "the window shows through at " + std::to_string(x) + "," + std::to_string(y);
        }
    if (!near(pixel_at(shown, 300, 400), {0, 0, 0, 255})) return "the transparent picture is not black";
    if (!near(pixel_at(shown, 1000, 400), {0, 0, 128, 255})) return "the translucent half is not opaque";
    // Picture pixels 100..107 land on window pixels 111..118.
    if (!near(pixel_at(shown, 115, 115), {255, 0, 0, 255})) return "the block is not where it was drawn";
    if (!near(pixel_at(shown, 108, 115), {0, 0, 0, 255}) || !near(pixel_at(shown, 121, 115), {0, 0, 0, 255}))
        return "the block is larger than drawn";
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

// Text three times as large: a 2560 x 1440 window with ui_factor 3 and 480 rows runs its picture
// at the window's own size (k = 1), at scale 2, a step below Large on the window; text drawn at
// three times the font's size there still shows each atlas pixel exactly.
int run_text_at_scale_3() {
    bm::WindowConfig config;
    config.title = "BryndleMarch";
    config.width = 2560;
    config.height = 1440;
    bm::AppState state;
    int frames = 0;
    std::string fault;
    bm::Status ran = bm::run_window(config, [&](const bm::FrameInput& input, bm::GlGfx& gfx) {
        bm::run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return bm::FrameReply{false, false};
        // The start-up applies the stored settings; the scale is chosen after it, as applying
        // the setting would. A 2560 x 1440 picture of 480 rows has room for scale 3, but Large
        // (scale 2 in 960 rows) is drawn 3 window pixels a step, so Medium takes 2.
        state.settings.ui_factor = 3;
        state.ui.ui_factor = 3;
        state.settings.pixel_rows = 480;
        if (++frames < 3) return bm::FrameReply{};
        if (state.ui.virtual_rows != 1440 || bm::ui_scale(state.ui) != 2u)
            fault = "the picture is not 1440 rows at scale 2";
        if (fault.empty()) fault = check_text_drawing(gfx, 3.0f);
        return bm::FrameReply{false, false};
    });
    if (!ran || !state.stop_message.empty()) {
        std::printf("text at scale 3 failed: the window or the start-up failed\n");
        return 1;
    }
    if (!fault.empty()) {
        std::printf("text at scale 3 failed: %s\n", fault.c_str());
        return 1;
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}

// The whole-screen layers at 1920 x 1080, s = 1, drawn by draw_screen over a short free game.
int run_screens() {
    bm::WindowConfig config;
    config.title = "BryndleMarch";
    config.width = 1920;
    config.height = 1080;
    bm::AppState state;
    int frames = 0;
    std::string fault;
    bm::Status ran = bm::run_window(config, [&](const bm::FrameInput& input, bm::GlGfx& gfx) {
        bm::run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return bm::FrameReply{false, false};
        if (++frames < 2) return bm::FrameReply{};
        fault = check_screen_drawing(gfx, state.font, {state.sprite_atlas, state.cursor_strip, state.world_atlas});
        return bm::FrameReply{false, false};
    });
    if (!ran || !state.stop_message.empty()) {
        std::printf("screens failed: the window or the start-up failed\n");
        return 1;
    }
    if (!fault.empty()) {
        std::printf("screens failed: %s\n", fault.c_str());
        return 1;
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}

// The hall's achievements and the bestiary's Kobold through the main routine at 1280 x 800.
int run_records() {
    const bm::CheckDataFolder data("records");  // keeps the user's profile out of it
    bm::WindowConfig config;
    config.title = "BryndleMarch";
    bm::AppState state;
    int frames = 0;
    std::string fault;
    bm::Status ran = bm::run_window(config, [&](const bm::FrameInput& input, bm::GlGfx& gfx) {
        bm::run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return bm::FrameReply{false, false};
        if (check_records_frame(state, gfx, ++frames, fault)) return bm::FrameReply{false, false};
        return bm::FrameReply{};
    });
    if (!ran || !state.stop_message.empty()) {
        std::printf("records failed: the window or the start-up failed\n");
        return 1;
    }
    if (!fault.empty()) {
        std::printf("records failed: %s\n", fault.c_str());
        return 1;
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}

// The 3D materials drawn and read back (the unit figures' two passes against one among them), on
// whichever GL the environment picks. With GALLIUM_DRIVER=softpipe asked for and another renderer
// given, it is skipped (77): that GL is not installed here.
int run_figures() {
    bm::WindowConfig config;
    config.title = "BryndleMarch";
    config.width = 320;
    config.height = 200;
    std::string fault;
    std::string renderer;
    bm::Status ran = bm::run_window(config, [&](const bm::FrameInput&, bm::GlGfx& gfx) {
        renderer = gfx.renderer();
        bm::Result<bm::Materials> materials = bm::build_materials(gfx);
        if (!materials) fault = materials.error();
        else fault = check_materials(gfx, *materials);
        return bm::FrameReply{false, false};
    });
    if (!ran) {
        std::printf("figures failed: the window did not open: %s\n", ran.error().c_str());
        return 1;
    }
    std::printf("figures: GL renderer \"%s\"\n", renderer.c_str());
    const char* asked = std::getenv("GALLIUM_DRIVER");
    if (asked != nullptr && *asked != '\0' && renderer.find(asked) == std::string::npos) {
        std::printf("figures skipped: %s is not installed here\n", asked);
        return 77;
    }
    if (!fault.empty()) {
        std::printf("figures failed: %s\n", fault.c_str());
        return 1;
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bm::keep_freed_memory();  // as the game runs
    if (std::string fault = check_key_codes(); !fault.empty()) {
        std::printf("smoke test failed: key codes: %s\n", fault.c_str());
        return 1;
    }
    // Needs no display: it starts the game where none is.
    if (argc > 2 && std::string(argv[1]) == "failed-start") return run_failed_start(argv[2]);
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::printf("smoke test skipped: no display\n");
        return 77;
    }
    // Every check runs in a folder of its own in which English was chosen, but the play, which
    // starts as a first run does.
    const bool play = argc > 1 && std::string(argv[1]) == "play";
    const bm::CheckDataFolder data(play ? "play" : "smoke", play);
    if (argc > 1 && std::string(argv[1]) == "text-scale-3") return run_text_at_scale_3();
    if (argc > 1 && std::string(argv[1]) == "screens") return run_screens();
    if (argc > 1 && std::string(argv[1]) == "play") return run_play();
    if (argc > 1 && std::string(argv[1]) == "records") return run_records();
    if (argc > 1 && std::string(argv[1]) == "menus") return run_menus();
    if (argc > 1 && std::string(argv[1]) == "mission-end") return run_mission_end();
    if (argc > 1 && std::string(argv[1]) == "blocks") return run_block_editor();
    if (argc > 1 && std::string(argv[1]) == "editor") return run_editor();
    if (argc > 1 && std::string(argv[1]) == "map-paint") return run_map_paint();
    if (argc > 1 && std::string(argv[1]) == "lobby") return run_lobby();
    if (argc > 5 && std::string(argv[1]) == "layout-pictures")
        return run_layout_pictures(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    if (argc > 1 && std::string(argv[1]) == "saves-full-disk") return run_saves_full_disk();
    if (argc > 1 && std::string(argv[1]) == "autosave-frames") return run_autosave_frames();
    if (argc > 1 && std::string(argv[1]) == "start-memory") return run_start_memory();
    if (argc > 1 && std::string(argv[1]) == "close-during-read") return run_close_during_read();
    if (argc > 1 && std::string(argv[1]) == "pause-frames") return run_pause_frames();
    if (argc > 1 && std::string(argv[1]) == "recorded-frames") return run_recorded_frames();
    if (argc > 1 && std::string(argv[1]) == "window-place") return run_window_place();
    if (argc > 1 && std::string(argv[1]) == "window-minimum") return run_window_minimum();
    if (argc > 1 && std::string(argv[1]) == "resize-redraw") return run_resize_redraw();
    if (argc > 1 && std::string(argv[1]) == "start-words") return run_start_words();
    if (argc > 1 && std::string(argv[1]) == "pointer-leave") return run_pointer_leave();
    if (argc > 1 && std::string(argv[1]) == "figures") return run_figures();
    if (argc > 1 && std::string(argv[1]) == "held-marks") return run_held_marks();
    if (argc > 1 && std::string(argv[1]) == "render-thread") return run_render_thread();
    if (argc > 1 && std::string(argv[1]) == "programs") return run_programs();
    if (argc > 1 && std::string(argv[1]) == "render-thread-closed") return run_render_thread_closed_at_once();
    if (argc > 1 && std::string(argv[1]) == "close-window") return run_close_large_match(CloseBy::Window);
    if (argc > 1 && std::string(argv[1]) == "close-sigterm") return run_close_large_match(CloseBy::Signal);
    if (argc > 1 && std::string(argv[1]) == "close-sigterm-held")
        return run_close_large_match(CloseBy::SignalWhileHeld);
    if (argc > 1 && std::string(argv[1]) == "close-editor-window") return run_close_editor(CloseBy::Window);
    if (argc > 1 && std::string(argv[1]) == "close-editor-sigterm") return run_close_editor(CloseBy::Signal);
    if (argc > 1 && std::string(argv[1]) == "close-window-during-continue")
        return run_close_during_continue(CloseBy::Window);
    if (argc > 1 && std::string(argv[1]) == "close-sigterm-during-continue")
        return run_close_during_continue(CloseBy::Signal);
    if (argc > 1 && std::string(argv[1]) == "ending-writes") return run_ending_writes();
    if (argc > 1 && std::string(argv[1]) == "ending-second-sigterm") return run_ending_second_signal();
    // "ending-dialog not-executable": a dialog that cannot start; the check must fail in its bound.
    if (argc > 1 && std::string(argv[1]) == "ending-dialog") {
        if (argc == 2) return run_ending_dialog();
        if (std::string(argv[2]) == "not-executable") return run_ending_dialog(nullptr, DialogStandIn::NotExecutable);
        std::printf("ending-dialog: unknown stand-in \"%s\" (only not-executable)\n", argv[2]);
        return 2;
    }
    // Not a check: the endings' times and the peak memory beside their targets.
    if (argc > 1 && std::string(argv[1]) == "ending-bench") return run_ending_bench(argc > 2 ? std::atoi(argv[2]) : 1);

    bm::WindowConfig config;
    config.title = "BryndleMarch";
    bm::AppState state;
    state.hooks.start_audio_output = bm::start_audio_output;
    state.settings.ui_factor = 2;  // 1280 x 800 then runs a 1152 x 720 picture
    int frames = 0;
    bm::Image picture;
    bool yielded_every_frame = true;
    std::string drawing_fault;
    std::string atlas_fault;
    std::string material_fault;
    std::string presentation_fault;
    std::string text_fault;
    std::string drop_fault;
    std::string hud_fault;
    std::string room_fault;
    std::string props_fault;
    std::string scene_fault;

    bm::Status ran = bm::run_window(config, [&](const bm::FrameInput& input, bm::GlGfx& gfx) {
        // After the picture of the stand-in match: a broken save dropped in frame 3 shows the
        // toast and keeps the match; a good one dropped in frame 5 is loaded. Each is read off the
        // frame's thread and applied in the frame after the read has finished.
        bm::FrameInput in = input;
        if (frames == 2) in.dropped.push_back({std::string("broken.bmsave"), std::string("{\"format\":")});
        if (frames == 4) in.dropped.push_back({std::string("good.bmsave"), small_save()});
        bm::run_frame(state, in, gfx);
        if (frames == 2 || frames == 4) bm::wait_save_reading(state.save_reading);
        if (!state.stop_message.empty()) return bm::FrameReply{false, false};
        if (frames + 1 == picture_frame) {
            if (state.game.gold == 4321.0f) drop_fault = "no stand-in match is held";
            picture = gfx.read_window_pixels();
        }
        // The text ends after its first key: no JSON text, told with where it stops (at its last character).
        const std::string broken_told =
            bm::tr("save.err_invalid") + " " + bm::tr_args("file.not_json", {"1", "10"});
        if (frames == 3 && (!state.toasts.text || *state.toasts.text != broken_told || state.game.gold == 4321.0f))
            drop_fault = "a broken save did not show its toast: " + state.toasts.text.value_or("none");
        if (frames == 5 && (state.game.gold != 4321.0f || state.toasts.text))
            drop_fault = "a dropped save was not loaded";
        yielded_every_frame = yielded_every_frame && state.waiting;
        if (++frames < frames_to_run) return bm::FrameReply{};
        scene_fault = check_scene_frame(gfx, input, state);
        presentation_fault = check_pixel_presentation(gfx, input, state.materials.opaque);
        drawing_fault = check_drawing_layer(gfx);
        if (drawing_fault.empty()) drawing_fault = check_batched_shapes(gfx);
        if (drawing_fault.empty()) drawing_fault = bm::check_gl_state(gfx);
        atlas_fault = check_world_atlas(gfx, state.world_atlas);
        if (drawing_fault.empty()) material_fault = check_materials(gfx, state.materials);
        text_fault = check_text_drawing(gfx, 1.0f);
        hud_fault = check_hud_drawing(gfx, state.font, state.world_atlas);
        room_fault = check_room_scene(gfx, input, state);
        props_fault = check_props_scene(gfx, input, state);
        return bm::FrameReply{false, false};
    });
    if (!ran) {
        std::printf("smoke test failed: the window did not open: %s\n", ran.error().c_str());
        return 1;
    }
    if (!state.stop_message.empty()) {
        std::printf("smoke test failed: the start-up stopped: %s\n", state.stop_message.c_str());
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
    if (picture.width == 0 || colours < least_match_colours) {
        std::printf("smoke test failed: the match does not show (%zu colours)\n", colours);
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
    if (!atlas_fault.empty()) {
        std::printf("smoke test failed: world atlas: %s\n", atlas_fault.c_str());
        return 1;
    }
    if (!material_fault.empty()) {
        std::printf("smoke test failed: materials: %s\n", material_fault.c_str());
        return 1;
    }
    if (!presentation_fault.empty()) {
        std::printf("smoke test failed: pixel presentation: %s\n", presentation_fault.c_str());
        return 1;
    }
    if (!text_fault.empty()) {
        std::printf("smoke test failed: text: %s\n", text_fault.c_str());
        return 1;
    }
    if (!room_fault.empty()) {
        std::printf("smoke test failed: rooms: %s\n", room_fault.c_str());
        return 1;
    }
    if (!props_fault.empty()) {
        std::printf("smoke test failed: props: %s\n", props_fault.c_str());
        return 1;
    }
    if (!hud_fault.empty()) {
        std::printf("smoke test failed: hud: %s\n", hud_fault.c_str());
        return 1;
    }
    if (!scene_fault.empty()) {
        std::printf("smoke test failed: scene frame: %s\n", scene_fault.c_str());
        return 1;
    }
    std::printf("6 passed, 0 failed\n");
    return 0;
}
