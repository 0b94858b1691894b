// doc_building: the pieces the game's own campaign documents are made of: stories with their
// line breaks, script blocks written briefly, the kept map size and the stored map.
#pragma once

#include "campaign/mission_doc.h"
#include "model/game.h"
#include "model/script_records.h"
#include "model/thread_state.h"

#include <string>
#include <string_view>

namespace bm {

// The key's text in the current language with every two-character backslash-n a line break.
std::string story_text(std::string_view key);

// The match as a mission's fixed map; a failed write leaves the text empty.
MapDoc fixed_map_of(const Game& game);

// Remembers the map size of this thread (64 x 64 when none was ever set) and puts it back when
// the builder is done, whatever its matches installed.
class KeptMapSize {
public:
    KeptMapSize() : kept_(map_size()) {}
    ~KeptMapSize() { set_map_size(kept_.w, kept_.h); }
    KeptMapSize(const KeptMapSize&) = delete;
    KeptMapSize& operator=(const KeptMapSize&) = delete;

private:
    MapSize kept_;
};

// Script blocks as the documents write them.
Val num(double n);
Place zone_place(std::string name);
Block spawn_block(int32_t side, std::string kind, double count, double level, Place place, std::string name);
TriggerDoc make_trigger(std::string name, TriggerKind kind, bool once, bool enabled, std::vector<Block> script);

}  // namespace bm
