// data_folder: the data folder and the names files take in it.
#include "base/data_folder.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

#include "base/unicode_text.h"
#include "base/utf8.h"

namespace bm {

namespace {

std::optional<std::string> env_text(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return std::nullopt;
    return std::string(v);
}

bool keeps_char(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

// Length of the UTF-8 sequence that starts at bytes[i], or 0 when it is not a valid one.
size_t utf8_sequence_length(std::string_view bytes, size_t i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) return 1;
    size_t len = 0;
    uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + len > bytes.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(bytes[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Whether a seen character beyond ASCII, or an ASCII one a file name of a title keeps.
bool title_keeps(uint32_t c) {
    if (c < 0x80) return keeps_char(static_cast<unsigned char>(c)) && c != '.';
    return c != bad_code_point && !is_hidden_code_point(c);
}

}  // namespace

std::filesystem::path data_dir() {
    if (auto v = env_text("BRYNDLEMARCH_DATA")) return *v;
    if (auto v = env_text("XDG_DATA_HOME")) return std::filesystem::path(*v) / "bryndlemarch";
    if (auto v = env_text("HOME")) return std::filesystem::path(*v) / ".local/share" / "bryndlemarch";
    return "bryndlemarch-data";
}

std::filesystem::path saves_folder() { return data_dir() / "saves"; }

std::filesystem::path store_folder() { return data_dir() / "store"; }

bool is_valid_utf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        // Runs of ASCII go eight bytes at a time: a file of megabytes is mostly such runs.
        constexpr uint64_t high_bits = 0x8080808080808080u;
        uint64_t eight = 0;
        while (i + 8 <= bytes.size() && (std::memcpy(&eight, bytes.data() + i, 8), (eight & high_bits) == 0)) i += 8;
        if (i == bytes.size()) break;
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        size_t len = utf8_sequence_length(bytes, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string file_name_for_key(std::string_view key) {
    std::string out;
    for (size_t i = 0; i < key.size();) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        if (c < 0x80) {
            out += keeps_char(c) ? static_cast<char>(c) : '_';
            ++i;
            continue;
        }
        // One '_' per character; a stray byte that starts no valid sequence counts as one.
        size_t len = utf8_sequence_length(key, i);
        out += '_';
        i += len == 0 ? 1 : len;
    }
    if (out.empty() || out[0] == '.') out.insert(out.begin(), '_');
    return out;
}

std::filesystem::path store_file(std::string_view key) { return store_folder() / file_name_for_key(key); }

std::filesystem::path saves_file(std::string_view name) { return saves_folder() / file_name_for_key(name); }

std::string save_path_text(std::string_view name) { return saves_file(name).string(); }

std::string file_stem_for_title(std::string_view title) {
    std::string stem;
    for (size_t pos = 0; pos < title.size();) {
        const size_t start = pos;
        const uint32_t c = next_code_point(title, pos);
        if (!title_keeps(c)) continue;
        if (stem.size() + (pos - start) > max_title_stem_bytes) break;
        stem.append(title.substr(start, pos - start));
    }
    return stem;
}

bool is_plain_file_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool is_in_game_folder(const std::filesystem::path& path) {
    const std::filesystem::path folder = real_file(path).parent_path();
    return folder == real_folder(saves_folder()) || folder == real_folder(store_folder());
}

size_t name_room(const std::filesystem::path& folder) {
    const long most = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return most > 0 ? static_cast<size_t>(most) : 255;
}

std::string_view cut_to_bytes(std::string_view name, size_t room) {
    if (name.size() <= room) return name;
    size_t cut = 0;
    for (size_t pos = 0; pos < name.size();) {
        (void)next_code_point(name, pos);
        if (pos > room) break;
        cut = pos;
    }
    return name.substr(0, cut);
}

std::filesystem::path plain_spelling(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal();
}

std::filesystem::path real_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    if (ec) return plain_spelling(folder);
    std::filesystem::path real = std::filesystem::weakly_canonical(absolute, ec);
    if (ec) return plain_spelling(folder);
    // A folder named with a separator at its end is the same folder.
    if (!real.has_filename() && real.has_parent_path() && real != real.root_path()) real = real.parent_path();
    return real;
}

std::filesystem::path real_file(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    const std::filesystem::path& whole = ec ? path : absolute;
    // The folder is resolved from the spelling as written: "lnk/.." is where the link's folder's
    // parent is, not the folder the spelling seems to name.
    return real_folder(whole.parent_path()) / whole.filename();
}

}  // namespace bm
