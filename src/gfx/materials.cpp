// materials: the GLSL ES 1.00 texts of the three 3D materials and their pipelines.
#include "gfx/materials.h"

#include <string>
#include <utility>

namespace bm {

namespace {

// Colour alpha bytes 97..191 mark river surfaces (97..127 lava, 128..191 water); they swell here
// and flow in the fragment stage. The flow direction arrives in the normal's x and z.
const char* lit_vertex_text = R"(#version 100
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
const char* lit_fragment_text = R"(#version 100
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
    if (tex.a < 0.5) discard;
    if (vc.a < 0.37 && mod(floor(gl_FragCoord.x) + floor(gl_FragCoord.y), 2.0) < 1.0) discard;
    vec3 n = liquid ? vec3(0.0, 1.0, 0.0) : normalize(nrm);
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
    gl_FragColor = vec4(tex.rgb * min(light, vec3(cap)), 1.0);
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
    gl_Position = Projection * Model * vec4(position, 1.0);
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
    gl_Position = Projection * Model * vec4(position, 1.0);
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
    desc.fragment = lit_fragment_text;
    desc.uniforms = {{"LightPos", UniformType::Vec4Array, max_scene_lights},
                     {"LightCol", UniformType::Vec4Array, max_scene_lights},
                     {"LightCount", UniformType::Float, 1},
                     {"Time", UniformType::Float, 1},
                     {"AtlasSize", UniformType::Vec2, 1}};
    desc.pipeline = {true, true, false};
    return desc;
}

// The same texts for meshes whose every vertex alpha is at least 192, whose interpolated alpha
// never falls into the rivers' or the see-through range: that work sits behind a test of a
// uniform that never holds, which the shader compiler turns into a real jump, so no pixel pays
// for it. (Removing the work outright lets the compiler sample the texture by another path,
// which moves a few pixels to the next texel.)
MaterialDesc lit_solid_desc() {
    MaterialDesc desc = lit_desc();
    std::string& text = desc.fragment;
    const auto replace = [&text](const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
    };
    replace("    bool liquid = vc.a > 0.38 && vc.a < 0.75;\n    bool lava = liquid && vc.a < 0.5;\n",
            "    bool liquid = false;\n    bool lava = false;\n");
    replace("    if (liquid) {\n",
            "    if (LightCount < 0.0) {\n    liquid = vc.a > 0.38 && vc.a < 0.75;\n    lava = liquid && vc.a < 0.5;\n"
            "    if (liquid) {\n");
    replace("        wave = 0.6 * (0.45 * slope.x + 0.35 * slope.y) + 0.4 * ripple;\n    }\n",
            "        wave = 0.6 * (0.45 * slope.x + 0.35 * slope.y) + 0.4 * ripple;\n    }\n    }\n");
    // Nothing of such a mesh is see-through: the checkerboard's test goes behind the same jump.
    const std::string see_through =
        "    if (vc.a < 0.37 && mod(floor(gl_FragCoord.x) + floor(gl_FragCoord.y), 2.0) < 1.0) discard;\n";
    replace(see_through, "    if (LightCount < 0.0) {\n" + see_through + "    }\n");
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
    Result<MaterialId> lit_solid = build_one(gfx, lit_solid_desc(), "lit material");
    if (!lit_solid) return lit_solid.take_error();
    materials.lit_solid = *lit_solid;
    return materials;
}

}  // namespace bm
