// ring_a: a room that needs ring_b.
#pragma once

#include "base/ring_b.h"
