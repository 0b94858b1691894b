// map_page: the campaign editor's map page reached as a player reaches it (the title's "Campaign
// editor", the first mission's card, the Map tab, "Generate and paint"), and its tiles pressed
// where the view shows them.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/lang.h"
#include "editor/map_mode.h"
#include "editor/mission_graph.h"
#include "model/thread_state.h"
#include "scene/screen_camera.h"
#include "tests/support/editor_pick.h"
#include "tests/support/frame_window.h"

namespace bm::test {

inline MapPainter& painter_of(FrameWindow& w) { return *w.state.editor->map_painter; }

inline bool on_map_page(const FrameWindow& w) {
    return w.state.editor && w.state.editor->map_painter &&
           std::holds_alternative<editor_page::Map>(w.state.editor->page);
}

// The first mission's Map tab, from the campaign page, the editor opened from the title first
// when it is not open.
inline void open_map_tab(FrameWindow& w) {
    if (!w.state.editor) {
        w.click(MenuItemTag::CampaignEditor);
        w.step();
        ASSERT_TRUE(w.state.editor);
    }
    ASSERT_EQ(w.state.editor->page, EditorPage{editor_page::Campaign{}});
    const Rect card = card_rect(*w.state.editor, w.state.editor->doc.missions[0].pos);
    w.click_ui(Vec2{card.x + 150.0f, card.y + 60.0f});  // on the card's body, off its dots and marks
    w.step();
    ASSERT_EQ(w.state.editor->page, EditorPage{editor_page::Mission{0}});
    press_text(w, tr("ed.tab_map"));
    w.step();
    ASSERT_EQ(w.state.editor->mission_tab, MissionTab::Map);
}

// ... and the painter opened on a map generated for it.
inline void open_map_page(FrameWindow& w) {
    open_map_tab(w);
    press_text(w, tr("ed.paint_map"));
    w.step();
    ASSERT_TRUE(on_map_page(w));
}

// "Done", then "Edit map" on the Map tab: a new painter over the stored map.
inline void close_and_reopen_painter(FrameWindow& w) {
    press_text(w, tr("ed.map_done"));
    w.step();
    ASSERT_EQ(w.state.editor->page, EditorPage{editor_page::Mission{0}});
    press_text(w, tr("ed.edit_map"));
    w.step();
    ASSERT_TRUE(on_map_page(w));
}

inline ScreenMetrics window_metrics(const FrameWindow& w) {
    return ScreenMetrics{w.input.screen_size.x, w.input.screen_size.y, w.input.dpi_scale};
}

// A window point whose picking ray the painter takes for tile (x, y), as the view shows it now.
inline std::optional<Vec2> tile_point(FrameWindow& w, int32_t x, int32_t y) {
    const MapPainter& p = painter_of(w);
    const ScopedMapSize size(p.game.map.w, p.game.map.h);
    const ScreenMetrics screen = window_metrics(w);
    const CamAnchor follow{p.smooth_target.x, p.smooth_target.y, p.smooth_target.valid};
    const Mat4 matrix = screen_matrix(p.cam, follow, screen);
    // The tile's middle first, then other points of it, on the floor and higher up its walls.
    for (const float height : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f}) {
        for (const float dx : {0.5f, 0.25f, 0.75f}) {
            for (const float dz : {0.5f, 0.25f, 0.75f}) {
                const Vec3 point{static_cast<float>(x) + dx, height, static_cast<float>(y) + dz};
                const Vec2 q = project_to_screen(matrix, point, screen);
                if (map_hovered_tile(p, screen, q.x, q.y) == TilePoint{x, y}) return q;
            }
        }
    }
    return std::nullopt;
}

// The pointer on tile (x, y), pressed and let go there; the pointer stays.
inline void press_tile(FrameWindow& w, int32_t x, int32_t y) {
    const std::optional<Vec2> at = tile_point(w, x, y);
    if (!at) {
        ADD_FAILURE() << "tile " << x << "," << y << " is not in view";
        return;
    }
    w.press_at(*at);
}

}  // namespace bm::test
