// Stairs.h - the writers the stair and arch generators share: face-local layer coordinates,
// quads and triangles with their material, and a cursor that writes a piece's vertices and faces
// in order.
#pragma once

#include <cstdint>

#include "d3dx9/D3DX9Math.h"
#include "generators/TexLayers.h"

struct vn_Object;

// The layer coordinates of one vertex from its face-local (u, v) through every layer with a
// matrix (and, with filterByMaterial, whose material filter is all faces or materialIndex):
// mode 0 with a layer's U and V flips and tiles, mode 1 with its W and X pair.
void qk_ApplyUVWrapsToLocalUV(vn_Object* object, float u, float v, uint32_t vertex, int mode,
                              const vn_LayerMatrices& layers, bool filterByMaterial, int materialIndex);
// Six indices from indexPosition for the quad firstVertex..firstVertex + 3: winding flag 1
// gives (a, a+2, a+1), (a, a+3, a+2), any other (a, a+1, a+2), (a, a+2, a+3); both faces get the
// material while the attributes are locked.
void qk_SetQuadFaces(vn_Object* object, uint32_t indexPosition, uint32_t firstVertex, int windingFlag,
                     uint32_t materialIndex);
// Three indices: (a, a+1, a+2), or (a, a+2, a+1) reversed.
void qk_SetTriangleFace(vn_Object* object, uint32_t indexPosition, uint32_t firstVertex, bool reversed,
                        uint32_t materialIndex);

// Joins the earlier ring P0..P4 (vertices vertexEnd - 10 ..) and the later ring Q0..Q4
// (vertexEnd - 5 ..): bands 3-4 and 1-2, with allBands also 0-1 and 2-3; winding flag 1 swaps each
// triangle's second and third vertex. Returns the indices written (12 or 24).
int qk_SetRingBandFaces(vn_Object* object, uint32_t indexPosition, uint32_t vertexEnd, int windingFlag,
                        bool allBands, uint32_t materialIndex);
// The corner normals of a width x thickness rectangle, weighted by the adjacent faces' sizes:
// (-a, -b), (a, -b), (a, b), (-a, b) with a = |thickness|, b = |width| normalised; only the first
// two components of each are written.
void qk_ComputeCornerNormals(float width, float thickness, D3DXVECTOR3 out[4]);

// Writes vertices consecutively from 0 and faces from index position 0; the storage is locked by
// the caller, and writes past the allocation are skipped by the object's setters.
class vn_PieceWriter
{
public:
    vn_PieceWriter(vn_Object* object, const vn_LayerMatrices& layers, bool separate);
    void Mode(int mode) { m_mode = mode; }
    void Material(uint32_t material) { m_material = material; }
    void Vertex(const D3DXVECTOR3& position, float u, float v, const D3DXVECTOR3& normal);
    // A quad of the last four vertices, a triangle of the last three.
    void Quad(int windingFlag);
    void Triangle(bool reversed);
    // A triangle of three written vertices with the current material.
    void Face(uint32_t a, uint32_t b, uint32_t c);
    // The bands between the last two rings of five (four corners and the first again):
    // qk_SetRingBandFaces at the cursor.
    void RingBands(int windingFlag, bool allBands);
    uint32_t Vertices() const { return m_vertex; }
    uint32_t Indices() const { return m_index; }

private:
    vn_Object* m_object;
    const vn_LayerMatrices& m_layers;
    bool m_separate;
    bool m_normals;
    int m_mode = 0;
    uint32_t m_material = 0;
    uint32_t m_vertex = 0, m_index = 0;
};
