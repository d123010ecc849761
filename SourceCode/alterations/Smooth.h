// Smooth.h - the Smooth alteration and its subdivider (the edge table of one run, the placement
// of edge vertices by the butterfly stencils, the four-way face split).
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "d3dx9/D3DX9Math.h"

struct vn_Object;
struct vn_Alteration;

class vn_Subdivider
{
public:
    int mode = 1;           // 0 standard butterfly, 1 modified
    float threshold = 0.0f; // multiplies the standard stencil's positions; 0 = not applied
    // The edges in the order first met, and their first and second faces (-1: none).
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    std::vector<std::pair<int64_t, int64_t>> faces;

    void Clear();
    int64_t FindEdge(uint32_t a, uint32_t b) const;
    void AddEdge(uint32_t a, uint32_t b, int64_t face);
    bool BuildEdges(const std::vector<uint32_t>& indices, uint32_t vertexCount);
    // The edges touching v, in table order.
    std::span<const uint32_t> EdgesOf(uint32_t v) const;
    // The position of edge e's new vertex from the old positions.
    D3DXVECTOR3 Place(uint32_t e, const std::vector<D3DXVECTOR3>& positions,
                      const std::vector<uint32_t>& indices) const;
    // One pass: weld, edge table, new storage of V + E vertices and 4N faces. False (the object
    // keeps its mesh) when the storage cannot be made.
    bool Pass(vn_Object* object);
    void Subdivide(vn_Object* object, int iterations);

private:
    // AddEdge's work; the edge's number.
    uint32_t Add(uint32_t a, uint32_t b, int64_t face);
    // The edge holding a and b, found among a's edges (the table's own, as FindEdge gives it).
    int64_t EdgeBetween(uint32_t a, uint32_t b) const;
    // The edges filed under their lower end: the first of that end's chain, and each edge's next
    // (kNoEdge ends a chain). A vertex has few edges, so a walk of its chain finds one.
    static constexpr uint32_t kNoEdge = UINT32_MAX;
    std::vector<uint32_t> m_chainStart, m_chainNext;
    std::vector<uint32_t> m_vertexEdges;     // every vertex's edges, vertex after vertex
    std::vector<uint32_t> m_vertexEdgeStart; // where each vertex's run begins (V + 1 entries)
    std::vector<uint32_t> m_faceEdges;       // BuildEdges' faces' three edges, corner order
};

bool qk_AlterSmooth(vn_Object* object, vn_Alteration* alteration);
