// VertexEffects.h - the ripple grid of the Water Ripples kind (its record in the instance's kind
// data) and the installer of the vertex-effect kinds (Noise, UV Wobble, Explode, Water Ripples).
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "d3dx9/D3DX9Math.h"
#include "scene/Objects.h"

struct vn_RippleCell
{
    float height = 0.0f, velocity = 0.0f;
};

struct vn_WaterRipples : vn_KindData
{
    // Grid sides a scene or script may ask for.
    static constexpr int kMaxGrid = 300;
    // The texture tweak's floor lies this far below the surface, inside a sphere of this squared
    // radius about the origin.
    static constexpr float kFloorOffset = 20.0f;
    static constexpr float kSphereConstant = 2000.0f;

    float depthScale = 1.0f;
    float spring = 0.25f;
    float textureScale = 0.03333f;
    float mean = 0.0f; // of the last step
    std::vector<float> restZ;
    int width = 64, height = 64;
    uint8_t textureTweak = 1;
    std::vector<vn_RippleCell> cells; // column + width x row
    // The drops' own clock in tenths of a millisecond.
    int64_t dropClock = 0;

    // The zeroed grid of columns x rows (each 1..300).
    void Init(int columns, int rows);
    // The cell index with both coordinates wrapped (true modulo).
    int CellIndex(int64_t column, int64_t row) const;
    // A drop on the cell and its eight neighbours; a 0 coordinate is drawn from the generator.
    void AddDrop(int64_t column, int64_t row);
    // The drops due by the scene clock at the rate (none for a rate of 0 or below).
    void DropsUntil(uint32_t now, float dropsPerSecond);
    // One step of the grid alone.
    void Simulate();
    // One step, then the object's vertices laid on the grid (and the texture bent for the eye).
    void Step(vn_Object* object, const D3DXVECTOR3& eye);
    // (m, q) for 256 cosines of the view angle: the refracted ray is q (E + m n).
    static const std::array<std::pair<float, float>, 256>& RefractionTable();
};

void qk_InstallVertexEffects();
