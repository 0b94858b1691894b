// gl_state_check: what the drawing layer sends to GL, counted, against the picture it draws.
#include "gl_state_check.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "gfx/shapes.h"
#include "test_shaders.h"

namespace bm {

namespace {

bool near(Color c, Color want) {
    return std::abs(c.r - want.r) < 8 && std::abs(c.g - want.g) < 8 && std::abs(c.b - want.b) < 8;
}

std::string colour_text(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

MaterialDesc tinted_desc(const char* fragment_body) {
    MaterialDesc desc;
    desc.vertex = coloured_vertex_text;
    desc.fragment = std::string(R"(#version 100
precision mediump float;
varying lowp vec4 color;
uniform sampler2D Texture;
uniform float Gain;
void main() {
)") + fragment_body + "\n}\n";
    desc.uniforms = {{"Gain", UniformType::Float, 1}};
    return desc;
}

// A frame of the check: the target cleared, a strip of three squares in the stream batch.
void draw_strip(GlGfx& gfx, RenderTargetId target) {
    gfx.start_frame();
    gfx.set_camera_2d({{0, 0, 64, 64}, target});
    gfx.clear({0, 0, 0, 255});
    gfx.draw_rect({0, 0, 16, 16}, {255, 0, 0, 255});
    gfx.draw_rect({16, 0, 16, 16}, {0, 255, 0, 255});
    gfx.draw_rect({32, 0, 16, 16}, {0, 0, 255, 255});
    gfx.flush();
}

}  // namespace

std::string check_gl_state(GlGfx& gfx) {
    const RenderTargetId target = gfx.make_render_target(64, 64, DepthBuffer::Depth24);
    std::string fault;

    // The same frame twice: the second uploads no geometry and sets nothing the first left set.
    draw_strip(gfx, target);
    gfx.reset_gl_counts();
    draw_strip(gfx, target);
    const GlCounts again = gfx.gl_counts();
    Image shown = gfx.read_target_pixels(target);
    if (again.draws != 1) fault = "the strip took " + std::to_string(again.draws) + " draws";
    else if (again.bytes_uploaded != 0)
        fault = "a frame drawn again uploaded " + std::to_string(again.bytes_uploaded) + " bytes";
    else if (again.framebuffer_binds + again.viewports + again.attribute_pointers + again.matrix_uploads +
                 again.program_switches + again.texture_binds != 0)
        fault = "a frame drawn again set state that had not changed";
    else if (!near(pixel_at(shown, 24, 8), {0, 255, 0, 255}))
        fault = "the strip drawn again shows " + colour_text(pixel_at(shown, 24, 8)) + " for green";

    // More streamed draws in a frame than kept slots, under the recorded path: every square shows
    // its own colour, and a square that changed in the next frame shows the new one, before the
    // last kept slot and past it.
    if (fault.empty()) {
        constexpr int squares = 1100;
        const auto draw_squares = [&](int changed) {
            gfx.start_frame();
            gfx.begin_recorded_frame();
            gfx.set_camera_2d({{0, 0, 64, 64}, target});
            gfx.clear({0, 0, 0, 255});
            for (int i = 0; i < squares; ++i) {
                const uint8_t red = i == changed ? 255 : static_cast<uint8_t>(i % 200);
                gfx.draw_rect({static_cast<float>(i % 64), static_cast<float>(i / 64), 1, 1}, {red, 60, 90, 255});
                gfx.flush();  // each square a draw of its own
            }
            gfx.finish_recorded_frame();
            return gfx.read_target_pixels(target);
        };
        draw_squares(-1);
        for (int changed : {5, 1090}) {
            shown = draw_squares(changed);
            for (int i : {5, 6, 1000, 1090, 1099}) {
                const Color want{static_cast<uint8_t>(i == changed ? 255 : i % 200), 60, 90, 255};
                if (fault.empty() && !near(pixel_at(shown, i % 64, i / 64), want))
                    fault = "streamed square " + std::to_string(i) + " of " + std::to_string(squares) + " shows " +
                            colour_text(pixel_at(shown, i % 64, i / 64)) + " for " + colour_text(want) +
                            " after square " + std::to_string(changed) + " changed";
            }
        }
        gfx.forget_shown_frame();
    }

    // A kept mesh of two squares given indices that draw only the second, then both again.
    if (fault.empty()) {
        MeshData two;
        append_plane(two, {8.0f, 40.0f, 0.0f}, {8.0f, 8.0f}, {255, 255, 0, 255});
        append_plane(two, {40.0f, 40.0f, 0.0f}, {8.0f, 8.0f}, {0, 255, 255, 255});
        for (MeshVertex& v : two.vertices) v.position = {v.position.x, v.position.z + 40.0f, 0.0f};
        const KeptMeshId mesh = gfx.upload_mesh(two);
        std::vector<uint16_t> second(two.indices.begin() + 6, two.indices.end());
        gfx.set_camera_2d({{0, 0, 64, 64}, target});
        gfx.clear({0, 0, 0, 255});
        gfx.update_mesh_indices(mesh, second);
        gfx.draw_kept_mesh(mesh);
        shown = gfx.read_target_pixels(target);
        if (!near(pixel_at(shown, 8, 40), {0, 0, 0, 255}) || !near(pixel_at(shown, 40, 40), {0, 255, 255, 255}))
            fault = "a kept mesh given the second square's indices shows " + colour_text(pixel_at(shown, 8, 40)) +
                    " and " + colour_text(pixel_at(shown, 40, 40));
        std::vector<uint16_t> swapped(second);
        swapped.insert(swapped.end(), two.indices.begin(), two.indices.begin() + 6);
        gfx.update_mesh_indices(mesh, swapped);
        gfx.draw_kept_mesh_range(mesh, 6, 6);  // now the first square
        shown = gfx.read_target_pixels(target);
        if (fault.empty() && !near(pixel_at(shown, 8, 40), {255, 255, 0, 255}))
            fault = "a run of re-arranged indices shows " + colour_text(pixel_at(shown, 8, 40)) + " for yellow";
        gfx.free_mesh(mesh);
    }

    // A material is linked when it is made, so that no draw waits for it; a second material of
    // the same texts shares its program. The uniform given before the first draw arrives, and
    // values set back and forth all arrive, whichever of the two materials sets them.
    if (fault.empty()) {
        const uint64_t linked = gfx.gl_counts().programs_linked;
        Result<MaterialId> gained = gfx.make_material(tinted_desc("gl_FragColor = vec4(color.rgb * Gain, 1.0);"));
        if (!gained) return "a material with a uniform: " + gained.error();
        if (gfx.gl_counts().programs_linked != linked + 1) fault = "a material was not linked when made";
        MaterialDesc twin_desc = tinted_desc("gl_FragColor = vec4(color.rgb * Gain, 1.0);");
        twin_desc.pipeline.blend = true;
        Result<MaterialId> twin = gfx.make_material(twin_desc);
        if (!twin) return "a second material of the same texts: " + twin.error();
        if (fault.empty() && gfx.gl_counts().programs_linked != linked + 1)
            fault = "a second material of the same texts linked a program of its own";
        gfx.set_uniform_float(*gained, "Gain", 0.25f);
        gfx.flush();
        gfx.set_camera_2d({{0, 0, 64, 64}, target});
        gfx.clear({0, 0, 0, 255});
        gfx.set_uniform_float(*gained, "Gain", 0.5f);
        gfx.use_material(*gained);
        gfx.draw_rect({0, 0, 16, 16}, {254, 254, 254, 255});
        gfx.set_uniform_float(*twin, "Gain", 1.0f);
        gfx.draw_rect({16, 0, 16, 16}, {254, 254, 254, 255});
        gfx.set_uniform_float(*gained, "Gain", 0.5f);
        gfx.use_material(*twin);
        gfx.draw_rect({32, 0, 16, 16}, {254, 254, 254, 255});
        gfx.use_material({});
        shown = gfx.read_target_pixels(target);
        for (auto [x, want] : {std::pair<int, Color>{8, {127, 127, 127, 255}}, {24, {254, 254, 254, 255}},
                               {40, {127, 127, 127, 255}}})
            if (fault.empty() && !near(pixel_at(shown, x, 8), want))
                fault = "a uniform set back and forth shows " + colour_text(pixel_at(shown, x, 8)) + " for " +
                        colour_text(want);

        // A material that cannot compile is refused when made, with the compiler's message.
        Result<MaterialId> broken = gfx.make_material(tinted_desc("gl_FragColor = no_such_value;"));
        if (fault.empty() && broken) fault = "a material that cannot compile was made";
        if (fault.empty() && !broken && broken.error().rfind("fragment shader: ", 0) != 0)
            fault = "a material that cannot compile says \"" + broken.error() + "\"";
    }

    // A material made to be built later: neither making it nor a uniform's value links it;
    // build_material does, and the value given before arrives. One that cannot compile is made,
    // draws nothing, and build_material gives the compiler's message, every time it is asked.
    if (fault.empty()) {
        const uint64_t linked = gfx.gl_counts().programs_linked;
        MaterialDesc later_desc = tinted_desc("gl_FragColor = vec4(color.rgb * Gain * 0.5, 1.0);");
        later_desc.built_when_first_used = true;
        Result<MaterialId> later = gfx.make_material(later_desc);
        if (!later) return "a material made to be built later: " + later.error();
        gfx.set_uniform_float(*later, "Gain", 2.0f);
        gfx.flush();
        if (gfx.gl_counts().programs_linked != linked) fault = "a material made to be built later was linked";
        if (Status built = gfx.build_material(*later); fault.empty() && !built)
            fault = "build_material failed: " + built.error();
        if (fault.empty() && gfx.gl_counts().programs_linked != linked + 1)
            fault = "build_material did not link the material";
        MaterialDesc broken_desc = tinted_desc("gl_FragColor = no_such_value;");
        broken_desc.built_when_first_used = true;
        Result<MaterialId> broken = gfx.make_material(broken_desc);
        if (!broken) return "a material made to be built later failed when made: " + broken.error();
        gfx.set_camera_2d({{0, 0, 64, 64}, target});
        gfx.clear({0, 0, 0, 255});
        gfx.use_material(*later);
        gfx.draw_rect({0, 0, 16, 16}, {254, 254, 254, 255});
        gfx.use_material(*broken);
        gfx.draw_rect({16, 0, 16, 16}, {255, 255, 255, 255});
        gfx.use_material({});
        shown = gfx.read_target_pixels(target);
        if (fault.empty() && !near(pixel_at(shown, 8, 8), {254, 254, 254, 255}))
            fault = "a value given before the material was built shows " + colour_text(pixel_at(shown, 8, 8));
        if (fault.empty() && !near(pixel_at(shown, 24, 8), {0, 0, 0, 255}))
            fault = "a material that cannot compile drew " + colour_text(pixel_at(shown, 24, 8));
        for (int ask = 0; ask < 2 && fault.empty(); ++ask) {
            Status built = gfx.build_material(*broken);
            if (built) fault = "a material that cannot compile was built";
            else if (built.error().rfind("fragment shader: ", 0) != 0)
                fault = "building a material that cannot compile says \"" + built.error() + "\"";
        }
    }
    gfx.free_render_target(target);
    gfx.set_default_camera();
    return fault;
}

}  // namespace bm
