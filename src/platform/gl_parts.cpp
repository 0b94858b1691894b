// gl_parts: the frame flushed in four parts (two in a large window), with at most two in flight.
#include "platform/gl_parts.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace bm {

namespace {

// A wait longer than this is given up: the part goes on as if drawn.
constexpr unsigned long long longest_wait_ns = 1'000'000'000ull;

bool has_fences() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    return version != nullptr && std::sscanf(version, "OpenGL ES %d", &major) == 1 && major >= 3;
}

}  // namespace

GlParts make_gl_parts() {
    GlParts parts;
    parts.part_indices = gl_least_part_indices;
    const char* as_one = std::getenv("BM_FRAME_AS_ONE");
    if ((as_one != nullptr && std::strcmp(as_one, "1") == 0) || !has_fences()) return {};
    parts.fence_sync = reinterpret_cast<void* (*)(unsigned int, unsigned int)>(SDL_GL_GetProcAddress("glFenceSync"));
    parts.client_wait_sync = reinterpret_cast<unsigned int (*)(void*, unsigned int, unsigned long long)>(
        SDL_GL_GetProcAddress("glClientWaitSync"));
    parts.delete_sync = reinterpret_cast<void (*)(void*)>(SDL_GL_GetProcAddress("glDeleteSync"));
    if (parts.fence_sync == nullptr || parts.client_wait_sync == nullptr || parts.delete_sync == nullptr)
        parts = {};
    return parts;
}

bool count_part(GlParts& parts, size_t count) {
    if (parts.fence_sync == nullptr) return false;
    parts.indices += count;
    parts.frame_indices += count;
    if (parts.indices < parts.part_indices) return false;
    parts.indices = 0;
    if (parts.older != nullptr) {
        parts.client_wait_sync(parts.older, 0, longest_wait_ns);
        parts.delete_sync(parts.older);
    }
    parts.older = parts.newer;
    parts.newer = parts.fence_sync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    return true;
}

void end_frame_parts(GlParts& parts, size_t pixels) {
    const size_t count = pixels > gl_large_frame_pixels ? gl_large_frame_parts : gl_frame_parts;
    parts.part_indices = std::max(gl_least_part_indices, parts.frame_indices / count);
    parts.frame_indices = 0;
    // What is left of the frame goes with it as it is shown: the next part starts empty.
    parts.indices = 0;
}

void delete_gl_parts(GlParts& parts) {
    if (parts.delete_sync == nullptr) return;
    for (void* sync : {parts.older, parts.newer})
        if (sync != nullptr) parts.delete_sync(sync);
    parts.older = parts.newer = nullptr;
}

}  // namespace bm
