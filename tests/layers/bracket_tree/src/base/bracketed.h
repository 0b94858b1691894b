// A file of the bottom layer that includes the interface in angle brackets, past the check of
// quoted includes: the layer check must refuse it. The system's headers stay bracketed.
#pragma once
#include <string>
#include "base/result.h"
#include <ui/hud.h>
