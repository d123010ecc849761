// MeshHelpers.h - mesh editing helpers that generators and alterations share: normals, welding,
// deleting faces by area, vertex colours, un-sharing vertices, and replacing an object's storage.
//
// Each honours the current sub-object selection (alterations/Selection.h) unless told to set it
// aside. Storage is replaced through vn_StorageReplacement: the new storage is made on a work
// record while the object keeps the old one, so a failure leaves the object as it was.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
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
    // Two faces a cell of a grid of rows x columns cells whose (rows + 1) x (columns + 1)
    // vertices are numbered by rows from `first`, written from face `face` on. `order` picks each
    // face's corners from C (the cell's first vertex), C1 (the next in its row), N and N1 (the
    // same in the next row): indices 0, 1, 2, 3 for C, C1, N, N1. When every index fits the
    // storage they are stored through one pointer; otherwise each goes through Index.
    void GridFaces(uint32_t face, uint32_t first, uint32_t rows, uint32_t columns, const uint8_t (&order)[6]);

private:
    template <class T>
    void StoreGridFaces(T* out, uint32_t first, uint32_t rows, uint32_t columns, const uint8_t (&order)[6]);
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

// A choice parameter's value, or fallback (its default) when it lies outside its count entries:
// choices set by scripts are not clamped.
inline int qk_ChoiceOrDefault(int value, int count, int fallback)
{
    return value >= 0 && value < count ? value : fallback;
}

// Normal modes of qk_ComputeNormals.
enum vn_NormalMode : int
{
    VN_NORMALS_FACE = 0,    // each face's unit normal written to its three corners
    VN_NORMALS_CENTRE = 1,  // from the centre to the vertex
    VN_NORMALS_AVERAGE = 2, // the mean of the unit normals of the faces using the vertex
    VN_NORMALS_VERTEX = 3,  // the position normalised
};

// A new storage in the object's vertex layout, made beside the old one. Allocate locks the new
// storage's vertices, indices and attributes (New() is the work record holding it); Commit
// moves it into the object (the current selection stays, and a rebuilding object's storage is
// locked again). Without a commit the new storage is dropped and the object keeps its own.
class vn_StorageReplacement
{
public:
    explicit vn_StorageReplacement(vn_Object* object);
    ~vn_StorageReplacement();
    vn_StorageReplacement(const vn_StorageReplacement&) = delete;
    vn_StorageReplacement& operator=(const vn_StorageReplacement&) = delete;
    // False (logged) for counts beyond what the storage can hold or a failed allocation.
    bool Allocate(uint64_t vertices, uint64_t faces);
    vn_Object& New() { return *m_work; }
    // Copies vertex `from` of the object's old storage to vertex `to` of the new one.
    void CopyVertex(uint32_t from, uint32_t to);
    void Commit();

private:
    vn_Object* m_object;
    std::unique_ptr<vn_Object> m_work;
};

// The largest vertex or index storage one replacement makes (bytes): beyond it a pass refuses
// rather than exhaust memory on values a script set past their bounds. Tests shrink it to reach
// the refusal with small meshes; 0 restores the default.
inline constexpr uint64_t kMaxStorageBytes = uint64_t(1) << 31;
void qk_SetStorageLimit(uint64_t bytes);

// Negates the normals of the selected vertices (every vertex without selectedOnly); false
// without normals in the layout.
bool qk_FlipNormals(vn_Object* object, bool selectedOnly = false);
// Reverses the winding of the faces of a face-mode selection (with selectedOnly), else of
// every face; the scene's vn_Object::FlipFaceWinding reaches the selection through this.
bool qk_FlipFaceWinding(vn_Object* object, bool selectedOnly);
// Writes the object's diffuse (specular) colour into every vertex that has the element.
bool qk_ApplyDiffuseColor(vn_Object* object);
bool qk_ApplySpecularColor(vn_Object* object);
// Recomputes the normals of the selected vertices (faces in mode 0) by mode; ignoreSelection
// sets the selection aside. In mode 2 a vertex averages the unit normals of its faces that lie
// within angle (radians) of its first face (angle 0: every face), not renormalised; a D3DX mesh
// without a selection gets the library's normals. centre (null: the object's box centre less its
// pivot offset) is mode 1's. False for 2 vertices or fewer, no faces, no mesh, no normals.
bool qk_ComputeNormals(vn_Object* object, int mode, const D3DXVECTOR3* centre, bool ignoreSelection,
                       float angle);
// Smooth Normals: each selected vertex's normal becomes its position normalised (the alteration,
// when given, must be on).
bool qk_AlterSmoothNormals(vn_Object* object, vn_Alteration* alteration);
// Gives every face corner of the selected vertices its own vertex (an alteration that is off
// changes nothing; its "Un-Smooth Normals" replaces unsmooth); with unsmooth the normals become
// face normals. A null alteration and keepSelection false work on the whole mesh. The old
// storage stays when the larger one cannot be made.
bool qk_AlterRemoveSharedVerticesUnsmooth(vn_Object* object, vn_Alteration* alteration, bool unsmooth,
                                          bool keepSelection);

// Merges coincident vertices. The whole mesh of a D3DX mesh (wholeMesh, or a selection covering
// every vertex) is welded by the library at the tolerance and ends with radial normals; the
// selected vertices otherwise (normalsOnly: only their normals are averaged) by the sort-and-walk
// weld: records sorted by a key of the turned position (then by index), each next record joining
// its group when it lies within tolerance of the record before it. A software mesh takes the
// walk for the whole mesh too. False without mesh storage or with fewer than 2 candidates.
bool qk_WeldVertices(vn_Object* object, float tolerance, bool wholeMesh, bool normalsOnly);
// Deletes the faces whose area lies in [low, high] x the largest face of the bounding box (mode 0)
// or outside it (any other mode); kept faces keep their material ids; removeUnused then drops
// vertices no face uses. percent has no effect. False without faces.
bool qk_DeleteFacesByArea(vn_Object* object, float low, float high, float percent, int mode,
                          bool removeUnused);
// Drops vertices no face uses (the scene's RemoveUnusedVertices); with no mesh only the bounds
// are recomputed. True.
bool qk_RemoveUnusedVertices(vn_Object* object);
// Weld Vertices (smooth): the alteration's tolerance, isolation and normals-only choice, or with
// a null alteration the whole mesh at 0.001.
bool qk_AlterWeldVerticesSmooth(vn_Object* object, vn_Alteration* alteration);
// The length of the polyline through the vertices in order: 0 without a plain vertex buffer or
// with fewer than 2 vertices.
float qk_GetPolylineLength(vn_Object* object);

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
