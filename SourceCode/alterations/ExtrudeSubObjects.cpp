// ExtrudeSubObjects.cpp - Extrude Sub-Objects: selected vertices moved along their directions,
// selected edges grown into wall strips, selected faces lifted and joined to the mesh by walls
// along the outline of each connected region.
#include <algorithm>
#include <cmath>
#include <vector>

#include "alterations/Extrude.h"
#include "alterations/MeshHelpers.h"
#include "alterations/PointIndex.h"
#include "alterations/Selection.h"
#include "alterations/TransformHelpers.h"
#include "foundation/Geometry.h"
#include "scene/SceneMgr.h"

namespace
{
constexpr double kSame = 0.00001; // positions and directions that agree this closely are one

enum Direction : int
{
    kAlongNormal = 0,
    kFromCentre = 1,
    kFaceNormal = 2,
};

struct Settings
{
    float amount = 0.0f, step = 0.0f;
    int64_t segments = 1;
    int direction = kAlongNormal;
    bool average = false, flipEdges = false, flipTops = false, twoSided = false, deleteTops = false,
         deleteEdges = false;
    D3DXVECTOR3 centre{0, 0, 0};
    D3DXVECTOR3 mean{0, 0, 1}; // the averaged direction D
};

struct Corners
{
    const vn_Object* object;
    const Settings& s;
    bool normals;
    D3DXVECTOR3 Position(uint32_t v) const
    {
        D3DXVECTOR3 p(0, 0, 0);
        object->GetVertexPosition(v, &p);
        return p;
    }
    D3DXVECTOR3 FromCentre(const D3DXVECTOR3& p) const
    {
        D3DXVECTOR3 d;
        qk_ComputeUnitDirection(&s.centre, &p, &d);
        return d;
    }
    // The direction of vertex v; faceNormal is the unit normal of the face being processed (null
    // outside the face modes).
    D3DXVECTOR3 Of(uint32_t v, const D3DXVECTOR3* faceNormal) const
    {
        if (s.average) return s.mean;
        if (s.direction == kAlongNormal && normals)
        {
            D3DXVECTOR3 n(0, 0, 0);
            object->GetVertexNormal(v, &n);
            return n;
        }
        if (s.direction == kFaceNormal && faceNormal) return *faceNormal;
        return FromCentre(Position(v));
    }
};

D3DXVECTOR3 FaceNormal(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c)
{
    D3DXVECTOR3 n;
    qk_ComputeTriangleNormal(&a, &b, &c, &n);
    return n;
}

// The running counters and storage of the wall strips.
struct StripWriter
{
    vn_Object& out;
    vn_MeshWriter& writer;
    bool normals;
    uint32_t vertex = 0, index = 0;

    // One wall from vertex a to vertex b of the new storage (their positions already written),
    // rings stepped along d1 and d2; with a list, its two top vertices are appended to it.
    void Build(const D3DXVECTOR3& d1, const D3DXVECTOR3& d2, uint32_t a, uint32_t b, int64_t segments,
               float step, bool twoSided, bool flip, std::vector<int>* list)
    {
        D3DXVECTOR3 p1(0, 0, 0), p2(0, 0, 0);
        out.GetVertexPosition(a, &p1);
        out.GetVertexPosition(b, &p2);
        const D3DXVECTOR3 base = p1;
        const int copies = twoSided ? 2 : 1;
        auto ring = [&]()
        {
            for (int c = 0; c < copies; ++c)
            {
                writer.Position(vertex, p1);
                writer.Diffuse(vertex, out.diffuseColour);
                writer.Specular(vertex++, out.specularColour);
                writer.Position(vertex, p2);
                writer.Diffuse(vertex, out.diffuseColour);
                writer.Specular(vertex++, out.specularColour);
            }
        };
        auto face = [&](uint32_t x, uint32_t y, uint32_t z)
        {
            writer.Index(index++, x);
            writer.Index(index++, y);
            writer.Index(index++, z);
        };
        ring();
        for (int64_t k = 1; k <= segments; ++k)
        {
            p1 += d1 * step;
            p2 += d2 * step;
            ring();
            const uint32_t c = vertex;
            D3DXVECTOR3 n = FaceNormal(p1, p2, base);
            if (!twoSided)
            {
                if (flip)
                {
                    face(c - 4, c - 3, c - 1);
                    face(c - 4, c - 1, c - 2);
                    n = -n;
                }
                else
                {
                    face(c - 3, c - 4, c - 1);
                    face(c - 1, c - 4, c - 2);
                }
                if (normals)
                    for (uint32_t i = c - 4; i < c; ++i)
                        writer.Normal(i, n);
            }
            else
            {
                face(c - 6, c - 2, c - 1);
                face(c - 1, c - 5, c - 6);
                face(c - 8, c - 7, c - 3);
                face(c - 3, c - 4, c - 8);
                if (normals)
                    for (uint32_t i : {c - 8, c - 7, c - 4, c - 3, c - 6, c - 5, c - 2, c - 1})
                        writer.Normal(i, (i == c - 6 || i == c - 5 || i == c - 2 || i == c - 1) ? n : -n);
            }
        }
        if (list)
        {
            list->push_back(int(vertex - 1));
            list->push_back(int(vertex - 2));
        }
    }
};

// Copies the old vertices, indices and face attributes into the new storage.
void CopyOld(vn_Object* object, vn_StorageReplacement& replacement, vn_MeshWriter& writer)
{
    vn_Object& out = replacement.New();
    for (uint32_t v = 0; v < object->vertexCount; ++v)
        replacement.CopyVertex(v, v);
    for (uint32_t n = 0; n < object->indexCount; ++n)
    {
        uint32_t i = 0;
        if (object->ReadIndex(n, &i)) writer.Index(n, i);
    }
    const bool wasLocked = object->attributesLocked != 0;
    if (object->LockFaceAttributes())
    {
        for (uint32_t f = 0; f < object->faceCount && f < out.faceCount; ++f)
            out.SetFaceAttribute(f, object->GetFaceAttribute(f));
        if (!wasLocked) object->UnlockFaceAttributes();
    }
}

bool ExtrudeVertices(vn_Object* object, Settings& s, const Corners& corners)
{
    if (!object->LockVertices()) return false;
    const std::vector<uint32_t> selected = qk_SelectedVertices(object);
    if (s.average)
    {
        D3DXVECTOR3 sum(0, 0, 0);
        s.average = false;
        for (uint32_t v : selected)
            sum += corners.Of(v, nullptr);
        s.average = true;
        if (!selected.empty()) s.mean = sum / float(selected.size());
    }
    for (uint32_t v : selected)
    {
        D3DXVECTOR3 p = corners.Position(v) + corners.Of(v, nullptr) * s.amount;
        object->SetVertexPosition(v, &p);
    }
    return true;
}

bool ExtrudeEdges(vn_Object* object, Settings& s, const Corners& corners)
{
    const std::vector<int>* list = qk_SelectionList(object);
    const uint64_t E = list ? list->size() : 0, S = uint64_t(s.segments), sides = s.twoSided ? 2 : 1;
    if (!object->LockVertices() || !object->LockIndices()) return false;
    const uint32_t V = object->vertexCount;
    auto inRange = [V](int v) { return v >= 0 && uint32_t(v) < V; };
    if (s.average && list)
    {
        D3DXVECTOR3 sum(0, 0, 0);
        uint32_t count = 0;
        s.average = false;
        for (int v : *list)
            if (inRange(v))
            {
                sum += corners.Of(uint32_t(v), nullptr);
                ++count;
            }
        s.average = true;
        if (count) s.mean = sum / float(count);
    }
    vn_StorageReplacement replacement(object);
    if (!replacement.Allocate(V + (S + 1) * E * sides, object->faceCount + S * E * sides)) return false;
    vn_Object& out = replacement.New();
    vn_MeshWriter writer(&out);
    CopyOld(object, replacement, writer);
    StripWriter strips{out, writer, corners.normals, V, object->indexCount};
    auto tops = std::make_unique<std::vector<int>>();
    for (size_t i = 0; list && i + 1 < list->size(); i += 2)
    {
        const int a = (*list)[i], b = (*list)[i + 1];
        if (!inRange(a) || !inRange(b)) continue;
        const D3DXVECTOR3 d1 = corners.Of(uint32_t(a), nullptr), d2 = corners.Of(uint32_t(b), nullptr);
        strips.Build(d1, d2, uint32_t(a), uint32_t(b), s.segments, s.step, s.twoSided, s.flipEdges,
                     tops.get());
    }
    replacement.Commit();
    object->selection = std::move(tops);
    return true;
}

// ---- Face modes

struct TopRecord
{
    std::vector<uint32_t> neighbours; // vertices sharing a selected face with this corner, once each
    uint32_t vertex = 0;
    D3DXVECTOR3 top{0, 0, 0};
    D3DXVECTOR3 direction{0, 0, 0};
    int group = -1;
    bool marked = false;
};

// Gives the group to the record and spreads it through the neighbour lists: every record of every
// neighbour vertex joins (with markedOnly, only marked records). An explicit stack keeps a large
// region from exhausting the thread's stack.
void MarkConnectedGroup(std::vector<TopRecord>& records, const std::vector<std::vector<int>>& byVertex,
                        int first, int group, bool markedOnly)
{
    std::vector<int> pending{first};
    while (!pending.empty())
    {
        const int r = pending.back();
        pending.pop_back();
        if (r < 0) continue;
        TopRecord& record = records[size_t(r)];
        if (record.group >= 0 || (markedOnly && !record.marked)) continue;
        record.group = group;
        for (uint32_t n : record.neighbours)
            if (n < byVertex.size())
                for (auto it = byVertex[n].rbegin(); it != byVertex[n].rend(); ++it)
                    pending.push_back(*it);
    }
}

int RecordOfGroup(const std::vector<TopRecord>& records, const std::vector<int>& list, int group)
{
    for (int r : list)
        if (records[size_t(r)].group == group) return r;
    return -1;
}

bool ExtrudeFaces(vn_Object* object, Settings& s, const Corners& corners)
{
    if (!object->LockVertices() || !object->LockIndices()) return false;
    const uint32_t V = object->vertexCount, N = object->faceCount;
    const std::vector<uint32_t> faces = qk_SelectedFaces(object);
    auto cornersOf = [&](uint32_t f, uint32_t c[3], D3DXVECTOR3 p[3])
    {
        if (!object->GetFaceIndices(f, &c[0], &c[1], &c[2]) || c[0] >= V || c[1] >= V || c[2] >= V)
            return false;
        for (int k = 0; k < 3; ++k)
            p[k] = corners.Position(c[k]);
        return true;
    };
    // a. The averaged direction, whatever "Average Direction" says.
    D3DXVECTOR3 sum(0, 0, 0);
    for (uint32_t f : faces)
    {
        uint32_t c[3];
        D3DXVECTOR3 p[3];
        if (!cornersOf(f, c, p)) continue;
        if (s.direction == kAlongNormal && corners.normals)
            for (uint32_t v : c)
            {
                D3DXVECTOR3 n(0, 0, 0);
                object->GetVertexNormal(v, &n);
                sum += n;
            }
        else if (s.direction == kFaceNormal)
            sum += FaceNormal(p[0], p[1], p[2]);
        else
            for (const D3DXVECTOR3& q : p)
                sum += corners.FromCentre(q);
    }
    // Directions that cancel leave the default.
    if (D3DXVec3LengthSq(&sum) > 0.0f) D3DXVec3Normalize(&s.mean, &sum);
    const D3DXVECTOR3 D = s.mean;
    auto directionAt = [&](uint32_t v, const D3DXVECTOR3& faceNormal) { return corners.Of(v, &faceNormal); };

    // b. Records.
    std::vector<TopRecord> records;
    std::vector<std::vector<int>> byVertex(V);
    vn_PointIndex index(kSame);
    for (uint32_t f : faces)
    {
        uint32_t c[3];
        D3DXVECTOR3 p[3];
        if (!cornersOf(f, c, p)) continue;
        const D3DXVECTOR3 fn = FaceNormal(p[0], p[1], p[2]);
        for (int k = 0; k < 3; ++k)
        {
            const D3DXVECTOR3 d = directionAt(c[k], fn), top = p[k] + d * s.amount;
            int r = index.First(top, [&](int id)
                                { return qk_Vec3NearlyEqual(&records[size_t(id)].top, &top, kSame); });
            if (r < 0)
            {
                r = int(records.size());
                records.emplace_back();
                records.back().top = top;
                index.Add(top, r);
            }
            TopRecord& record = records[size_t(r)];
            record.vertex = c[k];
            record.direction = d;
            for (int j = 1; j <= 2; ++j)
            {
                const uint32_t other = c[(k + j) % 3];
                if (std::find(record.neighbours.begin(), record.neighbours.end(), other) ==
                    record.neighbours.end())
                    record.neighbours.push_back(other);
            }
            std::vector<int>& mine = byVertex[c[k]];
            if (std::find(mine.begin(), mine.end(), r) == mine.end()) mine.push_back(r);
        }
    }
    // c. Groups.
    const bool byDirection = !s.average && s.direction == kFaceNormal;
    int groups = 0;
    for (size_t next = 0;;)
    {
        while (next < records.size() && records[next].group >= 0)
            ++next;
        if (next == records.size()) break;
        if (byDirection)
            for (TopRecord& r : records)
                r.marked = r.group < 0 && qk_Vec3NearlyEqual(&r.direction, &records[next].direction, kSame);
        MarkConnectedGroup(records, byVertex, int(next), groups++, byDirection);
    }
    // d. The outline plane and the projected tops: p - ((p - c) . A) A / (A . A).
    D3DXVECTOR3 A = D;
    const D3DXVECTOR3 plusX(1, 0, 0), minusX(-1, 0, 0);
    if (qk_Vec3NearlyEqual(&D, &plusX, kSame)) A = D3DXVECTOR3(0.9f, 0.1f, 0.0f);
    if (qk_Vec3NearlyEqual(&D, &minusX, kSame)) A = D3DXVECTOR3(-0.9f, 0.1f, 0.0f);
    const float aa = D3DXVec3Dot(&A, &A);
    for (TopRecord& r : records)
    {
        const D3DXVECTOR3 rel = r.top - s.centre;
        r.top -= A * (D3DXVec3Dot(&rel, &A) / aa);
    }
    // e. The outline of each group.
    std::vector<std::vector<uint32_t>> outlines;
    outlines.resize(size_t(groups));
    uint64_t edges = 0;
    for (int g = 0; g < groups; ++g)
    {
        int start = -1;
        for (size_t r = 0; r < records.size(); ++r)
            if (records[r].group == g && (start < 0 || records[r].top.x < records[size_t(start)].top.x))
                start = int(r);
        std::vector<uint32_t>& outline = outlines[size_t(g)];
        const uint32_t first = records[size_t(start)].vertex;
        uint32_t at = first, previous = UINT32_MAX;
        D3DXVECTOR3 incoming(-1, 0, 0);
        outline.push_back(at);
        while (outline.size() <= uint64_t(V) + 1)
        {
            double best = 1e30;
            int winner = -1;
            uint32_t winnerVertex = 0;
            D3DXVECTOR3 winnerDirection(0, 0, 0);
            for (int r : byVertex[at])
            {
                const TopRecord& here = records[size_t(r)];
                if (here.group != g || here.neighbours.size() <= 1) continue;
                for (uint32_t n : here.neighbours)
                {
                    if (n == previous) continue;
                    for (int c : byVertex[n])
                    {
                        const TopRecord& there = records[size_t(c)];
                        if (there.group != g) continue;
                        const D3DXVECTOR3 delta = there.top - here.top;
                        if (D3DXVec3LengthSq(&delta) == 0.0f) continue;
                        D3DXVECTOR3 d;
                        D3DXVec3Normalize(&d, &delta);
                        const double angle = qk_SignedAngleAboutNormal(&incoming, &d, &A);
                        if (angle < best)
                        {
                            best = angle;
                            winner = c;
                            winnerVertex = n;
                            winnerDirection = d;
                        }
                    }
                }
            }
            if (winner < 0) break;
            incoming = -winnerDirection;
            previous = at;
            at = winnerVertex;
            outline.push_back(at);
            ++edges;
            if (at == first) break;
        }
    }
    // f. Storage.
    const std::vector<int>* list = qk_SelectionList(object);
    const uint64_t n = list ? list->size() : 0, S = uint64_t(s.segments);
    const uint64_t t = s.twoSided && !s.deleteTops ? 2 : 1, w = s.twoSided ? 2 : 1;
    const uint64_t wallVertices = s.deleteEdges ? 0 : 6 * edges * S * w;
    const uint64_t wallFaces = s.deleteEdges ? 0 : 2 * edges * S * w;
    vn_StorageReplacement replacement(object);
    if (!replacement.Allocate(V + 3 * n * t + wallVertices, N + n * (t - 1) + wallFaces)) return false;
    vn_Object& out = replacement.New();
    vn_MeshWriter writer(&out);
    CopyOld(object, replacement, writer);
    // g. The lifted faces.
    uint32_t vertex = V, face = N;
    for (int entry : list ? *list : std::vector<int>{})
    {
        if (entry < 0 || uint32_t(entry) >= N) continue;
        const uint32_t f = uint32_t(entry);
        uint32_t c[3];
        D3DXVECTOR3 p[3];
        if (!cornersOf(f, c, p)) continue;
        const D3DXVECTOR3 fn = FaceNormal(p[0], p[1], p[2]);
        D3DXVECTOR3 T[3];
        for (int k = 0; k < 3; ++k)
            T[k] = p[k] + directionAt(c[k], fn) * s.amount;
        const D3DXVECTOR3 topNormal = FaceNormal(T[0], T[1], T[2]);
        const uint32_t t0 = vertex;
        auto place = [&](const D3DXVECTOR3& normal)
        {
            for (int k = 0; k < 3; ++k, ++vertex)
            {
                replacement.CopyVertex(c[k], vertex);
                writer.Position(vertex, T[k]);
                if (corners.normals) writer.Normal(vertex, normal);
                writer.Diffuse(vertex, out.diffuseColour);
                writer.Specular(vertex, out.specularColour);
            }
        };
        place(topNormal);
        if (s.deleteTops)
            writer.Face(f, t0 + 2, t0 + 2, t0 + 2);
        else if (s.flipTops && !s.twoSided)
            writer.Face(f, t0 + 2, t0 + 1, t0);
        else
            writer.Face(f, t0 + 1, t0 + 2, t0);
        if (s.twoSided && !s.deleteTops)
        {
            const uint32_t b0 = vertex;
            place(-topNormal);
            writer.Face(face++, b0 + 1, b0, b0 + 2);
        }
    }
    // h. The walls along the outlines.
    if (!s.deleteEdges)
    {
        StripWriter strips{out, writer, corners.normals, vertex, 3 * face};
        for (int g = 0; g < groups; ++g)
        {
            const std::vector<uint32_t>& outline = outlines[size_t(g)];
            for (size_t i = 0; i + 1 < outline.size(); ++i)
            {
                const int ra = RecordOfGroup(records, byVertex[outline[i]], g);
                const int rb = RecordOfGroup(records, byVertex[outline[i + 1]], g);
                if (ra < 0 || rb < 0) continue;
                strips.Build(records[size_t(ra)].direction, records[size_t(rb)].direction, outline[i],
                             outline[i + 1], s.segments, s.step, s.twoSided, s.flipEdges, nullptr);
            }
        }
    }
    replacement.Commit();
    // i. The lifted faces stay selected, unless they went.
    if (s.deleteTops) object->selection = std::make_unique<std::vector<int>>();
    return true;
}
} // namespace

bool qk_AlterExtrudeSubObjects(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    Settings s;
    s.amount = p.ReadNextFloat();
    s.segments = std::max<int64_t>(p.ReadNextInt(), 1);
    s.direction = p.ReadNextInt();
    if (s.direction < kAlongNormal || s.direction > kFaceNormal) s.direction = kAlongNormal;
    s.average = p.ReadNextBool();
    s.flipEdges = p.ReadNextBool();
    s.flipTops = p.ReadNextBool();
    s.twoSided = p.ReadNextBool();
    s.deleteTops = p.ReadNextBool();
    s.deleteEdges = p.ReadNextBool();
    if (s.amount == 0.0f) return false;
    const int mode = qk_SelectionMode(object);
    if (mode == kNoSelection || mode == VN_SEL_ALL) return false;
    s.step = float(double(s.amount) / double(s.segments));
    s.centre = qk_ToObjectSpace(object, alteration->centre);
    const Corners corners{object, s, object->normalOffset >= 0};
    bool done = false;
    if (mode == VN_SEL_VERTEX)
        done = ExtrudeVertices(object, s, corners);
    else if (mode == VN_SEL_EDGE)
        done = ExtrudeEdges(object, s, corners);
    else if (qk_IsFaceMode(mode))
        done = ExtrudeFaces(object, s, corners);
    if (!done) return false;
    qk_DeleteFacesByArea(object, 0.0f, 0.00001f, 0.0f, 0, true);
    object->ComputeBounds(true);
    return true;
}
