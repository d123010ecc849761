// SpiralStaircase.cpp - the Spiral Staircase: a helical flight of ring-sector steps about a
// vertical axis, with side walls, floor and back of a cased flight, helical handrails, posts
// under them, a centre pole and its cap.
#include <algorithm>
#include <cmath>

#include "alterations/MeshHelpers.h"
#include "generators/Generators.h"
#include "generators/Stairs.h"

namespace
{
// Builds the flight piece by piece in one simple frame, rising counter-clockwise from angle 0 and
// height 0, and lets FlightMesh mirror, turn and shift the vertices for negative angles or
// heights. ReadParameters fills a Flight, Measure derives sizes from it, SettlePieces clears the
// pieces that have no surface, and CountPieces gives the totals to allocate. Each step needs the
// one before it. The Write functions then emit the pieces in a fixed order, and some of them rely
// on the material or mode that an earlier one set. Their loops and the formulas in CountPieces
// describe the same geometry and must be changed together.
constexpr float kPi = 3.1415927f;
constexpr float kFullTurn = 6.2831854820251465f;

// The values are slot numbers and run from 0 to 4, matching the five slots requested in
// qk_BuildSpiralStaircase.
enum : uint32_t
{
    kMatSteps = 0,
    kMatCase = 1,
    kMatRails = 2,
    kMatPosts = 3,
    kMatPole = 4,
};

// The plan box of a sector of the given angle between radii r and R: x, y, width, height.
struct PlanBox
{
    float x = 0, y = 0, w = 1, h = 1;
};

// The box grows by quadrant, because the arc reaches a new extreme at each quarter turn. For 60
// degrees with radii 1 and 2 it is x 0.5, width 1.5, height 1.73; for 120 degrees it is x -1,
// width 3, height 2.
PlanBox SectorBox(float angle, float r, float R)
{
    PlanBox b;
    if (angle < 1.5707963705062866f)
        b = {r * std::cos(angle), 0, R - r * std::cos(angle), R * std::sin(angle)};
    else if (angle < 3.1415927410125732f)
        b = {R * std::cos(angle), 0, (1 - std::cos(angle)) * R, R};
    else if (angle < 4.71238911151886f)
        b = {-R, R * std::sin(angle), 2 * R, (1 - std::sin(angle)) * R};
    else
        b = {-R, -R, 2 * R, 2 * R};
    // PlanUV divides by both sizes, and a sector of angle 0 has no height.
    if (b.w == 0) b.w = 1;
    if (b.h == 0) b.h = 1;
    return b;
}

// The parameters of a staircase as read, its sizes, and the pieces it has.
struct Flight
{
    float outer = 0, innerPercent = 0, height = 0, angleRaw = 0;
    int N = 1, S = 1, railSegs = 1, PS = 3;
    // Shares rather than lengths. Of the post values, ipw, ipl, opw and opl are offsets from 1, so
    // 0 means as wide as the rail or as long as a rail segment, and ipi and opi are shares of the
    // flight's width.
    float stepThick = 0, ipw = 0, ipl = 0, ipi = 0, opw = 0, opl = 0, opi = 0;
    float railHeight = 0, railWidth = 0, railThick = 0, poleHeight = 0;
    bool centreOrigin = false, postEach = false, cased = false, flipBottom = false, stretch = false;
    bool separate = false;
    // The pieces.
    bool steps = false, stepBottom = false, innerPost = false, outerPost = false, innerRail = false;
    bool outerRail = false, innerSide = false, outerSide = false, backCase = false, bottomCase = false;
    bool pole = false, cap = false, innerStep = false, outerStep = false;
    // The sizes: radii, total angle and height, per-step and per-segment shares, the rails'
    // and posts' sizes, the pole's height, the bottom normal's parts.
    float R = 0, r = 0, A = 0, H = 0, zb0 = 0, Hd = 1, w = 0, a = 0, as = 0, h = 0, t = 0;
    // Sizes are kept as absolute values, so these flags alone remember the signs. The flag f is
    // set when exactly one of angle and height is negative, which is when the flight is mirrored.
    bool angleNegative = false, heightNegative = false, f = false;
    int fi = 0, RS = 1;
    float ar = 0, hr = 0, wr = 0, tr = 0, PWi = 0, PLi = 0, PWo = 0, PLo = 0, rei = 0, reo = 0;
    float hp = 0, zp = 0, eps = 0, shift = 0, nt = 0, nv = 0;
    bool innerFronts = false, outerFronts = false;
};

// Reads the values in the parameter list's order, so a read added, dropped or moved shifts all
// that follow. Percentages become shares here, except innerPercent, which Measure scales.
void ReadParameters(vn_ParamList& p, Flight& fl)
{
    fl.outer = p.ReadNextFloat();
    fl.innerPercent = p.ReadNextFloat();
    fl.height = p.ReadNextFloat();
    fl.angleRaw = p.ReadNextFloat() * kGenDegrees;
    // Measure divides by the step, segment and rail segment counts, so each is raised to at least
    // 1.
    fl.N = std::max(p.ReadNextInt(), 1);
    fl.S = std::max(p.ReadNextInt(), 1);
    fl.stepThick = p.ReadNextFloat() * 0.01f;
    fl.ipw = p.ReadNextFloat() * 0.01f;
    fl.ipl = p.ReadNextFloat() * 0.01f;
    fl.ipi = p.ReadNextFloat() * 0.01f;
    fl.opw = p.ReadNextFloat() * 0.01f;
    fl.opl = p.ReadNextFloat() * 0.01f;
    fl.opi = p.ReadNextFloat() * 0.01f;
    fl.railSegs = std::max(p.ReadNextInt(), 1);
    fl.railHeight = p.ReadNextFloat() * 0.01f;
    fl.railWidth = p.ReadNextFloat() * 0.01f;
    fl.railThick = p.ReadNextFloat() * 0.01f;
    fl.PS = std::max(p.ReadNextInt(), 3);
    fl.poleHeight = p.ReadNextFloat() * 0.01f;
    fl.centreOrigin = p.ReadNextBool();
    fl.postEach = p.ReadNextBool();
    fl.cased = p.ReadNextBool();
    fl.steps = p.ReadNextBool();
    fl.stepBottom = p.ReadNextBool();
    fl.innerPost = p.ReadNextBool();
    fl.outerPost = p.ReadNextBool();
    fl.innerRail = p.ReadNextBool();
    fl.outerRail = p.ReadNextBool();
    fl.innerSide = p.ReadNextBool();
    fl.outerSide = p.ReadNextBool();
    fl.backCase = p.ReadNextBool();
    fl.bottomCase = p.ReadNextBool();
    fl.pole = p.ReadNextBool();
    fl.cap = p.ReadNextBool();
    fl.innerStep = p.ReadNextBool();
    fl.outerStep = p.ReadNextBool();
    fl.flipBottom = p.ReadNextBool();
    fl.stretch = p.ReadNextBool();
    fl.separate = p.ReadNextBool();
}

// NaN would slip past the later tests: it isn't equal to 0, and every "smaller than" comparison in
// SettlePieces is false for it, so the pieces would stay on.
bool SizesAreNumbers(const Flight& fl)
{
    return std::isfinite(fl.outer) && std::isfinite(fl.height) && std::isfinite(fl.angleRaw) &&
           std::isfinite(fl.innerPercent);
}

// The sizes from the parameters.
void Measure(Flight& fl)
{

    fl.R = std::fabs(fl.outer);
    // The inner radius stays between the axis and the outer edge, so the width w can't be
    // negative. A radius of 2 with 25 percent gives 0.5.
    fl.r = std::clamp(fl.R * fl.innerPercent * 0.01f, 0.0f, fl.R);
    fl.angleNegative = fl.angleRaw < 0;
    fl.heightNegative = fl.height < 0;
    fl.A = std::fabs(fl.angleRaw);
    fl.H = std::fabs(fl.height);
    fl.f = fl.angleNegative != fl.heightNegative;
    fl.fi = fl.f ? 1 : 0;
    // The bottom of the placed flight: a descending one starts at 0 and ends at -H.
    fl.zb0 = fl.heightNegative ? -fl.H : 0.0f;
    // Divisor for the wall coordinates, 1 for a flat flight so that they stay finite.
    fl.Hd = fl.H != 0 ? fl.H : 1.0f;
    fl.w = fl.R - fl.r;
    fl.a = fl.A / float(fl.N);
    fl.as = fl.A / float(fl.N * fl.S);
    fl.h = fl.H / float(fl.N);
    // Step thickness, like the rail's lift and thickness below, is a share of one step's rise and
    // not of the whole height.
    fl.t = std::fabs(fl.h * fl.stepThick);
    fl.RS = fl.railSegs * fl.N;
    fl.ar = fl.A / float(fl.RS);
    fl.hr = std::fabs(fl.h * fl.railHeight);
    fl.wr = std::fabs(fl.railWidth * fl.w);
    fl.tr = std::fabs(fl.h * fl.railThick);
    // An offset of -100 percent or less gives a factor of 0, and one of 50 percent gives 1.5.
    fl.PWi = std::max(1 + fl.ipw, 0.0f);
    fl.PLi = std::max(1 + fl.ipl, 0.0f);
    fl.PWo = std::max(1 + fl.opw, 0.0f);
    fl.PLo = std::max(1 + fl.opl, 0.0f);
    // Places the rail so that the post centred under it, and not the rail itself, keeps the inset.
    // With r 1, no inset, a rail 0.2 wide and a factor of 1.5, the rail starts at 1.05, its centre
    // is 1.15 and the post 0.3 wide starts at 1.
    fl.rei = fl.r + fl.ipi * fl.w + (fl.PWi - 1) * fl.wr / 2;
    // The same rule from the outside, but still giving the rail's inner radius: with R 3 and the
    // same sizes it is 2.75, the centre is 2.85 and the post ends at 3.
    fl.reo = fl.R - fl.opi * fl.w - (fl.PWo + 1) * fl.wr / 2;
    // The pole's height is set relative to the flight's: 0 percent makes it level with the top and
    // -100 percent leaves none.
    fl.hp = std::max((1 + fl.poleHeight) * fl.H, 0.0f);
    fl.zp = fl.hp + fl.zb0;
    fl.eps = fl.R * 0.00001f;
    // Without the centred origin the model is moved along x so that its inner edge at angle 0, and
    // not the axis, lies at the origin.
    fl.shift = fl.centreOrigin ? 0.0f : fl.r;
    // The normal of a cased flight's helical underside.
    const float chord = -(fl.r + fl.R) * std::sin(fl.a / 2), L = std::sqrt(chord * chord + fl.h * fl.h);
    // The normal stands square to the slope of one step, taken along the chord at the mean radius.
    // A chord of 4 and a rise of 3 give 0.6 along the tangent and -0.8 upwards. When both are zero
    // it points straight down.
    fl.nt = L > 0 ? fl.h / L : fl.h;
    fl.nv = L > 0 ? chord / L : -1.0f;
    if (fl.flipBottom)
    {
        fl.nt = -fl.nt;
        fl.nv = -fl.nv;
    }
    // A post without width has no area on the two faces that span its width, so RingBands writes
    // two bands instead of four and CountPieces takes 4 faces instead of 8.
    fl.innerFronts = fl.PWi > fl.eps;
    fl.outerFronts = fl.PWo > fl.eps;
}

// The pieces left once the sizes are known: none that a zero height, angle or width flattens, nor
// those the switches rule out.
void SettlePieces(Flight& fl)
{
    // An exact zero is handled here; the noHeight test below also catches heights that are merely
    // tiny against the radius.
    if (fl.height == 0)
        fl.innerPost = fl.outerPost = fl.innerRail = fl.outerRail = fl.innerSide = fl.outerSide = false;
    if (fl.height == 0) fl.backCase = fl.bottomCase = fl.pole = false;
    if (!fl.steps) fl.innerStep = fl.outerStep = false;
    if (!fl.cased) fl.bottomCase = fl.backCase = fl.innerSide = fl.outerSide = fl.stepBottom = false;
    const bool noAngle = fl.A < 0.00001f, noHeight = fl.H < fl.eps, noWidth = fl.w < fl.eps;
    // With two of angle, height and width missing, the listed pieces shrink to lines or points.
    // The pole and the cap aren't among them, as their size depends on r and hp, which are tested
    // further down.
    if (int(noAngle) + int(noHeight) + int(noWidth) >= 2)
    {
        fl.steps = fl.innerStep = fl.outerStep = fl.stepBottom = fl.innerRail = fl.outerRail = false;
        fl.bottomCase = fl.backCase = fl.innerSide = fl.outerSide = fl.innerPost = fl.outerPost = false;
    }
    else
    {
        if (noWidth) fl.bottomCase = fl.backCase = fl.stepBottom = false;
        if (noAngle) fl.bottomCase = fl.innerSide = fl.outerSide = false;
        if (noHeight)
            fl.innerStep = fl.outerStep = fl.backCase = fl.innerSide = fl.outerSide = fl.innerPost =
                fl.outerPost = false;
    }
    if (fl.r < fl.eps) fl.pole = fl.cap = false;
    // A rail goes only when both its width and its thickness vanish; with one of them left it is
    // still a flat band.
    if (fl.wr < fl.eps && fl.tr < fl.eps) fl.innerRail = fl.outerRail = false;
    if (fl.PWi < fl.eps && fl.PLi < fl.eps) fl.innerPost = false;
    if (fl.PWo < fl.eps && fl.PLo < fl.eps) fl.outerPost = false;
    if (fl.hp < fl.eps) fl.pole = false;
    // A pole at least as high as the flight hides the inner ends of the steps. This has to follow
    // the tests that may still switch the pole off, or the ends would go missing without a pole to
    // cover them.
    if (fl.r < fl.eps || (fl.pole && fl.hp >= fl.H)) fl.innerStep = false;
}

// The vertex and face counts of the pieces.
void CountPieces(const Flight& fl, double& V, double& F)
{
    // The sums are carried as doubles, so products of large counts don't wrap before qk_Count
    // converts them.
    const double n = fl.N, s = fl.S, rs = fl.RS, ps = fl.PS;
    const double k = double(fl.innerStep) + double(fl.outerStep);
    const double posts = fl.postEach ? rs : n;
    V = 0;
    F = 0;
    if (fl.steps)
    {
        if (!fl.cased)
        {
            // Each open step has k ends and two bands of s + 1 vertex pairs, plus front and back
            // of four vertices each. Ten steps of two segments with both ends give 2 * 10 * (3 * 4
            // + 4) = 320 vertices and 200 faces.
            V += 2 * n * ((s + 1) * (k + 2) + 4);
            F += 2 * n * s * (k + 2) + 4 * n;
        }
        else
        {
            // A cased step's end closes to a point, which saves one vertex and one face an end. It
            // has a front and a top here; the underside is counted separately under stepBottom.
            V += n * ((2 * s + 1) * k + 2 * s + 6);
            F += n * ((2 * s - 1) * k + 2 * s + 2);
        }
    }
    if (fl.stepBottom)
    {
        V += 2 * (s + 1) * n;
        F += 2 * n * s;
    }
    for (bool side : {fl.innerSide, fl.outerSide})
        if (side)
        {
            // The wall begins with a single vertex and a single triangle, where its height is
            // zero.
            V += 2 * n * s + 1;
            F += 2 * n * s - 1;
        }
    if (fl.bottomCase)
    {
        V += 2 * (n * s + 1);
        F += 2 * n * s;
    }
    if (fl.backCase)
    {
        V += 4;
        F += 2;
    }
    for (bool rail : {fl.innerRail, fl.outerRail})
        if (rail)
        {
            // Two end caps of 4 vertices and rs + 1 rings of 5 make 5 * rs + 13. Each segment has
            // four bands of two faces, and each cap adds two.
            V += 5 * rs + 13;
            F += 8 * rs + 4;
        }
    if (fl.innerPost)
    {
        // Two rings of five corners, the fifth repeating the first; the posts have no faces at top
        // or bottom.
        V += 10 * posts;
        F += (fl.innerFronts ? 8 : 4) * posts;
    }
    if (fl.outerPost)
    {
        V += 10 * posts;
        F += (fl.outerFronts ? 8 : 4) * posts;
    }
    if (fl.pole)
    {
        V += 2 * (ps + 1);
        F += 2 * ps;
    }
    if (fl.cap)
    {
        V += ps + 1;
        F += ps;
    }
}

// The pieces' vertices and faces: the placement rule (the rising, counter-clockwise flight,
// mirrored when exactly one of "Angle" and "Height" is negative, turned to start at the top when
// it descends) applied to each vertex, and the two quad orders the pieces use.
class FlightMesh
{
public:
    // Uses the signed angle, unlike most of the sizes, because a descending flight is turned back
    // by exactly the angle it sweeps.
    FlightMesh(vn_Object* object, const vn_LayerMatrices& layers, const Flight& flight)
        : m_flight(flight), m_out(object, layers, flight.separate), m_cosTurn(std::cos(flight.angleRaw)),
          m_sinTurn(std::sin(flight.angleRaw))
    {
    }
    void Mode(int mode) { m_out.Mode(mode); }
    void Material(uint32_t material) { m_out.Material(material); }
    void Face(uint32_t a, uint32_t b, uint32_t c) { m_out.Face(a, b, c); }
    void Quad(int windingFlag) { m_out.Quad(windingFlag); }
    void RingBands(int windingFlag, bool allBands) { m_out.RingBands(windingFlag, allBands); }
    uint32_t Vertices() const { return m_out.Vertices(); }

    // A placed vertex; its index.
    uint32_t Vertex(float rho, float theta, float z, const D3DXVECTOR3& normal, float u, float v)
    {
        // The normal gets the same mirroring and turn as the position, but neither the shift nor
        // the drop in height.
        m_out.Vertex(Place(rho, theta, z), u, v, PlaceDirection(normal));
        return m_out.Vertices() - 1;
    }
    // A vertex about the axis, outside the placement rule (the pole and its cap); its index.
    uint32_t Axial(float rho, float theta, float z, const D3DXVECTOR3& normal, float u, float v)
    {
        // The pole is round and is given its final heights directly, so mirroring and turning are
        // left out and just the origin's shift applies.
        m_out.Vertex(D3DXVECTOR3(rho * std::cos(theta) - m_flight.shift, rho * std::sin(theta), z), u, v,
                     normal);
        return m_out.Vertices() - 1;
    }
    // Two triangles of the quad e..e+3 in one of the two orders.
    void QuadA(uint32_t e)
    {
        // Here e and e + 1 are the previous column and e + 2 and e + 3 the new one. QuadB cuts
        // along the same diagonal with the opposite winding, so callers choose between them by
        // side and mirroring.
        m_out.Face(e, e + 1, e + 2);
        m_out.Face(e + 1, e + 3, e + 2);
    }
    void QuadB(uint32_t e)
    {
        m_out.Face(e, e + 2, e + 1);
        m_out.Face(e + 1, e + 2, e + 3);
    }

private:
    D3DXVECTOR3 PlaceDirection(D3DXVECTOR3 v) const
    {
        // Mirroring comes before the turn; the other way round the signed angle would turn a
        // mirrored flight to the wrong place.
        if (m_flight.f) v.y = -v.y;
        if (m_flight.heightNegative)
            v = D3DXVECTOR3(v.x * m_cosTurn - v.y * m_sinTurn, v.y * m_cosTurn + v.x * m_sinTurn, v.z);
        return v;
    }
    // For angle 90 and height -3 the flight is mirrored: its upper end at 90 degrees, height 3,
    // goes to -90, is turned to 0 and drops to height 0. Its foot ends at 90 degrees and height
    // -3, so the flight starts at the top.
    D3DXVECTOR3 Place(float rho, float theta, float z) const
    {
        D3DXVECTOR3 v(rho * std::cos(theta), rho * std::sin(theta), z);
        v = PlaceDirection(v);
        v.x -= m_flight.shift;
        if (m_flight.heightNegative) v.z -= m_flight.H;
        return v;
    }

    // A reference to the Flight, which must stay alive and unchanged while pieces are written.
    const Flight& m_flight;
    vn_PieceWriter m_out;
    float m_cosTurn, m_sinTurn;
};

// A sign of 1 points away from the axis and -1 towards it; for Tangent below, 1 points along the
// rising angle and -1 against it.
D3DXVECTOR3 Radial(float theta, float sign)
{
    return D3DXVECTOR3(sign * std::cos(theta), sign * std::sin(theta), 0);
}
D3DXVECTOR3 Tangent(float theta, float sign)
{
    return D3DXVECTOR3(-sign * std::sin(theta), sign * std::cos(theta), 0);
}
// Plan coordinates of a point within a sector's plan box.
void PlanUV(const PlanBox& box, float rho, float theta, float& u, float& v)
{
    // These are plan positions before mirroring, turning and shifting, so the texture follows the
    // flight through its placement.
    u = (rho * std::cos(theta) - box.x) / box.w;
    v = (rho * std::sin(theta) - box.y) / box.h;
}

// The inner and outer ends of step i (the helical strips of a cased flight).
void WriteStepEnds(const Flight& fl, FlightMesh& out, int i)
{
    const float thetaI = float(i) * fl.a, zt = float(i + 1) * fl.h, ui = float(i) / float(fl.N);
    for (int side = 0; side < 2; ++side)
    {
        if (!(side ? fl.outerStep : fl.innerStep)) continue;
        const float rho = side ? fl.R : fl.r, sign = side ? 1.0f : -1.0f;
        // The inner and outer sides need opposite windings, and mirroring swaps them once more.
        const bool order = (side + fl.fi) == 1;
        for (int j = 0; j <= fl.S; ++j)
        {
            const float theta = thetaI + float(j) * fl.as, fj = float(j) / float(fl.S);
            const uint32_t e = out.Vertices();
            if (!fl.cased)
            {
                out.Vertex(rho, theta, zt, Radial(theta, sign), fj, 1);
                out.Vertex(rho, theta, zt - fl.t, Radial(theta, sign), fj, 0);
            }
            else
            {
                // The lower edge climbs from the step's foot to its top across the step. With a
                // rise of 0.2 and two segments, the first step has lower edges at 0, 0.1 and 0.2.
                const float u = ui + float(j) / float(fl.N * fl.S), zb = zt - (1 - fj) * fl.h;
                out.Vertex(rho, theta, zt, Radial(theta, sign), u, zt / fl.Hd);
                // In the last column both edges meet at the top, so one vertex serves for both.
                if (j < fl.S) out.Vertex(rho, theta, zb, Radial(theta, sign), u, zb / fl.Hd);
            }
            if (j == 0) continue;
            const uint32_t q = e - 2; // the previous column's top
            // The tapering strip ends in one triangle, as there is no fourth vertex here.
            if (fl.cased && j == fl.S)
            {
                if (order)
                    out.Face(q, q + 1, q + 2);
                else
                    out.Face(q, q + 2, q + 1);
            }
            else if (order)
                out.QuadA(q);
            else
                out.QuadB(q);
        }
    }
}

// The front of step i, and its back when the flight is open.
void WriteStepFaces(const Flight& fl, FlightMesh& out, int i)
{
    const float thetaI = float(i) * fl.a, zt = float(i + 1) * fl.h;
    // An open step has a front as high as its thickness and a back like it. A cased step's front
    // covers the full rise, while at its far edge the depth is zero, so no back is written.
    if (fl.steps)
        for (int face = 0; face < (fl.cased ? 1 : 2); ++face)
        {
            const float theta = thetaI + (face ? fl.a : 0.0f), bottom = fl.cased ? zt - fl.h : zt - fl.t;
            const D3DXVECTOR3 normal = face ? Tangent(theta, 1) : Tangent(theta, -1);
            const uint32_t e = out.Vertices();
            out.Vertex(fl.r, theta, zt, normal, 0, 1);
            out.Vertex(fl.r, theta, bottom, normal, 0, 0);
            out.Vertex(fl.R, theta, zt, normal, 1, 1);
            out.Vertex(fl.R, theta, bottom, normal, 1, 0);
            // The back faces the other way, so it takes the opposite winding, and mirroring
            // exchanges the two.
            if ((face + fl.fi) == 1)
            {
                out.Face(e, e + 2, e + 1);
                out.Face(e + 2, e + 3, e + 1);
            }
            else
            {
                out.Face(e, e + 1, e + 2);
                out.Face(e + 2, e + 1, e + 3);
            }
        }
}

// The bottom band (the helical underside of a cased flight) and the top of step i.
void WriteStepBands(const Flight& fl, FlightMesh& out, int i)
{
    // The box covers one step, and the loop measures its angles from that step's start, so the
    // plan coordinates repeat on every step.
    const PlanBox stepBox = SectorBox(fl.a, fl.r, fl.R);
    const float thetaI = float(i) * fl.a, zt = float(i + 1) * fl.h;
    for (int band = 0; band < 2; ++band)
    {
        const bool helical = band == 0 && fl.cased;
        // The underside of an open step belongs to the steps, but that of a cased flight has its
        // own switch and can be written with the steps off.
        if (band == 0 ? !(fl.cased ? fl.stepBottom : fl.steps) : !fl.steps) continue;
        // Turns the winding along with the normal that Measure has already reversed.
        const int g = helical && fl.flipBottom ? 1 : 0;
        for (int j = 0; j <= fl.S; ++j)
        {
            const float theta = thetaI + float(j) * fl.as, fj = float(j) / float(fl.S);
            float z = zt;
            D3DXVECTOR3 normal(0, 0, 1);
            if (band == 0 && !fl.cased)
            {
                z = zt - fl.t;
                normal = D3DXVECTOR3(0, 0, -1);
            }
            else if (helical)
            {
                // The cased underside rises by one step across each step and meets the next one's
                // start, so the steps together form one continuous ramp.
                z = zt - fl.h + fj * fl.h;
                normal = Tangent(theta, fl.nt) + D3DXVECTOR3(0, 0, fl.nv);
            }
            const uint32_t e = out.Vertices();
            for (int edge = 0; edge < 2; ++edge)
            {
                const float rho = edge ? fl.R : fl.r;
                float u = float(edge), v = fj;
                // With stretch on, each band takes the whole texture, across the width and along
                // the sweep; otherwise the coordinates are the plan position in the box.
                if (!fl.stretch) PlanUV(stepBox, rho, float(j) * fl.as, u, v);
                out.Vertex(rho, theta, z, normal, u, v);
            }
            if (j == 0) continue;
            if ((band + fl.fi + g) % 2 == 1)
                out.QuadA(e - 2);
            else
                out.QuadB(e - 2);
        }
    }
}

// The steps, each of its ends, faces and bands.
void WriteSteps(const Flight& fl, FlightMesh& out)
{
    out.Mode(0);
    for (int i = 0; i < fl.N; ++i)
    {
        out.Material(kMatSteps);
        WriteStepEnds(fl, out, i);
        WriteStepFaces(fl, out, i);
        WriteStepBands(fl, out, i);
    }
}

// The side walls of a cased flight.
void WriteCaseSides(const Flight& fl, FlightMesh& out)
{
    // WriteCaseBottom and WriteCaseBack set no material of their own, so this call has to run even
    // when both side walls are off.
    out.Material(kMatCase);
    const int columns = fl.N * fl.S;
    for (int side = 0; side < 2; ++side)
    {
        if (!(side ? fl.outerSide : fl.innerSide)) continue;
        const float rho = side ? fl.R : fl.r, sign = side ? 1.0f : -1.0f;
        const bool order = (side + fl.fi) == 1;
        // The wall stands on the floor of the rising frame (0 there, zb0 once placed).
        for (int c = 0; c <= columns; ++c)
        {
            // The wall's upper edge follows the same ramp as the lower edge of the cased step
            // ends, so the two surfaces join.
            const float theta = float(c) * fl.as, z = float(c) * fl.h / float(fl.S),
                        u = float(c) / float(columns);
            const uint32_t e = out.Vertices();
            out.Vertex(rho, theta, z, Radial(theta, sign), u, z / fl.Hd);
            if (c == 0) continue;
            // The first column has no height and gets no foot vertex, which is why the column
            // after it is joined by a single triangle.
            out.Vertex(rho, theta, 0, Radial(theta, sign), u, 0);
            if (c == 1)
            {
                if (order)
                    out.Face(e - 1, e + 1, e);
                else
                    out.Face(e - 1, e, e + 1);
                continue;
            }
            // From the second column on, q is the previous column's upper vertex and q + 1 its
            // foot; q + 2 and q + 3 are this column's pair.
            const uint32_t q = e - 2;
            if (order)
            {
                out.Face(q + 1, q + 3, q + 2);
                out.Face(q, q + 1, q + 2);
            }
            else
            {
                out.Face(q + 1, q + 2, q + 3);
                out.Face(q, q + 2, q + 1);
            }
        }
    }
}

// The floor of a cased flight.
void WriteCaseBottom(const Flight& fl, FlightMesh& out)
{
    // This box spans the whole flight, unlike the one for a single step, so the floor carries one
    // continuous image in plan.
    const PlanBox flightBox = SectorBox(fl.A, fl.r, fl.R);
    const int columns = fl.N * fl.S;
    if (fl.bottomCase)
        for (int c = 0; c <= columns; ++c)
        {
            const float theta = float(c) * fl.as, fc = float(c) / float(columns);
            const uint32_t e = out.Vertices();
            for (int edge = 0; edge < 2; ++edge)
            {
                const float rho = edge ? fl.R : fl.r;
                float u = float(edge), v = fc;
                if (!fl.stretch) PlanUV(flightBox, rho, theta, u, v);
                out.Vertex(rho, theta, 0, D3DXVECTOR3(0, 0, -1), u, v);
            }
            if (c == 0) continue;
            // The floor has a single side to choose for, so mirroring alone decides the winding.
            if (fl.f)
                out.QuadA(e - 2);
            else
                out.QuadB(e - 2);
        }
}

// The back wall of a cased flight, at the end angle.
void WriteCaseBack(const Flight& fl, FlightMesh& out)
{
    if (fl.backCase)
    {
        const D3DXVECTOR3 normal = Tangent(fl.A, 1);
        const uint32_t b = out.Vertices();
        // Here u runs from 1 at the inner edge to 0 at the outer one, the reverse of the step
        // faces.
        out.Vertex(fl.r, fl.A, fl.H, normal, 1, 1);
        out.Vertex(fl.r, fl.A, 0, normal, 1, 0);
        out.Vertex(fl.R, fl.A, fl.H, normal, 0, 1);
        out.Vertex(fl.R, fl.A, 0, normal, 0, 0);
        if (fl.f)
        {
            out.Face(b, b + 1, b + 3);
            out.Face(b, b + 3, b + 2);
        }
        else
        {
            out.Face(b, b + 3, b + 1);
            out.Face(b, b + 2, b + 3);
        }
    }
}

// The helical handrails.
void WriteRails(const Flight& fl, FlightMesh& out)
{
    // WritePosts sets no mode itself and works in this one, so the call stays ahead of the tests
    // that skip a rail.
    out.Mode(1);
    out.Material(kMatRails);
    const float dz = fl.h / float(fl.railSegs);
    for (int which = 0; which < 2; ++which)
    {
        if (!(which ? fl.outerRail : fl.innerRail)) continue;
        const float re = which ? fl.reo : fl.rei;
        D3DXVECTOR3 corner[4];
        qk_ComputeCornerNormals(fl.wr, fl.tr, corner);
        // The chord of one segment at the middle of the rail's width, with the segment's rise,
        // gives the slope by which the section's normals are tilted.
        const float cr = 2 * (re + fl.wr / 2) * std::sin(fl.ar / 2), slope = std::sqrt(cr * cr + dz * dz);
        const float cosB = slope > 0 ? cr / slope : 1.0f, sinB = slope > 0 ? dz / slope : 0.0f;
        for (D3DXVECTOR3& c : corner)
        {
            // (radial, tangential, vertical): spread into the radial-vertical plane, then tilted.
            const D3DXVECTOR3 spread(c.x, 0, c.y);
            // For a chord of 4 and a rise of 3, cosB is 0.8 and sinB 0.6, so an upward normal (0,
            // 0, 1) becomes (0, -0.6, 0.8), square to the rail's slope.
            c = D3DXVECTOR3(spread.x, spread.y * cosB - spread.z * sinB, spread.y * sinB + spread.z * cosB);
        }
        // The first corner comes twice, so that the texture can end at u = 1 on the closing edge
        // instead of jumping back to 0.
        const float radii[5] = {re, re + fl.wr, re + fl.wr, re, re};
        const float lifts[5] = {0, 0, fl.tr, fl.tr, 0};
        auto turned = [](const D3DXVECTOR3& n, float theta)
        {
            return D3DXVECTOR3(n.x * std::cos(theta) - n.y * std::sin(theta),
                               n.x * std::sin(theta) + n.y * std::cos(theta), n.z);
        };
        // The rail begins at its lift above the first step's top, not above the floor, and climbs
        // by the full height from there.
        const float zr = fl.h + fl.hr;
        const float capU[4] = {0, 1, 1, 0}, capV[4] = {0, 0, 1, 1};
        for (int q = 0; q < 4; ++q)
            out.Vertex(radii[q], 0, zr + lifts[q], D3DXVECTOR3(0, -1, 0), capU[q], capV[q]);
        // The end caps have vertices of their own, because their normals point along the flight
        // and can't be shared with the sides. The far cap faces the other way and takes the
        // opposite flag.
        out.Quad(fl.fi);
        for (int seg = 0; seg <= fl.RS; ++seg)
        {
            const float theta = float(seg) * fl.ar, z = zr + float(seg) * dz;
            for (int q = 0; q < 5; ++q)
                out.Vertex(radii[q], theta, z + lifts[q], turned(corner[q % 4], theta), float(q) * 0.25f,
                           float(seg) / float(fl.RS));
            // The bands join the ring just written to the one before it, so the first ring has
            // nothing to join yet.
            if (seg > 0) out.RingBands(fl.fi, true);
        }
        const float endU[4] = {1, 0, 0, 1}, endV[4] = {0, 0, 1, 1};
        const float zEnd = zr + float(fl.RS) * dz;
        for (int q = 0; q < 4; ++q)
            out.Vertex(radii[q], fl.A, zEnd + lifts[q], Tangent(fl.A, 1), endU[q], endV[q]);
        out.Quad(1 - fl.fi);
    }
}

// The posts under the rails, one a step or one a rail segment.
void WritePosts(const Flight& fl, FlightMesh& out)
{
    const float dz = fl.h / float(fl.railSegs);
    out.Material(kMatPosts);
    for (int which = 0; which < 2; ++which)
    {
        if (!(which ? fl.outerPost : fl.innerPost)) continue;
        const float re = which ? fl.reo : fl.rei;
        const float PW = which ? fl.PWo : fl.PWi, PL = which ? fl.PLo : fl.PLi;
        const bool fronts = which ? fl.outerFronts : fl.innerFronts;
        // A single post stands under the middle rail segment of its step: segment 2 of 4 or 5,
        // segment 0 of 1. With a post under each segment the footprint starts at segment 0.
        const int m = fl.postEach ? 0 : fl.railSegs / 2;
        // The footprint in the first step's frame: plan points and heights.
        auto planPoint = [](float rho, float theta)
        { return D3DXVECTOR3(rho * std::cos(theta), rho * std::sin(theta), 0); };
        D3DXVECTOR3 c[4] = {planPoint(re, float(m) * fl.ar), planPoint(re + fl.wr, float(m) * fl.ar),
                            planPoint(re + fl.wr, float(m + 1) * fl.ar), planPoint(re, float(m + 1) * fl.ar)};
        // The far corners are one segment's rise higher, so the post's top follows the rail.
        c[2].z = c[3].z = dz;
        auto scalePair = [](D3DXVECTOR3& p0, D3DXVECTOR3& p1, float factor)
        {
            // Heights are scaled with the plan points. A length factor of 0.5 turns corner heights
            // 0 and dz into 0.25 dz and 0.75 dz, which still lie on the rail's slope.
            const D3DXVECTOR3 mid = (p0 + p1) * 0.5f;
            p0 = mid + (p0 - mid) * factor;
            p1 = mid + (p1 - mid) * factor;
        };
        scalePair(c[0], c[3], PL);
        scalePair(c[1], c[2], PL);
        scalePair(c[0], c[1], PW);
        scalePair(c[2], c[3], PW);
        auto planLength = [](const D3DXVECTOR3& p0, const D3DXVECTOR3& p1)
        { return std::hypot(p1.x - p0.x, p1.y - p0.y); };
        // Measured after the scaling; the two sides along the flight differ, the outer being
        // longer on a curve, so their mean is used.
        const float wp = planLength(c[0], c[1]), lp = (planLength(c[0], c[3]) + planLength(c[1], c[2])) / 2;
        float perimeter = 2 * (wp + lp);
        if (perimeter == 0) perimeter = 1;
        // The texture runs round the post by length: a width of 1 and a length of 3 give 0, 0.125,
        // 0.5, 0.625 and 1.
        const float us[5] = {0, wp / perimeter, 0.5f, (2 * wp + lp) / perimeter, 1};
        D3DXVECTOR3 normals[4];
        qk_ComputeCornerNormals(wp, lp, normals);
        for (int q = 0; q < 4; ++q)
        {
            // Corners 0 and 1 take the angle of the post's near end and corners 2 and 3 that of
            // its far end. For segment 2 of 10 degrees each and a length factor of 1 these are 20
            // and 30 degrees.
            const float turn = (float(m) + 0.5f + (q < 2 ? -PL / 2 : PL / 2)) * fl.ar;
            const D3DXVECTOR3 n(normals[q].x, normals[q].y, 0);
            normals[q] = D3DXVECTOR3(n.x * std::cos(turn) - n.y * std::sin(turn),
                                     n.x * std::sin(turn) + n.y * std::cos(turn), 0);
        }
        const int count = fl.postEach ? fl.RS : fl.N;
        for (int post = 0; post < count; ++post)
        {
            const float thetaP = fl.postEach ? float(post) * fl.ar : float(post) * fl.a;
            // The rail segment above the post, counted over the whole flight. With four segments a
            // step, the single post of step 3 has m = 2 and gets 3 * 4 + 2 = 14.
            const int g = fl.postEach ? post : post * fl.railSegs + m;
            const int step = fl.postEach ? post / fl.railSegs : post;
            // The post stands on the top of its step and reaches the rail's underside at the start
            // of that segment; the corner heights add the slope.
            const float base = float(step + 1) * fl.h, top = fl.h + fl.hr + float(g) * dz;
            // Compares the post's height at its far corners with that at its near ones. Heights of
            // 0.8 near and 1.0 far give 1.25, which is inverted to 0.8 for the near corners' v
            // while the far ones get 1. A near height of zero gives 1 instead of a division.
            float ratio = (top + c[0].z - base) != 0 ? (top + c[3].z - base) / (top + c[0].z - base) : 1.0f;
            // The lower corners take the smaller share of the post's height.
            if (std::fabs(ratio) > 1) ratio = 1 / ratio;
            ratio = std::fabs(ratio);
            for (int ring = 0; ring < 2; ++ring)
                for (int q = 0; q < 5; ++q)
                {
                    const D3DXVECTOR3& corner = c[q % 4];
                    // FlightMesh takes polar positions, so the scaled corner is turned back into
                    // radius and angle before the post's own turn is added.
                    const float rho = std::hypot(corner.x, corner.y),
                                theta = std::atan2(corner.y, corner.x) + thetaP;
                    const float z = ring == 1 ? base : top + corner.z; // the top ring first
                    const float v = ring == 1 ? 0.0f : ((q % 4) >= 2 ? 1.0f : ratio);
                    const D3DXVECTOR3& n = normals[q % 4];
                    const D3DXVECTOR3 normal(n.x * std::cos(thetaP) - n.y * std::sin(thetaP),
                                             n.x * std::sin(thetaP) + n.y * std::cos(thetaP), 0);
                    out.Vertex(rho, theta, z, normal, us[q], v);
                }
            out.RingBands(fl.fi, fronts);
        }
    }
}

// The centre pole and its cap, on the axis.
void WritePoleAndCap(const Flight& fl, FlightMesh& out)
{
    out.Mode(0);
    out.Material(kMatPole);
    const float poleStep = kFullTurn / float(fl.PS);
    // Moves the corners out so that the flat sides touch radius r instead of cutting inside it:
    // four sides at r 1 need 1.414. When the pole's sides match the step segments in angle, r
    // itself makes its corners fit the steps' inner edge.
    const float poleRadius =
        std::fabs(poleStep - fl.as) <= 0.00001f ? fl.r : fl.r / std::cos(kPi / float(fl.PS));
    if (fl.pole)
        for (int c = 0; c <= fl.PS; ++c)
        {
            const float theta = float(c) * poleStep;
            const uint32_t e =
                out.Axial(poleRadius, theta, fl.zb0, Radial(theta, 1), float(c) / float(fl.PS), 0);
            out.Axial(poleRadius, theta, fl.zp, Radial(theta, 1), float(c) / float(fl.PS), 1);
            if (c == 0) continue;
            // The previous column's pair lies just before e. The winding is fixed, since Axial
            // doesn't mirror the pole.
            const uint32_t top = e - 1, bottom = e - 2;
            out.Face(top, bottom, e);
            out.Face(top, e, e + 1);
        }
    if (fl.cap)
    {
        const uint32_t centre = out.Axial(0, 0, fl.zp, D3DXVECTOR3(0, 0, 1), 0.5f, 0.5f);
        for (int c = 0; c < fl.PS; ++c)
        {
            const float theta = float(c) * poleStep;
            out.Axial(poleRadius, theta, fl.zp, D3DXVECTOR3(0, 0, 1), (std::cos(theta) + 1) / 2,
                      (std::sin(theta) + 1) / 2);
        }
        // The rim has no repeated vertex, so the index wraps: with three sides the last triangle
        // joins rim vertices 3 and 1.
        for (int c = 0; c < fl.PS; ++c)
            out.Face(centre, centre + 1 + uint32_t(c), centre + 1 + uint32_t((c + 1) % fl.PS));
    }
}

} // namespace

bool qk_BuildSpiralStaircase(vn_Object* object, const vn_BuildArgs&)
{
    Flight fl;
    ReadParameters(*object->params, fl);
    // A zero radius returns before the object's geometry is touched, whereas the two failures
    // below release it.
    if (fl.outer == 0) return false;
    if (!SizesAreNumbers(fl))
    {
        object->ReleaseGeometry();
        return false;
    }
    Measure(fl);
    SettlePieces(fl);
    double V = 0, F = 0;
    CountPieces(fl, V, F);
    // With all pieces cleared there is nothing to allocate, and what the object held before must
    // not remain.
    if (V < 3 || F < 1)
    {
        object->ReleaseGeometry();
        return false;
    }
    if (!qk_AllocateCounted(object, qk_Count(V), qk_Count(F), "Spiral Staircase")) return false;
    // One slot for each kMat value.
    if (fl.separate) object->SetMaterialSlotCount(5, false);
    vn_LayerMatrices layers;
    const D3DXVECTOR3 layerCentre(0, 0, fl.H / 2);
    qk_BuildTextureLayerMatrices(object, layers, &layerCentre);
    // All three buffers are locked before the writer exists and unlocked after its block has
    // ended.
    object->LockVertices();
    object->LockIndices();
    object->LockFaceAttributes();
    {
        FlightMesh out(object, layers, fl);
        WriteSteps(fl, out);
        WriteCaseSides(fl, out);
        WriteCaseBottom(fl, out);
        WriteCaseBack(fl, out);
        WriteRails(fl, out);
        WritePosts(fl, out);
        WritePoleAndCap(fl, out);
    }
    // Comes after the writer's block, because FlightMesh was given these layers to write with.
    qk_FreeUVWrapMatrices(object, layers);
    object->UnlockVertices(false);
    object->UnlockIndices(false);
    object->UnlockFaceAttributes();
    return true;
}
