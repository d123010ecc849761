// Tessellate.h - subdividing faces: each selected face split at its edge midpoints into four or
// at its centroid into three, or, with an edge selection, each selected edge split at its middle.
#pragma once

#include "d3dx9/D3DX9Math.h"

struct vn_Object;
struct vn_Alteration;

// Centre choices of Tessellate.
enum vn_TessellateCentres : int
{
    VN_TESS_EDGE_CENTRES = 0,
    VN_TESS_FACE_CENTRES = 1,
};

// One pass. flat gives every new triangle its own vertices with the face normal; otherwise one
// split's vertices are shared and point away from centre (object space; a Reference's centre is
// carried by its inverse local matrix). False (mesh untouched) for fewer than 3 vertices, no
// selected face, no mesh storage, or counts beyond what the storage holds (logged).
bool qk_Tessellate(vn_Object* object, int centres, bool flat, const D3DXVECTOR3& centre);
// The alteration: Iterations passes with its centres and smoothing about its centre point.
bool qk_AlterTessellate(vn_Object* object, vn_Alteration* alteration);
