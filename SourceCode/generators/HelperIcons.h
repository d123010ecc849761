// HelperIcons.h - the conventions of the helper objects' icons (unit, matrix, colour, line and
// solid storage) and the unit range sphere. The light record is the scene's (scene/Objects.h).
#pragma once

#include <cstdint>
#include <span>

#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Math.h"
#include "scene/Objects.h"

// The icon colour of helper objects (alpha 0, red 200, green 200, blue 0).
inline constexpr D3DCOLOR kIconColour = 0x00C8C800;

// The world length the view's icon size covers at a point (0 without a device); view -1 or an
// index outside 0..3 is the current view.
float qk_IconUnit(vn_Object* object, int view, const D3DXVECTOR3& point);
// R x S(scale) x T(position): the object's rotation frame, a uniform scaling, its position.
D3DXMATRIX qk_IconMatrix(const vn_Object* object, float scale);
D3DXVECTOR3 qk_ObjectPosition(const vn_Object* object);
// A plain vertex buffer of n vertices and no faces (drawn as a line strip); false when it
// cannot be made.
bool qk_MakeLineIconStorage(vn_Object* object, uint32_t n);

// The unit range sphere: 360 vertices on the unit sphere, 240 triangles (720 indices) in 60
// groups of six vertices and four triangles.
std::span<const D3DXVECTOR3> qk_RangeSphereVertices();
std::span<const uint16_t> qk_RangeSphereIndices();
