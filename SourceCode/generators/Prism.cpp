// Prism.cpp - the Prism: a triangle of three side lengths, centred on the z axis and extruded
// along z; the walls are grids, the ends one triangle each or fans about a centre vertex.
#include <algorithm>
#include <cmath>
#include <vector>

#include "alterations/MeshHelpers.h"
#include "generators/Generators.h"

namespace
{
// Builds a triangular prism in one pass: ReadPrism validates the parameters and places the
// corners, qk_BuildPrism computes exact counts and allocates, and a PrismWriter fills the locked
// storage with walls and then ends. The writer's running vertex and face counters link its
// methods, so what they emit has to agree with the counts made beforehand. With separate
// materials, walls use slot 0 and the ends use the two numbers below, both as face attribute and
// as texture layer filter. Back faces are added before unlocking, and smoothing runs afterwards on
// the finished mesh.
constexpr int kLowerEnd = 1, kUpperEnd = 2;

// The parameters of a Prism and its triangle, centred on the z axis.
struct PrismShape
{
    // H is the height without its sign, lift the z shift that carries the sign, and Q the longest
    // side, used to scale the ends' texture coordinates.
    float a = 0, b = 0, c = 0, H = 0, lift = 0, Q = 0;
    // Segments along the sides from corner 0 to 1, 1 to 2 and 2 to 0, whose lengths are a, b and
    // c.
    int segs[3] = {};
    int m = 0;
    bool hasTop = false, hasBottom = false, singleEnds = false, twoSided = false, smooth = false,
         separate = false;
    D3DXVECTOR3 corners[3];
};

// The parameters read; false for a prism with nothing to draw or sides that close no triangle.
bool ReadPrism(vn_ParamList& p, PrismShape& s)
{
    s.a = p.ReadNextFloat(), s.b = p.ReadNextFloat(), s.c = p.ReadNextFloat();
    const float rawHeight = p.ReadNextFloat();
    for (int& n : s.segs)
        n = p.ReadNextInt();
    s.m = p.ReadNextInt();
    s.hasTop = p.ReadNextBool();
    s.hasBottom = p.ReadNextBool();
    s.singleEnds = p.ReadNextBool();
    s.twoSided = p.ReadNextBool();
    s.smooth = p.ReadNextBool();
    s.separate = p.ReadNextBool();
    s.H = std::fabs(rawHeight);
    // One end stays at z = 0: a height of 4 spans 0 to 4, and -4 gives H = 4 and lift = -2,
    // spanning -4 to 0.
    s.lift = rawHeight < 0 ? -s.H / 2 : s.H / 2;
    const float a = s.a, b = s.b, c = s.c;
    // Negated comparisons also refuse NaN. A height of zero is accepted as long as an end is
    // wanted, leaving a flat triangle.
    if (!(a > 0) || !(b > 0) || !(c > 0) || !std::isfinite(s.H) || s.segs[0] < 1 || s.segs[1] < 1 ||
        s.segs[2] < 1 || s.m < 1 || (s.H == 0 && !s.hasTop && !s.hasBottom))
        return false;
    // Law of cosines for the angle at corner 0. Sides 3, 4, 5 give 18 / 30 = 0.6, so corner 2 lies
    // at (3, 4) before centring and the centroid at (2, 1.333).
    const float cosTheta = (c * c + a * a - b * b) / (2 * c * a);
    // Sides that cannot meet fall outside the range, as 1, 1, 3 do with 1.5; exactly 1 or -1 would
    // be a triangle collapsed to a line.
    if (!(cosTheta > -1.0f && cosTheta < 1.0f)) return false;
    const float sinTheta = std::sqrt(1 - cosTheta * cosTheta);
    const D3DXVECTOR3 centroid((a + c * cosTheta) / 3, c * sinTheta / 3, 0);
    s.corners[0] = D3DXVECTOR3(0, 0, 0) - centroid;
    s.corners[1] = D3DXVECTOR3(a, 0, 0) - centroid;
    s.corners[2] = D3DXVECTOR3(c * cosTheta, c * sinTheta, 0) - centroid;
    s.Q = std::max({a, b, c});
    return true;
}

// Writes a prism's vertices and faces in order into locked storage.
class PrismWriter
{
public:
    // The shape and the layers are held by reference and must outlive the writer.
    PrismWriter(vn_Object* object, const PrismShape& s, const vn_LayerMatrices& layers)
        : m_object(object), m_s(s), m_layers(layers), m_anyLayer(layers.Any()), m_out(object)
    {
    }

    // Each side a grid of (segments + 1) x (m + 1) vertices along the side and up the height.
    void Walls()
    {
        // The shape's values and the vertex counter in locals: the vertex stores cannot move them.
        const PrismShape& s = m_s;
        const float H = s.H, lift = s.lift;
        const int m = s.m;
        const int filter = s.separate ? 0 : -1;
        uint32_t v = m_v;
        for (int side = 0; side < 3; ++side)
        {
            const D3DXVECTOR3 &from = s.corners[side], &to = s.corners[(side + 1) % 3];
            const D3DXVECTOR3 dir = to - from;
            // The corners run counter-clockwise seen from above, so turning the side's direction
            // clockwise points away from the axis: side 0 runs along +x and faces -y.
            D3DXVECTOR3 normal(dir.y, -dir.x, 0);
            D3DXVec3Normalize(&normal, &normal);
            const int segments = s.segs[side];
            const uint32_t first = v;
            // Both ends of the side are included, so neighbouring walls have their own vertices at
            // a shared corner and keep distinct normals. That makes the 3 extra columns in the
            // vertex count.
            for (int k = 0; k <= segments; ++k)
            {
                const D3DXVECTOR3 onSide = from + dir * (float(k) / float(segments));
                for (int r = 0; r <= m; ++r)
                {
                    const D3DXVECTOR3 position(onSide.x, onSide.y, -H / 2 + float(r) * H / float(m) + lift);
                    m_out.Position(v, position);
                    m_out.Normal(v, normal);
                    if (m_anyLayer)
                        qk_WriteFlatLayerCoords(m_object, m_layers, v, float(k) / float(segments),
                                                float(r) / float(m), filter, {.walls = true});
                    ++v;
                }
            }
            for (int k = 0; k < segments; ++k)
                for (int r = 0; r < m; ++r)
                {
                    // Vertices run up a column before moving along the side, so the same height in
                    // the next column is m + 1 further on; with m = 2, that is 3.
                    const uint32_t va = first + uint32_t(k * (m + 1) + r), vb = va + uint32_t(m) + 1;
                    Face(va, vb, vb + 1, 0);
                    Face(va, vb + 1, va + 1, 0);
                }
        }
        // Hands the advanced counter back, since the ends continue numbering from it.
        m_v = v;
    }

    // Each end one triangle of the corners, the lower first.
    void SingleEnds()
    {
        for (bool upper : {false, true})
        {
            if (!(upper ? m_s.hasTop : m_s.hasBottom)) continue;
            const uint32_t first = m_v;
            for (const D3DXVECTOR3& corner : m_s.corners)
                EndVertex(corner, upper);
            if (upper)
                Face(first, first + 1, first + 2, Attribute(true));
            else
                Face(first + 1, first, first + 2, Attribute(false));
        }
    }

    // Each end a fan about a centre vertex over the perimeter, one step after corner 0 round to
    // corner 0 itself: the lower perimeter, the upper, then the centres, then the fans' triangles
    // alternating lower and upper.
    void FannedEnds()
    {
        const PrismShape& s = m_s;
        std::vector<D3DXVECTOR3> perimeter;
        perimeter.reserve(size_t(s.segs[0]) + size_t(s.segs[1]) + size_t(s.segs[2]));
        for (int side = 0; side < 3; ++side)
        {
            const D3DXVECTOR3 &from = s.corners[side], &to = s.corners[(side + 1) % 3];
            // Starting at 1 leaves out the side's first corner, which the previous side supplies,
            // so no corner is doubled. With one segment a side the points are corners 1, 2 and 0.
            for (int k = 1; k <= s.segs[side]; ++k)
                perimeter.push_back(from + (to - from) * (float(k) / float(s.segs[side])));
        }
        uint32_t lowerFirst = 0, upperFirst = 0;
        if (s.hasBottom)
        {
            lowerFirst = m_v;
            for (const D3DXVECTOR3& point : perimeter)
                EndVertex(point, false);
        }
        if (s.hasTop)
        {
            upperFirst = m_v;
            for (const D3DXVECTOR3& point : perimeter)
                EndVertex(point, true);
        }
        const uint32_t lowerCentre = m_v;
        // The corners were shifted by the centroid, so the origin is the triangle's centre.
        if (s.hasBottom) EndVertex(D3DXVECTOR3(0, 0, 0), false);
        const uint32_t upperCentre = m_v;
        if (s.hasTop) EndVertex(D3DXVECTOR3(0, 0, 0), true);
        const uint32_t count = uint32_t(perimeter.size());
        for (uint32_t i = 0; i < count; ++i)
        {
            // Wraps the last point back to the first, closing the fan.
            const uint32_t next = (i + 1) % count;
            if (s.hasBottom) Face(lowerFirst + next, lowerFirst + i, lowerCentre, Attribute(false));
            if (s.hasTop) Face(upperFirst + i, upperFirst + next, upperCentre, Attribute(true));
        }
    }

private:
    uint32_t Attribute(bool upper) const { return m_s.separate ? (upper ? kUpperEnd : kLowerEnd) : 0; }

    void Face(uint32_t i, uint32_t j, uint32_t k, uint32_t attribute)
    {
        // Face storage and face attribute share the index m_f, so the attributes must be locked
        // while the writer runs.
        m_out.Face(m_f, i, j, k);
        m_object->SetFaceAttribute(m_f, attribute);
        ++m_f;
    }

    void EndVertex(const D3DXVECTOR3& xy, bool upper)
    {
        const PrismShape& s = m_s;
        const D3DXVECTOR3 position(xy.x, xy.y, (upper ? s.H / 2 : -s.H / 2) + s.lift);
        m_out.Position(m_v, position);
        m_out.Normal(m_v, D3DXVECTOR3(0, 0, upper ? 1.0f : -1.0f));
        // Dividing by the longest side keeps the triangle's proportions in the texture, with the
        // centroid at (0.5, 0.5).
        if (m_anyLayer)
            qk_WriteFlatLayerCoords(m_object, m_layers, m_v, xy.x / s.Q + 0.5f, xy.y / s.Q + 0.5f,
                                    s.separate ? (upper ? kUpperEnd : kLowerEnd) : -1);
        ++m_v;
    }

    vn_Object* m_object;
    const PrismShape& m_s;
    const vn_LayerMatrices& m_layers;
    bool m_anyLayer;
    vn_MeshWriter m_out;
    uint32_t m_v = 0, m_f = 0;
};
} // namespace

bool qk_BuildPrism(vn_Object* object, const vn_BuildArgs&)
{
    PrismShape s;
    vn_ReleaseUnlessKept release(object);
    if (!ReadPrism(*object->params, s)) return false;
    // Counting in double keeps large segment numbers from overflowing an int in the products. One
    // segment everywhere with two fanned ends gives 8 + 12 = 20 vertices and 6 + 6 = 12 faces.
    const double n = double(s.segs[0]) + double(s.segs[1]) + double(s.segs[2]);
    const double M = double(s.m);
    const double ends = double(s.hasTop) + double(s.hasBottom);
    double vertices = ends * (s.singleEnds ? 3 : n + 1), faces = ends * (s.singleEnds ? 1 : n);
    // Must agree with the test before Walls below, or the writer and the allocation would
    // disagree.
    if (s.H != 0)
    {
        vertices += (n + 3) * (M + 1);
        faces += 2 * n * M;
    }
    object->ComputeVertexLayout();
    if (!qk_AllocateCounted(object, qk_Count(vertices) * qk_BackVertexFactor(object, s.twoSided),
                            qk_Count(faces) * (s.twoSided ? 2 : 1), "Prism"))
        return false;
    release.Keep();
    vn_LayerMatrices layers;
    const D3DXVECTOR3 layerCentre(0.5f, 0.5f, 0.5f);
    qk_BuildTextureLayerMatrices(object, layers, &layerCentre);
    object->LockFaceAttributes();
    // Three slots: the walls' 0 and the two ends' 1 and 2.
    if (s.separate) object->SetMaterialSlotCount(3, false);
    if (!object->LockVertices() || !object->LockIndices())
    {
        qk_FreeUVWrapMatrices(object, layers);
        object->UnlockFaceAttributes();
        return false;
    }
    {
        PrismWriter writer(object, s, layers);
        if (s.H != 0) writer.Walls();
        if (s.singleEnds)
            writer.SingleEnds();
        else
            writer.FannedEnds();
    }
    object->UnlockFaceAttributes();
    if (s.twoSided) object->AddBackFaces(object->normalOffset >= 0, -1);
    qk_FreeUVWrapMatrices(object, layers);
    object->UnlockVertices(false);
    object->UnlockIndices(false);
    if (s.smooth)
    {
        // Welding comes first so that the new normals are computed over the merged vertices.
        qk_StepWeldSmooth(object);
        qk_ComputeNormals(object, VN_NORMALS_CENTRE, nullptr, true, 0.0f);
    }
    return true;
}
