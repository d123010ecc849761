// PlenwickApp.h - CPlenwickApp, the player's application object: start-up (the command line, a
// package appended to the executable, the managers, the Direct3D checks), the session loop that
// opens one user file per pass, and the message pump of the play loop with the thread messages
// of the network session.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/CameraView.h"
#include "app/GameVariables.h"
#include "d3d9/D3D9.h"
#include "win32/Messages.h"
#include "scene/ScenePlayer.h"

class CPackage;
class CEvaluator;
class CMainApplication;
class CInternet;
class CWebConnectDlg;
class CViewerDlg;
class CSplashScreen;
struct vn_FileBuffer;
struct vn_NetPayload;
class CControls;
class CSound;

// The options of a command line (the arguments joined by blanks).
struct vn_CommandLine
{
    bool noSound = false;
    bool play = false;
    bool penMouse = false;
    bool embedded = false; // "-activex"
    bool sizeGiven = false;
    int size[4] = {0, 0, 0, 0}; // x, y, width, height
    bool joinHost = false;
    bool reconnectPending = false;
    bool windowed = false; // "-window"
    std::string hostTitle; // "-activex,\"title\""
    std::string hostAddress;
    std::string playerName;
    std::string userFile;
    // What stood where the user file was looked for when it is none (a scene file, a folder, a
    // word), to the end of the line.
    std::string notUserFile;
};
// Parses the text: options match without regard to case, the file name, the host title and the
// player name keep theirs. The walk ends at the user file, so later options are ignored.
vn_CommandLine qk_ParseCommandLine(const std::string& text);
// The message for what was given in place of a user file: what it is (a folder, a scene file, a
// name without a file) and what the viewer expects.
std::string qk_NotAUserFileText(const std::string& given);

// The package appended to an executable: the package (L bytes), 56 zero bytes, L as a 32-bit
// little-endian number and the marker "UserQKView". Null (logged when the marker is there but the
// length is not) when the file carries none or its L is damaged.
vn_FileBuffer* qk_ReadAppendedPackage(const char* executablePath);
constexpr uint32_t kAppendedTrailer = 70; // 56 reserved bytes, L, the 10-byte marker

// Deletes the previous log "Debug.out"; the next line begins a new one.
void qk_ResetLogFile();

// The run's private folder (mkdtemp, mode 0700, ending with '/'), made on first use and removed
// with everything in it when the program ends; empty when none can be made.
const std::string& qk_RunFolder();
void qk_RemoveRunFolder();

// The application's exit status.
enum vn_ExitStatus : int
{
    VN_EXIT_OK = 0,
    VN_EXIT_FAILED = 1, // start-up or the opening failed or was refused
    VN_EXIT_USAGE = 2,  // no user file given and none chosen
};

class CPlenwickApp
{
public:
    // Values of the thread messages of the embedded host (0xE28..0xE39) and of the network
    // session (0xE8C..0xE9E).
    enum : UINT
    {
        kMsgHostQuit = 0xE28,
        kMsgHostMove = 0xE29,
        kMsgHostResize = 0xE2A,
        kMsgHostResume = 0xE2C,
        kMsgHostPause = 0xE2D,
        kMsgHostHide = 0xE2E,
        kMsgHostShow = 0xE2F,
        kMsgHostLispChar = 0xE32,
        kMsgHostMouseFirst = 0xE33,
        kMsgHostMouseLast = 0xE39,
        kMsgNetPlayerJoined = 0xE8C,
        kMsgNetPlayerLeft = 0xE8D,
        kMsgNetChat = 0xE8E,
        kMsgNetCameraState = 0xE8F,
        kMsgNetBytes5 = 0xE90,
        kMsgNetBytes6 = 0xE91,
        kMsgNetSceneRecords = 0xE92,
        kMsgNetText = 0xE93,
        kMsgNetEmpty = 0xE94,
        kMsgNetCameraView = 0xE95,
        kMsgNetHostMigrated = 0xE96,
        kMsgNetSessionLost = 0xE97,
        kMsgNetCameraViewToo = 0xE98,
        kMsgNetLisp = 0xE99,
        kMsgNetData = 0xE9A,
        kMsgNetSceneName = 0xE9B,
        kMsgNetSceneChunk = 0xE9C,
        kMsgNetSceneEnd = 0xE9D,
        kMsgNetActivation = 0xE9E,
    };
    // Player-window timers.
    enum : UINT_PTR
    {
        kTimerNetThrottle = 2010, // sends the newest camera state held back by the throttle
        kTimerHostWatchdog = 2012,
        kTimerReconnect = 2014,
        kTimerWake = 2015,
        kTimerScriptFirst = 3000,
    };
    // The flag that the network layer sets on a thread message's payload when the session host
    // sent it (host-only messages without it are dropped). A payload is a vn_NetPayload.
    static constexpr uint32_t kFromSessionHost = 0x1;
    // ... and when this player sent it itself (a send to all reaches its sender).
    static constexpr uint32_t kFromThisPlayer = 0x2;

    CPlenwickApp();
    ~CPlenwickApp();
    CPlenwickApp(const CPlenwickApp&) = delete;
    CPlenwickApp& operator=(const CPlenwickApp&) = delete;

    // ---- Start-up (PlenwickApp.cpp, CommandLine.cpp)
    // The command line as one text and the running executable's path.
    void SetArguments(const std::string& commandLine, const std::string& executablePath);
    // The whole start-up and the session loop; the program's exit status.
    int InitInstance();
    int Run();
    void ReadCommandLine();
    bool FindAppendedScene();
    // Records the build in the settings key when this program is the installed viewer.
    void NoteInstalledBuild(int build);
    bool OpenFiles();
    void CloseFiles();
    bool CreateDevices();
    void DeleteDevices();
    void SetDefaultOptions();
    bool RequestQuit();

    // ---- Sessions (Session.cpp)
    int SessionLoop();
    bool OpenScene(const char* path);
    // The package's code question: true when the scene may open (it holds no code, or the user
    // agreed to its code now or before).
    bool AllowSceneCode(CPackage* package, bool ask);
    // True only when the user agreed to the code of the scene package that is open (or the player
    // is a published executable): what code from elsewhere (a peer, a plug-in load) needs.
    bool SceneCodeAgreed() const;
    // The path of the package whose code the user agreed to (cleared when another opens).
    std::string codeAgreedPath;
    // Loads a file as the next scene (the load-scene request): a package becomes the follow-up
    // package and ends the play loop, a scene file is queued for the frame.
    bool RequestLoadScene(const char* fileName);

    // ---- Pump (MessagePump.cpp)
    bool PlayLoop();
    int PumpMessages();
    bool PumpOneMessage();
    bool PreTranslateMessage(MSG& msg);
    // A waiting call that pumps (prompts, dialogs, vn_Sleep) enters here first; false past
    // kMaxPumpingWaits levels (the wait then fails at once, logged).
    bool EnterPumpingWait(const char* what);
    void LeavePumpingWait();
    static constexpr int kMaxPumpingWaits = 8;

    // ---- State (the play state itself lives in qk_App().player.playState)
    vn_CommandLine options;
    std::string commandLineText;
    std::string executablePath;
    std::string executableBase; // without folder and extension
    std::string ownExecutablePath;
    std::string extractedCopy;
    std::string userFile;
    std::string followUpPackage, followUpScene;
    std::string scenePath, sceneDescription;
    bool launchedFromLauncher = false;
    bool discardStateFile = false;
    bool softwareDevice = false;
    bool hostInactive = false;
    bool rememberPlacement = false;
    bool buttonUpHoldBack = true;
    bool hostDrivenMouse = false;
    std::string hostLispText;
    int lastHostWidth = 0, lastHostHeight = 0;

    // Hot keys, the loading bar and camera sharing (SetDefaultOptions), which scripts change by
    // name; and the pause of the scene while it runs.
    vn_PlayerSwitches switches;
    bool scenePaused = false;

    // Frame clock
    bool clockPause = false;
    bool stepRequest = false;
    uint32_t pausedTotal = 0;
    uint32_t frameLimitMs = 0;
    bool adapterGroup = false;
    int swapChainIndex = 0;          // the swap chain being drawn: the eye in an adapter group
    float eyeSeparationStep = 0.03f; // what the eye-separation keys add or take away
    int currentCursor = 159;
    bool presentedFrame = false;

    // Network
    bool networkBusy = false;
    FILE* receiveFile = nullptr;
    std::string receiveFileName;
    std::unique_ptr<vn_CameraView> ownCameraView;
    // The web connect window while it exists (its chat, status lines and scene sends).
    CWebConnectDlg* webConnect = nullptr;
    // The viewer launcher while it is shown (a Connect of the web connect window ends it).
    CViewerDlg* launcher = nullptr;
    // The splash while it is up: closed when the player window makes its device or the
    // launcher has its list.
    std::unique_ptr<CSplashScreen> splash;
    void CloseSplash();

    // Direct3D
    IDirect3D9* direct3d = nullptr;
    D3DCAPS9 caps{};
    int desktopWidth = 0, desktopHeight = 0, desktopBits = 0;
    int dotsPerInch = 96;
    float dpiScale = 1.0f;

    // Managers
    vn_CfgContext cfgContext;
    std::unique_ptr<CGameVariables> gameVariables;
    std::unique_ptr<CEvaluator> evaluator;
    CInternet* internet = nullptr;
    std::unique_ptr<CControls> controls;
    std::unique_ptr<CSound> sound;
    std::unique_ptr<CPackage> scenePackage, statePackage;
    DWORD uiThread = 0;
    uint32_t startTick = 0;

    // Frame-count limit of a test run (--frames N): 0 none. Only frames of a scene from a file
    // count (a joined player's frames before the host's scene arrives do not).
    int frameCountLimit = 0;
    int framesRun = 0;
    // A test program's hooks around each frame of the play loop (after: before the frame limit
    // is checked); empty in the player.
    std::function<void()> beforeFrame, afterFrame;
    // A test run that hosts (--host NAME): before the first scene opens, the web connect window
    // is opened and its Host pressed under that name, as a user would from the launcher.
    std::string testHostName;

private:
    void ApplySizeOption();
    // The steps of InitInstance.
    void ShowSplashIfAsked();
    void CreateServices();
    bool OpenDirect3D();
    bool FindRenderingDevice();
    int ChooseUserFileAndRun();
    void ShowStartupMessage(const char* text);
    std::string UsageLine() const;
    void HandleNetworkMessage(MSG& msg);
    void OnNetPlayerJoinedOrLeft(bool joined, const vn_NetPayload* first, const std::string& sender);
    void OnNetChat(const std::string& text, const std::string& sender);
    void OnNetData(const vn_NetPayload* first, const std::string& sender);
    void OnNetSessionChange(bool migrated);
    void OnNetLisp(const vn_NetPayload* first, const std::string& sender);
    void OnNetSceneName(const std::string& given);
    void OnNetSceneChunk(const vn_NetPayload* first, const std::string& sender);
    void OnNetSceneEnd();
    void OnNetActivation(const vn_NetPayload* first);
    void OnNetGuarded(UINT message, const vn_NetPayload* first, const std::string& sender);
    void HandleHostMessage(MSG& msg);
    // True when the run ends after this pass whatever the launcher would do: the frame limit of
    // a test run was reached, or a termination signal came.
    bool EndsTheRun() const;
    // Tears down what a failed opening left: the packages, the player window and its device.
    void EndFailedPass();
    // The box of a package that opens as an empty scene: its root scene (root) is missing, it has
    // no game description (root empty) or the description names no root scene (root null).
    void ShowEmptySceneMessage(const char* path, const char* root);
    bool m_failed = false;
    bool m_frameLimitReached = false;
    std::string m_notUserFileText; // what was given in place of a user file, described
    bool m_embeddedOff = false;
    bool m_launcher = false; // no user file: every pass starts from the viewer launcher
    int m_pumpingWaits = 0;
};

// A received camera state (60 bytes) applied to the scene's current view, through this player's
// own camera view when there is one; nothing for a short payload.
void qk_ApplyCameraState(CSceneMgr* scene, const vn_CameraView* own, const uint8_t* bytes, size_t size);

// The one application object and the player window of the pass (null outside a session).
CPlenwickApp* qk_TheApp();
CMainApplication* qk_PlayerWindow();
void qk_SetPlayerWindow(CMainApplication* window);
