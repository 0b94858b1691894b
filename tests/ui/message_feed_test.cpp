// Tests of the message feed: fading, the newest lines and trimming.
#include "ui/message_feed.h"

#include <gtest/gtest.h>

#include "base/lang.h"

#include "gfx/recording_gfx.h"
#include "hud_fixture.h"

namespace bm {
namespace {

TEST(MessageFeed, LinesFadeAndGoAtFourteenSeconds) {
    EXPECT_FLOAT_EQ(feed_alpha(12.5), 0.5f);
    EXPECT_FLOAT_EQ(feed_alpha(13.9), 0.2f);
    EXPECT_FLOAT_EQ(feed_alpha(3.0), 1.0f);
    HudState hud;
    hud.feed = {{"hud.gold", {}, 100.0}};
    EXPECT_EQ(shown_feed_lines(hud, 112.5, false).at(0).color.a, unit_to_byte(0.5f));
    EXPECT_EQ(shown_feed_lines(hud, 113.9, false).at(0).color.a, unit_to_byte(0.2f));
    EXPECT_TRUE(shown_feed_lines(hud, 114.0, false).empty());
}

TEST(MessageFeed, NewestFiveOrThreeInTouchModeOldestFirst) {
    HudState hud;
    for (int i = 0; i < 8; ++i) hud.feed.push_back({"m" + std::to_string(i), {}, 50.0 + 0.1 * i});
    hud.chat_log.push_back({"Ann", "hi", std::nullopt, 50.7});
    hud.chat_log.push_back({"Bo", "yo", uint8_t{7}, 50.75});
    const auto lines = shown_feed_lines(hud, 51.0, false);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "m5");
    EXPECT_EQ(lines[2].text, "m7");  // a feed line before the chat line of the same moment
    EXPECT_EQ(lines[3].text, "Ann: hi");
    EXPECT_EQ(lines[4].color, hud_color::text);  // side 7 has no colour of its own
    EXPECT_EQ(shown_feed_lines(hud, 51.0, true).size(), 3u);
}

TEST(MessageFeed, LongListsLoseTheirOldestFiftyInEveryFrame) {
    HudState hud;
    for (int i = 0; i < 101; ++i) hud.feed.push_back({"m" + std::to_string(i), {}, 100.0});
    RecordingGfx gfx;
    const InterfaceCells cells = hud_test::cells_of(1280, 800);
    draw_message_feed(gfx, hud, hud_test::full_font(), hud_grid(cells), 900.0f, 101.0);
    ASSERT_EQ(hud.feed.size(), 51u);
    EXPECT_EQ(hud.feed.front().msg_key, "m50");
    ASSERT_EQ(hud.panels.size(), 1u);
    EXPECT_EQ(hud.panels[0].w, 70.0f * 12.0f);  // the widest box
}

TEST(MessageFeed, ChatLineRecordsItsButtons) {
    HudState hud;
    hud.chat_open = true;
    RecordingGfx gfx;
    const InterfaceCells cells = hud_test::cells_of(1280, 800);
    draw_message_feed(gfx, hud, hud_test::full_font(), hud_grid(cells), 100.0f, 0.0);
    EXPECT_EQ(hud.panels.size(), 4u);
    EXPECT_EQ(hud.panels[0].w, 34.0f * 12.0f);  // the narrowest box
    EXPECT_EQ(hud.chat_all_rect.x, 24.0f);
    // The send hint ("Enter: send") ends a cell inside the box, whatever its length.
    EXPECT_EQ(hud.chat_send_rect.x + hud.chat_send_rect.w, 33.0f * 12.0f);
    EXPECT_EQ(hud.chat_send_rect.w, 12.0f * static_cast<float>(char_count(tr("chat.send"))));
}

}  // namespace
}  // namespace bm
