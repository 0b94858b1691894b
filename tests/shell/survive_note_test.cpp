// The Goals tab judges Survive by the waves the mission can send: a mission with fewer waves than
// its Survive goal is told so in words of the mission's waves; a Wave block raises the waves by its
// count each time it can run (once, or without end where it runs again and again); a script that
// can win, the victory check's too, changes the words; any other script leaves them as they are.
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

Block block_of(block::Trigger t) { Block b; b.b = std::move(t); return b; }
Block block_of(block::Repeat r) { Block b; b.b = std::move(r); return b; }

// Where the script of a case stands: a timer trigger that fires once or again and again, or the
// victory check.
enum class Place { OnceTimer, RepeatingTimer, VictoryCheck };

// Three waves and a goal to survive five; `script`, when it is not empty, in its place.
CampaignDoc three_waves(std::vector<Block> script, Place place = Place::OnceTimer) {
    CampaignDoc doc = new_campaign_doc();
    doc.name = "Waves";
    add_mission(doc);
    MissionDoc& m = doc.missions[0];
    m.waves = true;
    m.wave_limit = 3;
    m.goals = {"Survive(5)"};
    if (place == Place::VictoryCheck) {
        m.scripts.victory = std::move(script);
    } else if (!script.empty()) {
        TriggerDoc t;
        t.name = "trigger1";
        t.kind = TriggerKind{trigger::Timer{60.0, false}};
        t.once = place == Place::OnceTimer;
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
    Val one, two, three;
    one.v = val::Num{1.0};
    two.v = val::Num{2.0};
    three.v = val::Num{3.0};
    struct Case {
        const char* name;
        std::vector<Block> script;
        const char* note;  // empty: no note on the waves
        const char* waves = "3";  // the most waves the mission can send, as the note says
        Place place = Place::OnceTimer;
    };
    // A Wave block raises the limit to the wave under way and its count: run once, to 3 + count
    // at most.
    const std::vector<Case> cases = {
        {"no script", {}, "ed.goals_few_waves"},
        {"a message only", {block_of(block::Message{"Hold on"})}, "ed.goals_few_waves"},
        {"a wave block of two", {block_of(block::Message{"More"}), block_of(block::Wave{two})}, ""},
        {"a wave block of one, once", {block_of(block::Wave{one})}, "ed.goals_few_waves", "4"},
        {"a wave block of one, again and again", {block_of(block::Wave{one})}, "", "3", Place::RepeatingTimer},
        {"a wave block of one that turns its trigger on again",
         {block_of(block::Wave{one}), block_of(block::Trigger{"trigger1", true})}, ""},
        {"a wave block of one in a loop", {block_of(block::Repeat{three, {block_of(block::Wave{one})}})}, ""},
        {"a wave block of one in the victory check", {block_of(block::Wave{one})}, "", "3", Place::VictoryCheck},
        {"a win block", {block_of(block::Win{})}, "ed.goals_few_waves_script"},
        {"a win block in the victory check", {block_of(block::Win{})}, "ed.goals_few_waves_script", "3",
         Place::VictoryCheck},
    };
    for (const char* language : {"en", "hu"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + ": " + c.name);
            test::HeldDialog dialog;
            FrameWindow w(test::DataFolder::English);
            const test::Speaking speaking(w, language);
            test::open_campaign_in_editor(w, dialog, three_waves(c.script, c.place));
            if (testing::Test::HasFatalFailure()) return;
            const Rect card = card_rect(*w.state.editor, w.state.editor->doc.missions[0].pos);
            w.click_ui(Vec2{card.x + 150.0f, card.y + 60.0f});
            w.step();
            press_text(w, tr("ed.tab_goals"));
            w.step();
            const std::string shown = page_text(w);
            const std::string goal = tr_args("ed.goal_waves", {goal_display_text("Survive(5)"), c.waves});
            if (*c.note == '\0') {
                // Neither note, whatever count it would name.
                for (const char* note : {"ed.goals_few_waves", "ed.goals_few_waves_script"}) {
                    const std::string words = tr(note).substr(0, tr(note).find("{0}"));
                    EXPECT_EQ(shown.find(words), std::string::npos) << note << "\nin: " << shown;
                }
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
