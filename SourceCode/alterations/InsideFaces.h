// InsideFaces.h - points inside the closed parts of a mesh, for Delete Inside Faces.
//
// A part is a set of faces joined through corners at the same position (within 0.00001). A point
// is inside when it lies inside one of the parts other than a given one, each part asked as the
// scene's ContainsPoint asks a mesh: a point outside the part's box is not inside; rays in five
// fixed directions are tried in order; a hit within 0.001 of the point means it lies on the
// surface; a hit within 0.00001 of a face edge makes the direction ambiguous and the next one is
// tried; the distinct hits of the first clear direction decide (odd: inside). The faces a ray may
// meet come from a bounding-volume tree and their hits are weighed in face order, so the answers
// are those of a walk over every face of the part.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "d3dx9/D3DX9Math.h"

struct vn_Object;

class vn_InsideTest
{
public:
    using Triangle = std::array<D3DXVECTOR3, 3>;
    // The faces (null entries of valid are left out) and the part of each face.
    vn_InsideTest(std::vector<Triangle> faces, std::vector<uint8_t> valid, std::vector<int> parts);
    // 1 inside one of the parts other than excludedPart (-1: every part), else 0 when the point
    // lies on the surface of one, else -1.
    int Contains(const D3DXVECTOR3& point, int excludedPart) const;

private:
    struct Node
    {
        D3DXVECTOR3 lo, hi;
        uint32_t first, count; // a leaf's faces in m_order; an inner node's children: first, first + 1
        bool leaf;
    };
    uint32_t Build(uint32_t begin, uint32_t end, int depth);
    void Candidates(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, int excludedPart,
                    std::vector<uint32_t>& out) const;

    std::vector<Triangle> m_faces;
    std::vector<int> m_parts;
    std::vector<D3DXVECTOR3> m_partLo, m_partHi; // each part's box, at the index that names it
    std::vector<uint32_t> m_order;
    std::vector<Node> m_nodes;
};

// The part of every face of the object (faces joined through corners within 0.00001), and the
// faces' corners; false without readable storage. Unreadable faces get valid 0.
bool qk_MeshParts(vn_Object* object, std::vector<vn_InsideTest::Triangle>& faces, std::vector<uint8_t>& valid,
                  std::vector<int>& parts);
