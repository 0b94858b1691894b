// A file of the bottom layer that includes from the tests' folder, which is no layer of the game
// and so has no place among them: the layer check must refuse it.
#pragma once
#include "base/result.h"
#include "tests/support/frame_window.h"
