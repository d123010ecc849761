// Gear.cpp - the Gear: a flat or extruded annulus between two rings of corners, with
// triangular or rectangular cogs standing out of the larger ring and, optionally, in from the
// smaller one.
#include <algorithm>
#include <cmath>
#include <vector>

#include "alterations/MeshHelpers.h"
#include "foundation/Utility.h"
#include "generators/Generators.h"

namespace
{
constexpr float kPi = 3.1415927f;
// Relative tolerance: ShapeRings multiplies it by the larger radius, so a radius of 200 gives
// 0.002, below which a hole, a cog size or a height counts as zero.
constexpr float kRelativeEps = 0.00001f;
// Faces up to this share of the bounding box's largest face are removed by the clean-up.
constexpr float kCleanupShare = 0.00001f;
// More segments on a ring than this would need more vertices than any storage takes.
constexpr int64_t kMaxSegments = int64_t(1) << 28;
// These numbers are both the face attributes and the material index passed to the layer mapping,
// so they have to stay within the 4 slots qk_BuildGear sets. Small and large refer to the ring's
// actual size, not to which radius parameter it came from.
enum Material : uint32_t
{
    kBottomMaterial = 0,
    kTopMaterial = 1,
    kSmallSideMaterial = 2,
    kLargeSideMaterial = 3,
};

// One closed polygon of W corners round the axis. With cogs, its segments repeat in groups of g +
// 1: one cog, then g plain walls. ShapeRings fills everything but the corners, which PlaceCorners
// adds before any geometry is written.
struct Ring
{
    // Radius, how far a cog stands out of its segment, and how far the cog's outer points move up
    // or down towards mid-height.
    float r = 0, k = 0, taper = 0;
    // Cogs, plain segments after each cog, and all segments: W = c * (g + 1), or W = g when there
    // are no cogs. W is 0 only for the smaller ring of a gear without a hole.
    int64_t c = 0, g = 0, W = 0;
    bool rectangular = false, large = false, shown = true;
    // Length of one segment's chord, length of the outline round one cog, and length of the whole
    // outline. P is a divisor for the texture shares, so it is kept above 0.
    float h = 0, e = 0, P = 1;
    std::vector<D3DXVECTOR3> corners;
    uint32_t sideMaterial = 0;

    // Takes any index, negative or past the end, and wraps it: Corner(W) is Corner(0), which
    // closes the last segment. W must not be 0.
    D3DXVECTOR3 Corner(int64_t j) const { return corners[size_t(((j % W) + W) % W)]; }
    // The unit direction at the middle of segment s, away from the axis on the larger ring.
    D3DXVECTOR3 Middle(int64_t s) const
    {
        // Segment s runs from angle 2 * pi * s / W to 2 * pi * (s + 1) / W, so its middle is at
        // (2s + 1) * pi / W. With W = 4, segment 0 gives 45 degrees.
        const float a = float(2 * s + 1) * kPi / float(W);
        const float sign = large ? 1.0f : -1.0f;
        return D3DXVECTOR3(std::cos(a), std::sin(a), 0) * sign;
    }
    // The cog is the first segment of each group: with c = 3 and g = 2, W is 9 and the cogs stand
    // on segments 0, 3 and 6.
    bool HasCog(int64_t s) const { return c > 0 && s % (g + 1) == 0; }
};

// The z part of the cross product of p-q and q-r: above 0 when the path turns counter-clockwise
// seen from +z, 0 when it runs straight. The points' z is ignored.
float Turn(const D3DXVECTOR3& p, const D3DXVECTOR3& q, const D3DXVECTOR3& r)
{
    return (q.x - p.x) * (r.y - q.y) - (q.y - p.y) * (r.x - q.x);
}

// Appends vertices and faces to the locked buffers through two running counters. It does no bounds
// check of its own, so the Write functions must emit exactly what CountGear counted. The matrices
// are held by reference and have to outlive the writer.
class GearWriter
{
public:
    GearWriter(vn_Object* object, bool separate, bool hasLayers, const vn_LayerMatrices& layers)
        : m_object(object), m_out(object), m_separate(separate), m_hasLayers(hasLayers), m_layers(layers)
    {
    }

    // Returns the index just written, which the callers use to build faces. Cap vertices come
    // straight through here and get their texture coordinates later, in WriteCapCoordinates.
    uint32_t Vertex(const D3DXVECTOR3& p, const D3DXVECTOR3& n)
    {
        m_out.Position(m_vertex, p);
        m_out.Normal(m_vertex, n);
        return m_vertex++;
    }
    // A wall or side vertex with its texture point (height share, outline share).
    uint32_t SideVertex(const D3DXVECTOR3& p, const D3DXVECTOR3& n, float height, float along,
                        uint32_t material)
    {
        const uint32_t v = Vertex(p, n);
        if (m_hasLayers)
            m_object->ApplyUVWrapsToPoint(int(v), height, along, m_layers.matrices, m_layers.rotations,
                                          m_separate, int(material));
        return v;
    }
    // A face, or (0, 0, 0) when its group is hidden (the clean-up removes it).
    void Face(uint32_t a, uint32_t b, uint32_t c, uint32_t material, bool shown)
    {
        // A hidden face still takes its slot, so the face count does not depend on the visibility
        // flags.
        if (shown)
            m_out.Face(m_face, a, b, c);
        else
            m_out.Face(m_face, 0, 0, 0);
        m_object->SetFaceAttribute(m_face, m_separate ? material : 0);
        ++m_face;
    }
    uint32_t NextVertex() const { return m_vertex; }

private:
    vn_Object* m_object;
    vn_MeshWriter m_out;
    bool m_separate, m_hasLayers;
    const vn_LayerMatrices& m_layers;
    uint32_t m_vertex = 0, m_face = 0;
};

// The parameters as read.
struct GearParams
{
    // Values before any clamping. ExchangeCaps and WriteCapCoordinates work from these raw radii,
    // while ShapeRings raises negative ones to 0.
    float rawOuterRadius = 0, outerCogSize = 0, rawInnerRadius = 0, innerCogSize = 0, height = 0;
    int outerCogs = 0, outerGaps = 0, outerShape = 0, outerTaper = 0;
    int innerCogs = 0, innerGaps = 0, innerShape = 0, innerTaper = 0;
    bool top = false, bottom = false, inside = false, outside = false, twoSided = false, separate = false;
};

// The two rings (S the smaller, L the larger), the height and the caps' sides.
struct GearShape
{
    Ring S, L;
    bool hole = false;
    // The gear spans z0 to z0 + H with H never negative: a height of -3 gives z0 = -3 and H = 3,
    // so the top lies at 0.
    float z0 = 0, H = 0;
    // Number of cap layers: bottom and top, or a single upward one for a flat gear.
    int64_t layers = 1;
    // The caps exchange: a gear whose "Outer Radius" is the smaller shows its caps by the other
    // flags.
    bool topCapShown = false, bottomCapShown = false;
    uint32_t topCapMaterial = kTopMaterial, bottomCapMaterial = kBottomMaterial;
    // The flags as read, used for the tops and bottoms of the cogs, which are not exchanged.
    bool top = false, bottom = false;
};

const D3DXVECTOR3 kUp(0, 0, 1), kDown(0, 0, -1);

// Each read takes the next parameter, so the order of these lines is the order of the parameter
// list and must change together with it.
void ReadParameters(vn_ParamList& p, GearParams& in)
{
    in.rawOuterRadius = p.ReadNextFloat();
    in.outerCogs = p.ReadNextInt();
    in.outerGaps = p.ReadNextInt();
    in.outerCogSize = p.ReadNextFloat();
    in.outerShape = p.ReadNextInt();
    in.outerTaper = p.ReadNextInt();
    in.rawInnerRadius = p.ReadNextFloat();
    in.innerCogs = p.ReadNextInt();
    in.innerGaps = p.ReadNextInt();
    in.innerCogSize = p.ReadNextFloat();
    in.innerShape = p.ReadNextInt();
    in.innerTaper = p.ReadNextInt();
    in.height = p.ReadNextFloat();
    in.top = p.ReadNextBool();
    in.bottom = p.ReadNextBool();
    in.inside = p.ReadNextBool();
    in.outside = p.ReadNextBool();
    in.twoSided = p.ReadNextBool();
    in.separate = p.ReadNextBool();
}

// The rings' radii, cogs, gaps, segments, tapers and outline lengths, and the height; false when
// the gear is refused (a ring past any storage, or no larger radius).
bool ShapeRings(vn_Object* object, const GearParams& in, GearShape& g)
{
    Ring& S = g.S;
    Ring& L = g.L;

    const float outerR = std::max(in.rawOuterRadius, 0.0f), innerR = std::max(in.rawInnerRadius, 0.0f);
    auto fill = [](Ring& ring, float r, int cogs, int gaps, float size, int shape)
    {
        ring.r = r;
        ring.c = std::max(cogs, 0);
        ring.g = std::max(gaps, 0);
        ring.k = size;
        ring.rectangular = shape != 0;
    };
    // The larger clamped radius becomes L whichever parameter it came from, bringing its own cog
    // settings along. Equal radii take the second branch.
    if (outerR > innerR)
    {
        fill(S, innerR, in.innerCogs, in.innerGaps, in.innerCogSize, in.innerShape);
        fill(L, outerR, in.outerCogs, in.outerGaps, in.outerCogSize, in.outerShape);
    }
    else
    {
        fill(S, outerR, in.outerCogs, in.outerGaps, in.outerCogSize, in.outerShape);
        fill(L, innerR, in.innerCogs, in.innerGaps, in.innerCogSize, in.innerShape);
    }
    L.large = true;
    L.shown = in.outside;
    S.shown = in.inside;
    L.sideMaterial = kLargeSideMaterial;
    S.sideMaterial = kSmallSideMaterial;
    // Based on the larger radius, with a fixed fallback so that the tolerance is not 0 when both
    // radii are.
    const float eps = L.r > 0 ? kRelativeEps * L.r : kRelativeEps;
    for (Ring* ring : {&S, &L})
    {
        // Guarantees a polygon of at least 3 segments: no cogs gives 3 gaps, 1 cog gets 2 gaps (W
        // = 3), and 2 cogs get 1 gap each (W = 4).
        if (ring->c < 3) ring->g = std::max<int64_t>(ring->g, 3 - ring->c);
        // The 64-bit fields keep this product from overflowing even for the largest int counts;
        // the limit below then rejects it.
        ring->W = ring->c > 0 ? ring->c * (ring->g + 1) : ring->g;
        ring->k = std::max(ring->k, 0.0f);
        // Cog and gap counts a script set far past their maximum: no storage holds the ring.
        if (ring->W > kMaxSegments)
        {
            vn_LogMessage("Gear: \"%s\" asks for %lld segments on a ring; refused", object->Name(),
                          static_cast<long long>(ring->W));
            return false;
        }
    }
    // r * cos(pi / W) is the distance from the axis to the middle of a segment, so inward cogs
    // reach the axis at most and never cross it. With r = 1 and W = 4 the limit is about 0.707.
    // This needs W, so it follows the loop above.
    S.k = std::min(S.k, S.r * std::cos(kPi / float(S.W)));
    // Cogs too small to matter become plain segments. W stays as it was, so the ring keeps its
    // number of corners.
    for (Ring* ring : {&S, &L})
        if (ring->k < eps)
        {
            ring->c = 0;
            ring->g = ring->W;
        }
    g.hole = S.r > eps;
    // Without a hole the smaller ring gets no segments and so no corners; the later loops over
    // both rings skip it.
    if (!g.hole)
    {
        S.r = 0;
        S.W = S.c = S.g = 0;
    }
    if (in.height != 0)
    {
        // The taper is a percentage of half the height: 50 with a height of 4 gives 1. At 100 the
        // top and bottom outer points of a cog meet at mid-height.
        L.taper = float(in.outerTaper) * 0.01f * in.height * 0.5f;
        S.taper = float(in.innerTaper) * 0.01f * in.height * 0.5f;
    }
    g.z0 = in.height < 0 ? in.height : 0.0f;
    g.H = std::fabs(in.height);
    // A height within the tolerance is made exactly 0, so the later tests of H > 0 all choose the
    // flat form alike.
    if (g.H <= eps) g.H = 0;
    g.layers = g.H > 0 ? 2 : 1;
    if (L.r < eps) return false;
    for (Ring* ring : {&S, &L})
    {
        // An empty ring would divide by zero below.
        if (ring->W == 0) continue;
        // The chord between neighbouring corners: with r = 1 and W = 6 it is 1.
        ring->h = 2 * ring->r * std::sin(kPi / float(ring->W));
        // A rectangular cog's outline goes out, across and back; a triangular one's has two equal
        // slanted edges. With h = 6 and k = 4 that is 14 against 2 * 5 = 10.
        ring->e = ring->rectangular ? ring->h + 2 * ring->k
                                    : 2 * std::sqrt(ring->k * ring->k + ring->h * ring->h / 4);
        ring->P =
            ring->c > 0 ? (ring->e + ring->h * float(ring->g)) * float(ring->c) : ring->h * float(ring->W);
        // Written as a negated test so that a NaN is replaced too, not only 0.
        if (!(ring->P > 0)) ring->P = 1;
    }
    return true;
}

// The vertex and face counts.
void CountGear(const GearParams& in, const GearShape& g, int64_t& vertices, int64_t& faces)
{
    // These totals size the buffers, so any change to what a Write function emits needs the same
    // change here. Hidden faces are counted as well.
    vertices = faces = 0;
    // Joining two rings takes one triangle for each segment of either ring, so a layer has as many
    // faces as vertices. With 8 and 3 corners that is 11 of both.
    if (g.hole)
        vertices = faces = g.layers * (g.S.W + g.L.W);
    else
    {
        // A fan has one face per segment, and its centre is one more vertex in each layer.
        faces = g.layers * g.L.W;
        vertices = g.layers + g.layers * g.L.W;
    }
    for (const Ring* ring : {&g.S, &g.L})
    {
        if (ring == &g.S && !g.hole) continue;
        const int64_t c = ring->c, W = ring->W;
        if (g.H > 0)
        {
            // A wall is a quad with 4 vertices of its own. A rectangular cog has 2 + 2 cap faces
            // and 3 side quads: 10 faces, 4 + 4 + 12 = 20 vertices. A triangular one has 1 + 1 cap
            // faces and 2 side quads: 6 faces, 3 + 3 + 8 = 14 vertices.
            faces += 2 * (W - c) + (ring->rectangular ? 10 : 6) * c;
            vertices += 4 * (W - c) + (ring->rectangular ? 20 : 14) * c;
        }
        else
        {
            // A flat gear has no walls or cog sides, just the upward face of each cog.
            faces += (ring->rectangular ? 2 : 1) * c;
            vertices += (ring->rectangular ? 4 : 3) * c;
        }
    }
    // Room for the back faces that qk_BuildGear adds once the front ones are written.
    if (in.twoSided)
    {
        faces *= 2;
        vertices *= 2;
    }
}

// The corners of both rings.
void PlaceCorners(GearShape& g)
{
    for (Ring* ring : {&g.S, &g.L})
    {
        ring->corners.resize(size_t(ring->W));
        // Each corner from its index: the last meets the first exactly.
        for (int64_t j = 0; j < ring->W; ++j)
        {
            const float a = kGenTwoPi * float(j) / float(ring->W);
            ring->corners[size_t(j)] = D3DXVECTOR3(ring->r * std::cos(a), ring->r * std::sin(a), 0);
        }
    }
}

void ExchangeCaps(const GearParams& in, GearShape& g)
{
    // Compares the radii as read, not the clamped ones; equal radii do not exchange.
    const bool exchanged = in.rawOuterRadius < in.rawInnerRadius;
    g.topCapShown = exchanged ? in.bottom : in.top;
    g.bottomCapShown = exchanged ? in.top : in.bottom;
    g.topCapMaterial = exchanged ? kBottomMaterial : kTopMaterial;
    g.bottomCapMaterial = exchanged ? kTopMaterial : kBottomMaterial;
    g.top = in.top;
    g.bottom = in.bottom;
}

// The caps of a gear with a hole: between the two rings, each corner of the ring with more
// corners joined to the nearest of the other.
void WriteRingCaps(const GearShape& g, GearWriter& w)
{
    for (int64_t layer = 0; layer < g.layers; ++layer)
    {
        const bool isTop = layer == g.layers - 1;
        const float z = isTop ? g.z0 + g.H : g.z0;
        // The corners of S are written first and those of L after them; mFirst and oFirst below
        // rely on that order.
        const uint32_t first = w.NextVertex();
        for (const Ring* ring : {&g.S, &g.L})
            for (const D3DXVECTOR3& c : ring->corners)
                w.Vertex(D3DXVECTOR3(c.x, c.y, z), isTop ? kUp : kDown);
        // M is the ring with more corners, S on a tie. Since O never has more, its nearest corner
        // moves on by at most one per step, and two triangles are enough to fill each step.
        const bool mIsS = g.S.W >= g.L.W;
        const Ring& M = mIsS ? g.S : g.L;
        const Ring& O = mIsS ? g.L : g.S;
        const uint32_t mFirst = mIsS ? first : first + uint32_t(g.S.W);
        const uint32_t oFirst = mIsS ? first + uint32_t(g.S.W) : first;
        // The order passed to tri turns counter-clockwise from above when M is the inner ring and
        // clockwise when it is the outer one. It is kept where that suits the layer and reversed
        // otherwise, so that the top faces up and the bottom down.
        const bool given = (isTop && mIsS) || (!isTop && !mIsS);
        const bool shown = isTop ? g.topCapShown : g.bottomCapShown;
        const uint32_t material = isTop ? g.topCapMaterial : g.bottomCapMaterial;
        auto tri = [&](uint32_t a, uint32_t b, uint32_t c)
        {
            if (given)
                w.Face(a, b, c, material, shown);
            else
                w.Face(a, c, b, material, shown);
        };
        for (int64_t i = 0; i < M.W; ++i)
        {
            const int64_t i1 = (i + 1) % M.W;
            // f and a are the corners of O nearest to corners i and i + 1 of M. With M.W = 8 and
            // O.W = 3, i = 0 gives 0 and 0, a single triangle, while i = 1 gives 0 and 1, two
            // triangles. Rounding up to O.W means corner 0 again, hence the wrap below.
            int64_t f = int64_t(std::floor(double(i) * double(O.W) / double(M.W) + 0.5));
            int64_t a = int64_t(std::floor(double(i + 1) * double(O.W) / double(M.W) + 0.5));
            if (f >= O.W) f = 0;
            if (a >= O.W) a = 0;
            const D3DXVECTOR3 &Mi = M.corners[size_t(i)], &Mi1 = M.corners[size_t(i1)];
            const D3DXVECTOR3 &Oa = O.corners[size_t(a)], &Of = O.corners[size_t(f)];
            // Tests the two triangles made by the diagonal from Mi to Oa. If either turns the
            // wrong way it would fold over its neighbour, so the other diagonal, Mi1 to Of, is
            // used instead.
            const float t1 = Turn(Mi, Mi1, Oa), t2 = Turn(Oa, Of, Mi);
            const bool keep = mIsS ? (t1 <= 0 && t2 <= 0) : (t1 >= 0 && t2 >= 0);
            const uint32_t vMi = mFirst + uint32_t(i), vMi1 = mFirst + uint32_t(i1);
            const uint32_t vOa = oFirst + uint32_t(a), vOf = oFirst + uint32_t(f);
            if (keep)
            {
                tri(vMi, vOa, vMi1);
                // When both ends have the same nearest corner, the second triangle would have no
                // area and is left out, as the face count expects.
                if (f != a) tri(vMi, vOf, vOa);
            }
            else
            {
                tri(vMi, vOf, vMi1);
                if (f != a) tri(vMi1, vOf, vOa);
            }
        }
    }
}

// The caps of a gear without a hole: fans about the centre.
void WriteDiskCaps(const GearShape& g, GearWriter& w)
{
    uint32_t bottomCentre = 0;
    // The bottom centre exists only with a height, matching the one centre per layer that
    // CountGear allows for. Both centres are written before the rings, so each ring's corners stay
    // consecutive from its first index.
    if (g.H > 0) bottomCentre = w.Vertex(D3DXVECTOR3(0, 0, g.z0), kDown);
    const uint32_t topCentre = w.Vertex(D3DXVECTOR3(0, 0, g.z0 + g.H), kUp);
    for (int64_t layer = 0; layer < g.layers; ++layer)
    {
        const bool isTop = layer == g.layers - 1;
        const float z = isTop ? g.z0 + g.H : g.z0;
        const uint32_t first = w.NextVertex();
        for (const D3DXVECTOR3& c : g.L.corners)
            w.Vertex(D3DXVECTOR3(c.x, c.y, z), isTop ? kUp : kDown);
        for (int64_t j = 0; j < g.L.W; ++j)
        {
            // The remainder joins the last corner back to the first.
            const uint32_t a = first + uint32_t(j), b = first + uint32_t((j + 1) % g.L.W);
            if (isTop)
                w.Face(topCentre, a, b, g.topCapMaterial, g.topCapShown);
            else
                w.Face(bottomCentre, b, a, g.bottomCapMaterial, g.bottomCapShown);
        }
    }
}

// The walls between the cogs, on both rings.
void WriteWalls(const GearShape& g, GearWriter& w)
{
    for (const Ring* ring : {&g.S, &g.L})
    {
        if (ring == &g.S && !g.hole) continue;
        for (int64_t s = 0; s < ring->W; ++s)
        {
            // This segment is the base of a cog, whose own sides carry the outline on.
            if (ring->HasCog(s)) continue;
            const D3DXVECTOR3 a = ring->Corner(s), b = ring->Corner(s + 1), n = ring->Middle(s);
            float start = 0, end = 0;
            if (ring->c == 0)
            {
                // Without cogs all segments are equally long, so the share is simply the index
                // over W.
                start = float(s) / float(ring->W);
                end = float(s + 1) / float(ring->W);
            }
            else
            {
                // Which group the segment is in, and its place among that group's walls. The cog
                // is at remainder 0 and was skipped, so place starts at 0.
                const int64_t group = s / (ring->g + 1), place = s % (ring->g + 1) - 1;
                // The walls and cogs already passed, over the whole outline. With c = 3, g = 2, h
                // = 1 and e = 4, P is 18; segment 5 has group 1 and place 1, so it starts at (3 *
                // 1 + 2 * 4) / 18 = 11/18.
                start = (float(group * ring->g + place) * ring->h + float(group + 1) * ring->e) / ring->P;
                end = start + ring->h / ring->P;
            }
            const uint32_t m = ring->sideMaterial;
            const uint32_t q0 = w.SideVertex(D3DXVECTOR3(a.x, a.y, g.z0), n, 0, start, m);
            const uint32_t q1 = w.SideVertex(D3DXVECTOR3(b.x, b.y, g.z0), n, 0, end, m);
            const uint32_t q2 = w.SideVertex(D3DXVECTOR3(b.x, b.y, g.z0 + g.H), n, 1, end, m);
            const uint32_t q3 = w.SideVertex(D3DXVECTOR3(a.x, a.y, g.z0 + g.H), n, 1, start, m);
            // Walls face away from the axis on the larger ring and towards it on the smaller, as
            // Middle's normal does, so the winding is reversed there.
            if (ring->large)
            {
                w.Face(q0, q1, q2, m, ring->shown);
                w.Face(q0, q2, q3, m, ring->shown);
            }
            else
            {
                w.Face(q0, q2, q1, m, ring->shown);
                w.Face(q0, q3, q2, m, ring->shown);
            }
        }
    }
}

// One cog's outline (base corner, outer points, base corner) from its base corners A and B and
// the direction d out of the ring.
struct Cog
{
    D3DXVECTOR3 A, B, d;
    D3DXVECTOR3 outline[4];
    size_t count = 4;
};

Cog CogOutline(const Ring* ring, int64_t n)
{
    Cog cog;
    // The n-th cog stands on the first segment of the n-th group, the same rule as HasCog.
    const int64_t s = n * (ring->g + 1);
    cog.A = ring->Corner(s);
    cog.B = ring->Corner(s + 1);
    cog.d = ring->Middle(s);
    const D3DXVECTOR3 &A = cog.A, &B = cog.B, &d = cog.d;
    D3DXVECTOR3* outline = cog.outline;
    outline[0] = A;
    outline[1] = A + d * ring->k;
    outline[2] = B + d * ring->k;
    outline[3] = B;
    if (!ring->rectangular)
    {
        // The tip stands over the middle of the base segment, and B moves up to be the third and
        // last point.
        outline[1] = (A + B) / 2 + d * ring->k;
        outline[2] = B;
        cog.count = 3;
    }
    return cog;
}

// The height of outline point i on the top or the bottom: the outer points lowered by the taper.
float CogHeight(const GearShape& g, const Ring* ring, size_t count, size_t i, bool isTop)
{
    // The first and last points are the base corners on the ring. They keep the full height, so
    // the cog meets the caps without a step.
    const bool outer = i != 0 && i != count - 1;
    if (g.H <= 0) return outer ? g.z0 - ring->taper : g.z0;
    // With z0 = 0, H = 4 and a taper of 1, the outer points lie at 3 on top and at 1 below.
    if (isTop) return outer ? g.z0 + g.H - ring->taper : g.z0 + g.H;
    return outer ? g.z0 + ring->taper : g.z0;
}

// A cog's top and bottom.
void WriteCogCaps(const GearShape& g, GearWriter& w, const Ring* ring, const Cog& cog)
{
    const D3DXVECTOR3* outline = cog.outline;
    const size_t count = cog.count;

    for (bool isTop : {true, false})
    {
        // A flat gear has just the upward face, as CountGear assumes.
        if (!isTop && g.H <= 0) break;
        uint32_t v[4];
        for (size_t i = 0; i < count; ++i)
            v[i] = w.Vertex(D3DXVECTOR3(outline[i].x, outline[i].y, CogHeight(g, ring, count, i, isTop)),
                            isTop ? kUp : kDown);
        const uint32_t material = isTop ? kTopMaterial : kBottomMaterial;
        const bool shown = isTop ? g.top : g.bottom;
        // Wound counter-clockwise seen from +z on top, the other way below.
        const bool ccw = Turn(outline[0], outline[1], outline[2]) >= 0;
        auto face = [&](uint32_t a, uint32_t b, uint32_t c)
        {
            // The outline runs counter-clockwise on the larger ring and clockwise on the smaller,
            // where d points inwards. Swapping two corners when that disagrees with the layer
            // makes tops face up and bottoms down on both rings.
            if (ccw == isTop)
                w.Face(a, b, c, material, shown);
            else
                w.Face(a, c, b, material, shown);
        };
        face(v[0], v[1], v[2]);
        if (count == 4) face(v[0], v[2], v[3]);
    }
}

// A cog's sides, with their outline shares for the layers.
void WriteCogSides(const GearShape& g, GearWriter& w, const Ring* ring, const Cog& cog, int64_t n)
{
    const D3DXVECTOR3 &A = cog.A, &B = cog.B, &d = cog.d;
    const D3DXVECTOR3* outline = cog.outline;
    const size_t count = cog.count;
    // Share of the outline before this cog: n whole groups of g walls and one cog. It continues
    // WriteWalls: with g = 2, h = 1, e = 4 and P = 18, cog 1 runs from 6/18 to 10/18, where
    // segment 4 begins.
    const float sn = float(n) * (float(ring->g) * ring->h + ring->e) / ring->P;
    float along[4] = {sn, 0, 0, 0};
    if (ring->rectangular)
    {
        along[1] = sn + ring->k / ring->P;
        along[2] = sn + (ring->k + ring->h) / ring->P;
        along[3] = sn + ring->e / ring->P;
    }
    else
    {
        along[1] = sn + ring->e / (2 * ring->P);
        along[2] = sn + ring->e / ring->P;
    }
    const uint32_t m = ring->sideMaterial;
    // Stops before the closing edge from B to A, which lies on the ring where the cog joins the
    // body.
    for (size_t i = 0; i + 1 < count; ++i)
    {
        const D3DXVECTOR3 &from = outline[i], &to = outline[i + 1];
        D3DXVECTOR3 normal;
        if (ring->rectangular)
        {
            if (i == 1)
                normal = d;
            else
            {
                // d turned a quarter towards the side's own base corner.
                const D3DXVECTOR3 base = i == 0 ? from : to, other = i == 0 ? B : A;
                const D3DXVECTOR3 towards = base - other;
                D3DXVECTOR3 turned(-d.y, d.x, 0);
                // A quarter turn can point to either flank; the sign is chosen so that the normal
                // leads away from the cog's other base corner.
                if (D3DXVec3Dot(&turned, &towards) < 0) turned = -turned;
                normal = turned;
            }
        }
        else
        {
            const D3DXVECTOR3 edge = to - from;
            const float len = std::hypot(edge.x, edge.y);
            // An edge of no length has no direction to normalise, so a fixed normal avoids
            // dividing by zero.
            if (len > 0)
            {
                normal = D3DXVECTOR3(edge.y, -edge.x, 0) / len;
                // Away from the cog: on the side of the edge opposite the other base corner.
                const D3DXVECTOR3 opposite = (i == 0 ? B : A) - (from + to) / 2;
                if (D3DXVec3Dot(&normal, &opposite) > 0) normal = -normal;
            }
            else
                normal = D3DXVECTOR3(ring->large ? 1.0f : -1.0f, 0, 0);
        }
        // Each end of the side has its own height. With a taper of 100 the low and high heights
        // coincide at the outer points, leaving faces without area there; qk_BuildGear turns on
        // the clean-up for that value.
        const float lowFrom = CogHeight(g, ring, count, i, false),
                    lowTo = CogHeight(g, ring, count, i + 1, false);
        const float highFrom = CogHeight(g, ring, count, i, true),
                    highTo = CogHeight(g, ring, count, i + 1, true);
        const uint32_t b0 = w.SideVertex(D3DXVECTOR3(from.x, from.y, lowFrom), normal, 0, along[i], m);
        const uint32_t b1 = w.SideVertex(D3DXVECTOR3(to.x, to.y, lowTo), normal, 0, along[i + 1], m);
        const uint32_t t1 = w.SideVertex(D3DXVECTOR3(to.x, to.y, highTo), normal, 1, along[i + 1], m);
        const uint32_t t0 = w.SideVertex(D3DXVECTOR3(from.x, from.y, highFrom), normal, 1, along[i], m);
        // Out of the solid: the quad's turn from its bottom edge up agrees with the normal.
        const D3DXVECTOR3 run = to - from, rise(0, 0, 1);
        D3DXVECTOR3 facing;
        D3DXVec3Cross(&facing, &run, &rise);
        if (D3DXVec3Dot(&facing, &normal) >= 0)
        {
            w.Face(b0, b1, t1, m, ring->shown);
            w.Face(b0, t1, t0, m, ring->shown);
        }
        else
        {
            w.Face(b0, t1, b1, m, ring->shown);
            w.Face(b0, t0, t1, m, ring->shown);
        }
    }
}

// The cogs of both rings.
void WriteCogs(const GearShape& g, GearWriter& w)
{
    for (const Ring* ring : {&g.S, &g.L})
    {
        if (ring == &g.S && !g.hole) continue;
        for (int64_t n = 0; n < ring->c; ++n)
        {
            const Cog cog = CogOutline(ring, n);
            WriteCogCaps(g, w, ring, cog);
            if (g.H > 0) WriteCogSides(g, w, ring, cog, n);
        }
    }
}

// The caps' layer coordinates: every vertex facing straight up or down, mapped over the outer
// radius with its cogs.
void WriteCapCoordinates(vn_Object* object, const GearParams& in, const vn_LayerMatrices& matrices)
{
    // The mapping covers a square of half-width R centred on the axis.
    const float R = in.rawOuterRadius + in.outerCogSize;
    const uint32_t count = object->vertexCount;
    for (uint32_t i = 0; i < count; ++i)
    {
        D3DXVECTOR3 n(0, 0, 0), position;
        // The exact comparison works because cap vertices were given kUp or kDown, while wall and
        // side normals have z = 0. It has to run before normals are averaged, which can tilt them
        // off the axis.
        if (!object->GetVertexNormal(i, &n) || (n.z != 1.0f && n.z != -1.0f)) continue;
        object->GetVertexPosition(i, &position);
        qk_WriteLayerCoords(
            object, matrices, i, position,
            in.separate ? (n.z > 0 ? int(kTopMaterial) : int(kBottomMaterial)) : -1,
            [R](const D3DXVECTOR3& q, const vn_UVWrap& wrap, float& u, float& v)
            {
                // Maps -R to 0 and R to 1: with R = 2, x = 1 gives 3/4. The flip mirrors within
                // that 0 to 1 range, so it belongs here and not with the tiling, which scales the
                // result.
                u = qk_Ratio(q.x + R, 2 * R);
                v = qk_Ratio(q.y + R, 2 * R);
                if (wrap.flipU) u = 1 - u;
                if (wrap.flipV) v = 1 - v;
            },
            [](const vn_UVWrap& wrap, float& u, float& v)
            {
                u *= wrap.tileU;
                v *= wrap.tileV;
            });
    }
}

} // namespace

bool qk_BuildGear(vn_Object* object, const vn_BuildArgs&)
{
    GearParams in;
    ReadParameters(*object->params, in);
    // A gear that builds nothing keeps nothing of a previous build.
    vn_ReleaseUnlessKept release(object);
    // An infinite or NaN size would spread through every radius and height, so the build stops
    // before computing any.
    for (float v : {in.rawOuterRadius, in.outerCogSize, in.rawInnerRadius, in.innerCogSize, in.height})
        if (!std::isfinite(v)) return false;
    // The cases that leave faces without area: cogs tapered fully to mid-height, and groups hidden
    // as (0, 0, 0) faces.
    const bool cleanup =
        in.outerTaper == 100 || in.innerTaper == 100 || !in.top || !in.bottom || !in.inside || !in.outside;
    GearShape g;
    if (!ShapeRings(object, in, g)) return false;
    int64_t vertices = 0, faces = 0;
    CountGear(in, g, vertices, faces);
    // The vertex layout is settled before the buffers are allocated for it.
    object->ComputeVertexLayout();
    if (!qk_AllocateCounted(object, uint64_t(vertices), uint64_t(faces), "Gear")) return false;
    // From here on no step returns false, so the new mesh is kept.
    release.Keep();

    vn_LayerMatrices matrices;
    const D3DXVECTOR3 layerCentre(0, 0, g.H / 2);
    qk_BuildTextureLayerMatrices(object, matrices, &layerCentre);
    const bool hasLayers = !object->uvWraps.empty() && matrices.Any();
    object->LockFaceAttributes();
    if (in.separate) object->SetMaterialSlotCount(4, false);
    object->LockIndices();
    object->LockVertices();
    // The writers read the corners and the caps' flags and materials, so both steps come before
    // the block below.
    PlaceCorners(g);
    ExchangeCaps(in, g);
    {
        // The order caps, walls, cogs fixes the vertex and face numbering; the total must equal
        // CountGear's result before doubling.
        GearWriter w(object, in.separate, hasLayers, matrices);
        if (g.hole)
            WriteRingCaps(g, w);
        else
            WriteDiskCaps(g, w);
        if (g.H > 0) WriteWalls(g, w);
        WriteCogs(g, w);
    }
    object->UnlockFaceAttributes();
    if (in.twoSided) object->AddBackFaces(object->normalOffset >= 0, -1);
    // Needs the vertices still locked and the matrices not yet freed, so it stays ahead of the
    // lines below.
    if (hasLayers) WriteCapCoordinates(object, in, matrices);

    qk_FreeUVWrapMatrices(object, matrices);
    object->UnlockIndices(false);
    object->UnlockVertices(false);
    // The removal measures this build's bounds (it refreshes them), not the previous build's.
    if (cleanup) qk_StepDeleteSmallFaces(object, kCleanupShare);
    // The sides were given normals as if upright and the cog caps as if level, which a taper makes
    // untrue, so they are recomputed from the final faces when the vertices have normals.
    if ((g.L.taper != 0 || g.S.taper != 0) && object->normalOffset >= 0)
        qk_ComputeNormals(object, VN_NORMALS_AVERAGE, nullptr, true, 0.0f);
    return true;
}
