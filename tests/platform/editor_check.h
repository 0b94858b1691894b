// editor_check: the campaign editor through the real window and frame loop with injected input.
#pragma once

// In a fresh data folder at 1280 x 800 (direct mode, scale 1): title -> "Campaign editor" ->
// "+ Mission" -> drags the new card -> opens it -> types into its title -> Goals -> "+ Goal" ->
// Escape -> "Save file". The saved file must hold the typed title and the added goal, and the
// moved card's fill colour is read back from the window where the card is drawn. Pictures are
// kept in $BM_SMOKE_EDITOR when set. Returns 0 when it passed, 1 when it failed.
int run_editor();
