// SpiralStaircase.cpp - the Spiral Staircase: a helical flight of ring-sector steps about a
// vertical axis, with side walls, floor and back of a cased flight, helical handrails, posts
// under them, a centre pole and its cap.
#include <algorithm>
#include <cmath>

#include "alterations/MeshHelpers.h"
#include "generators/Generators.h"
#include "generators/Stairs.h"

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kFullTurn = 6.2831854820251465f;

enum : uint32_t
{
    kMatSteps = 0,
    kMatCase = 1,
    kMatRails = 2,
    kMatPosts = 3,
    kMatPole = 4,
};

// The plan box of a sector of the given angle between radii r and R: x, y, width, height.
struct PlanBox
{
    float x = 0, y = 0, w = 1, h = 1;
};

PlanBox SectorBox(float angle, float r, float R)
{
    PlanBox b;
    if (angle < 1.5707963705062866f)
        b = {r * std::cos(angle), 0, R - r * std::cos(angle), R * std::sin(angle)};
    else if (angle < 3.1415927410125732f)
        b = {R * std::cos(angle), 0, (1 - std::cos(angle)) * R, R};
    else if (angle < 4.71238911151886f)
        b = {-R, R * std::sin(angle), 2 * R, (1 - std::sin(angle)) * R};
    else
        b = {-R, -R, 2 * R, 2 * R};
    if (b.w == 0) b.w = 1;
    if (b.h == 0) b.h = 1;
    return b;
}

struct Ring
{
    float radius[5];
    float angle[5];
    float height[5];
};
} // namespace

bool qk_BuildSpiralStaircase(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    const float outer = p.ReadNextFloat();
    const float innerPercent = p.ReadNextFloat();
    const float height = p.ReadNextFloat();
    const float angleRaw = p.ReadNextFloat() * kGenDegrees;
    const int N = std::max(p.ReadNextInt(), 1);
    const int S = std::max(p.ReadNextInt(), 1);
    const float stepThick = p.ReadNextFloat() * 0.01f;
    const float ipw = p.ReadNextFloat() * 0.01f, ipl = p.ReadNextFloat() * 0.01f,
                ipi = p.ReadNextFloat() * 0.01f;
    const float opw = p.ReadNextFloat() * 0.01f, opl = p.ReadNextFloat() * 0.01f,
                opi = p.ReadNextFloat() * 0.01f;
    const int railSegs = std::max(p.ReadNextInt(), 1);
    const float railHeight = p.ReadNextFloat() * 0.01f, railWidth = p.ReadNextFloat() * 0.01f;
    const float railThick = p.ReadNextFloat() * 0.01f;
    const int PS = std::max(p.ReadNextInt(), 3);
    const float poleHeight = p.ReadNextFloat() * 0.01f;
    const bool centreOrigin = p.ReadNextBool();
    const bool postEach = p.ReadNextBool();
    const bool cased = p.ReadNextBool();
    bool steps = p.ReadNextBool(), stepBottom = p.ReadNextBool();
    bool innerPost = p.ReadNextBool(), outerPost = p.ReadNextBool();
    bool innerRail = p.ReadNextBool(), outerRail = p.ReadNextBool();
    bool innerSide = p.ReadNextBool(), outerSide = p.ReadNextBool();
    bool backCase = p.ReadNextBool(), bottomCase = p.ReadNextBool();
    bool pole = p.ReadNextBool(), cap = p.ReadNextBool();
    bool innerStep = p.ReadNextBool(), outerStep = p.ReadNextBool();
    const bool flipBottom = p.ReadNextBool();
    const bool stretch = p.ReadNextBool();
    const bool separate = p.ReadNextBool();
    if (outer == 0) return false;
    if (!std::isfinite(outer) || !std::isfinite(height) || !std::isfinite(angleRaw) ||
        !std::isfinite(innerPercent))
    {
        object->ReleaseGeometry();
        return false;
    }
    if (height == 0) innerPost = outerPost = innerRail = outerRail = innerSide = outerSide = false;
    if (height == 0) backCase = bottomCase = pole = false;

    const float R = std::fabs(outer);
    const float r = std::clamp(R * innerPercent * 0.01f, 0.0f, R);
    const bool angleNegative = angleRaw < 0, heightNegative = height < 0;
    const float A = std::fabs(angleRaw), H = std::fabs(height);
    const bool f = angleNegative != heightNegative;
    const int fi = f ? 1 : 0;
    const float zb0 = heightNegative ? -H : 0.0f;
    const float Hd = H != 0 ? H : 1.0f;
    const float w = R - r, a = A / float(N), as = A / float(N * S), h = H / float(N);
    const float t = std::fabs(h * stepThick);
    const int RS = railSegs * N;
    const float ar = A / float(RS), hr = std::fabs(h * railHeight), wr = std::fabs(railWidth * w);
    const float tr = std::fabs(h * railThick);
    const float PWi = std::max(1 + ipw, 0.0f), PLi = std::max(1 + ipl, 0.0f);
    const float PWo = std::max(1 + opw, 0.0f), PLo = std::max(1 + opl, 0.0f);
    const float rei = r + ipi * w + (PWi - 1) * wr / 2, reo = R - opi * w - (PWo + 1) * wr / 2;
    const float hp = std::max((1 + poleHeight) * H, 0.0f), zp = hp + zb0;
    const float eps = R * 0.00001f;
    const float shift = centreOrigin ? 0.0f : r;
    const float chord = -(r + R) * std::sin(a / 2), L = std::sqrt(chord * chord + h * h);
    float nt = L > 0 ? h / L : h, nv = L > 0 ? chord / L : -1.0f;
    if (flipBottom)
    {
        nt = -nt;
        nv = -nv;
    }

    if (!steps) innerStep = outerStep = false;
    if (!cased) bottomCase = backCase = innerSide = outerSide = stepBottom = false;
    const bool noAngle = A < 0.00001f, noHeight = H < eps, noWidth = w < eps;
    if (int(noAngle) + int(noHeight) + int(noWidth) >= 2)
    {
        steps = innerStep = outerStep = stepBottom = innerRail = outerRail = false;
        bottomCase = backCase = innerSide = outerSide = innerPost = outerPost = false;
    }
    else
    {
        if (noWidth) bottomCase = backCase = stepBottom = false;
        if (noAngle) bottomCase = innerSide = outerSide = false;
        if (noHeight)
            innerStep = outerStep = backCase = innerSide = outerSide = innerPost = outerPost = false;
    }
    if (r < eps) pole = cap = false;
    if (wr < eps && tr < eps) innerRail = outerRail = false;
    if (PWi < eps && PLi < eps) innerPost = false;
    if (PWo < eps && PLo < eps) outerPost = false;
    if (hp < eps) pole = false;
    if (r < eps || (pole && hp >= H)) innerStep = false;

    // Counts.
    const double n = N, s = S, rs = RS, ps = PS;
    const double k = double(innerStep) + double(outerStep);
    const double posts = postEach ? rs : n;
    double V = 0, F = 0;
    if (steps)
    {
        if (!cased)
        {
            V += 2 * n * ((s + 1) * (k + 2) + 4);
            F += 2 * n * s * (k + 2) + 4 * n;
        }
        else
        {
            V += n * ((2 * s + 1) * k + 2 * s + 6);
            F += n * ((2 * s - 1) * k + 2 * s + 2);
        }
    }
    if (stepBottom)
    {
        V += 2 * (s + 1) * n;
        F += 2 * n * s;
    }
    for (bool side : {innerSide, outerSide})
        if (side)
        {
            V += 2 * n * s + 1;
            F += 2 * n * s - 1;
        }
    if (bottomCase)
    {
        V += 2 * (n * s + 1);
        F += 2 * n * s;
    }
    if (backCase)
    {
        V += 4;
        F += 2;
    }
    for (bool rail : {innerRail, outerRail})
        if (rail)
        {
            V += 5 * rs + 13;
            F += 8 * rs + 4;
        }
    const bool innerFronts = PWi > eps, outerFronts = PWo > eps;
    if (innerPost)
    {
        V += 10 * posts;
        F += (innerFronts ? 8 : 4) * posts;
    }
    if (outerPost)
    {
        V += 10 * posts;
        F += (outerFronts ? 8 : 4) * posts;
    }
    if (pole)
    {
        V += 2 * (ps + 1);
        F += 2 * ps;
    }
    if (cap)
    {
        V += ps + 1;
        F += ps;
    }
    if (V < 3 || F < 1)
    {
        object->ReleaseGeometry();
        return false;
    }
    if (!qk_AllocateCounted(object, qk_Count(V), qk_Count(F), "Spiral Staircase")) return false;
    if (separate) object->SetMaterialSlotCount(5, false);
    vn_LayerMatrices layers;
    const D3DXVECTOR3 layerCentre(0, 0, H / 2);
    qk_BuildTextureLayerMatrices(object, layers, &layerCentre);
    object->LockVertices();
    object->LockIndices();
    object->LockFaceAttributes();

    // The placement rule: the rising, counter-clockwise flight, mirrored when exactly one of
    // "Angle" and "Height" is negative, turned to start at the top when it descends.
    const float cosTurn = std::cos(angleRaw), sinTurn = std::sin(angleRaw);
    auto placeDirection = [&](D3DXVECTOR3 v)
    {
        if (f) v.y = -v.y;
        if (heightNegative)
            v = D3DXVECTOR3(v.x * cosTurn - v.y * sinTurn, v.y * cosTurn + v.x * sinTurn, v.z);
        return v;
    };
    auto place = [&](float rho, float theta, float z)
    {
        D3DXVECTOR3 v(rho * std::cos(theta), rho * std::sin(theta), z);
        v = placeDirection(v);
        v.x -= shift;
        if (heightNegative) v.z -= H;
        return v;
    };
    auto radial = [](float theta, float sign)
    { return D3DXVECTOR3(sign * std::cos(theta), sign * std::sin(theta), 0); };
    auto tangent = [](float theta, float sign)
    { return D3DXVECTOR3(-sign * std::sin(theta), sign * std::cos(theta), 0); };

    vn_PieceWriter out(object, layers, separate);
    auto vertex = [&](float rho, float theta, float z, const D3DXVECTOR3& normal, float u, float v)
    {
        out.Vertex(place(rho, theta, z), u, v, placeDirection(normal));
        return out.Vertices() - 1;
    };
    // Two triangles of the quad e..e+3 in one of the two orders the pieces use.
    auto quadA = [&](uint32_t e)
    {
        out.Face(e, e + 1, e + 2);
        out.Face(e + 1, e + 3, e + 2);
    };
    auto quadB = [&](uint32_t e)
    {
        out.Face(e, e + 2, e + 1);
        out.Face(e + 1, e + 2, e + 3);
    };
    const PlanBox stepBox = SectorBox(a, r, R), flightBox = SectorBox(A, r, R);
    auto planUV = [](const PlanBox& box, float rho, float theta, float& u, float& v)
    {
        u = (rho * std::cos(theta) - box.x) / box.w;
        v = (rho * std::sin(theta) - box.y) / box.h;
    };

    out.Mode(0);
    for (int i = 0; i < N; ++i)
    {
        out.Material(kMatSteps);
        const float thetaI = float(i) * a, zt = float(i + 1) * h, ui = float(i) / float(N);
        for (int side = 0; side < 2; ++side)
        {
            if (!(side ? outerStep : innerStep)) continue;
            const float rho = side ? R : r, sign = side ? 1.0f : -1.0f;
            const bool order = (side + fi) == 1;
            for (int j = 0; j <= S; ++j)
            {
                const float theta = thetaI + float(j) * as, fj = float(j) / float(S);
                const uint32_t e = out.Vertices();
                if (!cased)
                {
                    vertex(rho, theta, zt, radial(theta, sign), fj, 1);
                    vertex(rho, theta, zt - t, radial(theta, sign), fj, 0);
                }
                else
                {
                    const float u = ui + float(j) / float(N * S), zb = zt - (1 - fj) * h;
                    vertex(rho, theta, zt, radial(theta, sign), u, zt / Hd);
                    if (j < S) vertex(rho, theta, zb, radial(theta, sign), u, zb / Hd);
                }
                if (j == 0) continue;
                const uint32_t q = e - 2; // the previous column's top
                if (cased && j == S)
                {
                    if (order)
                        out.Face(q, q + 1, q + 2);
                    else
                        out.Face(q, q + 2, q + 1);
                }
                else if (order)
                    quadA(q);
                else
                    quadB(q);
            }
        }
        if (steps)
            for (int face = 0; face < (cased ? 1 : 2); ++face)
            {
                const float theta = thetaI + (face ? a : 0.0f), bottom = cased ? zt - h : zt - t;
                const D3DXVECTOR3 normal = face ? tangent(theta, 1) : tangent(theta, -1);
                const uint32_t e = out.Vertices();
                vertex(r, theta, zt, normal, 0, 1);
                vertex(r, theta, bottom, normal, 0, 0);
                vertex(R, theta, zt, normal, 1, 1);
                vertex(R, theta, bottom, normal, 1, 0);
                if ((face + fi) == 1)
                {
                    out.Face(e, e + 2, e + 1);
                    out.Face(e + 2, e + 3, e + 1);
                }
                else
                {
                    out.Face(e, e + 1, e + 2);
                    out.Face(e + 2, e + 1, e + 3);
                }
            }
        for (int band = 0; band < 2; ++band)
        {
            const bool helical = band == 0 && cased;
            if (band == 0 ? !(cased ? stepBottom : steps) : !steps) continue;
            const int g = helical && flipBottom ? 1 : 0;
            for (int j = 0; j <= S; ++j)
            {
                const float theta = thetaI + float(j) * as, fj = float(j) / float(S);
                float z = zt;
                D3DXVECTOR3 normal(0, 0, 1);
                if (band == 0 && !cased)
                {
                    z = zt - t;
                    normal = D3DXVECTOR3(0, 0, -1);
                }
                else if (helical)
                {
                    z = zt - h + fj * h;
                    normal = tangent(theta, nt) + D3DXVECTOR3(0, 0, nv);
                }
                const uint32_t e = out.Vertices();
                for (int edge = 0; edge < 2; ++edge)
                {
                    const float rho = edge ? R : r;
                    float u = float(edge), v = fj;
                    if (!stretch) planUV(stepBox, rho, float(j) * as, u, v);
                    vertex(rho, theta, z, normal, u, v);
                }
                if (j == 0) continue;
                if ((band + fi + g) % 2 == 1)
                    quadA(e - 2);
                else
                    quadB(e - 2);
            }
        }
    }

    out.Material(kMatCase);
    const int columns = N * S;
    for (int side = 0; side < 2; ++side)
    {
        if (!(side ? outerSide : innerSide)) continue;
        const float rho = side ? R : r, sign = side ? 1.0f : -1.0f;
        const bool order = (side + fi) == 1;
        // The wall stands on the floor of the rising frame (0 there, zb0 once placed).
        for (int c = 0; c <= columns; ++c)
        {
            const float theta = float(c) * as, z = float(c) * h / float(S), u = float(c) / float(columns);
            const uint32_t e = out.Vertices();
            vertex(rho, theta, z, radial(theta, sign), u, z / Hd);
            if (c == 0) continue;
            vertex(rho, theta, 0, radial(theta, sign), u, 0);
            if (c == 1)
            {
                if (order)
                    out.Face(e - 1, e + 1, e);
                else
                    out.Face(e - 1, e, e + 1);
                continue;
            }
            const uint32_t q = e - 2;
            if (order)
            {
                out.Face(q + 1, q + 3, q + 2);
                out.Face(q, q + 1, q + 2);
            }
            else
            {
                out.Face(q + 1, q + 2, q + 3);
                out.Face(q, q + 2, q + 1);
            }
        }
    }
    if (bottomCase)
        for (int c = 0; c <= columns; ++c)
        {
            const float theta = float(c) * as, fc = float(c) / float(columns);
            const uint32_t e = out.Vertices();
            for (int edge = 0; edge < 2; ++edge)
            {
                const float rho = edge ? R : r;
                float u = float(edge), v = fc;
                if (!stretch) planUV(flightBox, rho, theta, u, v);
                vertex(rho, theta, 0, D3DXVECTOR3(0, 0, -1), u, v);
            }
            if (c == 0) continue;
            if (f)
                quadA(e - 2);
            else
                quadB(e - 2);
        }
    if (backCase)
    {
        const D3DXVECTOR3 normal = tangent(A, 1);
        const uint32_t b = out.Vertices();
        vertex(r, A, H, normal, 1, 1);
        vertex(r, A, 0, normal, 1, 0);
        vertex(R, A, H, normal, 0, 1);
        vertex(R, A, 0, normal, 0, 0);
        if (f)
        {
            out.Face(b, b + 1, b + 3);
            out.Face(b, b + 3, b + 2);
        }
        else
        {
            out.Face(b, b + 3, b + 1);
            out.Face(b, b + 2, b + 3);
        }
    }

    // Rails.
    out.Mode(1);
    out.Material(kMatRails);
    const float dz = h / float(railSegs);
    for (int which = 0; which < 2; ++which)
    {
        if (!(which ? outerRail : innerRail)) continue;
        const float re = which ? reo : rei;
        D3DXVECTOR3 corner[4];
        qk_ComputeCornerNormals(wr, tr, corner);
        const float cr = 2 * (re + wr / 2) * std::sin(ar / 2), slope = std::sqrt(cr * cr + dz * dz);
        const float cosB = slope > 0 ? cr / slope : 1.0f, sinB = slope > 0 ? dz / slope : 0.0f;
        for (D3DXVECTOR3& c : corner)
        {
            // (radial, tangential, vertical): spread into the radial-vertical plane, then tilted.
            const D3DXVECTOR3 spread(c.x, 0, c.y);
            c = D3DXVECTOR3(spread.x, spread.y * cosB - spread.z * sinB, spread.y * sinB + spread.z * cosB);
        }
        const float radii[5] = {re, re + wr, re + wr, re, re};
        const float lifts[5] = {0, 0, tr, tr, 0};
        auto turned = [](const D3DXVECTOR3& n, float theta)
        {
            return D3DXVECTOR3(n.x * std::cos(theta) - n.y * std::sin(theta),
                               n.x * std::sin(theta) + n.y * std::cos(theta), n.z);
        };
        const float zr = h + hr;
        const float capU[4] = {0, 1, 1, 0}, capV[4] = {0, 0, 1, 1};
        for (int q = 0; q < 4; ++q)
            vertex(radii[q], 0, zr + lifts[q], D3DXVECTOR3(0, -1, 0), capU[q], capV[q]);
        out.Quad(fi);
        for (int seg = 0; seg <= RS; ++seg)
        {
            const float theta = float(seg) * ar, z = zr + float(seg) * dz;
            for (int q = 0; q < 5; ++q)
                vertex(radii[q], theta, z + lifts[q], turned(corner[q % 4], theta), float(q) * 0.25f,
                       float(seg) / float(RS));
            if (seg > 0) out.RingBands(fi, true);
        }
        const float endU[4] = {1, 0, 0, 1}, endV[4] = {0, 0, 1, 1};
        const float zEnd = zr + float(RS) * dz;
        for (int q = 0; q < 4; ++q)
            vertex(radii[q], A, zEnd + lifts[q], tangent(A, 1), endU[q], endV[q]);
        out.Quad(1 - fi);
    }

    // Posts under the rails.
    out.Material(kMatPosts);
    for (int which = 0; which < 2; ++which)
    {
        if (!(which ? outerPost : innerPost)) continue;
        const float re = which ? reo : rei;
        const float PW = which ? PWo : PWi, PL = which ? PLo : PLi;
        const bool fronts = which ? outerFronts : innerFronts;
        const int m = postEach ? 0 : railSegs / 2;
        // The footprint in the first step's frame: plan points and heights.
        auto planPoint = [](float rho, float theta)
        { return D3DXVECTOR3(rho * std::cos(theta), rho * std::sin(theta), 0); };
        D3DXVECTOR3 c[4] = {planPoint(re, float(m) * ar), planPoint(re + wr, float(m) * ar),
                            planPoint(re + wr, float(m + 1) * ar), planPoint(re, float(m + 1) * ar)};
        c[2].z = c[3].z = dz;
        auto scalePair = [](D3DXVECTOR3& p0, D3DXVECTOR3& p1, float factor)
        {
            const D3DXVECTOR3 mid = (p0 + p1) * 0.5f;
            p0 = mid + (p0 - mid) * factor;
            p1 = mid + (p1 - mid) * factor;
        };
        scalePair(c[0], c[3], PL);
        scalePair(c[1], c[2], PL);
        scalePair(c[0], c[1], PW);
        scalePair(c[2], c[3], PW);
        auto planLength = [](const D3DXVECTOR3& p0, const D3DXVECTOR3& p1)
        { return std::hypot(p1.x - p0.x, p1.y - p0.y); };
        const float wp = planLength(c[0], c[1]), lp = (planLength(c[0], c[3]) + planLength(c[1], c[2])) / 2;
        float perimeter = 2 * (wp + lp);
        if (perimeter == 0) perimeter = 1;
        const float us[5] = {0, wp / perimeter, 0.5f, (2 * wp + lp) / perimeter, 1};
        D3DXVECTOR3 normals[4];
        qk_ComputeCornerNormals(wp, lp, normals);
        for (int q = 0; q < 4; ++q)
        {
            const float turn = (float(m) + 0.5f + (q < 2 ? -PL / 2 : PL / 2)) * ar;
            const D3DXVECTOR3 n(normals[q].x, normals[q].y, 0);
            normals[q] = D3DXVECTOR3(n.x * std::cos(turn) - n.y * std::sin(turn),
                                     n.x * std::sin(turn) + n.y * std::cos(turn), 0);
        }
        const int count = postEach ? RS : N;
        for (int post = 0; post < count; ++post)
        {
            const float thetaP = postEach ? float(post) * ar : float(post) * a;
            const int g = postEach ? post : post * railSegs + m;
            const int step = postEach ? post / railSegs : post;
            const float base = float(step + 1) * h, top = h + hr + float(g) * dz;
            float ratio = (top + c[0].z - base) != 0 ? (top + c[3].z - base) / (top + c[0].z - base) : 1.0f;
            // The lower corners take the smaller share of the post's height.
            if (std::fabs(ratio) > 1) ratio = 1 / ratio;
            ratio = std::fabs(ratio);
            for (int ring = 0; ring < 2; ++ring)
                for (int q = 0; q < 5; ++q)
                {
                    const D3DXVECTOR3& corner = c[q % 4];
                    const float rho = std::hypot(corner.x, corner.y),
                                theta = std::atan2(corner.y, corner.x) + thetaP;
                    const float z = ring == 1 ? base : top + corner.z; // the top ring first
                    const float v = ring == 1 ? 0.0f : ((q % 4) >= 2 ? 1.0f : ratio);
                    const D3DXVECTOR3& n = normals[q % 4];
                    const D3DXVECTOR3 normal(n.x * std::cos(thetaP) - n.y * std::sin(thetaP),
                                             n.x * std::sin(thetaP) + n.y * std::cos(thetaP), 0);
                    vertex(rho, theta, z, normal, us[q], v);
                }
            out.RingBands(fi, fronts);
        }
    }

    // The pole and its cap stand on the axis, outside the placement rule.
    out.Mode(0);
    out.Material(kMatPole);
    const float poleStep = kFullTurn / float(PS);
    const float poleRadius = std::fabs(poleStep - as) <= 0.00001f ? r : r / std::cos(kPi / float(PS));
    auto axial = [&](float rho, float theta, float z, const D3DXVECTOR3& normal, float u, float v)
    {
        out.Vertex(D3DXVECTOR3(rho * std::cos(theta) - shift, rho * std::sin(theta), z), u, v, normal);
        return out.Vertices() - 1;
    };
    if (pole)
        for (int c = 0; c <= PS; ++c)
        {
            const float theta = float(c) * poleStep;
            const uint32_t e = axial(poleRadius, theta, zb0, radial(theta, 1), float(c) / float(PS), 0);
            axial(poleRadius, theta, zp, radial(theta, 1), float(c) / float(PS), 1);
            if (c == 0) continue;
            const uint32_t top = e - 1, bottom = e - 2;
            out.Face(top, bottom, e);
            out.Face(top, e, e + 1);
        }
    if (cap)
    {
        const uint32_t centre = axial(0, 0, zp, D3DXVECTOR3(0, 0, 1), 0.5f, 0.5f);
        for (int c = 0; c < PS; ++c)
        {
            const float theta = float(c) * poleStep;
            axial(poleRadius, theta, zp, D3DXVECTOR3(0, 0, 1), (std::cos(theta) + 1) / 2,
                  (std::sin(theta) + 1) / 2);
        }
        for (int c = 0; c < PS; ++c)
            out.Face(centre, centre + 1 + uint32_t(c), centre + 1 + uint32_t((c + 1) % PS));
    }

    qk_FreeUVWrapMatrices(object, layers);
    object->UnlockVertices(false);
    object->UnlockIndices(false);
    object->UnlockFaceAttributes();
    return true;
}
