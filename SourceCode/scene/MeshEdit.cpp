// MeshEdit.cpp - operations that change an object's mesh as a whole: back faces, the tangent
// frame, transforming every vertex, deleting sub-objects, dropping unused vertices, the
// triangle-pair cut of the Boolean generator and the placement along a Line or Path.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "foundation/Geometry.h"
#include "foundation/Utility.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
// Two path points closer than this make no segment: its direction would be a normalised zero.
constexpr float kShortestSegment = 1e-6f;
// Start and end of a path this close (per axis) close it.
constexpr float kClosedPathTolerance = 0.00001f;

// The triangle-pair tolerance per unit of the longest edge, and the slack of a cut parameter.
constexpr float kPairTolerance = 1.6666666e-6f;
constexpr float kCutLow = -1.6666666e-6f;
// The slack lets a cut just off either end of an edge count as a cut at that end. CutAgainstPlane
// also uses both limits mirrored inwards: -kCutLow is about 0.0000017 and 2.0 - kCutHigh about
// 0.9999983, the ranges in which a cut counts as lying on a corner.
constexpr double kCutHigh = 1.0000016666666245;

IDirect3DDevice9* PlayerDevice()
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    return player.Device();
}

// Copies one vertex's bytes between two locked stores (the shorter vertex's bytes when a kept
// declaration made the strides differ); false when either end lies outside what its lock holds.
bool CopyVertexBytes(const vn_Object& from, uint32_t source, vn_Object& to, uint32_t target)
{
    if (from.stride <= 0 || to.stride <= 0 || !from.vertexBase || !to.vertexBase) return false;
    // The products are formed in 64 bits, so a large index times the stride cannot wrap round and
    // pass the range test below.
    const uint64_t bytes = uint32_t(std::min(from.stride, to.stride));
    const uint64_t at = uint64_t(source) * uint32_t(from.stride),
                   into = uint64_t(target) * uint32_t(to.stride);
    if (at + bytes > from.lockedVertexBytes || into + bytes > to.lockedVertexBytes) return false;
    // Source and target may be the same object, as when AddBackFaces copies the front half of a
    // store into its back half, so the copy tolerates overlap.
    std::memmove(to.vertexBase + into, from.vertexBase + at, size_t(bytes));
    return true;
}

// Marks the distinct in-range entries of a list; the count of marked entries.
uint32_t MarkEntries(const std::vector<int>& list, uint32_t limit, std::vector<uint8_t>& marks)
{
    marks.assign(limit, 0);
    uint32_t count = 0;
    for (int entry : list)
    {
        // Skipping negative, too large and already marked entries makes the count exact, and
        // DeleteSubObjects subtracts it from the old totals to size the new mesh. With limit 5 the
        // list 2, 2, -1, 9 marks one entry and returns 1.
        if (entry < 0 || uint32_t(entry) >= limit || marks[size_t(entry)]) continue;
        marks[size_t(entry)] = 1;
        ++count;
    }
    return count;
}

// Blends the four 8-bit channels separately so that none carries into its neighbour. The clamp is
// needed because a cut parameter may lie slightly outside 0..1; after it, adding 0.5 rounds to at
// most 255. Channels 0x10 and 0x20 at s = 0.5 give 24.5, stored as 0x18.
D3DCOLOR LerpColour(D3DCOLOR a, D3DCOLOR b, float s)
{
    D3DCOLOR out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        float ca = float((a >> shift) & 0xFF), cb = float((b >> shift) & 0xFF);
        float c = std::clamp(ca + (cb - ca) * s, 0.0f, 255.0f);
        out |= D3DCOLOR(c + 0.5f) << shift;
    }
    return out;
}

// Makes the whole vertex at fraction s from a to b, so a cut point carries a normal, eight texture
// coordinate sets and both colours like a corner does. Opposite normals cancel out halfway and
// leave no direction; then the normal of a is used.
vn_TrianglePoint LerpPoint(const vn_TrianglePoint& a, const vn_TrianglePoint& b, float s)
{
    vn_TrianglePoint p;
    p.position = a.position + (b.position - a.position) * s;
    D3DXVECTOR3 n = a.normal + (b.normal - a.normal) * s;
    if (D3DXVec3LengthSq(&n) > 0.0f)
        D3DXVec3Normalize(&p.normal, &n);
    else
        p.normal = a.normal;
    for (int set = 0; set < 8; ++set)
        for (int k = 0; k < 2; ++k)
            p.texCoords[set][k] = a.texCoords[set][k] + (b.texCoords[set][k] - a.texCoords[set][k]) * s;
    p.diffuse = LerpColour(a.diffuse, b.diffuse, s);
    p.specular = LerpColour(a.specular, b.specular, s);
    return p;
}

// Points 0 to 2 are the input corners and stay; points 3 to 5 hold the cut on edge 0, 1 and 2.
// IntersectTrianglePair calls this before its other exits, so a record that is used again carries
// nothing over from its previous pair.
void ClearPairOutputs(vn_TriangleEntry& t)
{
    for (int i = 3; i < 6; ++i)
        t.points[i] = vn_TrianglePoint{};
    for (int e = 0; e < 3; ++e)
    {
        t.edgeDirections[e] = D3DXVECTOR3(0, 0, 0);
        t.edgeLengths[e] = t.cutParameters[e] = 0.0f;
        t.edgeCut[e] = t.cutInside[e] = 0;
    }
    t.normal = D3DXVECTOR3(0, 0, 0);
    std::fill(std::begin(t.split), std::end(t.split), 0);
    t.splitCount = 0;
}

// Edge e runs from corner e to the next one, and edge 2 closes the loop from corner 2 to corner 0.
// The cut tests, the corner rule and the split table all rely on this numbering.
D3DXVECTOR3 EdgeVector(const vn_TriangleEntry& t, int e)
{
    return t.points[(e + 1) % 3].position - t.points[e].position;
}

// Edges, lengths, directions and the unit normal; 0 or the failure code.
int DeriveTriangle(vn_TriangleEntry& t, float tolerance)
{
    for (int e = 0; e < 3; ++e)
    {
        D3DXVECTOR3 v = EdgeVector(t, e);
        t.edgeLengths[e] = D3DXVec3Length(&v);
        // The tolerance passed in is above zero, so this test also keeps the division below from
        // dividing by zero.
        if (t.edgeLengths[e] < tolerance) return VN_TP_ZERO_EDGE;
        t.edgeDirections[e] = v / t.edgeLengths[e];
    }
    D3DXVECTOR3 e0 = EdgeVector(t, 0), e1 = EdgeVector(t, 1), n;
    D3DXVec3Cross(&n, &e0, &e1);
    // Three corners on one line can have long enough edges and still span no plane; their cross
    // product is zero and gives no normal to cut with.
    if (D3DXVec3LengthSq(&n) <= 0.0f) return VN_TP_DEGENERATE_NORMAL;
    D3DXVec3Normalize(&t.normal, &n);
    return 0;
}

// The edges of t that cross the plane of other, with their cut points; the number of cut edges.
int CutAgainstPlane(vn_TriangleEntry& t, const vn_TriangleEntry& other)
{
    int cuts = 0;
    for (int e = 0; e < 3; ++e)
    {
        D3DXVECTOR3 v = EdgeVector(t, e);
        float denominator = D3DXVec3Dot(&other.normal, &v);
        // Coplanar triangles end here for all three edges, so they report no cuts and the pair
        // counts as not crossing.
        if (denominator == 0.0f) continue; // parallel to the plane
        D3DXVECTOR3 toPlane = other.points[0].position - t.points[e].position;
        // The undivided edge vector is used, so s is a fraction of the edge and not a length. For
        // the plane z = 0 and an edge from z = 1 to z = -3 the denominator is -4 and the numerator
        // -1, which puts the cut at s = 0.25.
        float s = D3DXVec3Dot(&other.normal, &toPlane) / denominator;
        if (s < kCutLow || double(s) > kCutHigh) continue;
        t.edgeCut[e] = 1;
        t.cutParameters[e] = s;
        t.points[3 + e] = LerpPoint(t.points[e], t.points[(e + 1) % 3], s);
        ++cuts;
    }
    // A corner on the plane ends two edges, and both report a cut there: the corner counts once
    // (the edge leaving it keeps the cut). With the opposite edge cut too, the cut segment runs
    // from the corner to that edge; without, the triangle only touches the plane.
    for (int corner = 0; corner < 3; ++corner)
    {
        // The edge two places on is the one that ends at this corner: for corner 0 edge 0 leaves
        // and edge 2 arrives.
        const int leaving = corner, arriving = (corner + 2) % 3;
        if (t.edgeCut[leaving] && t.edgeCut[arriving] && t.cutParameters[leaving] <= -kCutLow &&
            double(t.cutParameters[arriving]) >= 2.0 - kCutHigh)
        {
            t.edgeCut[arriving] = 0;
            t.cutParameters[arriving] = 0.0f;
            t.points[3 + arriving] = vn_TrianglePoint{};
            // A cut through a corner and the opposite edge was counted three times and returns 2,
            // which the caller accepts. A triangle that only touches the plane with a corner was
            // counted twice and returns 1, which it rejects.
            return cuts - 1;
        }
    }
    return cuts;
}

// True when p lies inside the triangle: the crosses of its offsets from the corners with the
// edges all point one way (a cross shorter than the tolerance agrees with either way).
bool PointInside(const D3DXVECTOR3& p, const vn_TriangleEntry& t, float tolerance)
{
    // Zero means that no edge has decided the side yet. The test reads the triangle's normal, so
    // DeriveTriangle must have run on it. For corners (0,0), (1,0), (0,1) the point (0.25, 0.25)
    // gives -1 at all three edges, while (1,1) gives -1 at the first and 1 at the second and is
    // outside.
    int sign = 0;
    for (int i = 0; i < 3; ++i)
    {
        D3DXVECTOR3 offset = p - t.points[i].position, edge = EdgeVector(t, i), c;
        D3DXVec3Cross(&c, &offset, &edge);
        // A point on the line of an edge has no clear side there, so the other edges decide. This
        // keeps cut points that lie on the border of the other triangle.
        if (D3DXVec3LengthSq(&c) < tolerance * tolerance) continue;
        int s = D3DXVec3Dot(&c, &t.normal) > 0.0f ? 1 : -1;
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    return true;
}

// Tells whether a piece of a split is too small or too thin to keep. The corners are indices into
// the six points of the entry, so a piece can mix original corners and cut points.
bool SubTriangleDegenerate(const vn_TriangleEntry& t, const int* corners, float tolerance)
{
    float longest = 0.0f;
    for (int k = 0; k < 3; ++k)
    {
        D3DXVECTOR3 v = t.points[corners[(k + 1) % 3]].position - t.points[corners[k]].position;
        float length = D3DXVec3Length(&v);
        if (length < tolerance) return true;
        longest = std::max(longest, length);
    }
    D3DXVECTOR3 a = t.points[corners[1]].position - t.points[corners[0]].position;
    D3DXVECTOR3 b = t.points[corners[2]].position - t.points[corners[0]].position, c;
    D3DXVec3Cross(&c, &a, &b);
    // Half the cross product is the area, and dividing it by the longest side gives half the
    // height over that side. That catches slivers whose sides are all long enough; the divisor is
    // at least the tolerance here.
    return 0.5f * D3DXVec3Length(&c) / longest < tolerance;
}

// Splits one triangle along its two cut edges; its sub-triangle count (0: not split).
int SplitTriangle(vn_TriangleEntry& t, float tolerance)
{
    // Indices 0 to 2 name corners and 3 to 5 the cut points of edges 0 to 2. In each row the first
    // triple is the tip cut off at the corner shared by the two cut edges, and the other two
    // triples halve the remaining quadrilateral. All triples keep the winding of the original
    // triangle, so the pieces face the same way.
    static const int kSplits[3][9] = {
        {0, 3, 5, 1, 5, 3, 1, 2, 5}, // edges 0 and 2
        {1, 4, 3, 0, 4, 2, 0, 3, 4}, // edges 0 and 1
        {2, 5, 4, 0, 4, 5, 0, 1, 4}, // edges 1 and 2
    };
    const int* table = nullptr;
    if (t.edgeCut[0] && t.edgeCut[2])
        table = kSplits[0];
    else if (t.edgeCut[0] && t.edgeCut[1])
        table = kSplits[1];
    else if (t.edgeCut[1] && t.edgeCut[2])
        table = kSplits[2];
    // A negative result means that no two edges were cut, which the caller reports differently
    // from 0, where the cut exists but leaves nothing worth splitting.
    if (!table) return -1;
    int kept[9];
    int count = 0, degenerate = 0;
    for (int k = 0; k < 3; ++k)
    {
        if (SubTriangleDegenerate(t, table + 3 * k, tolerance))
        {
            ++degenerate;
            continue;
        }
        std::copy(table + 3 * k, table + 3 * k + 3, kept + 3 * count);
        ++count;
    }
    // One degenerate piece is normal when the cut runs through a corner: the other two pieces are
    // the split. With two degenerate pieces the third is practically the whole triangle, as when
    // one edge lies in the other plane, so the triangle stays unsplit and t.split is not written.
    if (degenerate > 1) return 0;
    std::copy(kept, kept + 3 * count, t.split);
    t.splitCount = count;
    return count;
}
} // namespace

// ---- Back faces, tangent frame, transform

bool vn_Object::AddBackFaces(bool duplicateVertices, int materialSlot)
{
    // The store must already be sized for both sides: the first half of the faces is the front and
    // the second half is overwritten with the back. With duplicateVertices the vertices are halved
    // the same way; otherwise both sides share them and their normals.
    if (!mesh && !softwareMesh) return false;
    if (materialSlot < -1 || materialSlot >= VN_MAX_MATERIAL_SLOTS)
    {
        vn_LogMessage("AddBackFaces: material slot %d outside -1..%d", materialSlot,
                      VN_MAX_MATERIAL_SLOTS - 1);
        return false;
    }
    // Slot 2 needs a table of three entries, and the added ones are null. With -1 the needed size
    // is 0, so the table does not grow.
    if (uint32_t(materialSlot + 1) > MaterialCount()) materials.resize(size_t(materialSlot + 1), nullptr);
    const uint32_t half = vertexCount / 2;
    if (duplicateVertices && half > 0)
    {
        const uint64_t width = uint64_t(std::max(stride, 0));
        // The fast path needs both halves inside the lock and a normal that lies wholly within the
        // vertex; otherwise the loop further down goes vertex by vertex through the checked
        // accessors.
        if (width > 0 && vertexBase && lockedVertexBytes >= 2 * uint64_t(half) * width &&
            (normalOffset < 0 || uint64_t(normalOffset) + 12 <= width))
        {
            // The front half fits the lock: one copy, then the copies' normals negated in place.
            uint8_t* back = vertexBase + size_t(half) * width;
            std::memcpy(back, vertexBase, size_t(half) * width);
            if (normalOffset >= 0)
                for (uint32_t i = 0; i < half; ++i)
                {
                    float n[3];
                    uint8_t* at = back + size_t(i) * width + size_t(normalOffset);
                    // The normal goes through a local array because its place in the vertex bytes
                    // need not be aligned for a float.
                    std::memcpy(n, at, sizeof n);
                    n[0] = -n[0];
                    n[1] = -n[1];
                    n[2] = -n[2];
                    std::memcpy(at, n, sizeof n);
                }
        }
        else
            for (uint32_t i = 0; i < half; ++i)
            {
                // The target only moves up, so once one copy falls outside the lock the later ones
                // would too.
                if (!CopyVertexBytes(*this, i, *this, i + half)) break;
                D3DXVECTOR3 n;
                if (GetVertexNormal(i + half, &n))
                {
                    n = -n;
                    SetVertexNormal(i + half, &n);
                }
            }
    }
    // Added to each front index to reach the copied vertex. With 8 vertices it is 4, and the front
    // face 0, 1, 2 gets the back face 5, 4, 6; with shared vertices the back face is 1, 0, 2.
    const uint32_t c = duplicateVertices ? half : 0;
    const uint32_t frontFaces = faceCount / 2;
    const uint32_t width = indices32 ? 4 : 2;
    if (indicesLocked && (indices32 || indices16) && indexCount >= 6 * uint64_t(frontFaces) &&
        lockedIndexBytes >= 6 * uint64_t(frontFaces) * width)
    {
        // Every back slot lies inside the lock: each front face reversed, an index that would
        // name no vertex (or not fit 16 bits) left unwritten as the checked setter leaves it.
        const uint32_t limit = indices32 ? vertexCount : std::min<uint32_t>(vertexCount, 0x10000);
        // One generic body serves both index widths. It reads only the front half and writes only
        // the back half, so no face is read after it was changed.
        auto reverse = [&](auto* index)
        {
            auto* out = index + size_t(3) * frontFaces;
            for (uint32_t k = 0; k < frontFaces; ++k)
            {
                const uint32_t i0 = index[3 * k] + c, i1 = index[3 * k + 1] + c, i2 = index[3 * k + 2] + c;
                using T = std::remove_reference_t<decltype(*index)>;
                // Swapping the first two corners reverses the winding, which turns the face round;
                // the third corner keeps its place.
                if (i1 < limit) out[3 * k] = T(i1);
                if (i0 < limit) out[3 * k + 1] = T(i0);
                if (i2 < limit) out[3 * k + 2] = T(i2);
            }
        };
        if (indices32)
            reverse(indices32);
        else
            reverse(indices16);
    }
    else
        for (uint32_t k = 0; k < frontFaces; ++k)
        {
            uint32_t i0, i1, i2;
            if (!GetFaceIndices(k, &i0, &i1, &i2)) continue;
            // SetIndex writes only indices below vertexCount.
            const uint32_t back = 3 * (k + frontFaces);
            SetIndex(back, i1 + c);
            SetIndex(back + 1, i0 + c);
            SetIndex(back + 2, i2 + c);
        }
    // A lock that the caller already held is left in place at the end; only one taken here is
    // given back.
    const bool wasLocked = attributesLocked != 0;
    if (LockFaceAttributes())
    {
        // An attribute takes 4 bytes, so a front face and its back face need 8. With slot -1 each
        // back face takes the attribute of its front face, otherwise all back faces get the given
        // slot.
        if (faceAttributes && lockedAttributeBytes >= 8 * uint64_t(frontFaces))
        {
            if (materialSlot == -1)
                std::memcpy(faceAttributes + frontFaces, faceAttributes, size_t(frontFaces) * 4);
            else
                std::fill_n(faceAttributes + frontFaces, frontFaces, uint32_t(materialSlot));
        }
        else
            for (uint32_t k = 0; k < frontFaces; ++k)
                SetFaceAttribute(k + frontFaces,
                                 materialSlot == -1 ? GetFaceAttribute(k) : uint32_t(materialSlot));
        if (!wasLocked) UnlockFaceAttributes();
    }
    return true;
}

bool vn_Object::AddTangentFrame()
{
    // The flag makes a second call return false at once. The work needs a D3DX mesh, so an object
    // that has only a software mesh is refused as well.
    if ((flags & VN_OF_TANGENT_FRAME) || !mesh) return false;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    if (qk_ReportDXError(mesh->GetDeclaration(declaration), "Objetcs", __LINE__)) return false;
    UINT end = 0;
    bool hasTangent = false;
    // A vertex declaration ends with an entry whose stream is 0xFF. Its position is where the new
    // elements go, and the end marker is written again behind them.
    while (end < MAX_FVF_DECL_SIZE && declaration[end].Stream != 0xFF)
    {
        if (declaration[end].Usage == D3DDECLUSAGE_TANGENT) hasTangent = true;
        ++end;
    }
    if (!hasTangent)
    {
        if (end + 3 > MAX_FVF_DECL_SIZE) return false;
        // The new elements are appended behind the present vertex, so the existing offsets stay
        // valid. A 32-byte vertex gets its tangent at 32 and its binormal at 44 and grows to 56
        // bytes.
        const WORD size = WORD(mesh->GetNumBytesPerVertex());
        declaration[end] = {0, size, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0};
        declaration[end + 1] = {
            0, WORD(size + 12), D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0};
        declaration[end + 2] = D3DDECL_END();
        // The mesh is replaced below, and pointers into the buffers of the old one must not
        // outlive it.
        UnlockIndices(true);
        UnlockVertices(true);
        UnlockFaceAttributes();
        // A mesh with 32-bit indices clones with 32-bit indices.
        const DWORD options = D3DXMESH_MANAGED | (mesh->GetOptions() & D3DXMESH_32BIT);
        ID3DXMesh* clone = nullptr;
        HRESULT hr = mesh->CloneMesh(options, declaration, PlayerDevice(), &clone);
        if (qk_ReportDXError(hr, "Objetcs", __LINE__) || !clone) return false;
        VN_REPLACE(mesh, clone);
    }
    flags |= VN_OF_TANGENT_FRAME;
    // Tangents and binormals are computed from texture coordinate set 0 and written to usage index
    // 0, the index that the added elements carry.
    qk_ReportDXError(D3DXComputeTangent(mesh, 0, 0, 0, TRUE, nullptr), "Objetcs", __LINE__);
    ComputeVertexLayout();
    // The declaration says how wide a vertex is, whether it was cloned here or came with a tangent.
    stride = int(mesh->GetNumBytesPerVertex());
    return true;
}

bool vn_Object::TransformGeometry(const D3DXMATRIX& m)
{
    if (!LockVertices()) return false;
    // Normals go by the inverse transpose of the rotation part, so a scaled mesh keeps its normals
    // perpendicular to its faces; a singular matrix turns them by the rotation part itself.
    D3DXMATRIX axes = m;
    // The translation is dropped because directions do not move; only the upper 3x3 part may
    // affect the normals.
    axes._41 = axes._42 = axes._43 = 0.0f;
    D3DXMATRIX normalMatrix = axes, inverse;
    // When the inversion fails, normalMatrix keeps the plain axes it was set to. For a scale of 2
    // along x the inverse transpose halves x: the normal direction (1,1,0) becomes (0.5,1,0),
    // still perpendicular to the face direction (1,-1,0), which became (2,-1,0).
    if (normalOffset >= 0 && qk_InvertMatrixPrecise(&inverse, nullptr, &axes))
        D3DXMatrixTranspose(&normalMatrix, &inverse);
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        D3DXVECTOR3 p;
        if (GetVertexPosition(i, &p))
        {
            D3DXVec3TransformCoord(&p, &p, &m);
            SetVertexPosition(i, &p);
        }
        D3DXVECTOR3 n;
        if (normalOffset >= 0 && GetVertexNormal(i, &n))
        {
            D3DXVec3TransformNormal(&n, &n, &normalMatrix);
            // Scaling changes the length of a normal, so it is made a unit vector again; one that
            // has become zero has no direction and is stored as it is.
            if (D3DXVec3LengthSq(&n) > 0.0f) D3DXVec3Normalize(&n, &n);
            SetVertexNormal(i, &n);
        }
    }
    UnlockVertices(false);
    return true;
}

// ---- Sub-object deletion, unused vertices

bool vn_Object::DeleteSubObjects(const std::vector<int>* faceList, const std::vector<int>* vertexList,
                                 int selectionMode)
{
    // Both lists must be given and at least one must have entries, but selectionMode alone decides
    // which of them is read.
    if (!faceList || !vertexList || (faceList->empty() && vertexList->empty())) return false;
    // This comes before the counts and the locks are taken, because both must describe the mesh
    // that is copied below.
    if (flags & VN_OF_TANGENT_FRAME) RebuildGeometry();
    // The smaller mesh is made beside the old one, which stays until it exists: a failed
    // allocation leaves the object as it was.
    const uint32_t oldVertices = vertexCount, oldFaces = faceCount;
    LockVertices();
    LockIndices();
    LockFaceAttributes();
    vn_Object made(scene);
    made.fvf = fvf;
    made.flags = flags;
    std::vector<uint8_t> marks;
    // An edge selection is deleted through its vertices, by the same path as a vertex selection.
    const bool byVertex = selectionMode == VN_SEL_VERTEX || selectionMode == VN_SEL_EDGE;
    auto copyFace = [&](uint32_t f, uint32_t target, const std::vector<uint32_t>* renumber)
    {
        uint32_t i[3];
        if (!GetFaceIndices(f, &i[0], &i[1], &i[2])) return;
        if (renumber)
            for (uint32_t& index : i)
                index = (*renumber)[index];
        made.SetFaceIndices(target, i[0], i[1], i[2]);
        made.SetFaceAttribute(target, GetFaceAttribute(f));
    };
    auto lockMade = [&]
    {
        made.LockVertices();
        made.LockIndices();
        made.LockFaceAttributes();
    };
    // These two flags tell three outcomes apart: nothing is left and the geometry is released, the
    // new mesh was made and is taken over, or storage was refused and the old mesh stays.
    bool keep = false, allocated = false;
    if (byVertex)
    {
        const uint32_t listed = MarkEntries(*vertexList, oldVertices, marks);
        std::vector<uint8_t> keepFace(oldFaces, 0);
        uint32_t keptFaces = 0;
        for (uint32_t f = 0; f < oldFaces; ++f)
        {
            uint32_t a, b, c;
            // Besides dropping faces that name no vertex, the range test protects the lookups in
            // marks here and in renumber later.
            if (!GetFaceIndices(f, &a, &b, &c) || a >= oldVertices || b >= oldVertices || c >= oldVertices)
                continue;
            // One deleted corner is enough to remove the face.
            if (marks[a] || marks[b] || marks[c]) continue;
            keepFace[f] = 1;
            ++keptFaces;
        }
        // With no face left there is no mesh to keep.
        keep = keptFaces > 0;
        if (keep && (allocated = made.AllocateGeometry(oldVertices - listed, keptFaces)))
        {
            lockMade();
            std::vector<uint32_t> renumber(oldVertices, 0);
            uint32_t next = 0;
            for (uint32_t v = 0; v < oldVertices; ++v)
            {
                if (marks[v]) continue;
                CopyVertexBytes(*this, v, made, next);
                // Survivors close up in their old order. Deleting vertex 1 of four maps 0, 2, 3 to
                // 0, 1, 2, so the face 0, 2, 3 is written as 0, 1, 2.
                renumber[v] = next++;
            }
            uint32_t target = 0;
            for (uint32_t f = 0; f < oldFaces; ++f)
                if (keepFace[f]) copyFace(f, target++, &renumber);
        }
    }
    else
    {
        const uint32_t listed = MarkEntries(*faceList, oldFaces, marks);
        keep = listed < oldFaces;
        if (keep && (allocated = made.AllocateGeometry(oldVertices, oldFaces - listed)))
        {
            lockMade();
            // Vertices keep their numbers here, so the faces are copied without renumbering; those
            // left without a face are dropped by RemoveUnusedVertices below.
            for (uint32_t v = 0; v < oldVertices; ++v)
                CopyVertexBytes(*this, v, made, v);
            uint32_t target = 0;
            for (uint32_t f = 0; f < oldFaces; ++f)
                if (!marks[f]) copyFace(f, target++, nullptr);
        }
    }
    UnlockVertices(false);
    UnlockIndices(false);
    UnlockFaceAttributes();
    // The vertices no kept face uses go too, still beside the old mesh.
    if (allocated)
    {
        made.UnlockVertices(false);
        made.UnlockIndices(false);
        made.UnlockFaceAttributes();
        // It takes its own locks, hence the unlocking before it. Its failure counts like a failed
        // allocation, and the old mesh is still intact at this point.
        allocated = made.RemoveUnusedVertices();
    }
    if (keep && !allocated)
    {
        vn_LogMessage(
            "\"%s\": no storage for the mesh without the deleted sub-objects; the mesh stays as it was",
            Name());
        made.ReleaseGeometry();
        return false;
    }
    if (keep)
    {
        // The selection alteration is put back after the take, so this object ends up with the one
        // it had before.
        vn_Alteration* selection = selectionAlteration;
        TakeGeometryFrom(&made);
        selectionAlteration = selection;
        // A rebuilding object keeps its storage locked.
        if (rebuilding)
        {
            LockVertices();
            LockIndices();
        }
    }
    else
        ReleaseGeometry();
    // The extent of the object has changed whether geometry was replaced or released, so the
    // bounds follow both.
    ComputeBounds(true);
    return true;
}

bool vn_Object::RemoveUnusedVertices()
{
    if ((!mesh && !softwareMesh) || vertexCount == 0) return false;
    if (!LockVertices() || !LockIndices()) return false;
    const uint32_t oldVertices = vertexCount, oldFaces = faceCount;
    std::vector<uint8_t> used(oldVertices, 0);
    std::vector<uint32_t> faces;
    faces.reserve(size_t(oldFaces) * 3);
    bool dropped = false;
    for (uint32_t f = 0; f < oldFaces; ++f)
    {
        uint32_t i[3];
        if (!GetFaceIndices(f, &i[0], &i[1], &i[2]) || i[0] >= oldVertices || i[1] >= oldVertices ||
            i[2] >= oldVertices)
        {
            dropped = true; // a face that names no vertex of the store cannot be kept
            // A dropped face keeps three placeholder entries, so face f still starts at 3 * f in
            // the loops below.
            faces.insert(faces.end(), {UINT32_MAX, UINT32_MAX, UINT32_MAX});
            continue;
        }
        faces.insert(faces.end(), {i[0], i[1], i[2]});
        for (uint32_t index : i)
            used[index] = 1;
    }
    const uint32_t kept = uint32_t(std::count(used.begin(), used.end(), uint8_t(1)));
    // With every vertex in use and no face dropped there is nothing to rebuild: the locks are
    // given back and the storage stays untouched.
    if (kept == oldVertices && !dropped)
    {
        UnlockIndices(false);
        UnlockVertices(false);
        return true;
    }
    // Keep the surviving bytes, then make the smaller store.
    const uint32_t vertexBytes = uint32_t(stride);
    // The surviving vertices are packed into a side buffer, and the faces and attributes are held
    // in lists too, because AllocateGeometry replaces the store they come from.
    std::vector<uint8_t> bytes(size_t(kept) * vertexBytes);
    std::vector<uint32_t> renumber(oldVertices, 0);
    uint32_t next = 0;
    for (uint32_t v = 0; v < oldVertices; ++v)
    {
        if (!used[v]) continue;
        const uint64_t at = uint64_t(v) * vertexBytes;
        if (at + vertexBytes <= lockedVertexBytes)
            std::memcpy(&bytes[size_t(next) * vertexBytes], vertexBase + at, vertexBytes);
        renumber[v] = next++;
    }
    std::vector<uint32_t> attributes;
    const bool wasLocked = attributesLocked != 0;
    LockFaceAttributes();
    // Only kept faces add an attribute, so the list is in step with the target counter that writes
    // the new faces.
    for (uint32_t f = 0; f < oldFaces; ++f)
        if (faces[3 * f] != UINT32_MAX) attributes.push_back(GetFaceAttribute(f));
    if (!wasLocked) UnlockFaceAttributes();
    const uint32_t keptFaces = uint32_t(attributes.size());
    if (kept == 0 || keptFaces == 0)
    {
        ReleaseGeometry();
        return true;
    }
    if (!AllocateGeometry(kept, keptFaces)) return false;
    LockVertices();
    LockIndices();
    LockFaceAttributes();
    // The new store may have another stride than the old one; only the bytes that both vertices
    // have are copied.
    const uint32_t newBytes = uint32_t(stride), common = std::min(vertexBytes, newBytes);
    for (uint32_t v = 0; v < kept; ++v)
        if (uint64_t(v) * newBytes + common <= lockedVertexBytes)
            std::memcpy(vertexBase + size_t(v) * newBytes, &bytes[size_t(v) * vertexBytes], common);
    uint32_t target = 0;
    for (uint32_t f = 0; f < oldFaces; ++f)
    {
        if (faces[3 * f] == UINT32_MAX) continue;
        // Each index of a kept face was marked as used above, so its entry in renumber has been
        // set.
        SetFaceIndices(target, renumber[faces[3 * f]], renumber[faces[3 * f + 1]],
                       renumber[faces[3 * f + 2]]);
        SetFaceAttribute(target, attributes[target]);
        ++target;
    }
    UnlockFaceAttributes();
    UnlockIndices(false);
    UnlockVertices(false);
    return true;
}

// ---- Triangle pairs

int vn_Object::IntersectTrianglePair(vn_TrianglePair* record, bool boxTest, int splitFlags)
{
    // Works as a series of filters, each with its own code: boxes, degenerate triangles, two cuts
    // for each triangle against the plane of the other, overlap of the two cut segments, and then
    // the splitting. The results stay in the two entries of the record.
    if (!record) return VN_TP_NO_RECORD;
    vn_TriangleEntry* entries[2] = {&record->a, &record->b};
    for (vn_TriangleEntry* t : entries)
        ClearPairOutputs(*t);
    if (!(splitFlags & (VN_TP_SPLIT_A | VN_TP_SPLIT_B))) return VN_TP_NOT_SPLIT;
    if (boxTest)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            float lo[2], hi[2];
            for (int k = 0; k < 2; ++k)
            {
                lo[k] = hi[k] = entries[k]->points[0].position[axis];
                for (int i = 1; i < 3; ++i)
                {
                    lo[k] = std::min(lo[k], entries[k]->points[i].position[axis]);
                    hi[k] = std::max(hi[k], entries[k]->points[i].position[axis]);
                }
            }
            // The codes of the three axes follow each other downwards: y returns one less than x,
            // and z two less. The margin lets boxes that just touch go on to the exact tests.
            if (lo[0] > hi[1] + kPairTolerance || lo[1] > hi[0] + kPairTolerance) return VN_TP_APART_X - axis;
        }
    }
    float longest = 0.0f;
    for (vn_TriangleEntry* t : entries)
        for (int e = 0; e < 3; ++e)
        {
            D3DXVECTOR3 v = EdgeVector(*t, e);
            longest = std::max(longest, D3DXVec3Length(&v));
        }
    // Both triangles share one tolerance, scaled by the longest of their six edges: a longest edge
    // of 60 gives about 0.0001. If all edges are zero the tolerance still stays positive, so
    // DeriveTriangle reports the zero edge.
    const float tolerance = longest > 0.0f ? kPairTolerance * longest : kPairTolerance;
    for (vn_TriangleEntry* t : entries)
        if (int failure = DeriveTriangle(*t, tolerance)) return failure;
    // Each cut uses the normal of the other triangle, so both must have been derived first. The
    // second triangle is not cut when the first one already fails.
    if (CutAgainstPlane(record->a, record->b) != 2 || CutAgainstPlane(record->b, record->a) != 2)
        return VN_TP_NO_CROSSING;
    int inside = 0;
    for (int k = 0; k < 2; ++k)
        for (int e = 0; e < 3; ++e)
            if (entries[k]->edgeCut[e] &&
                PointInside(entries[k]->points[3 + e].position, *entries[1 - k], tolerance))
            {
                entries[k]->cutInside[e] = 1;
                ++inside;
            }
    // Both triangles meet the common line of their planes in a segment, and the ends of the
    // overlap are cut points lying inside the other triangle. Segments 0..3 and 2..5 overlap from
    // 2 to 3 and give two such points; 0..1 and 2..3 give none.
    if (inside < 2) return VN_TP_CUTS_OUTSIDE;
    bool split = false;
    for (int k = 0; k < 2; ++k)
    {
        // Bit 0 asks for the first triangle and bit 1 for the second. One that is not asked for
        // keeps its cut data but gets no pieces.
        if (!(splitFlags & (1 << k))) continue;
        int count = SplitTriangle(*entries[k], tolerance);
        if (count < 0) return VN_TP_NO_CUT_EDGES;
        split = split || count > 0;
    }
    if (split) return VN_TP_SPLIT;
    record->a.splitCount = record->b.splitCount = 0;
    return VN_TP_NOT_SPLIT;
}

// ---- Paths

bool vn_Object::GetPathTransform(float distance, float angle, bool orient, bool absolute, bool smoothCorners,
                                 bool curve, bool reverse, vn_Object* mover, D3DXMATRIX* out,
                                 D3DXMATRIX* roll)
{
    D3DXMATRIX m, rollMatrix, turn;
    D3DXMatrixIdentity(&m);
    D3DXMatrixIdentity(&rollMatrix);
    D3DXMatrixIdentity(&turn);
    const bool locked = LockVertices();
    // The walk's points, in walk order, without repeated points (a zero-length segment has no
    // direction).
    std::vector<D3DXVECTOR3> points;
    if (locked)
        for (uint32_t n = 0; n < vertexCount; ++n)
        {
            D3DXVECTOR3 p;
            if (!GetVertexPosition(reverse ? vertexCount - 1 - n : n, &p)) continue;
            if (!points.empty())
            {
                D3DXVECTOR3 step = p - points.back();
                // Points are compared with the last one kept, so a run of repeated points shrinks
                // to its first. This also keeps the segment lengths used as divisors below from
                // being zero.
                if (D3DXVec3Length(&step) < kShortestSegment) continue;
            }
            points.push_back(p);
        }
    D3DXVECTOR3 pivot(0, 0, 0);
    if (mover) mover->GetPivotPoint(&pivot, -1, true);
    // The matrix starts by bringing the pivot to the origin, so that turn and roll happen about
    // the pivot; without a mover the pivot is the origin. If the distance lies beyond the end, or
    // the path has fewer than two points, this shift is the whole result.
    m._41 = -pivot.x;
    m._42 = -pivot.y;
    m._43 = -pivot.z;
    const size_t segments = points.size() >= 2 ? points.size() - 1 : 0;
    std::vector<D3DXVECTOR3> directions(segments);
    std::vector<float> lengths(segments);
    for (size_t k = 0; k < segments; ++k)
    {
        D3DXVECTOR3 step = points[k + 1] - points[k];
        lengths[k] = D3DXVec3Length(&step);
        directions[k] = step / lengths[k];
    }
    bool closed = false;
    if (segments > 0)
    {
        const D3DXVECTOR3 gap = points.back() - points.front();
        closed = std::fabs(gap.x) <= kClosedPathTolerance && std::fabs(gap.y) <= kClosedPathTolerance &&
                 std::fabs(gap.z) <= kClosedPathTolerance;
    }
    float walked = 0.0f;
    size_t found = segments;
    for (size_t k = 0; k < segments; ++k)
    {
        // The corner before segment k goes into turn before the segment is tested, so the corner
        // leading into the found segment is included. The first segment has no corner and adds no
        // turn.
        if (k > 0 && orient) qk_RotateMatrixBetweenVectors(&directions[k - 1], &directions[k], &turn);
        // A distance that falls exactly on a corner belongs to the segment ending there. With
        // segment lengths 4 and 6, a distance of 7 skips the first and stops 3 units into the
        // second.
        if (walked + lengths[k] >= distance)
        {
            found = k;
            break;
        }
        walked += lengths[k];
    }
    if (found < segments)
    {
        const size_t k = found;
        const D3DXVECTOR3 dir = directions[k];
        const float r = distance - walked, h = lengths[k] / 2;
        D3DXVECTOR3 position = points[k] + dir * r;
        D3DXVECTOR3 travel = dir;
        auto midpoint = [&](size_t s) { return (points[s] + points[s + 1]) * 0.5f; };
        if (smoothCorners)
        {
            // Smoothing spreads each corner from the middle of one segment to the middle of the
            // next. Past the middle the direction blends towards the following segment, before it
            // from the preceding one; both reach an even mix at the corner, so there is no jump.
            // At the ends of an open path there is no neighbour, and the direction stays that of
            // the segment.
            if (r > h)
            {
                const bool inner = k + 1 < segments;
                if (inner || closed)
                {
                    const D3DXVECTOR3 next = inner ? directions[k + 1] : directions[0];
                    travel = dir + (next - dir) * ((r - h) / lengths[k]);
                    if (orient) qk_RotateMatrixBetweenVectors(&dir, &travel, &turn);
                    if (curve && inner)
                    {
                        const D3DXVECTOR3 from = midpoint(k), to = midpoint(k + 1);
                        // The curve runs from this midpoint to the next, and the parameter is the
                        // share of that way already walked. With lengths 10 and 6 and r = 8 it is
                        // (8 - 5) / (5 + 3) = 0.375.
                        D3DXVec3Hermite(&position, &from, &dir, &to, &next,
                                        (r - h) / (h + lengths[k + 1] / 2));
                    }
                }
            }
            else
            {
                const bool inner = k > 0;
                if (inner || closed)
                {
                    const D3DXVECTOR3 previous = inner ? directions[k - 1] : directions[segments - 1];
                    travel = previous + (dir - previous) * ((r + h) / lengths[k]);
                    if (orient) qk_RotateMatrixBetweenVectors(&dir, &travel, &turn);
                    if (curve && inner)
                    {
                        const float ph = lengths[k - 1] / 2;
                        const D3DXVECTOR3 from = midpoint(k - 1), to = midpoint(k);
                        // This is the same curve seen from the segment after the corner, so the
                        // half before it is added. With lengths 10 and 6 the corner itself gives 5
                        // / 8 in both branches, which makes them meet.
                        D3DXVec3Hermite(&position, &from, &previous, &to, &dir, (ph + r) / (ph + h));
                    }
                }
            }
        }
        if (orient) D3DXMatrixMultiply(&m, &m, &turn);
        // A relative placement keeps only the offset from the start of the walk and adds it to the
        // pivot, so at distance 0 the mover stays where it is. With reverse the start is the last
        // vertex.
        if (!absolute) position = pivot + (position - points.front());
        if (angle != 0.0f)
        {
            // The roll turns the mover about its direction of travel at the point.
            if (D3DXVec3LengthSq(&travel) > 0.0f)
            {
                D3DXVec3Normalize(&travel, &travel);
                D3DXMatrixRotationAxis(&rollMatrix, &travel, angle);
                D3DXMatrixMultiply(&m, &m, &rollMatrix);
            }
        }
        // The position is added after turn and roll, so they cannot swing it round the origin.
        m._41 += position.x;
        m._42 += position.y;
        m._43 += position.z;
    }
    if (out) *out = m;
    // The roll is also handed out by itself; it is the identity when none was applied.
    if (roll) *roll = rollMatrix;
    if (locked) UnlockVertices(false);
    return true;
}

int vn_Object::OrderPairsByDistance(const void* a, const void* b)
{
    // The sorted array holds pointers to pairs, so each argument points to a pointer. The
    // distances are compared and not subtracted, because a difference below 1 would become 0 as an
    // int and pass for equal.
    const vn_VertexPair* first = *static_cast<const vn_VertexPair* const*>(a);
    const vn_VertexPair* second = *static_cast<const vn_VertexPair* const*>(b);
    if (first->distanceSquared < second->distanceSquared) return -1;
    if (first->distanceSquared > second->distanceSquared) return 1;
    return 0;
}
