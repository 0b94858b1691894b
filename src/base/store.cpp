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

#include "base/save_writer.h"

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

// Makes a rename in the file's folder last. The file is already in place, so a folder that
// cannot be synced (some file systems refuse) is not a failed write.
void sync_folder(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::filesystem::path store_file(std::string_view key) {
    return data_dir() / "store" / file_name_for_key(key);
}

std::filesystem::path saves_file(std::string_view name) {
    return data_dir() / "saves" / file_name_for_key(name);
}

// Through the store's writer when it has one, so that its writes keep their order.
void write_entry(KeyValueStore& store, const std::filesystem::path& path, std::string bytes) {
    if (store.writer) {
        queue_write(*store.writer, path, std::move(bytes));
        return;
    }
    (void)write_reporting(path, bytes);
}

// Where the key's unreadable value is kept: its key with ".unreadable" appended, or, when a copy
// kept earlier is there already, the first free of ".unreadable.2", ".unreadable.3" ... so that
// no kept copy is ever written over.
std::filesystem::path free_aside_path(std::string_view key) {
    const std::string base = std::string(key) + std::string(unreadable_suffix);
    std::filesystem::path aside = store_file(base);
    std::error_code ec;
    for (int n = 2; n <= 1000 && std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n)
        aside = store_file(base + "." + std::to_string(n));
    return aside;
}

// Renames the entry's file to where its unreadable value is kept; true when it was there.
bool set_entry_aside(std::string_view key, const char* why) {
    const std::filesystem::path path = store_file(key);
    const std::filesystem::path aside = free_aside_path(key);
    if (::rename(path.c_str(), aside.c_str()) != 0) return false;
    std::fprintf(stderr, "BryndleMarch: %s %s; kept as %s\n", std::string(key).c_str(), why, aside.string().c_str());
    return true;
}

constexpr const char* too_large_to_read = "is larger than 64 MiB";

// The entry's bytes as they are on disk; an entry too large to read is set aside and is absent.
std::optional<std::string> read_entry(std::string_view key) {
    FileRead read = read_file_capped(store_file(key));
    if (read.too_large) set_entry_aside(key, too_large_to_read);
    return std::move(read.bytes);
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
    // The bytes reach the disk before the name does: after a power cut the target is the old
    // file or the new one, never an empty one.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return error_from(err);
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
    sync_folder(path);
    return ok_status();
}

std::filesystem::path temporary_path_for(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    name += "~tmp";
    return path.parent_path() / name;
}

FileRead read_file_capped(const std::filesystem::path& path) {
    // Opening a FIFO must not wait for a writer, and only a regular file has an end to read to
    // (a link to /dev/zero would fill memory).
    FileRead out;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return out;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return out;
    }
    if (static_cast<uint64_t>(st.st_size) > max_read_bytes) {
        ::close(fd);
        out.too_large = true;
        return out;
    }
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        // A file that grows while it is read stops at the limit all the same.
        if (text.size() > max_read_bytes) {
            ::close(fd);
            out.too_large = true;
            return out;
        }
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return out;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    out.bytes = std::move(text);
    return out;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) { return read_file_capped(path).bytes; }

KeyValueStore& process_store() {
    static KeyValueStore store;
    return store;
}

std::optional<std::string> store_get(KeyValueStore& store, std::string_view key) {
    std::lock_guard<std::mutex> guard(store.lock);
    if (auto it = store.cache.find(key); it != store.cache.end()) return it->second;
    std::optional<std::string> text = read_entry(key);
    if (!text || !is_valid_utf8(*text)) return std::nullopt;
    store.cache.emplace(std::string(key), *text);
    return text;
}

std::optional<std::string> store_get_bytes(KeyValueStore& store, std::string_view key) {
    std::lock_guard<std::mutex> guard(store.lock);
    if (auto it = store.cache.find(key); it != store.cache.end()) return it->second;
    return read_entry(key);
}

bool store_has(KeyValueStore& store, std::string_view key) {
    std::lock_guard<std::mutex> guard(store.lock);
    if (store.cache.contains(key)) return true;
    const std::filesystem::path path = store_file(key);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (static_cast<uint64_t>(st.st_size) <= max_read_bytes) return true;
    set_entry_aside(key, too_large_to_read);
    return false;
}

void store_set(KeyValueStore& store, std::string_view key, std::string text) {
    {
        std::lock_guard<std::mutex> guard(store.lock);
        store.cache.insert_or_assign(std::string(key), text);
    }
    write_entry(store, store_file(key), std::move(text));
}

void keep_unreadable(KeyValueStore& store, std::string_view key, const std::function<bool(std::string_view)>& reads) {
    std::optional<std::string> old = store_get_bytes(store, key);
    if (!old || old->find_first_not_of(" \t\r\n") == std::string::npos) return;
    if (is_valid_utf8(*old) && reads(*old)) return;
    const std::filesystem::path aside = store_file(std::string(key) + std::string(unreadable_suffix));
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) return;
    std::fprintf(stderr, "BryndleMarch: %s could not be read; kept as %s\n", std::string(key).c_str(),
                 aside.string().c_str());
    write_entry(store, aside, *old);
}

void store_set_aside(KeyValueStore& store, std::string_view key) {
    // A write of the entry still on its way would land after the rename and undo it.
    if (store.writer) wait_for_writes(*store.writer);
    std::optional<std::string> cached;
    {
        std::lock_guard<std::mutex> guard(store.lock);
        if (auto it = store.cache.find(key); it != store.cache.end()) {
            cached = std::move(it->second);
            store.cache.erase(it);
        }
        if (set_entry_aside(key, "could not be read")) return;
    }
    // Only the cache held it (its write had failed): the text itself is kept.
    if (cached) write_entry(store, free_aside_path(key), *cached);
}

std::optional<std::string> store_get(std::string_view key) { return store_get(process_store(), key); }
void store_set(std::string_view key, std::string_view text) { store_set(process_store(), key, std::string(text)); }

Status write_reporting(const std::filesystem::path& path, std::string_view bytes) {
    Status written = write_atomic(path, bytes);
    if (!written)
        std::fprintf(stderr, "BryndleMarch: cannot write %s: %s\n", path.string().c_str(), written.error().c_str());
    return written;
}

Status save_write(std::string_view name, std::string_view bytes) { return write_reporting(saves_file(name), bytes); }

uint64_t queue_save_write(SaveWriter& writer, std::string_view name, std::string bytes) {
    return queue_watched_write(writer, saves_file(name), std::move(bytes));
}

std::string save_path_text(std::string_view name) { return saves_file(name).string(); }

}  // namespace bm
