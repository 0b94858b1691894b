// save_file: the saved-game text around a Game document, its reading, and the names offered
// for saved games.
#pragma once

#include "base/capped_read.h"
#include "base/json_envelope.h"
#include "base/json_fault.h"
#include "base/result.h"
#include "base/store.h"
#include "model/camera.h"
#include "model/game.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bm {

inline constexpr std::string_view save_format_tag = "bryndlemarch-save";
inline constexpr uint32_t save_version = 2;

// {"format":"bryndlemarch-save","version":2,"game":{...}}, compact, never a camera. Empty when
// the Game cannot be written. A mission of a campaign run adds "campaign" after the game, with
// `campaign` as its value (compact JSON text the campaigns' code made); older readers skip it.
std::string write_save(const Game& game, std::string_view campaign = {});

enum class SaveFault : uint8_t {
    Invalid,    // "save.err_invalid": unreadable, refused by the check, or a foreign tag
    Version,    // "save.err_version": written by a newer version
    NoVersion,  // "save.no_version": this game's tag, but a version that is no whole number (2.0, "2")
};

// The message key a fault is shown with.
std::string_view save_fault_key(SaveFault fault);

struct LoadedSave {
    Game game;
    std::optional<Cam> camera;
    // The text of the "campaign" value when the save has one, well formed but not yet read.
    std::optional<std::string> campaign;
};

// Reads a whole saved-game text and finishes the match in it (the neutral side, the check, the
// map size of this thread, the old portal, the room counts). On a fault nothing was changed.
struct SaveRead {
    std::optional<LoadedSave> save;
    SaveFault fault = SaveFault::Invalid;
    std::string detail;  // the reader's own text, for tests and logs; never shown to the player
    std::optional<FileUnreadable> unreadable;  // the file could not be read at all, and why
    // Why the text did not read, told apart for the player: empty, no JSON text, or a value the
    // saved game does not take there; none for a text that read but was refused after.
    std::optional<JsonFault> json;
    WrittenVersion version;  // NoVersion: the version as the text writes it, and where
};

// What the player is told of a read that gave no save, in the current language: why the file
// could not be read, else the fault's message, followed (for an invalid text) by what the reader
// found and where, or naming the version that is no version number.
std::string save_fault_text(const SaveRead& read);
// `stop`, when given, is looked at between the reader's items and stages: once it is set (by
// another thread) the read ends early with no save.
SaveRead read_save(std::string_view text, const std::atomic<bool>* stop = nullptr);
// The bytes of a file as read_save reads a text; bytes that are not UTF-8 are no saved game,
// whatever a lenient reader would make of them. Any thread may call it.
SaveRead read_save_bytes(std::string_view bytes, const std::atomic<bool>* stop = nullptr);

// ---- names ------------------------------------------------------------------------------------

// A reading of the calendar clock: seconds and nanoseconds since 1970-01-01 00:00:00 UTC.
struct CalendarTime {
    int64_t seconds = 0;
    int64_t nanos = 0;
};
CalendarTime calendar_now();

// "bryndlemarch_2026-03-05_0708.bmsave" at 07:08:59 UTC on 5 March 2026.
std::string export_file_name(CalendarTime now);
std::string export_file_name();
// "Wave 5 - 2026-03-05 07:08" for wave 4, in the current language.
std::string default_save_name(uint32_t wave, CalendarTime now);
std::string default_save_name(uint32_t wave);

}  // namespace bm
