// Motion.cpp - the timed transform kinds: Move, Scale, Rotate and their texture-coordinate forms
// WV Wrap Move, Scale and Rotate, in the legacy systems (the behaviour's own Transform) and in
// the World, Native and Object systems (the object's placement, by this frame's increment).
#include <algorithm>
#include <cmath>

#include "behaviours/AnimationKinds.h"
#include "foundation/Curve.h"
#include "foundation/Geometry.h"
#include "scene/KindTable.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
constexpr float kDegrees = 0.017453292522222223f;
// An axis-angle of a rotation this small has no usable axis: no turn at all.
constexpr float kNoAngle = 1e-7f;

enum CoordSystem : int
{
    kWorldLegacy = 0,
    kObjectLegacy = 1,
    kWorld = 2,
    kNative = 3,
    kObject = 4,
};
enum Mark : int
{
    kNeutral = 0,
    kGrowing = 1,
    kShrinking = 2,
};

bool IsIdentity(const D3DXQUATERNION& q)
{
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f;
}

D3DXVECTOR3 RotateByQuaternion(const D3DXVECTOR3& v, const D3DXQUATERNION& q)
{
    D3DXMATRIX r;
    D3DXMatrixRotationQuaternion(&r, &q);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &r);
    return out;
}

// The parents' animation matrices composed (identity and false when none has one).
bool ParentChain(const vn_Object* object, D3DXMATRIX* out)
{
    D3DXMatrixIdentity(out);
    bool any = false;
    if (object && object->parent) object->parent->ApplyAnimatedTransforms(out, &any);
    return any;
}

// The per-axis factor of a World, Native or Object scale after amounts applied.
float AppliedScale(float amount, float applied)
{
    return amount >= 1.0f ? 1.0f + applied : 1.0f - applied;
}

void TransformTexCoords(vn_Object* object, int set, const D3DXMATRIX& m)
{
    if (set < 0 || set > 7 || !object->LockVertices()) return;
    for (uint32_t i = 0; i < object->vertexCount; ++i)
    {
        float u = 0, v = 0;
        if (!object->GetVertexTexCoord(set, i, &u, &v)) break;
        D3DXVECTOR3 p(u, v, 0), q;
        D3DXVec3TransformCoord(&q, &p, &m);
        object->SetVertexTexCoord(set, i, &q.x, &q.y);
    }
    object->UnlockVertices(false);
}

// The parameters of a run, in definition order, and the kind's form.
struct MotionParams
{
    int kind = 0;
    bool wv = false, isScale = false, isRotate = false, isMove = false;
    bool on = false;
    int32_t delay = 0, length = 0;
    int action = 0, coord = 0, axis = 0, uvSet = 0, blendIndex = 0, repeats = 0;
    D3DXVECTOR3 amount{0, 0, 0};
    vn_Curve* curve = nullptr;
    bool addToLast = false, moveAbsolute = false, legacy = false, objectLegacy = false;
};

MotionParams ReadMotionParams(vn_Animation* a)
{
    MotionParams m;
    const int kind = a->kind;
    m.kind = kind;
    m.wv = qk_BehaviourKindHas(kind, VN_BT_VIEW_WRAP);
    m.isScale = qk_BehaviourKindHas(kind, VN_BT_SCALES);
    m.isRotate = qk_BehaviourKindHas(kind, VN_BT_ROTATES);
    m.isMove = !m.isScale && !m.isRotate;
    vn_ParamList& p = a->params;
    p.m_Cursor = 0;
    m.on = p.ReadNextBool();
    p.m_Cursor = 2;
    m.delay = qk_SecondsToMs(p.ReadNextFloat());
    m.action = p.ReadNextInt();
    m.length = qk_SecondsToMs(p.ReadNextFloat());
    m.amount.x = p.ReadNextFloat();
    m.amount.y = p.ReadNextFloat();
    m.amount.z = p.ReadNextFloat();
    m.coord = p.ReadNextInt();
    m.axis = p.ReadNextInt();
    m.curve = p.ReadNextCurve();
    if (m.wv)
        m.uvSet = p.ReadNextInt() - 1;
    else
    {
        m.addToLast = p.ReadNextBool();
        if (kind == VN_BEH_MOVE) m.moveAbsolute = p.ReadNextBool();
    }
    ++p.m_Cursor; // "Act Dist Min"
    m.repeats = p.ReadNextInt();
    if (!m.wv) m.blendIndex = p.ReadNextInt();
    m.legacy = m.wv || m.coord == kWorldLegacy || m.coord == kObjectLegacy;
    m.objectLegacy = m.coord == kObjectLegacy;
    return m;
}

// Vertex blending works on the blend matrix chosen (1..5; any other index blends nothing).
bool Blending(const vn_Object* object, const MotionParams& m)
{
    return (object->flags & VN_OF_BLEND_WEIGHTS) && !m.wv && m.blendIndex >= 1 && m.blendIndex <= 5;
}

// Screen objects move and turn by percentages of the viewport.
void ScreenPercentages(const vn_Animation* a, const vn_Object* object, MotionParams& m)
{

    if ((m.kind == VN_BEH_MOVE || m.kind == VN_BEH_ROTATE) &&
        (object->kind == VN_OBJ_SCREEN_BLIT || object->kind == VN_OBJ_2D_TEXT_BLIT) && a->scene)
    {
        const D3DVIEWPORT9& viewport = a->scene->View(-1).viewport;
        m.amount.x *= 0.01f * float(viewport.Width);
        m.amount.y *= 0.01f * float(viewport.Height);
    }
}

// Scale amounts: 0 counts as 1; the legacy forms work on the distance from 1, marked growing or
// shrinking.
void ScaleDistances(MotionParams& m, int mark[3])
{
    if (m.isScale)
        for (int i = 0; i < 3; ++i)
        {
            float& s = (&m.amount.x)[i];
            if (s == 0.0f) s = 1.0f;
            if (!m.legacy) continue;
            if (s == 1.0f)
                mark[i] = kNeutral, s = 0.0f;
            else if (s > 1.0f)
                mark[i] = kGrowing, s -= 1.0f;
            else
                mark[i] = kShrinking, s = 1.0f - s;
        }
}

// The running step: the clock advanced and the amounts at this time on the curve; false when
// the run is not running, waits or has ended.
bool StepRun(vn_Animation* a, vn_Object* object, MotionParams& m)
{
    float* last = a->LastAmounts;
    if (a->Started && m.on && !a->WaitStartDelay(m.delay) &&
        !a->AdvanceClock(m.action, m.repeats, m.length, object))
    {
        if (m.isRotate) m.amount *= kDegrees;
        const float f =
            m.length > 0 && m.curve ? m.curve->Evaluate(float(double(a->Elapsed) / m.length), 1.0f) : 1.0f;
        for (int i = 0; i < 3; ++i)
        {
            const float s = (&m.amount.x)[i];
            if (m.isRotate)
                last[i] = f == 0.0f ? 0.0f : s * (2.0f * f - 1.0f);
            else if (m.isScale && !m.legacy)
                last[i] = s >= 1.0f ? f * (s - 1.0f) : f * s; // an amount of 1 leaves its axis alone
            else
                last[i] = f * s;
        }
        return true;
    }
    return false;
}

// The Move's transform: a translation (turned into the object's frame for Object(Legacy)), or
// in the newer systems this frame's increment added to the placement.
void MoveTransform(vn_Animation* a, vn_Object* object, const MotionParams& m, D3DXVECTOR3 v,
                   const D3DXVECTOR3& previous)
{
    D3DXMATRIX& t = a->transform;
    if (m.legacy && !m.objectLegacy)
        D3DXMatrixTranslation(&t, v.x, v.y, v.z);
    else if (m.legacy)
    {
        if (!IsIdentity(object->rotation)) v = RotateByQuaternion(v, object->rotation);
        D3DXMATRIX inverse, move;
        if (!D3DXMatrixInverse(&inverse, nullptr, &object->local)) D3DXMatrixIdentity(&inverse);
        D3DXMatrixTranslation(&move, v.x, v.y, v.z);
        D3DXMatrixMultiply(&t, &inverse, &move);
        D3DXMatrixMultiply(&t, &t, &object->local);
    }
    else
    {
        D3DXMatrixIdentity(&t);
        object->AddOffset(v - previous, m.coord - kWorld);
    }
}

// The Scale's transform: about the pivot from the marked distances (legacy), or the placement's
// axis lengths (World) or this frame's factor over the last (Native, Object).
void ScaleTransform(vn_Animation* a, vn_Object* object, const MotionParams& m, const int mark[3],
                    const D3DXVECTOR3& v, const D3DXVECTOR3& pivot)
{
    D3DXMATRIX& t = a->transform;
    const float* last = a->LastAmounts;
    if (m.legacy)
    {
        D3DXVECTOR3 s;
        for (int i = 0; i < 3; ++i)
        {
            const float vi = mark[i] == kNeutral ? 1.0f : (&v.x)[i];
            const float distance = (&m.amount.x)[i];
            float si = vi;
            if (vi == 0.0f)
                si = 1.0f;
            else if (mark[i] == kGrowing)
                si = vi + 1.0f;
            else if (mark[i] == kShrinking && distance < 1.0f)
                si = 1.0f - vi;
            (&s.x)[i] = si == 0.0f ? 1.0f : si;
        }
        qk_BuildScaleAboutPoint(&t, &s, &pivot, m.objectLegacy ? &object->local : nullptr);
    }
    else
    {
        D3DXMatrixIdentity(&t);
        D3DXVECTOR3 s, before;
        for (int i = 0; i < 3; ++i)
        {
            (&s.x)[i] = AppliedScale((&m.amount.x)[i], last[i]);
            (&before.x)[i] = AppliedScale((&m.amount.x)[i], (&a->WorkPoint.x)[i]);
        }
        if (m.coord == kWorld)
            object->SetScale(s);
        else
        {
            // The factor of this frame over the last one: repeated frames never compound.
            // Native and Object both scale along the object's own axes.
            D3DXVECTOR3 step;
            for (int i = 0; i < 3; ++i)
                (&step.x)[i] = (&before.x)[i] != 0.0f ? (&s.x)[i] / (&before.x)[i] : 1.0f;
            object->ScaleBy(step, true);
        }
    }
}

// The Rotate's transform: a turn about the pivot in the world's or the object's frame carried by
// the parents (legacy), or this frame's increment added to the placement.
void RotateTransform(vn_Animation* a, vn_Object* object, const MotionParams& m, D3DXVECTOR3 v,
                     const D3DXVECTOR3& pivot)
{
    D3DXMATRIX& t = a->transform;
    const float* last = a->LastAmounts;
    D3DXMATRIX chain;
    if (m.legacy)
    {
        D3DXMATRIX frame;
        if (m.objectLegacy)
            frame = object->local;
        else
            D3DXMatrixIdentity(&frame);
        const bool inParents = ParentChain(object, &chain);
        if (inParents) D3DXMatrixMultiply(&frame, &frame, &chain);
        if (m.objectLegacy && !IsIdentity(object->rotation)) v = RotateByQuaternion(v, object->rotation);
        D3DXQUATERNION q;
        D3DXQuaternionRotationYawPitchRoll(&q, v.y, v.x, v.z);
        const D3DXVECTOR3 turnAxis(q.x, q.y, q.z);
        if (q.w >= 1.0f || D3DXVec3Length(&turnAxis) <= kNoAngle)
            D3DXMatrixIdentity(&t); // a turn of 2 acos(w) <= 1e-7 or without an axis
        else if (!m.objectLegacy && !inParents)
            D3DXMatrixAffineTransformation(&t, 1.0f, &pivot, &q, nullptr); // the frame is the world's
        else
        {
            D3DXVECTOR3 axis;
            D3DXVec3TransformNormal(&axis, &turnAxis, &frame);
            D3DXQUATERNION turn;
            D3DXQuaternionRotationAxis(&turn, &axis, qk_QuaternionTurnAngle(q));
            D3DXMatrixAffineTransformation(&t, 1.0f, &pivot, &turn, nullptr);
        }
    }
    else
    {
        D3DXMatrixIdentity(&t);
        static const int kRotationPivots[4] = {2, 4, 5, 3};
        const D3DXVECTOR3 turn(last[0] - a->WorkPoint.x, last[1] - a->WorkPoint.y, last[2] - a->WorkPoint.z);
        object->AddRotation(turn, 123, kRotationPivots[m.axis >= 0 && m.axis < 4 ? m.axis : 0],
                            m.coord - kWorld);
    }
}

// The amounts applied: the pivot (in object space, carried by the parents' animation; for
// texture coordinates only the increment, about the object's own frame), the kind's transform,
// and for the texture forms the transform applied to the layer's coordinates.
void ApplyAmounts(vn_Animation* a, vn_AnimateFlags& flags, bool& rebuilt, vn_Object* object,
                  const MotionParams& m, const int mark[3], D3DXVECTOR3 v, const D3DXVECTOR3& previous)
{
    // The pivot, in object space, carried by the parents' animation (the legacy and texture forms
    // turn and scale about it; the placement edits find their own).
    static const int kPivotModes[4] = {0, 1, 2, 5};
    D3DXVECTOR3 pivot(0, 0, 0);
    if (m.legacy)
    {
        object->GetPivotPoint(&pivot, kPivotModes[m.axis >= 0 && m.axis < 4 ? m.axis : 0], false);
        D3DXMATRIX chain;
        if (ParentChain(object, &chain)) D3DXVec3TransformCoord(&pivot, &pivot, &chain);
    }

    // Texture coordinates keep the earlier frames' changes: only the increment applies.
    const bool freshMesh = flags.rebuildMesh;
    if (m.wv && !freshMesh)
    {
        if (object->kind != VN_OBJ_SCREEN_BLIT) v -= previous;
        D3DXMATRIX inverse;
        if (D3DXMatrixInverse(&inverse, nullptr, &object->local))
            D3DXVec3TransformCoord(&pivot, &pivot, &inverse);
        pivot.z -= 0.5f * (object->boxMax.z - object->boxMin.z);
    }

    // The transform.
    if (m.isMove)
        MoveTransform(a, object, m, v, previous);
    else if (m.isScale)
        ScaleTransform(a, object, m, mark, v, pivot);
    else
        RotateTransform(a, object, m, v, pivot);
    D3DXMATRIX& t = a->transform;

    // Texture coordinates.
    if (m.wv)
    {
        if (flags.rebuildMesh && !rebuilt)
        {
            flags.rebuildMesh = false;
            object->RebuildGeometry(-1, true, 1.0f);
        }
        TransformTexCoords(object, m.uvSet, t);
        D3DXMatrixIdentity(&t);
    }
}

// The end of the frame: a finished Add to Last run becomes the base of the next, the amounts are
// kept for the next frame's increment, the blend matrix stored, and the bounds marked.
void FinishFrame(vn_Animation* a, vn_AnimateFlags& flags, vn_Object* object, const MotionParams& m,
                 bool runningAtStart, bool stepped)
{
    float* last = a->LastAmounts;
    const bool blending = Blending(object, m);
    // Add to Last Animation: a finished run becomes the base of the next.
    if (m.addToLast && runningAtStart && !a->Started)
    {
        a->WorkPoint += D3DXVECTOR3(last[0], last[1], last[2]);
        const float restAmount = m.isScale ? 1.0f : 0.0f;
        last[0] = last[1] = last[2] = restAmount;
    }
    // The amounts applied, for the next frame's increment.
    if ((m.isScale || m.isRotate) && !m.legacy) a->WorkPoint = D3DXVECTOR3(last[0], last[1], last[2]);
    // Blend matrices.
    if (blending)
    {
        if (!a->blendMatrices) a->blendMatrices = std::make_unique<vn_BlendMatrices>();
        a->blendMatrices->matrices[m.blendIndex - 1] = a->transform;
        D3DXMatrixIdentity(&a->transform);
    }
    // A zero-length run adds once and stops.
    if (stepped && m.length == 0 && m.addToLast) a->Started = false;
    // The bounds follow the new placement.
    flags.refreshBounds = true;
    if (object->parent) flags.growParentBounds = true;
}

bool AnimateMoveScaleRotate(vn_Animation* a, vn_AnimateFlags& flags, bool& rebuilt, vn_Object* object)
{
    if (!object) return true;
    MotionParams m = ReadMotionParams(a);
    float* last = a->LastAmounts;

    // A scale at rest applies nothing.
    const bool runningAtStart = a->Started && m.on;
    if (m.isScale && !runningAtStart && last[0] == 1.0f && last[1] == 1.0f && last[2] == 1.0f) return true;
    ScreenPercentages(a, object, m);
    int mark[3] = {kNeutral, kNeutral, kNeutral};
    if (m.isScale) ScaleDistances(m, mark);
    // Vertex blending works on the blend matrix chosen.
    if (Blending(object, m) && a->blendMatrices) a->transform = a->blendMatrices->matrices[m.blendIndex - 1];
    if (m.moveAbsolute) m.amount = a->MoveVector;
    const D3DXVECTOR3 previous(last[0], last[1], last[2]);
    const bool stepped = StepRun(a, object, m);

    D3DXVECTOR3 v(last[0], last[1], last[2]);
    if (m.addToLast) v += a->WorkPoint;
    const bool atRest = m.isScale ? (last[0] == 1.0f && last[1] == 1.0f && last[2] == 1.0f)
                                  : (last[0] == 0.0f && last[1] == 0.0f && last[2] == 0.0f);
    if (stepped || m.addToLast || !atRest) ApplyAmounts(a, flags, rebuilt, object, m, mark, v, previous);
    FinishFrame(a, flags, object, m, runningAtStart, stepped);
    return true;
}
} // namespace

float qk_QuaternionTurnAngle(const D3DXQUATERNION& q)
{
    return 2.0f * std::acos(std::clamp(q.w, -1.0f, 1.0f));
}

void qk_InstallMotion()
{
    for (int kind : {VN_BEH_MOVE, VN_BEH_SCALE, VN_BEH_ROTATE, VN_BEH_WV_WRAP_MOVE, VN_BEH_WV_WRAP_SCALE,
                     VN_BEH_WV_WRAP_ROTATE})
        qk_SetAnimationHandler(kind, AnimateMoveScaleRotate);
}
