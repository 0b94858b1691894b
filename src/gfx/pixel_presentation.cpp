// pixel_presentation: the picture, the interface scale and the present.
#include "gfx/pixel_presentation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/numeric.h"

namespace bm {

namespace {

bool is_manual_factor(uint8_t factor) { return factor >= 2 && factor <= 4; }

uint32_t scale_in_range(uint32_t s) { return std::clamp(s, 1u, 4u); }

// Two heights on the window closer than this share of the larger are one height: the same scale
// over the same picture, reached through different float steps.
constexpr float alike_margin = 1e-5f;

// The room every screen's layout needs per step of the interface scale, in interface pixels: the
// menus, the editor and the HUD are laid out for at least this much at scale 1.
constexpr Vec2 layout_step_size = {800.0f, 450.0f};

// The largest scale from `wanted` down to 1 at which the layouts still fit `screen`: a manual
// interface size too large for the window steps down rather than drawing off-screen.
uint32_t fitting_scale(Vec2 screen, uint32_t wanted) {
    uint32_t s = scale_in_range(wanted);
    while (s > 1 && (screen.x < layout_step_size.x * static_cast<float>(s) ||
                     screen.y < layout_step_size.y * static_cast<float>(s)))
        --s;
    return s;
}

// Replaces the target in `slot` when it is missing or of another size.
void ensure_target(Gfx& gfx, std::optional<PixelTarget>& slot, uint32_t width, uint32_t height, Filter filter) {
    if (slot && slot->width == width && slot->height == height) return;
    if (slot) gfx.free_render_target(slot->target);
    RenderTargetId target = gfx.make_render_target(width, height, DepthBuffer::None);
    gfx.set_texture_filter(gfx.render_target_texture(target), filter);
    slot = PixelTarget{target, width, height};
}

// Interface pixels per logical window pixel for a picture of `rows` (0: direct mode).
float factor_for(uint32_t rows, Vec2 window_size, float dpi_scale) {
    if (rows == 0) return dpi_scale;
    return static_cast<float>(rows) / std::max(window_size.y, 1.0f);
}

Vec2 screen_for(float factor, Vec2 window_size) {
    return {std::round(window_size.x * factor), std::round(window_size.y * factor)};
}

// What a manual interface size draws on the window: its interface scale, and the logical window
// pixels one interface pixel at that scale covers (a text's height on the window is its height at
// scale 1 times this).
struct SizeDrawn {
    uint32_t scale = 1;
    float window_pixels = 0.0f;
};

// What the three manual sizes draw at this window, Large first. Each size draws its own picture
// (more rows for a smaller size), so a scale means a different height on the window for each.
// Large takes the largest scale that fits its picture; every smaller size then takes the largest
// scale that fits its own picture and is drawn shorter on the window than the next larger size,
// or, where none is, scale 1. The size in force is measured by the picture it has now.
std::array<SizeDrawn, 3> manual_sizes(const InterfaceCells& cells) {
    std::array<SizeDrawn, 3> out{};
    float taller = 0.0f;  // window pixels per interface pixel at the next larger size's scale
    for (uint8_t size = 2; size <= 4; ++size) {
        const uint32_t rows = size == cells.ui_factor ? cells.virtual_rows
                                                      : virtual_rows_for(cells.pixel_rows, size, cells.window_size,
                                                                         cells.screen_size.y, cells.dpi_scale);
        const float f = factor_for(rows, cells.window_size, cells.dpi_scale);
        uint32_t s = fitting_scale(screen_for(f, cells.window_size), size);
        if (size > 2)
            while (s > 1 && static_cast<float>(s) / f >= taller * (1.0f - alike_margin)) --s;
        taller = static_cast<float>(s) / f;
        out[size - 2] = SizeDrawn{s, taller};
    }
    return out;
}

}  // namespace

uint32_t virtual_rows_for(uint16_t pixel_rows, uint8_t ui_factor, Vec2 window_size, float screen_height,
                          float dpi_scale) {
    uint32_t rows = pixel_rows == 270 || pixel_rows == 360 || pixel_rows == 480 ? pixel_rows : 360;
    uint32_t m = is_manual_factor(ui_factor) ? ui_factor : (900 + rows - 1) / rows;
    uint32_t v = m * rows;
    float w = std::max(window_size.x, 1.0f);
    float h = std::max(window_size.y, 1.0f);
    if (h > w) v = to_u32(std::round(h * static_cast<float>(v) / w));
    if (window_size.x < 1.0f || window_size.y < 1.0f) return screen_height >= static_cast<float>(v) ? v : 0;
    // No layout is made for less room than this: a narrower or lower picture is made larger, as
    // a manual size too large for the window steps down.
    const uint32_t least = to_u32(std::max(smallest_layout.y, std::ceil(smallest_layout.x * h / w)));
    v = std::max(v, least);
    if (screen_height >= static_cast<float>(v)) return v;
    // The window's own pixels, where they are enough; else the least picture, shrunk onto it.
    if (w * dpi_scale >= smallest_layout.x && h * dpi_scale >= smallest_layout.y) return 0;
    constexpr float largest_picture = 4096.0f;
    if (static_cast<float>(least) > largest_picture || std::round(w * static_cast<float>(least) / h) > largest_picture)
        return 0;
    return least;
}

void update_interface_cells(InterfaceCells& cells, const FrameInput& input, uint16_t pixel_rows,
                            uint8_t ui_factor) {
    cells.window_size = input.window_size;
    cells.screen_size = input.screen_size;
    cells.dpi_scale = input.dpi_scale > 0.0f ? input.dpi_scale : 1.0f;
    cells.mouse = input.mouse;
    cells.pixel_rows = pixel_rows;
    cells.virtual_rows =
        virtual_rows_for(pixel_rows, ui_factor, cells.window_size, cells.screen_size.y, cells.dpi_scale);
}

float interface_factor(const InterfaceCells& cells) {
    return factor_for(cells.virtual_rows, cells.window_size, cells.dpi_scale);
}

Vec2 ui_screen_size(const InterfaceCells& cells) { return screen_for(interface_factor(cells), cells.window_size); }

uint8_t size_drawn_as(const InterfaceCells& cells, uint8_t size) {
    if (!is_manual_factor(size)) return size;
    const std::array<SizeDrawn, 3> sizes = manual_sizes(cells);
    // The order on the window is kept (a smaller size is never taller), so the sizes drawn alike
    // are a run ending at `size`; its first is the one to name.
    uint8_t as = size;
    while (as > 2 && sizes[as - 2].window_pixels >= sizes[as - 3].window_pixels * (1.0f - alike_margin)) --as;
    return as;
}

uint32_t ui_scale(const InterfaceCells& cells) {
    if (is_manual_factor(cells.ui_factor)) return manual_sizes(cells)[cells.ui_factor - 2].scale;
    Vec2 screen = ui_screen_size(cells);
    if (cells.virtual_rows != 0) return 1;
    uint32_t s = scale_in_range(to_u32(std::floor(std::min(screen.x / 1280.0f, screen.y / 760.0f))));
    if (!cells.touch_mode) return s;
    uint32_t t = std::min(to_u32(std::floor(screen.x / 480.0f)), to_u32(std::round(2.0f * cells.dpi_scale / 3.0f)));
    return scale_in_range(std::max(s, t));
}

Vec2 ui_mouse(const InterfaceCells& cells) {
    if (cells.touch_mode) return cells.last_touch;
    float f = interface_factor(cells);
    return {cells.mouse.x * f, cells.mouse.y * f};
}

float grid_center_offset(const InterfaceCells& cells, float outer, float inner) {
    float step = 12.0f * static_cast<float>(ui_scale(cells));
    return std::floor((outer - inner) * 0.5f / step) * step;
}

void begin_pixel_target(Gfx& gfx, InterfaceCells& cells, bool covered) {
    Vec2 screen = ui_screen_size(cells);
    if (cells.virtual_rows == 0) {
        // A zero-sized window still gets a camera that maps somewhere finite.
        gfx.set_camera_2d({{0.0f, 0.0f, std::max(screen.x, 1.0f), std::max(screen.y, 1.0f)}, {}});
        return;
    }
    uint32_t tw = to_u32(std::max(screen.x, 1.0f));
    uint32_t th = to_u32(std::max(screen.y, 1.0f));
    // A picture of the window's own size is the window itself: drawn there, nothing needs copying
    // onto it. The clear to transparent black gives the colours the copy would have shown.
    if (static_cast<float>(tw) == cells.screen_size.x && static_cast<float>(th) == cells.screen_size.y) {
        for (std::optional<PixelTarget>* slot : {&cells.pixel_target, &cells.upscale_target}) {
            if (*slot) gfx.free_render_target((*slot)->target);
            slot->reset();
        }
        gfx.set_camera_2d({{0.0f, 0.0f, screen.x, screen.y}, {}});
        if (cells.target_begun) return;
        cells.target_begun = true;
        if (!covered) gfx.clear(transparent_color);
        return;
    }
    ensure_target(gfx, cells.pixel_target, tw, th, Filter::Nearest);
    gfx.set_camera_2d({{0.0f, 0.0f, screen.x, screen.y}, cells.pixel_target->target});
    if (cells.target_begun) return;
    cells.target_begun = true;
    if (!covered) gfx.clear(transparent_color);
}

void present_frame(Gfx& gfx, InterfaceCells& cells) {
    bool begun = cells.target_begun;
    cells.target_begun = false;
    if (!begun || cells.virtual_rows == 0 || !cells.pixel_target || !cells.present_material) {
        gfx.set_default_camera();
        return;
    }
    const PixelTarget picture = *cells.pixel_target;
    float th = static_cast<float>(picture.height);
    uint32_t k = std::max(to_u32(std::ceil(cells.screen_size.y / th)), 1u);
    // When the magnified picture is the window's own size, nothing is left to smooth: the picture
    // goes onto the window in one nearest-filtered draw, the same pixels as the two steps below.
    if (static_cast<float>(picture.width * k) == cells.screen_size.x &&
        static_cast<float>(picture.height * k) == cells.screen_size.y) {
        if (cells.upscale_target) gfx.free_render_target(cells.upscale_target->target);
        cells.upscale_target.reset();
        gfx.set_default_camera();
        gfx.use_material(*cells.present_material);
        TextureDraw whole;
        whole.size = cells.window_size;
        gfx.draw_texture(gfx.render_target_texture(picture.target), {0.0f, 0.0f}, whole);
        gfx.use_material({});
        return;
    }
    ensure_target(gfx, cells.upscale_target, picture.width * k, picture.height * k, Filter::Linear);

    // Nearest filtering makes this an exact k-fold copy; the material forces alpha to 1.
    float tw = static_cast<float>(picture.width);
    gfx.set_camera_2d({{0.0f, 0.0f, tw, th}, cells.upscale_target->target});
    gfx.clear(black_color);
    gfx.use_material(*cells.present_material);
    TextureDraw copy;
    copy.size = {tw, th};
    gfx.draw_texture(gfx.render_target_texture(picture.target), {0.0f, 0.0f}, copy);
    gfx.use_material({});
    gfx.set_default_camera();

    // The linear filter smooths only what is left: a reduction by less than one.
    TextureDraw whole;
    whole.size = cells.window_size;
    gfx.draw_texture(gfx.render_target_texture(cells.upscale_target->target), {0.0f, 0.0f}, whole);
}

}  // namespace bm
