// scoped_umask: the process's file-creation mask set for a part of a test and put back after.
#pragma once

#include <sys/stat.h>

namespace bm::test {

// The mask is the whole process's: set it only while no other thread of the test makes files but
// the writes the test waits for before this ends.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(saved_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t saved_;
};

}  // namespace bm::test
