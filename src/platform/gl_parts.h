// gl_parts: a frame handed to the driver a part at a time. A software renderer fills no pixel
// until its work is flushed, and the thread that draws then waits for it as the frame is shown:
// flushed in parts, its raster threads fill the pixels of one part while the next is made.
//
// Each part costs the renderer a start and an end of all its raster threads, and a small part
// covers few tiles, which few threads fill: the heavy scene's frame in parts of 32k indices (20
// of them) took a fifth longer than as one, while a saved game's frame (5 such parts) took a
// quarter less. A frame goes in four parts, their size taken from the frame before (at least
// 32k indices); in a window of more than 1.5 million pixels, in two: there each part leaves the
// raster threads more pixels to fill, and the heavy scene at 1920 x 1080 took longer in four
// parts than as one, and less in two. At most two are in flight: each flushed part holds the driver's memory until its
// pixels are filled, and a driver whose raster threads fall behind would otherwise take more and
// more; so a frame in parts takes less memory than as one.
#pragma once

#include <cstddef>

namespace bm {

struct GlParts {
    // The context's fence functions (GL ES 3), null where it has none or where every frame is
    // to go as one (BM_FRAME_AS_ONE=1, for measuring): then the frame is not flushed in parts.
    void* (*fence_sync)(unsigned int condition, unsigned int flags) = nullptr;
    unsigned int (*client_wait_sync)(void* sync, unsigned int flags, unsigned long long timeout) = nullptr;
    void (*delete_sync)(void* sync) = nullptr;
    // The fences of the parts in flight, the older first.
    void* older = nullptr;
    void* newer = nullptr;
    size_t indices = 0;        // drawn since the last part was flushed
    size_t frame_indices = 0;  // drawn in this frame so far
    size_t part_indices = 0;   // in a part of this frame
};

// Parts a frame goes in (in a small window and a large one), the window's pixels from which it
// is large, and the fewest indices in one part.
inline constexpr size_t gl_frame_parts = 4;
inline constexpr size_t gl_large_frame_parts = 2;
inline constexpr size_t gl_large_frame_pixels = 1'500'000;
inline constexpr size_t gl_least_part_indices = 32768;

// Needs the current context.
GlParts make_gl_parts();
// After a draw of `count` indices: a full part is flushed, once the part before the last one
// flushed has been drawn. True when a part was flushed.
bool count_part(GlParts& parts, size_t count);
// The frame, of `pixels` window pixels, is about to be shown: the next one's parts are sized
// from it.
void end_frame_parts(GlParts& parts, size_t pixels);
void delete_gl_parts(GlParts& parts);

}  // namespace bm
