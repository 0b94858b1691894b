// scene_cache: the 3D view's lasting state, the chunk meshes kept on the GPU, the content hash
// that decides when a chunk is rebuilt, and the light and lava-glow grids the rebuilds use.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/camera.h"
#include "gfx/gfx.h"
#include "gfx/materials.h"
#include "model/game.h"
#include "model/settings.h"
#include "scene/chunk_mesh.h"
#include "scene/cursor_marks.h"
#include "scene/kept_props.h"
#include "scene/lights.h"
#include "scene/screen_camera.h"
#include "scene/unreachable_marks.h"

namespace bm {

// The main mesh's triangles whose middles lie in one piece of a few tiles, in their built order,
// kept on its own with the box around it (rivers' swell included), so that it is drawn with only
// the lights that reach it, and before the pieces it hides.
struct ChunkPart {
    KeptMeshId mesh;           // shared by the pieces kept in one mesh
    uint32_t first_index = 0;  // the piece's run of the mesh's indices, as last arranged
    uint32_t index_count = 0;
    uint32_t built_first = 0;  // its run of the chunk's `built_indices`
    WorldBox bounds;
    bool solid = false;  // every vertex alpha at least 192: no river surface, nothing see-through
};

// The kept meshes of one chunk: the main mesh (lit material) in `parts`; slot 1
// unused, slot 2 detail, slot 3 outline (glow material); slot 0 holds a main mesh made by other
// means, drawn whole. Handle 0 is an empty slot. Only the GPU holds the vertices.
//
// The pieces drawn with the same lights are one draw: their runs are arranged next to each
// other in their mesh's indices, arranged again (only the indices uploaded) when the grouping
// changes.
struct ChunkMesh {
    std::array<KeptMeshId, 4> slots{};
    std::vector<ChunkPart> parts;
    std::vector<uint16_t> built_indices;  // every piece's indices in the built order
    std::vector<uint32_t> arrangement;    // the order of `parts` in their meshes' indices
    uint64_t hash = 0;     // the content hash the slots were built for; 0 must be rebuilt
    WorldBox glow_bounds;  // what slots 1 to 3 cover: whether they can show
};

struct ChunkGrid {
    int32_t w = 0;
    int32_t h = 0;
    bool operator==(const ChunkGrid&) const = default;
};

// Made once at start-up and kept for the life of the program.
struct SceneCache {
    std::vector<ChunkMesh> chunks;   // row-major: chunk (cx, cy) at cy * grid.w + cx
    ChunkGrid grid;                  // the chunk grid size `chunks` was made for
    std::vector<float> glow;         // lava glow of the last frame that rebuilt, one per tile
    std::optional<RenderTargetId> target;  // the scene's off-screen picture
    std::array<uint32_t, 2> target_size{};
    MaterialId lit_material;
    MaterialId glow_material;
    MaterialId opaque_material;
    std::array<MaterialId, light_steps.size()> lit_solid_steps{};   // solid surfaces, lights written out
    std::array<MaterialId, light_steps.size()> lit_figure_steps{};  // for the unit figures
    MaterialId figure_depth;  // their depth, drawn first: the figure steps draw only after it
    // Every light step is built (build_light_steps): frames draw with all of them, else with the
    // coarse ones alone.
    bool all_light_steps = false;
    // From the settings.
    uint64_t subdivisions = 3;
    uint64_t max_lights = 24;
    uint32_t pixel_rows = 360;
    bool outlines = true;  // draw every chunk's detail slot
    CursorShells cursor_shells;  // the dig drag's shells, kept while they hold
    // The viewer's dig marks no imp can reach, in tile order: set by the shell, drawn apart.
    std::vector<TileIndex> unreachable_marks;
    UnreachableShells unreachable_shells;  // their picture, kept while it holds
    // Set by the shell for a frame in which the match stands still: an unchanged view then shows
    // the last picture instead of drawing the scene again. The frame's drawing clears it.
    bool hold = false;
    LightUniforms lights;  // the frame's lights, each chunk drawn with those that reach it
    uint64_t kept_view = 0;  // the view the scene's picture shows while held; 0 none
    KeptProps props;  // the props that stand still, kept by family and chunk
    uint64_t map_serial = 0;  // the map everything above was kept for
    // The daylight key and the side viewed the chunk meshes were built under; none at first.
    uint32_t built_ambient = UINT32_MAX;
    uint8_t built_view_side = UINT8_MAX;
};

// The start-up state: no chunks, no target, the three materials and the default options.
SceneCache new_scene_cache(const Materials& materials);

// Takes the view's settings: wall detail 1, 3 and anything else give 2, 4 and 3 wall segments
// (a change makes every chunk rebuild), the light limit as it is, pixel rows 270, 360 or 480
// (else 360), and the outline flag.
void apply_scene_settings(SceneCache& cache, const Settings& settings);

// The quantised daylight the chunk meshes are lit under: 16 in clear weather, lower as rain, fog
// or storm thickens.
uint32_t daylight_key(const Weather& weather);

// The SideIndex of the side whose view the meshes show, from a tile owner code; 7 for None.
uint8_t view_side_of(Side owner);

// The content hash of chunk (cx, cy): room upgrades, everything the chunk builder reads of the
// tiles within 3 of the chunk (their decorations by what they show: a heap by its gold), what
// the viewer has explored and sees, open sky, and the lava and walls within 10 tiles. The map
// must hold w x h tiles for the MapSize.
uint64_t chunk_hash(const Map& map, int32_t cx, int32_t cy);

// How brightly ambient light falls on each tile (w x h values), smoothed twice.
std::vector<float> light_grid(const Map& map, uint32_t ambient);

// The light of lava within 10 tiles (w x h values, 0 to 1): 1 on the lava, fading with the path
// length around walls; walls are lit but pass no light on.
std::vector<float> lava_glow_grid(const Map& map);

// Counts of one frame's chunk update, for the frame's own statistics and for tests.
struct ChunkUpdate {
    uint32_t hashed = 0;   // chunks on screen
    uint32_t rebuilt = 0;
    bool grids_built = false;
};

// Brings the chunk meshes on screen up to date: a new map frees everything kept for the old one
// (a new map size throws every mesh away too), a new daylight key or viewing side makes every
// chunk stale, and each chunk on screen whose hash differs is rebuilt with `atlas`, its old
// meshes freed. Both grids are built at most once, and only when something is rebuilt. Sets the
// thread's ambient key and viewing side.
ChunkUpdate update_chunks(Gfx& gfx, SceneCache& cache, const Game& game, const Mat4& matrix,
                          const ScreenMetrics& screen, TextureId atlas);

// The lit stage's terrain: the main mesh of every chunk on screen, part by part, the parts
// nearest the eye (along the thread's view axis) first, each part with only the frame's lights
// that reach it and the solid variant of the lit material where it serves; the lit material
// made current and the whole light list written back after them.
//
// Pieces of one kept mesh with the same lights and kind are one draw, where the nearest of them
// is in that order, the pieces within it nearest first: a piece's lights that add nothing stay
// out, so each point is lit as on its own. A chunk whose grouping changed is arranged anew.
void draw_chunk_main_meshes(Gfx& gfx, SceneCache& cache, const Mat4& matrix, const ScreenMetrics& screen);

// What makes pieces of the terrain one draw: the kept mesh they share, the mask of the frame's
// lights that reach them (one bit for each light the lit material takes) and whether they are
// solid. Each part keeps a field of its own, so no mask can be taken for another mesh.
struct PieceGroupKey {
    uint32_t mesh = 0;
    uint32_t lights = 0;
    bool solid = false;
    bool operator==(const PieceGroupKey&) const = default;
};
struct PieceGroupKeyHash {
    size_t operator()(const PieceGroupKey& key) const;
};
PieceGroupKey piece_group_key(KeptMeshId mesh, uint32_t lights, bool solid);

// What a lit draw shows: rivers (or anything, the full lit material), only solid surfaces, or
// unit figures.
enum class LitUse : uint8_t { Rivers, Solid, Figures };

// Makes current the lit material for `use` and gives it `lights`: for solid surfaces and figures,
// the one written out for the first light step that holds them; else, or without written-out
// materials, the looping one.
void use_lit_with_lights(Gfx& gfx, const SceneCache& cache, const LightUniforms& lights, LitUse use);

// The glow stage's terrain: the glow material made current, then for every chunk on screen in
// list order (its tiles and its glow both on screen), slot 2 (only with outlines on), slot 1 and
// slot 3.
void draw_chunk_glow_meshes(Gfx& gfx, const SceneCache& cache, const Mat4& matrix, const ScreenMetrics& screen);

// Frees every kept chunk mesh, kept prop and the unreachable marks' pieces and empties the list
// and its grid (a new map size does the same); the next update makes a fresh grid.
void free_chunk_meshes(Gfx& gfx, SceneCache& cache);

}  // namespace bm
