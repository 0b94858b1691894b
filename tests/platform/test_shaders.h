// test_shaders: the vertex text of the window checks' own small materials: the position through
// Model and Projection, the vertex colour passed on.
#pragma once

namespace bm {

inline constexpr const char* coloured_vertex_text = R"(#version 100
attribute vec3 position;
attribute vec2 texcoord;
attribute vec4 color0;
varying lowp vec4 color;
uniform mat4 Model;
uniform mat4 Projection;
void main() {
    gl_Position = Projection * (Model * vec4(position, 1.0));
    color = color0 / 255.0;
}
)";

}  // namespace bm
