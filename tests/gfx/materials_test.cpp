// Tests of building the three shader materials through the recording drawing layer.
#include "gfx/materials.h"

#include <gtest/gtest.h>

#include "gfx/recording_gfx.h"

namespace bm {
namespace {

TEST(Materials, AreBuiltLitThenGlowThenOpaqueThenTheWrittenOutOnes) {
    RecordingGfx gfx;
    Result<Materials> built = build_materials(gfx);
    ASSERT_TRUE(built) << built.error();
    const size_t steps = light_steps.size();
    ASSERT_EQ(gfx.count(GfxOp::MakeMaterial), 4u + 2u * steps);
    EXPECT_NE(gfx.calls[0].name.find("LightPos[24]"), std::string::npos);
    EXPECT_NE(gfx.calls[1].name.find("gl_FragColor = color * texture2D"), std::string::npos);
    EXPECT_NE(gfx.calls[2].name.find(", 1.0);"), std::string::npos);
    EXPECT_EQ(built->lit.id, gfx.calls[0].handle);
    EXPECT_EQ(built->glow.id, gfx.calls[1].handle);
    EXPECT_EQ(built->opaque.id, gfx.calls[2].handle);
    EXPECT_NE(gfx.calls[0].name.find("for (int i = 0; i < 24; i++)"), std::string::npos);

    // Then each step written out, solid first: exactly that many lights at fixed indices, no loop,
    // and none of the rivers' work; one never-passed test keeps the texture read on the full
    // material's path. A software renderer loads a uniform for every pixel it reads it in: the
    // body reads none but the lights.
    for (size_t k = 0; k < steps; ++k) {
        for (bool is_solid : {true, false}) {
            SCOPED_TRACE(testing::Message() << "step " << light_steps[k] << (is_solid ? " solid" : " figure"));
            const GfxCall& call = gfx.calls[3 + (is_solid ? 0 : steps) + k];
            EXPECT_EQ(call.handle, (is_solid ? built->lit_solid_steps : built->lit_figure_steps)[k].id);
            const std::string& text = call.name;
            EXPECT_EQ(text.find("for (int"), std::string::npos);
            size_t sums = 0;
            for (size_t at = text.find("light += LightCol["); at != std::string::npos;
                 at = text.find("light += LightCol[", at + 1))
                ++sums;
            EXPECT_EQ(sums, light_steps[k]);
            if (light_steps[k] > 0) {
                const std::string last = std::to_string(light_steps[k] - 1);
                EXPECT_NE(text.find("LightPos[" + last + "].xyz - p"), std::string::npos);
                EXPECT_NE(text.find("LightCol[" + last + "].rgb * LightCol[" + last + "].a * att * ndl"),
                          std::string::npos);
            }
            EXPECT_EQ(text.find("cos(ph1)"), std::string::npos);
            EXPECT_NE(text.find("    bool liquid = false;\n    bool lava = false;\n"), std::string::npos);
            EXPECT_NE(text.find("    if (below_map) {\n        t = t + p.xz;\n    }\n"), std::string::npos);
            const std::string body = text.substr(text.find("void main()"));
            for (const char* uniform : {"LightCount", "Time", "AtlasSize"})
                EXPECT_EQ(body.find(uniform), std::string::npos) << uniform;
            // Figures keep the checkerboard of see-through units, and draw only where their
            // depth already is.
            EXPECT_EQ(text.find("gl_FragCoord") != std::string::npos, !is_solid);
            EXPECT_EQ(call.pipeline.depth_equal, !is_solid);
            EXPECT_EQ(call.pipeline.depth_write, is_solid);
            EXPECT_TRUE(call.pipeline.colour_write);
        }
    }

    // Last, the figures' depth: the figure text without lights, writing depth and no colour.
    const GfxCall& depth = gfx.calls[3 + 2 * steps];
    EXPECT_EQ(depth.handle, built->figure_depth.id);
    EXPECT_EQ(depth.name, gfx.calls[3 + steps].name);
    EXPECT_TRUE(depth.pipeline.depth_test && depth.pipeline.depth_write);
    EXPECT_FALSE(depth.pipeline.depth_equal || depth.pipeline.colour_write || depth.pipeline.blend);
    for (const GfxCall& call : gfx.calls) EXPECT_EQ(call.name.rfind("#version 100\n", 0), 0u);
}

// The figures' depth pass and their lit passes test depth EQUAL across programs: one vertex text,
// its position declared invariant, so that every compiler gives both the same depth.
TEST(Materials, TheFiguresTwoPassesShareOneInvariantPosition) {
    RecordingGfx gfx;
    Result<Materials> built = build_materials(gfx);
    ASSERT_TRUE(built) << built.error();
    const GfxCall* depth = nullptr;
    for (const GfxCall& call : gfx.calls)
        if (call.op == GfxOp::MakeMaterial && call.handle == built->figure_depth.id) depth = &call;
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->vertex_text.rfind("#version 100\ninvariant gl_Position;\n", 0), 0u);
    size_t equal_passes = 0;
    for (const GfxCall& call : gfx.calls) {
        if (call.op != GfxOp::MakeMaterial || !call.pipeline.depth_equal) continue;
        ++equal_passes;
        EXPECT_EQ(call.vertex_text, depth->vertex_text) << "material " << call.handle;
    }
    EXPECT_EQ(equal_passes, light_steps.size());
}

TEST(Materials, LightStepsHoldEveryCount) {
    // Each count gets the first step of its set that holds it; beyond 24 the last step.
    struct Case {
        size_t count;
        uint32_t all;
        uint32_t coarse;
    };
    const Case cases[] = {{0, 0, 0},   {1, 1, 6},   {5, 5, 6},    {6, 6, 6},    {7, 8, 15},   {9, 11, 15},
                          {12, 15, 15}, {15, 15, 15}, {16, 24, 24}, {24, 24, 24}, {25, 24, 24}, {1000, 24, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(light_steps[light_step_index(c.count)], c.all);
        EXPECT_EQ(light_steps[light_step_index(c.count, LightStepSet::Coarse)], c.coarse);
    }
}

// lit, glow and opaque are compiled when made, so their failure stops the building; the written
// out ones are compiled later, and fail then.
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
    RecordingGfx gfx;
    gfx.material_error = "fragment shader: 0:12(2): error: syntax error";
    gfx.materials_before_error = 3;
    EXPECT_TRUE(build_materials(gfx));
}

}  // namespace
}  // namespace bm
