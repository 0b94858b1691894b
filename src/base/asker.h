// asker: who asked for an answer that comes back after a wait (a pick in the file dialog, a file
// read off the frame's thread), so that the answer reaches only them.
#pragma once

#include <cstdint>

namespace bm {

// The kind of place the player asked from; the shell tells them apart further by the visit.
enum class AskPlace : uint8_t { Nowhere, Editor, Menu, Match };

// The place and which visit of it. An answer is applied only while the player is still on that
// visit of that place; otherwise it is dropped without a word. Visits count from 1, so the
// default asker (nobody asked) is never where the player is.
struct Asker {
    AskPlace place = AskPlace::Nowhere;
    uint64_t visit = 0;
    bool operator==(const Asker&) const = default;
};

// What a file is asked for: the dialog's title and first filter follow it, and its answer is
// read as one.
enum class FileKind : uint8_t { SavedGame, Campaign };

}  // namespace bm
