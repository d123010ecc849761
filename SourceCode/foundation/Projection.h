// Projection.h - the projection of a scene view: the lens a view holds, the matrix built from it,
// setting it on the device, and the constants of the built-in lighting shader.
#pragma once

#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Math.h"

// What projection building needs of a scene view, and the two matrices it writes there.
struct vn_ViewLens
{
    UINT viewportWidth = 0;
    UINT viewportHeight = 0;
    bool perspective = true;
    float fieldOfView = 0.785398f; // radians
    float nearDistance = 1.0f;
    float farDistance = 1000.0f;
    float orthoHeight = 100.0f;
    D3DXMATRIX perspectiveProjection;
    D3DXMATRIX orthoProjection;
};

// Builds a view's projection matrix into the lens and returns it (no device needed).
const D3DXMATRIX& qk_BuildViewProjection(vn_ViewLens& lens, float farExtension);
// Builds the projection of a view (-1: the current one) and sets it on the device; returns the
// DirectX report's result: false when setting worked.
bool qk_SetViewProjection(float farExtension, int viewIndex);
bool qk_SetLightingShaderConstants(D3DXVECTOR3* lightDirection, const D3DXMATRIX* world,
                                   const D3DXMATRIX* view, const D3DXMATRIX* projection);
