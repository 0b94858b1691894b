// The Goals tab judges Survive by the waves the mission can send: a mission with fewer waves than
// its Survive goal is told so in words of the mission's waves, a script that can raise the wave
// limit (a Wave block) answers it, one that can win changes its words, and any other script
// leaves it as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/lang.h"
#include "editor/mission_graph.h"
#include "tests/support/editor_pick.h"
#include "tests/support/held_dialog.h"
#include "tests/support/speaking.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

using test::FrameWindow;
using test::press_text;

Block block_of(block::Message m) { Block b; b.b = std::move(m); return b; }
Block block_of(block::Wave w) { Block b; b.b = std::move(w); return b; }
Block block_of(block::Win w) { Block b; b.b = w; return b; }

// Three waves and a goal to survive five; a timer trigger running `script` when it is not empty.
CampaignDoc three_waves(std::vector<Block> script) {
    CampaignDoc doc = new_campaign_doc();
    doc.name = "Waves";
    add_mission(doc);
    MissionDoc& m = doc.missions[0];
    m.waves = true;
    m.wave_limit = 3;
    m.goals = {"Survive(5)"};
    if (!script.empty()) {
        TriggerDoc t;
        t.name = "trigger1";
        t.kind = TriggerKind{trigger::Timer{60.0, false}};
        t.once = true;
        t.enabled = true;
        t.script = std::move(script);
        m.scripts.triggers.push_back(std::move(t));
    }
    return doc;
}

// Every text the last frame drew, one after another with a space between: a note wrapped over
// several lines reads whole in it.
std::string page_text(const FrameWindow& w) {
    std::string all;
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font)) all += t.text + " ";
    return all;
}

TEST(SurviveNote, TheGoalsTabJudgesSurviveByWhatTheScriptsCanDo) {
    Val two;
    two.v = val::Num{2.0};
    struct Case {
        const char* name;
        std::vector<Block> script;
        const char* note;  // empty: no note on the waves
    };
    const std::vector<Case> cases = {
        {"no script", {}, "ed.goals_few_waves"},
        {"a message only", {block_of(block::Message{"Hold on"})}, "ed.goals_few_waves"},
        {"a wave block", {block_of(block::Message{"More"}), block_of(block::Wave{two})}, ""},
        {"a win block", {block_of(block::Win{})}, "ed.goals_few_waves_script"},
    };
    for (const char* language : {"en", "hu"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + ": " + c.name);
            test::HeldDialog dialog;
            FrameWindow w(test::DataFolder::English);
            const test::Speaking speaking(w, language);
            test::open_campaign_in_editor(w, dialog, three_waves(c.script));
            if (testing::Test::HasFatalFailure()) return;
            const Rect card = card_rect(*w.state.editor, w.state.editor->doc.missions[0].pos);
            w.click_ui(Vec2{card.x + 150.0f, card.y + 60.0f});
            w.step();
            press_text(w, tr("ed.tab_goals"));
            w.step();
            const std::string shown = page_text(w);
            const std::string goal = tr_args("ed.goal_waves", {goal_display_text("Survive(5)"), "3"});
            if (*c.note == '\0') {
                EXPECT_EQ(shown.find(goal), std::string::npos) << shown;
            } else {
                const std::string note = tr_args(c.note, {goal});
                EXPECT_NE(shown.find(note), std::string::npos) << note << "\nin: " << shown;
            }
            // The waves come from the mission: the map is not blamed for them.
            for (const char* map_words : {"ed.goals_unwinnable", "ed.goals_unwinnable_script"})
                EXPECT_EQ(shown.find(tr_args(map_words, {goal})), std::string::npos) << map_words;
        }
    }
}

}  // namespace
}  // namespace bm
