// game_json: the field table of the Game document and its readers and writers.
#include "save/game_json.h"

#include "model/room_counts.h"
#include "model/thread_state.h"
#include "rules/match_end.h"
#include "save/game_check.h"
#include "save/map_json.h"
#include "save/record_json.h"
#include "script/script_json.h"

#include <cassert>

namespace bm {

namespace {

// Maps a match to and from JSON through one field table that drives both directions. Reading fills
// a fresh Game, and only a complete read replaces the caller's. Finishing then checks and repairs
// the match and rebuilds what is not saved, such as room counts and the sides that are out.
// game_from_json chains these steps for a whole text, whereas a caller of read_game must run
// finish_loaded_game itself before the match is used.
constexpr JsonFieldOptions req{};
// A number that is not finite is saved as null, so fields given a null default accept that instead
// of failing the read.
constexpr JsonFieldOptions req_f = json_null_default;
constexpr JsonFieldOptions def = json_defaulted;
constexpr JsonFieldOptions def_f = json_defaulted_null_default;

// One character of lookahead tells null from a script, and anything not starting with 'n' is read
// as a ScriptState. On failure the script may be left half filled, which does no harm because
// read_game then discards the whole value.
bool read_script(JsonReader& r, std::optional<ScriptState>& script) {
    if (r.failed) return false;
    if (json_peek(r) == 'n') {
        script.reset();
        return json_read_null(r);
    }
    script.emplace();
    return read_json(r, *script);
}

// A match without a script writes an explicit null, which read_script turns back into an empty
// optional.
void write_script(JsonWriter& w, const std::optional<ScriptState>& script) {
    if (!script) return json_write_null(w);
    write_json(w, *script);
}

// The array form carries no names, so the position in this table tells its fields apart. Moving or
// inserting an entry in the middle would send the values of such a text to the wrong members.
constexpr JsonField<Game> game_fields[] = {
    json_field<&Game::map>("map", req),
    json_field<&Game::ents>("ents", req),
    json_field<&Game::next_id>("next_id", req),
    json_field<&Game::rng>("rng", req),
    json_field<&Game::gold>("gold", req_f),
    json_field<&Game::mana>("mana", req_f),
    json_field<&Game::core_hp>("core_hp", req_f),
    json_field<&Game::time>("time", req_f),
    json_field<&Game::wave>("wave", req),
    json_field<&Game::wave_timer>("wave_timer", req_f),
    json_field<&Game::warned>("warned", req),
    json_field<&Game::portal_timer>("portal_timer", req_f),
    json_field<&Game::payday>("payday", req_f),
    json_field<&Game::state>("state", req),
    json_field<&Game::paused>("paused", req),
    json_field<&Game::hand>("hand", req),
    json_field<&Game::gear_stock>("gear_stock", def),
    json_field<&Game::gear_work>("gear_work", def_f),
    json_field<&Game::room_level>("room_level", def),
    json_field<&Game::gate_hp>("gate_hp", req_f),
    json_field<&Game::gate_hit_t>("gate_hit_t", req_f),
    json_field<&Game::gate_stage>("gate_stage", req),
    json_field<&Game::flag>("flag", req),  // optional: absent is no flag, the array form must hold it
    json_field<&Game::last_wave_value>("last_wave_value", req_f),
    json_field<&Game::torches>("torches", req),
    json_field<&Game::towers>("towers", def),
    json_field<&Game::punch_ready>("punch_ready", def_f),
    json_field<&Game::entry_history>("entry_history", def),
    json_field<&Game::planned_entries>("planned_entries", def),
    json_field<&Game::reserve>("reserve", def_f),
    json_field<&Game::training_bill>("training_bill", def_f),
    json_field<&Game::payday_warned>("payday_warned", def),
    json_field<&Game::loot>("loot", def_f),
    json_field<&Game::shards_taken>("shards_taken", def),
    json_field<&Game::towers_razed>("towers_razed", def),
    json_field<&Game::mission>("mission", def),
    json_field<&Game::script, read_script, write_script>("script", def),
    json_field<&Game::objective>("objective", def),
    json_field<&Game::rivals>("rivals", def),
    json_field<&Game::gate_on>("gate_on", def),
    json_field<&Game::traps>("traps", def),
    json_field<&Game::rollers>("rollers", def),
    json_field<&Game::clouds>("clouds", def),
    json_field<&Game::known>("known", def),
    json_field<&Game::researchable>("researchable", def),
    json_field<&Game::research>("research", def_f),
    json_field<&Game::reveals>("reveals", def),
    json_field<&Game::graves>("graves", def),
    json_field<&Game::altar_last>("altar_last", def),
    json_field<&Game::dwarf_caves>("dwarf_caves", def),
    json_field<&Game::bridgework>("bridgework", def),
    json_field<&Game::weather>("weather", def),
    json_field<&Game::memorials>("memorials", def),
    json_field<&Game::hall>("hall", def),
    json_field<&Game::trading>("trading", def),
    json_field<&Game::happenings>("happenings", def),
    json_field<&Game::snares>("snares", def),
    json_field<&Game::talents>("talents", def),
    json_field<&Game::guard_marks>("guard_marks", def),
    json_field<&Game::attack_marks>("attack_marks", def),
    json_field<&Game::marks_t>("marks_t", def_f),
    json_field<&Game::stats>("stats", def),
    json_field<&Game::wall_plans>("wall_plans", def),
    json_field<&Game::wood>("wood", def_f),
    json_field<&Game::woodwork>("woodwork", def),
    json_field<&Game::dwarf_t>("dwarf_t", def_f),
    json_field<&Game::rune_free>("rune_free", def),
    json_field<&Game::rune_final>("rune_final", def),
    json_field<&Game::rune_next>("rune_next", def),
    json_field<&Game::freed>("freed", def),
    json_field<&Game::masters>("masters", def),
    json_field<&Game::tower_deaths>("tower_deaths", def),
};
// Stops the build when a field is added or removed without this number being changed, a reminder
// that the saved form has changed.
static_assert(std::size(game_fields) == 72);
constexpr JsonRecord<Game> game_record{"Game", game_fields};

}  // namespace

// The table has no entry for cur_side, so the text cannot say whose economy is inline and a reader
// takes it as side 0's. With another side acting, the two economies would be read back under the
// wrong masters. The assert is gone in builds with NDEBUG, so callers must switch first.
void write_game_json(JsonWriter& w, const Game& game) {
    assert(game.cur_side == player_side && "a Game is written with side 0's master inline");
    write_record(w, game, game_record);
}

std::string game_to_json(const Game& game) {
    JsonWriter w;
    w.out.reserve(128);
    write_game_json(w, game);
    // The move is spelled out because a member of a local is not moved by a plain return, and the
    // text would be copied.
    return std::move(w.out);
}

bool read_game(JsonReader& r, Game& game) {
    // Absent fields take zero values; only `gate_on` defaults to true.
    Game read;
    // Set before the record is read, so that a saved value overwrites the zero and only a missing
    // field keeps it.
    read.wood = 0.0f;
    read.dwarf_t = 0.0f;
    if (!read_record(r, read, game_record)) return false;
    // The unsaved state: the player's seat inline, local play, fresh queues and generators.
    read.hints_on = false;
    read.show_markers = false;
    read.partner_difficulty = 0;
    // Reached only after a full read, so a failed one leaves the caller's game untouched.
    game = std::move(read);
    return true;
}

Status finish_loaded_game(Game& game) {
    // Comes first because the steps below rely on a map whose size matches its tiles. On refusal
    // nothing of them has run, and the game should be thrown away.
    Status checked = check_loaded_game(game);
    if (!checked) return checked;
    // The size is kept per thread, so this sets it only for the thread that finishes the match.
    set_map_size(game.map.w, game.map.h);
    // The lone portal counts only when the list is empty; otherwise the list wins. It is cleared
    // in both cases, so later code has one place to look.
    if (game.map.portals.empty() && game.map.portal) game.map.portals.push_back(*game.map.portal);
    game.map.portal.reset();
    recount_rooms(game);
    // No file keeps the sides out of the match: the game's own state tells them.
    game.out_sides = sides_out_of_match(game);
    return ok_status();
}

Result<Game> game_from_json(std::string_view text) {
    JsonReader r = json_reader(text);
    Game game;
    // json_finish also fails on text left over after the Game, so a valid match followed by more
    // text is refused.
    if (!read_game(r, game) || !json_finish(r)) return Error{json_error_message(r)};
    Status finished = finish_loaded_game(game);
    if (!finished) return finished.take_error();
    return game;
}

}  // namespace bm
