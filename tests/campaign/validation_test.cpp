// Tests of campaign validation: the sentences, their order, quoting and the script counts.
#include "campaign/validation.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using Texts = std::vector<std::string>;

// The default title and the fields left alone all pass validation, so a test sees just the
// problems it puts in itself.
MissionDoc mission(std::string key, std::string title = "T") {
    MissionDoc m;
    m.key = std::move(key);
    m.title = std::move(title);
    return m;
}

ZoneDoc zone(std::string name) {
    ZoneDoc z;
    z.name = std::move(name);
    return z;
}

BranchDoc branch(std::string id, std::string goal, std::string next) {
    BranchDoc b;
    b.id = std::move(id);
    b.goal = std::move(goal);
    b.next = std::move(next);
    return b;
}

// The trigger gets no blocks, so a problem counted for its section can come just from the zone it
// waits on.
TriggerDoc zone_trigger(std::string name, std::string zone) {
    TriggerDoc t;
    t.name = std::move(name);
    trigger::ZoneEnter k;
    k.zone = std::move(zone);
    t.kind.t = k;
    return t;
}

TEST(Validation, NoMissionsIsTheOnlyProblem) {
    EXPECT_EQ(validate_campaign({}), Texts{"campaign has no missions"});
}

// A bad key does not stop the later checks: one mission gives its key, title, size, goals and next
// mission in that order, and the goals in the order they are listed. A title of two spaces counts
// as none.
TEST(Validation, ReportsTheChecksOfOneMissionInOrder) {
    MissionDoc m = mission("a b", "  ");
    m.size = {31, 64};
    // KillAll passes. Loot needs a number in its brackets, so Loot(x) is told as unknown, while
    // the branch test below has Loot(3) accepted.
    m.goals = {"KillAll", "Loot(x)", "Bogus"};
    m.next = "x.y";
    EXPECT_EQ(validate_campaign({m}), (Texts{
                                          "invalid mission key: \"a b\"",
                                          "mission a b has no title",
                                          "mission a b has an out-of-range size: 31x64",
                                          "mission a b has an unknown goal: Loot(x)",
                                          "mission a b has an unknown goal: Bogus",
                                          "mission a b has an invalid next mission: \"x.y\"",
                                      }));
}

// A next mission that names no mission is told once, whether or not it could be a key.
TEST(Validation, ANextMissionThatIsMissingIsToldOnce) {
    struct Case {
        const char* next;
        Texts told;
    };
    // The text depends on whether the name could be a key: m09 could, so it is unknown, while a
    // space and x.y could not, so they are invalid and not called unknown as well. The mission's
    // own key is allowed.
    const Case cases[] = {
        {"m09", {"mission m has an unknown next mission: m09"}},
        {" ", {"mission m has an invalid next mission: \" \""}},
        {"x.y", {"mission m has an invalid next mission: \"x.y\""}},
        {"m", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        MissionDoc m = mission("m");
        m.next = c.next;
        EXPECT_EQ(validate_campaign({m, mission("n")}), c.told);
    }
}

TEST(Validation, KeysSizesAndTitles) {
    // 48 characters is the longest key allowed; one more gives a single problem.
    EXPECT_TRUE(validate_campaign({mission(std::string(48, 'k'))}).empty());
    EXPECT_EQ(validate_campaign({mission(std::string(49, 'k'))}).size(), 1u);
    // Both bounds are inclusive and hold for width and height alike: 32 and 512 pass on either
    // side, while 31 above and 513 below fail.
    for (auto size : {std::pair<uint64_t, uint64_t>{32, 512}, {512, 32}}) {
        MissionDoc m = mission("m");
        m.size = size;
        EXPECT_TRUE(validate_campaign({m}).empty());
    }
    MissionDoc big = mission("m");
    big.size = {64, 513};
    EXPECT_EQ(validate_campaign({big}), Texts{"mission m has an out-of-range size: 64x513"});
    // The first use of a key is fine and the second is told, so two equal keys give one line.
    EXPECT_EQ(validate_campaign({mission("a"), mission("a")}), Texts{"duplicate mission key: a"});
    // Invalid keys are told one by one and are not also called duplicates.
    EXPECT_EQ(validate_campaign({mission("a."), mission("a.")}),
              (Texts{"invalid mission key: \"a.\"", "invalid mission key: \"a.\""}));
    EXPECT_EQ(validate_campaign({mission("")}), Texts{"invalid mission key: \"\""});
    // These bytes are U+3000, the ideographic space: a title of Unicode white space is as blank as
    // one of plain spaces.
    EXPECT_EQ(validate_campaign({mission("m", "\xe3\x80\x80")}), Texts{"mission m has no title"});
    MissionDoc self = mission("m");
    self.next = "m";
    EXPECT_TRUE(validate_campaign({self}).empty());
}

TEST(Validation, QuotesHiddenCharacters) {
    EXPECT_EQ(quote_text("a\tb"), "\"a\\tb\"");
    EXPECT_EQ(quote_text("a\xe2\x80\x8b"), "\"a\\u{200b}\"");
    // The length is given because the text holds a zero byte, at which a plain C string would end
    // and lose the last two characters.
    EXPECT_EQ(quote_text(std::string("\"\\\r\n\0\x01", 6)), "\"\\\"\\\\\\r\\n\\0\\u{1}\"");
    // The no-break space is escaped, but the accented letter and the ordinary space stay as they
    // are.
    EXPECT_EQ(quote_text("\xc2\xa0\xc3\xa9 "), "\"\\u{a0}\xc3\xa9 \"");
    EXPECT_EQ(quote_text("\xe2\x80\xa8"), "\"\\u{2028}\"");
    EXPECT_EQ(validate_campaign({mission("a\tb")}), Texts{"invalid mission key: \"a\\tb\""});
}

TEST(Validation, ZonesTriggersAndScriptCounts) {
    MissionDoc m = mission("m");
    // Names are compared untrimmed, so "a " does not clash with "a". The blank and the empty name
    // are told as unnamed, and the last "a" as the duplicate.
    m.zones = {zone("a"), zone("a "), zone(" "), zone(""), zone("a")};
    // A trigger may share its name with a zone. The first "t" has the one script problem, its
    // missing zone; the second is told just for its repeated name.
    m.scripts.triggers = {zone_trigger("a", "a"), zone_trigger("t", "gone"), zone_trigger("t", "a")};
    m.scripts.start = {Block{block::Message{""}}, Block{block::Message{"hi"}}};
    EXPECT_EQ(validate_campaign({m}), (Texts{
                                          "mission m has an unnamed or duplicate zone: \" \"",
                                          "mission m has an unnamed or duplicate zone: \"\"",
                                          "mission m has an unnamed or duplicate zone: \"a\"",
                                          "mission m has an unnamed or duplicate trigger: \"t\"",
                                          "mission m start: 1 problem(s)",
                                          "mission m trigger t: 1 problem(s)",
                                      }));
    using Counts = std::vector<std::pair<std::string, uint64_t>>;
    // Sections without problems are left out, so neither trigger "a" nor the second "t" has an
    // entry with zero.
    EXPECT_EQ(mission_script_problems(m), (Counts{{"start", 1}, {"trigger t", 1}}));
}

TEST(Validation, VariablesSetAnywhereCountForEverySection) {
    MissionDoc m = mission("m");
    block::SetVar set;
    set.name = "late";
    block::AddVar add;
    add.name = "more";
    m.scripts.tick = {Block{set}};
    TriggerDoc t;
    t.name = "x";
    // "late" is set here and in the tick script, yet the list of variables holds it once.
    t.script = {Block{add}, Block{set}};
    m.scripts.triggers = {t};
    EXPECT_EQ(mission_script_vars(m), (Texts{"late", "more"}));
    EXPECT_TRUE(check_mission_blocks(m, m.scripts.tick).empty());
}

TEST(Validation, BranchChecksInOrder) {
    MissionDoc m = mission("m");
    // Each branch is checked for id, goal and next mission before the following one. The third
    // adds no line: its goal is known, it may lead back to its own mission, and its repeated id is
    // not told.
    m.branches = {branch("b 1", "Nope", "far"), branch("ok", "Heart", "x y"),
                  branch("ok", "Loot(3)", "m")};
    EXPECT_EQ(validate_campaign({m}), (Texts{
                                          "mission m has an invalid branch id: \"b 1\"",
                                          "mission m branch b 1 has an unknown goal: Nope",
                                          "mission m branch b 1 points to an unknown mission: far",
                                          "mission m branch ok has an invalid next mission: \"x y\"",
                                      }));
}

}  // namespace
}  // namespace bm
