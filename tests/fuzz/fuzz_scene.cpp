// Fuzz target: a whole scene file read into a scene manager (CSceneMgr::ReadSceneFile), then its
// references resolved and the old behaviour references turned into names. The first byte chooses
// merge and insert modes, so the merging paths are read too. Whenever the reader takes a Lisp
// block, the package's code check (qk_SceneTextHoldsCode) must find code in the same bytes.
#include <cstdint>
#include <cstring>

#include "foundation/Files.h"
#include "foundation/TextLines.h"
#include "foundation/Utility.h"
#include "scene/LoadRequest.h"
#include "scene/SceneMgr.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qk_SetLogFolder("");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 24)) return 0;
    CSceneMgr scene(true);
    vn_LoadRequest request;
    request.merge = data[0] & 1;
    request.insert = (data[0] >> 1) & 1;
    if (data[0] & 4) request.prefix = "Fz";
    vn_FileBuffer* file = vn_NewFileBuffer(uint32_t(size - 1));
    if (!file) return 0;
    if (size > 1) std::memcpy(file->data, data + 1, size - 1);
    scene.reading = 1;
    scene.ReadSceneFile(file, nullptr, &request);
    scene.reading = 0;
    if (file->position > file->size) __builtin_trap();
    if (scene.hasSceneLisp && !qk_SceneTextHoldsCode(file)) __builtin_trap();
    qk_FreeFileBuffer(&file);
    scene.resolving = 1;
    scene.ResolveReferences();
    scene.resolving = 0;
    scene.ResolveAnimationReferences();
    return 0;
}
