// Fuzzes the store's file names: any key gives a plain file name, and the temporary file of a
// write to it is never that name nor the name of any other key or saved file. The names taken for
// leftover temporary files are exactly those: any other file name, the player's, is left alone.
#include "fuzz/harness.h"

#include "base/store.h"

#include <string>
#include <string_view>

namespace {

using namespace bm;

int run(const uint8_t* data, size_t size) {
    const std::string_view key(reinterpret_cast<const char*>(data), size);
    const std::string name = file_name_for_key(key);
    fuzz::require(!name.empty() && name.front() != '.' && name.find('/') == std::string::npos);
    fuzz::require(file_name_for_key(name) == name);
    const std::string temp = temporary_path_for(name).filename().string();
    fuzz::require(temp != name);
    // No key maps to the temporary name, so no write can land on another entry's file.
    fuzz::require(file_name_for_key(temp) != temp);
    fuzz::require(is_temporary_name(temp) && !is_temporary_name(name));
    // The input as a file name found in the folder: taken only when a write could have made it.
    if (is_temporary_name(key)) {
        const std::string_view target = key.substr(0, key.size() - temporary_suffix.size());
        fuzz::require(temporary_path_for(file_name_for_key(target)).filename().string() == key);
    }
    return 0;
}

}  // namespace

BM_FUZZ_HARNESS(store_name, run)
