// Shaders.h - the effect of a material that names an effect file: the file read through the
// scene's package or search paths, compiled once, its parameters bound to engine values by
// semantic, its annotated textures loaded or filled, its slider and colour parameters turned
// into adjustable values, and the bracket object drawing puts around each attribute group.
//
// Around a device re-creation the adjustable values are kept as text ("name,value" lines) in
// the material's stash while the effect is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "d3dx9/D3DX9Effect.h"
#include "foundation/ParamList.h"

class CSceneMgr;
struct vn_Material;
struct vn_Object;
struct vn_Image;

// The engine values a parameter binds to by its semantic.
enum vn_EffectSlot : int
{
    VN_FX_WORLD,
    VN_FX_VIEW,
    VN_FX_VIEWINVERSE,
    VN_FX_WORLDINVERSE,
    VN_FX_VIEWINVERSETRANSPOSE,
    VN_FX_WORLDINVERSETRANSPOSE,
    VN_FX_WORLDTRANSPOSE,
    VN_FX_PROJECTION,
    VN_FX_WORLDVIEW,
    VN_FX_WORLDVIEWINVERSE,
    VN_FX_WORLDVIEWINVERSETRANSPOSE,
    VN_FX_VIEWPROJECTION,
    VN_FX_WORLDVIEWPROJECTION,
    VN_FX_MATERIALAMBIENT,
    VN_FX_MATERIALDIFFUSE,
    VN_FX_MATERIALSPECULAR,
    VN_FX_MATERIALEMISSIVE,
    VN_FX_MATERIALPOWER,
    VN_FX_TIME,
    VN_FX_MESHRADIUS,
    VN_FX_POSITION,
    VN_FX_DIRECTION,
    VN_FX_SLOT_COUNT
};

// The cached matrices, in the order Begin computes them.
enum vn_EffectMatrix : int
{
    VN_FXM_PROJECTION,
    VN_FXM_WORLDVIEW,
    VN_FXM_VIEWINVERSE,
    VN_FXM_VIEWINVERSETRANSPOSE,
    VN_FXM_WORLDINVERSE,
    VN_FXM_WORLDINVERSETRANSPOSE,
    VN_FXM_WORLDTRANSPOSE,
    VN_FXM_WORLDVIEWINVERSE,
    VN_FXM_WORLDVIEWINVERSETRANSPOSE,
    VN_FXM_VIEWPROJECTION,
    VN_FXM_WORLDVIEWPROJECTION,
    VN_FXM_COUNT
};

struct vn_MaterialEffect
{
    explicit vn_MaterialEffect(CSceneMgr* owner);
    ~vn_MaterialEffect();
    vn_MaterialEffect(const vn_MaterialEffect&) = delete;
    vn_MaterialEffect& operator=(const vn_MaterialEffect&) = delete;

    CSceneMgr* owner = nullptr;
    std::vector<uint8_t> effectText; // empty: no file read
    bool hasText = false;
    ID3DXEffect* effect = nullptr;
    D3DXEFFECT_DESC description{};
    std::vector<vn_Image*> boundImages; // one reference each
    bool begun = false;
    // The adjustable parameters: the values, their definitions (owned here: the definitions'
    // texts point into names and defaults) and each one's effect handle.
    std::unique_ptr<vn_ParamList> adjustableParams;
    std::vector<vn_ParamDef> adjustableDefs;
    std::vector<std::string> adjustableNames, adjustableDefaults;
    std::vector<D3DXHANDLE> adjustableHandles;
    D3DXMATRIX cached[VN_FXM_COUNT];
    D3DXHANDLE handles[VN_FX_SLOT_COUNT] = {};
    std::string log;
    bool needsTangents = false;
    std::vector<std::string> techniqueNames;

    // Effects need a pixel shader 2.0 device.
    static bool Available();
    bool LoadEffectFile(const char* fileName);
    bool Compile();
    bool BindSemantics();
    void ReadUIParameters();
    void Release(bool final);
    // The per-draw values, the material's technique, begun. False without an effect, for a null
    // object or material, or a view outside 0..3.
    bool Begin(UINT* passes, vn_Material* material, int view, vn_Object* object);
    bool BeginPass(UINT pass);
    bool End();

    // The stash line of each adjustable value ("name,value" or "name,r,g,b").
    std::vector<std::string> StashLines() const;
    // Sets the adjustable value a stash line names (exact name); false when none matches.
    bool ApplyStashLine(const std::string& line);
    // Applies every line of the stash.
    void ApplyStash(const std::vector<std::string>& stash);

private:
    int m_passOpen = -1; // the pass begun and not ended yet
};

// The include handler of effect compiles: included files are read as the effect file is.
struct vn_EffectInclude : ID3DXInclude
{
    HRESULT Open(D3DXINCLUDE_TYPE type, const char* fileName, const void* parentData, const void** data,
                 UINT* bytes) override;
    HRESULT Close(const void* data) override;
};

// The effect a material owns, null when it has none yet. The effects are held by material
// serial; a material's destruction frees its effect (qk_FreeMaterialEffect).
vn_MaterialEffect* qk_MaterialEffectOf(const vn_Material* material);
// Gives the material its effect (null: frees the one it has).
void qk_SetMaterialEffect(const vn_Material* material, std::unique_ptr<vn_MaterialEffect> effect);
void qk_FreeMaterialEffect(const vn_Material* material);

// Before a device re-creation: each material's adjustable values into its stash, the effect
// deleted.
void qk_StashMaterialEffects(CSceneMgr* scene);
// After it: each material naming an effect file and having none gets it made and its stash
// applied (the stash is kept).
void qk_RestoreMaterialEffects(CSceneMgr* scene);
// The effect of a material for drawing: made, loaded, compiled and given the stash (which is
// then emptied) when the material has none. Null without an effect file or effects.
vn_MaterialEffect* qk_MaterialEffectForDraw(vn_Material* material, CSceneMgr* scene);
