// WindowEvents.h - SDL's window, mouse and keyboard events as window messages.
//
// The thread that owns the player window installs the translation once; from then on every look
// at its queue (PeekMessageA, GetMessageA, pl_WaitForMessage) first turns the waiting SDL events
// into messages for the window they belong to: mouse moves, buttons and the wheel, keys with
// their virtual-key codes, typed text as WM_CHAR in Windows-1252, size, move, activation and
// close. A quit request of the desktop becomes WM_CLOSE for the main window.
#pragma once

#include <cstdint>

#include "win32/WinTypes.h"

// Installs the translation on the calling thread, with the window that gets WM_CLOSE on a quit
// request (null: the translation is removed).
void pl_InstallWindowEvents(HWND mainWindow);
// Turns the waiting SDL events into messages now.
void pl_TranslateWindowEvents();

// The virtual-key code of an SDL key code, 0 for keys without one.
WPARAM pl_VirtualKeyFromSDL(int sdlKey);
// A character of Windows-1252 for a Unicode code point, 0 when the code page has none.
int pl_CodePageFromUnicode(uint32_t codePoint);
// The Unicode code point of a Windows-1252 character, 0 for the code page's unassigned places.
uint32_t pl_UnicodeFromCodePage(uint8_t character);
// Decodes one UTF-8 character of text (U+FFFD for a broken sequence) and advances text past it.
uint32_t pl_NextCodePoint(const char*& text);
