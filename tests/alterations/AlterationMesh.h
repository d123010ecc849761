// AlterationMesh.h - meshes made directly in an object's storage for the alteration tests (a real
// device, so the storage is a D3DX mesh unless a software mesh is asked for), selections set by
// hand, and readers of the result.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "alterations/Alterations.h"
#include "alterations/Handlers.h"
#include "alterations/Selection.h"
#include "foundation/Kinds.h"
#include "tests/generators/MeshChecks.h"

namespace alttest
{
using gentest::Mesh;
using gentest::Read;

constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

class AlterationMeshTest : public gentest::GeneratorTest
{
protected:
    // An object holding exactly these positions and faces (normals (0, 0, 1), attribute = face
    // index % 3, coordinates (x, y)), bounds computed.
    vn_Object* MakeMesh(const std::vector<D3DXVECTOR3>& positions, const std::vector<uint32_t>& faces,
                        DWORD fvf = kFvf, bool software = false, int kind = VN_OBJ_MESH)
    {
        vn_Object* o = scene->CreateObject(kind, true);
        o->alterations.clear();
        o->fvf = fvf;
        const uint32_t savedVertices = player.maxVertices;
        if (software) player.maxVertices = 0;
        EXPECT_TRUE(o->AllocateGeometry(uint32_t(positions.size()), uint32_t(faces.size() / 3)));
        player.maxVertices = savedVertices;
        EXPECT_TRUE(o->LockVertices());
        o->LockIndices();
        for (uint32_t i = 0; i < positions.size(); ++i)
        {
            o->SetVertexPosition(i, &positions[i]);
            const D3DXVECTOR3 n(0, 0, 1);
            o->SetVertexNormal(i, &n);
            const float u = positions[i].x, v = positions[i].y;
            o->SetVertexTexCoord(0, i, &u, &v);
        }
        for (uint32_t n = 0; n < faces.size(); ++n)
            o->SetIndex(n, faces[n]);
        if (o->LockFaceAttributes())
        {
            for (uint32_t f = 0; f < faces.size() / 3; ++f)
                o->SetFaceAttribute(f, f % 3);
            o->UnlockFaceAttributes();
        }
        o->UnlockIndices(true);
        o->UnlockVertices(true);
        o->ComputeBounds(true);
        return o;
    }
    // A grid of w x h quads in the z = 0 plane (two faces each), corners shared.
    vn_Object* MakeGrid(int w, int h, bool software = false)
    {
        std::vector<D3DXVECTOR3> p;
        std::vector<uint32_t> f;
        for (int y = 0; y <= h; ++y)
            for (int x = 0; x <= w; ++x)
                p.emplace_back(float(x), float(y), 0.0f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const uint32_t a = uint32_t(y * (w + 1) + x), b = a + 1, c = a + uint32_t(w + 1), d = c + 1;
                f.insert(f.end(), {a, b, d, a, d, c});
            }
        return MakeMesh(p, f, kFvf, software);
    }
    // A line of points in a plain vertex buffer (no faces).
    vn_Object* MakeLine(const std::vector<D3DXVECTOR3>& positions)
    {
        vn_Object* o = scene->CreateObject(VN_OBJ_MESH, true);
        o->fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
        EXPECT_TRUE(o->AllocateGeometry(uint32_t(positions.size()), 0));
        EXPECT_TRUE(o->vertexBuffer);
        o->LockVertices();
        for (uint32_t i = 0; i < positions.size(); ++i)
            o->SetVertexPosition(i, &positions[i]);
        o->UnlockVertices(true);
        o->ComputeBounds(true);
        return o;
    }
    // A box of 8 shared corners spanning lo..hi and 12 outward faces.
    vn_Object* MakeBox(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, int kind = VN_OBJ_MESH)
    {
        std::vector<D3DXVECTOR3> p;
        for (int i = 0; i < 8; ++i)
            p.emplace_back(i & 1 ? hi.x : lo.x, (i >> 1) & 1 ? hi.y : lo.y, (i >> 2) & 1 ? hi.z : lo.z);
        const std::vector<uint32_t> f = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                         2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
        return MakeMesh(p, f, kFvf, false, kind);
    }
    // An alteration of kind on the object's list, its values set, run through the handler table
    // as the walk runs it (cursor at 0).
    template <class SetValues> bool Run(vn_Object* o, int kind, SetValues&& set)
    {
        vn_Alteration* a = o->NewAlteration(kind, nullptr, false);
        set(a->params);
        a->params.m_Cursor = 0;
        return qk_RunAlterationHandler(kind, o, a);
    }
    bool Run(vn_Object* o, int kind)
    {
        return Run(o, kind, [](vn_ParamList&) {});
    }
    // Makes value i of the list a flat curve (1 everywhere).
    static void Flat(vn_ParamList& p, int i)
    {
        vn_Param* item = p.GetItem(i);
        ASSERT_TRUE(item && item->curve);
        item->curve->type = 99;
    }
    static std::vector<D3DXVECTOR3> Positions(vn_Object* o) { return Read(o).positions; }
    // A selection alteration of kind 12 in mode with the list, made current.
    vn_Alteration* Select(vn_Object* o, int mode, std::vector<int> list)
    {
        vn_Alteration* a = o->NewAlteration(VN_ALT_SELECT_SUB_OBJECTS, nullptr, false);
        a->params.GetItem(1)->value.i = mode;
        a->entries = std::make_unique<std::vector<int32_t>>(list);
        o->selectionAlteration = a;
        o->selection.reset();
        return a;
    }
    static double Area(const Mesh& m)
    {
        double total = 0;
        for (size_t f = 0; f < m.indices.size() / 3; ++f)
        {
            D3DXVECTOR3 x = gentest::FaceCross(m, f);
            total += 0.5 * D3DXVec3Length(&x);
        }
        return total;
    }
    static void ExpectSane(const Mesh& m)
    {
        gentest::ExpectIndicesValid(m);
        for (const D3DXVECTOR3& p : m.positions)
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        for (const D3DXVECTOR3& n : m.normals)
            ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
        EXPECT_EQ(m.attributes.size(), m.indices.size() / 3);
    }
};
} // namespace alttest
