// PlayerInput.cpp - the cursor's display count, the keyboard's keys and the modifier keys, through
// the player seam.
#include "foundation/PlayerInput.h"

#include "foundation/AppContext.h"
#include "foundation/DeviceServices.h"
#include "foundation/PlayerSeam.h"
#include "win32/Messages.h"

void qk_ShowCursor(bool show)
{
    vn_PlayerSeam& player = qk_PlayerSeam();
    const int count = player.CursorCount();
    if (show && count < 0)
        player.ShowCursor(true);
    else if (!show && count >= 0)
        player.ShowCursor(false);
}

bool qk_RestoreCursor()
{
    vn_PlayerSeam& player = qk_PlayerSeam();
    while (player.CursorCount() < 0)
        player.ShowCursor(true);
    return false;
}

bool qk_IsKeyDown(int code)
{
    if (code < 0 || code > 255) return false;
    const vn_InputDevices* input = qk_PlayerSeam().InputDevices();
    return input && input->IsKeyDown(code) != 0;
}

namespace
{
// The input devices' keyboard codes of the keys asked for by their virtual key.
enum : int
{
    DIK_ESCAPE = 0x01,
    DIK_LCONTROL = 0x1D,
    DIK_LSHIFT = 0x2A,
    DIK_RSHIFT = 0x36,
    DIK_LMENU = 0x38,
    DIK_RCONTROL = 0x9D,
    DIK_RMENU = 0xB8,
};
} // namespace

bool qk_IsVirtualKeyDown(int virtualKey)
{
    if (qk_App().player.playState != VN_PLAY_RUNNING) return false;
    switch (WPARAM(virtualKey))
    {
    case VK_SHIFT: return qk_IsKeyDown(DIK_LSHIFT) || qk_IsKeyDown(DIK_RSHIFT);
    case VK_CONTROL: return qk_IsKeyDown(DIK_LCONTROL) || qk_IsKeyDown(DIK_RCONTROL);
    case VK_MENU: return qk_IsKeyDown(DIK_LMENU) || qk_IsKeyDown(DIK_RMENU);
    case VK_ESCAPE: return qk_IsKeyDown(DIK_ESCAPE);
    default: return false;
    }
}
