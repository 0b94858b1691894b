// leaving_children: children of a stand-in dialog program that leave its process group, for the
// checks that nothing the dialog starts outlives it.
#pragma once

#include <string>

namespace bm::test {

// A way for a process the dialog program starts to leave the program's process group, as perl
// lines run before the child says it has left.
struct LeavingChild {
    const char* name;
    const char* perl;
};

inline constexpr LeavingChild leaving_children[] = {
    {"a child that calls setsid", "use POSIX (); defined(POSIX::setsid()) or die;"},
    {"a child that calls setpgid(0, 0)", "setpgrp(0, 0) or die;"},
    // As a daemon starts: its parent gone at once, a session of its own, and its own parent gone.
    {"a daemon that forks twice", "use POSIX (); exit 0 if fork; defined(POSIX::setsid()) or die; exit 0 if fork;"},
};

// Shell lines that start `child` in the background, its standard descriptors on /dev/null (as a
// daemon's are: it holds no pipe of the dialog's), and go on once it has left the group: it then
// creates `marker` and runs as `sleep <wait>`. A child that cannot leave never creates the marker,
// and the lines go on after half a minute or so (the check then fails on the marker).
inline std::string start_leaving_child(const LeavingChild& child, const std::string& marker,
                                       const std::string& wait) {
    return std::string("perl -e '") + child.perl +
           " open(my $f, \">\", $ARGV[0]) or die; close($f); exec(\"sleep\", $ARGV[1]);' '" + marker + "' '" +
           wait + "' </dev/null >/dev/null 2>&1 &\ni=0\nwhile [ ! -e '" + marker + "' ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done\n";
}

}  // namespace bm::test
