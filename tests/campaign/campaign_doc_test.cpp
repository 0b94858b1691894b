// Tests of the campaign file: reading, pretty writing, file names, new missions and loading.
#include "campaign/campaign_doc.h"

#include "base/lang.h"
#include "base/utf8.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Follows a campaign through its forms: text parsed into a CampaignDoc, the document grown by
// add_mission, written back as JSON, and turned into a file name or a toast. parse_campaign reads
// the shape of the text and fills what is absent with defaults, so an unfamiliar format or version
// still passes it. load_campaign_file is stricter and answers with a document or with the reason
// for refusing it. The wording of its toasts depends on the selected language, which the loading
// test therefore sets first.
TEST(CampaignDoc, ParsesObjectsAndArrays) {
    auto empty = parse_campaign("{}");
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_EQ(*empty, CampaignDoc{});
    EXPECT_EQ(empty->format, "bryndlemarch.campaign");
    EXPECT_EQ(empty->version, 2u);

    // An array fills the fields by position, in the order in which they are written out: format,
    // version, name, author, missions, language.
    auto array = parse_campaign(R"(["x",3,"y"])");
    ASSERT_TRUE(array) << array.error();
    EXPECT_EQ(array->format, "x");
    EXPECT_EQ(array->version, 3u);
    EXPECT_EQ(array->name, "y");

    // A strange format and a later version are kept as read, and an unknown key is skipped without
    // a fault. Such a key is not stored, so writing the document again loses it.
    auto other = parse_campaign(R"( {"format":"zzz","version":7,"extra":[1]} )");
    ASSERT_TRUE(other) << other.error();
    EXPECT_EQ(other->version, 7u);
    EXPECT_EQ(campaign_to_json(*other).find("extra"), std::string::npos);
}

TEST(CampaignDoc, FaultsNameTheReaderMessageWithPosition) {
    // In order: no text, only blanks, a key given twice, a seventh element where the array form
    // has six, text after the document, a negative number for the unsigned seed, and an array that
    // is never closed.
    for (const char* text : {"", "   ", R"({"name":"a","name":"b"})",
                             R"(["f",2,"n","a",[],"en","7th"])", "{} x", R"({"missions":[{"seed":-1}]})",
                             "[1"}) {
        SCOPED_TRACE(text);
        auto doc = parse_campaign(text);
        ASSERT_FALSE(doc);
        // rfind with start 0 can match only at the very front, so this tests for a prefix.
        EXPECT_EQ(doc.error().rfind("invalid campaign file: ", 0), 0u) << doc.error();
        EXPECT_NE(doc.error().find(" at line "), std::string::npos) << doc.error();
        EXPECT_NE(doc.error().find(" column "), std::string::npos) << doc.error();
    }
    EXPECT_NE(parse_campaign("  ").error().find("EOF"), std::string::npos);
    EXPECT_NE(parse_campaign(R"({"name":"a","name":"b"})").error().find("duplicate field `name`"),
              std::string::npos);
}

TEST(CampaignDoc, WritesPrettyAndReadsBackToTheSameBytes) {
    CampaignDoc doc = new_campaign_doc();
    EXPECT_EQ(doc.name, "Campaign");
    std::string bare = campaign_to_json(doc);
    // Compared byte for byte, which fixes the order of the keys, the two-space indent, [] for an
    // empty list and the absence of a final newline.
    EXPECT_EQ(bare,
              "{\n  \"format\": \"bryndlemarch.campaign\",\n  \"version\": 2,\n  \"name\": "
              "\"Campaign\",\n  \"author\": \"\",\n  \"missions\": [],\n  \"language\": \"\"\n}");
    add_mission(doc);
    add_mission(doc);
    // Only the second mission gets a next, so the text holds both a key and the null of the first
    // one.
    doc.missions[1].next = "m01";
    ZoneDoc z;
    z.name = "z";
    z.tiles = std::vector<TilePoint>{{-1, 2}};
    doc.missions[1].zones.push_back(z);
    std::string text = campaign_to_json(doc);
    EXPECT_NE(text.find("\"gold\": 3000.0"), std::string::npos);
    EXPECT_NE(text.find("\"next\": null"), std::string::npos);
    EXPECT_NE(text.find("\"pos\": [\n"), std::string::npos);
    EXPECT_NE(text.back(), '\n');
    auto back = parse_campaign(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, doc);
    // A difference that equality does not see, such as 0.0 against -0.0, would still show in the
    // bytes.
    EXPECT_EQ(campaign_to_json(*back), text);
}

TEST(CampaignDoc, FileNamesKeepTheNamesLettersInAnyScript) {
    EXPECT_EQ(campaign_file_name("My Campaign!"), "MyCampaign.bmcamp");
    // The expected literal is split before the 1 because a hex escape takes in every hex digit
    // that follows it, and the result would not fit in a char.
    EXPECT_EQ(campaign_file_name("\xc3\x89t\xc3\xa9 1"), "\xc3\x89t\xc3\xa9" "1.bmcamp");
    EXPECT_EQ(campaign_file_name("\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1"), "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.bmcamp");
    // Dots and slashes are dropped like the space and the exclamation mark above, leaving no path
    // in the name.
    EXPECT_EQ(campaign_file_name("../x"), "x.bmcamp");
    EXPECT_EQ(campaign_file_name(""), "campaign.bmcamp");
    EXPECT_EQ(campaign_file_name("***"), "campaign.bmcamp");
    EXPECT_EQ(campaign_file_name("a-b_c"), "a-b_c.bmcamp");
}

// Unicode's Default_Ignorable_Code_Point ranges (DerivedCoreProperties, Unicode 15.0): each is
// invisible, so a name of nothing else is no name at all, and inside a name it is left out.
TEST(CampaignDoc, FileNamesLeaveOutEveryDefaultIgnorableCharacter) {
    // Both ends belong to the range; a single character has first equal to last.
    struct Range {
        uint32_t first, last;
    };
    const Range ignorable[] = {
        {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C}, {0x115F, 0x1160},   {0x17B4, 0x17B5},
        {0x180B, 0x180F}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F},   {0x3164, 0x3164},
        {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8},   {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    for (const Range& r : ignorable) {
        // Only the ends are tried, where an off-by-one in a range would show; one-character ranges
        // are simply tried twice.
        for (const uint32_t c : {r.first, r.last}) {
            SCOPED_TRACE(testing::Message() << std::hex << "U+" << c);
            std::string alone;
            append_code_point(alone, c);
            EXPECT_EQ(campaign_file_name(alone), "campaign.bmcamp");
            EXPECT_EQ(campaign_file_name("A" + alone + "B"), "AB.bmcamp");
        }
    }
    // Variation selector 16 between two letters, as an emoji keyboard leaves it.
    EXPECT_EQ(campaign_file_name("A\xEF\xB8\x8F" "B"), "AB.bmcamp");
    // The characters right beside the ranges are seen and stay: a Hangul letter next to the
    // filler, a Mongolian mark next to the selectors.
    EXPECT_EQ(campaign_file_name("\xE3\x85\xA3"), "\xE3\x85\xA3.bmcamp");  // U+3163
    EXPECT_EQ(campaign_file_name("\xE1\xA0\x8A"), "\xE1\xA0\x8A.bmcamp");  // U+180A
}

TEST(CampaignDoc, AddMissionTakesTheFirstFreeKey) {
    CampaignDoc doc;
    add_mission(doc);
    // The reference points into the vector, so it holds only until the next add_mission on doc,
    // which may move the elements.
    const MissionDoc& first = doc.missions[0];
    EXPECT_EQ(first.key, "m01");
    EXPECT_EQ(first.title, "Mission 1");
    EXPECT_EQ(first.seed, 101u);
    EXPECT_EQ(first.pos, (std::pair<float, float>{40.0f, 40.0f}));
    EXPECT_EQ(first.goals, std::vector<std::string>{"KillAll"});
    EXPECT_EQ(first.gen, (GenDoc{.rivers = 1, .forts = 1}));

    CampaignDoc gap;
    gap.missions.resize(2);
    gap.missions[0].key = "m01";
    gap.missions[1].key = "m03";
    // The search starts at the count plus one and goes up: with two missions it tries m03, finds
    // it taken and settles on m04. Title and position follow the count (the third mission, at 40 +
    // 2 * 220 = 480), while the seed follows the number in the key: 4 * 101 = 404.
    add_mission(gap);
    EXPECT_EQ(gap.missions[2].key, "m04");
    EXPECT_EQ(gap.missions[2].title, "Mission 3");
    EXPECT_EQ(gap.missions[2].seed, 404u);
    EXPECT_EQ(gap.missions[2].pos, (std::pair<float, float>{480.0f, 40.0f}));

    CampaignDoc five;
    for (int i = 0; i < 5; ++i) add_mission(five);
    // A row holds five missions, so the sixth starts the next one: x is back at 40 and y is 40 +
    // 140 = 180.
    add_mission(five);
    EXPECT_EQ(five.missions[5].key, "m06");
    EXPECT_EQ(five.missions[5].pos, (std::pair<float, float>{40.0f, 180.0f}));

    CampaignDoc upper;
    upper.missions.resize(1);
    upper.missions[0].key = "M01";
    upper.missions.resize(1);
    CampaignDoc shifted = upper;
    shifted.missions[0].key = "m02";
    add_mission(upper);
    EXPECT_EQ(upper.missions[1].key, "m02");  // n + 1 = 2; "M01" is no "m01"
    // With one mission the search starts at 2; m02 is taken, which gives m03. The unused m01 lies
    // below the start and is not considered.
    add_mission(shifted);
    EXPECT_EQ(shifted.missions[1].key, "m03");

    CampaignDoc hundred;
    hundred.missions.resize(99);
    add_mission(hundred);
    // Two digits are a minimum width for the number, so 1 is padded to m01 and 100 is written in
    // full.
    EXPECT_EQ(hundred.missions[99].key, "m100");
}

TEST(CampaignDoc, LoadedFileBecomesDocumentOrToast) {
    select_language("en");
    CampaignDoc doc = new_campaign_doc();
    doc.name = "Tale";
    add_mission(doc);
    CampaignLoad ok = load_campaign_file(campaign_to_json(doc));
    ASSERT_TRUE(ok.doc);
    EXPECT_EQ(*ok.doc, doc);
    EXPECT_EQ(ok.toast, "Campaign loaded: Tale");

    CampaignLoad broken = load_campaign_file("{");
    EXPECT_FALSE(broken.doc);
    EXPECT_EQ(broken.toast, "Campaign file error: " + tr_args("file.not_json", {"1", "1"}));

    // Leaving out the missions is no fault of parsing, since an absent field takes its default; it
    // is the empty list that gets refused.
    CampaignLoad none = load_campaign_file("{\"format\":\"bryndlemarch.campaign\",\"name\":\"Tale\"}");
    EXPECT_FALSE(none.doc);
    EXPECT_EQ(none.toast, "Campaign file error: campaign has no missions");

    // A byte that is no character is named where it stands, before anything else is read.
    CampaignLoad stray = load_campaign_file("{\"format\":\"bryndlemarch.campaign\",\"name\":\"\xff\"}");
    EXPECT_FALSE(stray.doc);
    EXPECT_EQ(stray.toast, "Campaign file error: " + tr_args("file.not_json", {"1", "43"}));

    // A JSON object that names no format is no campaign of this game.
    CampaignLoad untagged = load_campaign_file("{\"name\":\"Tale\",\"missions\":[{}]}");
    EXPECT_FALSE(untagged.doc);
    EXPECT_EQ(untagged.toast, "Campaign file error: " + tr("campaign.not_campaign"));

    // A title of blanks alone counts as missing, and zz is the key of no mission. Both problems
    // end up in one toast, joined by a bar.
    doc.missions[0].title = " ";
    doc.missions[0].next = "zz";
    CampaignLoad bad = load_campaign_file(campaign_to_json(doc));
    EXPECT_EQ(bad.toast,
              "Campaign file error: mission m01 has no title | mission m01 has an unknown next "
              "mission: zz");
}

}  // namespace
}  // namespace bm
