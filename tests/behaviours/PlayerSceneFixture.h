// PlayerSceneFixture.h - the player window (640 x 480, llvmpipe) with the behaviours and the
// generators installed, its scene running, and Screen Blits made on it.
#pragma once

#include "../app/ShellFixture.h"
#include "behaviours/AnimationKinds.h"
#include "generators/Rebuild.h"
#include "player/PlayerSetup.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"

namespace behaviourtest
{
class PlayerSceneTest : public shelltest::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        qk_InstallBehaviours();
        qk_InstallGenerators();
        OpenWindow();
        qk_InstallWindowScriptPlayer(true);
        qk_App().player.playState = VN_PLAY_RUNNING;
        scene = window_->scene;
        scene->ResetViewports();
    }
    void TearDown() override
    {
        qk_InstallWindowScriptPlayer(false);
        ShellTest::TearDown();
    }
    // A Screen Blit over the given fractions of the window (x0, y0, x1, y1), built.
    vn_Object* MakeScreenBlit(const char* name, const float (&corners)[4], vn_Object* parent = nullptr)
    {
        vn_Object* blit = scene->CreateObject(VN_OBJ_SCREEN_BLIT, parent == nullptr);
        blit->name = name;
        if (parent) parent->AddChild(blit, true, false, false, -1);
        for (int i = 0; i < 4; ++i)
            blit->params->GetItem(i)->value.f = corners[i];
        blit->RebuildGeometry(-1, true, 1.0f);
        return blit;
    }

    CSceneMgr* scene = nullptr;
};
} // namespace behaviourtest
