// replace_watch: a test's look at a player's file being written again, step by step, on the
// writer's thread: the new file between the steps, and a change made to the old file by "another
// program" just before the new one takes its place.
#pragma once

#include <filesystem>
#include <functional>
#include <utility>

#include "base/save_writer.h"
#include "base/store.h"
#include "base/temporary_file.h"

namespace bm::test {

// Watches every replacing write from its making to its end; the writes queued meanwhile are
// finished before the watch goes.
class ScopedReplaceWatch {
public:
    explicit ScopedReplaceWatch(ReplaceWatch watch) : watch_(std::move(watch)) { watch_replacing(&watch_); }
    ~ScopedReplaceWatch() {
        wait_for_writes(process_writer());
        watch_replacing(nullptr);
    }
    ScopedReplaceWatch(const ScopedReplaceWatch&) = delete;
    ScopedReplaceWatch& operator=(const ScopedReplaceWatch&) = delete;

private:
    ReplaceWatch watch_;
};

}  // namespace bm::test
