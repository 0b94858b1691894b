// save_notice: the toast that tells the player whether a file was saved.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/kept_file.h"
#include "base/result.h"

namespace bm {

// `saved_key` with the file's path when the write succeeded; otherwise "save.failed" with the
// file's path and the system's reason, so a failed save never reads as saved. Every file the write
// left as it was on its way (the one the player opened first) follows in the order met, each with
// why it was left, so the player knows where the save went instead and why. Every file is named
// with its folder.
std::string saved_file_notice(std::string_view saved_key, const std::filesystem::path& path, const Status& written,
                              const std::vector<LeftFile>& left = {});

// The sentence that tells why a file was left as it was: its own key's, with the path, and for a
// place that took no file the folder and the system's reason.
std::string left_file_notice(const LeftFile& left);

}  // namespace bm
