// Tests of the built-in and co-operative campaign progress kept in the store.
#include "campaign/progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace bm {
namespace {

namespace fs = std::filesystem;

// A fresh data folder for the store, and a store of its own.
class ProgressTest : public ::testing::Test {
protected:
    // The store is pointed at an empty temporary folder through the environment variable. store_
    // is a member, so it is already constructed when this runs, and the variable matters to it
    // only when read later, at use.
    void SetUp() override {
        const char* v = std::getenv("BRYNDLEMARCH_DATA");
        // Copied into a string at once, because the pointer from getenv may not outlive the setenv
        // below. nullopt records that the variable was unset, which differs from set but empty.
        saved_ = v ? std::optional<std::string>(v) : std::nullopt;
        // A writable array, since mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/bm_progress_XXXXXX";
        root_ = mkdtemp(pattern);
        setenv("BRYNDLEMARCH_DATA", root_.c_str(), 1);
    }
    void TearDown() override {
        if (saved_) setenv("BRYNDLEMARCH_DATA", saved_->c_str(), 1);
        else unsetenv("BRYNDLEMARCH_DATA");
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::optional<std::string> saved_;
    std::string root_;
    KeyValueStore store_;
};

// Builds a record with one empty choice per mission. The resize must come before the move, which
// takes the contents of done and with them its size.
CampaignProgress coop(std::vector<bool> done) {
    CampaignProgress p;
    p.completed_choice.resize(done.size());
    p.done = std::move(done);
    return p;
}

// A win at index 4 on an empty record grows both lists to 30 entries and sets only the fifth.
TEST_F(ProgressTest, FirstWinFillsThirtyEntriesAndIsStored) {
    EXPECT_EQ(load_campaign_progress(store_), Progress{});
    Progress p;
    Carry c;
    c.gold = 246.0f;
    record_campaign_win(p, 4, c);
    ASSERT_EQ(p.done.size(), 30u);
    ASSERT_EQ(p.carry.size(), 30u);
    for (size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(p.done[i], i == 4);
        EXPECT_EQ(p.carry[i].has_value(), i == 4);
    }
    save_campaign_progress(store_, p);
    std::string text = store_get(store_, campaign_progress_key).value_or("");
    // rfind from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(text.rfind("{\"done\":[false,false,false,false,true,false,", 0), 0u) << text;
    // A second store shows that the record can be read back without the object that saved it.
    KeyValueStore fresh;
    EXPECT_EQ(load_campaign_progress(fresh), p);
}

// Loading does not trim: 40 entries come back as 40, and recording a win then cuts both lists to
// 30.
TEST_F(ProgressTest, StoredLengthsAreKeptUntilTheNextWin) {
    Progress forty;
    forty.done.assign(40, true);
    forty.carry.assign(40, std::nullopt);
    store_set(store_, campaign_progress_key, progress_text(forty));
    Progress p = load_campaign_progress(store_);
    EXPECT_EQ(p, forty);
    record_campaign_win(p, 0, Carry{});
    EXPECT_EQ(p.done.size(), 30u);
    EXPECT_EQ(p.carry.size(), 30u);
}

TEST(ProgressText, AnyFaultMakesTheRecordAbsent) {
    for (const char* text : {R"({"done":[]})", "[[]]", "", "{\"done\":[],\"carry\":[]} x",
                             R"({"done":[],"carry":[{"gold":1}]})", "[]"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read_progress_text(text));
    }
    // The positional form, lists without field names, is accepted too, as is white space around
    // it.
    EXPECT_TRUE(read_progress_text(" [[true],[null]] "));
}

TEST(ProgressText, CoopMapReadsDefaultsAndLosesEverythingOnOneFault) {
    auto empty = read_coop_progress_text("{}");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    // Only done and completed_choice are given here; the fields left out take the defaults checked
    // below.
    auto one = read_coop_progress_text(R"({"a":{"done":[true],"completed_choice":[null]}})");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->at("a").run_seed, 0u);
    EXPECT_EQ(one->at("a").next, std::nullopt);
    EXPECT_TRUE(one->at("a").carry.empty());
    // The later of two records under one name wins.
    auto twice = read_coop_progress_text(
        R"({"a":{"done":[],"completed_choice":[],"run_seed":1},"a":[[],[],2]})");
    ASSERT_TRUE(twice);
    // The third place of the positional form is run_seed, so 2 comes from the later record.
    EXPECT_EQ(twice->at("a").run_seed, 2u);
    // In the first text "a" is sound, yet the fault in "b" loses the whole map.
    for (const char* text : {
             R"({"a":{"done":[],"completed_choice":[]},"b":{"done":[]}})",
             R"({"a":[[]]})",
             R"({"a":{"done":[],"completed_choice":[],"carry":[[0]]}})",
             R"([])",
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read_coop_progress_text(text));
    }
}

TEST_F(ProgressTest, CoopRecordsAreWrittenInByteOrderOfNames) {
    CampaignProgress b = coop({true});
    b.next = 3;
    b.carry = {{2, Carry{}}};
    // Saved as "b" then "a", so the order in the text below cannot come from the order of saving.
    save_coop_progress(store_, "b", b);
    save_coop_progress(store_, "a", coop({false, true}));
    std::string text = store_get(store_, coop_progress_key).value_or("");
    EXPECT_EQ(text.rfind("{\"a\":{\"done\":[false,true],\"completed_choice\":[null,null],"
                         "\"run_seed\":0,\"next\":null,\"carry\":[]},\"b\":",
                         0),
              0u)
        << text;
    KeyValueStore fresh;
    CoopProgressMap map = load_coop_progress(fresh);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("b"), b);
}

TEST_F(ProgressTest, UnreadableEntryIsKeptOnceBeforeItIsOverwritten) {
    const std::string broken = R"({"x":{"done":[]}})";
    store_set(store_, coop_progress_key, broken);
    // Unreadable text loads as an empty map, so the next save would lose it without the copy under
    // the ".unreadable" key.
    EXPECT_TRUE(load_coop_progress(store_).empty());
    save_coop_progress(store_, "a", coop({true}));
    EXPECT_EQ(store_get(store_, std::string(coop_progress_key) + ".unreadable"), broken);
    CoopProgressMap map = load_coop_progress(store_);
    EXPECT_EQ(map.size(), 1u);

    // A second unreadable text does not replace the one kept first.
    store_set(store_, coop_progress_key, "garbage");
    save_coop_progress(store_, "a", coop({true}));
    EXPECT_EQ(store_get(store_, std::string(coop_progress_key) + ".unreadable"), broken);

    store_set(store_, campaign_progress_key, "[1]");
    save_campaign_progress(store_, Progress{});
    EXPECT_EQ(store_get(store_, std::string(campaign_progress_key) + ".unreadable"), "[1]");
    EXPECT_EQ(load_campaign_progress(store_), Progress{});
}

TEST(CoopProgress, NewRecordHasAnOddSeedFromTheClock) {
    CampaignProgress p = new_coop_progress(3, 1700000000.1234);
    EXPECT_EQ(p.done, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(p.completed_choice.size(), 3u);
    // 1700000000.1234 seconds become 1700000000123 whole milliseconds, cut to their low 32 bits
    // with the lowest bit set.
    EXPECT_EQ(p.run_seed, static_cast<uint32_t>(1700000000123ull | 1u));
    // A negative time gives the smallest odd seed, 1.
    EXPECT_EQ(new_coop_progress(0, -5.0).run_seed, 1u);
    // No time is passed here, so only the oddness of the seed can be checked.
    EXPECT_EQ(new_coop_progress(1).run_seed % 2, 1u);
}

// Five entries are cut to the count of 3 and index 1 is marked. Index 5 lies past that count, so
// the second record is only resized: its earlier win stays and the choice "x" is dropped.
TEST(CoopProgress, MarkDoneResizesAndMarksWithinTheCount) {
    CampaignProgress p = coop({false, false, false, false, false});
    mark_coop_mission_done(p, 1, 3, std::string("left"));
    EXPECT_EQ(p.done, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(p.completed_choice[1], "left");
    CampaignProgress q = coop({true});
    mark_coop_mission_done(q, 5, 3, std::string("x"));
    EXPECT_EQ(q.done, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(q.completed_choice, (std::vector<std::optional<std::string>>(3)));
}

}  // namespace
}  // namespace bm
