// LightMaps.cpp - the light-map record of a mesh object: planar charts, chart images and their
// texture coordinates, the texel bake against the scene's lights with shadows cast by the other
// objects, the read of the cached maps from a light-map package, the release that puts the faces'
// materials back, and the scene-wide bake on request.
#include "scene/LightMaps.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>

#include "collision/Collision.h"
#include "collision/LinearTests.h"
#include "foundation/AppContext.h"
#include "foundation/DeviceChoices.h"
#include "foundation/FileNames.h"
#include "foundation/Files.h"
#include "foundation/Geometry.h"
#include "foundation/Package.h"
#include "foundation/Utility.h"
#include "images/Draw.h"
#include "images/ImageAcquire.h"
#include "images/ImageMgr.h"
#include "scene/DeviceLoss.h"
#include "scene/DrawContext.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "win32/Debug.h"
#include "win32/Names.h"

namespace
{
// Lower limit of the texel size. The size divides the chart's extent in ComputeLightMap, so it
// must stay above zero.
constexpr float kMinTexelSize = 0.001f;
constexpr int kMaxMapSide = 8192;
// Lifts a point off a chart's plane along a normal, so the ray that looks for the face below and
// the ray towards a light do not start on the surface itself.
constexpr float kSurfaceOffset = 0.00001f;
// Cosine of the largest angle between a face normal and the seed's normal within one chart, about
// 8 degrees.
constexpr double kChartNormalDot = 0.99;
constexpr int kProgressPhase = 3;
constexpr int kTexCoordSets = 8;

// The store's vertices, indices and attributes locked for the duration of a scope; unlocking is
// deferred while the object is being rebuilt, as everywhere else.
struct StoreLock
{
    vn_Object* o;
    bool ok;
    // The lock call stands to the left of && so that each of the three is tried even after an
    // earlier one failed; ok ends true only when all succeeded. The destructor unlocks in the
    // reverse order.
    explicit StoreLock(vn_Object* object) : o(object)
    {
        ok = o->LockVertices();
        ok = o->LockIndices() && ok;
        ok = o->LockFaceAttributes() && ok;
    }
    ~StoreLock()
    {
        o->UnlockFaceAttributes();
        o->UnlockIndices(false);
        o->UnlockVertices(false);
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
};

void Setqk_AxisComponent(D3DXVECTOR3& v, int axis, float value)
{
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

// A colour channel as the bake writes it: truncated into 0..255 (NaN gives 0).
int ChannelByte(float value)
{
    // 0.5 scales to 127.5 and gives 127, while 1.0 and anything brighter gives 255. The negated
    // comparison sends NaN to 0, and both limits are tested before the conversion because
    // int(scaled) is undefined for values that do not fit.
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return int(scaled);
}

// A missing parameter list or a missing parameter reads as false, so a light without "Apply to
// Light Maps" adds nothing to a bake.
bool ParamTrue(const vn_Object* o, const char* name)
{
    const vn_Param* p = o->params ? o->params->FindParam(name) : nullptr;
    return p && p->value.b != 0;
}

// A missing parameter and a stored 0 both give 1, so a multiplier of 0 does not switch a light
// off.
float LightMultiplier(const vn_Object* o)
{
    const vn_Param* p = o->params ? o->params->FindParam("Light Multiplier") : nullptr;
    const float m = p ? p->value.f : 1.0f;
    return m == 0.0f ? 1.0f : m;
}

// The progress bar takes ints: 64-bit counts are scaled down to fit.
bool ReportProgress(uint64_t total, uint64_t done)
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    // Halving both counts keeps their ratio: a total of 2^32 is halved twice, to 2^30, and done
    // shrinks by the same factor of four. The returned false is what makes BakeLightMapTexels
    // stop.
    while (total > uint64_t(INT_MAX))
        total >>= 1, done >>= 1;
    return player.UpdateProgressBar(int(total), int(done));
}

void SetProgressText(const char* text)
{
    qk_ScenePlayer().SetProgressText(text, kProgressPhase);
}

double PointSegmentDistance(const D3DXVECTOR3& p, const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const D3DXVECTOR3 ab = b - a, ap = p - a;
    // This is the squared length of the edge, which is the divisor the projection needs. With a =
    // (0,0,0), b = (4,0,0) and p = (1,3,0), t is 4 / 16 = 0.25, the nearest point is (1,0,0) and
    // the distance 3. Clamping t makes points past an end measure to that end, and an edge of no
    // length measures to a.
    const float length = D3DXVec3Dot(&ab, &ab);
    float t = length > 0.0f ? D3DXVec3Dot(&ap, &ab) / length : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const D3DXVECTOR3 d = p - (a + ab * t);
    return D3DXVec3Length(&d);
}

// A cache file through the scene package (loose files by the scene rule without one).
vn_FileBuffer* ReadCacheFile(const std::string& name)
{
    if (name.empty()) return nullptr;
    if (CPackage* package = qk_App().player.scenePackage) return package->ReadEntry(name.c_str());
    std::string path;
    return qk_FindFile(name.c_str(), &path, VN_NAME_FROM_SCENE) ? qk_ReadWholeFile(path.c_str()) : nullptr;
}

// The charts whose images the bake fills: all, or the first alone in single-map mode.
int BakedChartCount(const vn_LightMap& map)
{
    // In single-map mode the later entries of images repeat the first pointer, so going through
    // all charts would light the same image several times.
    return map.singleMap ? std::min(map.chartCount, 1) : map.chartCount;
}

// Reads the cached chart images; true when every chart was read. A chart read before a missing
// or unreadable entry keeps its cached pixels.
bool ReadCachedMaps(vn_Object* o, vn_LightMap& map)
{
    std::string name;
    if (!o->GetLightMapCacheName(&name)) return false;
    vn_FileBuffer* buffer = ReadCacheFile(name);
    if (!buffer)
    {
        // Second try with the bare file name, for a package or folder that holds the cache without
        // the scene's directory part.
        const size_t cut = name.find_last_of("\\/");
        if (cut != std::string::npos) buffer = ReadCacheFile(name.substr(cut + 1));
    }
    if (!buffer) return false;
    CPackage package;
    package.readFromPackage = true; // its own entries, never loose files of those names
    if (!package.OpenMemory(buffer))
    {
        vn_LogMessage("Light maps: the cache \"%s\" of \"%s\" is damaged; the maps are computed",
                      name.c_str(), o->Name());
        return false;
    }
    const int charts = BakedChartCount(map);
    for (int k = 0; k < charts; ++k)
    {
        vn_Image* target = map.images[size_t(k)];
        char entry[600];
        // Entry names are the object's name followed directly by the chart index: chart 2 of
        // "Wall" is "Wall2.jpg". The index follows the order in which ComputeLightMap makes the
        // charts, so a change to that order would match cached images to the wrong charts.
        std::snprintf(entry, sizeof entry, "%s%i.%s", o->Name(), k, "jpg");
        vn_FileBufferPtr data(target ? package.ReadEntry(entry) : nullptr);
        if (!data)
        {
            vn_LogMessage(
                "Light maps: the cache \"%s\" has no readable entry %s; the maps of \"%s\" are computed",
                name.c_str(), entry, o->Name());
            return false;
        }
        vn_Image image;
        if (!image.InitFromFileData(data.get(), entry) || !image.texture)
        {
            vn_LogMessage(
                "Light maps: entry %s of the cache \"%s\" is not an image; the maps of \"%s\" are computed",
                entry, name.c_str(), o->Name());
            return false;
        }
        // An image of another size than the chart's is stretched to fill it; one of equal size is
        // copied without the stretch flag.
        const bool sameSize = image.width == target->width && image.height == target->height;
        if (!target->BlitFrom(nullptr, &image, nullptr, sameSize ? 0 : VN_BLIT_STRETCH, 100))
        {
            vn_LogMessage(
                "Light maps: entry %s of the cache \"%s\" could not be copied; the maps are computed", entry,
                name.c_str());
            return false;
        }
    }
    return true;
}

// The lit colour of one texel: every light of the list that applies to light maps adds its
// share to the texel as it stands (each sum clamped).
struct TexelLighting
{
    CSceneMgr* scene;
    vn_Object* self;

    // The texel itself is the running sum: each light reads back what the one before it wrote,
    // starting from the ambient the image was cleared to. A red of 100 with a share of 0.25
    // becomes 100 / 255 + 0.25, written as 163. G is the point being lit, T the unit normal there.
    void Light(vn_Canvas& canvas, int x, int y, const D3DXVECTOR3& G, const D3DXVECTOR3& T) const
    {
        const std::vector<vn_Object*>* lights = scene->LightList();
        if (!lights) return;
        for (vn_Object* lightObject : *lights)
        {
            if (!lightObject || !(lightObject->flags & VN_OF_VISIBLE) ||
                !ParamTrue(lightObject, "Apply to Light Maps"))
                continue;
            // The cast gives null for an object whose kind data is not a light record, and such an
            // object is passed over.
            const auto* record = dynamic_cast<const vn_LightRecord*>(lightObject->kindData.get());
            if (!record) continue;
            const D3DLIGHT9& light = record->light;
            const float M = LightMultiplier(lightObject);
            int r = 0, g = 0, b = 0;
            canvas.ReadPixelRGB(x, y, &r, &g, &b);
            const float existing[3] = {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f};
            const float D[3] = {light.Diffuse.r, light.Diffuse.g, light.Diffuse.b};
            const float S[3] = {light.Specular.r, light.Specular.g, light.Specular.b};
            const float A[3] = {light.Ambient.r, light.Ambient.g, light.Ambient.b};
            float out[3];
            if (light.Type == D3DLIGHT_DIRECTIONAL)
            {
                // L points from the surface towards the light, hence the reversed direction.
                // Directional lights cast no shadow ray and have no range or attenuation. A
                // surface turned away from the light gets nothing from it, not even its ambient
                // part.
                D3DXVECTOR3 L(-light.Direction.x, -light.Direction.y, -light.Direction.z);
                if (D3DXVec3LengthSq(&L) <= 0.0f) continue;
                D3DXVec3Normalize(&L, &L);
                const float k = D3DXVec3Dot(&T, &L);
                if (!(k > 0.0f)) continue;
                for (int c = 0; c < 3; ++c)
                    out[c] = k * M * D[c] + 0.5f * k * M * S[c] + M * A[c] + existing[c];
            }
            else if (light.Type == D3DLIGHT_POINT || light.Type == D3DLIGHT_SPOT)
            {
                const D3DXVECTOR3 P(light.Position.x, light.Position.y, light.Position.z);
                D3DXVECTOR3 L = P - G;
                const float q = D3DXVec3LengthSq(&L);
                const float distance = std::sqrt(q);
                // The test runs before the division by distance, so a point exactly at the light
                // never divides by zero. Beyond Range the light adds nothing, its ambient part
                // included.
                if (!(distance > 0.0f) || distance > light.Range) continue;
                L /= distance;
                float factor = 1.0f;
                if (light.Type == D3DLIGHT_SPOT)
                {
                    D3DXVECTOR3 direction(light.Direction.x, light.Direction.y, light.Direction.z);
                    if (D3DXVec3LengthSq(&direction) > 0.0f) D3DXVec3Normalize(&direction, &direction);
                    // s is 0 on the spot's axis and 2 pi at a right angle to it. Up to Theta the
                    // light is full, beyond Phi it is absent, and between them it falls linearly:
                    // with Theta 0.5, Phi 1.5 and a cosine of 0.84, s is about 1.005 and factor
                    // about 0.495. The division is reached only when Theta < s <= Phi, so its
                    // divisor is positive.
                    const float s = (1.0f - (-D3DXVec3Dot(&L, &direction))) * 6.2831855f;
                    if (s > light.Phi) continue;
                    if (s > light.Theta) factor = 1.0f - (s - light.Theta) / (light.Phi - light.Theta);
                }
                // The ray cast through the scene comes after the range and cone tests because it
                // is the costly one; a texel they rule out needs no ray.
                if (Shadowed(G, P, q)) continue;
                // The divisor is a0 + a1 * distance + a2 * distance squared: with a0 = 1, a1 =
                // 0.5, a2 = 0 and a distance of 2 the light arrives at half strength.
                const float a0 = light.Attenuation0, a1 = light.Attenuation1, a2 = light.Attenuation2;
                // A light without any attenuation is not attenuated (rather than infinitely bright).
                const float att =
                    (a0 == 0.0f && a1 == 0.0f && a2 == 0.0f) ? 1.0f : 1.0f / (a1 * distance + a2 * q + a0);
                const float k = D3DXVec3Dot(&T, &L) * att * factor;
                for (int c = 0; c < 3; ++c)
                    out[c] = 0.5f * k * M * S[c] + k * M * D[c] + M * A[c] + existing[c];
            }
            else
                continue;
            // Alpha is written as opaque here. The alpha modes derive it in a later pass of
            // BakeLightMapTexels, from the finished colours.
            canvas.SetPixelRGBA(x, y, ChannelByte(out[0]), ChannelByte(out[1]), ChannelByte(out[2]), 255);
        }
    }

    // Something of the scene's visible meshes other than this object lies between G and the light.
    bool Shadowed(const D3DXVECTOR3& G, const D3DXVECTOR3& P, float q) const
    {
        // The box spanned by G and P limits the cast to the stretch between the point and the
        // light. q is the squared distance to the light, so no root is needed: with the light 5
        // away, q is 25, a hit at 3 (9) casts a shadow and one at 6 (36) lies behind the light and
        // does not.
        D3DXVECTOR3 lo, hi, direction = P - G;
        D3DXVec3Minimize(&lo, &G, &P);
        D3DXVec3Maximize(&hi, &G, &P);
        float hitSquared = 0.0f;
        if (!scene->RayCastScene(direction, G, &lo, &hi, nullptr, &hitSquared, self)) return false;
        return hitSquared <= q;
    }
};
// The normal at G blended from the corner normals of the chart face under it (un-shared vertices).
D3DXVECTOR3 BlendedChartNormal(vn_Object* o, const std::vector<uint32_t>& faces, const D3DXVECTOR3& G,
                               const D3DXVECTOR3& chartNormal)
{
    // The face under the texel: the first hit straight down the chart normal, else the face with
    // the nearest edge.
    const D3DXVECTOR3 origin = G + chartNormal * kSurfaceOffset, down = -chartNormal;
    // Stays -1 when no face of the chart gives its positions; the function then falls back to the
    // chart's own normal.
    int chosen = -1;
    for (uint32_t f : faces)
    {
        D3DXVECTOR3 c[3], hit;
        float distance = 0.0f;
        if (o->GetFacePositions(f, &c[0], &c[1], &c[2]) &&
            IntersectRayTriangle(&origin.x, &down.x, &c[0].x, &c[1].x, &c[2].x, &hit.x, &distance))
        {
            chosen = int(f);
            break;
        }
    }
    // Charts are baked as full rectangles, so a texel can lie in the chart's box but outside its
    // triangles, such as in the empty half beside a single triangle. It takes its normal from the
    // face with the closest edge.
    if (chosen < 0)
    {
        double nearest = DBL_MAX;
        for (uint32_t f : faces)
        {
            D3DXVECTOR3 c[3];
            if (!o->GetFacePositions(f, &c[0], &c[1], &c[2])) continue;
            for (int e = 0; e < 3; ++e)
            {
                const double d = PointSegmentDistance(G, c[e], c[(e + 1) % 3]);
                if (d < nearest) nearest = d, chosen = int(f);
            }
        }
    }
    D3DXVECTOR3 c[3], normals[3], out = chartNormal;
    if (chosen < 0 || !o->GetFacePositions(uint32_t(chosen), &c[0], &c[1], &c[2]) ||
        !o->GetFaceNormals(uint32_t(chosen), &normals[0], &normals[1], &normals[2]))
        return chartNormal;
    // A blend that fails or gives a component that is not finite is replaced by the flat chart
    // normal; a NaN in T would otherwise reach every light's dot product.
    if (qk_BlendTriangleNormal(&c[0], &c[1], &c[2], &G, &normals[0], &normals[1], &normals[2], &out, 0.00001f,
                               0, false) < 0 ||
        !std::isfinite(out.x) || !std::isfinite(out.y) || !std::isfinite(out.z))
        return chartNormal;
    return out;
}

} // namespace

// ---- Face tables

void qk_ChartAxes(const D3DXVECTOR3& n, int* u, int* v)
{
    // Drops the axis in which the normal is longest, so the projected chart keeps the most area: n
    // = (0.9, 0.1, 0.4) gives u = 1, v = 2. On ties z is dropped before the others, and y before
    // x. Since u and v are two different axes out of 0, 1 and 2, callers get the dropped one as 3
    // - u - v.
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (az >= std::max(ax, ay))
        *u = 0, *v = 1;
    else if (ax > ay)
        *u = 1, *v = 2;
    else
        *u = 0, *v = 2;
}

// With a selection, the result holds only the selected faces, in the order selected, without
// repeats or indices past the face count: 5, 2, 5 on six faces gives 5, 2. Faces left out start
// and join no chart in the bake's walk. Without a selection every face is listed by index.
std::vector<uint32_t> qk_FacesInSelectionOrder(vn_Object* object)
{
    std::vector<uint32_t> order;
    if (!object) return order;
    std::vector<uint32_t> selected;
    if (qk_SceneAlterations().SelectedFaces(object, selected))
    {
        std::vector<uint8_t> seen(object->faceCount, 0);
        for (uint32_t f : selected)
            if (f < object->faceCount && !seen[f]) seen[f] = 1, order.push_back(f);
        return order;
    }
    order.resize(object->faceCount);
    for (uint32_t f = 0; f < object->faceCount; ++f)
        order[f] = f;
    return order;
}

// Measures every face once, so that collecting many charts does not work out the same planes for
// each seed. The per-face arrays always have faceCount entries, while order may be shorter. A face
// that is skipped keeps placeholder values and valid = 0, so readers must test valid first.
void vn_ChartFaces::Measure(vn_Object* object)
{
    const uint32_t n = object->faceCount;
    normals.assign(n, D3DXVECTOR3(0, 0, 1));
    distances.assign(n, 0.0);
    materials.assign(n, 0);
    valid.assign(n, 0);
    order = qk_FacesInSelectionOrder(object);
    D3DXVECTOR3 R;
    // All faces are measured from this one point, which makes their plane distances comparable:
    // parallel planes at the same distance from it are taken as the same plane.
    object->GetPivotPoint(&R, 5, false);
    // The plane tolerance grows with the object: a radius of 50 lets faces of one chart differ by
    // 0.5 in distance.
    tolerance = double(object->radius) / 100.0;
    // A radius of 50 gives a limit of 0.0005. The floor of 1e-7 takes over for radii below 0.01,
    // so that a tiny or zero radius still leaves a limit above zero.
    const float sliver = std::max(object->radius * 1e-5f, 1e-7f);
    for (uint32_t f = 0; f < n; ++f)
    {
        D3DXVECTOR3 a, b, c;
        if (!object->GetFacePositions(f, &a, &b, &c)) continue;
        // A sliver (a side or height below a hundred-thousandth of the radius) has no plane to
        // speak of: its normal would be noise.
        D3DXVECTOR3 normal;
        if (qk_IsTriangleDegenerate(&a, &b, &c, sliver) || qk_ComputeTriangleNormal(&a, &b, &c, &normal) != 0)
            continue;
        // The fourth term makes the plane equation zero at corner a: normal (0,1,0) with a =
        // (3,2,1) gives (0, 1, 0, -2).
        const float plane[4] = {normal.x, normal.y, normal.z, -D3DXVec3Dot(&normal, &a)};
        normals[f] = normal;
        distances[f] = DistancePointPlane(&R.x, plane);
        materials[f] = object->GetFaceAttribute(f);
        valid[f] = 1;
    }
}

// Gathers the untaken faces that share the seed's material, plane distance and direction. Each is
// compared with the seed and not with a neighbour, so a chart cannot creep around a curved
// surface. Faces need not touch: separate coplanar pieces of one material share a chart. The
// caller passes the same taken array for every seed, which puts each face in at most one chart.
// Without a table the whole object is measured on every call.
int vn_Object::CollectPlanarChart(uint32_t seed, std::vector<uint8_t>& taken, D3DXVECTOR3* normal,
                                  std::vector<uint32_t>* faces, const vn_ChartFaces* table)
{
    vn_ChartFaces measured;
    if (!table)
    {
        measured.Measure(this);
        table = &measured;
    }
    if (normal) *normal = D3DXVECTOR3(0, 0, 1);
    if (faces) faces->clear();
    if (seed >= faceCount || taken.size() < faceCount || table->valid.size() < faceCount) return 0;
    // A face without an area has no plane: it starts no chart and joins none.
    if (!table->valid[seed])
    {
        // Marking the face keeps a caller's walk from offering it as a seed again. The 0 returned
        // tells ComputeLightMap to make no chart, and the face ends up among the uncharted ones.
        taken[seed] = 1;
        return 0;
    }
    const D3DXVECTOR3 n = table->normals[seed];
    const double d = table->distances[seed];
    const uint32_t m = table->materials[seed];
    int count = 0;
    auto join = [&](uint32_t f)
    {
        taken[f] = 1;
        if (faces) faces->push_back(f);
        ++count;
    };
    for (uint32_t f : table->order)
    {
        if (f >= faceCount || taken[f] || !table->valid[f] || table->materials[f] != m) continue;
        // The distance test separates parallel faces, such as two steps of a stair, which the
        // normal test alone would merge.
        if (!qk_NearlyEqual(table->distances[f], d, table->tolerance)) continue;
        if (double(D3DXVec3Dot(&table->normals[f], &n)) > kChartNormalDot) join(f);
    }
    if (!taken[seed]) join(seed); // a seed outside the walk still makes its own chart
    if (normal) *normal = n;
    return count;
}

// ---- Texture-coordinate count and cache name

int vn_Object::UpdateTexCoordCount()
{
    // The light map takes the set after the highest one in use. Wraps on sets 0 and 2 give highest
    // = 2, a count of 4 and, with a light map, the result 3. With set 7 in use the count of 9 is
    // out of range and becomes 0, and the result 8 is what ComputeLightMap recognises as no set
    // left. Without a light map the result is the highest set used, or -1.
    int highest = -1;
    for (const std::unique_ptr<vn_UVWrap>& wrap : uvWraps)
        if (wrap && wrap->coordIndex >= 0 && wrap->coordIndex < kTexCoordSets)
            highest = std::max(highest, wrap->coordIndex);
    int count = highest + 1 + (lightMap ? 1 : 0);
    if (count < 1 || count > kTexCoordSets) count = 0;
    // Only the coordinate-count bits are replaced. The layout is worked out again right after,
    // because vertex size and offsets depend on them.
    fvf = (fvf & ~uint32_t(D3DFVF_TEXCOUNT_MASK)) | (uint32_t(count) << D3DFVF_TEXCOUNT_SHIFT);
    ComputeVertexLayout();
    return lightMap ? highest + 1 : highest;
}

// Builds scene path, underscore, object name and extension: "Maps\House.tvs" with the object
// "Wall:1" gives "Maps\House_Wall1.lmp". It fails, leaving out empty, for an object without a
// scene or a scene that has no file name yet.
bool vn_Object::GetLightMapCacheName(std::string* out) const
{
    if (!out) return false;
    out->clear();
    if (!scene || scene->SceneFileName().empty()) return false;
    std::string text = scene->SceneFileName();
    // The dot counts only after the last separator, so a dot in a folder name is not mistaken for
    // the start of the extension.
    const size_t slash = text.find_last_of("\\/"), dot = text.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
        pl_CompareNoCase(text.c_str() + dot + 1, "tvs") == 0)
        text.erase(dot);
    text += "_";
    // The object's name is one file-name part: no separators, no "..".
    std::string part;
    for (const char* c = Name(); *c; ++c)
        if (*c != '/' && *c != '\\' && *c != ':') part += *c;
    // One dot goes per round, so "a...b" becomes "a..b" and then "a.b". Each round shortens the
    // text, so the loop ends.
    for (size_t at; (at = part.find("..")) != std::string::npos;)
        part.erase(at, 1);
    text += part;
    std::vector<char> name(text.begin(), text.end());
    // The extra zero bytes give the extension room to be written in place and keep the text
    // terminated.
    name.resize(text.size() + 8, '\0');
    if (!qk_SetFileExtension(name.data(), name.size(), "lmp")) return false;
    *out = name.data();
    return true;
}

// ---- Release

void vn_Object::ReleaseLightMap()
{
    // The pointer is taken off the object first, so whatever the steps below call sees an object
    // without a light map. The vertex format is not touched here: to give up the coordinate set, a
    // caller runs UpdateTexCoordCount and SyncMeshFormat afterwards.
    vn_LightMap* map = lightMap;
    if (!map) return;
    lightMap = nullptr;
    // The faces go back to the materials they had before the bake.
    if (!map->images.empty() && (mesh || softwareMesh) && !map->bakeAttributes.empty())
    {
        // A caller may already hold the attribute lock, as ComputeLightMap does; only a lock taken
        // here is released here.
        const bool wasLocked = attributesLocked != 0;
        if (LockFaceAttributes())
        {
            // The smaller count is used because the mesh may have another number of faces now than
            // when it was baked.
            const uint32_t faces = std::min<uint32_t>(faceCount, uint32_t(map->bakeAttributes.size()));
            for (uint32_t f = 0; f < faces; ++f)
                SetFaceAttribute(f, map->bakeAttributes[f]);
            if (!wasLocked) UnlockFaceAttributes();
        }
    }
    if (CImageMgr* mgr = qk_ImageMgr())
    {
        // In single-map mode every entry is the same pointer, so it is released once. An image the
        // manager no longer owns is left alone.
        const size_t owned = map->singleMap ? std::min<size_t>(map->images.size(), 1) : map->images.size();
        for (size_t k = 0; k < owned; ++k)
            if (map->images[k] && mgr->Owns(map->images[k])) mgr->ReleaseImage(&map->images[k], true);
    }
    delete map;
}

// ---- Bake

namespace
{
// A chart's box (the object's in single-map mode) and the centre of its corners; its plane still
// passes through the chart's own corners.
void ChartBox(const vn_Object* o, const std::vector<uint32_t>& faces, bool singleMap, D3DXVECTOR3* lo,
              D3DXVECTOR3* hi, D3DXVECTOR3* centre)
{
    *lo = D3DXVECTOR3(FLT_MAX, FLT_MAX, FLT_MAX), *hi = D3DXVECTOR3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    // Every corner of every face is summed, so a vertex used by two faces counts twice. The mean
    // only has to lie on the chart's plane, because the bake uses it as the plane's point and not
    // as the middle of the box.
    D3DXVECTOR3 sum(0, 0, 0);
    for (uint32_t f : faces)
    {
        D3DXVECTOR3 c[3];
        if (!o->GetFacePositions(f, &c[0], &c[1], &c[2])) continue;
        for (const D3DXVECTOR3& p : c)
        {
            D3DXVec3Minimize(lo, lo, &p);
            D3DXVec3Maximize(hi, hi, &p);
            sum += p;
        }
    }
    *centre = sum / float(3 * faces.size());
    // In single-map mode all charts share one image, so their coordinates must be measured against
    // one common box.
    if (singleMap) *lo = o->boxMin, *hi = o->boxMax;
}

// The texels a bake may still take, and what it has taken.
struct TexelBudget
{
    // One budget spans all charts of an object. total counts the texels of the images really made
    // and becomes the full length of the progress bar; over keeps the log line to one per object.
    uint64_t total = 0, left = VN_LIGHTMAP_TEXEL_BUDGET;
    bool over = false;
};

// Chart k's image, cleared to the ambient: the first chart's in single-map mode, null (with a log
// line) where no texture fits or the object's texels are spent.
vn_Image* MakeChartImage(const vn_Object* o, vn_LightMap* map, int k, UINT W, UINT H, uint32_t ambient,
                         int alphaMode, bool wide, TexelBudget* budget)
{
    D3DFORMAT format = alphaMode != VN_LIGHTMAP_ALPHA_NONE ? D3DFMT_A8R8G8B8
                       : wide                              ? D3DFMT_X8R8G8B8
                                                           : D3DFMT_R5G6B5;
    // This stands before the size and budget checks, so the later charts of single-map mode spend
    // no texels. If the first chart got no image, they get null as well.
    if (map->singleMap && k > 0) return map->images[0];
    // W and H are passed by address and may come back changed, so the budget below counts the
    // fitted size. The product is taken in 64 bits.
    if (!qk_FitTextureSize(&W, &H, &format))
    {
        vn_LogMessage("Light maps: chart %i of \"%s\" (%u x %u) fits no texture; it gets no light map", k,
                      o->Name(), W, H);
        return nullptr;
    }
    if (uint64_t(W) * H > budget->left)
    {
        if (!budget->over)
            vn_LogMessage("Light maps: \"%s\" passes its %llu texels; its further charts get no light map",
                          o->Name(), static_cast<unsigned long long>(VN_LIGHTMAP_TEXEL_BUDGET));
        budget->over = true;
        return nullptr;
    }
    char imageName[600];
    std::snprintf(imageName, sizeof imageName, "ShadowMap%i_%s", k, o->Name());
    vn_Image* image = qk_CreateBlankImage(int(W), int(H), imageName, VN_IMAGE_TEXTURE, int(format), 1);
    if (image)
    {
        // The ambient clear is the starting colour to which the lights add, and what a texel keeps
        // when no light reaches it.
        vn_Canvas canvas(image);
        canvas.ClearToColorRef(ambient);
        canvas.Unlock();
        budget->total += uint64_t(W) * H;
        budget->left -= uint64_t(W) * H;
    }
    return image;
}

// The chart's faces go to group k; each corner's coordinates in the light-map set are its place in
// the chart's box, moved to texel centres.
void MapChartCorners(vn_Object* o, const std::vector<uint32_t>& faces, const vn_Image* image, int set, int k,
                     const D3DXVECTOR3& lo, const D3DXVECTOR3& extent, int u, int v,
                     std::vector<uint8_t>* charted)
{
    const UINT W = UINT(image->width), H = UINT(image->height);
    const float eu = qk_AxisComponent(extent, u), ev = qk_AxisComponent(extent, v);
    for (uint32_t f : faces)
    {
        uint32_t corner[3];
        if (!o->GetFaceIndices(f, &corner[0], &corner[1], &corner[2])) continue;
        for (uint32_t i : corner)
        {
            D3DXVECTOR3 p;
            if (!o->GetVertexPosition(i, &p)) continue;
            const D3DXVECTOR3 local = p - lo;
            // A chart with no extent along an axis has nothing to divide by; its corners all get 0
            // there.
            float tu = eu > 0.0f ? qk_AxisComponent(local, u) / eu : 0.0f;
            float tv = ev > 0.0f ? qk_AxisComponent(local, v) / ev : 0.0f;
            // Maps 0..1 onto the span from the first texel's centre to the last one's: with W = 4,
            // 0 becomes 0.125 and 1 becomes 0.125 + 0.75 = 0.875. Linear filtering at a chart's
            // border then does not reach past the edge of the image. A side of one texel needs no
            // such shift.
            if (W > 1) tu = 1.0f / (2.0f * float(W)) + float(W - 1) * tu / float(W);
            if (H > 1) tv = 1.0f / (2.0f * float(H)) + float(H - 1) * tv / float(H);
            o->SetVertexTexCoord(set, i, &tu, &tv);
        }
        // From here on the face attribute is the chart index, by which qk_BeginLightMapStage picks
        // the image. The original material lives on in bakeAttributes and, per chart, in
        // materials.
        o->SetFaceAttribute(f, uint32_t(k));
        (*charted)[f] = 1;
    }
}

// The faces in no chart keep their material slot after the charts; the groups reach no further
// than the slots the object has.
void PlaceUnchartedFaces(vn_Object* o, vn_LightMap* map, const std::vector<uint8_t>& charted)
{
    // Attributes below chartCount now mean charts, so the remaining faces move up by that number:
    // with 3 charts, material 1 becomes group 4 and the group count is at least 5. An attribute
    // beyond the object's slots is moved too but does not raise the count. This must run after the
    // last chart is made, when chartCount is final.
    const uint32_t charts = uint32_t(map->chartCount);
    const uint32_t slots = std::max<uint32_t>(o->MaterialCount(), 1);
    uint32_t groups = charts;
    for (uint32_t f = 0; f < o->faceCount; ++f)
    {
        if (charted[f]) continue;
        const uint32_t attribute = map->bakeAttributes[f];
        o->SetFaceAttribute(f, attribute + charts);
        if (attribute < slots) groups = std::max(groups, attribute + charts + 1);
    }
    map->subsetCount = int(std::min<uint32_t>(groups, INT_MAX));
}
} // namespace

// Bakes in a fixed order: drop the old record, claim a coordinate set, lock the store, note the
// faces' materials, make charts with images and coordinates, light the texels, then renumber the
// faces without a chart. An early return leaves the object without a light map.
void vn_Object::ComputeLightMap(uint32_t ambient, float texelSize, int maxWidth, int maxHeight, int blurU,
                                int blurV, int lmpQuality, bool singleMap, int alphaMode, bool wide,
                                bool unshared)
{
    // The old record goes first because it restores the faces' materials. Otherwise bakeAttributes
    // would record the previous bake's chart numbers as if they were materials.
    ReleaseLightMap();
    if (!mesh || faceCount == 0)
    {
        if (softwareMesh)
            pl_LogOnce("LightMap.software", "Light maps: meshes beyond the device's limits get none");
        return;
    }
    auto* map = new vn_LightMap();
    // Must be set before UpdateTexCoordCount, which adds the extra coordinate set only while the
    // object has a light map.
    lightMap = map;
    map->singleMap = singleMap;
    map->lmpQuality = std::clamp(lmpQuality, 1, 100);
    map->unshared = unshared;
    blurU = std::clamp(blurU, 0, 512);
    blurV = std::clamp(blurV, 0, 512);
    map->blurred = blurU != 0 || blurV != 0;
    // Written as a negated comparison so that NaN is replaced by the minimum too.
    if (!(texelSize >= kMinTexelSize)) texelSize = kMinTexelSize;
    maxWidth = std::clamp(maxWidth, 1, kMaxMapSide);
    maxHeight = std::clamp(maxHeight, 1, kMaxMapSide);
    if (scene) scene->CountLightRayPass();

    // 2. The light-map set and the mesh in the format that holds it.
    map->texCoordSet = UpdateTexCoordCount();
    if (map->texCoordSet >= kTexCoordSets || !SyncMeshFormat())
    {
        vn_LogMessage("Light maps: \"%s\" has no texture-coordinate set left for its light map", Name());
        // The release comes first, so that the count that follows no longer includes the light map
        // and the mesh goes back to a format without its set.
        ReleaseLightMap();
        UpdateTexCoordCount();
        SyncMeshFormat();
        return;
    }
    // Taken after SyncMeshFormat, so that the mesh already has its final format, and held to the
    // end of the function because charting, baking and the last renumbering all read or write the
    // store.
    StoreLock lock(this);
    if (!lock.ok)
    {
        ReleaseLightMap();
        return;
    }
    // Recorded before the first chart, since MapChartCorners overwrites the attributes.
    // ReleaseLightMap and PlaceUnchartedFaces both read the materials from here.
    map->bakeAttributes.resize(faceCount);
    for (uint32_t f = 0; f < faceCount; ++f)
        map->bakeAttributes[f] = GetFaceAttribute(f);

    // 3. One chart per planar group of faces of one material, each with its image and coordinates.
    vn_ChartFaces table;
    table.Measure(this);
    std::vector<uint8_t> taken(faceCount, 0), charted(faceCount, 0);
    TexelBudget budget;
    // Each untaken face in turn becomes a seed, and taken carries over, so a face already placed
    // in a chart is skipped.
    for (uint32_t seed : table.order)
    {
        if (taken[seed]) continue;
        std::vector<uint32_t> faces;
        D3DXVECTOR3 normal;
        if (CollectPlanarChart(seed, taken, &normal, &faces, &table) == 0) continue;
        D3DXVECTOR3 lo, hi, centre;
        ChartBox(this, faces, singleMap, &lo, &hi, &centre);
        const D3DXVECTOR3 extent = hi - lo;
        int u = 0, v = 1;
        qk_ChartAxes(normal, &u, &v);
        // The image side is the extent in whole texels: 10.7 units at 0.5 give 21, and 0.2 units
        // give 0, raised to 1. The clamp is done in double before the conversion, so that a huge
        // quotient cannot overflow UINT; one that is not finite counts as 1.
        const double wantW = double(qk_AxisComponent(extent, u)) / texelSize;
        const double wantH = double(qk_AxisComponent(extent, v)) / texelSize;
        const UINT W =
            UINT(std::clamp(std::isfinite(wantW) ? std::floor(wantW) : 1.0, 1.0, double(maxWidth)));
        const UINT H =
            UINT(std::clamp(std::isfinite(wantH) ? std::floor(wantH) : 1.0, 1.0, double(maxHeight)));

        // All per-chart arrays grow together, even when no image follows, so that k is a valid
        // index in each of them. Such a chart stays as an entry with a null image and an empty
        // face list.
        const int k = map->chartCount++;
        map->images.push_back(nullptr);
        map->normals.push_back(normal);
        map->mins.push_back(lo);
        map->maxs.push_back(hi);
        map->centres.push_back(centre);
        map->axisU.push_back(u);
        map->axisV.push_back(v);
        map->materials.push_back(int(std::min<uint32_t>(table.materials[seed], INT_MAX)));
        map->faceLists.emplace_back();

        vn_Image* image = MakeChartImage(this, map, k, W, H, ambient, alphaMode, wide, &budget);
        map->images[size_t(k)] = image;
        // The faces of a chart without an image stay unmarked in charted, and PlaceUnchartedFaces
        // gives them their plain material later.
        if (!image) continue;
        map->faceLists[size_t(k)] = faces;
        MapChartCorners(this, faces, image, map->texCoordSet, k, lo, extent, u, v, &charted);
    }

    // 4.
    BakeLightMapTexels(budget.total, blurU, blurV, alphaMode);
    // 5.
    PlaceUnchartedFaces(this, map, charted);
    // 6. Only the per-chart records the drawing reads stay.
    map->normals = {};
    map->mins = {};
    map->maxs = {};
    map->centres = {};
}

void vn_Object::BakeLightMapTexels(uint64_t totalTexels, int blurU, int blurV, int alphaMode)
{
    vn_LightMap* map = lightMap;
    // Works on the record that ComputeLightMap has just filled, and needs its boxes, centres and
    // normals, which are dropped after this call.
    if (!map || !scene) return;
    const int charts = BakedChartCount(*map);
    if (!ReadCachedMaps(this, *map))
    {
        const std::vector<vn_Object*>* lights = scene->LightList();
        // Without lights there is nothing to add, and the charts keep the ambient they were
        // cleared to.
        if (!lights || lights->empty()) return;
        char text[600];
        std::snprintf(text, sizeof text, "Computing Light Maps for (%s)", Name());
        SetProgressText(text);
        const TexelLighting lighting{scene, this};
        uint64_t done = 0;
        bool stopped = false;
        for (int k = 0; k < charts && !stopped; ++k)
        {
            vn_Image* image = map->images[size_t(k)];
            if (!image) continue;
            const int W = image->width, H = image->height;
            // N is the axis that qk_ChartAxes dropped: U = 0 and V = 1 leave 2, U = 1 and V = 2
            // leave 0.
            const int U = map->axisU[size_t(k)], V = map->axisV[size_t(k)], N = 3 - U - V;
            const D3DXVECTOR3 lo = map->mins[size_t(k)], S = map->maxs[size_t(k)] - lo;
            const D3DXVECTOR3 C = map->centres[size_t(k)], n = map->normals[size_t(k)];
            const float plane[4] = {n.x, n.y, n.z, -D3DXVec3Dot(&n, &C)};
            // Half the length of the line sent through the chart's plane along N. The box's own
            // thickness allows for a tilted plane, and a third of the radius is added on top: a
            // radius of 30 and a thickness of 2 reach 12 to each side.
            const float reach = radius / 3.0f + qk_AxisComponent(S, N);
            const std::vector<uint32_t>& faces = map->faceLists[size_t(k)];
            vn_Canvas canvas(image);
            if (!canvas.Lock()) continue;
            for (int x = 0; x < W && !stopped; ++x)
                for (int y = 0; y < H; ++y)
                {
                    // done runs on across the charts, so the bar covers the whole object. A
                    // refusal ends the bake after this texel, leaving the remaining ones as they
                    // are.
                    if (!ReportProgress(totalTexels, done++))
                    {
                        stopped = true;
                        break;
                    }
                    D3DXVECTOR3 top(0, 0, 0);
                    // Places the sample at the texel's centre: with lo = 2, an extent of 8 and W =
                    // 4, texel 1 lies at 2 + 2 + 1 = 5.
                    Setqk_AxisComponent(top, U,
                                        qk_AxisComponent(S, U) * float(x) / float(W) +
                                            qk_AxisComponent(lo, U) +
                                            qk_AxisComponent(S, U) / float(W) / 2.0f);
                    Setqk_AxisComponent(top, V,
                                        qk_AxisComponent(S, V) * float(y) / float(H) +
                                            qk_AxisComponent(lo, V) +
                                            qk_AxisComponent(S, V) / float(H) / 2.0f);
                    D3DXVECTOR3 bottom = top;
                    Setqk_AxisComponent(top, N, qk_AxisComponent(C, N) + reach);
                    Setqk_AxisComponent(bottom, N, qk_AxisComponent(C, N) - reach);
                    D3DXVECTOR3 G;
                    // G is the point on the chart's plane over this texel. Where the line does not
                    // meet the plane, the texel keeps its colour.
                    if (!IntersectLinePlane(&top.x, &bottom.x, plane, &G.x)) continue;
                    D3DXVECTOR3 T = n;
                    if (map->unshared) T = BlendedChartNormal(this, faces, G, n);
                    G += T * kSurfaceOffset;
                    lighting.Light(canvas, x, y, G, T);
                }
            // The canvas is unlocked before the blur, which works on the image itself. Maps read
            // from the cache do not pass here and are not blurred again.
            canvas.Unlock();
            if (map->blurred) image->Blur(blurU, blurV, 100, false, false);
        }
    }
    // 5.
    if (alphaMode == VN_LIGHTMAP_ALPHA_HIGH || alphaMode == VN_LIGHTMAP_ALPHA_LOW)
        for (int k = 0; k < charts; ++k)
        {
            vn_Image* image = map->images[size_t(k)];
            if (!image) continue;
            vn_Canvas canvas(image);
            if (!canvas.Lock()) continue;
            for (int y = 0; y < image->height; ++y)
                for (int x = 0; x < image->width; ++x)
                {
                    int r = 0, g = 0, b = 0;
                    canvas.ReadPixelRGB(x, y, &r, &g, &b);
                    // 765 is three full channels, so level is the mean brightness in 0..1. The
                    // HIGH mode makes white opaque and black transparent, the LOW mode the
                    // reverse. The pass runs over blurred and cached maps alike, so alpha matches
                    // the colours finally shown.
                    const float level = float(r + g + b) / 765.0f;
                    const float alpha = alphaMode == VN_LIGHTMAP_ALPHA_HIGH ? level : 1.0f - level;
                    canvas.SetPixelRGBA(x, y, r, g, b, ChannelByte(alpha));
                }
            canvas.Unlock();
        }
    SetProgressText(nullptr);
}

// ---- The scene's bake on request

bool qk_CreateLightMaps(CSceneMgr* scene)
{
    if (!scene) return false;
    // The request is raised only for the length of this call, with the scene's lights applied
    // before the maps are updated.
    scene->lightMapRequest = 1;
    int counter = 0;
    scene->ApplySceneLights(&counter);
    qk_UpdateAllLightMaps(scene, true);
    scene->lightMapRequest = 0;
    // Clears a stop the user asked for during the bake, so that it does not carry over to later
    // work. The result is true even after such a stop.
    qk_App().player.userAbort = 0;
    return true;
}

// ---- The light-map stage of the attribute-group drawing

vn_LightMapStage qk_BeginLightMapStage(vn_Object* o, uint32_t group, bool* lighting)
{
    // Each early return hands back set as constructed, with no device state changed;
    // qk_EndLightMapStage ignores a set whose stage is negative.
    vn_LightMapStage set;
    const vn_LightMap* map = o->lightMap;
    IDirect3DDevice9* device = qk_SceneDevice();
    vn_ScenePlayer& player = qk_ScenePlayer();
    CSceneMgr* s = o->scene;
    if (!map || !device || !s || !map->IsLitGroup(group)) return set;
    // The map goes on the first stage after those in use, so it is applied on top of the
    // material's own textures.
    const int n = std::max(s->stagesInUse, 0);
    if (n >= player.MaxTextureStages()) return set;
    const vn_Image* image = map->images[group];
    const DWORD stage = DWORD(n);
    // A blurred map is filtered smoothly; an unblurred one shows its texels with hard edges.
    const DWORD filter = map->blurred ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    VN_DRAW_CHECK(device->SetSamplerState(stage, D3DSAMP_MIPMAPLODBIAS, 0));
    VN_DRAW_CHECK(device->SetSamplerState(stage, D3DSAMP_MAXMIPLEVEL, 0));
    VN_DRAW_CHECK(device->SetSamplerState(stage, D3DSAMP_MAXANISOTROPY, 1));
    VN_DRAW_CHECK(device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE));
    // Multiplies the result of the stages before by the map: a colour of 0.5 under a map value of
    // 0.8 gives 0.4.
    VN_DRAW_CHECK(device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE));
    VN_DRAW_CHECK(device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_CURRENT));
    VN_DRAW_CHECK(device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_TEXTURE));
    VN_DRAW_CHECK(device->SetSamplerState(stage, D3DSAMP_MAGFILTER, filter));
    VN_DRAW_CHECK(device->SetSamplerState(stage, D3DSAMP_MINFILTER, filter));
    VN_DRAW_CHECK(device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, DWORD(map->texCoordSet)));
    // MakeChartImage asks for this format when an alpha mode is chosen. The three states are read
    // before they are overwritten, so that qk_EndLightMapStage can put them back.
    if (image->format == D3DFMT_A8R8G8B8)
    {
        set.alphaSet = true;
        device->GetTextureStageState(stage, D3DTSS_ALPHAOP, &set.alphaOp);
        device->GetTextureStageState(stage, D3DTSS_ALPHAARG1, &set.alphaArg1);
        device->GetRenderState(D3DRS_ALPHABLENDENABLE, &set.alphaBlend);
        VN_DRAW_CHECK(device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1));
        VN_DRAW_CHECK(device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE));
    }
    VN_DRAW_CHECK(device->SetTexture(stage, image->texture));
    // The map alone lights the group, so device lighting goes off, and the caller is told through
    // lighting when it passed a pointer.
    if (map->noDynamicLights)
    {
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_LIGHTING, FALSE));
        if (lighting) *lighting = false;
    }
    s->stagesInUse = n + 1;
    set.stage = n;
    return set;
}

void qk_EndLightMapStage(vn_Object* o, const vn_LightMapStage& set, int view)
{
    const vn_LightMap* map = o->lightMap;
    IDirect3DDevice9* device = qk_SceneDevice();
    CSceneMgr* s = o->scene;
    if (set.stage < 0 || !device || !s) return;
    const DWORD stage = DWORD(set.stage);
    // Hands the stage back, so the next group starts from the same number. Call this after the
    // group is drawn, with the set its own qk_BeginLightMapStage returned.
    s->stagesInUse = set.stage;
    VN_DRAW_CHECK(device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE));
    VN_DRAW_CHECK(device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_POINT));
    VN_DRAW_CHECK(device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_POINT));
    VN_DRAW_CHECK(device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, 0));
    // The device holds a reference to a bound texture; unbinding it keeps the map's image from
    // being held by the stage after the draw.
    VN_DRAW_CHECK(device->SetTexture(stage, nullptr));
    if (set.alphaSet)
    {
        VN_DRAW_CHECK(device->SetTextureStageState(stage, D3DTSS_ALPHAOP, set.alphaOp));
        VN_DRAW_CHECK(device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, set.alphaArg1));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_ALPHABLENDENABLE, set.alphaBlend));
    }
    // Lighting returns to the view's own setting and not to a value saved at the start, so view
    // must be the one being drawn.
    if (map && map->noDynamicLights)
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_LIGHTING, s->View(view).Lighting));
}
