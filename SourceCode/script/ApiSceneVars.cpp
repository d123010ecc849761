// ApiSceneVars.cpp - plug-in entries of the system variables by name (slots 457 and 458).
//
// Most names are settings of the current view of the player's scene; a few belong to the scene
// manager, the player window (device options, mesh limits), the application object (switches,
// the progress bar) or the program's version text. The application's switches, the progress
// bar, the device options and the version text have no holder in this player yet: their names
// are known, and answer false until the player shell provides them.
#include <strings.h>

#include <cmath>
#include <cstring>

#include "foundation/TextFormat.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "scene/Views.h"
#include "script/ApiScene.h"
#include "script/ApiSceneVars.h"
#include "script/ApiTable.h"

namespace
{
enum VarKind : int
{
    KIND_INT = VN_VALUE_INT,
    KIND_FLOAT = VN_VALUE_FLOAT,
    KIND_BOOL = VN_VALUE_BOOL,
    KIND_COLOR = VN_VALUE_COLOR,
};

enum VarHome : int
{
    HOME_VIEW,    // a field of the current view
    HOME_SCENE,   // a field of the scene manager
    HOME_LIMIT,   // the player window's mesh limits (read-only here: they can only be lowered)
    HOME_PLAYER,  // the play state and the pause flag, read from the player window
    HOME_APP,     // the application object's switches and progress bar
    HOME_DEVICE,  // the player window's device options
    HOME_PROGRAM, // the version text
};

struct SceneVar
{
    const char* name;
    VarKind kind;
    VarHome home;
    bool readOnly;
    void* (*field)(CSceneMgr& scene, vn_View& view); // null for homes without a field here
};

#define VIEW_FIELD(member)                                                                                   \
    [](CSceneMgr&, vn_View& v) -> void* { return &v.member; }
#define VIEW_VAR(name, kind)                                                                                 \
    {                                                                                                        \
#name, kind, HOME_VIEW, false, VIEW_FIELD(name)                                                      \
    }
#define OTHER_VAR(name, kind, home, readOnly)                                                                \
    {                                                                                                        \
        name, kind, home, readOnly, nullptr                                                                  \
    }

// In the order the getter tests them.
const SceneVar kVars[] = {
    VIEW_VAR(ClearBack, KIND_BOOL),
    VIEW_VAR(Lighting, KIND_BOOL),
    VIEW_VAR(DefLighting, KIND_BOOL),
    VIEW_VAR(ShowLightMaps, KIND_BOOL),
    VIEW_VAR(Dithering, KIND_BOOL),
    VIEW_VAR(AutoNormal, KIND_BOOL),
    VIEW_VAR(FrustumCull, KIND_BOOL),
    VIEW_VAR(DistanceCull, KIND_BOOL),
    VIEW_VAR(SpecHighlights, KIND_BOOL),
    VIEW_VAR(CamSpecHighlights, KIND_BOOL),
    VIEW_VAR(FogEnabled, KIND_BOOL),
    VIEW_VAR(FogRangeBased, KIND_BOOL),
    OTHER_VAR("ExitOnEscapeKey", KIND_BOOL, HOME_APP, false),
    OTHER_VAR("StatOnF2Key", KIND_BOOL, HOME_APP, false),
    OTHER_VAR("ModeOnF3Key", KIND_BOOL, HOME_APP, false),
    OTHER_VAR("ModeDlgOnF4Key", KIND_BOOL, HOME_APP, false),
    OTHER_VAR("ProgressBarOn", KIND_BOOL, HOME_APP, false),
    OTHER_VAR("ProgressBarDrawText", KIND_BOOL, HOME_APP, false),
    OTHER_VAR("ProgressBarDrawFrame", KIND_BOOL, HOME_APP, false),
    OTHER_VAR("ProgressBarDrawBack", KIND_BOOL, HOME_APP, false),
    OTHER_VAR("ScenePaused", KIND_BOOL, HOME_PLAYER, false),
    OTHER_VAR("ScenePlaying", KIND_BOOL, HOME_PLAYER, true),
    OTHER_VAR("NetSendViewChange", KIND_BOOL, HOME_APP, false),
    OTHER_VAR("NetRecvViewChange", KIND_BOOL, HOME_APP, false),
    OTHER_VAR("StencilBuffer", KIND_BOOL, HOME_DEVICE, false),
    OTHER_VAR("WBuffer", KIND_BOOL, HOME_DEVICE, false),
    OTHER_VAR("Shaders", KIND_BOOL, HOME_DEVICE, false),
    OTHER_VAR("RenderImage15", KIND_BOOL, HOME_DEVICE, false),
    OTHER_VAR("RenderImage16", KIND_BOOL, HOME_DEVICE, false),
    OTHER_VAR("RenderImage32", KIND_BOOL, HOME_DEVICE, false),
    OTHER_VAR("RenderImage32A", KIND_BOOL, HOME_DEVICE, false),
    OTHER_VAR("RenderImage24", KIND_BOOL, HOME_DEVICE, false),
    OTHER_VAR("BumpMap", KIND_BOOL, HOME_DEVICE, false),
    OTHER_VAR("PixelFog", KIND_BOOL, HOME_DEVICE, false),
    OTHER_VAR("VertexFog", KIND_BOOL, HOME_DEVICE, false),
    OTHER_VAR("WFog", KIND_BOOL, HOME_DEVICE, false),
    OTHER_VAR("RangeFog", KIND_BOOL, HOME_DEVICE, false),
    VIEW_VAR(FogStart, KIND_FLOAT),
    VIEW_VAR(FogEnd, KIND_FLOAT),
    VIEW_VAR(FogDens, KIND_FLOAT),
    VIEW_VAR(FieldOfView, KIND_FLOAT),
    VIEW_VAR(MinZPlane, KIND_FLOAT),
    VIEW_VAR(MaxZPlane, KIND_FLOAT),
    VIEW_VAR(CameraHtFromGround, KIND_FLOAT),
    VIEW_VAR(CameraDistFromWall, KIND_FLOAT),
    {"WalkSpeed", KIND_FLOAT, HOME_SCENE, false,
     [](CSceneMgr& s, vn_View&) -> void* { return &s.walkSpeed; }},
    OTHER_VAR("ProgressBarWidth", KIND_FLOAT, HOME_APP, false),
    OTHER_VAR("ProgressBarHeight", KIND_FLOAT, HOME_APP, false),
    OTHER_VAR("ProgressBarXLocation", KIND_FLOAT, HOME_APP, false),
    OTHER_VAR("ProgressBarYLocation", KIND_FLOAT, HOME_APP, false),
    OTHER_VAR("VersionNumber", KIND_FLOAT, HOME_PROGRAM, true),
    OTHER_VAR("BuildNumber", KIND_FLOAT, HOME_PROGRAM, true),
    OTHER_VAR("PatchNumber", KIND_FLOAT, HOME_PROGRAM, true),
    OTHER_VAR("MajorNumber", KIND_FLOAT, HOME_PROGRAM, true),
    OTHER_VAR("MinorNumber", KIND_FLOAT, HOME_PROGRAM, true),
    VIEW_VAR(FillMode, KIND_INT),
    VIEW_VAR(ShadeMode, KIND_INT),
    VIEW_VAR(FogType, KIND_INT),
    VIEW_VAR(FogFormula, KIND_INT),
    OTHER_VAR("MaxTextureStages", KIND_INT, HOME_APP, false),
    OTHER_VAR("MaxVerticies", KIND_INT, HOME_LIMIT, false),
    OTHER_VAR("MaxIndicies", KIND_INT, HOME_LIMIT, false),
    VIEW_VAR(BackColor, KIND_COLOR),
    VIEW_VAR(AmbientColor, KIND_COLOR),
    VIEW_VAR(FogColor, KIND_COLOR),
    OTHER_VAR("ProgressBarColor", KIND_COLOR, HOME_APP, false),
    OTHER_VAR("ProgressBarTextColor", KIND_COLOR, HOME_APP, false),
    OTHER_VAR("ProgressBarFrameColor", KIND_COLOR, HOME_APP, false),
    OTHER_VAR("ProgressBarBkColor", KIND_COLOR, HOME_APP, false),
};

const SceneVar* FindVar(const char* name)
{
    for (const SceneVar& v : kVars)
        if (strcasecmp(v.name, name) == 0) return &v;
    return nullptr;
}

// 0x00BBGGRR and the Direct3D 0xAARRGGBB swap red and blue.
uint32_t SwapRedBlue(uint32_t c)
{
    return (c & 0x0000FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
}

bool GetSceneVar(const char* name, int* kind, void* value)
{
    if (kind) *kind = -1;
    if (!name || !name[0] || !kind) return false;
    const SceneVar* var = FindVar(name);
    if (!var || !value) return false;
    CSceneMgr* scene = nullptr;
    vn_View* view = vn_ApiCurrentView(&scene);
    switch (var->home)
    {
    case HOME_VIEW:
    case HOME_SCENE:
    {
        if (!view) return false;
        void* field = var->field(*scene, *view);
        *kind = var->kind;
        if (var->kind == KIND_BOOL)
            *static_cast<uint8_t*>(value) = *static_cast<uint8_t*>(field) != 0;
        else if (var->kind == KIND_COLOR)
            *static_cast<uint32_t*>(value) = SwapRedBlue(*static_cast<uint32_t*>(field)) & 0x00FFFFFFu;
        else
            std::memcpy(value, field, 4);
        return true;
    }
    case HOME_LIMIT:
    {
        vn_ScenePlayer* player = qk_ScenePlayer();
        if (!player) return false;
        *kind = var->kind;
        int32_t limit = static_cast<int32_t>(
            std::strcmp(var->name, "MaxVerticies") == 0 ? player->MaxVertices() : player->MaxIndices());
        std::memcpy(value, &limit, 4);
        return true;
    }
    case HOME_PLAYER:
    {
        vn_ScenePlayer* player = qk_ScenePlayer();
        if (!player) return false;
        *kind = var->kind;
        *static_cast<uint8_t*>(value) =
            std::strcmp(var->name, "ScenePlaying") == 0 ? player->PlayState() == 0 : player->Paused();
        return true;
    }
    default: return false; // no holder in this player yet
    }
}

bool SetSceneVar(const char* name, int kind, const void* value)
{
    if (!name || !name[0] || !value) return false;
    CSceneMgr* scene = nullptr;
    vn_View* view = vn_ApiCurrentView(&scene);
    const SceneVar* var = FindVar(name);
    if (!view || !var || var->readOnly) return false;
    if (var->home == HOME_LIMIT || var->home == HOME_PLAYER)
        return false; // limits can only be lowered; both are the player window's to change
    if (var->home != HOME_VIEW && var->home != HOME_SCENE) return false; // no holder in this player yet
    void* field = var->field(*scene, *view);
    // Only the bytes the given kind has are read (a colour takes its 4 bytes whatever the kind:
    // the buffer is at least 8 bytes by the interface).
    int32_t i = 0;
    float f = 0.0f;
    if (kind == VN_VALUE_INT || kind == VN_VALUE_FLOAT || var->kind == KIND_COLOR)
    {
        std::memcpy(&i, value, 4);
        std::memcpy(&f, value, 4);
    }
    switch (var->kind)
    {
    case KIND_BOOL:
        *static_cast<uint8_t*>(field) =
            kind == VN_VALUE_BOOL ? *static_cast<const uint8_t*>(value) != 0 : kind == VN_VALUE_INT && i != 0;
        break;
    case KIND_FLOAT:
        *static_cast<float*>(field) = kind == VN_VALUE_INT     ? static_cast<float>(i)
                                      : kind == VN_VALUE_FLOAT ? f
                                                               : 0.0f;
        break;
    case KIND_INT:
        *static_cast<int32_t*>(field) = kind == VN_VALUE_INT     ? i
                                        : kind == VN_VALUE_FLOAT ? qk_TruncToInt32(f)
                                                                 : 0;
        break;
    case KIND_COLOR:
        *static_cast<uint32_t*>(field) = 0xFF000000u | SwapRedBlue(static_cast<uint32_t>(i));
        break;
    }
    return true;
}
} // namespace

vn_View* vn_ApiCurrentView(CSceneMgr** scene)
{
    vn_ScenePlayer* player = qk_ScenePlayer();
    CSceneMgr* s = player ? player->Scene() : nullptr;
    if (!s || s->currentView < 0 || s->currentView > 3) return nullptr;
    *scene = s;
    return &s->views[s->currentView];
}

bool vn_StoreDeviceOption(vn_DeviceOptionSet* options, int index, bool on)
{
    if (!options || index < 0 || index >= vn_DeviceOptionSet::kCount) return false;
    // A feature may be switched off, but not on beyond what the device allows.
    if (on && !options->available[index]) return false;
    options->enabled[index] = on;
    return false;
}

void vn_FillSceneVarEntries(vn_ApiEntry* table)
{
    table[VN_SLOT_GetSceneVar] = vn_ApiEntryOf(&GetSceneVar);
    table[VN_SLOT_SetSceneVar] = vn_ApiEntryOf(&SetSceneVar);
}
