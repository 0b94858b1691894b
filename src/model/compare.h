// compare: equality for the base records that the match records hold, so records compare whole.
#pragma once

#include "base/rng.h"

namespace bm {

inline bool operator==(const XorShift32& a, const XorShift32& b) { return a.state == b.state; }

}  // namespace bm
