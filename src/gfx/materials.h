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
//
// For what shows no river, the lit material is also built with its light loop written out for a
// fixed number of lights, one copy for each of `light_steps`: a software renderer pays far more
// for a loop whose length is only known when drawing, and for work behind a test that no pixel
// passes, than for the same sums written out. `lit_solid_steps` are for the meshes without river
// surfaces or see-through parts (every vertex alpha at least 192), without the rivers' work;
// `lit_figure_steps`, for the unit figures, keep the see-through checkerboard. A list of n lights
// is drawn with the first step that holds it, the entries past n filled with lights that add
// nothing (`pad_lights`), which cost every pixel as much as a light that shows.
//
// The unit figures are drawn twice. `figure_depth` writes their depth alone: the figure text
// without lights, whose texture read and see-through tests leave out the same pixels as the lit
// text's. The `lit_figure_steps` then shade only where a figure's depth is the one kept, so a
// software renderer shades what shows of each figure, not the hidden and see-through parts of
// its square; the last figure drawn at the nearest depth still wins, as with one pass.
//
// The steps were chosen by counting the instructions whole frames cost the software renderer
// (all threads): most surfaces of a dungeon in play have 0 to 5 lights, which get a step each,
// and the padding of the few with more costs little. Each step drawn with costs the renderer's
// memory, so the screens before a match (the title's world) draw with the coarse steps alone;
// their pictures are the same.
inline constexpr std::array<uint32_t, 11> light_steps = {0, 1, 2, 3, 4, 5, 6, 8, 11, 15, 24};
inline constexpr std::array<size_t, 4> coarse_light_steps = {0, 6, 9, 10};  // indices: 0, 6, 15, 24

// Which steps a frame draws with.
enum class LightStepSet : uint8_t { Coarse, All };

struct Materials {
    MaterialId lit;
    MaterialId glow;
    MaterialId opaque;
    std::array<MaterialId, light_steps.size()> lit_solid_steps{};
    std::array<MaterialId, light_steps.size()> lit_figure_steps{};
    MaterialId figure_depth;
};

// Builds lit, glow and opaque in that order, then the written-out solid materials step by step,
// the written-out figure ones and figure_depth. The first that fails stops the building; its
// error begins with "lit material", "glow material" or "opaque material" and carries the
// compiler's or linker's message. Only lit, glow and opaque are compiled at once: the others are
// compiled by Gfx::build_material, the coarse steps and figure_depth (all the screens before a
// match draw with) at start-up, every step before the first frame of play.
Result<Materials> build_materials(Gfx& gfx);

// The lit material's uniforms beyond Model, Projection and Texture.
constexpr int max_scene_lights = 24;

// The index in `light_steps` of the first step of the set that holds `count` lights; the last
// for more.
size_t light_step_index(size_t count, LightStepSet set = LightStepSet::All);

}  // namespace bm
