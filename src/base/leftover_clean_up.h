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

// Touches only a file the writer could have made for the user who runs the game: a regular file
// with one name (a hard link is not the writer's), owned by that user, never through a link,
// named as the writer names a temporary (is_writer_temporary_name). Removes the leftovers of
// interrupted writes in the store and saves folders: such files named as is_temporary_name says,
// and not marked as a kept text. Each kept text (marked in these folders with a file's name, or
// recorded with a whole path beside the file it was swapped out of, or in these folders) is moved
// to a name of its own in the first of kept_text_places that takes one and is then no longer
// recorded; one that no place takes stays as it is, still marked. A record line is judged by
// where its file really is (every link on the way resolved), and each kept text is told once,
// however many lines or spellings of the data folder name it. A mark that is no whole file's name
// or a record line that names anything else is passed by, and its file left where and as it is.
LeftoverCleanUp remove_leftover_temporaries();

}  // namespace bm
