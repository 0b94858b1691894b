// The same in angle brackets: the layer check must refuse it too.
#pragma once
#include <string>
#include <./ui/hud.h>
