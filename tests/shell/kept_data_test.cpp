// Nothing the player keeps is lost: every unreadable version of a record kept byte for byte before
// its writer replaces it, a store entry too large to read set aside, a broken or missing autosave
// refused and kept, a file that is no saved game refused, the start-up's clean-up of the writer's
// leftovers only, and a damaged autosave moved aside (or, where it cannot be, never written over).
#include "tests/support/kept_data.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

namespace fs = std::filesystem;
using namespace test;

const std::string broken_record = "{\"done\":[true,true,\xff\xfe true]}";
const std::string second_broken_record = "{\"done\":[tr";

TEST(KeptData, EveryUnreadableVersionOfARecordIsKeptByteForByteBeforeItsWriterReplacesIt) {
    for (const bool background : {false, true}) {
        for (const KeptRecord& record : kept_records()) {
            SCOPED_TRACE(std::string(record.key) + (background ? " on the writer" : ""));
            test::ScopedDataDir dir;
            SaveWriter writer;
            // One run: the record damaged as given, then read and written as the game does.
            const auto run_with = [&](const std::string& damaged) {
                write_file(store_path(record.key), damaged);
                KeyValueStore store;
                if (background) store.writer = &writer;
                testing::internal::CaptureStderr();
                record.read_then_write(store);
                wait_for_writes(writer);
                testing::internal::GetCapturedStderr();
            };
            run_with(broken_record);
            const fs::path aside = store_path(std::string(record.key) + ".unreadable");
            EXPECT_EQ(read_whole_file(aside), broken_record);
            // The record itself now holds what the writer wrote, which reads.
            const std::optional<std::string> now = read_whole_file(store_path(record.key));
            ASSERT_TRUE(now);
            EXPECT_NE(*now, broken_record);
            EXPECT_TRUE(is_valid_utf8(*now));

            // Damaged again, in a later run: this version is kept too, beside the first.
            run_with(second_broken_record);
            EXPECT_EQ(read_whole_file(aside), broken_record);
            EXPECT_EQ(read_whole_file(store_path(std::string(record.key) + ".unreadable.2")), second_broken_record);
        }
    }
}

TEST(KeptData, AStoreEntryTooLargeToReadIsSetAsideAtStartUpAndCountsAsAbsent) {
    test::ScopedDataDir dir;
    for (std::string_view key : {"bm.profile", "bm.settings", "bm.session", "bm.autosave", "bm.campaign30"}) {
        write_file(store_path(key), "{");
        fs::resize_file(store_path(key), max_read_bytes + (1u << 20));
    }
    AppState state;
    RecordingGfx gfx;
    testing::internal::CaptureStderr();
    run_frame(state, FrameInput{}, gfx);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(state.menu.has_autosave);
    EXPECT_TRUE(state.menu.progress.done.empty());
    for (std::string_view key : {"bm.profile", "bm.settings", "bm.session", "bm.autosave", "bm.campaign30"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(fs::exists(store_path(key)));
        EXPECT_EQ(fs::file_size(store_path(std::string(key) + ".unreadable")), max_read_bytes + (1u << 20));
    }
}

TEST(KeptData, ABrokenAutosaveSaysSoOnceIsKeptAsItIsAndContinueGoes) {
    const char binary[] = "\x89PNG\r\n\x1a\n\xff\x00 binary";
    const std::string cases[] = {std::string(binary, sizeof binary - 1),
                                 R"({"format":"bryndlemarch-save","version":2,"game":{)"};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 12));
        test::ScopedDataDir dir;
        write_file(store_path(autosave_key), bytes);
        test::FrameWindow w;
        ASSERT_TRUE(w.shows(MenuItemTag::Continue));
        w.click(MenuItemTag::Continue);
        w.settle_save();
        // The saved game's refusal, with what its reader found where.
        EXPECT_EQ(w.toast(), save_fault_text(read_save_bytes(bytes)));
        EXPECT_TRUE(w.state.game.demo);
        EXPECT_FALSE(w.shows(MenuItemTag::Continue));
        EXPECT_FALSE(fs::exists(store_path(autosave_key)));
        EXPECT_EQ(read_whole_file(store_path("bm.autosave.unreadable")), bytes);
    }
}

// An autosave gone, or grown past what is read, between the title's offer and the press is
// refused at once, without a read: the invalid-savegame message, a file too large kept aside
// whole, and Continue offered no more.
TEST(KeptData, AnAutosaveGoneOrTooLargeAtContinueIsRefusedAtOnce) {
    for (const bool too_large : {false, true}) {
        SCOPED_TRACE(too_large ? "too large" : "gone");
        test::ScopedDataDir dir;
        write_file(store_path(autosave_key), "{}");
        test::FrameWindow w;
        ASSERT_TRUE(w.shows(MenuItemTag::Continue));
        if (too_large)
            fs::resize_file(store_path(autosave_key), max_read_bytes + 1);
        else
            fs::remove(store_path(autosave_key));
        testing::internal::CaptureStderr();
        w.click(MenuItemTag::Continue);
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(save_reading_under_way(w.state.save_reading));
        EXPECT_EQ(w.toast(), tr("save.err_invalid"));
        EXPECT_TRUE(w.state.game.demo);
        EXPECT_FALSE(w.shows(MenuItemTag::Continue));
        EXPECT_FALSE(fs::exists(store_path(autosave_key)));
        if (too_large) {
            EXPECT_EQ(fs::file_size(store_path("bm.autosave.unreadable")), max_read_bytes + 1);
        }
    }
}

TEST(KeptData, AFileThatIsNoTextOrTooLargeIsRefusedWithTheMessage) {
    test::ScopedDataDir dir;
    const fs::path large = fs::path(dir.root()) / "large.bmsave";
    write_file(large, "{");
    fs::resize_file(large, max_read_bytes + (1u << 20));
    test::HeldDialog dialog;
    test::FrameWindow w;
    // Picked in the file dialog: the slot holds the bytes as they are, or nothing for a file that
    // could not be read.
    const char not_text[] = "\xff\xfe\x00\x01 not text";
    for (const std::string& picked : {std::string(not_text, sizeof not_text - 1), std::string()}) {
        w.click(MenuItemTag::LoadGame);
        dialog.pick(picked);
        w.state.toasts.text.reset();
        w.step();
        w.settle_save();
        EXPECT_EQ(w.toast(), save_fault_text(read_save_bytes(picked)));
        EXPECT_TRUE(w.state.game.demo);
    }
    // Dropped on the window: the window hands over its path, and the reader refuses it unread.
    w.state.toasts.text.reset();
    w.input.dropped = {DroppedFile{large.string(), std::nullopt}};
    w.step();
    w.settle_save();
    EXPECT_EQ(w.toast(), tr("save.err_invalid"));
    EXPECT_TRUE(w.state.game.demo);
    // Asked for by the campaign screen, it gets the campaign file's message.
    w.state.toasts.text.reset();
    test::ask_for_campaign(w);
    w.input.dropped = {DroppedFile{large.string(), std::nullopt}};
    w.step();
    w.settle_campaign();
    EXPECT_EQ(w.toast().rfind(tr_args("campaign.invalid", {""}), 0), 0u) << w.toast();
}



// What a folder holds, name by name: a file's bytes, a link's target, or that it is a folder.
std::map<std::string, std::string> folder_listing(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::file_status st = entry.symlink_status();
        const std::string name = fs::relative(entry.path(), root).string();
        if (fs::is_symlink(st))
            out[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (fs::is_directory(st))
            out[name] = "folder";
        else
            out[name] = "file " + read_whole_file(entry.path()).value_or("(unreadable)");
    }
    return out;
}

// Interrupted writes leave their temporary files; the next start removes those, and only those.
// The player keeps files of their own in the same folders (the file dialog opens in saves), and
// none of them is touched, whatever its name.
TEST(KeptData, AStartRemovesOnlyTheWritersLeftoverTemporaryFiles) {
    test::ScopedDataDir dir;
    const fs::path root = dir.root();
    // Named as the writer names the temporary file of a key's or a saved file's write.
    const auto temporary_of = [&root](const char* folder, std::string_view name) {
        return fs::relative(test::temporary_named(root / folder / file_name_for_key(name)), root).string();
    };
    const std::vector<std::string> leftovers = {
        temporary_of("store", "bm.settings"),
        temporary_of("store", autosave_key),
        temporary_of("saves", export_file_name()),
        temporary_of("saves", campaign_file_name("My campaign")),
        fs::relative(test::temporary_named(root / "saves" / campaign_file_name("My campaign"), "zZ09aB"), root)
            .string(),
    };
    struct Kept {
        std::string name;
        std::function<void(const fs::path&)> make;
    };
    const auto plain = [](const fs::path& path) { write_file(path, "the player's " + path.filename().string()); };
    std::vector<Kept> kept;
    for (const char* folder : {"store", "saves"}) {
        const std::string f(folder);
        for (const char* name : {"my notes~tmp", ".hidden~tmp", "R\xC3\xA9sum\xC3\xA9~tmp", "backup~old~tmp", "~tmp",
                                 "notes~tmp.txt", "bm.settings~TMP", "bm.settings~tmp", "My_campaign.bmcamp~tmp",
                                 "bm.settings~Ab12C~tmp"})
            kept.push_back({f + "/" + name, plain});
        // A second name of the player's file, and one at a name the writer uses: the writer's
        // temporary file never has two.
        kept.push_back({f + "/Lebenslauf~tmp", [](const fs::path& p) { fs::create_hard_link(p.parent_path() / "R\xC3\xA9sum\xC3\xA9~tmp", p); }});
        kept.push_back({f + "/bm.profile~Ab12Cd~tmp", [](const fs::path& p) { fs::create_hard_link(p.parent_path() / "my notes~tmp", p); }});
        kept.push_back({f + "/link~Ab12Cd~tmp", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "my notes~tmp", p); }});
        kept.push_back({f + "/folder~Ab12Cd~tmp", [](const fs::path& p) { fs::create_directories(p / "inside~Ab12Cd~tmp"); }});
    }
    kept.push_back({"saves/old/keep~tmp", plain});
    kept.push_back({"store/bm.autosave.unreadable", plain});
    for (const std::string& f : leftovers) write_file(root / f, "cut short");
    for (const Kept& k : kept) {
        fs::create_directories((root / k.name).parent_path());
        k.make(root / k.name);
    }
    std::map<std::string, std::string> expected = folder_listing(root);
    for (const std::string& f : leftovers) ASSERT_EQ(expected.erase(f), 1u) << f;
    ASSERT_TRUE(expected.contains("saves/R\xC3\xA9sum\xC3\xA9~tmp"));

    test::FrameWindow w;
    const std::map<std::string, std::string> after = folder_listing(root);
    for (const std::string& f : leftovers) EXPECT_FALSE(after.contains(f)) << f;
    for (const auto& [name, what] : expected) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(after.contains(name));
        EXPECT_EQ(after.at(name), what);
    }
    EXPECT_EQ(after.size(), expected.size());
}

// Fills every place a damaged autosave could be kept in.
void take_every_kept_place() {
    write_file(store_path("bm.autosave.unreadable"), "taken");
    for (int n = 2; n <= max_kept_unreadable; ++n) write_file(store_path("bm.autosave.unreadable." + std::to_string(n)), "taken");
}

// A damaged autosave the player never tried to continue: a new match's first autosave, written
// by the timer or on leaving the match, moves it aside as it is and asks the player nothing.
TEST(KeptData, ADamagedAutosaveIsMovedAsideBeforeANewMatchsAutosaveReplacesIt) {
    const std::string good_earlier = [] {
        Game g;
        g.map.w = g.map.h = 4;
        g.map.t.assign(16, Tile{});
        g.gold = 77.0f;
        return write_save(g);
    }();
    const char binary[] = "\x89PNG\r\n\x1a\n\xff\x00 binary";
    std::string newer = good_earlier;
    newer.replace(newer.find("\"version\":2"), 11, "\"version\":3");
    enum class How { Timer, Leaving };
    struct Case {
        const char* name;
        std::string stored;
        How how;
        std::function<void()> before;  // more in the folder
        const char* kept_as;           // none: nothing is kept
    };
    const Case cases[] = {
        {"not text", std::string(binary, sizeof binary - 1), How::Timer, nullptr, "bm.autosave.unreadable"},
        {"cut short", good_earlier.substr(0, good_earlier.size() / 2), How::Timer, nullptr, "bm.autosave.unreadable"},
        {"another kind of file", R"({"name":"My campaign","missions":[]})", How::Timer, nullptr, "bm.autosave.unreadable"},
        {"from a newer version", newer, How::Timer, nullptr, "bm.autosave.unreadable"},
        {"damaged again", "{\"format\":", How::Timer,
         [] { write_file(store_path("bm.autosave.unreadable"), "kept in an earlier run"); }, "bm.autosave.unreadable.2"},
        {"left at once", "{\"format\":", How::Leaving, nullptr, "bm.autosave.unreadable"},
        {"an earlier match's, which reads", good_earlier, How::Timer, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedDataDir dir;
        write_file(store_path(autosave_key), c.stored);
        if (c.before) c.before();
        const std::map<std::string, std::string> others = [&] {
            std::map<std::string, std::string> all = folder_listing(dir.root());
            all.erase("store/bm.autosave");
            return all;
        }();
        {
            WriterThread writer;
            test::FrameWindow w;
            testing::internal::CaptureStderr();
            w.click(MenuItemTag::NewGame);
            w.click(MenuItemTag::StartNewGame);
            w.key(key_escape);  // the help
            ASSERT_FALSE(w.state.menu.screen.has_value());
            if (c.how == How::Leaving) {
                w.key(key_escape);
                w.click(MenuItemTag::MainMenu);
                ASSERT_TRUE(w.state.game.demo);
            }
            // Played on until the autosave's timer writes it.
            for (int i = 0; i < 400 && read_whole_file(store_path(autosave_key)) == c.stored; ++i) {
                w.step();
                wait_for_writes(process_writer());
            }
            w.step();
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(w.toast(), "") << "the player is asked nothing";
            EXPECT_EQ(w.state.menu.screen.has_value(), c.how == How::Leaving);
        }
        const std::map<std::string, std::string> after = folder_listing(dir.root());
        for (const auto& [name, what] : others) EXPECT_EQ(after.at(name), what) << name;
        if (c.kept_as) {
            EXPECT_EQ(read_whole_file(store_path(c.kept_as)), c.stored);
        }
        const auto kept_copies = [](const std::map<std::string, std::string>& listing) {
            return std::count_if(listing.begin(), listing.end(),
                                 [](const auto& entry) { return entry.first.starts_with("store/bm.autosave.unreadable"); });
        };
        EXPECT_EQ(kept_copies(after), kept_copies(others) + (c.kept_as ? 1 : 0));

        // The next start continues the new match.
        test::forget_store_cache();
        test::FrameWindow next;
        ASSERT_TRUE(next.shows(MenuItemTag::Continue));
        next.click(MenuItemTag::Continue);
        next.settle_save();
        EXPECT_FALSE(next.state.game.demo);
        EXPECT_NE(next.state.game.gold, 77.0f);
        EXPECT_EQ(next.toast(), "");
    }
}

// With nowhere left to keep it, the damaged autosave stays and the new one is not written; the
// player is told, as for any record that could not be written.
TEST(KeptData, ADamagedAutosaveThatCannotBeMovedAsideIsNotWrittenOverAndThePlayerIsTold) {
    test::ScopedDataDir dir;
    write_file(store_path(autosave_key), "{\"format\":");
    take_every_kept_place();
    WriterThread writer;
    test::FrameWindow w;
    testing::internal::CaptureStderr();
    w.click(MenuItemTag::NewGame);
    w.click(MenuItemTag::StartNewGame);
    w.key(key_escape);  // the help
    const std::string told = tr_args("write.autosave_kept_full", {(fs::path(dir.root()) / "store").string(), "1000"});
    EXPECT_NE(told.find("/store"), std::string::npos) << told;
    for (int i = 0; i < 400 && w.toast() != told; ++i) {
        w.step();
        wait_for_writes(process_writer());
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(w.toast(), told);
    EXPECT_EQ(read_whole_file(store_path(autosave_key)), "{\"format\":");
    EXPECT_EQ(read_whole_file(store_path("bm.autosave.unreadable.1000")), "taken");
}

}  // namespace
}  // namespace bm
