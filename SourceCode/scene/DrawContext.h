// DrawContext.h - what every drawing file of the scene asks of the player window: the device, the
// play state, the scene bracket and a few capability flags, each null-safe without a window.
#pragma once

#include "d3d9/D3D9.h"
#include "foundation/Utility.h"
#include "scene/SceneSeams.h"
#include "win32/Bytes.h"

inline IDirect3DDevice9* qk_SceneDevice()
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    return player.Device();
}

// The scene plays (play state 0).
inline bool qk_ScenePlaying()
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    return player.PlayState() == VN_PLAY_RUNNING;
}

inline bool qk_SceneBegun()
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    return player.SceneBegun();
}

inline bool qk_ScenePlayerFlag(const char* name)
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    return player.DeviceFlag(name);
}

// A device call of object drawing: a failure is reported under the object source's name and
// the line of the call. True when the call worked.
inline bool qk_DrawCheck(HRESULT result, int line)
{
    return !qk_ReportDXError(result, "Objetcs", line);
}
#define VN_DRAW_CHECK(call) qk_DrawCheck((call), __LINE__)

// Logs text the first time a call site meets its case (the site keeps the flag).
inline void qk_SceneLogOnce(bool& logged, const char* text)
{
    if (logged) return;
    logged = true;
    vn_LogMessage("%s", text);
}
