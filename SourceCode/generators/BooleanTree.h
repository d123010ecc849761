// BooleanTree.h - an axis-aligned box tree over one operand's triangles, for the Boolean: the
// triangles whose boxes meet a box (in index order, so a face meets its cutters in the mesh's
// order), and the point-in-operand query by ray parity with the surface test of
// vn_Object::ContainsPoint.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "d3dx9/D3DX9Math.h"

// Inline vector steps for the Boolean's inner loops (the D3DX ones are calls).
namespace vn_boolmath
{
inline float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return D3DXVECTOR3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float LengthSq(const D3DXVECTOR3& v)
{
    return Dot(v, v);
}
inline float Length(const D3DXVECTOR3& v)
{
    return std::sqrt(Dot(v, v));
}
inline void MinInto(D3DXVECTOR3& lo, const D3DXVECTOR3& p)
{
    lo.x = p.x < lo.x ? p.x : lo.x;
    lo.y = p.y < lo.y ? p.y : lo.y;
    lo.z = p.z < lo.z ? p.z : lo.z;
}
inline void MaxInto(D3DXVECTOR3& hi, const D3DXVECTOR3& p)
{
    hi.x = p.x > hi.x ? p.x : hi.x;
    hi.y = p.y > hi.y ? p.y : hi.y;
    hi.z = p.z > hi.z ? p.z : hi.z;
}
} // namespace vn_boolmath

struct vn_BooleanTriangle
{
    D3DXVECTOR3 p[3];
    D3DXVECTOR3 normal{0, 0, 0}; // unit; zero for a degenerate triangle
};

class vn_BooleanTree
{
public:
    // Takes the triangles (degenerate ones are kept, and never hit).
    void Build(std::vector<vn_BooleanTriangle> triangles);
    bool Empty() const { return m_triangles.empty(); }
    size_t Size() const { return m_triangles.size(); }
    const vn_BooleanTriangle& Triangle(uint32_t i) const { return m_triangles[i]; }
    const D3DXVECTOR3& BoundsMin() const { return m_lo; }
    const D3DXVECTOR3& BoundsMax() const { return m_hi; }
    // The largest extent of the bounds (1 when there is none), the scale of the tolerances.
    float Scale() const { return m_scale; }

    // The triangles whose boxes meet [lo, hi], ascending.
    void Overlapping(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, std::vector<uint32_t>& out) const;

    // 1 inside, -1 outside (also outside the bounds or without triangles), 0 on the surface: the
    // point lies on a triangle parallel to the given normal (a piece on a face of the other
    // operand); that triangle is written to surface. A point merely near a crossing face is not
    // on the surface: its rays count the face like any other. A ray through an edge or corner
    // tries the next of five fixed directions.
    int Contains(const D3DXVECTOR3& point, const D3DXVECTOR3& pieceNormal, uint32_t* surface) const;

private:
    struct Node
    {
        D3DXVECTOR3 lo, hi;
        uint32_t first = 0, count = 0; // a leaf's range of m_order
        int32_t left = -1, right = -1;
    };
    int32_t BuildNode(uint32_t first, uint32_t count, const std::vector<D3DXVECTOR3>& centres, int depth);
    // Calls visit(triangle) for the triangles of every leaf whose box meets(lo, hi) accepts, down
    // from the root, until visit returns false.
    template <class Meets, class Visit> void Walk(Meets meets, Visit visit) const;

    std::vector<vn_BooleanTriangle> m_triangles;
    std::vector<D3DXVECTOR3> m_boxLo, m_boxHi; // per triangle
    std::vector<uint32_t> m_order;
    std::vector<Node> m_nodes;
    D3DXVECTOR3 m_lo{0, 0, 0}, m_hi{0, 0, 0};
    float m_scale = 1.0f;
};

// The keep-or-drop rule of one face of the Boolean (Boolean.cpp): operation 0 union, 1
// intersection, 2 subtract, 3 fracture, 4 merge; fromB for a face of the step's second operand;
// other the tree of the other operand. A centroid on the other surface is classed by facing: same
// facing, union and intersection keep A's face only and subtract drops both; opposite facing,
// union and intersection drop both and subtract keeps A's.
bool qk_ClassifyBooleanTriangle(const vn_BooleanTree& other, int operation, bool fromB, const D3DXVECTOR3& p,
                                const D3DXVECTOR3& q, const D3DXVECTOR3& r);
