// message_feed: choosing, fading and laying out the feed and the chat line.
#include "ui/message_feed.h"

#include "base/lang.h"
#include "base/numeric.h"
#include "gfx/text_widgets.h"

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

Color chat_color(const std::optional<uint8_t>& side) {
    if (!side || *side > 4) return hud_color::text;
    return side_color(*side);
}

Color with_alpha(Color c, float alpha) {
    c.a = unit_to_byte(alpha * static_cast<float>(c.a) / 255.0f);
    return c;
}

bool meet(const HudRect& a, const HudRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

template <typename T>
void trim_list(std::vector<T>& list) {
    if (list.size() > 100) list.erase(list.begin(), list.begin() + 50);
}

}  // namespace

float feed_alpha(double age) { return static_cast<float>(std::clamp(1.0 - (age - 11.0) / 3.0, 0.2, 1.0)); }

std::vector<FeedLine> shown_feed_lines(const HudState& hud, double now, bool touch) {
    std::vector<FeedLine> lines;
    for (const FeedEntry& entry : hud.feed) {
        if (!(now - entry.arrived < feed_line_life)) continue;
        lines.push_back({tr_args(entry.msg_key, entry.msg_args), hud_color::text, entry.arrived});
    }
    for (const ChatLine& chat : hud.chat_log) {
        if (!(now - chat.arrived < feed_line_life)) continue;
        lines.push_back({chat.sender + ": " + chat.line, chat_color(chat.sender_side), chat.arrived});
    }
    // Feed lines stay before chat lines of the same moment.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const FeedLine& a, const FeedLine& b) { return a.arrived < b.arrived; });
    const size_t keep = touch ? 3 : 5;
    if (lines.size() > keep) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(keep));
    for (FeedLine& line : lines) line.color = with_alpha(line.color, feed_alpha(now - line.arrived));
    return lines;
}

void trim_feed_lists(HudState& hud) {
    trim_list(hud.feed);
    trim_list(hud.chat_log);
}

void draw_message_feed(Gfx& gfx, HudState& hud, const BitmapFont& font, const HudGrid& grid, float minimap_x,
                       double now, std::span<const HudRect> covers, std::span<const HudRect> pointed) {
    const std::vector<FeedLine> lines = shown_feed_lines(hud, now, grid.touch);
    // Trimmed in every frame: the shown lines are always among the newest, so nothing visible moves.
    trim_feed_lists(hud);
    if (lines.empty() && !hud.chat_open) return;
    const float s = grid.s;
    const float cw = grid.cell_w, ch = grid.cell_h;
    int32_t b = std::clamp(floor_i32(minimap_x / cw) - 2, 34, 70);
    std::vector<std::pair<std::string, Color>> rows;
    int32_t box_rows = 0;
    float y = 0.0f;
    auto lay_out = [&] {
        rows.clear();
        for (const FeedLine& line : lines) {
            for (std::string& part : wrap_text(line.text, static_cast<size_t>(b - 4)))
                rows.emplace_back(std::move(part), line.color);
        }
        box_rows = static_cast<int32_t>(rows.size()) + 2 + (hud.chat_open ? 2 : 0);
        y = grid.bottom_top - ch * box_rows;
    };
    lay_out();
    // A window over part of the box would leave stubs of its lines beside it: the box narrows to
    // the room left of the windows it meets, and where too little is left the windows cover it
    // whole, so it is not drawn. (The chat line being typed is kept in every case.)
    const int32_t narrowest = 24;
    for (int tries = 0; !hud.chat_open; ++tries) {
        const HudRect box{0.0f, y, cw * b, ch * box_rows};
        float left = box.w;
        for (const HudRect& c : covers)
            if (meet(c, box)) left = std::min(left, c.x);
        if (left >= box.w) break;
        const int32_t room = floor_i32(left / cw);
        // Narrower lines make the box taller, which may meet another window: a few tries settle it.
        if (room < narrowest || tries == 3) return;
        b = room;
        lay_out();
    }
    // Narrowed beside what the pointer brings up, the box would grow under the pointer and take
    // it from the view, and the hover would go and come back frame after frame: it gives way.
    const HudRect box{0.0f, y, cw * b, ch * box_rows};
    if (!hud.chat_open && std::any_of(pointed.begin(), pointed.end(), [&](const HudRect& p) { return meet(p, box); }))
        return;
    const int32_t count = static_cast<int32_t>(rows.size());
    draw_frame(gfx, font, b, box_rows, FrameLine::Single, hud_color::frame, unit_color(0.06f, 0.04f, 0.05f, 0.82f),
               0.0f, y, 2.0f * s);
    hud.panels.push_back(box);
    for (int32_t i = 0; i < count; ++i) {
        draw_text(gfx, font, rows[i].first, cw, y + ch * (i + 1), 2.0f * s, rows[i].second);
    }
    if (!hud.chat_open) return;
    const float yi = y + ch * (count + 1);
    hud.chat_all_rect = {24.0f * s, yi, 120.0f * s, 16.0f * s};
    hud.chat_team_rect = {168.0f * s, yi, 120.0f * s, 16.0f * s};
    // The send hint ends a cell inside the frame's right edge, however long its translation.
    const std::string send = tr("chat.send");
    const float send_w = 12.0f * s * static_cast<float>(char_count(send));
    hud.chat_send_rect = {cw * static_cast<float>(b - 1) - send_w, yi + 16.0f * s, send_w, 16.0f * s};
    const bool team = hud.chat_team;
    draw_text(gfx, font, std::string(team ? "  " : "o ") + tr("chat.all"), hud.chat_all_rect.x, yi, 2.0f * s,
              team ? hud_color::dim : hud_color::highlight);
    draw_text(gfx, font, std::string(team ? "o " : "  ") + tr("chat.team"), hud.chat_team_rect.x, yi,
              2.0f * s, team ? hud_color::highlight : hud_color::dim);
    draw_text(gfx, font, "> " + hud.chat_input + "_", cw, yi + ch, 2.0f * s, hud_color::text);
    draw_text(gfx, font, send, hud.chat_send_rect.x, hud.chat_send_rect.y, 2.0f * s, hud_color::highlight);
    hud.panels.push_back(hud.chat_all_rect);
    hud.panels.push_back(hud.chat_team_rect);
    hud.panels.push_back(hud.chat_send_rect);
}

}  // namespace bm
