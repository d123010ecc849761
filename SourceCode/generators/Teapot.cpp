// Teapot.cpp - the Teapot: the four part tables (body, lid, spout, handle) copied in, with their
// own texture coordinates laid side by side per part, and scaled to the size.
#include <cmath>

#include "alterations/MeshHelpers.h"
#include "generators/Generators.h"
#include "generators/TeapotData.h"

namespace
{
// Where each part's coordinates go: body (0, 0), lid (0, 2), spout (1, 2), handle (2, 2).
constexpr float kPartOffsetU[kTeapotPartCount] = {0, 0, 1, 2};
// The shift is added after the flips and the map rotation but before the tile, so it is scaled
// too: with a V tile of 2, a lid coordinate of 0.5 ends as (0.5 + 2) * 2 = 5.
constexpr float kPartOffsetV[kTeapotPartCount] = {0, 2, 2, 2};
} // namespace

bool qk_BuildTeapot(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    // The reads walk one cursor through the parameter list, so their order is part of the format:
    // size, four part switches, two-sided, separate materials.
    const float size = p.ReadNextFloat();
    bool on[kTeapotPartCount];
    for (bool& b : on)
        b = p.ReadNextBool();
    const bool twoSided = p.ReadNextBool();
    const bool separate = p.ReadNextBool();
    if (separate) object->SetMaterialSlotCount(kTeapotPartCount, false);
    object->ReleaseGeometry();
    uint64_t vertices = 0, faces = 0;
    for (int part = 0; part < kTeapotPartCount; ++part)
        if (on[part])
        {
            vertices += kTeapotParts[part].vertexCount;
            faces += kTeapotParts[part].faceCount;
        }
    // With all parts off the old geometry is already released, and the empty object counts as
    // success.
    if (vertices == 0) return true;
    object->ComputeVertexLayout();
    // Room for the back faces is reserved here, because AddBackFaces runs after the front faces
    // are written.
    if (!qk_AllocateCounted(object, vertices * qk_BackVertexFactor(object, twoSided),
                            faces * (twoSided ? 2 : 1), "Teapot"))
        return false;
    vn_LayerMatrices layers;
    qk_BuildTextureLayerMatrices(object, layers, nullptr);
    if (!object->LockVertices() || !object->LockIndices())
    {
        qk_FreeUVWrapMatrices(object, layers);
        return false;
    }
    object->LockFaceAttributes();
    {
        // The block ends the writer's life before the back faces are added and the buffers
        // unlocked.
        vn_MeshWriter out(object);
        uint32_t first = 0, face = 0;
        for (int part = 0; part < kTeapotPartCount; ++part)
        {
            if (!on[part]) continue;
            const vn_TeapotPart& t = kTeapotParts[part];
            for (uint32_t i = 0; i < t.vertexCount; ++i)
            {
                const uint32_t v = first + i;
                out.Position(v,
                             D3DXVECTOR3(t.positions[3 * i], t.positions[3 * i + 1], t.positions[3 * i + 2]));
                out.Normal(v, D3DXVECTOR3(t.normals[3 * i], t.normals[3 * i + 1], t.normals[3 * i + 2]));
                out.Diffuse(v, object->diffuseColour);
                out.Specular(v, object->specularColour);
                // The part number filters layers by material only when the parts have separate
                // materials; -1 writes each layer that has a matrix.
                if (layers.Any())
                    qk_WriteFlatLayerCoords(
                        object, layers, v, t.texCoords[2 * i], t.texCoords[2 * i + 1], separate ? part : -1,
                        {.shifted = true, .shiftU = kPartOffsetU[part], .shiftV = kPartOffsetV[part]});
            }
            for (uint32_t f = 0; f < t.faceCount; ++f, ++face)
            {
                // Table indices count from the part's own first vertex, so they are moved past the
                // vertices of the enabled parts before it.
                out.Face(face, first + t.indices[3 * f], first + t.indices[3 * f + 1],
                         first + t.indices[3 * f + 2]);
                // The slot is the part's fixed number: with the body off, the lid still gets 1.
                if (separate) object->SetFaceAttribute(face, uint32_t(part));
            }
            first += t.vertexCount;
        }
    }
    object->UnlockFaceAttributes();
    if (twoSided) object->AddBackFaces(object->normalOffset >= 0, -1);
    qk_FreeUVWrapMatrices(object, layers);
    object->UnlockVertices(false);
    object->UnlockIndices(false);
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, size, size, size);
    // The tables hold a unit teapot, so the size is applied once, to front and back faces alike.
    object->TransformGeometry(scale);
    return true;
}
