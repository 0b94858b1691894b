// bounded_wait: the waits of the window checks on their child processes, each with a bound, so
// that a child that never answers fails its check rather than holding it forever.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace bm::test {

// Seconds since an arbitrary start, on the monotonic clock.
double wall_seconds();

// What a bounded read got: `bytes` read before the writers closed the pipe or the bound passed
// (`timed_out`).
struct BoundedRead {
    size_t bytes = 0;
    bool timed_out = false;
};

// Reads `size` bytes from `fd` (a pipe), or fewer when every writer closes it first, waiting at
// most `seconds` in all.
BoundedRead read_within(int fd, void* buffer, size_t size, double seconds);

// Reads once from `fd` what a writer has written in one go (up to `size` bytes), waiting at most
// `seconds` for it.
BoundedRead read_some_within(int fd, void* buffer, size_t size, double seconds);

// Reads from `fd` until every writer has closed it, at most `seconds` in all; what came is added
// to `text` either way.
BoundedRead read_to_end_within(int fd, std::string& text, double seconds);

// How a child process ended, `seconds` after `since`.
struct ChildEnd {
    bool ended = false;  // by itself, within the bound
    int status = 0;      // the wait status, also of a child ended by force
    double seconds = 0;
};

// Waits until `limit` seconds after `since` (wall_seconds) for the child `pid` to end; one that
// has not by then is killed (SIGKILL) and reaped.
ChildEnd wait_child_end(pid_t pid, double since, double limit);

}  // namespace bm::test
