/*
 * Pins the wording and line order of the campaign chooser's rows and of mission briefings, both
 * for built-in missions and for missions from a campaign document. Progress feeds the built-in
 * side: its done flags open rows and its carry records add a closing line to the next mission's
 * briefing. The briefing functions wrap their lines to a given width, and texts reduces the result
 * to strings that can be searched by prefix or by position around a known line. Document briefings
 * take their content from a DocBriefing instead, which keep_doc_briefing holds in step with the
 * current mission.
 */
#include <gtest/gtest.h>

#include <limits>

#include <algorithm>

#include "base/lang.h"
#include "campaign/builtin_missions.h"
#include "campaign/goal_text.h"
#include "menu/briefing_screen.h"
#include "menu/campaign_chooser_screen.h"

namespace bm {
namespace {

TEST(CampaignChooser, OpenAndDoneRowsAndTheProgressCount) {
    struct Case {
        std::vector<bool> done;
        size_t index;
        bool open;
        const char* marker;
    };
    // A mission is open when it is the first, when the one before it is done, or when it is done
    // itself. Indices past the end of the flags count as not done: with two flags set, index 2 is
    // open and index 3 is locked.
    const Case cases[] = {
        {{}, 0, true, "►"},           {{}, 1, false, "-"},          {{true, true}, 0, true, "√"},
        {{true, true}, 1, true, "√"}, {{true, true}, 2, true, "►"}, {{true, true}, 3, false, "-"},
        // Done is open even when the one before it is not.
        {{false, false, true}, 2, true, "√"},
    };
    for (const Case& c : cases) {
        const Progress progress{c.done, {}};
        EXPECT_EQ(mission_open(progress, c.index), c.open) << c.index;
        const std::string text = chooser_row_text(progress, c.index, "camp.m01.title");
        // rfind with position 0 matches only at the start of the row, so a marker further along
        // would not count.
        EXPECT_EQ(text.rfind(c.marker, 0), 0u) << text;
        EXPECT_EQ(text.find(tr("camp.locked")) != std::string::npos, !c.open) << text;
    }
    // Index 4 is shown as 05: the index plus one, padded with a zero.
    EXPECT_EQ(chooser_row_text(Progress{{true, true, true, true}, {}}, 4, "camp.m05.title"),
              "► 05  " + tr("camp.m05.title"));
    // Flags beyond the campaign's 30 missions are not counted, so 40 set flags still give 30. Gaps
    // don't stop the count either, as the next check shows.
    EXPECT_EQ(missions_done(Progress{std::vector<bool>(40, true), {}}), 30u);
    EXPECT_EQ(missions_done(Progress{{true, false, true}, {}}), 2u);
}

std::vector<std::string> texts(const std::vector<BriefingLine>& lines) {
    std::vector<std::string> out;
    for (const BriefingLine& l : lines) out.push_back(l.text);
    return out;
}

bool has_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

TEST(Briefing, TimesReadMinutesOrHours) {
    // Hours appear from 3600 seconds on, and only then are the minutes padded: 3725 is 1 hour, 2
    // minutes and 5 seconds, while 59 seconds reads 0:59.
    const std::pair<uint64_t, const char*> cases[] = {{900, "15:00"}, {3725, "1:02:05"}, {59, "0:59"}, {3600, "1:00:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(briefing_time(seconds), text);
}

TEST(Briefing, LinesInOrderWithToolsAndCarry) {
    // An empty argument leaves the line's wording without a tool name, which then serves as the
    // prefix to look for.
    const std::string tools = tr_args("camp.new_tools", {""});
    const std::string carry_head = tr_args("camp.carry", {"5", "480"});
    Progress progress;
    // Only the first of the ten records is filled. A briefing reads the record of the mission
    // before it, so this one shows up in mission 1 and in neither 0 nor 2.
    progress.carry.resize(10);
    // The fraction is dropped, not rounded: 480.7 must read 480.
    progress.carry[0] = Carry{std::vector<CarriedCreature>(5), 480.7f};

    const std::vector<std::string> first = texts(briefing_lines(0, false, progress, 58));
    EXPECT_FALSE(has_prefix(first, tools));
    EXPECT_FALSE(has_prefix(first, "Coming along"));

    const std::vector<std::string> second = texts(briefing_lines(1, false, progress, 200));
    // An ASSERT, because the iterator found next is dereferenced and stepped back by one, which
    // needs a match.
    ASSERT_TRUE(has_prefix(second, tools));
    const auto tool_line = std::find_if(second.begin(), second.end(), [&](const std::string& l) { return l.rfind(tools, 0) == 0; });
    EXPECT_EQ(tool_line->find(", "), std::string::npos) << "one tool only: " << *tool_line;
    EXPECT_EQ(second.back(), carry_head);
    EXPECT_EQ(*(tool_line - 1), "");
    // Opened from the pause menu the carry is not shown.
    EXPECT_FALSE(has_prefix(texts(briefing_lines(1, true, progress, 200)), carry_head));
    // No record for the mission before: no carry line.
    EXPECT_FALSE(has_prefix(texts(briefing_lines(2, false, progress, 200)), "Coming along"));
    EXPECT_FALSE(has_prefix(texts(briefing_lines(4, false, progress, 200)), tools));

    // The width of 200 and the empty progress keep wrapping and carry out of the way, so the blank
    // lines can be counted: one inside the story and one before the goals heading.
    const std::vector<std::string> raid = texts(briefing_lines(10, false, Progress{}, 200));
    const auto goals = std::find(raid.begin(), raid.end(), tr("camp.goals"));
    ASSERT_NE(goals, raid.end());
    EXPECT_EQ(*(goals - 1), "");
    // Story first, its two pieces apart by a blank line.
    EXPECT_EQ(std::count(raid.begin(), goals, std::string()), 2);
    EXPECT_EQ(*(goals + 1), "► " + goal_text(Goal{GoalKind::Loot, 8000}));
    EXPECT_EQ(*(goals + 2), "► " + tr_args("camp.time_limit", {"15:00"}));

    // The last mission has index 29, so 30 is the first index out of range and gives no lines.
    EXPECT_TRUE(briefing_lines(30, false, Progress{}, 58).empty());
}


// A document's mission tells its own story, goals and time limit, and nothing of the built-in
// campaign's tools or carry.
TEST(Briefing, ADocumentsMissionBriefsFromItsDocument) {
    // A goal that can't be read is left out without a trace: three go in and two goal lines come
    // out.
    const DocBriefing doc{2, "Thin Ice", "The ice cracks.\n\nRun to the far shore", {"Loot(300)", "nonsense", "KillAll"}, 125.0f};
    // At width 12 the story becomes "The ice", "cracks.", a blank line, "Run to the" and "far
    // shore", which puts the last piece at index 4.
    EXPECT_EQ(texts(doc_briefing_lines(doc, 12)).at(4), "far shore");  // the story wraps
    EXPECT_EQ(texts(doc_briefing_lines(doc, 200)),
              (std::vector<std::string>{"The ice cracks.", "", "Run to the far shore", "", tr("camp.goals"),
                                        "► " + goal_text(Goal{GoalKind::Loot, 300}),
                                        "► " + goal_text(Goal{GoalKind::KillAll, 0}),
                                        "► " + tr_args("camp.time_limit", {"2:05"})}));

    // A campaign file may give any time limit: the longest shows as the longest time there is.
    const DocBriefing endless{0, "", "", {}, 3.0e38f};
    // 3.0e38 is far above the largest uint64_t, about 1.8e19. Converting such a float directly is
    // undefined in C++, so the limit has to be capped first.
    EXPECT_EQ(texts(doc_briefing_lines(endless, 200)).back(),
              "► " + tr_args("camp.time_limit", {briefing_time(std::numeric_limits<uint64_t>::max())}));

    // Kept in step with the mission, and dropped without one.
    MissionDoc mission;
    mission.title = "Thin Ice";
    mission.story = "Run.";
    mission.goals = {"Towers"};
    std::optional<DocBriefing> kept;
    keep_doc_briefing(kept, &mission, 1);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(*kept, (DocBriefing{1, "Thin Ice", "Run.", {"Towers"}, 0.0f}));
    // The index stays at 1 here, so comparing indices alone would keep the old story. The next
    // call changes only the index, which must come through as well.
    mission.story = "Walk.";
    keep_doc_briefing(kept, &mission, 1);
    EXPECT_EQ(kept->story, "Walk.");
    keep_doc_briefing(kept, &mission, 0);
    EXPECT_EQ(kept->mission, 0u);
    // A null mission clears what was kept; otherwise the last document's briefing would outlive
    // its mission.
    keep_doc_briefing(kept, nullptr, 0);
    EXPECT_FALSE(kept.has_value());
}

}  // namespace
}  // namespace bm
