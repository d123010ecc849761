// TextMesh.h - extruded text meshes from the font selected into a GDI context
// (D3DXCreateTextA).
//
// The em square is 1.0 in x and y; glyphs run along +x from the origin by their advances (no
// kerning) on the baseline y = 0. Front caps lie at z = 0 facing +z, back caps at z = -extrusion
// facing -z, and the sides join them with horizontal outward normals.
#pragma once

#include "d3dx9/D3DX9Mesh.h"
#include "d3dx9/EffectShader.h"

struct HDC__;
using HDC = HDC__*;

struct POINTFLOAT
{
    FLOAT x;
    FLOAT y;
};
// One glyph's measures in em units: its black box, the box's upper-left corner relative to the
// glyph's origin, and the advance to the next origin.
struct GLYPHMETRICSFLOAT
{
    FLOAT gmfBlackBoxX;
    FLOAT gmfBlackBoxY;
    POINTFLOAT gmfptGlyphOrigin;
    FLOAT gmfCellIncX;
    FLOAT gmfCellIncY;
};

// The text (Windows-1252 bytes; those below 0x20 are skipped, a glyph the face lacks is drawn as
// glyph 0) as a managed XYZ|NORMAL mesh, 16-bit indices when they fit. Outlines are read unhinted
// in design units and their curves flattened until each curve's midpoint lies within deviation
// (em units; 0: one design unit) of its chord. adjacency (three face numbers a face, 0xFFFFFFFF
// for an open edge) and metrics (one entry per byte of text) are optional.
// D3DERR_INVALIDCALL for a null device, context, text or mesh, or a negative deviation or
// extrusion; D3DXERR_INVALIDDATA when no glyph of the text has an outline.
HRESULT D3DXCreateTextA(IDirect3DDevice9* device, HDC dc, const char* text, FLOAT deviation, FLOAT extrusion,
                        ID3DXMesh** mesh, ID3DXBuffer** adjacency, GLYPHMETRICSFLOAT* metrics);
