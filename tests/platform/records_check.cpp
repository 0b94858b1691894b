// records_check: the hall of achievements and the bestiary through the real main routine.
#include "records_check.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "profile/badge_canvas.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

using namespace bm;

// Steps the hall of achievements and the bestiary through a fixed script, driven by the caller's
// frame number, and judges each page by counting pixels near an expected colour. Each even frame
// from 4 on reads the picture that an earlier step asked for, then sets up the next one; the odd
// frames between give the change time to be drawn. The steps therefore depend on each other and on
// being called with consecutive frame numbers. Pictures are saved only when BM_SMOKE_SCREENS names
// a folder, and a failed write is printed without failing the check.
void keep(const Image& image, const char* name) {
    const char* dir = std::getenv("BM_SMOKE_SCREENS");
    if (dir == nullptr || *dir == '\0') return;
    const std::string path = std::string(dir) + "/" + name + ".png";
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) == 0)
        std::printf("could not write %s\n", path.c_str());
}

// The badge atlas eight times as large on a dark ground, for a person to judge.
void keep_badges() {
    const Image atlas = build_badge_atlas();
    Image big = make_image(atlas.width * 8, atlas.height * 8);
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x) {
            // Every 8x8 block takes one atlas pixel: x = 17, y = 9 reads column 2 of row 1. The
            // factor 4 turns the pixel number into a byte offset.
            const size_t s = (static_cast<size_t>(y / 8) * atlas.width + static_cast<size_t>(x / 8)) * 4;
            // Any alpha above 0 is shown fully solid, so half-clear pixels would stand out.
            const bool opaque = atlas.pixels[s + 3] != 0;
            set_pixel(big, x, y,
                      opaque ? Color{atlas.pixels[s], atlas.pixels[s + 1], atlas.pixels[s + 2], 255}
                             : Color{40, 44, 52, 255});
        }
    keep(big, "badges_x8");
}

// Allows each colour channel to be off by 3 and ignores alpha. For a wanted red of 184, 187 still
// counts and 188 does not.
int count_near(const Image& img, Color want) {
    int n = 0;
    for (size_t i = 0; i + 3 < img.pixels.size(); i += 4)
        n += std::abs(img.pixels[i] - want.r) <= 3 && std::abs(img.pixels[i + 1] - want.g) <= 3 &&
             std::abs(img.pixels[i + 2] - want.b) <= 3;
    return n;
}

}  // namespace

// Returns true when the script is over, whether through a fault or at its end; the caller tells
// the two apart by the fault text.
bool check_records_frame(AppState& state, GlGfx& gfx, int frame, std::string& fault) {
    switch (frame) {
        case 2:
            state.menu.screen = HallScreen{true};
            state.menu.hall_toggle = false;
            return false;
        case 4: {
            const Image shown = gfx.read_window_pixels();
            keep(shown, "achievements");
            if (state.menu.scroll_page != 10) fault = "the achievements page does not show ten rows";
            else if (count_near(shown, {64, 56, 56, 255}) < 400) fault = "no locked frames on the achievements page";
            // Unlocked only after the locked page was read, so the next look at the same page can
            // find the new frame colour.
            state.profile.unlocked["heroes.1"] = 1700000000;
            state.profile.unlocked["legend"] = 1700000000;
            return !fault.empty();
        }
        case 6: {
            const Image shown = gfx.read_window_pixels();
            keep(shown, "achievements_unlocked");
            if (count_near(shown, {184, 115, 64, 255}) < 100) fault = "the first tier's bronze frame is missing";
            // Moves down the list for the legend, which was unlocked in frame 4 but is first
            // looked for in frame 8.
            state.menu.scroll = 54;
            return !fault.empty();
        }
        case 8: {
            const Image shown = gfx.read_window_pixels();
            keep(shown, "achievements_one_offs");
            if (count_near(shown, {217, 128, 255, 255}) < 100) fault = "the legend's violet frame is missing";
            BestiaryScreen bestiary;
            bestiary.from_title = true;
            bestiary.entry = 1;
            bestiary.level = 10;
            state.menu.screen = bestiary;
            return !fault.empty();
        }
        case 10: {
            const Image shown = gfx.read_window_pixels();
            keep(shown, "bestiary_kobold");
            if (count_near(shown, {115, 230, 115, 255}) < 50) fault = "the Kobold page shows no green health line";
            // Needs nothing from the window, so it runs once in the last step, even if the health
            // line was missing.
            keep_badges();
            return true;
        }
        default:
            return false;
    }
}
