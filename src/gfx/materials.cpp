// materials: the shader texts and pipeline settings of the materials.
#include "gfx/materials.h"

namespace bm {

namespace {

constexpr const char* opaque_vertex = R"(#version 100
attribute vec3 position;
attribute vec2 texcoord;
attribute vec4 color0;
varying highp vec2 uv;
varying lowp vec4 color;
uniform mat4 Model;
uniform mat4 Projection;
void main() {
    uv = texcoord;
    color = color0 / 255.0;
    gl_Position = Projection * Model * vec4(position, 1.0);
}
)";

constexpr const char* opaque_fragment = R"(#version 100
precision mediump float;
// A picture 1920 pixels wide needs more than medium precision to hit every texel.
#ifdef GL_FRAGMENT_PRECISION_HIGH
varying highp vec2 uv;
#else
varying mediump vec2 uv;
#endif
varying lowp vec4 color;
uniform sampler2D Texture;
void main() {
    gl_FragColor = vec4(color.rgb * texture2D(Texture, uv).rgb, 1.0);
}
)";

}  // namespace

Result<Materials> build_materials(Gfx& gfx) {
    Materials materials;
    MaterialDesc opaque;
    opaque.vertex = opaque_vertex;
    opaque.fragment = opaque_fragment;
    opaque.pipeline = {false, false, false};
    Result<MaterialId> made = gfx.make_material(opaque);
    if (!made) return Error{"opaque material: " + made.error()};
    materials.opaque = *made;
    return materials;
}

}  // namespace bm
