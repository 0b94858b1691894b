// assets: the files built into the program (languages, fonts, music, icons).
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace bm {

struct EmbeddedAsset {
    std::string_view path;  // relative to assets/, e.g. "lang/en.txt"
    std::string_view data;
};

// Every embedded file, sorted by path.
std::span<const EmbeddedAsset> embedded_assets();

// The bytes of one embedded file, or none when the path is not built in.
std::optional<std::string_view> find_asset(std::string_view path);

}  // namespace bm
