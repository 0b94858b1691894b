// Fuzzes the store's file names: any key gives a plain file name, and the temporary file of a
// write to it is never that name nor the name of any other key or saved file. The names taken for
// leftover temporary files are exactly those: any other file name, the player's, is left alone.
// A campaign's name, in any script, gives a plain stem that a campaign file keeps as it is, with
// no character a reader cannot see.
#include "fuzz/harness.h"

#include "base/data_folder.h"
#include "base/store.h"
#include "base/temporary_file.h"
#include "base/unicode_text.h"
#include "base/utf8.h"

#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace bm;

// A temporary file's name for `name`, as a write names it, with one mark it may draw.
std::string temporary_for(std::string_view name) {
    return std::string(name) + "~Zq09aB" + std::string(temporary_suffix);
}

int run(const uint8_t* data, size_t size) {
    const std::string_view key(reinterpret_cast<const char*>(data), size);
    const std::string name = file_name_for_key(key);
    fuzz::require(!name.empty() && name.front() != '.' && name.find('/') == std::string::npos);
    fuzz::require(file_name_for_key(name) == name);
    const std::string temp = temporary_for(name);
    fuzz::require(temp != name);
    // No key maps to the temporary name, so no write can land on another entry's file.
    fuzz::require(file_name_for_key(temp) != temp);
    fuzz::require(is_temporary_name(temp) && !is_temporary_name(name));
    // The input as a file name found in the folder: taken only when a write could have made it.
    if (is_temporary_name(key)) {
        const std::optional<std::string_view> named = temporary_target_name(key);
        fuzz::require(named.has_value());
        const std::string_view target = *named;
        const std::string_view extension = campaign_file_extension;
        const bool record = file_name_for_key(target) == target;
        const bool campaign = target.size() > extension.size() && target.ends_with(extension) &&
                              file_stem_for_title(target.substr(0, target.size() - extension.size())) ==
                                  target.substr(0, target.size() - extension.size());
        fuzz::require((record || campaign) && key.starts_with(target) && key.size() == target.size() + 1 +
                                                                               temporary_mark_length +
                                                                               temporary_suffix.size());
    }
    const std::string stem = file_stem_for_title(key);
    fuzz::require(stem.size() <= max_title_stem_bytes && stem.find('/') == std::string::npos &&
                  stem.find('.') == std::string::npos && stem.find('\0') == std::string::npos);
    fuzz::require(file_stem_for_title(stem) == stem);
    for (size_t pos = 0; pos < stem.size();) {
        const uint32_t c = next_code_point(stem, pos);
        fuzz::require(c != bad_code_point && c != ' ' && !is_hidden_code_point(c));
    }
    if (!stem.empty()) {
        const std::string campaign = stem + std::string(campaign_file_extension);
        fuzz::require(is_temporary_name(temporary_for(campaign)) &&
                      !is_temporary_name(campaign));
    }
    return 0;
}

}  // namespace

BM_FUZZ_HARNESS(store_name, run)
