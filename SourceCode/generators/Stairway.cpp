// Stairway.cpp - the Stairway: a straight flight of open slabs or a closed case, with posts and
// handrails; and the two writers the stair and arch generators share (face-local layer
// coordinates, quads of two triangles).
#include <algorithm>
#include <cmath>

#include "alterations/MeshHelpers.h"
#include "generators/Generators.h"
#include "generators/Stairs.h"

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

void qk_SetQuadFaces(vn_Object* object, uint32_t indexPosition, uint32_t firstVertex, int windingFlag,
                     uint32_t materialIndex)
{
    const uint32_t a = firstVertex;
    const uint32_t order[6] = {a, windingFlag == 1 ? a + 2 : a + 1, windingFlag == 1 ? a + 1 : a + 2,
                               a, windingFlag == 1 ? a + 3 : a + 2, windingFlag == 1 ? a + 2 : a + 3};
    for (uint32_t k = 0; k < 6; ++k)
        object->SetIndex(indexPosition + k, order[k]);
    if (object->attributesLocked)
        for (uint32_t face : {indexPosition / 3, indexPosition / 3 + 1})
            if (face < object->faceCount) object->SetFaceAttribute(face, materialIndex);
}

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

vn_PieceWriter::vn_PieceWriter(vn_Object* object, const vn_LayerMatrices& layers, bool separate)
    : m_object(object), m_layers(layers), m_separate(separate), m_normals(object->normalOffset >= 0)
{
}

void vn_PieceWriter::Vertex(const D3DXVECTOR3& position, float u, float v, const D3DXVECTOR3& normal)
{
    m_object->SetVertexPosition(m_vertex, &position);
    if (m_normals) m_object->SetVertexNormal(m_vertex, &normal);
    qk_ApplyUVWrapsToLocalUV(m_object, u, v, m_vertex, m_mode, m_layers, m_separate,
                             m_separate ? int(m_material) : 0);
    ++m_vertex;
}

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

void vn_PieceWriter::RingBands(int windingFlag, bool allBands)
{
    m_index += uint32_t(
        qk_SetRingBandFaces(m_object, m_index, m_vertex, windingFlag, allBands, m_separate ? m_material : 0));
}

int qk_SetRingBandFaces(vn_Object* object, uint32_t indexPosition, uint32_t vertexEnd, int windingFlag,
                        bool allBands, uint32_t materialIndex)
{
    if (vertexEnd < 10) return 0;
    const uint32_t P = vertexEnd - 10, Q = vertexEnd - 5;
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

void qk_ComputeCornerNormals(float width, float thickness, D3DXVECTOR3 out[4])
{
    float a = std::fabs(thickness), b = std::fabs(width);
    const float length = std::sqrt(a * a + b * b);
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
enum : uint32_t
{
    kMatSides = 0,
    kMatTreads = 1,
    kMatPosts = 2,
    kMatRails = 3,
};
} // namespace

bool qk_BuildStairway(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    const float width = p.ReadNextFloat(), length = p.ReadNextFloat(), height = p.ReadNextFloat();
    const int N = std::max(p.ReadNextInt(), 1);
    const float stepThickness = p.ReadNextFloat() * 0.01f;
    const float postWidth = p.ReadNextFloat() * 0.01f, postLength = p.ReadNextFloat() * 0.01f;
    const float postIndent = p.ReadNextFloat() * 0.01f;
    const float railHeight = p.ReadNextFloat() * 0.01f, railWidth = p.ReadNextFloat() * 0.01f;
    const float railThick = p.ReadNextFloat() * 0.01f;
    const bool cased = p.ReadNextBool();
    const bool steps = p.ReadNextBool();
    bool bottomOfSteps = p.ReadNextBool();
    bool leftPosts = p.ReadNextBool(), rightPosts = p.ReadNextBool();
    bool leftRail = p.ReadNextBool(), rightRail = p.ReadNextBool();
    bool leftCase = p.ReadNextBool(), rightCase = p.ReadNextBool();
    bool backCase = p.ReadNextBool(), bottomCase = p.ReadNextBool();
    const bool eachStep = p.ReadNextBool();
    const bool separate = p.ReadNextBool();
    if (!std::isfinite(width) || !std::isfinite(length) || !std::isfinite(height))
    {
        object->ReleaseGeometry();
        return false;
    }

    const float s = ((length >= 0) == (height >= 0)) ? 1.0f : -1.0f;
    const float x0 = s > 0 ? std::min(width, 0.0f) : std::max(width, 0.0f);
    const float y0 = s > 0 ? std::min(length, 0.0f) : std::max(length, 0.0f);
    const float z0 = std::min(height, 0.0f);
    const float Wx = s * std::fabs(width);
    const float H = std::fabs(height);
    const float r = H / float(N);
    const float d = s * std::fabs(length) / float(N);
    const float yE = y0 + float(N) * d;
    const float t = std::fabs(r * stepThickness);
    const float pw = s * std::fabs(Wx * postWidth), pl = s * std::fabs(d * postLength);
    const float pi = postIndent * s * std::fabs(width);
    const float m = Wx - pw - 2 * pi;
    const float hr = std::fabs(r * railHeight), wr = s * std::fabs(railWidth * Wx),
                tr = std::fabs(railThick * r);
    const float a = d != 0 ? (std::fabs(d) - std::fabs(pl)) * 0.5f / std::fabs(d) : 0.5f;
    const float hn = hr + r * a, hf = std::fabs(postLength) * r + hn;
    float q = hf != 0 ? std::fabs(hn / hf) : 1.0f;
    if (q > 1) q = 1 / q;
    D3DXVECTOR3 ns(0, Wx * r, -d * Wx);
    if (D3DXVec3Length(&ns) > 0)
        D3DXVec3Normalize(&ns, &ns);
    else
        ns = D3DXVECTOR3(0, 0, -1);
    const float largest = std::max({std::fabs(width), std::fabs(length), H});
    const float eps = largest > 0 ? 0.00001f * largest : 0.00001f;
    const float step = 1.0f / float(N);

    if (int(std::fabs(width) < eps) + int(std::fabs(length) < eps) + int(H < eps) >= 2)
    {
        object->ReleaseGeometry();
        return false;
    }
    if (separate) object->SetMaterialSlotCount(4, false);
    vn_LayerMatrices layers;
    const D3DXVECTOR3 half(width / 2, length / 2, height / 2);
    qk_BuildTextureLayerMatrices(object, layers, &half);

    if (!cased) bottomOfSteps = leftCase = rightCase = backCase = bottomCase = false;
    if (std::fabs(width) < eps) bottomCase = backCase = bottomOfSteps = false;
    if (std::fabs(length) < eps) bottomCase = leftCase = rightCase = false;
    if (H < eps) backCase = leftCase = rightCase = leftPosts = rightPosts = false;
    if (std::fabs(pw) < eps && std::fabs(pl) < eps) leftPosts = rightPosts = false;
    if (std::fabs(wr) < eps && tr < eps) leftRail = rightRail = false;

    const uint64_t n = uint64_t(N);
    const uint64_t posts = uint64_t(leftPosts) + uint64_t(rightPosts);
    const uint64_t rails = uint64_t(leftRail) + uint64_t(rightRail);
    const uint64_t caseSides = uint64_t(leftCase) + uint64_t(rightCase);
    const uint64_t ends = uint64_t(backCase) + uint64_t(bottomCase);
    const uint64_t V = uint64_t(steps) * n * (cased ? 14 : 24) + 16 * n * posts +
                       4 * uint64_t(bottomOfSteps) + 24 * rails + 4 * ends + 3 * caseSides;
    const uint64_t F = uint64_t(steps) * n * (cased ? 6 : 12) + 8 * n * posts + 2 * uint64_t(bottomOfSteps) +
                       12 * rails + 2 * ends + caseSides;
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
    object->LockFaceAttributes();

    vn_PieceWriter w(object, layers, separate);
    const D3DXVECTOR3 xNeg(-s, 0, 0), xPos(s, 0, 0), yNeg(0, -s, 0), yPos(0, s, 0), up(0, 0, 1),
        down(0, 0, -1);
    for (int k = 0; k < N; ++k)
    {
        const float pk = float(k) * step;
        const float yA = y0 + float(k) * d, yB = yA + d;
        const float zT = z0 + float(k + 1) * r, zF = zT - r;
        const float vLo = eachStep ? 0.0f : pk, vHi = eachStep ? 1.0f : std::min(pk + step, 1.0f);
        if (steps)
        {
            w.Mode(0);
            auto tread = [&](int h, float z)
            {
                w.Material(h == 1 ? kMatTreads : kMatSides);
                const float fh = float(h);
                const D3DXVECTOR3& nrm = h ? up : down;
                w.Vertex({x0, yA, z}, 1 - fh, vLo, nrm);
                w.Vertex({x0 + Wx, yA, z}, fh, vLo, nrm);
                w.Vertex({x0 + Wx, yB, z}, fh, vHi, nrm);
                w.Vertex({x0, yB, z}, 1 - fh, vHi, nrm);
                w.Quad(1 - h);
            };
            if (!cased)
            {
                w.Material(kMatSides);
                for (int e = 0; e < 2; ++e)
                {
                    const float x = x0 + float(e) * Wx, fe = float(e);
                    const D3DXVECTOR3& nrm = e ? xPos : xNeg;
                    w.Vertex({x, yA, zT - t}, 1 - fe, 0, nrm);
                    w.Vertex({x, yA, zT}, 1 - fe, 1, nrm);
                    w.Vertex({x, yB, zT}, fe, 1, nrm);
                    w.Vertex({x, yB, zT - t}, fe, 0, nrm);
                    w.Quad(e);
                }
                for (int j = 0; j < 2; ++j)
                {
                    const float y = j ? yB : yA, fj = float(j);
                    const D3DXVECTOR3& nrm = j ? yPos : yNeg;
                    w.Vertex({x0, y, zT - t}, fj, 0, nrm);
                    w.Vertex({x0 + Wx, y, zT - t}, 1 - fj, 0, nrm);
                    w.Vertex({x0 + Wx, y, zT}, 1 - fj, 1, nrm);
                    w.Vertex({x0, y, zT}, fj, 1, nrm);
                    w.Quad(j);
                }
                tread(0, zT - t);
                tread(1, zT);
            }
            else
            {
                w.Material(kMatSides);
                const float sideHi = std::min(pk + step, 1.0f);
                for (int e = 0; e < 2; ++e)
                {
                    const float x = x0 + float(e) * Wx;
                    const D3DXVECTOR3& nrm = e ? xPos : xNeg;
                    const float u0 = e ? pk : 1 - pk,
                                u2 = e ? std::min(pk + step, 1.0f) : std::max(1 - pk - step, 0.0f);
                    w.Vertex({x, yA, zF}, u0, pk, nrm);
                    w.Vertex({x, yA, zT}, u0, sideHi, nrm);
                    w.Vertex({x, yB, zT}, u2, sideHi, nrm);
                    w.Triangle(e == 1);
                }
                w.Vertex({x0, yA, zF}, 0, vLo, yNeg);
                w.Vertex({x0 + Wx, yA, zF}, 1, vLo, yNeg);
                w.Vertex({x0 + Wx, yA, zT}, 1, vHi, yNeg);
                w.Vertex({x0, yA, zT}, 0, vHi, yNeg);
                w.Quad(0);
                tread(1, zT);
            }
        }
        for (int c = 0; c < 2; ++c)
        {
            if (!(c ? rightPosts : leftPosts)) continue;
            w.Mode(1);
            w.Material(kMatPosts);
            const float px = x0 + pi + float(c) * m, py = yA + (d - pl) / 2, zb = zT;
            for (int f = 0; f < 2; ++f)
            {
                const float x = px + float(f) * pw, ff = float(f);
                const D3DXVECTOR3& nrm = f ? xPos : xNeg;
                w.Vertex({x, py, zb}, 1 - ff, 0, nrm);
                w.Vertex({x, py, zb + hn}, 1 - ff, q, nrm);
                w.Vertex({x, py + pl, zb + hf}, ff, 1, nrm);
                w.Vertex({x, py + pl, zb}, ff, 0, nrm);
                w.Quad(f);
            }
            for (int g = 0; g < 2; ++g)
            {
                const float y = py + float(g) * pl, fg = float(g), top = g ? hf : hn, v = g ? 1.0f : q;
                const D3DXVECTOR3& nrm = g ? yPos : yNeg;
                w.Vertex({px, y, zb}, fg, 0, nrm);
                w.Vertex({px + pw, y, zb}, 1 - fg, 0, nrm);
                w.Vertex({px + pw, y, zb + top}, 1 - fg, v, nrm);
                w.Vertex({px, y, zb + top}, fg, v, nrm);
                w.Quad(g);
            }
        }
    }
    w.Mode(0);
    w.Material(kMatSides);
    if (bottomOfSteps)
    {
        w.Vertex({x0, y0, z0}, 1, 0, ns);
        w.Vertex({x0 + Wx, y0, z0}, 0, 0, ns);
        w.Vertex({x0 + Wx, yE, z0 + H}, 0, 1, ns);
        w.Vertex({x0, yE, z0 + H}, 1, 1, ns);
        w.Quad(1);
    }
    for (int c = 0; c < 2; ++c)
    {
        if (!(c ? rightRail : leftRail)) continue;
        w.Mode(1);
        w.Material(kMatRails);
        const float xr = x0 + pi + (pw - wr) / 2 + float(c) * m, zr = z0 + r + hr;
        for (int f = 0; f < 2; ++f)
        {
            const float x = xr + float(f) * wr, ff = float(f);
            const D3DXVECTOR3& nrm = f ? xPos : xNeg;
            w.Vertex({x, y0, zr}, 1 - ff, 0, nrm);
            w.Vertex({x, y0, zr + tr}, 1 - ff, 1, nrm);
            w.Vertex({x, yE, zr + tr + H}, ff, 1, nrm);
            w.Vertex({x, yE, zr + H}, ff, 0, nrm);
            w.Quad(f);
        }
        for (int g = 0; g < 2; ++g)
        {
            const float y = g ? yE : y0, z = g ? zr + H : zr, fg = float(g);
            const D3DXVECTOR3& nrm = g ? yPos : yNeg;
            w.Vertex({xr, y, z}, fg, 0, nrm);
            w.Vertex({xr + wr, y, z}, 1 - fg, 0, nrm);
            w.Vertex({xr + wr, y, z + tr}, 1 - fg, 1, nrm);
            w.Vertex({xr, y, z + tr}, fg, 1, nrm);
            w.Quad(g);
        }
        for (int l = 0; l < 2; ++l)
        {
            const float z = l ? zr + tr : zr, fl = float(l);
            const D3DXVECTOR3 nrm = l ? -ns : ns;
            w.Vertex({xr, y0, z}, 1 - fl, 0, nrm);
            w.Vertex({xr + wr, y0, z}, fl, 0, nrm);
            w.Vertex({xr + wr, yE, z + H}, fl, 1, nrm);
            w.Vertex({xr, yE, z + H}, 1 - fl, 1, nrm);
            w.Quad(1 - l);
        }
    }
    w.Mode(0);
    w.Material(kMatSides);
    for (int e = 0; e < 2; ++e)
    {
        if (!(e ? rightCase : leftCase)) continue;
        const float x = x0 + float(e) * Wx, fe = float(e);
        const D3DXVECTOR3& nrm = e ? xPos : xNeg;
        w.Vertex({x, y0, z0}, 1 - fe, 0, nrm);
        w.Vertex({x, yE, z0 + H}, fe, 1, nrm);
        w.Vertex({x, yE, z0}, fe, 0, nrm);
        w.Triangle(e == 1);
    }
    if (backCase)
    {
        w.Vertex({x0, yE, z0}, 1, 0, yPos);
        w.Vertex({x0, yE, z0 + H}, 1, 1, yPos);
        w.Vertex({x0 + Wx, yE, z0 + H}, 0, 1, yPos);
        w.Vertex({x0 + Wx, yE, z0}, 0, 0, yPos);
        w.Quad(0);
    }
    if (bottomCase)
    {
        w.Vertex({x0, y0, z0}, 1, 0, down);
        w.Vertex({x0, yE, z0}, 1, 1, down);
        w.Vertex({x0 + Wx, yE, z0}, 0, 1, down);
        w.Vertex({x0 + Wx, y0, z0}, 0, 0, down);
        w.Quad(0);
    }
    if (!object->uvWraps.empty()) qk_FreeUVWrapMatrices(object, layers);
    object->UnlockVertices(false);
    object->UnlockIndices(false);
    object->UnlockFaceAttributes();
    return true;
}
