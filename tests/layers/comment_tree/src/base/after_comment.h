// A file of the bottom layer that reaches the interface with an include after a comment on its
// line, which the preprocessor reads as a space: the layer check must refuse it.
#pragma once
#include "base/result.h"
/* c */ #include "ui/hud.h"
