// A file of the bottom layer, of a kind other than .h and .cpp, that includes from the interface:
// the layer check must refuse it all the same.
#pragma once
#include "ui/hud.h"
