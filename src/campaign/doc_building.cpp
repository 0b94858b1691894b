// doc_building: the pieces the game's own campaign documents are made of.
#include "campaign/doc_building.h"

#include "base/lang.h"
#include "save/game_json.h"

namespace bm {

// Turns language keys, matches and plain values into the parts that campaign documents store.
// Story text is copied character by character, with each backslash followed by n becoming one line
// break; any other backslash, even one at the very end, is kept. The remaining helpers move their
// arguments into nested script records.
std::string story_text(std::string_view key) {
    const std::string text = tr(key);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

MapDoc fixed_map_of(const Game& game) { return MapDoc{MapKind::Fixed, game_to_json(game)}; }

Val num(double n) { return Val{val::Num{n}}; }

Place zone_place(std::string name) { return Place{place::Zone{std::move(name)}}; }

// Count and level are wrapped as constants, so a spawn whose numbers come from script variables
// has to be built by hand.
Block spawn_block(int32_t side, std::string kind, double count, double level, Place place, std::string name) {
    return Block{block::Spawn{side, std::move(kind), num(count), num(level), std::move(place), std::move(name)}};
}

TriggerDoc make_trigger(std::string name, TriggerKind kind, bool once, bool enabled, std::vector<Block> script) {
    TriggerDoc t;
    t.name = std::move(name);
    t.kind = std::move(kind);
    t.once = once;
    t.enabled = enabled;
    t.script = std::move(script);
    return t;
}

}  // namespace bm
