// ParamDrivers.cpp - driven parameter values: references, saving and restoring.
#include "behaviours/ParamDrivers.h"

#include <algorithm>
#include <cmath>

#include "behaviours/AnimationKinds.h"
#include "foundation/Curve.h"
#include "foundation/Param.h"
#include "scene/KindTable.h"
#include "win32/Debug.h"

namespace
{
// Owners are looked up by serial on each call instead of being kept as pointers, so one that can
// no longer be found gives null here.
const vn_ParamList* ListOf(const vn_ParamRef& reference)
{
    switch (reference.owner)
    {
    case vn_ParamRef::Object:
    {
        vn_Object* object = qk_ObjectFromHandle(reference.serial);
        return object ? object->params.get() : nullptr;
    }
    case vn_ParamRef::Alteration:
    {
        vn_Alteration* alteration = qk_AlterationFromHandle(reference.serial);
        return alteration ? &alteration->params : nullptr;
    }
    case vn_ParamRef::Animation:
    {
        vn_Animation* animation = qk_AnimationFromHandle(reference.serial);
        return animation ? &animation->params : nullptr;
    }
    default: return nullptr;
    }
}

// The value types driven as floats (float, angle, a float kept by the image maker) and as
// integers (integer and its three variants).
bool IsFloatType(uint8_t type)
{
    return type == VN_PT_FLOAT || type == VN_PT_ANGLE || type == 24;
}

bool IsIntType(uint8_t type)
{
    return type == VN_PT_INT || type == 10 || type == VN_PT_INT11 || type == 12;
}
} // namespace

// The result points into the owner's own list, so the functions here resolve it anew on each use
// and do not keep it. An index of -1, which FindTarget gives when the index value is missing,
// fails the range test.
vn_Param* qk_ResolveParamRef(const vn_ParamRef& reference)
{
    const vn_ParamList* list = ListOf(reference);
    if (!list || reference.index < 0 || reference.index >= list->Count()) return nullptr;
    return list->GetItem(reference.index);
}

bool qk_IsDrivableValue(const vn_Param* value)
{
    return value && (IsIntType(value->valueType) || IsFloatType(value->valueType));
}

// Stores the number with a tag telling which of the two fields holds it. When it returns false the
// earlier SavedValue is untouched.
bool qk_SaveDrivenValue(vn_Animation* animation)
{
    if (!animation) return false;
    const vn_Param* value = qk_ResolveParamRef(animation->TargetValue);
    if (!qk_IsDrivableValue(value)) return false;
    if (IsFloatType(value->valueType))
        animation->SavedValue = {vn_SavedValue::Float, 0, value->value.f};
    else
        animation->SavedValue = {vn_SavedValue::Int, value->value.i, 0.0f};
    return true;
}

// Writes only when a value was saved, the target still resolves to a number and its type matches
// the saved tag. The saved copy is not cleared, so a second restore gives the same value.
void qk_RestoreDrivenValue(vn_Animation* animation)
{
    if (!animation || animation->SavedValue.type == vn_SavedValue::None) return;
    vn_Param* value = qk_ResolveParamRef(animation->TargetValue);
    if (!qk_IsDrivableValue(value)) return;
    const vn_ParamDef* definition = value->definition;
    const bool isFloat = IsFloatType(value->valueType);
    if (isFloat != (animation->SavedValue.type == vn_SavedValue::Float)) return;
    if (isFloat)
    {
        float v = animation->SavedValue.floatValue;
        // Limits count only when the minimum lies below the maximum; equal limits, such as 0 and
        // 0, mean no limit.
        if (definition && definition->minimum < definition->maximum)
            v = std::clamp(v, definition->minimum, definition->maximum);
        value->value.f = v;
    }
    else
    {
        int32_t v = animation->SavedValue.intValue;
        // Clamped as double, which holds every 32-bit integer exactly, while a float cannot beyond
        // 16777216.
        if (definition && definition->minimum < definition->maximum)
            v = int32_t(std::clamp(double(v), double(definition->minimum), double(definition->maximum)));
        value->value.i = v;
    }
}

namespace
{
const char* TextOf(const vn_Param* value)
{
    return value && value->text ? value->text : "";
}

// The reference and variable index of a driver: "Property" (6) is an index into the object's
// own values; 7 and 48 name an alteration or a behaviour of the object and an index into it.
vn_ParamRef FindTarget(vn_Animation* a, vn_Object* object)
{
    vn_ParamRef reference;
    if (!object) return reference;
    if (a->kind == VN_BEH_OBJECT_PROPERTY_VAR)
    {
        const vn_Param* property = a->params.GetItem(4);
        reference = {vn_ParamRef::Object, object->serial, property ? property->value.i : -1};
    }
    else if (a->kind == VN_BEH_OBJECT_ALTERATION_VAR)
    {
        vn_Alteration* alteration = object->FindAlterationByName(TextOf(a->params.GetItem(4)));
        const vn_Param* index = a->params.GetItem(5);
        if (alteration)
            reference = {vn_ParamRef::Alteration, alteration->serial, index ? index->value.i : -1};
    }
    else if (a->kind == VN_BEH_OBJECT_ANIMATION_VAR)
    {
        vn_Animation* driven = object->FindAnimation(TextOf(a->params.GetItem(4)));
        const vn_Param* index = a->params.GetItem(5);
        if (driven) reference = {vn_ParamRef::Animation, driven->serial, index ? index->value.i : -1};
    }
    return reference;
}

// The amount a value holds beyond its base, less the whole cycles of the change amount it has
// gained: a remainder, so a tiny or zero amount never loops.
double CycleRemainder(double gained, double amount)
{
    // A zero amount has no cycles, and fmod by zero would give NaN.
    if (amount == 0.0) return gained;
    if ((amount > 0 && gained < amount) || (amount < 0 && gained > amount)) return gained;
    // With an amount of 3, a gain of 7 leaves 1, while a gain of 2 has already returned unchanged
    // above.
    return std::fmod(gained, amount);
}

// Once the delay is over and the clock has advanced, this writes the base value plus the curve's
// amount into the target stored by qk_PrepareDrivenValue. A target that no longer resolves to a
// number is passed over, and the handler still returns true.
bool AnimateParamVar(vn_Animation* a, vn_AnimateFlags& flags, bool&, vn_Object* object)
{
    // The reference and variable index (one "Property" value for kind 6) are read at activation.
    const int shift = a->kind == VN_BEH_OBJECT_PROPERTY_VAR ? 0 : 1;
    vn_ParamList& p = a->params;
    p.m_Cursor = 2;
    const int32_t delay = qk_SecondsToMs(p.ReadNextFloat());
    const int action = p.ReadNextInt();
    p.m_Cursor = 5 + shift;
    const int32_t length = qk_SecondsToMs(p.ReadNextFloat());
    const float amount = p.ReadNextFloat();
    vn_Curve* speed = p.ReadNextCurve();
    const bool addToLast = p.ReadNextBool();
    p.m_Cursor = 10 + shift; // past "Act Dist Min"
    const int repeats = p.ReadNextInt();

    if (!a->Started || a->WaitStartDelay(delay)) return true;
    if (a->AdvanceClock(action, repeats, length, object)) return true;
    vn_Param* value = qk_ResolveParamRef(a->TargetValue);
    if (!qk_IsDrivableValue(value)) return true;
    const double t = length > 0 ? double(a->Elapsed) / double(length) : 1.0;
    const double now = length > 0 && speed ? speed->Evaluate(float(t), amount) : amount;
    const bool isFloat = IsFloatType(value->valueType);
    // The base is taken on the first step past the delay and flagged, so later frames do not take
    // the already changed value as their base and pile amount upon amount.
    if (!a->KindBytes[0])
    {
        if (isFloat)
            a->WorkFloat = value->value.f;
        else
            a->WorkInt = value->value.i;
        a->KindBytes[0] = 1;
    }
    const vn_ParamDef* definition = value->definition;
    const bool bounded = definition && definition->minimum < definition->maximum;
    if (isFloat)
    {
        double v = a->WorkFloat + now;
        // Add to last continues from the last whole cycle: with a base of 10, an amount of 5 and a
        // value of 17, the remainder is 2, so the result is 15 plus the curve's amount.
        if (addToLast)
            v = value->value.f + (now - CycleRemainder(double(value->value.f) - a->WorkFloat, amount));
        if (bounded) v = std::clamp(v, double(definition->minimum), double(definition->maximum));
        value->value.f = float(v);
    }
    else
    {
        const int64_t step = int64_t(std::trunc(now));
        const int64_t whole = int64_t(std::trunc(double(amount)));
        int64_t v = int64_t(a->WorkInt) + step;
        if (addToLast)
        {
            const int64_t gained = int64_t(value->value.i) - a->WorkInt;
            int64_t rest = gained;
            // With a base of 100, an amount of 10 and a value of 123, the gain is 23 and the rest
            // 3, so v is 120 plus the step. An amount such as 0.5 truncates to 0; the rest is then
            // the whole gain and v is the base plus the step.
            if (whole != 0 && ((whole > 0 && gained >= whole) || (whole < 0 && gained <= whole)))
                rest = gained % whole;
            v = int64_t(value->value.i) + step - rest;
        }
        double clamped = double(v);
        if (bounded) clamped = std::clamp(clamped, double(definition->minimum), double(definition->maximum));
        // Converting a double outside the 32-bit range to an integer is undefined, so this clamp
        // applies even when the definition sets no limits.
        clamped = std::clamp(clamped, -2147483648.0, 2147483647.0);
        value->value.i = int32_t(clamped);
    }
    // Changing another behaviour's parameter raises no flags; a changed object property or
    // alteration asks for a new mesh and bounds.
    if (a->kind == VN_BEH_OBJECT_ANIMATION_VAR) return true;
    flags.rebuildMesh = flags.refreshBounds = true;
    if (object && object->parent) flags.growParentBounds = true;
    return true;
}
} // namespace

void qk_PrepareDrivenValue(vn_Animation* animation, vn_Object* object)
{
    // A target is fixed once: later calls return here. While nothing drivable is found TargetValue
    // stays without an owner, so the next call searches again.
    if (!animation || animation->TargetValue.owner != vn_ParamRef::None) return;
    const vn_ParamRef reference = FindTarget(animation, object);
    const vn_Param* value = qk_ResolveParamRef(reference);
    if (!value) return;
    if (!qk_IsDrivableValue(value))
    {
        pl_LogOnce("DrivenValueType", "Behaviours: %s drives a value that is not a number; it is left alone",
                   animation->GetDisplayName().c_str());
        return;
    }
    // The reference has to be stored first, because the save reads the value through TargetValue.
    animation->TargetValue = reference;
    qk_SaveDrivenValue(animation);
}

void qk_InstallParamDrivers()
{
    for (const vn_KindTableEntry& row : qk_BehaviourKindTable())
        if (row.traits & VN_BT_DRIVES_VALUE) qk_SetAnimationHandler(row.kind, AnimateParamVar);
}
