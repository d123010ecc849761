// KeptSceneSeams.h - the scene's seams to the subsystems above it as they are when this is made,
// put back when it goes: a fixture that installs generators, alterations, behaviours or the image
// maker for its tests keeps one, so later tests find the seams as they were.
#pragma once

#include "foundation/SeamSlot.h"
#include "scene/SceneSeams.h"

namespace testsupport
{
struct KeptSceneSeams
{
    vn_SeamInstall<vn_SceneGenerators> generators{qk_SceneGenerators, qk_SetSceneGenerators};
    vn_SeamInstall<vn_SceneAlterations> alterations{qk_SceneAlterations, qk_SetSceneAlterations};
    vn_SeamInstall<vn_SceneBehaviours> behaviours{qk_SceneBehaviours, qk_SetSceneBehaviours};
    vn_SeamInstall<vn_SceneParticles> particles{qk_SceneParticles, qk_SetSceneParticles};
    vn_SeamInstall<vn_SceneImageMaker> imageMaker{qk_SceneImageMaker, qk_SetSceneImageMaker};
    vn_SeamInstall<vn_FrameObserver> observer{qk_FrameObserver, qk_SetFrameObserver};
};

// A geometry rebuild that records each object it is asked to rebuild and answers true.
struct RecordingRebuild : vn_SceneGenerators
{
    std::vector<vn_Object*> rebuilt;
    bool GeneratesGeometry() override { return true; }
    bool RebuildGeometry(vn_Object* object, int, bool, float) override
    {
        rebuilt.push_back(object);
        return true;
    }
};
} // namespace testsupport
