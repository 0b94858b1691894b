// map_mode: the map painting mode of the editor.
#include "editor/map_mode.h"

namespace bm {

void run_map_mode(Gfx& gfx, EditorState& ed, const BitmapFont& font, EditorView& view, float dt, double now) {
    (void)gfx;
    (void)font;
    (void)view;
    (void)dt;
    (void)now;
    // Without the painting tools the mode has nothing to show: back to the mission page.
    if (const auto* map = std::get_if<editor_page::Map>(&ed.page)) ed.page = editor_page::Mission{map->mission};
}

}  // namespace bm
