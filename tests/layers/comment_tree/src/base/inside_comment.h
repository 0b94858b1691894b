// The same with the comment between the mark and the word, and between the word and the name.
#pragma once
# /* c */ include "shell/app_state.h"
#include /* c */ "menu/menu_state.h"
