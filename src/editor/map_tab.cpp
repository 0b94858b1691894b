// map_tab: the Map tab of the mission page.
#include "editor/map_tab.h"

#include "base/lang.h"
#include "editor/widgets.h"

namespace bm {

void draw_map_tab(Gfx& gfx, EditorState& ed, const BitmapFont& font, size_t mission, Vec2 origin, float width) {
    (void)mission;
    (void)width;
    const float s = ed.frame.scale;
    ed_draw_text(gfx, font, tr("ed.tab_map"), origin.x, origin.y, 2.0f * s, ed_color::gold);
}

}  // namespace bm
