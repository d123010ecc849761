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
