// Tests of the profile's start-up read, the merge of a received profile and the store step.
#include "profile/profile_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "base/capped_read.h"
#include "profile/profile_json.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

// Runs the load, merge and store steps of the profile, mostly against real files in a temporary
// directory. The fixture points BRYNDLEMARCH_DATA at a fresh directory for each of its tests and
// puts the old value back afterwards. The tests steer profile_store_step through flags and timers:
// ProfileTracker says what is waiting to be written, uploaded or fetched, and ProfileAccountLink
// carries requests out and received text in. Since the environment belongs to the whole process,
// tests of this fixture can't run side by side in one process.
class ProfileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* v = std::getenv("BRYNDLEMARCH_DATA");
        // Copied into a string at once, because the setenv below may invalidate the pointer;
        // nullopt keeps unset apart from set but empty.
        saved_ = v ? std::optional<std::string>(v) : std::nullopt;
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/bm_profile_XXXXXX";
        root_ = mkdtemp(pattern);
        setenv("BRYNDLEMARCH_DATA", root_.c_str(), 1);
    }
    void TearDown() override {
        if (saved_) setenv("BRYNDLEMARCH_DATA", saved_->c_str(), 1);
        else unsetenv("BRYNDLEMARCH_DATA");
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path entry(std::string_view key) const { return fs::path(root_) / "store" / std::string(key); }
    // Writes the file directly, past KeyValueStore, so a test can plant any bytes, a valid profile
    // or not.
    void put_file(std::string_view key, const std::string& bytes) {
        fs::create_directories(fs::path(root_) / "store");
        std::ofstream(entry(key), std::ios::binary) << bytes;
    }
    std::optional<std::string> file(std::string_view key) const { return read_whole_file(entry(key)); }

    std::optional<std::string> saved_;
    std::string root_;
    // Constructed with the fixture, before SetUp sets the variable. The tests still expect its
    // files under root_, so the store has to look the directory up when used, not when
    // constructed.
    KeyValueStore store_;
};

// Kind and level are the same throughout, so entries differ by when, the sort key, and by name,
// which tells apart entries of one time.
Fallen fallen(uint64_t when, uint32_t name = 1) {
    Fallen f;
    f.kind = UnitKind::Ogre;
    f.name = name;
    f.level = 2;
    f.when = when;
    return f;
}

TEST_F(ProfileStoreTest, StartUpReadsAStoredProfileAndEmptyForMissing) {
    ProfileTracker tracker;
    EXPECT_EQ(load_profile(store_, tracker), Profile{});
    EXPECT_FALSE(tracker.unreadable);
    put_file(profile_key, R"({"unlocked":{"wins.1":3}})");
    // A store that has read nothing yet, so the missing entry seen by store_ can't affect this
    // read.
    KeyValueStore fresh;
    Profile p = load_profile(fresh, tracker);
    EXPECT_EQ(p.unlocked.at("wins.1"), 3u);
    EXPECT_FALSE(tracker.unreadable);
}

TEST_F(ProfileStoreTest, UnreadableProfileIsKeptIntactBeforeTheFirstWrite) {
    for (const std::string& bytes : {std::string(R"({"hall":[{"kind":"Ogre"}]})"), std::string("\xff\xfe{}", 4)}) {
        // Otherwise the copy kept in the first round would still be there in the second.
        fs::remove_all(fs::path(root_) / "store");
        put_file(profile_key, bytes);
        KeyValueStore store;
        ProfileTracker tracker;
        Profile p = load_profile(store, tracker);
        EXPECT_EQ(p, Profile{});
        EXPECT_EQ(file(profile_key), bytes);  // nothing written at start-up
        p.totals["dug"] = 1;
        tracker.dirty = true;
        // A pending upload makes the step write at once instead of after ten seconds, so one short
        // frame is enough.
        tracker.upload_pending = true;
        ProfileAccountLink account;
        profile_store_step(p, tracker, account, store, 0.016f, 100);
        EXPECT_EQ(file(profile_unreadable_key), bytes);
        EXPECT_EQ(file(profile_key), write_profile(p));
        // Later writes leave the kept copy alone.
        tracker.dirty = true;
        tracker.upload_pending = true;
        p.totals["dug"] = 2;
        profile_store_step(p, tracker, account, store, 0.016f, 100);
        EXPECT_EQ(file(profile_unreadable_key), bytes);
    }
}

TEST_F(ProfileStoreTest, WriteComesInTheFirstFramePastTenSeconds) {
    Profile p;
    ProfileTracker tracker;
    ProfileAccountLink account;
    tracker.dirty = true;
    int frame = 0;
    while (!file(profile_key)) {
        profile_store_step(p, tracker, account, store_, 0.1f, 0);
        ++frame;
        ASSERT_LT(frame, 200);
    }
    int expected = 0;
    // Adds up 0.1f frame by frame, since rounding in float sums makes 10 / 0.1 an unreliable frame
    // count.
    for (float t = 0.0f; !(t > 10.0f); t += 0.1f) ++expected;
    EXPECT_EQ(frame, expected);  // the first frame whose summed time exceeds 10 s
    EXPECT_FALSE(tracker.dirty);
    EXPECT_EQ(tracker.write_timer, 0.0f);
}

TEST_F(ProfileStoreTest, PendingUploadWritesInTheSameFrameAndUploadsOnlyWithASessionAfterThirtySeconds) {
    Profile p;
    p.unlocked["legend"] = 4;
    ProfileTracker tracker;
    ProfileAccountLink account;
    tracker.dirty = true;
    tracker.upload_pending = true;
    profile_store_step(p, tracker, account, store_, 0.1f, 0);
    EXPECT_EQ(file(profile_key), write_profile(p));
    // Forty seconds go by, past the thirty-second wait, so the lack of a session is all that holds
    // the upload back.
    for (int i = 0; i < 400; ++i) profile_store_step(p, tracker, account, store_, 0.1f, 0);
    EXPECT_EQ(account.pending, account_idle);  // no session: the upload waits
    EXPECT_TRUE(tracker.upload_pending);
    account.session = true;
    account.pending = 13;  // busy
    profile_store_step(p, tracker, account, store_, 0.1f, 0);
    EXPECT_TRUE(tracker.upload_pending);
    account.pending = account_idle;
    profile_store_step(p, tracker, account, store_, 0.1f, 0);
    EXPECT_EQ(account.pending, profile_upload_request);
    EXPECT_EQ(account.path, "api/profile");
    EXPECT_EQ(account.body, write_profile(p));
    EXPECT_FALSE(tracker.upload_pending);
    EXPECT_EQ(tracker.upload_timer, 0.0f);
}

TEST_F(ProfileStoreTest, UploadWaitsThirtySecondsAndForARequestedFetch) {
    Profile p;
    ProfileTracker tracker;
    ProfileAccountLink account;
    account.session = true;
    tracker.upload_pending = true;
    int frame = 0;
    while (account.pending == account_idle && frame < 1000) {
        profile_store_step(p, tracker, account, store_, 0.5f, 0);
        ++frame;
    }
    // Half a second is exact in binary: 60 frames make 30.0, which is not yet past the limit, and
    // the 61st makes 30.5.
    EXPECT_EQ(frame, 61);
    // A fetch goes first and holds the upload back.
    account.pending = account_idle;
    tracker.upload_pending = true;
    // Far past the limit, so that the fetch alone can be what delays the upload.
    tracker.upload_timer = 100;
    tracker.fetch_requested = true;
    profile_store_step(p, tracker, account, store_, 0.5f, 0);
    EXPECT_EQ(account.pending, profile_fetch_request);
    EXPECT_FALSE(tracker.fetch_requested);
    EXPECT_TRUE(tracker.upload_pending);
}

TEST_F(ProfileStoreTest, FetchNeedsASession) {
    Profile p;
    ProfileTracker tracker;
    ProfileAccountLink account;
    tracker.fetch_requested = true;
    profile_store_step(p, tracker, account, store_, 0.1f, 0);
    EXPECT_TRUE(tracker.fetch_requested);
    EXPECT_EQ(account.pending, account_idle);
}

TEST(ProfileMerge, TwoHallsOf150KeepTheNewest200Ascending) {
    Profile local, received;
    // Local entries take the odd times 1 to 299 and received ones the even times 2 to 300; of
    // these 300 the oldest 100 go, which leaves 101 to 300.
    for (uint64_t i = 0; i < 150; ++i) local.hall.push_back(fallen(2 * i + 1));
    for (uint64_t i = 0; i < 150; ++i) received.hall.push_back(fallen(2 * i + 2));
    ProfileTracker tracker;
    merge_profile(local, tracker, write_profile(received), 0);
    ASSERT_EQ(local.hall.size(), 200u);
    EXPECT_EQ(local.hall.front().when, 101u);
    EXPECT_EQ(local.hall.back().when, 300u);
    for (size_t i = 1; i < local.hall.size(); ++i) EXPECT_LT(local.hall[i - 1].when, local.hall[i].when);
    EXPECT_TRUE(tracker.dirty);
    EXPECT_TRUE(tracker.upload_pending);
}

TEST(ProfileMerge, TotalsTakeTheGreaterAndUnlocksTheEarlier) {
    Profile local;
    local.totals["gold"] = 500;
    // Comparisons with NaN are false, so a plain test for a greater received value would keep it;
    // the received 12 has to win.
    local.totals["dug"] = std::nan("");
    local.unlocked["wins.1"] = 50;
    local.unlocked["legend"] = 10;
    local.hall.push_back(fallen(5, 1));
    Profile received;
    received.totals["gold"] = 100;
    received.totals["slaps"] = -4;
    received.totals["dug"] = 12;
    received.totals["heroes"] = 60;
    received.unlocked["wins.1"] = 20;
    received.unlocked["legend"] = 30;
    // The first entry equals the local one and is kept once, so 1 + 3 entries make 3.
    received.hall = {fallen(5, 1), fallen(5, 2), fallen(3, 9)};
    ProfileTracker tracker;
    merge_profile(local, tracker, write_profile(received), 77);
    EXPECT_EQ(local.totals.at("gold"), 500);
    // A total missing locally counts as 0, which beats the received -4.
    EXPECT_EQ(local.totals.at("slaps"), 0);
    EXPECT_EQ(local.totals.at("dug"), 12);
    EXPECT_EQ(local.unlocked.at("wins.1"), 20u);
    EXPECT_EQ(local.unlocked.at("legend"), 10u);
    EXPECT_EQ(local.unlocked.at("heroes.2"), 77u);  // reached by the merged totals, silently
    ASSERT_EQ(local.hall.size(), 3u);
    EXPECT_EQ(local.hall[0].name, 9u);  // when 3 sorts first; equal whens keep their order
    EXPECT_EQ(local.hall[1].name, 1u);
    EXPECT_EQ(local.hall[2].name, 2u);
    EXPECT_TRUE(tracker.upload_pending);
}

TEST(ProfileMerge, EqualProfileLeavesNothingToUploadButIsStoredAgain) {
    Profile local;
    local.totals["gold"] = 5;
    local.unlocked["wins.1"] = 3;
    local.hall.push_back(fallen(4));
    const Profile before = local;
    ProfileTracker tracker;
    merge_profile(local, tracker, write_profile(local), 9);
    EXPECT_EQ(local, before);
    EXPECT_TRUE(tracker.dirty);
    EXPECT_FALSE(tracker.upload_pending);
    Profile lacking = local;
    lacking.unlocked.clear();
    merge_profile(local, tracker, write_profile(lacking), 9);
    // This time the received text lacks wins.1, so the local profile has something to send.
    EXPECT_TRUE(tracker.upload_pending);
}

TEST_F(ProfileStoreTest, ReceivedTextIsTakenAndAnUnreadableOneDropped) {
    Profile p;
    ProfileTracker tracker;
    ProfileAccountLink account;
    account.received_profile = "{not json";
    // A zero frame time adds nothing to the timers, so what happens here comes from the received
    // text.
    profile_store_step(p, tracker, account, store_, 0.0f, 0);
    EXPECT_FALSE(account.received_profile);
    EXPECT_FALSE(tracker.dirty);
    account.received_profile = R"({"totals":{"wins":1}})";
    profile_store_step(p, tracker, account, store_, 0.0f, 3);
    EXPECT_EQ(p.unlocked.at("wins.1"), 3u);
    EXPECT_EQ(file(profile_key), write_profile(p));  // it differs from what came, so it is stored now
}

}  // namespace
}  // namespace bm
