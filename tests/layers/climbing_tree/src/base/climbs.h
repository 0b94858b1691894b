// Files of the bottom layer that climb out of their folder to reach the interface: the layer check
// must refuse each.
#pragma once
#include "base/result.h"
#include "../ui/hud.h"
