// BenchScene.h - what the scene benchmarks share: a player seam over a small headless device with
// the device limits a caller chooses, the generators installed, and one scene manager.
#pragma once

#include "BenchDevice.h"
#include "generators/Rebuild.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace vn_bench
{
class BenchPlayer : public vn_ScenePlayer
{
public:
    IDirect3DDevice9* device = nullptr;
    uint32_t maxVertices = 0xFFFFF, maxIndices = 0xFFFFFF;
    IDirect3DDevice9* Device() override { return device; }
    uint32_t MaxVertices() override { return maxVertices; }
    uint32_t MaxIndices() override { return maxIndices; }
};

struct SceneWorld
{
    IDirect3D9* d3d = nullptr;
    BenchPlayer player;
    CSceneMgr* scene = nullptr;
    SceneWorld(uint32_t maxVertices, uint32_t maxIndices)
    {
        player.maxVertices = maxVertices;
        player.maxIndices = maxIndices;
        player.device = CreateDevice(d3d, 64, 64);
        qk_SetScenePlayer(&player);
        qk_InstallGenerators();
        scene = new CSceneMgr(true);
    }
};
} // namespace vn_bench
