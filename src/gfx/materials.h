// materials: the three shader materials of the 3D view (lit, glow, opaque), built once at start-up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/result.h"
#include "gfx/gfx.h"

namespace bm {

// Lit: terrain and units, with point lights, flowing water and lava and see-through units.
// Glow: unlit, alpha blended, writes no depth. Opaque: unlit, ignores depth, writes alpha 1.
// `lit_solid` is the lit material for meshes without river surfaces or see-through parts (every
// vertex alpha at least 192): the same picture without the rivers' per-pixel work.
//
// For what shows no river, the lit material is also built with its light loop written out for a
// fixed number of lights, one copy for each of `light_steps`: a software renderer pays far more
// for a loop whose length is only known when drawing, and for work behind a test that no pixel
// passes, than for the same sums written out. `lit_solid_steps` are lit_solid so written out;
// `lit_figure_steps`, for the unit figures, keep the see-through checkerboard. A list of n
// lights is drawn with the first step that holds it, the entries past n filled with lights that
// add nothing (`pad_lights`). The steps are few: each copy the frame draws with costs the
// renderer megabytes of compiled code, while a few lights that add nothing cost it little.
//
// The unit figures are drawn twice. `figure_depth` writes their depth alone: the figure text
// without lights, whose texture read and see-through tests leave out the same pixels as the lit
// text's. The `lit_figure_steps` then shade only where a figure's depth is the one kept, so a
// software renderer shades what shows of each figure, not the hidden and see-through parts of
// its square; the last figure drawn at the nearest depth still wins, as with one pass.
inline constexpr std::array<uint32_t, 4> light_steps = {0, 6, 14, 24};

struct Materials {
    MaterialId lit;
    MaterialId glow;
    MaterialId opaque;
    MaterialId lit_solid;
    std::array<MaterialId, light_steps.size()> lit_solid_steps{};
    std::array<MaterialId, light_steps.size()> lit_figure_steps{};
    MaterialId figure_depth;
};

// Builds lit, glow and opaque in that order, then lit_solid, then the written-out solid materials
// step by step, the written-out figure ones and figure_depth. The first that fails stops the
// building; its error begins with "lit material", "glow material" or "opaque material" and
// carries the compiler's or linker's message. Only lit, glow and opaque are compiled at once:
// the others are made to be compiled when first drawn with, so that start-up pays for none of
// the many copies a frame may never need.
Result<Materials> build_materials(Gfx& gfx);

// The lit material's uniforms beyond Model, Projection and Texture.
constexpr int max_scene_lights = 24;

// The index in `light_steps` of the first step that holds `count` lights; the last for more.
size_t light_step_index(size_t count);

}  // namespace bm
