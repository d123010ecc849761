// PlayerInput.h - the cursor and the modifier keys, through the player seam (PlayerSeam.h).
#pragma once

// Keeps the cursor's display count one step from visible: showing raises a negative count
// once, hiding lowers a count of 0 or more once.
void qk_ShowCursor(bool show);
// Makes a hidden cursor visible again; false.
bool qk_RestoreCursor();

// While the scene runs: Shift (16), Ctrl (17), Alt (18) and Escape (27) on the input devices'
// keyboard; false otherwise.
bool qk_IsVirtualKeyDown(int virtualKey);
