// PlugIns.cpp - loading, calling and unloading plug-ins.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/PlugIns.h"
#include "app/ScriptHost.h"
#include "foundation/AppContext.h"
#include "foundation/Files.h"
#include "foundation/Package.h"
#include "foundation/Utility.h"
#include "win32/Names.h"

// Copies shared objects to disk, loads them and passes the player's events to the callbacks they
// export. LoadPlugIn fills list_, and each event method opens a CallScope that snapshots that list
// and counts itself in calling_. While calling_ is above zero, Unload only parks a plug-in in
// dead_. The end of the outermost scope then hands it to Finish, so no module is closed while its
// code may still be on the stack. The names below are looked up by position, so a name out of step
// with vn_PlugInCallback would have its function called through the wrong type.
const char* const kPlugInCallbackNames[VN_CB_COUNT] = {
    "vnCB_UserDLLLoad",
    "vnCB_UserDLLUnLoad",
    "vnCB_SceneBegin",
    "vnCB_SceneEnd",
    "vnCB_ScenePreFlip",
    "vnCB_EditorPreFlip",
    "vnCB_SceneLoop",
    "vnCB_ScenePreDraw",
    "vnCB_SceneTimer",
    "vnCB_MenuCommand",
    "vnCB_InputEvent",
    "vnCB_SceneObjectNewGround",
    "vnCB_SceneObjectPick",
    "vnCB_SceneObjectColis",
    "vnCB_SceneObjectAni",
    "vnCB_SceneObjectAniStop",
    "vnCB_ImportFilter",
    "vnCB_ExportFilter",
    "vnCB_ProgressBar",
    "vnCB_CallFunction",
    "vnCB_ActivateApp",
    "vnCB_AddPackageFiles",
    "vnCB_ChangeRenderDevice",
    "vnCB_NetworkPlayerConnect",
    "vnCB_NetworkPlayerDisconnect",
    "vnCB_NetworkChatMessage",
    "vnCB_NetworkDataMessage",
    "vnCB_NetworkSessionLost",
    "vnCB_NetworkHostMigrated",
};

namespace
{
// Copy names tried before giving up (another running player may hold the first ones).
constexpr int kMaxCopies = 255;

// Only the text after the last dot counts, without regard to case: "tools.v2.LSP" matches "lsp",
// while a bare "lsp" has no dot and does not.
bool HasExtension(const char* name, const char* extension)
{
    const char* dot = std::strrchr(name, '.');
    return dot && pl_CompareNoCase(dot + 1, extension) == 0;
}

// The plug-in's bytes: from the scene package when one is open (it looks along the search paths
// itself when packages are not in use), else along the search paths.
vn_FileBuffer* ReadPlugInFile(const char* name)
{
    // The caller owns the buffer and releases it with qk_FreeFileBuffer; it treats null as not
    // found. With a package open, its answer is final: the search below is not tried after it.
    if (CPackage* package = qk_App().player.scenePackage) return package->ReadEntry(name);
    std::string found;
    if (!qk_FindFile(name, &found)) return nullptr;
    return qk_ReadWholeFile(found.c_str());
}

// Writes the bytes to a file that did not exist before; false (and nothing left) otherwise.
bool WriteExclusive(const std::string& path, const vn_FileBuffer* data)
{
    // O_EXCL makes a taken name fail instead of being overwritten, which is how LoadPlugIn finds a
    // free number. O_CLOEXEC keeps the descriptor from programs started meanwhile.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < data->size)
    {
        // write may take fewer bytes than asked, so the loop goes on from done until the whole
        // buffer is out; an error or zero ends it early.
        ssize_t n = write(fd, data->data + done, data->size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // close can report a write error that came late, so it counts too. A short copy is removed so
    // that it is never handed to dlopen.
    bool ok = close(fd) == 0 && done == data->size;
    if (!ok) unlink(path.c_str());
    return ok;
}
} // namespace

CPlugIns::CPlugIns() = default;

CPlugIns::CallScope::CallScope(CPlugIns& owner) : owner_(owner)
{
    // The snapshot holds bare pointers. They stay valid because, from this increment on, an
    // unloaded plug-in moves to dead_ instead of being destroyed, and growth of list_ moves only
    // the owning pointers.
    ++owner_.calling_;
    snapshot.reserve(owner_.list_.size());
    for (const std::unique_ptr<vn_PlugIn>& plugIn : owner_.list_)
        snapshot.push_back(plugIn.get());
}

CPlugIns::CallScope::~CallScope()
{
    // Scopes nest when a callback sets off another event: the inner end takes calling_ from 2 to 1
    // and leaves dead_ alone, the outer end reaches 0 and empties it. Finish opens a scope of its
    // own, and reaping_ keeps the end of that one from starting a second loop inside this one.
    if (--owner_.calling_ > 0 || owner_.reaping_) return;
    owner_.reaping_ = true;
    while (!owner_.dead_.empty())
    {
        // Taken out of dead_ before Finish runs, since the unload callback may unload further
        // plug-ins and so push onto dead_. The loop tests for empty each time and picks those up
        // as well.
        std::unique_ptr<vn_PlugIn> plugIn = std::move(owner_.dead_.back());
        owner_.dead_.pop_back();
        owner_.Finish(std::move(plugIn));
    }
    owner_.reaping_ = false;
}

CPlugIns::~CPlugIns()
{
    // The plug-ins go first: each Finish deletes its copy, and rmdir removes only an empty folder.
    UnloadAllPlugIns();
    if (!privateFolder_.empty()) rmdir(privateFolder_.c_str());
}

bool CPlugIns::EnsurePrivateFolder()
{
    if (!privateFolder_.empty()) return true;
    // The runtime directory is used only when it is an absolute path to an existing directory,
    // otherwise /tmp. For example, /run/user/1000 gives a folder such as
    // /run/user/1000/vantrel-plugins-a1B2c3/.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info;
    std::string base = runtime && runtime[0] == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)
                           ? std::string(runtime)
                           : std::string("/tmp");
    std::string pattern = base + "/vantrel-plugins-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards. On failure
    // privateFolder_ stays empty and the next load tries again.
    if (!mkdtemp(pattern.data())) // made exclusively, mode 0700
    {
        vn_LogMessage("Plug-ins: no private folder under %s", base.c_str());
        return false;
    }
    privateFolder_ = pattern + "/";
    return true;
}

bool CPlugIns::LoadPlugIn(const char* name)
{
    if (!name || !name[0]) return false;
    // Native code and Lisp files alike run only when the user agreed to the scene's code.
    const bool allowed = allowCode && allowCode(name);
    if (HasExtension(name, "lsp"))
    {
        // A refused Lisp file still returns true, unlike a refused native plug-in, which returns
        // false below.
        if (!allowed)
        {
            vn_LogMessage("Plug-ins: \"%s\" not evaluated: the scene's code was not allowed", name);
            return true;
        }
        vn_FileBuffer* text = ReadPlugInFile(name);
        if (text) qk_ScriptHost().EvaluateText(reinterpret_cast<const char*>(text->data), text->size);
        qk_FreeFileBuffer(&text);
        return true;
    }
    // A plug-in already loaded under this name is replaced. This comes before the refusal check,
    // so a refused reload leaves the name unloaded.
    UnloadPlugIn(name);
    if (!allowed)
    {
        vn_LogMessage("Plug-ins: \"%s\" not loaded: its native code was not allowed", name);
        return false;
    }
    // The API table is needed for the hook further down, so without it nothing is read or written.
    if (!qk_ScriptHost().ApiTable() || !EnsurePrivateFolder()) return false;
    vn_FileBuffer* data = ReadPlugInFile(name);
    if (!data) return false;
    std::string path;
    bool written = false;
    // Copies of loaded plug-ins keep their numbers: with UP1 and UP2 in the folder, the next load
    // fails twice and writes UP3. A separate file per load also matters to dlopen, which returns
    // the existing module for a file it already has open.
    for (int i = 1; i <= kMaxCopies && !written; ++i)
    {
        path = privateFolder_ + "--$$qk$$-UP" + std::to_string(i) + ".so";
        written = WriteExclusive(path, data);
    }
    qk_FreeFileBuffer(&data);
    if (!written) return false;
    // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a later callback.
    // RTLD_LOCAL keeps the exports of one plug-in, named alike in all of them, from being used to
    // resolve symbols of another.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
    {
        vn_LogMessage("Plug-ins: \"%s\" cannot be loaded: %s", name, dlerror());
        unlink(path.c_str());
        return false;
    }
    void* hook = dlsym(module, "vnCB_SetAPIWrapperPointer");
    if (!hook)
    {
        vn_LogMessage("Plug-ins: \"%s\" is not a plug-in (no vnCB_SetAPIWrapperPointer)", name);
        dlclose(module);
        unlink(path.c_str());
        return false;
    }
    auto plugIn = std::make_unique<vn_PlugIn>();
    plugIn->module = module;
    plugIn->name = name;
    plugIn->copyPath = path;
    // A callback that is not exported stays null, and the walks pass over it.
    for (int i = 0; i < VN_CB_COUNT; ++i)
        plugIn->callbacks[i] = dlsym(module, kPlugInCallbackNames[i]);
    plugIn->apiHook = reinterpret_cast<vnCB_SetAPIWrapperPointer_t>(hook);
    // The table is handed over before the load callback, which may already use it. The plug-in is
    // not in list_ yet, so no event reaches it during this call.
    plugIn->apiHook(qk_ScriptHost().ApiTable());
    list_.push_back(std::move(plugIn));
    if (auto load = list_.back()->Callback<vnCB_UserDLLLoad_t>(VN_CB_USER_DLL_LOAD))
    {
        // If the plug-in unloads itself in load(), it is finished when this scope closes, after
        // loading_ is cleared. LoadPlugIn still returns true then.
        CallScope call(*this); // the plug-in may unload itself from here
        loading_ = true;
        load();
        loading_ = false;
    }
    return true;
}

void CPlugIns::Unload(size_t index)
{
    // Leaves list_ before any unload callback runs, so that callback cannot find the plug-in by
    // name and unload it twice.
    std::unique_ptr<vn_PlugIn> plugIn = std::move(list_[index]);
    list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(index));
    if (calling_ > 0)
    {
        plugIn->dead = true; // a walk or its own callback is still running
        dead_.push_back(std::move(plugIn));
        return;
    }
    Finish(std::move(plugIn));
}

// Takes ownership; the record is destroyed on return. The callback needs the module still mapped,
// so dlclose follows it. The inner scope ends before dlclose, which also finishes plug-ins that
// this callback unloaded, unless a reaping loop is already running and takes them next.
void CPlugIns::Finish(std::unique_ptr<vn_PlugIn> plugIn)
{
    if (auto unload = plugIn->Callback<vnCB_UserDLLUnLoad_t>(VN_CB_USER_DLL_UNLOAD))
    {
        CallScope call(*this);
        unloading_ = true;
        unload();
        unloading_ = false;
    }
    dlclose(plugIn->module);
    unlink(plugIn->copyPath.c_str());
}

bool CPlugIns::UnloadPlugIn(const char* name)
{
    if (!name) return true;
    for (size_t i = 0; i < list_.size(); ++i)
        if (pl_CompareNoCase(list_[i]->name.c_str(), name) == 0)
        {
            // The search must stop here: Unload erases from list_ and may run a callback that
            // changes it further.
            Unload(i);
            break;
        }
    return true;
}

void CPlugIns::UnloadAllPlugIns()
{
    // Index 0 each time gives load order, and testing for empty also catches plug-ins loaded by an
    // unload callback. Called from inside a callback, this only parks them, and they are then
    // finished last to first.
    while (!list_.empty())
        Unload(0);
}

// Calls one callback of every plug-in that exports it, in load order. A callback may load or
// unload plug-ins: the walk goes over the list as it stood when it began, skipping plug-ins
// unloaded meanwhile (they are unloaded for good once the walk has returned); plug-ins loaded
// meanwhile are called from the next walk on.
#define VN_EACH_PLUGIN(which, type, call)                                                                    \
    CallScope walk(*this);                                                                                   \
    for (vn_PlugIn * plugIn : walk.snapshot)                                                                 \
        if (!plugIn->dead)                                                                                   \
            if (auto cb = plugIn->Callback<type>(which)) call;

// The scope opened by the macro lasts until the method returns, so plug-ins unloaded by these
// callbacks are finished before an outermost call gets back to the player. The other event methods
// work the same way.
void CPlugIns::SceneBegin()
{
    VN_EACH_PLUGIN(VN_CB_SCENE_BEGIN, vnCB_SceneBegin_t, cb())
}
void CPlugIns::SceneEnd()
{
    VN_EACH_PLUGIN(VN_CB_SCENE_END, vnCB_SceneEnd_t, cb())
}
void CPlugIns::ScenePreFlip()
{
    VN_EACH_PLUGIN(VN_CB_SCENE_PRE_FLIP, vnCB_ScenePreFlip_t, cb())
}
void CPlugIns::SceneLoop(int frameDeltaMs)
{
    VN_EACH_PLUGIN(VN_CB_SCENE_LOOP, vnCB_SceneLoop_t, cb(frameDeltaMs))
}
void CPlugIns::ScenePreDraw(int frameDeltaMs)
{
    VN_EACH_PLUGIN(VN_CB_SCENE_PRE_DRAW, vnCB_ScenePreDraw_t, cb(frameDeltaMs))
}
void CPlugIns::SceneTimer(int timer)
{
    VN_EACH_PLUGIN(VN_CB_SCENE_TIMER, vnCB_SceneTimer_t, cb(timer))
}
void CPlugIns::InputEvent(int type, int code)
{
    VN_EACH_PLUGIN(VN_CB_INPUT_EVENT, vnCB_InputEvent_t, cb(type, code))
}
void CPlugIns::SceneObjectNewGround(vn_Object* object)
{
    VN_EACH_PLUGIN(VN_CB_SCENE_OBJECT_NEW_GROUND, vnCB_SceneObjectNewGround_t, cb(object))
}
bool CPlugIns::SceneObjectPick(vn_Object* object)
{
    // The first false returns from the method itself, so later plug-ins are not asked; the scope
    // still closes properly on that path. With no plug-in exporting the callback the answer is
    // true.
    VN_EACH_PLUGIN(VN_CB_SCENE_OBJECT_PICK, vnCB_SceneObjectPick_t, if (!cb(object)) return false)
    return true;
}
bool CPlugIns::SceneObjectColis(vn_Object* hit, vn_Object* hitter)
{
    VN_EACH_PLUGIN(VN_CB_SCENE_OBJECT_COLIS, vnCB_SceneObjectColis_t, if (!cb(hit, hitter)) return false)
    return true;
}
bool CPlugIns::SceneObjectAni(vn_Object* object, const char* behaviour)
{
    // One writable copy serves the whole walk: what a plug-in changes in it is seen by the next
    // one but not by the caller. Null becomes an empty string.
    std::string name(behaviour ? behaviour : "");
    VN_EACH_PLUGIN(VN_CB_SCENE_OBJECT_ANI, vnCB_SceneObjectAni_t, if (!cb(object, name.data())) return false)
    return true;
}
void CPlugIns::SceneObjectAniStop(vn_Object* object, const char* behaviour)
{
    std::string name(behaviour ? behaviour : "");
    VN_EACH_PLUGIN(VN_CB_SCENE_OBJECT_ANI_STOP, vnCB_SceneObjectAniStop_t, cb(object, name.data()))
}
void CPlugIns::ProgressBar(const char* text, int percent)
{
    VN_EACH_PLUGIN(VN_CB_PROGRESS_BAR, vnCB_ProgressBar_t, cb(text ? text : "", percent))
}
bool CPlugIns::CallFunction(const int types[6], vn_VarUnion values[6])
{
    // Types go by value but values by address, so what a plug-in writes there reaches the plug-ins
    // after it and the caller, even when the walk stops early.
    VN_EACH_PLUGIN(VN_CB_CALL_FUNCTION, vnCB_CallFunction_t,
                   if (!cb(types[0], &values[0], types[1], &values[1], types[2], &values[2], types[3],
                           &values[3], types[4], &values[4], types[5], &values[5])) return false)
    return true;
}
void CPlugIns::ActivateApp(bool active)
{
    VN_EACH_PLUGIN(VN_CB_ACTIVATE_APP, vnCB_ActivateApp_t, cb(active))
}
void CPlugIns::ChangeRenderDevice(bool windowed, int width, int height, int colorBits, int antiAliasing,
                                  int adapter, int deviceType, int refreshRate, bool dualHeadStereo)
{
    VN_EACH_PLUGIN(VN_CB_CHANGE_RENDER_DEVICE, vnCB_ChangeRenderDevice_t,
                   cb(windowed, width, height, colorBits, antiAliasing, adapter, deviceType, refreshRate,
                      dualHeadStereo))
}
void CPlugIns::NetworkPlayerConnect(const char* player)
{
    std::string p(player ? player : "");
    VN_EACH_PLUGIN(VN_CB_NETWORK_PLAYER_CONNECT, vnCB_NetworkPlayerConnect_t, cb(p.data()))
}
void CPlugIns::NetworkPlayerDisconnect(const char* player)
{
    std::string p(player ? player : "");
    VN_EACH_PLUGIN(VN_CB_NETWORK_PLAYER_DISCONNECT, vnCB_NetworkPlayerDisconnect_t, cb(p.data()))
}
void CPlugIns::NetworkChatMessage(const char* player, const char* text)
{
    std::string p(player ? player : ""), t(text ? text : "");
    VN_EACH_PLUGIN(VN_CB_NETWORK_CHAT_MESSAGE, vnCB_NetworkChatMessage_t, cb(p.data(), t.data()))
}
void CPlugIns::NetworkDataMessage(const char* player, int kind, void* data, int length)
{
    // Only the player name is copied. The data pointer and length pass through unchanged, so every
    // plug-in called gets the caller's own buffer.
    std::string p(player ? player : "");
    VN_EACH_PLUGIN(VN_CB_NETWORK_DATA_MESSAGE, vnCB_NetworkDataMessage_t, cb(p.data(), kind, data, length))
}
void CPlugIns::NetworkSessionLost()
{
    VN_EACH_PLUGIN(VN_CB_NETWORK_SESSION_LOST, vnCB_NetworkSessionLost_t, cb())
}
void CPlugIns::NetworkHostMigrated()
{
    VN_EACH_PLUGIN(VN_CB_NETWORK_HOST_MIGRATED, vnCB_NetworkHostMigrated_t, cb())
}
