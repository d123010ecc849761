// ColourBehaviours.cpp - the kinds that animate how things look: a material's opacity, power and
// colours, the image of a material's stage and the movie it plays, an object's opacity and vertex
// colours, a light's colour, the view's ambient colour and a view-dependent opacity for flares.
// The timed kinds run the cycle clock and read a curve or a colour ramp at elapsed / duration (1
// when the duration is 0).
//
// Kept in the instance: the material or light (WorkRef), the value saved before the first change
// (SavedValue; KindBytes[0] set once saved), the last value written (KindValue, or a colour in
// WorkValue; KindBytes[1] set once one was written), Light Color Change's cycle length (WorkInt).
// Material Stage Image: its image (the instance's held image; KindBytes[0] once asked for), whether
// the stage shows it (KindBytes[1]), whether this cycle applied it (WorkInt, cleared at each wrap).
#include <algorithm>
#include <cmath>
#include <iterator>

#include "behaviours/AnimationKinds.h"
#include "behaviours/BehaviourParams.h"
#include "foundation/ColorRamp.h"
#include "foundation/Curve.h"
#include "images/AVIReader.h"
#include "images/ImageAcquire.h"
#include "images/ImageMgr.h"
#include "scene/Handles.h"
#include "scene/KindTable.h"
#include "scene/Materials.h"
#include "scene/Objects.h"
#include "scene/TextBlit.h"
#include "scene/SceneMgr.h"
#include "win32/CRuntime.h"
#include "scene/ScenePlayer.h"

namespace
{
enum Effect : int
{
    kReplace = 0,
    kAdd = 1,
    kSubtract = 2,
};
constexpr int kResetAtEnds = 3;

vn_Material* Material(vn_Animation* a)
{
    if (a->WorkRef.type == vn_WorkRef::Material)
        if (vn_Material* kept = qk_MaterialFromHandle(a->WorkRef.serial)) return kept;
    vn_Material* m = a->scene ? a->scene->FindMaterialByName(qk_TextParam(*a, "Material")) : nullptr;
    if (m)
    {
        a->WorkRef.type = vn_WorkRef::Material;
        a->WorkRef.serial = m->serial;
    }
    return m;
}

// The running behaviour past its delay, its cycle advanced; false when it has nothing to do. A
// cycle that stopped at its end this frame still gives its end value, so a fade arrives.
bool Timed(vn_Animation* a, vn_Object* object, int32_t* duration)
{
    if (!qk_RunningPastDelay(a)) return false;
    *duration = qk_SecondsToMs(qk_FloatParam(*a, "Animate Time Sec", 10.0f));
    const uint64_t self = a->serial;
    const bool ended =
        a->AdvanceClock(qk_IntParam(*a, "Action"), qk_IntParam(*a, "Repeats"), *duration, object);
    return !ended && qk_IsLiveAnimation(a, self);
}

// The base of the additive modes: the curve where the cycle began.
float CycleStartValue(const vn_Animation* a, const char* name, float scale)
{
    const vn_Param* p = a->params.FindParam(name);
    const float t = a->Reverse ? 1.0f : 0.0f;
    return p && p->curve ? p->curve->Evaluate(t, scale) : t * scale;
}

float Position(const vn_Animation* a, int32_t duration)
{
    return duration > 0 ? float(a->Elapsed) / float(duration) : 1.0f;
}

float CurveValue(const vn_Animation* a, const char* name, float t, float scale)
{
    const vn_Param* p = a->params.FindParam(name);
    return p && p->curve ? p->curve->Evaluate(t, scale) : t * scale;
}

uint32_t RampColour(const vn_Animation* a, const char* name, float t)
{
    const vn_Param* p = a->params.FindParam(name);
    return p && p->ramp ? p->ramp->Lookup(t) : 0;
}

// A packed colour (red in the low byte) as the four floats of a material or light colour.
D3DCOLORVALUE ColourValue(uint32_t c)
{
    return {float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float((c >> 16) & 0xFF) / 255.0f,
            1.0f};
}

uint32_t PackedColour(const D3DCOLORVALUE& v)
{
    auto byte = [](float f) { return uint32_t(std::clamp(f, 0.0f, 1.0f) * 255.0f); };
    return byte(v.r) | byte(v.g) << 8 | byte(v.b) << 16;
}

void ResetStatesIfCurrent(vn_Animation* a, vn_Material* m)
{
    if (a->scene && m && a->scene->CurrentMaterial() == m) a->scene->ResetRenderStates();
}

bool AnimateMaterialOpacityAdjust(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    vn_Material* m = Material(a);
    if (!m) return true;
    int32_t duration = 0;
    if (!Timed(a, object, &duration))
    {
        if (qk_IntParam(*a, "Action") == kResetAtEnds && a->KindBytes[0])
            m->opacity = a->SavedValue.floatValue;
        return true;
    }
    if (!a->KindBytes[0])
    {
        a->SavedValue = {vn_SavedValue::Float, 0, m->opacity};
        a->KindBytes[0] = 1;
    }
    const float v = CurveValue(a, "Opacity", Position(a, duration), 100.0f);
    const int effect = qk_IntParam(*a, "Effect");
    if (effect == kReplace)
        m->opacity = std::clamp(v, 0.0f, 100.0f); // an opacity is a percentage
    else
    {
        if (!a->KindBytes[1]) a->KindValue = CycleStartValue(a, "Opacity", 100.0f);
        const float d = v - a->KindValue;
        m->opacity = std::clamp(m->opacity + (effect == kAdd ? d : -d), 0.0f, 100.0f);
    }
    a->KindValue = v;
    a->KindBytes[1] = 1;
    return true;
}

bool AnimateMaterialPowerChange(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    vn_Material* m = Material(a);
    int32_t duration = 0;
    if (!m || !Timed(a, object, &duration)) return true;
    if (!a->KindBytes[0])
    {
        a->SavedValue = {vn_SavedValue::Float, 0, m->deviceMaterial.Power};
        a->KindBytes[0] = 1;
    }
    const float power = CurveValue(a, "Power", Position(a, duration), a->SavedValue.floatValue);
    m->deviceMaterial.Power = std::max(power, 0.0f);
    return true;
}

D3DCOLORVALUE* MaterialColour(vn_Material* m, int change)
{
    switch (change)
    {
    case 1: return &m->deviceMaterial.Specular;
    case 2: return &m->deviceMaterial.Ambient;
    case 3: return &m->deviceMaterial.Emissive;
    default: return &m->deviceMaterial.Diffuse;
    }
}

bool AnimateMaterialColorChange(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    vn_Material* m = Material(a);
    int32_t duration = 0;
    if (!m || !Timed(a, object, &duration)) return true;
    D3DCOLORVALUE* colour = MaterialColour(m, qk_IntParam(*a, "Change"));
    if (!a->KindBytes[0])
    {
        a->SavedValue = {vn_SavedValue::Int, int32_t(PackedColour(*colour)), 0.0f};
        a->KindBytes[0] = 1;
    }
    *colour = ColourValue(RampColour(a, "Colors", duration > 0 ? Position(a, duration) : 0.0f));
    if (duration <= 0) a->Stop(object);
    return true;
}

void RestoreMaterial(vn_Animation* a, vn_Object*, bool&, bool&)
{
    vn_Material* m =
        a->WorkRef.type == vn_WorkRef::Material ? qk_MaterialFromHandle(a->WorkRef.serial) : nullptr;
    if (m && a->KindBytes[0])
    {
        if (a->kind == VN_BEH_MATERIAL_OPACITY_ADJUST)
            m->opacity = a->SavedValue.floatValue;
        else if (a->kind == VN_BEH_MATERIAL_POWER_CHANGE)
            m->deviceMaterial.Power = a->SavedValue.floatValue;
        else
            *MaterialColour(m, qk_IntParam(*a, "Change")) = ColourValue(uint32_t(a->SavedValue.intValue));
        ResetStatesIfCurrent(a, m);
    }
    a->KindBytes[0] = a->KindBytes[1] = 0;
    a->KindValue = -1.0f;
}

bool AnimateOpacityAdjustObject(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!object || qk_KindHas(object->kind, VN_KT_NO_VERTICES)) return false;
    const bool screen = object->kind == VN_OBJ_SCREEN_BLIT || object->kind == VN_OBJ_2D_TEXT_BLIT;
    int32_t duration = 0;
    if (!Timed(a, object, &duration))
    {
        // Screen objects are made again each frame: the applied value is put on them again.
        if (screen && a->KindBytes[1]) object->AdjustOpacity(a->KindValue / 255.0f * 100.0f, a->KindValue, 0);
        return true;
    }
    const float v = std::trunc(CurveValue(a, "Opacity", Position(a, duration), 255.0f));
    const int effect = qk_IntParam(*a, "Effect");
    if (effect == kReplace)
    {
        if (!a->KindBytes[1] || v != a->KindValue || screen) object->AdjustOpacity(v / 255.0f * 100.0f, v, 0);
    }
    else
    {
        if (!a->KindBytes[1]) a->KindValue = std::trunc(CycleStartValue(a, "Opacity", 255.0f));
        const float d = v - a->KindValue;
        if (d != 0.0f) object->AdjustOpacity(d / 255.0f * 100.0f, d, effect == kAdd ? 1 : 2);
    }
    a->KindValue = v;
    a->KindBytes[1] = 1;
    return true;
}

void RestoreOpacity(vn_Animation* a, vn_Object* object, bool& rebuildMesh, bool&)
{
    a->KindValue = -1.0f;
    a->KindBytes[1] = 0;
    if (object) rebuildMesh = true;
}

// A packed colour (red in the low byte) as a device colour with alpha 0xFF.
D3DCOLOR DeviceColour(uint32_t c)
{
    return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

vn_TextBlit* TextBlitOf(vn_Object* object)
{
    return object->kind == VN_OBJ_2D_TEXT_BLIT ? dynamic_cast<vn_TextBlit*>(object->kindData.get()) : nullptr;
}

bool IsScreenKind(const vn_Object* object)
{
    return qk_KindHas(object->kind, VN_KT_SCREEN);
}

// The object's vertices carry the colour "Change" chooses (0 diffuse, 1 specular).
bool HasColour(const vn_Object* object, int change)
{
    return change == 1 ? object->specularOffset >= 0 : object->diffuseOffset >= 0;
}

// The colour goes to a 2D Text Blit's text, else into every vertex.
void ApplyColour(vn_Object* object, int change, D3DCOLOR colour)
{
    if (vn_TextBlit* blit = TextBlitOf(object))
        blit->colour = colour;
    else
        object->SetVertexColors(change, colour);
}

// The colour an object shows now: a 2D Text Blit's text colour, else the first vertex's, else
// (no vertices) the object's stored colour.
D3DCOLOR CurrentColour(vn_Object* object, int change)
{
    if (vn_TextBlit* blit = TextBlitOf(object)) return blit->colour;
    D3DCOLOR c = change == 1 ? object->specularColour : object->diffuseColour;
    if (object->vertexCount > 0 && object->LockVertices())
    {
        D3DCOLOR first = 0;
        if (change == 1 ? object->GetVertexSpecular(0, &first) : object->GetVertexDiffuse(0, &first))
            c = first;
        object->UnlockVertices(false);
    }
    return c;
}

bool AnimateObjectColorChange(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!object) return true;
    const int change = qk_IntParam(*a, "Change");
    if (!HasColour(object, change) && !TextBlitOf(object)) return true;
    int32_t duration = 0;
    if (!Timed(a, object, &duration)) return true;
    const D3DCOLOR colour =
        DeviceColour(RampColour(a, "Colors", duration > 0 ? Position(a, duration) : 0.0f));
    if (vn_TextBlit* blit = TextBlitOf(object))
        blit->colour = colour;
    else if (!a->KindBytes[1] || uint32_t(a->WorkValue) != colour || IsScreenKind(object))
    {
        object->SetVertexColors(change, colour);
        // Every colour behaviour of the object now starts from it.
        for (const auto& b : object->animations)
        {
            if (!b) continue;
            if (b->kind == VN_BEH_OBJECT_COLOR_CHANGE)
            {
                b->WorkValue = int32_t(colour);
                b->KindBytes[1] = 1;
            }
            else if (b->kind == VN_BEH_SET_OBJECT_COLOR)
                b->WorkInt = int32_t(colour);
        }
    }
    a->WorkValue = int32_t(colour);
    a->KindBytes[1] = 1;
    if (duration <= 0)
    {
        a->Started = false;
        a->DelayLeft = 0;
    }
    return true;
}

// The start colour of a Set Object Color that starts with a duration.
void SetObjectColorActivation(vn_Animation* a, int, bool wasRunning, vn_Object* object, vn_Object*)
{
    if (!object || wasRunning || !a->Started || qk_SecondsToMs(qk_FloatParam(*a, "Animate Time Sec")) == 0)
        return;
    a->WorkInt = int32_t(CurrentColour(object, qk_IntParam(*a, "Change")));
    if (!IsScreenKind(object)) return;
    for (const auto& b : object->animations)
        if (b && b.get() != a && b->kind == VN_BEH_SET_OBJECT_COLOR) b->KindBytes[1] = 0;
}

bool AnimateSetObjectColor(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!object) return true;
    const int change = qk_IntParam(*a, "Change");
    if (!HasColour(object, change) && !TextBlitOf(object)) return true;
    int32_t duration = 0;
    if (!Timed(a, object, &duration))
    {
        if (!a->Started && a->KindBytes[1] && IsScreenKind(object))
            ApplyColour(object, change, D3DCOLOR(a->WorkValue));
        return true;
    }
    const uint32_t wanted = uint32_t(qk_IntParam(*a, "Color"));
    D3DCOLOR colour = DeviceColour(wanted);
    if (duration > 0)
    {
        // Each channel from the start colour (a device colour) to "Color" (red in the low byte).
        const float t = std::clamp(Position(a, duration), 0.0f, 1.0f);
        const uint32_t start = uint32_t(a->WorkInt);
        const int shifts[3] = {16, 8, 0}; // red, green, blue in the device colour
        colour = 0xFF000000u;
        for (int k = 0; k < 3; ++k)
        {
            const float from = float((start >> shifts[k]) & 0xFF) / 255.0f;
            const float to = float((wanted >> (8 * k)) & 0xFF) / 255.0f;
            colour |= uint32_t((from + (to - from) * t) * 255.0f) << shifts[k];
        }
    }
    a->WorkValue = int32_t(colour);
    a->KindBytes[1] = 1;
    ApplyColour(object, change, colour);
    if (duration <= 0) a->Stop(object);
    return true;
}

// Object Color Change and Set Object Color: their colours become the object's stored one again.
void RestoreObjectColour(vn_Animation* a, vn_Object* object, bool& rebuildMesh, bool&)
{
    if (!object) return;
    const D3DCOLOR stored = qk_IntParam(*a, "Change") == 1 ? object->specularColour : object->diffuseColour;
    if (a->kind == VN_BEH_OBJECT_COLOR_CHANGE)
        a->WorkValue = int32_t(stored);
    else
        a->WorkInt = int32_t(stored);
    a->KindBytes[1] = 0;
    rebuildMesh = true;
}

bool AnimateAmbientColorChange(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    int32_t duration = 0;
    if (!a->scene || !Timed(a, object, &duration)) return true;
    vn_View& view = a->scene->View(-1);
    if (!a->KindBytes[0])
    {
        a->SavedValue = {vn_SavedValue::Int, int32_t(view.AmbientColor), 0.0f};
        a->KindBytes[0] = 1;
    }
    const uint32_t c = RampColour(a, "Colors", Position(a, duration));
    const D3DCOLOR device = DeviceColour(c);
    if (!a->KindBytes[1] || uint32_t(a->WorkValue) != device)
    {
        view.AmbientColor = device;
        a->WorkValue = int32_t(device);
        a->KindBytes[1] = 1;
    }
    return true;
}

void RestoreAmbient(vn_Animation* a, vn_Object*, bool&, bool&)
{
    if (a->KindBytes[0] && a->scene) a->scene->View(-1).AmbientColor = D3DCOLOR(a->SavedValue.intValue);
    a->KindBytes[0] = a->KindBytes[1] = 0;
}

bool AnimateLightColorChange(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!qk_RunningPastDelay(a) || !object) return true;
    const int32_t t = qk_SecondsToMs(qk_FloatParam(*a, "Animate Time Sec", 10.0f));
    int32_t length = t;
    if (qk_BoolParam(*a, "Randomize Time?"))
    {
        // A new length whenever none is set or this frame's step would leave 0..length.
        const uint32_t now = qk_ScenePlayer().SceneClock();
        const int32_t step = a->LastClock ? int32_t(now - a->LastClock) : 0;
        if (a->WorkInt <= 0 || a->Elapsed + step < 0 || a->Elapsed + step > a->WorkInt)
            a->WorkInt = t <= 1 ? 1 : int32_t(1.0 + crt_rand() * (1.0 / 32767.0) * double(t - 1));
        length = a->WorkInt;
    }
    const uint64_t self = a->serial;
    if (a->AdvanceClock(qk_IntParam(*a, "Action", 2), qk_IntParam(*a, "Repeats"), length, object))
        return true;
    if (!qk_IsLiveAnimation(a, self) || !a->Started) return true;
    const char* name = qk_TextParam(*a, "Light");
    vn_Object* light = object->kind == VN_OBJ_LIGHT && qk_NamesOwnObject(name)
                           ? object
                           : qk_BehaviourTarget(a, object, "Light", false);
    auto* record =
        light && light->kind == VN_OBJ_LIGHT ? dynamic_cast<vn_LightRecord*>(light->kindData.get()) : nullptr;
    if (!record) return true;
    const uint32_t c = RampColour(a, "Colors", length > 0 ? float(a->Elapsed) / float(length) : 1.0f);
    if (a->KindBytes[1] && uint32_t(a->WorkValue) == c) return true;
    const int change = qk_IntParam(*a, "Change");
    D3DCOLORVALUE& target =
        change == 1 ? record->light.Specular : (change == 2 ? record->light.Ambient : record->light.Diffuse);
    target = ColourValue(c);
    a->WorkValue = int32_t(c);
    a->KindBytes[1] = 1;
    return true;
}

void RestoreLight(vn_Animation* a, vn_Object*, bool&, bool&)
{
    vn_Object* light =
        a->WorkRef.type == vn_WorkRef::Object ? qk_ObjectFromHandle(a->WorkRef.serial) : nullptr;
    if (light) light->RebuildGeometry(-1, true, 1.0f);
    a->WorkInt = 0;
    a->KindBytes[1] = 0;
}

bool AnimateLensFlare(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!object || qk_KindHas(object->kind, VN_KT_NO_VERTICES) || object->kind == VN_OBJ_MIRROR) return false;
    if (!qk_RunningPastDelay(a) || !a->scene) return true;
    vn_Object* centre = qk_BehaviourTarget(a, object, "Center", false);
    if (!centre) return true;
    const vn_View& view = a->scene->View(-1);
    D3DXVECTOR3 e, d;
    if (!a->scene->ScreenPointToRay(&e, &d, int(view.viewport.Width / 2), int(view.viewport.Height / 2),
                                    a->scene->currentView, false))
        return true;
    D3DXVECTOR3 c;
    centre->GetPivotPoint(&c, 5, true);
    D3DXVECTOR3 u = c - e;
    // A centre at the eye is looked at straight on.
    float facing = 1.0f;
    if (D3DXVec3LengthSq(&u) > 0.0f && D3DXVec3LengthSq(&d) > 0.0f)
    {
        D3DXVec3Normalize(&u, &u);
        D3DXVec3Normalize(&d, &d);
        facing = std::clamp(D3DXVec3Dot(&d, &u), -1.0f, 1.0f);
    }
    const float v = std::trunc(CurveValue(a, "Opacity", (facing + 1.0f) * 0.5f, 255.0f));
    object->SetOwnOpacity(v / 255.0f * 100.0f);
    if (!a->KindBytes[1] || v != a->KindValue) object->AdjustOpacity(object->opacity, v, 0);
    a->KindValue = v;
    a->KindBytes[1] = 1;
    return true;
}

// The stage at "Stage Idx" of the behaviour's material; null past the material's stage list.
vn_TextureStage* ChosenStage(vn_Animation* a)
{
    vn_Material* m = Material(a);
    const int index = qk_IntParam(*a, "Stage Idx");
    if (!m || index < 0 || size_t(index) >= m->stages.size()) return nullptr;
    return m->stages[size_t(index)].get();
}

// Puts the behaviour's image (acquired on first use) into the stage, the stage's own image kept
// aside once; KindBytes[1] tells that the stage now shows this behaviour's image.
void ApplyStageImage(vn_Animation* a)
{
    vn_TextureStage* stage = ChosenStage(a);
    CImageMgr* mgr = qk_ImageMgr();
    if (!stage || !mgr) return;
    // The scene's load acquired it already, or this is the first use since the last reset.
    if (!a->image && !a->KindBytes[0])
    {
        a->KindBytes[0] = 1;
        a->image = qk_AcquireImage(a->scene, qk_TextParam(*a, "Image"), VN_IMAGE_TEXTURE, true, 0, 0, false,
                                   nullptr);
    }
    if (!a->image || a->image == stage->image) return;
    if (!stage->savedImage)
    {
        stage->savedImage = stage->image;
        stage->image = nullptr;
    }
    else if (stage->image)
        mgr->ReleaseImage(&stage->image, false);
    // The stage holds a reference of its own.
    stage->image = a->image;
    ++a->image->refCount;
    stage->PrepareImage();
    a->KindBytes[1] = 1;
    ResetStatesIfCurrent(a, Material(a));
}

bool AnimateMaterialStageImage(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!qk_RunningPastDelay(a)) return true;
    const int32_t duration = qk_SecondsToMs(qk_FloatParam(*a, "Animate Time Sec", 10.0f));
    const uint64_t self = a->serial;
    // A wrap of the loop clears WorkInt: the image is put in again.
    a->AdvanceClock(0, qk_IntParam(*a, "Repeats"), duration, object);
    if (!qk_IsLiveAnimation(a, self)) return true;
    if (a->WorkInt == 0)
    {
        ApplyStageImage(a);
        a->WorkInt = 1;
    }
    if (duration <= 0 && a->Started) a->Stop(object);
    return true;
}

void RestoreStageImage(vn_Animation* a, vn_Object*, bool&, bool&)
{
    CImageMgr* mgr = qk_ImageMgr();
    vn_TextureStage* stage = ChosenStage(a);
    if (stage && a->KindBytes[1] && mgr)
    {
        if (stage->image) mgr->ReleaseImage(&stage->image, false);
        stage->image = stage->savedImage;
        stage->savedImage = nullptr;
    }
    if (a->image && mgr) mgr->ReleaseImage(&a->image, false);
    a->image = nullptr;
    a->KindBytes[0] = a->KindBytes[1] = 0;
    if (a->scene) a->scene->ResetRenderStates();
}

// The movie of the first stage of the behaviour's material that plays one; null when none does.
CAVIReader* MaterialMovie(vn_Animation* a)
{
    vn_Material* m = Material(a);
    if (!m) return nullptr;
    for (const auto& stage : m->stages)
        if (stage && stage->image && stage->image->movie) return stage->image->movie;
    return nullptr;
}

enum MovieAction : int
{
    kMovieStop = 0,
    kMoviePlayOnce = 1,
    kMoviePlayLooped = 2,
    kMoviePause = 3,
    kMovieRewind = 4,
    kMovieRestart = 5,
};

bool AnimateMaterialMovieControl(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!qk_RunningPastDelay(a)) return true;
    if (CAVIReader* movie = MaterialMovie(a)) switch (qk_IntParam(*a, "Action"))
        {
        case kMovieStop:
        case kMovieRewind: movie->Stop(); break; // position 0, paused
        case kMoviePlayOnce:
        case kMoviePlayLooped:
            movie->loop = qk_IntParam(*a, "Action") == kMoviePlayLooped;
            movie->Play();
            break;
        case kMoviePause: movie->Pause(); break;
        case kMovieRestart: movie->Restart(); break;
        default: break;
        }
    a->Stop(object);
    return true;
}

bool AnimateMaterialMovieDistance(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!object || !qk_RunningPastDelay(a) || !a->scene) return true;
    CAVIReader* movie = MaterialMovie(a);
    if (!movie || !movie->movie) return true;
    movie->loop = qk_BoolParam(*a, "Play Looped?", true);
    D3DXVECTOR3 centre;
    object->GetPivotPoint(&centre, 5, true);
    const D3DXVECTOR3 d = centre - a->scene->View(-1).Eye;
    const bool far = D3DXVec3Length(&d) > qk_FloatParam(*a, "Start Dist", 10.0f);
    const bool culled = qk_BoolParam(*a, "Pause when frustum culled?", true) && !object->IsInViewFrustum(-1);
    const bool play = !far && !culled;
    if (play != movie->movie->Running()) play ? movie->Play() : movie->Pause();
    return true;
}
} // namespace

void qk_InstallColourBehaviours()
{
    for (int kind :
         {VN_BEH_MATERIAL_OPACITY_ADJUST, VN_BEH_MATERIAL_POWER_CHANGE, VN_BEH_MATERIAL_COLOR_CHANGE})
        qk_SetAnimationKindOps(kind, {nullptr, &RestoreMaterial, nullptr, nullptr});
    qk_SetAnimationHandler(VN_BEH_MATERIAL_OPACITY_ADJUST, &AnimateMaterialOpacityAdjust);
    qk_SetAnimationHandler(VN_BEH_MATERIAL_POWER_CHANGE, &AnimateMaterialPowerChange);
    qk_SetAnimationHandler(VN_BEH_MATERIAL_COLOR_CHANGE, &AnimateMaterialColorChange);
    qk_SetAnimationKindOps(VN_BEH_OPACITY_ADJUST_OBJECT,
                           {&AnimateOpacityAdjustObject, &RestoreOpacity, nullptr, nullptr});
    qk_SetAnimationKindOps(VN_BEH_OBJECT_COLOR_CHANGE,
                           {&AnimateObjectColorChange, &RestoreObjectColour, nullptr, nullptr});
    qk_SetAnimationKindOps(VN_BEH_SET_OBJECT_COLOR, {&AnimateSetObjectColor, &RestoreObjectColour, nullptr,
                                                     &SetObjectColorActivation});
    qk_SetAnimationKindOps(VN_BEH_LENS_FLARE, {&AnimateLensFlare, &RestoreOpacity, nullptr, nullptr});
    qk_SetAnimationKindOps(VN_BEH_AMBIENT_COLOR_CHANGE,
                           {&AnimateAmbientColorChange, &RestoreAmbient, nullptr, nullptr});
    qk_SetAnimationKindOps(VN_BEH_LIGHT_COLOR_CHANGE,
                           {&AnimateLightColorChange, &RestoreLight, nullptr, nullptr});
    qk_SetAnimationKindOps(VN_BEH_MATERIAL_STAGE_IMAGE,
                           {&AnimateMaterialStageImage, &RestoreStageImage, nullptr, nullptr});
    qk_SetAnimationHandler(VN_BEH_MATERIAL_MOVIE_CONTROL, &AnimateMaterialMovieControl);
    qk_SetAnimationHandler(VN_BEH_MATERIAL_MOVIE_DISTANCE, &AnimateMaterialMovieDistance);
}
