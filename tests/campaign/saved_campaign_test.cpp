// The campaign a saved game names: written and read back, refused whole when it does not fit the
// saved match, and the built-in mission a save without it is taken for.
#include "campaign/saved_campaign.h"

#include <gtest/gtest.h>

#include "base/lang.h"
#include "campaign/mission_entry.h"
#include "campaign/tutorial_campaign.h"
#include "save/save_file.h"

namespace bm {
namespace {

// A match playing mission `index` of some campaign: only its mission record matters here.
Game mission_match(uint64_t index) {
    Game game;
    // The index counts from 0, and every field of the record not named here keeps its default.
    game.mission = MissionState{.index = index};
    return game;
}

// Its missions have indices 0 and 1, so index 2 is the first it lacks, and a progress fits it only
// when it lists two missions.
CampaignDoc two_missions() {
    CampaignDoc doc = new_campaign_doc();
    doc.name = "Frost";
    add_mission(doc);
    add_mission(doc);
    return doc;
}

// Each kind goes through its own writer and is read against a match whose mission index that
// campaign has. Whole documents and progresses are compared, so a field lost on the way shows up
// as inequality.
TEST(SavedCampaign, EachKindReadsBackAsItWasWritten) {
    select_language("en");
    // The progress is moved off its starting state (one mission done, its choice recorded, the
    // next one up), as a reader that handed back a fresh progress would otherwise pass unnoticed.
    CampaignProgress progress = new_coop_progress(2, 1000.0);
    progress.done[0] = true;
    progress.completed_choice[0] = "rich";
    progress.next = 1;
    const CampaignDoc doc = two_missions();

    // Index 1 is the second of the two missions, the last one this document can answer for.
    Result<SavedCampaign> document = read_saved_campaign(document_campaign_text(doc, progress), mission_match(1));
    ASSERT_TRUE(document) << document.error();
    EXPECT_EQ(document->kind, SavedCampaignKind::Document);
    EXPECT_EQ(document->doc, doc);
    EXPECT_EQ(document->progress, progress);

    const CampaignProgress one = new_coop_progress(1, 2000.0);
    // The tutorial's text is made from the progress alone; the document expected back is the one
    // tutorial_campaign() builds.
    Result<SavedCampaign> tutorial = read_saved_campaign(tutorial_campaign_text(one), mission_match(0));
    ASSERT_TRUE(tutorial) << tutorial.error();
    // The yes-or-no check has to agree with the full read. The tutorial has a single mission, so
    // the same text fits index 0 and not index 1.
    EXPECT_TRUE(is_saved_campaign_readable(tutorial_campaign_text(one), mission_match(0)));
    EXPECT_FALSE(is_saved_campaign_readable(tutorial_campaign_text(one), mission_match(1)));
    EXPECT_EQ(tutorial->kind, SavedCampaignKind::Tutorial);
    EXPECT_EQ(tutorial->doc, tutorial_campaign());
    EXPECT_EQ(tutorial->progress, one);

    // Index 29 is the last built-in mission; the refusals below try 30.
    Result<SavedCampaign> builtin = read_saved_campaign(builtin_campaign_text(), mission_match(29));
    ASSERT_TRUE(builtin) << builtin.error();
    EXPECT_EQ(builtin->kind, SavedCampaignKind::Builtin);
    EXPECT_FALSE(builtin->doc);
    EXPECT_FALSE(builtin->progress);

    // Keys of a later version are passed over, as everywhere in a saved game.
    std::string later = builtin_campaign_text();
    // Inserting one place before the end puts the new key inside the closing brace:
    // {"kind":"builtin"} becomes {"kind":"builtin","region":"north"}.
    later.insert(later.size() - 1, R"(,"region":"north")");
    EXPECT_TRUE(read_saved_campaign(later, mission_match(0)));
}

TEST(SavedCampaign, AValueThatDoesNotFitTheMatchIsRefused) {
    // Some of the expected reasons are English sentences, so the language is set before anything
    // is read.
    select_language("en");
    const CampaignProgress two = new_coop_progress(2, 1000.0);
    const std::string document = document_campaign_text(two_missions(), two);
    CampaignProgress past_the_end = two;
    // With two missions the last index is 1, so a next of 2 points just beyond the list, while its
    // length still fits.
    past_the_end.next = 2;
    CampaignDoc too_many = two_missions();
    // The case below gives this document a progress of 501 missions too, so the two lengths agree
    // and only the limit on missions is left to refuse it.
    too_many.missions.resize(501);
    struct Case {
        const char* name;
        std::string text;
        Game game;
        const char* reason;  // the start of the reader's own text, never shown to the player
    };
    // Each row pairs a campaign's text with the match it is read against; the same text can be
    // good for one match and refused for another, as the built-in text is with no mission or with
    // index 30.
    const Case cases[] = {
        {"not an object", "null", mission_match(0), "invalid type: null"},
        {"no kind", "{}", mission_match(0), "missing field `kind`"},
        {"an unknown kind", R"({"kind":"league"})", mission_match(0), "unknown campaign kind"},
        {"a free game", builtin_campaign_text(), Game{}, "a campaign without a mission"},
        {"past the built-in campaign", builtin_campaign_text(), mission_match(30), "no built-in mission"},
        {"a built-in mission with a document", R"({"kind":"builtin","doc":{}})", mission_match(0),
         "the built-in campaign has no document"},
        {"the tutorial without its progress", R"({"kind":"tutorial"})", mission_match(0), "a campaign without its progress"},
        {"the tutorial's second mission", tutorial_campaign_text(new_coop_progress(1, 1.0)), mission_match(1),
         "no mission of that index"},
        {"the tutorial's progress of two missions", tutorial_campaign_text(two), mission_match(0),
         "the progress does not list"},
        {"the tutorial with a document of its own",
         R"({"kind":"tutorial","doc":{},"progress":{"done":[false],"completed_choice":[null]}})", mission_match(0),
         "the tutorial's document is the game's own"},
        {"a document without its text", R"({"kind":"document","progress":{"done":[],"completed_choice":[]}})",
         mission_match(0), "a campaign without its document"},
        {"a document that is no campaign",
         R"({"kind":"document","doc":{"format":"bryndlemarch.campaign","missions":7},"progress":{"done":[],"completed_choice":[]}})",
         mission_match(0), "invalid campaign file"},
        {"a document of another format",
         R"({"kind":"document","doc":{"format":"other","missions":[]},"progress":{"done":[],"completed_choice":[]}})",
         mission_match(0), "This file is not a BryndleMarch campaign"},
        {"a document beyond the limits", document_campaign_text(too_many, new_coop_progress(501, 1.0)),
         mission_match(0), "The campaign has too many missions"},
        {"a mission the document lacks", document, mission_match(2), "no mission of that index"},
        {"a progress of another length", document_campaign_text(two_missions(), new_coop_progress(3, 1.0)),
         mission_match(0), "the progress does not list"},
        {"a progress going on past the end", document_campaign_text(two_missions(), past_the_end), mission_match(0),
         "the progress goes on past"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<SavedCampaign> read = read_saved_campaign(c.text, c.game);
        ASSERT_FALSE(read);
        // rfind from position 0 can only match at the very start, so this asks whether the error
        // begins with the reason; whatever follows it is free to change.
        EXPECT_EQ(read.error().rfind(c.reason, 0), 0u) << read.error();
        // The check the autosave's writer makes off the drawing thread agrees.
        EXPECT_FALSE(is_saved_campaign_readable(c.text, c.game));
    }
}

// The match is judged by its contents as well as its index: a mission entered the usual way
// passes, then copies of it are each changed in one respect and must fail.
TEST(SavedCampaign, ASaveWithoutItsCampaignIsTheBuiltInMissionOnlyWhenItPlaysThatMission) {
    select_language("en");
    const std::vector<BuiltinMission> missions = builtin_missions();
    const MissionEntry first = enter_campaign_mission(0, {});
    EXPECT_TRUE(plays_builtin_mission(first.game, missions));

    // The same index, but not that mission: another map size, a script, another index's goals.
    Game other_size = first.game;
    other_size.map.w = 96;
    EXPECT_FALSE(plays_builtin_mission(other_size, missions));
    Game scripted = first.game;
    // Even an empty script state is enough to tell the match from the built-in mission.
    scripted.script = ScriptState{};
    EXPECT_FALSE(plays_builtin_mission(scripted, missions));
    Game moved = first.game;
    // Index 2 is itself a built-in mission, so the refusal has to come from the contents, still
    // those of mission 0, and not from the range.
    moved.mission->index = 2;
    EXPECT_FALSE(plays_builtin_mission(moved, missions));

    const CampaignDoc tutorial = tutorial_campaign();
    // The tutorial's mission also has index 0, which shows that a matching index alone is not
    // enough.
    EXPECT_FALSE(plays_builtin_mission(enter_custom_mission(tutorial.missions, 0, 7).game, missions));
    EXPECT_FALSE(plays_builtin_mission(Game{}, missions));
}

TEST(SavedCampaign, AFreeGamesSaveIsWrittenAsBeforeAndOnlyTheObjectFormNamesACampaign) {
    Game game;
    game.map.w = 4;
    game.map.h = 4;
    // Sixteen tiles fill the 4 by 4 map, keeping the tile list in step with the width and height.
    game.map.t.assign(16, Tile{});
    const std::string text = write_save(game);
    // An empty campaign must leave the text exactly as if none had been passed, with no key for it
    // at all.
    EXPECT_EQ(write_save(game, {}), text);
    EXPECT_EQ(text.find("campaign"), std::string::npos);

    game.mission = MissionState{};
    const std::string named = write_save(game, builtin_campaign_text());
    const std::string tail = R"(,"campaign":{"kind":"builtin"}})";
    // The first closing brace ends the campaign and the second the save itself, so the campaign is
    // the last key of the object.
    EXPECT_EQ(named.substr(named.size() - tail.size()), tail);
    const SaveRead read = read_save(named);
    ASSERT_TRUE(read.save) << read.detail;
    EXPECT_EQ(read.save->campaign, builtin_campaign_text());

    // The array form keeps its four elements: a fifth is refused as before.
    const std::string body = named.substr(named.find("\"game\":") + 7, named.find(",\"campaign\":") - named.find("\"game\":") - 7);
    // The body is the game's own JSON, cut out between its key and the campaign's, so the array
    // holds the same game that the object form just read successfully.
    EXPECT_TRUE(read_save(R"(["bryndlemarch-save",2,)" + body + ",null]").save);
    EXPECT_FALSE(read_save(R"(["bryndlemarch-save",2,)" + body + ",null," + builtin_campaign_text() + "]").save);
}

}  // namespace
}  // namespace bm
