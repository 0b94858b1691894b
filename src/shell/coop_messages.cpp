// coop_messages: the texts of a co-operative match's turns, written and read through one table.
#include "shell/coop_messages.h"

#include "model/defences.h"
#include "model/unit_kinds.h"
#include "model/world_records.h"
#include "rules/hash.h"

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

namespace bm {

namespace {

// How an act's payload sits in its object.
enum class Shape : uint8_t {
    Rect,       // x0, x1, y0, y1
    RoomRect,   // r: {x0, x1, y0, y1}, plus the argument
    Tile,       // x, y integers, plus the argument when it has a key
    Point,      // x, y floats, plus the argument when it has a key
    Unit,       // ent
    Attack,     // ent or null, x, y floats
    Plain,      // no payload: written as the bare name
    Amount,     // amount, plus the argument ("to")
    ArgOnly,    // the argument alone
};

// How the argument byte is written: not at all, as a number below `limit`, as a seat's side, or
// by the name of the entry of a table.
enum class ArgForm : uint8_t { None, Number, Seat, Name };

// One row serves both directions: payload_value writes by it, and read_payload and read_argument
// read by it. A changed key, shape or limit therefore changes what is sent and what is accepted at
// once.
struct ActForm {
    std::string_view name;
    Shape shape;
    ArgForm arg_form = ArgForm::None;
    std::string_view arg_key = {};
    uint8_t limit = 0;                             // entries of the argument's table
    std::string_view (*entry_name)(uint8_t) = nullptr;  // for ArgForm::Name
};

// These three turn a table index into its name behind one common signature, so a row can hold a
// plain function pointer. They are called with indexes below the row's limit only.
std::string_view tower_entry(uint8_t i) { return tower_kind_name(static_cast<TowerKind>(i)); }
std::string_view trap_entry(uint8_t i) { return trap_kind_name(static_cast<TrapKind>(i)); }
std::string_view spell_entry(uint8_t i) { return spell_name(static_cast<Spell>(i)); }

// Siege engines: the ram and the catapult.
constexpr uint8_t siege_kind_count = 2;
// Talent trees.
constexpr uint8_t talent_branch_count = 4;

// A row's position is the numeric value of its CommandTag: act_value indexes with the tag and
// read_act casts the position back. The rows must stay in the order of the enum, or acts would be
// written and read under the wrong names.
const std::array<ActForm, command_tag_count> act_forms = {{
    {"Dig", Shape::Rect},
    {"Room", Shape::RoomRect, ArgForm::Number, "room", room_kind_count},
    {"Sell", Shape::Rect},
    {"Bridge", Shape::Rect},
    {"Steel", Shape::Rect},
    {"Siege", Shape::Tile, ArgForm::Number, "which", siege_kind_count},
    {"Wall", Shape::Rect},
    {"Drawbridge", Shape::Rect},
    {"Tower", Shape::Tile, ArgForm::Name, "kind", tower_kind_count, tower_entry},
    {"Trap", Shape::Tile, ArgForm::Name, "kind", trap_kind_count, trap_entry},
    {"Cast", Shape::Point, ArgForm::Name, "spell", spell_count, spell_entry},
    {"Lightning", Shape::Point},
    {"Heal", Shape::Point},
    {"Summon", Shape::Point},
    {"Flag", Shape::Tile},
    {"Pickup", Shape::Unit},
    {"Drop", Shape::Point},
    {"Slap", Shape::Unit},
    {"Attack", Shape::Attack},
    {"Guard", Shape::Tile},
    {"CancelOrders", Shape::Plain},
    {"Unmark", Shape::Point},
    {"SendGold", Shape::Amount, ArgForm::Seat, "to"},
    {"Talent", Shape::ArgOnly, ArgForm::Number, "branch", talent_branch_count},
}};

// ---- writing ---------------------------------------------------------------------------------

JsonValue float_value(uint32_t bits) { return json_f32(std::bit_cast<float>(bits)); }
// The act's words are raw 32-bit patterns, so the sign comes back by reinterpreting the bits:
// 0xFFFFFFFF is written as -1.
JsonValue int_value(uint32_t bits) { return json_i64(std::bit_cast<int32_t>(bits)); }

// Builds the object in two steps, first the fields of the shape and then the argument beside them,
// so a Tower act has x, y and kind on one level.
JsonValue payload_value(const ActForm& form, const CommandAct& act) {
    JsonValue v = json_object();
    switch (form.shape) {
        // The rectangle becomes the whole payload here, while RoomRect puts it under "r" and so
        // leaves the outer object free for the argument.
        case Shape::Rect: v = write_rect_value(act_rect(act)); break;
        case Shape::RoomRect: json_set(v, "r", write_rect_value(act_rect(act))); break;
        case Shape::Tile:
            json_set(v, "x", int_value(act.words[0]));
            json_set(v, "y", int_value(act.words[1]));
            break;
        case Shape::Point:
        case Shape::Attack:
            json_set(v, "x", float_value(act.words[0]));
            json_set(v, "y", float_value(act.words[1]));
            if (form.shape == Shape::Attack) {
                const std::optional<uint32_t> unit = act_attack_unit(act);
                // An attack without a unit writes null rather than leaving the key out, because
                // read_payload refuses an attack with no "ent" at all.
                json_set(v, "ent", unit ? json_u64(*unit) : json_null());
            }
            break;
        case Shape::Unit: json_set(v, "ent", json_u64(act_unit(act))); break;
        case Shape::Amount: json_set(v, "amount", json_u64(act_amount(act))); break;
        case Shape::Plain:
        case Shape::ArgOnly: break;
    }
    switch (form.arg_form) {
        case ArgForm::None: break;
        case ArgForm::Number:
        case ArgForm::Seat: json_set(v, std::string(form.arg_key), json_u64(act.arg)); break;
        case ArgForm::Name:
            // A local act never carries a kind outside its table; its number keeps it readable.
            json_set(v, std::string(form.arg_key),
                     act.arg < form.limit ? json_string(std::string(form.entry_name(act.arg))) : json_u64(act.arg));
            break;
    }
    return v;
}

JsonValue act_value(const CommandAct& act) {
    const size_t tag = static_cast<size_t>(act.tag);
    // A tag outside the table gives null, which is neither a string nor an object, so read_act
    // answers Malformed for it.
    if (tag >= act_forms.size()) return json_null();
    const ActForm& form = act_forms[tag];
    if (form.shape == Shape::Plain) return json_string(std::string(form.name));
    JsonValue v = json_object();
    // Acts with a payload are an object with the act's name as its single key, for example
    // {"Flag":{"x":3,"y":4}}; read_act relies on there being exactly one.
    json_set(v, std::string(form.name), payload_value(form, act));
    return v;
}

JsonValue command_list_value(const std::vector<Command>& commands) {
    JsonValue list = json_array();
    list.items.reserve(commands.size());
    for (const Command& c : commands) list.items.push_back(command_value(c));
    return list;
}

// ---- reading ---------------------------------------------------------------------------------

// A malformed message stops the reading; an act outside its tables only drops its command.
enum class ActRead : uint8_t { Kept, Dropped, Malformed };

// Integers come from the parser as two types, UInt and NegInt. A UInt above the signed maximum is
// refused because it would not fit the result, and a Float is refused even when its value is
// whole.
std::optional<int64_t> integer_of(const JsonValue* v) {
    if (!v) return std::nullopt;
    if (v->type == JsonType::UInt && v->u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return static_cast<int64_t>(v->u);
    if (v->type == JsonType::NegInt) return v->i;
    return std::nullopt;
}

std::optional<uint32_t> i32_bits(const JsonValue* v) {
    const std::optional<int64_t> n = integer_of(v);
    // The range is checked before narrowing, so 2147483648 is refused instead of wrapping to a
    // negative number. An accepted -1 becomes 0xFFFFFFFF, which int_value turns back into -1.
    if (!n || *n < std::numeric_limits<int32_t>::min() || *n > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return std::bit_cast<uint32_t>(static_cast<int32_t>(*n));
}

// The maximum is inclusive: with 255, the value 255 passes and 256 does not. Negative numbers have
// another type and fail the type check.
std::optional<uint64_t> unsigned_of(const JsonValue* v, uint64_t max) {
    if (!v || v->type != JsonType::UInt || v->u > max) return std::nullopt;
    return v->u;
}

// A float of the message: a number narrowed to single precision; null stands for a value that
// was not finite.
std::optional<uint32_t> f32_bits(const JsonValue* v) {
    if (!v) return std::nullopt;
    switch (v->type) {
        // Every null gives the same quiet NaN pattern, so the result does not depend on which
        // value the sender had.
        case JsonType::Null: return std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN());
        case JsonType::Float: return std::bit_cast<uint32_t>(static_cast<float>(v->f));
        // A whole number may arrive as an integer, so both integer types are accepted for a float:
        // 3 gives the same bits as 3.0.
        case JsonType::UInt: return std::bit_cast<uint32_t>(static_cast<float>(v->u));
        case JsonType::NegInt: return std::bit_cast<uint32_t>(static_cast<float>(v->i));
        default: return std::nullopt;
    }
}

bool read_rect(const JsonValue* v, CommandAct& act) {
    if (!v || v->type != JsonType::Object) return false;
    // This is also the order of the act's words: x0 goes to words[0], y0 to words[1], x1 to
    // words[2] and y1 to words[3].
    const char* keys[4] = {"x0", "y0", "x1", "y1"};
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<uint32_t> w = i32_bits(json_get(*v, keys[i]));
        // The words before this one may already be filled, so after a false the act must not be
        // used; read_act reports it as Malformed and the command is given up.
        if (!w) return false;
        act.words[i] = *w;
    }
    return true;
}

// The number reader is passed in because tiles need whole numbers and points take floats, while
// keys and target words are the same. Both values are read before either is stored.
bool read_pair(const JsonValue& v, CommandAct& act, std::optional<uint32_t> (*read)(const JsonValue*)) {
    const std::optional<uint32_t> x = read(json_get(v, "x"));
    const std::optional<uint32_t> y = read(json_get(v, "y"));
    if (!x || !y) return false;
    act.words[0] = *x;
    act.words[1] = *y;
    return true;
}

// Expects an act fresh from the reset in read_act, since it sets only the fields its shape has and
// leaves the others at their defaults.
bool read_payload(const ActForm& form, const JsonValue& v, CommandAct& act) {
    switch (form.shape) {
        case Shape::Rect: return read_rect(&v, act);
        case Shape::RoomRect: return read_rect(json_get(v, "r"), act);
        case Shape::Tile: return read_pair(v, act, i32_bits);
        case Shape::Point: return read_pair(v, act, f32_bits);
        case Shape::Attack: {
            if (!read_pair(v, act, f32_bits)) return false;
            const JsonValue* ent = json_get(v, "ent");
            // A missing "ent" is malformed, while an explicit null is a valid attack on a place,
            // for which has_unit keeps its default.
            if (!ent) return false;
            if (ent->type == JsonType::Null) return true;
            const std::optional<uint64_t> id = unsigned_of(ent, std::numeric_limits<uint32_t>::max());
            if (!id) return false;
            // The flag tells an attack with a unit from one without; the id goes to words[2],
            // behind the two coordinates.
            act.has_unit = 1;
            act.words[2] = static_cast<uint32_t>(*id);
            return true;
        }
        case Shape::Unit:
        case Shape::Amount: {
            const std::optional<uint64_t> n =
                unsigned_of(json_get(v, form.shape == Shape::Unit ? "ent" : "amount"), std::numeric_limits<uint32_t>::max());
            if (!n) return false;
            // Unit id and amount share the first word, and the limit given to unsigned_of
            // guarantees that the value fits in it.
            act.words[0] = static_cast<uint32_t>(*n);
            return true;
        }
        case Shape::Plain:
        // An ArgOnly act has nothing to read here; its content is left to read_argument, which
        // runs next.
        case Shape::ArgOnly: return true;
    }
    return false;
}

// Separates two kinds of failure: an argument that is absent or of the wrong type is Malformed,
// while a well-formed one that this table does not have is only Dropped.
ActRead read_argument(const ActForm& form, const JsonValue& v, CommandAct& act) {
    if (form.arg_form == ArgForm::None) return ActRead::Kept;
    const JsonValue* a = json_get(v, form.arg_key);
    if (!a) return ActRead::Malformed;
    if (form.arg_form == ArgForm::Name) {
        if (a->type == JsonType::String) {
            // The name is compared exactly, and the index of the match becomes the argument, the
            // same number that payload_value turned into the name.
            for (uint8_t i = 0; i < form.limit; ++i) {
                if (form.entry_name(i) == a->text) {
                    act.arg = i;
                    return ActRead::Kept;
                }
            }
            return ActRead::Dropped;
        }
        // A kind by number is outside the table at any value.
        return integer_of(a) ? ActRead::Dropped : ActRead::Malformed;
    }
    const std::optional<int64_t> n = integer_of(a);
    if (!n) return ActRead::Malformed;
    // For Siege, with a limit of 2, the values 0 and 1 are kept and 2 or -1 drop the command. A
    // seat is checked against the seat sides instead, because these are not a continuous range.
    const bool in_table = form.arg_form == ArgForm::Seat ? *n >= 0 && is_seat_side(static_cast<uint64_t>(*n))
                                                         : *n >= 0 && *n < form.limit;
    if (!in_table) return ActRead::Dropped;
    // The cast cannot lose anything: the value is either below an 8-bit limit or one of the seat
    // sides, the highest of which is 4.
    act.arg = static_cast<uint8_t>(*n);
    return ActRead::Kept;
}

ActRead read_act(const JsonValue& v, CommandAct& act) {
    // The reset gives the fields that the shape does not set their defaults, whatever the caller's
    // act held before.
    act = CommandAct{};
    const JsonValue* payload = nullptr;
    std::string_view name;
    if (v.type == JsonType::String) {
        name = v.text;
    } else if (v.type == JsonType::Object && v.members.size() == 1) {
        name = v.members[0].key;
        payload = &v.members[0].value;
    } else {
        return ActRead::Malformed;
    }
    for (size_t tag = 0; tag < act_forms.size(); ++tag) {
        const ActForm& form = act_forms[tag];
        if (form.name != name) continue;
        act.tag = static_cast<CommandTag>(tag);
        // A plain act has to be the bare name; the same name with a payload is malformed, and so
        // is a bare name for any other shape.
        if (form.shape == Shape::Plain) return payload ? ActRead::Malformed : ActRead::Kept;
        if (!payload || payload->type != JsonType::Object || !read_payload(form, *payload, act))
            return ActRead::Malformed;
        // The argument comes last, so a broken payload makes the act Malformed even if its
        // argument alone would only have dropped it.
        return read_argument(form, *payload, act);
    }
    // A name that no row has ends here as Malformed, which is stricter than an unknown tower, trap
    // or spell name inside a known act.
    return ActRead::Malformed;
}

Error malformed(std::string_view what) { return Error{"malformed " + std::string(what)}; }

Result<JsonValue> parse_bounded(std::string_view text) {
    // The length is checked before parsing, so a text over the limit costs no parsing work.
    if (text.size() > peer_message_limit)
        return Error{"message of " + std::to_string(text.size()) + " bytes is over the limit"};
    Result<JsonValue> v = json_parse_value(text);
    if (!v) return v.take_error();
    if (v->type != JsonType::Object) return malformed("message");
    return v;
}

// Returns an empty view when the tag is missing or not a string. Otherwise the view points into
// the message, which must outlive it.
std::string_view tag_of(const JsonValue& message) {
    const JsonValue* t = json_get(message, "t");
    return t && t->type == JsonType::String ? std::string_view(t->text) : std::string_view();
}

Result<PeerMessage> read_turn(const JsonValue& message) {
    PeerTurn turn;
    const std::optional<uint64_t> n = unsigned_of(json_get(message, "turn"), std::numeric_limits<uint32_t>::max());
    const JsonValue* participants = json_get(message, "participants");
    const JsonValue* batches = json_get(message, "batches");
    if (!n || !participants || participants->type != JsonType::Array || !batches || batches->type != JsonType::Array)
        return malformed("turn");
    turn.turn = static_cast<uint32_t>(*n);
    // Counts what was left out without failing the turn: participants that are not seat sides, and
    // the commands dropped from every batch.
    size_t dropped = 0;
    for (const JsonValue& p : participants->items) {
        const std::optional<int64_t> side = integer_of(&p);
        if (!side) return malformed("turn participants");
        // A whole number that is no seat side, such as 1 or -1, is skipped and counted, while an
        // entry that is not an integer refuses the whole turn.
        if (*side >= 0 && is_seat_side(static_cast<uint64_t>(*side)))
            turn.participants.push_back(static_cast<SideIndex>(*side));
        else
            ++dropped;
    }
    for (const JsonValue& batch : batches->items) {
        if (batch.type != JsonType::Object) return malformed("turn batch");
        const std::optional<uint64_t> seat = unsigned_of(json_get(batch, "seat"), 255);
        const JsonValue* list = json_get(batch, "cmds");
        if (!seat || !list) return malformed("turn batch");
        // The batch's seat is handed down, so a command inside it that names another side is
        // dropped instead of running for that side.
        Result<ReadCommands> read = read_command_list(*list, static_cast<SideIndex>(*seat));
        if (!read) return read.take_error();
        dropped += read->dropped;
        // The batches are joined into one list in message order, and each batch keeps its own
        // order; only the side in each command still tells them apart.
        for (Command& c : read->commands) turn.commands.push_back(c);
    }
    return PeerMessage{std::move(turn), dropped};
}

Result<PeerMessage> read_sum(const JsonValue& message) {
    const std::optional<uint64_t> n = unsigned_of(json_get(message, "turn"), std::numeric_limits<uint32_t>::max());
    // The sum may use all 64 bits, so it is read as unsigned; integer_of would refuse its upper
    // half.
    const std::optional<uint64_t> sum = unsigned_of(json_get(message, "sum"), std::numeric_limits<uint64_t>::max());
    if (!n || !sum) return malformed("sum");
    return PeerMessage{PeerCheck{static_cast<uint32_t>(*n), *sum}, 0};
}

}  // namespace

// Side 1 and everything above 4 are no seats. Both the participants of a turn and the Seat
// argument of an act are tested here.
bool is_seat_side(uint64_t side) { return side == 0 || side == 2 || side == 3 || side == 4; }

JsonValue command_value(const Command& command) {
    JsonValue v = json_object();
    json_set(v, "act", act_value(command.act));
    json_set(v, "seq", json_i64(command.seq));
    json_set(v, "side", json_u64(command.side));
    return v;
}

std::string write_cmds_message(const std::vector<Command>& commands) {
    JsonValue v = json_object();
    json_set(v, "cmds", command_list_value(commands));
    // The tag repeats the name of the list's key; read_cmds_message looks at the tag first and
    // then fetches the list.
    json_set(v, "t", json_string("cmds"));
    return json_value_text(v);
}

std::string write_sum_message(uint32_t turn, uint64_t sum) {
    JsonValue v = json_object();
    json_set(v, "sum", json_u64(sum));
    json_set(v, "t", json_string("sum"));
    json_set(v, "turn", json_u64(turn));
    return json_value_text(v);
}

std::string write_turn_message(uint32_t turn, const std::vector<SideIndex>& participants,
                               const std::vector<SeatCommands>& batches) {
    JsonValue list = json_array();
    // The commands stay grouped by seat on the wire, because read_turn needs the seat of each
    // group to check the sides in it.
    for (const SeatCommands& b : batches) {
        JsonValue batch = json_object();
        json_set(batch, "cmds", command_list_value(b.commands));
        json_set(batch, "seat", json_u64(b.seat));
        list.items.push_back(std::move(batch));
    }
    JsonValue sides = json_array();
    for (SideIndex s : participants) sides.items.push_back(json_u64(s));
    JsonValue v = json_object();
    json_set(v, "batches", std::move(list));
    json_set(v, "participants", std::move(sides));
    json_set(v, "t", json_string("turn"));
    json_set(v, "turn", json_u64(turn));
    return json_value_text(v);
}

// Reads all or nothing as far as form goes: one malformed command refuses the entire list, while
// dropped ones are counted and the rest keep their order. Without a seat, commands of any side are
// taken.
Result<ReadCommands> read_command_list(const JsonValue& list, std::optional<SideIndex> seat) {
    if (list.type != JsonType::Array) return malformed("command list");
    ReadCommands out;
    out.commands.reserve(list.items.size());
    for (const JsonValue& e : list.items) {
        if (e.type != JsonType::Object) return malformed("command");
        const JsonValue* act = json_get(e, "act");
        const std::optional<int64_t> seq = integer_of(json_get(e, "seq"));
        const std::optional<uint64_t> side = unsigned_of(json_get(e, "side"), 255);
        // The sequence number is stored in 32 signed bits, so a value outside that range is
        // refused here before the cast below could change it.
        if (!act || !seq || *seq < std::numeric_limits<int32_t>::min() || *seq > std::numeric_limits<int32_t>::max() ||
            !side)
            return malformed("command");
        Command c;
        c.seq = static_cast<int32_t>(*seq);
        c.side = static_cast<SideIndex>(*side);
        switch (read_act(*act, c.act)) {
            case ActRead::Malformed: return malformed("command");
            // Inside the switch this continue moves the loop on to the next command, so a dropped
            // act is never added to the list.
            case ActRead::Dropped: ++out.dropped; continue;
            case ActRead::Kept: break;
        }
        // Tested after the act has been read, so a malformed act refuses the list even when its
        // side would have dropped the command anyway.
        if (seat && c.side != *seat) {
            ++out.dropped;
            continue;
        }
        out.commands.push_back(c);
    }
    return out;
}

Result<ReadCommands> read_cmds_message(std::string_view text, SideIndex seat) {
    Result<JsonValue> v = parse_bounded(text);
    if (!v) return v.take_error();
    // A message with another tag or with none is refused here, even if it happens to hold a "cmds"
    // list.
    if (tag_of(*v) != "cmds") return malformed("cmds");
    const JsonValue* list = json_get(*v, "cmds");
    if (!list) return malformed("cmds");
    return read_command_list(*list, seat);
}

Result<PeerMessage> read_peer_message(std::string_view text) {
    Result<JsonValue> v = parse_bounded(text);
    if (!v) return v.take_error();
    const std::string_view tag = tag_of(*v);
    if (tag == "turn") return read_turn(*v);
    if (tag == "sum") return read_sum(*v);
    // The tag is cut to 32 characters, so the error stays short however long a tag was sent. A
    // message without a tag ends here too, with empty quotes.
    return Error{"unknown message tag \"" + std::string(tag.substr(0, 32)) + "\""};
}

}  // namespace bm
