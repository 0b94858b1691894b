// A file of the bottom layer that climbs back out of its own layer's name to reach the shell.
#pragma once
#include "base/../shell/app_state.h"
