// Campaign files read off the frame's thread: what each taker gets, a dropped read, the newest
// file winning.
#include "campaign/campaign_reading.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/lang.h"

namespace bm {
namespace {

// Reads, but is no valid campaign: its one mission has no title.
std::string untitled() {
    CampaignDoc doc = new_campaign_doc();
    doc.name = "Untitled";
    add_mission(doc);
    doc.missions[0].title.clear();
    return campaign_to_json(doc);
}

// The menu refuses a campaign with problems; the editor opens it, so that they can be mended.
TEST(CampaignReading, OnlyTheMenusFileIsValidated) {
    const CheckedCampaign menu = check_campaign_file(untitled(), CampaignReadFor::Menu);
    ASSERT_TRUE(menu.read.doc);
    EXPECT_EQ(problem_texts(menu.problems), std::vector<std::string>{"mission m01 has no title"});
    const CampaignLoad load = campaign_load_of(menu);
    EXPECT_FALSE(load.doc);
    EXPECT_EQ(load.toast, tr_args("campaign.invalid", {"mission m01 has no title"}));

    const CheckedCampaign editor = check_campaign_file(untitled(), CampaignReadFor::Editor);
    ASSERT_TRUE(editor.read.doc);
    EXPECT_EQ(editor.read.doc->name, "Untitled");
    EXPECT_TRUE(editor.problems.empty());
}

// The problems of a file read on the reader's own thread are worded on the thread that shows them,
// in the player's language: the reader's thread knows no language but English.
TEST(CampaignReading, AFilesProblemsAreToldInThePlayersLanguage) {
    select_language("de");
    CampaignReading reading;
    start_campaign_reading(reading, untitled(), CampaignReadFor::Menu);
    wait_campaign_reading(reading);
    std::optional<CheckedCampaign> read = take_campaign_read(reading);
    ASSERT_TRUE(read);
    const CampaignLoad load = campaign_load_of(std::move(*read));
    select_language("en");
    EXPECT_FALSE(load.doc);
    EXPECT_EQ(load.toast, "Fehler in der Kampagnendatei: Mission m01 hat keinen Titel");
}

// A read no longer wanted stops with nothing, neither a document nor a fault.
TEST(CampaignReading, ADroppedReadGivesNothing) {
    const ReadDropped dropped = true;
    const CheckedCampaign checked = check_campaign_file(untitled(), CampaignReadFor::Menu, &dropped);
    EXPECT_FALSE(checked.read.doc);
    EXPECT_TRUE(checked.read.invalid.empty());
    EXPECT_FALSE(checked.read.limit);
    EXPECT_TRUE(checked.problems.empty());
}

TEST(CampaignReading, TheNewestFileIsTakenOnceAndTheOlderNever) {
    CampaignReading reading;
    EXPECT_FALSE(take_campaign_read(reading));
    start_campaign_reading(reading, "{\"format\": \"bryndlemarch.campaign\", \"name\": \"Older\"}", CampaignReadFor::Menu);
    start_campaign_reading(reading, "{\"format\": \"bryndlemarch.campaign\", \"name\": \"Newer\"}", CampaignReadFor::Editor);
    EXPECT_EQ(campaign_reading_for(reading), CampaignReadFor::Editor);
    wait_campaign_reading(reading);
    std::optional<CheckedCampaign> read = take_campaign_read(reading);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->read_for, CampaignReadFor::Editor);
    ASSERT_TRUE(read->read.doc);
    EXPECT_EQ(read->read.doc->name, "Newer");
    EXPECT_FALSE(campaign_reading_for(reading));
    EXPECT_FALSE(take_campaign_read(reading));

    start_campaign_reading(reading, "{\"name\": \"Refused\"}", CampaignReadFor::Menu);
    drop_campaign_reading(reading);
    EXPECT_FALSE(campaign_reading_for(reading));
    EXPECT_FALSE(take_campaign_read(reading));
}

// A game closed while files are read waits for their workers. The newest file's worker is held
// at the gate until the reading's end has begun (the end drops the read, which lets it go), so it
// cannot have finished unless the end waited for it; a worker left to write into a freed job is
// what the sanitizers' run of this test catches.
TEST(CampaignReading, AReadingEndedWhileItsFilesAreReadWaitsForThem) {
    CampaignDoc many = new_campaign_doc();
    while (many.missions.size() < max_campaign_missions) add_mission(many);
    const std::string json = campaign_to_json(many);
    for (int files : {1, 3}) {
        SCOPED_TRACE(files);
        auto reading = std::make_unique<CampaignReading>();
        const std::shared_ptr<ReadGate> gate = hold_reads(reading->worker);
        for (int i = 0; i < files; ++i) start_campaign_reading(*reading, json, CampaignReadFor::Menu);
        // The older files were dropped by the newer ones and go on; the newest waits.
        wait_reads_held(*gate, 1);
        EXPECT_EQ(read_gate_counts(*gate).held, 1);
        EXPECT_FALSE(take_campaign_read(*reading));
        reading.reset();
        const ReadGateCounts counts = read_gate_counts(*gate);
        EXPECT_EQ(counts.started, files);
        EXPECT_EQ(counts.finished, files);
        EXPECT_EQ(counts.held, 0);
    }
}

// A held read is under way and gives nothing until it is let go; then it is taken once.
TEST(CampaignReading, AHeldReadIsTakenOnlyOnceItIsLetGo) {
    CampaignReading reading;
    const std::shared_ptr<ReadGate> gate = hold_reads(reading.worker);
    start_campaign_reading(reading, "{\"format\": \"bryndlemarch.campaign\", \"name\": \"Held\"}", CampaignReadFor::Editor);
    wait_reads_held(*gate, 1);
    EXPECT_EQ(campaign_reading_for(reading), CampaignReadFor::Editor);
    EXPECT_FALSE(take_campaign_read(reading));
    release_reads(*gate);
    wait_campaign_reading(reading);
    std::optional<CheckedCampaign> read = take_campaign_read(reading);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->read.doc);
    EXPECT_EQ(read->read.doc->name, "Held");
    EXPECT_EQ(read_gate_counts(*gate).finished, 1);
}

}  // namespace
}  // namespace bm
