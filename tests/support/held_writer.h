// held_writer: the store writing on the writer's thread as in the running game, and a writer held
// back so that the writes queued meanwhile finish together when the test lets it go.
#pragma once

#include <filesystem>
#include <future>
#include <string>

#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"

namespace bm::test {

// The store writes on the process's writer, for the life of the test.
struct StoreOnWriter {
    StoreOnWriter() { process_store().writer = &process_writer(); }
    ~StoreOnWriter() {
        wait_for_writes(process_writer());
        process_store().writer = nullptr;
    }
    StoreOnWriter(const StoreOnWriter&) = delete;
    StoreOnWriter& operator=(const StoreOnWriter&) = delete;
};

// From its making until `let_go` (or its end) the writer is busy with one small write of its own
// (into `folder`), so every write queued meanwhile waits behind it.
class HeldWriter {
public:
    explicit HeldWriter(const std::filesystem::path& folder) {
        std::shared_future<void> go = release_.get_future().share();
        QueuedWrite hold{folder / "held.txt", "x"};
        hold.done = [go](const Status&, const std::filesystem::path&, std::string&) { go.wait(); };
        queue_write(process_writer(), std::move(hold));
    }
    ~HeldWriter() { let_go(); }
    HeldWriter(const HeldWriter&) = delete;
    HeldWriter& operator=(const HeldWriter&) = delete;

    void let_go() {
        if (released_) return;
        released_ = true;
        release_.set_value();
    }

private:
    std::promise<void> release_;
    bool released_ = false;
};

}  // namespace bm::test
