// json_value: a small JSON value tree, for lobby messages and for tagged unions read in two passes.
#include "base/json_value.h"

#include <algorithm>
#include <utility>

namespace bm {

JsonValue json_null() { return JsonValue{}; }

JsonValue json_bool(bool v) {
    JsonValue j;
    j.type = JsonType::Bool;
    j.boolean = v;
    return j;
}

JsonValue json_u64(uint64_t v) {
    JsonValue j;
    j.type = JsonType::UInt;
    j.u = v;
    return j;
}

// Zero and up go through json_u64, so that equal integers have the same type whichever function
// made them: json_i64(5) is UInt 5. NegInt with i == 0 is therefore not made here and stands for a
// "-0" read from text.
JsonValue json_i64(int64_t v) {
    if (v >= 0) return json_u64(static_cast<uint64_t>(v));
    JsonValue j;
    j.type = JsonType::NegInt;
    j.i = v;
    return j;
}

JsonValue json_f64(double v) {
    JsonValue j;
    j.type = JsonType::Float;
    j.f = v;
    return j;
}

JsonValue json_f32(float v) { return json_f64(static_cast<double>(v)); }

JsonValue json_string(std::string v) {
    JsonValue j;
    j.type = JsonType::String;
    j.text = std::move(v);
    return j;
}

JsonValue json_array(std::vector<JsonValue> items) {
    JsonValue j;
    j.type = JsonType::Array;
    j.items = std::move(items);
    return j;
}

JsonValue json_object() {
    JsonValue j;
    j.type = JsonType::Object;
    return j;
}

// The members must already be in ascending key order, since the place is found by binary search.
// An object filled by json_read_value is in document order and needs json_sort_keys first.
void json_set(JsonValue& object, std::string key, JsonValue value) {
    auto& m = object.members;
    // The first member whose key is not below `key` is either the match or the place to insert:
    // with members a and c, b lands on c and goes in before it.
    auto it = std::lower_bound(m.begin(), m.end(), key,
                               [](const JsonMember& a, const std::string& k) { return a.key < k; });
    if (it != m.end() && it->key == key) {
        it->value = std::move(value);
        return;
    }
    // Inserting moves the later members and may reallocate, so pointers got earlier from json_get
    // are no longer valid.
    m.insert(it, JsonMember{std::move(key), std::move(value)});
}

// A plain scan works in document order too, where a binary search would not. Of repeated keys it
// finds the first, while json_sort_keys keeps the last: {"a":1,"a":2} gives 1 before sorting and 2
// after. The pointer is into the tree itself.
const JsonValue* json_get(const JsonValue& object, std::string_view key) {
    for (const JsonMember& m : object.members) {
        if (m.key == key) return &m.value;
    }
    return nullptr;
}

// Calls itself for nested values and builds them in place. On false, `out` may hold the part read
// so far, so callers must drop it.
bool json_read_value(JsonReader& r, JsonValue& out) {
    if (r.failed) return false;
    // Clears what an earlier use left behind, since the array and object cases append and the null
    // case relies on the type being Null already. A fresh value skips the assignment.
    if (out.type != JsonType::Null || !out.text.empty() || !out.items.empty() ||
        !out.members.empty()) {
        out = JsonValue{};
    }
    int c = json_peek(r);
    switch (c) {
    case -1: return json_fail_peek(r, "EOF while parsing a value");
    case 'n': return json_read_null(r);
    case 't':
    case 'f': {
        // Reuse the reader's checks for the literal.
        const char* start = r.cur;
        // `start` was taken before the skip moves the cursor, so its byte still tells true from
        // false once the literal has been checked.
        if (!json_skip_value(r)) return false;
        out.type = JsonType::Bool;
        out.boolean = *start == 't';
        return true;
    }
    case '"': {
        std::string_view s;
        if (!json_string_view(r, s)) return false;
        out.type = JsonType::String;
        // The bytes are copied, so the tree does not depend on the storage behind the view.
        out.text.assign(s);
        return true;
    }
    case '[': {
        if (!json_enter(r)) return false;
        out.type = JsonType::Array;
        bool first = true;
        for (;;) {
            JsonStep s = json_next_element(r, first);
            if (s == JsonStep::Fault) return false;
            if (s == JsonStep::End) break;
            // The element is added first and then filled through back(). The reference holds
            // because the nested call grows only the element's own vectors.
            out.items.emplace_back();
            if (!json_read_value(r, out.items.back())) return false;
        }
        json_leave(r);
        return true;
    }
    case '{': {
        if (!json_enter(r)) return false;
        out.type = JsonType::Object;
        bool first = true;
        std::string_view key;
        for (;;) {
            JsonStep s = json_next_key(r, first, key);
            if (s == JsonStep::Fault) return false;
            if (s == JsonStep::End) break;
            // The key is copied before the value is read, because the same view is filled again
            // for the next key. No search for repeats is made here; json_sort_keys merges them.
            out.members.push_back(JsonMember{std::string(key), JsonValue{}});
            if (!json_colon(r) || !json_read_value(r, out.members.back().value)) return false;
        }
        json_leave(r);
        return true;
    }
    default: break;
    }
    // What is left must start as a number does, so "+1" and ".5" are refused here before the
    // number reader sees them.
    if (c != '-' && (c < '0' || c > '9')) return json_fail_peek(r, "expected value");
    JsonNumber n;
    if (!json_read_number(r, n)) return false;
    switch (n.kind) {
    case JsonNumberKind::UInt:
        out.type = JsonType::UInt;
        out.u = n.u;
        return true;
    case JsonNumberKind::NegInt:
        out.type = JsonType::NegInt;
        out.i = n.i;
        return true;
    case JsonNumberKind::BigInt:
        out.type = JsonType::BigInt;
        // 18446744073709551616 is one too large for uint64_t; keeping its digits lets
        // json_write_value give back the same number.
        out.text.assign(n.text);
        return true;
    case JsonNumberKind::Float:
        out.type = JsonType::Float;
        return json_number_f64(r, n, out.f);
    }
    return true;
}

void json_sort_keys(JsonValue& v) {
    for (JsonValue& item : v.items) json_sort_keys(item);
    if (v.type != JsonType::Object) return;
    for (JsonMember& m : v.members) json_sort_keys(m.value);
    bool ordered = true;
    // The test is strictly less, so equal neighbours also count as out of order and reach the
    // merge below: a, b, b stops at k = 2. Members already in order cost one pass and no
    // allocation.
    for (size_t k = 1; k < v.members.size() && ordered; ++k) {
        ordered = v.members[k - 1].key < v.members[k].key;
    }
    if (ordered) return;
    // Stable, so that of repeated keys the last one given ends up last and is kept.
    std::stable_sort(v.members.begin(), v.members.end(),
                     [](const JsonMember& a, const JsonMember& b) { return a.key < b.key; });
    // After the sort repeated keys are neighbours, so looking at the last kept member is enough:
    // a:1, b:2, a:3 sorts to a:1, a:3, b:2 and ends as a:3, b:2.
    std::vector<JsonMember> kept;
    kept.reserve(v.members.size());
    for (JsonMember& m : v.members) {
        if (!kept.empty() && kept.back().key == m.key) {
            kept.back().value = std::move(m.value);
        } else {
            kept.push_back(std::move(m));
        }
    }
    v.members = std::move(kept);
}

Result<JsonValue> json_parse_value(std::string_view text) {
    JsonReader r = json_reader(text);
    JsonValue v;
    // json_finish runs only after a successful read, and the message is taken from the reader in
    // either case.
    if (!json_read_value(r, v) || !json_finish(r)) return Error{json_error_message(r)};
    json_sort_keys(v);
    return v;
}

void json_write_value(JsonWriter& w, const JsonValue& v) {
    switch (v.type) {
    case JsonType::Null: json_write_null(w); return;
    case JsonType::Bool: json_write_bool(w, v.boolean); return;
    case JsonType::UInt: json_write_u64(w, v.u); return;
    case JsonType::NegInt:
        // "-0" stays "-0", so that a float field still reads a negative zero.
        if (v.i == 0) return json_write_raw(w, "-0");
        json_write_i64(w, v.i);
        return;
    // The digits go out raw, without the quotes json_write_string would add, so the value stays a
    // number.
    case JsonType::BigInt: json_write_raw(w, v.text); return;
    // A NaN or infinite value is written as null and so reads back as Null, not Float.
    case JsonType::Float: json_write_f64(w, v.f); return;
    case JsonType::String: json_write_string(w, v.text); return;
    case JsonType::Array:
        json_begin_array(w);
        for (const JsonValue& item : v.items) json_write_value(w, item);
        json_end_array(w);
        return;
    case JsonType::Object:
        json_begin_object(w);
        for (const JsonMember& m : v.members) {
            json_key(w, m.key);
            json_write_value(w, m.value);
        }
        json_end_object(w);
        return;
    }
}

std::string json_value_text(const JsonValue& v, JsonLayout layout) {
    JsonWriter w = json_writer(layout);
    json_write_value(w, v);
    // `w.out` is a member, not a local variable, so without the move the whole text would be
    // copied.
    return std::move(w.out);
}

std::string json_describe_value(const JsonValue& v) {
    switch (v.type) {
    case JsonType::Null: return "null";
    case JsonType::Bool: return v.boolean ? "boolean `true`" : "boolean `false`";
    case JsonType::UInt: return "integer `" + std::to_string(v.u) + "`";
    // A "-0" is described as integer `0`: i is zero and the sign is not shown.
    case JsonType::NegInt: return "integer `" + std::to_string(v.i) + "`";
    case JsonType::BigInt: return "integer `" + v.text + "`";
    case JsonType::Float: return json_describe_float(v.f);
    case JsonType::String: return json_describe_string(v.text);
    case JsonType::Array: return "sequence";
    case JsonType::Object: return "map";
    }
    return "null";
}

}  // namespace bm
