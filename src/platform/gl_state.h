// gl_state: what GL was last told, so that a call that would change nothing is not sent, and a
// count of what was sent.
#pragma once

#include <cstdint>

#include <GLES2/gl2.h>

#include "gfx/gfx.h"

namespace bm {

// Every program's attributes sit at these locations, bound before linking.
inline constexpr GLuint attr_position = 0;
inline constexpr GLuint attr_texcoord = 1;
inline constexpr GLuint attr_color0 = 2;
inline constexpr GLuint attr_normal = 3;

// GL calls of the drawing layer, by kind, and the bytes it uploaded into buffers.
struct GlCounts {
    uint64_t draws = 0;
    uint64_t framebuffer_binds = 0;
    uint64_t viewports = 0;
    uint64_t program_switches = 0;
    uint64_t matrix_uploads = 0;
    uint64_t uniform_uploads = 0;
    uint64_t texture_binds = 0;
    uint64_t buffer_binds = 0;
    uint64_t attribute_pointers = 0;
    uint64_t pipeline_changes = 0;
    uint64_t buffer_uploads = 0;
    uint64_t bytes_uploaded = 0;
    uint64_t programs_linked = 0;
    uint64_t parts_flushed = 0;  // parts of a frame flushed before the frame's end

    // Every call that changes state (all but draws and uploads).
    uint64_t state_changes() const {
        return framebuffer_binds + viewports + program_switches + matrix_uploads + uniform_uploads +
               texture_binds + buffer_binds + attribute_pointers + pipeline_changes;
    }
};

// Where a draw lands: a framebuffer (0 = the window's) and its size.
struct GlSurface {
    GLuint framebuffer = 0;
    GLsizei width = 0;
    GLsizei height = 0;
};

// A name no GL object has: what is bound is not known.
inline constexpr GLuint unknown_gl_name = 0xffffffffu;

// What GL holds, as far as the drawing layer has told it; -1 (or the unknown name) is not known.
struct GlBound {
    GLuint framebuffer = unknown_gl_name;
    GLsizei width = -1;
    GLsizei height = -1;
    GLuint program = unknown_gl_name;
    GLuint texture = unknown_gl_name;
    GLuint array_buffer = unknown_gl_name;
    GLuint element_buffer = unknown_gl_name;
    GLuint pointed = unknown_gl_name;  // the array buffer the attribute pointers read
    int depth_test = -1;
    GLenum depth_func = 0;
    int depth_mask = -1;
    int blend = -1;
    int colour_mask = -1;
};

struct GlState {
    GlBound bound;
    GlCounts counts;
};

// Each setter skips what GL already holds and counts what it sends.
void bind_framebuffer(GlState& gl, GLuint framebuffer);
// The surface's framebuffer, and a viewport over the whole of it.
void bind_surface(GlState& gl, const GlSurface& surface);
void use_program(GlState& gl, GLuint program);
void bind_texture(GlState& gl, GLuint texture);
void bind_array_buffer(GlState& gl, GLuint buffer);
void bind_element_buffer(GlState& gl, GLuint buffer);
void set_pipeline(GlState& gl, const PipelineState& pipe);
// Depth and colour writes on, the rest as GL holds it: what a clear needs.
void allow_clear_writes(GlState& gl);
// Points the vertex attributes into the bound vertex buffer, unless they point there already.
void point_attributes(GlState& gl);
// A deleted name may come back for a new object: what is bound under it is no longer known.
void forget_name(GlState& gl, GLuint name);

}  // namespace bm
