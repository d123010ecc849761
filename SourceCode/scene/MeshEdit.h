// MeshEdit.h - the work records of the mesh editing operations of vn_Object (MeshEdit.cpp): the
// triangle pair that the Boolean generator cuts, and the vertex pair the Clump Array sorts.
#pragma once

#include <cstdint>

#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Math.h"

// One point of a triangle entry: a corner or a cut point, with the attributes the Boolean
// generator carries along (coordinates of every set, both colours).
struct vn_TrianglePoint
{
    D3DXVECTOR3 position{0, 0, 0};
    D3DXVECTOR3 normal{0, 0, 0};
    float texCoords[8][2] = {};
    D3DCOLOR diffuse = 0, specular = 0;
};

// One triangle of a pair: points 0..2 are the corners (the generator fills them), 3, 4, 5 the cuts
// of edges 0 (0 to 1), 1 (1 to 2) and 2 (2 to 0); the rest is derived by the test.
struct vn_TriangleEntry
{
    vn_TrianglePoint points[6];
    D3DXVECTOR3 edgeDirections[3]{};
    float edgeLengths[3] = {};
    D3DXVECTOR3 normal{0, 0, 0};
    float cutParameters[3] = {};
    uint8_t edgeCut[3] = {};
    uint8_t cutInside[3] = {};
    int split[9] = {}; // up to three sub-triangles, by point number
    int splitCount = 0;
};

struct vn_TrianglePair
{
    vn_TriangleEntry a, b;
};

// Result codes of vn_Object::IntersectTrianglePair.
enum vn_TrianglePairResult : int
{
    VN_TP_SPLIT = 0,
    VN_TP_NO_RECORD = -1,
    VN_TP_APART_X = -2,
    VN_TP_APART_Y = -3,
    VN_TP_APART_Z = -4,
    VN_TP_ZERO_EDGE = -5,
    VN_TP_DEGENERATE_NORMAL = -6,
    VN_TP_NO_CROSSING = -7,
    VN_TP_CUTS_OUTSIDE = -8,
    VN_TP_NO_CUT_EDGES = -9,
    VN_TP_NOT_SPLIT = -10,
};

// splitFlags of vn_Object::IntersectTrianglePair.
constexpr int VN_TP_SPLIT_A = 0x1;
constexpr int VN_TP_SPLIT_B = 0x2;

// A candidate pair of the Clump Array: two vertex indices and their squared distance.
struct vn_VertexPair
{
    uint32_t first = 0, second = 0;
    float distanceSquared = 0.0f;
};

// Selection modes of vn_Object::DeleteSubObjects (the sub-object selection modes).
enum vn_SelectionMode : int
{
    VN_SEL_ALL = 0,
    VN_SEL_FACE = 1,
    VN_SEL_VERTEX = 2,
    VN_SEL_EDGE = 3,
    VN_SEL_QUAD = 4,
    VN_SEL_SURFACE = 5,
};
// The mode when no selection is current (everything is selected).
inline constexpr int kNoSelection = -0x7FFFFFFF - 1;
inline bool qk_IsFaceMode(int mode)
{
    return mode == VN_SEL_FACE || mode == VN_SEL_QUAD || mode == VN_SEL_SURFACE;
}
