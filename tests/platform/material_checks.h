// material_checks: the 3D materials and kept meshes drawn for real into a small target and read back.
#pragma once

#include <string>

#include "gfx/materials.h"
#include "platform/gl_gfx.h"

namespace bm {

// Returns what went wrong, or an empty text.
std::string check_materials(GlGfx& gfx, const Materials& materials);

}  // namespace bm
