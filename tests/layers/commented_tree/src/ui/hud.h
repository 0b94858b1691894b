// A file of a higher layer that includes from below: the layer check lets it pass.
#pragma once
#include "base/spoken.h"
