// material_checks: small quads drawn with the lit, glow and opaque materials and a kept mesh
// beyond the draw batch, each in its own 8 x 8-pixel cell of a 64 x 64 target, read back once;
// then the see-through checkerboard far out in a large target, and the lit materials written out
// per light step against the looping one.
#include "material_checks.h"

#include "scene/lights.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace bm {

namespace {

constexpr int target_size = 64;
constexpr Color background{0, 0, 200, 0};

// World units equal target pixels: x to the right, y up, the eye on +z looking down -z.
Camera3D flat_camera(RenderTargetId target) {
    Camera3D cam;
    cam.eye = {0.0f, 0.0f, 10.0f};
    cam.target = {0.0f, 0.0f, 0.0f};
    cam.projection = Projection::Orthographic;
    cam.view_height = static_cast<float>(target_size);
    cam.aspect = 1.0f;
    cam.near_plane = 1.0f;
    cam.far_plane = 200.0f;
    cam.target_surface = target;
    return cam;
}

// The 6 x 6-pixel square inside cell (i, j), at depth z, facing the eye.
MeshData cell_quad(int i, int j, float z, std::array<uint8_t, 4> colour, Vec4 normal = {0.0f, 0.0f, 1.0f, 0.0f}) {
    float x0 = -32.0f + 8.0f * static_cast<float>(i) + 1.0f;
    float y1 = 32.0f - 8.0f * static_cast<float>(j) - 1.0f;
    MeshData mesh;
    const Vec3 corners[4] = {{x0, y1, z}, {x0 + 6.0f, y1, z}, {x0 + 6.0f, y1 - 6.0f, z}, {x0, y1 - 6.0f, z}};
    const Vec2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int k = 0; k < 4; ++k) mesh.vertices.push_back({corners[k], uvs[k], colour, normal});
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

Vec3 cell_centre(int i, int j) {
    return {-32.0f + 8.0f * static_cast<float>(i) + 4.0f, 32.0f - 8.0f * static_cast<float>(j) - 4.0f, 0.0f};
}

void set_lights(GlGfx& gfx, MaterialId lit, std::initializer_list<std::pair<Vec4, Vec4>> lights) {
    std::array<Vec4, max_scene_lights> positions{}, colours{};
    size_t n = 0;
    for (const auto& [position, colour] : lights) {
        positions[n] = position;
        colours[n] = colour;
        ++n;
    }
    gfx.set_uniform_vec4_array(lit, "LightPos", positions);
    gfx.set_uniform_vec4_array(lit, "LightCol", colours);
    gfx.set_uniform_float(lit, "LightCount", static_cast<float>(n));
}

TextureId solid_texture(GlGfx& gfx, Color colour) {
    Image image = make_image(16, 16);
    for (uint16_t y = 0; y < 16; ++y)
        for (uint16_t x = 0; x < 16; ++x) set_pixel(image, x, y, colour);
    return gfx.make_texture(image);
}

// A mesh of 49,152 vertices, more than a draw batch holds: every quad but the last is empty,
// and the last, whose indices lie above 49,000, fills cell (i, j).
MeshData chunk_sized_mesh(int i, int j) {
    MeshData mesh;
    constexpr size_t quads = 49152 / 4;
    mesh.vertices.reserve(quads * 4);
    mesh.indices.reserve(quads * 6);
    for (size_t q = 0; q < quads; ++q) {
        MeshData quad = cell_quad(i, j, 0.0f, {255, 0, 255, 255});
        if (q + 1 < quads)
            for (MeshVertex& v : quad.vertices) v.position = quad.vertices[0].position;
        uint16_t base = static_cast<uint16_t>(mesh.vertices.size());
        mesh.vertices.insert(mesh.vertices.end(), quad.vertices.begin(), quad.vertices.end());
        for (uint16_t k : quad.indices) mesh.indices.push_back(static_cast<uint16_t>(base + k));
    }
    return mesh;
}

struct Cell {
    const Image& image;
    int i = 0;
    int j = 0;

    Color at(int x, int y) const { return pixel_at(image, 8 * i + 1 + x, 8 * j + 1 + y); }
    Color centre() const { return at(3, 3); }
    // Pixels of the 6 x 6 square that differ from the background.
    int drawn() const {
        int n = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) n += at(x, y) == background ? 0 : 1;
        return n;
    }
};

// With BM_MATERIAL_PICTURE set, the target is kept there as a PPM for a person to look at.
void keep_picture(const Image& image) {
    const char* path = std::getenv("BM_MATERIAL_PICTURE");
    if (path == nullptr || *path == '\0') return;
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return;
    std::fprintf(file, "P6\n%u %u\n255\n", image.width, image.height);
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) std::fwrite(&image.pixels[i], 1, 3, file);
    std::fclose(file);
}

std::string describe(Color c) {
    char text[48];
    std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
    return text;
}

// Each light step drawn three times, one row each: the looping lit material, the written-out
// solid one and the written-out figure one, with the same lights on a tilted square. Each step's
// squares must match to the bit, and a step with lights must differ from one without.
std::string check_written_out_lights(GlGfx& gfx, const Materials& materials) {
    constexpr size_t steps = light_steps.size();
    const int width = 8 * static_cast<int>(steps), height = 24;
    RenderTargetId target = gfx.make_render_target(width, height, DepthBuffer::Depth24);
    Camera3D camera = flat_camera(target);
    camera.eye = {static_cast<float>(width) / 2.0f, static_cast<float>(-height) / 2.0f, 10.0f};
    camera.target = {camera.eye.x, camera.eye.y, 0.0f};
    camera.view_height = static_cast<float>(height);
    camera.aspect = static_cast<float>(width) / static_cast<float>(height);
    gfx.set_camera_3d(camera);
    gfx.clear(background);
    TextureId white = solid_texture(gfx, {255, 255, 255, 255});
    for (size_t k = 0; k < steps; ++k) {
        // Lights around the step's squares, each with its own colour, reach and height.
        LightUniforms lights;
        lights.count = static_cast<float>(light_steps[k]);
        for (size_t i = 0; i < light_steps[k]; ++i) {
            const float f = static_cast<float>(i);
            lights.positions[i] = {8.0f * static_cast<float>(k) + 4.0f + 3.0f * std::sin(f), -4.0f + 3.0f * std::cos(f),
                                   1.0f + 0.3f * f, 9.0f + 0.5f * f};
            lights.colours[i] = {0.2f + 0.03f * f, 0.5f - 0.02f * f, 0.1f + 0.01f * f, 0.3f};
        }
        const MaterialId drawn_with[3] = {materials.lit, materials.lit_solid_steps[k], materials.lit_figure_steps[k]};
        for (int row = 0; row < 3; ++row) {
            const MaterialId material = drawn_with[row];
            gfx.use_material(material);
            gfx.set_uniform_float(material, "Time", 0.0f);
            gfx.set_uniform_vec2(material, "AtlasSize", {16.0f, 16.0f});
            // The same lights around each row's square.
            LightUniforms placed = lights;
            for (size_t i = 0; i < light_steps[k]; ++i) placed.positions[i].y -= 8.0f * static_cast<float>(row);
            if (row == 0) upload_light_list(gfx, material, placed);
            else upload_light_step(gfx, material, placed, light_steps[k]);
            const float x0 = 8.0f * static_cast<float>(k) + 1.0f, y1 = -8.0f * static_cast<float>(row) - 1.0f;
            MeshData quad;
            quad.texture = white;
            const Vec3 corners[4] = {{x0, y1, 0.0f}, {x0 + 6.0f, y1, 0.5f}, {x0 + 6.0f, y1 - 6.0f, 1.0f}, {x0, y1 - 6.0f, 0.5f}};
            for (const Vec3& corner : corners)
                quad.vertices.push_back({corner, {0.5f, 0.5f}, {90, 80, 70, 255}, {0.3f, 0.4f, 0.87f, 0.0f}});
            quad.indices = {0, 1, 2, 0, 2, 3};
            if (row == 2) {
                // The figures' lit steps draw only where their depth is already there.
                gfx.use_material(materials.figure_depth);
                gfx.draw_mesh(quad);
                gfx.use_material(material);
            }
            gfx.draw_mesh(quad);
        }
    }
    gfx.use_material({});
    Image image = gfx.read_target_pixels(target);
    gfx.free_texture(white);
    gfx.free_render_target(target);
    gfx.set_default_camera();

    for (size_t k = 0; k < steps; ++k) {
        const int i = static_cast<int>(k);
        bool lit_up = false;
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x) {
                const Color looped = Cell{image, i, 0}.at(x, y);
                if (looped == background) return "the looping lit square of step " + std::to_string(k) + " has a hole";
                for (int row = 1; row < 3; ++row)
                    if (Color written = Cell{image, i, row}.at(x, y); written != looped)
                        return std::string(row == 1 ? "solid" : "figure") + " lights written out for " +
                               std::to_string(light_steps[k]) + " draw " + describe(written) + " where the loop draws " +
                               describe(looped);
                lit_up = lit_up || looped != Cell{image, 0, 0}.at(x, y);
            }
        }
        if (k > 0 && !lit_up) return "the lights of step " + std::to_string(k) + " add nothing";
    }
    return {};
}

// Two figures in cell (i, j): an opaque one at depth 0 and, drawn after it at `near_z`, one whose
// texture is solid on its left half and clear on its right, with the vertex alpha `alpha` (89: a
// see-through unit's checker). Drawn in one pass with the looping lit material, or as the unit
// figures are: every figure's depth with figure_depth, then each lit with the figure step
// without lights.
void draw_figure_pair(GlGfx& gfx, const Materials& materials, int i, int j, uint8_t alpha, float near_z,
                      TextureId half, bool two_pass) {
    MeshData back = cell_quad(i, j, 0.0f, {60, 200, 90, 255});
    MeshData front = cell_quad(i, j, near_z, {255, 255, 255, alpha});
    front.texture = half;
    if (two_pass) {
        gfx.use_material(materials.figure_depth);
        gfx.draw_mesh(back);
        gfx.draw_mesh(front);
        const MaterialId lit = materials.lit_figure_steps[0];
        gfx.use_material(lit);
        gfx.set_uniform_float(lit, "Time", 0.0f);
        gfx.set_uniform_vec2(lit, "AtlasSize", {16.0f, 16.0f});
        upload_light_step(gfx, lit, LightUniforms{}, 0);
    } else {
        gfx.use_material(materials.lit);
        set_lights(gfx, materials.lit, {});
    }
    gfx.draw_mesh(back);
    gfx.draw_mesh(front);
}

// The unit figures' two passes against one: overlapping figures, see-through ones and figures at
// one depth must come out the same to the bit, and the untextured glow and opaque draws (which
// skip the white texture's read) the same as those given a white texture.
std::string check_two_passes_and_plain_draws(GlGfx& gfx, const Materials& materials) {
    RenderTargetId target = gfx.make_render_target(target_size, target_size, DepthBuffer::Depth24);
    gfx.set_camera_3d(flat_camera(target));
    gfx.clear(background);
    Image half_image = make_image(16, 16);
    for (uint16_t y = 0; y < 16; ++y)
        for (uint16_t x = 0; x < 16; ++x) set_pixel(half_image, x, y, x < 8 ? Color{200, 120, 60, 255} : Color{});
    TextureId half = gfx.make_texture(half_image);
    TextureId white = solid_texture(gfx, {255, 255, 255, 255});
    TextureId brown = solid_texture(gfx, {100, 60, 40, 255});
    struct Pair {
        uint8_t alpha;
        float near_z;
    };
    const Pair pairs[3] = {{255, 1.0f}, {89, 1.0f}, {255, 0.0f}};
    for (int p = 0; p < 3; ++p)
        for (int pass = 0; pass < 2; ++pass)
            draw_figure_pair(gfx, materials, 2 * p + pass, 0, pairs[p].alpha, pairs[p].near_z, half, pass == 1);

    int column = 0;
    for (const MaterialId material : {materials.glow, materials.opaque}) {
        gfx.use_material(material);
        MeshData plain = cell_quad(column, 1, 0.0f, {200, 100, 50, 180});
        gfx.draw_mesh(plain);
        plain = cell_quad(column + 1, 1, 0.0f, {200, 100, 50, 180});
        plain.texture = white;
        gfx.draw_mesh(plain);
        plain = cell_quad(column + 2, 1, 0.0f, {200, 100, 50, 180});
        plain.texture = brown;
        gfx.draw_mesh(plain);
        column += 3;
    }
    gfx.use_material({});
    Image image = gfx.read_target_pixels(target);
    gfx.free_texture(half);
    gfx.free_texture(white);
    gfx.free_texture(brown);
    gfx.free_render_target(target);
    gfx.set_default_camera();

    const char* names[3] = {"overlapping figures", "a see-through figure", "figures at one depth"};
    for (int p = 0; p < 3; ++p) {
        const Cell one{image, 2 * p, 0}, two{image, 2 * p + 1, 0};
        // The front figure's left half and the back one through its clear right half both show.
        bool front_shows = false;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 3; ++x) front_shows = front_shows || one.at(x, y) != one.at(5, 3);
        if (!front_shows || one.at(5, 3) == background)
            return std::string(names[p]) + " in one pass do not show both figures";
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                if (two.at(x, y) != one.at(x, y))
                    return std::string(names[p]) + " in two passes draw " + describe(two.at(x, y)) +
                           " where one pass draws " + describe(one.at(x, y));
    }
    for (int m = 0; m < 2; ++m) {
        const char* name = m == 0 ? "glow" : "opaque";
        const Color untextured = Cell{image, 3 * m, 1}.centre();
        if (untextured == background) return std::string("an untextured ") + name + " square did not draw";
        if (Color textured = Cell{image, 3 * m + 1, 1}.centre(); textured != untextured)
            return std::string("an untextured ") + name + " square draws " + describe(untextured) +
                   " where a white texture draws " + describe(textured);
        if (Cell{image, 3 * m + 2, 1}.centre() == untextured)
            return std::string("a ") + name + " square ignores its texture";
    }
    return {};
}

// The see-through checkerboard far out in a large target: a strip across its whole width below
// row 1024 and one down its whole height right of column 1024, both past 2048 too, drawn with the
// looping lit material and as the unit figures are drawn (their depth, then the lit figure step).
// A pixel of a see-through unit is drawn exactly where its column plus its row is odd, at every
// position: a window position kept at medium precision, a half float on some drivers, loses the
// parity from 1024 on.
std::string check_far_checkerboard(GlGfx& gfx, const Materials& materials) {
    constexpr int side = 2080;
    constexpr int strip = 12;
    constexpr int strip_at = 1018;  // the strips run over 1024
    RenderTargetId target = gfx.make_render_target(side, side, DepthBuffer::Depth24);
    Camera3D camera = flat_camera(target);
    camera.eye = {side / 2.0f, -side / 2.0f, 10.0f};
    camera.target = {camera.eye.x, camera.eye.y, 0.0f};
    camera.view_height = static_cast<float>(side);
    gfx.set_camera_3d(camera);
    gfx.clear(background);
    // World x is the picture's column and -y its row. Each strip is split along its length: the
    // first half drawn with the looping material, the second as the figures are.
    struct Band {
        float x0, y0, x1, y1;
    };
    const Band bands[4] = {{0, strip_at, side / 2.0f, strip_at + strip},
                           {side / 2.0f, strip_at, side, strip_at + strip},
                           {strip_at, 0, strip_at + strip, side / 2.0f},
                           {strip_at, side / 2.0f, strip_at + strip, side}};
    const auto band_quad = [](const Band& b) {
        MeshData quad;
        const Vec3 corners[4] = {{b.x0, -b.y0, 0.0f}, {b.x1, -b.y0, 0.0f}, {b.x1, -b.y1, 0.0f}, {b.x0, -b.y1, 0.0f}};
        for (const Vec3& corner : corners)
            quad.vertices.push_back({corner, {0.5f, 0.5f}, {255, 255, 255, 89}, {0.0f, 0.0f, 1.0f, 0.0f}});
        quad.indices = {0, 1, 2, 0, 2, 3};
        return quad;
    };
    const MaterialId figure_lit = materials.lit_figure_steps[0];
    for (int b = 0; b < 4; ++b) {
        if (b % 2 == 0) {
            gfx.use_material(materials.lit);
            gfx.set_uniform_float(materials.lit, "Time", 0.0f);
            gfx.set_uniform_vec2(materials.lit, "AtlasSize", {16.0f, 16.0f});
            set_lights(gfx, materials.lit, {});
        } else {
            gfx.use_material(materials.figure_depth);
            gfx.draw_mesh(band_quad(bands[b]));
            gfx.use_material(figure_lit);
            upload_light_step(gfx, figure_lit, LightUniforms{}, 0);
        }
        gfx.draw_mesh(band_quad(bands[b]));
    }
    gfx.use_material({});
    Image image = gfx.read_target_pixels(target);
    gfx.free_render_target(target);
    gfx.set_default_camera();

    if (image.width != side || image.height != side) return "the large target was not read back";
    size_t wrong = 0;
    std::string first;
    const auto check = [&](int x, int y) {
        const bool drawn = pixel_at(image, x, y) != background;
        if (drawn == ((x + y) % 2 == 1)) return;
        if (wrong++ == 0)
            first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + (drawn ? "drawn" : "left out");
    };
    for (int y = strip_at; y < strip_at + strip; ++y)
        for (int x = 0; x < side; ++x) check(x, y);
    for (int y = 0; y < side; ++y)
        for (int x = strip_at; x < strip_at + strip; ++x)
            if (y < strip_at || y >= strip_at + strip) check(x, y);
    if (wrong == 0) return {};
    return "the see-through checkerboard is wrong at " + std::to_string(wrong) + " window pixels, the first " + first;
}

}  // namespace

std::string check_materials(GlGfx& gfx, const Materials& materials) {
    if (materials.lit.id == 0 || materials.glow.id == 0 || materials.opaque.id == 0)
        return "the start-up did not keep the three materials";
    RenderTargetId target = gfx.make_render_target(target_size, target_size, DepthBuffer::Depth24);
    gfx.set_camera_3d(flat_camera(target));
    gfx.clear(background);
    const MaterialId lit = materials.lit;
    gfx.set_uniform_float(lit, "Time", 0.0f);
    gfx.set_uniform_vec2(lit, "AtlasSize", {16.0f, 16.0f});
    TextureId brown = solid_texture(gfx, {100, 60, 40, 255});
    TextureId faint = solid_texture(gfx, {255, 255, 255, 100});

    gfx.use_material(lit);
    set_lights(gfx, lit, {});
    gfx.draw_mesh(cell_quad(0, 0, 0.0f, {255, 255, 255, 255}));  // plain: white
    gfx.draw_mesh(cell_quad(1, 0, 0.0f, {255, 255, 255, 89}));   // see-through: a checker
    gfx.draw_mesh(cell_quad(2, 0, 0.0f, {255, 255, 255, 95}));   // solid
    MeshData lava = cell_quad(3, 0, 0.0f, {0, 0, 0, 107}, {1.0f, 0.0f, 0.0f, 0.0f});
    lava.texture = brown;
    gfx.draw_mesh(lava);
    MeshData holes = cell_quad(4, 0, 0.0f, {255, 255, 255, 255});
    holes.texture = faint;
    gfx.draw_mesh(holes);

    // A light exactly its radius above the square's centre adds nothing; a wider one does.
    Vec3 c = cell_centre(0, 1);
    set_lights(gfx, lit, {{{c.x, c.y, 5.0f, 5.0f}, {1.0f, 1.0f, 1.0f, 1.0f}}});
    gfx.draw_mesh(cell_quad(0, 1, 0.0f, {0, 0, 0, 255}));
    c = cell_centre(1, 1);
    set_lights(gfx, lit, {{{c.x, c.y, 5.0f, 10.0f}, {1.0f, 1.0f, 1.0f, 1.0f}}});
    gfx.draw_mesh(cell_quad(1, 1, 0.0f, {0, 0, 0, 255}));
    set_lights(gfx, lit, {});

    // The near glow square first, the far one after: the far one must still show.
    gfx.use_material(materials.glow);
    gfx.draw_mesh(cell_quad(2, 1, 2.0f, {255, 0, 0, 255}));
    gfx.draw_mesh(cell_quad(2, 1, -2.0f, {0, 255, 0, 255}));

    // The opaque square behind a lit one still shows, and writes alpha 1 from alpha 0.
    gfx.use_material(lit);
    gfx.draw_mesh(cell_quad(3, 1, 2.0f, {255, 255, 255, 255}));
    gfx.use_material(materials.opaque);
    gfx.draw_mesh(cell_quad(3, 1, -2.0f, {0, 255, 0, 0}));

    // A kept mesh beyond the draw batch, drawn by handle after its copy is gone.
    gfx.use_material(lit);
    KeptMeshId kept;
    {
        MeshData big = chunk_sized_mesh(4, 1);
        kept = gfx.upload_mesh(big);
    }
    gfx.draw_kept_mesh(kept);
    // Two squares kept in one mesh, only the second's run of indices drawn (and a run past the
    // end, which draws nothing).
    KeptMeshId pair;
    {
        MeshData two = cell_quad(5, 1, 0.0f, {255, 255, 0, 255});
        MeshData second = cell_quad(6, 1, 0.0f, {0, 255, 255, 255});
        for (uint16_t k : second.indices) two.indices.push_back(static_cast<uint16_t>(k + 4));
        two.vertices.insert(two.vertices.end(), second.vertices.begin(), second.vertices.end());
        pair = gfx.upload_mesh(two);
    }
    gfx.draw_kept_mesh_range(pair, 6, 6);
    gfx.draw_kept_mesh_range(pair, 12, 6);
    gfx.use_material({});

    Image image = gfx.read_target_pixels(target);
    keep_picture(image);
    gfx.free_mesh(kept);
    gfx.free_mesh(pair);
    gfx.free_texture(brown);
    gfx.free_texture(faint);
    gfx.free_render_target(target);
    gfx.set_default_camera();

    const Color white{255, 255, 255, 255};
    if (kept.id == 0) return "a chunk-sized mesh got no handle";
    if (Cell{image, 0, 0}.centre() != white)
        return "lit, no lights, white: " + describe(Cell{image, 0, 0}.centre());
    if (int n = Cell{image, 1, 0}.drawn(); n != 18)
        return "alpha 89 should leave half the pixels, drew " + std::to_string(n);
    if (Cell{image, 1, 0}.at(0, 0) == Cell{image, 1, 0}.at(1, 0))
        return "alpha 89 should leave a checker";
    if (int n = Cell{image, 2, 0}.drawn(); n != 36) return "alpha 95 should draw fully, drew " + std::to_string(n);
    if (Color lava_pixel = Cell{image, 3, 0}.centre(); lava_pixel.r < 150)
        return "black lava should glow at 1.5 x its texture: " + describe(lava_pixel);
    if (int n = Cell{image, 4, 0}.drawn(); n != 0) return "texels below alpha 0.5 should be discarded";
    if (Color edge = Cell{image, 0, 1}.centre(); edge != Color{0, 0, 0, 255})
        return "a light at its radius should add nothing: " + describe(edge);
    if (Color inside = Cell{image, 1, 1}.centre(); inside.r < 20 || inside.r != inside.g)
        return "a light within its radius should show: " + describe(inside);
    if (Color glow = Cell{image, 2, 1}.centre(); glow != Color{0, 255, 0, 255})
        return "the glow material should not write depth: " + describe(glow);
    if (Color opaque = Cell{image, 3, 1}.centre(); opaque != Color{0, 255, 0, 255})
        return "the opaque material should ignore depth and write alpha 1: " + describe(opaque);
    if (Color big = Cell{image, 4, 1}.centre(); big != Color{255, 0, 255, 255})
        return "the kept mesh beyond the batch did not draw: " + describe(big);
    if (int n = Cell{image, 5, 1}.drawn(); n != 0) return "a kept mesh's first square was drawn outside its range";
    if (Color second = Cell{image, 6, 1}.centre(); second != Color{0, 255, 255, 255})
        return "a kept mesh's run of indices did not draw: " + describe(second);
    if (std::string fault = check_two_passes_and_plain_draws(gfx, materials); !fault.empty()) return fault;
    if (std::string fault = check_far_checkerboard(gfx, materials); !fault.empty()) return fault;
    return check_written_out_lights(gfx, materials);
}

}  // namespace bm
