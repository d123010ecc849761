// ShellFixture.h - the application object and a player window with its device on llvmpipe, in a
// scratch folder with its own settings store, message boxes answered from a queue, and the log
// kept in memory.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../d3d9/D3D9Fixture.h"
#include "app/MainApp.h"
#include "app/PlenwickApp.h"
#include "TestScriptHost.h"
#include "d3d9/D3D9Layer.h"
#include "foundation/AppContext.h"
#include "foundation/Package.h"
#include "foundation/Utility.h"
#include "scene/SceneMgr.h"
#include "win32/MessageBox.h"
#include "win32/Time.h"

namespace shelltest
{
// Message boxes: every text shown, and the answers given from the queue (the box's default when
// it is empty).
struct Boxes
{
    std::deque<int> answers;
    std::vector<std::string> shown;
};
inline Boxes& TheBoxes()
{
    static Boxes boxes;
    return boxes;
}
inline int Present(HWND, const char* text, const char*, UINT style)
{
    Boxes& b = TheBoxes();
    b.shown.push_back(text ? text : "");
    if (b.answers.empty()) return pl_DefaultMessageBoxAnswer(style);
    const int answer = b.answers.front();
    b.answers.pop_front();
    return answer;
}

class ShellTest : public ::testing::Test
{
protected:
    // A key press or release in the player window's event queue.
    void PushKey(SDL_Scancode code, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(window_->SdlWindow());
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    }
    void SetUp() override
    {
        char pattern[] = "/tmp/vn_shellXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
        ASSERT_EQ(getcwd(previous_, sizeof previous_), previous_);
        ASSERT_EQ(chdir(folder_.c_str()), 0);
        TheBoxes() = Boxes();
        pl_SetMessageBoxPresenter(Present);
        log_ = tmpfile();
        qk_SetLogStream(log_);
        app_ = std::make_unique<CPlenwickApp>();
        script_.Begin();
    }
    void TearDown() override
    {
        window_ = nullptr;
        if (CMainApplication* w = qk_PlayerWindow()) delete w;
        app_.reset();
        pl_SetScriptedClock(false);
        pl_SetMessageBoxPresenter(nullptr);
        qk_SetLogStream(nullptr);
        if (log_) fclose(log_);
        script_.End();
        qk_RemoveRunFolder();
        qk_App().player = vn_PlayerState();
        qk_App().deviceFacts.displayWidth = qk_App().deviceFacts.displayHeight = 0;
        ASSERT_EQ(chdir(previous_), 0);
        std::system(("rm -rf '" + folder_ + "'").c_str());
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_RUNTIME_DIR");
    }

    // The log so far.
    std::string Log()
    {
        fflush(log_);
        std::string text;
        rewind(log_);
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, log_)) > 0)
            text.append(buffer, n);
        fseek(log_, 0, SEEK_END);
        return text;
    }

    // The start-up that a session needs, without a command line: game variables and Direct3D.
    void StartUp(IDirect3D9* direct3d = nullptr)
    {
        app_->direct3d = direct3d ? direct3d : Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(app_->direct3d, nullptr);
        qk_App().deviceFacts.direct3d = app_->direct3d;
        // The desktop that screenshots are taken from, as the start-up reads it.
        D3DDISPLAYMODE mode{};
        app_->direct3d->GetAdapterDisplayMode(0, &mode);
        qk_App().deviceFacts.displayWidth = int(mode.Width);
        qk_App().deviceFacts.displayHeight = int(mode.Height);
        app_->cfgContext.ownView = &app_->ownCameraView;
        app_->gameVariables = std::make_unique<CGameVariables>(&app_->cfgContext);
        qk_SetGameVariables(app_->gameVariables.get());
        app_->gameVariables->windowWidth = 640;
        app_->gameVariables->windowHeight = 480;
        app_->OpenFiles();
    }

    // A player window with its device (640 x 480), running.
    void OpenWindow(IDirect3D9* direct3d = nullptr)
    {
        StartUp(direct3d);
        window_ = new CMainApplication();
        ASSERT_TRUE(window_->CreateWindow(false));
        ASSERT_TRUE(app_->CreateDevices());
        ASSERT_TRUE(window_->InitializeDXEnvironment(1, -1, -1, -1, 0, -1, -1, -1, 0));
        window_->active = true;
    }

    // Reads a swap chain's back buffer as 0xAARRGGBB, rows top first.
    std::vector<D3DCOLOR> BackBuffer(UINT* width = nullptr, UINT chain = 0)
    {
        return d3d9test::ReadBackBufferOf(window_->GetDevice(), width, chain);
    }

    // A unit cube about the origin, each side in both windings.
    static vn_Object* MakeCube(CSceneMgr* scene)
    {
        vn_Object* cube = scene->CreateObject(VN_OBJ_MESH, true);
        cube->fvf = D3DFVF_XYZ | D3DFVF_NORMAL;
        if (!cube->AllocateGeometry(24, 24)) return nullptr;
        cube->LockVertices();
        cube->LockIndices();
        cube->LockFaceAttributes();
        for (uint32_t side = 0; side < 6; ++side)
        {
            const int axis = int(side / 2);
            const float sign = side % 2 ? 1.0f : -1.0f;
            for (uint32_t k = 0; k < 4; ++k)
            {
                float c[3];
                c[axis] = 0.5f * sign;
                c[(axis + 1) % 3] = k & 1 ? 0.5f : -0.5f;
                c[(axis + 2) % 3] = k & 2 ? 0.5f : -0.5f;
                const D3DXVECTOR3 p(c[0], c[1], c[2]);
                D3DXVECTOR3 n(0, 0, 0);
                (&n.x)[axis] = sign;
                cube->SetVertexPosition(side * 4 + k, &p);
                cube->SetVertexNormal(side * 4 + k, &n);
            }
            const uint32_t b = side * 4;
            cube->SetFaceIndices(side * 4 + 0, b, b + 1, b + 3);
            cube->SetFaceIndices(side * 4 + 1, b, b + 3, b + 2);
            cube->SetFaceIndices(side * 4 + 2, b, b + 3, b + 1);
            cube->SetFaceIndices(side * 4 + 3, b, b + 2, b + 3);
            for (uint32_t f = 0; f < 4; ++f)
                cube->SetFaceAttribute(side * 4 + f, 0);
        }
        cube->UnlockFaceAttributes();
        cube->UnlockIndices(true);
        cube->UnlockVertices(true);
        cube->ComputeBounds(true);
        return cube;
    }

    // A package file holding a game description and, when asked, a Lisp file (code).
    std::string MakePackage(const char* name, bool withCode, uint32_t flags = 0, const char* extra = "")
    {
        const std::string path = folder_ + "/" + name;
        CPackage p;
        EXPECT_TRUE(p.Open(path.c_str(), true));
        const std::string des = std::string("ROOT,Scene.scn\nDESC,Test ") + name + "\nCFG,1,1,1,1,1,0,0\n";
        p.AddEntry("Game.des", des.data(), int32_t(des.size()), 0);
        const std::string scene = std::string("VER,138\n; ") + extra + "\n";
        p.AddEntry("Scene.scn", scene.data(), int32_t(scene.size()), 0);
        if (withCode) p.AddEntry("code.lsp", "(+ 1 2)\n", 8, 0);
        p.packageFlags |= flags;
        EXPECT_TRUE(p.Close());
        return path;
    }

    std::string folder_;
    char previous_[4096] = {};
    FILE* log_ = nullptr;
    std::unique_ptr<CPlenwickApp> app_;
    CMainApplication* window_ = nullptr;
    // The script host in place of the interpreter: records what it is handed.
    ScopedTestScriptHost script_;
};
} // namespace shelltest
