// lights: the point lights of one frame, gathered from the match, sorted by distance from the
// camera's goal and written into the lit material's uniforms.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/materials.h"
#include "model/camera.h"
#include "model/game.h"
#include "scene/picking.h"

namespace bm {

struct SceneCache;

struct LightSource {
    float x = 0.0f;
    float y = 0.0f;  // height above the floor
    float z = 0.0f;
    float radius = 0.0f;
    float key = 0.0f;  // horizontal distance from (tx, tz) plus the source's bias; lower wins
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float intensity = 0.0f;
};

// What the lit material receives: lights 0 .. count-1 nearest first, zeros after them.
struct LightUniforms {
    std::array<Vec4, max_scene_lights> positions{};  // x, y, z, radius
    std::array<Vec4, max_scene_lights> colours{};    // r, g, b, intensity
    float count = 0.0f;
    float time = 0.0f;
    Vec2 atlas_size = {256.0f, 224.0f};
};

// The frame's lights in collection order: torches, the Soul Core, portals, the Hero Gate, rival
// cores, lava near the view, burning bridges, planned hero entries, towers, armed traps, effects
// and flash particles. `t` is the frame time in seconds. Records whose tile lies off the map
// are skipped.
std::vector<LightSource> gather_lights(const Game& game, const Cam& cam, float t);

// Sorts the lights by key (stable: equal keys keep their collection order) and keeps the first
// min(count, max_lights, 24). `time` is the frame time, taken modulo 1000 in double precision.
LightUniforms light_uniforms(std::vector<LightSource> lights, uint64_t max_lights, double time);

// Writes LightPos, LightCol, LightCount, Time and AtlasSize of the lit material.
void upload_light_uniforms(Gfx& gfx, MaterialId lit, const LightUniforms& uniforms);

// The whole light stage of a frame; returns what it wrote to `lit`.
LightUniforms set_scene_lights(Gfx& gfx, MaterialId lit, const Game& game, const Cam& cam, uint64_t max_lights,
                               double time);

// The frame's lights that reach into `box`, in their order, the others left out: a light whose
// reach ends before the box adds exactly nothing to any point of it. Time and atlas size as given.
LightUniforms lights_reaching(const LightUniforms& all, const WorldBox& box);

// The same lights as a set: bit i for light i of `all`.
uint32_t light_mask_reaching(const LightUniforms& all, const WorldBox& box);

// The lights of `all` whose bits are set, in their order. Time and atlas size as given.
LightUniforms lights_in_mask(const LightUniforms& all, uint32_t mask);

// Writes only LightPos, LightCol and LightCount: the first `count` entries of each array.
void upload_light_list(Gfx& gfx, MaterialId lit, const LightUniforms& uniforms);

// Entries count .. n-1 filled with lights that add exactly nothing to any point of a map: black,
// with a reach of 1 from far beyond it. The count stays as it was.
LightUniforms pad_lights(const LightUniforms& uniforms, size_t n);

// Writes LightPos and LightCol, the first `n` entries (n at least the count, padded as above),
// and LightCount: for a lit material whose loop is written out for n lights.
void upload_light_step(Gfx& gfx, MaterialId lit, const LightUniforms& uniforms, size_t n);

// Compiles every written-out lit material of the scene now, and from then on frames draw with
// all the light steps; called before the first frame of play, so that none waits for a compiler.
// With the coarse set, only the steps the screens before a match draw with (and the figures'
// depth), at start-up. A material that cannot be built gives "lit material: " and the
// compiler's message (also one that already failed when first drawn with).
Status build_light_steps(Gfx& gfx, SceneCache& cache, LightStepSet set = LightStepSet::All);

}  // namespace bm
