// Stairway.cpp - the Stairway: a straight flight of open slabs or a closed case, with posts and
// handrails; and the two writers the stair and arch generators share (face-local layer
// coordinates, quads of two triangles).
#include <algorithm>
#include <cmath>

#include "alterations/MeshHelpers.h"
#include "generators/Generators.h"
#include "generators/Stairs.h"

// Bridge from a face's own 0..1 coordinates to the object's texture layers. With no layers it
// returns at once, so callers may call it for each vertex without a check. When filterByMaterial
// is set, materialIndex goes along so the wraps can be matched to the face's material slot.
void qk_ApplyUVWrapsToLocalUV(vn_Object* object, float u, float v, uint32_t vertex, int mode,
                              const vn_LayerMatrices& layers, bool filterByMaterial, int materialIndex)
{
    if (!layers.Any()) return;
    // Mode 1 takes a layer's second tile pair (W, X); mode 0 its first (U, V).
    if (mode == 1)
        object->ApplyUVWrapsToPoint(int(vertex), u, v, layers.matrices, layers.rotations, filterByMaterial,
                                    materialIndex);
    else
        object->ApplyUVWrapsToVertex(int(vertex), 0, 1, u, v, layers.matrices, layers.rotations, 0.0f, 0.0f,
                                     filterByMaterial, materialIndex);
}

// Splits the quad of four consecutive vertices along the diagonal from its first to its third
// vertex. With firstVertex 4 the indices are 4,5,6 and 4,6,7; windingFlag 1 gives 4,6,5 and 4,7,6,
// the same triangles facing the other way. indexPosition counts indices, not faces, and must be a
// multiple of 3 for the face numbers to come out right.
void qk_SetQuadFaces(vn_Object* object, uint32_t indexPosition, uint32_t firstVertex, int windingFlag,
                     uint32_t materialIndex)
{
    const uint32_t a = firstVertex;
    const uint32_t order[6] = {a, windingFlag == 1 ? a + 2 : a + 1, windingFlag == 1 ? a + 1 : a + 2,
                               a, windingFlag == 1 ? a + 3 : a + 2, windingFlag == 1 ? a + 2 : a + 3};
    for (uint32_t k = 0; k < 6; ++k)
        object->SetIndex(indexPosition + k, order[k]);
    // Material slots are written only while the attribute buffer is locked, and a face number past
    // faceCount is skipped.
    if (object->attributesLocked)
        for (uint32_t face : {indexPosition / 3, indexPosition / 3 + 1})
            if (face < object->faceCount) object->SetFaceAttribute(face, materialIndex);
}

// One-triangle counterpart of qk_SetQuadFaces: reversed swaps the last two corners, which turns
// the facing without touching the vertices.
void qk_SetTriangleFace(vn_Object* object, uint32_t indexPosition, uint32_t firstVertex, bool reversed,
                        uint32_t materialIndex)
{
    const uint32_t a = firstVertex;
    object->SetIndex(indexPosition, a);
    object->SetIndex(indexPosition + 1, reversed ? a + 2 : a + 1);
    object->SetIndex(indexPosition + 2, reversed ? a + 1 : a + 2);
    if (object->attributesLocked && indexPosition / 3 < object->faceCount)
        object->SetFaceAttribute(indexPosition / 3, materialIndex);
}

// Whether normals are written is decided once here, from normalOffset, so the object's vertex
// layout has to be settled before the writer is made.
vn_PieceWriter::vn_PieceWriter(vn_Object* object, const vn_LayerMatrices& layers, bool separate)
    : m_object(object), m_layers(layers), m_separate(separate), m_normals(object->normalOffset >= 0)
{
}

// Appends one vertex at the running cursor. Quad and Triangle count back from that cursor, so
// vertices must be written before the face that uses them.
void vn_PieceWriter::Vertex(const D3DXVECTOR3& position, float u, float v, const D3DXVECTOR3& normal)
{
    m_object->SetVertexPosition(m_vertex, &position);
    if (m_normals) m_object->SetVertexNormal(m_vertex, &normal);
    // Without separate materials the slot passed is 0 and filtering is off, so the slot last
    // chosen by Material has no effect.
    qk_ApplyUVWrapsToLocalUV(m_object, u, v, m_vertex, m_mode, m_layers, m_separate,
                             m_separate ? int(m_material) : 0);
    ++m_vertex;
}

// Joins the four vertices written last, so exactly those four Vertex calls must come directly
// before it. Two triangles take six indices.
void vn_PieceWriter::Quad(int windingFlag)
{
    qk_SetQuadFaces(m_object, m_index, m_vertex - 4, windingFlag, m_separate ? m_material : 0);
    m_index += 6;
}

void vn_PieceWriter::Triangle(bool reversed)
{
    qk_SetTriangleFace(m_object, m_index, m_vertex - 3, reversed, m_separate ? m_material : 0);
    m_index += 3;
}

// Takes absolute vertex numbers rather than the last ones written, so it can join vertices from
// earlier pieces. Only the index cursor moves.
void vn_PieceWriter::Face(uint32_t a, uint32_t b, uint32_t c)
{
    const uint32_t material = m_separate ? m_material : 0;
    m_object->SetIndex(m_index, a);
    m_object->SetIndex(m_index + 1, b);
    m_object->SetIndex(m_index + 2, c);
    if (m_object->attributesLocked && m_index / 3 < m_object->faceCount)
        m_object->SetFaceAttribute(m_index / 3, material);
    m_index += 3;
}

// Joins the last two rings of five vertices. The index cursor advances by what was really written,
// so it stays put when fewer than ten vertices exist.
void vn_PieceWriter::RingBands(int windingFlag, bool allBands)
{
    m_index += uint32_t(
        qk_SetRingBandFaces(m_object, m_index, m_vertex, windingFlag, allBands, m_separate ? m_material : 0));
}

// Joins two successive rings of five vertices, P the earlier and Q the later, ending at vertexEnd.
// Returns the number of indices written: 24 for all four bands, 12 for two, 0 when there are not
// yet two rings.
int qk_SetRingBandFaces(vn_Object* object, uint32_t indexPosition, uint32_t vertexEnd, int windingFlag,
                        bool allBands, uint32_t materialIndex)
{
    if (vertexEnd < 10) return 0;
    const uint32_t P = vertexEnd - 10, Q = vertexEnd - 5;
    // Two triangles to a band between neighbouring ring points. The order matters: the first four
    // rows are the bands 3-4 and 1-2, which are the ones kept when allBands is false; the bands
    // 0-1 and 2-3 follow. With vertexEnd 10, P is 0 and Q is 5, so the first triangle is 9,4,8.
    const uint32_t bands[8][3] = {{Q + 4, P + 4, Q + 3}, {P + 4, P + 3, Q + 3}, {Q + 2, P + 2, Q + 1},
                                  {P + 2, P + 1, Q + 1}, {P + 1, P + 0, Q + 1}, {P + 0, Q + 0, Q + 1},
                                  {P + 3, P + 2, Q + 3}, {P + 2, Q + 2, Q + 3}};
    const int count = allBands ? 8 : 4;
    for (int t = 0; t < count; ++t)
    {
        const uint32_t n = indexPosition + uint32_t(3 * t);
        object->SetIndex(n, bands[t][0]);
        object->SetIndex(n + 1, windingFlag == 1 ? bands[t][2] : bands[t][1]);
        object->SetIndex(n + 2, windingFlag == 1 ? bands[t][1] : bands[t][2]);
        if (object->attributesLocked && n / 3 < object->faceCount)
            object->SetFaceAttribute(n / 3, materialIndex);
    }
    return 3 * count;
}

// Gives the four corners of a rectangle normals that lean toward its longer faces: x is weighted
// by thickness and y by width. Width 3 and thickness 4 have a diagonal of 5, so the first corner
// gets (-0.8, -0.6). Only x and y are set; z stays as the caller left it.
void qk_ComputeCornerNormals(float width, float thickness, D3DXVECTOR3 out[4])
{
    float a = std::fabs(thickness), b = std::fabs(width);
    const float length = std::sqrt(a * a + b * b);
    // A zero or non-finite diagonal cannot be divided by, so the corners fall back to 45 degrees.
    if (length > 0 && std::isfinite(length))
    {
        a /= length;
        b /= length;
    }
    else
        a = b = 0.70710677f;
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k)
    {
        out[k].x = signs[k][0] * a;
        out[k].y = signs[k][1] * b;
    }
}

namespace
{
// Material slot numbers; they count only when the separate switch is on, which gives the object
// four slots.
enum : uint32_t
{
    kMatSides = 0,
    kMatTreads = 1,
    kMatPosts = 2,
    kMatRails = 3,
};

// The parameters of a straight flight as read, its sizes, and the pieces it has.
struct Stair
{
    float width = 0, length = 0, height = 0;
    int N = 1;
    float stepThickness = 0, postWidth = 0, postLength = 0, postIndent = 0, railHeight = 0, railWidth = 0;
    float railThick = 0;
    bool cased = false, steps = false, bottomOfSteps = false, leftPosts = false, rightPosts = false;
    bool leftRail = false, rightRail = false, leftCase = false, rightCase = false, backCase = false;
    bool bottomCase = false, eachStep = false, separate = false;
    // The sizes: the mirror sign, the origin, the flight's width and height, a step's rise and
    // run, the posts' and rails' sizes, the underside's normal, the outward normals.
    float s = 1, x0 = 0, y0 = 0, z0 = 0, Wx = 0, H = 0, r = 0, d = 0, yE = 0, t = 0, pw = 0, pl = 0;
    // pi is the post indent, not the constant; m is the distance from the left post to the right
    // one; hn and hf are the post heights at its near and far edge; step is one step's share of
    // the 0..1 texture range.
    float pi = 0, m = 0, hr = 0, wr = 0, tr = 0, hn = 0, hf = 0, q = 1, eps = 0, step = 1;
    D3DXVECTOR3 ns{0, 0, -1}, xNeg{-1, 0, 0}, xPos{1, 0, 0}, yNeg{0, -1, 0}, yPos{0, 1, 0};
};

const D3DXVECTOR3 kUp(0, 0, 1), kDown(0, 0, -1);

// Each read takes the next parameter in the list, so the order of these lines must match the
// parameter order. Factors of 0.01 turn percentages into fractions.
void ReadParameters(vn_ParamList& p, Stair& st)
{
    st.width = p.ReadNextFloat();
    st.length = p.ReadNextFloat();
    st.height = p.ReadNextFloat();
    // At least one step, because Measure divides by N.
    st.N = std::max(p.ReadNextInt(), 1);
    st.stepThickness = p.ReadNextFloat() * 0.01f;
    st.postWidth = p.ReadNextFloat() * 0.01f;
    st.postLength = p.ReadNextFloat() * 0.01f;
    st.postIndent = p.ReadNextFloat() * 0.01f;
    st.railHeight = p.ReadNextFloat() * 0.01f;
    st.railWidth = p.ReadNextFloat() * 0.01f;
    st.railThick = p.ReadNextFloat() * 0.01f;
    st.cased = p.ReadNextBool();
    st.steps = p.ReadNextBool();
    st.bottomOfSteps = p.ReadNextBool();
    st.leftPosts = p.ReadNextBool();
    st.rightPosts = p.ReadNextBool();
    st.leftRail = p.ReadNextBool();
    st.rightRail = p.ReadNextBool();
    st.leftCase = p.ReadNextBool();
    st.rightCase = p.ReadNextBool();
    st.backCase = p.ReadNextBool();
    st.bottomCase = p.ReadNextBool();
    st.eachStep = p.ReadNextBool();
    st.separate = p.ReadNextBool();
}

// The sizes from the parameters.
void Measure(Stair& st)
{

    // Length and height of opposite sign make s -1, which negates both x and y. That is a half
    // turn about z, not a reflection, so the writers' winding flags hold for both cases. Width 2,
    // length 10, height -3 gives x0 2, y0 10, z0 -3 and climbs toward y 0, z 0.
    st.s = ((st.length >= 0) == (st.height >= 0)) ? 1.0f : -1.0f;
    st.x0 = st.s > 0 ? std::min(st.width, 0.0f) : std::max(st.width, 0.0f);
    st.y0 = st.s > 0 ? std::min(st.length, 0.0f) : std::max(st.length, 0.0f);
    st.z0 = std::min(st.height, 0.0f);
    st.Wx = st.s * std::fabs(st.width);
    st.H = std::fabs(st.height);
    st.r = st.H / float(st.N);
    st.d = st.s * std::fabs(st.length) / float(st.N);
    st.yE = st.y0 + float(st.N) * st.d;
    st.t = std::fabs(st.r * st.stepThickness);
    st.pw = st.s * std::fabs(st.Wx * st.postWidth);
    st.pl = st.s * std::fabs(st.d * st.postLength);
    // The indent keeps its own sign, so a negative one moves the posts outward.
    st.pi = st.postIndent * st.s * std::fabs(st.width);
    // Width 100, post width 5% and indent 10% give pw 5, pi 10 and m 75: the left post spans 10 to
    // 15 and the right one 85 to 90.
    st.m = st.Wx - st.pw - 2 * st.pi;
    st.hr = std::fabs(st.r * st.railHeight);
    st.wr = st.s * std::fabs(st.railWidth * st.Wx);
    st.tr = std::fabs(st.railThick * st.r);
    // Part of a step's run that lies before the centred post. The rail climbs r over each run, so
    // this share of r is what it has gained at the post's near edge.
    const float a = st.d != 0 ? (std::fabs(st.d) - std::fabs(st.pl)) * 0.5f / std::fabs(st.d) : 0.5f;
    st.hn = st.hr + st.r * a;
    // The post tops follow the slope of the rail's underside, which WriteRails starts at z0 + r +
    // hr. With r 20, hr 80 and posts half a run long, a is 0.25, hn is 85 and hf is 95.
    st.hf = std::fabs(st.postLength) * st.r + st.hn;
    const float q0 = st.hf != 0 ? std::fabs(st.hn / st.hf) : 1.0f;
    // The shorter edge's share of the taller one, kept at or below 1; it is the v coordinate of
    // the post's near top, so the texture is not squeezed along the lower edge. 85 and 95 give
    // about 0.895.
    st.q = q0 > 1 ? 1 / q0 : q0;
    D3DXVECTOR3& ns = st.ns;
    // Perpendicular to the slope (0, d, r). Wx and d share a sign, so z is never positive and the
    // normal points downward; a zero vector is replaced by straight down before it could be
    // normalised.
    ns = D3DXVECTOR3(0, st.Wx * st.r, -st.d * st.Wx);
    if (D3DXVec3Length(&ns) > 0)
        D3DXVec3Normalize(&ns, &ns);
    else
        ns = D3DXVECTOR3(0, 0, -1);
    const float largestSize = std::max({std::fabs(st.width), std::fabs(st.length), st.H});
    // Tolerance relative to the largest dimension: a flight 100 long treats sizes under 0.001 as
    // zero.
    st.eps = largestSize > 0 ? 0.00001f * largestSize : 0.00001f;
    st.step = 1.0f / float(st.N);
    st.xNeg = D3DXVECTOR3(-st.s, 0, 0);
    st.xPos = D3DXVECTOR3(st.s, 0, 0);
    st.yNeg = D3DXVECTOR3(0, -st.s, 0);
    st.yPos = D3DXVECTOR3(0, st.s, 0);
}

// The pieces the switches and a zero width, length or height leave.
void SettlePieces(Stair& st)
{

    if (!st.cased) st.bottomOfSteps = st.leftCase = st.rightCase = st.backCase = st.bottomCase = false;
    if (std::fabs(st.width) < st.eps) st.bottomCase = st.backCase = st.bottomOfSteps = false;
    if (std::fabs(st.length) < st.eps) st.bottomCase = st.leftCase = st.rightCase = false;
    if (st.H < st.eps) st.backCase = st.leftCase = st.rightCase = st.leftPosts = st.rightPosts = false;
    // A post with only one of its two sizes at zero still has a pair of faces with area, so both
    // must vanish before posts are dropped. Rails follow the same rule.
    if (std::fabs(st.pw) < st.eps && std::fabs(st.pl) < st.eps) st.leftPosts = st.rightPosts = false;
    if (std::fabs(st.wr) < st.eps && st.tr < st.eps) st.leftRail = st.rightRail = false;
}

// The vertex and face counts of the pieces.
void CountPieces(const Stair& st, uint64_t& V, uint64_t& F)
{
    const uint64_t n = uint64_t(st.N);
    const uint64_t posts = uint64_t(st.leftPosts) + uint64_t(st.rightPosts);
    const uint64_t rails = uint64_t(st.leftRail) + uint64_t(st.rightRail);
    const uint64_t caseSides = uint64_t(st.leftCase) + uint64_t(st.rightCase);
    const uint64_t ends = uint64_t(st.backCase) + uint64_t(st.bottomCase);
    V = uint64_t(st.steps) * n * (st.cased ? 14 : 24) + 16 * n * posts + 4 * uint64_t(st.bottomOfSteps) +
        24 * rails + 4 * ends + 3 * caseSides;
    F = uint64_t(st.steps) * n * (st.cased ? 6 : 12) + 8 * n * posts + 2 * uint64_t(st.bottomOfSteps) +
        12 * rails + 2 * ends + caseSides;
}

// Step k: its ends, riser and back (open) or its two side triangles and riser (cased), and its
// tread.
void WriteStep(const Stair& st, vn_PieceWriter& w, int k)
{
    const float pk = float(k) * st.step;
    // Positions come from k times the step size, not from a running sum, so rounding does not
    // build up along the flight.
    const float yA = st.y0 + float(k) * st.d, yB = yA + st.d;
    const float zT = st.z0 + float(k + 1) * st.r, zF = zT - st.r;
    // With eachStep a tread shows the whole texture; otherwise it shows its slice, for example 0.5
    // to 0.75 for k 2 of 4 steps. The cap at 1 absorbs rounding on the last step.
    const float vLo = st.eachStep ? 0.0f : pk, vHi = st.eachStep ? 1.0f : std::min(pk + st.step, 1.0f);
    if (st.steps)
    {
        w.Mode(0);
        // Writes the upper face for h 1 and the slab's underside for h 0. The corners come in the
        // same order, so the winding flag turns the underside, and u is mirrored to suit the view
        // from below.
        auto tread = [&](int h, float z)
        {
            w.Material(h == 1 ? kMatTreads : kMatSides);
            const float fh = float(h);
            const D3DXVECTOR3& nrm = h ? kUp : kDown;
            w.Vertex({st.x0, yA, z}, 1 - fh, vLo, nrm);
            w.Vertex({st.x0 + st.Wx, yA, z}, fh, vLo, nrm);
            w.Vertex({st.x0 + st.Wx, yB, z}, fh, vHi, nrm);
            w.Vertex({st.x0, yB, z}, 1 - fh, vHi, nrm);
            w.Quad(1 - h);
        };
        if (!st.cased)
        {
            w.Material(kMatSides);
            // Both ends use the same corner order; the loop variable flips the winding, the normal
            // and u for the opposite side. The other paired loops in the writers work the same
            // way.
            for (int e = 0; e < 2; ++e)
            {
                const float x = st.x0 + float(e) * st.Wx, fe = float(e);
                const D3DXVECTOR3& nrm = e ? st.xPos : st.xNeg;
                w.Vertex({x, yA, zT - st.t}, 1 - fe, 0, nrm);
                w.Vertex({x, yA, zT}, 1 - fe, 1, nrm);
                w.Vertex({x, yB, zT}, fe, 1, nrm);
                w.Vertex({x, yB, zT - st.t}, fe, 0, nrm);
                w.Quad(e);
            }
            for (int j = 0; j < 2; ++j)
            {
                const float y = j ? yB : yA, fj = float(j);
                const D3DXVECTOR3& nrm = j ? st.yPos : st.yNeg;
                w.Vertex({st.x0, y, zT - st.t}, fj, 0, nrm);
                w.Vertex({st.x0 + st.Wx, y, zT - st.t}, 1 - fj, 0, nrm);
                w.Vertex({st.x0 + st.Wx, y, zT}, 1 - fj, 1, nrm);
                w.Vertex({st.x0, y, zT}, fj, 1, nrm);
                w.Quad(j);
            }
            tread(0, zT - st.t);
            tread(1, zT);
        }
        else
        {
            w.Material(kMatSides);
            // Side triangles take their place in one texture spread over the whole flight,
            // whatever eachStep says, so they line up with the large triangle from WriteCase. For
            // k 1 of 4 on the left, u runs 0.75 to 0.5 and v 0.25 to 0.5.
            const float sideHi = std::min(pk + st.step, 1.0f);
            for (int e = 0; e < 2; ++e)
            {
                const float x = st.x0 + float(e) * st.Wx;
                const D3DXVECTOR3& nrm = e ? st.xPos : st.xNeg;
                const float u0 = e ? pk : 1 - pk,
                            u2 = e ? std::min(pk + st.step, 1.0f) : std::max(1 - pk - st.step, 0.0f);
                // Fills the wedge between the slope line and this step's profile; WriteCase covers
                // what lies below the slope line.
                w.Vertex({x, yA, zF}, u0, pk, nrm);
                w.Vertex({x, yA, zT}, u0, sideHi, nrm);
                w.Vertex({x, yB, zT}, u2, sideHi, nrm);
                w.Triangle(e == 1);
            }
            w.Vertex({st.x0, yA, zF}, 0, vLo, st.yNeg);
            w.Vertex({st.x0 + st.Wx, yA, zF}, 1, vLo, st.yNeg);
            w.Vertex({st.x0 + st.Wx, yA, zT}, 1, vHi, st.yNeg);
            w.Vertex({st.x0, yA, zT}, 0, vHi, st.yNeg);
            w.Quad(0);
            tread(1, zT);
        }
    }
}

// The posts of step k, on the left and on the right.
void WriteStepPosts(const Stair& st, vn_PieceWriter& w, int k)
{
    const float yA = st.y0 + float(k) * st.d;
    const float zT = st.z0 + float(k + 1) * st.r;
    for (int c = 0; c < 2; ++c)
    {
        if (!(c ? st.rightPosts : st.leftPosts)) continue;
        w.Mode(1);
        w.Material(kMatPosts);
        // Centres the post along the step's run; m carries the right-hand post across.
        const float px = st.x0 + st.pi + float(c) * st.m, py = yA + (st.d - st.pl) / 2, zb = zT;
        for (int f = 0; f < 2; ++f)
        {
            const float x = px + float(f) * st.pw, ff = float(f);
            const D3DXVECTOR3& nrm = f ? st.xPos : st.xNeg;
            w.Vertex({x, py, zb}, 1 - ff, 0, nrm);
            w.Vertex({x, py, zb + st.hn}, 1 - ff, st.q, nrm);
            w.Vertex({x, py + st.pl, zb + st.hf}, ff, 1, nrm);
            w.Vertex({x, py + st.pl, zb}, ff, 0, nrm);
            w.Quad(f);
        }
        for (int g = 0; g < 2; ++g)
        {
            const float y = py + float(g) * st.pl, fg = float(g), top = g ? st.hf : st.hn,
                        v = g ? 1.0f : st.q;
            const D3DXVECTOR3& nrm = g ? st.yPos : st.yNeg;
            w.Vertex({px, y, zb}, fg, 0, nrm);
            w.Vertex({px + st.pw, y, zb}, 1 - fg, 0, nrm);
            w.Vertex({px + st.pw, y, zb + top}, 1 - fg, v, nrm);
            w.Vertex({px, y, zb + top}, fg, v, nrm);
            w.Quad(g);
        }
    }
}

// The underside of a cased flight.
void WriteBottomOfSteps(const Stair& st, vn_PieceWriter& w)
{
    w.Mode(0);
    w.Material(kMatSides);
    if (st.bottomOfSteps)
    {
        w.Vertex({st.x0, st.y0, st.z0}, 1, 0, st.ns);
        w.Vertex({st.x0 + st.Wx, st.y0, st.z0}, 0, 0, st.ns);
        w.Vertex({st.x0 + st.Wx, st.yE, st.z0 + st.H}, 0, 1, st.ns);
        w.Vertex({st.x0, st.yE, st.z0 + st.H}, 1, 1, st.ns);
        // The corners run as for an upward face, so flag 1 is needed to make it face down along
        // ns.
        w.Quad(1);
    }
}

// The rails, on the left and on the right.
void WriteRails(const Stair& st, vn_PieceWriter& w)
{
    for (int c = 0; c < 2; ++c)
    {
        if (!(c ? st.rightRail : st.leftRail)) continue;
        w.Mode(1);
        w.Material(kMatRails);
        // Centres the rail over the posts; a rail wider than the post overhangs equally, as pw 5
        // and wr 8 shift it by -1.5. Its underside begins one rise plus the rail height above the
        // flight's foot.
        const float xr = st.x0 + st.pi + (st.pw - st.wr) / 2 + float(c) * st.m, zr = st.z0 + st.r + st.hr;
        for (int f = 0; f < 2; ++f)
        {
            const float x = xr + float(f) * st.wr, ff = float(f);
            const D3DXVECTOR3& nrm = f ? st.xPos : st.xNeg;
            w.Vertex({x, st.y0, zr}, 1 - ff, 0, nrm);
            w.Vertex({x, st.y0, zr + st.tr}, 1 - ff, 1, nrm);
            w.Vertex({x, st.yE, zr + st.tr + st.H}, ff, 1, nrm);
            w.Vertex({x, st.yE, zr + st.H}, ff, 0, nrm);
            w.Quad(f);
        }
        for (int g = 0; g < 2; ++g)
        {
            const float y = g ? st.yE : st.y0, z = g ? zr + st.H : zr, fg = float(g);
            const D3DXVECTOR3& nrm = g ? st.yPos : st.yNeg;
            w.Vertex({xr, y, z}, fg, 0, nrm);
            w.Vertex({xr + st.wr, y, z}, 1 - fg, 0, nrm);
            w.Vertex({xr + st.wr, y, z + st.tr}, 1 - fg, 1, nrm);
            w.Vertex({xr, y, z + st.tr}, fg, 1, nrm);
            w.Quad(g);
        }
        for (int l = 0; l < 2; ++l)
        {
            const float z = l ? zr + st.tr : zr, fl = float(l);
            // Top and underside are parallel, so the top takes the underside's normal negated.
            const D3DXVECTOR3 nrm = l ? -st.ns : st.ns;
            w.Vertex({xr, st.y0, z}, 1 - fl, 0, nrm);
            w.Vertex({xr + st.wr, st.y0, z}, fl, 0, nrm);
            w.Vertex({xr + st.wr, st.yE, z + st.H}, fl, 1, nrm);
            w.Vertex({xr, st.yE, z + st.H}, 1 - fl, 1, nrm);
            w.Quad(1 - l);
        }
    }
}

// The case's side triangles, its back and its bottom.
void WriteCase(const Stair& st, vn_PieceWriter& w)
{
    w.Mode(0);
    w.Material(kMatSides);
    for (int e = 0; e < 2; ++e)
    {
        if (!(e ? st.rightCase : st.leftCase)) continue;
        const float x = st.x0 + float(e) * st.Wx, fe = float(e);
        const D3DXVECTOR3& nrm = e ? st.xPos : st.xNeg;
        // The large triangle under the slope line, from the foot of the flight to the full height
        // at its far end.
        w.Vertex({x, st.y0, st.z0}, 1 - fe, 0, nrm);
        w.Vertex({x, st.yE, st.z0 + st.H}, fe, 1, nrm);
        w.Vertex({x, st.yE, st.z0}, fe, 0, nrm);
        w.Triangle(e == 1);
    }
    if (st.backCase)
    {
        // The back and the bottom list their corners in an order that already faces outward, so
        // both use flag 0.
        w.Vertex({st.x0, st.yE, st.z0}, 1, 0, st.yPos);
        w.Vertex({st.x0, st.yE, st.z0 + st.H}, 1, 1, st.yPos);
        w.Vertex({st.x0 + st.Wx, st.yE, st.z0 + st.H}, 0, 1, st.yPos);
        w.Vertex({st.x0 + st.Wx, st.yE, st.z0}, 0, 0, st.yPos);
        w.Quad(0);
    }
    if (st.bottomCase)
    {
        w.Vertex({st.x0, st.y0, st.z0}, 1, 0, kDown);
        w.Vertex({st.x0, st.yE, st.z0}, 1, 1, kDown);
        w.Vertex({st.x0 + st.Wx, st.yE, st.z0}, 0, 1, kDown);
        w.Vertex({st.x0 + st.Wx, st.y0, st.z0}, 0, 0, kDown);
        w.Quad(0);
    }
}
} // namespace

// Returns false when there is nothing to build or the allocation fails. Once the layer matrices
// are built, both failure exits free them as well.
bool qk_BuildStairway(vn_Object* object, const vn_BuildArgs&)
{
    Stair st;
    ReadParameters(*object->params, st);
    if (!std::isfinite(st.width) || !std::isfinite(st.length) || !std::isfinite(st.height))
    {
        object->ReleaseGeometry();
        return false;
    }
    Measure(st);
    // With two dimensions near zero no piece can have area. One flat dimension is still allowed,
    // and SettlePieces sorts out what remains.
    if (int(std::fabs(st.width) < st.eps) + int(std::fabs(st.length) < st.eps) + int(st.H < st.eps) >= 2)
    {
        object->ReleaseGeometry();
        return false;
    }
    if (st.separate) object->SetMaterialSlotCount(4, false);
    vn_LayerMatrices layers;
    const D3DXVECTOR3 half(st.width / 2, st.length / 2, st.height / 2);
    qk_BuildTextureLayerMatrices(object, layers, &half);
    SettlePieces(st);
    uint64_t V = 0, F = 0;
    CountPieces(st, V, F);

    // Reached when the switches leave no piece at all.
    if (V < 3 || F < 1)
    {
        object->ReleaseGeometry();
        qk_FreeUVWrapMatrices(object, layers);
        return false;
    }
    if (!qk_AllocateCounted(object, V, F, "Stairway"))
    {
        qk_FreeUVWrapMatrices(object, layers);
        return false;
    }
    object->LockVertices();
    object->LockIndices();
    // The attribute lock has to come before writing, because the face writers skip material slots
    // while attributes are unlocked.
    object->LockFaceAttributes();

    vn_PieceWriter w(object, layers, st.separate);
    for (int k = 0; k < st.N; ++k)
    {
        WriteStep(st, w, k);
        WriteStepPosts(st, w, k);
    }
    WriteBottomOfSteps(st, w);
    WriteRails(st, w);
    WriteCase(st, w);

    if (!object->uvWraps.empty()) qk_FreeUVWrapMatrices(object, layers);
    object->UnlockVertices(false);
    object->UnlockIndices(false);
    object->UnlockFaceAttributes();
    return true;
}
