// bounded_wait: reads from a child's pipe and waits for its end, each within a bound.
#include "bounded_wait.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace bm::test {

namespace {

// Waits until `fd` can be read (or its writers are gone) or `deadline` has passed; false when the
// deadline came first.
bool wait_readable(int fd, double deadline) {
    for (;;) {
        const double left = deadline - wall_seconds();
        if (left <= 0) return false;
        pollfd watched{fd, POLLIN, 0};
        const int ms = static_cast<int>(std::min(std::ceil(left * 1000.0), 1000.0));
        const int got = poll(&watched, 1, ms);
        if (got > 0) return true;
        if (got < 0 && errno != EINTR) return true;  // the read that follows tells what is wrong
    }
}

}  // namespace

double wall_seconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

BoundedRead read_within(int fd, void* buffer, size_t size, double seconds) {
    const double deadline = wall_seconds() + seconds;
    BoundedRead got;
    char* into = static_cast<char*>(buffer);
    while (got.bytes < size) {
        if (!wait_readable(fd, deadline)) {
            got.timed_out = true;
            break;
        }
        const ssize_t n = read(fd, into + got.bytes, size - got.bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got.bytes += static_cast<size_t>(n);
    }
    return got;
}

BoundedRead read_some_within(int fd, void* buffer, size_t size, double seconds) {
    const double deadline = wall_seconds() + seconds;
    BoundedRead got;
    for (;;) {
        if (!wait_readable(fd, deadline)) {
            got.timed_out = true;
            return got;
        }
        const ssize_t n = read(fd, buffer, size);
        if (n < 0 && errno == EINTR) continue;
        if (n > 0) got.bytes = static_cast<size_t>(n);
        return got;
    }
}

BoundedRead read_to_end_within(int fd, std::string& text, double seconds) {
    const double deadline = wall_seconds() + seconds;
    BoundedRead got;
    char buffer[4096];
    for (;;) {
        if (!wait_readable(fd, deadline)) {
            got.timed_out = true;
            break;
        }
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        got.bytes += static_cast<size_t>(n);
    }
    return got;
}

ChildEnd wait_child_end(pid_t pid, double since, double limit) {
    ChildEnd end;
    pid_t done = 0;
    while ((done = waitpid(pid, &end.status, WNOHANG)) == 0 && wall_seconds() - since < limit) usleep(2000);
    end.seconds = wall_seconds() - since;
    end.ended = done == pid;
    if (done == 0) {
        // SIGKILL cannot be caught or held: the wait after it ends.
        kill(pid, SIGKILL);
        while (waitpid(pid, &end.status, 0) < 0 && errno == EINTR) {
        }
    }
    return end;
}

}  // namespace bm::test
