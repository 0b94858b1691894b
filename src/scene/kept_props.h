// kept_props: what the 3D view draws from the world that stands still (furniture, torches,
// memorials, towers, graves), built into kept meshes by family and chunk and drawn again by
// handle, neither rebuilt nor sent, while what it is built from stays the same.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "gfx/counting_gfx.h"
#include "gfx/geometry.h"
#include "gfx/gfx.h"
#include "model/map.h"
#include "scene/picking.h"

namespace bm {

// The props that are kept; each family's groups are apart.
enum class PropFamily : uint8_t { Torches, Memorials, Towers, RoomTiles, Graves };

// The kept meshes of one family in one chunk, as built for `key`.
struct KeptGroup {
    uint64_t key = 0;  // a hash of what the meshes were built from; 0 not built
    std::vector<KeptMeshId> meshes;
    // Where the indices of each mesh and of each item end, counted over the meshes in order, and
    // each item's pose as built: so that an item can be left out of the draw and drawn apart.
    std::vector<uint32_t> mesh_ends;
    std::vector<uint32_t> item_ends;
    std::vector<uint64_t> poses;
    // Around the corners of each item's triangles, and of all of them: so that with an item drawn
    // apart, the group is culled with the box it would have if it were built now.
    std::vector<WorldBox> item_bounds;
    std::vector<uint8_t> item_any;  // whether the item has a triangle kept
    WorldBox bounds;
    bool any = false;    // whether the meshes hold a triangle
    uint64_t frame = 0;  // the last frame its family had something in its chunk
};

// What the kept props did in one frame: for the benchmarks and the tests that count work.
struct KeptPropCounts {
    uint64_t groups_drawn = 0;
    uint64_t groups_built = 0;
    uint64_t vertices_built = 0;
};

// Gathers what props draw now into meshes, so that their box is known before any of it is sent,
// then sends it as drawn. Lines are not gathered, as kept meshes hold none. Its lists are kept
// from frame to frame.
class ShapeGatherer final : public CountingGfx {
public:
    // Drops what was gathered.
    void start();
    // Where what is drawn next begins.
    size_t mark();
    // Around the corners of every triangle gathered (since the mark `from`); false without one.
    bool bounds(WorldBox& box, size_t from = 0);
    // Sends what was gathered to the layer, in the order drawn.
    void send(Gfx& gfx);

protected:
    void submit_batch(MeshData& batch, BatchMode mode) override;
    void submit(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices, TextureId texture,
                BatchMode mode) override;

private:
    std::vector<MeshData> meshes_;  // the first used_ hold what was gathered
    size_t used_ = 0;

    MeshData& next();
};

// Lives in the scene cache for the life of the program.
struct KeptProps {
    std::unordered_map<uint64_t, KeptGroup> groups;  // by family and chunk
    uint64_t frame = 0;
    KeptPropCounts counts;  // of the frame being drawn
    // The view axis the last frame was drawn along, and whether this frame's differs: every group
    // is built for one axis, so while the view turns the families are drawn as shapes, and built
    // once it holds still.
    float axis[3] = {0.0f, 0.0f, 0.0f};
    uint64_t axis_frame = 0;
    bool turning = false;
    ShapeGatherer gather;  // what is drawn apart, culled before it is sent
};

// One thing of a family to keep: the chunk it stands in (chunk_index), a hash of everything its
// shapes are built from but what moves on it (a change builds its group again), and a hash of
// what moves (a tower's aim and flash). It is kept in the pose it had when its group was built;
// while its pose differs, a moving item is drawn apart as shapes, its kept shapes left out, and
// once it stands still again its group is built anew in its new pose.
struct KeptItem {
    uint64_t chunk = 0;
    uint64_t key = 0;
    uint64_t pose = 0;
    bool moving = false;
};

// What all families of a frame are drawn with: the matrix the scene is drawn with (groups wholly
// beside it are neither built nor drawn; none: every group can be seen). The ribbons among the
// props turn towards the thread's view axis and boxes leave out the faces turned from it, so a
// new axis rebuilds every group once the view holds still.
struct KeptView {
    const Mat4* view = nullptr;
};

// The chunk (16 x 16 tiles) of tile (x, y) under the MapSize, row-major.
uint64_t chunk_index(uint64_t x, uint64_t y);

// Mixes a value into a key, the way the families make their items' keys.
void mix_key(uint64_t& key, uint64_t value);
void mix_key(uint64_t& key, float value);

// A key of the values an item's shapes are drawn from, in order: numbers, kinds and flags.
template <typename... Values>
uint64_t kept_key(Values... values) {
    uint64_t key = 0x2545f4914f6cdd1dull;
    const auto one = [&key](auto v) {
        if constexpr (std::is_floating_point_v<decltype(v)>) {
            mix_key(key, static_cast<float>(v));
        } else {
            mix_key(key, static_cast<uint64_t>(v));
        }
    };
    (one(values), ...);
    return key;
}

// Starts a frame of the kept props: its counts start at 0.
void begin_kept_props(KeptProps& kept);

// Draws one family: its items' groups by chunk, each built (the chunk's items in the order
// given, drawn with `draw_item` into meshes) when the chunk's items or the view's turn changed
// and it can be seen, then drawn by handle when its meshes can be seen, its items that move out
// of their kept pose drawn apart with `draw_item`. What is drawn apart is culled with its group,
// by the box the group would have if it were built now, so that a kept group draws exactly what
// one built this frame would. The family's groups whose chunk has no item this frame are freed.
void draw_kept_family(Gfx& gfx, KeptProps& kept, PropFamily family, const KeptView& view,
                      std::span<const KeptItem> items, const std::function<void(Gfx&, size_t)>& draw_item);

// Frees every kept mesh (a new map, or the end).
void free_kept_props(Gfx& gfx, KeptProps& kept);

}  // namespace bm
