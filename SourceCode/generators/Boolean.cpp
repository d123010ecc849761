// Boolean.cpp - the Boolean: union, intersection, subtraction, fracture or merge of the children's
// meshes, step by step along the chain of children, into the Boolean's own mesh.
//
// Surface method: every face of one operand is split where the other operand's triangles cross
// it, then each piece stays or goes by where its centroid lies in the other operand. A box tree
// per operand keeps both below quadratic: a face meets only the cutter triangles whose boxes
// overlap it (in index order), and the point test walks the same tree. A crossing needs corners
// on both sides of the cutter's plane beyond a tolerance, so a piece lying on a cut is never cut
// again; a face lying in the plane of a cutter triangle is split along that triangle's edges, so
// touching and coplanar faces divide where the other operand's face ends. A piece on the other
// operand's surface is kept or dropped by facing, so coplanar faces neither vanish nor double.
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/Utility.h"
#include "generators/BooleanTree.h"
#include "generators/Generators.h"
#include "scene/MeshEdit.h"
#include "scene/SceneMgr.h"
#include "scene/ScenePlayer.h"

namespace
{
enum vn_BooleanOperation : int
{
    kUnion = 0,
    kIntersection = 1,
    kSubtract = 2,
    kFracture = 3,
    kMerge = 4,
};

constexpr int kTexSets = 8;
// Corners closer than this share of the longer of the two triangles' edges lie on a plane.
constexpr float kSideShare = 0.00001f;
// One input face yields at most kPieceBase + kPiecesPerCrossing x (cutter triangles crossing it)
// pieces: enough for every crossing to cut through the pieces along it, not a run-away split.
constexpr size_t kPieceBase = 8;
constexpr size_t kPiecesPerCrossing = 4;
// Unit normals at least this parallel make a cutter triangle lie in a face's plane.
constexpr float kCoplanarCosine = 0.9999f;
// The attribute written is the material index, at most this.
constexpr uint32_t kMaxBooleanMaterial = 7;

struct WorkFace
{
    uint32_t v[3] = {0, 0, 0};
    uint32_t material = 0;
    uint32_t origin = 0; // the input face it was cut from
    bool deleted = false;
};

struct Operand
{
    vn_Object* object = nullptr;
    std::vector<vn_TrianglePoint> vertices;
    std::vector<WorkFace> faces;
    vn_BooleanTree tree; // the operand's triangles as read, the cutter of the other
};

float LongestEdge(const D3DXVECTOR3* p)
{
    float longest = 0;
    for (int e = 0; e < 3; ++e)
    {
        const D3DXVECTOR3 d = p[(e + 1) % 3] - p[e];
        longest = std::max(longest, vn_boolmath::Length(d));
    }
    return longest;
}

D3DXVECTOR3 UnitNormal(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c)
{
    const D3DXVECTOR3 ab = b - a, ac = c - a;
    D3DXVECTOR3 n;
    n = vn_boolmath::Cross(ab, ac);
    if (vn_boolmath::LengthSq(n) > 0.0f)
        D3DXVec3Normalize(&n, &n);
    else
        n = D3DXVECTOR3(0, 0, 0);
    return n;
}

vn_TrianglePoint LerpVertex(const vn_TrianglePoint& a, const vn_TrianglePoint& b, float s)
{
    vn_TrianglePoint p = a;
    p.position = a.position + (b.position - a.position) * s;
    D3DXVECTOR3 n = a.normal + (b.normal - a.normal) * s;
    if (vn_boolmath::LengthSq(n) > 0.0f) D3DXVec3Normalize(&p.normal, &n);
    for (int set = 0; set < kTexSets; ++set)
        for (int k = 0; k < 2; ++k)
            p.texCoords[set][k] = a.texCoords[set][k] + (b.texCoords[set][k] - a.texCoords[set][k]) * s;
    return p;
}

// Reads an operand's vertices and faces (positions and normals through its animation matrix while
// the scene plays); marks the texture-coordinate sets any vertex uses. False when the operand's
// storage cannot be locked.
bool ReadOperand(vn_Object* o, bool animate, bool fromB, uint32_t stepMaterial, Operand& out,
                 bool used[kTexSets])
{
    out.object = o;
    if (!o->LockVertices()) return false;
    const bool indexed = o->LockIndices();
    const D3DXMATRIX* m = animate && o->animMatrix ? o->animMatrix.get() : nullptr;
    out.vertices.resize(o->vertexCount);
    for (uint32_t i = 0; i < o->vertexCount; ++i)
    {
        vn_TrianglePoint& v = out.vertices[i];
        o->GetVertexPosition(i, &v.position);
        if (!o->GetVertexNormal(i, &v.normal)) v.normal = D3DXVECTOR3(0, 0, 0);
        if (m)
        {
            D3DXVec3TransformCoord(&v.position, &v.position, m);
            D3DXVec3TransformNormal(&v.normal, &v.normal, m);
        }
        for (int set = 0; set < kTexSets; ++set)
        {
            float u = 0, w = 0;
            if (!o->GetVertexTexCoord(set, i, &u, &w)) continue;
            v.texCoords[set][0] = u;
            v.texCoords[set][1] = w;
            if (u != 0.0f || w != 0.0f) used[set] = true;
        }
    }
    const bool attributes = !fromB && o->LockFaceAttributes();
    std::vector<vn_BooleanTriangle> triangles;
    uint32_t skipped = 0;
    if (indexed && (o->mesh || o->softwareMesh))
        for (uint32_t f = 0; f < o->faceCount; ++f)
        {
            WorkFace face;
            if (!o->GetFaceIndices(f, &face.v[0], &face.v[1], &face.v[2]) || face.v[0] >= o->vertexCount ||
                face.v[1] >= o->vertexCount || face.v[2] >= o->vertexCount)
            {
                ++skipped;
                continue;
            }
            face.material = fromB ? stepMaterial : (attributes ? o->GetFaceAttribute(f) : 0u);
            face.origin = uint32_t(out.faces.size());
            out.faces.push_back(face);
            vn_BooleanTriangle t;
            for (int k = 0; k < 3; ++k)
                t.p[k] = out.vertices[face.v[k]].position;
            t.normal = UnitNormal(t.p[0], t.p[1], t.p[2]);
            triangles.push_back(t);
        }
    if (attributes) o->UnlockFaceAttributes();
    if (indexed) o->UnlockIndices(false);
    o->UnlockVertices(false);
    if (skipped)
        vn_LogMessage("Boolean: \"%s\" has %u faces naming no vertex of its mesh; left out", o->Name(),
                      unsigned(skipped));
    out.tree.Build(std::move(triangles));
    return true;
}

// The signed distances of three corners from a plane; which sides they lie on beyond tolerance.
struct Sides
{
    float d[3];
    bool above = false, below = false;
};

Sides SidesOf(const D3DXVECTOR3* p, const D3DXVECTOR3& normal, const D3DXVECTOR3& onPlane, float tolerance)
{
    Sides s;
    for (int k = 0; k < 3; ++k)
    {
        const D3DXVECTOR3 offset = p[k] - onPlane;
        s.d[k] = vn_boolmath::Dot(normal, offset);
        if (s.d[k] > tolerance) s.above = true;
        if (s.d[k] < -tolerance) s.below = true;
    }
    return s;
}

// The segment where a face crossing a plane meets it (its corners' distances s from the plane).
void Chord(const D3DXVECTOR3* p, const Sides& s, float tolerance, D3DXVECTOR3& from, D3DXVECTOR3& to)
{
    int found = 0;
    D3DXVECTOR3 points[3];
    for (int k = 0; k < 3 && found < 3; ++k)
    {
        const int n = (k + 1) % 3;
        if (std::fabs(s.d[k]) <= tolerance)
            points[found++] = p[k];
        else if (std::fabs(s.d[n]) > tolerance && (s.d[k] > 0) != (s.d[n] > 0))
            points[found++] = p[k] + (p[n] - p[k]) * (s.d[k] / (s.d[k] - s.d[n]));
    }
    from = points[0];
    to = found > 1 ? points[1] : points[0];
}

// 2D cross of (b - a) and (c - a) in the plane that drops axis.
float Cross2(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c, int axis)
{
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    return (b[u] - a[u]) * (c[v] - a[v]) - (b[v] - a[v]) * (c[u] - a[u]);
}

// Whether the face's chord on the triangle's plane meets the triangle (seen along the triangle's
// dominant normal axis, edges widened by the tolerance).
bool ChordMeetsTriangle(const D3DXVECTOR3* p, const Sides& s, const vn_BooleanTriangle& t, float tolerance)
{
    D3DXVECTOR3 a, b;
    Chord(p, s, tolerance, a, b);
    const D3DXVECTOR3 n(std::fabs(t.normal.x), std::fabs(t.normal.y), std::fabs(t.normal.z));
    const int axis = n.x >= n.y && n.x >= n.z ? 0 : (n.y >= n.z ? 1 : 2);
    const float orientation = Cross2(t.p[0], t.p[1], t.p[2], axis) > 0 ? 1.0f : -1.0f;
    auto inside = [&](const D3DXVECTOR3& q)
    {
        for (int e = 0; e < 3; ++e)
        {
            const D3DXVECTOR3 edge = t.p[(e + 1) % 3] - t.p[e];
            if (orientation * Cross2(t.p[e], t.p[(e + 1) % 3], q, axis) <
                -tolerance * vn_boolmath::Length(edge))
                return false;
        }
        return true;
    };
    if (inside(a) || inside(b)) return true;
    for (int e = 0; e < 3; ++e)
    {
        const D3DXVECTOR3 &c = t.p[e], &d = t.p[(e + 1) % 3];
        const float d1 = Cross2(c, d, a, axis), d2 = Cross2(c, d, b, axis);
        const float d3 = Cross2(a, b, c, axis), d4 = Cross2(a, b, d, axis);
        if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0))) return true;
    }
    return false;
}

class Cutter
{
public:
    Cutter(Operand& cut, const Operand& by, const char* booleanName)
        : m_cut(cut), m_by(by), m_name(booleanName), m_pieces(cut.faces.size(), 1),
          m_limit(cut.faces.size(), 0), m_limitKnown(cut.faces.size(), 0)
    {
    }

    // Cuts every face, the pieces appended as the pass runs included. True when a face reached
    // its piece limit.
    bool Run()
    {
        if (m_by.tree.Empty()) return false;
        for (size_t i = 0; i < m_cut.faces.size(); ++i)
        {
            if (m_cut.faces[i].deleted) continue;
            CutFace(i);
        }
        return m_capped;
    }

private:
    void Corners(const WorkFace& f, D3DXVECTOR3* p) const
    {
        for (int k = 0; k < 3; ++k)
            p[k] = m_cut.vertices[f.v[k]].position;
    }

    // Whether the cutter triangle crosses the face's plane and the face crosses its plane, or lies
    // in the face's plane; 0 neither, 1 crossing, 2 coplanar.
    int Relation(const D3DXVECTOR3* p, const D3DXVECTOR3& faceNormal, const vn_BooleanTriangle& t) const
    {
        if (vn_boolmath::LengthSq(t.normal) == 0.0f || vn_boolmath::LengthSq(faceNormal) == 0.0f) return 0;
        const float tolerance = kSideShare * std::max(LongestEdge(p), LongestEdge(t.p));
        const Sides mine = SidesOf(p, t.normal, t.p[0], tolerance);
        const Sides theirs = SidesOf(t.p, faceNormal, p[0], tolerance);
        if (mine.above && mine.below && theirs.above && theirs.below) return 1;
        if (!theirs.above && !theirs.below &&
            std::fabs(vn_boolmath::Dot(t.normal, faceNormal)) >= kCoplanarCosine)
            return 2;
        return 0;
    }

    size_t Limit(size_t origin, const D3DXVECTOR3* p, const D3DXVECTOR3& normal,
                 const std::vector<uint32_t>& candidates)
    {
        if (!m_limitKnown[origin])
        {
            size_t crossing = 0;
            for (uint32_t c : candidates)
                if (Relation(p, normal, m_by.tree.Triangle(c)) != 0) ++crossing;
            m_limit[origin] = kPieceBase + kPiecesPerCrossing * crossing;
            m_limitKnown[origin] = 1;
        }
        return m_limit[origin];
    }

    uint32_t AddVertex(const vn_TrianglePoint& v)
    {
        m_cut.vertices.push_back(v);
        return uint32_t(m_cut.vertices.size() - 1);
    }

    // Replaces face i by pieces (corner lists of work vertex indices).
    bool Replace(size_t i, const uint32_t* corners, int count)
    {
        const size_t origin = m_cut.faces[i].origin;
        if (m_pieces[origin] + size_t(count) - 1 > m_limit[origin])
        {
            if (!m_capped)
                vn_LogMessage("Boolean \"%s\": a face of \"%s\" reached %zu pieces; it is cut no further",
                              m_name, m_cut.object->Name(), m_limit[origin]);
            m_capped = true;
            return false;
        }
        m_pieces[origin] += size_t(count) - 1;
        WorkFace face = m_cut.faces[i];
        m_cut.faces[i].deleted = true;
        for (int k = 0; k < count; ++k)
        {
            WorkFace piece = face;
            piece.v[0] = corners[3 * k];
            piece.v[1] = corners[3 * k + 1];
            piece.v[2] = corners[3 * k + 2];
            m_cut.faces.push_back(piece);
        }
        return true;
    }

    // The split of the pair routine: its cut points become work vertices.
    bool SplitByTriangle(size_t i, const vn_BooleanTriangle& t)
    {
        const WorkFace face = m_cut.faces[i];
        vn_TrianglePair pair;
        for (int k = 0; k < 3; ++k)
        {
            pair.a.points[k] = m_cut.vertices[face.v[k]];
            pair.b.points[k].position = t.p[k];
        }
        const int result = vn_Object::IntersectTrianglePair(&pair, true, VN_TP_SPLIT_A);
        if (result == VN_TP_NO_CROSSING || result == VN_TP_NOT_SPLIT || result == VN_TP_NO_CUT_EDGES ||
            (result == VN_TP_SPLIT && pair.a.splitCount <= 0))
        {
            // The cut runs through a corner of the face (three edges meet the plane, or no two
            // distinct cut edges): cut by the plane, through that corner, when the face's chord on
            // the plane meets the triangle.
            D3DXVECTOR3 p[3];
            Corners(face, p);
            const float tolerance = kSideShare * std::max(LongestEdge(p), LongestEdge(t.p));
            const Sides sides = SidesOf(p, t.normal, t.p[0], tolerance);
            if (!ChordMeetsTriangle(p, sides, t, tolerance)) return false;
            return SplitByPlane(i, sides, tolerance);
        }
        if (result != VN_TP_SPLIT) return false;
        uint32_t map[6] = {face.v[0], face.v[1], face.v[2], UINT32_MAX, UINT32_MAX, UINT32_MAX};
        uint32_t corners[9];
        const int count = std::min(pair.a.splitCount, 3);
        const size_t before = m_cut.vertices.size();
        for (int k = 0; k < 3 * count; ++k)
        {
            const int point = pair.a.split[k];
            if (point < 0 || point > 5) return false;
            if (map[point] == UINT32_MAX) map[point] = AddVertex(pair.a.points[point]);
            corners[k] = map[point];
        }
        if (!Replace(i, corners, count))
        {
            m_cut.vertices.resize(before);
            return false;
        }
        return true;
    }

    // Splits face i by the plane through edge e of a cutter triangle in its plane, perpendicular to
    // the face, when that edge runs through the face.
    bool SplitByEdge(size_t i, const D3DXVECTOR3& faceNormal, const vn_BooleanTriangle& t, int e)
    {
        const WorkFace face = m_cut.faces[i];
        D3DXVECTOR3 p[3];
        Corners(face, p);
        const D3DXVECTOR3 a = t.p[e], b = t.p[(e + 1) % 3], along = b - a;
        const float length = vn_boolmath::Length(along);
        if (!(length > 0)) return false;
        D3DXVECTOR3 normal;
        normal = vn_boolmath::Cross(faceNormal, along);
        if (vn_boolmath::LengthSq(normal) == 0.0f) return false;
        D3DXVec3Normalize(&normal, &normal);
        const float tolerance = kSideShare * std::max(LongestEdge(p), length);
        const Sides s = SidesOf(p, normal, a, tolerance);
        if (!(s.above && s.below)) return false;
        // The face's chord on the plane must overlap the edge.
        float lo = 3.4e38f, hi = -3.4e38f;
        for (int k = 0; k < 3; ++k)
        {
            const int n = (k + 1) % 3;
            if ((s.d[k] > 0) == (s.d[n] > 0) && std::fabs(s.d[k]) > tolerance &&
                std::fabs(s.d[n]) > tolerance)
                continue;
            const float denominator = s.d[k] - s.d[n];
            const float f = denominator != 0 ? s.d[k] / denominator : 0.0f;
            const D3DXVECTOR3 x = p[k] + (p[n] - p[k]) * std::clamp(f, 0.0f, 1.0f) - a;
            const float u = vn_boolmath::Dot(x, along) / (length * length);
            lo = std::min(lo, u);
            hi = std::max(hi, u);
        }
        const float slack = tolerance / length;
        if (hi <= slack || lo >= 1 - slack) return false;
        return SplitByPlane(i, s, tolerance);
    }

    // Splits face i by a plane it crosses (the corners' distances s): in three about the lone
    // corner, or in two through a corner on the plane.
    bool SplitByPlane(size_t i, const Sides& s, float tolerance)
    {
        const WorkFace face = m_cut.faces[i];
        int lone = -1, onPlane = -1;
        for (int k = 0; k < 3; ++k)
            if (std::fabs(s.d[k]) <= tolerance) onPlane = k;
        uint32_t corners[9];
        int count = 0;
        const size_t before = m_cut.vertices.size();
        auto cutPoint = [&](int from, int to)
        {
            const float f = s.d[from] / (s.d[from] - s.d[to]);
            return AddVertex(LerpVertex(m_cut.vertices[face.v[from]], m_cut.vertices[face.v[to]], f));
        };
        if (onPlane >= 0)
        {
            const int b1 = (onPlane + 1) % 3, c1 = (onPlane + 2) % 3;
            const uint32_t q = cutPoint(b1, c1);
            const uint32_t list[6] = {face.v[onPlane], face.v[b1], q, face.v[onPlane], q, face.v[c1]};
            std::copy(list, list + 6, corners);
            count = 2;
        }
        else
        {
            for (int k = 0; k < 3; ++k)
                if ((s.d[k] > 0) != (s.d[(k + 1) % 3] > 0) && (s.d[k] > 0) != (s.d[(k + 2) % 3] > 0))
                    lone = k;
            if (lone < 0) return false;
            const int b1 = (lone + 1) % 3, c1 = (lone + 2) % 3;
            const uint32_t pq = cutPoint(lone, b1), qr = cutPoint(c1, lone);
            const uint32_t list[9] = {face.v[lone], pq, qr, pq, face.v[b1], face.v[c1], pq, face.v[c1], qr};
            std::copy(list, list + 9, corners);
            count = 3;
        }
        if (!Replace(i, corners, count))
        {
            m_cut.vertices.resize(before);
            return false;
        }
        return true;
    }

    void CutFace(size_t i)
    {
        D3DXVECTOR3 p[3];
        Corners(m_cut.faces[i], p);
        const D3DXVECTOR3 normal = UnitNormal(p[0], p[1], p[2]);
        if (vn_boolmath::LengthSq(normal) == 0.0f) return;
        D3DXVECTOR3 lo = p[0], hi = p[0];
        for (int k = 1; k < 3; ++k)
        {
            vn_boolmath::MinInto(lo, p[k]);
            vn_boolmath::MaxInto(hi, p[k]);
        }
        const float pad = kSideShare * std::max(LongestEdge(p), m_by.tree.Scale());
        const D3DXVECTOR3 slack(pad, pad, pad);
        m_by.tree.Overlapping(lo - slack, hi + slack, m_candidates);
        const size_t origin = m_cut.faces[i].origin;
        if (m_pieces[origin] >= Limit(origin, p, normal, m_candidates)) return;
        for (uint32_t c : m_candidates)
        {
            const vn_BooleanTriangle& t = m_by.tree.Triangle(c);
            const int relation = Relation(p, normal, t);
            if (relation == 1 && SplitByTriangle(i, t)) return;
            if (relation == 2)
                for (int e = 0; e < 3; ++e)
                    if (SplitByEdge(i, normal, t, e)) return;
            if (m_cut.faces[i].deleted) return;
        }
    }

    Operand& m_cut;
    const Operand& m_by;
    const char* m_name;
    std::vector<size_t> m_pieces, m_limit;
    std::vector<uint8_t> m_limitKnown;
    std::vector<uint32_t> m_candidates;
    bool m_capped = false;
};
} // namespace

bool qk_ClassifyBooleanTriangle(const vn_BooleanTree& other, int operation, bool fromB, const D3DXVECTOR3& p,
                                const D3DXVECTOR3& q, const D3DXVECTOR3& r)
{
    if (operation == kFracture || operation == kMerge) return true;
    const D3DXVECTOR3 c = (p + q + r) * 0.33333334f;
    const D3DXVECTOR3 normal = UnitNormal(p, q, r);
    uint32_t surface = 0;
    const int where = other.Contains(c, normal, &surface);
    if (where == 0)
    {
        const bool sameFacing = vn_boolmath::Dot(normal, other.Triangle(surface).normal) > 0;
        if (operation == kSubtract) return !sameFacing && !fromB;
        return sameFacing && !fromB;
    }
    const bool inside = where == 1;
    switch (operation)
    {
    case kUnion: return !inside;
    case kIntersection: return inside;
    default: return fromB ? inside : !inside;
    }
}

namespace
{
// One step: A (the first operand or the result so far) with B into the Boolean's mesh. False only
// when the result storage cannot be allocated.
bool RunStep(vn_Object* boolean, vn_Object* a, vn_Object* b, int step, int operation, bool materials,
             bool deleteFirst, bool deleteSecond, bool used[kTexSets], bool* empty)
{
    const bool playing = qk_ScenePlayer().PlayState() == VN_PLAY_RUNNING;
    Operand A, B;
    if (!ReadOperand(a, playing && a != boolean, false, 0, A, used) ||
        !ReadOperand(b, playing, true, uint32_t(step + 1), B, used))
    {
        vn_LogMessage("Boolean \"%s\": an operand's mesh cannot be read; step %d skipped", boolean->Name(),
                      step);
        return true;
    }
    if (operation != kMerge)
    {
        Cutter(B, A, boolean->Name()).Run();
        Cutter(A, B, boolean->Name()).Run();
    }
    // Classify, A first.
    std::vector<uint32_t> remap[2];
    uint32_t nextVertex = 0, kept = 0;
    Operand* operands[2] = {&A, &B};
    for (int k = 0; k < 2; ++k)
    {
        Operand& me = *operands[k];
        const Operand& other = *operands[1 - k];
        remap[k].assign(me.vertices.size(), UINT32_MAX);
        for (WorkFace& f : me.faces)
        {
            if (f.deleted) continue;
            if (step == 0 && (k == 0 ? deleteFirst : deleteSecond))
                f.deleted = true;
            else
                f.deleted =
                    !qk_ClassifyBooleanTriangle(other.tree, operation, k == 1, me.vertices[f.v[0]].position,
                                                me.vertices[f.v[1]].position, me.vertices[f.v[2]].position);
            if (f.deleted) continue;
            ++kept;
            for (uint32_t v : f.v)
                remap[k][v] = 0;
        }
    }
    for (int k = 0; k < 2; ++k)
        for (uint32_t& r : remap[k])
            if (r == 0) r = nextVertex++;
    if (materials) boolean->UpdateTexCoordCount();
    *empty = kept == 0;
    if (kept == 0)
    {
        boolean->ReleaseGeometry();
        vn_LogMessage("Boolean \"%s\": step %d leaves no faces", boolean->Name(), step);
        return true;
    }
    if (!qk_AllocateCounted(boolean, nextVertex, kept, "Boolean")) return false;
    boolean->LockVertices();
    boolean->LockIndices();
    const bool attributes = materials && boolean->LockFaceAttributes();
    const bool normals = boolean->normalOffset >= 0;
    uint32_t face = 0;
    for (int k = 0; k < 2; ++k)
    {
        const Operand& me = *operands[k];
        const bool inverted = k == 1 && operation == kSubtract;
        for (size_t i = 0; i < me.vertices.size(); ++i)
        {
            const uint32_t at = remap[k][i];
            if (at == UINT32_MAX) continue;
            const vn_TrianglePoint& v = me.vertices[i];
            boolean->SetVertexPosition(at, &v.position);
            if (normals)
            {
                const D3DXVECTOR3 n = inverted ? -v.normal : v.normal;
                boolean->SetVertexNormal(at, &n);
            }
            for (int set = 0; set < kTexSets; ++set)
                boolean->SetVertexTexCoord(set, at, &v.texCoords[set][0], &v.texCoords[set][1]);
        }
        for (const WorkFace& f : me.faces)
        {
            if (f.deleted) continue;
            const uint32_t i0 = remap[k][f.v[0]], i1 = remap[k][f.v[1]], i2 = remap[k][f.v[2]];
            if (inverted)
                boolean->SetFaceIndices(face, i1, i0, i2);
            else
                boolean->SetFaceIndices(face, i0, i1, i2);
            if (attributes) boolean->SetFaceAttribute(face, std::min(f.material, kMaxBooleanMaterial));
            ++face;
        }
    }
    if (attributes) boolean->UnlockFaceAttributes();
    boolean->UnlockIndices(false);
    boolean->UnlockVertices(false);
    boolean->UpdateRootBounds();
    return true;
}

vn_Material* FirstMaterial(const vn_Object* o)
{
    return o->materials.empty() ? nullptr : o->materials[0];
}
} // namespace

bool qk_BuildBoolean(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    const bool showParts = p.ReadNextBool();
    const int operation = p.ReadNextInt();
    const bool swap = p.ReadNextBool();
    const bool separate = p.ReadNextBool();
    const bool keepMaterials = p.ReadNextBool();
    const bool deleteFirst = p.ReadNextBool();
    const bool deleteSecond = p.ReadNextBool();
    object->SetFlag(VN_OF_CHILDREN_ONLY, showParts);
    object->ReleaseGeometry();
    std::vector<vn_Object*> children;
    for (vn_Object* child : object->children)
        if (child) children.push_back(child);
    if (showParts) return false;
    if (children.empty())
    {
        vn_LogMessage("Boolean \"%s\" has no operands", object->Name());
        return false;
    }
    if (operation < kUnion || operation > kMerge)
    {
        vn_LogMessage("Boolean \"%s\": operation %d is none of the five; nothing built", object->Name(),
                      operation);
        return true;
    }
    if (children.size() == 1)
    {
        object->SetFlag(VN_OF_CHILDREN_ONLY);
        vn_LogMessage("Boolean \"%s\" has one operand: its part is shown", object->Name());
        return true;
    }
    if (swap) std::reverse(children.begin(), children.end());
    const bool materials = separate || keepMaterials;
    if (materials && object->MaterialCount() < children.size())
        object->SetMaterialSlotCount(int(std::min<size_t>(children.size(), VN_MAX_MATERIAL_SLOTS)), false);
    vn_Object* first = children[0];
    if (keepMaterials && FirstMaterial(first)) object->SetMaterial(FirstMaterial(first), 0);
    CSceneMgr* scene = object->scene;
    const bool loading = scene && scene->loading;
    bool used[kTexSets] = {};
    bool haveResult = false;
    for (size_t s = 0; s + 1 < children.size(); ++s)
    {
        vn_Object* b = children[s + 1];
        vn_Object* a = haveResult ? object : first;
        if (keepMaterials && FirstMaterial(b) && s + 1 < VN_MAX_MATERIAL_SLOTS)
            object->SetMaterial(FirstMaterial(b), int(s + 1));
        for (vn_Object* operand : {a, b})
            if (loading && operand != object && !operand->HasStore() && !operand->IsBeingRebuilt())
                operand->RebuildGeometry();
        if (!a->HasStore() || !b->HasStore())
        {
            vn_LogMessage("Boolean \"%s\": \"%s\" has no mesh; step %zu skipped", object->Name(),
                          (!a->HasStore() ? a : b)->Name(), s);
            continue;
        }
        bool empty = false;
        if (!RunStep(object, a, b, int(s), operation, materials, deleteFirst, deleteSecond, used, &empty))
            return false;
        haveResult = true;
    }
    for (size_t w = 0; w < object->uvWraps.size() && w < size_t(kTexSets); ++w)
    {
        vn_UVWrap* wrap = object->uvWraps[w].get();
        if (wrap && wrap->type == VN_UVWRAP_GENERATED && used[w]) wrap->applied = 1;
    }
    return true;
}
