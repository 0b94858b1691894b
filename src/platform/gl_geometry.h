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

// The lists a streamed slot holds (none before its first draw).
struct StreamSlotLists {
    StreamList vertices;
    StreamList indices;
    bool filled = false;
};

// Streamed geometry is kept in GL buffers from one frame to the next: a draw that draws what the
// draw at the same place of the last frame drew (a still scene, the parts of one that do not
// move) is drawn from its buffers without being sent again. The plan is kept where the draws are
// made: which slot each draw of the frame goes to, and what every slot holds once the draws made
// so far have reached GL, so that a list already there is neither sent nor handed over.
struct StreamPlan {
    std::vector<StreamSlotLists> slots;  // by the streamed draw's place in the frame
    size_t next = 0;
};

// A streamed draw's slot, and which of its lists the slot is to be given.
struct StreamPlace {
    size_t slot = 0;
    bool vertices = false;
    bool indices = false;
    bool sends() const { return vertices || indices; }
};

// A list's length and the hash of its bytes.
StreamList stream_list(const void* data, size_t bytes);
// A frame begins: its streamed draws are matched with the last frame's, in their order.
void start_stream_frame(StreamPlan& plan);
// The next streamed draw's place; the slot holds these lists from then on. Past the kept slots
// every draw shares the last one.
StreamPlace place_stream_draw(StreamPlan& plan, StreamList vertices, StreamList indices);

// The GL buffers of the streamed slots.
struct StreamSlot {
    GLuint vertices = 0;
    GLuint indices = 0;
};
struct GlStream {
    std::vector<StreamSlot> slots;
};

// The slot's buffers, made when it is first drawn from, given the lists its place asks for.
const StreamSlot& fill_stream_slot(GlState& gl, GlStream& stream, const StreamPlace& place,
                                   std::span<const MeshVertex> vertices, std::span<const uint16_t> indices);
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
