// CoplanarFaces.h - the quad and surface partners of every face of one mesh, for passes that ask
// for many faces: the answers of CSceneMgr::CollectCoplanarFaces (the same tests on the same
// values), found through an edge table and cells of the face normals instead of a scan of every
// face per question.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "d3dx9/D3DX9Math.h"

struct vn_Object;

class vn_CoplanarFaces
{
public:
    // Reads the object's faces (the locks are taken and put back as found). An object without a
    // D3DX or software mesh has no partners.
    explicit vn_CoplanarFaces(vn_Object* object);

    // The quad partner of face f (same plane, sharing f's longest edge), or -1.
    int QuadPartner(uint32_t f) const;
    // Every other face in f's plane with f's facing, in face order (empty for an unreadable f).
    void Surface(uint32_t f, std::vector<uint32_t>& out) const;
    // True when g lies in f's plane with f's facing (both readable, g != f).
    bool Coplanar(uint32_t f, uint32_t g) const;

private:
    struct Face
    {
        uint32_t index[3];
        D3DXVECTOR3 corner[3];
        D3DXVECTOR3 normal;
        double offset; // the distance of the face's first corner from its own plane
        bool valid;
    };
    static uint64_t EdgeKey(uint32_t a, uint32_t b);
    uint64_t CellKey(int64_t x, int64_t y, int64_t z) const;
    int64_t CellOf(float v) const;

    std::vector<Face> m_faces;
    // Faces by the edges they hold (smaller index first), each list in face order.
    std::unordered_map<uint64_t, std::vector<uint32_t>> m_edges;
    // Faces by cells of their normal; a partner's normal lies in a cell next to the face's.
    std::unordered_map<uint64_t, std::vector<uint32_t>> m_normals;
};
