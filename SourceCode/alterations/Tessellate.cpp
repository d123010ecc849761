// Tessellate.cpp - face splits by edge midpoints or centroids, and edge splits of an edge selection.
#include "alterations/Tessellate.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "alterations/MeshHelpers.h"
#include "alterations/Selection.h"
#include "alterations/TransformHelpers.h"
#include "foundation/Geometry.h"
#include "foundation/Utility.h"
#include "scene/SceneMgr.h"

namespace
{
// The attributes a split interpolates, read from a corner of the old mesh.
using Corner = vn_TrianglePoint;

// Cuts faces or edges of a mesh into smaller faces, interpolating the vertex data at the new
// points. qk_AlterTessellate repeats qk_Tessellate, which goes to SplitEdges for an edge selection
// and to SplitFaces otherwise. SplitEdges plans all cuts on index lists before it makes any
// storage, while SplitFaces stamps a fixed table of vertices and faces over each chosen face. Both
// read the old mesh while filling a vn_StorageReplacement and commit it last. Layout records which
// fields the vertex format has, so that absent ones are neither read nor written.
struct Layout
{
    bool normals = false, diffuse = false, specular = false;
    int sets[8] = {};
    int setCount = 0;
};

Layout LayoutOf(const vn_Object* object)
{
    Layout l;
    l.normals = object->normalOffset >= 0;
    l.diffuse = object->diffuseOffset >= 0;
    l.specular = object->specularOffset >= 0;
    // The sets in use are packed: with sets 0 and 2 present, sets starts {0, 2} and setCount is 2.
    // Coordinates elsewhere are indexed by this packed position, not by the set number.
    for (int s = 0; s < 8; ++s)
        if (object->texOffset[s] >= 0) l.sets[l.setCount++] = s;
    return l;
}

Corner ReadCorner(const vn_Object* object, const Layout& layout, uint32_t v)
{
    Corner c;
    object->GetVertexPosition(v, &c.position);
    if (layout.normals) object->GetVertexNormal(v, &c.normal);
    for (int i = 0; i < layout.setCount; ++i)
        object->GetVertexTexCoord(layout.sets[i], v, &c.texCoords[i][0], &c.texCoords[i][1]);
    if (layout.diffuse) object->GetVertexDiffuse(v, &c.diffuse);
    if (layout.specular) object->GetVertexSpecular(v, &c.specular);
    return c;
}

// Per byte (alpha, red, green, blue) the mean of the colours, rounded down.
D3DCOLOR MeanColour(const D3DCOLOR* colours, int count)
{
    D3DCOLOR out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        // Each channel is summed by itself so that none carries into the next: 255, 255 and 0 give
        // 170.
        uint32_t sum = 0;
        for (int i = 0; i < count; ++i)
            sum += (colours[i] >> shift) & 0xFF;
        out |= (sum / uint32_t(count)) << shift;
    }
    return out;
}

// What a split interpolates at a point: position, coordinates of the layout's sets (by set
// number in the layout), colours.
struct SplitPoint
{
    D3DXVECTOR3 position;
    float texCoords[8][2];
    D3DCOLOR diffuse, specular;
};

// The colours of the edge's first corner, positions and coordinates halfway.
template <typename Point> void Midpoint(const Point& a, const Point& b, const Layout& layout, Point& m)
{
    // SplitEdges replaces these colours by the mean of both ends afterwards; the midpoints of a
    // face split keep them.
    m.diffuse = a.diffuse;
    m.specular = a.specular;
    m.position = (a.position + b.position) * 0.5f;
    for (int i = 0; i < layout.setCount; ++i)
        for (int k = 0; k < 2; ++k)
            m.texCoords[i][k] = (a.texCoords[i][k] + b.texCoords[i][k]) * 0.5f;
}

// The colours of the first corner, positions and coordinates at the mean.
void Centroid(const SplitPoint* c, const Layout& layout, SplitPoint& m)
{
    m.diffuse = c[0].diffuse;
    m.specular = c[0].specular;
    // The sum is scaled by a rounded third, so the result can differ from the exact mean in the
    // last digits.
    m.position = (c[0].position + c[1].position + c[2].position) * 0.33333334f;
    for (int i = 0; i < layout.setCount; ++i)
        for (int k = 0; k < 2; ++k)
            m.texCoords[i][k] =
                (c[0].texCoords[i][k] + c[1].texCoords[i][k] + c[2].texCoords[i][k]) * 0.33333334f;
}

// Writes a new vertex: the bytes of `source` in the old mesh, then the split's values.
void WriteVertex(vn_StorageReplacement& replacement, vn_MeshWriter& writer, const Layout& layout,
                 uint32_t source, uint32_t target, const Corner& value, const D3DXVECTOR3& normal)
{
    // The whole vertex is copied first, so fields outside the layout keep the source's bytes;
    // copying later would undo the values written below.
    replacement.CopyVertex(source, target);
    writer.Position(target, value.position);
    if (layout.normals) writer.Normal(target, normal);
    for (int i = 0; i < layout.setCount; ++i)
        replacement.New().SetVertexTexCoord(layout.sets[i], target, &value.texCoords[i][0],
                                            &value.texCoords[i][1]);
    if (layout.diffuse) writer.Diffuse(target, value.diffuse);
    if (layout.specular) writer.Specular(target, value.specular);
}

// An edge selection: each listed edge, in list order, halves the faces that lie on it at that
// point of the plan (so a face on two selected edges is cut by the first, and its part on the
// second edge by the second). The plan is made on index lists; the storage is made once.
bool SplitEdges(vn_Object* object)
{
    // The list is read as pairs of vertex numbers, two entries to an edge; a lone last entry is
    // ignored.
    const std::vector<int>* list = qk_SelectionList(object);
    if (!object->LockVertices() || !object->LockIndices()) return false;
    const uint32_t V = object->vertexCount, N = object->faceCount;
    std::vector<uint32_t> faces(size_t(N) * 3);
    for (uint32_t n = 0; n < faces.size(); ++n)
        object->ReadIndex(n, &faces[n]);
    std::vector<uint32_t> parent(N); // the old face each planned face was cut from
    for (uint32_t f = 0; f < N; ++f)
        parent[f] = f;
    // For each vertex, the planned faces that use it. The lists are kept up to date through every
    // cut, so that a later edge also finds the faces made by earlier ones.
    std::vector<std::vector<uint32_t>> incident(V);
    struct NewVertex
    {
        uint32_t a, b;
    };
    std::vector<NewVertex> made;
    auto detach = [&](uint32_t v, uint32_t f)
    {
        if (v >= incident.size()) return;
        std::vector<uint32_t>& l = incident[v];
        l.erase(std::remove(l.begin(), l.end(), f), l.end());
    };
    auto attach = [&](uint32_t v, uint32_t f)
    {
        // New vertices are numbered from V on, so the table grows as they come into use.
        if (v >= incident.size()) incident.resize(size_t(v) + 1);
        std::vector<uint32_t>& l = incident[v];
        // Lists stay sorted and free of duplicates: a face that names a vertex twice is entered
        // once, and faces are cut in increasing order.
        if (std::find(l.begin(), l.end(), f) == l.end()) l.insert(std::upper_bound(l.begin(), l.end(), f), f);
    };
    for (uint32_t f = 0; f < N; ++f)
        for (int k = 0; k < 3; ++k)
            if (faces[3 * f + k] < V) attach(faces[3 * f + k], f);
    if (list)
        for (size_t i = 0; i + 1 < list->size(); i += 2)
        {
            const int ia = (*list)[i], ib = (*list)[i + 1];
            // Pairs with an end outside the old mesh, or with equal ends, are skipped; the ends in
            // made can therefore be read from the old mesh later.
            if (ia < 0 || ib < 0 || uint32_t(ia) >= V || uint32_t(ib) >= V || ia == ib) continue;
            const uint32_t a = uint32_t(ia), b = uint32_t(ib);
            // The faces are collected first because cutting them changes the incidence lists, and
            // attach may move the whole table.
            std::vector<uint32_t> onEdge;
            for (uint32_t f : incident[a])
            {
                const uint32_t* c = &faces[3 * size_t(f)];
                if (c[0] == b || c[1] == b || c[2] == b) onEdge.push_back(f);
            }
            // Neither half of a cut face with three different corners holds both ends, so a pair
            // listed twice finds nothing the second time. Skipping before the push also keeps
            // vertices without faces out of the plan.
            if (onEdge.empty()) continue;
            const uint32_t n = V + uint32_t(made.size());
            made.push_back({a, b});
            for (uint32_t f : onEdge)
            {
                uint32_t* c = &faces[3 * size_t(f)];
                const uint32_t c0 = c[0], c1 = c[1], c2 = c[2];
                auto end = [&](uint32_t v) { return v == a || v == b; };
                uint32_t kept[3], added[3];
                // The cut runs from n to the corner opposite the edge. Face (a, b, c) cut on a-b
                // becomes (b, c, n) and (c, a, n), both wound as before; the other two branches
                // are the same cut with the corners rotated.
                if (end(c0) && end(c1))
                {
                    kept[0] = c1, kept[1] = c2, kept[2] = n;
                    added[0] = c2, added[1] = c0, added[2] = n;
                }
                else if (end(c1) && end(c2))
                {
                    kept[0] = c2, kept[1] = c0, kept[2] = n;
                    added[0] = c0, added[1] = c1, added[2] = n;
                }
                else
                {
                    kept[0] = c0, kept[1] = c1, kept[2] = n;
                    added[0] = c1, added[1] = c2, added[2] = n;
                }
                const uint32_t g = uint32_t(faces.size() / 3);
                // The corner that went to the added half no longer belongs to f, so a later edge
                // at that corner must not find f there.
                for (uint32_t v : {c0, c1, c2})
                    if (v != kept[0] && v != kept[1] && v != kept[2]) detach(v, f);
                // The kept half is written before the insert, which may reallocate faces and leave
                // c dangling.
                std::copy(kept, kept + 3, c);
                faces.insert(faces.end(), added, added + 3);
                // Taking parent[f] rather than f means a face cut twice still leads back to an old
                // face below N.
                parent.push_back(parent[f]);
                attach(n, f);
                for (uint32_t v : added)
                    attach(v, g);
            }
        }
    // With no list, or no face on any listed edge, the mesh is left alone and the call still
    // succeeds.
    if (made.empty()) return true;
    const uint32_t faceTotal = uint32_t(faces.size() / 3);
    const Layout layout = LayoutOf(object);
    std::vector<Corner> mids;
    mids.reserve(made.size());
    for (const NewVertex& e : made)
    {
        const Corner a = ReadCorner(object, layout, e.a), b = ReadCorner(object, layout, e.b);
        Corner m = a;
        Midpoint(a, b, layout, m);
        m.normal = (a.normal + b.normal) * 0.5f;
        const D3DCOLOR d[2] = {a.diffuse, b.diffuse}, s[2] = {a.specular, b.specular};
        m.diffuse = MeanColour(d, 2);
        m.specular = MeanColour(s, 2);
        mids.push_back(m);
    }
    vn_StorageReplacement replacement(object);
    if (!replacement.Allocate(uint64_t(V) + made.size(), faceTotal)) return false;
    vn_Object& out = replacement.New();
    for (uint32_t v = 0; v < V; ++v)
        replacement.CopyVertex(v, v);
    vn_MeshWriter writer(&out);
    // The order of made gives the vertex numbers used in the plan: with V = 8 its third entry is
    // vertex 10.
    for (size_t i = 0; i < made.size(); ++i)
        WriteVertex(replacement, writer, layout, made[i].a, V + uint32_t(i), mids[i], mids[i].normal);
    for (uint32_t n = 0; n < faces.size(); ++n)
        out.SetIndex(n, faces[n]);
    const bool attributes = object->LockFaceAttributes();
    // Both halves of a cut take the material of the old face they came from.
    for (uint32_t f = 0; f < faceTotal; ++f)
        out.SetFaceAttribute(f, attributes ? object->GetFaceAttribute(parent[f]) : 0);
    replacement.Commit();
    return true;
}

// Splits of one face: the new vertices (as copies of corner `from` with values) and faces, by
// the centres and smoothing, relative to the first new vertex.
struct SplitVertex
{
    int from;  // corner whose bytes the vertex starts from
    int value; // 0..2 corners, 3 centroid, 4..6 midpoints 01, 12, 20
};
// Three faces around the centroid, which is vertex 3, share the three corners.
constexpr SplitVertex kFaceSmooth[] = {{0, 0}, {1, 1}, {2, 2}, {0, 3}};
constexpr uint32_t kFaceSmoothFaces[] = {3, 0, 1, 3, 1, 2, 3, 2, 0};
// In the flat tables no two faces share a vertex, so the face list simply counts up.
constexpr SplitVertex kFaceFlat[] = {{0, 0}, {1, 1}, {0, 3}, {1, 1}, {2, 2}, {0, 3}, {2, 2}, {0, 0}, {0, 3}};
constexpr uint32_t kFaceFlatFaces[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
// Vertices 3, 4 and 5 are the midpoints of edges 01, 12 and 20. The first three faces each hold
// one corner, and the last is the middle one.
constexpr SplitVertex kEdgeSmooth[] = {{0, 0}, {1, 1}, {2, 2}, {0, 4}, {1, 5}, {2, 6}};
constexpr uint32_t kEdgeSmoothFaces[] = {0, 3, 5, 3, 1, 4, 5, 4, 2, 4, 5, 3};
constexpr SplitVertex kEdgeFlat[] = {{0, 0}, {0, 4}, {2, 6}, {0, 4}, {1, 1}, {1, 5},
                                     {2, 6}, {1, 5}, {2, 2}, {2, 6}, {0, 4}, {1, 5}};
constexpr uint32_t kEdgeFlatFaces[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// Counts are for one old face, and faces holds three entries per new face. The pointers refer to
// the constant arrays above and own nothing.
struct SplitTable
{
    const SplitVertex* vertices;
    uint32_t vertexCount;
    const uint32_t* faces;
    uint32_t faceCount;
};

SplitTable TableFor(int centres, bool flat)
{
    // The counts given here must match the array lengths, since SplitFaces both sizes the storage
    // and walks the arrays by them.
    if (centres == VN_TESS_FACE_CENTRES)
        return flat ? SplitTable{kFaceFlat, 9, kFaceFlatFaces, 3}
                    : SplitTable{kFaceSmooth, 4, kFaceSmoothFaces, 3};
    return flat ? SplitTable{kEdgeFlat, 12, kEdgeFlatFaces, 4}
                : SplitTable{kEdgeSmooth, 6, kEdgeSmoothFaces, 4};
}

// Under a face selection the faces not chosen go first, with their vertices copied once each in
// order of use; nextVertex and nextFace move past them.
void KeepUnchosenFaces(vn_Object* object, vn_StorageReplacement& replacement,
                       const std::vector<uint32_t>& chosen, bool attributes, uint32_t& nextVertex,
                       uint32_t& nextFace)
{
    vn_Object& out = replacement.New();
    const uint32_t V = object->vertexCount, N = object->faceCount;
    std::vector<uint8_t> marked(N, 0);
    for (uint32_t f : chosen)
        marked[f] = 1;
    // The new number of each old vertex, with UINT32_MAX for one not copied yet. Kept faces
    // (5,2,9) and (9,2,4), starting from vertex 0, become (0,1,2) and (2,1,3), with four vertices
    // copied.
    std::vector<uint32_t> copyOf(V, UINT32_MAX);
    for (uint32_t f = 0; f < N; ++f)
    {
        if (marked[f]) continue;
        uint32_t c[3] = {0, 0, 0};
        object->GetFaceIndices(f, &c[0], &c[1], &c[2]);
        for (uint32_t& v : c)
        {
            if (v >= V) continue;
            if (copyOf[v] == UINT32_MAX)
            {
                replacement.CopyVertex(v, nextVertex);
                copyOf[v] = nextVertex++;
            }
            v = copyOf[v];
        }
        out.SetFaceIndices(nextFace, c[0], c[1], c[2]);
        out.SetFaceAttribute(nextFace++, attributes ? object->GetFaceAttribute(f) : 0);
    }
}

// The old and the new vertex bytes of a face split, reached directly: the caller has checked that
// every corner read lies below the old count and every vertex written below the new one.
class SplitBytes
{
public:
    // One stride, the old mesh's, serves both buffers, so the new storage must have the same. The
    // layout and both objects are held by pointer or reference and must outlive this one.
    SplitBytes(const vn_Object* object, const vn_Object& out, const Layout& layout)
        : m_object(object), m_out(out), m_layout(layout), m_source(object->vertexBase),
          m_target(out.vertexBase), m_stride(size_t(object->stride))
    {
        // The vertex format code keeps two bits per coordinate set from bit 16 up, so set 2 is in
        // bits 20 and 21.
        for (int set = 0; set < 8; ++set)
            m_oneFloat[set] = ((object->fvf >> (16 + 2 * set)) & 3) == D3DFVF_TEXTUREFORMAT1;
    }

    // Corner v's position, coordinates and colours.
    void Read(uint32_t v, SplitPoint& k) const
    {
        const uint8_t* at = m_source + size_t(v) * m_stride;
        std::memcpy(&k.position, at + m_object->posOffset, 12);
        for (int t = 0; t < m_layout.setCount; ++t)
        {
            const int set = m_layout.sets[t];
            std::memcpy(&k.texCoords[t][0], at + m_object->texOffset[set], 4);
            // A set of one float has no second value; four more bytes would come from whatever
            // follows it in the vertex.
            if (m_oneFloat[set])
                k.texCoords[t][1] = 0.0f;
            else
                std::memcpy(&k.texCoords[t][1], at + m_object->texOffset[set] + 4, 4);
        }
        // Absent colours read as 0, so the means taken from them are still defined.
        k.diffuse = k.specular = 0;
        if (m_layout.diffuse) std::memcpy(&k.diffuse, at + m_object->diffuseOffset, 4);
        if (m_layout.specular) std::memcpy(&k.specular, at + m_object->specularOffset, 4);
    }

    // New vertex `to`: the bytes of old vertex `from`, then the split's values.
    void Write(uint32_t to, uint32_t from, const SplitPoint& value, const D3DXVECTOR3& normal) const
    {
        uint8_t* at = m_target + size_t(to) * m_stride;
        // The full copy comes before the single fields, which then overwrite their part of it.
        std::memcpy(at, m_source + size_t(from) * m_stride, m_stride);
        std::memcpy(at + m_out.posOffset, &value.position, 12);
        if (m_layout.normals) std::memcpy(at + m_out.normalOffset, &normal, 12);
        for (int t = 0; t < m_layout.setCount; ++t)
        {
            const int set = m_layout.sets[t];
            std::memcpy(at + m_out.texOffset[set], &value.texCoords[t][0], 4);
            if (!m_oneFloat[set]) std::memcpy(at + m_out.texOffset[set] + 4, &value.texCoords[t][1], 4);
        }
        if (m_layout.diffuse) std::memcpy(at + m_out.diffuseOffset, &value.diffuse, 4);
        if (m_layout.specular) std::memcpy(at + m_out.specularOffset, &value.specular, 4);
    }

private:
    const vn_Object* m_object;
    const vn_Object& m_out;
    const Layout& m_layout;
    const uint8_t* m_source;
    uint8_t* m_target;
    size_t m_stride;
    bool m_oneFloat[8];
};

// The seven values a split takes from: the corners, the centroid (its colours the corners' mean
// when smooth), the edge midpoints.
void SplitValues(const SplitBytes& bytes, const Layout& layout, const uint32_t c[3], bool flat,
                 SplitPoint k[7])
{
    // The positions in k are the numbers that SplitVertex::value uses, so this order and the
    // tables must change together.
    for (int i = 0; i < 3; ++i)
        bytes.Read(c[i], k[i]);
    Centroid(k, layout, k[3]);
    if (!flat)
    {
        // Centroid has set the first corner's colours, which a flat split keeps and a smooth one
        // replaces here.
        const D3DCOLOR d[3] = {k[0].diffuse, k[1].diffuse, k[2].diffuse};
        const D3DCOLOR sp[3] = {k[0].specular, k[1].specular, k[2].specular};
        k[3].diffuse = MeanColour(d, 3);
        k[3].specular = MeanColour(sp, 3);
    }
    Midpoint(k[0], k[1], layout, k[4]);
    Midpoint(k[1], k[2], layout, k[5]);
    Midpoint(k[2], k[0], layout, k[6]);
}

bool SplitFaces(vn_Object* object, int centres, bool flat, const D3DXVECTOR3& centreIn)
{
    // These refusals come before any lock or allocation.
    if (object->vertexCount < 3 || qk_CountSelectedFaces(object) < 1 ||
        (!object->mesh && !object->softwareMesh))
        return false;
    if (!object->LockVertices() || !object->LockIndices()) return false;
    const bool selection = object->selectionAlteration != nullptr;
    // Each face has to appear once, because the totals below count every entry as one old face
    // replaced.
    const std::vector<uint32_t> chosen = qk_DistinctSelectedFaces(object);
    if (chosen.empty()) return false;
    const D3DXVECTOR3 centre = qk_ToObjectSpace(object, centreIn);
    // Any other value means edge centres, the same choice TableFor makes.
    if (centres != VN_TESS_FACE_CENTRES) centres = VN_TESS_EDGE_CENTRES;
    const SplitTable table = TableFor(centres, flat);
    const uint32_t V = object->vertexCount;
    const uint64_t s = chosen.size();
    // Each chosen face is replaced, not added to: 12 faces with 2 of them split at edge centres
    // give 12 + 3 * 2 = 18.
    const uint64_t faces = uint64_t(object->faceCount) + (table.faceCount - 1) * s;
    // V is an upper bound for the kept faces, whose vertices are copied at most once each. A mesh
    // of 8 vertices with 2 faces split smoothly at edge centres reserves 8 + 6 * 2 = 20; those
    // left over are dropped after the commit.
    const uint64_t vertices = (selection ? uint64_t(V) : 0) + table.vertexCount * s;
    vn_StorageReplacement replacement(object);
    if (!replacement.Allocate(vertices, faces)) return false;
    vn_Object& out = replacement.New();
    const bool attributes = object->LockFaceAttributes();
    uint32_t nextVertex = 0, nextFace = 0;
    // Kept faces take the lowest numbers, and both counters then stand where the split faces
    // begin.
    if (selection) KeepUnchosenFaces(object, replacement, chosen, attributes, nextVertex, nextFace);
    const Layout layout = LayoutOf(object);
    const size_t stride = size_t(object->stride);
    // SplitBytes does no bounds checks of its own, so equal strides and enough locked bytes on
    // both sides are established here.
    if (!object->vertexBase || out.stride != object->stride ||
        uint64_t(V) * stride > object->lockedVertexBytes || !out.vertexBase ||
        vertices * stride > out.lockedVertexBytes)
    {
        vn_LogMessage("\"%s\": Tessellate could not reach the vertex storage; the mesh stays as it was",
                      object->Name());
        return false;
    }
    const SplitBytes bytes(object, out, layout);
    // Materials are written straight into the array, four bytes a face, and only if it covers all
    // the new faces.
    uint32_t* attributeOut =
        out.attributesLocked && out.faceAttributes && faces * 4 <= out.lockedAttributeBytes
            ? out.faceAttributes
            : nullptr;
    // Collects the numbers of the new faces, which become the object's selection after the commit.
    auto made = std::make_unique<std::vector<int>>();
    if (selection) made->reserve(size_t(table.faceCount) * s);
    vn_MeshWriter writer(&out);
    SplitPoint k[7];
    for (uint32_t f : chosen)
    {
        uint32_t c[3] = {0, 0, 0};
        object->GetFaceIndices(f, &c[0], &c[1], &c[2]);
        for (uint32_t& v : c)
            if (v >= V) v = 0;
        SplitValues(bytes, layout, c, flat, k);
        D3DXVECTOR3 faceNormal(0, 0, 1);
        qk_ComputeTriangleNormal(&k[0].position, &k[1].position, &k[2].position, &faceNormal);
        const uint32_t attribute = attributes ? object->GetFaceAttribute(f) : 0;
        for (uint32_t i = 0; i < table.vertexCount; ++i)
        {
            const SplitVertex& sv = table.vertices[i];
            const SplitPoint& value = k[sv.value];
            // A flat split gives every new vertex the old face's normal. A smooth one uses the
            // direction between the centre and the vertex instead, as on a sphere about that
            // centre.
            D3DXVECTOR3 normal = faceNormal;
            if (!flat) qk_ComputeUnitDirection(&centre, &value.position, &normal);
            bytes.Write(nextVertex + i, c[sv.from], value, normal);
        }
        for (uint32_t j = 0; j < table.faceCount; ++j)
        {
            const uint32_t* t = &table.faces[3 * j];
            // Table entries count from the face's first new vertex: with nextVertex at 20, the
            // entries 0, 3, 5 become 20, 23, 25.
            writer.Face(nextFace, nextVertex + t[0], nextVertex + t[1], nextVertex + t[2]);
            if (attributeOut) attributeOut[nextFace] = attribute;
            if (selection) made->push_back(int(nextFace));
            ++nextFace;
        }
        // Moved on only now, because the faces above are still numbered from the old value.
        nextVertex += table.vertexCount;
    }
    replacement.Commit();
    if (selection)
    {
        // Unused vertices can only be left over under a selection, where room was reserved for all
        // V old ones.
        object->RemoveUnusedVertices();
        object->SetOwnSelection(std::move(made));
    }
    object->ComputeBounds(true);
    return true;
}
} // namespace

bool qk_Tessellate(vn_Object* object, int centres, bool flat, const D3DXVECTOR3& centre)
{
    if (!object) return false;
    // An edge selection is always halved at its midpoints; centres, flat and centre play no part
    // in it.
    if (qk_SelectionMode(object) == VN_SEL_EDGE) return SplitEdges(object);
    return SplitFaces(object, centres, flat, centre);
}

bool qk_AlterTessellate(vn_Object* object, vn_Alteration* alteration)
{
    if (!object || !alteration) return false;
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    // The parameters are read by position, so these three reads have to stay in this order.
    const int iterations = p.ReadNextInt();
    const int centres = p.ReadNextInt();
    const bool smooth = p.ReadNextBool();
    // A refused pass leaves mesh and selection as they were, so every later pass would be
    // refused the same way: the loop stops there.
    for (int i = 0; i < iterations; ++i)
        if (!qk_Tessellate(object, centres, !smooth, alteration->centre)) break;
    // Once the switch is on the result is true, even if the count is zero or the first pass was
    // refused.
    return true;
}
