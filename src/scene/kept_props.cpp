// kept_props: the still props, kept as meshes by family and chunk.
#include "scene/kept_props.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "gfx/collecting_gfx.h"
#include "model/thread_state.h"

namespace bm {

namespace {

constexpr uint64_t key_start = 0x9e3779b97f4a7c15ull;

uint64_t group_id(PropFamily family, uint64_t chunk) { return chunk << 8 | static_cast<uint64_t>(family); }

// What a chunk's props may reach beyond its tiles (a great altar's slab, a tower's top): a
// group that is not built yet is built only when this much can be seen.
WorldBox chunk_reach(uint64_t chunk) {
    const MapSize size = map_size();
    const uint64_t across = std::max<uint64_t>((size.w + 15) / 16, 1);
    const float x0 = static_cast<float>(chunk % across * 16), z0 = static_cast<float>(chunk / across * 16);
    return {{x0 - 2.0f, -1.0f, z0 - 2.0f}, {x0 + 18.0f, 6.0f, z0 + 18.0f}};
}

bool seen(const KeptView& view, const WorldBox& box) { return view.view == nullptr || box_in_view(*view.view, box); }

// Whether the middle of the box lies inside the view by a clear margin: then so does part of
// any box around it, whatever the rounding of box_in_view's corners.
bool surely_in_view(const Mat4& matrix, const WorldBox& box) {
    const Vec4 c = mat4_apply(matrix, {(box.low.x + box.high.x) * 0.5f, (box.low.y + box.high.y) * 0.5f,
                                       (box.low.z + box.high.z) * 0.5f, 1.0f});
    const float inside = 0.98f * c.w;
    return c.w > 0.0f && std::abs(c.x) < inside && std::abs(c.y) < inside;
}

void grow_point(WorldBox& box, bool& any, Vec3 p) {
    if (!any) box = {p, p};
    any = true;
    box.low = {std::min(box.low.x, p.x), std::min(box.low.y, p.y), std::min(box.low.z, p.z)};
    box.high = {std::max(box.high.x, p.x), std::max(box.high.y, p.y), std::max(box.high.z, p.z)};
}

void grow_by_box(WorldBox& box, bool& any, const WorldBox& other) {
    grow_point(box, any, other.low);
    grow_point(box, any, other.high);
}

// Grows the box over the corners of the mesh's triangles, from index `first` to `last`.
void grow_by_triangles(WorldBox& box, bool& any, const MeshData& mesh, size_t first, size_t last) {
    if (first >= last) return;
    const MeshVertex* vertices = mesh.vertices.data();
    const uint16_t* indices = mesh.indices.data();
    if (!any) {
        const Vec3 p = vertices[indices[first]].position;
        box = {p, p};
        any = true;
    }
    Vec3 low = box.low, high = box.high;
    for (size_t i = first; i < last; ++i) {
        const Vec3 p = vertices[indices[i]].position;
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    box = {low, high};
}

void free_group(Gfx& gfx, KeptGroup& group) {
    for (KeptMeshId mesh : group.meshes) gfx.free_mesh(mesh);
    group.meshes.clear();
    group.mesh_ends.clear();
    group.item_ends.clear();
    group.poses.clear();
    group.item_bounds.clear();
    group.item_any.clear();
    group.any = false;
    group.key = 0;
}

void build_group(Gfx& gfx, KeptProps& kept, KeptGroup& group, uint64_t key, std::span<const KeptItem> items,
                 std::span<const size_t> order, const std::function<void(Gfx&, size_t)>& draw_item) {
    free_group(gfx, group);
    MeshCollectingGfx collector;
    for (size_t i : order) {
        draw_item(collector, i);
        group.item_ends.push_back(static_cast<uint32_t>(collector.gathered_indices()));
        group.poses.push_back(items[i].pose);
    }
    group.item_bounds.assign(order.size(), WorldBox{});
    group.item_any.assign(order.size(), 0);
    uint32_t start = 0;
    size_t item = 0;
    for (const MeshData& mesh : collector.take_meshes()) {
        // A mesh the layer could not keep stays in the list as an empty handle, so that the
        // items' places still count over every mesh.
        const uint32_t end = start + static_cast<uint32_t>(mesh.indices.size());
        const KeptMeshId id = gfx.upload_mesh(mesh);
        group.meshes.push_back(id);
        group.mesh_ends.push_back(end);
        if (id.id != 0) {
            // Each item's triangles in this mesh grow its box.
            for (uint32_t at = start; at < end;) {
                while (group.item_ends[item] <= at) ++item;
                const uint32_t to = std::min(end, group.item_ends[item]);
                bool any = group.item_any[item] != 0;
                grow_by_triangles(group.item_bounds[item], any, mesh, at - start, to - start);
                group.item_any[item] = any ? 1 : 0;
                at = to;
            }
            kept.counts.vertices_built += mesh.vertices.size();
        }
        start = end;
    }
    for (size_t k = 0; k < order.size(); ++k)
        if (group.item_any[k] != 0) grow_by_box(group.bounds, group.any, group.item_bounds[k]);
    group.key = key;
    kept.counts.groups_built += 1;
}

// Draws the indices from `first` to `last`, counted over the group's meshes, mesh by mesh.
void draw_run(Gfx& gfx, const KeptGroup& group, uint32_t first, uint32_t last) {
    uint32_t start = 0;
    for (size_t m = 0; m < group.meshes.size() && first < last; ++m) {
        const uint32_t end = group.mesh_ends[m];
        if (first < end && group.meshes[m].id != 0) {
            const uint32_t to = std::min(last, end);
            gfx.draw_kept_mesh_range(group.meshes[m], first - start, to - first);
            first = to;
        }
        start = end;
        first = std::max(first, start);
    }
}

// The group's meshes with the items marked apart left out: every run of kept items between them
// drawn by handle.
void draw_kept_items(Gfx& gfx, const KeptGroup& group, const std::vector<bool>& apart) {
    uint32_t run = 0, at = 0;
    for (size_t k = 0; k < group.item_ends.size(); ++k) {
        if (apart[k]) {
            draw_run(gfx, group, run, at);
            run = group.item_ends[k];
        }
        at = group.item_ends[k];
    }
    draw_run(gfx, group, run, group.mesh_ends.empty() ? 0 : group.mesh_ends.back());
}

}  // namespace

uint64_t chunk_index(uint64_t x, uint64_t y) {
    const MapSize size = map_size();
    return y / 16 * ((size.w + 15) / 16) + x / 16;
}

void mix_key(uint64_t& key, uint64_t value) {
    key ^= value + 0x9e3779b97f4a7c15ull + (key << 6) + (key >> 2);
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 32;
}

void mix_key(uint64_t& key, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    mix_key(key, uint64_t{bits});
}

void ShapeGatherer::start() {
    flush();
    used_ = 0;
}

size_t ShapeGatherer::mark() {
    flush();
    return used_;
}

bool ShapeGatherer::bounds(WorldBox& box, size_t from) {
    flush();
    bool any = false;
    for (size_t m = from; m < used_; ++m) grow_by_triangles(box, any, meshes_[m], 0, meshes_[m].indices.size());
    return any;
}

void ShapeGatherer::send(Gfx& gfx) {
    flush();
    for (size_t m = 0; m < used_; ++m) gfx.draw_triangles(meshes_[m].vertices, meshes_[m].indices, meshes_[m].texture);
}

// A batch's lists are taken, not copied: they come back as the batch's next lists.
void ShapeGatherer::submit_batch(MeshData& batch, BatchMode mode) {
    if (mode != BatchMode::Triangles || batch.vertices.empty() || batch.indices.empty()) return;
    MeshData& mesh = next();
    std::swap(mesh.vertices, batch.vertices);
    std::swap(mesh.indices, batch.indices);
    mesh.texture = batch.texture;
}

void ShapeGatherer::submit(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices, TextureId texture,
                           BatchMode mode) {
    if (mode != BatchMode::Triangles || vertices.empty() || indices.empty()) return;
    MeshData& mesh = next();
    mesh.vertices.assign(vertices.begin(), vertices.end());
    mesh.indices.assign(indices.begin(), indices.end());
    mesh.texture = texture;
}

MeshData& ShapeGatherer::next() {
    if (used_ == meshes_.size()) meshes_.emplace_back();
    MeshData& mesh = meshes_[used_++];
    mesh.vertices.clear();
    mesh.indices.clear();
    return mesh;
}

void begin_kept_props(KeptProps& kept) {
    kept.frame += 1;
    kept.counts = {};
}

void draw_kept_family(Gfx& gfx, KeptProps& kept, PropFamily family, const KeptView& view,
                      std::span<const KeptItem> items, const std::function<void(Gfx&, size_t)>& draw_item) {
    // The items by chunk, each chunk's in the order given.
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return items[a].chunk < items[b].chunk; });
    const ViewAxis axis = view_axis();
    if (kept.axis_frame != kept.frame) {
        const bool same = axis.x == kept.axis[0] && axis.y == kept.axis[1] && axis.z == kept.axis[2];
        kept.turning = kept.axis_frame != 0 && !same;
        kept.axis[0] = axis.x;
        kept.axis[1] = axis.y;
        kept.axis[2] = axis.z;
        kept.axis_frame = kept.frame;
    }
    std::vector<bool> apart;
    for (size_t at = 0; at < order.size();) {
        const uint64_t chunk = items[order[at]].chunk;
        size_t end = at;
        uint64_t key = key_start;
        for (float v : {axis.x, axis.y, axis.z}) mix_key(key, v);
        for (; end < order.size() && items[order[end]].chunk == chunk; ++end) mix_key(key, items[order[end]].key);
        key |= 1;  // never 0, which is "not built"
        KeptGroup& group = kept.groups[group_id(family, chunk)];
        group.frame = kept.frame;
        const std::span<const size_t> own(order.data() + at, end - at);
        at = end;
        // A group built now would be built only where its chunk's reach can be seen, and drawn
        // only where the box around its triangles can: what is drawn apart is culled the same.
        const bool reach_seen = seen(view, chunk_reach(chunk));
        if (kept.turning && group.key != key) {
            // Kept for when the view holds still; drawn as shapes meanwhile.
            if (!reach_seen) continue;
            ShapeGatherer& shapes = kept.gather;
            shapes.start();
            // Mostly an item near the first already stands well inside the view, and so does the
            // group: it is drawn at once, and the rest straight after it.
            size_t k = 0;
            for (; k < own.size(); ++k) {
                const size_t before = shapes.mark();
                draw_item(shapes, own[k]);
                WorldBox item{};
                if (shapes.bounds(item, before) && (view.view == nullptr || surely_in_view(*view.view, item))) break;
            }
            if (k < own.size()) {
                shapes.send(gfx);
                for (++k; k < own.size(); ++k) draw_item(gfx, own[k]);
                continue;
            }
            WorldBox box{};
            if (shapes.bounds(box) && seen(view, box)) shapes.send(gfx);
            continue;
        }
        // Items out of their kept pose: drawn apart while they move, built anew once they stand
        // still (not while the view turns).
        apart.assign(own.size(), false);
        bool any_apart = false, settled = group.key != key || group.poses.size() != own.size();
        for (size_t k = 0; k < own.size() && !settled; ++k) {
            if (items[own[k]].pose == group.poses[k]) continue;
            if (items[own[k]].moving || kept.turning) {
                apart[k] = any_apart = true;
            } else {
                settled = true;
            }
        }
        if (!reach_seen) continue;
        if (settled) {
            build_group(gfx, kept, group, key, items, own, draw_item);
            apart.assign(own.size(), false);
            any_apart = false;
        }
        if (!any_apart) {
            if (!group.any || !seen(view, group.bounds)) continue;
            for (KeptMeshId mesh : group.meshes)
                if (mesh.id != 0) gfx.draw_kept_mesh(mesh);
            kept.counts.groups_drawn += 1;
            continue;
        }
        // The box of the group as built now: its kept items' boxes and what is apart as drawn now.
        ShapeGatherer& shapes = kept.gather;
        shapes.start();
        for (size_t k = 0; k < own.size(); ++k)
            if (apart[k]) draw_item(shapes, own[k]);
        WorldBox box{};
        bool any = shapes.bounds(box);
        for (size_t k = 0; k < own.size(); ++k)
            if (!apart[k] && group.item_any[k] != 0) grow_by_box(box, any, group.item_bounds[k]);
        if (!any || !seen(view, box)) continue;
        shapes.send(gfx);
        draw_kept_items(gfx, group, apart);
        kept.counts.groups_drawn += 1;
    }
    for (auto it = kept.groups.begin(); it != kept.groups.end();) {
        if ((it->first & 0xff) == static_cast<uint64_t>(family) && it->second.frame != kept.frame) {
            free_group(gfx, it->second);
            it = kept.groups.erase(it);
        } else {
            ++it;
        }
    }
}

void free_kept_props(Gfx& gfx, KeptProps& kept) {
    for (auto& [id, group] : kept.groups) free_group(gfx, group);
    kept.groups.clear();
}

}  // namespace bm
