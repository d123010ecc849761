// ScreenQuads.cpp - the Screen Blit and the 2D Text Blit: four pre-transformed vertices in the
// pixels of the view drawn, optionally turned about their centre or the text's anchor; the text
// blit also fills the screen-text record that draws its glyphs.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/Geometry.h"
#include "generators/Generators.h"
#include "scene/SceneMgr.h"
#include "scene/TextBlit.h"

namespace
{
// A face name longer than this is cut (the font description's own limit).
constexpr size_t kMaxFaceName = 80;

struct ViewRect
{
    float X = 0, Y = 0, W = 0, H = 0;
};

ViewRect ViewportOf(vn_Object* object, int view)
{
    ViewRect r;
    if (!object->scene) return r;
    const D3DVIEWPORT9& v = object->scene->View(view).viewport;
    r = {float(v.X), float(v.Y), float(v.Width), float(v.Height)};
    return r;
}

// The colour, the format with a colour, four plain vertices: false (nothing to write) without
// storage.
bool BeginQuad(vn_Object* object, D3DCOLOR* colour)
{
    *colour = (object->fvf & D3DFVF_DIFFUSE) ? object->diffuseColour : 0xFFFFFFFF;
    object->SetFormatBits(D3DFVF_DIFFUSE, true);
    object->ComputeVertexLayout();
    const bool reuse = object->vertexBuffer && !object->mesh && object->faceCount == 0 &&
                       object->vertexCount == 4 && object->allocatedFvf == object->fvf;
    if (!reuse && !object->AllocateGeometry(4, 0)) return false;
    if (!object->vertexBuffer || object->vertexCount < 4 || !object->LockVertices()) return false;
    for (uint32_t i = 0; i < 4; ++i)
        object->SetVertexDiffuse(i, *colour);
    return true;
}

// Vertices 0 bottom-left, 1 bottom-right, 2 top-left, 3 top-right (y grows downwards).
void WriteRect(vn_Object* object, float left, float top, float right, float bottom)
{
    object->SetScreenVertex(0, left, bottom, 0, 1);
    object->SetScreenVertex(1, right, bottom, 0, 1);
    object->SetScreenVertex(2, left, top, 0, 1);
    object->SetScreenVertex(3, right, top, 0, 1);
}

// The quad over the share (left, top) .. (right, bottom) of the viewport, its bounds and layers;
// false without storage.
bool WriteViewportQuad(vn_Object* object, const ViewRect& v, float left, float top, float right, float bottom)
{
    D3DCOLOR colour = 0;
    if (!BeginQuad(object, &colour)) return false;
    WriteRect(object, v.X + left * v.W, v.Y + top * v.H, v.X + right * v.W, v.Y + bottom * v.H);
    object->ComputeBounds(true);
    qk_RegenerateTextureCoords(object);
    return true;
}

void TurnQuad(vn_Object* object, const D3DXMATRIX& m)
{
    for (uint32_t i = 0; i < 4; ++i)
    {
        float x = 0, y = 0, z = 0, rhw = 1;
        if (!object->GetScreenVertex(i, &x, &y, &z, &rhw)) continue;
        D3DXVECTOR3 p(x, y, z);
        D3DXVec3TransformCoord(&p, &p, &m);
        object->SetScreenVertex(i, p.x, p.y, p.z, 1);
    }
}

bool RollAbout(D3DXMATRIX* out, float angle, const D3DXVECTOR3& pivot)
{
    const D3DXVECTOR3 angles(0, 0, angle);
    return qk_BuildRotationAboutPoint(out, &angles, &pivot, nullptr);
}
} // namespace

bool qk_BuildScreenBlit(vn_Object* object, const vn_BuildArgs& args)
{
    vn_ParamList& p = *object->params;
    const float x1 = p.ReadNextFloat(), y1 = p.ReadNextFloat(), x2 = p.ReadNextFloat(),
                y2 = p.ReadNextFloat();
    const float rotation = p.ReadNextFloat() * kGenDegrees;
    p.ReadNextBool(); // "Non-pickable with mouse?": picking's
    const ViewRect v = ViewportOf(object, args.view);
    const float left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2),
                bottom = std::max(y1, y2);
    if (!WriteViewportQuad(object, v, left, top, right, bottom)) return true;
    if (rotation != 0 && std::isfinite(rotation))
    {
        float x0 = 0, xr = 0, yt = 0, yb = 0;
        object->GetScreenVertex(0, &x0, &yb, nullptr, nullptr);
        object->GetScreenVertex(1, &xr, nullptr, nullptr, nullptr);
        object->GetScreenVertex(2, nullptr, &yt, nullptr, nullptr);
        D3DXMATRIX m;
        if (RollAbout(&m, rotation, D3DXVECTOR3((x0 + xr) / 2, (yt + yb) / 2, 0))) TurnQuad(object, m);
    }
    object->UnlockVertices(false);
    return true;
}

bool qk_BuildTextBlit(vn_Object* object, const vn_BuildArgs& args)
{
    if (!dynamic_cast<vn_TextBlit*>(object->kindData.get()))
        object->SetKindData(std::make_unique<vn_TextBlit>(object->scene));
    vn_TextBlit& record = *static_cast<vn_TextBlit*>(object->kindData.get());
    vn_ParamList& p = *object->params;
    const float lx = p.ReadNextFloat(), ly = p.ReadNextFloat();
    const float widthScale = p.ReadNextFloat(), heightShare = p.ReadNextFloat();
    const float rotation = p.ReadNextFloat() * kGenDegrees;
    const char* font = p.ReadNextText();
    const char* value = p.ReadNextText();
    const int resolution = p.ReadNextInt();
    const int align = p.ReadNextInt();
    p.ReadNextBool(); // "Non-pickable with mouse?": picking's
    const bool soft = p.ReadNextBool();
    object->SetOpacity(100.0f);
    const ViewRect v = ViewportOf(object, args.view);

    LOGFONTA description{};
    vn_TextBlit::ParseFontDescription(&description, font ? font : "");
    description.lfFaceName[sizeof description.lfFaceName - 1] = '\0';
    record.faceName.assign(description.lfFaceName, strnlen(description.lfFaceName, kMaxFaceName));
    record.style =
        (description.lfWeight > 400 ? 1u : 0u) | (description.lfItalic ? 2u : 0u) | (soft ? 4u : 0u);
    record.height = resolution;
    record.x = lx;
    record.y = ly;
    record.pixelX = v.W * lx;
    record.pixelY = v.H * ly;
    record.scaleX = widthScale;
    record.sizeX = record.sizeY = heightShare;
    record.alignX = record.alignY = 0;
    record.colour = object->diffuseColour;
    record.text = value ? value : "";
    D3DXMatrixIdentity(&record.matrix);

    SIZE extent{0, 0};
    if (!record.text.empty()) record.Draw(object, args.view, &extent, nullptr);
    // A view without a size measures as one pixel wide and high, not as a division by zero.
    const float w = float(extent.cx) / (v.W > 0 ? v.W : 1.0f), h = float(extent.cy) / (v.H > 0 ? v.H : 1.0f);
    static constexpr float kAlign[9][2] = {{0, 0},      {-0.5f, 0}, {-1, 0},     {0, -0.5f}, {-0.5f, -0.5f},
                                           {-1, -0.5f}, {0, -1},    {-0.5f, -1}, {-1, -1}};
    float ox = 0, oy = 0;
    if (align >= 0 && align < 9)
    {
        ox = kAlign[align][0] * w;
        oy = kAlign[align][1] * h;
    }
    record.alignX = ox;
    record.alignY = oy;
    record.x += ox;
    record.y += oy;
    const float left = lx + ox, top = ly + oy, right = left + w, bottom = top + h;
    if (!WriteViewportQuad(object, v, left, top, right, bottom)) return true;
    if (rotation != 0 && std::isfinite(rotation))
    {
        // The anchor as the quad and the glyphs place it: inside the viewport, from its origin.
        D3DXMATRIX m;
        if (RollAbout(&m, rotation, D3DXVECTOR3(v.X + v.W * lx, v.Y + v.H * ly, 0)))
        {
            record.matrix = m;
            TurnQuad(object, m);
        }
    }
    object->UnlockVertices(false);
    return true;
}
