// PlugIns.h - native plug-ins (shared objects) and Lisp plug-in files, and the callbacks they
// export.
//
// A native plug-in is copied into the run's private folder, loaded with dlopen, handed the
// plug-in API table through its export vnCB_SetAPIWrapperPointer, and from then on called at
// fixed moments of the scene's life, every plug-in in load order. A name ending in ".lsp" is a
// Lisp file evaluated once instead. Native code runs only when the user allowed it (allowCode).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vantrel/vn_plugin_api.h"

// The 29 callbacks, in export-table order.
enum vn_PlugInCallback : int
{
    VN_CB_USER_DLL_LOAD = 0,
    VN_CB_USER_DLL_UNLOAD,
    VN_CB_SCENE_BEGIN,
    VN_CB_SCENE_END,
    VN_CB_SCENE_PRE_FLIP,
    VN_CB_EDITOR_PRE_FLIP,
    VN_CB_SCENE_LOOP,
    VN_CB_SCENE_PRE_DRAW,
    VN_CB_SCENE_TIMER,
    VN_CB_MENU_COMMAND,
    VN_CB_INPUT_EVENT,
    VN_CB_SCENE_OBJECT_NEW_GROUND,
    VN_CB_SCENE_OBJECT_PICK,
    VN_CB_SCENE_OBJECT_COLIS,
    VN_CB_SCENE_OBJECT_ANI,
    VN_CB_SCENE_OBJECT_ANI_STOP,
    VN_CB_IMPORT_FILTER,
    VN_CB_EXPORT_FILTER,
    VN_CB_PROGRESS_BAR,
    VN_CB_CALL_FUNCTION,
    VN_CB_ACTIVATE_APP,
    VN_CB_ADD_PACKAGE_FILES,
    VN_CB_CHANGE_RENDER_DEVICE,
    VN_CB_NETWORK_PLAYER_CONNECT,
    VN_CB_NETWORK_PLAYER_DISCONNECT,
    VN_CB_NETWORK_CHAT_MESSAGE,
    VN_CB_NETWORK_DATA_MESSAGE,
    VN_CB_NETWORK_SESSION_LOST,
    VN_CB_NETWORK_HOST_MIGRATED,
    VN_CB_COUNT
};

// The export names, in the same order.
extern const char* const kPlugInCallbackNames[VN_CB_COUNT];

// One loaded native plug-in.
struct vn_PlugIn
{
    void* module = nullptr;
    std::string name;     // as it was loaded; unloading compares it without regard to case
    std::string copyPath; // the private copy that was loaded
    void* callbacks[VN_CB_COUNT] = {};
    vnCB_SetAPIWrapperPointer_t apiHook = nullptr;
    // Unloaded while a walk or a callback ran: no longer called, unloaded once they returned.
    bool dead = false;

    template <class T> T Callback(vn_PlugInCallback which) const
    {
        return reinterpret_cast<T>(callbacks[which]);
    }
};

// The player window's plug-in list.
class CPlugIns
{
public:
    CPlugIns();
    ~CPlugIns(); // unloads every plug-in and removes the private folder
    CPlugIns(const CPlugIns&) = delete;
    CPlugIns& operator=(const CPlugIns&) = delete;

    // True when a native plug-in was loaded, or for an ".lsp" name after its evaluation (also
    // when the file was not found).
    bool LoadPlugIn(const char* name);
    // Unloads the first plug-in loaded under the name; true also when none is.
    bool UnloadPlugIn(const char* name);
    void UnloadAllPlugIns();

    // Asked before native code of a plug-in runs: the user's answer for this name (the player's
    // question about a package's code). Without an answer no native code loads.
    std::function<bool(const char* name)> allowCode;

    bool Loading() const { return loading_; }
    bool Unloading() const { return unloading_; }
    const std::vector<std::unique_ptr<vn_PlugIn>>& List() const { return list_; }
    // The folder the copies go into (made on first use, mode 0700, removed at the end).
    const std::string& PrivateFolder() const { return privateFolder_; }

    // The callbacks the player calls, each plug-in in load order.
    void SceneBegin();
    void SceneEnd();
    void ScenePreFlip();
    void SceneLoop(int frameDeltaMs);
    void ScenePreDraw(int frameDeltaMs);
    void SceneTimer(int timer);
    void InputEvent(int type, int code);
    void SceneObjectNewGround(vn_Object* object);
    // False when a plug-in answered false (the pick route ends).
    bool SceneObjectPick(vn_Object* object);
    // False when a plug-in answered false (the hit goes no further).
    bool SceneObjectColis(vn_Object* hit, vn_Object* hitter);
    // False when a plug-in vetoed the start.
    bool SceneObjectAni(vn_Object* object, const char* behaviour);
    void SceneObjectAniStop(vn_Object* object, const char* behaviour);
    void ProgressBar(const char* text, int percent);
    // Six (type, value) pairs; the walk stops at the first plug-in answering false. True when
    // none did.
    bool CallFunction(const int types[6], vn_VarUnion values[6]);
    void ActivateApp(bool active);
    void ChangeRenderDevice(bool windowed, int width, int height, int colorBits, int antiAliasing,
                            int adapter, int deviceType, int refreshRate, bool dualHeadStereo);
    void NetworkPlayerConnect(const char* player);
    void NetworkPlayerDisconnect(const char* player);
    void NetworkChatMessage(const char* player, const char* text);
    void NetworkDataMessage(const char* player, int kind, void* data, int length);
    void NetworkSessionLost();
    void NetworkHostMigrated();

private:
    // Walks and callbacks in progress; a plug-in unloaded meanwhile waits in dead_ until the
    // outermost one has returned (its code may still be on the stack).
    class CallScope
    {
    public:
        explicit CallScope(CPlugIns& owner);
        ~CallScope();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;
        // The plug-ins as they stood when the walk began.
        std::vector<vn_PlugIn*> snapshot;

    private:
        CPlugIns& owner_;
    };
    void Unload(size_t index);
    // The unload callback, the module closed and its copy removed.
    void Finish(std::unique_ptr<vn_PlugIn> plugIn);
    int calling_ = 0;
    bool reaping_ = false;
    std::vector<std::unique_ptr<vn_PlugIn>> dead_;
    bool EnsurePrivateFolder();
    std::vector<std::unique_ptr<vn_PlugIn>> list_;
    std::string privateFolder_;
    bool loading_ = false;
    bool unloading_ = false;
};
