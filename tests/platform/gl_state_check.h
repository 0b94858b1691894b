// gl_state_check: the drawing layer sends GL only what changes, and still draws what was asked.
#pragma once

#include <string>

#include "platform/gl_gfx.h"

namespace bm {

// Draws into a small target and reads it back: a frame drawn twice uploads nothing and binds
// nothing again; a kept mesh given new indices draws them; a material is linked when made, a
// second one of the same texts shares its program, and one that cannot compile is refused with
// the compiler's message; uniform values set back and forth all arrive. Returns what went wrong,
// or an empty text.
std::string check_gl_state(GlGfx& gfx);

}  // namespace bm
