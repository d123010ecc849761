// Frame.cpp - the Frame: four rectangular bars (left, right, bottom, top) round an opening,
// each a box of six grid sides; sides that touch another bar or face the closed opening are
// hidden.
#include <algorithm>
#include <cmath>
#include <utility>

#include "alterations/MeshHelpers.h"
#include "generators/Generators.h"

namespace
{
constexpr float kRelativeEps = 0.00001f;
enum Bar
{
    kLeft = 0,
    kRight = 1,
    kBottom = 2,
    kTop = 3,
};
enum Side
{
    kFrontSide = 0, // z = H
    kBackSide = 1,  // z = 0
    kMinX = 2,
    kMaxX = 3,
    kMinY = 4,
    kMaxY = 5,
};
// The side of each bar that faces the opening.
constexpr int kInnerSide[4] = {kMaxX, kMinX, kMaxY, kMinY};

struct SideGrid
{
    D3DXVECTOR3 origin;
    float extent1 = 0, extent2 = 0;
    int64_t K1 = 1, K2 = 1;
};

// Segments of a length: the nearest whole number of the given segment size, at least 1 (and 1
// for a size that is not above 0); kept in 64 bits for a count a script set far past its limit.
int64_t Nearest(float length, float segmentSize)
{
    if (!(segmentSize > 0)) return 1;
    const double n = std::floor(double(length) / double(segmentSize) + 0.5);
    if (!(n >= 1)) return 1;
    return int64_t(std::min(n, double(int64_t(1) << 40)));
}

bool IsOuter(int bar, int side)
{
    switch (bar)
    {
    case kLeft: return side == kMinX || side == kMinY || side == kMaxY;
    case kRight: return side == kMaxX || side == kMinY || side == kMaxY;
    case kBottom: return side == kMinY;
    default: return side == kMaxY;
    }
}
} // namespace

bool qk_BuildFrame(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    const float outsideLength = p.ReadNextFloat();
    const float outsideWidth = p.ReadNextFloat();
    const float height = p.ReadNextFloat();
    float tL = std::fabs(p.ReadNextFloat()), tR = std::fabs(p.ReadNextFloat());
    float tB = std::fabs(p.ReadNextFloat()), tT = std::fabs(p.ReadNextFloat());
    const int64_t LS = std::max(p.ReadNextInt(), 1), WS = std::max(p.ReadNextInt(), 1),
                  HS = std::max(p.ReadNextInt(), 1);
    bool present[4];
    present[kTop] = p.ReadNextBool();
    present[kBottom] = p.ReadNextBool();
    present[kLeft] = p.ReadNextBool();
    present[kRight] = p.ReadNextBool();
    const bool inner = p.ReadNextBool();
    const bool outer = p.ReadNextBool();
    const bool front = p.ReadNextBool();
    const bool back = p.ReadNextBool();
    const bool twoSided = p.ReadNextBool();
    const bool smooth = p.ReadNextBool();
    const bool flipSides = p.ReadNextBool();
    const bool separate = p.ReadNextBool();
    vn_ReleaseUnlessKept release(object);
    if (!present[0] && !present[1] && !present[2] && !present[3]) return false;
    for (float t : {outsideLength, outsideWidth, height, tL, tR, tB, tT})
        if (!std::isfinite(t)) return false;

    bool shown[4][6];
    for (int b = 0; b < 4; ++b)
        for (int s = 0; s < 6; ++s)
            shown[b][s] = present[b] && (s == kFrontSide ? front : s == kBackSide ? back : true);
    for (int b = 0; b < 4; ++b)
        for (int s = 0; s < 6; ++s)
        {
            if (!inner && s == kInnerSide[b]) shown[b][s] = false;
            if (!outer && IsOuter(b, s)) shown[b][s] = false;
        }
    float Lx = std::fabs(outsideLength), Ly = std::fabs(outsideWidth);
    const float H = std::fabs(height);
    Lx = std::max(Lx, tL + tR);
    Ly = std::max(Ly, tB + tT);
    D3DXVECTOR3 shift(0, 0, 0);
    if (outsideLength < 0)
    {
        std::swap(tL, tR);
        shift.x = -Lx;
    }
    if (outsideWidth < 0)
    {
        std::swap(tB, tT);
        shift.y = -Ly;
    }
    if (height < 0) shift.z = height;
    const float largest = std::max(Lx, Ly);
    const float eps = largest > 0 ? kRelativeEps * largest : kRelativeEps;
    auto hide = [&](int b, std::initializer_list<int> sides)
    {
        for (int s : sides)
            shown[b][s] = false;
    };
    if (tL < eps) hide(kLeft, {0, 1, 4, 5});
    if (tR < eps) hide(kRight, {0, 1, 4, 5});
    if (tB < eps) hide(kBottom, {0, 1, 2, 3});
    if (tT < eps) hide(kTop, {0, 1, 2, 3});
    if (std::fabs(Lx - tL - tR) < eps)
    {
        hide(kBottom, {0, 1, 2, 3, 4, 5});
        hide(kTop, {0, 1, 2, 3, 4, 5});
        if (present[kLeft] && present[kRight])
        {
            shown[kLeft][kInnerSide[kLeft]] = false;
            shown[kRight][kInnerSide[kRight]] = false;
        }
    }
    if (std::fabs(Ly - tB - tT) < eps)
    {
        shown[kLeft][kInnerSide[kLeft]] = false;
        shown[kRight][kInnerSide[kRight]] = false;
        if (present[kBottom] && present[kTop])
        {
            shown[kBottom][kInnerSide[kBottom]] = false;
            shown[kTop][kInnerSide[kTop]] = false;
        }
    }
    if (present[kLeft]) shown[kBottom][kMinX] = shown[kTop][kMinX] = false;
    if (present[kRight]) shown[kBottom][kMaxX] = shown[kTop][kMaxX] = false;
    for (int b = 0; b < 4; ++b)
    {
        if (H < eps) hide(b, {2, 3, 4, 5});
        if (Lx < eps) hide(b, {0, 1, 4, 5});
        if (Ly < eps) hide(b, {0, 1, 2, 3});
    }

    // The bars' boxes (before the shifts), and every side's grid.
    const D3DXVECTOR3 lo[4] = {{0, 0, 0}, {Lx - tR, 0, 0}, {tL, 0, 0}, {tL, Ly - tT, 0}};
    const D3DXVECTOR3 hi[4] = {{tL, Ly, H}, {Lx, Ly, H}, {Lx - tR, tB, H}, {Lx - tR, Ly, H}};
    const float xSegment = Lx / float(LS), ySegment = Ly / float(WS);
    SideGrid grid[4][6];
    double vertices = 0, quads = 0;
    for (int b = 0; b < 4; ++b)
        for (int s = 0; s < 6; ++s)
        {
            if (!shown[b][s]) continue;
            SideGrid& g = grid[b][s];
            const D3DXVECTOR3 size = hi[b] - lo[b];
            g.origin = lo[b];
            if (s == kFrontSide) g.origin.z = H;
            if (s == kMaxX) g.origin.x = hi[b].x;
            if (s == kMaxY) g.origin.y = hi[b].y;
            if (s <= kBackSide)
            {
                g.extent1 = size.x;
                g.extent2 = size.y;
                g.K1 = Nearest(size.x, xSegment);
                g.K2 = Nearest(size.y, ySegment);
            }
            else if (s <= kMaxX)
            {
                g.extent1 = size.y;
                g.extent2 = H;
                g.K2 = HS;
                const bool fullWidth = (b == kLeft && s == kMinX) || (b == kRight && s == kMaxX);
                if ((b == kLeft || b == kRight) && s == kInnerSide[b])
                {
                    g.origin.y = present[kBottom] ? tB : 0.0f;
                    g.extent1 = Ly - (present[kBottom] ? tB : 0.0f) - (present[kTop] ? tT : 0.0f);
                }
                g.K1 = fullWidth ? WS : Nearest(g.extent1, ySegment);
            }
            else
            {
                g.extent1 = size.x;
                g.extent2 = H;
                g.K1 = Nearest(size.x, xSegment);
                g.K2 = HS;
            }
            vertices += (double(g.K1) + 1) * (double(g.K2) + 1);
            quads += double(g.K1) * double(g.K2);
        }
    const double faces = 2 * quads;
    if (faces <= 0 || vertices <= 2) return false;
    object->ComputeVertexLayout();
    if (!qk_AllocateCounted(object, qk_Count(vertices) * qk_BackVertexFactor(object, twoSided),
                            qk_Count(faces) * (twoSided ? 2u : 1u), "Frame"))
        return false;
    release.Keep();
    vn_LayerMatrices layers;
    const D3DXVECTOR3 layerCentre(outsideLength / 2, outsideWidth / 2, H / 2);
    qk_BuildTextureLayerMatrices(object, layers, &layerCentre);
    object->LockFaceAttributes();
    if (separate) object->SetMaterialSlotCount(4, false);
    if (!object->LockVertices() || !object->LockIndices())
    {
        qk_FreeUVWrapMatrices(object, layers);
        object->UnlockFaceAttributes();
        return false;
    }
    const bool anyLayer = layers.Any();
    static const D3DXVECTOR3 normals[6] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0},
                                           {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    {
        vn_MeshWriter out(object);
        uint32_t v = 0, f = 0;
        for (int b = 0; b < 4; ++b)
            for (int s = 0; s < 6; ++s)
            {
                if (!shown[b][s]) continue;
                const SideGrid& g = grid[b][s];
                const D3DXVECTOR3 axis1 =
                    s == kMinX || s == kMaxX ? D3DXVECTOR3(0, 1, 0) : D3DXVECTOR3(1, 0, 0);
                const D3DXVECTOR3 axis2 = s <= kBackSide ? D3DXVECTOR3(0, 1, 0) : D3DXVECTOR3(0, 0, 1);
                const uint32_t first = v;
                const uint32_t K1 = uint32_t(g.K1), K2 = uint32_t(g.K2);
                const bool sideBar = b == kLeft || b == kRight;
                for (uint32_t r = 0; r <= K2; ++r)
                    for (uint32_t c = 0; c <= K1; ++c)
                    {
                        const float pf = float(c) / float(K1), qf = float(r) / float(K2);
                        const D3DXVECTOR3 position =
                            g.origin + axis1 * (pf * g.extent1) + axis2 * (qf * g.extent2) + shift;
                        out.Position(v, position);
                        out.Normal(v, normals[s]);
                        if (anyLayer)
                        {
                            const bool yz = s == kMinX || s == kMaxX;
                            const bool swapped = yz || !sideBar;
                            const float u0 = swapped ? qf : pf, v0 = swapped ? pf : qf;
                            qk_WriteLayerCoords(
                                object, layers, v, position, separate ? b : -1,
                                [&](const D3DXVECTOR3&, const vn_UVWrap& w, float& u, float& tv)
                                {
                                    u = u0;
                                    tv = v0;
                                    const bool flipFirst = yz ? w.flipV : w.flipU;
                                    const bool flipSecond = s <= kBackSide ? w.flipV : w.flipW;
                                    if (flipFirst) u = 1 - u;
                                    if (flipSecond) tv = 1 - tv;
                                },
                                [&](const vn_UVWrap& w, float& u, float& tv)
                                {
                                    u += (s % 2 == 0) ? 2.0f : 1.0f;
                                    tv += 1;
                                    u *= yz ? w.tileV : w.tileU;
                                    tv *= s <= kBackSide ? w.tileV : w.tileW;
                                });
                        }
                        ++v;
                    }
                const bool firstWinding = s == kFrontSide || s == kMaxX || s == kMinY;
                for (uint32_t r = 0; r < K2; ++r)
                    for (uint32_t c = 0; c < K1; ++c)
                    {
                        const uint32_t a = first + r * (K1 + 1) + c, bb = a + 1, d = a + K1 + 1, e = d + 1;
                        const uint32_t attribute = separate ? uint32_t(b) : 0;
                        if (firstWinding)
                        {
                            out.Face(f, a, bb, e);
                            out.Face(f + 1, a, e, d);
                        }
                        else
                        {
                            out.Face(f, a, e, bb);
                            out.Face(f + 1, a, d, e);
                        }
                        object->SetFaceAttribute(f, attribute);
                        object->SetFaceAttribute(f + 1, attribute);
                        f += 2;
                    }
            }
    }
    qk_FinishSolid(object, layers, twoSided, false, true, flipSides);
    if (smooth)
    {
        qk_StepWeldSmooth(object);
        qk_ComputeNormals(object, VN_NORMALS_AVERAGE, nullptr, true, 0.0f);
    }
    return true;
}
