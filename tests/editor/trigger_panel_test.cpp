// The trigger settings panel: its bounds, the tower side, the value row, the unit kind labels.
#include "editor/trigger_panel.h"

#include <gtest/gtest.h>

#include <set>

#include "editor/widgets.h"
#include "editor_fixture.h"
#include "model/ent.h"

namespace bm {
namespace {

using namespace editor_test;

// Draws the settings panel for one trigger kind, frame by frame. The editor state and the kind
// outlive a frame, so a list opened by one click can be picked from in the next, and the tests
// read the outcome straight from `kind`.
struct Panel {
    RecordingGfx gfx;
    BitmapFont font = full_font();
    EditorState ed = state_at();
    TriggerKind kind;
    std::vector<std::string> zones{"gate", "hall"};
    std::vector<std::string> vars{"count"};

    // The default pointer lies off the panel, so a bare call only draws. Input is set after
    // `next_frame` starts the new frame, and the recorded calls are cleared so text checks see
    // this frame alone. `run_popup_input` must come before the panel: it turns a click on an open
    // list into the pick that the choice box then collects in the same frame.
    void frame(float x = -50.0f, float y = -50.0f, bool press = false, bool shift = false) {
        next_frame(ed);
        ed.mouse_x = x;
        ed.mouse_y = y;
        ed.clicked = press;
        ed.shift = shift;
        gfx.calls.clear();
        run_popup_input(ed);
        block_settings_panel(gfx, ed, font, 77, kind, zones, 0.0f, 100.0f, ed.frame.width, vars);
    }
};

TEST(TriggerPanel, SteppersKeepTheirBounds) {
    struct Case {
        const char* name;
        TriggerKind kind;
        float x;  // the button clicked
        bool shift;
        TriggerKind expected;
    };
    // The timer's stepper spans 120 to 288; 12 in from either end, at 132 and 276, lands on its
    // arrows.
    const float timer_less = 120.0f + 12.0f;
    const float timer_more = 120.0f + 168.0f - 12.0f;
    // Value on gold: the kind box (204), the comparison (84), then the 168 wide stepper.
    const float value_less = 204.0f + 84.0f + 12.0f;
    // Shift enlarges the step: the timer goes from 1 to 51. Plain gold steps are 100, so 250
    // becomes 150, while the larger step stops at 0. The last case clicks at 300 + 144 = 444, the
    // right arrow of the stepper spanning 288 to 456, and infinity counts as 0 before the 1 is
    // added.
    const Case cases[] = {
        {"timer floor", {trigger::Timer{1.0, false}}, timer_less, false, {trigger::Timer{1.0, false}}},
        {"timer up with Shift", {trigger::Timer{1.0, false}}, timer_more, true, {trigger::Timer{51.0, false}}},
        {"timer ceiling", {trigger::Timer{36000.0, true}}, timer_more, false, {trigger::Timer{36000.0, true}}},
        {"gold value down", {trigger::Value{"gold", "", ">=", 250.0}}, value_less, false,
         {trigger::Value{"gold", "", ">=", 150.0}}},
        {"gold value never below 0", {trigger::Value{"gold", "", ">=", 250.0}}, value_less, true,
         {trigger::Value{"gold", "", ">=", 0.0}}},
        {"a count that is not finite steps from 0", {trigger::Value{"mana", "", ">=", 1.0 / 0.0}}, value_less + 144.0f,
         false, {trigger::Value{"mana", "", ">=", 1.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p;
        p.kind = c.kind;
        p.frame(c.x, 112.0f, true, c.shift);
        EXPECT_EQ(p.kind, c.expected);
    }
}

TEST(TriggerPanel, TheTowerSideShowsClampedEntries) {
    // A side past either end shows the nearest entry: 7 the last, -5 the first. The label for 0 is
    // too long for its box and ends in the ellipsis.
    const std::pair<int32_t, const char*> cases[] = {{7, "the knights' towers"}, {-5, "anyone"}, {0, "the dungeon's\u2026"}};
    for (const auto& [side, shown] : cases) {
        SCOPED_TRACE(side);
        Panel p;
        p.kind.t = trigger::TowerFalls{side};
        p.frame();
        EXPECT_TRUE(any_text(p.gfx, p.font, shown));
    }
}

TEST(TriggerPanel, LeavingVariableValuesDropsTheVariableBoxAtOnce) {
    Panel p;
    p.kind.t = trigger::Value{"var", "count", ">=", 3.0};
    p.frame();
    EXPECT_TRUE(any_text(p.gfx, p.font, "count"));
    p.frame(20.0f, 112.0f, true);  // opens the value-kind box
    ASSERT_TRUE(p.ed.popup);
    const ChoicePopup popup = *p.ed.popup;
    // `first` is the entry on the top visible row, so subtracting it turns an entry's index into a
    // row; rows are 24 high and 10 more lands inside one.
    p.frame(popup.x + 10.0f, popup.y + (0 - static_cast<float>(popup.first)) * 24.0f + 10.0f, true);  // "Gold"
    const auto& v = std::get<trigger::Value>(p.kind.t);
    EXPECT_EQ(v.what, "gold");
    // The variable's name stays stored, so its absence from the drawn text below means the box
    // itself is gone, already in the frame of the pick.
    EXPECT_EQ(v.var, "count");
    EXPECT_FALSE(any_text(p.gfx, p.font, "count"));
}

TEST(TriggerPanel, UnitKindLabelsAndChoices) {
    EXPECT_EQ(unit_kind_label("cavebear"), "Cave Bear");
    EXPECT_EQ(unit_kind_label("Dragon"), "Dragon");
    EXPECT_EQ(unit_kind_label(""), "any kind");
    std::set<std::string_view> names(unit_kind_choices.begin(), unit_kind_choices.end());
    EXPECT_EQ(names.size(), 30u);
    EXPECT_FALSE(names.count("Trader"));
    // A trigger stores its unit kind as a name, so each choice has to convert back to a kind.
    for (std::string_view name : unit_kind_choices) EXPECT_TRUE(unit_kind_from_name(name)) << name;
}

TEST(TriggerPanel, ARoomOutsideTheListStillShows) {
    Panel p;
    p.kind.t = trigger::RoomBuilt{"Bakery"};
    p.frame();
    EXPECT_TRUE(any_text(p.gfx, p.font, "Bakery"));
}

TEST(TriggerPanel, PickersStoreTheirValues) {
    Panel p;
    p.kind.t = trigger::ZoneEnter{"", 0, ""};
    p.frame(20.0f, 112.0f, true);  // the zone box
    ASSERT_TRUE(p.ed.popup);
    // One row down is the second zone, "hall"; the list begins directly with the zone names.
    p.frame(p.ed.popup->x + 10.0f, p.ed.popup->y + 24.0f + 10.0f, true);
    EXPECT_EQ(std::get<trigger::ZoneEnter>(p.kind.t).zone, "hall");
    p.frame(228.0f + 20.0f, 112.0f, true);  // the side box
    ASSERT_TRUE(p.ed.popup);
    const ChoicePopup sides = *p.ed.popup;
    p.frame(sides.x + 10.0f, sides.y + (0 - static_cast<float>(sides.first)) * 24.0f + 10.0f, true);
    // The side list starts at -1, so its row 0 stores -1 and not 0.
    EXPECT_EQ(std::get<trigger::ZoneEnter>(p.kind.t).side, -1);
    p.frame(432.0f + 20.0f, 112.0f, true);  // the unit kind box
    ASSERT_TRUE(p.ed.popup);
    const ChoicePopup kinds = *p.ed.popup;
    p.frame(kinds.x + 10.0f, kinds.y + (2 - static_cast<float>(kinds.first)) * 24.0f + 10.0f, true);
    EXPECT_EQ(std::get<trigger::ZoneEnter>(p.kind.t).kind, "Kobold");
}

}  // namespace
}  // namespace bm
