// Copies.cpp - the generated Reference copies shared by the Path, the arrays and the Random
// Placement.
#include "generators/Copies.h"

#include "foundation/Utility.h"
#include "scene/KindTable.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "win32/CRuntime.h"

vn_Object* qk_MakeGeneratedReference(vn_Object* holder, vn_Object* source)
{
    if (!holder || !source) return nullptr;
    vn_Object* copy = vn_Object::ConstructKind(VN_OBJ_REFERENCE, holder->scene, false, true);
    if (!copy) return nullptr;
    copy->SetChild(0, source, false, true);
    copy->CopyAnimationsFrom(source);
    copy->SetDrawDistances(source->nearDistance, source->farDistance);
    // A record made here cannot be the holder or one of its ancestors: no cycle check, which
    // would walk the holder's growing list once per copy.
    if (!holder->AddChild(copy, true, false, false, -1))
    {
        delete copy;
        return nullptr;
    }
    return copy;
}

void qk_MarkGeneratedCopy(vn_Object* copy)
{
    if (copy) copy->SetFlag(VN_OF_GENERATED);
}

bool qk_TakesTemplateOffset(int kind)
{
    return qk_KindHas(kind, VN_KT_TAKES_TEMPLATE_OFFSET);
}

D3DXMATRIX qk_InverseOrIdentity(const D3DXMATRIX& m, const char* caller)
{
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &m))
    {
        vn_LogMessage("%s: a matrix cannot be inverted; identity used", caller);
        D3DXMatrixIdentity(&inverse);
    }
    return inverse;
}

float qk_UnitRand()
{
    return float(crt_rand()) * (1.0f / 32767.0f);
}
