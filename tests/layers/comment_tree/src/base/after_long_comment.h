// The same after a comment that began on an earlier line.
#pragma once
/* a comment
   over two lines */ #include "editor/editor_state.h"
// A comment that only speaks of an include is none: #include "ui/hud.h"
/* nor is one inside a comment: #include "ui/hud.h" */
