// TextureMapping.h - a texture mapping of an object (vn_UVWrap, the UVWRAP record) and the matrix
// arrays the generators build for it.
//
// The record is ours, not read by plug-ins (they reach its fields by name), so it holds standard
// types. The mapping operations that write coordinates into a mesh are members of vn_Object
// (TextureMapping.cpp); the generators build one mapping matrix M and one rotation matrix R per
// wrap that takes part, null entries for the others, and free them with
// vn_Object::FreeUVWrapMatrices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "d3dx9/D3DX9Math.h"

class vn_FieldReader;
struct vn_ReadContext;
struct vn_Object;

// Mapping kinds ("Type"): 8 is the generated mapping applied through the wrap's matrix; the others
// are the projections of the generators' mapping pass.
constexpr uint8_t VN_UVWRAP_GENERATED = 8;
// "Stage Index": any stage, or the stage's own coordinate set.
constexpr int VN_UVWRAP_ANY_STAGE = -1;
constexpr int VN_UVWRAP_OWN_SET = 8;
// "Material Index" of a wrap that maps every face.
constexpr int VN_UVWRAP_ALL_FACES = -1;

// One entry per wrap of an object: the wrap's matrix when it takes part, else null.
using vn_WrapMatrices = std::vector<std::unique_ptr<D3DXMATRIX>>;

struct vn_UVWrap
{
    vn_UVWrap() { D3DXMatrixIdentity(&matrix); }

    std::string name;                        // display name; empty = none
    uint8_t type = VN_UVWRAP_GENERATED;      // "Type"
    uint8_t direction = 2;                   // "Direction": projection axis 0 x, 1 y, 2 z
    int coordIndex = 0;                      // "Coord Index": the texture-coordinate set written (0..7)
    int materialIndex = VN_UVWRAP_ALL_FACES; // "Material Index"
    int stageIndex = VN_UVWRAP_ANY_STAGE;    // "Stage Index"
    float tileU = 1.0f, tileV = 1.0f, tileW = 1.0f, tileX = 1.0f; // "Tile U" .. "Tile X"
    float rotationU = 0.0f, rotationV = 0.0f, rotationW = 0.0f;   // degrees
    float offsetU = 0.0f, offsetV = 0.0f, offsetW = 0.0f;         // "OffsetU" .. "OffsetW"
    uint8_t flipU = 0, flipV = 0, flipW = 0, flipX = 0;           // "Tile UFlip" .. "Tile XFlip"
    float mapRotation = 0.0f;                                     // "Map Rotation", degrees about (0.5, 0.5)
    D3DXMATRIX matrix;                                            // extra matrix, identity when unused
    uint8_t subObjectBounds = 0;                                  // "Sub Object Bounds"
    uint8_t applied = 0;                                          // a generator built and freed its matrices

    // The tile and flip of axis 0, 1, 2 (U, V, W) and 3 (X); 1 and 0 outside.
    float Tile(int axis) const;
    bool Flip(int axis) const;
    // Reads the UVWRAP fields after the keyword (the scene reader handles the leading set index of
    // old files). Numbers out of their ranges take the defaults; true.
    bool Read(vn_FieldReader& reader, const vn_ReadContext& context);
    // The wrap's mapping matrix for the object: the rotation about centre, then the offset.
    void ComputeMatrix(D3DXMATRIX* out, const D3DXVECTOR3& centre, vn_Object* object) const;
};
