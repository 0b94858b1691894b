// The campaign editor's "none" agrees with what it stands for, in the languages whose word for it
// takes the noun's gender: the time limit (masculine in Czech and Slovak) and the next mission
// (feminine) each say it in their own form.
#include <gtest/gtest.h>

#include <string>

#include "base/lang.h"
#include "editor/mission_graph.h"
#include "tests/support/editor_pick.h"
#include "tests/support/frame_window.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

bool drawn(const test::FrameWindow& w, const std::string& text) {
    return hud_test::find_text(hud_test::drawn_texts(w.gfx.calls, w.state.font), text).has_value();
}

TEST(EditorNoneWords, TheTimeLimitAndTheNextMissionSayNoneEachInItsGender) {
    struct Case {
        const char* language;
        const char* no_time_limit;
        const char* no_next_mission;
    };
    for (const Case& c : {Case{"cs", "žádný", "žádná"}, Case{"sk", "žiadny", "žiadna"}}) {
        SCOPED_TRACE(c.language);
        test::FrameWindow w(test::DataFolder::English);
        w.state.settings.language = c.language;
        w.state.settings_changed = true;
        w.step();
        ASSERT_EQ(current_language(), c.language);
        test::open_campaign_editor(w);
        ASSERT_EQ(w.state.editor->doc.missions.at(0).time_limit, 0.0f);
        ASSERT_FALSE(w.state.editor->doc.missions.at(0).next);
        // The first mission's General tab, where the time limit is.
        const Rect card = card_rect(*w.state.editor, w.state.editor->doc.missions[0].pos);
        w.click_ui(Vec2{card.x + 150.0f, card.y + 60.0f});
        w.step();
        EXPECT_TRUE(drawn(w, tr("ed.time_limit")));
        EXPECT_TRUE(drawn(w, c.no_time_limit));
        test::press_text(w, tr("ed.tab_goals"));
        w.step();
        EXPECT_TRUE(drawn(w, tr("ed.next_mission")));
        EXPECT_TRUE(drawn(w, c.no_next_mission));
    }
    select_language("en");
}

}  // namespace
}  // namespace bm
