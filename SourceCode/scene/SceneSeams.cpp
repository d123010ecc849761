// SceneSeams.cpp - the installed player, the scene hooks, and the scene's side of the lower
// subsystems' seams.
#include "scene/SceneSeams.h"

#include <cstdlib>
#include <mutex>

#include <ode/ode.h>

#include "scene/SceneMgr.h"
#include "scene/ScenePhysics.h"

namespace
{
vn_ScenePlayer* g_player = nullptr;
} // namespace

vn_ScenePlayer* qk_ScenePlayer()
{
    return g_player;
}

void qk_SetScenePlayer(vn_ScenePlayer* player)
{
    g_player = player;
}

vn_SceneHooks& qk_SceneHooks()
{
    static vn_SceneHooks hooks;
    return hooks;
}

bool qk_OpenPhysicsLibrary()
{
    static std::once_flag once;
    static bool open = false;
    std::call_once(once,
                   []
                   {
                       open = dInitODE2(0) != 0;
                       // Closed once, when the process ends, whatever managers come and go.
                       if (open) std::atexit([] { dCloseODE(); });
                   });
    return open;
}

void qk_InstallSceneSeams(CSceneMgr*) {}
