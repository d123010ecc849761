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
// Pushes the selected vertices, edges or faces of a mesh outwards. qk_AlterExtrudeSubObjects reads
// the parameters into one Settings and hands it, with a Corners that refers to the same Settings,
// to the routine for the selection mode. Vertices move in place; edges and faces are written into
// a replacement storage that starts as a copy of the old mesh, gets its walls from StripWriter and
// takes over at Commit. Faces first need a traced outline for each connected group, which
// FaceExtrusion works out in a fixed order of steps. A last pass removes faces with next to no
// area.
constexpr double kSame = 0.00001; // positions and directions that agree this closely are one

enum Direction : int
{
    kAlongNormal = 0,
    kFromCentre = 1,
    kFaceNormal = 2,
};

// Filled once from the parameters, but still written later: the averaging code sets mean and, in
// the vertex and edge modes, switches average off and on again. Corners holds a reference to it,
// so these changes reach Corners::Of at once.
struct Settings
{
    // step is the part of amount that one wall segment covers, so an amount of 3 in 4 segments
    // gives 0.75.
    float amount = 0.0f, step = 0.0f;
    int64_t segments = 1;
    int direction = kAlongNormal;
    bool average = false, flipEdges = false, flipTops = false, twoSided = false, deleteTops = false,
         deleteEdges = false;
    // In object space, like the vertex positions it is compared with.
    D3DXVECTOR3 centre{0, 0, 0};
    D3DXVECTOR3 mean{0, 0, 1}; // the averaged direction D
};

// Reads positions and directions from the object itself, not from a replacement, so while new
// storage is being filled it still gives the old mesh.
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
        // Code that computes the mean has to clear the flag or go round this method, otherwise it
        // would add up the unfinished mean.
        if (s.average) return s.mean;
        if (s.direction == kAlongNormal && normals)
        {
            D3DXVECTOR3 n(0, 0, 0);
            object->GetVertexNormal(v, &n);
            return n;
        }
        // A choice that cannot be met falls through to the direction from the centre: kAlongNormal
        // on a mesh without normals, and kFaceNormal in the vertex and edge modes, which pass
        // null.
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
    // Build reads the foot positions from here, so CopyOld has to run first.
    vn_Object& out;
    vn_MeshWriter& writer;
    bool normals;
    // The next free vertex and index. The caller starts them behind the data already placed, and
    // they run on from wall to wall.
    uint32_t vertex = 0, index = 0;

    // One wall from vertex a to vertex b of the new storage (their positions already written),
    // rings stepped along d1 and d2; with a list, its two top vertices are appended to it.
    void Build(const D3DXVECTOR3& d1, const D3DXVECTOR3& d2, uint32_t a, uint32_t b, int64_t segments,
               float step, bool twoSided, bool flip, std::vector<int>* list)
    {
        D3DXVECTOR3 p1(0, 0, 0), p2(0, 0, 0);
        out.GetVertexPosition(a, &p1);
        out.GetVertexPosition(b, &p2);
        // Stays at the foot while p1 climbs, so the normal below comes from a triangle that spans
        // the wall built so far.
        const D3DXVECTOR3 base = p1;
        // Each side of a two-sided wall needs its own vertices, because the sides carry opposite
        // normals.
        const int copies = twoSided ? 2 : 1;
        // Each copy adds p1 and then p2, an order the index arithmetic below relies on.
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
            // c is one past the newest ring. One-sided, c - 4 and c - 3 are the lower p1 and p2, c
            // - 2 and c - 1 the upper ones. With a first ring at 10 and 11, c is 14 after one
            // segment and the unflipped faces are 11, 10, 13 and 13, 10, 12.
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
                // Neighbouring segments share a ring, so on that ring the later segment's normal
                // replaces the earlier one.
                if (normals)
                    for (uint32_t i = c - 4; i < c; ++i)
                        writer.Normal(i, n);
            }
            else
            {
                // A ring now has four vertices, so the lower one starts at c - 8. The second copy
                // (c - 6, c - 5, c - 2, c - 1) takes n and the first takes -n. flip plays no part,
                // since both sides exist.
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
            // The newest pair is the top edge of the wall, p2 first; in a two-sided wall it
            // belongs to the second copy.
            list->push_back(int(vertex - 1));
            list->push_back(int(vertex - 2));
        }
    }
};

// Copies the old vertices, indices and face attributes into the new storage.
void CopyOld(vn_Object* object, vn_StorageReplacement& replacement, vn_MeshWriter& writer)
{
    vn_Object& out = replacement.New();
    // Old vertices and faces keep their numbers, so Lift and the wall strips can address the new
    // storage by the old indices.
    for (uint32_t v = 0; v < object->vertexCount; ++v)
        replacement.CopyVertex(v, v);
    for (uint32_t n = 0; n < object->indexCount; ++n)
    {
        uint32_t i = 0;
        if (object->ReadIndex(n, &i)) writer.Index(n, i);
    }
    // The attributes are unlocked only if they were locked here, so a caller that already held the
    // lock keeps it.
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
        // With the flag off, Of gives each vertex its own direction to add up.
        s.average = false;
        for (uint32_t v : selected)
            sum += corners.Of(v, nullptr);
        s.average = true;
        // The mean is not normalised: (1, 0, 0) and (0, 1, 0) give (0.5, 0.5, 0), which moves the
        // vertices by about 0.71 of the amount, and opposite directions cancel to no movement.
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
    // The list holds two vertex numbers per edge, so E is twice the number of edges. One edge with
    // 3 segments has E = 2 and takes (3 + 1) * 2 = 8 vertices and 3 * 2 = 6 faces, doubled when
    // two-sided.
    const uint64_t E = list ? list->size() : 0, S = uint64_t(s.segments), sides = s.twoSided ? 2 : 1;
    if (!object->LockVertices() || !object->LockIndices()) return false;
    const uint32_t V = object->vertexCount;
    auto inRange = [V](int v) { return v >= 0 && uint32_t(v) < V; };
    if (s.average && list)
    {
        D3DXVECTOR3 sum(0, 0, 0);
        uint32_t count = 0;
        s.average = false;
        // A vertex listed for two edges counts twice in the mean.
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
    // Testing i + 1 keeps an odd last entry from being read as half an edge.
    for (size_t i = 0; list && i + 1 < list->size(); i += 2)
    {
        const int a = (*list)[i], b = (*list)[i + 1];
        if (!inRange(a) || !inRange(b)) continue;
        const D3DXVECTOR3 d1 = corners.Of(uint32_t(a), nullptr), d2 = corners.Of(uint32_t(b), nullptr);
        strips.Build(d1, d2, uint32_t(a), uint32_t(b), s.segments, s.step, s.twoSided, s.flipEdges,
                     tops.get());
    }
    replacement.Commit();
    // The tops are numbered in the new storage, so they can become the selection only after
    // Commit. The new top edges are then what a following alteration finds selected.
    object->SetOwnSelection(std::move(tops));
    return true;
}

// ---- Face modes

struct TopRecord
{
    std::vector<uint32_t> neighbours; // vertices sharing a selected face with this corner, once each
    // An old vertex that has this top; when several share it, the last one met stays.
    uint32_t vertex = 0;
    // The lifted position while records are being matched, its projection on the outline plane
    // after ProjectTops.
    D3DXVECTOR3 top{0, 0, 0};
    D3DXVECTOR3 direction{0, 0, 0};
    // -1 until MarkConnectedGroup assigns one.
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
        // A record can be stacked several times before its turn. The group test drops the repeats,
        // which also ends the loop when neighbour lists lead back to each other.
        if (record.group >= 0 || (markedOnly && !record.marked)) continue;
        record.group = group;
        // The records of a vertex are pushed back to front, so they are popped in list order.
        for (uint32_t n : record.neighbours)
            if (n < byVertex.size())
                for (auto it = byVertex[n].rbegin(); it != byVertex[n].rend(); ++it)
                    pending.push_back(*it);
    }
}

// A vertex can have several records with different directions, so its number alone does not say
// which one a wall should follow; the group decides.
int RecordOfGroup(const std::vector<TopRecord>& records, const std::vector<int>& list, int group)
{
    for (int r : list)
        if (records[size_t(r)].group == group) return r;
    return -1;
}

// The face modes' steps over one object: the averaged direction, a record per distinct lifted
// corner, the connected groups, the tops projected on the outline plane, each group's outline,
// then the new storage with the lifted faces and the walls.
class FaceExtrusion
{
public:
    FaceExtrusion(vn_Object* object, Settings& s, const Corners& corners)
        : m_object(object), m_s(s), m_corners(corners), m_V(object->vertexCount), m_N(object->faceCount),
          m_faces(qk_SelectedFaces(object)), m_byVertex(m_V)
    {
    }

    // Each step uses what earlier ones left in the members: records may need the mean, groups need
    // the neighbour lists, tracing needs the groups and the projected tops, and Write sizes the
    // storage from the number of traced edges.
    bool Run()
    {
        AverageDirection();
        MakeRecords();
        FormGroups();
        ProjectTops();
        uint64_t edges = 0;
        m_outlines.resize(size_t(m_groups));
        for (int g = 0; g < m_groups; ++g)
            edges += TraceOutline(g, m_outlines[size_t(g)]);
        return Write(edges);
    }

private:
    // False for a face whose indices cannot be read or lie past the vertices. Callers skip such a
    // face, so corners that get through can index m_byVertex directly.
    bool CornersOf(uint32_t f, uint32_t c[3], D3DXVECTOR3 p[3]) const
    {
        if (!m_object->GetFaceIndices(f, &c[0], &c[1], &c[2]) || c[0] >= m_V || c[1] >= m_V || c[2] >= m_V)
            return false;
        for (int k = 0; k < 3; ++k)
            p[k] = m_corners.Position(c[k]);
        return true;
    }
    D3DXVECTOR3 DirectionAt(uint32_t v, const D3DXVECTOR3& faceNormal) const
    {
        return m_corners.Of(v, &faceNormal);
    }

    // The averaged direction, whatever "Average Direction" says; directions that cancel leave the
    // default.
    void AverageDirection()
    {
        D3DXVECTOR3 sum(0, 0, 0);
        for (uint32_t f : m_faces)
        {
            uint32_t c[3];
            D3DXVECTOR3 p[3];
            if (!CornersOf(f, c, p)) continue;
            // Reads the sources directly, because Of would return the mean itself when averaging
            // is on. The result is needed even when averaging is off, as ProjectTops uses it for
            // the plane. In the two cases that add corners, a vertex counts once for each selected
            // face that uses it.
            if (m_s.direction == kAlongNormal && m_corners.normals)
                for (uint32_t v : c)
                {
                    D3DXVECTOR3 n(0, 0, 0);
                    m_object->GetVertexNormal(v, &n);
                    sum += n;
                }
            else if (m_s.direction == kFaceNormal)
                sum += FaceNormal(p[0], p[1], p[2]);
            else
                for (const D3DXVECTOR3& q : p)
                    sum += m_corners.FromCentre(q);
        }
        // Unlike in the vertex and edge modes the mean gets unit length here, so averaged faces
        // move by the full amount.
        if (D3DXVec3LengthSq(&sum) > 0.0f) D3DXVec3Normalize(&m_s.mean, &sum);
    }

    // One record per distinct top of a selected face's corner, with the corner's neighbours on
    // the selected faces; byVertex lists each old vertex's records.
    void MakeRecords()
    {
        vn_PointIndex index(kSame);
        for (uint32_t f : m_faces)
        {
            uint32_t c[3];
            D3DXVECTOR3 p[3];
            if (!CornersOf(f, c, p)) continue;
            const D3DXVECTOR3 fn = FaceNormal(p[0], p[1], p[2]);
            for (int k = 0; k < 3; ++k)
            {
                // Records are matched by lifted position, not by vertex number. Split vertices
                // with the same position and direction share a record, while one vertex on two
                // faces with normals (0, 0, 1) and (1, 0, 0), moved by face normal, gets two.
                const D3DXVECTOR3 d = DirectionAt(c[k], fn), top = p[k] + d * m_s.amount;
                int r = index.First(top, [&](int id)
                                    { return qk_Vec3NearlyEqual(&m_records[size_t(id)].top, &top, kSame); });
                if (r < 0)
                {
                    r = int(m_records.size());
                    m_records.emplace_back();
                    m_records.back().top = top;
                    index.Add(top, r);
                }
                // Taken after the append, because a growing vector can move its records.
                TopRecord& record = m_records[size_t(r)];
                record.vertex = c[k];
                record.direction = d;
                // The other two corners of the triangle: for k = 2 they are 0 and 1.
                for (int j = 1; j <= 2; ++j)
                {
                    const uint32_t other = c[(k + j) % 3];
                    if (std::find(record.neighbours.begin(), record.neighbours.end(), other) ==
                        record.neighbours.end())
                        record.neighbours.push_back(other);
                }
                std::vector<int>& mine = m_byVertex[c[k]];
                if (std::find(mine.begin(), mine.end(), r) == mine.end()) mine.push_back(r);
            }
        }
    }

    // Connected records form a group; by face normal, only those of one direction.
    void FormGroups()
    {
        // Averaging gives every record the same direction, so there is nothing to split by then.
        const bool byDirection = !m_s.average && m_s.direction == kFaceNormal;
        for (size_t next = 0;;)
        {
            // next only moves forward, since a group once given is not taken back.
            while (next < m_records.size() && m_records[next].group >= 0)
                ++next;
            if (next == m_records.size()) break;
            // Marks are set afresh for each starting record and leave out records that have a
            // group. Two faces with normals (0, 0, 1) and (1, 0, 0) that share an edge thus become
            // two groups with an outline each.
            if (byDirection)
                for (TopRecord& r : m_records)
                    r.marked =
                        r.group < 0 && qk_Vec3NearlyEqual(&r.direction, &m_records[next].direction, kSame);
            MarkConnectedGroup(m_records, m_byVertex, int(next), m_groups++, byDirection);
        }
    }

    // The outline plane (normal A, the averaged direction turned off the x axis) and the tops
    // projected on it: p - ((p - c) . A) A / (A . A).
    void ProjectTops()
    {
        const D3DXVECTOR3 D = m_s.mean;
        m_A = D;
        const D3DXVECTOR3 plusX(1, 0, 0), minusX(-1, 0, 0);
        // TraceOutline starts at the smallest x with (-1, 0, 0) as its first reference. In a plane
        // square to the x axis the tops would all have the same x and that reference would have no
        // direction within the plane, so the normal is tilted towards y.
        if (qk_Vec3NearlyEqual(&D, &plusX, kSame)) m_A = D3DXVECTOR3(0.9f, 0.1f, 0.0f);
        if (qk_Vec3NearlyEqual(&D, &minusX, kSame)) m_A = D3DXVECTOR3(-0.9f, 0.1f, 0.0f);
        // The tilted normal is not of unit length (0.81 + 0.01 = 0.82), hence the division below.
        // With A = (0, 0, 1) and the centre at the origin, a top at (2, 3, 5) lands on (2, 3, 0).
        const float aa = D3DXVec3Dot(&m_A, &m_A);
        for (TopRecord& r : m_records)
        {
            const D3DXVECTOR3 rel = r.top - m_s.centre;
            // This overwrites the lifted position, which is why Lift works out its own tops again.
            r.top -= m_A * (D3DXVec3Dot(&rel, &m_A) / aa);
        }
    }

    // Group g's outline from its leftmost top, each step turning least about A from the way in;
    // the edges it walked.
    uint64_t TraceOutline(int g, std::vector<uint32_t>& outline) const
    {
        int start = -1;
        for (size_t r = 0; r < m_records.size(); ++r)
            if (m_records[r].group == g && (start < 0 || m_records[r].top.x < m_records[size_t(start)].top.x))
                start = int(r);
        const uint32_t first = m_records[size_t(start)].vertex;
        uint32_t at = first, previous = UINT32_MAX;
        // Points away from the group, whose tops all have the same x as the start or a larger one.
        D3DXVECTOR3 incoming(-1, 0, 0);
        outline.push_back(at);
        uint64_t edges = 0;
        // A closed walk ends with first repeated, so a single triangle gives 4 entries and 3
        // edges. The size limit stops a walk that never gets back to first: with 4 vertices it
        // takes at most 5 steps.
        while (outline.size() <= uint64_t(m_V) + 1)
        {
            double best = 1e30;
            int winner = -1;
            uint32_t winnerVertex = 0;
            D3DXVECTOR3 winnerDirection(0, 0, 0);
            for (int r : m_byVertex[at])
            {
                const TopRecord& here = m_records[size_t(r)];
                if (here.group != g || here.neighbours.size() <= 1) continue;
                for (uint32_t n : here.neighbours)
                {
                    // Stepping straight back to the vertex just left is not a choice.
                    if (n == previous) continue;
                    for (int c : m_byVertex[n])
                    {
                        const TopRecord& there = m_records[size_t(c)];
                        if (there.group != g) continue;
                        const D3DXVECTOR3 delta = there.top - here.top;
                        // Two tops can project to the same point, and a step between them has no
                        // direction to measure.
                        if (D3DXVec3LengthSq(&delta) == 0.0f) continue;
                        D3DXVECTOR3 d;
                        D3DXVec3Normalize(&d, &delta);
                        const double angle = qk_SignedAngleAboutNormal(&incoming, &d, &m_A);
                        // Strictly less, so among equal angles the first one found wins.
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
            // A dead end: the edges walked so far still count and get walls.
            if (winner < 0) break;
            // Reversed, so the next angles are measured from the edge leading back to the vertex
            // just left.
            incoming = -winnerDirection;
            previous = at;
            at = winnerVertex;
            outline.push_back(at);
            ++edges;
            if (at == first) break;
        }
        return edges;
    }

    // The new storage: the old mesh, each listed face lifted in its own place (and its back
    // copy after the old faces), then the walls along the outlines.
    bool Write(uint64_t edges)
    {
        const Settings& s = m_s;
        const std::vector<int>* list = qk_SelectionList(m_object);
        const uint64_t n = list ? list->size() : 0, S = uint64_t(s.segments);
        // A lifted face reuses its old slot, so only a back copy adds a face (t - 1), and deleted
        // tops get no back copy.
        const uint64_t t = s.twoSided && !s.deleteTops ? 2 : 1, w = s.twoSided ? 2 : 1;
        // An upper bound: a strip writes 2 * (S + 1) vertices per side, which 6 * S covers, as 4
        // of 6 for one segment.
        const uint64_t wallVertices = s.deleteEdges ? 0 : 6 * edges * S * w;
        const uint64_t wallFaces = s.deleteEdges ? 0 : 2 * edges * S * w;
        vn_StorageReplacement replacement(m_object);
        if (!replacement.Allocate(m_V + 3 * n * t + wallVertices, m_N + n * (t - 1) + wallFaces))
            return false;
        vn_Object& out = replacement.New();
        vn_MeshWriter writer(&out);
        CopyOld(m_object, replacement, writer);
        // Lift advances both by reference and Walls starts where they end, so the faces have to be
        // lifted before the walls are built.
        uint32_t vertex = m_V, face = m_N;
        for (int entry : list ? *list : std::vector<int>{})
            if (entry >= 0 && uint32_t(entry) < m_N) Lift(uint32_t(entry), replacement, writer, vertex, face);
        if (!s.deleteEdges) Walls(out, writer, vertex, face);
        replacement.Commit();
        // The lifted faces stay selected, unless they went.
        if (s.deleteTops) m_object->SetOwnSelection(std::make_unique<std::vector<int>>());
        return true;
    }

    // Face f lifted: its three tops written as new vertices in its place (deleted, flipped or as
    // it was), with a back copy when two-sided.
    void Lift(uint32_t f, vn_StorageReplacement& replacement, vn_MeshWriter& writer, uint32_t& vertex,
              uint32_t& face)
    {
        const Settings& s = m_s;
        vn_Object& out = replacement.New();
        uint32_t c[3];
        D3DXVECTOR3 p[3];
        if (!CornersOf(f, c, p)) return;
        const D3DXVECTOR3 fn = FaceNormal(p[0], p[1], p[2]);
        D3DXVECTOR3 T[3];
        for (int k = 0; k < 3; ++k)
            T[k] = p[k] + DirectionAt(c[k], fn) * s.amount;
        // Taken from the lifted corners, because corners that move in different directions can
        // tilt the face.
        const D3DXVECTOR3 topNormal = FaceNormal(T[0], T[1], T[2]);
        const uint32_t t0 = vertex;
        auto place = [&](const D3DXVECTOR3& normal)
        {
            for (int k = 0; k < 3; ++k, ++vertex)
            {
                // The copy comes first because it brings over the old vertex's data; the writes
                // after it replace what differs.
                replacement.CopyVertex(c[k], vertex);
                writer.Position(vertex, T[k]);
                if (m_corners.normals) writer.Normal(vertex, normal);
                writer.Diffuse(vertex, out.diffuseColour);
                writer.Specular(vertex, out.specularColour);
            }
        };
        place(topNormal);
        // Three equal indices make a face without area, which keeps the other face numbers steady
        // and is left to the area pass in qk_AlterExtrudeSubObjects. Otherwise 1, 2, 0 is the old
        // winding rotated and 2, 1, 0 its reverse.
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
            // The order 1, 0, 2 winds against the front copy, matching the negated normal.
            writer.Face(face++, b0 + 1, b0, b0 + 2);
        }
    }

    // A wall strip along every edge of every outline, from vertex and face on.
    void Walls(vn_Object& out, vn_MeshWriter& writer, uint32_t vertex, uint32_t face) const
    {
        // A face takes three indices, so the index counter starts at 3 * face.
        StripWriter strips{out, writer, m_corners.normals, vertex, 3 * face};
        for (int g = 0; g < m_groups; ++g)
        {
            const std::vector<uint32_t>& outline = m_outlines[size_t(g)];
            for (size_t i = 0; i + 1 < outline.size(); ++i)
            {
                const int ra = RecordOfGroup(m_records, m_byVertex[outline[i]], g);
                const int rb = RecordOfGroup(m_records, m_byVertex[outline[i + 1]], g);
                if (ra < 0 || rb < 0) continue;
                strips.Build(m_records[size_t(ra)].direction, m_records[size_t(rb)].direction, outline[i],
                             outline[i + 1], m_s.segments, m_s.step, m_s.twoSided, m_s.flipEdges, nullptr);
            }
        }
    }

    vn_Object* m_object;
    Settings& m_s;
    const Corners& m_corners;
    // Declared ahead of m_byVertex, which the constructor sizes by m_V; members are initialised in
    // the order of declaration.
    const uint32_t m_V, m_N;
    const std::vector<uint32_t> m_faces;
    std::vector<TopRecord> m_records;
    std::vector<std::vector<int>> m_byVertex;
    int m_groups = 0;
    D3DXVECTOR3 m_A{0, 0, 1};
    std::vector<std::vector<uint32_t>> m_outlines;
};

bool ExtrudeFaces(vn_Object* object, Settings& s, const Corners& corners)
{
    if (!object->LockVertices() || !object->LockIndices()) return false;
    return FaceExtrusion(object, s, corners).Run();
}
} // namespace

bool qk_AlterExtrudeSubObjects(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    // Each call takes the next value, so the order of these reads is part of the parameter layout.
    if (!p.ReadNextBool()) return false;
    Settings s;
    s.amount = p.ReadNextFloat();
    // At least one segment, which keeps the division for step defined.
    s.segments = std::max<int64_t>(p.ReadNextInt(), 1);
    s.direction = p.ReadNextInt();
    if (s.direction < kAlongNormal || s.direction > kFaceNormal) s.direction = kAlongNormal;
    s.average = p.ReadNextBool();
    s.flipEdges = p.ReadNextBool();
    s.flipTops = p.ReadNextBool();
    s.twoSided = p.ReadNextBool();
    s.deleteTops = p.ReadNextBool();
    s.deleteEdges = p.ReadNextBool();
    // This test and the mode test come before anything is locked or written here, so nothing has
    // been extruded when they return false.
    if (s.amount == 0.0f) return false;
    const int mode = qk_SelectionMode(object);
    if (mode == kNoSelection || mode == VN_SEL_ALL) return false;
    s.step = float(double(s.amount) / double(s.segments));
    s.centre = qk_ToObjectSpace(object, alteration->centre);
    // Keeps a reference to s, so s has to outlive it. A negative normalOffset is taken to mean a
    // mesh without normals.
    const Corners corners{object, s, object->normalOffset >= 0};
    bool done = false;
    if (mode == VN_SEL_VERTEX)
        done = ExtrudeVertices(object, s, corners);
    else if (mode == VN_SEL_EDGE)
        done = ExtrudeEdges(object, s, corners);
    else if (qk_IsFaceMode(mode))
        done = ExtrudeFaces(object, s, corners);
    if (!done) return false;
    // Clears out faces left without area, among them the tops collapsed in Lift, before the bounds
    // are computed from what remains.
    qk_DeleteFacesByArea(object, 0.0f, 0.00001f, 0.0f, 0, true);
    object->ComputeBounds(true);
    return true;
}
