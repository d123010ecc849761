// Surface.cpp - the Surface alteration.
#include "alterations/Surface.h"

#include "alterations/CapOutline.h"
#include "alterations/MeshHelpers.h"
#include "foundation/Geometry.h"
#include "scene/SceneMgr.h"

// Reads an object's vertices in order as an outline and replaces its mesh with a surface over that
// outline. The positions are copied out first and the surface is built in separate storage, so a
// failed outline or allocation returns before Commit. Mode 1 triangulates the outline as a cap,
// and mode 0 makes a fan about the mean of the vertices. Colours, normals and bounds are set after
// Commit, on the new mesh.
bool qk_AlterSurface(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const bool closed = p.ReadNextBool(), twoSided = p.ReadNextBool(), flipSides = p.ReadNextBool();
    int mode = p.ReadNextInt();
    if (mode != 0) mode = 1; // a choice outside Center and Best Fit is the default
    if (object->vertexCount <= 2) return true;
    for (const std::unique_ptr<vn_UVWrap>& wrap : object->uvWraps)
        if (wrap && wrap->type == VN_UVWRAP_GENERATED) wrap->applied = 0;
    if (!object->LockVertices()) return false;
    std::vector<D3DXVECTOR3> points(object->vertexCount);
    D3DXVECTOR3 sum(0, 0, 0);
    for (uint32_t i = 0; i < object->vertexCount; ++i)
    {
        object->GetVertexPosition(i, &points[i]);
        sum += points[i];
    }
    object->UnlockVertices(false);
    // The closing copy is added after the sum was taken, so the first point does not weigh twice
    // in the mean.
    if (closed && !qk_Vec3NearlyEqual(&points.front(), &points.back(), 0.00001))
        points.push_back(points.front());
    const bool normals = object->normalOffset >= 0;
    // Back faces need vertices of their own only when there are normals, as one vertex cannot face
    // both ways.
    const uint32_t sides = twoSided ? 2 : 1, vertexSides = twoSided && normals ? 2 : 1;
    vn_StorageReplacement replacement(object);
    vn_Object& out = replacement.New();
    if (mode == 1)
    {
        vn_CapOutline outline;
        if (!qk_BuildCapOutline(points, outline)) return false;
        if (!replacement.Allocate(uint64_t(outline.indexCount) * vertexSides,
                                  uint64_t(outline.triangleCount) * sides))
            return false;
        qk_TriangulateCap(&out, 0, 0, outline, nullptr, nullptr, false, 0);
        if (twoSided)
            out.AddBackFaces(normals, -1);
        else if (!flipSides)
        {
            out.FlipFaceWinding(false);
            qk_FlipNormals(&out, false);
        }
    }
    else
    {
        const D3DXVECTOR3 mean = sum / float(object->vertexCount);
        const uint32_t n = uint32_t(points.size());
        // A closed square gives n = 5 with its repeated point: 6 vertices and 4 faces, or 12 and 8
        // when two-sided with normals.
        if (!replacement.Allocate((uint64_t(n) + 1) * vertexSides, (uint64_t(n) - 1) * sides)) return false;
        const D3DXVECTOR3 down(0, 0, -1);
        out.SetVertexPosition(0, &mean);
        for (uint32_t i = 0; i < n; ++i)
        {
            out.SetVertexPosition(i + 1, &points[i]);
            out.SetVertexNormal(i + 1, &down);
        }
        for (uint32_t k = 2; k <= n; ++k)
            if (flipSides)
                out.SetFaceIndices(k - 2, 0, k, k - 1);
            else
                out.SetFaceIndices(k - 2, 0, k - 1, k);
        if (twoSided) out.AddBackFaces(normals, -1);
    }
    replacement.Commit();
    qk_ApplyDiffuseColor(object);
    qk_ApplySpecularColor(object);
    if (normals) qk_ComputeNormals(object, VN_NORMALS_AVERAGE, nullptr, true, 0.0f);
    object->ComputeBounds(true);
    return true;
}
