// store: the user's data folder, the key-value store and crash-safe writes.
#include "base/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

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

Status error_from(int err) { return Error{std::strerror(err)}; }

Status write_all(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return error_from(errno);
        }
        if (n == 0) return Error{"write made no progress"};
        done += static_cast<size_t>(n);
    }
    return ok_status();
}

std::filesystem::path store_file(std::string_view key) {
    return data_dir() / "store" / file_name_for_key(key);
}

std::filesystem::path saves_file(std::string_view name) {
    return data_dir() / "saves" / file_name_for_key(name);
}

void write_reporting(const std::filesystem::path& path, std::string_view bytes) {
    Status written = write_atomic(path, bytes);
    if (!written)
        std::fprintf(stderr, "BryndleMarch: cannot write %s: %s\n", path.string().c_str(),
                     written.error().c_str());
}

}  // namespace

std::filesystem::path data_dir() {
    if (auto v = env_text("BRYNDLEMARCH_DATA")) return *v;
    if (auto v = env_text("XDG_DATA_HOME")) return std::filesystem::path(*v) / "bryndlemarch";
    if (auto v = env_text("HOME")) return std::filesystem::path(*v) / ".local/share" / "bryndlemarch";
    return "bryndlemarch-data";
}

bool is_valid_utf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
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

Status write_atomic(const std::filesystem::path& path, std::string_view bytes) {
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) return Error{ec.message()};
    }
    const std::filesystem::path temp = temporary_path_for(path);
    // Whatever stands at the temporary name (a file left by a crash, a planted link, a hard link
    // to another file) is removed, and the file is made afresh: never written through.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return error_from(errno);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return error_from(errno);
    Status written = write_all(fd, bytes);
    if (!written) {
        ::close(fd);
        ::unlink(temp.c_str());
        return written;
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return error_from(err);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return error_from(err);
    }
    return ok_status();
}

std::filesystem::path temporary_path_for(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    name += "~tmp";
    return path.parent_path() / name;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
    // Opening a FIFO must not wait for a writer, and only a regular file has an end to read to
    // (a link to /dev/zero would fill memory).
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

KeyValueStore& process_store() {
    static KeyValueStore store;
    return store;
}

std::optional<std::string> store_get(KeyValueStore& store, std::string_view key) {
    std::lock_guard<std::mutex> guard(store.lock);
    if (auto it = store.cache.find(key); it != store.cache.end()) return it->second;
    std::optional<std::string> text = read_whole_file(store_file(key));
    if (!text || !is_valid_utf8(*text)) return std::nullopt;
    store.cache.emplace(std::string(key), *text);
    return text;
}

void store_set(KeyValueStore& store, std::string_view key, std::string_view text) {
    {
        std::lock_guard<std::mutex> guard(store.lock);
        store.cache.insert_or_assign(std::string(key), std::string(text));
    }
    write_reporting(store_file(key), text);
}

std::optional<std::string> store_get(std::string_view key) { return store_get(process_store(), key); }
void store_set(std::string_view key, std::string_view text) { store_set(process_store(), key, text); }

void save_write(std::string_view name, std::string_view bytes) { write_reporting(saves_file(name), bytes); }

std::string save_path_text(std::string_view name) { return saves_file(name).string(); }

}  // namespace bm
