// gl_geometry: geometry in GL buffers: the streamed draws of a frame, kept from one frame to the
// next while they draw the same lists, and the meshes kept until freed; and the one way both
// are drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <GLES2/gl2.h>

#include "gfx/gfx.h"
#include "platform/gl_state.h"

namespace bm {

// A kept mesh in buffers of its own, written once.
struct GlKeptMesh {
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei index_count = 0;
    TextureId texture;
};

// What a streamed buffer holds, known by its length and a hash of its bytes, so that no copy of
// it is kept.
struct StreamList {
    size_t bytes = 0;
    uint64_t hash = 0;
    bool operator==(const StreamList&) const = default;
};

struct StreamSlot {
    GLuint vertices = 0;
    GLuint indices = 0;
    StreamList vertex_list;
    StreamList index_list;
};

// Streamed geometry kept in GL buffers from one frame to the next: a draw that draws what the
// draw at the same place of the last frame drew (a still scene, the parts of one that do not
// move) is drawn from its buffers without being uploaded again.
struct GlStream {
    std::vector<StreamSlot> slots;  // by the streamed draw's place in the frame
    size_t next = 0;
};

// A list's length and the hash of its bytes.
StreamList stream_list(const void* data, size_t bytes);
// A frame begins: its streamed draws are matched with the last frame's, in their order.
void start_stream_frame(GlStream& stream);
// Whether a slot of its own holds the next streamed draw's lists until the frame is sent.
bool next_stream_slot_kept(const GlStream& stream);
// The next streamed draw's slot, its buffers given these lists unless they hold them already.
// Past the kept slots every draw shares the last one.
size_t fill_stream_slot(GlState& gl, GlStream& stream, std::span<const MeshVertex> vertices,
                        std::span<const uint16_t> indices, StreamList vertex_list, StreamList index_list);
void delete_stream(GlStream& stream);

// A mesh's lists in buffers of their own, written once (the mesh has vertices and indices).
GlKeptMesh upload_kept_mesh(GlState& gl, const MeshData& mesh);
// New indices for a kept mesh's index buffer.
void upload_kept_indices(GlState& gl, GLuint buffer, std::span<const uint16_t> indices);
void delete_kept_mesh(GlState& gl, const GlKeptMesh& mesh);

// Draws `count` indices from `first` on, out of these buffers, with the program, texture and
// pipeline already set.
void draw_elements(GlState& gl, GLuint vertices, GLuint indices, GLenum mode, uint32_t first, size_t count);

}  // namespace bm
