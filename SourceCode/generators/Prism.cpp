// Prism.cpp - the Prism: a triangle of three side lengths, centred on the z axis and extruded
// along z; the walls are grids, the ends one triangle each or fans about a centre vertex.
#include <algorithm>
#include <cmath>
#include <vector>

#include "alterations/MeshHelpers.h"
#include "generators/Generators.h"

namespace
{
constexpr int kLowerEnd = 1, kUpperEnd = 2;

// The layer coordinates of a prism vertex from its unit-square point (u, v): walls use the X and
// W tiles, ends the U and V tiles.
void WritePrismCoords(vn_Object* object, const vn_LayerMatrices& layers, uint32_t vertex, float u, float v,
                      int filter, bool wall)
{
    qk_WriteLayerCoords(
        object, layers, vertex, D3DXVECTOR3(u, v, 0), filter,
        [wall](const D3DXVECTOR3& q, const vn_UVWrap& w, float& tu, float& tv)
        {
            tu = q.x;
            tv = q.y;
            if (wall ? w.flipX : w.flipU) tu = 1 - tu;
            if (wall ? w.flipW : w.flipV) tv = 1 - tv;
        },
        [wall](const vn_UVWrap& w, float& tu, float& tv)
        {
            tu *= wall ? w.tileX : w.tileU;
            tv *= wall ? w.tileW : w.tileV;
        });
}
} // namespace

bool qk_BuildPrism(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    const float a = p.ReadNextFloat(), b = p.ReadNextFloat(), c = p.ReadNextFloat();
    const float rawHeight = p.ReadNextFloat();
    const int segs[3] = {p.ReadNextInt(), p.ReadNextInt(), p.ReadNextInt()};
    const int m = p.ReadNextInt();
    const bool hasTop = p.ReadNextBool();
    const bool hasBottom = p.ReadNextBool();
    const bool singleEnds = p.ReadNextBool();
    const bool twoSided = p.ReadNextBool();
    const bool smooth = p.ReadNextBool();
    const bool separate = p.ReadNextBool();
    const bool negative = rawHeight < 0;
    const float H = std::fabs(rawHeight);
    vn_ReleaseUnlessKept release(object);
    if (!(a > 0) || !(b > 0) || !(c > 0) || !std::isfinite(H) || segs[0] < 1 || segs[1] < 1 || segs[2] < 1 ||
        m < 1 || (H == 0 && !hasTop && !hasBottom))
        return false;
    const float cosTheta = (c * c + a * a - b * b) / (2 * c * a);
    if (!(cosTheta > -1.0f && cosTheta < 1.0f)) return false;
    const float sinTheta = std::sqrt(1 - cosTheta * cosTheta);
    const D3DXVECTOR3 centroid((a + c * cosTheta) / 3, c * sinTheta / 3, 0);
    const D3DXVECTOR3 corners[3] = {D3DXVECTOR3(0, 0, 0) - centroid, D3DXVECTOR3(a, 0, 0) - centroid,
                                    D3DXVECTOR3(c * cosTheta, c * sinTheta, 0) - centroid};
    const float Q = std::max({a, b, c});
    const double n = double(segs[0]) + double(segs[1]) + double(segs[2]);
    const double M = double(m);
    const double ends = double(hasTop) + double(hasBottom);
    double vertices = ends * (singleEnds ? 3 : n + 1), faces = ends * (singleEnds ? 1 : n);
    if (H != 0)
    {
        vertices += (n + 3) * (M + 1);
        faces += 2 * n * M;
    }
    object->ComputeVertexLayout();
    if (!qk_AllocateCounted(object, qk_Count(vertices) * qk_BackVertexFactor(object, twoSided),
                            qk_Count(faces) * (twoSided ? 2 : 1), "Prism"))
        return false;
    release.Keep();
    vn_LayerMatrices layers;
    const D3DXVECTOR3 layerCentre(0.5f, 0.5f, 0.5f);
    qk_BuildTextureLayerMatrices(object, layers, &layerCentre);
    object->LockFaceAttributes();
    if (separate) object->SetMaterialSlotCount(3, false);
    if (!object->LockVertices() || !object->LockIndices())
    {
        qk_FreeUVWrapMatrices(object, layers);
        object->UnlockFaceAttributes();
        return false;
    }
    const bool anyLayer = layers.Any();
    const float lift = negative ? -H / 2 : H / 2;
    uint32_t v = 0, f = 0;
    {
        vn_MeshWriter out(object);
        auto face = [&](uint32_t i, uint32_t j, uint32_t k, uint32_t attribute)
        {
            out.Face(f, i, j, k);
            object->SetFaceAttribute(f, attribute);
            ++f;
        };
        if (H != 0)
            for (int side = 0; side < 3; ++side)
            {
                const D3DXVECTOR3 &from = corners[side], &to = corners[(side + 1) % 3];
                const D3DXVECTOR3 dir = to - from;
                D3DXVECTOR3 normal(dir.y, -dir.x, 0);
                D3DXVec3Normalize(&normal, &normal);
                const uint32_t first = v;
                for (int k = 0; k <= segs[side]; ++k)
                {
                    const D3DXVECTOR3 onSide = from + dir * (float(k) / float(segs[side]));
                    for (int r = 0; r <= m; ++r)
                    {
                        const D3DXVECTOR3 position(onSide.x, onSide.y,
                                                   -H / 2 + float(r) * H / float(m) + lift);
                        out.Position(v, position);
                        out.Normal(v, normal);
                        if (anyLayer)
                            WritePrismCoords(object, layers, v, float(k) / float(segs[side]),
                                             float(r) / float(m), separate ? 0 : -1, true);
                        ++v;
                    }
                }
                for (int k = 0; k < segs[side]; ++k)
                    for (int r = 0; r < m; ++r)
                    {
                        const uint32_t va = first + uint32_t(k * (m + 1) + r), vb = va + uint32_t(m) + 1;
                        face(va, vb, vb + 1, 0);
                        face(va, vb + 1, va + 1, 0);
                    }
            }
        // Ends: the lower first, then the upper.
        auto endVertex = [&](const D3DXVECTOR3& xy, bool upper)
        {
            const D3DXVECTOR3 position(xy.x, xy.y, (upper ? H / 2 : -H / 2) + lift);
            out.Position(v, position);
            out.Normal(v, D3DXVECTOR3(0, 0, upper ? 1.0f : -1.0f));
            if (anyLayer)
                WritePrismCoords(object, layers, v, xy.x / Q + 0.5f, xy.y / Q + 0.5f,
                                 separate ? (upper ? kUpperEnd : kLowerEnd) : -1, false);
            ++v;
        };
        const uint32_t lowerAttribute = separate ? kLowerEnd : 0, upperAttribute = separate ? kUpperEnd : 0;
        if (singleEnds)
        {
            for (bool upper : {false, true})
            {
                if (!(upper ? hasTop : hasBottom)) continue;
                const uint32_t first = v;
                for (const D3DXVECTOR3& corner : corners)
                    endVertex(corner, upper);
                if (upper)
                    face(first, first + 1, first + 2, upperAttribute);
                else
                    face(first + 1, first, first + 2, lowerAttribute);
            }
        }
        else
        {
            // The perimeter, one step after corner 0 round to corner 0 itself.
            std::vector<D3DXVECTOR3> perimeter;
            perimeter.reserve(size_t(n));
            for (int side = 0; side < 3; ++side)
            {
                const D3DXVECTOR3 &from = corners[side], &to = corners[(side + 1) % 3];
                for (int k = 1; k <= segs[side]; ++k)
                    perimeter.push_back(from + (to - from) * (float(k) / float(segs[side])));
            }
            uint32_t lowerFirst = 0, upperFirst = 0;
            if (hasBottom)
            {
                lowerFirst = v;
                for (const D3DXVECTOR3& point : perimeter)
                    endVertex(point, false);
            }
            if (hasTop)
            {
                upperFirst = v;
                for (const D3DXVECTOR3& point : perimeter)
                    endVertex(point, true);
            }
            const uint32_t lowerCentre = v;
            if (hasBottom) endVertex(D3DXVECTOR3(0, 0, 0), false);
            const uint32_t upperCentre = v;
            if (hasTop) endVertex(D3DXVECTOR3(0, 0, 0), true);
            const uint32_t count = uint32_t(perimeter.size());
            for (uint32_t i = 0; i < count; ++i)
            {
                const uint32_t next = (i + 1) % count;
                if (hasBottom) face(lowerFirst + next, lowerFirst + i, lowerCentre, lowerAttribute);
                if (hasTop) face(upperFirst + i, upperFirst + next, upperCentre, upperAttribute);
            }
        }
    }
    object->UnlockFaceAttributes();
    if (twoSided) object->AddBackFaces(object->normalOffset >= 0, -1);
    qk_FreeUVWrapMatrices(object, layers);
    object->UnlockVertices(false);
    object->UnlockIndices(false);
    if (smooth)
    {
        qk_StepWeldSmooth(object);
        qk_ComputeNormals(object, VN_NORMALS_CENTRE, nullptr, true, 0.0f);
    }
    return true;
}
