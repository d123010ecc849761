// Animation.cpp - the ANIMATION record: kind, own name and the parameter values.
#include <string>

#include "behaviours/AnimationKinds.h"
#include "behaviours/ParamDrivers.h"
#include "behaviours/PhysicsBehaviours.h"
#include "foundation/FieldReader.h"
#include "foundation/ReadContext.h"
#include "foundation/Utility.h"
#include "scene/KindRegistry.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/SceneReader.h"
#include "scene/SceneSeams.h"

namespace
{
// First file version whose ANIMATION records carry the own-name field.
constexpr int kAnimationNameVersion = 16;

// Falls back to empty text when the animation has no scene, the scene has no kind table, or the
// table has no entry for the kind.
const char* KindName(const vn_Animation& animation)
{
    if (!animation.scene || !animation.scene->kinds) return "";
    const vn_KindDef* definition = animation.scene->kinds->AnimationKind(animation.kind);
    return definition ? definition->name : "";
}
} // namespace

// The kind starts at -1, so if ReadInt stores nothing, the range check in ReadAfterKind turns the
// record down.
bool vn_Animation::Read(vn_FieldReader& reader, const vn_ReadContext& context)
{
    int newKind = -1;
    reader.ReadInt(&newKind);
    kind = newKind;
    return ReadAfterKind(reader, context);
}

// Expects `kind` to be set already and the reader to stand just past that field. For a kind out of
// range it returns false without reading further fields.
bool vn_Animation::ReadAfterKind(vn_FieldReader& reader, const vn_ReadContext& context)
{
    const int newKind = kind;
    if (newKind < 0 || newKind >= VN_BEHAVIOUR_KIND_COUNT)
    {
        // A damaged file's kind never indexes the table: the instance keeps no values.
        SetKind(-1);
        // SetKind(-1) comes first, then the number from the file is put back, so the record still
        // shows which kind it was read with.
        kind = newKind;
        return false;
    }
    SetKind(newKind);
    // A version 15 record has no name field, and reading one there would swallow the first
    // parameter value. SetKind must already have run, since KindName looks the kind up.
    if (context.fileVersion >= kAnimationNameVersion)
        name = qk_InstanceOwnName(reader.ReadField(), KindName(*this));

    // Works on a copy, so the caller's context keeps its own object and alteration while the
    // values are read with this animation as their owner.
    vn_ReadContext local = context;
    local.object = nullptr;
    local.alteration = nullptr;
    local.animation = this;
    local.kind = kind;
    params.ReadValues(reader, local);
    return true;
}

bool vn_BehaviourRunner::Animate(vn_Animation* animation, vn_AnimateFlags& flags, bool& rebuilt,
                                 vn_Object* object)
{
    return animation->Animate(flags, rebuilt, object);
}

// Script handlers may delete the animation during this call, so a caller needs its handle to check
// it afterwards. `rebuild` is only a request that the caller carries out.
void vn_BehaviourRunner::HandleEvent(vn_Animation* animation, int event, bool& rebuild, vn_Object* object,
                                     vn_Object* other)
{
    animation->HandleActivationEvent(event, rebuild, object, other);
}

void vn_BehaviourRunner::Reset(vn_Animation* animation, vn_Object* object, bool& rebuild,
                               bool& recomputeBounds)
{
    animation->Reset(object, rebuild, recomputeBounds);
}

void vn_BehaviourRunner::Stop(vn_Animation* animation, vn_Object* object)
{
    animation->Stop(object);
}

// True means the named behaviour was found and handed the event, not that it started.
bool vn_BehaviourRunner::ApplyNetActivation(CSceneMgr* scene, const uint8_t* bytes, size_t size)
{
    return qk_ApplyNetActivation(scene, bytes, size);
}

namespace
{
class BehavioursSceneSeam final : public vn_SceneBehaviours
{
public:
    bool ReadAnimation(vn_Animation* animation, vn_FieldReader& reader,
                       const vn_ReadContext& context) override
    {
        // The scene reader has taken the kind (checked against the table) and stored it.
        if (animation) animation->ReadAfterKind(reader, context);
        return true;
    }
    void ScreenBehaviour(vn_Object* object, vn_Animation* behaviour, int view, bool drawText) override
    {
        qk_RunScreenBehaviour(object, behaviour, view, drawText);
    }
};
} // namespace

void qk_InstallBehaviours()
{
    // Static because its address is handed out and must stay valid after this function returns.
    static vn_BehaviourRunner runner;
    qk_SetBehaviourHooks(&runner);
    qk_InstallParamDrivers();
    qk_InstallKeysAndPath();
    qk_InstallMotion();
    qk_InstallViewportFacing();
    qk_InstallViewBehaviours();
    qk_InstallVertexEffects();
    qk_InstallPhysicsBehaviours();
    qk_InstallViewControls();
    qk_InstallMouseControls();
    qk_InstallKeyControls();
    qk_InstallTriggers();
    qk_InstallSoundBehaviours();
    qk_InstallSceneKinds();
    qk_InstallTextEntry();
    qk_InstallColourBehaviours();

    static BehavioursSceneSeam seam;
    qk_SetSceneBehaviours(&seam);
}
