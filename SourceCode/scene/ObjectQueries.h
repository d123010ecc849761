// ObjectQueries.h - what the picking and ray casts share with the object queries: the hit record
// and the owner of a hit found through a walked chain of objects.
#pragma once

#include <cstddef>
#include <cstdint>

#include "d3dx9/D3DX9Math.h"

struct vn_Object;

// One hit of a pick or ray cast: the object to report, the ordering key (smaller wins), the
// world point, the mark and the face.
struct vn_PickHit
{
    vn_Object* object = nullptr;
    float distance = 0.0f;
    D3DXVECTOR3 point{0, 0, 0};
    uint8_t mark = 0;
    int face = -1;
};

// The object a hit on chain[count - 1] is reported as; chain[i - 1] is the parent chain[i] was
// reached through (a Reference's template is reached through the Reference). The tree is only read.
vn_Object* qk_FindPickOwner(vn_Object* const* chain, size_t count);

// The face tests of the coplanar-face selection, shared by CSceneMgr::CollectCoplanarFaces and the
// alterations that ask for the partners of many faces at once.
struct vn_QuadEdge
{
    uint32_t a, b; // vertex indices
    float length;  // squared
};
// The seed's three edges, longest first; false when two of them have one squared length (within
// 1e-9): the quad's diagonal is then undecided.
bool qk_QuadSeedEdges(const uint32_t index[3], const D3DXVECTOR3 corner[3], vn_QuadEdge edges[3]);
// True when a face (its corners and unit normal) lies in the seed's plane with the seed's facing:
// its first corner's distance from that plane within 0.00001 of the seed's own (seedOffset), the
// normals equal within 0.00001 per component.
bool qk_InSeedPlane(const D3DXVECTOR3 seed[3], const D3DXVECTOR3& seedNormal, double seedOffset,
                    const D3DXVECTOR3 corner[3], const D3DXVECTOR3& normal);
// True when one of the face's edges is the wanted one: the same two vertex indices in either order
// and the squared length within 0.00001.
bool qk_HasQuadEdge(const uint32_t index[3], const D3DXVECTOR3 corner[3], const vn_QuadEdge& want);
