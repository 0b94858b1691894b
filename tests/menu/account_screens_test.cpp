// Tests for the login, account and saves screens: their geometry, what they show and record,
// and that no secret is ever drawn.
#include "menu/account_screens.h"

#include "base/lang.h"
#include "gfx/recording_gfx.h"
#include "gfx/text_widgets.h"
#include "menu/saves_screen.h"
#include "tests/ui/drawn_text.h"
#include "tests/ui/hud_fixture.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using hud_test::DrawnText;
using hud_test::drawn_texts;

// Draws the login, account and saves screens into a recorder and checks three results: the text
// read back from the recorded glyphs, the clickable items left in online_.hits, and the scroll
// values written back to menu_. A test sets up client_, menu_ and online_, calls one draw
// function, then asks shows(), hit() or hovered(). Recorded calls pile up over several draws, and
// both hit() and hovered() settle on the first match, so a test that compares two draws clears the
// old record in between.
class OnlineScreens : public testing::Test {
protected:
    // Several tests look for literal English such as "Wave 1" and "root (admin)", so the language
    // is fixed before each one.
    void SetUp() override { select_language("en"); }

    // The scale of 1 lets the tests state positions in plain pixels. The frame points at the
    // fixture's own font, so it must not outlive the fixture. Whatever is not set here keeps its
    // default, including the time 0 at which the caret shows.
    OnlineScreenFrame frame(float w, float h) const {
        OnlineScreenFrame f;
        f.font = &font_;
        f.screen = {w, h};
        f.s = 1.0f;
        return f;
    }
    std::vector<DrawnText> texts() const { return drawn_texts(gfx_.calls, font_); }
    // A match anywhere inside one drawn text is enough, so a caller can look for part of a line.
    // The negative checks therefore rule out the words within longer texts as well.
    bool shows(const std::string& text) const {
        for (const DrawnText& t : texts())
            if (t.text.find(text) != std::string::npos) return true;
        return false;
    }
    // The pointer leads into online_.hits and is stale once that list changes; tests that need the
    // rectangle later copy it. Null means no such item was recorded.
    const OnlineHit* hit(OnlineItemKind kind, uint64_t index = 0) const {
        for (const OnlineHit& h : online_.hits)
            if (h.item.kind == kind && h.item.index == index) return &h;
        return nullptr;
    }
    // The fill of the button drawn at `r`: hovered buttons are lighter.
    bool hovered(const Rect& r) const {
        // The first filled rectangle with this position and width decides; its height is not
        // compared. With no such rectangle the answer is false, the same as for a button without
        // hover.
        for (const GfxCall& c : gfx_.calls)
            if (c.op == GfxOp::DrawRect && c.rect.x == r.x && c.rect.y == r.y && c.rect.w == r.w)
                return c.color == button_fill_hovered;
        return false;
    }

    BitmapFont font_ = hud_test::full_font();
    RecordingGfx gfx_;
    CloudClient client_;
    MenuState menu_;
    OnlineMenu online_;
};

void expect_rect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.w, w);
    EXPECT_FLOAT_EQ(r.h, h);
}

TEST_F(OnlineScreens, LoginAt640WideHasItsButtonsOnOneRow) {
    // Fifty columns of 12 pixels make a panel 600 wide, and 36 off each side leaves the inner 528.
    // The buttons need 276 + 144 = 420 of that, so they share a row: the first ends at 48 + 276 =
    // 324 and the second starts at 432.
    const LoginLayout l = login_layout(frame(640, 360), false);
    EXPECT_EQ(l.cols, 50);
    EXPECT_FLOAT_EQ(l.x0, 12.0f);
    EXPECT_FLOAT_EQ(l.w, 528.0f);
    EXPECT_EQ(l.rows, 13);
    EXPECT_FLOAT_EQ(l.y0, 32.0f + 32.0f);  // name at 16 x floor(43.2 / 16)
    expect_rect(l.standalone, 48, l.y0 + 152, 276, 32);
    expect_rect(l.login, 12 + 600 - 36 - 144, l.y0 + 152, 144, 32);
}

// The second row's button ends above the row of the panel's double bottom line, as the one row's
// buttons do.
TEST_F(OnlineScreens, LoginAt480WideStacksItsButtonsInSixteenRowsClearOfTheFrame) {
    // 38 columns make 456 pixels, 384 inside, which is less than the 420 both buttons take side by
    // side. The login button drops 48 pixels, from 152 to 200, and the panel grows by the same
    // three rows of 16.
    const LoginLayout l = login_layout(frame(480, 360), false);
    EXPECT_EQ(l.cols, 38);
    EXPECT_FLOAT_EQ(l.w, 384.0f);
    EXPECT_EQ(l.rows, 16);
    // Stacked, the button ends at 200 + 32 = 232 against a limit of 15 x 16 = 240; on one row it
    // ends at 184 against 12 x 16 = 192.
    for (const LoginLayout& at : {l, login_layout(frame(640, 360), false)})
        EXPECT_LE(at.login.y + at.login.h, at.y0 + 16.0f * static_cast<float>(at.rows - 1));
    expect_rect(l.standalone, l.xi, l.y0 + 152, 384, 32);
    expect_rect(l.login, l.x0 + 456 - 36 - 144, l.y0 + 200, 144, 32);
}

TEST_F(OnlineScreens, LoginMasksThePasswordAndRecordsItsItems) {
    // The accented letter takes two bytes, so this password is five characters in six bytes.
    menu_.fields = {"ann", "h\xC3\xA9llo"};
    menu_.focus = 0;
    draw_login_screen(gfx_, frame(640, 360), client_, menu_, online_);
    EXPECT_TRUE(shows("*****"));
    EXPECT_FALSE(shows("h\xC3\xA9llo"));
    EXPECT_TRUE(shows("ann_"));  // the focused field blinks its caret at t = 0
    EXPECT_TRUE(shows(tr("login.title")));
    ASSERT_TRUE(hit(OnlineItemKind::TextField, 0));
    ASSERT_TRUE(hit(OnlineItemKind::TextField, 1));
    const LoginLayout l = login_layout(frame(640, 360), false);
    // The box starts 192 pixels into the inner width and gives up the same amount of width, so its
    // right edge stays on the inner right edge.
    expect_rect(hit(OnlineItemKind::TextField, 1)->rect, l.xi + 192, l.y0 + 88, l.w - 192, 32);
    ASSERT_TRUE(hit(OnlineItemKind::LogIn));
    ASSERT_TRUE(hit(OnlineItemKind::Standalone));
}

TEST_F(OnlineScreens, LoginShowsTheFirstTwoLinesOfItsMessage) {
    // Two runs and their space come to 97 characters, more than a line of 64, so each run wraps to
    // a line of its own and the third is the one left out.
    menu_.account_message = std::string(48, 'a') + " " + std::string(48, 'b') + " " + std::string(48, 'c');
    draw_login_screen(gfx_, frame(480, 360), client_, menu_, online_);  // lines of 64 characters
    const LoginLayout l = login_layout(frame(480, 360), false);
    // Kept in a variable because the iterators compared below must all belong to the same vector.
    const auto lines = texts();
    const auto line = [&](char c) {
        return std::find_if(lines.begin(), lines.end(), [&](const DrawnText& t) { return t.text.find(c) == 0; });
    };
    ASSERT_NE(line('a'), lines.end());
    ASSERT_NE(line('b'), lines.end());
    EXPECT_EQ(line('c'), lines.end());
    EXPECT_FLOAT_EQ(line('a')->y, std::floor(l.y0 + 126.4f));
    EXPECT_FLOAT_EQ(line('b')->y, l.y0 + 136);
}

TEST_F(OnlineScreens, LoginButtonsShowNoHoverWhileARequestIsPending) {
    OnlineScreenFrame f = frame(640, 360);
    const LoginLayout l = login_layout(f, false);
    f.mouse = {l.login.x + 1, l.login.y + 1};
    // The mouse is first shown to light the button with nothing pending, so the later lack of
    // hover can come from the request alone.
    client_.pending.reset();
    draw_login_screen(gfx_, f, client_, menu_, online_);
    EXPECT_TRUE(hovered(l.login));
    // Without this, hovered() would find the lighter fill of the first draw again.
    gfx_.calls.clear();
    client_.pending = CloudRequest::Login;
    draw_login_screen(gfx_, f, client_, menu_, online_);
    EXPECT_FALSE(hovered(l.login));
}

TEST_F(OnlineScreens, SetupFormShowsItsTextsAndButton) {
    client_.needs_setup = true;
    draw_login_screen(gfx_, frame(640, 360), client_, menu_, online_);
    EXPECT_TRUE(shows(tr("login.setup")));
    EXPECT_TRUE(shows(tr("login.setup_hint")));
    EXPECT_TRUE(shows(tr("login.create_admin")));
}

TEST_F(OnlineScreens, AccountForAnAdminAt640By360) {
    const AccountLayout l = account_layout(frame(640, 360), true);
    EXPECT_EQ(l.cols, 51);
    EXPECT_EQ(l.rows, 20);
    EXPECT_FLOAT_EQ(l.x0, 12);
    EXPECT_FLOAT_EQ(l.y0, 16);

    client_.session = Session{"root", "tok", true};
    client_.users = {{"root", true}, {"bob", false}, {"cy", false}};
    // Far past the end on purpose: with three users and a page of one, the scroll is pulled back
    // to 3 - 1 = 2, which leaves "cy" as the one row shown.
    menu_.scroll = 9;
    menu_.account_message = "nope";
    // The chosen delete button belongs to the row still visible after the scroll is corrected, so
    // its question can be seen.
    online_.selected = OnlineItem{OnlineItemKind::DeleteUser, 0, 2};
    draw_account_screen(gfx_, frame(640, 360), client_, menu_, online_);
    EXPECT_TRUE(shows(tr_args("account.title_admin", {"root"})));
    EXPECT_EQ(menu_.scroll_page, 1u);
    EXPECT_EQ(menu_.scroll, 2u);
    EXPECT_TRUE(shows("3-3/3"));
    EXPECT_TRUE(shows("cy"));
    EXPECT_FALSE(shows("bob"));
    EXPECT_TRUE(shows(tr("saves.sure")));
    ASSERT_TRUE(hit(OnlineItemKind::DeleteUser, 2));
    // The delete button's right edge is the inner right edge.
    const Rect del = hit(OnlineItemKind::DeleteUser, 2)->rect;
    EXPECT_FLOAT_EQ(del.x + del.w, 12 + 612 - 36);
    EXPECT_FLOAT_EQ(del.y, 16 + 336);
    ASSERT_TRUE(hit(OnlineItemKind::CreateUser));
    ASSERT_TRUE(hit(OnlineItemKind::TextField, 3));
    const Rect back = hit(OnlineItemKind::Back)->rect;
    EXPECT_FLOAT_EQ(back.y, 16 + 16 * 16);
    const auto message = hud_test::find_text(texts(), "nope");
    ASSERT_TRUE(message);
    EXPECT_FLOAT_EQ(message->y, 16 + 16 * 15 + 8);
}

TEST_F(OnlineScreens, AccountRootIsShownAsAdminInTheList) {
    client_.session = Session{"root", "tok", true};
    client_.users = {{"root", true}};
    draw_account_screen(gfx_, frame(1280, 800), client_, menu_, online_);
    EXPECT_TRUE(shows("root (admin)"));
}

TEST_F(OnlineScreens, AccountForAUserHasOnlyThePasswordPart) {
    client_.session = Session{"bob", "tok", false};
    // The list is filled although the session is no admin's, so the missing delete button follows
    // from the session and not from an empty list.
    client_.users = {{"root", true}};
    draw_account_screen(gfx_, frame(1280, 800), client_, menu_, online_);
    EXPECT_EQ(account_layout(frame(1280, 800), false).rows, 18);
    EXPECT_TRUE(shows(tr_args("account.title", {"bob"})));
    EXPECT_FALSE(hit(OnlineItemKind::CreateUser));
    EXPECT_FALSE(hit(OnlineItemKind::DeleteUser, 0));
    EXPECT_FALSE(hit(OnlineItemKind::TextField, 2));
    EXPECT_TRUE(hit(OnlineItemKind::ChangePassword));
    EXPECT_TRUE(hit(OnlineItemKind::LogOut));
}

TEST_F(OnlineScreens, NoSecretIsEverDrawn) {
    // Each secret carries a marker that can be searched for, while "carl" is a plain name in both
    // forms.
    client_.session = Session{"root", "tok-SECRET-77", true};
    menu_.fields = {"old-SECRET", "new-SECRET", "carl", "user-SECRET"};
    draw_account_screen(gfx_, frame(1280, 800), client_, menu_, online_);
    menu_.fields = {"carl", "pw-SECRET", "", ""};
    draw_login_screen(gfx_, frame(1280, 800), client_, menu_, online_);
    // The calls were not cleared between the two draws, so this loop reads the texts of both
    // screens.
    for (const DrawnText& t : texts()) {
        EXPECT_EQ(t.text.find("SECRET"), std::string::npos) << t.text;
        EXPECT_EQ(t.text.find("tok"), std::string::npos) << t.text;
    }
    // Finding the plain name proves that field text was drawn and could be read back, so the loop
    // above did not pass on an empty record.
    EXPECT_TRUE(shows("carl"));
}

TEST(SavesTexts, PlayedTimeAndDate) {
    // Fractions are dropped, not rounded: 3599.9 stays 59:59, and the hour appears from 3600 on.
    // Negative and not-a-number times read as zero. 36061 is ten hours, one minute and one second.
    const std::pair<double, std::string> played[] = {
        {3599.9, "59:59"}, {3600.0, "1:00:00"}, {-5.0, "0:00"}, {65.0, "1:05"}, {36061.0, "10:01:01"},
        {std::nan(""), "0:00"},
    };
    for (const auto& [s, text] : played) EXPECT_EQ(played_text(s), text) << s;
    // Dates are in UTC with the seconds dropped. One second before the epoch must fall back to the
    // previous day's last minute rather than round towards zero, and 2000 is a century year that
    // does have a 29 February.
    const std::pair<int64_t, std::string> dates[] = {
        {0, "1970-01-01 00:00"},
        {-1, "1969-12-31 23:59"},
        {1700000000, "2023-11-14 22:13"},
        {951782400, "2000-02-29 00:00"},
    };
    for (const auto& [t, text] : dates) EXPECT_EQ(save_date_text(t), text) << t;
}

TEST_F(OnlineScreens, SavesPagesRowsAndShowsTheirDetails) {
    client_.saves_loaded = true;
    for (int i = 0; i < 12; ++i)
        client_.saves.push_back(CloudSaveEntry{"id" + std::to_string(i), "save " + std::to_string(i), 0, 96, 64,
                                               static_cast<uint64_t>(i), 3599.9});
    client_.saves[5].name = std::string(40, 'N');
    // Waves count from zero in the entry and from one on the screen, so this shows as "Wave 1" and
    // the entry holding 6 as "Wave 7".
    client_.saves[5].wave = 0;
    client_.saves[6].played = 3600.0;
    client_.saves[7].played = -1.0;
    // With five rows to a page this shows entries 5 to 9, numbered 6 to 10 for the player; entries
    // 4 and 10 are the nearest ones left out.
    menu_.scroll = 5;
    online_.selected = OnlineItem{OnlineItemKind::DeleteSave, 0, 6};
    draw_saves_screen(gfx_, frame(1280, 512), client_, false, menu_, online_);
    EXPECT_EQ(menu_.scroll_page, 5u);
    EXPECT_TRUE(shows("6-10/12"));
    EXPECT_TRUE(shows(std::string(40, 'N')));
    // Details are cut to the characters the row allows (43 here).
    EXPECT_TRUE(shows("1970-01-01 00:00 \xC2\xB7 Wave 1 \xC2\xB7 96x64 \xC2\xB7 59:59 p"));
    // The date, wave, size and time with their separators take 41 characters, so a cut at 43
    // leaves a space and one letter of the next word.
    EXPECT_FALSE(shows("59:59 pl"));
    EXPECT_TRUE(shows("Wave 7 \xC2\xB7 96x64 \xC2\xB7 1:00:00"));
    EXPECT_TRUE(shows("Wave 8 \xC2\xB7 96x64 \xC2\xB7 0:00 "));
    EXPECT_FALSE(shows("save 4"));
    EXPECT_FALSE(shows("save 10"));
    EXPECT_TRUE(hit(OnlineItemKind::SaveSlot, 9));
    EXPECT_FALSE(hit(OnlineItemKind::SaveSlot, 10));
    EXPECT_TRUE(shows(tr("saves.sure")));
    EXPECT_TRUE(hit(OnlineItemKind::ImportFile));
    EXPECT_FALSE(hit(OnlineItemKind::SaveAsNew));
    int arrows = 0;
    for (const OnlineHit& h : online_.hits) arrows += h.item.kind == OnlineItemKind::ScrollList;
    EXPECT_EQ(arrows, 2);
}

TEST_F(OnlineScreens, SavesWithExactlyAPageHaveNoArrowsAndFullRows) {
    client_.saves.assign(5, CloudSaveEntry{"i", "n"});
    draw_saves_screen(gfx_, frame(1280, 512), client_, false, menu_, online_);
    for (const OnlineHit& h : online_.hits) EXPECT_NE(h.item.kind, OnlineItemKind::ScrollList);
    // Copied, since the hits are cleared before the second draw. The sixth save brings the scroll
    // arrows, which take 36 pixels from the row and move its delete button left by that much.
    const Rect full = hit(OnlineItemKind::DeleteSave, 0)->rect;
    client_.saves.push_back(CloudSaveEntry{"i", "n"});
    online_.hits.clear();
    draw_saves_screen(gfx_, frame(1280, 512), client_, false, menu_, online_);
    EXPECT_FLOAT_EQ(hit(OnlineItemKind::DeleteSave, 0)->rect.x, full.x - 36);
}

TEST_F(OnlineScreens, SavesInSaveModeShowTheNameFieldAndAShrunkList) {
    menu_.save_name = "Wave 3";
    // The list is still empty while it loads, so no scroll position but 0 is valid.
    menu_.scroll = 4;
    client_.pending = CloudRequest::ListSaves;
    draw_saves_screen(gfx_, frame(1280, 512), client_, true, menu_, online_);
    EXPECT_TRUE(shows("Wave 3_"));
    EXPECT_TRUE(shows(tr("saves.loading")));
    EXPECT_TRUE(shows(tr("saves.wait")));
    EXPECT_TRUE(hit(OnlineItemKind::SaveNamePrompt));
    EXPECT_TRUE(hit(OnlineItemKind::SaveAsNew));
    EXPECT_TRUE(hit(OnlineItemKind::ExportFile));
    EXPECT_EQ(menu_.scroll, 0u);  // pulled back to the list
    const Rect field = hit(OnlineItemKind::SaveNamePrompt)->rect;
    EXPECT_GE(field.w, 96.0f);
}

TEST_F(OnlineScreens, SavesInATinyWindowStillShowOneRow) {
    client_.saves.assign(3, CloudSaveEntry{"i", "n"});
    draw_saves_screen(gfx_, frame(320, 120), client_, false, menu_, online_);
    // A page never falls to zero rows, however little height is left for the list.
    EXPECT_EQ(menu_.scroll_page, 1u);
}

}  // namespace
}  // namespace bm
