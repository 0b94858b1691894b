// recorded_frame_check: still frames through the real window loop and drawing layer: a frame that
// draws what the window shows is dropped, and every kind of change is drawn and shown.
#pragma once

// For each kind of change (a uniform, a texture's pixels under the same handle, the camera, the
// window size, a render target's contents, one glyph of text, the clear colour, an expose
// event): the same still frame twice is dropped, and the frame with the change is drawn and
// reads back exactly as the changed picture drawn afresh. Returns 0 when it passed, 1 when not.
int run_recorded_frames();
