// DrawFixture.h - a scene on the real device (llvmpipe, 640 x 480) for the drawing tests: a view
// looking at the origin, hand-made meshes and vertex buffers, the scene bracket and pixel probes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "d3d9/D3D9Layer.h"
#include "scene/SceneMgr.h"
#include "tests/d3d9/D3D9Fixture.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/FakePlayers.h"
#include "tests/support/KeptSceneSeams.h"

namespace scenetest
{
constexpr uint32_t kPosNormalFvf = D3DFVF_XYZ | D3DFVF_NORMAL;

// The fake player with the scene bracket open and the events and plug-in calls counted.
class DrawPlayer : public FakePlayer
{
public:
    bool begun = true;
    std::vector<int> events;
    int preDrawCalls = 0;
    bool flags[5] = {true, true, true, true, true}; // WBuffer, StencilBuffer, PixelFog, VertexFog, RangeFog
    bool SceneBegun() override { return begun; }
    bool FireSceneEvent(int event, const vn_FileBuffer*, const char*) override
    {
        events.push_back(event);
        return true;
    }
    void PlugInsScenePreDraw(int) override { ++preDrawCalls; }
    // Bump mapping on request, with the lighting vertex shader the test made.
    bool bumpMapping = false;
    IDirect3DVertexShader9* lightingShader = nullptr;
    bool BumpMapping() override { return bumpMapping; }
    IDirect3DVertexShader9* LightingVertexShader() override { return lightingShader; }
    bool DeviceFlag(const char* name) override
    {
        static const char* const kNames[5] = {"WBuffer", "StencilBuffer", "PixelFog", "VertexFog",
                                              "RangeFog"};
        for (int i = 0; i < 5; ++i)
            if (std::strcmp(name, kNames[i]) == 0) return flags[i];
        return false;
    }
};

class DrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        player.device = SharedDevice();
        ASSERT_NE(player.device, nullptr);
        device = player.device;
        device->GetDeviceCaps(&player.caps);
        keptSeams.emplace();
        testsupport::InstallPlayer(&player);
        scene = new CSceneMgr(true);
        player.scene = scene;
        scene->ResetViewports();
        Look(D3DXVECTOR3(0, -10, 0), D3DXVECTOR3(0, 0, 0));
        scene->InitDeviceRenderStates();
        device->BeginScene();
    }
    void TearDown() override
    {
        device->EndScene();
        delete scene;
        keptSeams.reset();
        testsupport::RemovePlayer(&player);
    }

    // The current view's camera; the view's matrices, frustum and device transforms follow.
    void Look(const D3DXVECTOR3& eye, const D3DXVECTOR3& target)
    {
        vn_View& v = scene->View(0);
        v.Eye = eye;
        v.Target = target;
        v.Up = D3DXVECTOR3(0, 0, 1);
        v.MinZPlane = 0.5f;
        v.MaxZPlane = 200.0f;
        v.FogEnabled = 0;
        v.ClearBack = 1;
        v.BackColor = 0xFF000000;
        scene->SetupViewTransforms(0);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        scene->SetWorldTransform(identity);
    }

    // A visible mesh object of positions (one normal each) and faces, attribute 0.
    vn_Object* MakeMesh(const std::vector<D3DXVECTOR3>& positions, const std::vector<D3DXVECTOR3>& normals,
                        const std::vector<uint32_t>& faces, int kind = VN_OBJ_MESH)
    {
        return BuildMesh(kind, kPosNormalFvf, positions, faces,
                         [&](vn_Object* o, uint32_t i) { o->SetVertexNormal(i, &normals[i]); });
    }
    // The same with one colour for every vertex and no normals.
    vn_Object* MakeColouredMesh(const std::vector<D3DXVECTOR3>& positions, const std::vector<uint32_t>& faces,
                                D3DCOLOR colour, int kind = VN_OBJ_MESH)
    {
        return BuildMesh(kind, D3DFVF_XYZ | D3DFVF_DIFFUSE, positions, faces,
                         [&](vn_Object* o, uint32_t i) { o->SetVertexDiffuse(i, colour); });
    }
    vn_Object* BuildMesh(int kind, uint32_t fvf, const std::vector<D3DXVECTOR3>& positions,
                         const std::vector<uint32_t>& faces,
                         const std::function<void(vn_Object*, uint32_t)>& vertex)
    {
        vn_Object* o = scene->CreateObject(kind, true);
        o->fvf = fvf;
        o->flags |= VN_OF_VISIBLE;
        EXPECT_TRUE(o->AllocateGeometry(uint32_t(positions.size()), uint32_t(faces.size() / 3)));
        o->LockVertices();
        o->LockIndices();
        o->LockFaceAttributes();
        for (uint32_t i = 0; i < positions.size(); ++i)
        {
            o->SetVertexPosition(i, &positions[i]);
            vertex(o, i);
        }
        for (uint32_t f = 0; f < faces.size() / 3; ++f)
        {
            o->SetFaceIndices(f, faces[3 * f], faces[3 * f + 1], faces[3 * f + 2]);
            o->SetFaceAttribute(f, 0);
        }
        o->UnlockFaceAttributes();
        o->UnlockIndices(true);
        o->UnlockVertices(true);
        o->ComputeBounds(true);
        return o;
    }

    // A top-level object made a child of parent instead (at the end of its children).
    bool Adopt(vn_Object* parent, vn_Object* child)
    {
        scene->TakeFromTopLevel(child);
        scene->InvalidateObjectLists();
        return parent->AddChild(child, true, true, false, -1);
    }

    // A square of half-size h in the plane y = y0 facing -y (towards the default eye): its faces
    // turn counter-clockwise on the screen, the front of a clockwise-culling device.
    vn_Object* MakeSquare(float h, float y0 = 0.0f, float x0 = 0.0f, float z0 = 0.0f)
    {
        const D3DXVECTOR3 n(0, -1, 0);
        return MakeMesh(
            {{x0 - h, y0, z0 - h}, {x0 - h, y0, z0 + h}, {x0 + h, y0, z0 + h}, {x0 + h, y0, z0 - h}},
            {n, n, n, n}, {0, 2, 1, 0, 3, 2});
    }

    // A sphere of radius r at c, rows x columns quads, outward normals.
    vn_Object* MakeSphere(float r, const D3DXVECTOR3& c, int rows = 24, int columns = 48)
    {
        std::vector<D3DXVECTOR3> p, n;
        std::vector<uint32_t> f;
        for (int i = 0; i <= rows; ++i)
            for (int j = 0; j <= columns; ++j)
            {
                const float theta = float(M_PI) * float(i) / float(rows);
                const float phi = 2.0f * float(M_PI) * float(j) / float(columns);
                D3DXVECTOR3 d(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                              std::cos(theta));
                n.push_back(d);
                p.push_back(c + d * r);
            }
        auto at = [&](int i, int j) { return uint32_t(i * (columns + 1) + j); };
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j)
            {
                // Counter-clockwise seen from outside (the front of a clockwise-culling device).
                f.insert(f.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
                f.insert(f.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
            }
        return MakeMesh(p, n, f, VN_OBJ_SPHERE);
    }

    vn_Material* Material(const char* name, D3DCOLORVALUE diffuse, D3DCOLORVALUE ambient = {0, 0, 0, 0})
    {
        vn_Material* m = scene->CreateMaterial();
        m->name = name;
        m->deviceMaterial = D3DMATERIAL9{};
        m->deviceMaterial.Diffuse = diffuse;
        m->deviceMaterial.Ambient = ambient;
        m->specularLevel = 0.0f;
        return m;
    }

    void Clear(D3DCOLOR colour = 0xFF000000)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, colour, 1.0f, 0);
    }
    D3DCOLOR Pixel(int x, int y)
    {
        device->EndScene();
        std::vector<D3DCOLOR> pixels = d3d9test::ReadBackBufferOf(device);
        device->BeginScene();
        return pixels.empty() ? 0 : pixels[size_t(y) * d3d9test::kWidth + size_t(x)] & 0xFFFFFF;
    }
    std::vector<D3DCOLOR> Pixels()
    {
        device->EndScene();
        std::vector<D3DCOLOR> pixels = d3d9test::ReadBackBufferOf(device);
        device->BeginScene();
        for (D3DCOLOR& p : pixels)
            p &= 0xFFFFFF;
        return pixels;
    }
    // The screen point of a world point in the current view.
    POINT Screen(const D3DXVECTOR3& p)
    {
        int x = 0, y = 0;
        scene->WorldToScreen(&x, &y, &p, 0, false);
        return {x, y};
    }

    DrawPlayer player;
    std::optional<testsupport::KeptSceneSeams> keptSeams;
    IDirect3DDevice9* device = nullptr;
    CSceneMgr* scene = nullptr;
};

inline int Channel(D3DCOLOR c, int shift)
{
    return int((c >> shift) & 0xFF);
}
inline ::testing::AssertionResult ColourNear(D3DCOLOR actual, D3DCOLOR expected, int tolerance = 2)
{
    return d3d9test::Near(actual & 0xFFFFFF, expected & 0xFFFFFF, tolerance, false);
}
} // namespace scenetest
