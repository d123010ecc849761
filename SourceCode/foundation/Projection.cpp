// Projection.cpp - view projections from a view's lens, and the lighting shader's constants.
#include "foundation/Projection.h"

#include "foundation/AppContext.h"
#include "foundation/SceneSeam.h"
#include "foundation/Utility.h"

namespace
{
// Closest a perspective near plane may come to the eye; lenses with 0 or less get it.
constexpr float kMinNearDistance = 0.001f;
} // namespace

// The returned reference points into the lens, so it lives only as long as the lens does and the
// next build of the same kind overwrites it.
const D3DXMATRIX& qk_BuildViewProjection(vn_ViewLens& lens, float farExtension)
{
    // A viewport of 800 by 600 gives 1.333; a height of 0 gives 1 instead of a division by zero.
    float aspect = lens.viewportHeight ? float(lens.viewportWidth) / float(lens.viewportHeight) : 1.0f;
    // The extension counts twice, so a far distance of 1000 with an extension of 50 gives 1100.
    // The lens keeps its own far distance, so repeated builds don't add up.
    float farPlane = lens.farDistance + 2.0f * farExtension;
    // Lenses from files and scripts are checked: a perspective lens needs 0 < near < far, an
    // orthographic one a height above 0 and far beyond near; otherwise the last matrix stays.
    if (lens.perspective)
    {
        // With a near plane of 0, every point would project to the same depth.
        float nearPlane = lens.nearDistance > 0.0f ? lens.nearDistance : kMinNearDistance;
        if (farPlane > nearPlane)
            D3DXMatrixPerspectiveFovRH(&lens.perspectiveProjection, lens.fieldOfView, aspect, nearPlane,
                                       farPlane);
        else
            vn_LogMessage("Projection: far %g not beyond near %g; kept", double(farPlane), double(nearPlane));
        return lens.perspectiveProjection;
    }
    // The near distance is used as it stands here, so 0 or a negative value is accepted.
    if (lens.orthoHeight > 0.0f && farPlane > lens.nearDistance)
        D3DXMatrixOrthoRH(&lens.orthoProjection, lens.orthoHeight * aspect, lens.orthoHeight,
                          lens.nearDistance, farPlane);
    else
        vn_LogMessage("Projection: orthographic height %g or depth range unusable; kept",
                      double(lens.orthoHeight));
    return lens.orthoProjection;
}

bool qk_SetViewProjection(float farExtension, int viewIndex)
{
    IDirect3DDevice9* device = qk_App().deviceFacts.device;
    vn_ViewLens* lens = qk_SceneSeam().ViewLens(viewIndex);
    // True means failure here, as in the DirectX report.
    if (!lens || !device) return true;
    // When the lens values are rejected, this is the matrix of an earlier build, and it is still
    // set.
    const D3DXMATRIX& projection = qk_BuildViewProjection(*lens, farExtension);
    return VN_DXERR(device->SetTransform(D3DTS_PROJECTION, &projection));
}

// Returns true on success, the opposite of qk_SetViewProjection. The caller's light direction is
// normalized in place.
bool qk_SetLightingShaderConstants(D3DXVECTOR3* lightDirection, const D3DXMATRIX* world,
                                   const D3DXMATRIX* view, const D3DXMATRIX* projection)
{
    IDirect3DDevice9* device = qk_App().deviceFacts.device;
    if (!device || !lightDirection || !world || !view || !projection) return false;
    D3DXVec3Normalize(lightDirection, lightDirection);
    // The shader gets the reversed direction: (0, -2, 0) becomes (0, 1, 0, 0).
    D3DXVECTOR4 light(-lightDirection->x, -lightDirection->y, -lightDirection->z, 0.0f);
    D3DXVec4Normalize(&light, &light);
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float halves[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    D3DXMATRIX worldT, total, totalT;
    D3DXMatrixTranspose(&worldT, world);
    // Row vectors need this order: world, view, projection.
    D3DXMatrixMultiply(&total, world, view);
    D3DXMatrixMultiply(&total, &total, projection);
    D3DXMatrixTranspose(&totalT, &total);
    // Registers 16 to 19 take the world matrix untransposed, 0 to 3 its transpose. A failure
    // leaves the constants already set in place.
    if (VN_DXERR(device->SetVertexShaderConstantF(16, &world->m[0][0], 4))) return false;
    if (VN_DXERR(device->SetVertexShaderConstantF(12, &light.x, 1)) ||
        VN_DXERR(device->SetVertexShaderConstantF(32, ones, 1)) ||
        VN_DXERR(device->SetVertexShaderConstantF(33, halves, 1)) ||
        VN_DXERR(device->SetVertexShaderConstantF(0, &worldT.m[0][0], 4)) ||
        VN_DXERR(device->SetVertexShaderConstantF(8, &totalT.m[0][0], 4)))
        return false;
    return true;
}
