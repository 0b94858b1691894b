// close_editor_check: the game closed while its campaign editor holds work not saved yet.
#pragma once

#include "close_check.h"

// A campaign file picked through the editor's Open (the file dialog's program a stand-in that
// names the file), given a second mission and not saved; then the window is closed, or SIGTERM is
// sent: 0 when the game ends with exit code 0, the next start's editor holds both missions and
// says it brought them back, and its Save file writes them into the file the campaign was opened
// from, after which the store keeps nothing.
int run_close_editor(CloseBy by);
