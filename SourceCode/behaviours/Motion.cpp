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

bool AnimateMoveScaleRotate(vn_Animation* a, vn_AnimateFlags& flags, bool& rebuilt, vn_Object* object)
{
    if (!object) return true;
    const int kind = a->kind;
    const bool wv = qk_BehaviourKindHas(kind, VN_BT_VIEW_WRAP);
    const bool isScale = qk_BehaviourKindHas(kind, VN_BT_SCALES);
    const bool isRotate = qk_BehaviourKindHas(kind, VN_BT_ROTATES);
    const bool isMove = !isScale && !isRotate;

    // 1. Parameters, in definition order.
    vn_ParamList& p = a->params;
    p.m_Cursor = 0;
    const bool on = p.ReadNextBool();
    p.m_Cursor = 2;
    const int32_t delay = qk_SecondsToMs(p.ReadNextFloat());
    const int action = p.ReadNextInt();
    const int32_t length = qk_SecondsToMs(p.ReadNextFloat());
    D3DXVECTOR3 amount;
    amount.x = p.ReadNextFloat();
    amount.y = p.ReadNextFloat();
    amount.z = p.ReadNextFloat();
    const int coord = p.ReadNextInt();
    const int axis = p.ReadNextInt();
    vn_Curve* curve = p.ReadNextCurve();
    bool addToLast = false, moveAbsolute = false;
    int uvSet = 0, blendIndex = 0;
    if (wv)
        uvSet = p.ReadNextInt() - 1;
    else
    {
        addToLast = p.ReadNextBool();
        if (kind == VN_BEH_MOVE) moveAbsolute = p.ReadNextBool();
    }
    ++p.m_Cursor; // "Act Dist Min"
    const int repeats = p.ReadNextInt();
    if (!wv) blendIndex = p.ReadNextInt();
    const bool legacy = wv || coord == kWorldLegacy || coord == kObjectLegacy;
    const bool objectLegacy = coord == kObjectLegacy;
    float* last = a->LastAmounts;

    // 2. A scale at rest applies nothing.
    const bool runningAtStart = a->Started && on;
    if (isScale && !runningAtStart && last[0] == 1.0f && last[1] == 1.0f && last[2] == 1.0f) return true;

    // 3. Screen objects move and turn by percentages of the viewport.
    if ((kind == VN_BEH_MOVE || kind == VN_BEH_ROTATE) &&
        (object->kind == VN_OBJ_SCREEN_BLIT || object->kind == VN_OBJ_2D_TEXT_BLIT) && a->scene)
    {
        const D3DVIEWPORT9& viewport = a->scene->views[a->scene->currentView & 3].viewport;
        amount.x *= 0.01f * float(viewport.Width);
        amount.y *= 0.01f * float(viewport.Height);
    }

    // 4. Scale amounts: 0 counts as 1; the legacy forms work on the distance from 1.
    int mark[3] = {kNeutral, kNeutral, kNeutral};
    if (isScale)
        for (int i = 0; i < 3; ++i)
        {
            float& s = (&amount.x)[i];
            if (s == 0.0f) s = 1.0f;
            if (!legacy) continue;
            if (s == 1.0f)
                mark[i] = kNeutral, s = 0.0f;
            else if (s > 1.0f)
                mark[i] = kGrowing, s -= 1.0f;
            else
                mark[i] = kShrinking, s = 1.0f - s;
        }

    // 5. Vertex blending works on the blend matrix chosen (1..5; any other index blends nothing).
    const bool blending = (object->flags & VN_OF_BLEND_WEIGHTS) && !wv && blendIndex >= 1 && blendIndex <= 5;
    if (blending && a->blendMatrices) a->transform = a->blendMatrices->matrices[blendIndex - 1];

    // 6, 7.
    if (moveAbsolute) amount = a->MoveVector;
    const D3DXVECTOR3 previous(last[0], last[1], last[2]);

    // 8. The running step.
    bool stepped = false;
    if (a->Started && on && !a->WaitStartDelay(delay) && !a->AdvanceClock(action, repeats, length, object))
    {
        if (isRotate) amount *= kDegrees;
        const float f =
            length > 0 && curve ? curve->Evaluate(float(double(a->Elapsed) / length), 1.0f) : 1.0f;
        for (int i = 0; i < 3; ++i)
        {
            const float s = (&amount.x)[i];
            if (isRotate)
                last[i] = f == 0.0f ? 0.0f : s * (2.0f * f - 1.0f);
            else if (isScale && !legacy)
                last[i] = s >= 1.0f ? f * (s - 1.0f) : f * s; // an amount of 1 leaves its axis alone
            else
                last[i] = f * s;
        }
        stepped = true;
    }

    // 9. The amounts applied.
    D3DXVECTOR3 v(last[0], last[1], last[2]);
    if (addToLast) v += a->WorkPoint;
    const float rest = isScale && !legacy ? 1.0f : 0.0f;
    const bool atRest = isScale ? (last[0] == 1.0f && last[1] == 1.0f && last[2] == 1.0f)
                                : (last[0] == 0.0f && last[1] == 0.0f && last[2] == 0.0f);
    (void)rest;
    if (stepped || addToLast || !atRest)
    {
        // 10. The pivot, in object space, carried by the parents' animation (the legacy and texture
        // forms turn and scale about it; the placement edits find their own).
        static const int kPivotModes[4] = {0, 1, 2, 5};
        D3DXVECTOR3 pivot(0, 0, 0);
        D3DXMATRIX chain;
        if (legacy)
        {
            object->GetPivotPoint(&pivot, kPivotModes[axis >= 0 && axis < 4 ? axis : 0], false);
            if (ParentChain(object, &chain)) D3DXVec3TransformCoord(&pivot, &pivot, &chain);
        }

        // 11. Texture coordinates keep the earlier frames' changes: only the increment applies.
        const bool freshMesh = flags.rebuildMesh;
        if (wv && !freshMesh)
        {
            if (object->kind != VN_OBJ_SCREEN_BLIT) v -= previous;
            D3DXMATRIX inverse;
            if (D3DXMatrixInverse(&inverse, nullptr, &object->local))
                D3DXVec3TransformCoord(&pivot, &pivot, &inverse);
            pivot.z -= 0.5f * (object->boxMax.z - object->boxMin.z);
        }

        // 12. The transform.
        D3DXMATRIX& t = a->transform;
        if (isMove)
        {
            if (legacy && !objectLegacy)
                D3DXMatrixTranslation(&t, v.x, v.y, v.z);
            else if (legacy)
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
                object->AddOffset(v - previous, coord - kWorld);
            }
        }
        else if (isScale)
        {
            if (legacy)
            {
                D3DXVECTOR3 s;
                for (int i = 0; i < 3; ++i)
                {
                    const float vi = mark[i] == kNeutral ? 1.0f : (&v.x)[i];
                    const float distance = (&amount.x)[i];
                    float si = vi;
                    if (vi == 0.0f)
                        si = 1.0f;
                    else if (mark[i] == kGrowing)
                        si = vi + 1.0f;
                    else if (mark[i] == kShrinking && distance < 1.0f)
                        si = 1.0f - vi;
                    (&s.x)[i] = si == 0.0f ? 1.0f : si;
                }
                qk_BuildScaleAboutPoint(&t, &s, &pivot, objectLegacy ? &object->local : nullptr);
            }
            else
            {
                D3DXMatrixIdentity(&t);
                D3DXVECTOR3 s, before;
                for (int i = 0; i < 3; ++i)
                {
                    (&s.x)[i] = AppliedScale((&amount.x)[i], last[i]);
                    (&before.x)[i] = AppliedScale((&amount.x)[i], (&a->WorkPoint.x)[i]);
                }
                if (coord == kWorld)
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
        else
        {
            if (legacy)
            {
                D3DXMATRIX frame;
                if (objectLegacy)
                    frame = object->local;
                else
                    D3DXMatrixIdentity(&frame);
                const bool inParents = ParentChain(object, &chain);
                if (inParents) D3DXMatrixMultiply(&frame, &frame, &chain);
                if (objectLegacy && !IsIdentity(object->rotation))
                    v = RotateByQuaternion(v, object->rotation);
                D3DXQUATERNION q;
                D3DXQuaternionRotationYawPitchRoll(&q, v.y, v.x, v.z);
                const D3DXVECTOR3 turnAxis(q.x, q.y, q.z);
                if (q.w >= 1.0f || D3DXVec3Length(&turnAxis) <= kNoAngle)
                    D3DXMatrixIdentity(&t); // a turn of 2 acos(w) <= 1e-7 or without an axis
                else if (!objectLegacy && !inParents)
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
                const D3DXVECTOR3 turn(last[0] - a->WorkPoint.x, last[1] - a->WorkPoint.y,
                                       last[2] - a->WorkPoint.z);
                object->AddRotation(turn, 123, kRotationPivots[axis >= 0 && axis < 4 ? axis : 0],
                                    coord - kWorld);
            }
        }

        // 13. Texture coordinates.
        if (wv)
        {
            if (flags.rebuildMesh && !rebuilt)
            {
                flags.rebuildMesh = false;
                object->RebuildGeometry(-1, true, 1.0f);
            }
            TransformTexCoords(object, uvSet, t);
            D3DXMatrixIdentity(&t);
        }
    }

    // 14. Add to Last Animation: a finished run becomes the base of the next.
    if (addToLast && runningAtStart && !a->Started)
    {
        a->WorkPoint += D3DXVECTOR3(last[0], last[1], last[2]);
        const float restAmount = isScale ? 1.0f : 0.0f;
        last[0] = last[1] = last[2] = restAmount;
    }
    // 15. The amounts applied, for the next frame's increment.
    if ((isScale || isRotate) && !legacy) a->WorkPoint = D3DXVECTOR3(last[0], last[1], last[2]);
    // 16. Blend matrices.
    if (blending)
    {
        if (!a->blendMatrices) a->blendMatrices = std::make_unique<vn_BlendMatrices>();
        a->blendMatrices->matrices[blendIndex - 1] = a->transform;
        D3DXMatrixIdentity(&a->transform);
    }
    // 17. A zero-length run adds once and stops.
    if (stepped && length == 0 && addToLast) a->Started = false;
    // 18.
    flags.refreshBounds = true;
    if (object->parent) flags.growParentBounds = true;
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
