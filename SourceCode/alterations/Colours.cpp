// Colours.cpp - the colour and material alterations: vertex colours (fixed, gradient, random),
// opacity, material ids, two-sided faces and the depth bias.
#include "alterations/Colours.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "alterations/Alterations.h"
#include "alterations/MeshHelpers.h"
#include "alterations/Selection.h"
#include "foundation/ColorRamp.h"
#include "foundation/Geometry.h"
#include "foundation/Utility.h"
#include "scene/SceneMgr.h"
#include "win32/CRuntime.h"

namespace
{
// Applies colour and material settings to an object's mesh. An alteration's values are read from
// its parameter list in a fixed order, starting with an on/off flag that ends the work with false
// when clear. The fixed, gradient and random colours share one path: choose the diffuse or
// specular element, turn a colour into a 0xFFRRGGBB operand, combine it with the stored colour and
// write it back while ForSelectedVertices holds the vertex lock. Material ids go through the face
// attribute lock instead, and two-sided faces are built in replacement storage that is committed
// once complete.
enum Element : int
{
    kDiffuse = 0,
    kSpecular = 1,
};

// The values are positions in the parameter's choice list. A fifth effect needs the count of 4
// raised in the three callers that read it, and its own case in Combine, where anything unmatched
// is treated as Multiply.
enum Effect : int
{
    kReplace = 0,
    kAdd = 1,
    kSubtract = 2,
    kMultiply = 3,
};

// 0x00BBGGRR to the vertex layout's 0xFFRRGGBB.
D3DCOLOR VertexColour(uint32_t bgr)
{
    // Red moves up from the low byte, green stays and blue comes down; the input's top byte is
    // dropped. For example 0x000080FF becomes 0xFFFF8000.
    return 0xFF000000u | (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}

bool HasElement(const vn_Object* object, int element)
{
    // A negative offset means the vertex layout has no such element.
    return (element == kSpecular ? object->specularOffset : object->diffuseOffset) >= 0;
}

D3DCOLOR ReadColour(const vn_Object* object, int element, uint32_t v)
{
    D3DCOLOR c = 0;
    // c starts at 0, so a getter that writes nothing yields 0 rather than an undefined colour.
    element == kSpecular ? object->GetVertexSpecular(v, &c) : object->GetVertexDiffuse(v, &c);
    return c;
}

void WriteColour(vn_Object* object, int element, uint32_t v, D3DCOLOR c)
{
    element == kSpecular ? object->SetVertexSpecular(v, c) : object->SetVertexDiffuse(v, c);
}

// The vertex's colour combined with an operand (0xFFRRGGBB). Add, Subtract and Multiply clamp
// each channel and write alpha 0, as the effect always has.
D3DCOLOR Combine(int effect, D3DCOLOR v, D3DCOLOR o)
{
    // Replace ignores the stored colour and forces full alpha.
    if (effect == kReplace) return o | 0xFF000000u;
    D3DCOLOR out = 0;
    // The shifts 0, 8 and 16 cover blue, green and red; stopping before 24 leaves alpha out.
    for (int shift = 0; shift < 24; shift += 8)
    {
        const int a = int(v >> shift & 0xFF), b = int(o >> shift & 0xFF);
        // Signed arithmetic lets a negative difference reach the clamp: 50 - 80 gives 0, and 200 +
        // 100 gives 255. Multiply treats 255 as one, so 128 * 128 / 255 gives 64.
        int c = effect == kAdd ? a + b : effect == kSubtract ? a - b : a * b / 255;
        out |= D3DCOLOR(std::clamp(c, 0, 255)) << shift;
    }
    return out;
}

// Runs fn(vertex) over the selected vertices of the locked storage.
template <class Fn> bool ForSelectedVertices(vn_Object* object, Fn&& fn)
{
    if (!object->LockVertices()) return false;
    // Indices at or past vertexCount are skipped. An empty selection still counts as success,
    // since the result reports the lock and not the number of vertices changed.
    for (uint32_t v : qk_SelectedVertices(object))
        if (v < object->vertexCount) fn(v);
    object->UnlockVertices(false);
    return true;
}
} // namespace

bool qk_AlterVertexColors(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const D3DCOLOR colour = VertexColour(p.ReadNextColor());
    // Declarators in one declaration are evaluated left to right, so the element is read before
    // the effect, as the list stores them.
    const int element = qk_ChoiceOrDefault(p.ReadNextInt(), 2, kDiffuse),
              effect = qk_ChoiceOrDefault(p.ReadNextInt(), 4, kReplace);
    if (!HasElement(object, element)) return false;
    return ForSelectedVertices(
        object, [&](uint32_t v)
        { WriteColour(object, element, v, Combine(effect, ReadColour(object, element, v), colour)); });
}

// Colours vertices by their position along one axis of the bounding box. With a box from 2 to 10
// on that axis, a vertex at 4 gets t = (4 - 2) / 8 = 0.25 and takes the ramp's colour there.
bool qk_AlterColorGradient(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    vn_ColorRamp* ramp = p.ReadNextRamp();
    const int axis = qk_ChoiceOrDefault(p.ReadNextInt(), 3, 2),
              element = qk_ChoiceOrDefault(p.ReadNextInt(), 2, kDiffuse);
    const bool world = qk_ChoiceOrDefault(p.ReadNextInt(), 2, 0) == 1;
    const int effect = qk_ChoiceOrDefault(p.ReadNextInt(), 4, kReplace);
    if (!ramp) return false;
    D3DXVECTOR3 lo = object->boxMin, hi = object->boxMax;
    // Works on copies, so the object's own box stays as it is. The vertices go through the same
    // matrix below; measuring box and vertices in different spaces would make t meaningless.
    if (world) qk_TransformBoundingBox(&lo, &hi, &object->local);
    if (!HasElement(object, element)) return false;
    const float from = (&lo.x)[axis], extent = (&hi.x)[axis] - from;
    return ForSelectedVertices(object,
                               [&](uint32_t v)
                               {
                                   D3DXVECTOR3 q(0, 0, 0);
                                   object->GetVertexPosition(v, &q);
                                   if (world) D3DXVec3TransformCoord(&q, &q, &object->local);
                                   // A flat box puts every vertex at the ramp's start.
                                   const float t = extent != 0.0f ? ((&q.x)[axis] - from) / extent : 0.0f;
                                   const D3DCOLOR o = VertexColour(ramp->Lookup(t));
                                   WriteColour(object, element, v,
                                               Combine(effect, ReadColour(object, element, v), o));
                               });
}

bool qk_AlterColorRandom(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    // The seed comes before the ramp in the list. The same seed and selection give the same
    // colours on the next rebuild.
    crt_srand(uint32_t(p.ReadNextInt()));
    vn_ColorRamp* ramp = p.ReadNextRamp();
    const int element = qk_ChoiceOrDefault(p.ReadNextInt(), 2, kDiffuse),
              effect = qk_ChoiceOrDefault(p.ReadNextInt(), 4, kReplace);
    if (!ramp) return false;
    const bool has = HasElement(object, element);
    return ForSelectedVertices(object,
                               [&](uint32_t v)
                               {
                                   // The number is drawn before the element test, so the generator
                                   // advances once per selected vertex even when there is no
                                   // colour to write. The division maps 0..32767 to 0..1, both
                                   // ends included.
                                   const float x = float(crt_rand()) / 32767.0f;
                                   if (!has) return;
                                   const D3DCOLOR o = VertexColour(ramp->Lookup(x));
                                   WriteColour(object, element, v,
                                               Combine(effect, ReadColour(object, element, v), o));
                               });
}

bool qk_AlterOpacity(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const float percent = p.ReadNextFloat();
    // The object's own opacity is set even when the layout has no diffuse colour and the function
    // then returns false.
    object->SetOwnOpacity(percent);
    if (object->diffuseOffset < 0) return false;
    // Past 0..100 the alpha byte stays in 0..255 rather than wrapping.
    const double scaled = double(percent) * 0.01 * 255.0;
    // The fraction is cut, not rounded: 50 percent gives 127.5 and so 127. A non-finite value
    // becomes 0, because converting it to an integer is undefined.
    const D3DCOLOR alpha = std::isfinite(scaled) ? D3DCOLOR(std::clamp(std::trunc(scaled), 0.0, 255.0)) : 0;
    return ForSelectedVertices(object,
                               [&](uint32_t v)
                               {
                                   D3DCOLOR c = 0;
                                   object->GetVertexDiffuse(v, &c);
                                   // Swaps the alpha byte and keeps the vertex's red, green and
                                   // blue.
                                   object->SetVertexDiffuse(v, (c & 0x00FFFFFF) | alpha << 24);
                               });
}

bool qk_AlterMultiMaterialIndex(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const int m = p.ReadNextInt();
    if (m < 1 || m > VN_MAX_MATERIAL_SLOTS)
    {
        vn_LogMessage("Multi-Material Index: \"%s\": material index %d is outside 1..%d", object->Name(), m,
                      VN_MAX_MATERIAL_SLOTS);
        return false;
    }
    // The slot count is set before the mesh tests, so it takes effect even on an object without
    // faces.
    object->SetMaterialSlotCount(m, false);
    if ((!object->mesh && !object->softwareMesh) || object->faceCount == 0) return false;
    if (!object->LockFaceAttributes()) return false;
    // Ids are 1-based for the user and 0-based in the face attributes: id 3 is stored as 2.
    for (uint32_t f : qk_SelectedFaces(object))
        if (f < object->faceCount) object->SetFaceAttribute(f, uint32_t(m - 1));
    object->UnlockFaceAttributes();
    return true;
}

bool qk_AlterForce2Sided(vn_Object* object, vn_Alteration* alteration)
{
    bool keep = true;
    int id = 0;
    if (alteration)
    {
        vn_ParamList& p = alteration->params;
        if (!p.ReadNextBool()) return false;
        keep = p.ReadNextBool();
        // Turns the 1-based id into a slot index; 0 and negative ids end up at slot 0.
        id = std::max(p.ReadNextInt() - 1, 0);
    }
    // Without normals in the layout there is nothing to keep apart, so front and back faces can
    // share vertices.
    if (object->normalOffset < 0) keep = false;
    if (!object->mesh && !object->softwareMesh) return false;
    if (!object->LockVertices() || !object->LockIndices()) return false;
    const uint32_t V = object->vertexCount, F = object->faceCount;
    vn_StorageReplacement replacement(object);
    // With normals kept, 100 vertices and 50 faces need room for 200 and 100; otherwise 100 and
    // 100. The 2ull factors make the sums 64-bit, so they cannot wrap.
    if (!replacement.Allocate(keep ? 2ull * V : V, 2ull * F)) return false;
    vn_Object& out = replacement.New();
    vn_MeshWriter writer(&out);
    for (uint32_t v = 0; v < V; ++v)
        replacement.CopyVertex(v, v);
    for (uint32_t n = 0; n < 3 * F; ++n)
    {
        uint32_t i = 0;
        if (object->ReadIndex(n, &i)) writer.Index(n, i);
    }
    // Attributes locked by the caller stay locked; the unlock below undoes just a lock taken here.
    const bool wasLocked = object->attributesLocked != 0;
    if (object->LockFaceAttributes())
    {
        for (uint32_t f = 0; f < F; ++f)
            out.SetFaceAttribute(f, object->GetFaceAttribute(f));
        if (!wasLocked) object->UnlockFaceAttributes();
    }
    out.AddBackFaces(keep, id);
    // The list is copied before Commit, because out belongs to the replacement.
    std::vector<vn_Material*> materials = out.materials; // AddBackFaces grows the slots for the id
    replacement.Commit();
    if (materials.size() > object->materials.size()) object->materials.resize(materials.size(), nullptr);
    // Stored coordinates follow the vertices: doubled only when the vertices are.
    if (keep && object->sourceTexCoordCount > 0)
    {
        for (std::vector<D3DXVECTOR4>& set : object->sourceTexCoords)
        {
            if (set.empty()) continue;
            // Trims or pads the set to exactly V entries, so that the copy of entry v lands at v +
            // V.
            set.resize(std::min<size_t>(set.size(), V));
            set.resize(size_t(V), D3DXVECTOR4(0, 0, 0, 0));
            // A separate copy is needed: inserting a vector's own range into itself is undefined.
            const std::vector<D3DXVECTOR4> front = set;
            set.insert(set.end(), front.begin(), front.end());
        }
        object->SetStoredTexCoordCount(2 * V);
    }
    return true;
}

bool qk_AlterZBias(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    object->SetDepthBias(p.ReadNextInt());
    return true;
}
