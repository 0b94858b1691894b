// file_writes: the process's writes into files of one folder, and its renames into it, counted by
// the thread that made them: the window checks' way to see which thread touches the disk.
#pragma once

#include <cstdint>
#include <string>

namespace bm {

struct FileWrites {
    uint64_t writes = 0;   // write calls on files in the folder
    uint64_t bytes = 0;    // bytes they were given
    uint64_t renames = 0;  // renames onto a path in the folder
};

struct FileWritesByThread {
    FileWrites main;  // the thread that began the counting
    FileWrites other;
};

// Counts from now on what goes into `folder` (a path as the kernel names it, no trailing slash),
// taking the calling thread as the main one.
void begin_counting_file_writes(const std::string& folder);
// Stops counting and returns what was counted.
FileWritesByThread end_counting_file_writes();

}  // namespace bm
