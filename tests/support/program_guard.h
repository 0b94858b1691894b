// program_guard: no test starts an outside program. The test program refuses every start and
// fails the test that makes it: the file dialog's (asked before its thread starts, so the failure
// is the opening test's own), and, beneath it, every way the C library starts a program.
#pragma once

namespace bm::test {

// While one lives, programs may start: for the tests of how the dialog runs its program, with
// stand-ins they name. Every other test holds the dialog (held_dialog.h).
class StandInPrograms {
public:
    StandInPrograms();
    ~StandInPrograms();
    StandInPrograms(const StandInPrograms&) = delete;
    StandInPrograms& operator=(const StandInPrograms&) = delete;
};

}  // namespace bm::test
