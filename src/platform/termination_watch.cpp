// termination_watch: a thread that turns SIGTERM, SIGINT and SIGHUP into the window's quit, and
// ends the process if the frame cannot take the quit in time.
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
#include "base/store.h"

namespace bm {

namespace {

sem_t terminated;
std::atomic<bool> ending{false};

// The signals that end the game alike.
constexpr int ending_signals[] = {SIGTERM, SIGINT, SIGHUP};

// Only what a signal handler may do: the watch does the rest. Every one of the signals is given
// back to the system as the first arrives, so the next one ends the process.
void on_terminate(int) {
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    for (int sig : ending_signals) sigaction(sig, &plain, nullptr);
    sem_post(&terminated);
}

// What ending the game leaves to finish besides the frames; the writes next, every record whose
// last write failed once more first (the frame may be held, or gone with the display), since no new
// one can begin once the writer is closed; last, for a moment at most, the dialog guard's word on
// what it could not end, which its thread prints before the process is gone.
void end_outside_work() {
    end_file_dialog(process_file_dialog());
    write_held_records(process_store());
    close_writer(process_writer());
    wait_for_dialog_end(process_file_dialog());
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
    // A second signal during the handler waits for it, and then finds the system's own action.
    sigemptyset(&action.sa_mask);
    for (int sig : ending_signals) sigaddset(&action.sa_mask, sig);
    // Even a signal the game was started with ignored (nohup, a background job of a script):
    // whoever sends one of these means the game to end.
    for (int sig : ending_signals) sigaction(sig, &action, nullptr);
    std::thread(watch, grace).detach();
}

void end_game() {
    if (ending.exchange(true))
        while (true) pause();
    end_outside_work();
}

void end_game_now() {
    if (ending.exchange(true))
        while (true) pause();
    end_outside_work();
    _exit(0);
}

}  // namespace bm
