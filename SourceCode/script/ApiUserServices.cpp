// ApiUserServices.cpp - plug-in entries that reach files and the user: search paths and files of
// the scene package, display modes and the raw device interfaces, the media prompt, the modal
// prompts for an object or a point, the command line and the host program of the embedded mode.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/AppContext.h"
#include "foundation/DeviceChoices.h"
#include "foundation/Files.h"
#include "foundation/Package.h"
#include "foundation/PlayerSeam.h"
#include "foundation/Utility.h"
#include "scene/Handles.h"
#include "script/ApiSceneServices.h"
#include "win32/MessageBox.h"
#include "win32/Names.h"
#include "scene/ScenePlayer.h"
#include "script/ScriptPlayer.h"

namespace
{
// The search list of a kind 0..5 (images, sounds, scenes, meshes, plug-ins, shaders), or null.
std::vector<std::string>* GetSearchPathList(int kind)
{
    static constexpr int kLists[] = {VN_KIND_IMAGES, VN_KIND_SOUNDS,  VN_KIND_SCENES,
                                     VN_KIND_MESHES, VN_KIND_PLUGINS, VN_KIND_SHADERS};
    if (kind < 0 || kind > 5) return nullptr;
    return &qk_App().settings.searchLists[kLists[kind]];
}

// One cursor shared by the three search-path entries: a find or an addition between two reads
// moves it, and the reading starts again with first set.
struct SearchCursor
{
    int kind = -1;
    size_t index = 0;
} g_cursor;

const char* GetSearchPath(int kind, bool first)
{
    std::vector<std::string>* list = GetSearchPathList(kind);
    if (!list) return nullptr;
    if (first || g_cursor.kind != kind) g_cursor = SearchCursor{kind, 0};
    if (g_cursor.index >= list->size()) return nullptr;
    return (*list)[g_cursor.index++].c_str();
}

bool IsFolder(const char* path)
{
    struct stat info
    {
    };
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool EndsWithSeparator(const std::string& text)
{
    return !text.empty() && (text.back() == '/' || text.back() == '\\');
}

bool AddToSearchPath(int kind, const char* folder)
{
    std::vector<std::string>* list = GetSearchPathList(kind);
    if (!list || !folder || !folder[0] || !IsFolder(folder)) return false;
    std::string entry = folder;
    if (!EndsWithSeparator(entry)) entry += '/';
    // Entries keep their separator: a folder named with or without one is the same entry.
    for (const std::string& listed : *list)
        if (pl_CompareNoCase(listed.c_str(), folder) == 0 ||
            pl_CompareNoCase(listed.c_str(), entry.c_str()) == 0)
            return false;
    list->push_back(std::move(entry));
    g_cursor = SearchCursor{kind, list->size()};
    return true;
}

bool DeleteFromSearchPath(int kind, const char* folder)
{
    std::vector<std::string>* list = GetSearchPathList(kind);
    if (!list || !folder) return false;
    for (auto it = list->begin(); it != list->end(); ++it)
        if (pl_CompareNoCase(it->c_str(), folder) == 0)
        {
            list->erase(it);
            g_cursor = SearchCursor{};
            return true;
        }
    return false;
}

// A name a plug-in or script asks for: no absolute path and no ".." that climbs out of the
// folder it is tried in.
bool IsContainedName(const char* name)
{
    if (name[0] == '/' || name[0] == '\\') return false;
    int depth = 0;
    for (const char* p = name; *p;)
    {
        const char* end = p;
        while (*end && *end != '/' && *end != '\\')
            ++end;
        const size_t length = size_t(end - p);
        if (length == 2 && p[0] == '.' && p[1] == '.')
        {
            if (--depth < 0) return false;
        }
        else if (length > 0 && !(length == 1 && p[0] == '.'))
            ++depth;
        p = *end ? end + 1 : end;
    }
    return true;
}

constexpr size_t kPathCapacity = 260;

bool FindFile(const char* name, char* path, int kind)
{
    if (!name || !name[0] || !IsContainedName(name)) return false;
    for (int k = kind < 0 ? 0 : kind; k <= (kind < 0 ? 5 : kind); ++k)
    {
        std::vector<std::string>* list = GetSearchPathList(k);
        if (!list) return false;
        for (size_t i = 0; i < list->size(); ++i)
        {
            const std::string candidate = (*list)[i] + name;
            struct stat info
            {
            };
            if (stat(candidate.c_str(), &info) != 0) continue;
            g_cursor = SearchCursor{k, i + 1};
            if (path) snprintf(path, kPathCapacity, "%s", candidate.c_str());
            return true;
        }
    }
    return false;
}

bool ReadFileFromPackage(const char* name, void** data, int* size)
{
    if (!name || !data || !size) return false;
    CPackage* package = qk_App().player.scenePackage;
    if (!package) return false;
    vn_FileBufferPtr file(package->ReadEntry(name));
    if (!file || file->size > uint32_t(INT32_MAX)) return false;
    // A block of its own, which vn_FreeFileData gives back with free().
    void* block = std::malloc(file->size ? file->size : 1);
    if (!block) return false;
    if (file->size) std::memcpy(block, file->data, file->size);
    *data = block;
    *size = int(file->size);
    return true;
}

// ---- Media prompt (102)

bool PromptForCD(const char* displayName, const char* volumeLabel)
{
    if (!displayName || !displayName[0] || !volumeLabel) return false;
    while (volumeLabel[0] && !qk_FindCdDrive(volumeLabel))
    {
        char text[512];
        snprintf(text, sizeof text, "Please put the %s CD in drive.", displayName);
        // Retry and Cancel with the stop icon; a box nobody can answer answers Cancel.
        if (qk_MessageBox(nullptr, nullptr, text, MB_RETRYCANCEL | MB_ICONSTOP) != IDRETRY) return false;
    }
    return true;
}

// ---- The file dialog (172): vn_OpenFileSelectDialog, below the table.

// ---- Display and devices (140, 259-262, 278)

void* GetDirectXInterface(int index)
{
    if (index == 4) return qk_ScenePlayer().Device();
    return qk_ScriptPlayer().DeviceInterface(index);
}

int BitsOf(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_R8G8B8:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 32;
    default: return 16;
    }
}

struct ModeCursor
{
    int format = 0;
    UINT mode = 0;
    bool reported = false;
    UINT width = 0, height = 0;
    D3DFORMAT lastFormat = D3DFMT_UNKNOWN;
} g_modes;

bool GetDisplayModes(int* width, int* height, int* bits, bool first)
{
    static constexpr D3DFORMAT kFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5};
    IDirect3D9* d3d = qk_App().deviceFacts.direct3d;
    if (first) g_modes = ModeCursor{};
    if (!d3d) return false;
    for (; g_modes.format < 3; ++g_modes.format, g_modes.mode = 0)
    {
        const D3DFORMAT format = kFormats[g_modes.format];
        const UINT count = d3d->GetAdapterModeCount(0, format);
        for (; g_modes.mode < count; ++g_modes.mode)
        {
            D3DDISPLAYMODE mode{};
            if (FAILED(d3d->EnumAdapterModes(0, format, g_modes.mode, &mode))) break;
            if (g_modes.reported && mode.Width == g_modes.width && mode.Height == g_modes.height &&
                mode.Format == g_modes.lastFormat)
                continue;
            g_modes.reported = true;
            g_modes.width = mode.Width;
            g_modes.height = mode.Height;
            g_modes.lastFormat = mode.Format;
            ++g_modes.mode;
            if (width) *width = int(mode.Width);
            if (height) *height = int(mode.Height);
            if (bits) *bits = BitsOf(mode.Format);
            return true;
        }
    }
    return false;
}

int GetMaxNumberAASamples(bool fullScreen)
{
    IDirect3D9* d3d = qk_App().deviceFacts.direct3d;
    if (!d3d) return 1;
    const D3DFORMAT format = qk_FindDisplayModeFormat(0, !fullScreen, 640, 480, 16);
    int count = 0;
    for (int type = 0; type <= 16; ++type)
    {
        if (type == 1) continue;
        if (SUCCEEDED(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, format, !fullScreen,
                                                      D3DMULTISAMPLE_TYPE(type), nullptr)))
            ++count;
    }
    return count > 0 ? count : 1;
}

bool IsInFullScreenMode()
{
    return !qk_App().settings.windowed;
}

bool SetDisplayMode(bool fullScreen, int width, int height, int bits, int antiAliasing, int extra1,
                    int extra2)
{
    return qk_ScriptPlayer().SetDisplayMode(fullScreen, width, height, bits, antiAliasing, extra1, extra2);
}

bool GetCurrentDisplayMode(int* width, int* height, int* bits)
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    const int colourBits = qk_ScriptPlayer().ColorBits();
    if (!player.Scene() || colourBits == 0) return false;
    if (width) *width = player.BackBufferWidth();
    if (height) *height = player.BackBufferHeight();
    if (bits) *bits = colourBits;
    return true;
}

// ---- Prompts, the command line and the host program (106, 158, 166, 168, 169)

const char* GetCommandLineParms()
{
    return qk_ScriptPlayer().CommandLine();
}

// Runs one prompt: waits, pumping messages (frames run meanwhile), until the player window's
// left button answers it, the user presses Escape, quit is asked for or the scene stops. False
// when cancelled or refused.
bool RunPrompt(int mode)
{
    vn_PromptState& prompt = qk_App().player.prompt;
    if (prompt.active) return false;
    vn_ScenePlayer& player = qk_ScenePlayer();
    if (!qk_ScriptPlayer().EnterPumpingWait()) return false;
    prompt.mode = mode;
    prompt.active = true;
    if (mode == vn_PromptState::OBJECT) prompt.answerObject = 0;
    qk_App().player.userAbort = 0;
    while (prompt.mode != vn_PromptState::NONE && !qk_App().player.userAbort &&
           player.PlayState() == VN_PLAY_RUNNING)
        qk_PlayerSeam().PumpMessages();
    const bool answered = prompt.mode == vn_PromptState::NONE && !qk_App().player.userAbort;
    prompt.mode = vn_PromptState::NONE;
    prompt.active = false;
    qk_ScriptPlayer().LeavePumpingWait();
    return answered;
}

vn_Object* PromptUserForObject(const char*)
{
    if (!RunPrompt(vn_PromptState::OBJECT)) return nullptr;
    return qk_ObjectFromHandle(qk_App().player.prompt.answerObject);
}

bool PromptUserFor2DPoint(const char*, int* x, int* y)
{
    if (qk_App().player.prompt.active) return false;
    const bool answered = RunPrompt(vn_PromptState::WINDOW_POINT);
    qk_ScriptPlayer().ButtonDownPosition(x, y);
    return answered;
}

bool PromptUserFor3DPoint(const char*, vn_Vector3* point)
{
    if (qk_App().player.prompt.active) return false;
    const bool answered = RunPrompt(vn_PromptState::SCENE_POINT);
    if (point)
    {
        const float* p = qk_App().player.prompt.answerPoint;
        point->x = p[0];
        point->y = p[1];
        point->z = p[2];
    }
    return answered;
}

// Nothing on Linux embeds the player: no host program receives the call.
bool CallJavaScript(const char*, const char*, const char*, const char*)
{
    return false;
}
} // namespace

void vn_FillUserServiceEntries(vn_ApiEntry* table)
{
    auto put = [table](int slot, auto function) { table[slot] = vn_ApiEntryOf(function); };
    put(VN_SLOT_PromptForCD, &PromptForCD);
    put(VN_SLOT_OpenFileSelectDialog, &vn_OpenFileSelectDialog);
    put(VN_SLOT_GetSearchPath, &GetSearchPath);
    put(VN_SLOT_AddToSearchPath, &AddToSearchPath);
    put(VN_SLOT_DeleteFromSearchPath, &DeleteFromSearchPath);
    put(VN_SLOT_FindFile, &FindFile);
    put(VN_SLOT_ReadFileFromPackage, &ReadFileFromPackage);
    put(VN_SLOT_GetDirectXInterface, &GetDirectXInterface);
    put(VN_SLOT_GetDisplayModes, &GetDisplayModes);
    put(VN_SLOT_GetMaxNumberAASamples, &GetMaxNumberAASamples);
    put(VN_SLOT_IsInFullScreenMode, &IsInFullScreenMode);
    put(VN_SLOT_SetDisplayMode, &SetDisplayMode);
    put(VN_SLOT_GetCurrentDisplayMode, &GetCurrentDisplayMode);
    put(VN_SLOT_GetCommandLineParms, &GetCommandLineParms);
    put(VN_SLOT_PromptUserForObject, &PromptUserForObject);
    put(VN_SLOT_PromptUserFor2DPoint, &PromptUserFor2DPoint);
    put(VN_SLOT_PromptUserFor3DPoint, &PromptUserFor3DPoint);
    put(VN_SLOT_CallJavaScript, &CallJavaScript);
}

const char* vn_OpenFileSelectDialog(const char* title, const char* initialName, const char* extension,
                                    int flags)
{
    // The answer stays readable until the next call.
    static std::string chosen;
    chosen.clear();
    std::string initial = initialName ? initialName : "";
    if (initial.size() > 259) initial.resize(259);
    // The player's file chooser, shown in its window (none in full screen); a cancel gives null.
    if (!qk_ScriptPlayer().ChooseFile(title, initial.c_str(), extension, (flags & 1) != 0, &chosen) ||
        chosen.empty())
        return nullptr;
    if (flags & 2)
    {
        const size_t slash = chosen.rfind('/');
        if (slash != std::string::npos) chosen.erase(0, slash + 1);
    }
    return chosen.c_str();
}
