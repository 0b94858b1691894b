// blocks: the JSON forms of script statements (Block) and statement lists.
#include "script/blocks.h"

#include "script/expressions.h"
#include "script/tagged.h"

#include <tuple>

namespace bm {

namespace {

// Describes the script statements in constant tables, so that reading, writing and building values
// all go through the same description. The names here are the tags, the field tables below give
// each statement's JSON keys, and block_records joins both to the C++ types. Position ties them
// together: a statement must hold the same place in this list, in the variant Block::b and in
// block_records, and block_variant returns that place as its number. If, Repeat, Until and DoUntil
// contain block lists, so handling one statement can lead back into the same functions.
constexpr std::string_view block_names[] = {
    "Message", "Objective", "Hint",   "Spawn",  "Wave",    "Gold",   "Mana",    "SetVar",
    "AddVar",  "If",        "Repeat", "Until",  "DoUntil", "Wait",   "Win",     "Lose",
    "Reveal",  "Camera",    "Terrain", "Kill",  "Trigger", "Weather", "TalentXp",
};
// This compares only the counts. Two names in swapped places would still compile, so a new
// statement has to be put at the same place in every list by hand.
static_assert(std::size(block_names) == std::variant_size_v<decltype(Block::b)>);

// The tag is stored under "b" beside the statement's own keys, so no statement can use "b" as a
// field key.
constexpr TaggedForm block_form{"b", block_names, "internally tagged enum Block",
                                TagIndex::AsBuffered};

using namespace block;

// Here and below the JSON key is a string of its own, so renaming a member leaves the file format
// alone, while changing the string breaks scripts already written.
constexpr JsonField<Message> message_fields[] = {json_field<&Message::text>("text")};
constexpr JsonField<Objective> objective_fields[] = {json_field<&Objective::text>("text")};
constexpr JsonField<Hint> hint_fields[] = {json_field<&Hint::text>("text")};
// A field added without json_defaulted becomes required, and scripts saved before it existed would
// no longer read. Only name is marked that way here.
constexpr JsonField<Spawn> spawn_fields[] = {
    json_field<&Spawn::side>("side"),   json_field<&Spawn::kind>("kind"),
    json_field<&Spawn::count>("count"), json_field<&Spawn::level>("level"),
    json_field<&Spawn::place>("place"), json_field<&Spawn::name>("name", json_defaulted),
};
constexpr JsonField<Wave> wave_fields[] = {json_field<&Wave::count>("count")};
constexpr JsonField<Gold> gold_fields[] = {json_field<&Gold::amount>("amount")};
constexpr JsonField<Mana> mana_fields[] = {json_field<&Mana::amount>("amount")};
constexpr JsonField<SetVar> set_var_fields[] = {json_field<&SetVar::name>("name"),
                                                json_field<&SetVar::value>("value")};
constexpr JsonField<AddVar> add_var_fields[] = {json_field<&AddVar::name>("name"),
                                                json_field<&AddVar::value>("value")};
// An If without an else branch may leave els out, but cond and then have to be present.
constexpr JsonField<If> if_fields[] = {json_field<&If::cond>("cond"),
                                       json_field<&If::then>("then"),
                                       json_field<&If::els>("els", json_defaulted)};
constexpr JsonField<Repeat> repeat_fields[] = {json_field<&Repeat::times>("times"),
                                               json_field<&Repeat::body>("body")};
constexpr JsonField<Until> until_fields[] = {json_field<&Until::cond>("cond"),
                                             json_field<&Until::body>("body")};
// The keys are the same as those of Until, so only the tag tells the two apart.
constexpr JsonField<DoUntil> do_until_fields[] = {json_field<&DoUntil::cond>("cond"),
                                                  json_field<&DoUntil::body>("body")};
constexpr JsonField<Wait> wait_fields[] = {json_field<&Wait::secs>("secs")};
constexpr JsonField<Reveal> reveal_fields[] = {json_field<&Reveal::zone>("zone")};
constexpr JsonField<Camera> camera_fields[] = {json_field<&Camera::zone>("zone")};
constexpr JsonField<Terrain> terrain_fields[] = {json_field<&Terrain::zone>("zone"),
                                                 json_field<&Terrain::kind>("kind")};
constexpr JsonField<Kill> kill_fields[] = {json_field<&Kill::zone>("zone"),
                                           json_field<&Kill::side>("side")};
constexpr JsonField<Trigger> trigger_fields[] = {json_field<&Trigger::name>("name"),
                                                 json_field<&Trigger::on>("on")};
constexpr JsonField<Weather> weather_fields[] = {json_field<&Weather::kind>("kind"),
                                                 json_field<&Weather::secs>("secs")};
// The shape is the same as that of Gold and Mana: the type in the template argument keeps the
// tables separate, not the key.
constexpr JsonField<TalentXp> talent_xp_fields[] = {json_field<&TalentXp::amount>("amount")};

// Shared by every record below, including Win and Lose, which have no fields.
constexpr JsonRecordKind sv = JsonRecordKind::StructVariant;

// Each record has a different type, so they need a tuple rather than an array. The entries follow
// the order of block_names. Win and Lose have empty field lists, so their JSON is the tag alone,
// as in {"b":"Win"}.
constexpr auto block_records = std::make_tuple(
    JsonRecord<Message>{"Block::Message", message_fields, sv},
    JsonRecord<Objective>{"Block::Objective", objective_fields, sv},
    JsonRecord<Hint>{"Block::Hint", hint_fields, sv},
    JsonRecord<Spawn>{"Block::Spawn", spawn_fields, sv},
    JsonRecord<Wave>{"Block::Wave", wave_fields, sv},
    JsonRecord<Gold>{"Block::Gold", gold_fields, sv},
    JsonRecord<Mana>{"Block::Mana", mana_fields, sv},
    JsonRecord<SetVar>{"Block::SetVar", set_var_fields, sv},
    JsonRecord<AddVar>{"Block::AddVar", add_var_fields, sv},
    JsonRecord<If>{"Block::If", if_fields, sv},
    JsonRecord<Repeat>{"Block::Repeat", repeat_fields, sv},
    JsonRecord<Until>{"Block::Until", until_fields, sv},
    JsonRecord<DoUntil>{"Block::DoUntil", do_until_fields, sv},
    JsonRecord<Wait>{"Block::Wait", wait_fields, sv},
    JsonRecord<Win>{"Block::Win", {}, sv},
    JsonRecord<Lose>{"Block::Lose", {}, sv},
    JsonRecord<Reveal>{"Block::Reveal", reveal_fields, sv},
    JsonRecord<Camera>{"Block::Camera", camera_fields, sv},
    JsonRecord<Terrain>{"Block::Terrain", terrain_fields, sv},
    JsonRecord<Kill>{"Block::Kill", kill_fields, sv},
    JsonRecord<Trigger>{"Block::Trigger", trigger_fields, sv},
    JsonRecord<Weather>{"Block::Weather", weather_fields, sv},
    JsonRecord<TalentXp>{"Block::TalentXp", talent_xp_fields, sv});

}  // namespace

// The tag selects the record, whose fields then fill the matching alternative of b.b. For the
// statements with a body, the nested lists are read block by block through this overload again.
bool read_json(JsonReader& r, Block& b) { return read_tagged(r, block_form, block_records, b.b); }

void write_json(JsonWriter& w, const Block& b) { write_tagged(w, block_form, block_records, b.b); }

// Uses the same form and records as write_json, so a change to a table reaches both the text and
// the value tree.
JsonValue to_json_value(const Block& b) { return tagged_to_value(block_form, block_records, b.b); }

// Compares exactly, in table order: "Spawn" gives 3, while "spawn" matches nothing.
size_t block_variant(std::string_view name) {
    for (size_t i = 0; i < std::size(block_names); ++i) {
        if (block_names[i] == name) return i;
    }
    // The result for an unknown name is one past the last entry, so callers must test for it
    // before using it as an index.
    return std::size(block_names);
}

// The argument is a vector, so this calls the list overload of read_json, not the one for a single
// Block above.
bool read_block_list(JsonReader& r, std::vector<Block>& out) { return read_json(r, out); }

void write_block_list(JsonWriter& w, const std::vector<Block>& list) { write_json(w, list); }

// The key is taken by value so that it can be moved into the object, while the list is only read
// and stays with the caller.
void block_to_value(JsonValue& object, std::string key, const std::vector<Block>& list) {
    json_set(object, std::move(key), to_json_value(list));
}

}  // namespace bm
