// Box.cpp - the Box: up to six faces, each a grid of its own vertices (the edges stay sharp),
// with nine origins; a box of no height is a two-sided plane.
#include <cmath>
#include <vector>

#include "alterations/MeshHelpers.h"
#include "generators/Generators.h"
#include "generators/TexLayers.h"
#include "scene/SceneMgr.h"

namespace
{
enum Origin
{
    kCenterBottom = 0,
    kLowerCorner = 1,
    kCenter = 2,
    kUpperCorner = 3,
    kCenterTop = 4,
    kCenterLeft = 5,
    kCenterRight = 6,
    kCenterFront = 7,
    kCenterBack = 8,
};

enum Face
{
    kLeft = 0,
    kRight = 1,
    kFront = 2,
    kBack = 3,
    kBottom = 4,
    kTop = 5,
    kFaceCount = 6,
};

// Per face: the axes of its rows and columns (0 x, 1 y, 2 z), the axis it is constant on, and
// whether it is wound the first way (A) or the second (B).
struct FaceLayout
{
    int rowAxis, columnAxis, constantAxis;
    bool windingA;
};
constexpr FaceLayout kFaces[kFaceCount] = {
    {1, 2, 0, false}, {1, 2, 0, true}, {0, 2, 1, true}, {0, 2, 1, false}, {0, 1, 2, false}, {0, 1, 2, true},
};
float Ratio(float a, float b)
{
    return b != 0.0f ? a / b : 0.0f;
}

// Each face's layer coordinates fall in a cell of their own: Left (0, 0), Right (1, 0), Front
// (0, 1), Back (1, 1), Bottom (0, 2), Top (1, 2).
void WriteBoxCoords(vn_Object* object, const vn_LayerMatrices& layers, uint32_t vertex,
                    const D3DXVECTOR3& position, int face, int filter, float L, float W, float H)
{
    const bool second = face == kRight || face == kBack || face == kTop;
    qk_WriteLayerCoords(
        object, layers, vertex, position, filter,
        [&](const D3DXVECTOR3& q, const vn_UVWrap& w, float& u, float& v)
        {
            if (face == kLeft || face == kRight)
            {
                u = Ratio(q.y + W / 2, W);
                v = Ratio(q.z, H);
                if (w.flipV) u = 1 - u;
                if (w.flipW) v = 1 - v;
            }
            else if (face == kFront || face == kBack)
            {
                u = Ratio(q.x + L / 2, L);
                v = Ratio(q.z, H);
                if (w.flipU) u = 1 - u;
                if (w.flipW) v = 1 - v;
            }
            else
            {
                u = Ratio(q.x + L / 2, L);
                v = Ratio(q.y + W / 2, W);
                if (w.flipU) u = 1 - u;
                if (w.flipV) v = 1 - v;
            }
        },
        [&](const vn_UVWrap& w, float& u, float& v)
        {
            if (second) u += 1;
            if (face == kLeft || face == kRight)
            {
                u *= w.tileV;
                v *= w.tileW;
            }
            else if (face == kFront || face == kBack)
            {
                v = (v + 1) * w.tileW;
                u *= w.tileU;
            }
            else
            {
                v = (v + 2) * w.tileV;
                u *= w.tileU;
            }
        });
}

// The parameters of a Box, then its placement: the half sizes the grids start from, the corner
// box's mirrored axes, the grid steps and the shift of the origin.
struct BoxShape
{
    float size[3] = {};
    int segments[3] = {};
    bool on[kFaceCount] = {};
    bool twoSided = false, flipSides = false, separate = false;
    int origin = kCenterBottom;
    float s = 1.0f; // the height's sign
    bool corner = false, baseAtZero = false;
    float half[3] = {};
    bool mirrored[2] = {false, false};
    float step[3] = {};
    D3DXVECTOR3 shift{0, 0, 0};

    float& L() { return size[0]; }
    float& W() { return size[1]; }
    float& H() { return size[2]; }

    // A coordinate along an axis at grid step n, as the face grids place it: the column axis z
    // takes the height's sign, and a mirrored corner box moves back by its size.
    float Along(int axis, int n, bool takesSign) const
    {
        float value = -half[axis] + float(n) * step[axis];
        if (takesSign) value *= s;
        if (axis < 2 && mirrored[axis]) value -= size[axis];
        return value;
    }
};

void ReadBox(vn_ParamList& p, BoxShape& b)
{
    for (float& value : b.size)
        value = p.ReadNextFloat();
    for (int& n : b.segments)
        n = p.ReadNextInt();
    for (bool& on : b.on)
        on = p.ReadNextBool();
    b.twoSided = p.ReadNextBool();
    b.flipSides = p.ReadNextBool();
    b.separate = p.ReadNextBool();
    b.origin = p.ReadNextInt();
}

// The sizes made positive where the origin is centred; false for a box with nothing to draw.
bool SettleSizes(BoxShape& b)
{
    if (b.origin == kCenterBottom || b.origin == kCenter)
    {
        b.L() = std::fabs(b.L());
        b.W() = std::fabs(b.W());
    }
    if (b.origin == kCenter) b.H() = std::fabs(b.H());
    bool any = false;
    for (bool on : b.on)
        any = any || on;
    const float L = b.L(), W = b.W(), H = b.H();
    return b.segments[0] > 0 && b.segments[1] > 0 && b.segments[2] > 0 && !(L == 0 && W == 0) &&
           !(L == 0 && H == 0) && !(H == 0 && W == 0) && any;
}

// The height's sign taken out, and the faces a flat side leaves.
void DropFlatFaces(BoxShape& b)
{
    b.s = b.H() < 0.0f ? -1.0f : 1.0f;
    b.H() = std::fabs(b.H());
    if (b.L() == 0.0f) b.on[kFront] = b.on[kBack] = b.on[kBottom] = b.on[kTop] = false;
    if (b.W() == 0.0f) b.on[kLeft] = b.on[kRight] = b.on[kBottom] = b.on[kTop] = false;
}

void CountBox(const BoxShape& b, uint64_t& vertices, uint64_t& faces)
{
    vertices = faces = 0;
    for (int f = 0; f < kFaceCount; ++f)
        if (b.on[f])
        {
            const uint64_t r = uint64_t(b.segments[kFaces[f].rowAxis]),
                           c = uint64_t(b.segments[kFaces[f].columnAxis]);
            vertices += (r + 1) * (c + 1);
            faces += 2 * r * c;
        }
}

void PlaceBox(BoxShape& b)
{
    const float L = b.L(), W = b.W(), H = b.H();
    b.corner = b.origin == kLowerCorner || b.origin == kUpperCorner;
    b.half[0] = L / 2, b.half[1] = W / 2, b.half[2] = H / 2;
    if (b.origin == kCenterBottom)
        b.half[2] = 0.0f;
    else if (b.corner)
    {
        for (int axis = 0; axis < 2; ++axis)
            if (b.size[axis] < 0.0f)
            {
                b.size[axis] = -b.size[axis];
                b.mirrored[axis] = true;
            }
        b.half[0] = b.half[1] = b.half[2] = 0.0f;
    }
    // From here on a mirrored corner box's sizes are positive.
    const float l = b.L(), w = b.W(), h = b.H();
    b.step[0] = l / float(b.segments[0]);
    b.step[1] = w / float(b.segments[1]);
    b.step[2] = h / float(b.segments[2]);
    b.baseAtZero = b.origin == kCenterBottom || b.corner;
    switch (b.origin)
    {
    case kUpperCorner: b.shift = D3DXVECTOR3(-l, -w, -h); break;
    case kCenterTop: b.shift.z = -h / 2; break;
    case kCenterLeft: b.shift.x = l / 2; break;
    case kCenterRight: b.shift.x = -l / 2; break;
    case kCenterFront: b.shift.y = w / 2; break;
    case kCenterBack: b.shift.y = -w / 2; break;
    default: break;
    }
}

// The coordinate of face f's plane on its constant axis.
float FacePlaneAt(const BoxShape& b, int f)
{
    const FaceLayout& layout = kFaces[f];
    const float H = b.size[2];
    float constant;
    if (f == kBottom)
        constant = b.baseAtZero ? 0.0f : -H / 2;
    else if (f == kTop)
        constant = b.baseAtZero ? H * b.s : H / 2;
    else if (f == kLeft || f == kFront)
        constant = -b.half[layout.constantAxis];
    else
        constant = b.corner ? b.size[layout.constantAxis] : b.half[layout.constantAxis];
    if (layout.constantAxis < 2 && b.mirrored[layout.constantAxis]) constant -= b.size[layout.constantAxis];
    return constant;
}

// Every face's grid of vertices, row by row, with their normals and layer coordinates.
void WriteBoxVertices(vn_Object* object, vn_MeshWriter& out, const BoxShape& b,
                      const vn_LayerMatrices& layers)
{
    const float L = b.size[0], W = b.size[1], H = b.size[2];
    const bool anyLayer = layers.Any();
    const float s = b.s;
    const D3DXVECTOR3 normals[kFaceCount] = {{-1, 0, 0}, {1, 0, 0},  {0, -1, 0},
                                             {0, 1, 0},  {0, 0, -s}, {0, 0, s}};
    // The shift and the switches in locals: the vertex stores cannot move them.
    const D3DXVECTOR3 shift = b.shift;
    const bool shifted = shift != D3DXVECTOR3(0, 0, 0);
    const bool separate = b.separate;
    std::vector<float> columnValues;
    uint32_t v = 0;
    for (int f = 0; f < kFaceCount; ++f)
    {
        if (!b.on[f]) continue;
        const FaceLayout& layout = kFaces[f];
        const float constant = FacePlaneAt(b, f);
        const int rows = b.segments[layout.rowAxis], columns = b.segments[layout.columnAxis];
        columnValues.resize(size_t(columns) + 1);
        for (int c = 0; c <= columns; ++c)
            columnValues[size_t(c)] = b.Along(layout.columnAxis, c, layout.columnAxis == 2);
        for (int r = 0; r <= rows; ++r)
        {
            const float rowValue = b.Along(layout.rowAxis, r, false);
            for (int c = 0; c <= columns; ++c, ++v)
            {
                float xyz[3];
                xyz[layout.constantAxis] = constant;
                xyz[layout.rowAxis] = rowValue;
                xyz[layout.columnAxis] = columnValues[size_t(c)];
                const D3DXVECTOR3 position(xyz[0], xyz[1], xyz[2]);
                // The origin's shift is added as the position is stored; the layers see the
                // grid's own position.
                out.Position(v, shifted ? position + shift : position);
                out.Normal(v, normals[f]);
                if (anyLayer) WriteBoxCoords(object, layers, v, position, f, separate ? f : -1, L, W, H);
            }
        }
    }
}

// Every face's two triangles a cell, wound by its side and the height's sign, with the face's
// number as attribute when the faces are separate.
void WriteBoxTriangles(vn_Object* object, vn_MeshWriter& out, const BoxShape& b)
{
    uint32_t first = 0, face = 0;
    for (int f = 0; f < kFaceCount; ++f)
    {
        if (!b.on[f]) continue;
        const FaceLayout& layout = kFaces[f];
        const int rows = b.segments[layout.rowAxis], columns = b.segments[layout.columnAxis];
        const bool windingA = layout.windingA != (b.s < 0.0f);
        // (C, N1, C1), (C, N, N1) wound the first way; (C, N1, N), (C, C1, N1) the second.
        static constexpr uint8_t kA[6] = {0, 3, 1, 0, 2, 3}, kB[6] = {0, 3, 2, 0, 1, 3};
        out.GridFaces(face, first, uint32_t(rows), uint32_t(columns), windingA ? kA : kB);
        // New or reused storage starts with every attribute 0.
        if (b.separate)
            for (uint32_t k = 0; k < uint32_t(2 * rows * columns); ++k)
                object->SetFaceAttribute(face + k, uint32_t(f));
        face += uint32_t(2 * rows * columns);
        first += uint32_t((rows + 1) * (columns + 1));
    }
}
} // namespace

bool qk_BuildBox(vn_Object* object, const vn_BuildArgs&)
{
    BoxShape b;
    ReadBox(*object->params, b);
    if (!SettleSizes(b))
    {
        object->ReleaseGeometry();
        return false;
    }
    if (b.H() == 0.0f)
        return qk_MakePlaneMesh(object, b.L(), b.W(), b.segments[0], b.segments[1], true, false, false,
                                b.origin == kLowerCorner);
    DropFlatFaces(b);
    uint64_t vertices = 0, faces = 0;
    CountBox(b, vertices, faces);
    object->ComputeVertexLayout();
    if (!qk_AllocateCounted(object, vertices * qk_BackVertexFactor(object, b.twoSided),
                            faces * (b.twoSided ? 2u : 1u), "Box"))
        return false;
    PlaceBox(b);

    object->LockFaceAttributes();
    if (b.separate) object->SetMaterialSlotCount(kFaceCount, false);
    vn_LayerMatrices layers;
    qk_BuildTextureLayerMatrices(object, layers, nullptr);
    if (!object->LockVertices()) return false;
    object->LockIndices();
    vn_MeshWriter out(object);
    WriteBoxVertices(object, out, b, layers);
    qk_FreeUVWrapMatrices(object, layers);
    WriteBoxTriangles(object, out, b);
    object->UnlockFaceAttributes();
    if (b.twoSided) object->AddBackFaces(object->normalOffset >= 0, -1);
    object->UnlockVertices(false);
    object->UnlockIndices(false);
    if (b.flipSides && !b.twoSided)
    {
        object->FlipFaceWinding(false);
        qk_FlipNormals(object, false);
    }
    return true;
}
