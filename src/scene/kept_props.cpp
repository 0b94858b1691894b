// kept_props: the still props, kept as meshes by family and chunk.
#include "scene/kept_props.h"

#include <algorithm>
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

void free_group(Gfx& gfx, KeptGroup& group) {
    for (KeptMeshId mesh : group.meshes) gfx.free_mesh(mesh);
    group.meshes.clear();
    group.mesh_ends.clear();
    group.item_ends.clear();
    group.poses.clear();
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
    uint32_t end = 0;
    for (const MeshData& mesh : collector.take_meshes()) {
        // A mesh the layer could not keep stays in the list as an empty handle, so that the
        // items' places still count over every mesh.
        end += static_cast<uint32_t>(mesh.indices.size());
        const KeptMeshId id = gfx.upload_mesh(mesh);
        group.meshes.push_back(id);
        group.mesh_ends.push_back(end);
        if (id.id == 0) continue;
        grow_box(group.bounds, group.any, mesh.vertices);
        kept.counts.vertices_built += mesh.vertices.size();
    }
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
        if (kept.turning && group.key != key) {
            // Kept for when the view holds still; drawn as shapes meanwhile.
            if (view.view != nullptr && !box_in_view(*view.view, chunk_reach(chunk))) continue;
            for (size_t i : own) draw_item(gfx, i);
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
        const auto reach_seen = [&] { return view.view == nullptr || box_in_view(*view.view, chunk_reach(chunk)); };
        if (settled) {
            if (!reach_seen()) continue;
            build_group(gfx, kept, group, key, items, own, draw_item);
            apart.assign(own.size(), false);
            any_apart = false;
        }
        if (any_apart && reach_seen())
            for (size_t k = 0; k < own.size(); ++k)
                if (apart[k]) draw_item(gfx, own[k]);
        if (!group.any || (view.view != nullptr && !box_in_view(*view.view, group.bounds))) continue;
        if (any_apart) {
            draw_kept_items(gfx, group, apart);
        } else {
            for (KeptMeshId mesh : group.meshes)
                if (mesh.id != 0) gfx.draw_kept_mesh(mesh);
        }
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
