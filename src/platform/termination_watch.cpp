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

namespace bm {

namespace {

sem_t terminated;
std::atomic<bool> ending{false};

// Only what a signal handler may do: the watch does the rest.
void on_terminate(int) { sem_post(&terminated); }

void watch(void (*before_exit)(), std::chrono::milliseconds grace) {
    while (sem_wait(&terminated) != 0 && errno == EINTR) {
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    std::this_thread::sleep_for(grace);
    // The main routine got there first: it ends the game as usual.
    if (ending.exchange(true)) return;
    before_exit();
    _exit(0);
}

}  // namespace

void watch_termination(void (*before_exit)(), std::chrono::milliseconds grace) {
    sem_init(&terminated, 0, 0);
    struct sigaction action {};
    action.sa_handler = on_terminate;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    std::thread(watch, before_exit, grace).detach();
}

bool claim_ending() { return !ending.exchange(true); }

}  // namespace bm
