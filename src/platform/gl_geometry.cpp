// gl_geometry: streamed and kept geometry in GL buffers.
#include "platform/gl_geometry.h"

#include <algorithm>
#include <cstring>

namespace bm {

namespace {

// At most this many streamed draws a frame keep their geometry for the next frame; later ones
// share the last slot.
constexpr size_t stream_max_slots = 1024;

// A hash of a list's bytes in four lanes, which the processor works on side by side.
uint64_t list_hash(const void* data, size_t bytes) {
    constexpr uint64_t k = 0x9e3779b97f4a7c15ull;
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t lane[4] = {k, k ^ 1, k ^ 2, k ^ 3};
    const auto mix = [](uint64_t h, uint64_t w) {
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        return h ^ (h >> 31);
    };
    uint64_t w[4];
    for (; bytes >= 32; bytes -= 32, p += 32) {
        std::memcpy(w, p, 32);
        for (int i = 0; i < 4; ++i) lane[i] = mix(lane[i], w[i]);
    }
    uint64_t h = mix(mix(mix(lane[0], lane[1]), lane[2]), lane[3]);
    for (; bytes >= 8; bytes -= 8, p += 8) {
        std::memcpy(w, p, 8);
        h = mix(h, w[0]);
    }
    w[0] = 0;
    std::memcpy(w, p, bytes);
    return mix(mix(h, w[0]), bytes);
}

// New contents for a buffer, which stays bound; the attribute pointers keep reading it.
void upload_buffer(GlState& gl, GLenum target, GLuint buffer, const void* data, size_t bytes, GLenum usage) {
    if (target == GL_ARRAY_BUFFER) bind_array_buffer(gl, buffer);
    else bind_element_buffer(gl, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, usage);
    gl.counts.buffer_uploads += 1;
    gl.counts.bytes_uploaded += bytes;
}

}  // namespace

StreamList stream_list(const void* data, size_t bytes) { return {bytes, list_hash(data, bytes)}; }

void start_stream_frame(StreamPlan& plan) { plan.next = 0; }

StreamPlace place_stream_draw(StreamPlan& plan, StreamList vertices, StreamList indices) {
    // The n-th streamed draw of a frame is most often the n-th of the last one: when it draws the
    // same lists, they are still in its buffers.
    StreamPlace place;
    place.slot = std::min(plan.next, stream_max_slots - 1);
    plan.next += 1;
    if (place.slot == plan.slots.size()) plan.slots.emplace_back();
    StreamSlotLists& held = plan.slots[place.slot];
    place.vertices = !held.filled || held.vertices != vertices;
    place.indices = !held.filled || held.indices != indices;
    held = {vertices, indices, true};
    return place;
}

const StreamSlot& fill_stream_slot(GlState& gl, GlStream& stream, const StreamPlace& place,
                                   std::span<const MeshVertex> vertices, std::span<const uint16_t> indices) {
    while (stream.slots.size() <= place.slot) {
        stream.slots.emplace_back();
        glGenBuffers(1, &stream.slots.back().vertices);
        glGenBuffers(1, &stream.slots.back().indices);
    }
    const StreamSlot& slot = stream.slots[place.slot];
    if (place.vertices)
        upload_buffer(gl, GL_ARRAY_BUFFER, slot.vertices, vertices.data(), vertices.size_bytes(), GL_STREAM_DRAW);
    if (place.indices)
        upload_buffer(gl, GL_ELEMENT_ARRAY_BUFFER, slot.indices, indices.data(), indices.size_bytes(),
                      GL_STREAM_DRAW);
    return slot;
}

void delete_stream(GlStream& stream) {
    for (StreamSlot& slot : stream.slots) {
        glDeleteBuffers(1, &slot.vertices);
        glDeleteBuffers(1, &slot.indices);
    }
    stream.slots.clear();
}

GlKeptMesh upload_kept_mesh(GlState& gl, const MeshData& mesh) {
    GlKeptMesh kept;
    kept.index_count = static_cast<GLsizei>(mesh.indices.size());
    kept.texture = mesh.texture;
    glGenBuffers(1, &kept.vertices);
    glGenBuffers(1, &kept.indices);
    upload_buffer(gl, GL_ARRAY_BUFFER, kept.vertices, mesh.vertices.data(), mesh.vertices.size() * sizeof(MeshVertex),
                  GL_STATIC_DRAW);
    upload_buffer(gl, GL_ELEMENT_ARRAY_BUFFER, kept.indices, mesh.indices.data(),
                  mesh.indices.size() * sizeof(uint16_t), GL_STATIC_DRAW);
    return kept;
}

void upload_kept_indices(GlState& gl, GLuint buffer, std::span<const uint16_t> indices) {
    upload_buffer(gl, GL_ELEMENT_ARRAY_BUFFER, buffer, indices.data(), indices.size_bytes(), GL_STATIC_DRAW);
}

void delete_kept_mesh(GlState& gl, const GlKeptMesh& mesh) {
    const GLuint both[2] = {mesh.vertices, mesh.indices};
    glDeleteBuffers(2, both);
    forget_name(gl, mesh.vertices);
    forget_name(gl, mesh.indices);
}

void draw_elements(GlState& gl, GLuint vertices, GLuint indices, GLenum mode, uint32_t first, size_t count) {
    bind_array_buffer(gl, vertices);
    bind_element_buffer(gl, indices);
    point_attributes(gl);
    ++gl.counts.draws;
    glDrawElements(mode, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint16_t)));
}

}  // namespace bm
