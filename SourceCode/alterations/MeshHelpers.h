// MeshHelpers.h - whole-mesh editing helpers that generators and alterations share: normals,
// vertex colours, un-sharing vertices, and replacing an object's storage by a rebuilt copy.
//
// These are the whole-mesh forms; the forms restricted to a sub-object selection come with the
// selection alterations and log once until then.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "d3dx9/D3DX9Math.h"

struct vn_Object;
struct vn_Alteration;

// Direct writes into an object's locked storage, checked once against the bytes the lock holds:
// a generator's loops then cost a store per element. A write outside the storage (or to an
// element the layout lacks) is dropped, as the object's checked accessors drop it.
class vn_MeshWriter
{
public:
    explicit vn_MeshWriter(vn_Object* object);
    void Position(uint32_t i, const D3DXVECTOR3& p) { Put(i, m_position, m_positionLimit, &p, 12); }
    void Normal(uint32_t i, const D3DXVECTOR3& n) { Put(i, m_normal, m_normalLimit, &n, 12); }
    void Diffuse(uint32_t i, uint32_t c) { Put(i, m_diffuse, m_diffuseLimit, &c, 4); }
    void Specular(uint32_t i, uint32_t c) { Put(i, m_specular, m_specularLimit, &c, 4); }
    // Index n (three a face); a value not below the vertex count is not written.
    void Index(uint32_t n, uint32_t value)
    {
        if (n >= m_indexCount || value >= m_vertexCount) return;
        if (m_indices32)
            m_indices32[n] = value;
        else if (value <= 0xFFFF)
            m_indices16[n] = uint16_t(value);
    }
    void Face(uint32_t f, uint32_t a, uint32_t b, uint32_t c)
    {
        Index(3 * f, a);
        Index(3 * f + 1, b);
        Index(3 * f + 2, c);
    }
    uint32_t VertexCount() const { return m_vertexCount; }

private:
    void Put(uint32_t i, int offset, uint32_t limit, const void* value, size_t bytes)
    {
        if (i < limit) std::memcpy(m_base + size_t(i) * m_stride + size_t(offset), value, bytes);
    }
    uint8_t* m_base = nullptr;
    size_t m_stride = 0;
    uint32_t m_vertexCount = 0;
    int m_position = -1, m_normal = -1, m_diffuse = -1, m_specular = -1;
    uint32_t m_positionLimit = 0, m_normalLimit = 0, m_diffuseLimit = 0, m_specularLimit = 0;
    uint16_t* m_indices16 = nullptr;
    uint32_t* m_indices32 = nullptr;
    uint32_t m_indexCount = 0;
};

// Normal modes of qk_ComputeNormals.
enum vn_NormalMode : int
{
    VN_NORMALS_FACE = 0,    // each face's unit normal written to its three corners
    VN_NORMALS_CENTRE = 1,  // from the centre to the vertex
    VN_NORMALS_AVERAGE = 2, // the mean of the unit normals of the faces using the vertex
    VN_NORMALS_VERTEX = 3,  // the position normalised
};

// Negates every vertex normal; false without normals in the layout.
bool qk_FlipNormals(vn_Object* object, bool selectedOnly = false);
// Writes the object's diffuse (specular) colour into every vertex that has the element.
bool qk_ApplyDiffuseColor(vn_Object* object);
bool qk_ApplySpecularColor(vn_Object* object);
// Recomputes vertex normals of the whole mesh (ignoreSelection true) by mode; angle (radians)
// limits which faces count in the average after the first. False for 2 vertices or fewer, no
// faces, no mesh or no normals in the layout.
bool qk_ComputeNormals(vn_Object* object, int mode, const D3DXVECTOR3* centre, bool ignoreSelection,
                       float angle);
// Gives every face corner its own vertex (an alteration that is off changes nothing); with
// unsmooth the normals become face normals. A null alteration and keepSelection false work on
// the whole mesh. The old storage stays when the larger one cannot be made.
bool qk_AlterRemoveSharedVerticesUnsmooth(vn_Object* object, vn_Alteration* alteration, bool unsmooth,
                                          bool keepSelection);

// The geometry of an object copied aside: vertex bytes in its layout, three indices a face and
// one attribute a face.
struct vn_MeshSnapshot
{
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    std::vector<uint8_t> vertices;
    std::vector<uint32_t> indices;
    std::vector<uint32_t> attributes;
};
bool qk_TakeMeshSnapshot(vn_Object* object, vn_MeshSnapshot& out);
// Rebuilds the object's storage with vertex i a copy of snapshot vertex source[i] and the given
// indices (the snapshot's attributes kept). The new storage is made before the old one goes, so
// a failure leaves the object as it was (false).
bool qk_ReplaceGeometry(vn_Object* object, const vn_MeshSnapshot& snapshot,
                        const std::vector<uint32_t>& source, const std::vector<uint32_t>& indices);
