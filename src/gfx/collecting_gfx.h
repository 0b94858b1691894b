// collecting_gfx: a drawing layer without a device that gathers the shapes drawn through it into
// meshes instead of drawing them, so that what stands still can be kept and drawn by handle.
#pragma once

#include <vector>

#include "gfx/counting_gfx.h"

namespace bm {

// Every shape drawn through it lands, in the order drawn, in meshes of at most one draw batch
// each (so within 16-bit indices), one mesh for each run of one texture. Lines are not gathered.
class MeshCollectingGfx : public CountingGfx {
public:
    // Ends the last mesh and hands over all of them; the layer starts empty again.
    std::vector<MeshData> take_meshes();
    // The indices gathered so far, over all the meshes in order: where the next shape begins.
    size_t gathered_indices() const;

protected:
    void submit(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices, TextureId texture,
                BatchMode mode) override;

private:
    std::vector<MeshData> meshes_;
};

}  // namespace bm
