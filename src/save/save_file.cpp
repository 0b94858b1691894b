// save_file: writing and reading the saved-game text, and the calendar names of saves.
#include "save/save_file.h"

#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/json_envelope.h"
#include "base/json_record.h"
#include "base/lang.h"
#include "base/large_pages.h"
#include "base/numeric.h"
#include "base/result.h"
#include "base/store.h"
#include "base/utf8.h"
#include "rules/step_room.h"
#include "save/game_json.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace bm {

namespace {

constexpr JsonField<Cam> cam_fields[] = {
    json_field<&Cam::tx>("tx"),       json_field<&Cam::tz>("tz"),     json_field<&Cam::yaw>("yaw"),
    json_field<&Cam::pitch>("pitch"), json_field<&Cam::zoom>("zoom"),
};
constexpr JsonRecord<Cam> cam_record{"Cam", cam_fields};

// The camera is only read; it is never written.
bool read_camera(JsonReader& r, std::optional<Cam>& cam) {
    if (r.failed) return false;
    if (json_peek(r) == 'n') {
        cam.reset();
        return json_read_null(r);
    }
    return read_record(r, cam.emplace(), cam_record);
}
void write_camera(JsonWriter& w, const std::optional<Cam>&) { json_write_null(w); }

struct SaveIn {
    std::string format;
    uint32_t version = 0;
    Game game;
    std::optional<Cam> camera;
    std::optional<std::string> campaign;
};

bool read_save_game(JsonReader& r, Game& game) { return read_game(r, game); }
void write_save_game(JsonWriter& w, const Game& game) { write_game_json(w, game); }

constexpr JsonField<SaveIn> save_in_fields[] = {
    json_field<&SaveIn::format>("format"),
    json_field<&SaveIn::version>("version"),
    json_field<&SaveIn::game, read_save_game, write_save_game>("game"),
    json_field<&SaveIn::camera, read_camera, write_camera>("camera"),
};
constexpr JsonRecord<SaveIn> save_in_record{"SaveIn", save_in_fields};

// The object form also takes the optional campaign; the array form keeps its four elements.
constexpr JsonField<SaveIn> save_in_object_fields[] = {
    save_in_fields[0], save_in_fields[1], save_in_fields[2], save_in_fields[3],
    // The campaign a mission was played in is read by the campaigns' own code: here it is only
    // checked to be well formed and kept as its text.
    json_field<&SaveIn::campaign, read_json_raw, write_json_raw>(
        "campaign", {.presence = JsonPresence::Optional, .written = JsonWritten::Never}),
};
constexpr JsonRecord<SaveIn> save_in_object_record{"SaveIn", save_in_object_fields, JsonRecordKind::Struct, false};

// A version of this game's saved game that is no whole number (2.0, "2", null ...), as the text
// writes it and where; none when the text names another tag, or its version is an integer (a
// negative one is no save of any version). In the object form and the array form alike.
std::optional<WrittenVersion> version_that_is_none(std::string_view text) {
    const std::optional<JsonEnvelope> envelope = read_json_envelope(text);
    if (!envelope || envelope->form == JsonForm::Other || envelope->format != save_format_tag) return std::nullopt;
    return envelope->no_version;
}

// Units of side 4 belong to nobody when no master and no rival holds that side.
void neutralise_side_four(Game& game) {
    constexpr SideIndex four = 4;
    for (const MasterState& m : game.masters)
        if (m.side == four) return;
    for (const Rival& r : game.rivals)
        if (r.side == four) return;
    for (Ent& e : game.ents)
        if (!e.hero && e.side == four) e.side = neutral_side;
}

// Proleptic Gregorian date of a day count from 1970-01-01.
struct CivilDate {
    int64_t year = 1970;
    unsigned month = 1;
    unsigned day = 1;
};
CivilDate civil_from_days(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const unsigned d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    const unsigned m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    return CivilDate{yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

struct ClockParts {
    CivilDate date;
    unsigned hour = 0;
    unsigned minute = 0;
};

ClockParts clock_parts(CalendarTime now) {
    double exact = static_cast<double>(now.seconds) + static_cast<double>(now.nanos) / 1e9;
    int64_t secs = sat_cast<int64_t>(exact);
    // Floor division, so that times before 1970 fall on the day they belong to.
    int64_t days = secs / 86400;
    int64_t rem = secs % 86400;
    if (rem < 0) {
        rem += 86400;
        days -= 1;
    }
    return ClockParts{civil_from_days(days), static_cast<unsigned>(rem / 3600), static_cast<unsigned>(rem % 3600 / 60)};
}

std::string four_digits(int64_t year) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld", static_cast<long long>(year));
    return buf;
}

std::string two_digits(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02u", v % 100);
    return buf;
}

// Room for the whole text of a usual save, taken once: doubling its way up would copy the text
// and fault in fresh pages several times over in the frame that writes it. Packed tiles take
// about 8 bytes each (a map of all different tiles takes up to 34 and grows the text), a unit
// rarely a kilobyte.
size_t save_text_room(const Game& game) {
    const Map& map = game.map;
    return 65536 + 8 * map.t.size() + (map.explored.size() + map.sky.size()) / 6 + 1024 * game.ents.size();
}

}  // namespace

std::string write_save(const Game& game, std::string_view campaign) {
    JsonWriter w;
    w.out.reserve(save_text_room(game) + campaign.size());
    json_begin_object(w);
    json_key(w, "format");
    json_write_string(w, save_format_tag);
    json_key(w, "version");
    json_write_u64(w, save_version);
    json_key(w, "game");
    write_game_json(w, game);
    if (!campaign.empty()) {
        json_key(w, "campaign");
        json_write_raw(w, campaign);
    }
    json_end_object(w);
    return std::move(w.out);
}

std::string_view save_fault_key(SaveFault fault) {
    switch (fault) {
        case SaveFault::Invalid: return "save.err_invalid";
        case SaveFault::Version: return "save.err_version";
        case SaveFault::NoVersion: return "save.no_version";
    }
    return "save.err_invalid";
}

std::string save_fault_text(const SaveRead& read) {
    if (read.unreadable) return unreadable_text(*read.unreadable);
    if (read.fault == SaveFault::NoVersion)
        return tr_args(save_fault_key(read.fault), {read.version.written, std::to_string(read.version.line),
                                                    std::to_string(read.version.column)});
    std::string text = tr(save_fault_key(read.fault));
    if (read.fault == SaveFault::Invalid && read.json) text += " " + json_fault_text(*read.json, "save.bad_value");
    return text;
}

SaveRead read_save(std::string_view text, const std::atomic<bool>* stop) {
    SaveRead result;
    // A byte-order mark an editor left at the start reads as nothing, whichever way the text came.
    JsonReader r = json_reader(without_byte_order_mark(text));
    r.stop = stop;
    SaveIn in;
    const JsonRecord<SaveIn>& form = json_peek(r) == '{' ? save_in_object_record : save_in_record;
    if (!read_record(r, in, form) || !json_finish(r)) {
        result.detail = json_error_message(r);
        if (r.error == json_stopped_text) return result;
        const std::string_view read_text = without_byte_order_mark(text);
        result.json = json_fault_of(read_text, r);
        if (result.json->kind == JsonFaultKind::Value) {
            if (std::optional<WrittenVersion> version = version_that_is_none(read_text)) {
                result.fault = SaveFault::NoVersion;
                result.version = std::move(*version);
            }
        }
        return result;
    }
    if (in.format != save_format_tag) {
        result.detail = "not a saved game";
        return result;
    }
    if (in.version > save_version) {
        result.fault = SaveFault::Version;
        result.detail = "newer version";
        return result;
    }
    if (stop && stop->load(std::memory_order_relaxed)) {
        result.detail = std::string(json_stopped_text);
        return result;
    }
    neutralise_side_four(in.game);
    Status finished = finish_loaded_game(in.game);
    if (!finished) {
        result.detail = finished.error();
        return result;
    }
    // The room the steps keep for more units is made now, so that the list does not move to a new
    // block in the first step. The list is walked several times a step: a long one is backed with
    // large pages now, while loading, so that the walks do not wait on page translations. Asked for
    // during a step, the pages could take the system milliseconds to gather.
    make_match_room(in.game);
    back_with_large_pages(in.game.ents.data(), in.game.ents.capacity() * sizeof(Ent));
    result.save = LoadedSave{std::move(in.game), in.camera, std::move(in.campaign)};
    return result;
}

SaveRead read_save_bytes(std::string_view bytes, const std::atomic<bool>* stop) {
    // Refused before any JSON is read, and named where the first byte that is no character lies,
    // as a reader of the text would name it.
    if (!is_valid_utf8(bytes)) {
        SaveRead refused;
        refused.detail = "not UTF-8";
        refused.json = utf8_fault_of(bytes);
        return refused;
    }
    if (stop && stop->load(std::memory_order_relaxed))
        return SaveRead{std::nullopt, SaveFault::Invalid, std::string(json_stopped_text)};
    return read_save(bytes, stop);
}

CalendarTime calendar_now() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(since);
    auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - secs);
    return CalendarTime{secs.count(), nanos.count()};
}

std::string export_file_name(CalendarTime now) {
    ClockParts p = clock_parts(now);
    return "bryndlemarch_" + four_digits(p.date.year) + "-" + two_digits(p.date.month) + "-" +
           two_digits(p.date.day) + "_" + two_digits(p.hour) + two_digits(p.minute) + ".bmsave";
}

std::string export_file_name() { return export_file_name(calendar_now()); }

std::string default_save_name(uint32_t wave, CalendarTime now) {
    ClockParts p = clock_parts(now);
    std::string when = four_digits(p.date.year) + "-" + two_digits(p.date.month) + "-" + two_digits(p.date.day) +
                       " " + two_digits(p.hour) + ":" + two_digits(p.minute);
    return tr_args("saves.default_name", {std::to_string(static_cast<uint32_t>(wave + 1)), when});
}

std::string default_save_name(uint32_t wave) { return default_save_name(wave, calendar_now()); }

}  // namespace bm
