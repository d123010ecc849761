// CameraNavigation.h - the turn that the camera navigation (CSceneMgr::MoveViewCamera, declared
// with the scene manager) and the drag behaviours build about a point.
#pragma once

#include "d3dx9/D3DX9Math.h"

// The rotation by angle (radians) about the axis through centre: scale 1, no translation, as
// D3DXQuaternionRotationAxis and D3DXMatrixAffineTransformation build it.
D3DXMATRIX qk_RotationAboutAxis(const D3DXVECTOR3& axis, float angle, const D3DXVECTOR3& centre);
