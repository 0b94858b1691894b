// checked_save: a saved game read off the frame's thread, with what the caller's check made of it
// there.
#pragma once

#include <any>

#include "save/save_file.h"

namespace bm {

struct CheckedSave {
    SaveRead read;
    std::any checked;
};

}  // namespace bm
