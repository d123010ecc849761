// MeshBridge.cpp - back faces and the transform bake of generated meshes.
#include <cstring>

#include "generators/Generators.h"
#include "scene/SceneMgr.h"

// Fills the back half of a two-sided mesh and bakes a matrix into a mesh's vertices. The back
// faces expect face counts that are already doubled: the front half is read and the other half
// overwritten with reversed copies. With copyVertices the vertex count must be doubled too, and
// the copies get negated normals; otherwise both sides share vertices. Success there leaves the
// vertex and index locks held, while the bake releases its own vertex lock.
bool qk_AddBackFaces(vn_Object* object, bool copyVertices, int materialIndex)
{
    if (!object->mesh && !object->softwareMesh) return false;
    if (!object->LockVertices() || !object->LockIndices()) return false;
    const uint32_t half = object->faceCount / 2;
    const uint32_t vertexHalf = copyVertices ? object->vertexCount / 2 : 0;
    if (copyVertices)
    {
        const uint64_t bytes = uint64_t(vertexHalf) * uint32_t(object->stride);
        if (2 * bytes <= object->lockedVertexBytes)
            std::memcpy(object->vertexBase + bytes, object->vertexBase, size_t(bytes));
        for (uint32_t i = vertexHalf; i < 2 * vertexHalf; ++i)
        {
            D3DXVECTOR3 n;
            if (object->GetVertexNormal(i, &n))
            {
                n = -n;
                object->SetVertexNormal(i, &n);
            }
        }
    }
    const bool attributes = object->LockFaceAttributes();
    for (uint32_t f = 0; f < half; ++f)
    {
        uint32_t a = 0, b = 0, c = 0;
        if (!object->GetFaceIndices(f, &a, &b, &c)) continue;
        // Swapping the first two corners reverses the winding. With 4 faces and 8 vertices,
        // copied, face 0 (0, 1, 2) gives face 2 (5, 4, 6).
        object->SetFaceIndices(half + f, b + vertexHalf, a + vertexHalf, c + vertexHalf);
        if (attributes)
            object->SetFaceAttribute(half + f, materialIndex >= 0 ? uint32_t(materialIndex)
                                                                  : object->GetFaceAttribute(f));
    }
    if (attributes) object->UnlockFaceAttributes();
    return true;
}

bool qk_TransformGeometry(vn_Object* object, const D3DXMATRIX& m)
{
    if (!object->LockVertices()) return false;
    D3DXMATRIX inverse, normalMatrix;
    D3DXMATRIX axes = m;
    axes._41 = axes._42 = axes._43 = 0.0f;
    // The inverse transpose keeps normals perpendicular under uneven scale: doubling x takes (1,
    // 1, 0) to (0.5, 1, 0) before normalising. A matrix that flattens an axis has no inverse, so
    // its own axes serve instead.
    if (D3DXMatrixInverse(&inverse, nullptr, &axes))
        D3DXMatrixTranspose(&normalMatrix, &inverse);
    else
        normalMatrix = axes;
    for (uint32_t i = 0; i < object->vertexCount; ++i)
    {
        D3DXVECTOR3 p, n;
        if (object->GetVertexPosition(i, &p))
        {
            D3DXVec3TransformCoord(&p, &p, &m);
            object->SetVertexPosition(i, &p);
        }
        if (object->GetVertexNormal(i, &n))
        {
            D3DXVec3TransformNormal(&n, &n, &normalMatrix);
            D3DXVec3Normalize(&n, &n);
            object->SetVertexNormal(i, &n);
        }
    }
    object->UnlockVertices(false);
    return true;
}
