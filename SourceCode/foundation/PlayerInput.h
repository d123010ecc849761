// PlayerInput.h - the cursor, the keyboard's keys and the modifier keys, through the player seam
// (PlayerSeam.h).
#pragma once

// Keeps the cursor's display count one step from visible: showing raises a negative count
// once, hiding lowers a count of 0 or more once.
void qk_ShowCursor(bool show);
// Makes a hidden cursor visible again; false.
bool qk_RestoreCursor();

// A key of the input devices' keyboard (device code 0..255) is down; false without input
// devices or for a code outside the keyboard.
bool qk_IsKeyDown(int code);

// While the scene runs: Shift (16), Ctrl (17), Alt (18) and Escape (27) on the input devices'
// keyboard; false otherwise.
bool qk_IsVirtualKeyDown(int virtualKey);
