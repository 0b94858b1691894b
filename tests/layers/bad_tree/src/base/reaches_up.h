// A file of the bottom layer that includes from the shell: the layer check must refuse it.
#pragma once
#include "base/result.h"
#include "shell/app_state.h"
