// CapOutline.cpp - cap outlines in their plane and their ear-clipped triangles.
#include "alterations/CapOutline.h"

#include <algorithm>
#include <cmath>

#include "foundation/Utility.h"
#include "scene/SceneMgr.h"

namespace
{
float Cross2(float ax, float ay, float bx, float by)
{
    return ax * by - ay * bx;
}
} // namespace

uint64_t qk_CapPointTestLimit()
{
    // About a tenth of a second of point tests: every outline of a few hundred corners, however
    // concave, and convex ones of thousands are clipped in full.
    return 20000000;
}

bool qk_BuildCapOutline(const std::vector<D3DXVECTOR3>& points, vn_CapOutline& out)
{
    out = vn_CapOutline{};
    if (points.empty()) return false;
    const int n = int(points.size());
    out.nodes.resize(points.size());
    for (int i = 0; i < n; ++i)
    {
        out.nodes[size_t(i)].position = points[size_t(i)];
        out.nodes[size_t(i)].next = (i + 1) % n;
    }
    // The plane normal: the largest cross product of consecutive edges (the first on ties).
    D3DXVECTOR3 normal(0, 0, 0);
    float best = -1.0f;
    for (int i = 0; i < n; ++i)
    {
        const D3DXVECTOR3& p0 = points[size_t(i)];
        const D3DXVECTOR3& p1 = points[size_t((i + 1) % n)];
        const D3DXVECTOR3& p2 = points[size_t((i + 2) % n)];
        D3DXVECTOR3 e1 = p1 - p0, e2 = p2 - p1, c;
        D3DXVec3Cross(&c, &e1, &e2);
        const float length = D3DXVec3LengthSq(&c);
        if (length > best)
        {
            best = length;
            normal = c;
        }
    }
    if (D3DXVec3LengthSq(&normal) > 0.0f)
        D3DXVec3Normalize(&normal, &normal);
    else
        normal = D3DXVECTOR3(0, 0, 1);
    D3DXVECTOR3 uAxis(1, 0, 0);
    if (!(std::fabs(normal.x) < 0.00001f && std::fabs(normal.y) < 0.00001f))
    {
        const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
        if (ax <= ay && ax <= az)
            uAxis = D3DXVECTOR3(0, normal.z, -normal.y);
        else if (ay <= az)
            uAxis = D3DXVECTOR3(normal.z, 0, -normal.x);
        else
            uAxis = D3DXVECTOR3(normal.y, -normal.x, 0);
        D3DXVec3Normalize(&uAxis, &uAxis);
    }
    D3DXVECTOR3 vAxis;
    D3DXVec3Cross(&vAxis, &normal, &uAxis);
    for (int i = 0; i < n; ++i)
    {
        vn_CapNode& node = out.nodes[size_t(i)];
        node.u = D3DXVec3Dot(&node.position, &uAxis);
        node.v = D3DXVec3Dot(&node.position, &vAxis);
        if (i == 0)
        {
            out.minU = out.maxU = node.u;
            out.minV = out.maxV = node.v;
        }
        out.minU = std::min(out.minU, node.u);
        out.maxU = std::max(out.maxU, node.u);
        out.minV = std::min(out.minV, node.v);
        out.maxV = std::max(out.maxV, node.v);
    }
    out.extent = std::max(out.maxU - out.minU, out.maxV - out.minV);
    if (!(out.extent > 0.0f))
    {
        out = vn_CapOutline{};
        return false;
    }
    // A node whose next lies closer than the tolerance loses that next; the walk goes on from the
    // same node until a whole round merges nothing (the same ring a restart from the first node
    // after every merge leaves).
    const float tolerance = out.extent * 0.00001f;
    out.start = 0;
    uint32_t count = uint32_t(n);
    int at = 0;
    uint32_t quiet = 0;
    while (quiet < count && count >= 3)
    {
        vn_CapNode& node = out.nodes[size_t(at)];
        const int next = node.next;
        const vn_CapNode& following = out.nodes[size_t(next)];
        const float du = following.u - node.u, dv = following.v - node.v;
        if (du * du + dv * dv < tolerance * tolerance)
        {
            node.next = following.next;
            if (next == out.start) out.start = node.next;
            --count;
            quiet = 0;
            continue;
        }
        at = next;
        ++quiet;
    }
    if (count < 3)
    {
        out = vn_CapOutline{};
        return false;
    }
    out.nodeCount = count;
    out.triangleCount = count - 2;
    out.indexCount = 3 * out.triangleCount;
    return true;
}

bool qk_TriangulateCap(vn_Object* object, uint32_t firstFace, uint32_t firstVertex, vn_CapOutline& outline,
                       const vn_WrapMatrices* matrices, const vn_WrapMatrices* rotations, bool filter,
                       int materialId)
{
    if (!object || outline.start < 0 || outline.nodeCount < 3) return false;
    std::vector<vn_CapNode>& nodes = outline.nodes;
    auto node = [&](int i) -> vn_CapNode& { return nodes[size_t(i)]; };
    // The turning sense: the sum of the signed turns at every node.
    double turning = 0.0;
    int at = outline.start;
    for (uint32_t k = 0; k < outline.nodeCount; ++k)
    {
        const vn_CapNode &a = node(at), &b = node(a.next), &c = node(b.next);
        float e1u = b.u - a.u, e1v = b.v - a.v, e2u = c.u - b.u, e2v = c.v - b.v;
        const float l1 = std::sqrt(e1u * e1u + e1v * e1v), l2 = std::sqrt(e2u * e2u + e2v * e2v);
        if (l1 > 0.0f && l2 > 0.0f)
        {
            const double dot = std::clamp(double(e1u * e2u + e1v * e2v) / (double(l1) * l2), -1.0, 1.0);
            const double angle = std::acos(dot);
            turning += Cross2(e1u, e1v, e2u, e2v) < 0.0f ? -angle : angle;
        }
        at = a.next;
    }
    const bool ccw = turning >= 0.0;
    const vn_WrapMatrices empty;
    const vn_WrapMatrices& m = matrices ? *matrices : empty;
    const vn_WrapMatrices& r = rotations ? *rotations : empty;
    const bool wraps = matrices && !object->uvWraps.empty();
    auto sameSense = [ccw](float cross) { return cross == 0.0f || (ccw ? cross > 0.0f : cross < 0.0f); };
    uint32_t written = 0;
    bool force = false;
    // Ear clipping looks at every corner for an ear and tests the other corners against each
    // candidate, so a ring with few ears (a folded outline, or one of huge values whose turns are
    // not numbers) costs the square or the cube of its size. Past the budget the remaining corners
    // are taken in turn, as a pass that finds no ear takes one.
    const uint64_t budget = qk_CapPointTestLimit();
    bool exhausted = false;
    outline.pointTests = 0;
    int current = outline.start;
    while (outline.nodeCount > 2)
    {
        bool taken = false;
        for (uint32_t look = 0; look < outline.nodeCount && !taken; ++look)
        {
            ++outline.pointTests;
            const int ia = current, ib = node(ia).next, ic = node(ib).next;
            const vn_CapNode &a = node(ia), &b = node(ib), &c = node(ic);
            if (!exhausted && outline.pointTests > budget)
            {
                exhausted = true;
                vn_LogMessage("Cap of %u corners: past %llu ear tests the rest is triangulated without "
                              "ear tests",
                              unsigned(outline.nodes.size()), static_cast<unsigned long long>(budget));
            }
            bool take = force || exhausted;
            if (!take)
            {
                const float turn = Cross2(b.u - a.u, b.v - a.v, c.u - b.u, c.v - b.v);
                const bool convex = ccw ? turn >= 0.0f : turn < 0.0f;
                if (convex && outline.nodeCount == 3)
                    take = true;
                else if (convex)
                {
                    take = true;
                    for (int o = node(ic).next; o != ia && take; o = node(o).next)
                    {
                        ++outline.pointTests;
                        const vn_CapNode& p = node(o);
                        if (sameSense(Cross2(b.u - a.u, b.v - a.v, p.u - a.u, p.v - a.v)) &&
                            sameSense(Cross2(c.u - b.u, c.v - b.v, p.u - b.u, p.v - b.v)) &&
                            sameSense(Cross2(a.u - c.u, a.v - c.v, p.u - c.u, p.v - c.v)))
                            take = false;
                    }
                }
            }
            if (!take)
            {
                current = node(current).next;
                continue;
            }
            // The ear (a, b, c) becomes a face of three new vertices.
            const uint32_t v0 = firstVertex + 3 * written;
            const vn_CapNode* corner[3] = {&a, &b, &c};
            D3DXVECTOR3 e1 = b.position - a.position, e2 = c.position - b.position, n;
            D3DXVec3Cross(&n, &e1, &e2);
            if (D3DXVec3LengthSq(&n) > 0.0f)
                D3DXVec3Normalize(&n, &n);
            else
                n = D3DXVECTOR3(0, 0, 1);
            for (uint32_t k = 0; k < 3; ++k)
            {
                object->SetVertexPosition(v0 + k, &corner[k]->position);
                object->SetVertexNormal(v0 + k, &n);
                object->SetVertexDiffuse(v0 + k, object->diffuseColour);
                object->SetVertexSpecular(v0 + k, object->specularColour);
                if (wraps)
                    object->ApplyUVWrapsToPoint(int(v0 + k), (corner[k]->u - outline.minU) / outline.extent,
                                                (corner[k]->v - outline.minV) / outline.extent, m, r, filter,
                                                materialId);
            }
            object->SetFaceIndices(firstFace + written, v0, v0 + 1, v0 + 2);
            if (object->attributesLocked) object->SetFaceAttribute(firstFace + written, uint32_t(materialId));
            ++written;
            node(ia).next = ic;
            if (ib == outline.start) outline.start = ic;
            --outline.nodeCount;
            taken = true;
        }
        force = !taken;
    }
    return true;
}
