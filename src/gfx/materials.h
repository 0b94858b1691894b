// materials: the three shader materials of the 3D view (lit, glow, opaque), built once at start-up.
#pragma once

#include "base/result.h"
#include "gfx/gfx.h"

namespace bm {

// Lit: terrain and units, with point lights, flowing water and lava and see-through units.
// Glow: unlit, alpha blended, writes no depth. Opaque: unlit, ignores depth, writes alpha 1.
struct Materials {
    MaterialId lit;
    MaterialId glow;
    MaterialId opaque;
};

// Builds lit, glow and opaque in that order. The first that fails stops the building; its error
// begins with "lit material", "glow material" or "opaque material" and carries the compiler's or
// linker's message.
Result<Materials> build_materials(Gfx& gfx);

// The lit material's uniforms beyond Model, Projection and Texture.
constexpr int max_scene_lights = 24;

}  // namespace bm
