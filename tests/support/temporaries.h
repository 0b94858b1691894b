// temporaries: the temporary files of the game's writes found beside a file, for the checks that
// a write leaves none behind.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/store.h"
#include "base/temporary_file.h"

namespace bm::test {

// The files beside `target` named as a temporary file of a write of it.
inline std::vector<std::filesystem::path> temporaries_of(const std::filesystem::path& target) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    const std::string name = target.filename().string();
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), ec)) {
        const std::string entry_name = entry.path().filename().string();
        const std::optional<std::string_view> of = temporary_target_name(entry_name);
        if (of && *of == name) found.push_back(entry.path());
    }
    return found;
}

// A temporary file's name for `target`, as a write would give it, with the mark `mark`.
inline std::filesystem::path temporary_named(const std::filesystem::path& target, std::string_view mark = "Ab12Cd") {
    const std::string name = target.filename().string() + "~" + std::string(mark) + std::string(temporary_suffix);
    return target.parent_path() / name;
}

}  // namespace bm::test
