// Tests of the start-up's drawing assets: the glyph atlas and the cursor strip.
#include "shell/start_up.h"

#include <gtest/gtest.h>

#include "gfx/recording_gfx.h"
#include "shell/main_loop.h"

namespace bm {
namespace {

TEST(StartUp, MakesTheGlyphAtlasAndTheCursorStripAsNearestTextures) {
    AppState state;
    RecordingGfx gfx;
    ASSERT_TRUE(build_text_assets(state, gfx).ok());
    EXPECT_EQ(state.font.ink.size(), 3840u);
    EXPECT_EQ(state.font.ink437.size(), 256u);
    EXPECT_EQ(gfx.texture_size(state.font.atlas), (Vec2{576.0f, 384.0f}));
    EXPECT_EQ(gfx.texture_size(state.cursor_strip), (Vec2{80.0f, 16.0f}));
    // The font first, then the cursors; each set to nearest filtering.
    std::vector<uint32_t> made, nearest;
    for (const GfxCall& call : gfx.calls) {
        if (call.op == GfxOp::MakeTexture) made.push_back(call.handle);
        if (call.op == GfxOp::SetTextureFilter && call.value == 0.0f) nearest.push_back(call.handle);
    }
    EXPECT_EQ(made, (std::vector<uint32_t>{state.font.atlas.id, state.cursor_strip.id}));
    EXPECT_EQ(nearest, made);
}

TEST(StartUp, ThePlaceholderPictureWritesTheGamesName) {
    AppState state;
    RecordingGfx gfx;
    run_frame(state, FrameInput{}, gfx);
    size_t glyphs = 0;
    for (const GfxCall& call : gfx.calls)
        if (call.op == GfxOp::DrawTexture && call.handle == state.font.atlas.id) ++glyphs;
    EXPECT_EQ(glyphs, 12u);  // "BryndleMarch"
}

}  // namespace
}  // namespace bm
