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
    int atlas_sized = 0;
    for (const GfxCall& call : gfx.calls) {
        if (call.op != GfxOp::MakeTexture || call.rect.w != 256.0f || call.rect.h != 224.0f) continue;
        ++atlas_sized;
        EXPECT_EQ(call.handle, state.world_atlas.id);
    }
    EXPECT_EQ(atlas_sized, 1);
    int filters = 0;
    for (const GfxCall& call : gfx.calls) {
        if (call.op != GfxOp::SetTextureFilter || call.handle != state.world_atlas.id) continue;
        ++filters;
        EXPECT_EQ(call.value, 0.0f) << "nearest";
    }
    EXPECT_EQ(filters, 1);
}

}  // namespace
}  // namespace bm
