// Text.cpp - the Text kind: the extruded glyph mesh of a text in a scene font, its faces sorted
// into top, bottom and sides (dropped or given their own materials), scaled, placed on z = 0 to
// the thickness, and aligned.
#include <algorithm>
#include <cmath>
#include <vector>

#include "alterations/MeshHelpers.h"
#include "d3dx9/D3DX9Tex.h"
#include "d3dx9/TextMesh.h"
#include "foundation/AppContext.h"
#include "foundation/SceneSeam.h"
#include "foundation/Utility.h"
#include "gdi/Dib.h"
#include "gdi/Text.h"
#include "generators/Generators.h"
#include "scene/SceneSeams.h"

namespace
{
enum FaceClass
{
    kTopClass = 0,
    kBottomClass = 1,
    kSideClass = 2,
};
constexpr int kBottomLeft = 6;
constexpr float kNormalTolerance = 0.00001f;

bool Near(const D3DXVECTOR3& n, float z)
{
    return std::fabs(n.x) <= kNormalTolerance && std::fabs(n.y) <= kNormalTolerance &&
           std::fabs(n.z - z) <= kNormalTolerance;
}

// The glyph mesh of the text in the described font (the context's own font when there is no
// description or no font made from it). D3D_OK with a null mesh for a text without outlines.
HRESULT MakeTextMesh(const char* text, const char* fontDescription, float deviation, float extrusion,
                     ID3DXMesh** mesh)
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    IDirect3DDevice9* device = player.Device();
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = nullptr;
    if (fontDescription && *fontDescription) font = qk_SceneSeam().FontFromDescription(dc, fontDescription);
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    HRESULT hr = D3DXCreateTextA(device, dc, text, deviation, extrusion, mesh, nullptr, nullptr);
    if (previous) SelectObject(dc, previous);
    if (font) DeleteObject(font);
    DeleteDC(dc);
    // A text of spaces has no outline: an empty text, not a failure.
    if (hr == D3DXERR_INVALIDDATA)
    {
        *mesh = nullptr;
        return D3D_OK;
    }
    return hr;
}
} // namespace

bool qk_BuildText(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    const float size = p.ReadNextFloat();
    const char* font = p.ReadNextText();
    const float thickness = p.ReadNextFloat();
    const int detail = p.ReadNextInt();
    const char* text = p.ReadNextText();
    const int align = p.ReadNextInt();
    const bool keepTop = p.ReadNextBool();
    const bool keepBottom = p.ReadNextBool();
    const bool keepSides = p.ReadNextBool();
    const bool twoSided = p.ReadNextBool();
    const bool separate = p.ReadNextBool();
    object->ReleaseGeometry();
    if (!text || !*text || size == 0.0f || !std::isfinite(size) || !std::isfinite(thickness)) return true;
    const float extrusion = std::fabs(thickness / size * 0.5f);
    const float deviation = float((100 - detail) - 1) * 0.010101010101010102f * 0.0049f + 0.0001f;
    ID3DXMesh* mesh = nullptr;
    const HRESULT hr = MakeTextMesh(text, font, std::max(deviation, 0.0f), extrusion, &mesh);
    if (qk_ReportDXError(hr, "Objetcs", __LINE__)) return false;
    if (!mesh) return true;
    object->mesh = mesh;
    object->ComputeVertexLayout();
    if (!object->SyncMeshFormat())
    {
        object->ReleaseGeometry();
        return false;
    }
    if (!keepTop || !keepBottom || !keepSides || separate)
    {
        std::vector<int> dropped;
        object->LockVertices();
        object->LockIndices();
        const bool attributes = separate && object->LockFaceAttributes();
        for (uint32_t f = 0; f < object->faceCount; ++f)
        {
            uint32_t a = 0, b = 0, c = 0;
            D3DXVECTOR3 n(0, 0, 0);
            object->GetFaceIndices(f, &a, &b, &c);
            object->GetVertexNormal(a, &n);
            const int kind = Near(n, 1.0f) ? kTopClass : Near(n, -1.0f) ? kBottomClass : kSideClass;
            const bool keep = kind == kTopClass ? keepTop : kind == kBottomClass ? keepBottom : keepSides;
            if (!keep) dropped.push_back(int(f));
            if (attributes) object->SetFaceAttribute(f, uint32_t(kind));
        }
        if (attributes) object->UnlockFaceAttributes();
        object->UnlockIndices(false);
        object->UnlockVertices(false);
        const std::vector<int> noVertices;
        if (!dropped.empty()) object->DeleteSubObjects(&dropped, &noVertices, 0);
        if (separate) object->SetMaterialSlotCount(3, false);
    }
    D3DXMATRIX scale, move, m;
    D3DXMatrixScaling(&scale, 2 * size, 2 * size, 2 * size);
    D3DXMatrixTranslation(&move, 0, 0, thickness);
    D3DXMatrixMultiply(&m, &scale, &move);
    object->TransformGeometry(m);
    if (align != kBottomLeft && align >= 0 && align <= 8)
    {
        object->UpdateRootBounds();
        const D3DXVECTOR3 lo = object->boxMin, hi = object->boxMax;
        const float w = hi.x - lo.x, h = hi.y - lo.y;
        // Columns left, middle, right; rows top, middle, bottom. The box's own corner is the
        // reference, so Middle Middle centres the text on the origin.
        const float column = float(align % 3) * 0.5f, row = float(2 - align / 3) * 0.5f;
        D3DXMATRIX shift;
        D3DXMatrixTranslation(&shift, -lo.x - column * w, -lo.y - row * h, 0);
        object->TransformGeometry(shift);
    }
    if (twoSided) qk_StepForce2Sided(object);
    return true;
}
