// CoplanarFaces.cpp - quad and surface partners through an edge table and normal cells.
#include "alterations/CoplanarFaces.h"

#include <algorithm>
#include <cmath>

#include "foundation/Geometry.h"
#include "scene/ObjectQueries.h"
#include "scene/SceneMgr.h"

namespace
{
// Partner normals differ by at most 0.00001 per component; the cells are ten times wider.
constexpr double kNormalCell = 0.0001;
} // namespace

// The key ignores direction, so neighbouring faces that run along an edge in opposite ways find
// each other: (7, 3) and (3, 7) both give 3 in the high half and 7 in the low.
uint64_t vn_CoplanarFaces::EdgeKey(uint32_t a, uint32_t b)
{
    return a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
}

int64_t vn_CoplanarFaces::CellOf(float v) const
{
    const double c = std::floor(double(v) / kNormalCell);
    // Clamping keeps the integer conversion defined, and a non-finite component goes to cell 0.
    // For example 0.00025 falls in cell 2.
    return std::isfinite(c) ? int64_t(std::clamp(c, -1.0e9, 1.0e9)) : 0;
}

uint64_t vn_CoplanarFaces::CellKey(int64_t x, int64_t y, int64_t z) const
{
    // Unsigned products wrap harmlessly, negative cells included. Different cells may share a key,
    // so a lookup gives candidates that still need the Coplanar test.
    return uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y) * 0xC2B2AE3D27D4EB4Full ^
           uint64_t(z) * 0x165667B19E3779F9ull;
}

vn_CoplanarFaces::vn_CoplanarFaces(vn_Object* object)
{
    if (!object || (!object->mesh && !object->softwareMesh)) return;
    // Remembers which locks the caller already held, so that just those taken here are released,
    // also when the second lock fails.
    const bool vertices = object->verticesLocked, indices = object->indicesLocked;
    if (!vertices && !object->LockVertices()) return;
    if (!indices && !object->LockIndices())
    {
        if (!vertices) object->UnlockVertices(false);
        return;
    }
    m_faces.resize(object->faceCount);
    for (uint32_t f = 0; f < object->faceCount; ++f)
    {
        Face& face = m_faces[f];
        // An unreadable face keeps its entry, so face numbers index m_faces directly, but it joins
        // neither table.
        face.valid = object->GetFaceIndices(f, &face.index[0], &face.index[1], &face.index[2]);
        for (int k = 0; k < 3 && face.valid; ++k)
            face.valid = face.index[k] < object->vertexCount &&
                         object->GetVertexPosition(face.index[k], &face.corner[k]);
        if (!face.valid) continue;
        const D3DXVECTOR3* c = face.corner;
        qk_ComputeTriangleNormal(&c[0], &c[1], &c[2], &face.normal);
        face.offset = qk_DistanceToTrianglePlane(&c[0], &c[0], &c[1], &c[2]);
        for (int e = 0; e < 3; ++e)
        {
            std::vector<uint32_t>& list = m_edges[EdgeKey(face.index[e], face.index[(e + 1) % 3])];
            // A face with a repeated index can produce one edge twice: (4, 4, 9) gives 4-9 and
            // 9-4. Faces arrive in order, so checking the last entry is enough.
            if (list.empty() || list.back() != f) list.push_back(f);
        }
        m_normals[CellKey(CellOf(face.normal.x), CellOf(face.normal.y), CellOf(face.normal.z))].push_back(f);
    }
    if (!indices) object->UnlockIndices(false);
    if (!vertices) object->UnlockVertices(false);
}

bool vn_CoplanarFaces::Coplanar(uint32_t f, uint32_t g) const
{
    if (f == g || f >= m_faces.size() || g >= m_faces.size()) return false;
    const Face& s = m_faces[f];
    const Face& c = m_faces[g];
    return s.valid && c.valid && qk_InSeedPlane(s.corner, s.normal, s.offset, c.corner, c.normal);
}

int vn_CoplanarFaces::QuadPartner(uint32_t f) const
{
    if (f >= m_faces.size() || !m_faces[f].valid) return -1;
    const Face& s = m_faces[f];
    vn_QuadEdge edges[3];
    if (!qk_QuadSeedEdges(s.index, s.corner, edges)) return -1;
    // Two of the three edges are tried, in the order qk_QuadSeedEdges gives them. The first edge
    // with a match wins, and on it the lowest face number.
    for (int choice = 0; choice < 2; ++choice)
    {
        auto it = m_edges.find(EdgeKey(edges[choice].a, edges[choice].b));
        if (it == m_edges.end()) continue;
        for (uint32_t g : it->second)
            if (Coplanar(f, g) && qk_HasQuadEdge(m_faces[g].index, m_faces[g].corner, edges[choice]))
                return int(g);
    }
    return -1;
}

void vn_CoplanarFaces::Surface(uint32_t f, std::vector<uint32_t>& out) const
{
    out.clear();
    if (f >= m_faces.size() || !m_faces[f].valid) return;
    const D3DXVECTOR3& n = m_faces[f].normal;
    const int64_t x = CellOf(n.x), y = CellOf(n.y), z = CellOf(n.z);
    // Partner components differ by a tenth of a cell at most, yet may straddle a border: 0.000199
    // is in cell 1 and 0.000201 in cell 2. Hence the 27 cells around the face's own.
    for (int64_t dx = -1; dx <= 1; ++dx)
        for (int64_t dy = -1; dy <= 1; ++dy)
            for (int64_t dz = -1; dz <= 1; ++dz)
            {
                auto it = m_normals.find(CellKey(x + dx, y + dy, z + dz));
                if (it == m_normals.end()) continue;
                for (uint32_t g : it->second)
                    if (Coplanar(f, g)) out.push_back(g);
            }
    // Cells whose keys collide are visited twice; the scan's answer is in face order.
    std::sort(out.begin(), out.end());
    // unique removes adjacent repeats, so it relies on the sort above.
    out.erase(std::unique(out.begin(), out.end()), out.end());
}
