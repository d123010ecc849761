// Fuzz target: a saved scene state file read into a scene manager with a few objects and
// behaviours (vn_ReadSceneState), global variables restored into an interpreter.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "foundation/Utility.h"
#include "scene/KindRegistry.h"
#include "scene/SceneMgr.h"
#include "script/ApiSceneServices.h"
#include "script/LispEval.h"
#include "script/SceneState.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qk_SetLogFolder("");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    CSceneMgr scene(true);
    CLispEvaluator lisp;
    qk_SetApplicationLisp(&lisp);
    vn_Object* box = scene.CreateObject(VN_OBJ_BOX, true);
    box->SetName("Box01");
    for (int n = 0; n < 2; ++n)
    {
        auto behaviour = std::make_unique<vn_Animation>(&scene);
        behaviour->kind = VN_BEH_ROTATE;
        scene.kinds->AnimationKind(VN_BEH_ROTATE)->InitValues(behaviour->params);
        box->animations.push_back(std::move(behaviour));
    }
    FILE* file = std::tmpfile();
    if (file)
    {
        if (size) std::fwrite(data, 1, size, file);
        std::rewind(file);
        vn_ReadSceneState(&scene, file);
        std::fclose(file);
    }
    if (scene.ReadContext()) __builtin_trap();
    qk_SetApplicationLisp(nullptr);
    return 0;
}
