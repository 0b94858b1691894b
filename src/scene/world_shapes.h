// world_shapes: thick lines and flat discs laid on the map over the finished 3D view: the
// tutorial's lesson marks, the developer's trigger zones and unit paths, and the planned walls.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "gfx/geometry.h"
#include "gfx/gfx.h"
#include "gfx/pixel_presentation.h"
#include "model/camera.h"

namespace bm {

// One shape laid on the map: a thick line from `a` to `b`, or a horizontal disc about `a`.
struct WorldShape {
    bool disc = false;
    Vec3 a;
    Vec3 b;
    std::array<float, 4> colour = {1.0f, 1.0f, 1.0f, 1.0f};
    float width = 0.0f;
    uint32_t segments = 0;
    float radius = 0.0f;
};

inline WorldShape world_line(Vec3 a, Vec3 b, std::array<float, 4> colour, float width) {
    WorldShape s;
    s.a = a;
    s.b = b;
    s.colour = colour;
    s.width = width;
    return s;
}

inline WorldShape world_disc(Vec3 centre, std::array<float, 4> colour, uint32_t segments, float radius) {
    WorldShape s;
    s.disc = true;
    s.a = centre;
    s.colour = colour;
    s.segments = segments;
    s.radius = radius;
    return s;
}

// Draws the shapes through the view's camera into the interface's picture (onto the window when
// the interface draws there), after the view was copied in, so they show over everything the
// view drew. Ends in interface pixels again; draws and changes nothing when there is no shape.
void draw_world_shapes(Gfx& gfx, std::span<const WorldShape> shapes, const Cam& cam, const CamAnchor& follow,
                       InterfaceCells& ui);

}  // namespace bm
