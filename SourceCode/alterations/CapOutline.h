// CapOutline.h - outlining a flat polygon in its best-fit plane and triangulating it by ear
// clipping into new vertices and faces (the caps of generators, the Surface alteration).
#pragma once

#include <cstdint>
#include <vector>

#include "d3dx9/D3DX9Math.h"
#include "scene/TextureMapping.h"

struct vn_Object;

// One outline point: its position, its coordinates in the outline's plane and the next point.
struct vn_CapNode
{
    D3DXVECTOR3 position{0, 0, 0};
    float u = 0.0f, v = 0.0f;
    int next = -1; // index into the outline's nodes
};

// A closed ring of outline points. The nodes stay in the array; `start` and the next links say
// which remain in the ring.
struct vn_CapOutline
{
    std::vector<vn_CapNode> nodes;
    int start = -1;
    uint32_t nodeCount = 0, triangleCount = 0, indexCount = 0;
    float minU = 0, minV = 0, maxU = 0, maxV = 0; // the 2D bounds
    float extent = 0.0f;                          // the larger of the u and v ranges
    uint64_t pointTests = 0; // corners looked at and tested against ears by the last triangulation
};

// The ear looks and corner-in-ear tests one triangulation may make before it takes the remaining corners
// without tests (logged): the work of a cap stays bounded whatever its outline.
uint64_t qk_CapPointTestLimit();

// Outlines the points: the plane of the largest corner cross product, in-plane axes from its
// normal, points closer than extent x 0.00001 to the next merged into it. False (the outline
// empty) for no points, a zero extent or fewer than 3 points left.
bool qk_BuildCapOutline(const std::vector<D3DXVECTOR3>& points, vn_CapOutline& out);
// Writes the outline's triangles as new vertices firstVertex.. (three a triangle: position, the
// triangle's unit normal, the object's colours, and, for every wrap with a matrix in `matrices`
// (null: none) that passes the material filter, its coordinates of the point's place in the
// outline's bounds) and faces firstFace.. with the material id. Corners are taken by ear clipping
// in the ring's turning sense; a pass that finds no ear takes the next corner, and so does every
// step once qk_CapPointTestLimit() tests were made. The object's
// vertices, indices (and attributes, for the ids) are locked by the caller. Two nodes remain.
bool qk_TriangulateCap(vn_Object* object, uint32_t firstFace, uint32_t firstVertex, vn_CapOutline& outline,
                       const vn_WrapMatrices* matrices, const vn_WrapMatrices* rotations, bool filter,
                       int materialId);
