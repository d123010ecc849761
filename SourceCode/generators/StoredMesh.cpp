// StoredMesh.cpp - the kinds without a parametric generator: the Mesh writes its stored arrays
// back into fresh storage, a Group sets its sort mode, a Reference its slot-0 material, a Flock
// builds nothing.
#include <algorithm>

#include "alterations/MeshHelpers.h"
#include "generators/Generators.h"
#include "scene/SceneMgr.h"
#include "win32/Names.h"

// Copies the stored arrays into newly allocated geometry. Kinds other than mesh and line have no
// stored arrays to write here and count as success; only a failed allocation returns false.
bool qk_BuildStoredMesh(vn_Object* object)
{
    if (object->kind != VN_OBJ_MESH && object->kind != VN_OBJ_LINE) return true;
    if (!object->AllocateGeometry(object->sourceVertexCount, object->sourceFaceCount)) return false;
    const uint32_t stored = object->sourceVertexCount;
    if (!object->sourcePositions.empty() && stored != 0 && object->LockVertices())
    {
        // The stored count and the array may differ in length; the shorter one bounds the copy, so
        // neither side is overrun.
        const uint32_t n = std::min<uint32_t>(stored, uint32_t(object->sourcePositions.size()));
        for (uint32_t i = 0; i < n; ++i)
            object->SetVertexPosition(i, &object->sourcePositions[i]);
        // Needs both the flag that the source carries normals and a slot for them in the vertex
        // layout.
        if ((object->flags & VN_OF_SOURCE_NORMALS) && object->normalOffset >= 0)
        {
            const uint32_t normals = std::min<uint32_t>(stored, uint32_t(object->sourceNormals.size()));
            for (uint32_t i = 0; i < normals; ++i)
                object->SetVertexNormal(i, &object->sourceNormals[i]);
        }
        if ((object->flags & VN_OF_SOURCE_DIFFUSE) && object->diffuseOffset >= 0)
        {
            const uint32_t colours =
                std::min<uint32_t>(object->sourceDiffuseCount, uint32_t(object->sourceDiffuse.size()));
            for (uint32_t i = 0; i < colours; ++i)
                object->SetVertexDiffuse(i, object->sourceDiffuse[i]);
        }
        if ((object->flags & VN_OF_SOURCE_SPECULAR) && object->specularOffset >= 0)
        {
            // Bounded by the declared count, the array and the vertices, whichever is smallest.
            const uint32_t colours = std::min(
                {object->sourceSpecularCount, uint32_t(object->sourceSpecular.size()), object->vertexCount});
            for (uint32_t i = 0; i < colours; ++i)
                object->SetVertexSpecular(i, object->sourceSpecular[i]);
        }
    }
    // A stored index outside the vertices stays 0 (the storage starts zeroed), never stale.
    if (!object->sourceFaces.empty() && object->sourceFaceCount != 0 && object->LockIndices())
    {
        // Three indices to a face. The product is taken in 64 bits so it cannot wrap before it is
        // compared with the array size.
        const uint64_t n =
            std::min<uint64_t>(uint64_t(object->sourceFaceCount) * 3, object->sourceFaces.size());
        for (uint32_t i = 0; i < n; ++i)
            object->SetIndex(i, object->sourceFaces[i]);
    }
    if (!object->sourceFaceAttributes.empty() && object->LockFaceAttributes())
    {
        const uint32_t n =
            std::min<uint32_t>(object->faceCount, uint32_t(object->sourceFaceAttributes.size()));
        for (uint32_t f = 0; f < n; ++f)
            object->SetFaceAttribute(f, object->sourceFaceAttributes[f]);
        object->UnlockFaceAttributes();
    }
    return true;
}

// Restores the stored geometry first, since averaged normals can only be worked out from positions
// and faces already in place.
bool qk_BuildMeshKind(vn_Object* object, const vn_BuildArgs&)
{
    if (!qk_BuildStoredMesh(object)) return false;
    object->SyncMeshFormat();
    // Applies when the flag asks for stored normals but none are held. Once the list is filled,
    // later builds skip this branch and qk_BuildStoredMesh writes the kept normals instead.
    if ((object->flags & VN_OF_SOURCE_NORMALS) && object->normalOffset >= 0 && object->sourceNormals.empty())
    {
        // Averaged once and kept as stored normals, so later alterations do not change them.
        qk_ComputeNormals(object, VN_NORMALS_AVERAGE, &object->centre, true, 0.0f);
        // Sized before the loop, because GetVertexNormal writes straight into its elements.
        object->sourceNormals.assign(object->sourceVertexCount, D3DXVECTOR3(0, 0, 0));
        if (object->LockVertices())
            for (uint32_t i = 0; i < object->sourceVertexCount; ++i)
                object->GetVertexNormal(i, &object->sourceNormals[i]);
    }
    return true;
}

// A group without parameters gets VN_SORT_NONE; no geometry is made.
bool qk_BuildGroup(vn_Object* object, const vn_BuildArgs&)
{
    const int sort = object->params ? object->params->ReadNextInt() : VN_SORT_NONE;
    object->AddChildSortOrder(sort);
    return true;
}

// Resolves a material by name and puts it in slot 0. Without parameters the object's material is
// left untouched.
bool qk_BuildReference(vn_Object* object, const vn_BuildArgs&)
{
    if (!object->params) return true;
    vn_ParamList& p = *object->params;
    // The four values are read and dropped only to move the parameter cursor on to the name;
    // removing one would make ReadNextText read the wrong parameter.
    p.ReadNextBool(); // "Lock Move"
    p.ReadNextBool(); // "Lock Scale"
    p.ReadNextBool(); // "Lock Rotate"
    p.ReadNextInt();  // "Override"
    const char* name = p.ReadNextText();
    vn_Material* material = nullptr;
    if (*name && pl_CompareNoCase(name, "<none>") != 0 && object->scene)
        material = object->scene->FindMaterialByName(name);
    object->SetMaterial(material, 0);
    return true;
}

// Having nothing to build counts as success, so it returns true.
bool qk_BuildFlock(vn_Object*, const vn_BuildArgs&)
{
    return true;
}
