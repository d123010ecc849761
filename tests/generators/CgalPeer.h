// CgalPeer.h - an object's triangles as a CGAL surface mesh for the Boolean's peer checks: corners
// welded by position rounded to 1e-5 (the generators give each seam its own corners, and a pole's
// corners differ by rounding) and faces that weld to fewer than three corners left out, so that
// closed generator meshes are closed for CGAL.
#pragma once

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "scene/Objects.h"

namespace cgalpeer
{
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;

inline Mesh FromObject(vn_Object* o)
{
    Mesh mesh;
    if (!o->LockVertices()) return mesh;
    o->LockIndices();
    std::map<std::tuple<long, long, long>, Mesh::Vertex_index> welded;
    auto cell = [](float x) { return std::lround(double(x) * 1e5); };
    std::vector<Mesh::Vertex_index> vertices;
    for (uint32_t i = 0; i < o->vertexCount; ++i)
    {
        D3DXVECTOR3 p(0, 0, 0);
        o->GetVertexPosition(i, &p);
        const auto key = std::make_tuple(cell(p.x), cell(p.y), cell(p.z));
        auto found = welded.find(key);
        if (found == welded.end())
            found = welded.emplace(key, mesh.add_vertex(Kernel::Point_3(p.x, p.y, p.z))).first;
        vertices.push_back(found->second);
    }
    for (uint32_t f = 0; f < o->faceCount; ++f)
    {
        uint32_t a, b, c;
        if (!o->GetFaceIndices(f, &a, &b, &c) || a >= vertices.size() || b >= vertices.size() ||
            c >= vertices.size())
            continue;
        if (vertices[a] == vertices[b] || vertices[b] == vertices[c] || vertices[a] == vertices[c]) continue;
        mesh.add_face(vertices[a], vertices[b], vertices[c]);
    }
    o->UnlockIndices(true);
    o->UnlockVertices(true);
    return mesh;
}
} // namespace cgalpeer
