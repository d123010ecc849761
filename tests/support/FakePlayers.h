// FakePlayers.h - installing a test's fake player window as every player seam it implements: the
// foundation's (vn_PlayerSeam), the scene's (vn_ScenePlayer) and the script floor's
// (vn_ScriptPlayer). A test that links no script floor never names the last.
#pragma once

#include <type_traits>

#include "foundation/DeviceServices.h"
#include "foundation/PlayerSeam.h"
#include "scene/ScenePlayer.h"

class vn_ScriptPlayer;
void qk_SetScriptPlayer(vn_ScriptPlayer* player);

namespace testsupport
{
// A network session that refuses everything; a test overrides what it records.
struct StubNetworkSession : vn_NetworkSession
{
    bool LocalIPAddress(std::string&) override { return false; }
    bool HostSession(const char*) override { return false; }
    bool ConnectToHost(const char*, const char*) override { return false; }
    bool Connected() const override { return false; }
    bool IsHost() const override { return false; }
    bool Close() override { return false; }
    bool KickPlayer(const char*) override { return false; }
    bool SendChatMessage(const char*, const char*) override { return false; }
    bool SendNetMessage(uint32_t, const void*, uint32_t, const char*, bool) override { return false; }
};

// The input devices of a fake player window: only the keyboard, down where the fake holds a key
// (KeyHeld); no mouse, no joystick, no injected keys. A fake hands itself out as its
// InputDevices().
struct FakeKeyboard : vn_InputDevices
{
    virtual bool KeyHeld(int code) const = 0;
    int IsKeyDown(int code) const override { return KeyHeld(code) ? 0x80 : 0; }
    int InjectKeyDown(int, bool) override { return 0; }
    int InjectKeyUp(int, bool) override { return 0; }
    void ReleaseForcedKeys() override {}
    void CursorPosition(int* x, int* y) const override
    {
        if (x) *x = 0;
        if (y) *y = 0;
    }
    uint8_t MouseButtons() const override { return 0; }
    bool CopyJoystickState(void*, size_t) const override { return false; }
    bool SetJoystickProperties(int, int, int, bool) override { return false; }
};

template <class Fake> void InstallPlayer(Fake* fake)
{
    if constexpr (std::is_base_of_v<vn_PlayerSeam, Fake>) qk_SetPlayerSeam(fake);
    if constexpr (std::is_base_of_v<vn_ScenePlayer, Fake>) qk_SetScenePlayer(fake);
    if constexpr (std::is_base_of_v<vn_ScriptPlayer, Fake>) qk_SetScriptPlayer(fake);
}

// Puts the defaults back for the seams the fake implements.
template <class Fake> void RemovePlayer(Fake*)
{
    if constexpr (std::is_base_of_v<vn_PlayerSeam, Fake>) qk_SetPlayerSeam(nullptr);
    if constexpr (std::is_base_of_v<vn_ScenePlayer, Fake>) qk_SetScenePlayer(nullptr);
    if constexpr (std::is_base_of_v<vn_ScriptPlayer, Fake>) qk_SetScriptPlayer(nullptr);
}
} // namespace testsupport
