// Fuzzes MODIFIER records: the first byte is the file version (0..138), the second the merge
// setting and an entry looked up; the rest is the line after the keyword. The alteration is then
// walked on a Box (no handlers installed: each kind logs once).
#include <cstdint>
#include <memory>
#include <string>

#include "alterations/Alterations.h"
#include "foundation/FieldReader.h"
#include "foundation/Utility.h"
#include "foundation/ReadContext.h"
#include "generators/Rebuild.h"
#include "scene/SceneMgr.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qk_SetLogFolder("");
    qk_InstallGenerators();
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
    vn_Object* box = scene.CreateObject(VN_OBJ_BOX, false);
    auto alteration = std::make_unique<vn_Alteration>(&scene);
    alteration->Read(reader, context);
    qk_AlterationEntryWeight(alteration.get(), data[1] >> 3);
    alteration->GetDisplayName();
    box->AttachAlteration(std::move(alteration), nullptr, false);
    box->RebuildGeometry();
    delete box;
    return 0;
}
