// Benchmark: drawing text glyph by glyph, and the start-up's font and cursor builds.
#include <benchmark/benchmark.h>

#include <string>

#include "base/utf8.h"
#include "gfx/bitmap_font.h"
#include "gfx/cursor_strip.h"
#include "gfx/glyph_atlas.h"

namespace bm {
namespace {

// A Gfx that only counts its calls, so that the drawing code's own cost is measured.
class CountingGfx : public Gfx {
public:
    size_t calls = 0;
    Vec2 screen_size() const override { return {1280, 800}; }
    float dpi_scale() const override { return 1.0f; }
    TextureId make_texture(const Image&) override { return {static_cast<uint32_t>(++calls)}; }
    void update_texture(TextureId, const Image&) override { ++calls; }
    void set_texture_filter(TextureId, Filter) override { ++calls; }
    Vec2 texture_size(TextureId) const override { return {1, 1}; }
    void free_texture(TextureId) override { ++calls; }
    RenderTargetId make_render_target(uint32_t, uint32_t, DepthBuffer) override { return {static_cast<uint32_t>(++calls)}; }
    TextureId render_target_texture(RenderTargetId) const override { return {}; }
    void free_render_target(RenderTargetId) override { ++calls; }
    Result<MaterialId> make_material(const MaterialDesc&) override { return MaterialId{static_cast<uint32_t>(++calls)}; }
    void use_material(MaterialId) override { ++calls; }
    void set_uniform_float(MaterialId, std::string_view, float) override { ++calls; }
    void set_uniform_vec2(MaterialId, std::string_view, Vec2) override { ++calls; }
    void set_uniform_vec4_array(MaterialId, std::string_view, std::span<const Vec4>) override { ++calls; }
    void set_camera_2d(const Camera2D&) override { ++calls; }
    void set_camera_3d(const Camera3D&) override { ++calls; }
    void set_default_camera() override { ++calls; }
    void clear(Color) override { ++calls; }
    void draw_texture(TextureId, Vec2, const TextureDraw&) override { ++calls; }
    void draw_rect(Rect, Color) override { ++calls; }
    void draw_rect_lines(Rect, float, Color) override { ++calls; }
    void draw_line(Vec2, Vec2, float, Color) override { ++calls; }
    void draw_triangle(Vec2, Vec2, Vec2, Color) override { ++calls; }
    void draw_circle(Vec2, float, Color) override { ++calls; }
    void draw_mesh(const MeshData&) override { ++calls; }
    void draw_box(Vec3, Vec3, Color) override { ++calls; }
    void draw_sphere(Vec3, float, Color) override { ++calls; }
    void draw_plane(Vec3, Vec2, Color) override { ++calls; }
    void draw_line_3d(Vec3, Vec3, Color) override { ++calls; }
    KeptMeshId upload_mesh(const MeshData&) override { return {static_cast<uint32_t>(++calls)}; }
    void draw_kept_mesh(KeptMeshId) override { ++calls; }
    void free_mesh(KeptMeshId) override { ++calls; }
};

// 50 lines of 80 glyphs without spaces: Latin with accents, Greek, Cyrillic, box drawing, and
// characters that fall back to the code page or to the question mark.
std::string bench_line() {
    const std::string pieces[] = {"Hl\u00F6\u00E9r\u00F0\u0151", "\u0398\u03B5\u03C9\u03C1\u03AF\u03B1",
                                  "\u0416\u0438\u0437\u043D\u044C", "\u2554\u2550\u2557\u2588\u2591",
                                  "\u2192\u2665\u2713\u0628", "0123456789"};
    std::string line;
    size_t chars = 0;
    for (size_t i = 0; chars < 80; ++i) {
        const std::string& piece = pieces[i % 6];
        for (size_t pos = 0; pos < piece.size() && chars < 80; ++chars) {
            size_t start = pos;
            next_code_point(piece, pos);
            line.append(piece, start, pos - start);
        }
    }
    return line;
}

void BM_DrawText4000Glyphs(benchmark::State& state) {
    CountingGfx gfx;
    Result<BitmapFont> font = build_embedded_font(gfx);
    if (!font) {
        state.SkipWithError(font.error().c_str());
        return;
    }
    const std::string line = bench_line();
    for (auto _ : state) {
        gfx.calls = 0;
        for (int row = 0; row < 50; ++row)
            draw_text(gfx, *font, line, 4.5f, 10.0f * static_cast<float>(row), 2.0f, white_color);
        benchmark::DoNotOptimize(gfx.calls);
    }
    state.counters["glyphs"] = static_cast<double>(gfx.calls);
}
BENCHMARK(BM_DrawText4000Glyphs)->Unit(benchmark::kMillisecond);

// The glyph atlas (both PNG sheets decoded and merged) and the cursor strip, as the start-up
// makes them.
void BM_FontAndCursorStartUp(benchmark::State& state) {
    for (auto _ : state) {
        CountingGfx gfx;
        Result<BitmapFont> font = build_embedded_font(gfx);
        TextureId cursors = gfx.make_texture(paint_cursor_strip());
        benchmark::DoNotOptimize(font.ok());
        benchmark::DoNotOptimize(cursors);
    }
}
BENCHMARK(BM_FontAndCursorStartUp)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bm
