// termination_watch: a thread that turns SIGTERM into the window's quit, and ends the process if
// the frame cannot take the quit in time.
#include "platform/termination_watch.h"

#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include <SDL.h>

#include "base/file_dialog.h"
#include "base/save_writer.h"

namespace bm {

namespace {

sem_t terminated;
std::atomic<bool> ending{false};

// Only what a signal handler may do: the watch does the rest. The handler is taken back as it
// runs (SA_RESETHAND), so the next SIGTERM ends the process.
void on_terminate(int) { sem_post(&terminated); }

// What ending the game leaves to finish besides the frames; the writes last, since no new one can
// begin once the writer is closed.
void end_outside_work() {
    end_file_dialog(process_file_dialog());
    close_writer(process_writer());
}

void watch(std::chrono::milliseconds grace) {
    while (sem_wait(&terminated) != 0 && errno == EINTR) {
    }
    // The game ends either way: its dialog need not wait for the frame.
    end_file_dialog(process_file_dialog());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    std::this_thread::sleep_for(grace);
    // The main routine got there first: it ends the game as usual.
    if (ending.exchange(true)) return;
    end_outside_work();
    _exit(0);
}

}  // namespace

void watch_termination(std::chrono::milliseconds grace) {
    sem_init(&terminated, 0, 0);
    struct sigaction action {};
    action.sa_handler = on_terminate;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    std::thread(watch, grace).detach();
}

void end_game() {
    if (ending.exchange(true))
        while (true) pause();
    end_outside_work();
}

}  // namespace bm
