// data_dir: a fresh data folder for the process store for the life of a test, and the store's
// cache forgotten, as after a restart.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

#include "base/set_aside.h"
#include "base/store.h"

namespace bm::test {

// All a file holds, as bytes; empty when it cannot be read.
inline std::string bytes_of(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void forget_store_cache() {
    KeyValueStore& store = process_store();
    {
        std::lock_guard<std::mutex> guard(store.lock);
        store.cache.clear();
        store.written.clear();
        // Outcomes of an earlier test's writes are no news to this one, and what it owed is gone.
        store.finished.clear();
        store.held.clear();
    }
    (void)take_set_aside_files();
}

class ScopedDataDir {
public:
    // A player's folder in which English was chosen; `fresh`: nothing in it, as on the first run.
    explicit ScopedDataDir(bool fresh = false) {
        const char* v = std::getenv("BRYNDLEMARCH_DATA");
        saved_ = v ? std::optional<std::string>(v) : std::nullopt;
        char pattern[] = "/tmp/bm_data_XXXXXX";
        root_ = mkdtemp(pattern);
        setenv("BRYNDLEMARCH_DATA", root_.c_str(), 1);
        if (!fresh) {
            std::filesystem::create_directories(std::filesystem::path(root_) / "store");
            std::ofstream(std::filesystem::path(root_) / "store" / "bm.lang", std::ios::binary) << "en";
        }
        forget_store_cache();
    }
    ~ScopedDataDir() {
        if (saved_) setenv("BRYNDLEMARCH_DATA", saved_->c_str(), 1);
        else unsetenv("BRYNDLEMARCH_DATA");
        forget_store_cache();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ScopedDataDir(const ScopedDataDir&) = delete;
    ScopedDataDir& operator=(const ScopedDataDir&) = delete;
    const std::string& root() const { return root_; }

private:
    std::optional<std::string> saved_;
    std::string root_;
};

}  // namespace bm::test
