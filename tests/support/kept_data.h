// kept_data: what the tests of records kept aside, exported saves and failed writes share: files
// written into the data folder and the store as a player's own, each record's reader and writer as
// the game runs them, a free game paused, and the store's writer thread.
#pragma once

#include "shell/main_loop.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

#include "tests/support/campaign_asks.h"
#include "tests/support/data_dir.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/first_mission.h"
#include "tests/support/frame_window.h"
#include "tests/support/held_dialog.h"
#include "tests/support/scoped_umask.h"
#include "tests/support/temporaries.h"
#include "tests/ui/drawn_text.h"
#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/file_dialog.h"
#include "base/file_writer.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "base/set_aside.h"
#include "base/store.h"
#include "base/system_reason.h"
#include "campaign/campaign_doc.h"
#include "campaign/progress.h"
#include "gfx/recording_gfx.h"
#include "menu/settings.h"
#include "profile/profile_store.h"
#include "save/save_file.h"
#include "shell/saved_games.h"
#include "shell/write_failures.h"

namespace bm::test {

namespace fs = std::filesystem;

inline void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline fs::path store_path(std::string_view key) { return data_dir() / "store" / std::string(key); }

// Each record's reader, then its writer, as the game runs them.
struct KeptRecord {
    std::string_view key;
    std::function<void(KeyValueStore&)> read_then_write;
};

inline std::vector<KeptRecord> kept_records() {
    return {
        {campaign_progress_key,
         [](KeyValueStore& s) {
             Progress p = load_campaign_progress(s);
             record_campaign_win(p, 0, Carry{});
             save_campaign_progress(s, p);
         }},
        {coop_progress_key,
         [](KeyValueStore& s) {
             (void)load_coop_progress(s);
             save_coop_progress(s, "A campaign", new_coop_progress(2, 1000.0));
         }},
        {"bm.settings",
         [](KeyValueStore& s) {
             StartSettings start = start_settings(s);
             start.settings.volume = 0.3f;
             save_settings(s, start.settings);
         }},
        {profile_key,
         [](KeyValueStore& s) {
             ProfileTracker tracker;
             Profile profile = load_profile(s, tracker);
             tracker.dirty = true;
             tracker.upload_pending = true;
             ProfileAccountLink account;
             profile_store_step(profile, tracker, account, s, 0.1f, 5);
         }},
    };
}

// A free game started from the title, its help closed, and the pause menu opened over it.
inline void pause_a_new_game(FrameWindow& w) {
    w.click(MenuItemTag::NewGame);
    w.click(MenuItemTag::StartNewGame);
    w.key(key_escape);  // the help
    w.key(key_escape);
}

// The store writes on the writer's thread, as in the running game, for the life of a test.
struct WriterThread {
    WriterThread() { process_store().writer = &process_writer(); }
    ~WriterThread() {
        wait_for_writes(process_writer());
        process_store().writer = nullptr;
    }
    WriterThread(const WriterThread&) = delete;
    WriterThread& operator=(const WriterThread&) = delete;
};

}  // namespace bm::test
