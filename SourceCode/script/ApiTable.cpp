// ApiTable.cpp - the plug-in API table: 498 entries, one per slot, the same for every plug-in.
//
// Every slot holds a function of its entry's own type: the entries built, and the stubs of the
// positions without a function in this system.
#include <cstddef>
#include <cstdlib>
#include <mutex>

#include "foundation/Utility.h"
#include "script/ApiSceneServices.h"
#include "script/ApiTable.h"
#include "win32/Time.h"

// The records that cross the interface keep their byte layouts.
static_assert(sizeof(vn_MaterialInfo) == 296 && offsetof(vn_MaterialInfo, diffuse) == 256 &&
              offsetof(vn_MaterialInfo, power) == 272 && offsetof(vn_MaterialInfo, additive) == 284 &&
              offsetof(vn_MaterialInfo, secondPercent) == 288 &&
              offsetof(vn_MaterialInfo, drawOption) == 292);
static_assert(sizeof(vn_TextureStageInfo) == 844 && offsetof(vn_TextureStageInfo, imageName) == 256 &&
              offsetof(vn_TextureStageInfo, kind) == 768 && offsetof(vn_TextureStageInfo, invert) == 780 &&
              offsetof(vn_TextureStageInfo, keepV) == 784 &&
              offsetof(vn_TextureStageInfo, coordGeneration) == 788 &&
              offsetof(vn_TextureStageInfo, rotationCentreU) == 796 &&
              offsetof(vn_TextureStageInfo, magFilter) == 816 &&
              offsetof(vn_TextureStageInfo, mipBias) == 828 && offsetof(vn_TextureStageInfo, wordB) == 840);

extern "C"
{
    bool vn_FreeFileData(void* data)
    {
        if (!data) return false;
        std::free(data);
        return true;
    }
}

namespace
{
void* NotAvailableNull()
{
    return nullptr;
}

void NotAvailableVoid() {}

uint32_t TimeGetTime()
{
    return timeGetTime();
}

vn_ApiEntry* BuildTable()
{
    static vn_ApiEntry table[VN_API_SLOT_COUNT];
    auto put = [](int slot, auto function) { table[slot] = vn_ApiEntryOf(function); };
    // The positions without a function in this system.
    for (int slot : {62, 63, 64, 65, 66, 67, 165, 167, 235})
        put(slot, &vn_NotAvailable);
    for (int slot : {159, 160, 161, 162, 163, 164})
        put(slot, &NotAvailableNull);
    put(VN_SLOT_NotAvailableVoid103, &NotAvailableVoid);

    put(VN_SLOT_LogMessage, static_cast<const char* (*)(const char*, ...)>(&vn_LogMessage));
    put(VN_SLOT_TimeGetTime, &TimeGetTime);
    put(VN_SLOT_FreeFileData, &vn_FreeFileData);
    vn_FillTransformEntries(table);
    vn_FillSceneVarEntries(table);
    vn_FillObjectMatrixEntries(table);
    vn_FillPlacementEntries(table);
    vn_FillGeometryEntries(table);
    vn_FillQueryEntries(table);
    vn_FillMeshEntries(table);
    vn_FillPropertyEntries(table);
    vn_FillObjectEntries(table);
    vn_FillMaterialEntries(table);
    vn_FillImageEntries(table);
    vn_FillDrawingEntries(table);
    vn_FillBehaviourEntries(table);
    vn_FillSceneStateEntries(table);
    vn_FillSceneServiceEntries(table);
    vn_FillUserServiceEntries(table);
    vn_FillSoundInputEntries(table);
    vn_FillBehaviourRunEntries(table);
    vn_GuardHandleEntries(table);
    return table;
}
} // namespace

vn_ApiEntry* vn_GetApiTable()
{
    static vn_ApiEntry* table = BuildTable();
    return table;
}
