// ApiTable.cpp - the plug-in API table: 498 entries, one per slot, the same for every plug-in.
//
// Slots of families this player does not provide yet hold a stub that answers zero in both the
// integer and the floating-point result register (false, 0, null, 0.0 and nothing alike); the
// counts and indexes whose failure is -1 get a stub that answers -1, the material opacity -1.0.
#include <cstdlib>
#include <mutex>

#include "foundation/Utility.h"
#include "script/ApiTable.h"
#include "win32/Time.h"

extern "C"
{
// Stubs that set the integer and the floating-point result registers together, so they answer
// the failure value whatever result type the caller reads. They take no arguments, and the
// caller removes whatever it pushed.
#if defined(__x86_64__)
    int vn_ApiStubZero(void);
    int vn_ApiStubMinusOne(void);
    float vn_ApiStubFloatMinusOne(void);
    __asm__(".text\n"
            ".globl vn_ApiStubZero\n"
            ".type vn_ApiStubZero, @function\n"
            "vn_ApiStubZero:\n"
            "    xorl %eax, %eax\n"
            "    xorl %edx, %edx\n"
            "    pxor %xmm0, %xmm0\n"
            "    ret\n"
            ".size vn_ApiStubZero, .-vn_ApiStubZero\n"
            ".globl vn_ApiStubMinusOne\n"
            ".type vn_ApiStubMinusOne, @function\n"
            "vn_ApiStubMinusOne:\n"
            "    movq $-1, %rax\n"
            "    pxor %xmm0, %xmm0\n"
            "    ret\n"
            ".size vn_ApiStubMinusOne, .-vn_ApiStubMinusOne\n"
            ".globl vn_ApiStubFloatMinusOne\n"
            ".type vn_ApiStubFloatMinusOne, @function\n"
            "vn_ApiStubFloatMinusOne:\n"
            "    movl $0xBF800000, %eax\n"
            "    movd %eax, %xmm0\n"
            "    ret\n"
            ".size vn_ApiStubFloatMinusOne, .-vn_ApiStubFloatMinusOne\n");
#else
    static int vn_ApiStubZero(void)
    {
        return 0;
    }
    static int vn_ApiStubMinusOne(void)
    {
        return -1;
    }
    static float vn_ApiStubFloatMinusOne(void)
    {
        return -1.0f;
    }
#endif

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

// Slots whose failure value is -1: counts, indexes and kinds of the families to come.
constexpr int kMinusOneSlots[] = {
    VN_SLOT_GetImageWidth,
    VN_SLOT_GetImageHeight,
    VN_SLOT_GetObjectNumberVertexes,
    VN_SLOT_GetObjectNumberFaces,
    VN_SLOT_GetObjectType,
    VN_SLOT_GetObjectAnimationType,
    VN_SLOT_GetObjectAlterationType,
    VN_SLOT_GetObjectNumberMaterials,
    VN_SLOT_GetKeyTransformPositionKeyCount,
    VN_SLOT_GetKeyTransformRotationKeyCount,
    VN_SLOT_GetKeyTransformScaleKeyCount,
    VN_SLOT_GetKeyTransformMatrixKeyCount,
    VN_SLOT_GetHowSceneRunning,
    VN_SLOT_IsPointInObject,
    VN_SLOT_IntersectSegmentObject,
    VN_SLOT_IntersectLineObject,
    VN_SLOT_IntersectSphereObject,
    VN_SLOT_IntersectPlaneObject,
    VN_SLOT_IntersectAabbObject,
    VN_SLOT_IntersectCapsuleObject,
    VN_SLOT_IntersectCylinderObject,
    VN_SLOT_IntersectConeObject,
    VN_SLOT_IntersectBoxObject,
};

vn_ApiEntry* BuildTable()
{
    static vn_ApiEntry table[VN_API_SLOT_COUNT];
    auto put = [](int slot, auto function) { table[slot] = vn_ApiEntryOf(function); };
    for (vn_ApiEntry& entry : table)
        entry = &vn_ApiStubZero;
    for (int slot : kMinusOneSlots)
        put(slot, &vn_ApiStubMinusOne);
    put(VN_SLOT_GetMaterialOpacity, &vn_ApiStubFloatMinusOne);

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
    return table;
}
} // namespace

vn_ApiEntry* vn_GetApiTable()
{
    static vn_ApiEntry* table = BuildTable();
    return table;
}
