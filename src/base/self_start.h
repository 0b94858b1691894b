// self_start: how this program was started, learnt before main, so that it can start itself again
// the same way (the file dialog's guard is such a start): by the system, or through the dynamic
// loader with the loader's options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bm {

// How this program starts itself again as a guard, learnt before main: through /proc/self/exe
// with `loader_args` before the guard's own. Started by the system, /proc/self/exe is this
// program's own file and `loader_args` is empty. Started through the dynamic loader (`ld.so
// ./game`), it is the loader, and `loader_args` are the options the loader was given and then
// this program's file, found at start-up as a full path; `problem` says why that file was not
// found, if it was not. Set once by the start hook, before any thread; never freed.
struct SelfStart {
    std::vector<std::string> loader_args;
    std::string problem;
};

// Learns how this start was made, from /proc; `own_code` is an address in this program's code.
// Called once, by the start hook (guard_process.cpp), before any thread.
void note_self_start(int argc, uintptr_t own_code);

// What note_self_start learnt; none when it has not run.
const SelfStart* learnt_self_start();

}  // namespace bm
