// The dialog views drawn in the player window (llvmpipe, offscreen), driven by SDL events pushed
// at the controls' rectangles from inside the dialog's wait: Change Display's Cancel and OK (the
// frames and the pump going on meanwhile, the dialog's pixels over the scene, in full screen too);
// the viewer launcher's window with its About, Trouble Shooting and web connect panels.
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "ShellFixture.h"
#include "app/DialogViews.h"
#include "app/DialogWidgets.h"
#include "app/DisplayDlgs.h"
#include "app/Internet.h"
#include "app/SplashScreen.h"
#include "app/TroubleDlg.h"
#include "app/ViewerDlg.h"
#include "app/WebConnect.h"
#include "foundation/PlayerInput.h"
#include "app/GameVariables.h"
#include "ui/Ui.h"
#include "win32/Cursor.h"
#include "win32/Messages.h"
#include "win32/WindowEvents.h"

using namespace shelltest;

namespace
{
// What the test does at each look at the queue while a dialog waits.
std::function<void(int)> g_step;
int g_looks = 0;
void Source()
{
    pl_TranslateWindowEvents();
    if (g_step) g_step(g_looks++);
}

class DialogViewTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        OpenWindow();
        pl_SetMessageBoxPresenter(Present);
        g_looks = 0;
        pl_SetMessageSource(Source);
    }
    void TearDown() override
    {
        g_step = nullptr;
        pl_SetMessageSource(pl_TranslateWindowEvents);
        ShellTest::TearDown();
    }
    void Push(Uint32 type, float x, float y)
    {
        SDL_Event e{};
        e.type = type;
        const Uint32 id = SDL_GetWindowID(window_->SdlWindow());
        if (type == SDL_MOUSEMOTION)
            e.motion.windowID = id, e.motion.x = int(x), e.motion.y = int(y);
        else
        {
            e.button.windowID = id, e.button.button = SDL_BUTTON_LEFT, e.button.x = int(x),
            e.button.y = int(y);
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        SDL_PushEvent(&e);
    }
    // One part of a click on a control per call: move, press, release.
    bool ClickPart(int id, int part)
    {
        pl_UiRect r;
        if (!window_->Ui() || !pl_UiControlRect(window_->Ui(), id, &r)) return false;
        Push(part == 0   ? SDL_MOUSEMOTION
             : part == 1 ? SDL_MOUSEBUTTONDOWN
                         : SDL_MOUSEBUTTONUP,
             r.CentreX(), r.CentreY());
        return true;
    }
};

TEST_F(DialogViewTest, ChangeDisplayCancelKeepsTheDisplayWhileFramesGoOn)
{
    CGameVariables& gv = *app_->gameVariables;
    const int width = gv.fullScreenWidth, adapter = gv.adapter;
    IDirect3DDevice9* device = window_->GetDevice();
    const DWORD before = window_->frameTime;
    int framesSeen = 0;
    D3DCOLOR dialogPixel = 0, outsidePixel = 0;
    g_step = [&](int look)
    {
        if (!window_->displayDialog) return;
        ++framesSeen;
        if (look == 3)
        {
            UINT w = 0;
            const auto p = BackBuffer(&w);
            pl_UiRect ok;
            if (pl_UiControlRect(window_->Ui(), IDOK, &ok))
            {
                dialogPixel = p[size_t(ok.y - 6) * w + size_t(ok.x)] & 0xFFFFFF;
                outsidePixel = p[5 * w + 5] & 0xFFFFFF;
            }
        }
        if (look >= 5 && look < 8) ClickPart(IDCANCEL, look - 5);
    };
    window_->displayDialogPending = true;
    pl_AdvanceScriptedClock(20);
    ASSERT_TRUE(window_->RenderFrame());
    EXPECT_EQ(window_->displayDialog, nullptr);
    EXPECT_GE(framesSeen, 6);
    EXPECT_NE(window_->frameTime, before);
    // The dialog's light panel over the black scene, the scene around it.
    EXPECT_GT(dialogPixel & 0xFF, 0xC0u) << std::hex << dialogPixel;
    EXPECT_EQ(outsidePixel, 0u) << std::hex << outsidePixel;
    EXPECT_EQ(window_->GetDevice(), device);
    EXPECT_EQ(gv.fullScreenWidth, width);
    EXPECT_EQ(gv.adapter, adapter);
    EXPECT_TRUE(qk_App().settings.windowed);
}

// The lists of Change Display open over the modal dialog and answer the mouse and the keyboard:
// a click opens Mode and a click on a line picks it; the wheel over Device steps it closed;
// Escape closes an open list and leaves the dialog up; Down with the keyboard on the closed Mode
// steps it; Escape then cancels the dialog.
TEST_F(DialogViewTest, ChangeDisplayListsOpenAndStepWithMouseAndKeyboard)
{
    int modeLines = 0, modeAfterClick = -1, deviceAfterWheel = -1, modeAfterDown = -1, entryMode = -1;
    int deviceEntries = 0;
    bool openAfterEscape = false;
    const Uint32 id = SDL_GetWindowID(window_->SdlWindow());
    auto key = [&](SDL_Scancode code, bool down) { PushKey(code, down); };
    auto clickAt = [&](const pl_UiRect& r, int part)
    {
        Push(part == 0   ? SDL_MOUSEMOTION
             : part == 1 ? SDL_MOUSEBUTTONDOWN
                         : SDL_MOUSEBUTTONUP,
             r.CentreX(), r.CentreY());
    };
    g_step = [&](int look)
    {
        CChangeDisplayDlg* d = window_->displayDialog;
        if (!d) return;
        pl_UiRect r;
        // Mode is a full-screen setting: the full-screen radio first.
        if (look >= 1 && look < 4) ClickPart(CChangeDisplayDlg::kFullScreenRadio, look - 1);
        if (look == 5) entryMode = d->mode.selection, deviceEntries = int(d->device.entries.size());
        if (look >= 6 && look < 9) ClickPart(CChangeDisplayDlg::kModeCombo, look - 6);
        if (look == 12)
            for (modeLines = 0; pl_UiLineRect(window_->Ui(), CChangeDisplayDlg::kModeCombo, modeLines, &r);)
                ++modeLines;
        const int pick = entryMode == 0 ? 1 : 0;
        if (look >= 13 && look < 16 && pl_UiLineRect(window_->Ui(), CChangeDisplayDlg::kModeCombo, pick, &r))
            clickAt(r, look - 13);
        if (look == 19) modeAfterClick = d->mode.selection;
        // The wheel over the closed Device list: one step down.
        if (look == 20 && ClickPart(CChangeDisplayDlg::kDeviceCombo, 0))
        {
            SDL_Event e{};
            e.type = SDL_MOUSEWHEEL;
            e.wheel.windowID = id;
            e.wheel.y = -1;
            SDL_PushEvent(&e);
        }
        if (look == 23) deviceAfterWheel = d->device.selection;
        // A click opens Mode again; Escape closes the list and the dialog stays.
        if (look >= 24 && look < 27) ClickPart(CChangeDisplayDlg::kModeCombo, look - 24);
        if (look == 28) key(SDL_SCANCODE_ESCAPE, true);
        if (look == 29) key(SDL_SCANCODE_ESCAPE, false);
        if (look == 31)
            openAfterEscape = window_->displayDialog != nullptr &&
                              !pl_UiLineRect(window_->Ui(), CChangeDisplayDlg::kModeCombo, 0, &r);
        // The keyboard stays on the closed Mode list: Down steps it.
        if (look == 32) key(SDL_SCANCODE_DOWN, true);
        if (look == 33) key(SDL_SCANCODE_DOWN, false);
        if (look == 36) modeAfterDown = d->mode.selection;
        // Escape on the closed list cancels the dialog.
        if (look == 37) key(SDL_SCANCODE_ESCAPE, true);
        if (look == 38) key(SDL_SCANCODE_ESCAPE, false);
    };
    window_->displayDialogPending = true;
    ASSERT_TRUE(window_->RenderFrame());
    EXPECT_EQ(window_->displayDialog, nullptr);
    ASSERT_GE(modeLines, 2) << "the Mode list did not open";
    const int pick = entryMode == 0 ? 1 : 0;
    EXPECT_EQ(modeAfterClick, pick);
    if (deviceEntries >= 2)
        EXPECT_EQ(deviceAfterWheel, 1);
    else
        EXPECT_EQ(deviceAfterWheel, 0);
    EXPECT_TRUE(openAfterEscape) << "Escape in the open list did not close only the list";
    EXPECT_EQ(modeAfterDown, std::min(pick + 1, modeLines - 1));
    EXPECT_TRUE(qk_App().settings.windowed); // cancelled: nothing applied
    EXPECT_GE(g_looks, 38);
}

// The file dialog of scripts and plug-ins: the chooser over the scene while frames go on, Open
// with the initial name (the extension added) gives the file's path and remembers its folder; a
// cancel (Escape) and full screen give nothing.
TEST_F(DialogViewTest, FileChooserOverTheSceneGivesThePathOrNothing)
{
    const std::string folder = testing::TempDir() + "vn-choose-" + std::to_string(getpid());
    mkdir(folder.c_str(), 0700);
    FILE* f = fopen((folder + "/Notes.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    char previous[4096] = {};
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    int framesShown = 0;
    std::string title;
    g_step = [&](int look)
    {
        if (!window_->fileChooser) return;
        ++framesShown;
        title = window_->fileChooser->title;
        if (look >= 3 && look < 6) ClickPart(IDOK, look - 3);
    };
    std::string path;
    const bool chosen = window_->ChooseFile(nullptr, "Notes", "txt", false, &path);
    EXPECT_EQ(chdir(previous), 0);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(path, folder + "/Notes.txt");
    EXPECT_EQ(title, "Select File");
    EXPECT_GE(framesShown, 4);
    EXPECT_EQ(window_->fileChooser, nullptr);
    // Escape cancels: no path.
    g_looks = 0;
    g_step = [&](int look)
    {
        if (!window_->fileChooser || look != 3) return;
        PushKey(SDL_SCANCODE_ESCAPE, true);
    };
    path.clear();
    EXPECT_FALSE(window_->ChooseFile("Pick", "Notes", "txt", false, &path));
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(qk_App().player.playState, 0); // the player never saw that Escape
    // Full screen shows no file dialog.
    qk_App().settings.windowed = false;
    g_step = nullptr;
    EXPECT_FALSE(window_->ChooseFile("Pick", "Notes", "txt", false, &path));
    qk_App().settings.windowed = true;
    unlink((folder + "/Notes.txt").c_str());
    rmdir(folder.c_str());
}

TEST_F(DialogViewTest, ChangeDisplayOkAppliesTheChoice)
{
    g_step = [&](int look)
    {
        if (!window_->displayDialog) return;
        if (look >= 2 && look < 5) ClickPart(CChangeDisplayDlg::kFullScreenRadio, look - 2);
        if (look >= 6 && look < 9) ClickPart(IDOK, look - 6);
    };
    window_->displayDialogPending = true;
    ASSERT_TRUE(window_->RenderFrame());
    EXPECT_EQ(window_->displayDialog, nullptr);
    EXPECT_FALSE(qk_App().settings.windowed);
    EXPECT_NE(window_->GetDevice(), nullptr);
    // In full screen F4 shows the dialog in the frame as well; Escape cancels it.
    g_step = [&](int look)
    {
        if (!window_->displayDialog || look != 3) return;
        PushKey(SDL_SCANCODE_ESCAPE, true);
    };
    g_looks = 0;
    window_->displayDialogPending = true;
    ASSERT_TRUE(window_->RenderFrame());
    EXPECT_EQ(window_->displayDialog, nullptr);
    EXPECT_FALSE(qk_App().settings.windowed);
    EXPECT_GE(g_looks, 4);
    EXPECT_EQ(qk_App().player.playState, VN_PLAY_RUNNING); // the player never saw that Escape
}
} // namespace

// ---- The viewer launcher in its own window, driven frame by frame.
namespace
{
class LauncherViewTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        StartUp();
        pl_SetMessageBoxPresenter(Present);
        CViewerDlg::LastSelected().clear();
        MakePackage("alpha.tvx", false);
        MakePackage("beta.tvx", false);
    }
    // Runs the launcher; each frame runs the next step once the UI has drawn (a step answering
    // false is tried again next frame). Steps past the end wait; 600 frames at most.
    int Run(std::vector<std::function<bool(vn_LauncherView&)>> steps, bool chooserOnly = false)
    {
        CViewerDlg dialog(*app_->gameVariables);
        size_t next = 0;
        int frames = 0;
        const int result = qk_RunViewerLauncher(
            dialog,
            [&](vn_LauncherView& view)
            {
                if (++frames > 600) dialog.endResult = -1;
                if (next < steps.size() && steps[next](view)) ++next;
            },
            chooserOnly);
        result_ = dialog.result;
        lines_ = dialog.listLines;
        return result;
    }
    static void Push(vn_LauncherView& v, Uint32 type, float x, float y)
    {
        SDL_Event e{};
        e.type = type;
        const Uint32 id = SDL_GetWindowID(v.window);
        if (type == SDL_MOUSEMOTION)
            e.motion.windowID = id, e.motion.x = int(x), e.motion.y = int(y);
        else
        {
            e.button.windowID = id, e.button.button = SDL_BUTTON_LEFT, e.button.x = int(x),
            e.button.y = int(y);
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
        }
        SDL_PushEvent(&e);
    }
    // The mouse over the rectangle for a frame (tabs want the hover first), then a press and a
    // release: true once done.
    static bool ClickAt(vn_LauncherView& v, const pl_UiRect& r, int& phase)
    {
        if (phase++ == 0)
        {
            Push(v, SDL_MOUSEMOTION, r.CentreX(), r.CentreY());
            return false;
        }
        Push(v, SDL_MOUSEBUTTONDOWN, r.CentreX(), r.CentreY());
        Push(v, SDL_MOUSEBUTTONUP, r.CentreX(), r.CentreY());
        return true;
    }
    // A step clicking a control (when it is drawn).
    static std::function<bool(vn_LauncherView&)> Click(int id)
    {
        auto phase = std::make_shared<int>(0);
        return [id, phase](vn_LauncherView& v)
        {
            pl_UiRect r;
            return pl_UiControlRect(v.ui, id, &r) && ClickAt(v, r, *phase);
        };
    }
    static std::function<bool(vn_LauncherView&)> ClickLine(int id, int line)
    {
        auto phase = std::make_shared<int>(0);
        return [id, line, phase](vn_LauncherView& v)
        {
            pl_UiRect r;
            return pl_UiLineRect(v.ui, id, line, &r) && ClickAt(v, r, *phase);
        };
    }
    static std::function<bool(vn_LauncherView&)> CloseBox()
    {
        return [](vn_LauncherView& v)
        {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            e.window.windowID = SDL_GetWindowID(v.window);
            SDL_PushEvent(&e);
            return true;
        };
    }
    static std::function<bool(vn_LauncherView&)> Wait(int frames)
    {
        auto left = std::make_shared<int>(frames);
        return [left](vn_LauncherView&) { return --*left <= 0; };
    }
    static std::function<bool(vn_LauncherView&)> Check(std::function<void(vn_LauncherView&)> check)
    {
        return [check](vn_LauncherView& v)
        {
            check(v);
            return true;
        };
    }
    std::string result_;
    std::vector<std::string> lines_;
};

TEST_F(LauncherViewTest, PickAFileAndPlayIt)
{
    const int result = Run({Wait(2), ClickLine(CViewerDlg::kFileList, 1), Wait(2), Click(CViewerDlg::kPlay)});
    EXPECT_EQ(result, CViewerDlg::kPlay);
    EXPECT_EQ(result_, "beta.tvx");
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_EQ(lines_[0].substr(0, 10), "alpha.tvx\t");
    EXPECT_EQ(app_->launcher, nullptr);
}

// The open-file dialog of a start without a file: the window holds the file chooser alone, Open
// plays the file named, Cancel exits.
TEST_F(LauncherViewTest, OpenFileDialogAloneGivesTheFileOrExit)
{
    bool alone = false;
    const int result = Run({Wait(2),
                            Check(
                                [&](vn_LauncherView& v)
                                {
                                    pl_UiRect r;
                                    alone = v.browsing && v.chooser.title == "Talvenor Interactive" &&
                                            !pl_UiControlRect(v.ui, CViewerDlg::kPlay, &r);
                                    v.chooser.name = "beta.tvx";
                                }),
                            Wait(2), Click(IDOK)},
                           true);
    EXPECT_TRUE(alone);
    EXPECT_EQ(result, CViewerDlg::kPlay);
    EXPECT_EQ(result_.substr(result_.find_last_of('/') + 1), "beta.tvx");
    EXPECT_EQ(Run({Wait(2), Click(IDCANCEL)}, true), CViewerDlg::kExit);
    EXPECT_TRUE(result_.empty());
}

TEST_F(LauncherViewTest, ExitAndTheCloseBoxGiveExit)
{
    // Play is disabled without a selection: its click does nothing.
    EXPECT_EQ(Run({Wait(2), Click(CViewerDlg::kPlay), Wait(3), Click(CViewerDlg::kExit)}), CViewerDlg::kExit);
    EXPECT_EQ(Run({Wait(2), CloseBox()}), CViewerDlg::kExit);
}

TEST_F(LauncherViewTest, AboutShowsTheBuildAndTroubleShootingStaysOnEscape)
{
    bool aboutShown = false, troubleStayed = false, troubleGone = false;
    const int result = Run({
        Wait(2),
        Click(CViewerDlg::kAbout),
        Wait(2),
        Check([&](vn_LauncherView& v) { aboutShown = v.about && v.about->buildNumber == "955"; }),
        Click(IDOK),
        Wait(2),
        Click(CViewerDlg::kTroubleShooting),
        Wait(2),
        [](vn_LauncherView& v)
        {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.windowID = SDL_GetWindowID(v.window);
            e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            SDL_PushEvent(&e);
            e.type = SDL_KEYUP;
            SDL_PushEvent(&e);
            return true;
        },
        Wait(3),
        Check([&](vn_LauncherView& v) { troubleStayed = v.trouble != nullptr; }),
        Click(CTroubleDlg::kOk),
        Wait(2),
        Check([&](vn_LauncherView& v) { troubleGone = v.trouble == nullptr && !v.about; }),
        Click(CViewerDlg::kExit),
    });
    EXPECT_EQ(result, CViewerDlg::kExit);
    EXPECT_TRUE(aboutShown);
    EXPECT_TRUE(troubleStayed);
    EXPECT_TRUE(troubleGone);
}

// The web connect panel from the launcher: Host, then a chat line typed and sent with Enter
// comes back through the pump while the launcher runs; the panel outlives the launcher.
TEST_F(LauncherViewTest, WebConnectPanelHostsAndChats)
{
    app_->internet = new CInternet();
    app_->internet->port = 0;
    app_->options.playerName = "Ann";
    std::vector<std::string> chat, status;
    const int result = Run({
        Wait(2),
        Click(CViewerDlg::kWebConnect),
        Wait(2),
        Click(1219), // Host
        Wait(2),
        Click(1002), // the Chat tab
        Wait(2),
        Click(2012), // the chat edit
        Wait(2),
        [](vn_LauncherView& v)
        {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            e.text.windowID = SDL_GetWindowID(v.window);
            SDL_strlcpy(e.text.text, "hello", sizeof e.text.text);
            SDL_PushEvent(&e);
            return true;
        },
        Wait(1),
        [](vn_LauncherView& v)
        {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.windowID = SDL_GetWindowID(v.window);
            e.key.keysym.scancode = SDL_SCANCODE_RETURN;
            SDL_PushEvent(&e);
            e.type = SDL_KEYUP;
            SDL_PushEvent(&e);
            return true;
        },
        [&](vn_LauncherView&)
        {
            if (!app_->webConnect) return false;
            chat = app_->webConnect->chatLines;
            status = app_->webConnect->statusLines;
            return std::any_of(chat.begin(), chat.end(),
                               [](const std::string& l) { return l.find("hello") != std::string::npos; });
        },
        CloseBox(),
    });
    EXPECT_EQ(result, CViewerDlg::kExit);
    ASSERT_NE(app_->webConnect, nullptr);
    EXPECT_TRUE(qk_WebConnectShown());
    EXPECT_NE(std::find(status.begin(), status.end(), "Hosting Web connection."), status.end());
    ASSERT_FALSE(chat.empty());
    EXPECT_EQ(chat.back(), "<Ann>: hello");
    EXPECT_TRUE(app_->webConnect->chatEdit.empty());
    qk_ToggleWebConnect();
    EXPECT_EQ(app_->webConnect, nullptr);
}

// The application's activation brings the web connect panel back over the launcher's own panel:
// once a click on the launcher has covered it, a click at Host reaches the launcher; after the
// activation the same click hosts.
TEST_F(LauncherViewTest, ActivationBringsTheWebConnectPanelToTheFront)
{
    app_->internet = new CInternet();
    app_->internet->port = 0;
    app_->options.playerName = "Ann";
    bool hostedWhileCovered = true;
    auto launcherPhase = std::make_shared<int>(0);
    const int result = Run({
        Wait(2),
        Click(CViewerDlg::kWebConnect),
        Wait(2),
        // The launcher's panel above the web connect panel's corner.
        [launcherPhase](vn_LauncherView& v) {
            return ClickAt(v, pl_UiRect{2, 2, 4, 4}, *launcherPhase);
        },
        Wait(2),
        Click(1219), // Host, covered
        Wait(3),
        Check([&](vn_LauncherView&) { hostedWhileCovered = app_->internet->Connected(); }),
        [](vn_LauncherView& v)
        {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            e.window.windowID = SDL_GetWindowID(v.window);
            SDL_PushEvent(&e);
            return true;
        },
        Wait(2),
        Click(1219),
        [&](vn_LauncherView&) { return app_->internet->Connected(); },
        CloseBox(),
    });
    EXPECT_EQ(result, CViewerDlg::kExit);
    EXPECT_FALSE(hostedWhileCovered);
    EXPECT_TRUE(app_->internet->Connected());
    qk_ToggleWebConnect();
}
} // namespace

// ---- The web connect panel over the scene: typing into its chat never reaches the scene's keys.
namespace
{
TEST_F(DialogViewTest, ChatTypingStaysAwayFromTheKeyboard)
{
    ASSERT_NE(app_->controls, nullptr);
    app_->internet = new CInternet();
    app_->options.playerName = "Ann";
    ASSERT_TRUE(qk_ToggleWebConnect());
    auto frame = [&]
    {
        pl_AdvanceScriptedClock(16);
        ASSERT_TRUE(window_->RenderFrame());
    };
    auto click = [&](int id)
    {
        pl_UiRect r;
        ASSERT_TRUE(pl_UiControlRect(window_->Ui(), id, &r)) << id;
        Push(SDL_MOUSEMOTION, r.CentreX(), r.CentreY());
        frame();
        Push(SDL_MOUSEBUTTONDOWN, r.CentreX(), r.CentreY());
        Push(SDL_MOUSEBUTTONUP, r.CentreX(), r.CentreY());
        frame();
        frame();
    };
    // True when the key reached the player's queue (the UI did not take it).
    auto key = [&](bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(window_->SdlWindow());
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_SCANCODE_A;
        e.key.keysym.sym = SDLK_a;
        const bool passed = SDL_PushEvent(&e) == 1;
        if (down)
        {
            e.type = SDL_TEXTINPUT;
            e.text.windowID = e.key.windowID;
            SDL_strlcpy(e.text.text, "a", sizeof e.text.text);
            SDL_PushEvent(&e);
        }
        return passed;
    };
    frame();
    frame(); // a panel's first frame only measures it
    ASSERT_NE(window_->Ui(), nullptr);
    click(1002); // the Chat tab
    click(2012); // the chat edit
    EXPECT_TRUE(window_->uiTextEntry);
    EXPECT_FALSE(key(true));
    frame();
    EXPECT_EQ(app_->webConnect->chatEdit, "a");
    EXPECT_EQ(app_->controls->IsKeyDown(30), 0);
    key(false);
    frame();
    // With the panel closed the scene has the keyboard again.
    qk_ToggleWebConnect();
    frame();
    EXPECT_FALSE(window_->uiTextEntry);
    EXPECT_TRUE(key(true));
    EXPECT_TRUE(key(false));
}

// The splash: its picture in a borderless window of the picture's size; a close request of the
// desktop leaves it; the program closes it.
TEST(SplashScreenTest, ShowsThePictureAndOnlyTheProgramClosesIt)
{
    // SDL video as the player starts it (the device layer's start, with its GL library).
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    size_t size = 0;
    ASSERT_NE(qk_PictureResource(kSplashPicture, &size), nullptr);
    EXPECT_GT(size, 1000u);
    EXPECT_EQ(qk_PictureResource(212, &size), nullptr);
    std::unique_ptr<CSplashScreen> splash = CSplashScreen::Show(kSplashPicture);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->Width(), 360);
    EXPECT_EQ(splash->Height(), 200);
    EXPECT_TRUE(SDL_GetWindowFlags(splash->Window()) & SDL_WINDOW_BORDERLESS);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(splash->Window());
    SDL_PushEvent(&e);
    SDL_PumpEvents();
    while (SDL_PollEvent(&e))
    {
    }
    EXPECT_NE(splash->Window(), nullptr);
    // The window's pixels are the picture's (its top-left: the gradient's dark blue).
    SDL_Surface* surface = SDL_GetWindowSurface(splash->Window());
    ASSERT_NE(surface, nullptr);
    Uint8 r = 0, g = 0, b = 0;
    SDL_LockSurface(surface);
    SDL_GetRGB(*static_cast<Uint32*>(surface->pixels), surface->format, &r, &g, &b);
    SDL_UnlockSurface(surface);
    EXPECT_LT(int(r), 0x40);
    EXPECT_GT(int(b), int(r));
    splash->Hide(nullptr);
    EXPECT_EQ(splash->Window(), nullptr);
    d3d->Release();
}
} // namespace

// ---- A drag on a Cameras field's bar: 10 pixels up from a multiplier of 1 (range 0..20, drag
// step 0) gives 1.05, stored into the view when the button goes up.
namespace
{
TEST_F(DialogViewTest, DraggingTheFovBarChangesTheView)
{
    app_->internet = new CInternet();
    ASSERT_TRUE(qk_ToggleWebConnect());
    auto frame = [&]
    {
        pl_AdvanceScriptedClock(16);
        ASSERT_TRUE(window_->RenderFrame());
    };
    auto centre = [&](int id, float* x, float* y)
    {
        pl_UiRect r;
        const bool found = pl_UiControlRect(window_->Ui(), id, &r);
        *x = r.CentreX(), *y = r.CentreY();
        return found;
    };
    auto click = [&](int id)
    {
        float x = 0, y = 0;
        ASSERT_TRUE(centre(id, &x, &y)) << id;
        Push(SDL_MOUSEMOTION, x, y);
        frame();
        Push(SDL_MOUSEBUTTONDOWN, x, y);
        Push(SDL_MOUSEBUTTONUP, x, y);
        frame();
        frame();
    };
    frame();
    frame();
    click(1003); // the Cameras tab
    click(2046); // Add
    ASSERT_NE(app_->internet->cameraViews, nullptr);
    ASSERT_EQ(app_->internet->cameraViews->size(), 1u);
    app_->webConnect->OnEndLabelEdit(nullptr, true);
    frame();
    float x = 0, y = 0;
    ASSERT_TRUE(centre(2055 * 10 + 3, &x, &y));
    Push(SDL_MOUSEMOTION, x, y);
    frame();
    Push(SDL_MOUSEBUTTONDOWN, x, y);
    frame();
    for (int i = 1; i <= 10; ++i)
    {
        Push(SDL_MOUSEMOTION, x, y - float(i));
        frame();
    }
    Push(SDL_MOUSEBUTTONUP, x, y - 10);
    frame();
    frame();
    EXPECT_NEAR((*app_->internet->cameraViews)[0].fovMultiplier, 1.05f, 1e-4f);
    qk_ToggleWebConnect();
}
} // namespace

// ---- The drag's floating panel: pressing a Cameras field's bar hides the cursor and shows the
// panel (20 x 200, 8 left of and 100 above the bar) with its trackbar; the thumb follows the
// value; a cursor leaving the panel's height is put at its centre; the value stops at the range's
// top; the release takes the panel away, puts the cursor back where the press was, shows it and
// gives the field the keyboard.
namespace
{
class DragPanelTest : public DialogViewTest
{
protected:
    void Frame()
    {
        pl_AdvanceScriptedClock(16);
        ASSERT_TRUE(window_->RenderFrame());
    }
    bool Rect(int id, pl_UiRect* r) { return pl_UiControlRect(window_->Ui(), id, r); }
    void ClickControl(int id)
    {
        pl_UiRect r;
        ASSERT_TRUE(Rect(id, &r)) << id;
        Push(SDL_MOUSEMOTION, r.CentreX(), r.CentreY());
        Frame();
        Push(SDL_MOUSEBUTTONDOWN, r.CentreX(), r.CentreY());
        Push(SDL_MOUSEBUTTONUP, r.CentreX(), r.CentreY());
        Frame();
        Frame();
    }
    // The web connect panel on its Cameras tab with one view selected.
    void OpenCameras()
    {
        app_->internet = new CInternet();
        ASSERT_TRUE(qk_ToggleWebConnect());
        Frame();
        Frame();
        ClickControl(1003);
        ClickControl(2046);
        ASSERT_NE(app_->internet->cameraViews, nullptr);
        app_->webConnect->OnEndLabelEdit(nullptr, true);
        Frame();
    }
    static bool CursorShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }
    static void MouseAt(int* x, int* y) { SDL_GetMouseState(x, y); }
};

TEST_F(DragPanelTest, PanelTrackbarAndTheCursorsReturn)
{
    OpenCameras();
    const int field = CWebConnectDlg::kFovMultiplier; // 0..20, starting at 1
    const int bar = 2055 * 10 + 3;
    pl_UiRect handle;
    ASSERT_TRUE(Rect(bar, &handle));
    ASSERT_FALSE(Rect(vn_DragSliderView::kPanelId, nullptr));
    const int countBefore = pl_GetCursorCount();
    ASSERT_TRUE(CursorShown());
    const float x = handle.CentreX(), y = handle.CentreY();
    Push(SDL_MOUSEMOTION, x, y);
    Frame();
    Push(SDL_MOUSEBUTTONDOWN, x, y);
    Frame();
    // Pressed: the cursor hidden, the panel up at its place.
    EXPECT_LT(pl_GetCursorCount(), countBefore);
    EXPECT_FALSE(CursorShown());
    pl_UiRect panel, thumb;
    ASSERT_TRUE(Rect(vn_DragSliderView::kPanelId, &panel));
    EXPECT_FLOAT_EQ(panel.x, handle.x - 8);
    EXPECT_FLOAT_EQ(panel.y, handle.y - 100);
    EXPECT_FLOAT_EQ(panel.width, 20);
    EXPECT_FLOAT_EQ(panel.height, 200);
    ASSERT_TRUE(pl_UiLineRect(window_->Ui(), vn_DragSliderView::kPanelId, 0, &thumb));
    UINT w = 0;
    auto pixel = [&](const std::vector<D3DCOLOR>& p, float px, float py)
    { return p[size_t(py) * w + size_t(px)] & 0xFFFFFF; };
    std::vector<D3DCOLOR> p = BackBuffer(&w);
    // The sunken edge (grey above, white below), the white channel, the thumb near the bottom
    // for 1 of 0..20, the face colour above it.
    EXPECT_EQ(pixel(p, panel.CentreX(), panel.y), 0x808080u);
    EXPECT_EQ(pixel(p, panel.CentreX(), panel.y + panel.height - 1), 0xFFFFFFu);
    EXPECT_EQ(pixel(p, panel.x + 6.5f, panel.y + 40), 0xFFFFFFu);
    const float thumbAtOne = thumb.CentreY();
    EXPECT_GT(thumbAtOne, panel.y + panel.height * 0.9f);
    const D3DCOLOR thumbColour = pixel(p, thumb.x + 4, thumbAtOne);
    EXPECT_NE(thumbColour, 0xFFFFFFu);
    EXPECT_NE(thumbColour, pixel(p, thumb.x + 4, thumbAtOne - 30));
    // 10 pixels up: 1.05 (0.05 per pixel of a value of 1), the thumb up by its share of the range.
    for (int i = 1; i <= 10; ++i)
    {
        Push(SDL_MOUSEMOTION, x, y - float(i));
        Frame();
    }
    EXPECT_EQ(app_->webConnect->fields[field], "1.05");
    ASSERT_TRUE(pl_UiLineRect(window_->Ui(), vn_DragSliderView::kPanelId, 0, &thumb));
    EXPECT_LT(thumb.CentreY(), thumbAtOne);
    // Beyond the panel's top: the cursor is put at the panel's centre, the value goes on from
    // there, and stops at 20.
    int mx = 0, my = 0;
    Push(SDL_MOUSEMOTION, x, panel.y - 5);
    Frame();
    MouseAt(&mx, &my);
    EXPECT_EQ(mx, int(panel.CentreX()));
    EXPECT_EQ(my, int(panel.CentreY()));
    const double afterJump = atof(app_->webConnect->fields[field].c_str());
    EXPECT_GT(afterJump, 1.05);
    Frame(); // the warp's own motion moves nothing
    EXPECT_EQ(atof(app_->webConnect->fields[field].c_str()), afterJump);
    for (int i = 0; i < 40; ++i) // 105 pixels at each, the cursor put back each time
    {
        Push(SDL_MOUSEMOTION, x, panel.y - 5);
        Frame();
    }
    EXPECT_EQ(app_->webConnect->fields[field], "20");
    p = BackBuffer(&w);
    ASSERT_TRUE(pl_UiLineRect(window_->Ui(), vn_DragSliderView::kPanelId, 0, &thumb));
    EXPECT_LT(thumb.CentreY(), panel.y + 20); // at the top
    EXPECT_EQ(pixel(p, thumb.x + 4, thumb.CentreY()), thumbColour);
    // The release: no panel, the cursor back at the press and shown, the field focused.
    Push(SDL_MOUSEBUTTONUP, x, panel.CentreY());
    Frame();
    MouseAt(&mx, &my);
    EXPECT_EQ(mx, int(x));
    EXPECT_EQ(my, int(y));
    EXPECT_EQ(pl_GetCursorCount(), countBefore);
    EXPECT_TRUE(CursorShown());
    Frame();
    Frame();
    EXPECT_FALSE(Rect(vn_DragSliderView::kPanelId, nullptr));
    EXPECT_NEAR((*app_->internet->cameraViews)[0].fovMultiplier, 20.0f, 1e-4f);
    Frame();                           // the focus asked for is taken a frame later
    EXPECT_TRUE(window_->uiTextEntry); // the field has the keyboard
    p = BackBuffer(&w);
    EXPECT_NE(pixel(p, panel.x + 6.5f, panel.y + 40), 0xFFFFFFu); // the panel is gone
    qk_ToggleWebConnect();
}

// A drag whose field is disabled or whose panel closes under it ends: the cursor is shown again.
TEST_F(DragPanelTest, AFieldDisabledOrThePanelClosedMidDragShowsTheCursor)
{
    OpenCameras();
    pl_UiRect handle;
    ASSERT_TRUE(Rect(2049 * 10 + 3, &handle));
    const int countBefore = pl_GetCursorCount();
    Push(SDL_MOUSEMOTION, handle.CentreX(), handle.CentreY());
    Frame();
    Push(SDL_MOUSEBUTTONDOWN, handle.CentreX(), handle.CentreY());
    Frame();
    EXPECT_FALSE(CursorShown());
    app_->webConnect->SelectView(-1); // no view selected: the fields are disabled
    Frame();
    EXPECT_FALSE(app_->webConnect->ViewFieldsEnabled());
    EXPECT_EQ(pl_GetCursorCount(), countBefore);
    EXPECT_TRUE(CursorShown());
    Frame();
    EXPECT_FALSE(Rect(vn_DragSliderView::kPanelId, nullptr));
    Push(SDL_MOUSEBUTTONUP, handle.CentreX(), handle.CentreY());
    Frame();
    app_->webConnect->SelectView(0);
    Frame();
    Push(SDL_MOUSEMOTION, handle.CentreX(), handle.CentreY());
    Frame();
    Push(SDL_MOUSEBUTTONDOWN, handle.CentreX(), handle.CentreY());
    Frame();
    EXPECT_FALSE(CursorShown());
    qk_ToggleWebConnect(); // closed while pressed
    Frame();
    EXPECT_EQ(pl_GetCursorCount(), countBefore);
    EXPECT_TRUE(CursorShown());
}
} // namespace

// The cursor the player hid shows again over the web connect window, and only there.
TEST_F(DragPanelTest, TheHiddenCursorShowsOverTheWindow)
{
    OpenCameras();
    pl_UiRect list;
    ASSERT_TRUE(Rect(2084, &list)); // the views' list
    qk_ShowCursor(false);
    ASSERT_LT(pl_GetCursorCount(), 0);
    Push(SDL_MOUSEMOTION, 20, 20); // outside the window
    Frame();
    Frame();
    EXPECT_LT(pl_GetCursorCount(), 0);
    EXPECT_FALSE(CursorShown());
    Push(SDL_MOUSEMOTION, list.CentreX(), list.CentreY());
    Frame();
    Frame();
    EXPECT_EQ(pl_GetCursorCount(), 0);
    EXPECT_TRUE(CursorShown());
    qk_ToggleWebConnect();
}
