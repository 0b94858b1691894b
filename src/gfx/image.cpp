// image: RGBA8 pictures painted by code.
#include "gfx/image.h"

#include <cstddef>

namespace bm {

namespace {

// Coordinates stay signed and the uint16_t sizes widen to int, so a negative x or y fails here
// instead of wrapping; an image of zero width or height contains no point.
bool inside(const Image& image, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < image.width && y < image.height;
}

// Byte index of a pixel's red. Callers check inside() first, as a negative coordinate would become
// a huge size_t. At width 480, (2, 1) gives (480 + 2) * 4 = 1928.
size_t offset_of(const Image& image, int32_t x, int32_t y) {
    return (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
}

}  // namespace

Image make_image(uint16_t width, uint16_t height) {
    Image image;
    image.width = width;
    image.height = height;
    // Widening before the product matters: 65535 * 65535 would overflow int.
    image.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    return image;
}

Image make_filled_image(uint16_t width, uint16_t height, Color color) {
    Image image = make_image(width, height);
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = color.r;
        image.pixels[i + 1] = color.g;
        image.pixels[i + 2] = color.b;
        image.pixels[i + 3] = color.a;
    }
    return image;
}

// Replaces all four bytes, alpha included, with no blending.
void set_pixel(Image& image, int32_t x, int32_t y, Color color) {
    if (!inside(image, x, y)) return;
    size_t o = offset_of(image, x, y);
    image.pixels[o] = color.r;
    image.pixels[o + 1] = color.g;
    image.pixels[o + 2] = color.b;
    image.pixels[o + 3] = color.a;
}

Color pixel_at(const Image& image, int32_t x, int32_t y) {
    if (!inside(image, x, y)) return transparent_color;
    size_t o = offset_of(image, x, y);
    return {image.pixels[o], image.pixels[o + 1], image.pixels[o + 2], image.pixels[o + 3]};
}

}  // namespace bm
