// bridge_tiles: what crosses a liquid tile: plank decks with their fascias and lines, and the
// upright leaves and chains of a raised drawbridge.
#pragma once

#include "model/map.h"
#include "scene/chunk_mesh.h"

namespace bm {

// The liquid under a bridge tile and the light sampled at its centre.
struct BridgeLight {
    bool lava = false;
    float light = 0.0f;  // sample_height of the light grid
    float glow = 0.0f;   // sample_grid of the lava-glow grid
};

// Kinds a bridge may rest on when it decides which way it spans.
bool is_landing_kind(TileKind kind);

// Kinds beside which a raised drawbridge stands a leaf: the landing kinds but bridges.
bool is_bank_kind(TileKind kind);

// Appends a Bridge's, a LavaBridge's or a lowered Drawbridge's deck (turned along its span), its
// fascias and edge lines towards open water or lava and a drawbridge's cross lines; or, for a
// raised Drawbridge, a leaf with its top line and two chains beside every bank.
void push_bridge_crossing(ChunkMeshes& meshes, const Map& map, const ChunkTile& tile, BridgeLight lit);

}  // namespace bm
