// A file of the bottom layer that names its own folder and steps back into the game's folders
// through "./": the layer check must refuse it.
#pragma once
#include "base/./../ui/hud.h"
#include "base/./result.h"
