// D3DX9Mesh.h - the mesh interface of D3DX9 as far as the scene uses it, and the FVF helpers.
//
// A mesh keeps its vertices, indices (16- or 32-bit) and one attribute per face in CPU memory, in
// Direct3D byte layout; the device gets the arrays when the mesh is drawn. Locks hand out the
// arrays themselves, so a lock never fails on a live mesh and unlocking has nothing to copy.
#pragma once

#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Math.h"

// Mesh creation options (published values).
constexpr DWORD D3DXMESH_32BIT = 0x001;
constexpr DWORD D3DXMESH_DONOTCLIP = 0x002;
constexpr DWORD D3DXMESH_POINTS = 0x004;
constexpr DWORD D3DXMESH_RTPATCHES = 0x008;
constexpr DWORD D3DXMESH_VB_SYSTEMMEM = 0x010;
constexpr DWORD D3DXMESH_VB_MANAGED = 0x020;
constexpr DWORD D3DXMESH_VB_WRITEONLY = 0x040;
constexpr DWORD D3DXMESH_VB_DYNAMIC = 0x080;
constexpr DWORD D3DXMESH_IB_SYSTEMMEM = 0x100;
constexpr DWORD D3DXMESH_IB_MANAGED = 0x200;
constexpr DWORD D3DXMESH_IB_WRITEONLY = 0x400;
constexpr DWORD D3DXMESH_IB_DYNAMIC = 0x800;
constexpr DWORD D3DXMESH_SYSTEMMEM = 0x110;
constexpr DWORD D3DXMESH_MANAGED = 0x220;
constexpr DWORD D3DXMESH_WRITEONLY = 0x440;
constexpr DWORD D3DXMESH_DYNAMIC = 0x880;

// The longest declaration an FVF gives, D3DDECL_END included.
constexpr UINT MAX_FVF_DECL_SIZE = MAXD3DDECLLENGTH + 1;

struct ID3DXMesh : IUnknown
{
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual DWORD GetFVF() = 0;
    // The declaration the mesh was made with, D3DDECL_END included (MAX_FVF_DECL_SIZE entries room).
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* declaration) = 0;
    virtual DWORD GetNumBytesPerVertex() = 0;
    virtual DWORD GetNumFaces() = 0;
    virtual DWORD GetNumVertices() = 0;
    virtual DWORD GetOptions() = 0;
    // The whole vertex array (GetNumVertices x GetNumBytesPerVertex bytes).
    virtual HRESULT LockVertexBuffer(DWORD flags, void** data) = 0;
    virtual HRESULT UnlockVertexBuffer() = 0;
    // Three indices per face, 2 or 4 bytes each (D3DXMESH_32BIT).
    virtual HRESULT LockIndexBuffer(DWORD flags, void** data) = 0;
    virtual HRESULT UnlockIndexBuffer() = 0;
    virtual HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) = 0;
    virtual HRESULT UnlockAttributeBuffer() = 0;
    // A new mesh of another vertex format: elements the two formats share are copied, the others
    // zeroed; indices are converted to the clone's width, attributes copied.
    virtual HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone) = 0;
    // The same with a declaration (FVF 0 unless the declaration is one an FVF gives).
    virtual HRESULT CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                              ID3DXMesh** clone) = 0;
    // Three entries per face: the face across edges (0, 1), (1, 2) and (2, 0), or 0xFFFFFFFF.
    // Corners whose positions lie within epsilon of each other on every axis count as one point;
    // the edges over two points pair in face order, so neighbours name each other
    // (MeshAdjacency.cpp).
    virtual HRESULT GenerateAdjacency(FLOAT epsilon, DWORD* adjacency) = 0;
    // Draws the faces of one attribute on the mesh's device with its vertex format (stream 0,
    // indices and format left set). The faces of each attribute are gathered once and kept until
    // indices or attributes are unlocked; faces naming a vertex past the end are left out.
    // D3D_OK also when no face has the attribute.
    virtual HRESULT DrawSubset(DWORD attribute) = 0;

protected:
    ~ID3DXMesh() = default;
};

// The vertex size of an FVF; 0 for an invalid one.
UINT D3DXGetFVFVertexSize(DWORD fvf);
// The declaration of an FVF, D3DDECL_END included; D3DERR_INVALIDCALL for an invalid FVF.
HRESULT D3DXDeclaratorFromFVF(DWORD fvf, D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]);
// The vertex size a declaration describes (the end of its last stream-0 element).
UINT D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* declaration, DWORD stream);

// Meshes of faces x vertices in the FVF (or the declaration). D3DERR_INVALIDCALL for zero counts,
// a null device or output, an invalid format, or a 16-bit mesh with more than 65,535 vertices.
HRESULT D3DXCreateMeshFVF(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** mesh);
HRESULT D3DXCreateMesh(DWORD faces, DWORD vertices, DWORD options, const D3DVERTEXELEMENT9* declaration,
                       IDirect3DDevice9* device, ID3DXMesh** mesh);

// The nearest face of the mesh that the ray from pos along dir hits from either side (faces in
// index order; an equal distance keeps the lower face): *hit, the face, its barycentric u, v and
// the distance in units of dir's length. Faces naming a vertex past the end are skipped. The
// optional allHits list is not kept (null out, count 0 or 1). D3DERR_INVALIDCALL without a mesh,
// a float3 position or the inputs.
HRESULT D3DXIntersect(ID3DXMesh* mesh, const D3DXVECTOR3* pos, const D3DXVECTOR3* dir, BOOL* hit,
                      DWORD* faceIndex, FLOAT* u, FLOAT* v, FLOAT* dist, void** allHits, DWORD* countOfHits);

// Tangents (and binormals when the declaration has them) of every vertex from the coordinates of
// set texStage: each face's tangent along increasing u, summed per vertex, made orthogonal to the
// vertex normal and normalised; the binormal completes the frame along increasing v. Faces whose
// coordinates span no area add nothing; a vertex left without a tangent gets one perpendicular to
// its normal. wrap and adjacency are accepted and not used (seams are not welded).
// D3DERR_INVALIDCALL without a mesh, a float3 position, the coordinate set or a float3 tangent.
HRESULT D3DXComputeTangent(ID3DXMesh* mesh, DWORD texStage, DWORD tangentIndex, DWORD binormalIndex,
                           DWORD wrap, const DWORD* adjacency);

// ---- Mesh clean-up (MeshNormals.cpp, MeshWeld.cpp, MeshClean.cpp)

struct ID3DXBuffer;

// No neighbour across an edge, in adjacency arrays.
constexpr DWORD D3DX_NO_NEIGHBOUR = 0xFFFFFFFF;
constexpr HRESULT D3DXERR_INVALIDMESH = HRESULT(0x88760B55u);

// Vertex normals of a mesh with a float3 normal: the normalised sum of the unit normals of the
// faces using each vertex (zero-area faces add nothing); a vertex of no face keeps its normal.
// adjacency is accepted and not used (corners are shared by index only).
HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD* adjacency);

// Weld flags and epsilons (published values and layout).
constexpr DWORD D3DXWELDEPSILONS_WELDALL = 0x1;
constexpr DWORD D3DXWELDEPSILONS_WELDPARTIALMATCHES = 0x2;
constexpr DWORD D3DXWELDEPSILONS_DONOTREMOVEVERTICES = 0x4;
constexpr DWORD D3DXWELDEPSILONS_DONOTSPLIT = 0x8;
struct D3DXWELDEPSILONS
{
    FLOAT Position;
    FLOAT BlendWeights;
    FLOAT Normal;
    FLOAT PSize;
    FLOAT Specular;
    FLOAT Diffuse;
    FLOAT Texcoord[8];
    FLOAT Tangent;
    FLOAT Binormal;
    FLOAT TessFactor;
};
// Welds vertices: with D3DXWELDEPSILONS_WELDALL those within the position epsilon of one
// another, whatever their other elements hold; without it those that agree within the epsilons
// in every element (colours per byte / 255). Each vertex joins the lowest-numbered earlier
// vertex it matches and takes that vertex's data. The survivors keep their order; indices are
// remapped; faces stay (faceRemap is the identity). adjacencyOut is the welded mesh's adjacency
// at epsilon 0; vertexRemap (GetNumVertices() entries before the call) receives the old index
// of each new vertex. D3DXWELDEPSILONS_WELDPARTIALMATCHES is not offered: the call fails with
// D3DERR_INVALIDCALL and logs once.
HRESULT D3DXWeldVertices(ID3DXMesh* mesh, DWORD flags, const D3DXWELDEPSILONS* epsilons,
                         const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap, DWORD* vertexRemap);

// Clean-up kinds (published values); every kind gets the whole clean-up here.
enum D3DXCLEANTYPE : DWORD
{
    D3DXCLEAN_BACKFACING = 0x1,
    D3DXCLEAN_BOWTIES = 0x2,
    D3DXCLEAN_SKINNING = D3DXCLEAN_BACKFACING,
    D3DXCLEAN_OPTIMIZATION = D3DXCLEAN_BACKFACING,
    D3DXCLEAN_SIMPLIFICATION = D3DXCLEAN_BACKFACING | D3DXCLEAN_BOWTIES,
};
// A new mesh without the defects of the input: faces with two corners at one point (by index,
// or through the adjacency's shared edges), faces repeating an earlier face's points in the same
// turning order, and bowties (a vertex shared by fans of faces that meet only at it: each fan
// after the first gets its own copy of the vertex, appended). adjacencyIn is required;
// adjacencyOut (3 per output face) receives it with the dropped faces taken out. errors is set
// to null. D3DXERR_INVALIDMESH when no face remains.
HRESULT D3DXCleanMesh(D3DXCLEANTYPE type, ID3DXMesh* meshIn, const DWORD* adjacencyIn, ID3DXMesh** meshOut,
                      DWORD* adjacencyOut, ID3DXBuffer** errors);
// D3D_OK when every index names a vertex, no face repeats a vertex, every neighbour is a face
// that names this face back, and no vertex is a bowtie; D3DXERR_INVALIDMESH otherwise.
HRESULT D3DXValidMesh(ID3DXMesh* meshIn, const DWORD* adjacency, ID3DXBuffer** errors);
