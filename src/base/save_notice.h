// save_notice: the toast that tells the player whether a file was saved.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/kept_file.h"
#include "base/result.h"

namespace bm {

// `saved_key` with the file's path when the write succeeded; otherwise "save.failed" with the
// file's path and the system's reason, so a failed save never reads as saved. A file the write
// left as it was (the one the player opened) follows, with its path and why it was left, so the
// player knows where the save went instead. Every file is named with its folder.
std::string saved_file_notice(std::string_view saved_key, const std::filesystem::path& path, const Status& written,
                              const std::optional<LeftFile>& left = std::nullopt);

}  // namespace bm
