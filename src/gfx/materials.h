// materials: the three shader materials of the 3D view (lit, glow, opaque), built once at start-up.
#pragma once

#include "base/result.h"
#include "gfx/gfx.h"

namespace bm {

// Lit: terrain and units, with point lights, flowing water and lava and see-through units.
// Glow: unlit, alpha blended, writes no depth. Opaque: unlit, ignores depth, writes alpha 1.
// `lit_solid` is the lit material for meshes without river surfaces or see-through parts (every
// vertex alpha at least 192): the same picture without the rivers' per-pixel work.
struct Materials {
    MaterialId lit;
    MaterialId glow;
    MaterialId opaque;
    MaterialId lit_solid;
};

// Builds lit, glow and opaque in that order, then lit_solid. The first that fails stops the
// building; its error begins with "lit material", "glow material" or "opaque material" and
// carries the compiler's or linker's message.
Result<Materials> build_materials(Gfx& gfx);

// The lit material's uniforms beyond Model, Projection and Texture.
constexpr int max_scene_lights = 24;

}  // namespace bm
