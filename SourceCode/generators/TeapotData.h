// TeapotData.h - the Teapot's four part tables (TeapotData.cpp, written by
// scripts/teapot_tables.py): a teapot of unit scale standing on z = 0 with its spout towards +x.
#pragma once

#include <cstdint>

struct vn_TeapotPart
{
    uint32_t vertexCount;
    uint32_t faceCount;
    const float* positions;  // three floats a vertex
    const float* normals;    // three floats a vertex, unit length
    const float* texCoords;  // two floats a vertex
    const uint16_t* indices; // three a face, from the part's first vertex
};

// Body, lid, spout, handle.
constexpr int kTeapotPartCount = 4;
extern const vn_TeapotPart kTeapotParts[kTeapotPartCount];
