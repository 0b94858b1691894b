// make_icons: paints the window icons (16, 32 and 64 px raw RGBA) into assets/icons/.
// Usage: bm_make_icons ASSETS_ICONS_DIR
// A red field with a dark tilted block, a pale red disc over it and dark spikes along the bottom.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Rgb {
    double r, g, b;
};

const Rgb field{168, 30, 36};
const Rgb block{46, 16, 22};
const Rgb disc{242, 168, 160};
const Rgb spike{26, 8, 12};

// The colour at a point of the unit square (x right, y down).
Rgb colour_at(double x, double y) {
    Rgb c = field;
    // The block: a rectangle turned by about 20 degrees around the middle.
    const double angle = 0.35, cx = 0.5, cy = 0.5;
    double dx = x - cx, dy = y - cy;
    double u = dx * std::cos(angle) + dy * std::sin(angle);
    double v = -dx * std::sin(angle) + dy * std::cos(angle);
    if (std::fabs(u) < 0.3 && std::fabs(v) < 0.2) c = block;
    double ddx = x - 0.5, ddy = y - 0.44;
    if (ddx * ddx + ddy * ddy < 0.16 * 0.16) c = disc;
    // Five spikes standing on the bottom edge.
    const int spikes = 5;
    double w = 1.0 / spikes;
    double local = std::fmod(x, w) / w;  // 0..1 across one spike
    double height = 0.22 * (1.0 - std::fabs(local * 2.0 - 1.0));
    if (y > 1.0 - height) c = spike;
    return c;
}

std::vector<uint8_t> paint(int size) {
    const int samples = 4;  // per axis, so small icons keep their shapes
    std::vector<uint8_t> out;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            Rgb sum{0, 0, 0};
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    double x = (px + (sx + 0.5) / samples) / size;
                    double y = (py + (sy + 0.5) / samples) / size;
                    Rgb c = colour_at(x, y);
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                }
            const double n = samples * samples;
            out.push_back(static_cast<uint8_t>(std::lround(sum.r / n)));
            out.push_back(static_cast<uint8_t>(std::lround(sum.g / n)));
            out.push_back(static_cast<uint8_t>(std::lround(sum.b / n)));
            out.push_back(255);
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bm_make_icons ASSETS_ICONS_DIR\n");
        return 2;
    }
    for (int size : {16, 32, 64}) {
        std::string path = std::string(argv[1]) + "/icon" + std::to_string(size) + ".rgba";
        std::vector<uint8_t> pixels = paint(size);
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
        if (!file) {
            std::fprintf(stderr, "bm_make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
