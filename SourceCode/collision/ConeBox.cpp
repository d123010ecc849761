// ConeBox.cpp - cone against oriented box: rejections, overlap, and the contact search over face,
// edge, apex, rim and corner candidates. Everything after the set-up works in the box's frame.
#include "collision/Cone.h"

#include "collision/BoxEdges.h"
#include "collision/ConeCommon.h"

using namespace vn_col;

namespace
{

// Records which search step supplied the held contact. FaceContacts runs first, then the edges,
// the apex, the rim and the corners; each offers a depth to Accepts, which weighs it against the
// held kind and depth, and Take overwrites the held contact. The kind matters later: kBaseOnFace
// shuts out kEdgeAcrossBase, and kStandBy gives way to the edge, apex, rim and corner candidates
// that follow it.
enum Kind
{
    kNone = 0,
    kBaseOnFace = 1,
    kSideOnFace = 2,
    kEdgeAcrossBase = 3,
    kEdgeSide = 4,
    kEdgeRim = 5,
    kApex = 6,
    kRimPoint = 7,
    kCorner = 8,
    kStandBy = 9,
};

struct Contact : HeldContact<8>
{
    int kind = kNone;
};

// IntersectConeBox fills every value before any method runs: Overlap needs h, b, ax, T, the sizes
// and the rim extremes, and the contact search needs tol as well. All vectors are in the box's
// frame with the box centred on the origin, so a face is simply a coordinate equal to +h or -h.
struct ConeBoxSearch
{
    // Box frame values.
    Vec3 h;
    // Cone values.
    Vec3 b, ax, T;
    // r is the base radius, H the height and L the slant length; sinA and cosA belong to the half
    // angle at the apex. With r = 3 and H = 4, L is 5, sinA 0.6 and cosA 0.8.
    double r = 0, H = 0, L = 0, sinA = 0, cosA = 0;
    // Rim points with the lowest and highest coordinate along each box axis; they are the parts of
    // the base that reach furthest through a face.
    Vec3 rmin[3], rmax[3];
    double tol = 0;
    Contact best;

    double Limit() const { return best.Threshold(); }
    bool StandBy() const { return best.kind == kStandBy; }

    // Decides whether a candidate of this kind may replace the held contact. The order of the
    // calls is part of the rule, since a later candidate is judged against whatever the earlier
    // ones left.
    bool Accepts(int kind, double d) const
    {
        // Written as a negation so that a NaN depth is refused along with zero and negative ones.
        if (!(d > 0)) return false;
        const bool none = best.count == 0;
        switch (kind)
        {
        case kBaseOnFace:
        case kSideOnFace: return none || d < best.depth;
        // The 0.99 lets a flat edge win although it is slightly deeper: against a held depth of
        // 1.0, a depth of 1.005 gives 0.99495 and is taken. A base lying on a face is never
        // replaced this way.
        case kEdgeAcrossBase: return best.kind != kBaseOnFace && (none || d * 0.99 < best.depth || StandBy());
        case kEdgeSide:
        case kEdgeRim:
        case kCorner: return none || d <= Limit() || StandBy();
        case kApex:
        case kRimPoint: return none || d < Limit() || StandBy();
        case kStandBy: return none;
        }
        return false;
    }
    void Take(int kind, double d, const Vec3& n, const Vec3* pts, int count)
    {
        best.kind = kind;
        best.Set(pts, count, n, d);
    }
    void TakeOne(int kind, double d, const Vec3& n, const Vec3& p) { Take(kind, d, n, &p, 1); }

    bool InCone(const Vec3& p) const { return vn_col::InCone(p, b, ax, H, r, true); }

    bool Overlap() const;
    // False when the face search proves there is no contact at all.
    bool FaceContacts();
    void EdgeCandidates(const Vec3& S, int a, const Vec3& m);
    // The steps of one box edge, from S along the unit axis e (axis a) for len, with the outward
    // diagonal normal m; ae is the cone axis' part along the edge, Pb where it crosses the base plane.
    void EdgeAcrossBase(const Vec3& S, int a, const Vec3& e, double len);
    bool EdgeCarriesHeldPoint(const Vec3& S, const Vec3& e, double len) const;
    void EdgeAgainstSide(const Vec3& S, int a, const Vec3& m, const Vec3& e);
    void EdgeAgainstRim(const Vec3& S, int a, const Vec3& m, const Vec3& e, double len, double ae,
                        const Vec3& Pb);
    void EdgeThroughBase(const Vec3& m, const Vec3& Pb);
    void ApexCandidate();
    void RimCandidates();
    void CornerCandidates();
};

// The six faces: the outward height h_o, and u, v as signed box coordinates.
struct FaceCase
{
    // ah is the box axis the face is square to, au and av the two axes in the face; sh, su and sv
    // are the signs applied to them. A sign of 1 or -1 is its own inverse, so the same factors map
    // back to box coordinates.
    int ah, au, av;
    double sh, su, sv;
};
// Row 2 * i is the negative face of axis i and row 2 * i + 1 the positive one; sideCase and
// baseCase in FaceContacts index the table by this rule.
constexpr FaceCase kFaces[6] = {
    {0, 2, 1, -1, 1, 1}, {0, 2, 1, 1, -1, 1},  {1, 0, 2, -1, 1, 1},
    {1, 0, 2, 1, 1, -1}, {2, 0, 1, -1, 1, -1}, {2, 0, 1, 1, 1, 1},
};

Vec3 CornerOf(int i, const Vec3& h)
{
    static const int sx[8] = {-1, 1, 1, -1, -1, 1, 1, -1}, sy[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
    return {sx[i] * h.x, sy[i] * h.y, (i < 4 ? -1 : 1) * h.z};
}

// Edge i of the cone-box order: start, axis, and the signs of the start on the two other axes.
void EdgeOf(int i, const Vec3& h, Vec3& S, int& a, Vec3& m)
{
    static const int s1[4] = {-1, 1, 1, -1}, s2[4] = {-1, -1, 1, 1};
    static const int ys1[4] = {-1, -1, 1, 1}, ys2[4] = {-1, 1, 1, -1};
    a = i / 4;
    const int k = i % 4;
    S = {};
    m = {};
    if (a == 0)
    {
        S = {-h.x, s1[k] * h.y, s2[k] * h.z};
        m = {0, s1[k] * kSqrtHalf, s2[k] * kSqrtHalf};
    }
    else if (a == 1)
    {
        S = {ys1[k] * h.x, -h.y, ys2[k] * h.z};
        m = {ys1[k] * kSqrtHalf, 0, ys2[k] * kSqrtHalf};
    }
    else
    {
        S = {s1[k] * h.x, s2[k] * h.y, -h.z};
        m = {s1[k] * kSqrtHalf, s2[k] * kSqrtHalf, 0};
    }
}

// Tries the cheap point tests first and stops at the first hit: base centre or apex in the box,
// box corners in the cone, slant lines through the faces, and last the box edges against the cone.
bool ConeBoxSearch::Overlap() const
{
    auto strictlyInside = [&](const Vec3& p)
    { return std::fabs(p.x) < h.x && std::fabs(p.y) < h.y && std::fabs(p.z) < h.z; };
    if (strictlyInside(b) || strictlyInside(T)) return true;
    for (int i = 0; i < 8; ++i)
        if (InCone(CornerOf(i, h))) return true;
    // Six slant lines are tried, from the apex to each rim extreme. Because g has unit length, t
    // is a distance from the apex and can be compared with the slant length L.
    for (int i = 0; i < 3; ++i)
        for (const Vec3& rim : {rmin[i], rmax[i]})
        {
            Vec3 g = rim - T;
            if (!NormalizeIf(g)) continue;
            for (int j = 0; j < 3; ++j)
            {
                // A line parallel to this pair of faces has no crossing, and the division below
                // would blow up.
                if (std::fabs(g[j]) <= kEps) continue;
                for (double face : {-h[j], h[j]})
                {
                    const double t = (face - T[j]) / g[j];
                    if (!(0 < t && t < L)) continue;
                    const Vec3 q = T + g * t;
                    const int u = (j + 1) % 3, v = (j + 2) % 3;
                    if (std::fabs(q[u]) < h[u] && std::fabs(q[v]) < h[v]) return true;
                }
            }
        }
    for (int i = 0; i < 12; ++i)
    {
        Vec3 S, m;
        int a;
        EdgeOf(i, h, S, a, m);
        Vec3 e;
        e[a] = 1;
        const double len = 2 * h[a];
        if (EdgeEntersCone(S, e, len, b, ax, H, r)) return true;
    }
    return false;
}

bool ConeBoxSearch::FaceContacts()
{
    bool sideCase[6] = {};
    for (int i = 0; i < 3; ++i)
    {
        // ci is how far the base disc reaches from its centre along axis i. A slant line then lies
        // flat against a face when ci equals the apex's offset along that axis, and dividing by L
        // turns the mismatch into the sine of the angle between them. With r = 3, H = 4 and ax[i]
        // = -0.6, ci is 2.4 and ax[i] * H is -2.4, so the positive face is marked.
        const double ci = r * std::sqrt(1 - std::min(ax[i] * ax[i], 1.0));
        if (std::fabs(ci - ax[i] * H) / L < tol) sideCase[2 * i] = true;
        if (std::fabs(ci + ax[i] * H) / L < tol) sideCase[2 * i + 1] = true;
    }
    // The base is flat to a face when the axis has almost no part along the other two box axes.
    // The face chosen is the one whose outward normal runs with the axis, so the apex points away
    // from the box.
    int baseCase = -1;
    const double t2 = tol * tol;
    if (ax.y * ax.y + ax.z * ax.z < t2)
        baseCase = ax.x < 0 ? 0 : 1;
    else if (ax.z * ax.z + ax.x * ax.x < t2)
        baseCase = ax.y < 0 ? 2 : 3;
    else if (ax.x * ax.x + ax.y * ax.y < t2)
        baseCase = ax.z < 0 ? 4 : 5;
    // A flat base takes precedence. A very slender cone, with r / L below tol, would otherwise
    // also be marked as lying on its side against the neighbouring faces.
    if (baseCase >= 0)
        for (bool& s : sideCase)
            s = false;

    // Passes 0 to 5 are the side cases and pass 6 is the base case.
    for (int pass = 0; pass < 7; ++pass)
    {
        const bool isBase = pass == 6;
        const int c = isBase ? baseCase : pass;
        if (c < 0 || (!isBase && !sideCase[c])) continue;
        const FaceCase& f = kFaces[c];
        const double hu = h[f.au], hv = h[f.av], hface = h[f.ah];
        const double bh = f.sh * b[f.ah], bu = f.su * b[f.au], bv = f.sv * b[f.av];
        // Depth is the face height less the height of the cone's lowest part. For a cone on its
        // side that part is r * cosA below the base centre: with hface = 5, bh = 7, r = 3 and cosA
        // = 0.8, d is 0.4.
        const double d = hface - bh + (isBase ? 0 : r * cosA);
        if (!Accepts(isBase ? kBaseOnFace : kSideOnFace, d)) continue;

        Vec2 found[8];
        int n = 0;
        auto add = [&](double u, double v)
        {
            if (n < 8) found[n++] = {u, v};
        };
        if (!isBase)
        {
            Vec2 d2{f.su * ax[f.au], f.sv * ax[f.av]};
            const double l2 = Len2(d2);
            if (l2 < kEps) continue;
            d2 = d2 * (1 / l2);
            // S is the rim end of the slant line that lies on the face, and S + d2 * L its apex
            // end. The code below clips this line to the face rectangle: crossings with the
            // borders first, then the ends that lie inside.
            const Vec2 S = Vec2{bu, bv} - d2 * (r * sinA);
            auto along = [&](double u, double v) { return (u - S.x) * d2.x + (v - S.y) * d2.y; };
            if (std::fabs(d2.x) > kEps)
                for (double u : {-hu, hu})
                {
                    const double v = bv + (u - bu) * d2.y / d2.x;
                    const double t = along(u, v);
                    if (std::fabs(v) <= hv && t >= 0 && t <= L) add(u, v);
                }
            if (std::fabs(d2.y) > kEps)
                for (double v : {-hv, hv})
                {
                    const double u = bu + (v - bv) * d2.x / d2.y;
                    const double t = along(u, v);
                    if (std::fabs(u) <= hu && t >= 0 && t <= L) add(u, v);
                }
            // The strict comparison leaves out an end exactly on a border, because the crossing
            // tests above already accept it.
            for (const Vec2 p : {S, S + d2 * L})
                if (std::fabs(p.x) < hu && std::fabs(p.y) < hv) add(p.x, p.y);
        }
        else
        {
            const double Th = f.sh * T[f.ah];
            // The disc's bounding square misses the face, or the cone is wholly above or below the
            // box along this axis. This ends the whole query with no contact, not just this face.
            if (bu - r > hu || bu + r < -hu || bv - r > hv || bv + r < -hv || bh > hface || Th < -hface)
                return false;
            // With the whole disc over the face, three rim points 120 degrees apart stand for it.
            // For r = 2 about the origin they are (2, 0), (-1, 1.732) and (-1, -1.732).
            if (bu - r >= -hu && bu + r <= hu && bv - r >= -hv && bv + r <= hv)
            {
                add(bu + r, bv);
                add(bu - r / 2, bv + 0.8660254 * r);
                add(bu - r / 2, bv - 0.8660254 * r);
            }
            else
            {
                for (const Vec2 c2 : {Vec2{-hu, -hv}, Vec2{hu, -hv}, Vec2{hu, hv}, Vec2{-hu, hv}})
                    if ((c2.x - bu) * (c2.x - bu) + (c2.y - bv) * (c2.y - bv) < r * r) add(c2.x, c2.y);
                for (double v : {-hv, hv})
                {
                    // Each pass can add two points, so it starts only with at most six held; the
                    // eight places then suffice. The second test keeps the square root below from
                    // going negative.
                    if (n > 6 || (v - bv) * (v - bv) > r * r) continue;
                    const double w = std::sqrt(r * r - (v - bv) * (v - bv));
                    for (double u : {bu + w, bu - w})
                        if (std::fabs(u) <= hu) add(u, v);
                }
                for (double u : {-hu, hu})
                {
                    if (n > 6 || (u - bu) * (u - bu) > r * r) continue;
                    const double w = std::sqrt(r * r - (u - bu) * (u - bu));
                    for (double v : {bv + w, bv - w})
                        if (std::fabs(v) <= hv) add(u, v);
                }
                // The points so far may all lie to one side of the base centre. This adds the rim
                // point directly opposite their mean, if it is over the face: with the centre at
                // the origin, r = 2 and a mean of (1, 0), it is (-2, 0).
                if (n >= 2 && n <= 7)
                {
                    Vec2 mean{0, 0};
                    for (int i = 0; i < n; ++i)
                        mean = mean + found[i];
                    mean = mean * (1.0 / n);
                    const Vec2 off = Vec2{bu, bv} - mean;
                    const double lo = Len2(off);
                    if (lo > kEps)
                    {
                        const Vec2 p = Vec2{bu, bv} + off * (r / lo);
                        if (std::fabs(p.x) < hu && std::fabs(p.y) < hv) add(p.x, p.y);
                    }
                }
            }
        }
        // A marked face that yields no points leaves the held contact as it was.
        if (n == 0) continue;
        Vec3 pts[8];
        for (int i = 0; i < n; ++i)
        {
            pts[i][f.ah] = f.sh * hface;
            pts[i][f.au] = f.su * found[i].x;
            pts[i][f.av] = f.sv * found[i].y;
        }
        Vec3 normal;
        normal[f.ah] = f.sh;
        Take(isBase ? kBaseOnFace : kSideOnFace, d, normal, pts, n);
    }
    return true;
}

// Runs the steps for one edge in a fixed order. The flat-edge step comes first because the points
// it stores may then cause EdgeCarriesHeldPoint to skip the side and rim steps for the same edge.
void ConeBoxSearch::EdgeCandidates(const Vec3& S, int a, const Vec3& m)
{
    Vec3 e;
    e[a] = 1;
    const double len = 2 * h[a];
    const double ae = Dot(ax, e);
    // Where the edge crosses the base plane, and whether strictly inside the disc and the edge.
    const bool crosses = std::fabs(ae) > kEps;
    Vec3 Pb;
    bool pierces = false;
    if (crosses)
    {
        // Solves Dot(S + e * t - b, ax) = 0 for t. It is done only when the edge is not parallel
        // to the base plane, and the rim step is guarded by the same flag because it needs Pb.
        const double t = -Dot(S - b, ax) / ae;
        Pb = S + e * t;
        pierces = 0 < t && t < len && LengthSq(Pb - b) < r * r;
    }

    // For an edge square to the axis, the last test means the axis is within 45 degrees of m, so
    // it points out between the two faces that meet in the edge.
    if (best.kind != kBaseOnFace && std::fabs(ae) < tol && Dot(m, ax) > kSqrtHalf)
        EdgeAcrossBase(S, a, e, len);
    if (EdgeCarriesHeldPoint(S, e, len)) return;
    EdgeAgainstSide(S, a, m, e);
    if (crosses) EdgeAgainstRim(S, a, m, e, len, ae, Pb);
    if (pierces && best.count == 0) EdgeThroughBase(m, Pb);
}

// An edge lying flat across the base disc: where it enters and leaves the disc, and its ends
// inside it.
void ConeBoxSearch::EdgeAcrossBase(const Vec3& S, int a, const Vec3& e, double len)
{
    // Q is the point of the edge's line level with the base centre along axis a. Its height d
    // above the base plane is how deep the edge has sunk into the base, and the axis is the
    // contact normal.
    Vec3 Q = S;
    Q[a] = b[a];
    const double d = Dot(Q - b, ax);
    if (!Accepts(kEdgeAcrossBase, d)) return;
    Vec3 pts[4];
    int n = 0;
    const double rho2 = LengthSq(Q - b) - d * d;
    if (rho2 < r * r)
    {
        const double w = std::sqrt(r * r - rho2);
        for (const Vec3& p : {Q + e * w, Q - e * w})
            if (std::fabs(p[a]) < h[a]) pts[n++] = p;
    }
    // The ends are dropped by d onto the base plane before being compared with the disc.
    for (const Vec3& end : {S, S + e * len})
        if (LengthSq(end - ax * d - b) < r * r) pts[n++] = end;
    if (n > 0) Take(kEdgeAcrossBase, d, ax, pts, n);
}

// True when the edge already carries a point of a multi-point contact (the edge is skipped).
bool ConeBoxSearch::EdgeCarriesHeldPoint(const Vec3& S, const Vec3& e, double len) const
{
    if (best.count <= 1) return false;
    for (int i = 0; i < best.count; ++i)
    {
        const Vec3 w = best.points[i] - S;
        const double along = Dot(w, e);
        // The margin is a thousandth of the edge, both sideways and from its ends. Points close to
        // an end do not count, because a corner belongs to three edges and would make all of them
        // skip.
        const double tiny = 0.001 * len;
        if (LengthSq(w) - along * along < tiny * tiny && tiny < along && along < len - tiny) return true;
    }
    return false;
}

// The edge against the cone's side: the side generators whose tangent plane holds the edge's
// direction, in the frame u across cone axis and edge, v = u x axis, w from the apex to the base.
void ConeBoxSearch::EdgeAgainstSide(const Vec3& S, int a, const Vec3& m, const Vec3& e)
{
    Vec3 u = Cross(ax, e);
    if (!NormalizeIf(u)) return;
    // Turns u so that the edge lies on its positive side.
    if (Dot(u, S - T) < 0) u = -u;
    const Vec3 v = Cross(u, ax);
    const Vec3 w = -ax;
    const Vec3 rel = S - T;
    const Vec3 Sl{Dot(u, rel), Dot(v, rel), Dot(w, rel)};
    const Vec3 E{0, Dot(v, e), Dot(w, e)};
    if (!(std::fabs(E.y) >= kEps)) return;
    // The edge is parallel to the tangent plane of a generator when the sideways part of that
    // generator's outward normal equals k. If k exceeds cosA, the edge runs too steeply along the
    // axis and no such generator exists. For an edge square to the axis, k is 0 and the two
    // generators lie straight along +u and -u.
    const double k = sinA * E.z / E.y;
    if (!(cosA * cosA - k * k >= 0)) return;
    const double q = std::sqrt(cosA * cosA - k * k);
    const double lqk = std::hypot(q, k);
    if (!(lqk >= kEps)) return;
    for (double sq : {q, -q})
    {
        const Vec3 G{sinA * sq / lqk, sinA * k / lqk, cosA};
        Vec3 nt = Cross(G, E);
        if (!NormalizeIf(nt)) continue;
        const Vec3 gt = Cross(nt, G);
        const double ge = Dot(gt, E);
        if (std::fabs(ge) < kEps) continue;
        // Picks the edge point whose offset from the generator is square to the tangent plane's
        // width; Fl is then its foot on the generator, and the line from foot to point is the
        // contact direction.
        const double t = -Dot(gt, Sl) / ge;
        const Vec3 Pl = Sl + E * t;
        const Vec3 Fl = G * Dot(Pl, G);
        const Vec3 P = T + u * Pl.x + v * Pl.y + w * Pl.z;
        const Vec3 F = T + u * Fl.x + v * Fl.y + w * Fl.z;
        if (std::fabs(P[a]) > h[a]) continue;
        const double s = Dot(F - b, ax);
        if (s < 0 || s > H) continue;
        const Vec3 radial = F - (b + ax * s);
        Vec3 D = P - F;
        const double d = Length(D);
        if (!(d > 0)) continue;
        D = D / d;
        const double lr = Length(radial);
        // The normal must leave the box between the edge's two faces, and the edge point must be
        // on the inner side of the cone's surface. The test on lr has to precede the division by
        // it, since the radius vanishes at the apex.
        if (Dot(m, D) >= kSqrtHalf && lr >= kEps && Dot(D, ax * sinA + radial * (cosA / lr)) <= 0 &&
            Accepts(kEdgeSide, d))
            TakeOne(kEdgeSide, d, D, P);
    }
}

// The edge against the base rim: the rim point nearest the edge along a direction v facing out of
// the box (the axis less its part along the edge, or towards the rim's extremes).
void ConeBoxSearch::EdgeAgainstRim(const Vec3& S, int a, const Vec3& m, const Vec3& e, double len, double ae,
                                   const Vec3& Pb)
{
    Vec3 v;
    bool have = false;
    // The axis is used as a guide only when the edge is more than 60 degrees away from it; nearer
    // than that, little of the axis is left once the part along the edge is removed.
    if (std::fabs(ae) < 0.5)
    {
        v = ax - e * ae;
        const double lv = Length(v);
        if (lv > kEps && Dot(m, v) / lv > kSqrtHalf) v = v / lv, have = true;
    }
    if (!have)
    {
        const int k1 = (a + 1) % 3, k2 = (a + 2) % 3;
        v = {};
        // For each of the edge's two faces, takes the rim point that reaches deepest past it; its
        // other coordinate, measured from the edge, supplies one part of v.
        const Vec3& R1 = S[k2] < 0 ? rmax[k2] : rmin[k2];
        const Vec3& R2 = S[k1] < 0 ? rmax[k1] : rmin[k1];
        v[k1] = R1[k1] - S[k1];
        v[k2] = R2[k2] - S[k2];
        const double lv = Length(v);
        if (lv >= kEps && Dot(m, v) / lv >= kSqrtHalf) v = v / lv, have = true;
    }
    if (!have) return;
    // nr runs along the line where the base plane meets the plane through the edge and v, and is
    // turned into the box. Following it from the chord's middle C to the rim gives R, the rim
    // point furthest inside on that line.
    Vec3 nr = Cross(Cross(v, e), ax);
    if (!NormalizeIf(nr)) return;
    if (Dot(m, nr) > 0) nr = -nr;
    const double along = Dot(b - Pb, nr);
    const Vec3 C = Pb + nr * along;
    const double rho2 = LengthSq(b - Pb) - along * along;
    if (!(rho2 <= r * r)) return;
    const Vec3 R = C + nr * std::sqrt(r * r - rho2);
    const double t = Dot(R - S, e);
    if (!(t >= 0 && t <= len)) return;
    const Vec3 Ep = S + e * t;
    Vec3 D = Ep - R;
    const double d = Length(D);
    if (!(d > 0)) return;
    D = D / d;
    // The second test keeps the normal within the range a rim can have. Beyond -sinA along the
    // axis, the slanted side would be the touching surface rather than the rim.
    if (Dot(m, D) >= kSqrtHalf && Dot(D, ax) >= -sinA && Accepts(kEdgeRim, d)) TakeOne(kEdgeRim, d, D, Ep);
}

// Stand-by: the edge through the base disc, measured from the side above the crossing.
void ConeBoxSearch::EdgeThroughBase(const Vec3& m, const Vec3& Pb)
{
    const Vec3 v = Pb - b;
    const double rho = Length(v);
    if (!(rho >= kEps && rho <= r)) return;
    const Vec3 Rr = b + v * (r / rho);
    Vec3 up = T - Rr;
    if (!NormalizeIf(up)) return;
    // The foot of the crossing point on the slant line above the nearest rim point. With r = 3, H
    // = 4 and rho = 1, it lies 2 * 0.6 = 1.2 up the slant and the depth is 1.6.
    const Vec3 F = Rr + up * ((r - rho) * sinA);
    Vec3 D = Pb - F;
    const double d = Length(D);
    if (!(d > 0)) return;
    D = D / d;
    if (Dot(m, D) < 0) D = -D;
    if (Accepts(kStandBy, d)) TakeOne(kStandBy, d, D, Pb);
}

// Finds the face through which the apex pokes in by the least amount. On equal depths the face
// tried first stays.
void ConeBoxSearch::ApexCandidate()
{
    int bestFace = -1;
    double bestD = 0;
    for (int i = 0; i < 3; ++i)
    {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        if (!(std::fabs(T[j]) < h[j] && std::fabs(T[k]) < h[k])) continue;
        // Beyond sinA the apex, not the rim, is the cone's furthest point along this axis. A cone
        // pointing to +i enters through the negative face, so with h[i] = 1 and T[i] = -0.9 the
        // depth is 0.1.
        if (ax[i] > sinA && T[i] + h[i] > 0)
        {
            const double d = T[i] + h[i];
            if (bestFace < 0 || d < bestD) bestFace = 2 * i, bestD = d;
        }
        if (ax[i] < -sinA && h[i] - T[i] > 0)
        {
            const double d = h[i] - T[i];
            if (bestFace < 0 || d < bestD) bestFace = 2 * i + 1, bestD = d;
        }
    }
    if (bestFace < 0 || !Accepts(kApex, bestD)) return;
    // Undoes the coding 2 * i for the negative face and 2 * i + 1 for the positive one.
    const int i = bestFace / 2;
    const double sign = bestFace % 2 ? 1 : -1;
    Vec3 p = T, n;
    p[i] = sign * h[i];
    n[i] = sign;
    TakeOne(kApex, bestD, n, p);
}

void ConeBoxSearch::RimCandidates()
{
    for (int i = 0; i < 3; ++i)
    {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        for (int which = 0; which < 2; ++which)
        {
            // The lowest rim point is measured from the positive face and the highest from the
            // negative one, since each is the part that sinks deepest through that face.
            const Vec3& R = which == 0 ? rmin[i] : rmax[i];
            if (!(std::fabs(R[j]) < h[j] && std::fabs(R[k]) < h[k])) continue;
            const double sign = which == 0 ? 1 : -1;
            Vec3 n, p = R;
            n[i] = sign;
            p[i] = sign * h[i];
            const double d = which == 0 ? h[i] - R[i] : h[i] + R[i];
            // Complements the test in ApexCandidate: past this slope the apex reaches further in
            // than the rim does.
            if (Dot(n, ax) > -sinA && Accepts(kRimPoint, d)) TakeOne(kRimPoint, d, n, p);
        }
    }
}

void ConeBoxSearch::CornerCandidates()
{
    for (int i = 0; i < 8; ++i)
    {
        const Vec3 q = CornerOf(i, h);
        const Vec3 v = q - T;
        // a is the corner's distance below the apex along the axis, and rad the cone's radius at
        // that level: with r = 3, H = 4 and a = 2 it is 1.5.
        const double a = -Dot(v, ax);
        const double rad = std::fabs(a * r / H);
        const double rho2 = LengthSq(v) - a * a;
        // Rounding can make this slightly negative for a corner on the axis, which would give a
        // NaN root.
        if (rho2 < 0) continue;
        const double rho = std::sqrt(rho2);
        const Vec3 A = T - ax * a;
        Vec3 dir = q - A;
        if (!NormalizeIf(dir)) continue;

        auto tryFoot = [&](const Vec3& F, const Vec3& ns)
        {
            Vec3 D = q - F;
            const double d = Length(D);
            if (!(d > 0)) return;
            D = D / d;
            // The normal must point into the corner's own outward octant, so each part has to
            // agree in sign with the corner's coordinate. A coordinate of zero, from a flat box,
            // agrees with either sign.
            for (int k = 0; k < 3; ++k)
            {
                if (D[k] >= 0 && !(q[k] >= 0)) return;
                if (D[k] < 0 && !(q[k] <= 0)) return;
            }
            if (Dot(ns, D) <= 0 && Accepts(kCorner, d)) TakeOne(kCorner, d, D, q);
        };
        for (double sign : {1.0, -1.0})
        {
            Vec3 g = A + dir * (sign * rad) - T;
            if (!NormalizeIf(g)) continue;
            const double t = Dot(g, v);
            if (t < 0 || t > L) continue;
            tryFoot(T + g * t, Cross(Cross(dir, ax), g));
        }
        // The corner is H - a above the base, so this is its foot on the base plane, tried only
        // when it lands on the disc.
        if (rho <= r) tryFoot(q - ax * (H - a), -ax);
    }
}

// Unit vector by the cone-box rule: divided by its length unless its squared length is exactly 1.
bool BoxAxis(Vec3& v)
{
    const double l2 = LengthSq(v);
    if (l2 < kZeroSq) return false;
    if (l2 != 1.0) v = v / std::sqrt(l2);
    return true;
}
} // namespace

int IntersectConeBox(const float* base, float height, float radius, const float* axis, const float* boxBase,
                     const float* boxX, const float* boxY, const float* boxSize, float* points, float* depth,
                     float* normal)
{
    if (AnyNull(base, axis, boxBase, boxX, boxY, boxSize) || std::fabs(height) < kEps ||
        std::fabs(radius) < kEps)
        return 0;
    Vec3 axw(axis);
    if (!BoxAxis(axw)) return 0;
    // A negative height puts the apex on the other side of the base. Reversing the axis keeps that
    // position and lets the rest rely on a positive H.
    if (height < 0) axw = -axw;
    ConeBoxSearch c;
    c.H = std::fabs(height);
    c.r = std::fabs(radius);
    c.L = std::sqrt(c.H * c.H + c.r * c.r);
    c.sinA = c.r / c.L;
    c.cosA = c.H / c.L;
    const Vec3 bw(base), boxB(boxBase), size(boxSize);

    // Rough rejection by bounding spheres.
    double Rc;
    Vec3 cc;
    // A tall cone gets the sphere through its apex and rim: for r = 3 and H = 4 the radius is 25 /
    // 8 = 3.125, centred 0.875 above the base. When H is not greater than r, the sphere about the
    // base centre already reaches the apex.
    if (c.r < c.H)
    {
        Rc = c.L * c.L / (2 * c.H);
        cc = bw + axw * (c.H - Rc);
    }
    else
    {
        Rc = c.r;
        cc = bw;
    }
    const double Rb = BoxBoundingRadius(size);
    for (int k = 0; k < 3; ++k)
        if (boxB[k] + Rb < cc[k] - Rc || cc[k] + Rc < boxB[k] - Rb) return 0;

    // Box frame.
    Vec3 X(boxX), Y(boxY);
    if (!BoxAxis(X) || !BoxAxis(Y)) return 0;
    // Z is taken before Y is squared up, so parallel X and Y are refused here. For skewed input X
    // keeps its direction and Y is rebuilt from Z and X.
    Vec3 Z = Cross(X, Y);
    if (!BoxAxis(Z)) return 0;
    if (std::fabs(Dot(X, Y)) > kEps) Y = Cross(Z, X);
    // The box is given by the centre of its base. The signed size is used, so a negative size.z
    // builds the box the other way along Z, while the half sizes stay positive.
    const Vec3 centre = boxB + Z * (size.z / 2);
    auto local = [&](const Vec3& p)
    {
        const Vec3 v = p - centre;
        return Vec3{Dot(v, X), Dot(v, Y), Dot(v, Z)};
    };
    c.h = {std::fabs(size.x) / 2, std::fabs(size.y) / 2, std::fabs(size.z) / 2};
    c.b = local(bw);
    c.ax = {Dot(axw, X), Dot(axw, Y), Dot(axw, Z)};
    c.T = c.b + c.ax * c.H;
    // A tighter rejection along the box axes, allowing the base its full radius in every
    // direction.
    for (int k = 0; k < 3; ++k)
        if (std::min(c.b[k] - c.r, c.T[k]) > c.h[k] || std::max(c.b[k] + c.r, c.T[k]) < -c.h[k]) return 0;

    for (int i = 0; i < 3; ++i)
    {
        Vec3 ei;
        ei[i] = 1;
        // The projection of -ei onto the base plane, which points to the lowest rim point. It
        // vanishes when the axis runs along ei; all rim points are then level, and a fixed
        // direction square to ei serves.
        Vec3 p = c.ax * c.ax[i] - ei;
        if (!NormalizeIf(p)) p = i < 2 ? Vec3{0, 0, -1} : Vec3{-1, 0, 0};
        c.rmin[i] = c.b + p * c.r;
        c.rmax[i] = c.b - p * c.r;
    }

    if (!c.Overlap()) return 0;
    // A caller that passes no outputs gets only the yes or no answer and skips the contact search.
    if (!points && !depth && !normal) return 1;

    c.tol = GetIntersectShapeTolerance();
    if (!c.FaceContacts()) return 0;
    for (int i = 0; i < 12; ++i)
    {
        Vec3 S, m;
        int a;
        EdgeOf(i, c.h, S, a, m);
        c.EdgeCandidates(S, a, m);
    }
    c.ApexCandidate();
    c.RimCandidates();
    c.CornerCandidates();

    return c.best.Write(centre, X, Y, Z, points, depth, normal);
}
