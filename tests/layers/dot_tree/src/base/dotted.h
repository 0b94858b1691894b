// A file of the bottom layer that hides the interface's folder behind "./", which a check of the
// first folder name alone would take for a folder of no layer: the layer check must refuse it.
#pragma once
#include "base/result.h"
#include "./ui/hud.h"
