// world_shapes: thick lines and flat discs on the map, drawn over the finished view.
#include "scene/world_shapes.h"

#include "model/thread_state.h"
#include "scene/immediate_shapes.h"
#include "scene/screen_camera.h"

namespace bm {

void draw_world_shapes(Gfx& gfx, std::span<const WorldShape> shapes, const Cam& cam, const CamAnchor& follow,
                       InterfaceCells& ui) {
    if (shapes.empty()) return;
    const Vec2 window = gfx.screen_size();
    Camera3D camera = screen_camera(cam, follow, ScreenMetrics{window.x, window.y, gfx.dpi_scale()});
    // The picture is made (and begun) here when nothing drew into it yet.
    begin_pixel_target(gfx, ui);
    if (ui.virtual_rows != 0 && ui.pixel_target && ui.pixel_target->height > 0) {
        camera.aspect = static_cast<float>(ui.pixel_target->width) / static_cast<float>(ui.pixel_target->height);
        camera.target_surface = ui.pixel_target->target;
    }
    gfx.set_camera_3d(camera);
    gfx.use_material({});
    const Vec3 axis = eye_direction(cam);
    const ScopedViewAxis view_axis(axis.x, axis.y, axis.z);
    for (const WorldShape& s : shapes) {
        const Tint4 colour{s.colour[0], s.colour[1], s.colour[2], s.colour[3]};
        if (s.disc)
            draw_disc_3d(gfx, s.a, colour, s.segments, s.radius);
        else
            draw_thick_line_3d(gfx, s.a, s.b, colour, s.width);
    }
    begin_pixel_target(gfx, ui);
}

}  // namespace bm
