// Tests of the start-up's asset steps through a recording drawing layer.
#include "shell/start_up.h"

#include <gtest/gtest.h>

#include "gfx/recording_gfx.h"

namespace bm {
namespace {

TEST(StartUp, MakesTheWorldAtlasOnceAsANearestFilteredTexture) {
    AppState state;
    RecordingGfx gfx;
    run_start_up(state, gfx);

    ASSERT_NE(state.world_atlas.id, 0u);
    int atlas_textures = 0;
    for (const GfxCall& call : gfx.calls) {
        if (call.op != GfxOp::MakeTexture || call.handle != state.world_atlas.id) continue;
        ++atlas_textures;
        EXPECT_EQ(call.rect.w, 256.0f);
        EXPECT_EQ(call.rect.h, 224.0f);
    }
    EXPECT_EQ(atlas_textures, 1);
    EXPECT_EQ(gfx.count(GfxOp::MakeTexture), 1u);
    bool nearest = false;
    for (const GfxCall& call : gfx.calls)
        if (call.op == GfxOp::SetTextureFilter && call.handle == state.world_atlas.id) nearest = call.value == 0.0f;
    EXPECT_TRUE(nearest);
    EXPECT_EQ(gfx.texture_size(state.world_atlas), (Vec2{256.0f, 224.0f}));
}

}  // namespace
}  // namespace bm
