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
