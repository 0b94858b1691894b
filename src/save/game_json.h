// game_json: the Game document, the JSON form of a whole match, and the finishing of a read match.
#pragma once

#include "base/json_record.h"
#include "base/result.h"
#include "model/game.h"

#include <string>
#include <string_view>

namespace bm {

// The 72 saved fields as one compact object. Only with side 0's master inline: a read Game
// always takes its inline fields as side 0's.
void write_game_json(JsonWriter& w, const Game& game);
std::string game_to_json(const Game& game);

// One Game value in object or array form at the cursor; the unsaved state takes its reading
// values. Nothing after the value is looked at and the match is not finished.
bool read_game(JsonReader& r, Game& game);

// After every read: the check (refusing or repairing the document), the map size of this
// thread, a lone old `portal` moved into an empty `portals`, the room counts, the sides out of
// the match (sides_out_of_match).
Status finish_loaded_game(Game& game);

// A whole text: the Game, nothing after it but white space, then finish_loaded_game.
Result<Game> game_from_json(std::string_view text);

}  // namespace bm
