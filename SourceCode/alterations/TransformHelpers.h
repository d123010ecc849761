// TransformHelpers.h - what the moving, deforming and weighting alterations share: the reference
// point of a transform, the selection's centre and radius, copying selected faces, swapping axes,
// the taper profile, the inflate core and the blend-weight painter.
#pragma once

#include "d3dx9/D3DX9Math.h"

struct vn_Object;
struct vn_Alteration;
struct vn_Curve;

// The point of an "Axis" choice (0 base, 1 centre, 2 grid centre, 3 mean of the selected
// vertices, 4 box centre; another value counts as 0) of the group whose list is being applied,
// else of the object; with toObjectSpace carried by the inverse of the object's local matrix;
// plus the alteration's centre when one is given.
void qk_GetAxisCentre(vn_Object* object, int axis, D3DXVECTOR3* out, bool toObjectSpace,
                      const vn_Alteration* alteration);
// The mean of the selected vertices and the greatest distance from it; the origin and 0 when no
// vertex is selected. True.
bool qk_GetSelectionCentreAndRadius(vn_Object* object, D3DXVECTOR3* centre, float* radius);
// Appends a copy of every selected face (three new vertices each: positions by m, normals turned
// and normalised, colours and texture coordinates copied; the face's material id), and makes the
// copies the object's own selection.
bool qk_CopySelectedFaces(vn_Object* object, const D3DXMATRIX& m);
// Swaps two coordinates (pair 0 x-y, 1 y-z, 2 x-z; another value counts as 0) of the selected
// vertices' positions and normals, and once of the pivot offset. True.
bool qk_SwapAxes(vn_Object* object, int pair);
// The taper profile: with c = 2t - 1, 1 linear b + (1 - b)|c|, 2 parabolic b + (1 - b)c², else b.
float qk_TaperProfile(int profile, float t, float b);
// Inflate (0), Crush (1) or Rounder (2) the selected vertices about the centre by percent.
bool qk_Inflate(vn_Object* object, int mode, float percent, const D3DXVECTOR3& centre);
// Blend weight k (1..5) of the selected vertices from the curve of their distance to the centre.
bool qk_ObjectApplyBlendWeight(vn_Object* object, vn_Curve* weight, float distance, int k,
                               const D3DXVECTOR3& centre);
// The group point: the pivot (mode 5) of the group whose list is being applied to the object, in
// the object's coordinates; false when no group's list is being applied.
bool qk_GroupPoint(vn_Object* object, D3DXVECTOR3* out);
// The centre in the object's own coordinates: a Reference carries it by its inverse local matrix.
D3DXVECTOR3 qk_ToObjectSpace(const vn_Object* object, const D3DXVECTOR3& point);
