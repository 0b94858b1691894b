// leftover_clean_up: the start-up's clean-up of the store and saves folders: the temporary files
// of writes a crash or a kill cut short go, and another program's text a save kept aside under a
// temporary's name is given a name of its own.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace bm {

// A kept text the start-up found under a temporary's name: where it was, and where it is now (a
// name of its own, when a place took one at this start, else still `was`).
struct KeptText {
    std::filesystem::path was;
    std::filesystem::path path;
    bool operator==(const KeptText&) const = default;
};

// What the start-up clean-up did: the leftovers it removed, and the kept texts it found.
struct LeftoverCleanUp {
    size_t removed = 0;
    std::vector<KeptText> kept;
};

// Removes the leftover temporary files of interrupted writes in the store and saves folders: files
// named as is_temporary_name says, regular and with no other name (a hard link is not the
// writer's), never through a link, and not marked as a kept text; nothing else. Each kept text
// (marked, in these folders, or recorded, wherever it is) is moved to a name of its own in the
// first place that takes one (beside it, in the saves folder, in the store folder) and is then
// no longer recorded; one that no place takes stays as it is, still marked.
LeftoverCleanUp remove_leftover_temporaries();

}  // namespace bm
