// camera: the orbit camera record a match starts with, shared by the view, the shell and match starts.
#pragma once

#include "model/map.h"

namespace bm {

// Orbit camera: target point on the map plane (tx, tz), yaw and pitch in radians, zoom distance.
struct Cam {
    float tx = 0.0f;
    float tz = 0.0f;
    float yaw = 0.785f;
    float pitch = 0.6155f;
    float zoom = 18.0f;
    bool operator==(const Cam&) const = default;
};

// The camera target the shell remembers beside the camera.
struct CamAnchor {
    float x = 0.0f;
    float z = 0.0f;
    bool set = false;
    bool operator==(const CamAnchor&) const = default;
};

// A new match looks at the centre of the acting master's Soul Core (`core` is its top-left tile).
inline Cam start_camera(TilePoint core) {
    Cam cam;
    cam.tx = static_cast<float>(core.x) + 1.5f;
    cam.tz = static_cast<float>(core.y) + 1.5f;
    return cam;
}

inline CamAnchor start_anchor(const Cam& cam) { return CamAnchor{cam.tx, cam.tz, true}; }

}  // namespace bm
