// MainApp.h - CMainApplication, the player window of one session pass: its SDL window and the
// Direct3D device on it, the scene's managers, the plug-in list and the scene event table; the
// window's messages (navigation, picks, timers), the device's scene bracket for every thread,
// the loading progress bar, and the frame.
//
// The window is the foundation's and the scene's player seam (foundation/PlayerSeam.h,
// scene/ScenePlayer.h) and installs itself as both while it exists; the script floor's
// (script/ScriptPlayer.h) reaches the same methods through the player program's adapter.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/Controls.h"
#include "app/PlugIns.h"
#include "d3d9/D3D9.h"
#include "foundation/PlayerSeam.h"
#include "win32/Messages.h"
#include "scene/ScenePlayer.h"

class pl_UiWindow;
struct pl_UiFileChooser;
class CChangeDisplayDlg;

class CPlenwickApp;
class CSceneMgr;
class CImageMgr;
class CTextureMaker;
struct vn_Object;
struct vn_Image;
struct vn_FileBuffer;
struct vn_Animation;
struct SDL_Window;
class CInternet;
class vn_SoundSystem;
class vn_InputDevices;
class vn_NetworkSession;

// One entry of the scene event table: the event's name, the scene's Lisp code for it (owned,
// or none) and the named flag that selects which entries are freed together.
struct vn_SceneEvent
{
    const char* name = "";
    vn_FileBuffer* code = nullptr;
    int32_t named = 0;
};

// The indices of the named scene events.
enum vn_SceneEventIndex : int
{
    VN_EVENT_OBJECT_ANI_STOP = 16,
    VN_EVENT_PROGRESS_BAR = 17,
    VN_EVENT_CHANGE_RENDER_DEVICE = 26,
    VN_EVENT_ACTIVATE_APP = 27,
    VN_EVENT_SCENE_PRE_DRAW = 28,
    VN_EVENT_NET_PLAYER_CONNECT = 29,
    VN_EVENT_NET_PLAYER_DISCONNECT = 30,
    VN_EVENT_NET_CHAT_MESSAGE = 31,
    VN_EVENT_NET_DATA_MESSAGE = 32,
    VN_EVENT_NET_SESSION_LOST = 33,
    VN_EVENT_NET_HOST_MIGRATED = 34,
    VN_EVENT_INPUT = 35,
    VN_EVENT_OBJECT_PICK = 36,
    VN_EVENT_OBJECT_ANI = 37,
    VN_EVENT_OBJECT_COLIS = 38,
    VN_EVENT_OBJECT_NEW_GROUND = 39,
    VN_EVENT_SCENE_BEGIN = 40,
    VN_EVENT_SCENE_END = 41,
    VN_EVENT_SCENE_LOOP = 42,
    VN_EVENT_SCENE_PAINT = 43,
    VN_EVENT_SCENE_PRE_FLIP = 44,
    VN_EVENT_SCENE_TIMER = 45,
    VN_EVENT_SCRAP_LISP = 46,
    VN_EVENT_COUNT = 47, // also the number an unknown name reads as
};

// The answer of an event's handlers: false only when the code evaluated to nil.
enum class vn_EventAnswer
{
    None, // nothing ran (no code, an error, an empty text)
    Nil,
    Value,
};

// Where a scene file's LISPSTART block goes: the event of a name or number, and whether an
// object's own handler or the table entry takes it (-1: ignored).
int qk_SceneEventByName(const char* field);
// 0 the table, 1 the object's own handler, -1 ignored.
int qk_SceneEventTarget(int event, bool insideObject, bool merging);

// The capability flags the renderer and the system variables read.
struct vn_DeviceFlags
{
    bool stencilBuffer = false, wBuffer = false, shaders = false;
    bool renderImage15 = false, renderImage16 = false, renderImage32 = false, renderImage32A = false,
         renderImage24 = false;
    bool bumpMap = false, pixelFog = false, vertexFog = false, wFog = false, rangeFog = false;
    uint32_t maxTextureStages = 0, maxVertices = 0, maxIndices = 0;
};

// The scene package is a full-screen-only popup (a screen saver): any button or key ends the
// player.
bool qk_ScenePackageIsPopup();

class CMainApplication final : public vn_PlayerSeam, public vn_ScenePlayer, public vn_InputHost
{
public:
    static constexpr int kProgressStep = 10;
    static constexpr uint32_t kFirstFrameDelta = 33; // the first frame's step
    static constexpr uint32_t kLongestDelta = 300;   // a longer step is a stall: no motion at all
    static constexpr int kShaderResource = 350;
    static constexpr int kRunKey = 57; // Space: navigation runs while it is down

    CMainApplication();
    ~CMainApplication() override;
    CMainApplication(const CMainApplication&) = delete;
    CMainApplication& operator=(const CMainApplication&) = delete;

    // ---- Window (MainApp.cpp)
    // Creates the SDL window (hidden until the device shows it) for the game variables' client
    // size; popup for the embedded mode or a full-screen-only package.
    bool CreateWindow(bool popup);
    HWND Window() const { return m_hwnd; }
    SDL_Window* SdlWindow() const { return m_window; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void UpdateTitle();
    void RememberPlacement();
    void MoveWindowTo(int x, int y);
    void ResizeWindowTo(int width, int height);
    bool RecreateDevice();
    void OnTimer(UINT_PTR id);
    void SendMouseUp();
    void OnMouseMove(int x, int y);
    void OnLeftDown(int x, int y);
    void OnLeftUp(int x, int y);
    void OnRightDown(int x, int y);
    void OnMiddleDown(int x, int y);

    // ---- Scene bracket and progress (MainApp.cpp)
    void BeginScene() override;
    void EndScene() override;
    bool SceneOpen() const { return m_sceneOpen.load() > 0; }
    void SetProgressText(const char* text, int phase) override;
    bool UpdateProgressBar(int total, int done) override;
    int LastDrawnPercent() const { return m_lastPercent; }

    // ---- Device (MainAppDevice.cpp)
    bool InitializeDXEnvironment(int windowed, int width, int height, int colorBits, int antiAliasing,
                                 int adapter, int deviceType, int refreshRate, int dualHeadStereo);
    D3DFORMAT ChooseDepthFormat(D3DFORMAT displayFormat, int depthBits, int stencilBits);
    bool Present(bool force = false);
    void ReleaseDevice();
    void DestroyHeadWindows();
    // An adapter group's keys for the own camera view: eye separation, turns and offsets.
    void CameraViewKeys();
    bool ClearAllSwapChains(DWORD flags, D3DCOLOR colour);
    void ReadDeviceCapabilities();
    bool ShowDisplayDialog();
    // The dialogs drawn in this window's frame (made with the device on first need).
    pl_UiWindow* Ui() const { return m_ui.get(); }
    void DrawDialogs();
    // On the application's activation: the web connect panel shown over this window, then the
    // window, come to the front.
    void BringWebConnectToFront();
    // Change Display while it waits (F4 asks for it; the frame's tail shows it).
    CChangeDisplayDlg* displayDialog = nullptr;
    bool displayDialogPending = false;
    // The file chooser of a script or plug-in while it waits (ChooseFile).
    pl_UiFileChooser* fileChooser = nullptr;
    // A dialog's edit has the keyboard: hot keys and keyboard behaviours ignore keys.
    bool uiTextEntry = false;
    HRESULT DeviceSetFVF(DWORD fvf) override;
    HRESULT DeviceSetStreamSource(IDirect3DVertexBuffer9* buffer, UINT stride) override;
    bool SceneBegun() override { return m_sceneOpen.load() > 0; }
    void PlugInsScenePreDraw(int frameMs) override { plugIns.ScenePreDraw(frameMs); }
    void PlugInsNewGround(vn_Object* object) override { plugIns.SceneObjectNewGround(object); }
    bool PlugInsCallFunction(const int types[6], void* values)
    {
        return plugIns.CallFunction(types, static_cast<vn_VarUnion*>(values));
    }
    IDirect3DDevice9* GetDevice() const { return m_device; }
    const D3DPRESENT_PARAMETERS& Presentation() const { return m_presentation; }
    // The windows of an adapter group's further heads (none otherwise).
    const std::vector<SDL_Window*>& HeadWindows() const { return m_headWindows; }
    vn_DeviceFlags flags, flagsAvailable;
    std::string deviceDescription;
    int wantedDepthBits = 16, wantedStencilBits = 1;
    // Test hook: the lost-device wait's sleeps (100 ms each) counted.
    int lostDeviceWaits = 0;

    // ---- Frame (MainAppFrame.cpp)
    bool RenderFrame();
    // The steps of RenderFrame.
    void AdvanceSceneClock(CPlenwickApp* app);
    bool HandleHotKeys(CPlenwickApp* app);
    bool DrawSwapChain(CPlenwickApp* app, UINT i, uint32_t lispAtStart, bool* stop);
    void RunQueuedSceneChange();
    void UpdateStatsOverlay();
    void LogFrameStats();
    // The frame's figures into stats: the scene's counts, the physics step's milliseconds and the
    // Lisp evaluations since the frame started (lispAtStart: the script host's count then).
    void CollectFrameStats(uint32_t lispAtStart);
    void DrawTestPattern(int index);
    // The inventory over its backdrop while the scene shows it (the backdrop, the scene as it
    // stood when the view opened under a black checkerboard, is taken on its first frame);
    // without the inventory view the backdrop is let go.
    void DrawInventoryView();
    void DrawStatusText();
    bool GetCameraStrafeVector(D3DXVECTOR3* out, float largestStep, float speed);
    // The player's own navigation: one camera step of the current view with the view's wall and
    // ground distances and the scene's walk speed (the keyboard step of each frame, the mouse).
    void NavigateCamera(int type, bool collide, int dx, int dy, const D3DXVECTOR3* pan);
    void KeyboardNavigation();
    uint32_t frameTime = 0, previousFrameTime = 0, frameDelta = 0;
    int stats[5] = {};
    float framesPerSecond = 0.0f;
    bool mouseLook = false;
    std::string overlayLine, stereoLine;
    std::string queuedScene;

    // ---- Scene events (SceneEvents.cpp)
    void InitEventTable();
    void FreeEventCode(int named);
    // Runs the code given, or the table entry's (index 47 with no code: nothing).
    bool FireSceneEvent(int index, const vn_FileBuffer* code, const char* objectName) override;
    vn_EventAnswer RunEventCode(int index, const vn_FileBuffer* code, const char* objectName);
    bool HasEventCode(int index) const;
    void SetEventCode(int index, const char* text);
    void FireSceneBegin();
    void FireSceneEnd() override;
    void ClearSceneEvents() override { FreeEventCode(1); }
    void PickObject(int x, int y);
    void EndTextEntry();
    vn_SceneEvent events[VN_EVENT_COUNT];
    int eventCount = VN_EVENT_COUNT;
    // The object under a screen point: the scene's pick along the current view's ray unless a
    // test installs its own answer here.
    std::function<vn_Object*(int x, int y)> pickObjectAt;
    vn_Object* ObjectAt(int x, int y);

    // ---- Scene
    void StartScene();
    // While this player hosts a connected session with the web connect window: the camera views
    // (the package's ".cam" file when it has one) to the players they name, then this player's
    // camera state to everyone.
    void SendHostedCameras();
    bool CloseScene(bool force);
    void UnloadAllPlugIns();

    CSceneMgr* scene = nullptr;
    CImageMgr* imageMgr = nullptr;
    CTextureMaker* textureMaker = nullptr; // the registry of image operations (null without the maker)
    CPlugIns plugIns;
    vn_Image* backBufferImage = nullptr;
    vn_Image* progressBackdrop = nullptr;
    std::string progressText;
    int progressPhase = 0;
    bool firstLoad = false;
    bool progressSuppressed = false;
    bool progressShown = false;
    bool minimized = false, active = false;
    bool resetPending = false, recreatePending = false, sizeChanged = false, inSizeMove = false;
    int mouseX = 0, mouseY = 0, downX = 0, downY = 0, lastX = 0, lastY = 0;
    bool leftDown = false, rightDown = false, middleDown = false, movedSinceDown = false;
    // The point on the construction plane that a two-button or middle-button drag pans about.
    D3DXVECTOR3 navigationCentre{0, 0, 0};
    bool statsLogged = false;
    uint64_t lastPicked = 0; // the scene's last picked object (a weak handle)
    static constexpr int kPickActivation = 1, kMouseUpActivation = 2;
    // The active edit box: the Edit Box Text Entry behaviour that takes typed text, and its
    // object (weak handles).
    uint64_t editBoxBehaviour = 0, editBoxObject = 0;

    // ---- vn_PlayerSeam and vn_ScenePlayer; the rest are what the script floor's seam forwards
    // to (player/PlayerSetup.cpp).
    void PumpMessages() override;
    IDirect3DDevice9* Device() override { return m_device; }
    int BackBufferWidth() override { return int(m_presentation.BackBufferWidth); }
    vn_Image* BackBufferImage() { return backBufferImage; }
    int BackBufferHeight() override { return int(m_presentation.BackBufferHeight); }
    vn_PlayState PlayState() override;
    bool Paused() override; // the player seam's and the input devices'

    uint32_t MaxVertices() override { return flags.maxVertices; }
    uint32_t MaxIndices() override { return flags.maxIndices; }
    HRESULT DeviceCreateVertexBuffer(UINT length, DWORD usage, DWORD fvf,
                                     IDirect3DVertexBuffer9** buffer) override;
    uint32_t SceneClock() override { return frameTime; }
    uint32_t FrameStep() override { return frameDelta; }
    bool LeftButtonHeld() override { return leftDown; }
    bool RightButtonHeld() override { return rightDown; }
    bool MiddleButtonHeld() { return middleDown; }
    bool CameraStrafeVector(D3DXVECTOR3* out, float largestStep, float speed)
    {
        return GetCameraStrafeVector(out, largestStep, speed);
    }
    bool CanRenderIntoFormat(int format) override;
    void SetImageRenderingMark(bool on) override { m_renderingImage = on; }
    bool RenderingToImage() override { return m_renderingImage; }
    CInternet* Internet();
    bool NetSendViewChange() override;
    bool SendNetMessage(uint32_t kind, const void* payload, uint32_t bytes) override;
    CSceneMgr* Scene() override { return scene; }
    void SetScene(CSceneMgr* current) override { scene = current; }
    void SetSuppressProgress(bool on) override { progressSuppressed = on; }
    int MaxTextureStages() override { return int(flags.maxTextureStages); }
    bool BumpMapping() override { return m_options.enabled[8]; }
    IDirect3DVertexShader9* LightingVertexShader() override { return m_vertexShader.Get(); }
    vn_StereoState Stereo() override;

    // ---- What scripts, plug-ins and the scene reader change or ask by name
    vn_PlayerSwitches* Switches();
    vn_DeviceOptionSet* DeviceOptions() { return &m_options; }
    void SetPaused(bool paused);
    void SetMaxVertices(uint32_t count) { flags.maxVertices = count; }
    void SetMaxIndices(uint32_t count) { flags.maxIndices = count; }
    void SetMaxTextureStages(int count) { flags.maxTextureStages = uint32_t(count); }
    const char* VersionText() { return kVn_VersionText; }
    int SceneEventIndex(const char* name) override;
    vn_FileBuffer** SceneEventCode(int event) override;
    void SetLispVariable(const char* name, const char* value) override;
    void PlugInsObjectPick(vn_Object* object) override { plugIns.SceneObjectPick(object); }
    bool PlugInsObjectAni(vn_Object* object, const char* behaviour)
    {
        return plugIns.SceneObjectAni(object, behaviour);
    }
    void PlugInsObjectAniStop(vn_Object* object, const char* behaviour)
    {
        plugIns.SceneObjectAniStop(object, behaviour);
    }
    bool PlugInsObjectColis(vn_Object* hit, vn_Object* hitter) override
    {
        return plugIns.SceneObjectColis(hit, hitter);
    }
    bool LeaveFullScreen() override;
    void RequestQuit() override;
    bool PlaysAppendedScene() override;
    void SetAssetLoading(bool on) override { m_assetLoading = on; }
    void SetLoadAborted(bool on) override { m_loadAborted = on; }
    void MousePosition(int* x, int* y) override;
    bool DeviceFlag(const char* name) override;
    int AntialiasMode() override;
    bool PlugInBusy() { return plugIns.Loading() || plugIns.Unloading(); }
    bool LoadPlugIn(const char* name);
    bool UnloadPlugIn(const char* name);
    bool LoadScene(const char* name);
    int HowSceneRunning();
    void ReleaseProgressBackdrop();
    // A prompt of a script or plug-in that waits takes the left click at (x, y) as its answer.
    void AnswerPrompt(int x, int y);
    const char* CommandLine();
    bool SetDisplayMode(bool fullScreen, int width, int height, int bits, int antiAliasing, int extra1,
                        int extra2);
    int ColorBits();
    bool ChooseFile(const char* title, const char* initialName, const char* extension, bool save,
                    std::string* path);
    void* DeviceInterface(int index);
    void ButtonDownPosition(int* x, int* y);
    bool EnterPumpingWait();
    void LeavePumpingWait();
    // The devices and window services of the plug-in entries and the behaviours (PlayerDevices.cpp).
    vn_SoundSystem* SoundSystem() override;
    vn_InputDevices* InputDevices() override;
    vn_NetworkSession* NetworkSession();
    bool SetWindowTimer(uint32_t id, uint32_t periodMs);
    bool KillWindowTimer(uint32_t id);
    void* MainWindowHandle();
    bool SetCursorPosition(int x, int y);
    bool SleepPumping(uint32_t milliseconds);
    bool LimitFrameMs(uint32_t milliseconds);
    bool RestartScene();
    int CurrentCursor();
    void SetCurrentCursor(int resource);
    bool EditBoxActive() { return ActiveEditBox(nullptr) != nullptr; }
    // A text field of the window's UI (a dialog's or a panel's edit) has the keyboard.
    bool TextFieldHasFocus() { return uiTextEntry; }
    void SetActiveEditBox(vn_Animation* behaviour, vn_Object* object);
    // The active edit box while its behaviour and object live and the behaviour runs; otherwise
    // the registration is dropped and the answer is null.
    vn_Animation* ActiveEditBox(vn_Object** object);
    // CMainApplication::HandleTextEntryKey: a key-down or character message offered to the active
    // edit box first (the message goes on afterwards in any case).
    void HandleTextEntryKey(const MSG& msg);
    // The restart asked for during the frame, done at its scene change.
    bool restartQueued = false;
    void RestartNow();

    // ---- vn_InputHost (the input devices' view of the window)
    bool InputAllowed() override;
    POINT LastMousePosition() override { return POINT{mouseX, mouseY}; }
    bool PopupScene() override { return qk_ScenePackageIsPopup(); }
    void ExitScene() override;
    bool HasSceneEventCode(int event) override { return HasEventCode(event); }
    void SetIntVariable(const char* name, int value) override;
    void FireSceneEvent(int event) override { FireSceneEvent(event, nullptr, nullptr); }
    CPlugIns* PlugIns() override { return &plugIns; }

private:
    std::unique_ptr<pl_UiWindow> m_ui;
    int m_displayResult = 0;
    int m_chooserResult = 0; // the file chooser's answer: 1 chosen, 2 cancelled
    std::string m_chooserPath;
    uint32_t m_uiClock = 0;
    bool TryCreateDevice(bool windowed, int width, int height, D3DFORMAT format, int antiAliasing,
                         int adapter, int deviceType, D3DFORMAT depth, HRESULT* result);
    // The steps of InitializeDXEnvironment: what the device is made with, and how one try ended.
    struct DeviceChoice
    {
        bool window = false;
        int width = 0, height = 0, colorBits = 0, antiAliasing = 0, adapter = 0, deviceType = 1;
        int refreshRate = 0, dualHeadStereo = 0;
    };
    enum class DeviceAttempt
    {
        kCreated,
        kRetry,
        kFailed,
    };
    bool ReleaseDeviceForGroupChange(bool wantWindow, int deviceType);
    DeviceAttempt TryDisplayMode(DeviceChoice& c);
    DeviceAttempt CreateDeviceWithFallbacks(DeviceChoice& c, D3DFORMAT display, D3DFORMAT depth);
    void AdoptDevice(const DeviceChoice& c, bool modeChange);
    void FireChangeRenderDevice();
    bool PresentOnce(bool* lost);
    void WaitForDeviceReset();

    SDL_Window* m_window = nullptr;
    HWND m_hwnd = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    VN_ComPtr<IDirect3DVertexShader9> m_vertexShader;
    D3DPRESENT_PARAMETERS m_presentation{};
    // An adapter group's further heads: their windows and every head's presentation record.
    std::vector<SDL_Window*> m_headWindows;
    std::vector<D3DPRESENT_PARAMETERS> m_headPresentations;
    bool m_renderingImage = false;
    bool m_assetLoading = false, m_loadAborted = false;
    vn_DeviceOptionSet m_options;
    int m_lastPercent = -1;
    int m_recreating = 0;
    uint32_t m_overlayCount = 0, m_overlayStart = 0;
    uint32_t m_logCount = 0, m_logStart = 0;
    float m_spinnerAngle = 0.0f;

    // The scene bracket: the owner thread and the open count, with the waiters' wake-up.
    std::mutex m_bracketLock;
    std::condition_variable m_bracketFree;
    std::thread::id m_sceneOwner;
    std::atomic<int> m_sceneOpen{0};
};

// The vertex shader program text of resource 350 (res/shaders/TangentLight.vsh).
const char* qk_VertexShaderResourceText(int resource);
// Assembles a vertex shader from a program resource; null (logged) when the device refuses it.
IDirect3DVertexShader9* qk_CreateVertexShaderFromResource(IDirect3DDevice9* device, int resource);
