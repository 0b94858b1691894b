// gl_parts: a frame handed to the driver a part at a time. A software renderer fills no pixel
// until its work is flushed, and the thread that draws then waits for it as the frame is shown:
// flushed in parts, its raster threads fill the pixels of one part while the next is made. At
// most two parts are in flight: each flushed part holds the driver's memory until its pixels are
// filled, and a driver whose raster threads fall behind would otherwise take more and more.
#pragma once

#include <cstddef>

namespace bm {

struct GlParts {
    // The context's fence functions (GL ES 3), null where it has none: then the frame is not
    // flushed in parts.
    void* (*fence_sync)(unsigned int condition, unsigned int flags) = nullptr;
    unsigned int (*client_wait_sync)(void* sync, unsigned int flags, unsigned long long timeout) = nullptr;
    void (*delete_sync)(void* sync) = nullptr;
    // The fences of the parts in flight, the older first.
    void* older = nullptr;
    void* newer = nullptr;
    size_t indices = 0;  // drawn since the last part was flushed
};

// Indices in one part.
inline constexpr size_t gl_part_indices = 32768;

// Needs the current context.
GlParts make_gl_parts();
// After a draw of `count` indices: a full part is flushed, once the part before the last one
// flushed has been drawn. True when a part was flushed.
bool count_part(GlParts& parts, size_t count);
void delete_gl_parts(GlParts& parts);

}  // namespace bm
