// LightMaps.h - baked lighting of mesh objects: the light-map record an object owns, the planar
// charts its faces fall into, the texel bake (or the read of the cached maps) and the light-map
// stage of the attribute-group drawing.
//
// A bake splits the faces into planar charts (same material, same plane, normals within 0.99),
// gives each chart an image "ShadowMap<k>_<object>" (or one image for all in single-map mode),
// writes one more texture-coordinate set mapping each face into its chart's image and moves each
// charted face's attribute to its chart index; the faces in no chart move up by the chart count.
// The attributes the faces had before are kept in the record and put back when it is released,
// so a multi-material mesh keeps its materials across bakes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Math.h"

class CSceneMgr;
struct vn_Object;
struct vn_Image;

// Texels one object's charts may hold together: past it a chart gets no image (logged).
constexpr uint64_t VN_LIGHTMAP_TEXEL_BUDGET = uint64_t(4096) * 4096;

// Alpha modes of a bake ("Alpha:None,High Values,Low Values").
enum vn_LightMapAlpha : int
{
    VN_LIGHTMAP_ALPHA_NONE = 0,
    VN_LIGHTMAP_ALPHA_HIGH = 1,
    VN_LIGHTMAP_ALPHA_LOW = 2,
};

struct vn_LightMap
{
    // Per chart. images[k] is null for a chart the device took no size for; in single-map mode
    // every chart names the first chart's image, which the record releases once.
    std::vector<vn_Image*> images;
    std::vector<D3DXVECTOR3> normals, mins, maxs, centres; // only while baking
    std::vector<int> axisU, axisV;                         // 0 x, 1 y, 2 z
    std::vector<int> materials;                            // the seed face's attribute before the bake
    std::vector<std::vector<uint32_t>> faceLists;
    int chartCount = 0;
    int subsetCount = 0; // attribute groups after the bake
    bool noDynamicLights = true;
    bool blurred = false;
    bool unshared = false;
    int texCoordSet = 0;
    int lmpQuality = 50;
    bool singleMap = false;
    // Each face's attribute before the bake (its face count at the bake), put back on release.
    std::vector<uint32_t> bakeAttributes;

    // True when group i is a chart with an image (it draws with its light-map stage).
    bool IsLitGroup(uint32_t group) const
    {
        return group < uint32_t(chartCount) && group < images.size() && images[group] != nullptr;
    }
};

// Per face of an object, what chart gathering compares: unit normal, signed distance of the
// reference point from the face's plane, material and whether the face has an area.
struct vn_ChartFaces
{
    std::vector<D3DXVECTOR3> normals;
    std::vector<double> distances;
    std::vector<uint32_t> materials;
    std::vector<uint8_t> valid;
    std::vector<uint32_t> order; // the walk order: the face selection's, else every face
    double tolerance = 0.0;
    // Reads them from the object's locked store.
    void Measure(vn_Object* object);
};

// The two axes a planar chart is projected onto (0 x, 1 y, 2 z): the ones other than its normal's
// dominant axis; z wins a tie with the larger of x and y, y wins a tie with x.
void qk_ChartAxes(const D3DXVECTOR3& normal, int* u, int* v);
inline float qk_AxisComponent(const D3DXVECTOR3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The faces of the object in its face selection's order (every face in index order without a
// face-mode selection); indices outside the mesh and repeats are left out.
std::vector<uint32_t> qk_FacesInSelectionOrder(vn_Object* object);

// vn_CreateLightMaps: marks the scene as making light maps on request, collects its lights,
// rebuilds every light-mapped object (its maps baked or read from their caches), then clears the
// mark and the user-abort flag.
bool qk_CreateLightMaps(CSceneMgr* scene);

// The light-map stage a group set, and the blend states a map with alpha changed (put back when
// the stage is taken off, so no blending leaks into the next draw).
struct vn_LightMapStage
{
    int stage = -1; // -1: none was set
    bool alphaSet = false;
    DWORD alphaOp = 0, alphaArg1 = 0, alphaBlend = 0;
};
// The light-map stage of attribute group `group` (a lit group) on the first free stage, when one
// is left; undone by qk_EndLightMapStage. *lighting is turned off when the map replaces lighting.
vn_LightMapStage qk_BeginLightMapStage(vn_Object* object, uint32_t group, bool* lighting);
void qk_EndLightMapStage(vn_Object* object, const vn_LightMapStage& stage, int view);
