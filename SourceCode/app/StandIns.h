// StandIns.h - plain input and silent sound objects for the player until the input devices and
// the sound system are in the program: the hot keys' state comes from the window's key messages,
// nothing plays, and nothing fails.
#pragma once

#include <cstdint>
#include <cstring>

#include "win32/WinTypes.h"

struct vn_ControlsStandIn
{
    bool Initialize(HWND window, HINSTANCE instance)
    {
        (void)window, (void)instance;
        return true;
    }
    // A key released since the last poll still reads as down for the poll after it, so a press
    // shorter than a frame is seen once.
    void Poll()
    {
        for (int k = 0; k < 256; ++k)
        {
            if (releasing[k]) keyState[k] = 0;
            releasing[k] = released[k];
            released[k] = 0;
        }
    }
    // A key message of the window (virtual-key code) as the key state of its device code; only
    // the player's hot keys are known.
    void OnKeyMessage(uintptr_t virtualKey, bool down)
    {
        int code = 0;
        if (virtualKey == 0x1B) code = 1;                                                 // Escape
        if (virtualKey == 'X') code = 45;                                                 // X
        if (virtualKey == 0x20) code = 57;                                                // Space
        if (virtualKey >= 0x70 && virtualKey <= 0x79) code = 59 + int(virtualKey - 0x70); // F1..F10
        if (!code) return;
        if (down)
            keyState[code] = 0x80, released[code] = releasing[code] = 0;
        else
            released[code] = 1;
    }
    bool IsKeyDown(int code) const { return code >= 0 && code < 256 && (keyState[code] & 0x80) != 0; }
    uint8_t keyState[256] = {};
    uint8_t released[256] = {};
    uint8_t releasing[256] = {};
    uint8_t hotKeyLatch = 0;
};

struct vn_SoundStandIn
{
    bool Initialize(HWND window) { return (void)window, true; }
    void PauseSounds(bool pause) { (void)pause; }
    void SetDopplerFactor(float) {}
    void SetRolloffFactor(float) {}
    void SetDistanceFactor(float) {}
};
