// KeysAndPath.cpp - "Key Transform" (keyframe tracks) and "Follow Path" (along a Line or Path).
#include <algorithm>
#include <cmath>
#include <vector>

#include "behaviours/AnimationKinds.h"
#include "foundation/Curve.h"
#include "foundation/Geometry.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
// End times this close to 0 mean a single key set: every time evaluates to time 0.
constexpr float kNoLength = 0.00001f;
// A full turn in radians, used as the height of the roll curve and then subtracted from it.
constexpr float kTwoPi = 6.2831853071795862f;

// The keys around time t of one track: e before, d after, s the fraction from e to d. Before
// the first key the first key holds, past the last key the last one holds.
template <typename Key> void FindKeys(const std::vector<Key>& keys, float t, size_t* e, size_t* d, float* s)
{
    // A time exactly on a later key selects that key as d with a fraction of 1, so its value is
    // met exactly.
    const auto after = std::find_if(keys.begin(), keys.end(), [t](const Key& k) { return k.time >= t; });
    if (after == keys.end())
    {
        *e = *d = keys.size() - 1;
        *s = 0.0f;
        return;
    }
    *d = size_t(after - keys.begin());
    if (*d == 0)
    {
        *e = 0;
        *s = 0.0f;
        return;
    }
    *e = *d - 1;
    const float span = keys[*d].time - keys[*e].time;
    *s = span != 0.0f ? std::clamp((t - keys[*e].time) / span, 0.0f, 1.0f) : 0.0f;
}

// Blends linearly between the two keys around t; the track must not be empty, so callers test that
// first.
template <typename Key> D3DXVECTOR3 VectorAt(const std::vector<Key>& keys, float t)
{
    size_t e = 0, d = 0;
    float s = 0.0f;
    FindKeys(keys, t, &e, &d, &s);
    const D3DXVECTOR3 a(keys[e].x, keys[e].y, keys[e].z), b(keys[d].x, keys[d].y, keys[d].z);
    return a + (b - a) * s;
}

// Relies on time order: the last key is taken as the latest.
template <typename Key> float LastTime(const std::vector<Key>& keys)
{
    return keys.empty() ? 0.0f : keys.back().time;
}

// Advances the clock once the behaviour has started and its delay is over, then evaluates the
// tracks at the elapsed time. Evaluation also happens before the start, so the object already
// takes the pose for the current Elapsed value.
bool AnimateKeyTransform(vn_Animation* a, vn_AnimateFlags& flags, bool&, vn_Object* object)
{
    a->params.m_Cursor = 2;
    const int32_t delay = qk_SecondsToMs(a->params.ReadNextFloat());
    const int action = a->params.ReadNextInt();
    a->params.m_Cursor = 5;
    const int repeats = a->params.ReadNextInt();
    if (object) object->SetFlag(VN_OF_POST_MULTIPLY);
    if (!a->keys) return true;
    vn_ScenePlayer& player = qk_ScenePlayer();
    // Outside running playback the last matrix is left as it is.
    if (player.PlayState() != VN_PLAY_RUNNING) return true;
    if (a->Started && !a->WaitStartDelay(delay))
        a->AdvanceClock(action, repeats, qk_SecondsToMs(a->keys->GetEndTime()), object);
    if (!a->keys) return true; // a handler of the stop may have reset it
    // Elapsed counts milliseconds while key times are in seconds: 1500 becomes 1.5.
    a->keys->Evaluate(float(a->Elapsed) * 0.001f, &a->transform, object);
    flags.refreshBounds = true;
    if (object && object->parent) flags.growParentBounds = true;
    return true;
}

// Turns elapsed time into a distance along the path and lets the path object build the matrix for
// that distance. Each early return leaves the previous matrix in place.
bool AnimateFollowPath(vn_Animation* a, vn_AnimateFlags& flags, bool&, vn_Object* object)
{
    vn_ParamList& p = a->params;
    p.m_Cursor = 2;
    const int32_t delay = qk_SecondsToMs(p.ReadNextFloat());
    const int action = p.ReadNextInt();
    const bool offset = p.ReadNextBool();
    const bool align = p.ReadNextBool();
    const bool smooth = p.ReadNextBool();
    const bool rounded = p.ReadNextBool();
    const int32_t length = qk_SecondsToMs(p.ReadNextFloat());
    const float startOffset = p.ReadNextFloat();
    const char* name = p.ReadNextText();
    // The text is copied because it is needed again after AdvanceClock, which may run handlers.
    const std::string pathName = name ? name : "";
    vn_Curve* speed = p.ReadNextCurve();
    vn_Curve* roll = p.ReadNextCurve();
    p.m_Cursor = 14; // past "Act Dist Min"
    const int repeats = p.ReadNextInt();

    // The order matters: before the start neither call runs, and while the delay lasts the clock
    // does not advance.
    if (!a->Started || a->WaitStartDelay(delay) || a->AdvanceClock(action, repeats, length, object))
        return true;
    // The path is kept by handle rather than by pointer, so a deleted path resolves to null and is
    // then looked up by name again.
    vn_Object* path =
        a->WorkRef.type == vn_WorkRef::Object ? qk_ObjectFromHandle(a->WorkRef.serial) : nullptr;
    if (!path && a->WorkRef.type == vn_WorkRef::Object) a->WorkRef.Clear(); // deleted since
    if (!path && !pathName.empty() && a->scene)
    {
        path = a->scene->FindObjectByName(pathName.c_str());
        if (path)
        {
            a->WorkRef = {vn_WorkRef::Object, path->serial};
            // The length is measured once, when the path is found by name. Later changes to its
            // vertices do not alter this value while the handle stays valid.
            a->KindValue = qk_PolylineLength(path);
        }
    }
    if (!path) return true;
    const float total = a->KindValue;
    // Written as a negation so that NaN is refused too; the remainder and the roll fraction below
    // both divide by this length.
    if (!(total > 0.0f)) return true;
    // The speed curve gives position over time, scaled to the path length, not a velocity. Without
    // a curve or a duration the object sits at the end of the path, before the start offset is
    // added.
    float distance = length > 0 && speed ? speed->Evaluate(float(double(a->Elapsed) / length), total) : total;
    distance += startOffset;
    // Into 0..L by the remainder (L itself stays L); a negative distance counts back from L.
    if (distance > total || distance < 0.0f)
    {
        // fmod keeps the sign of its first argument, hence the correction. On a path of length 10,
        // 12 becomes 2, -3 becomes 7 and 20 becomes 10.
        distance = std::fmod(distance, total);
        if (distance < 0.0f) distance += total;
        if (distance == 0.0f) distance = total;
    }
    // A curve result of a full turn means no roll, the same as having no curve; a result of half a
    // turn gives minus pi.
    const float angle = (roll ? roll->Evaluate(distance / total, kTwoPi) : kTwoPi) - kTwoPi;
    path->GetPathTransform(distance, angle, align, offset, smooth, rounded, false, object, &a->transform,
                           nullptr);
    flags.refreshBounds = true;
    if (object && object->parent) flags.growParentBounds = true;
    return true;
}
} // namespace

// The longest track sets the duration. The leading 0 covers empty tracks and keeps the result from
// being negative.
float vn_TransformKeys::GetEndTime() const
{
    return std::max({0.0f, LastTime(matrices), LastTime(scales), LastTime(rotations), LastTime(positions)});
}

// A matrix track takes precedence and the other tracks are then ignored. Otherwise scale, rotation
// and position are combined in that order; with no keys at all the output is left untouched.
void vn_TransformKeys::Evaluate(float time, D3DXMATRIX* out, vn_Object* object) const
{
    if (!out) return;
    // A group time, when set, replaces the caller's time entirely.
    float t = groupTimeOverride ? groupTime : time;
    const float end = GetEndTime();
    t = std::fabs(end) <= kNoLength ? 0.0f : std::min(t, end);
    if (!matrices.empty())
    {
        size_t e = 0, d = 0;
        float s = 0.0f;
        // Matrices are not blended; the nearer key is used whole, and the earlier one at the exact
        // middle. With keys at 1 and 2, time 1.5 still shows the first.
        FindKeys(matrices, t, &e, &d, &s);
        *out = s <= 0.5f ? matrices[e].matrix : matrices[d].matrix;
        return;
    }
    if (scales.empty() && rotations.empty() && positions.empty()) return;
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    D3DXVECTOR3 pivot(0, 0, 0);
    // Objects with a local transform scale and rotate about the origin, others about their own
    // pivot point.
    if (object && !object->IsLocalTransform()) object->GetPivotPoint(&pivot, 0, false);
    if (!scales.empty())
    {
        const D3DXVECTOR3 value = VectorAt(scales, t);
        D3DXMATRIX scale;
        qk_BuildScaleAboutPoint(&scale, &value, &pivot, nullptr);
        D3DXMatrixMultiply(&m, &m, &scale);
    }
    if (!rotations.empty())
    {
        size_t e = 0, d = 0;
        float s = 0.0f;
        FindKeys(rotations, t, &e, &d, &s);
        const D3DXQUATERNION qa(rotations[e].x, rotations[e].y, rotations[e].z, rotations[e].w);
        const D3DXQUATERNION qb(rotations[d].x, rotations[d].y, rotations[d].z, rotations[d].w);
        D3DXQUATERNION q;
        D3DXQuaternionSlerp(&q, &qa, &qb, s);
        // Negating w alone reverses the rotation: a key of 90 degrees about an axis turns the
        // object by -90 degrees about it. It follows the blend, so both keys are interpolated as
        // stored.
        q.w = -q.w;
        D3DXMATRIX r, to, back;
        D3DXMatrixRotationQuaternion(&r, &q);
        D3DXMatrixTranslation(&to, -pivot.x, -pivot.y, -pivot.z);
        D3DXMatrixTranslation(&back, pivot.x, pivot.y, pivot.z);
        // The pivot is moved to the origin, the rotation applied and the pivot moved back, so the
        // pivot itself stays in place.
        D3DXMatrixMultiply(&m, &m, &to);
        D3DXMatrixMultiply(&m, &m, &r);
        D3DXMatrixMultiply(&m, &m, &back);
    }
    // The move is multiplied in last, so the scale and rotation do not alter its distance or
    // direction.
    if (!positions.empty())
    {
        const D3DXVECTOR3 value = VectorAt(positions, t);
        D3DXMATRIX move;
        D3DXMatrixTranslation(&move, value.x, value.y, value.z);
        D3DXMatrixMultiply(&m, &m, &move);
    }
    *out = m;
}

// Adds up the straight distances between consecutive vertices, without a closing segment from last
// to first. Vertices (0,0,0), (3,4,0) and (3,4,2) give 5 + 2 = 7. A path that is null or cannot be
// locked gives 0, which makes Follow Path do nothing.
float qk_PolylineLength(vn_Object* path)
{
    if (!path || !path->LockVertices()) return 0.0f;
    // Summing in double limits the rounding error on paths with many short segments.
    double length = 0.0;
    D3DXVECTOR3 previous(0, 0, 0);
    for (uint32_t n = 0; n < path->vertexCount; ++n)
    {
        D3DXVECTOR3 p;
        if (!path->GetVertexPosition(n, &p)) continue;
        // The first vertex has no predecessor, so it only sets the starting point.
        if (n > 0)
        {
            const D3DXVECTOR3 step = p - previous;
            length += D3DXVec3Length(&step);
        }
        previous = p;
    }
    // Pairs with the successful lock above; a return added inside the loop would have to unlock as
    // well.
    path->UnlockVertices(false);
    return float(length);
}

void qk_InstallKeysAndPath()
{
    qk_SetAnimationHandler(VN_BEH_KEY_TRANSFORM, AnimateKeyTransform);
    qk_SetAnimationHandler(VN_BEH_FOLLOW_PATH, AnimateFollowPath);
}
