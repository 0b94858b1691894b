// Tests of building the three shader materials through the recording drawing layer.
#include "gfx/materials.h"

#include <gtest/gtest.h>

#include "gfx/recording_gfx.h"

namespace bm {
namespace {

TEST(Materials, AreBuiltLitThenGlowThenOpaqueThenTheSolidLit) {
    RecordingGfx gfx;
    Result<Materials> built = build_materials(gfx);
    ASSERT_TRUE(built) << built.error();
    ASSERT_EQ(gfx.count(GfxOp::MakeMaterial), 4u);
    EXPECT_NE(gfx.calls[0].name.find("LightPos[24]"), std::string::npos);
    EXPECT_NE(gfx.calls[1].name.find("gl_FragColor = color * texture2D"), std::string::npos);
    EXPECT_NE(gfx.calls[2].name.find(", 1.0);"), std::string::npos);
    EXPECT_EQ(built->lit.id, gfx.calls[0].handle);
    EXPECT_EQ(built->glow.id, gfx.calls[1].handle);
    EXPECT_EQ(built->opaque.id, gfx.calls[2].handle);
    // The solid lit material is the lit one with the river work behind a test that never holds.
    EXPECT_EQ(built->lit_solid.id, gfx.calls[3].handle);
    const std::string& solid = gfx.calls[3].name;
    EXPECT_NE(solid.find("    bool liquid = false;\n    bool lava = false;\n"), std::string::npos);
    EXPECT_NE(solid.find("    if (LightCount < 0.0) {\n    liquid = vc.a > 0.38"), std::string::npos);
    // So is the see-through checkerboard: such meshes have nothing see-through.
    EXPECT_NE(solid.find("    if (LightCount < 0.0) {\n    if (vc.a < 0.37 && mod("), std::string::npos);
    EXPECT_NE(solid.find("for (int i = 0; i < 24; i++)"), std::string::npos);
    for (const GfxCall& call : gfx.calls) EXPECT_EQ(call.name.rfind("#version 100\n", 0), 0u);
}

TEST(Materials, TheFirstFailureStopsTheBuildingWithTheMaterialsName) {
    struct Case {
        uint32_t made_before;
        const char* message;
        size_t attempts;
    };
    const Case cases[] = {
        {0, "lit material: fragment shader: 0:12(2): error: syntax error", 1},
        {1, "glow material: fragment shader: 0:12(2): error: syntax error", 2},
        {2, "opaque material: fragment shader: 0:12(2): error: syntax error", 3},
        {3, "lit material: fragment shader: 0:12(2): error: syntax error", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.made_before);
        RecordingGfx gfx;
        gfx.material_error = "fragment shader: 0:12(2): error: syntax error";
        gfx.materials_before_error = c.made_before;
        Result<Materials> built = build_materials(gfx);
        ASSERT_FALSE(built);
        EXPECT_EQ(built.error(), c.message);
        EXPECT_EQ(gfx.count(GfxOp::MakeMaterial), c.attempts);
    }
}

}  // namespace
}  // namespace bm
