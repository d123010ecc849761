// Session.cpp - the session loop, opening a scene (its package, settings, the code question, the
// player window and its device) and starting, closing and following up scenes.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "app/DialogViews.h"
#include "app/Internet.h"
#include "app/MainApp.h"
#include "app/PlayerApi.h"
#include "app/PlenwickApp.h"
#include "app/Sha256.h"
#include "app/CameraViews.h"
#include "app/Controls.h"
#include "app/Sound.h"
#include "app/ViewerDlg.h"
#include "app/WebConnect.h"
#include "foundation/AppContext.h"
#include "foundation/FileNames.h"
#include "foundation/Files.h"
#include "foundation/GameDescription.h"
#include "foundation/Package.h"
#include "foundation/Utility.h"
#include "foundation/Workers.h"
#include "images/Draw.h"
#include "images/ImageMgr.h"
#include "scene/SceneMgr.h"
#include "scene/Views.h"
#include "win32/MessageBox.h"
#include "win32/Names.h"
#include "win32/Registry.h"

namespace
{
// Runs the player as a series of passes: choose a file, open it, play it, tear it down, then
// decide whether another pass follows. OpenScene checks the file, reads its settings, settles the
// question about its code, and only then builds the window, devices and scene. What one pass
// leaves for the next travels in userFile, followUpPackage and the play state. Scene code can ask
// for another package or scene file, which is recorded and not loaded on the spot. The window's
// own methods start the scene, send its cameras to joined players and close it.
constexpr const char* kTitle = "Vantrel";
// The settings-store key under which the user's Yes to a package's code is kept, one value per
// package content digest.
constexpr const char* kTrustedKey = "Software\\Talvenor\\Vantrel\\TrustedScenes";

std::string WithExtension(const std::string& path, const char* extension)
{
    // The 16 spare bytes leave room for an extension longer than the one replaced, or for one
    // added to a name that had none.
    std::vector<char> name(path.size() + 16);
    snprintf(name.data(), name.size(), "%s", path.c_str());
    qk_SetFileExtension(name.data(), name.size(), extension);
    return name.data();
}

bool FileTime(const std::string& path, int64_t* time)
{
    uint64_t size = 0;
    return qk_GetFileSizeAndTime(path.c_str(), &size, time);
}

// Only a REG_DWORD value of 1 stored under the digest counts as a Yes. An empty digest, a missing
// key or a value of another type gives false, so the question is asked again.
bool IsTrusted(const std::string& digest)
{
    HKEY key = nullptr;
    if (digest.empty() || RegOpenKeyExA(HKEY_CURRENT_USER, kTrustedKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, value = 0, size = sizeof value;
    const bool trusted = RegQueryValueExA(key, digest.c_str(), nullptr, &type,
                                          reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
                         type == REG_DWORD && value == 1;
    RegCloseKey(key);
    return trusted;
}

// A failure to write is not reported: the Yes then holds for this opening, and the next one asks
// again.
void Trust(const std::string& digest)
{
    HKEY key = nullptr;
    if (digest.empty() || RegCreateKeyExA(HKEY_CURRENT_USER, kTrustedKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                          KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    const DWORD one = 1;
    RegSetValueExA(key, digest.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
}
} // namespace

// Returns whether the package may be used. For the scene package, an agreement to script code is
// also recorded in codeAgreedPath, which SceneCodeAgreed reads later. With ask false no box is
// shown and undecided code is refused.
bool CPlenwickApp::AllowSceneCode(CPackage* package, bool ask)
{
    if (!package || !package->IsOpen()) return false;
    // The old agreement goes first, so a refusal or a package without script leaves none behind.
    if (package == scenePackage.get()) codeAgreedPath.clear();
    if (!package->ContainsScript()) return true;
    auto agreed = [&]
    {
        if (package == scenePackage.get()) codeAgreedPath = package->GetPath();
        return true;
    };
    // A published executable is the author's program already.
    if (!ownExecutablePath.empty()) return agreed();
    // The package's own flag and its settings file come with the package: neither silences the
    // question. A Yes trusts exactly these bytes.
    const std::string digest = qk_FileSha256(package->GetPath());
    if (IsTrusted(digest)) return agreed();
    if (!ask) return false;
    const int answer = qk_MessageBox(
        nullptr, kTitle,
        "Security warning: The scene that was just opened contains API code\nthat should only be run if the "
        "scene is from a trusted source.\nAre you sure you want to load and use this scene?\n(answering Yes "
        "will "
        "allow this scene to always run)",
        MB_YESNO | MB_ICONQUESTION);
    vn_LogMessage("API code question for (%s): %s", package->GetPath(), answer == IDYES ? "Yes" : "No");
    if (answer != IDYES) return false;
    Trust(digest);
    return agreed();
}

// Compares paths as well as testing for an agreement, so a Yes to one package does not carry over
// to another opened in the same object. A package without script has no recorded agreement and
// gives false here, although AllowSceneCode accepted it.
bool CPlenwickApp::SceneCodeAgreed() const
{
    if (!ownExecutablePath.empty()) return true;
    return scenePackage && scenePackage->IsOpen() && !codeAgreedPath.empty() &&
           codeAgreedPath == scenePackage->GetPath();
}

// Each turn of the loop is one pass. It repeats for a follow-up package, for the launcher, and
// after a launcher file that would not open; otherwise the last test decides between returning and
// another turn.
int CPlenwickApp::SessionLoop()
{
    for (;;)
    {
        // The launcher shows only when no file is waiting, so a follow-up package goes straight to
        // OpenScene. Closing the dialog without Play ends the program.
        if (m_launcher && userFile.empty() && !options.joinHost)
        {
            CViewerDlg launcherDialog(*gameVariables);
            if (qk_RunViewerLauncher(launcherDialog) != CViewerDlg::kPlay) return VN_EXIT_USAGE;
            SetDefaultOptions();
            userFile = launcherDialog.result;
            launchedFromLauncher = true;
        }
        bool opened = false;
        // A joining player may have no file of its own; the null path makes OpenScene build a
        // window without opening a package.
        if (options.joinHost && userFile.empty())
            opened = OpenScene(nullptr);
        else
            opened = OpenScene(userFile.c_str());
        if (!opened)
        {
            EndFailedPass();
            // A file chosen in the launcher that could not be opened brings the launcher back.
            if (launchedFromLauncher && !EndsTheRun())
            {
                launchedFromLauncher = false;
                userFile.clear();
                qk_App().player.playState = VN_PLAY_STOPPED;
                continue;
            }
            m_failed = true;
            return VN_EXIT_FAILED;
        }
        CMainApplication* window = qk_PlayerWindow();
        if (window && window->progressBackdrop)
        {
            window->imageMgr->ReleaseImage(&window->progressBackdrop, true);
        }
        launchedFromLauncher = false;
        // The reconnect timer fires after 5000 milliseconds, and it needs the window that
        // OpenScene has just made.
        if (options.reconnectPending && window) SetTimer(window->Window(), kTimerReconnect, 5000, nullptr);

        PlayLoop();

        // Workers are waited for before the packages, the device and the window go, so this must
        // stay ahead of the teardown below.
        qk_WaitForWorkers(false);
        // Fetched again because the pointer taken before PlayLoop may no longer be the current
        // window.
        window = qk_PlayerWindow();
        // Settings are saved beside the scene under its own name, so "a/b.tvx" writes "a/b.cfg".
        // Closing the scene clears userFileOpen and scenePath, and then nothing is written beside
        // it.
        if (qk_App().player.userFileOpen && !scenePath.empty())
            gameVariables->WriteCfg(WithExtension(scenePath, "cfg").c_str());
        else if (options.joinHost)
            gameVariables->WriteCfg("VantrelViewer.cfg");
        if (scenePackage) scenePackage->Close();
        if (statePackage) statePackage->Close();
        if (window) window->ReleaseDevice();
        // The devices stay alive when another package follows at once, and the next pass goes on
        // with them.
        if (followUpPackage.empty()) DeleteDevices();
        delete window;
        qk_SetPlayerWindow(nullptr);
        if (!extractedCopy.empty())
        {
            // The files are closed before the private copy is deleted and opened again afterwards,
            // so the next pass has its package objects.
            CloseFiles();
            unlink(extractedCopy.c_str());
            extractedCopy.clear();
            OpenFiles();
        }
        if (!followUpPackage.empty())
        {
            // Copied before the clear, since followUpPackage is the only place that holds the
            // name. Left set, it would start the same package again after each pass.
            userFile = followUpPackage;
            followUpPackage.clear();
            qk_App().player.playState = VN_PLAY_STOPPED;
            continue;
        }
        if (m_launcher && !options.joinHost && !EndsTheRun())
        {
            // A pass of the launcher's file (Escape, the close box, the scene's own exit) goes
            // back to the launcher for the next file.
            userFile.clear();
            qk_App().player.playState = VN_PLAY_STOPPED;
            continue;
        }
        // Reached with no follow-up and no return to the launcher. A plain run with a file ends
        // here; a joined session without a file goes round again unless the player quit.
        if ((options.joinHost && qk_App().player.playState == VN_PLAY_QUIT) || !userFile.empty() ||
            options.embedded || m_launcher)
            return m_failed ? VN_EXIT_FAILED : VN_EXIT_OK;
        qk_App().player.playState = VN_PLAY_STOPPED;
    }
}

// True after the frame limit or a termination signal. Both must end the program, so SessionLoop
// tests this before it goes back to the launcher.
bool CPlenwickApp::EndsTheRun() const
{
    return m_frameLimitReached || pl_TerminationSignalled() != 0;
}

// Clears up after an OpenScene that may have stopped at any step, so the packages and the window
// are tested before use. The window's device is released before the shared devices are deleted.
void CPlenwickApp::EndFailedPass()
{
    qk_WaitForWorkers(false);
    if (scenePackage) scenePackage->Close();
    if (statePackage) statePackage->Close();
    if (CMainApplication* window = qk_PlayerWindow())
    {
        window->ReleaseDevice();
        delete window;
        qk_SetPlayerWindow(nullptr);
    }
    DeleteDevices();
    qk_App().player.userFileOpen = false;
}

// The root argument selects the message: a name means that scene is missing from the package, ""
// means there is no game description, and null means the description has no root scene.
void CPlenwickApp::ShowEmptySceneMessage(const char* path, const char* root)
{
    char text[4800];
    if (root && root[0])
        snprintf(text, sizeof text,
                 "The root scene (%s) that the game description of (%s) names is not in the package.\n"
                 "The viewer plays an empty scene.",
                 root, path);
    else if (root)
        snprintf(text, sizeof text,
                 "The user file (%s) has no game description (Game.des), so it names no scene to play.\n"
                 "The viewer plays an empty scene.",
                 path);
    else
        snprintf(text, sizeof text,
                 "The game description (Game.des) of (%s) names no root scene (its ROOT line).\n"
                 "The viewer plays an empty scene.",
                 path);
    vn_LogMessage("%s", text);
    qk_MessageBox(nullptr, kTitle, text, MB_OK | MB_ICONWARNING);
}

// Returns false when the pass can't go on, and SessionLoop then calls EndFailedPass. A null or
// empty path is valid and skips the package steps. A missing root scene is not a failure: the user
// gets a message and an empty scene plays.
bool CPlenwickApp::OpenScene(const char* path)
{
    const bool withPath = path && path[0];
    struct stat info;
    // Tested before the package is opened, so a folder or a missing file gets its own message.
    if (withPath && (stat(path, &info) != 0 || !S_ISREG(info.st_mode)))
    {
        char text[4800];
        if (stat(path, &info) == 0 && S_ISDIR(info.st_mode))
            snprintf(text, sizeof text, "%s\nViewer will exit.", qk_NotAUserFileText(path).c_str());
        else
            snprintf(text, sizeof text, "Can't find user file (%s), viewer will exit.", path);
        vn_LogMessage("%s", text);
        qk_MessageBox(nullptr, kTitle, text, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    if (!scenePackage) OpenFiles();
    vn_GameDescription description;
    bool hasDescription = false;
    if (withPath)
    {
        if (!scenePackage->Open(path, false))
        {
            char text[4400];
            snprintf(text, sizeof text, "Can't open user file (%s), viewer will exit.", path);
            vn_LogMessage("%s", text);
            qk_MessageBox(nullptr, kTitle, text, MB_OK | MB_ICONINFORMATION);
            return false;
        }
        scenePackage->readFromPackage = true;
        // An appended package is read from a private copy; scripts see it as the program's.
        qk_App().player.scenePackageSource = ownExecutablePath.empty() ? path : ownExecutablePath;
        hasDescription = qk_ReadGameDescription(
            scenePackage.get(), description.root, description.plugIn, description.description,
            &description.flags[0], &description.flags[1], &description.flags[2], &description.flags[3],
            &description.flags[4], &description.flags[5], &description.flags[6]);
    }
    vn_LogMessage("Loading .TVX file: (%s) (%s)", withPath ? path : "", description.description);
    gameVariables->backgroundImageLoading = description.flags[5] != FALSE;
    qk_App().player.userFileOpen = true;
    if (withPath)
    {
        scenePath = path;
        sceneDescription = description.description;
    }

    // Settings file, and the package's display wishes when there is none.
    vn_Settings& settings = qk_App().settings;
    // The package's wishes apply only when no settings file was read and the file did not come
    // from the launcher, whose choices would otherwise be overwritten.
    if (withPath && !gameVariables->ReadCfg(WithExtension(path, "cfg").c_str()) && !launchedFromLauncher)
    {
        if (description.flags[6] && gameVariables->antiAliasing == 0) gameVariables->antiAliasing = 2;
        // The order matters. With flags 3 and 2 both off, the first line selects full screen and
        // the second turns it back to windowed; with only flag 2 on, it stays full screen.
        if (!description.flags[3]) settings.windowed = false;
        if (!description.flags[2] && !settings.windowed) settings.windowed = true;
    }
    if (!withPath) codeAgreedPath.clear();
    // Asked before the window exists and before the scene is loaded, so after a No nothing from
    // the package has run.
    if (withPath && !AllowSceneCode(scenePackage.get(), true)) return false;
    // A host sends the scene it opens to the players joined already.
    if (withPath && webConnect && internet && internet->IsHost()) internet->StartSceneTransfer(nullptr);
    const uint32_t packageFlags = withPath ? scenePackage->packageFlags : 0;
    if (options.embedded) settings.windowed = true;
    // Comes after the embedded test, so a popup package gets windowed false even when embedded.
    if (withPath && (packageFlags & VN_PACKAGE_POPUP)) settings.windowed = false;

    CMainApplication* window = new CMainApplication();
    if (!window->CreateWindow(options.embedded || (packageFlags & VN_PACKAGE_POPUP)))
    {
        vn_LogMessage("Failed to create window.");
        delete window;
        return false;
    }
    // Native code loads only for a scene whose code the user agreed to.
    window->plugIns.allowCode = [this](const char*) { return SceneCodeAgreed(); };
    window->UpdateTitle();
    if (!CreateDevices()) return false;
    if (!window->InitializeDXEnvironment(settings.windowed ? 1 : 0, -1, -1, -1, -1, -1, -1, -1, 0))
    {
        vn_LogMessage("Failed to create rendering device.");
        return false;
    }
    // Black is drawn and presented twice, so that with two buffers taking turns neither shows old
    // content while the scene loads.
    for (int i = 0; i < 2; ++i)
    {
        window->BeginScene();
        window->ClearAllSwapChains(D3DCLEAR_TARGET, 0xFF000000);
        window->EndScene();
        window->Present(true);
    }

    // State package beside the user file.
    window->firstLoad = false;
    if (withPath && description.flags[4])
    {
        const std::string state = WithExtension(path, "qki");
        int64_t stateTime = 0, userTime = 0;
        const std::string& against = ownExecutablePath.empty() ? scenePath : ownExecutablePath;
        // A state package older than the user file is deleted, since it was saved from an earlier
        // scene. For a published executable the time compared is the executable's, not that of the
        // extracted copy.
        if (FileTime(state, &stateTime) && FileTime(against, &userTime) && stateTime < userTime)
            unlink(state.c_str());
        // Tested before Open, which may create the file, so firstLoad also becomes true when an
        // outdated state was just removed.
        if (access(state.c_str(), F_OK) != 0) window->firstLoad = true;
        vn_LogMessage("State package (%s)%s", state.c_str(), window->firstLoad ? ": first load" : "");
        if (!statePackage->Open(state.c_str(), true))
            vn_LogMessage("State package (%s) could not be opened; the scene keeps no saved state",
                          state.c_str());
    }
    else if (statePackage)
        statePackage->Close();
    switches.exitOnEscapeKey = true;
    if (withPath && description.root[0] && !window->scene->LoadScene(description.root, true))
    {
        vn_LogMessage("Root scene (%s) of (%s) not found", description.root, path);
        ShowEmptySceneMessage(path, description.root);
    }
    else if (withPath && !description.root[0])
        ShowEmptySceneMessage(path, hasDescription ? nullptr : "");
    // Loaded before StartScene, so the plug-in is there when FireSceneBegin notifies the plug-ins.
    if (description.plugIn[0]) window->LoadPlugIn(description.plugIn);
    window->StartScene();
    return true;
}

// Only records the request. A package ends the current scene and is opened by the next pass of
// SessionLoop; a scene file is queued on the window. False means no name was given or plug-ins are
// being loaded or unloaded.
bool CPlenwickApp::RequestLoadScene(const char* fileName)
{
    if (!fileName || !fileName[0]) return false;
    CMainApplication* window = qk_PlayerWindow();
    if (window && (window->plugIns.Loading() || window->plugIns.Unloading())) return false;
    if (qk_HasExtension(fileName, "qkd") || qk_HasExtension(fileName, "pkd") ||
        qk_HasExtension(fileName, "tvx"))
    {
        // The end event fires while the old scene is still loaded, so its handlers can still reach
        // the objects.
        if (window && window->scene && !window->scene->SceneFileName().empty()) window->FireSceneEnd();
        followUpPackage = fileName;
        vn_ExitScene();
        return true;
    }
    // Any other name is a scene file: at most 510 characters, with the scene extension.
    char name[512] = {};
    // The array starts zeroed and the format stops at 510 characters, so the name stays
    // terminated. A long name loses its end before the extension is set.
    snprintf(name, sizeof name - 1, "%.510s", fileName);
    qk_SetFileExtension(name, sizeof name, "tvs");
    if (window) window->queuedScene = name;
    return true;
}

// The order carries meaning: objects are reset before physics is built from them, the state is
// running before the begin event fires, and animations start after the begin handlers. Nothing
// happens once the player has quit.
void CMainApplication::StartScene()
{
    CPlenwickApp* app = qk_TheApp();
    if (qk_App().player.playState == VN_PLAY_QUIT) return;
    if (progressBackdrop)
    {
        imageMgr->ReleaseImage(&progressBackdrop, true);
    }
    if (recreatePending && qk_App().settings.windowed)
    {
        RecreateDevice();
        recreatePending = false;
    }
    // Buttons and frame times from before the load are dropped, so the new scene sees no held
    // button and no long first frame.
    leftDown = rightDown = middleDown = false;
    frameTime = previousFrameTime = 0;
    if (app && app->sound)
    {
        app->sound->SetDopplerFactor(scene->listenerDoppler);
        app->sound->SetRolloffFactor(scene->listenerRolloff);
        app->sound->SetDistanceFactor(scene->listenerDistance);
    }
    scene->ResetAllObjects();
    scene->InitPhysics();
    scene->CreatePhysicsObjects();
    qk_App().player.playState = VN_PLAY_RUNNING;
    FireSceneBegin();
    scene->StartObjectAnimations();
    SendHostedCameras();
}

// Does nothing unless this player is a connected host with a scene package. Joined players get the
// stored views first and the current camera state last.
void CMainApplication::SendHostedCameras()
{
    CPlenwickApp* app = qk_TheApp();
    CInternet* net = app ? app->internet : nullptr;
    if (!app || !app->webConnect || !net || !net->Connected() || !net->IsHost() || !app->scenePackage) return;
    const std::string package = app->scenePackage->GetPath();
    if (package.empty()) return;
    // The scene's own camera views, when it has a views file, replace the stored ones.
    std::vector<char> cam(package.begin(), package.end());
    // The added zeros terminate the copied path and leave room for the extension to be replaced in
    // place.
    cam.resize(package.size() + 8, '\0');
    struct stat st
    {
    };
    std::vector<vn_CameraView> read;
    if (qk_SetFileExtension(cam.data(), cam.size(), "cam") && stat(cam.data(), &st) == 0 &&
        qk_ReadCameraViews(cam.data(), read))
    {
        // Replaced only when the file was found and read, so a failed read leaves the stored views
        // as they were.
        app->webConnect->Views() = std::move(read);
        app->webConnect->RefreshCameraTree();
        app->webConnect->Exchange(false);
    }
    if (net->cameraViews)
        for (const vn_CameraView& view : *net->cameraViews)
            net->SendNetMessage(VN_NET_CAMERA_VIEW, &view, sizeof view, view.name, true);
    uint8_t state[kCameraMessageBytes];
    qk_EncodeCameraMessage(qk_CameraMessageOf(scene->View(-1), scene->currentView), state);
    net->SendNetMessage(VN_NET_CAMERA_STATE, state, sizeof state, nullptr, false);
}

// Without force, it acts only while a user file is open and returns false otherwise. The play
// state is left alone, so this does not end the session by itself.
bool CMainApplication::CloseScene(bool force)
{
    CPlenwickApp* app = qk_TheApp();
    if (!app || !(qk_App().player.userFileOpen || force)) return false;
    if (app->scenePackage) app->scenePackage->Close();
    qk_App().player.scenePackageSource.clear();
    qk_App().player.userFileOpen = false;
    scene->CloseScene();
    if (app->statePackage) app->statePackage->Close();
    vn_Settings& s = qk_App().settings;
    // Reading the application's own settings may change the window mode, so the current one is
    // saved and put back; the window on screen does not change here.
    const bool windowed = s.windowed;
    app->gameVariables->ReadCfg(qk_MakeAppFileName("cfg"));
    s.windowed = windowed;
    app->scenePath.clear();
    app->sceneDescription.clear();
    UpdateTitle();
    return true;
}

void CMainApplication::UnloadAllPlugIns()
{
    plugIns.UnloadAllPlugIns();
}
