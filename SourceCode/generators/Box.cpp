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
} // namespace

bool qk_BuildBox(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    float size[3];
    size[0] = p.ReadNextFloat();
    size[1] = p.ReadNextFloat();
    size[2] = p.ReadNextFloat();
    int segments[3];
    for (int& n : segments)
        n = p.ReadNextInt();
    bool on[kFaceCount];
    for (bool& b : on)
        b = p.ReadNextBool();
    const bool twoSided = p.ReadNextBool();
    const bool flipSides = p.ReadNextBool();
    const bool separate = p.ReadNextBool();
    const int origin = p.ReadNextInt();
    float& L = size[0];
    float& W = size[1];
    float& H = size[2];
    if (origin == kCenterBottom || origin == kCenter)
    {
        L = std::fabs(L);
        W = std::fabs(W);
    }
    if (origin == kCenter) H = std::fabs(H);
    bool any = false;
    for (bool b : on)
        any = any || b;
    if (segments[0] <= 0 || segments[1] <= 0 || segments[2] <= 0 || (L == 0 && W == 0) ||
        (L == 0 && H == 0) || (H == 0 && W == 0) || !any)
    {
        object->ReleaseGeometry();
        return false;
    }
    if (H == 0.0f)
        return qk_MakePlaneMesh(object, L, W, segments[0], segments[1], true, false, false,
                                origin == kLowerCorner);
    const float s = H < 0.0f ? -1.0f : 1.0f;
    H = std::fabs(H);
    if (L == 0.0f) on[kFront] = on[kBack] = on[kBottom] = on[kTop] = false;
    if (W == 0.0f) on[kLeft] = on[kRight] = on[kBottom] = on[kTop] = false;

    uint64_t vertices = 0, faces = 0;
    for (int f = 0; f < kFaceCount; ++f)
        if (on[f])
        {
            const uint64_t r = uint64_t(segments[kFaces[f].rowAxis]),
                           c = uint64_t(segments[kFaces[f].columnAxis]);
            vertices += (r + 1) * (c + 1);
            faces += 2 * r * c;
        }
    object->ComputeVertexLayout();
    if (!qk_AllocateCounted(object, vertices * qk_BackVertexFactor(object, twoSided),
                            faces * (twoSided ? 2u : 1u), "Box"))
        return false;

    const bool corner = origin == kLowerCorner || origin == kUpperCorner;
    float half[3] = {L / 2, W / 2, H / 2};
    bool mirrored[2] = {false, false};
    if (origin == kCenterBottom)
        half[2] = 0.0f;
    else if (corner)
    {
        for (int axis = 0; axis < 2; ++axis)
            if (size[axis] < 0.0f)
            {
                size[axis] = -size[axis];
                mirrored[axis] = true;
            }
        half[0] = half[1] = half[2] = 0.0f;
    }
    const float step[3] = {L / float(segments[0]), W / float(segments[1]), H / float(segments[2])};
    const bool baseAtZero = origin == kCenterBottom || corner;

    object->LockFaceAttributes();
    if (separate) object->SetMaterialSlotCount(kFaceCount, false);
    vn_LayerMatrices layers;
    qk_BuildTextureLayerMatrices(object, layers, nullptr);
    if (!object->LockVertices()) return false;
    object->LockIndices();
    vn_MeshWriter out(object);
    const bool anyLayer = layers.Any();
    const D3DXVECTOR3 normals[kFaceCount] = {{-1, 0, 0}, {1, 0, 0},  {0, -1, 0},
                                             {0, 1, 0},  {0, 0, -s}, {0, 0, s}};
    D3DXVECTOR3 shift(0, 0, 0);
    switch (origin)
    {
    case kUpperCorner: shift = D3DXVECTOR3(-L, -W, -H); break;
    case kCenterTop: shift.z = -H / 2; break;
    case kCenterLeft: shift.x = L / 2; break;
    case kCenterRight: shift.x = -L / 2; break;
    case kCenterFront: shift.y = W / 2; break;
    case kCenterBack: shift.y = -W / 2; break;
    default: break;
    }
    // A coordinate along an axis at grid step n, as the face grids place it: the column axis z
    // takes the height's sign, and a mirrored corner box moves back by its size.
    const auto along = [&](int axis, int n, bool takesSign)
    {
        float value = -half[axis] + float(n) * step[axis];
        if (takesSign) value *= s;
        if (axis < 2 && mirrored[axis]) value -= size[axis];
        return value;
    };
    const bool shifted = shift != D3DXVECTOR3(0, 0, 0);
    std::vector<float> columnValues;
    uint32_t v = 0;
    for (int f = 0; f < kFaceCount; ++f)
    {
        if (!on[f]) continue;
        const FaceLayout& layout = kFaces[f];
        float constant;
        if (f == kBottom)
            constant = baseAtZero ? 0.0f : -H / 2;
        else if (f == kTop)
            constant = baseAtZero ? H * s : H / 2;
        else if (f == kLeft || f == kFront)
            constant = -half[layout.constantAxis];
        else
            constant = corner ? size[layout.constantAxis] : half[layout.constantAxis];
        if (layout.constantAxis < 2 && mirrored[layout.constantAxis]) constant -= size[layout.constantAxis];
        const int rows = segments[layout.rowAxis], columns = segments[layout.columnAxis];
        columnValues.resize(size_t(columns) + 1);
        for (int c = 0; c <= columns; ++c)
            columnValues[size_t(c)] = along(layout.columnAxis, c, layout.columnAxis == 2);
        for (int r = 0; r <= rows; ++r)
        {
            const float rowValue = along(layout.rowAxis, r, false);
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
    qk_FreeUVWrapMatrices(object, layers);
    {
        uint32_t first = 0, face = 0;
        for (int f = 0; f < kFaceCount; ++f)
        {
            if (!on[f]) continue;
            const FaceLayout& layout = kFaces[f];
            const int rows = segments[layout.rowAxis], columns = segments[layout.columnAxis];
            const bool windingA = layout.windingA != (s < 0.0f);
            // (C, N1, C1), (C, N, N1) wound the first way; (C, N1, N), (C, C1, N1) the second.
            static constexpr uint8_t kA[6] = {0, 3, 1, 0, 2, 3}, kB[6] = {0, 3, 2, 0, 1, 3};
            out.GridFaces(face, first, uint32_t(rows), uint32_t(columns), windingA ? kA : kB);
            // New or reused storage starts with every attribute 0.
            if (separate)
                for (uint32_t k = 0; k < uint32_t(2 * rows * columns); ++k)
                    object->SetFaceAttribute(face + k, uint32_t(f));
            face += uint32_t(2 * rows * columns);
            first += uint32_t((rows + 1) * (columns + 1));
        }
    }
    object->UnlockFaceAttributes();
    if (twoSided) object->AddBackFaces(object->normalOffset >= 0, -1);
    object->UnlockVertices(false);
    object->UnlockIndices(false);
    if (flipSides && !twoSided)
    {
        object->FlipFaceWinding(false);
        qk_FlipNormals(object, false);
    }
    return true;
}
