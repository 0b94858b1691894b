// The mission graph: goal strings, card placement, drags, links, deletes.
#include "editor/mission_graph.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/lang.h"
#include "campaign/validation.h"
#include "editor/campaign_page.h"
#include "editor/widgets.h"
#include "editor_fixture.h"

namespace bm {
namespace {

using namespace editor_test;

// The name is what stands before the first "(", blanks included, and the count is what follows it
// without the closing parentheses. A count that does not parse gives 0 and keeps the name.
TEST(ParseNameCount, GoalStrings) {
    // The edges of the number: a plus sign is accepted, a minus sign or a leading blank is not.
    // 4294967295 is the largest 32-bit value, and one more gives 0 instead of wrapping or being
    // capped. A missing ")" or a doubled one does no harm, but text after it spoils the count.
    const std::pair<const char*, NameCount> cases[] = {
        {"Survive(12)", {"Survive", 12}},     {"Freed(3))", {"Freed", 3}},
        {"Loot (5)", {"Loot ", 5}},           {"Loot( 5)", {"Loot", 0}},
        {"Loot(+7)", {"Loot", 7}},            {"Loot(-7)", {"Loot", 0}},
        {"Loot(4294967295)", {"Loot", 4294967295u}}, {"Loot(4294967296)", {"Loot", 0}},
        {"Loot(5", {"Loot", 5}},              {"(9)", {"", 9}},
        {"KillAll", {"KillAll", 0}},          {"Loot(5)x", {"Loot", 0}},
        {"Loot()", {"Loot", 0}},              {"Loot(+)", {"Loot", 0}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_name_count(text), expected);
    }
}

TEST(MissionGraph, GoalTextsOfTheCard) {
    EXPECT_EQ(goal_display_text("Loot(500)"), "Loot gold: 500");
    // The label is found in spite of the lower case, but the count is shown for the exact spelling
    // "Loot" and dropped here.
    EXPECT_EQ(goal_display_text("loot(500)"), "Loot gold");
    // This goal's label has no place for a count, so the 3 is not shown. A name without a label,
    // as in the next check, is shown as it is.
    EXPECT_EQ(goal_display_text("Towers(3)"), "Raze knight towers");
    EXPECT_EQ(goal_display_text("Dragons"), "Dragons");
    MissionDoc m;
    m.goals = {"KillAll", "Survive(12)", "Loot(500)"};
    // Cut between words and marked: never a goal cut inside its number.
    EXPECT_EQ(card_goals_line(m), "Defeat all heroes, Survive…");
    // In full this would be "Survive waves: 12, Loot gold: 3000", 34 characters. The cut drops the
    // whole number and leaves 28 characters and the mark, so no reader takes "30" for the goal.
    m.goals = {"Survive(12)", "Loot(3000)"};
    EXPECT_EQ(card_goals_line(m), "Survive waves: 12, Loot gold…");
    m.goals = {"Loot(3000)"};
    EXPECT_EQ(card_goals_line(m), "Loot gold: 3000");
}

// One campaign-page frame with the pointer at (x, y).
struct Page {
    RecordingGfx gfx;
    BitmapFont font = full_font();
    EditorState ed = state_at();

    EditorAction frame(float x, float y, bool press, bool held) {
        // Cleared so that the recorded calls belong to the latest frame alone.
        gfx.calls.clear();
        // Runs before the pointer and the buttons are written, so the page sees this frame's input
        // and not what the last frame left.
        next_frame(ed);
        ed.mouse_x = x;
        ed.mouse_y = y;
        ed.clicked = press;
        ed.held = held;
        return campaign_page(gfx, ed, font);
    }
    // The "+ Mission" button's centre.
    Vec2 add_button() const {
        // Nine characters of 12 plus 24 of padding make a width of 132. With a right margin of 12
        // on a width of 1280 the centre is at x 1202.
        const float w = 12.0f * 9 + 24.0f;
        return {1280.0f - 12.0f - w / 2.0f, 44.8f + 13.0f};
    }
    // Worked out from the mission's current position, so a rectangle fetched before a move or a
    // pan is out of date afterwards.
    Rect card(size_t k) const { return card_rect(ed, ed.doc.missions[k].pos); }
};

TEST(MissionGraph, AddedMissionsGoFiveARow) {
    Page p;
    p.ed.doc.missions.clear();
    for (int i = 0; i < 11; ++i) {
        p.frame(p.add_button().x, p.add_button().y, true, true);
        p.frame(p.add_button().x, p.add_button().y, false, false);
    }
    ASSERT_EQ(p.ed.doc.missions.size(), 11u);
    // Index 5 starts the second row and index 10 the third: x returns to 40 and y grows by 140 a
    // row, from 40 to 180 to 320.
    EXPECT_EQ(p.ed.doc.missions[0].pos, (std::pair<float, float>{40.0f, 40.0f}));
    EXPECT_EQ(p.ed.doc.missions[5].pos, (std::pair<float, float>{40.0f, 180.0f}));
    EXPECT_EQ(p.ed.doc.missions[10].pos, (std::pair<float, float>{40.0f, 320.0f}));
}

TEST(MissionGraph, ASmallDragOpensAndALargerOneMoves) {
    struct Case {
        float dx;  // graph units; the zoom is 1.5 at scale 1
        float dy;
        bool opens;
    };
    // The limit between a click and a move lies between the offsets (1,1) and (2,1), so these two
    // cases hold it from both sides.
    for (const Case c : {Case{1, 1, true}, Case{2, 1, false}, Case{0, 0, true}}) {
        SCOPED_TRACE(c.dx + c.dy);
        Page p;
        p.ed.doc.missions.clear();
        add_mission(p.ed.doc);
        const Rect card = p.card(0);
        // A point well inside the card, away from the link dots on its right edge and the delete
        // mark in its top right corner.
        const Vec2 at{card.x + 100.0f, card.y + 60.0f};
        p.frame(at.x, at.y, true, true);
        ASSERT_TRUE(p.ed.graph.card_drag);
        // The offset is multiplied by the zoom because the pointer is in screen units: 2 graph
        // units are 3 on the screen. The button is still held, so nothing is decided before the
        // next frame releases it.
        p.frame(at.x + c.dx * 1.5f, at.y + c.dy * 1.5f, false, true);
        p.frame(at.x + c.dx * 1.5f, at.y + c.dy * 1.5f, false, false);
        EXPECT_FALSE(p.ed.graph.card_drag);
        if (c.opens) {
            EXPECT_EQ(p.ed.page, EditorPage{editor_page::Mission{0}});
            // A drag that ends up opening the mission must not leave the card shifted by a unit.
            EXPECT_EQ(p.ed.doc.missions[0].pos, (std::pair<float, float>{40.0f, 40.0f}));
        } else {
            EXPECT_EQ(p.ed.page, EditorPage{editor_page::Campaign{}});
            // The card moves by the offset in graph units, with the zoom divided out again.
            EXPECT_EQ(p.ed.doc.missions[0].pos, (std::pair<float, float>{40.0f + c.dx, 40.0f + c.dy}));
        }
    }
}

TEST(MissionGraph, ABranchDroppedFromTheFreeSlotIsAppended) {
    Page p;
    p.ed.doc.missions.clear();
    add_mission(p.ed.doc);
    add_mission(p.ed.doc);
    p.ed.doc.missions[0].branches = {BranchDoc{"b1", "Loot(3)", "", "m01", 1}, BranchDoc{"b2", "Heart", "", "m01", 2}};
    const Rect source = p.card(0);
    // The dots sit on the right edge of the 312 wide card. Branch k has its dot at 44.8 + 19.2 *
    // k, so with two branches the free slot is k = 2, at 83.2 below the card's top.
    const Vec2 free_slot{source.x + 312.0f, source.y + 44.8f + 19.2f * 2};
    // Pressed 3 beside the dot's centre, which still has to count as a hit.
    p.frame(free_slot.x + 3.0f, free_slot.y, true, true);
    ASSERT_TRUE(p.ed.graph.link_drag);
    const Rect target = p.card(1);
    // The release below has to happen over the target card, as that is what picks the mission the
    // link leads to.
    p.frame(target.x + 50.0f, target.y + 50.0f, false, true);
    p.frame(target.x + 50.0f, target.y + 50.0f, false, false);
    ASSERT_EQ(p.ed.doc.missions[0].branches.size(), 3u);
    // The new branch gets the next free id, the default goal "KillAll" and the key of the card it
    // was dropped on.
    EXPECT_EQ(p.ed.doc.missions[0].branches[2], (BranchDoc{"b3", "KillAll", "", "m02", std::nullopt}));

    // Released over nothing from the free slot: nothing is added; from a next dot: unlinked.
    p.ed.doc.missions[0].next = "m02";
    // The dot of the next link sits above those of the branches, 19.2 below the card's top.
    const Vec2 dot{source.x + 312.0f, source.y + 19.2f};
    p.frame(dot.x, dot.y, true, true);
    p.frame(1200.0f, 700.0f, false, false);
    EXPECT_FALSE(p.ed.doc.missions[0].next);
    EXPECT_EQ(p.ed.doc.missions[0].branches.size(), 3u);
}

TEST(MissionGraph, TwoClicksDeleteAndClearEveryReference) {
    Page p;
    p.ed.doc.missions.clear();
    for (int i = 0; i < 3; ++i) add_mission(p.ed.doc);
    p.ed.doc.missions[0].next = "m02";
    // Two missions lead to "m02", by next and by branch, while b2 leads elsewhere and has to
    // survive the delete.
    p.ed.doc.missions[0].branches = {BranchDoc{"b1", "Heart", "", "m02", 1}, BranchDoc{"b2", "Heart", "", "m03", 2}};
    p.ed.doc.missions[2].next = "m02";
    const Rect card = p.card(1);
    // The mark's centre lies 12 inside the right edge and 10 below the top of the card.
    const Vec2 mark{card.x + 312.0f - 12.0f, card.y + 10.0f};
    p.frame(mark.x, mark.y, true, true);
    // The first click stores the index of the mission and deletes nothing; the second click on the
    // same mark carries it out.
    EXPECT_EQ(p.ed.pending_delete, std::optional<uint64_t>(1));
    EXPECT_EQ(p.ed.doc.missions.size(), 3u);
    p.frame(mark.x, mark.y, false, false);
    p.frame(mark.x, mark.y, true, true);
    ASSERT_EQ(p.ed.doc.missions.size(), 2u);
    EXPECT_FALSE(p.ed.pending_delete);
    EXPECT_FALSE(p.ed.doc.missions[0].next);
    // A branch to the deleted mission is removed as a whole, not left with an empty target. A next
    // link is merely cleared, as the mission that holds it stays.
    ASSERT_EQ(p.ed.doc.missions[0].branches.size(), 1u);
    EXPECT_EQ(p.ed.doc.missions[0].branches[0].id, "b2");
    // The former third mission has moved up to index 1, and its next link is cleared too.
    EXPECT_FALSE(p.ed.doc.missions[1].next);
}

// The first click on a card's mark asks, naming every link of another mission that leads to it
// and goes with it; a card no link leads to asks only to confirm.
TEST(MissionGraph, TheDeleteQuestionNamesTheLinksThatLeadToTheMission) {
    Page p;
    p.ed.doc.missions.clear();
    for (int i = 0; i < 3; ++i) add_mission(p.ed.doc);
    p.ed.doc.missions[0].next = "m02";
    p.ed.doc.missions[0].branches = {BranchDoc{"b1", "Heart", "", "m02", 1}, BranchDoc{"b2", "Heart", "", "m03", 2}};
    p.ed.doc.missions[2].branches = {BranchDoc{"b1", "Loot(5)", "", "m02", 1}};
    // A link of the mission to itself goes with it and is no one else's.
    p.ed.doc.missions[1].next = "m02";
    // Press and release on the mark of card k, so that two calls are two separate clicks.
    const auto click_mark = [&p](size_t k) {
        const Rect card = p.card(k);
        p.frame(card.x + 312.0f - 12.0f, card.y + 10.0f, true, true);
        p.frame(card.x + 312.0f - 12.0f, card.y + 10.0f, false, false);
    };
    click_mark(1);
    ASSERT_EQ(p.ed.pending_delete, std::optional<uint64_t>(1));
    // The order expected is that of the missions, and within a mission the next link comes before
    // the branches. The link of "m02" to itself is left out.
    const std::string links = tr_args("ed.link_next", {"Mission 1"}) + ", " +
                              tr_args("ed.link_branch", {"Mission 1", "b1"}) + ", " +
                              tr_args("ed.link_branch", {"Mission 3", "b1"});
    EXPECT_EQ(p.ed.toasts->text, tr_args("ed.click_again_links", {links}));
    // The comparison above would also hold if the translated text lost its argument, so this
    // checks that the names really reach it.
    EXPECT_NE(tr_args("ed.click_again_links", {links}).find("Mission 3"), std::string::npos);
    // Takes away b2, the one link to the third mission, so that its question has nothing to name.
    p.ed.doc.missions[0].branches.pop_back();
    click_mark(2);
    EXPECT_EQ(p.ed.toasts->text, tr("ed.click_again"));
}

TEST(MissionGraph, NewAfterAnArmedDeleteDeletesNothingOnTheNextClick) {
    Page p;
    p.ed.doc.missions.clear();
    for (int i = 0; i < 2; ++i) add_mission(p.ed.doc);
    const Rect card = p.card(0);
    const Vec2 mark{card.x + 312.0f - 12.0f, card.y + 10.0f};
    p.frame(mark.x, mark.y, true, true);
    ASSERT_EQ(p.ed.pending_delete, std::optional<uint64_t>(0));
    // "New" is the toolbar's fifth button from the right.
    float cursor = 1280.0f - 12.0f;
    Rect new_button;
    for (const char* label : {"Close", "Save online", "Save file", "Open", "New"}) {
        const float w = 12.0f * static_cast<float>(std::string(label).size()) + 24.0f;
        new_button = Rect{cursor - w, 8.0f, w, 27.2f};
        cursor = cursor - w - 6.0f;
    }
    // The first click on "New" arms it in place of the delete; the second replaces the campaign.
    p.frame(new_button.x + 5.0f, new_button.y + 5.0f, true, true);
    EXPECT_EQ(p.ed.doc.missions.size(), 2u);
    // There is one slot for an armed action, so arming "New" has to push out the delete of mission
    // 0.
    EXPECT_NE(p.ed.pending_delete, std::optional<uint64_t>(0));
    p.frame(new_button.x + 5.0f, new_button.y + 5.0f, true, true);
    EXPECT_EQ(p.ed.doc.name, "New campaign");
    EXPECT_FALSE(p.ed.pending_delete);
    // The new campaign starts with one mission, and a lone card has no delete mark, so a second
    // one is needed for the click below to mean anything.
    add_mission(p.ed.doc);
    p.frame(mark.x, mark.y, false, false);
    p.frame(mark.x, mark.y, true, true);
    EXPECT_EQ(p.ed.doc.missions.size(), 2u);
    // The click arms the delete afresh. Had the old arming outlived the new campaign, this same
    // click would have removed the mission at index 0.
    EXPECT_EQ(p.ed.pending_delete, std::optional<uint64_t>(0));
}

// With a single mission there is no mark to hit, so a press at its place reaches the card itself
// and the release opens the mission.
TEST(MissionGraph, OneMissionMarkStartsACardDragThatOpens) {
    Page p;
    p.ed.doc.missions.clear();
    add_mission(p.ed.doc);
    const Rect card = p.card(0);
    p.frame(card.x + 312.0f - 12.0f, card.y + 10.0f, true, true);
    EXPECT_FALSE(p.ed.pending_delete);
    p.frame(card.x + 312.0f - 12.0f, card.y + 10.0f, false, false);
    EXPECT_EQ(p.ed.page, EditorPage{editor_page::Mission{0}});
}

TEST(MissionGraph, RightButtonPansFromTheSecondFrame) {
    Page p;
    // Set once and kept over the frames that follow, until the test clears it.
    p.ed.frame.right_held = true;
    p.frame(100.0f, 500.0f, false, false);
    // The first frame has no earlier pointer to compare with, so it just remembers this one.
    // Panning at once would make the graph jump.
    EXPECT_EQ(p.ed.graph.pan.x, 0.0f);
    p.frame(130.0f, 480.0f, false, false);
    // The pan follows the pointer one to one: 130 - 100 = 30 across and 480 - 500 = -20 down.
    EXPECT_EQ(p.ed.graph.pan.x, 30.0f);
    EXPECT_EQ(p.ed.graph.pan.y, -20.0f);
    p.ed.frame.right_held = false;
    p.frame(130.0f, 480.0f, false, false);
    // Forgotten on release, so that the next pan starts from its own first point and not from this
    // one.
    EXPECT_FALSE(p.ed.graph.pan_last);
}

TEST(MissionGraph, TheCardFillIsDrawnAtTheCard) {
    Page p;
    add_mission(p.ed.doc);
    p.frame(-100.0f, -100.0f, false, false);
    const Rect card = p.card(0);
    bool found = false;
    // Any rectangle with the card's corner and width is compared, and a later one overrides an
    // earlier one: the last such rectangle must have the fill's colour.
    for (const GfxCall& c : p.gfx.calls)
        if (c.op == GfxOp::DrawRect && c.rect.x == card.x && c.rect.y == card.y && c.rect.w == 312.0f)
            found = c.color == unit_color(0.1f, 0.07f, 0.06f);
    EXPECT_TRUE(found);
}

// The problems line of every card counts what the campaign's checks find in its mission, for every
// kind of problem: two zones sharing a name are counted as the checks count them.
TEST(MissionGraph, TheCardCountsTheProblemsTheCampaignsChecksFind) {
    const auto zone = [](std::string name) {
        ZoneDoc z;
        z.name = std::move(name);
        z.shape = "rect";
        return z;
    };
    // A trigger that fires on entering the named zone. With a zone of that name in the mission,
    // the trigger has no problem of its own.
    const auto trigger = [](std::string name, std::string zone) {
        TriggerDoc t;
        t.name = std::move(name);
        t.kind.t = trigger::ZoneEnter{std::move(zone), 0, ""};
        return t;
    };
    struct Case {
        const char* name;
        // Takes the whole list and not one mission, because a key used twice needs two of them.
        std::function<void(std::vector<MissionDoc>&)> fault;
        // For a key used twice it is the second mission, the one that repeats the key.
        size_t card;  // whose problems they are
    };
    const std::vector<Case> cases = {
        {"no title", [](auto& ms) { ms[0].title = " "; }, 0},
        {"a size out of range", [](auto& ms) { ms[0].size = {31, 64}; }, 0},
        {"an unknown goal", [](auto& ms) { ms[0].goals = {"KillAll", "Bogus", "Loot(x)"}; }, 0},
        {"an invalid next mission", [](auto& ms) { ms[0].next = " "; }, 0},
        {"an unknown next mission", [](auto& ms) { ms[0].next = "m09"; }, 0},
        {"two zones named alike", [&](auto& ms) { ms[0].zones = {zone("Eingang"), zone("Eingang")}; }, 0},
        {"a blank zone name", [&](auto& ms) { ms[0].zones = {zone(" ")}; }, 0},
        {"two triggers named alike",
         [&](auto& ms) {
             // The zone exists, so that the shared name is the fault under test and not a missing
             // zone.
             ms[0].zones = {zone("z")};
             ms[0].scripts.triggers = {trigger("t", "z"), trigger("t", "z")};
         },
         0},
        {"a start script with a problem", [](auto& ms) { ms[0].scripts.start = {Block{block::Message{""}}}; }, 0},
        {"a trigger on a zone that is gone", [&](auto& ms) { ms[0].scripts.triggers = {trigger("t", "gone")}; }, 0},
        {"an invalid branch id", [](auto& ms) { ms[0].branches = {BranchDoc{"b 1", "Heart", "", "m02", 1}}; }, 0},
        {"a branch's unknown goal", [](auto& ms) { ms[0].branches = {BranchDoc{"b1", "Nope", "", "m02", 1}}; }, 0},
        {"a branch's invalid next", [](auto& ms) { ms[0].branches = {BranchDoc{"b1", "Heart", "", "x y", 1}}; }, 0},
        {"a branch's unknown next", [](auto& ms) { ms[0].branches = {BranchDoc{"b1", "Heart", "", "far", 1}}; }, 0},
        {"an invalid key", [](auto& ms) { ms[0].key = "a b"; }, 0},
        {"a key used twice", [](auto& ms) { ms[1].key = ms[0].key; }, 1},
        {"many at once",
         [&](auto& ms) {
             ms[1].title.clear();
             ms[1].next = "m09";
             ms[1].zones = {zone("a"), zone("a"), zone("")};
             ms[1].branches = {BranchDoc{"b 1", "Nope", "", "far", 1}};
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameRig rig;
        rig.ed.doc.missions.clear();
        add_mission(rig.ed.doc);
        add_mission(rig.ed.doc);
        c.fault(rig.ed.doc.missions);
        // The expected number comes from the checks themselves and is not written into the table,
        // so a new check needs no change here. It covers the whole campaign, which equals one
        // card's count because a single mission is faulty.
        const size_t told = validate_campaign(rig.ed.doc.missions).size();
        ASSERT_GT(told, 0u);
        rig.frame(-50.0f, -50.0f);
        const std::optional<hud_test::DrawnText> line = rig.text(tr_args("ed.card_problems", {std::to_string(told)}));
        ASSERT_TRUE(line) << told << " problems";
        // On the card whose mission has them: its lines start 7.2 right of the card's left edge.
        const float left = rig.ed.doc.missions[c.card].pos.first * 1.5f + 12.0f + rig.ed.graph.pan.x;
        EXPECT_NEAR(line->x, left + 7.2f, 1.0f);
        // The other card has none.
        size_t lines = 0;
        // An empty argument leaves the wording without its number, so a problems line is found
        // whatever count it shows.
        for (const hud_test::DrawnText& t : drawn_texts(rig.gfx.calls, rig.font))
            lines += t.text.find(tr_args("ed.card_problems", {""})) != std::string::npos;
        EXPECT_EQ(lines, 1u);
    }
}

}  // namespace
}  // namespace bm
