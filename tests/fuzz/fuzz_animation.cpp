// Fuzzes ANIMATION records: the first byte is the file version (0..138), the second the merge
// setting; the rest is the line after the keyword. The behaviour is then copied and named.
#include <cstdint>
#include <memory>
#include <string>

#include "behaviours/AnimationKinds.h"
#include "foundation/FieldReader.h"
#include "foundation/ReadContext.h"
#include "foundation/Utility.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qk_SetLogFolder("");
    qk_InstallBehaviours();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    static CSceneMgr scene(true);
    std::string line(reinterpret_cast<const char*>(data + 2), size - 2);
    line = line.c_str(); // a line ends at its first zero
    vn_FieldReader reader;
    if (!reader.SetText(line.c_str())) return 0;
    vn_ReadContext context;
    context.scene = &scene;
    context.fileVersion = data[0] % 139;
    context.merging = (data[1] & 4) != 0;
    context.mergePrefix = "M";
    vn_Animation animation(&scene);
    animation.Read(reader, context);
    vn_Animation copy(&scene);
    copy.CopyFrom(animation);
    copy.GetDisplayName();
    return 0;
}
