// PlenwickApp.cpp - the application object: construction, start-up, the input and sound
// objects, the packages, and the end of the program.
#include "app/PlenwickApp.h"
#include "app/TroubleDlg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/Internet.h"
#include "app/MainApp.h"
#include "app/PlayerApi.h"
#include "app/Controls.h"
#include "app/DialogViews.h"
#include "app/SplashScreen.h"
#include "app/Sound.h"
#include "app/SystemReport.h"
#include "app/ViewerDlg.h"
#include "app/WebConnect.h"
#include "foundation/AppContext.h"
#include "foundation/Evaluator.h"
#include "foundation/Files.h"
#include "foundation/Package.h"
#include "foundation/Settings.h"
#include "foundation/Utility.h"
#include "foundation/Workers.h"
#include "scene/SceneMgr.h"
#include "scene/Views.h"
#include "win32/CRuntime.h"
#include "win32/MessageBox.h"
#include "win32/Names.h"
#include "win32/Registry.h"
#include "win32/Time.h"
#include "scene/ScenePlayer.h"

namespace
{
CPlenwickApp* g_app = nullptr;
CMainApplication* g_playerWindow = nullptr;

constexpr const char* kTitle = "Vantrel";
// The product's settings under the current user.
constexpr const char* kSettingsKey = "Software\\Talvenor\\Vantrel";
// The program's module instance: an address inside it, as a handle.
char g_moduleMark = 0;
constexpr const char* kViewerBase = "VantrelViewer";
constexpr const char* kDownloadLine =
    "Install the Mesa OpenGL drivers (libgl1-mesa-dri) or your graphics vendor's.\n";

bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Whether the current folder holds a file with the extension.
bool FolderHolds(const char* extension)
{
    return qk_FindFirstFile(-1, "", extension) != nullptr;
}

// The product's settings key, created when missing, with read and write access; null on failure.
HKEY OpenSettingsKey()
{
    HKEY key = nullptr;
    return RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS
               ? key
               : nullptr;
}

// The folder part of a path, '\\' read as '/', without its last separator.
std::string FolderOf(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The appended package written exclusively into the run's private folder; empty on failure.
std::string ExtractToRunFolder(const vn_FileBuffer* package, const std::string& base)
{
    const std::string& folder = qk_RunFolder();
    if (folder.empty()) return std::string();
    const std::string path = folder + base + ".pkd";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::string();
    size_t done = 0;
    while (done < package->size)
    {
        const ssize_t n = write(fd, package->data + done, package->size - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    const bool ok = close(fd) == 0 && done == package->size;
    if (!ok) unlink(path.c_str());
    return ok ? path : std::string();
}
} // namespace

CPlenwickApp* qk_TheApp()
{
    return g_app;
}

CMainApplication* qk_PlayerWindow()
{
    return g_playerWindow;
}

void qk_SetPlayerWindow(CMainApplication* window)
{
    g_playerWindow = window;
}

CPlenwickApp::CPlenwickApp()
{
    g_app = this;
    crt_srand(unsigned(time(nullptr)));
    qk_App().player.playState = VN_PLAY_STOPPED;
    uiThread = GetCurrentThreadId();
    startTick = timeGetTime();
    SetDefaultOptions();
    // The product's settings key, without the values it no longer keeps (the build version is
    // written again when the installed viewer starts). Only that key is touched: values of the
    // same names elsewhere belong to someone else.
    static const char* const stale[] = {"Last Build Version", "qkSEMRUList",  "qkSEMRUList0", "qkSEMRUList1",
                                        "qkSEMRUList2",       "qkSEMRUList3", "qkIMMRUList",  "qkIMMRUList0",
                                        "qkIMMRUList1",       "qkIMMRUList2", "qkIMMRUList3", "qkMEMRUList",
                                        "qkMEMRUList0",       "qkMEMRUList1", "qkMEMRUList2", "qkMEMRUList3"};
    if (HKEY settings = OpenSettingsKey())
    {
        for (const char* name : stale)
            RegDeleteValueA(settings, name);
        RegCloseKey(settings);
    }
}

void CPlenwickApp::NoteInstalledBuild(int build)
{
    char installed[1024] = "";
    qk_GetViewerInstallPath(installed, sizeof installed, 1);
    const std::string folder = FolderOf(executablePath);
    if (folder.empty() || FolderOf(installed) != folder) return;
    HKEY settings = OpenSettingsKey();
    if (!settings) return;
    qk_RegWriteDword(settings, "Last Build Version", DWORD(build));
    RegCloseKey(settings);
}

CPlenwickApp::~CPlenwickApp()
{
    if (webConnect) qk_ToggleWebConnect();
    splash.reset();
    DeleteDevices();
    CloseFiles();
    if (internet)
    {
        internet->Close();
        delete internet;
        internet = nullptr;
    }
    // Network messages the session posted that no frame took: their payloads go with them.
    MSG pending;
    while (PeekMessageA(&pending, nullptr, kMsgNetPlayerJoined, kMsgNetActivation, PM_REMOVE))
    {
        qk_FreeNetPayload(pending.wParam);
        qk_FreeNetPayload(uintptr_t(pending.lParam));
    }
    if (receiveFile) fclose(receiveFile);
    qk_SetGameVariables(nullptr);
    gameVariables.reset();
    evaluator.reset();
    VN_SAFE_RELEASE(direct3d);
    qk_App().deviceFacts.direct3d = nullptr;
    if (g_app == this) g_app = nullptr;
}

void CPlenwickApp::SetArguments(const std::string& commandLine, const std::string& path)
{
    commandLineText = commandLine;
    executablePath = path;
    executableBase = BaseName(path);
    qk_App().settings.exeBaseName = executableBase;
}

void CPlenwickApp::SetDefaultOptions()
{
    vn_PlayerSwitches& w = switches;
    w.statOnF2Key = w.modeOnF3Key = w.modeDlgOnF4Key = true;
    scenePaused = false;
    w.progressBarOn = w.progressBarDrawText = w.progressBarDrawFrame = w.progressBarDrawBack = true;
    w.progressBarColor = 0xB4B4B4;
    w.progressBarBkColor = 0;
    w.progressBarFrameColor = 0xFFFFFF;
    w.progressBarTextColor = 0xFFFFFF;
    w.progressBarWidth = 0.9f;
    w.progressBarHeight = 0.05f;
    w.progressBarX = 0.05f;
    w.progressBarY = 0.87f;
}

std::string CPlenwickApp::UsageLine() const
{
    return "Usage: " + executableBase +
           " [-window] [-size,x,y,width,height] [-nosound] [-joinhost,a.b.c.d,name] file.tvx";
}

void CPlenwickApp::ShowStartupMessage(const char* text)
{
    vn_LogMessage("%s", text);
    qk_MessageBox(nullptr, kTitle, text, MB_OK | MB_ICONINFORMATION);
}

void CPlenwickApp::ReadCommandLine()
{
    options = qk_ParseCommandLine(commandLineText);
    if (userFile.empty()) userFile = options.userFile;
    // Described at the first reading: the current folder may change before the message shows.
    if (!options.notUserFile.empty() && m_notUserFileText.empty())
        m_notUserFileText = qk_NotAUserFileText(options.notUserFile);
    cfgContext.sizeFromCommandLine = options.sizeGiven;
    cfgContext.embedded = options.embedded && !m_embeddedOff;
    cfgContext.joinHost = options.joinHost;
    if (gameVariables)
    {
        if (options.sizeGiven) ApplySizeOption();
        if (options.windowed) qk_App().settings.windowed = true;
    }
    vn_LogMessage("Arguments: (%s)", commandLineText.c_str());
}

void CPlenwickApp::ApplySizeOption()
{
    vn_Settings& s = qk_App().settings;
    s.windowX = options.size[0];
    s.windowY = options.size[1];
    gameVariables->windowWidth = gameVariables->fullScreenWidth = options.size[2];
    gameVariables->windowHeight = gameVariables->fullScreenHeight = options.size[3];
}

bool CPlenwickApp::FindAppendedScene()
{
    if (!userFile.empty() || pl_CompareNoCase(executableBase.c_str(), kViewerBase) == 0) return false;
    vn_FileBuffer* package = qk_ReadAppendedPackage(executablePath.c_str());
    if (package)
    {
        ownExecutablePath = executablePath;
        const std::string copy = ExtractToRunFolder(package, executableBase);
        qk_FreeFileBuffer(&package);
        if (copy.empty())
        {
            char text[1024];
            snprintf(text, sizeof text, "Failed to create temp scene files (%s).", executablePath.c_str());
            ShowStartupMessage(text);
            return false;
        }
        userFile = extractedCopy = copy;
        return true;
    }
    for (const char* extension : {".tvx", ".qkd"})
        if (FileExists(executableBase + extension))
        {
            userFile = executableBase + extension;
            return true;
        }
    qk_SetCurrentDirToExe();
    if (FileExists(executableBase + ".qkd")) userFile = executableBase + ".qkd";
    return !userFile.empty();
}

int CPlenwickApp::InitInstance()
{
    ReadCommandLine();
    if (options.embedded)
    {
        // No host program embeds the player here: "-activex" runs as a window of its own.
        ShowStartupMessage("Unable to locate ActiveX Windows, running non-ActiveX method.");
        m_embeddedOff = true;
        options.embedded = false;
        cfgContext.embedded = false;
    }
    FindAppendedScene();
    ShowSplashIfAsked();
    vn_LogMessage("Program: Viewer");
    const time_t now = time(nullptr);
    char stamp[64] = "";
    ctime_r(&now, stamp);
    stamp[strcspn(stamp, "\n")] = '\0';
    vn_LogMessage("%s", stamp);
    vn_LogMessage("Build Number: %i", int(qk_VersionPart(qk_VersionText(), 4)));
    NoteInstalledBuild(int(qk_VersionPart(qk_VersionText(), 4)));
    if (!FolderHolds("qkd") && !FolderHolds("tvx") && userFile.empty()) qk_SetCurrentDirToExe();

    CreateServices();
    if (!OpenDirect3D() || !FindRenderingDevice()) return VN_EXIT_FAILED;
    ReadCommandLine();
    if (m_embeddedOff) options.embedded = false;
    qk_RegisterFileType("tvx", kViewerBase, "Vantrel User File", 1);
    qk_RegisterFileType("qkd", kViewerBase, "Vantrel User File", 1);
    vn_LogMessage("CPlenwickApp: qk_IsDirectXDebugInstalled");
    if (qk_IsDirectXDebugInstalled())
        ShowStartupMessage(
            "Warning, the debug version of DirectX DLL's are installed.\nThis program may run "
            "slowly, and could have un-expected problems.\nYou should install the retail version "
            "of DirectX.");
    rememberPlacement = true;
    return ChooseUserFileAndRun();
}

void CPlenwickApp::ShowSplashIfAsked()
{
    // The splash, on a desktop only: a user file's package shows it only when it asks for it.
    bool splashPlanned = qk_HasDesktop();
    if (splashPlanned && !userFile.empty())
    {
        CPackage probe;
        splashPlanned = probe.Open(userFile.c_str(), false) && (probe.packageFlags & VN_PACKAGE_SPLASH) != 0;
        probe.Close();
    }
    if (splashPlanned) splash = CSplashScreen::Show(kSplashPicture);
}

// The game variables, the evaluator, the network session and the files of the folder.
void CPlenwickApp::CreateServices()
{
    vn_LogMessage("Creating: Game Variables Class");
    cfgContext.ownView = &ownCameraView;
    gameVariables = std::make_unique<CGameVariables>(&cfgContext);
    qk_SetGameVariables(gameVariables.get());
    vn_LogMessage("Creating: Lisp Evaluator");
    vn_LogMessage("Creating: Evaluator Class");
    evaluator = std::make_unique<CEvaluator>(int(time(nullptr)));
    vn_LogMessage("Creating: Internet Class");
    internet = new CInternet();
    internet->cameraState = [](uint8_t* state)
    {
        CMainApplication* window = qk_PlayerWindow();
        CSceneMgr* scene = window ? window->scene : nullptr;
        if (!scene || scene->currentView < 0 || scene->currentView > 3) return false;
        qk_EncodeCameraMessage(qk_CameraMessageOf(scene->View(-1), scene->currentView), state);
        return true;
    };
    if (options.joinHost) gameVariables->ReadCfg(qk_MakeAppFileName("cfg"));
    vn_LogMessage("CPlenwickApp: OpenFiles");
    OpenFiles();
}

// Direct3D and the desktop's mode; false (after telling the user) without either.
bool CPlenwickApp::OpenDirect3D()
{
    vn_LogMessage("Checking Version");
    vn_LogMessage("Found DirectX Version: (%x)", GetDirectXVersion());
    vn_LogMessage("CPlenwickApp: Direct3DCreateX");
    if (!direct3d) direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!direct3d)
    {
        ShowStartupMessage(
            (std::string("Could not initialize Direct3D. You may want to check that the latest "
                         "version of\nDirectX is correctly installed on your system.  For the "
                         "latest DirectX check:\n") +
             kDownloadLine)
                .c_str());
        return false;
    }
    qk_App().deviceFacts.direct3d = direct3d;

    vn_LogMessage("CPlenwickApp: GetAdapterDisplayMode");
    D3DDISPLAYMODE mode{};
    direct3d->GetAdapterDisplayMode(0, &mode);
    desktopWidth = int(mode.Width);
    desktopHeight = int(mode.Height);
    desktopBits =
        (mode.Format == D3DFMT_X8R8G8B8 || mode.Format == D3DFMT_A8R8G8B8) ? 32
        : (mode.Format == D3DFMT_R5G6B5 || mode.Format == D3DFMT_X1R5G5B5 || mode.Format == D3DFMT_A1R5G5B5)
            ? 16
            : 0;
    qk_App().deviceFacts.displayWidth = desktopWidth;
    qk_App().deviceFacts.displayHeight = desktopHeight;
    qk_App().deviceFacts.desktopBits = desktopBits;
    cfgContext.desktopWidth = desktopWidth;
    cfgContext.desktopHeight = desktopHeight;
    gameVariables->SetDefaults();
    dpiScale = float(dotsPerInch) * (1.0f / 96.0f);
    vn_LogMessage("DPI Setting: %i   Percent Adjustment: %f", dotsPerInch, dpiScale);
    if (desktopBits != 16 && desktopBits != 32)
    {
        ShowStartupMessage(
            "This program cannot run in the current color setting.\nPlease change your desktop "
            "settings to a 16- or 32-bit color mode and re-run.\n");
        return false;
    }

    return true;
}

// A hardware device, or the software one with a warning; false (after telling the user) with
// neither.
bool CPlenwickApp::FindRenderingDevice()
{
    vn_LogMessage("CPlenwickApp: GetDeviceCaps");
    const bool reference = SUCCEEDED(direct3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps));
    const bool hardware = SUCCEEDED(direct3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps));
    if (!reference && !hardware)
    {
        ShowStartupMessage(
            (std::string("Can't find a software or hardware rendering device.\nYou may want to "
                         "check that the latest version of\nDirectX is correctly installed on "
                         "your system.\n") +
             kDownloadLine +
             "This problem could also mean your video card does\nhave support for DirectX, or "
             "needs updated drivers.")
                .c_str());
        return false;
    }
    if (!hardware)
    {
        ShowStartupMessage(
            "Your default video card is not hardware-accelerated.\nOr, your video card (or "
            "drivers) are not compatable with the current version of DirectX.\nRendering will be "
            "done with software.  This will make this program\nrun VERY SLOWLY.");
        gameVariables->deviceType = 2;
        softwareDevice = true;
    }
    return true;
}

// The user file given, chosen in the open-file dialog or by the launcher for every pass; the usage
// when none can be, then the session.
int CPlenwickApp::ChooseUserFileAndRun()
{
    rememberPlacement = true;
    if (userFile.empty() && !options.joinHost && !options.notUserFile.empty())
    {
        // Something was given, but not a user file: say what it was rather than opening the
        // launcher or a usage box that claims nothing was given.
        CloseSplash();
        const std::string text = m_notUserFileText + "\n" + UsageLine();
        ShowStartupMessage(text.c_str());
        return VN_EXIT_USAGE;
    }
    if (userFile.empty() && !options.joinHost && qk_HasDesktop() && !FolderHolds("qkd") &&
        !FolderHolds("tvx") && pl_CompareNoCase(executableBase.c_str(), kViewerBase) == 0)
    {
        // No user file here to list: the open-file dialog asks for one; a cancel ends the run.
        CViewerDlg openDialog(*gameVariables);
        if (qk_RunViewerLauncher(openDialog, {}, true) != CViewerDlg::kPlay || openDialog.result.empty())
        {
            vn_LogMessage("No user file chosen, viewer will exit.");
            return VN_EXIT_USAGE;
        }
        userFile = openDialog.result;
    }
    if (userFile.empty() && !options.joinHost && qk_HasDesktop())
    {
        // The launcher chooses the file of every pass.
        m_launcher = true;
        return SessionLoop();
    }
    CloseSplash();
    if (userFile.empty() && !options.joinHost)
    {
        // Without a desktop there is no launcher: the usage and the user files of this folder.
        std::string text = "No user file given.\n" + UsageLine() + "\n";
        std::string found;
        for (const char* extension : {"tvx", "qkd"})
            for (const char* f = qk_FindFirstFile(-1, "", extension); f; f = qk_FindNextFile())
                found += std::string("  ") + f + "\n";
        text += found.empty() ? "No user files in this folder." : "User files in this folder:\n" + found;
        ShowStartupMessage(text.c_str());
        return VN_EXIT_USAGE;
    }
    if (!testHostName.empty() && internet && (webConnect || qk_ToggleWebConnect()) && webConnect)
    {
        webConnect->userNameEdit = testHostName;
        webConnect->OnHost();
        vn_LogMessage("Web connect: %s",
                      webConnect->statusLines.empty() ? "" : webConnect->statusLines.back().c_str());
    }
    return SessionLoop();
}

void CPlenwickApp::CloseSplash()
{
    if (!splash) return;
    CMainApplication* window = qk_PlayerWindow();
    splash->Hide(window ? window->SdlWindow() : nullptr);
    splash.reset();
}

int CPlenwickApp::Run()
{
    vn_LogMessage("CPlenwickApp: Ending");
    return m_failed ? VN_EXIT_FAILED : VN_EXIT_OK;
}

bool CPlenwickApp::OpenFiles()
{
    CloseFiles();
    scenePackage = std::make_unique<CPackage>();
    statePackage = std::make_unique<CPackage>();
    statePackage->readFromPackage = true;
    statePackage->sizeLimit = 50 * 1024 * 1024;
    qk_App().player.scenePackage = scenePackage.get();
    qk_App().player.cachePackage = statePackage.get();
    return true;
}

void CPlenwickApp::CloseFiles()
{
    qk_App().player.scenePackage = nullptr;
    qk_App().player.cachePackage = nullptr;
    qk_App().player.scenePackageSource.clear();
    scenePackage.reset();
    statePackage.reset();
    if (discardStateFile && !scenePath.empty())
    {
        char name[4096];
        snprintf(name, sizeof name, "%s", scenePath.c_str());
        if (qk_SetFileExtension(name, sizeof name, "qki")) unlink(name);
    }
}

bool CPlenwickApp::CreateDevices()
{
    HWND window = qk_App().player.mainWindow ? qk_App().player.mainWindow
                                             : (g_playerWindow ? g_playerWindow->Window() : nullptr);
    vn_LogMessage("Creating: Controls Class");
    controls = std::make_unique<CControls>();
    if (!controls->Initialize(window, reinterpret_cast<HINSTANCE>(&g_moduleMark)))
    {
        ShowStartupMessage("Unable to create DirectInput, one or more drivers need to be upgraded.\n");
        return false;
    }
    vn_LogMessage("Creating: Sound Class");
    sound = std::make_unique<CSound>();
    // The sound settings are read on each use, so a script's or the .cfg's change applies at once.
    sound->m_Switches = [this]
    {
        vn_SoundSwitches s;
        s.noSound = options.noSound;
        s.embedded = options.embedded;
        if (const CGameVariables* vars = gameVariables.get())
        {
            s.soundOn = vars->soundOn;
            s.musicOn = vars->musicOn;
            s.reloadEveryPlay = vars->reloadSounds;
            s.memoryLimit = uint64_t(std::max(vars->soundMemoryLimit, 0));
        }
        return s;
    };
    if (!options.noSound && !sound->Initialize(window))
        ShowStartupMessage(
            "Sound card not found, or sound drivers need to be upgraded.\nAll sounds disabled.");
    const vn_DeviceLists lists = qk_ListDevices(direct3d, controls.get(), window);
    vn_LogMessage("--- Display Devices ---");
    for (const std::string& line : lists.display)
        vn_LogMessage("%s", line.c_str());
    vn_LogMessage("--- Sound Devices ---");
    if (!lists.soundListed) qk_ReportDXError(E_FAIL, "PlenwickApp", __LINE__);
    for (const std::string& line : lists.sound)
        vn_LogMessage("%s", line.c_str());
    vn_LogMessage("--- Input Devices ---");
    if (!lists.inputListed) qk_ReportDXError(E_FAIL, "PlenwickApp", __LINE__);
    for (const std::string& line : lists.input)
        vn_LogMessage("%s", line.c_str());
    return true;
}

void CPlenwickApp::DeleteDevices()
{
    sound.reset();
    controls.reset();
}

bool CPlenwickApp::RequestQuit()
{
    qk_WaitForWorkers(false);
    qk_App().player.playState = VN_PLAY_QUIT;
    if (g_playerWindow && g_playerWindow->Window())
        SetTimer(g_playerWindow->Window(), kTimerWake, 10, nullptr);
    return true;
}
