// ApiSceneServices.cpp - plug-in entries on the scene and the script engine as a whole: response
// curves and colour ramps, the loading bar, clearing, inserting and loading scenes, how the
// player runs, the event handler code of objects and of the scene, the application's Lisp
// interpreter and plug-ins by name.
#include "script/ApiSceneServices.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/AppContext.h"
#include "foundation/ColorRamp.h"
#include "foundation/Curve.h"
#include "foundation/DeviceServices.h"
#include "foundation/FileNames.h"
#include "foundation/Files.h"
#include "foundation/NetKinds.h"
#include "foundation/Utility.h"
#include "images/ImageMgr.h"
#include "scene/LoadRequest.h"
#include "scene/Materials.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "script/LispEval.h"
#include "win32/Names.h"
#include "script/ScriptPlayer.h"

namespace
{
CLispEvaluator* g_lisp = nullptr;

// The kinds of the Lisp-variable entries (vn_VarUnion's type codes).
enum : int
{
    VAR_INT = 0,
    VAR_REAL = 1,
    VAR_TEXT = 3,
    VAR_NONE = 6,
    VAR_T = 7,
};

// Colour ramps keep their point counts in 8 bits.
constexpr int kMaxRampPoints = 255;

CSceneMgr* PlayerScene()
{
    return qk_ScenePlayer().Scene();
}

// ---- Curves (10-18). Every change frees the cached tables, so the next evaluation rebuilds them.

void Invalidate(vn_Curve* curve)
{
    curve->smoothCache.clear();
    curve->cachedParam = 0.0f;
    curve->cachedExponent = 0.0f;
}

float GetCurveFloatParameter(vn_Curve* curve)
{
    return curve ? curve->param : 0.0f;
}

int GetCurvePointCount(vn_Curve* curve)
{
    return curve ? int(curve->points.size()) : 0;
}

bool GetCurvePoints(vn_Curve* curve, float* points)
{
    if (!curve || !points || curve->points.empty()) return false;
    for (size_t i = 0; i < curve->points.size(); ++i)
    {
        points[2 * i] = curve->points[i].x;
        points[2 * i + 1] = curve->points[i].y;
    }
    return true;
}

int GetCurveType(vn_Curve* curve)
{
    return curve ? curve->type : 0;
}

int GetCurveIntParameter(vn_Curve* curve)
{
    return curve ? curve->intParam : 0;
}

bool SetCurveFloatParameter(vn_Curve* curve, float value)
{
    if (!curve) return false;
    curve->param = value;
    Invalidate(curve);
    return true;
}

bool SetCurvePoints(vn_Curve* curve, int count, const float* points)
{
    if (!curve || !points || count < 2 || count > vn_Curve::kMaxPoints) return false;
    curve->points.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        curve->points[size_t(i)] = vn_CurvePoint{points[2 * i], points[2 * i + 1]};
    curve->count = count;
    Invalidate(curve);
    return true;
}

bool SetCurveType(vn_Curve* curve, int type)
{
    if (!curve) return false;
    curve->type = type;
    Invalidate(curve);
    return true;
}

bool SetCurveIntParameter(vn_Curve* curve, int value)
{
    if (!curve) return false;
    curve->intParam = value;
    Invalidate(curve);
    return true;
}

// ---- Colour ramps (19-27)

bool IsChannel(int channel)
{
    return channel >= 0 && channel < vn_ColorRamp::kChannels;
}

void InvalidateAll(vn_ColorRamp* ramp)
{
    for (int c = 0; c < vn_ColorRamp::kChannels; ++c)
        ramp->InvalidateChannel(c);
}

bool GetColorRampReversed(vn_ColorRamp* ramp)
{
    return ramp && ramp->reversed;
}

int GetColorRampPointCount(vn_ColorRamp* ramp, int channel)
{
    return ramp && IsChannel(channel) ? int(ramp->points[channel].size()) : 0;
}

bool GetColorRampPoints(vn_ColorRamp* ramp, int channel, int* points)
{
    if (!ramp || !points || !IsChannel(channel) || ramp->points[channel].empty()) return false;
    const std::vector<vn_RampPoint>& list = ramp->points[channel];
    for (size_t i = 0; i < list.size(); ++i)
    {
        points[2 * i] = list[i].x;
        points[2 * i + 1] = list[i].value;
    }
    return true;
}

bool GetColorRampChannelSmooth(vn_ColorRamp* ramp, int channel)
{
    return ramp && IsChannel(channel) && ramp->smooth[channel];
}

int GetColorRampMode(vn_ColorRamp* ramp)
{
    return ramp ? ramp->mode : 0;
}

bool SetColorRampReversed(vn_ColorRamp* ramp, bool reversed)
{
    if (!ramp) return false;
    ramp->reversed = reversed;
    InvalidateAll(ramp);
    return true;
}

uint8_t RampByte(int value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

bool SetColorRampPoints(vn_ColorRamp* ramp, int channel, int count, const int* points)
{
    // The count is kept in 8 bits: 256 points would read back as none.
    if (!ramp || !points || !IsChannel(channel) || count < 2 || count > kMaxRampPoints) return false;
    std::vector<vn_RampPoint>& list = ramp->points[channel];
    list.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        list[size_t(i)] = vn_RampPoint{RampByte(points[2 * i]), RampByte(points[2 * i + 1])};
    ramp->count[channel] = uint8_t(count);
    InvalidateAll(ramp);
    return true;
}

bool SetColorRampChannelSmooth(vn_ColorRamp* ramp, int channel, bool smooth)
{
    if (!ramp || !IsChannel(channel)) return false;
    ramp->smooth[channel] = smooth;
    InvalidateAll(ramp);
    return true;
}

bool SetColorRampMode(vn_ColorRamp* ramp, int mode)
{
    if (!ramp) return false;
    ramp->mode = mode;
    InvalidateAll(ramp);
    return true;
}

// ---- The loading bar (68-70)

constexpr int kScriptProgressPhase = 5;

bool ProgressBarStart(const char* caption)
{
    qk_ScenePlayer().SetProgressText(caption ? caption : "", kScriptProgressPhase);
    return true;
}

bool ProgressBarPercent(int total, int done)
{
    return qk_ScenePlayer().UpdateProgressBar(total, done);
}

bool ProgressBarEnd()
{
    qk_ScenePlayer().SetProgressText(nullptr, kScriptProgressPhase);
    return true;
}

// ---- Scenes and the player (71, 101, 105, 279, 492, 493)

bool ClearScene()
{
    CSceneMgr* scene = PlayerScene();
    if (!scene) return true;
    scene->CloseScene();
    vn_NetworkSession* session = qk_ScriptPlayer().NetworkSession();
    if (qk_HostsSession(session)) session->SendNetMessage(VN_NET_SCENE_CLEARED, nullptr, 0, nullptr, false);
    return true;
}

const char* GetCurrentSceneName()
{
    CSceneMgr* scene = PlayerScene();
    return scene ? scene->SceneFileName().c_str() : "";
}

// The file part of a path (after its last '/' or '\'), up to its first '.'.
std::string BaseNameOf(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    const char* dot = std::strchr(name, '.');
    return dot ? std::string(name, size_t(dot - name)) : std::string(name);
}

bool InsertScene(const char* path, float x, float y, float z, const char* group, const char* prefix)
{
    vn_ScriptPlayer& player = qk_ScriptPlayer();
    CSceneMgr* scene = PlayerScene();
    if (!scene || player.PlugInBusy() || scene->InsertUnderWay() || !path || !path[0] ||
        !qk_HasExtension(path, "tvs"))
        return false;
    // The group: the given name, else the file's base name made unique.
    char name[256] = {};
    if (group && group[0])
    {
        snprintf(name, sizeof name, "%s", group);
        if (scene->FindObjectByName(name)) return false;
    }
    else
    {
        snprintf(name, sizeof name, "%s", BaseNameOf(path).c_str());
        while (scene->FindObjectByName(name))
            if (!qk_IncrementNameNumber(name, sizeof name)) return false;
    }
    vn_Object* holder = scene->CreateObject(VN_OBJ_MESH, true);
    if (!holder) return false;
    holder->SetName(name);
    const uint64_t holderHandle = qk_HandleOf(holder);

    // Inserted into the group, names compared byte for byte; false for a name the scene has.
    bool loaded = false;
    {
        char cleaned[256] = {};
        snprintf(cleaned, sizeof cleaned, "%s", prefix && prefix[0] ? prefix : BaseNameOf(path).c_str());
        qk_SanitizeName(cleaned, true);
        vn_LoadRequest request;
        request.file = path;
        request.merge = request.insert = request.exactNames = true;
        request.prefix = cleaned;
        request.parent = holder;
        loaded = scene->LoadScene(request, true);
    }
    // The load pumped messages: the group may be gone.
    holder = qk_ObjectFromHandle(holderHandle);
    if (loaded && holder)
    {
        for (vn_Material* material : scene->materials)
            if (material) material->insertedMark = 0;
        D3DXMATRIX move;
        D3DXMatrixTranslation(&move, x, y, z);
        holder->BakeTransform(&move, true);
        player.ReleaseProgressBackdrop();
        return true;
    }
    if (holder) scene->DeleteObject(&holder, false);
    // Every material the insert made goes; the list is scanned again after each deletion.
    for (bool again = true; again;)
    {
        again = false;
        for (vn_Material*& material : scene->materials)
            if (material && material->insertedMark)
            {
                vn_Material* doomed = material;
                scene->DeleteMaterial(&doomed, nullptr, true);
                again = true;
                break;
            }
    }
    player.ReleaseProgressBackdrop();
    return false;
}

int GetHowSceneRunning()
{
    return qk_ScriptPlayer().HowSceneRunning();
}

bool ExitScene()
{
    qk_ScriptPlayer().ExitScene();
    return true;
}

bool LoadScene(const char* name)
{
    if (!name || !name[0]) return false;
    // An insert under way in the player's scene refuses a scene change until it ends.
    if (const CSceneMgr* scene = PlayerScene(); scene && scene->InsertUnderWay()) return false;
    return qk_ScriptPlayer().LoadScene(name);
}

// ---- Event handler code (271-274)

// The object's handler slot for an object event name, or null.
vn_FileBuffer** ObjectEventSlot(vn_Object* object, const char* event)
{
    if (!event || !event[0]) return nullptr;
    switch (qk_ScenePlayer().SceneEventIndex(event))
    {
    case 16: return &object->onAniStop;
    case 36: return &object->onPick;
    case 37: return &object->onAni;
    case 38: return &object->onColis;
    case 39: return &object->onNewGround;
    default: return nullptr;
    }
}

vn_FileBuffer** SceneEventSlot(const char* event)
{
    if (!event || !event[0]) return nullptr;
    vn_ScenePlayer& player = qk_ScenePlayer();
    const int index = player.SceneEventIndex(event);
    return player.SceneEventCode(index);
}

const char* TextOf(const vn_FileBuffer* code)
{
    return code && code->data && code->size > 0 ? reinterpret_cast<const char*>(code->data) : nullptr;
}

// The code a slot held goes once no evaluation can be reading it (it may be the code running).
void RetireCode(vn_FileBuffer** slot)
{
    vn_FileBuffer* old = *slot;
    *slot = nullptr;
    CLispEvaluator::ReleaseWhenIdle(old);
}

bool SetCode(vn_FileBuffer** slot, const char* code)
{
    if (!code)
    {
        RetireCode(slot);
        return true;
    }
    const size_t length = std::strlen(code);
    if (length >= UINT32_MAX) return false;
    vn_FileBuffer* buffer = vn_NewFileBuffer(uint32_t(length + 1));
    if (!buffer) return false;
    std::memcpy(buffer->data, code, length + 1);
    RetireCode(slot);
    *slot = buffer;
    return true;
}

const char* GetObjectEventCode(vn_Object* object, const char* event)
{
    if (!object) return nullptr;
    vn_FileBuffer** slot = ObjectEventSlot(object, event);
    return slot ? TextOf(*slot) : nullptr;
}

const char* GetSceneEventCode(const char* event)
{
    vn_FileBuffer** slot = SceneEventSlot(event);
    return slot ? TextOf(*slot) : nullptr;
}

bool SetObjectEventCode(vn_Object* object, const char* event, const char* code)
{
    if (!object) return false;
    vn_FileBuffer** slot = ObjectEventSlot(object, event);
    return slot && SetCode(slot, code);
}

bool SetSceneEventCode(const char* event, const char* code)
{
    vn_FileBuffer** slot = SceneEventSlot(event);
    return slot && SetCode(slot, code);
}

// ---- The Lisp interpreter (275-277, 280)

bool ExecuteLispCode(const char* code)
{
    if (!g_lisp || !code || !code[0]) return false;
    g_lisp->SetShowErrorBox(true);
    g_lisp->EvaluateString(std::string_view(code, std::strlen(code)), "vn_ExecuteLispCode");
    g_lisp->SetShowErrorBox(false);
    return true;
}

// The text last handed out by vn_GetLispVariable: a copy, since the interpreter may collect the
// cell during the next evaluation.
std::string g_variableText;

bool GetLispVariable(const char* name, int* type, vn_VarUnion* value)
{
    if (!g_lisp || !name || !type || !value) return false;
    vn_LispBinding* binding = g_lisp->FindBinding(name);
    const vn_LispCell* cell = binding ? binding->value : nullptr;
    switch (cell ? cell->type : LISP_NIL)
    {
    case LISP_T: *type = VAR_T; break;
    case LISP_INT:
        *type = VAR_INT;
        value->i = cell->value.integer;
        break;
    case LISP_REAL:
        *type = VAR_REAL;
        value->f = cell->value.real;
        break;
    case LISP_STRING:
        *type = VAR_TEXT;
        g_variableText = cell->value.text ? cell->value.text : "";
        value->text = g_variableText.c_str();
        break;
    default: *type = VAR_NONE; break;
    }
    return true;
}

bool SetLispVariable(const char* name, int type, const vn_VarUnion* value)
{
    if (!g_lisp || !name || !name[0]) return false;
    switch (type)
    {
    case VAR_INT:
        if (!value) return false;
        g_lisp->SetIntVariable(name, value->i);
        return true;
    case VAR_REAL:
        if (!value) return false;
        g_lisp->SetRealVariable(name, value->f);
        return true;
    case VAR_TEXT:
        if (!value || !value->text) return false;
        g_lisp->SetStringVariable(name, value->text);
        return true;
    case VAR_NONE: g_lisp->SetCellVariable(name, g_lisp->Nil()); return true;
    case VAR_T: g_lisp->SetCellVariable(name, g_lisp->T()); return true;
    default: return false;
    }
}

// The cursor over the global bindings (newest first); bindings live as long as the interpreter.
vn_LispBinding* g_nameCursor = nullptr;

const char* GetNextLispVariableName(bool first)
{
    if (!g_lisp) return nullptr;
    if (first) g_nameCursor = g_lisp->Bindings();
    while (g_nameCursor)
    {
        vn_LispBinding* binding = g_nameCursor;
        g_nameCursor = binding->next;
        if (binding->symbol && binding->symbol->value.text) return binding->symbol->value.text;
    }
    return nullptr;
}

// ---- Plug-ins (464, 465)

bool UnloadPlugin(const char* name)
{
    return name && qk_ScriptPlayer().UnloadPlugIn(name);
}

bool LoadPlugin(const char* name)
{
    return name && name[0] && qk_ScriptPlayer().LoadPlugIn(name);
}
} // namespace

void qk_SetApplicationLisp(CLispEvaluator* lisp)
{
    g_lisp = lisp;
    g_nameCursor = nullptr;
}

CLispEvaluator* qk_ApplicationLisp()
{
    return g_lisp;
}

void vn_FillSceneServiceEntries(vn_ApiEntry* table)
{
    auto put = [table](int slot, auto function) { table[slot] = vn_ApiEntryOf(function); };
    put(VN_SLOT_GetCurveFloatParameter, &GetCurveFloatParameter);
    put(VN_SLOT_GetCurvePointCount, &GetCurvePointCount);
    put(VN_SLOT_GetCurvePoints, &GetCurvePoints);
    put(VN_SLOT_GetCurveType, &GetCurveType);
    put(VN_SLOT_GetCurveIntParameter, &GetCurveIntParameter);
    put(VN_SLOT_SetCurveFloatParameter, &SetCurveFloatParameter);
    put(VN_SLOT_SetCurvePoints, &SetCurvePoints);
    put(VN_SLOT_SetCurveType, &SetCurveType);
    put(VN_SLOT_SetCurveIntParameter, &SetCurveIntParameter);
    put(VN_SLOT_GetColorRampReversed, &GetColorRampReversed);
    put(VN_SLOT_GetColorRampPointCount, &GetColorRampPointCount);
    put(VN_SLOT_GetColorRampPoints, &GetColorRampPoints);
    put(VN_SLOT_GetColorRampChannelSmooth, &GetColorRampChannelSmooth);
    put(VN_SLOT_GetColorRampMode, &GetColorRampMode);
    put(VN_SLOT_SetColorRampReversed, &SetColorRampReversed);
    put(VN_SLOT_SetColorRampPoints, &SetColorRampPoints);
    put(VN_SLOT_SetColorRampChannelSmooth, &SetColorRampChannelSmooth);
    put(VN_SLOT_SetColorRampMode, &SetColorRampMode);
    put(VN_SLOT_ProgressBarStart, &ProgressBarStart);
    put(VN_SLOT_ProgressBarPercent, &ProgressBarPercent);
    put(VN_SLOT_ProgressBarEnd, &ProgressBarEnd);
    put(VN_SLOT_ClearScene, &ClearScene);
    put(VN_SLOT_GetCurrentSceneName, &GetCurrentSceneName);
    put(VN_SLOT_InsertScene, &InsertScene);
    put(VN_SLOT_GetHowSceneRunning, &GetHowSceneRunning);
    put(VN_SLOT_ExitScene, &ExitScene);
    put(VN_SLOT_LoadScene, &LoadScene);
    put(VN_SLOT_GetObjectEventCode, &GetObjectEventCode);
    put(VN_SLOT_GetSceneEventCode, &GetSceneEventCode);
    put(VN_SLOT_SetObjectEventCode, &SetObjectEventCode);
    put(VN_SLOT_SetSceneEventCode, &SetSceneEventCode);
    put(VN_SLOT_ExecuteLispCode, &ExecuteLispCode);
    put(VN_SLOT_GetLispVariable, &GetLispVariable);
    put(VN_SLOT_SetLispVariable, &SetLispVariable);
    put(VN_SLOT_GetNextLispVariableName, &GetNextLispVariableName);
    put(VN_SLOT_UnloadPlugin, &UnloadPlugin);
    put(VN_SLOT_LoadPlugin, &LoadPlugin);
}
