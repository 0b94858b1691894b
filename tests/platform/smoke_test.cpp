// smoke_test: the real window, drawing layer and main routine for a few frames; the picture must
// not be one flat colour.
#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/alsa_output.h"
#include "platform/window.h"
#include "shell/main_loop.h"

namespace {

constexpr int frames_to_run = 5;

size_t distinct_colours(const bm::Image& image) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4)
        seen.insert(static_cast<uint32_t>(image.pixels[i]) | image.pixels[i + 1] << 8 | image.pixels[i + 2] << 16);
    return seen.size();
}

// With BM_SMOKE_PICTURE set, the picture is kept there as a PPM for a person to look at.
void keep_picture(const bm::Image& image) {
    const char* path = std::getenv("BM_SMOKE_PICTURE");
    if (path == nullptr || *path == '\0') return;
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return;
    std::fprintf(file, "P6\n%u %u\n255\n", image.width, image.height);
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) std::fwrite(&image.pixels[i], 1, 3, file);
    std::fclose(file);
}

}  // namespace

int main() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::printf("smoke test skipped: no display\n");
        return 77;
    }

    bm::WindowConfig config;
    config.title = "BryndleMarch";
    bm::AppState state;
    state.hooks.start_audio_output = bm::start_audio_output;
    int frames = 0;
    bm::Image picture;
    bool yielded_every_frame = true;

    bm::Status ran = bm::run_window(config, [&](const bm::FrameInput& input, bm::GlGfx& gfx) {
        bm::run_frame(state, input, gfx);
        yielded_every_frame = yielded_every_frame && state.waiting;
        if (++frames < frames_to_run) return bm::FrameReply{};
        picture = gfx.read_window_pixels();
        return bm::FrameReply{false, false};
    });
    if (!ran) {
        std::printf("smoke test failed: the window did not open: %s\n", ran.error().c_str());
        return 1;
    }
    keep_picture(picture);
    size_t colours = distinct_colours(picture);
    std::printf("smoke test: %d frames, picture %ux%u, %zu colours\n", frames, picture.width, picture.height,
                colours);
    if (frames != frames_to_run || !yielded_every_frame || state.resume_point != bm::ResumePoint::AfterFrame) {
        std::printf("smoke test failed: the frame loop did not run as expected\n");
        return 1;
    }
    if (picture.width == 0 || colours < 2) {
        std::printf("smoke test failed: the picture is empty or one flat colour\n");
        return 1;
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}
