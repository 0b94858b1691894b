// ring_b: its source needs ring_a, which needs ring_b: a circle of rooms.
#include "base/ring_b.h"

#include "base/ring_a.h"
#include "base/ring_c.h"
