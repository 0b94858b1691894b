// A file of the bottom layer that only speaks of includes in its comments, which the preprocessor
// never reads as includes: the layer check must let it pass. #include "ui/hud.h"
#pragma once
#include "base/result.h"  // beside #include "shell/app_state.h"
/* #include "ui/hud.h" */
/*
#include "menu/menu_state.h"
*/
