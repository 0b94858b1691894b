// Tests of the account client in the running frame: the start-up health request and stored
// login, the login screen typed into and submitted, the saves' file fallbacks, and that no
// secret reaches standard error or the picture.
#include "shell/main_loop.h"

#include "base/capped_read.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "gfx/recording_gfx.h"
#include "shell/cloud_saves.h"
#include "shell/online_screens.h"
#include "shell/saved_games.h"
#include "tests/support/held_dialog.h"
#include "tests/support/raised_toast.h"
#include "tests/ui/drawn_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace bm {
namespace {

namespace fs = std::filesystem;

class OnlineFrame : public testing::Test {
protected:
    void SetUp() override {
        const char* v = std::getenv("BRYNDLEMARCH_DATA");
        saved_ = v ? std::optional<std::string>(v) : std::nullopt;
        char pattern[] = "/tmp/bm_onlineframe_XXXXXX";
        root_ = mkdtemp(pattern);
        setenv("BRYNDLEMARCH_DATA", root_.c_str(), 1);
        // The process's store keeps what earlier tests wrote; each test has a data folder of its own.
        std::lock_guard<std::mutex> guard(process_store().lock);
        process_store().cache.clear();
        fs::create_directories(root_ / "store");
    }
    void TearDown() override {
        if (saved_)
            setenv("BRYNDLEMARCH_DATA", saved_->c_str(), 1);
        else
            unsetenv("BRYNDLEMARCH_DATA");
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void frame(FrameInput input = {}) {
        now_ += 0.016;
        input.now = now_;
        input.frame_time = 0.016;
        input.window_size = {640, 360};
        input.screen_size = {640, 360};
        input.dpi_scale = 1.0f;
        gfx_.calls.clear();
        run_frame(state_, input, gfx_);
    }
    bool drawn(const std::string& text) const {
        for (const hud_test::DrawnText& t : hud_test::drawn_texts(gfx_.calls, state_.font))
            if (t.text.find(text) != std::string::npos) return true;
        return false;
    }

    // Load game, offline, opens the dialog.
    test::HeldDialog dialog_;
    fs::path root_;
    std::optional<std::string> saved_;
    AppState state_;
    RecordingGfx gfx_;
    double now_ = 0.0;
};

TEST_F(OnlineFrame, TheHealthRequestEndsInTheFirstFrameAndTheStoredLoginIsRead) {
    std::ofstream(root_ / "store" / "bm.session") << R"(["ann","tok-SECRET",false])";
    frame();
    EXPECT_EQ(state_.cloud.server, ServerState::Offline);
    EXPECT_FALSE(state_.cloud.pending);
    ASSERT_TRUE(state_.cloud.session);
    EXPECT_EQ(state_.cloud.session->name, "ann");
    EXPECT_FALSE(state_.toasts.text);
    // Offline, so neither the Account button nor the cloud saves are offered.
    EXPECT_FALSE(account_button_shown(state_.cloud));
    // The file is left as it was until a login or logout.
    EXPECT_EQ(read_whole_file(root_ / "store" / "bm.session"), std::string(R"(["ann","tok-SECRET",false])"));
}

TEST_F(OnlineFrame, AnUnreadableStoredLoginMeansNone) {
    std::ofstream(root_ / "store" / "bm.session") << R"({"name":"ann","token":"t","admin":true,"name":"x"})";
    frame();
    EXPECT_FALSE(state_.cloud.session);
}

TEST_F(OnlineFrame, TypingIntoTheLoginScreenMasksThePasswordAndSubmittingShowsTheNetworkError) {
    testing::internal::CaptureStderr();
    frame();
    state_.menu.screen = LoginScreen{};
    FrameInput typing;
    for (char32_t c : std::u32string(U"ann\thunter22")) typing.typed.push_back(c);
    frame(typing);
    EXPECT_EQ(state_.menu.fields[0], "ann");
    EXPECT_EQ(state_.menu.fields[1], "hunter22");
    frame();
    EXPECT_TRUE(drawn("********"));
    EXPECT_FALSE(drawn("hunter22"));

    FrameInput enter;
    enter.keys_pressed.push_back(key_enter);
    frame(enter);
    EXPECT_EQ(state_.cloud.login_name, "ann");
    frame();
    EXPECT_EQ(state_.menu.account_message, tr("cloud.err_net"));
    EXPECT_TRUE(drawn(tr("cloud.err_net")));
    EXPECT_TRUE(std::holds_alternative<LoginScreen>(*state_.menu.screen));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("hunter22"), std::string::npos);
}

TEST_F(OnlineFrame, AClickOnTheLoginButtonLogsIn) {
    frame();
    state_.menu.screen = LoginScreen{};
    state_.menu.fields = {"  ann ", "pw12", "", ""};
    frame();
    const auto button = std::find_if(state_.online_menu.hits.begin(), state_.online_menu.hits.end(),
                                     [](const OnlineHit& h) { return h.item.kind == OnlineItemKind::LogIn; });
    ASSERT_NE(button, state_.online_menu.hits.end());
    ASSERT_TRUE(click_online_screen(state_, Vec2{button->rect.x + 2, button->rect.y + 2}));
    EXPECT_EQ(state_.cloud.login_name, "ann");  // trimmed
    EXPECT_EQ(state_.menu.account_message, tr("saves.wait"));
}

TEST_F(OnlineFrame, SaveAndLoadFallBackToFilesWhileTheServiceIsOffline) {
    frame();
    state_.cloud.session = Session{"ann", "t", false};
    state_.menu.screen = PauseScreen{};
    open_save_game(state_);
    EXPECT_TRUE(std::holds_alternative<PauseScreen>(*state_.menu.screen));
    EXPECT_FALSE(state_.cloud.pending);
    // The file is written on the writer's thread; its result is the toast.
    wait_for_writes(process_writer());
    report_finished_saves(state_, process_writer());
    ASSERT_TRUE(state_.toasts.text);
    EXPECT_EQ(state_.toasts.text->rfind("Saved: ", 0), 0u);
    EXPECT_FALSE(fs::is_empty(root_ / "saves"));

    open_load_game(state_);
    EXPECT_TRUE(std::holds_alternative<PauseScreen>(*state_.menu.screen));
    EXPECT_TRUE(dialog_.is_open());
    EXPECT_EQ(test::newest_toast(state_.toasts), tr("save.choose"));  // after "Saved" has had its time
    EXPECT_FALSE(state_.cloud.pending);
}

TEST_F(OnlineFrame, OnlineWithALoginTheSavesScreenOpensAndConfirmsItsDeletes) {
    frame();
    state_.cloud.session = Session{"ann", "t", false};
    state_.cloud.server = ServerState::Online;
    state_.menu.screen = TitleScreen{};
    open_load_game(state_);
    ASSERT_TRUE(std::holds_alternative<SavesScreen>(*state_.menu.screen));
    EXPECT_TRUE(std::get<SavesScreen>(*state_.menu.screen).from_title);
    EXPECT_FALSE(std::get<SavesScreen>(*state_.menu.screen).save_mode);
    EXPECT_EQ(state_.cloud.pending, CloudRequest::ListSaves);
    state_.cloud.saves = {CloudSaveEntry{"a", "one"}, CloudSaveEntry{"b", "two"}};
    frame();  // the list request ends with the network error in the toast
    EXPECT_EQ(state_.toasts.text, tr("cloud.err_net"));
    const auto at = [&](OnlineItemKind kind, uint64_t index) {
        for (const OnlineHit& h : state_.online_menu.hits)
            if (h.item.kind == kind && h.item.index == index) return Vec2{h.rect.x + 1, h.rect.y + 1};
        ADD_FAILURE() << "no such item";
        return Vec2{};
    };
    const Vec2 delete_one = at(OnlineItemKind::DeleteSave, 0);
    const Vec2 delete_two = at(OnlineItemKind::DeleteSave, 1);
    click_online_screen(state_, delete_one);
    EXPECT_FALSE(state_.cloud.pending);
    click_online_screen(state_, delete_two);  // another row: selects it instead
    EXPECT_FALSE(state_.cloud.pending);
    click_online_screen(state_, delete_two);
    EXPECT_EQ(state_.cloud.pending, CloudRequest::DeleteSave);
    frame();
    click_online_screen(state_, at(OnlineItemKind::SaveSlot, 1));  // loading takes one click
    EXPECT_EQ(state_.cloud.pending, CloudRequest::FetchSave);
    EXPECT_EQ(test::newest_toast(state_.toasts), tr("saves.wait"));  // after the network error has had its time
}

}  // namespace
}  // namespace bm
