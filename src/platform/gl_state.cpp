// gl_state: the GL state cache.
#include "platform/gl_state.h"

#include <cstddef>

#include "gfx/mesh.h"

namespace bm {

namespace {

// Whether GL is to be given `value`: not when it holds it already. When it is, it holds it from
// now on, and the call is counted.
template <class Value>
bool takes(Value& held, Value value, uint64_t& count) {
    // The unknown values a GlBound starts with equal no setting asked for here, so the first call
    // of each kind is sent.
    if (held == value) return false;
    held = value;
    ++count;
    return true;
}

}  // namespace

void bind_framebuffer(GlState& gl, GLuint framebuffer) {
    if (takes(gl.bound.framebuffer, framebuffer, gl.counts.framebuffer_binds))
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void bind_surface(GlState& gl, const GlSurface& surface) {
    bind_framebuffer(gl, surface.framebuffer);
    // GL keeps one viewport for the whole context, not one per framebuffer, so the size is
    // compared apart from the name: going between two surfaces of equal size binds but sends no
    // viewport.
    if (surface.width == gl.bound.width && surface.height == gl.bound.height) return;
    gl.bound.width = surface.width;
    gl.bound.height = surface.height;
    ++gl.counts.viewports;
    glViewport(0, 0, surface.width, surface.height);
}

void use_program(GlState& gl, GLuint program) {
    if (takes(gl.bound.program, program, gl.counts.program_switches)) glUseProgram(program);
}

void bind_texture(GlState& gl, GLuint texture) {
    if (takes(gl.bound.texture, texture, gl.counts.texture_binds)) glBindTexture(GL_TEXTURE_2D, texture);
}

void bind_array_buffer(GlState& gl, GLuint buffer) {
    if (takes(gl.bound.array_buffer, buffer, gl.counts.buffer_binds)) glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void bind_element_buffer(GlState& gl, GLuint buffer) {
    if (takes(gl.bound.element_buffer, buffer, gl.counts.buffer_binds))
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

// Each of the five settings is compared and counted on its own, so one call adds between 0 and 5
// to the count.
void set_pipeline(GlState& gl, const PipelineState& pipe) {
    GlBound& b = gl.bound;
    uint64_t& count = gl.counts.pipeline_changes;
    const int colour = pipe.colour_write ? 1 : 0;
    if (takes(b.colour_mask, colour, count)) {
        const GLboolean on = colour != 0 ? GL_TRUE : GL_FALSE;
        glColorMask(on, on, on, on);
    }
    const int test = pipe.depth_test ? 1 : 0;
    if (takes(b.depth_test, test, count)) {
        if (test != 0) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
    }
    const GLenum func = pipe.depth_equal ? GL_EQUAL : GL_LEQUAL;
    // The comparison has no effect while the test is off, so it is neither sent nor recorded then;
    // the held value stays what GL has, and is compared again once a pipeline turns the test on.
    if (test != 0 && takes(b.depth_func, func, count)) glDepthFunc(func);
    const int mask = pipe.depth_write ? 1 : 0;
    if (takes(b.depth_mask, mask, count)) glDepthMask(mask != 0 ? GL_TRUE : GL_FALSE);
    const int blend = pipe.blend ? 1 : 0;
    if (takes(b.blend, blend, count)) {
        if (blend != 0) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
    }
}

void allow_clear_writes(GlState& gl) {
    const GlBound& b = gl.bound;
    // glClear obeys both write masks. A mask not yet known (-1) fails this check too, and is then
    // set.
    if (b.depth_mask == 1 && b.colour_mask == 1) return;
    PipelineState writes = {};
    writes.depth_write = true;
    writes.colour_write = true;
    // Settings still unknown come out false here: a depth_test of -1 turns the test off, where 1
    // keeps it on.
    writes.depth_test = b.depth_test == 1;
    writes.depth_equal = b.depth_func == GL_EQUAL;
    writes.blend = b.blend == 1;
    set_pipeline(gl, writes);
}

void point_attributes(GlState& gl) {
    // glVertexAttribPointer ties an attribute to the array buffer bound at the time of the call,
    // and a later bind does not move it. So the vertex buffer must be bound first, and this called
    // after it.
    if (gl.bound.pointed == gl.bound.array_buffer) return;
    gl.bound.pointed = gl.bound.array_buffer;
    gl.counts.attribute_pointers += 4;
    const GLsizei stride = sizeof(MeshVertex);
    // With an array buffer bound, GL reads the pointer argument as a byte offset into that buffer.
    auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    glVertexAttribPointer(attr_position, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(MeshVertex, position)));
    glVertexAttribPointer(attr_texcoord, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(MeshVertex, uv)));
    // Colour bytes stay 0..255: the shaders divide by 255.
    glVertexAttribPointer(attr_color0, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, offset(offsetof(MeshVertex, color)));
    glVertexAttribPointer(attr_normal, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(MeshVertex, normal)));
}

void forget_name(GlState& gl, GLuint name) {
    // GL unbinds a deleted object; a later object may get its name.
    GlBound& b = gl.bound;
    // Without this, if texture 7 is deleted and a new one is also named 7, bind_texture would skip
    // the bind. Names of different kinds may coincide, which costs at most a repeated call.
    if (b.texture == name) b.texture = unknown_gl_name;
    if (b.framebuffer == name) b.framebuffer = unknown_gl_name;
    if (b.array_buffer == name) b.array_buffer = unknown_gl_name;
    if (b.element_buffer == name) b.element_buffer = unknown_gl_name;
    if (b.pointed == name) b.pointed = unknown_gl_name;
}

}  // namespace bm
