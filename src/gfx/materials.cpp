// materials: the GLSL ES 1.00 texts of the three 3D materials and their pipelines.
#include "gfx/materials.h"

#include <string>
#include <utility>

namespace bm {

namespace {

// Colour alpha bytes 97..191 mark river surfaces (97..127 lava, 128..191 water); they swell here
// and flow in the fragment stage. The flow direction arrives in the normal's x and z.
// The position is invariant: the unit figures' depth pass and their lit pass are two programs
// made from this text that must give the same depth for the depth test EQUAL. Without it a
// compiler may optimise each program's position differently (the depth pass leaves `world`
// unused), and the figures would speckle with what lies behind them.
const char* lit_vertex_text = R"(#version 100
invariant gl_Position;
attribute vec3 position;
attribute vec2 texcoord;
attribute vec4 color0;
attribute vec4 normal;
uniform mat4 Model;
uniform mat4 Projection;
uniform highp float Time;
varying highp vec3 world;
varying mediump vec3 nrm;
varying lowp vec4 color;
varying lowp vec2 uv;
void main() {
    highp vec4 w = Model * vec4(position, 1.0);
    float a = color0.a;
    if (a > 96.0 && a < 192.0) {
        bool lava = a < 128.0;
        float sp = lava ? 0.8 : 1.6;
        float amp = lava ? 0.04 : 0.05;
        w.y += amp * (0.6 * sin(1.3 * w.x + 0.4 * w.z + Time * sp)
                    + 0.4 * sin(1.9 * w.z - 0.5 * w.x - 1.3 * Time * sp));
    }
    world = w.xyz;
    nrm = normal.xyz;
    color = color0 / 255.0;
    uv = texcoord;
    gl_Position = Projection * w;
}
)";

// Positions and light reach are in world units up to the map's size, so they stay highp.
//
// A software renderer that keeps mediump values in half precision (Mesa's llvmpipe) runs a
// comparison, a min or a square root of half-precision values lane by lane, at many times the
// cost of the same step in full precision. Those steps are taken here in full precision on the
// same half-precision values, which gives exactly the same results; every rounding to half
// precision stays where the formulas have it. `below_map` never holds (no point of the map lies
// that far below it): what is chosen under it keeps the compiler from merging a rounding to half
// precision with the full-precision step beside it, which would move pixels.
const char* lit_fragment_start = R"(#version 100
precision mediump float;
uniform sampler2D Texture;
uniform highp float Time;
uniform highp vec4 LightPos[24];
uniform vec4 LightCol[24];
uniform float LightCount;
uniform vec2 AtlasSize;
varying highp vec3 world;
varying mediump vec3 nrm;
varying lowp vec4 color;
varying lowp vec2 uv;
void main() {
    vec4 vc = color;
    highp vec3 p = world;
    bool below_map = p.y < -1.0e30;
    bool liquid = vc.a > 0.38 && vc.a < 0.75;
    bool lava = liquid && vc.a < 0.5;
    vec2 t = uv;
    float wave = 0.0;
    if (liquid) {
        vec2 dir = nrm.xz / max(length(nrm.xz), 0.001);
        float speed = lava ? 0.16 : 0.32;
        float ts = lava ? 0.8 : 1.6;
        highp float ph1 = 1.3 * p.x + 0.4 * p.z + Time * ts;
        highp float ph2 = 1.9 * p.z - 0.5 * p.x - 1.3 * Time * ts;
        vec2 slope = vec2(0.6 * 1.3 * cos(ph1) - 0.4 * 0.5 * cos(ph2),
                          0.6 * 0.4 * cos(ph1) + 0.4 * 1.9 * cos(ph2));
        highp vec2 q = p.xz - dir * speed * Time + slope * (lava ? 0.05 : 0.07);
        vec2 cell = floor(t * AtlasSize / 16.0) * 16.0;
        t = (cell + fract(q) * 16.0) / AtlasSize;
        float ripple = sin(5.0 * p.x + 3.0 * p.z + 1.4 * Time * ts) * sin(4.0 * p.z - 2.0 * p.x + Time * ts);
        wave = 0.6 * (0.45 * slope.x + 0.35 * slope.y) + 0.4 * ripple;
    }
    vec4 tex = texture2D(Texture, t);
    highp float tex_alpha = tex.a;
    if (below_map) tex_alpha = p.x;
    if (tex_alpha < 0.5) discard;
)";

// See-through units leave out every other pixel in a checkerboard; only the figures' texts keep
// this. The window position is taken at high precision first: gl_FragCoord is medium precision,
// which a driver may keep as a half float, and a half float holds no x.5 from 1024 on, so the
// parity would come out wrong on every other column right of 1024 and row below it.
const char* see_through_text = R"(    highp float see_alpha = vc.a;
    highp vec2 window_pixel = gl_FragCoord.xy;
    highp float see_parity = mod(floor(window_pixel.x) + floor(window_pixel.y), 2.0);
    if (below_map) {
        see_alpha = p.x;
        see_parity = p.z;
    }
    if (see_alpha < 0.37 && see_parity < 1.0) discard;
)";

const char* lit_fragment_end = R"(    float nrm_length2 = dot(nrm, nrm);
    highp float nrm_length2_high = nrm_length2;
    float nrm_length = sqrt(nrm_length2_high);
    if (below_map) nrm_length = nrm_length2;
    highp float nrm_length_high = nrm_length;
    float nrm_inverse = 1.0 / nrm_length_high;
    if (below_map) nrm_inverse = nrm_length;
    vec3 n = liquid ? vec3(0.0, 1.0, 0.0) : nrm * nrm_inverse;
    vec3 light = vc.rgb;
    for (int i = 0; i < 24; i++) {
        if (float(i) >= LightCount) break;
        highp vec3 d = LightPos[i].xyz - p;
        highp float dist = length(d);
        float att = clamp(1.0 - dist / LightPos[i].w, 0.0, 1.0);
        att = att * att;
        float ndl = 0.8 * max(dot(n, d / max(dist, 0.001)), 0.0) + 0.2;
        light += LightCol[i].rgb * LightCol[i].a * att * ndl;
    }
    if (lava) {
        light = max(light, vec3(1.9, 1.65, 1.45)) * (1.0 + 0.18 * wave);
    } else if (liquid) {
        light = light * (1.0 + 0.28 * wave);
    }
    float cap = lava ? 2.4 : 1.9;
    highp vec3 uncapped = light;
    highp float cap_high = cap;
    vec3 capped = min(uncapped, vec3(cap_high));
    gl_FragColor = vec4(tex.rgb * capped, 1.0);
}
)";

const char* glow_vertex_text = R"(#version 100
attribute vec3 position;
attribute vec2 texcoord;
attribute vec4 color0;
attribute vec4 normal;
uniform mat4 Model;
uniform mat4 Projection;
varying lowp vec4 color;
varying lowp vec2 uv;
void main() {
    gl_Position = Projection * (Model * vec4(position, 1.0));
    color = color0 / 255.0;
    uv = texcoord;
}
)";

const char* glow_fragment_text = R"(#version 100
precision mediump float;
uniform sampler2D Texture;
varying lowp vec4 color;
varying lowp vec2 uv;
void main() {
    gl_FragColor = color * texture2D(Texture, uv);
}
)";

const char* opaque_vertex_text = R"(#version 100
attribute vec3 position;
attribute vec2 texcoord;
attribute vec4 color0;
uniform mat4 Model;
uniform mat4 Projection;
varying lowp vec4 color;
varying lowp vec2 uv;
void main() {
    gl_Position = Projection * (Model * vec4(position, 1.0));
    color = color0 / 255.0;
    uv = texcoord;
}
)";

const char* opaque_fragment_text = R"(#version 100
precision mediump float;
uniform sampler2D Texture;
varying lowp vec4 color;
varying lowp vec2 uv;
void main() {
    gl_FragColor = vec4(color.rgb * texture2D(Texture, uv).rgb, 1.0);
}
)";

MaterialDesc lit_desc() {
    MaterialDesc desc;
    desc.vertex = lit_vertex_text;
    desc.fragment = std::string(lit_fragment_start) + see_through_text + lit_fragment_end;
    desc.uniforms = {{"LightPos", UniformType::Vec4Array, max_scene_lights},
                     {"LightCol", UniformType::Vec4Array, max_scene_lights},
                     {"LightCount", UniformType::Float, 1},
                     {"Time", UniformType::Float, 1},
                     {"AtlasSize", UniformType::Vec2, 1}};
    desc.pipeline = {true, true, false};
    return desc;
}

// The lit texts without the rivers' work, for what never shows a river: the unit figures and
// the meshes whose every vertex alpha is at least 192. A choice under `below_map` stays in the
// rivers' place: it keeps the texture read on the path the full material's takes (the texture
// coordinate rounded to half precision), for a software renderer rounds a read straight from the
// interpolated coordinate another way, which would move a few pixels to the next texel. It reads
// no uniform: every uniform read costs such a renderer a load for each pixel. Time is never set
// on these materials.
MaterialDesc lit_figure_desc() {
    MaterialDesc desc = lit_desc();
    // No vertex of theirs has a river's alpha, so the vertex stage's swell goes as well.
    const std::string swell_start = "    float a = color0.a;\n";
    const std::string swell_end = "                    + 0.4 * sin(1.9 * w.z - 0.5 * w.x - 1.3 * Time * sp));\n    }\n";
    const size_t swell = desc.vertex.find(swell_start);
    const size_t swell_last = desc.vertex.find(swell_end);
    if (swell != std::string::npos && swell_last != std::string::npos)
        desc.vertex.erase(swell, swell_last + swell_end.size() - swell);
    std::string& text = desc.fragment;
    const std::string flags = "    bool liquid = vc.a > 0.38 && vc.a < 0.75;\n    bool lava = liquid && vc.a < 0.5;\n";
    const size_t flags_at = text.find(flags);
    if (flags_at != std::string::npos)
        text.replace(flags_at, flags.size(), "    bool liquid = false;\n    bool lava = false;\n");
    const size_t rivers = text.find("    if (liquid) {\n");
    const std::string rivers_end = "        wave = 0.6 * (0.45 * slope.x + 0.35 * slope.y) + 0.4 * ripple;\n    }\n";
    const size_t rivers_last = text.find(rivers_end);
    if (rivers != std::string::npos && rivers_last != std::string::npos)
        text.replace(rivers, rivers_last + rivers_end.size() - rivers,
                     "    if (below_map) {\n        t = t + p.xz;\n    }\n");
    return desc;
}

// The solid meshes have nothing see-through either: the checkerboard's test goes too.
MaterialDesc lit_solid_desc() {
    MaterialDesc desc = lit_figure_desc();
    const std::string see_through = see_through_text;
    const size_t at = desc.fragment.find(see_through);
    if (at != std::string::npos) desc.fragment.erase(at, see_through.size());
    return desc;
}

// The lit fragment text with its light loop written out for exactly `lights` lights: the same sums
// in the same order, each light's terms at a fixed index.
MaterialDesc with_lights_written_out(MaterialDesc desc, uint32_t lights) {
    std::string& text = desc.fragment;
    const std::string head = "    for (int i = 0; i < 24; i++) {\n        if (float(i) >= LightCount) break;\n";
    const size_t start = text.find(head);
    const size_t end = start == std::string::npos ? start : text.find("\n    }\n", start);
    if (end == std::string::npos) return desc;  // never: the loop is part of the text above
    const std::string body = text.substr(start + head.size(), end + 1 - (start + head.size()));
    std::string sums;
    for (uint32_t k = 0; k < lights; ++k) {
        std::string one = body;
        for (size_t at = one.find("[i]"); at != std::string::npos; at = one.find("[i]", at))
            one.replace(at, 3, "[" + std::to_string(k) + "]");
        sums += "    {\n" + one + "    }\n";
    }
    text.replace(start, end + 7 - start, sums);
    return desc;
}

// The figures' first pass: their depth only, where the lit figure text would draw.
MaterialDesc figure_depth_desc() {
    MaterialDesc desc = with_lights_written_out(lit_figure_desc(), 0);
    desc.pipeline.colour_write = false;
    return desc;
}

MaterialDesc glow_desc() {
    // Glow geometry is see-through, so it must not hide what lies behind it when drawn first.
    MaterialDesc desc;
    desc.vertex = glow_vertex_text;
    desc.fragment = glow_fragment_text;
    desc.pipeline = {true, false, true};
    return desc;
}

MaterialDesc opaque_desc() {
    MaterialDesc desc;
    desc.vertex = opaque_vertex_text;
    desc.fragment = opaque_fragment_text;
    desc.pipeline = {false, false, false};
    return desc;
}

Result<MaterialId> build_one(Gfx& gfx, const MaterialDesc& desc, const char* name) {
    Result<MaterialId> made = gfx.make_material(desc);
    if (!made) return Error{std::string(name) + ": " + made.error()};
    return made;
}

}  // namespace

Result<Materials> build_materials(Gfx& gfx) {
    Materials materials;
    Result<MaterialId> lit = build_one(gfx, lit_desc(), "lit material");
    if (!lit) return lit.take_error();
    materials.lit = *lit;
    Result<MaterialId> glow = build_one(gfx, glow_desc(), "glow material");
    if (!glow) return glow.take_error();
    materials.glow = *glow;
    Result<MaterialId> opaque = build_one(gfx, opaque_desc(), "opaque material");
    if (!opaque) return opaque.take_error();
    materials.opaque = *opaque;
    // The copies below draw what lit draws with less work. A screen before the match needs few
    // of them, and each costs the software renderer's memory: they are built when first drawn
    // with, or all before the first frame of play.
    for (bool solid : {true, false}) {
        for (size_t k = 0; k < light_steps.size(); ++k) {
            MaterialDesc desc =
                with_lights_written_out(solid ? lit_solid_desc() : lit_figure_desc(), light_steps[k]);
            if (!solid) {
                // Drawn after figure_depth, where the depth is already there.
                desc.pipeline.depth_write = false;
                desc.pipeline.depth_equal = true;
            }
            desc.built_when_first_used = true;
            Result<MaterialId> made = build_one(gfx, desc, "lit material");
            if (!made) return made.take_error();
            (solid ? materials.lit_solid_steps : materials.lit_figure_steps)[k] = *made;
        }
    }
    MaterialDesc depth_desc = figure_depth_desc();
    depth_desc.built_when_first_used = true;
    Result<MaterialId> figure_depth = build_one(gfx, depth_desc, "lit material");
    if (!figure_depth) return figure_depth.take_error();
    materials.figure_depth = *figure_depth;
    return materials;
}

size_t light_step_index(size_t count, LightStepSet set) {
    if (set == LightStepSet::Coarse) {
        for (size_t k : coarse_light_steps)
            if (light_steps[k] >= count) return k;
        return light_steps.size() - 1;
    }
    for (size_t k = 0; k < light_steps.size(); ++k)
        if (light_steps[k] >= count) return k;
    return light_steps.size() - 1;
}

}  // namespace bm
