// blocks: the JSON forms of script statements (Block) and statement lists.
#pragma once

#include "base/json_record.h"
#include "model/script_records.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

// Block: {"b":"Spawn","side":1,...}, the tag first when written, anywhere when read. At the top of
// a list read from text the tag must be a name; inside the nested lists `then`, `els` and `body`
// it may also be the variant's number 0-22. Only Spawn's `name` and If's `els` have defaults.
bool read_json(JsonReader& r, Block& b);
void write_json(JsonWriter& w, const Block& b);
JsonValue to_json_value(const Block& b);

// Variant number of a statement name, 0-22, or 23 for any other name (case counts).
size_t block_variant(std::string_view name);

// A statement list: a JSON array of blocks ("invalid type: ..., expected a sequence" otherwise).
// The writer's layout decides between the compact form and the campaign file's pretty form.
bool read_block_list(JsonReader& r, std::vector<Block>& out);
void write_block_list(JsonWriter& w, const std::vector<Block>& list);
inline void write_block_pretty(JsonWriter& w, const Block& b) { write_json(w, b); }
// Sets `key` of a value object to the list, each block a value object with sorted keys.
void block_to_value(JsonValue& object, std::string key, const std::vector<Block>& list);

}  // namespace bm
