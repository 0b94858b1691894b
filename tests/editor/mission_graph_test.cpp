// The mission graph: goal strings, card placement, drags, links, deletes.
#include "editor/mission_graph.h"

#include <gtest/gtest.h>

#include "editor/campaign_page.h"
#include "editor/widgets.h"
#include "editor_fixture.h"

namespace bm {
namespace {

using namespace editor_test;

TEST(ParseNameCount, GoalStrings) {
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
    EXPECT_EQ(goal_display_text("loot(500)"), "Loot gold");
    EXPECT_EQ(goal_display_text("Towers(3)"), "Raze knight towers");
    EXPECT_EQ(goal_display_text("Dragons"), "Dragons");
    MissionDoc m;
    m.goals = {"KillAll", "Survive(12)", "Loot(500)"};
    // Cut between words and marked: never a goal cut inside its number.
    EXPECT_EQ(card_goals_line(m), "Defeat all heroes, Survive…");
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
        gfx.calls.clear();
        next_frame(ed);
        ed.mouse_x = x;
        ed.mouse_y = y;
        ed.clicked = press;
        ed.held = held;
        return campaign_page(gfx, ed, font);
    }
    // The "+ Mission" button's centre.
    Vec2 add_button() const {
        const float w = 12.0f * 9 + 24.0f;
        return {1280.0f - 12.0f - w / 2.0f, 44.8f + 13.0f};
    }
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
    for (const Case c : {Case{1, 1, true}, Case{2, 1, false}, Case{0, 0, true}}) {
        SCOPED_TRACE(c.dx + c.dy);
        Page p;
        p.ed.doc.missions.clear();
        add_mission(p.ed.doc);
        const Rect card = p.card(0);
        const Vec2 at{card.x + 100.0f, card.y + 60.0f};
        p.frame(at.x, at.y, true, true);
        ASSERT_TRUE(p.ed.graph.card_drag);
        p.frame(at.x + c.dx * 1.5f, at.y + c.dy * 1.5f, false, true);
        p.frame(at.x + c.dx * 1.5f, at.y + c.dy * 1.5f, false, false);
        EXPECT_FALSE(p.ed.graph.card_drag);
        if (c.opens) {
            EXPECT_EQ(p.ed.page, EditorPage{editor_page::Mission{0}});
            EXPECT_EQ(p.ed.doc.missions[0].pos, (std::pair<float, float>{40.0f, 40.0f}));
        } else {
            EXPECT_EQ(p.ed.page, EditorPage{editor_page::Campaign{}});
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
    const Vec2 free_slot{source.x + 312.0f, source.y + 44.8f + 19.2f * 2};
    p.frame(free_slot.x + 3.0f, free_slot.y, true, true);
    ASSERT_TRUE(p.ed.graph.link_drag);
    const Rect target = p.card(1);
    p.frame(target.x + 50.0f, target.y + 50.0f, false, true);
    p.frame(target.x + 50.0f, target.y + 50.0f, false, false);
    ASSERT_EQ(p.ed.doc.missions[0].branches.size(), 3u);
    EXPECT_EQ(p.ed.doc.missions[0].branches[2], (BranchDoc{"b3", "KillAll", "", "m02", std::nullopt}));

    // Released over nothing from the free slot: nothing is added; from a next dot: unlinked.
    p.ed.doc.missions[0].next = "m02";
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
    p.ed.doc.missions[0].branches = {BranchDoc{"b1", "Heart", "", "m02", 1}, BranchDoc{"b2", "Heart", "", "m03", 2}};
    p.ed.doc.missions[2].next = "m02";
    const Rect card = p.card(1);
    const Vec2 mark{card.x + 312.0f - 12.0f, card.y + 10.0f};
    p.frame(mark.x, mark.y, true, true);
    EXPECT_EQ(p.ed.pending_delete, std::optional<uint64_t>(1));
    EXPECT_EQ(p.ed.doc.missions.size(), 3u);
    p.frame(mark.x, mark.y, false, false);
    p.frame(mark.x, mark.y, true, true);
    ASSERT_EQ(p.ed.doc.missions.size(), 2u);
    EXPECT_FALSE(p.ed.pending_delete);
    EXPECT_FALSE(p.ed.doc.missions[0].next);
    ASSERT_EQ(p.ed.doc.missions[0].branches.size(), 1u);
    EXPECT_EQ(p.ed.doc.missions[0].branches[0].id, "b2");
    EXPECT_FALSE(p.ed.doc.missions[1].next);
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
    EXPECT_NE(p.ed.pending_delete, std::optional<uint64_t>(0));
    p.frame(new_button.x + 5.0f, new_button.y + 5.0f, true, true);
    EXPECT_EQ(p.ed.doc.name, "New campaign");
    EXPECT_FALSE(p.ed.pending_delete);
    add_mission(p.ed.doc);
    p.frame(mark.x, mark.y, false, false);
    p.frame(mark.x, mark.y, true, true);
    EXPECT_EQ(p.ed.doc.missions.size(), 2u);
    EXPECT_EQ(p.ed.pending_delete, std::optional<uint64_t>(0));
}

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
    p.ed.frame.right_held = true;
    p.frame(100.0f, 500.0f, false, false);
    EXPECT_EQ(p.ed.graph.pan.x, 0.0f);
    p.frame(130.0f, 480.0f, false, false);
    EXPECT_EQ(p.ed.graph.pan.x, 30.0f);
    EXPECT_EQ(p.ed.graph.pan.y, -20.0f);
    p.ed.frame.right_held = false;
    p.frame(130.0f, 480.0f, false, false);
    EXPECT_FALSE(p.ed.graph.pan_last);
}

TEST(MissionGraph, TheCardFillIsDrawnAtTheCard) {
    Page p;
    add_mission(p.ed.doc);
    p.frame(-100.0f, -100.0f, false, false);
    const Rect card = p.card(0);
    bool found = false;
    for (const GfxCall& c : p.gfx.calls)
        if (c.op == GfxOp::DrawRect && c.rect.x == card.x && c.rect.y == card.y && c.rect.w == 312.0f)
            found = c.color == unit_color(0.1f, 0.07f, 0.06f, 0.97f);
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace bm
