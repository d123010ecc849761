// Shadows.h - the shadow record of a Shadow alteration: the light it is cast from, the technique,
// colour and opacity, and the device buffers and texture built for the technique.
//
// The light and the override object are kept as weak handles: a deleted light casts no shadow,
// a deleted override object falls back to the projected texture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Math.h"
#include "scene/Objects.h"

class CSceneMgr;
struct vn_Image;

// The techniques of the Type parameter.
enum vn_ShadowTechnique : int
{
    VN_SHADOW_VOLUME_STENCIL = 0,
    VN_SHADOW_PLANAR_FLATTEN = 1,
    VN_SHADOW_TEXTURE_PROJECT = 2,
    VN_SHADOW_MATERIAL_OVERRIDE = 3,
};

// Silhouette edges by their two vertices (either order) to their position in the edge list:
// open addressing over a power-of-two table that doubles at half load. A removed edge keeps its
// key with no position, so nothing is ever taken out of the table. The slots stay allocated
// between uses: each use has its own stamp, and a slot of an older stamp is empty, so starting
// again touches no memory. An edge's slot follows its lower vertex (four slots a vertex, shifted
// by a hash of the vertex distance), so the edges of neighbouring faces lie close together.
class vn_EdgeTable
{
public:
    static constexpr uint32_t kNone = ~uint32_t(0);
    // Empties the table for about `expected` edges, keeping its storage when it is large enough.
    void Reset(size_t expected);
    // The position stored for the edge, kNone for an edge not (or no longer) in the list.
    uint32_t& Position(uint32_t a, uint32_t b);
    // Gives the storage back.
    void Free();

private:
    struct Slot
    {
        uint32_t lo, hi, position, stamp;
    };
    static size_t Home(uint32_t lo, uint32_t hi, size_t mask);
    void Grow();
    std::vector<Slot> m_slots;
    uint32_t m_stamp = 0;
    size_t m_used = 0;
};

struct vn_Shadow : vn_KindData
{
    vn_Shadow(CSceneMgr* owner, int width, int height)
        : scene(owner), textureWidth(width), textureHeight(height)
    {
    }
    ~vn_Shadow() override { FreeBuffers(); }

    CSceneMgr* scene = nullptr;
    uint32_t vertexCount = 0;
    D3DXMATRIX shadowMatrix{};
    IDirect3DVertexBuffer9* screenQuad = nullptr;
    uint32_t mainBufferBytes = 0;
    IDirect3DVertexBuffer9* mainBuffer = nullptr;
    vn_Image* shadowImage = nullptr;
    std::vector<std::pair<uint32_t, uint32_t>> edges; // the silhouette
    vn_EdgeTable edgeIndex;                           // the edges' positions while it is found
    int technique = VN_SHADOW_TEXTURE_PROJECT;
    uint64_t light = 0;          // the light object (handle)
    vn_Object* object = nullptr; // the owner of the alteration
    uint64_t override = 0;       // the object of technique 3 (handle)
    D3DCOLOR colour = 0xFF000000;
    float castDistance = 0.0f;
    float opacity = 35.0f;
    int textureWidth = 256, textureHeight = 256;
    float rotation[3] = {0, 0, 0};
    int blurWidth = 3, blurHeight = 3;
    D3DXVECTOR3 lightDirection{0, 0, 0}, lightPosition{0, 0, 0};
    int lightType = 0;
    D3DXVECTOR3 lastDirection{0, 0, 0}, lastPosition{0, 0, 0};
    int lastType = 0;

    // The light and override objects while they exist.
    vn_Object* Light() const { return qk_ObjectFromHandle(light); }
    vn_Object* Override() const { return qk_ObjectFromHandle(override); }
    // The shadow colour's red, green and blue with the opacity as alpha (opacity x 0.01 x 255,
    // truncated).
    D3DCOLOR ColourWithOpacity() const;
    // Releases both buffers and the shadow image, empties the edge list and its index.
    void FreeBuffers();
    // Draws the shadow after its object (world at the identity meanwhile, then back). False
    // without a light of kind 27 with its record, without the object, for a light at the pivot
    // or parallel to the plane, or when the technique draws nothing.
    bool Draw(int view);

    // The steps of the techniques.
    D3DXVECTOR3 Pivot() const;
    bool UpdateLight();
    bool ComputeFlattenMatrix();
    // Adds the edge, or removes it (either direction) when it is there; the last edge takes a
    // removed one's place.
    void ToggleEdge(uint32_t a, uint32_t b);
    // The silhouette edges of the faces turned from the light (the object stays locked).
    bool FindSilhouette();
    bool BuildVolume();
    bool DrawVolume(int view);
    bool BuildFlattenedMesh();
    bool DrawPlanarFlatten(int view);
    static void ScreenPointToPlane(D3DXVECTOR3* out, float x, float y, const D3DVIEWPORT9& viewport,
                                   const D3DXPLANE& onto, const D3DXMATRIX& viewMatrix,
                                   const D3DXMATRIX& projection);
    bool BuildShadowTexture(int view);
    bool DrawProjectedTexture(int view);
    bool DrawMaterialOverride(int view);

    D3DXPLANE plane{0, 0, 1, 0}; // the shadow plane of the flatten matrix
};
