// The limits of a campaign file: a file at each limit reads, one just beyond it is refused with
// the message naming that limit.
#include "campaign/campaign_limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "base/lang.h"

namespace bm {
namespace {

// A text of `n` code points of two bytes each, so that a count of bytes would not do.
std::string accented(size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += "\xc3\xa9";
    return out;
}

Block message(std::string text) { return Block{block::Message{std::move(text)}}; }

CampaignDoc one_mission() {
    CampaignDoc doc = new_campaign_doc();
    add_mission(doc);
    return doc;
}

// Fills the mission with triggers of messages until fewer than 768 entries are left to
// `entries`, then with start blocks and goals until it holds exactly that many.
void fill_entries(MissionDoc& m, size_t entries) {
    TriggerDoc trigger;
    trigger.kind.t = trigger::Timer{5.0, false};
    trigger.script.assign(100, message("m"));
    MissionDoc probe = m;
    probe.scripts.triggers.push_back(trigger);
    const size_t per_trigger = mission_entry_count(probe) - mission_entry_count(m);
    const size_t triggers = (entries - mission_entry_count(m) - 3 * max_list_entries) / per_trigger + 1;
    for (size_t t = 0; t < triggers; ++t) {
        trigger.name = "t" + std::to_string(t);
        m.scripts.triggers.push_back(trigger);
    }
    probe = m;
    probe.scripts.start.push_back(message("m"));
    const size_t per_block = mission_entry_count(probe) - mission_entry_count(m);
    const size_t left = entries - mission_entry_count(m);
    m.scripts.start.assign(std::min(max_list_entries, left / per_block), message("m"));
    m.goals.resize(m.goals.size() + entries - mission_entry_count(m), "KillAll");
    ASSERT_EQ(mission_entry_count(m), entries);
}

std::string too_long_list() { return tr_args("campaign.list_too_long", {std::to_string(max_list_entries)}); }
std::string too_long_text() { return tr_args("campaign.text_too_long", {std::to_string(max_campaign_text_chars)}); }

TEST(CampaignLimits, EachLimitAcceptsItsValueAndRefusesOneMoreByName) {
    struct Case {
        const char* name;
        std::function<void(CampaignDoc&, size_t extra)> build;  // extra: 0 at the limit, 1 beyond
        std::string message;
    };
    const std::vector<Case> cases = {
        {"missions",
         [](CampaignDoc& doc, size_t extra) {
             while (doc.missions.size() < max_campaign_missions + extra) add_mission(doc);
         },
         tr_args("campaign.too_many_missions", {std::to_string(max_campaign_missions)})},
        {"campaign name",
         [](CampaignDoc& doc, size_t extra) { doc.name = accented(max_campaign_text_chars + extra); },
         too_long_text()},
        {"author",
         [](CampaignDoc& doc, size_t extra) { doc.author = accented(max_campaign_text_chars + extra); },
         too_long_text()},
        {"story",
         [](CampaignDoc& doc, size_t extra) { doc.missions[0].story = accented(max_campaign_text_chars + extra); },
         too_long_text()},
        {"text deep in a trigger's script",
         [](CampaignDoc& doc, size_t extra) {
             TriggerDoc trigger;
             trigger.name = "deep";
             block::If branch;
             branch.then = {message(std::string(max_campaign_text_chars + extra, 'a'))};
             trigger.script.push_back(Block{std::move(branch)});
             doc.missions[0].scripts.triggers.push_back(std::move(trigger));
         },
         too_long_text()},
        {"goals",
         [](CampaignDoc& doc, size_t extra) {
             doc.missions[0].goals.assign(max_list_entries + extra, "KillAll");
         },
         too_long_list()},
        {"start blocks",
         [](CampaignDoc& doc, size_t extra) {
             doc.missions[0].scripts.start.assign(max_list_entries + extra, message("hi"));
         },
         too_long_list()},
        {"entries of the missions",
         [](CampaignDoc& doc, size_t extra) {
             add_mission(doc);
             fill_entries(doc.missions[1], max_campaign_entries - mission_entry_count(doc.missions[0]) + extra);
         },
         tr_args("campaign.too_many_entries", {std::to_string(max_campaign_entries)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CampaignDoc at = one_mission();
        c.build(at, 0);
        Result<CampaignDoc> read = read_campaign_file(campaign_to_json(at));
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(*read, at);

        CampaignDoc beyond = one_mission();
        c.build(beyond, 1);
        read = read_campaign_file(campaign_to_json(beyond));
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), c.message);
    }
}

TEST(CampaignLimits, AFileOverTheSizeLimitIsTooLargeWhateverItHolds) {
    // Blanks after the document are allowed, so a file of exactly the limit is a campaign.
    const std::string doc = campaign_to_json(one_mission());
    std::string text = doc + std::string(max_campaign_file_bytes - doc.size(), ' ');
    ASSERT_EQ(text.size(), max_campaign_file_bytes);
    Result<CampaignDoc> read = read_campaign_file(text);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, one_mission());

    text.push_back(' ');
    read = read_campaign_file(text);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), campaign_too_large_text());
    EXPECT_NE(read.error().find("too large"), std::string::npos);
    EXPECT_NE(read.error().find(std::to_string(max_campaign_megabytes) + " MB"), std::string::npos);
    // Not a parse fault: the bytes are not looked at.
    read = read_campaign_file(std::string(max_campaign_file_bytes + 1, '{'));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), campaign_too_large_text());
}

TEST(CampaignLimits, AFixedMapsGameAndAPaintedZoneAreBoundOnlyByTheFileSize) {
    CampaignDoc doc = one_mission();
    MissionDoc& m = doc.missions[0];
    m.map = MapDoc{MapKind::Fixed, std::string(4 * max_campaign_text_chars, 'g')};
    ZoneDoc zone;
    zone.name = "hall";
    zone.shape = "tiles";
    zone.tiles.emplace();
    for (int32_t i = 0; i < static_cast<int32_t>(2 * max_campaign_entries); ++i) zone.tiles->push_back(TilePoint{i % 512, i / 512});
    m.zones.push_back(zone);
    Result<CampaignDoc> read = read_campaign_file(campaign_to_json(doc));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, doc);
}

// The reader's own words stay with the read, for logs and tests; the player is told the fault in
// their language, with where the text stops being JSON (the reader, which reads a campaign, had
// stopped earlier, at the list where a name belongs).
TEST(CampaignLimits, AFileThatIsNoCampaignKeepsTheReadersMessageAndTellsThePlayerInTheirWords) {
    const std::string text = "{ \"name\": [1, }";
    const CampaignFileRead read = read_campaign_bytes(text);
    ASSERT_FALSE(read.doc);
    EXPECT_EQ(read.invalid, "invalid campaign file: invalid type: sequence, expected a string at line 1 column 10");
    ASSERT_TRUE(read.fault);
    EXPECT_EQ(static_cast<int>(read.fault->kind), static_cast<int>(JsonFaultKind::Syntax));
    Result<CampaignDoc> told = read_campaign_file(text);
    ASSERT_FALSE(told);
    EXPECT_EQ(told.error(), tr_args("file.not_json", {"1", "15"}));
}

// What the player is told of each text that is no campaign of this game, whatever language: an
// empty file, one that is no JSON, a value of the wrong kind, and a version that is no whole
// number (told as a fault of the version, naming it as the file writes it); each value at the
// line and column where it begins. A negative version is a value a campaign does not take.
TEST(CampaignLimits, EachFaultOfATextIsToldInThePlayersWords) {
    struct German {
        ~German() { select_language("en"); }
    } restore;
    const std::string head = "{\"format\": \"bryndlemarch.campaign\", \"version\": ";
    const std::string pretty = "{\n  \"format\": \"bryndlemarch.campaign\",\n  \"version\": 2,\n";
    struct Case {
        const char* name;
        std::string text;
        std::string told;  // in the language selected
    };
    for (const char* code : {"en", "de"}) {
        select_language(code);
        SCOPED_TRACE(code);
        const Case cases[] = {
            {"empty", "", tr("file.empty")},
            {"blank", "\n\n  ", tr("file.empty")},
            {"plain text", "My campaign notes", tr_args("file.not_json", {"1", "1"})},
            {"a fraction for the version", head + "99.0}", tr_args("campaign.no_version", {"99.0", "1", "48"})},
            {"version 2.0", head + "2.0}", tr_args("campaign.no_version", {"2.0", "1", "48"})},
            {"a text for the version", head + "\"99\"}", tr_args("campaign.no_version", {"\"99\"", "1", "48"})},
            {"a list for the version", head + "[2,\n 0]}", tr_args("campaign.no_version", {"[2, 0]", "1", "48"})},
            {"version 2.0 on a line of its own", "{\"format\": \"bryndlemarch.campaign\",\n    \"version\":   2.0}",
             tr_args("campaign.no_version", {"2.0", "2", "18"})},
            {"a negative version", head + "-1}", tr_args("campaign.bad_value", {"1", "48"})},
            {"a name that is a number", head + "2,\n\"name\": 5}", tr_args("campaign.bad_value", {"2", "9"})},
            {"a flag for the name, far along", pretty + "  \"name\":        true,\n  \"author\": \"x\"\n}",
             tr_args("campaign.bad_value", {"4", "18"})},
            {"a number for the name", pretty + "  \"name\": 42\n}", tr_args("campaign.bad_value", {"4", "11"})},
            {"a list for the author", pretty + "  \"author\": [1]\n}", tr_args("campaign.bad_value", {"4", "13"})},
            // Columns as a text editor counts them: a character is one, whatever its bytes; a
            // byte that is no character is named where it stands, whatever follows it.
            {"a number for the author after Cyrillic and emoji",
             pretty + "  \"name\": \"Сказка о драконе и рыцаре 🐉🐉\", \"author\": 5\n}",
             tr_args("campaign.bad_value", {"4", "53"})},
            {"no JSON after Greek", pretty + "  \"name\": \"Ωμέγα\" \"author\": \"x\"\n}",
             tr_args("file.not_json", {"4", "19"})},
            {"an invalid byte before a number for the author", pretty + "  \"name\": \"\xff\", \"author\": 5\n}",
             tr_args("file.not_json", {"4", "12"})},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Result<CampaignDoc> read = read_campaign_file(c.text);
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error(), c.told);
        }
    }
    // A whole version of this game's or an older one reads; a newer one is refused as newer.
    EXPECT_TRUE(read_campaign_file(head + "2}"));
    EXPECT_TRUE(read_campaign_file(head + "0}"));
    EXPECT_EQ(read_campaign_file(head + "3}").error(), tr("campaign.newer"));
}

}  // namespace
}  // namespace bm
