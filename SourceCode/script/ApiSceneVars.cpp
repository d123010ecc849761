// ApiSceneVars.cpp - plug-in entries of the system variables by name (slots 457 and 458).
//
// Most names are settings of the current view of the player's scene; the others belong to the
// scene manager, the application (its switches and loading bar, the pause flag, through the player
// seam), the player window (its device options and the mesh and texture-stage limits) or the
// program's version text.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "foundation/TextFormat.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "scene/Views.h"
#include "script/ApiScene.h"
#include "script/ApiSceneVars.h"
#include "script/ApiTable.h"
#include "win32/Names.h"
#include "script/ScriptPlayer.h"
#include "foundation/PlayerSeam.h"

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
    HOME_SCENE,   // the scene manager's walk speed
    HOME_APP,     // the application's switches and loading bar
    HOME_PAUSE,   // the application's pause flag ("ScenePaused")
    HOME_PLAYING, // whether the play state is 0 ("ScenePlaying", read-only)
    HOME_DEVICE,  // a device option of the player window
    HOME_LIMIT,   // a limit of the player window that can only be lowered
    HOME_PROGRAM, // a number of the version text (read-only)
};

// Where a variable's value lives, once its holders are known.
struct Holders
{
    CSceneMgr* scene = nullptr;
    vn_View* view = nullptr;
    vn_PlayerSwitches* switches = nullptr;
};

struct SceneVar
{
    const char* name;
    VarKind kind;
    VarHome home;
    void* (*field)(const Holders& h); // the view's, scene's and application's fields
    int index = 0;                    // device option, limit or version number
    bool needsScene = false;          // an application value that is also refused without a scene
};

#define VIEW_VAR(name, kind)                                                                                 \
    {                                                                                                        \
#name, kind, HOME_VIEW, [](const Holders& h) -> void* { return &h.view->name; }                      \
    }
#define APP_VAR(name, kind, member)                                                                          \
    {                                                                                                        \
        name, kind, HOME_APP, [](const Holders& h) -> void* { return &h.switches->member; }                  \
    }
#define INDEXED_VAR(name, kind, home, index)                                                                 \
    {                                                                                                        \
        name, kind, home, nullptr, index                                                                     \
    }

enum Limit : int
{
    LIMIT_VERTICES,
    LIMIT_INDICES,
    LIMIT_TEXTURE_STAGES,
};
enum VersionPart : int
{
    VERSION_NUMBER, // the text before the last dot, as a decimal number
    VERSION_BUILD,  // after the last dot
    VERSION_PATCH,  // between the second-last and the last dot
    VERSION_MAJOR,  // before the first dot
    VERSION_MINOR,  // between the first and the second dot
};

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
    APP_VAR("ExitOnEscapeKey", KIND_BOOL, exitOnEscapeKey),
    APP_VAR("StatOnF2Key", KIND_BOOL, statOnF2Key),
    APP_VAR("ModeOnF3Key", KIND_BOOL, modeOnF3Key),
    APP_VAR("ModeDlgOnF4Key", KIND_BOOL, modeDlgOnF4Key),
    APP_VAR("ProgressBarOn", KIND_BOOL, progressBarOn),
    APP_VAR("ProgressBarDrawText", KIND_BOOL, progressBarDrawText),
    APP_VAR("ProgressBarDrawFrame", KIND_BOOL, progressBarDrawFrame),
    APP_VAR("ProgressBarDrawBack", KIND_BOOL, progressBarDrawBack),
    {"ScenePaused", KIND_BOOL, HOME_PAUSE, nullptr},
    {"ScenePlaying", KIND_BOOL, HOME_PLAYING, nullptr},
    APP_VAR("NetSendViewChange", KIND_BOOL, netSendViewChange),
    APP_VAR("NetRecvViewChange", KIND_BOOL, netRecvViewChange),
    INDEXED_VAR("StencilBuffer", KIND_BOOL, HOME_DEVICE, 0),
    INDEXED_VAR("WBuffer", KIND_BOOL, HOME_DEVICE, 1),
    INDEXED_VAR("Shaders", KIND_BOOL, HOME_DEVICE, 2),
    INDEXED_VAR("RenderImage15", KIND_BOOL, HOME_DEVICE, 3),
    INDEXED_VAR("RenderImage16", KIND_BOOL, HOME_DEVICE, 4),
    INDEXED_VAR("RenderImage32", KIND_BOOL, HOME_DEVICE, 5),
    INDEXED_VAR("RenderImage32A", KIND_BOOL, HOME_DEVICE, 6),
    INDEXED_VAR("RenderImage24", KIND_BOOL, HOME_DEVICE, 7),
    INDEXED_VAR("BumpMap", KIND_BOOL, HOME_DEVICE, 8),
    INDEXED_VAR("PixelFog", KIND_BOOL, HOME_DEVICE, 9),
    INDEXED_VAR("VertexFog", KIND_BOOL, HOME_DEVICE, 10),
    INDEXED_VAR("WFog", KIND_BOOL, HOME_DEVICE, 11),
    INDEXED_VAR("RangeFog", KIND_BOOL, HOME_DEVICE, 12),
    VIEW_VAR(FogStart, KIND_FLOAT),
    VIEW_VAR(FogEnd, KIND_FLOAT),
    VIEW_VAR(FogDens, KIND_FLOAT),
    VIEW_VAR(FieldOfView, KIND_FLOAT),
    VIEW_VAR(MinZPlane, KIND_FLOAT),
    VIEW_VAR(MaxZPlane, KIND_FLOAT),
    VIEW_VAR(CameraHtFromGround, KIND_FLOAT),
    VIEW_VAR(CameraDistFromWall, KIND_FLOAT),
    {"WalkSpeed", KIND_FLOAT, HOME_SCENE, nullptr},
    APP_VAR("ProgressBarWidth", KIND_FLOAT, progressBarWidth),
    APP_VAR("ProgressBarHeight", KIND_FLOAT, progressBarHeight),
    APP_VAR("ProgressBarXLocation", KIND_FLOAT, progressBarX),
    APP_VAR("ProgressBarYLocation", KIND_FLOAT, progressBarY),
    INDEXED_VAR("VersionNumber", KIND_FLOAT, HOME_PROGRAM, VERSION_NUMBER),
    INDEXED_VAR("BuildNumber", KIND_FLOAT, HOME_PROGRAM, VERSION_BUILD),
    INDEXED_VAR("PatchNumber", KIND_FLOAT, HOME_PROGRAM, VERSION_PATCH),
    INDEXED_VAR("MajorNumber", KIND_FLOAT, HOME_PROGRAM, VERSION_MAJOR),
    INDEXED_VAR("MinorNumber", KIND_FLOAT, HOME_PROGRAM, VERSION_MINOR),
    VIEW_VAR(FillMode, KIND_INT),
    VIEW_VAR(ShadeMode, KIND_INT),
    VIEW_VAR(FogType, KIND_INT),
    VIEW_VAR(FogFormula, KIND_INT),
    INDEXED_VAR("MaxTextureStages", KIND_INT, HOME_LIMIT, LIMIT_TEXTURE_STAGES),
    INDEXED_VAR("MaxVerticies", KIND_INT, HOME_LIMIT, LIMIT_VERTICES),
    INDEXED_VAR("MaxIndicies", KIND_INT, HOME_LIMIT, LIMIT_INDICES),
    VIEW_VAR(BackColor, KIND_COLOR),
    VIEW_VAR(AmbientColor, KIND_COLOR),
    VIEW_VAR(FogColor, KIND_COLOR),
    {"ProgressBarColor", KIND_COLOR, HOME_APP,
     [](const Holders& h) -> void* { return &h.switches->progressBarColor; }, 0, true},
    {"ProgressBarTextColor", KIND_COLOR, HOME_APP,
     [](const Holders& h) -> void* { return &h.switches->progressBarTextColor; }, 0, true},
    {"ProgressBarFrameColor", KIND_COLOR, HOME_APP,
     [](const Holders& h) -> void* { return &h.switches->progressBarFrameColor; }, 0, true},
    APP_VAR("ProgressBarBkColor", KIND_COLOR, progressBarBkColor),
};

// The smallest value a script may lower each limit to.
constexpr uint32_t kLimitFloor[] = {1024, 1024, 1};

const SceneVar* FindVar(const char* name)
{
    for (const SceneVar& v : kVars)
        if (pl_CompareNoCase(v.name, name) == 0) return &v;
    return nullptr;
}

// 0x00BBGGRR and the Direct3D 0xAARRGGBB swap red and blue.
uint32_t SwapRedBlue(uint32_t c)
{
    return (c & 0x0000FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
}

uint32_t LimitOf(vn_ScenePlayer& player, int limit)
{
    switch (limit)
    {
    case LIMIT_VERTICES: return player.MaxVertices();
    case LIMIT_INDICES: return player.MaxIndices();
    default: return static_cast<uint32_t>(std::max(player.MaxTextureStages(), 0));
    }
}

// A number of the version text, -666 when the text lacks the dots it needs.
float VersionNumber(const char* text, int part)
{
    constexpr float kMissing = -666.0f;
    if (!text) return kMissing;
    const char* end = text + std::strlen(text);
    const char* first = std::strchr(text, '.');
    const char* second = first ? std::strchr(first + 1, '.') : nullptr;
    const char* last = std::strrchr(text, '.');
    const char* secondLast = nullptr;
    for (const char* p = text; last && p < last; ++p)
        if (*p == '.') secondLast = p;
    const char *from = nullptr, *to = nullptr;
    switch (part)
    {
    case VERSION_NUMBER: from = text, to = last; break;
    case VERSION_BUILD: from = last ? last + 1 : nullptr, to = end; break;
    case VERSION_PATCH: from = secondLast ? secondLast + 1 : nullptr, to = last; break;
    case VERSION_MAJOR: from = text, to = first; break;
    default: from = second ? first + 1 : nullptr, to = second; break;
    }
    if (!from || !to) return kMissing;
    float value = 0.0f; // a part without digits reads as 0, as a decimal reader gives it
    std::from_chars(from, to, value);
    return value;
}

// The value a set converts to, by the variable's kind. Only the bytes the given kind has are read;
// a colour takes its 4 bytes whatever the kind (the buffer is 8 bytes by the interface).
struct Converted
{
    bool b = false;
    float f = 0.0f;
    int32_t i = 0;
    uint32_t colour = 0;
};
Converted Convert(int kind, const void* value, bool colour)
{
    int32_t i = 0;
    float f = 0.0f;
    if (kind == VN_VALUE_INT || kind == VN_VALUE_FLOAT || colour)
    {
        std::memcpy(&i, value, 4);
        std::memcpy(&f, value, 4);
    }
    Converted c;
    c.colour = static_cast<uint32_t>(i);
    c.b = kind == VN_VALUE_BOOL ? *static_cast<const uint8_t*>(value) != 0 : kind == VN_VALUE_INT && i != 0;
    c.f = kind == VN_VALUE_INT ? static_cast<float>(i) : kind == VN_VALUE_FLOAT ? f : 0.0f;
    c.i = kind == VN_VALUE_INT ? i : kind == VN_VALUE_FLOAT ? qk_TruncToInt32(f) : 0;
    return c;
}

void Store(const SceneVar& var, void* field, const Converted& c)
{
    switch (var.kind)
    {
    case KIND_BOOL: *static_cast<uint8_t*>(field) = c.b; break;
    case KIND_FLOAT: *static_cast<float*>(field) = c.f; break;
    case KIND_INT: *static_cast<int32_t*>(field) = c.i; break;
    case KIND_COLOR:
        // View colours are kept as opaque Direct3D colours, the loading bar's as given.
        *static_cast<uint32_t*>(field) =
            var.home == HOME_VIEW ? 0xFF000000u | SwapRedBlue(c.colour) : c.colour;
        break;
    }
}

void Load(const SceneVar& var, const void* field, void* value)
{
    if (var.kind == KIND_BOOL)
        *static_cast<uint8_t*>(value) = *static_cast<const uint8_t*>(field) != 0;
    else if (var.kind == KIND_COLOR && var.home == HOME_VIEW)
        *static_cast<uint32_t*>(value) = SwapRedBlue(*static_cast<const uint32_t*>(field)) & 0x00FFFFFFu;
    else
        std::memcpy(value, field, 4);
}

bool GetSceneVar(const char* name, int* kind, void* value)
{
    if (kind) *kind = -1;
    if (!name || !name[0] || !kind) return false;
    const SceneVar* var = FindVar(name);
    if (!var || !value) return false;
    Holders h;
    h.view = vn_ApiCurrentView(&h.scene);
    vn_ScenePlayer& player = qk_ScenePlayer();
    switch (var->home)
    {
    case HOME_VIEW:
        if (!h.view) return false;
        Load(*var, var->field(h), value);
        break;
    case HOME_SCENE:
    {
        if (!h.view) return false;
        const float speed = h.scene->WalkSpeed();
        Load(*var, &speed, value);
        break;
    }
    case HOME_APP:
        h.switches = qk_ScriptPlayer().Switches();
        if (!h.switches || (var->needsScene && !h.view)) return false;
        Load(*var, var->field(h), value);
        break;
    case HOME_PAUSE:
    case HOME_PLAYING:
        *static_cast<uint8_t*>(value) =
            var->home == HOME_PAUSE ? player.Paused() : player.PlayState() == VN_PLAY_RUNNING;
        break;
    case HOME_DEVICE:
    {
        const vn_DeviceOptionSet* options = qk_ScriptPlayer().DeviceOptions();
        if (!options) return false;
        *static_cast<uint8_t*>(value) = options->enabled[var->index];
        break;
    }
    case HOME_LIMIT:
    {
        const int32_t limit = static_cast<int32_t>(LimitOf(player, var->index));
        std::memcpy(value, &limit, 4);
        break;
    }
    case HOME_PROGRAM:
    {
        const float number = VersionNumber(qk_ScriptPlayer().VersionText(), var->index);
        std::memcpy(value, &number, 4);
        break;
    }
    }
    *kind = var->kind;
    return true;
}

bool SetSceneVar(const char* name, int kind, const void* value)
{
    if (!name || !name[0] || !value) return false;
    Holders h;
    h.view = vn_ApiCurrentView(&h.scene);
    vn_ScriptPlayer& player = qk_ScriptPlayer();
    const SceneVar* var = FindVar(name);
    // Every name needs the player window and its scene, also those that do not live in the view.
    if (!h.view || !var) return false;
    const Converted c = Convert(kind, value, var->kind == KIND_COLOR);
    switch (var->home)
    {
    case HOME_VIEW: Store(*var, var->field(h), c); return true;
    case HOME_SCENE:
    {
        float speed = h.scene->WalkSpeed();
        Store(*var, &speed, c);
        h.scene->SetWalkSpeed(speed);
        return true;
    }
    case HOME_APP:
        h.switches = player.Switches();
        if (!h.switches) return false;
        Store(*var, var->field(h), c);
        return true;
    case HOME_PAUSE: player.SetPaused(c.b); return true;
    case HOME_DEVICE:
        // False whether stored or refused: the device is made again before the change counts.
        vn_StoreDeviceOption(player.DeviceOptions(), var->index, c.b);
        return false;
    case HOME_LIMIT:
    {
        // Limits can only be lowered, never below their floor; the answer is false either way.
        const int64_t wanted = c.i;
        if (wanted <= LimitOf(qk_ScenePlayer(), var->index) && wanted >= kLimitFloor[var->index])
        {
            if (var->index == LIMIT_VERTICES)
                player.SetMaxVertices(static_cast<uint32_t>(wanted));
            else if (var->index == LIMIT_INDICES)
                player.SetMaxIndices(static_cast<uint32_t>(wanted));
            else
                player.SetMaxTextureStages(static_cast<int>(wanted));
        }
        return false;
    }
    case HOME_PLAYING:
    case HOME_PROGRAM: return false; // read-only
    }
    return false;
}
} // namespace

vn_View* vn_ApiCurrentView(CSceneMgr** scene)
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    CSceneMgr* s = player.Scene();
    if (!s || s->currentView < 0 || s->currentView > 3) return nullptr;
    *scene = s;
    return &s->View(-1);
}

CSceneMgr* vn_ApiScene()
{
    CSceneMgr* scene = nullptr;
    return vn_ApiCurrentView(&scene) ? scene : nullptr;
}

vn_Object* vn_ApiObject(vn_Object* object)
{
    // The last object found live stays live until an object leaves the handle table, so a
    // plug-in's run of calls on one object looks it up once.
    thread_local const vn_Object* checked = nullptr;
    thread_local uint64_t checkedGeneration = 0;
    const uint64_t generation = qk_ObjectHandleGeneration();
    if (object && object == checked && generation == checkedGeneration) return object;
    if (!qk_IsLiveObject(object)) return nullptr;
    checked = object;
    checkedGeneration = generation;
    return object;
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
