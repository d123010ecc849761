// Deformers.cpp - Bend, Twist, Taper, Skew, Stretch, Wave, Ripple and Noise.
#include "alterations/Deformers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "alterations/MeshHelpers.h"
#include "alterations/Selection.h"
#include "alterations/TransformHelpers.h"
#include "foundation/Curve.h"
#include "foundation/Noise.h"
#include "scene/SceneMgr.h"
#include "win32/CRuntime.h"

namespace
{
// Moves an object's selected vertices by formulas over their positions. A deformer reads its
// parameters in a fixed order, works out the box or centre its formula needs, locks the vertices
// and hands ForSelected a function that changes one position. Finish then releases the lock and
// refreshes normals and bounds, so it belongs after a successful LockVertices. Where a curve
// parameter exists, it acts through Shape. While a group's list is applied, the box comes from the
// group, so that its members deform as one body.
constexpr float kDegrees = 0.017453292522222223f;

// A missing curve is flat: the scale itself.
float Shape(vn_Curve* curve, float t, float scale)
{
    // Callers pass the plain formula's value as the scale, so without a curve they get the
    // unshaped deformation.
    return curve ? curve->Evaluate(t, scale) : scale;
}

// A choice that indexes an axis: outside its list it is the parameter's default.
int Axis(int value, int count, int fallback)
{
    // The result indexes vector components and small tables, so it has to lie in 0..count-1. For
    // example Axis(5, 3, 2) gives 2.
    return value >= 0 && value < count ? value : fallback;
}

// The box the deformers measure: the group's while its list is applied, else the object's.
void Box(vn_Object* object, D3DXVECTOR3* lo, D3DXVECTOR3* hi)
{
    // A group handle that no longer resolves falls back to the object's own box.
    vn_Object* group = object->AlteringGroup() ? qk_ObjectFromHandle(object->AlteringGroup()) : nullptr;
    const vn_Object* from = group ? group : object;
    *lo = from->boxMin;
    *hi = from->boxMax;
}

// The alteration's centre plus the group point, in the object's own coordinates.
D3DXVECTOR3 WorkingCentre(vn_Object* object, const vn_Alteration* alteration)
{
    D3DXVECTOR3 c = alteration->centre, g(0, 0, 0);
    // The group point is added before the conversion, since the sum as a whole is what gets taken
    // into object space.
    if (qk_GroupPoint(object, &g)) c += g;
    return qk_ToObjectSpace(object, c);
}

// Moves every selected vertex by f(p) -> p (positions in the locked storage). With every vertex
// selected and the locked bytes holding them all, the positions are walked in place by stride.
template <class Fn> void ForSelected(vn_Object* object, Fn&& f)
{
    const uint32_t count = object->vertexCount;
    // The in-place walk needs the last position's 12 bytes to lie inside the lock: 100 vertices
    // with stride 32 and offset 0 need 99 * 32 + 12 = 3180 bytes. The 64-bit product keeps a large
    // mesh from wrapping past the test.
    if (count > 0 && object->verticesLocked && object->vertexBase && object->posOffset >= 0 &&
        object->stride > 0 &&
        uint64_t(count - 1) * uint32_t(object->stride) + uint32_t(object->posOffset) + 12 <=
            object->lockedVertexBytes &&
        qk_SelectsEveryVertex(object))
    {
        uint8_t* at = object->vertexBase + object->posOffset;
        const size_t stride = size_t(object->stride);
        for (uint32_t i = 0; i < count; ++i, at += stride)
        {
            D3DXVECTOR3 p;
            // memcpy avoids any demand on the alignment of a position within the raw vertex bytes.
            std::memcpy(&p, at, 12);
            f(p);
            std::memcpy(at, &p, 12);
        }
        // Where the iterator would have left its cursor.
        object->LeaveVertexWalkAt(int(count));
        return;
    }
    for (int i = qk_NextSelectedVertex(object, true); i >= 0; i = qk_NextSelectedVertex(object, false))
    {
        D3DXVECTOR3 p;
        // An unreadable vertex is skipped. When f returns without touching p, the old position is
        // written back unchanged.
        if (!object->GetVertexPosition(uint32_t(i), &p)) continue;
        f(p);
        object->SetVertexPosition(uint32_t(i), &p);
    }
}

bool Finish(vn_Object* object)
{
    object->UnlockVertices(false);
    // The stored normals belong to the shape before the move, so they are recomputed if the layout
    // has them. The result is true in every case, which lets callers return it directly.
    if (object->normalOffset >= 0) qk_ComputeNormals(object, VN_NORMALS_AVERAGE, nullptr, true, 0.0f);
    object->ComputeBounds(true);
    return true;
}

// Calls f with the axis as a compile-time constant (0, 1 or 2).
template <class Fn> void WithAxis(int axis, Fn&& f)
{
    // Any value besides 0 and 1 runs as axis 2, so callers bring the axis into range with Axis
    // first.
    switch (axis)
    {
    case 0: f(std::integral_constant<int, 0>{}); break;
    case 1: f(std::integral_constant<int, 1>{}); break;
    default: f(std::integral_constant<int, 2>{}); break;
    }
}

float& At(D3DXVECTOR3& v, int axis)
{
    // Relies on x, y and z being consecutive floats; axis must be 0, 1 or 2.
    return (&v.x)[axis];
}
float At(const D3DXVECTOR3& v, int axis)
{
    return (&v.x)[axis];
}
} // namespace

// Rolls the span between two percents of the box along d onto an arc. The arc keeps the span's
// length L, so its radius is R = L / A: a length of 10 bent by 90 degrees gives about 6.37.
// Vertices beyond the span continue straight along the tangent at its nearer end.
bool qk_AlterBend(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    float A = p.ReadNextFloat() * kDegrees;
    float theta = p.ReadNextFloat() * kDegrees;
    const int d = Axis(p.ReadNextInt(), 3, 2);
    const float end = p.ReadNextFloat() * 0.01f, start = p.ReadNextFloat() * 0.01f;
    const bool centrePoint = p.ReadNextBool();
    vn_Curve* shape = p.ReadNextCurve();
    // The two limits may be given in either order.
    const float lo = std::min(start, end), hi = std::max(start, end);
    // A negative bend equals a positive one in the opposite direction, so half a turn is added to
    // theta. The radius then never has to be negative.
    if (A < 0.0f)
    {
        A = -A;
        theta += 3.1415927f;
    }
    D3DXVECTOR3 bmin, bmax;
    Box(object, &bmin, &bmax);
    D3DXVECTOR3 c;
    if (centrePoint)
    {
        c = (bmin + bmax) * 0.5f;
        // Along d the centre is the middle of the limited span, not of the box: for a box from 0
        // to 10 and limits of 20 and 60 percent it is 0 + 10 * 0.8 * 0.5 = 4.
        At(c, d) =
            std::min(At(bmin, d), At(bmax, d)) + std::fabs(At(bmax, d) - At(bmin, d)) * (lo + hi) * 0.5f;
    }
    else
    {
        D3DXVECTOR3 g(0, 0, 0);
        // The pivot offset stands in when there is no group point; the alteration's own centre is
        // added to either.
        c = qk_GroupPoint(object, &g) ? g : object->pivotOffset;
        c += alteration->centre;
    }
    // From here on the distances along d are relative to c, so the bend angle is zero at the
    // centre and grows to both sides.
    const float e0 = At(bmin, d) - At(c, d), e1 = At(bmax, d) - At(c, d);
    const float r0 = std::min(e0, e1), r1 = std::max(e0, e1);
    const float s0 = r0 + lo * (r1 - r0), s1 = r0 + hi * (r1 - r0);
    const float L = s1 - s0;
    const float R = A != 0.0f ? L / A : 0.0f;
    const float cosT = std::cos(theta), sinT = std::sin(theta);
    if (!object->LockVertices()) return false;
    // No angle or no span means nothing to bend, and the loop would divide by a zero R. The lock
    // is already held, so the exit goes through Finish.
    if (A == 0.0f || R == 0.0f) return Finish(object);
    // The (a, b, u) components for each direction, u along d: fixed per loop, so each vertex's
    // components stay in registers.
    WithAxis(d,
             [&](auto axis)
             {
                 constexpr int D = decltype(axis)::value, IA = (D + 1) % 3, IB = (D + 2) % 3;
                 ForSelected(object,
                             [&](D3DXVECTOR3& v)
                             {
                                 const D3DXVECTOR3 q = v - c;
                                 const float a = At(q, IA), b = At(q, IB), u = At(q, D);
                                 // Turns the cross-section by -theta, so that the bend happens
                                 // purely in the plane of a1 and u.
                                 const float a1 = a * cosT + b * sinT, b1 = b * cosT - a * sinT;
                                 // o is how far the vertex lies outside the span and uc its
                                 // position held to the span. With limits -5 and 5, u = 7 gives o
                                 // = 2 and uc = 5.
                                 const float o = u < s0 ? u - s0 : (u > s1 ? u - s1 : 0.0f);
                                 const float uc = u - o;
                                 const float t = L != 0.0f ? (uc - s0) / L : 0.0f;
                                 const float phi = Shape(shape, t, uc / R);
                                 // A point at distance R - a1 from the arc's centre swings through
                                 // phi. On the axis, with R = 10 and phi = 0.5, it lands at a2 =
                                 // 1.22 and u2 = 4.79.
                                 float a2 = R - (R - a1) * std::cos(phi), u2 = (R - a1) * std::sin(phi);
                                 if (o != 0.0f)
                                 {
                                     // (sin phi, cos phi) is the arc's tangent, so the part beyond
                                     // the span stays straight and joins without a kink.
                                     a2 += o * std::sin(phi);
                                     u2 += o * std::cos(phi);
                                 }
                                 // Turns the result back by theta into the object's axes.
                                 const float a3 = a2 * cosT - b1 * sinT, b3 = a2 * sinT + b1 * cosT;
                                 At(v, IA) = At(c, IA) + a3;
                                 At(v, IB) = At(c, IB) + b3;
                                 At(v, D) = At(c, D) + u2;
                             });
             });
    return Finish(object);
}

bool qk_AlterTwist(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const float A = p.ReadNextFloat() * kDegrees;
    // A zero angle succeeds before any lock is taken, leaving normals and bounds untouched.
    if (A == 0.0f) return true;
    vn_Curve* shape = p.ReadNextCurve();
    const int d = Axis(p.ReadNextInt(), 3, 2);
    p.ReadNextFloat(); // the two percent values are read and not used
    p.ReadNextFloat();
    const int e = p.ReadNextInt();
    const float offset = p.ReadNextFloat();
    D3DXVECTOR3 c = WorkingCentre(object, alteration);
    // The offset shifts the twist axis along one component; a choice outside 0..2 means no shift.
    if (e >= 0 && e <= 2) At(c, e) += offset;
    D3DXVECTOR3 bmin, bmax;
    Box(object, &bmin, &bmax);
    const float ext = At(bmax, d) - At(bmin, d);
    // The height divides every vertex's position below, so a box flat along d is refused.
    if (ext == 0.0f) return false;
    // The plane turned about d: its two axes in the sense of the D3DX rotation about d.
    if (!object->LockVertices()) return false;
    WithAxis(d,
             [&](auto axis)
             {
                 // The cyclic order (x, y about z; y, z about x; z, x about y) gives a positive
                 // angle the same sense for every d.
                 constexpr int D = decltype(axis)::value, I = (D + 1) % 3, J = (D + 2) % 3;
                 ForSelected(object,
                             [&](D3DXVECTOR3& v)
                             {
                                 // t is 0 at the box's lower side and 1 at the upper, so with 90
                                 // degrees a vertex halfway up turns by 45. It is not clamped:
                                 // vertices outside the box go on turning at the same rate.
                                 const float t = (At(v, D) - At(bmin, D)) / ext;
                                 const float phi = Shape(shape, t, t * A);
                                 const float x = At(v, I) - At(c, I), y = At(v, J) - At(c, J);
                                 const float cs = std::cos(phi), sn = std::sin(phi);
                                 At(v, I) = At(c, I) + x * cs - y * sn;
                                 At(v, J) = At(c, J) + x * sn + y * cs;
                             });
             });
    return Finish(object);
}

namespace
{
// The band of Taper and Skew along d: bottom and its height, from the upper and lower percents
// (an upper of 0 counts as 100).
bool Band(vn_Object* object, int d, float upper, float lower, float* bottom, float* top, float* range)
{
    if (upper == 0.0f) upper = 100.0f;
    D3DXVECTOR3 bmin, bmax;
    Box(object, &bmin, &bmax);
    // For a box from 0 to 10 with upper 80 and lower 20, the band runs from 2 to 8 and its range
    // is 6.
    const float ext = At(bmax, d) - At(bmin, d);
    *top = At(bmin, d) + upper * 0.01f * ext;
    *bottom = At(bmin, d) + lower * 0.01f * ext;
    *range = *top - *bottom;
    // Callers divide by the range, so a flat box or equal percents must stop them here.
    return *range != 0.0f;
}
} // namespace

bool qk_AlterTaper(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const float A = p.ReadNextFloat();
    vn_Curve* shape = p.ReadNextCurve();
    const int d = Axis(p.ReadNextInt(), 3, 2);
    // The effect picks a row of kScaled; a value outside 0..5 gives row 3, which is XY.
    const int effect = Axis(p.ReadNextInt(), 6, 3);
    const bool flip = p.ReadNextBool();
    const float upper = p.ReadNextFloat(), lower = p.ReadNextFloat();
    const D3DXVECTOR3 c = WorkingCentre(object, alteration);
    float bottom = 0, top = 0, range = 0;
    if (!Band(object, d, upper, lower, &bottom, &top, &range)) return false;
    // X, Y, Z, XY, XZ, YZ.
    static constexpr bool kScaled[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
    if (!object->LockVertices()) return false;
    ForSelected(object,
                [&](D3DXVECTOR3& v)
                {
                    // Vertices below the band keep their place.
                    if (At(v, d) < bottom) return;
                    float delta = At(v, d) - bottom;
                    if (flip) delta = range - delta;
                    // k is worked out before the loop, which may change the vertex's own d
                    // component. Without curve or flip, A = 0.5 and a vertex 3 up a band of 6 give
                    // 1 + 0.5 * 3 / 6 = 1.25.
                    const float k =
                        At(v, d) > top ? 1.0f + A : 1.0f + A * Shape(shape, delta / range, delta) / range;
                    for (int axis = 0; axis < 3; ++axis)
                        if (kScaled[effect][axis])
                            At(v, axis) = At(c, axis) + (At(v, axis) - At(c, axis)) * k;
                });
    return Finish(object);
}

bool qk_AlterSkew(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    // A braced list is evaluated left to right, so the two reads keep the order of the parameter
    // list.
    const float amount[2] = {p.ReadNextFloat(), p.ReadNextFloat()};
    vn_Curve* shape = p.ReadNextCurve();
    const int d = Axis(p.ReadNextInt(), 3, 2);
    const float upper = p.ReadNextFloat(), lower = p.ReadNextFloat();
    float bottom = 0, top = 0, range = 0;
    if (!Band(object, d, upper, lower, &bottom, &top, &range)) return false;
    // For each d, the two axes that get shifted. d itself is not among them, so the height tested
    // in the loop stays valid after the first shift.
    static constexpr int kOthers[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    if (!object->LockVertices()) return false;
    ForSelected(object,
                [&](D3DXVECTOR3& v)
                {
                    if (At(v, d) < bottom) return;
                    const float delta = At(v, d) - bottom;
                    for (int k = 0; k < 2; ++k)
                    {
                        // The shift grows in proportion to the height in the band: an amount of 4
                        // gives 2 halfway up. Above the top the whole amount applies, which keeps
                        // that part rigid.
                        const float o = At(v, d) > top
                                            ? amount[k]
                                            : amount[k] * Shape(shape, delta / range, delta) / range;
                        At(v, kOthers[d][k]) += o;
                    }
                });
    return Finish(object);
}

// Scales positions along a direction n by F and across it by S, both taken from a profile at t,
// the place within the span. Factors of 1 leave a vertex where it is. Outside the span vertices
// just slide along n with the span's end.
bool qk_AlterStretch(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const float SF = p.ReadNextFloat(), QF = p.ReadNextFloat(), X = p.ReadNextFloat();
    const int stretchProfile = p.ReadNextInt(), squashProfile = p.ReadNextInt();
    const int direction = Axis(p.ReadNextInt(), 4, 2);
    const float lat = p.ReadNextFloat() * kDegrees, lon = p.ReadNextFloat() * kDegrees;
    vn_Curve* shape = p.ReadNextCurve();
    const float upper = p.ReadNextFloat() * 0.01f, lowerIn = p.ReadNextFloat() * 0.01f;
    const float lo = std::min(upper, lowerIn), hi = std::max(upper, lowerIn);
    if (object->vertexCount < 2) return false;
    D3DXVECTOR3 n(0, 0, 0);
    // Choice 3 builds the direction from two angles: lat 0 and lon 90 degrees point along Y. The
    // other choices are the plain axes.
    if (direction == 3)
        n = D3DXVECTOR3(std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat));
    else
        At(n, direction) = 1.0f;
    if (D3DXVec3LengthSq(&n) > 0.0f)
        D3DXVec3Normalize(&n, &n);
    else
        n = D3DXVECTOR3(0, 0, 1);
    const D3DXVECTOR3 c = WorkingCentre(object, alteration);
    if (!object->LockVertices()) return false;
    float smin = 0, smax = 0;
    // The extent along n is measured over all vertices, not just the selected ones, so a partial
    // selection is stretched by the same span as the whole mesh.
    for (uint32_t i = 0; i < object->vertexCount; ++i)
    {
        D3DXVECTOR3 v(0, 0, 0);
        object->GetVertexPosition(i, &v);
        const D3DXVECTOR3 r = v - c;
        const float s = D3DXVec3Dot(&r, &n);
        smin = i == 0 ? s : std::min(smin, s);
        smax = i == 0 ? s : std::max(smax, s);
    }
    const float start = smin + lo * (smax - smin), end = smin + hi * (smax - smin);
    const float L = end - start, h = L * 0.5f;
    // The middle of the span is the fixed point: there s is 0, so F moves nothing along n.
    const D3DXVECTOR3 mid = c + n * (start + h);
    auto F = [&](float t) { return Shape(shape, t, qk_TaperProfile(stretchProfile, t, SF)); };
    auto S = [&](float t)
    {
        float q = qk_TaperProfile(squashProfile, t, QF);
        if (q != 0.0f && X != 1.0f)
        {
            // The power is taken of the magnitude and the sign put back afterwards, as pow of a
            // negative base with a fractional exponent is not a number.
            const float m = std::fabs(q);
            // The decimal exponent of the result is checked first, to keep pow within bounds: m =
            // 1000 with X = 4 would give 12, so the result is held at 1e10. Exponents below -10
            // become 0.
            const float power = std::log10(m) * X;
            float r = 0.0f;
            if (power > 10.0f)
                r = 1e10f;
            else if (power < -10.0f)
                r = 0.0f;
            else
                r = std::pow(m, X);
            q = q < 0.0f ? -r : r;
        }
        return Shape(shape, t, q);
    };
    ForSelected(object,
                [&](D3DXVECTOR3& v)
                {
                    // Written as a negation so that a span that is not a number is left alone too,
                    // as well as an empty one.
                    if (!(L > 0.0f)) return;
                    const D3DXVECTOR3 r = v - mid;
                    const float s = D3DXVec3Dot(&r, &n);
                    // Follows the moved end of the span: with F(0) = 2 and h = 5 the shift is -5
                    // along n, just as far as the end itself travels.
                    if (s < -h)
                        v += n * ((1.0f - F(0.0f)) * h);
                    else if (s > h)
                        v += n * ((F(1.0f) - 1.0f) * h);
                    else
                    {
                        const float t = (s + h) / L;
                        // The first term takes the distance along n from s to F * s; the second
                        // scales the remainder, which is perpendicular to n, by S.
                        v += n * ((F(t) - 1.0f) * s) + (r - n * s) * (S(t) - 1.0f);
                    }
                });
    return Finish(object);
}

bool qk_AlterWave(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const float Am = p.ReadNextFloat(), W = p.ReadNextFloat(), P = p.ReadNextFloat();
    const int d = Axis(p.ReadNextInt(), 3, 0);
    const int a = Axis(p.ReadNextInt(), 3, 2);
    vn_Curve* shape = p.ReadNextCurve();
    D3DXVECTOR3 bmin, bmax;
    Box(object, &bmin, &bmax);
    const float ext = At(bmax, d) - At(bmin, d);
    // Flat along d: t could not be formed.
    if (ext == 0.0f) return false;
    const float centre = At(alteration->centre, d);
    if (!object->LockVertices()) return false;
    ForSelected(object,
                [&](D3DXVECTOR3& v)
                {
                    // The centre slides the wave along d. W is the phase in radians over the whole
                    // box, so about 6.283 gives one full wave whatever the object's size.
                    const float t = (At(v, d) + centre - At(bmin, d)) / ext;
                    At(v, a) += Shape(shape, t, Am * std::sin(t * W + P));
                });
    return Finish(object);
}

bool qk_AlterRipple(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const float Am = p.ReadNextFloat(), W = p.ReadNextFloat(), P = p.ReadNextFloat();
    const int d = Axis(p.ReadNextInt(), 3, 2);
    D3DXVECTOR3 G(0, 0, 0);
    // G stays at the origin unless qk_GroupPoint fills it in.
    qk_GroupPoint(object, &G);
    static constexpr int kOthers[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    const int i = kOthers[d][0], j = kOthers[d][1];
    if (!object->LockVertices()) return false;
    ForSelected(object,
                [&](D3DXVECTOR3& v)
                {
                    // The centre goes into the copy used for measuring and not into the vertex.
                    // Unlike in the wave, W multiplies plain distances, so a larger object shows
                    // more ripples.
                    const D3DXVECTOR3 q = v + alteration->centre;
                    // Adds a sine along one cross axis and a cosine along the other. At G with P =
                    // 0 the vertex therefore moves by Am, not by 0.
                    At(v, d) += Am * std::sin(W * (At(q, i) - At(G, i)) + P) +
                                Am * std::cos(W * (At(q, j) - At(G, j)) + P);
                });
    return Finish(object);
}

bool qk_AlterNoise(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const int seed = p.ReadNextInt();
    // Braced lists keep the six reads in order: three strengths, then three scales.
    const float M[3] = {p.ReadNextFloat(), p.ReadNextFloat(), p.ReadNextFloat()};
    const float S[3] = {p.ReadNextFloat(), p.ReadNextFloat(), p.ReadNextFloat()};
    const bool random = p.ReadNextBool();
    D3DXVECTOR3 G(0, 0, 0);
    qk_GroupPoint(object, &G);
    CNoise noise(seed, CNoise::BASIS_PERLIN);
    // Reseeding on each run makes the random offsets repeat from one rebuild to the next, as long
    // as the selection is the same.
    crt_srand(uint32_t(seed));
    if (!object->LockVertices()) return false;
    ForSelected(object,
                [&](D3DXVECTOR3& v)
                {
                    const D3DXVECTOR3 q = v + alteration->centre;
                    D3DXVECTOR3 offset(0, 0, 0);
                    if (random)
                        for (int axis = 0; axis < 3; ++axis)
                        {
                            // Offsets lie in -M/2..M/2. An axis with M = 0 draws no number, so
                            // changing a strength to or from zero shifts the sequence for the axes
                            // and vertices that follow.
                            const float lo = -M[axis] * 0.5f, hi = M[axis] * 0.5f;
                            At(offset, axis) = lo < hi ? lo + (float(crt_rand()) / 32767.0f) * (hi - lo) : lo;
                        }
                    else
                    {
                        // One noise value serves all three axes, so vertices move along the single
                        // line set by M. Subtracting 0.5 centres it: k = 0.75 with a strength of 4
                        // gives an offset of 1.
                        const float k =
                            float(noise.Noise3D((q.x - G.x) * S[0], (q.y - G.y) * S[1], (q.z - G.z) * S[2]));
                        offset = D3DXVECTOR3((k - 0.5f) * M[0], (k - 0.5f) * M[1], (k - 0.5f) * M[2]);
                    }
                    v += offset;
                });
    return Finish(object);
}
