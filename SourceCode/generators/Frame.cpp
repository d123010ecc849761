// Frame.cpp - the Frame: four rectangular bars (left, right, bottom, top) round an opening,
// each a box of six grid sides; sides that touch another bar or face the closed opening are
// hidden.
#include <algorithm>
#include <cmath>
#include <utility>

#include "alterations/MeshHelpers.h"
#include "generators/Generators.h"
#include "generators/GridSurface.h"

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

// Side s of bar b: a grid along its two axes; the faces and the layers filtered by the bar.
void WriteSide(vn_GridSurfaceWriter& writer, const SideGrid& g, int b, int s, const D3DXVECTOR3& shift)
{
    static const D3DXVECTOR3 normals[6] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0},
                                           {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    const D3DXVECTOR3 axis1 = s == kMinX || s == kMaxX ? D3DXVECTOR3(0, 1, 0) : D3DXVECTOR3(1, 0, 0);
    const D3DXVECTOR3 axis2 = s <= kBackSide ? D3DXVECTOR3(0, 1, 0) : D3DXVECTOR3(0, 0, 1);
    const uint32_t K1 = uint32_t(g.K1), K2 = uint32_t(g.K2);
    const bool sideBar = b == kLeft || b == kRight;
    const bool firstWinding = s == kFrontSide || s == kMaxX || s == kMinY;
    writer.Surface(b, int(K2), int(K1), firstWinding,
                   [&](int r, int c)
                   {
                       const float pf = float(uint32_t(c)) / float(K1), qf = float(uint32_t(r)) / float(K2);
                       const D3DXVECTOR3 position =
                           g.origin + axis1 * (pf * g.extent1) + axis2 * (qf * g.extent2) + shift;
                       if (writer.AnyLayer())
                       {
                           const bool yz = s == kMinX || s == kMaxX;
                           const bool swapped = yz || !sideBar;
                           const float u0 = swapped ? qf : pf, v0 = swapped ? pf : qf;
                           writer.LayerCoords(
                               b, position,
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
                       writer.Put(position, normals[s]);
                   });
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
    vn_LayerMatrices layers;
    const D3DXVECTOR3 layerCentre(outsideLength / 2, outsideWidth / 2, H / 2);
    if (!qk_BeginGridSolid(object, release, vertices, faces, twoSided, "Frame", separate, 4, &layerCentre,
                           layers))
        return false;
    {
        vn_GridSurfaceWriter writer(object, separate, layers);
        for (int b = 0; b < 4; ++b)
            for (int s = 0; s < 6; ++s)
                if (shown[b][s]) WriteSide(writer, grid[b][s], b, s, shift);
    }
    qk_FinishSolid(object, layers, twoSided, false, true, flipSides);
    if (smooth)
    {
        qk_StepWeldSmooth(object);
        qk_ComputeNormals(object, VN_NORMALS_AVERAGE, nullptr, true, 0.0f);
    }
    return true;
}
