// Fuzzes alteration stacks: a small mesh (the first byte picks a Box, Plane or Sphere and its
// segments), then records of (kind, selection mode, list length, list entries, values) until the
// data runs out. Lists repeat entries and hold negative and huge ones; values land in the
// parameters unclamped, as scripts set them. The stack is walked by a rebuild.
#include <cstdint>
#include <cstring>
#include <memory>

#include "alterations/Alterations.h"
#include "alterations/MeshHelpers.h"
#include "foundation/Utility.h"
#include "generators/Rebuild.h"
#include "scene/SceneMgr.h"

namespace
{
struct Bytes
{
    const uint8_t* data;
    size_t size, at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int32_t Int()
    {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v = v << 8 | Byte();
        return int32_t(v);
    }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qk_SetLogFolder("");
    qk_InstallGenerators();
    // Small storage, so stacks that multiply faces meet the limit quickly.
    qk_SetStorageLimit(1u << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    static CSceneMgr scene(true);
    Bytes in{data, size};
    const uint8_t shape = in.Byte();
    static const int kinds[] = {VN_OBJ_BOX, VN_OBJ_PLANE, VN_OBJ_SPHERE};
    vn_Object* o = scene.CreateObject(kinds[shape % 3], false);
    if (o->params && o->params->Count() > 8 && kinds[shape % 3] == VN_OBJ_SPHERE)
    {
        o->params->GetItem(7)->value.i = 3 + (shape >> 2) % 6;
        o->params->GetItem(8)->value.i = 2 + (shape >> 5);
    }
    for (int records = 0; in.More() && records < 8; ++records)
    {
        const int kind = in.Byte() % VN_ALTERATION_KIND_COUNT;
        // A Select Sub-Objects before it, with a list that may repeat and leave the range.
        if (in.Byte() & 1)
        {
            vn_Alteration* select = o->NewAlteration(VN_ALT_SELECT_SUB_OBJECTS, nullptr, false);
            select->params.GetItem(1)->value.i = int8_t(in.Byte()) % 9;
            select->entries = std::make_unique<std::vector<int32_t>>();
            const int length = in.Byte() % 24;
            for (int k = 0; k < length; ++k)
            {
                const uint8_t form = in.Byte();
                select->entries->push_back(form < 200 ? form % 40 : in.Int());
            }
        }
        vn_Alteration* a = o->NewAlteration(kind, nullptr, false);
        const int values = in.Byte() % 8;
        for (int k = 0; k < values; ++k)
        {
            vn_Param* p = a->params.GetItem(1 + in.Byte() % 12);
            const int32_t raw = in.Int();
            if (!p) continue;
            switch (p->valueType)
            {
            case VN_PT_FLOAT:
            case VN_PT_ANGLE:
            {
                float f = float(raw) / 65536.0f;
                p->value.f = f;
                break;
            }
            case VN_PT_BOOL: p->value.b = raw & 1; break;
            case VN_PT_CHOICE:
            case VN_PT_INT11:
            case VN_PT_INT: p->value.i = raw % 64; break;
            default: break;
            }
        }
    }
    o->RebuildGeometry();
    delete o;
    return 0;
}
