// VertexEffects.cpp - the kinds that write an object's vertices frame by frame: Noise (positions
// eased towards random targets about their rest), UV Wobble (the same with one texture set),
// Explode (faces flying apart with spin and gravity) and Water Ripples (a height grid the
// vertices lie on, optionally bending the texture as seen through water).
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "behaviours/VertexEffects.h"

#include "behaviours/AnimationKinds.h"
#include "behaviours/BehaviourParams.h"
#include "foundation/Curve.h"
#include "foundation/Geometry.h"
#include "foundation/Kinds.h"
#include "scene/ObjectEvents.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "win32/CRuntime.h"

namespace
{
constexpr float kRandomScale = 3.0518509e-5f; // 1 / 32767: a draw as 0..1
constexpr float kEaseGain = 0.8f;
constexpr float kDegrees = 0.017453292f;
constexpr float kTwoPi = 6.2831855f;

float R01()
{
    return float(crt_rand()) * kRandomScale;
}

// lo + r01 (hi - lo); lo itself, without a draw, when lo >= hi.
float RandomIn(float lo, float hi)
{
    // Skipping the draw also changes what follows: an axis whose range is 0 uses up no random
    // number, so with the same seed the later axes and vertices get different values than they
    // would with a non-zero range.
    if (lo >= hi) return lo;
    return lo + R01() * (hi - lo);
}

float Ease(float t)
{
    // The gain constant becomes an exponent here: -log2(1 - 0.8) is about 2.32. kEaseGain has to
    // stay below 1, since the logarithm has no finite value from there on.
    return float(ComputeGain(-std::log2(1.0 - double(kEaseGain)), double(t)));
}

// ---- Noise and UV Wobble

// One entry per vertex: rest, target and start values, time left and period (ms).
struct vn_VertexSnapshot : vn_KindData
{
    // Targets are chosen about rest, while start holds where the vertex was when its current
    // target was drawn. All five arrays run parallel, indexed by vertex, and have count entries.
    std::vector<D3DXVECTOR3> rest, target, start;
    std::vector<int32_t> timeLeft, period;
    uint32_t count = 0;
    int32_t seed = 0;
    void Allocate(uint32_t n)
    {
        count = n;
        rest.assign(n, D3DXVECTOR3(0, 0, 0));
        target = start = rest;
        timeLeft.assign(n, 0);
        period.assign(n, 0);
    }
};

// The snapshot of the instance, made anew when the object's vertex count changed; made tells
// that it is fresh.
vn_VertexSnapshot* Snapshot(vn_Animation* a, uint32_t vertices, bool* made)
{
    // The cast gives null both for an empty kindData and for data of another type, and either case
    // leads to a new snapshot.
    auto* s = dynamic_cast<vn_VertexSnapshot*>(a->kindData.get());
    *made = false;
    if (s && s->count == vertices) return s;
    auto fresh = std::make_unique<vn_VertexSnapshot>();
    fresh->Allocate(vertices);
    s = fresh.get();
    // The instance owns the snapshot and this assignment frees the previous one, so a returned
    // pointer is good only until kindData is next replaced or reset.
    a->kindData = std::move(fresh);
    *made = true;
    return s;
}

// The frame's clock step; the instance's clock moves on.
uint32_t ClockStep(vn_Animation* a)
{
    const uint32_t now = qk_SceneClockNow();
    // Unsigned subtraction keeps the step right when the 32-bit clock wraps: from 0xFFFFFFF0 to
    // 0x10 gives 32.
    const uint32_t step = now - a->LastClock;
    a->LastClock = now;
    return step;
}

D3DXVECTOR3 Offsets(const D3DXVECTOR3& range)
{
    // Three separate statements fix the order of the draws. As constructor arguments they could be
    // evaluated in any order, and a seed would no longer give one definite pattern. A range of 2
    // gives offsets from -1 to 1.
    const float x = RandomIn(-range.x * 0.5f, range.x * 0.5f);
    const float y = RandomIn(-range.y * 0.5f, range.y * 0.5f);
    const float z = RandomIn(-range.z * 0.5f, range.z * 0.5f);
    return D3DXVECTOR3(x, y, z);
}

// The eased value of a vertex after the step, with a new target drawn when its time ran out.
template <typename DrawPeriod>
D3DXVECTOR3 Advance(vn_VertexSnapshot& s, uint32_t i, int32_t step, const D3DXVECTOR3& current,
                    const D3DXVECTOR3& range, DrawPeriod drawPeriod)
{
    // With a period of 500 ms and a first step of 16, the time left is 484 and t is 16 / 500 =
    // 0.032. When the time runs out, the overshoot is dropped and a whole new period begins with t
    // = 0.
    s.timeLeft[i] -= step;
    if (s.timeLeft[i] < 1)
    {
        s.start[i] = current;
        // The drawn period must be at least 1, because it is the divisor of t below. Both callers'
        // lambdas see to that.
        s.period[i] = s.timeLeft[i] = drawPeriod();
        // The new target is set about rest and not about the present position, so a vertex stays
        // near its rest however many targets it goes through.
        s.target[i] = s.rest[i] + Offsets(range);
    }
    const float t = float(s.period[i] - s.timeLeft[i]) / float(s.period[i]);
    return s.start[i] + (s.target[i] - s.start[i]) * Ease(t);
}

// On its first run this records the vertices as they stand as the rest shape; later runs move them
// through Advance. LockVertices comes before Snapshot because filling a new snapshot reads the
// vertices, and the snapshot is sized by the vertex count.
bool AnimateNoise(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!object || !qk_RunningPastDelay(a)) return true;
    // The clock is stepped before the early returns below, so time spent with a zero period or a
    // failed lock is passed over and does not arrive later as one large step.
    const int32_t step = int32_t(ClockStep(a));
    vn_ParamList& p = a->params;
    // Parameters are read by position from index 3 on, so the reads must keep the order of the
    // parameter list, and a value that is not needed still has to be read.
    p.m_Cursor = 3;
    const int32_t P = qk_SecondsToMs(p.ReadNextFloat());
    const int32_t seed = p.ReadNextInt();
    D3DXVECTOR3 range;
    range.x = p.ReadNextFloat();
    range.y = p.ReadNextFloat();
    range.z = p.ReadNextFloat();
    const bool doNormals = p.ReadNextBool();
    const bool randomTimes = p.ReadNextBool();
    if (P <= 0 || step == 0) return true;
    if (!object->LockVertices()) return true;
    auto drawPeriod = [&]() -> int32_t
    {
        if (!randomTimes) return P;
        // Random times lie between 1 and P: with P = 1000 a draw of 0.5 gives 500.5, cut to 500. A
        // P of 1 needs no draw.
        return P > 1 ? int32_t(R01() * float(P - 1) + 1.0f) : 1;
    };
    bool made = false;
    vn_VertexSnapshot& s = *Snapshot(a, object->vertexCount, &made);
    if (made)
    {
        s.seed = seed;
        // The seed takes effect when a snapshot is made. Changing the parameter while the effect
        // runs has no influence until the snapshot is made anew, and targets drawn later simply
        // continue the random sequence.
        crt_srand(uint32_t(seed));
        for (uint32_t i = 0; i < s.count; ++i)
        {
            // For a given seed the pattern depends on this order: a vertex's period first (a draw
            // only with random times), then its offsets.
            s.period[i] = s.timeLeft[i] = drawPeriod();
            object->GetVertexPosition(i, &s.rest[i]);
            s.start[i] = s.rest[i];
            s.target[i] = s.rest[i] + Offsets(range);
        }
    }
    for (uint32_t i = 0; i < s.count; ++i)
    {
        D3DXVECTOR3 current;
        if (!object->GetVertexPosition(i, &current)) continue;
        const D3DXVECTOR3 moved = Advance(s, i, step, current, range, drawPeriod);
        object->SetVertexPosition(i, &moved);
    }
    object->UnlockVertices(false);
    if (doNormals) qk_SceneAlterations().AverageNormals(object);
    return true;
}

// Works as AnimateNoise does, with u and v carried in the x and y of the snapshot's vectors. It
// sets no seed, so its pattern depends on the random draws made before it.
bool AnimateUVWobble(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!object || !qk_RunningPastDelay(a)) return true;
    const int32_t step = int32_t(ClockStep(a));
    vn_ParamList& p = a->params;
    p.m_Cursor = 3;
    int32_t lo = qk_SecondsToMs(p.ReadNextFloat());
    int32_t hi = qk_SecondsToMs(p.ReadNextFloat());
    D3DXVECTOR3 range;
    range.x = p.ReadNextFloat();
    range.y = p.ReadNextFloat();
    range.z = p.ReadNextFloat(); // a third component that is drawn but never written
    // The parameter counts texture sets from 1 and the vertex calls from 0; out-of-range numbers
    // are pulled in, so 0 gives set 0, 3 gives set 2 and 12 gives set 7.
    const int set = std::clamp(p.ReadNextInt(), 1, 8) - 1;
    // The two times may be given in either order. RandomIn would otherwise return the larger one
    // each time, without drawing.
    if (hi < lo) std::swap(lo, hi);
    if (hi == 0 || step == 0) return true;
    if (!object->LockVertices()) return true;
    // A period of 0 would divide the ease by zero: the shortest period is 1 ms.
    auto drawPeriod = [&]() { return std::max(int32_t(RandomIn(float(lo), float(hi))), 1); };
    bool made = false;
    vn_VertexSnapshot& s = *Snapshot(a, object->vertexCount, &made);
    if (made)
        for (uint32_t i = 0; i < s.count; ++i)
        {
            s.period[i] = s.timeLeft[i] = drawPeriod();
            float u = 0, v = 0;
            object->GetVertexTexCoord(set, i, &u, &v);
            s.rest[i] = s.start[i] = D3DXVECTOR3(u, v, 0);
            s.target[i] = s.rest[i] + Offsets(range);
        }
    for (uint32_t i = 0; i < s.count; ++i)
    {
        float u = 0, v = 0;
        if (!object->GetVertexTexCoord(set, i, &u, &v)) continue;
        const D3DXVECTOR3 moved = Advance(s, i, step, D3DXVECTOR3(u, v, 0), range, drawPeriod);
        object->SetVertexTexCoord(set, i, &moved.x, &moved.y);
    }
    object->UnlockVertices(false);
    return true;
}

// ---- Explode

struct vn_ExplodeFace
{
    // Corners and normals are the values from the start of the explosion. Each frame is worked out
    // from them and the time passed, not from the previous frame, so rounding errors do not build
    // up.
    D3DXVECTOR3 corners[3];
    D3DXVECTOR3 normals[3];
    D3DXVECTOR3 velocity{0, 0, 0};
    // The turn reached at the end of the duration, not a rate per second.
    D3DXVECTOR3 spin{0, 0, 0};
    // Once set, it stays set for the life of the record, and the face is left as it was last
    // written.
    uint8_t stopped = 0;
};
struct vn_ExplodeRecord : vn_KindData
{
    std::vector<vn_ExplodeFace> faces;
};

enum vn_ExplodeDirection : int
{
    VN_EXPLODE_RANDOM = 0,
    VN_EXPLODE_SPREAD = 1,
    VN_EXPLODE_OUTWARD = 2,
};
enum vn_ExplodeAtElevation : int
{
    VN_AT_ELEV_NOTHING = 0,
    VN_AT_ELEV_STOP = 1,
    VN_AT_ELEV_DELETE = 2,
};

// The first run past the delay draws a velocity and a spin for each face and keeps them in a
// record. Every run then places the faces from that record as a function of the time since it was
// made, until the duration is reached.
bool AnimateExplode(vn_Animation* a, vn_AnimateFlags& flags, bool&, vn_Object* object)
{
    if (!object || !qk_RunningPastDelay(a)) return true;
    vn_ParamList& p = a->params;
    p.m_Cursor = 3;
    const float spread = p.ReadNextFloat() * kDegrees;
    const float speed = p.ReadNextFloat();
    const float gravity = p.ReadNextFloat();
    const float duration = p.ReadNextFloat();
    const float stopAt = p.ReadNextFloat();
    const float spinSpeed = p.ReadNextFloat();
    const int32_t seed = p.ReadNextInt();
    const int direction = p.ReadNextInt();
    const int atElevation = p.ReadNextInt();
    const bool randomVelocity = p.ReadNextBool();
    const bool resetAtEnd = p.ReadNextBool();
    const bool withNormals = (object->fvf & D3DFVF_NORMAL) != 0;
    auto* record = dynamic_cast<vn_ExplodeRecord*>(a->kindData.get());
    if (!record)
    {
        if (!object->LockVertices()) return true;
        object->LockIndices();
        auto fresh = std::make_unique<vn_ExplodeRecord>();
        // Here LastClock marks the start of the explosion and is not moved on each frame, unlike
        // in ClockStep; t below is measured from it.
        a->LastClock = qk_SceneClockNow();
        crt_srand(uint32_t(seed));
        fresh->faces.resize(object->faceCount);
        for (uint32_t f = 0; f < object->faceCount; ++f)
        {
            vn_ExplodeFace& e = fresh->faces[f];
            object->GetFacePositions(f, &e.corners[0], &e.corners[1], &e.corners[2]);
            if (spinSpeed != 0.0f && withNormals)
                object->GetFaceNormals(f, &e.normals[0], &e.normals[1], &e.normals[2]);
            D3DXVECTOR3 d(0, 0, 1);
            if (direction == VN_EXPLODE_RANDOM)
            {
                const float x = 2.0f * R01() - 1.0f, y = 2.0f * R01() - 1.0f, z = 2.0f * R01() - 1.0f;
                const D3DXVECTOR3 r(x, y, z);
                D3DXVec3Normalize(&d, &r);
            }
            else if (direction == VN_EXPLODE_SPREAD)
            {
                // The direction is +Z tilted by up to the spread angle and then turned by any
                // angle about Z, which gives a cone around +Z. With a spread of 90 degrees, a draw
                // of 0.5 tilts it by 45 degrees.
                const float tilt = R01() * spread, turn = R01() * kTwoPi;
                D3DXMATRIX rx, rz, m;
                D3DXMatrixRotationX(&rx, tilt);
                D3DXMatrixRotationZ(&rz, turn);
                D3DXMatrixMultiply(&m, &rx, &rz);
                const D3DXVECTOR3 up(0, 0, 1);
                D3DXVec3TransformNormal(&d, &up, &m);
            }
            else
            {
                // Outward, and any value not handled above: the face normal with up to 0.1 added
                // or taken away on each axis. The sum is not normalised again, so speeds vary
                // slightly from face to face.
                qk_ComputeTriangleNormal(&e.corners[0], &e.corners[1], &e.corners[2], &d);
                const float x = R01() * 0.2f - 0.1f, y = R01() * 0.2f - 0.1f, z = R01() * 0.2f - 0.1f;
                d += D3DXVECTOR3(x, y, z);
            }
            // A random velocity scales the speed by a draw from 0 to 1, so some faces may hardly
            // move. A fixed one takes no draw, which changes the numbers left for the spins and
            // the later faces.
            e.velocity = d * (randomVelocity ? R01() * speed : speed);
            if (spinSpeed != 0.0f)
            {
                const float x = R01() * spinSpeed, y = R01() * spinSpeed, z = R01() * spinSpeed;
                e.spin = D3DXVECTOR3(x, y, z);
            }
        }
        object->UnlockIndices(false);
        object->UnlockVertices(false);
        record = fresh.get();
        a->kindData = std::move(fresh);
    }
    const float t = float(qk_SceneClockNow() - a->LastClock) * 0.001f;
    // A duration of 0 ends here at once. Without a reset the faces stay where the last frame
    // before the end put them, and later frames return here too.
    if (t >= duration)
    {
        if (resetAtEnd)
        {
            // Reset reports into locals, so the frame's flags are only ever raised here and a flag
            // already set is not cleared. The record is not used after this call, since a reset
            // may free it.
            bool rebuild = false, bounds = false;
            a->Reset(object, rebuild, bounds);
            if (rebuild) flags.rebuildMesh = true;
            if (bounds) flags.refreshBounds = true;
        }
        return true;
    }
    if (!object->LockVertices()) return true;
    object->LockIndices();
    // The fall under constant acceleration, g t² / 2 downwards: a gravity of 10 gives -20 after 2
    // seconds.
    const float drop = t * t * (-gravity * 0.5f);
    // The face count may have changed since the record was made, so the loop stays within both
    // counts.
    for (uint32_t f = 0; f < record->faces.size() && f < object->faceCount; ++f)
    {
        vn_ExplodeFace& e = record->faces[f];
        if (e.stopped) continue;
        D3DXVECTOR3 c[3];
        for (int k = 0; k < 3; ++k)
        {
            c[k] = e.corners[k] + e.velocity * t;
            c[k].z += drop;
            // One corner at or below the elevation stops the whole face. The test uses the corners
            // before the spin is applied, and the face is still written in this frame; from the
            // next one on it is skipped.
            if (atElevation != VN_AT_ELEV_NOTHING && c[k].z <= stopAt) e.stopped = 1;
        }
        if (e.stopped && atElevation == VN_AT_ELEV_DELETE)
        {
            uint32_t i0, i1, i2;
            // Deleting a face means pointing all three indices at one vertex, which leaves a
            // triangle with no area. The face count stays the same, so the record's face numbers
            // still match the object's.
            if (object->GetFaceIndices(f, &i0, &i1, &i2)) object->SetFaceIndices(f, i0, i0, i0);
        }
        if (spinSpeed == 0.0f)
        {
            object->SetFaceVertexPositions(f, &c[0], &c[1], &c[2]);
            continue;
        }
        // Turning about the centre of the moved corners leaves the centre on its flight path. The
        // angles grow evenly with time: a spin of 4 over a duration of 2 has reached 1 after 0.5
        // seconds.
        const D3DXVECTOR3 centre = (c[0] + c[1] + c[2]) / 3.0f;
        const D3DXVECTOR3 angles = e.spin * (duration != 0.0f ? t / duration : 1.0f);
        D3DXMATRIX r;
        qk_BuildRotationAboutPoint(&r, &angles, &centre, nullptr);
        for (D3DXVECTOR3& corner : c)
            D3DXVec3TransformCoord(&corner, &corner, &r);
        object->SetFaceVertexPositions(f, &c[0], &c[1], &c[2]);
        if (withNormals)
        {
            D3DXVECTOR3 n[3];
            for (int k = 0; k < 3; ++k)
                D3DXVec3TransformNormal(&n[k], &e.normals[k], &r);
            object->SetFaceNormals(f, &n[0], &n[1], &n[2]);
        }
    }
    object->UnlockIndices(false);
    object->UnlockVertices(false);
    return true;
}

// Depth, viscosity, texture scale, grid size and the texture option are taken when the grid is
// made, so changes to them wait until it is freed. The drop rate is read afresh each frame. One
// simulation step runs per call, however much time has passed.
bool AnimateWaterRipples(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!object || !qk_RunningPastDelay(a)) return true;
    vn_ParamList& p = a->params;
    p.m_Cursor = 3;
    const float depth = p.ReadNextFloat();
    const float viscosity = p.ReadNextFloat();
    const float textureScale = p.ReadNextFloat();
    const float dropsPerSecond = p.ReadNextFloat();
    const int width = p.ReadNextInt();
    const int height = p.ReadNextInt();
    p.ReadNextFloat(); // the hidden angle
    const bool tweak = p.ReadNextBool();
    auto* ripples = dynamic_cast<vn_WaterRipples*>(a->kindData.get());
    if (!ripples)
    {
        auto fresh = std::make_unique<vn_WaterRipples>();
        fresh->depthScale = depth;
        fresh->spring = viscosity * 0.01f;
        fresh->textureScale = textureScale;
        fresh->textureTweak = tweak ? 1 : 0;
        fresh->Init(width, height);
        // The drop clock counts tenths of a millisecond, hence the factor of 10; widening to 64
        // bits first keeps the product from overflowing.
        fresh->dropClock = int64_t(a->LastClock) * 10;
        ripples = fresh.get();
        a->kindData = std::move(fresh);
    }
    ripples->DropsUntil(qk_SceneClockNow(), dropsPerSecond);
    ripples->Step(object, D3DXVECTOR3(0, 0, 0));
    return true;
}

// "User Pick Drops": a pick drops on the cell under the scene's last pick point, taken into the
// space the grid lies over (the object's stored vertices).
void WaterRipplesActivation(vn_Animation* a, int event, bool, vn_Object* object, vn_Object*)
{
    auto* ripples = dynamic_cast<vn_WaterRipples*>(a->kindData.get());
    const vn_Param* drops = a->params.FindParam("User Pick Drops");
    // The grid is made by the first animated frame, so a pick that comes before it has no effect.
    if (event != VN_EVENT_PICK || !ripples || !object || !a->scene || !drops || !drops->value.b) return;
    D3DXVECTOR3 p = a->scene->lastPickPoint;
    D3DXMATRIX placed, inverse;
    if (object->IsLocalTransform() && object->GetHierarchyMatrix(&placed) &&
        D3DXMatrixInverse(&inverse, nullptr, &placed))
        D3DXVec3TransformCoord(&p, &p, &inverse);
    auto cell = [](float at, float lo, float hi, int cells) -> int64_t
    {
        const float span = hi - lo;
        if (!(span > 0.0f) || !std::isfinite(at)) return 0;
        // In a box from 0 to 10 with 32 cells, a pick at 2.5 falls in cell 8. The clamp keeps the
        // conversion to an integer defined for points far outside the box; CellIndex wraps
        // whatever is left.
        return int64_t(std::clamp((at - lo) / span * float(cells), -1e9f, 1e9f));
    };
    int64_t column = cell(p.x, object->boxMin.x, object->boxMax.x, ripples->width);
    int64_t row = cell(p.y, object->boxMin.y, object->boxMax.y, ripples->height);
    // AddDrop draws a random cell for a 0 coordinate; the wrapped equal of 0 keeps the picked one.
    if (column == 0) column = ripples->width;
    if (row == 0) row = ripples->height;
    ripples->AddDrop(column, row);
}

// Shared by the four kinds, as each keeps its state in kindData. The rebuild is requested because
// the effect has written over the vertices, which would otherwise be taken as the starting shape
// next time.
void FreeAndRebuild(vn_Animation* a, vn_Object*, bool& rebuildMesh, bool&)
{
    a->kindData.reset();
    rebuildMesh = true;
}
} // namespace

// ---- The ripple grid

const std::array<std::pair<float, float>, 256>& vn_WaterRipples::RefractionTable()
{
    static const std::array<std::pair<float, float>, 256> table = []
    {
        std::array<std::pair<float, float>, 256> t{};
        constexpr double k = 0.10714668;
        for (int i = 0; i < 256; ++i)
        {
            // Dividing by 256 and not 255 keeps b below 1, so s is never 0 and the divisions below
            // are defined.
            const double b = double(i) / 256.0, theta = std::acos(b), s = std::sin(theta);
            // For an eye direction e and a normal n whose dot product is b, (e + n * first) *
            // second is the direction refracted by Snell's law with ratio k. At b = 0 the pair is
            // about 9.28 and -0.107.
            t[size_t(i)] = {float(std::cos(std::asin(k * s)) / (k * s) * s - b), float(-(k * s) / s)};
        }
        return t;
    }();
    return table;
}

void vn_WaterRipples::Init(int columns, int rows)
{
    // At least one column and one row are kept, since CellIndex takes remainders by these sizes
    // and Simulate divides by the cell count.
    width = std::clamp(columns, 1, kMaxGrid);
    height = std::clamp(rows, 1, kMaxGrid);
    cells.assign(size_t(width) * size_t(height), vn_RippleCell{});
    // An empty list makes the next Step read the rest heights from the object again.
    restZ.clear();
}

int vn_WaterRipples::CellIndex(int64_t column, int64_t row) const
{
    // True modulo: one before column 0 is the last column.
    const int64_t c = ((column % width) + width) % width;
    const int64_t r = ((row % height) + height) % height;
    // Cells lie row after row. Simulate works out the same index by itself, so the two must stay
    // in agreement.
    return int(c + int64_t(width) * r);
}

void vn_WaterRipples::AddDrop(int64_t column, int64_t row)
{
    // A 0 asks for a random coordinate, which CellIndex then wraps into the grid. Neighbours that
    // land on 0 go straight to CellIndex and are not drawn again.
    if (column == 0) column = crt_rand();
    if (row == 0) row = crt_rand();
    const float s = spring;
    cells[size_t(CellIndex(column, row))].velocity -= s;
    for (int k = 0; k < 4; ++k)
    {
        static constexpr int kEdges[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        static constexpr int kCorners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        cells[size_t(CellIndex(column + kEdges[k][0], row + kEdges[k][1]))].velocity -= s * 0.5f;
        cells[size_t(CellIndex(column + kCorners[k][0], row + kCorners[k][1]))].velocity -= s * 0.25f;
    }
}

void vn_WaterRipples::DropsUntil(uint32_t now, float dropsPerSecond)
{
    // The period in tenths of a millisecond, kept in 64 bits: rates above 1000 a second still end
    // the loop, and a frame drops at most one grid's worth (the rest of a backlog is skipped).
    if (!(dropsPerSecond > 0.0f))
    {
        // The clock keeps up while no drops are wanted, so raising the rate later does not release
        // a backlog.
        dropClock = int64_t(now) * 10;
        return;
    }
    // Five drops a second give a period of 2000, and a 16 ms frame covers 160 of it. Rates above
    // 10000 would round down to 0, hence the minimum of 1.
    const int64_t period = std::max<int64_t>(int64_t(10000.0 / double(dropsPerSecond)), 1);
    const int64_t until = int64_t(now) * 10;
    // When the scene clock has gone back, counting starts again from there; otherwise no drop
    // would fall until it caught up.
    if (until < dropClock) dropClock = until;
    int64_t dropped = 0;
    const int64_t most = int64_t(width) * int64_t(height);
    while (until - dropClock > period && dropped < most)
    {
        dropClock += period;
        AddDrop(0, 0);
        ++dropped;
    }
    if (dropped == most) dropClock = until;
}

void vn_WaterRipples::Simulate()
{
    // Only the velocities change in the first pass, so every neighbour's height read is this
    // step's old one. Neighbours wrap at the edges.
    const size_t n = cells.size();
    double sum = 0.0;
    auto h = [this](int c, int r) { return cells[size_t(c) + size_t(width) * size_t(r)].height; };
    for (int c = 0; c < width; ++c)
    {
        const int left = c > 0 ? c - 1 : width - 1, right = c + 1 < width ? c + 1 : 0;
        for (int r = 0; r < height; ++r)
        {
            const int up = r > 0 ? r - 1 : height - 1, down = r + 1 < height ? r + 1 : 0;
            vn_RippleCell& cell = cells[size_t(c) + size_t(width) * size_t(r)];
            // Only faster movement is damped; at or below 0.01 a cell keeps its velocity here.
            if (std::fabs(cell.velocity) > 0.01f) cell.velocity *= 0.99f;
            const float corners = h(left, up) + h(right, up) + h(left, down) + h(right, down);
            const float edges = h(left, r) + h(right, r) + h(c, up) + h(c, down);
            // The weights add up to one (4/12 + 4/6), so a level grid feels no force, and a cell
            // is pulled towards the average of its eight neighbours.
            cell.velocity += (corners / 12.0f + edges / 6.0f - cell.height) * spring;
            sum += double(cell.velocity + cell.height);
        }
    }
    mean = float(sum / double(n));
    // Taking the mean off keeps the average height at 0, so drops do not sink the surface as a
    // whole: new heights of 3 and 1 become 1 and -1.
    for (vn_RippleCell& cell : cells)
        cell.height = cell.height + cell.velocity - mean;
}

void vn_WaterRipples::Step(vn_Object* object, const D3DXVECTOR3& eye)
{
    // The water moves on even when there is no object or its vertices cannot be locked.
    Simulate();
    if (!object || !object->LockVertices()) return;
    const uint32_t count = object->vertexCount;
    if (restZ.size() != count)
    {
        // Rest heights are read before the first ripple is written. Reading them again later would
        // count the ripples already in z as part of the shape.
        restZ.assign(count, 0.0f);
        for (uint32_t i = 0; i < count; ++i)
        {
            D3DXVECTOR3 v;
            if (object->GetVertexPosition(i, &v)) restZ[i] = v.z;
        }
    }
    const D3DXVECTOR3 lo = object->boxMin, hi = object->boxMax;
    const float boxWidth = hi.x - lo.x, boxHeight = hi.y - lo.y;
    const bool normals = (object->fvf & D3DFVF_NORMAL) != 0;
    auto h = [&](int c, int r) { return cells[size_t(CellIndex(c, r))].height * depthScale; };
    const auto& table = RefractionTable();
    for (uint32_t i = 0; i < count; ++i)
    {
        D3DXVECTOR3 v;
        if (!object->GetVertexPosition(i, &v)) continue;
        // A flat box (no width) puts every vertex in column 0.
        const int c = boxWidth > 0.0f ? int((v.x - lo.x) / boxWidth * float(width)) : 0;
        const int r = boxHeight > 0.0f ? int((v.y - lo.y) / boxHeight * float(height)) : 0;
        v.z = cells[size_t(CellIndex(c, r))].height * depthScale + restZ[i];
        // The three cells on the left less the three on the right: heights rising by 0.1 per
        // column give -0.6, so the normal leans away from the rise.
        const float gx = h(c - 1, r - 1) - h(c + 1, r + 1) - (h(c + 1, r - 1) - h(c - 1, r + 1)) +
                         h(c - 1, r) - h(c + 1, r);
        const float gy =
            h(c - 1, r - 1) - h(c + 1, r + 1) + h(c, r + 1) - h(c, r - 1) + h(c + 1, r - 1) - h(c - 1, r + 1);
        D3DXVECTOR3 n(gx, gy, 1.0f);
        D3DXVec3Normalize(&n, &n);
        object->SetVertexPosition(i, &v);
        if (normals) object->SetVertexNormal(i, &n);
        // The position and normal are already written by now; where the surface is practically
        // level, the texture coordinates are left as they are.
        if (!textureTweak || std::fabs(n.z - 1.0f) <= 0.00001f) continue;
        D3DXVECTOR3 e = eye - v;
        const float length = D3DXVec3Length(&e);
        if (!(length > 0.0f)) continue;
        e /= length;
        // A surface facing away from the eye takes the table's first entry; a ray that misses
        // the sphere keeps the texture coordinates it had.
        const float d = std::clamp(D3DXVec3Dot(&e, &n), 0.0f, 1.0f);
        // With d held to 0..1 the index stays within 0..255.
        const auto& [m, q] = table[size_t(int(255.0f * d))];
        const D3DXVECTOR3 s = (e + n * m) * q;
        const D3DXVECTOR3 P(v.x, v.y, v.z - kFloorOffset);
        // Solves |P + along * s|² = kSphereConstant for a sphere centred at height kFloorOffset,
        // with s taken as unit length. The larger root is the point where the ray leaves the
        // sphere; from the centre itself it would be the square root of the constant.
        const float w = 2.0f * D3DXVec3Dot(&s, &P);
        const float cc = D3DXVec3Dot(&P, &P) - kSphereConstant;
        const float disc = w * w - 4.0f * cc;
        if (!(disc >= 0.0f)) continue;
        const float along = (std::sqrt(disc) - w) * 0.5f;
        // A hit on the sphere's vertical axis maps to 0.5, the middle of the texture.
        const float u = (along * s.x + P.x) * textureScale + 0.5f;
        const float tv = (along * s.y + P.y) * textureScale + 0.5f;
        object->SetVertexTexCoord(0, i, &u, &tv);
    }
    object->UnlockVertices(false);
}

void qk_InstallVertexEffects()
{
    qk_SetAnimationKindOps(VN_BEH_NOISE, {AnimateNoise, FreeAndRebuild, nullptr, nullptr});
    qk_SetAnimationKindOps(VN_BEH_UV_WOBBLE, {AnimateUVWobble, FreeAndRebuild, nullptr, nullptr});
    qk_SetAnimationKindOps(VN_BEH_EXPLODE, {AnimateExplode, FreeAndRebuild, nullptr, nullptr});
    // The one kind here with an activation handler, through which picks reach the grid.
    qk_SetAnimationKindOps(VN_BEH_WATER_RIPPLES,
                           {AnimateWaterRipples, FreeAndRebuild, nullptr, WaterRipplesActivation});
}
