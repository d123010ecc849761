// SweepHelpers.h - what the alterations that build a new mesh from a profile share (Extrude,
// Lathe, Expand): the outline read from the vertices, the texture-layer matrices of the build, and
// lending the object's mappings to the storage being built.
#pragma once

#include <cstdint>
#include <vector>

#include "d3dx9/D3DX9Math.h"
#include "scene/TextureMapping.h"

struct vn_Object;

// The object's vertex positions in order, their mean and the cumulative path length at each
// point (length[0] = 0); with close, a copy of the first point is appended when the last differs
// from it by more than 0.00001 in some component.
struct vn_Profile
{
    std::vector<D3DXVECTOR3> points;
    std::vector<double> length;
    D3DXVECTOR3 centroid{0, 0, 0};
    D3DXVECTOR3 lo{0, 0, 0}, hi{0, 0, 0}; // the box of the vertices
    double total = 0.0;
    // The length at point i over the total; 0 for a profile of no length.
    float U(size_t i) const { return total > 0.0 ? float(length[i] / total) : 0.0f; }
};
bool qk_ReadProfile(vn_Object* object, bool close, vn_Profile& out);

// Turns the frame vectors u and v by the rotation that takes the unit direction from onto to,
// about their cross product; parallel and antiparallel directions leave them as they are.
void qk_CarryFrame(const D3DXVECTOR3& from, const D3DXVECTOR3& to, D3DXVECTOR3* u, D3DXVECTOR3* v);

// a / b, 0 when b is 0: texture coordinates of a flat extent.
inline float qk_Ratio(float a, float b)
{
    return b != 0.0f ? a / b : 0.0f;
}

// The texture-layer matrices of one build: made for the generated wraps (each marked not yet
// applied first) about the centre, freed (marking them applied) when the scope ends.
class vn_BuildLayers
{
public:
    vn_BuildLayers(vn_Object* object, const D3DXVECTOR3& centre);
    ~vn_BuildLayers();
    vn_BuildLayers(const vn_BuildLayers&) = delete;
    vn_BuildLayers& operator=(const vn_BuildLayers&) = delete;
    bool Any() const { return m_any; }
    const vn_WrapMatrices& M() const { return m_matrices; }
    const vn_WrapMatrices& R() const { return m_rotations; }
    const vn_WrapMatrices* MatricesOrNull() const { return m_any ? &m_matrices : nullptr; }
    const vn_WrapMatrices* RotationsOrNull() const { return m_any ? &m_rotations : nullptr; }

private:
    vn_Object* m_object;
    vn_WrapMatrices m_matrices, m_rotations;
    bool m_any = false;
};

// Lends the object's UV wraps to the record that holds the new storage while it is written (the
// mapping members read the wraps of the record they write), and gives them back at scope end.
class vn_LendWraps
{
public:
    vn_LendWraps(vn_Object* owner, vn_Object* builder);
    ~vn_LendWraps();
    vn_LendWraps(const vn_LendWraps&) = delete;
    vn_LendWraps& operator=(const vn_LendWraps&) = delete;

private:
    vn_Object* m_owner;
    vn_Object* m_builder;
};
