// pixel_presentation: the low-resolution picture every frame is drawn into, the interface scale,
// and the magnification of the picture onto the window.
#pragma once

#include <cstdint>
#include <optional>

#include "gfx/frame_input.h"
#include "gfx/gfx.h"

namespace bm {

// A colour render target without depth, with its size.
struct PixelTarget {
    RenderTargetId target;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The interface cells: one record owned by the main routine and passed to whatever draws or
// hit-tests in interface pixels. Main thread only.
struct InterfaceCells {
    uint8_t ui_factor = 0;      // copy of the setting; 2, 3 or 4 is a manual scale, else automatic
    uint32_t virtual_rows = 0;  // picture height in interface pixels; 0 = direct mode
    uint16_t pixel_rows = 360;  // copy of the setting the picture height was taken from
    bool touch_mode = false;
    Vec2 last_touch = {-100000.0f, -100000.0f};  // interface pixels; far off screen until a touch
    bool target_begun = false;  // the picture is this frame's drawing target
    std::optional<PixelTarget> pixel_target;    // the picture, nearest filtered
    std::optional<PixelTarget> upscale_target;  // the picture magnified by an integer, linear
    std::optional<MaterialId> present_material;  // the opaque material, given at start-up

    // The window as this frame's input reported it.
    Vec2 window_size;  // logical pixels
    Vec2 screen_size;  // physical pixels
    float dpi_scale = 1.0f;
    Vec2 mouse;  // logical pixels
};

// The smallest interface screen, in interface pixels at scale 1, that every layout is made and
// checked for; also the smallest window, in logical pixels, the window layer lets the player make.
inline constexpr Vec2 smallest_layout = {800.0f, 500.0f};

// The picture height for the settings and the window: rows 270, 360 or 480 (any other value
// acts as 360) times the manual factor 2, 3 or 4 (otherwise ceil(900 / rows)), widened for a
// portrait window and raised to give at least `smallest_layout`; 0 (direct mode, the window's
// logical size times `dpi_scale`) when the window's physical height is smaller. A window whose
// direct mode gives less than `smallest_layout` (a window manager that ignores the window's
// minimum) gets the least picture that holds it, drawn shrunk onto the window, unless the window
// is empty or that picture would pass 4096 pixels.
uint32_t virtual_rows_for(uint16_t pixel_rows, uint8_t ui_factor, Vec2 window_size, float screen_height,
                          float dpi_scale);

// Once a frame, before input: takes the window and pointer from the input and sets
// `virtual_rows`. Touch mode is left as it is.
void update_interface_cells(InterfaceCells& cells, const FrameInput& input, uint16_t pixel_rows,
                            uint8_t ui_factor);

// Interface pixels per logical window pixel.
float interface_factor(const InterfaceCells& cells);
// The interface screen in interface pixels (whole numbers).
Vec2 ui_screen_size(const InterfaceCells& cells);
// The integer interface scale, 1 to 4. A manual size takes the largest scale at which every
// layout fits the window (800 x 450 interface pixels a step); Medium and Small take a smaller one
// where it is needed to be drawn shorter on the window than the next larger size.
uint32_t ui_scale(const InterfaceCells& cells);
// Of the manual sizes (2 Large, 3 Medium, 4 Small), the largest whose text this window draws as
// tall as that of `size`, each size taken as `ui_scale` draws it when chosen, whichever is in
// force; `size` itself when the next larger size is drawn taller (or `size` is Large or no manual
// size).
uint8_t size_drawn_as(const InterfaceCells& cells, uint8_t size);
// The pointer in interface pixels (the last touch in touch mode).
Vec2 ui_mouse(const InterfaceCells& cells);
// The offset that centres `inner` within `outer`, rounded down to whole character cells.
float grid_center_offset(const InterfaceCells& cells, float outer, float inner);

// Makes the interface screen the drawing space (origin top left, y down). In pixel mode that is
// the picture, made or remade when its size changes and cleared to transparent by the frame's
// first call; later calls keep what is drawn. A picture of exactly the window's physical size is
// the window itself (no picture is kept, and nothing is left for the present to do). With
// `covered`, the caller's next draw covers the whole screen with opaque pixels, so the clear is
// left out.
void begin_pixel_target(Gfx& gfx, InterfaceCells& cells, bool covered = false);

// After the frame's drawing: magnifies the picture by the whole factor k that reaches the
// window's height, through the opaque material, then scales that onto the whole window; when the
// magnified picture is exactly the window's size, it is drawn onto the window through the opaque
// material in one step (and any magnified copy kept from earlier is freed). A frame
// that never began the picture, a direct-mode frame, or cells without the material present
// nothing. Ends with the default window camera.
void present_frame(Gfx& gfx, InterfaceCells& cells);

}  // namespace bm
