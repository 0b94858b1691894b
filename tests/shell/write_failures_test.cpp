// A won mission's end screen speaks of its own write: played through the real frame as a player
// plays a campaign file's mission alone, won at once by its script, on a disk that took nothing
// for an earlier win of the same campaign.
#include "shell/write_failures.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>

#include "../support/editor_pick.h"
#include "../support/file_size_limit.h"
#include "../support/frame_window.h"
#include "../support/held_dialog.h"
#include "../support/held_writer.h"
#include "../ui/drawn_text.h"
#include "base/data_folder.h"
#include "base/file_dialog.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "campaign/campaign_doc.h"
#include "campaign/progress.h"
#include "shell/main_loop.h"

namespace bm {
namespace {

// A campaign of one mission that its start script wins at once; it fits co-op play.
CampaignDoc quick_win() {
    CampaignDoc doc = new_campaign_doc();
    doc.name = "Quick Win";
    add_mission(doc);
    MissionDoc& m = doc.missions[0];
    m.goals.clear();
    m.scripts.start = {Block{block::Win{}}};
    return doc;
}

std::optional<hud_test::DrawnText> drawn(const test::FrameWindow& w, const std::string& start) {
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font))
        if (t.text.rfind(start, 0) == 0) return t;
    return std::nullopt;
}

// The campaign opened in the editor from a picked file, then the editor closed: the menus keep it.
void open_in_the_editor(test::FrameWindow& w, test::HeldDialog& dialog, const CampaignDoc& doc) {
    test::open_campaign_in_editor(w, dialog, doc);
    test::press_text(w, tr("ed.close"));
    ASSERT_FALSE(w.state.editor);
    ASSERT_EQ(w.state.menu.campaign.name, doc.name);
}

// From the title: the multiplayer screen, the edited campaign as the co-op source, played alone.
void play_alone(test::FrameWindow& w) {
    if (!w.shows(MenuItemTag::CoopSource)) w.click(MenuItemTag::Multiplayer);
    // Built-in missions, the league, then the edited campaign.
    for (int i = 0; i < 3 && w.state.menu.coop_use_league == w.state.menu.coop_from_doc; ++i)
        w.click(MenuItemTag::CoopSource);
    w.click(MenuItemTag::CoopSolo);
}

// Whether the end screen says that the win is not kept.
bool says_not_stored(const test::FrameWindow& w) {
    return drawn(w, tr("end.progress_unsaved").substr(0, 20)).has_value();
}

TEST(WriteFailures, AWonMissionSaysNotStoredOnlyOnceItsOwnWriteIsKnownToHaveFailed) {
    for (const bool second_fails : {false, true}) {
        SCOPED_TRACE(second_fails ? "the second win's write fails too" : "the second win is stored");
        test::HeldDialog dialog;
        test::FrameWindow w(test::DataFolder::English);
        test::StoreOnWriter on_writer;
        open_in_the_editor(w, dialog, quick_win());
        w.step();
        testing::internal::CaptureStderr();

        // The first win, on a disk that takes nothing: said once its write has failed.
        std::optional<test::ScopedFileSizeLimit> full(std::in_place, 16);
        play_alone(w);
        ASSERT_FALSE(w.state.menu.screen.has_value());
        w.until_end_screen();
        wait_for_writes(process_writer());
        w.step();
        full.reset();
        EXPECT_TRUE(says_not_stored(w));
        ASSERT_TRUE(w.state.unkept_records.contains(coop_progress_key));

        // The same mission won again while the writer is still busy: the earlier failure says
        // nothing about this win.
        w.click_end(2);  // back to the lobby
        if (second_fails) full.emplace(16);
        test::HeldWriter held(data_dir());
        play_alone(w);
        w.until_end_screen();
        w.steps(3);
        EXPECT_FALSE(says_not_stored(w)) << "this win's write has not finished";
        held.let_go();
        wait_for_writes(process_writer());
        w.step();
        EXPECT_EQ(says_not_stored(w), second_fails);
        full.reset();
        testing::internal::GetCapturedStderr();
    }
}

}  // namespace
}  // namespace bm
