// PlayerApi.h - the player's services that scripts and plug-ins call (through the plug-in API
// table and the builtins above this subsystem): leaving the player, a sleep that keeps the
// messages moving, moving the cursor, loading a scene, the frame-rate limit, the version text.
#pragma once

#include <cstdint>

// Ends the player: the reconnection timer is killed, the workers stopped, the play state -2, the
// sounds released.
void vn_ExitScene();
// Waits the milliseconds while pumping messages (frames, timers and callbacks run meanwhile).
// False at once when too many waits are pumping already.
bool vn_Sleep(uint32_t milliseconds);
// Moves the cursor to a point of the player window's client area; nothing with "-penmouse" or
// the game variable that turns cursor positioning off. True when it moved.
bool vn_SetCursorPos(int x, int y);
// A package becomes the follow-up package and ends the play loop; a scene file is loaded at the
// end of the frame.
bool vn_LoadScene(const char* fileName);
// The frame-rate limit in milliseconds (0: none).
void vn_LimitFrameMs(uint32_t milliseconds);

// The program's version text, four numbers separated by dots.
const char* qk_VersionText();
// The parts of a version text: 0 the text before the last dot as a number (major.minor), 1 the
// first number, 2 the second, 3 the third from the last dot's left, 4 the text after the last
// dot; -666 when the text lacks the dots a part needs.
float qk_VersionPart(const char* version, int part);
