// materials: the shader materials of the view and the present, built once at start-up.
#pragma once

#include "base/result.h"
#include "gfx/gfx.h"

namespace bm {

struct Materials {
    MaterialId lit;
    MaterialId glow;
    MaterialId opaque;  // unlit, fully opaque, no depth test, no blending
};

// Builds the materials; a failure names the material ("opaque material: ...") and carries the
// shader compiler's error.
Result<Materials> build_materials(Gfx& gfx);

}  // namespace bm
