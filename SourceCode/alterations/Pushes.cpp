// Pushes.cpp - Material Push and Image Push: each selected vertex moves along an axis or its
// normal by amount = (r + g + b) / 765 x Max Amount, read from an image at the vertex.
#include "alterations/Pushes.h"

#include <cmath>

#include "alterations/Alterations.h"
#include "alterations/MeshHelpers.h"
#include "alterations/Selection.h"
#include "alterations/SweepHelpers.h"
#include "foundation/AppContext.h"
#include "foundation/Utility.h"
#include "images/Draw.h"
#include "images/ImageAcquire.h"
#include "images/ImageMgr.h"
#include "scene/Materials.h"
#include "scene/SceneMgr.h"
#include "win32/Names.h"

namespace
{
enum PushDirection : int
{
    kPushX = 0,
    kPushY = 1,
    kPushZ = 2,
    kPushNormal = 3,
};

enum WrapKind : int
{
    kPlanar = 0,
    kSpherical = 1,
};

// 1 / 765: white (765 = 3 x 255) gives the whole Max Amount, black nothing.
constexpr float kPerBrightness = 0.0013071896f;
constexpr float kInvTwoPi = 0.15915494f;
constexpr float kInvPi = 0.31830987f;

// The pixel's brightness as a push amount; 0 where the canvas has no pixel.
float Brightness(vn_Canvas& canvas, int px, int py, bool invert, float maximum)
{
    int r = 0, g = 0, b = 0;
    if (!canvas.WrapCoordinates(&px, &py) || !canvas.GetPixelRGB(px, py, &r, &g, &b)) return 0.0f;
    if (invert) r = 255 - r, g = 255 - g, b = 255 - b;
    return float(r + g + b) * kPerBrightness * maximum;
}

// The pixel index of a finite coordinate in 0..1 on an axis of size pixels.
int PixelOf(float t, int size)
{
    return int(std::trunc(double(size) * double(t)));
}

// Moves the vertex by amount along the axis or its normal.
void Push(vn_Object* object, uint32_t v, int direction, float amount)
{
    D3DXVECTOR3 p(0, 0, 0);
    object->GetVertexPosition(v, &p);
    if (direction == kPushNormal)
    {
        D3DXVECTOR3 n(0, 0, 0);
        if (object->GetVertexNormal(v, &n)) p += n * amount;
    }
    else
        (&p.x)[direction] += amount;
    object->SetVertexPosition(v, &p);
}

// Runs amountOf(vertex) over the selected vertices of the locked storage and pushes each, then
// the normals (mode 2, when the layout has them) and the bounds.
template <class AmountOf> bool PushSelected(vn_Object* object, int direction, AmountOf&& amountOf)
{
    if (!object->LockVertices()) return false;
    for (uint32_t v : qk_SelectedVertices(object))
        if (v < object->vertexCount) Push(object, v, direction, amountOf(v));
    object->UnlockVertices(false);
    if (object->normalOffset >= 0) qk_ComputeNormals(object, VN_NORMALS_AVERAGE, nullptr, true, 0.0f);
    object->ComputeBounds(true);
    return true;
}

// The held image of an Image Push when it still names the wanted image; else the old one is let
// go and the wanted one acquired (twice: a first miss may be a cache the maker is still filling).
vn_Image* HeldImage(vn_Object* object, vn_Alteration* alteration, const char* name)
{
    CImageMgr* mgr = qk_ImageMgr();
    if (!mgr) return nullptr;
    // An image the manager no longer lists (freed with the scene's images) is not ours to release.
    if (alteration->image && !mgr->Owns(alteration->image)) alteration->image = nullptr;
    if (alteration->image && pl_CompareNoCase(alteration->imageName.c_str(), name) == 0)
        return alteration->image;
    CSceneMgr* scene = object->scene;
    vn_Image* image = qk_AcquireImage(scene, name, VN_IMAGE_TEXTURE, true, 1, 0, true, nullptr);
    if (!image) image = qk_AcquireImage(scene, name, VN_IMAGE_TEXTURE, true, 1, 0, true, nullptr);
    if (alteration->image) mgr->ReleaseImage(&alteration->image, false);
    alteration->image = image;
    alteration->imageName = image ? name : "";
    return image;
}

// Image coordinates of an Image Push vertex. Flat extents and a vertex at the centre give 0 for
// the term that would divide by them.
struct WrapSetup
{
    int wrap = kPlanar, axis = 2;
    float tileU = 1, tileV = 1, offsetU = 0, offsetV = 0;
    D3DXVECTOR3 lo{0, 0, 0}, extent{0, 0, 0};

    void Map(const D3DXVECTOR3& p, float* u, float* v) const
    {
        // The two axes across the wrap direction and the one along it.
        const int i = axis == 0 ? 1 : 0, j = axis == 2 ? 1 : 2;
        const float a = (&p.x)[i] + offsetU, b = (&p.x)[j] + offsetV, along = (&p.x)[axis];
        if (wrap == kPlanar)
        {
            *u = tileU * qk_Ratio(a - (&lo.x)[i], (&extent.x)[i]);
            *v = tileV * qk_Ratio(b - (&lo.x)[j], (&extent.x)[j]);
            return;
        }
        const float radius = std::sqrt(a * a + b * b + along * along);
        const float around = std::atan2(a, b) * kInvTwoPi + 0.5f;
        const float up = std::sin(qk_Ratio(along, radius)) * 1.5f * kInvPi + 0.5f;
        // About X and Y the V tile scales U and the U tile scales V.
        *u = (axis == 2 ? tileU : tileV) * around;
        *v = (axis == 2 ? tileV : tileU) * up;
    }
};

// t wrapped into 0..1 in floating point, so huge coordinates index the tiled image without an
// integer overflow.
float Wrapped(float t)
{
    return std::isfinite(t) ? t - std::floor(t) : t;
}
} // namespace

bool qk_AlterMaterialPush(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const int index = p.ReadNextInt(), stageIndex = p.ReadNextInt();
    const float maximum = p.ReadNextFloat();
    const int direction = qk_ChoiceOrDefault(p.ReadNextInt(), 4, kPushNormal);
    const int slots = int(object->materials.size());
    if (index < 0 || index >= slots)
    {
        vn_LogMessage("Material Push: \"%s\": material index %d is outside its %d slots", object->Name(),
                      index, slots);
        return false;
    }
    vn_Material* material = object->materials[size_t(index)];
    if (!material || material->stages.empty())
    {
        vn_LogMessage("Material Push: \"%s\": material slot %d has %s", object->Name(), index,
                      material ? "no texture stages" : "no material");
        return false;
    }
    qk_RegenerateObjectTexCoords(object);
    if (stageIndex < 0 || size_t(stageIndex) >= material->stages.size() ||
        !material->stages[size_t(stageIndex)])
    {
        vn_LogMessage("Material Push: \"%s\": material %s has no stage %d", object->Name(),
                      material->name.c_str(), stageIndex + 1);
        return false;
    }
    vn_TextureStage* stage = material->stages[size_t(stageIndex)].get();
    if (!stage->image) stage->LoadImage();
    if (!stage->image)
    {
        vn_LogMessage(
            "Material Push: \"%s\": stage %d of material %s has no image (\"%s\"); the mesh is kept",
            object->Name(), stageIndex + 1, material->name.c_str(), stage->imageName.c_str());
        return false;
    }
    vn_Canvas canvas(stage->image);
    canvas.wrap = canvas.clamp = false;
    const bool ok = PushSelected(object, direction,
                                 [&](uint32_t v)
                                 {
                                     float u = 0, w = 0;
                                     // A layout without the set leaves the vertex where it is.
                                     if (!object->GetVertexTexCoord(stageIndex, v, &u, &w)) return 0.0f;
                                     // The fraction keeps its sign: a negative coordinate lies
                                     // outside the image, which is not read for it.
                                     u = std::fmod(u, 1.0f), w = std::fmod(w, 1.0f);
                                     if (!(u >= 0 && w >= 0)) return 0.0f; // negative, or not a number
                                     return Brightness(canvas, PixelOf(u, canvas.width),
                                                       PixelOf(w, canvas.height), false, maximum);
                                 });
    canvas.Unlock();
    return ok;
}

bool qk_AlterImagePush(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    float maximum = p.ReadNextFloat();
    WrapSetup setup;
    setup.wrap = qk_ChoiceOrDefault(p.ReadNextInt(), 2, kPlanar);
    setup.axis = qk_ChoiceOrDefault(p.ReadNextInt(), 3, 2);
    const int direction = qk_ChoiceOrDefault(p.ReadNextInt(), 4, kPushNormal);
    const std::string name = p.ReadNextText();
    setup.tileU = p.ReadNextFloat();
    setup.tileV = p.ReadNextFloat();
    if (setup.tileU == 0.0f) setup.tileU = 1.0f;
    if (setup.tileV == 0.0f) setup.tileV = 1.0f;
    if (p.ReadNextBool()) setup.tileU = -setup.tileU;
    if (p.ReadNextBool()) setup.tileV = -setup.tileV;
    setup.offsetU = p.ReadNextFloat();
    setup.offsetV = p.ReadNextFloat();
    if (p.ReadNextBool()) maximum = -maximum;
    const bool invertColour = p.ReadNextBool();
    if (name.empty()) return false;
    vn_Image* image = HeldImage(object, alteration, name.c_str());
    if (!image)
    {
        vn_LogMessage("Image Push: \"%s\": no image \"%s\"; the mesh is kept", object->Name(), name.c_str());
        return false;
    }
    setup.lo = object->boxMin;
    setup.extent = object->boxMax - object->boxMin;
    vn_Canvas canvas(image);
    canvas.wrap = true;
    const bool ok = PushSelected(object, direction,
                                 [&](uint32_t v)
                                 {
                                     D3DXVECTOR3 q(0, 0, 0);
                                     object->GetVertexPosition(v, &q);
                                     float u = 0, w = 0;
                                     setup.Map(q, &u, &w);
                                     u = Wrapped(u), w = Wrapped(w);
                                     if (!std::isfinite(u) || !std::isfinite(w)) return 0.0f;
                                     return Brightness(canvas, PixelOf(u, canvas.width),
                                                       PixelOf(w, canvas.height), invertColour, maximum);
                                 });
    canvas.Unlock();
    return ok;
}
