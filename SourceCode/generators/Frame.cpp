// Frame.cpp - the Frame: four rectangular bars (left, right, bottom, top) round an opening,
// each a box of six grid sides; sides that touch another bar or face the closed opening are
// hidden.
#include <algorithm>
#include <cmath>
#include <initializer_list>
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

// The parameters of a Frame, then its sizes: the outside box (at least the bars' thicknesses),
// the shift of a negative size, and which sides of which bar are shown.
struct FrameShape
{
    float outsideLength = 0, outsideWidth = 0, height = 0;
    float tL = 0, tR = 0, tB = 0, tT = 0;
    int64_t LS = 1, WS = 1, HS = 1;
    bool present[4] = {};
    bool inner = false, outer = false, front = false, back = false;
    bool twoSided = false, smooth = false, flipSides = false, separate = false;
    float Lx = 0, Ly = 0, H = 0, eps = kRelativeEps;
    D3DXVECTOR3 shift{0, 0, 0};
    bool shown[4][6] = {};

    void Hide(int b, std::initializer_list<int> sides)
    {
        for (int s : sides)
            shown[b][s] = false;
    }
};

// The parameters read; false when no bar is present or a size is not finite.
bool ReadFrame(vn_ParamList& p, FrameShape& f)
{
    f.outsideLength = p.ReadNextFloat();
    f.outsideWidth = p.ReadNextFloat();
    f.height = p.ReadNextFloat();
    f.tL = std::fabs(p.ReadNextFloat()), f.tR = std::fabs(p.ReadNextFloat());
    f.tB = std::fabs(p.ReadNextFloat()), f.tT = std::fabs(p.ReadNextFloat());
    f.LS = std::max(p.ReadNextInt(), 1), f.WS = std::max(p.ReadNextInt(), 1),
    f.HS = std::max(p.ReadNextInt(), 1);
    f.present[kTop] = p.ReadNextBool();
    f.present[kBottom] = p.ReadNextBool();
    f.present[kLeft] = p.ReadNextBool();
    f.present[kRight] = p.ReadNextBool();
    f.inner = p.ReadNextBool();
    f.outer = p.ReadNextBool();
    f.front = p.ReadNextBool();
    f.back = p.ReadNextBool();
    f.twoSided = p.ReadNextBool();
    f.smooth = p.ReadNextBool();
    f.flipSides = p.ReadNextBool();
    f.separate = p.ReadNextBool();
    if (!f.present[0] && !f.present[1] && !f.present[2] && !f.present[3]) return false;
    for (float t : {f.outsideLength, f.outsideWidth, f.height, f.tL, f.tR, f.tB, f.tT})
        if (!std::isfinite(t)) return false;
    return true;
}

// The sides the switches show: a present bar's, less the front, back, inner and outer ones
// switched off.
void ChosenSides(FrameShape& f)
{
    for (int b = 0; b < 4; ++b)
        for (int s = 0; s < 6; ++s)
        {
            f.shown[b][s] = f.present[b] && (s == kFrontSide ? f.front : s == kBackSide ? f.back : true);
            if (!f.inner && s == kInnerSide[b]) f.shown[b][s] = false;
            if (!f.outer && IsOuter(b, s)) f.shown[b][s] = false;
        }
}

// The outside box and the shift of a negative size (its thicknesses swapped sides).
void SizeFrame(FrameShape& f)
{
    f.Lx = std::max(std::fabs(f.outsideLength), f.tL + f.tR);
    f.Ly = std::max(std::fabs(f.outsideWidth), f.tB + f.tT);
    f.H = std::fabs(f.height);
    if (f.outsideLength < 0)
    {
        std::swap(f.tL, f.tR);
        f.shift.x = -f.Lx;
    }
    if (f.outsideWidth < 0)
    {
        std::swap(f.tB, f.tT);
        f.shift.y = -f.Ly;
    }
    if (f.height < 0) f.shift.z = f.height;
    const float largest = std::max(f.Lx, f.Ly);
    f.eps = largest > 0 ? kRelativeEps * largest : kRelativeEps;
}

// The sides hidden by the sizes: those of a bar of no thickness, those a closed opening or a
// neighbouring bar covers, and those of no extent.
void HideCoveredSides(FrameShape& f)
{
    const float eps = f.eps;
    if (f.tL < eps) f.Hide(kLeft, {0, 1, 4, 5});
    if (f.tR < eps) f.Hide(kRight, {0, 1, 4, 5});
    if (f.tB < eps) f.Hide(kBottom, {0, 1, 2, 3});
    if (f.tT < eps) f.Hide(kTop, {0, 1, 2, 3});
    if (std::fabs(f.Lx - f.tL - f.tR) < eps)
    {
        f.Hide(kBottom, {0, 1, 2, 3, 4, 5});
        f.Hide(kTop, {0, 1, 2, 3, 4, 5});
        if (f.present[kLeft] && f.present[kRight])
        {
            f.shown[kLeft][kInnerSide[kLeft]] = false;
            f.shown[kRight][kInnerSide[kRight]] = false;
        }
    }
    if (std::fabs(f.Ly - f.tB - f.tT) < eps)
    {
        f.shown[kLeft][kInnerSide[kLeft]] = false;
        f.shown[kRight][kInnerSide[kRight]] = false;
        if (f.present[kBottom] && f.present[kTop])
        {
            f.shown[kBottom][kInnerSide[kBottom]] = false;
            f.shown[kTop][kInnerSide[kTop]] = false;
        }
    }
    if (f.present[kLeft]) f.shown[kBottom][kMinX] = f.shown[kTop][kMinX] = false;
    if (f.present[kRight]) f.shown[kBottom][kMaxX] = f.shown[kTop][kMaxX] = false;
    for (int b = 0; b < 4; ++b)
    {
        if (f.H < eps) f.Hide(b, {2, 3, 4, 5});
        if (f.Lx < eps) f.Hide(b, {0, 1, 4, 5});
        if (f.Ly < eps) f.Hide(b, {0, 1, 2, 3});
    }
}

// Every shown side's grid in the bars' boxes (before the shifts), with the counts they make.
void LayOutSides(const FrameShape& f, SideGrid grid[4][6], double& vertices, double& quads)
{
    const float Lx = f.Lx, Ly = f.Ly, H = f.H, tL = f.tL, tR = f.tR, tB = f.tB, tT = f.tT;
    const D3DXVECTOR3 lo[4] = {{0, 0, 0}, {Lx - tR, 0, 0}, {tL, 0, 0}, {tL, Ly - tT, 0}};
    const D3DXVECTOR3 hi[4] = {{tL, Ly, H}, {Lx, Ly, H}, {Lx - tR, tB, H}, {Lx - tR, Ly, H}};
    const float xSegment = Lx / float(f.LS), ySegment = Ly / float(f.WS);
    vertices = quads = 0;
    for (int b = 0; b < 4; ++b)
        for (int s = 0; s < 6; ++s)
        {
            if (!f.shown[b][s]) continue;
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
                g.K2 = f.HS;
                const bool fullWidth = (b == kLeft && s == kMinX) || (b == kRight && s == kMaxX);
                if ((b == kLeft || b == kRight) && s == kInnerSide[b])
                {
                    g.origin.y = f.present[kBottom] ? tB : 0.0f;
                    g.extent1 = Ly - (f.present[kBottom] ? tB : 0.0f) - (f.present[kTop] ? tT : 0.0f);
                }
                g.K1 = fullWidth ? f.WS : Nearest(g.extent1, ySegment);
            }
            else
            {
                g.extent1 = size.x;
                g.extent2 = H;
                g.K1 = Nearest(size.x, xSegment);
                g.K2 = f.HS;
            }
            vertices += (double(g.K1) + 1) * (double(g.K2) + 1);
            quads += double(g.K1) * double(g.K2);
        }
}
} // namespace

bool qk_BuildFrame(vn_Object* object, const vn_BuildArgs&)
{
    FrameShape f;
    vn_ReleaseUnlessKept release(object);
    if (!ReadFrame(*object->params, f)) return false;
    ChosenSides(f);
    SizeFrame(f);
    HideCoveredSides(f);
    SideGrid grid[4][6];
    double vertices = 0, quads = 0;
    LayOutSides(f, grid, vertices, quads);
    const double faces = 2 * quads;
    if (faces <= 0 || vertices <= 2) return false;
    vn_LayerMatrices layers;
    const D3DXVECTOR3 layerCentre(f.outsideLength / 2, f.outsideWidth / 2, f.H / 2);
    if (!qk_BeginGridSolid(object, release, vertices, faces, f.twoSided, "Frame", f.separate, 4, &layerCentre,
                           layers))
        return false;
    {
        vn_GridSurfaceWriter writer(object, f.separate, layers);
        for (int b = 0; b < 4; ++b)
            for (int s = 0; s < 6; ++s)
                if (f.shown[b][s]) WriteSide(writer, grid[b][s], b, s, f.shift);
    }
    qk_FinishSolid(object, layers, f.twoSided, false, true, f.flipSides);
    if (f.smooth)
    {
        qk_StepWeldSmooth(object);
        qk_ComputeNormals(object, VN_NORMALS_AVERAGE, nullptr, true, 0.0f);
    }
    return true;
}
