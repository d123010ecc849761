// MeshChecks.h - mesh invariants the generator tests assert, computed independently of the
// generators: counts, index ranges, welding by position, edge use, Euler characteristic, volume.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "generators/Rebuild.h"
#include "scene/SceneMgr.h"
#include "tests/scene/SceneFixture.h"

namespace gentest
{
struct Mesh
{
    std::vector<D3DXVECTOR3> positions, normals;
    std::vector<uint32_t> indices;
    std::vector<uint32_t> attributes;
};

// Reads the object's storage through its own accessors (locked and unlocked here).
inline Mesh Read(vn_Object* o)
{
    Mesh m;
    EXPECT_TRUE(o->LockVertices());
    o->LockIndices();
    for (uint32_t i = 0; i < o->vertexCount; ++i)
    {
        D3DXVECTOR3 p(0, 0, 0), n(0, 0, 0);
        o->GetVertexPosition(i, &p);
        o->GetVertexNormal(i, &n);
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    for (uint32_t n = 0; n < o->indexCount; ++n)
    {
        uint32_t v = 0xDEADBEEF;
        o->ReadIndex(n, &v);
        m.indices.push_back(v);
    }
    if (o->LockFaceAttributes())
    {
        for (uint32_t f = 0; f < o->faceCount; ++f)
            m.attributes.push_back(o->GetFaceAttribute(f));
        o->UnlockFaceAttributes();
    }
    o->UnlockIndices(true);
    o->UnlockVertices(true);
    return m;
}

inline D3DXVECTOR3 FaceCross(const Mesh& m, size_t f)
{
    const D3DXVECTOR3 &a = m.positions[m.indices[3 * f]], &b = m.positions[m.indices[3 * f + 1]],
                      &c = m.positions[m.indices[3 * f + 2]];
    D3DXVECTOR3 ab = b - a, ac = c - a, x;
    D3DXVec3Cross(&x, &ab, &ac);
    return x;
}

inline double SignedVolume(const Mesh& m)
{
    double v = 0;
    for (size_t f = 0; f < m.indices.size() / 3; ++f)
    {
        const D3DXVECTOR3 &a = m.positions[m.indices[3 * f]], &b = m.positions[m.indices[3 * f + 1]],
                          &c = m.positions[m.indices[3 * f + 2]];
        v += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
              double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
              double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) /
             6.0;
    }
    return v;
}

// The sum of the faces' area vectors (zero for a closed surface, T-junctions included) and the
// total area.
inline D3DXVECTOR3 AreaVectorSum(const Mesh& m, double* totalArea = nullptr)
{
    double x = 0, y = 0, z = 0, total = 0;
    for (size_t f = 0; f < m.indices.size() / 3; ++f)
    {
        const D3DXVECTOR3 c = FaceCross(m, f);
        x += c.x / 2.0;
        y += c.y / 2.0;
        z += c.z / 2.0;
        total += D3DXVec3Length(&c) / 2.0;
    }
    if (totalArea) *totalArea = total;
    return D3DXVECTOR3(float(x), float(y), float(z));
}

inline void ExpectNoNaN(const Mesh& m)
{
    for (size_t i = 0; i < m.positions.size(); ++i)
    {
        ASSERT_TRUE(std::isfinite(m.positions[i].x) && std::isfinite(m.positions[i].y) &&
                    std::isfinite(m.positions[i].z))
            << "vertex " << i;
        ASSERT_TRUE(std::isfinite(m.normals[i].x) && std::isfinite(m.normals[i].y) &&
                    std::isfinite(m.normals[i].z))
            << "normal " << i;
    }
}

// Closed-surface checks after welding by position within tolerance: every edge in exactly two
// faces, used once each way; V - E + F = 2 - 2 x holes (one shell). Degenerate faces (two equal
// welded corners) are dropped first, as at a pole.
inline void ExpectClosed(const Mesh& m, float tolerance, int holes = 0)
{
    std::vector<uint32_t> weld(m.positions.size());
    std::vector<uint32_t> representatives;
    for (size_t i = 0; i < m.positions.size(); ++i)
    {
        weld[i] = uint32_t(representatives.size());
        for (size_t r = 0; r < representatives.size(); ++r)
        {
            D3DXVECTOR3 d = m.positions[representatives[r]] - m.positions[i];
            if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance)
            {
                weld[i] = uint32_t(r);
                break;
            }
        }
        if (weld[i] == representatives.size()) representatives.push_back(uint32_t(i));
    }
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    size_t faces = 0;
    std::vector<bool> used(representatives.size(), false);
    for (size_t f = 0; f < m.indices.size() / 3; ++f)
    {
        uint32_t v[3] = {weld[m.indices[3 * f]], weld[m.indices[3 * f + 1]], weld[m.indices[3 * f + 2]]};
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
        ++faces;
        for (int k = 0; k < 3; ++k)
        {
            ++directed[{v[k], v[(k + 1) % 3]}];
            used[v[k]] = true;
        }
    }
    size_t edges = 0;
    for (const auto& [edge, count] : directed)
    {
        EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " used twice one way";
        auto back = directed.find({edge.second, edge.first});
        EXPECT_TRUE(back != directed.end()) << "edge " << edge.first << "-" << edge.second << " has one face";
        if (edge.first < edge.second) ++edges;
    }
    size_t vertices = 0;
    for (bool u : used)
        vertices += u;
    EXPECT_EQ(int64_t(vertices) - int64_t(edges) + int64_t(faces), 2 - 2 * holes);
}

inline void ExpectIndicesValid(const Mesh& m)
{
    for (uint32_t v : m.indices)
        ASSERT_LT(v, m.positions.size());
}

// Face winding agrees with the corners' vertex normals (non-degenerate faces).
inline void ExpectWindingFollowsNormals(const Mesh& m)
{
    for (size_t f = 0; f < m.indices.size() / 3; ++f)
    {
        D3DXVECTOR3 x = FaceCross(m, f);
        if (D3DXVec3Length(&x) < 1e-6f) continue;
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(D3DXVec3Dot(&x, &m.normals[m.indices[3 * f + k]]), 0.0f) << "face " << f;
    }
}

// A 64-bit FNV-1a digest of bytes: pins an output to the bit.
// A fixed sequence in [0, 1) for tables of cases (so a table does not depend on a library's
// distributions).
class Sequence
{
public:
    explicit Sequence(uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
    double Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return double(m_state >> 8) / double(1u << 24);
    }
    bool Chance(double p) { return Next() < p; }
    int Below(int n) { return int(Next() * n); }

private:
    uint32_t m_state;
};

class Digest
{
public:
    void Add(const void* data, size_t size)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
        {
            m_value ^= bytes[i];
            m_value *= 1099511628211ull;
        }
    }
    template <class T> void Add(const T& value) { Add(&value, sizeof value); }
    uint64_t Value() const { return m_value; }

private:
    uint64_t m_value = 14695981039346656037ull;
};

// Adds an object's counts, positions, normals, the coordinates of layer 0, indices and face
// attributes.
inline void AddMeshToDigest(Digest& d, vn_Object* o)
{
    d.Add(o->vertexCount);
    d.Add(o->faceCount);
    if (!o->HasStore() || o->vertexCount == 0) return;
    const gentest::Mesh m = gentest::Read(o);
    for (size_t i = 0; i < m.positions.size(); ++i)
    {
        d.Add(m.positions[i]);
        d.Add(m.normals[i]);
    }
    o->LockVertices();
    for (uint32_t i = 0; i < o->vertexCount; ++i)
    {
        float u = 0, v = 0;
        o->GetVertexTexCoord(0, i, &u, &v);
        d.Add(u);
        d.Add(v);
    }
    o->UnlockVertices(true);
    d.Add(m.indices.data(), m.indices.size() * sizeof(uint32_t));
    d.Add(m.attributes.data(), m.attributes.size() * sizeof(uint32_t));
}

// A scene with a real device and the generators installed.
class GeneratorTest : public scenetest::SceneTest
{
protected:
    void SetUp() override
    {
        scenetest::SceneTest::SetUp();
        saved = qk_SceneHooks();
        qk_InstallGenerators();
    }
    void TearDown() override
    {
        scenetest::SceneTest::TearDown();
        qk_SceneHooks() = saved;
    }
    vn_Object* Make(int kind)
    {
        vn_Object* o = scene->CreateObject(kind, true);
        return o;
    }
    void Set(vn_Object* o, int index, float value) { o->params->GetItem(index)->value.f = value; }
    void SetInt(vn_Object* o, int index, int value) { o->params->GetItem(index)->value.i = value; }
    void SetBool(vn_Object* o, int index, bool value) { o->params->GetItem(index)->value.b = value ? 1 : 0; }
    vn_SceneHooks saved;
};
} // namespace gentest
