// GameVariables.h - CGameVariables, the player's settings: display mode, window placement, sound
// switches, budgets, number formatting and the search lists, with the ".cfg" settings files that
// hold them (the scene's own beside the scene, or the player's own).
//
// The values that lower subsystems read (search lists, windowed flag, window position, decimals,
// pen shape) live in qk_App().settings; this record holds the rest and reads and writes both.
// Values of the file's "CFG" line that only the authoring side uses are kept and written back.
#pragma once

#include <memory>
#include <string>

#include "app/CameraView.h"

struct vn_ColorRamp;

// What the reading of a settings file depends on outside the record.
struct vn_CfgContext
{
    bool sizeFromCommandLine = false;  // "-size" given: window position and size are kept
    bool launchedFromLauncher = false; // cleared by every read
    bool embedded = false;
    bool joinHost = false; // reads and writes go to the player's own file
    int desktopWidth = 1024;
    int desktopHeight = 768;
    // The application's own camera view; a non-zero eye separation in the file makes it.
    std::unique_ptr<vn_CameraView>* ownView = nullptr;
};

class CGameVariables
{
public:
    static constexpr int kFileVersion = 138;
    static constexpr int kCfgValues = 106;
    static constexpr int kCfgFirstVersion = 106; // "CFG" lines of older files are ignored
    static constexpr int kMaxLine = 4096;

    explicit CGameVariables(vn_CfgContext* context = nullptr);
    ~CGameVariables();
    CGameVariables(const CGameVariables&) = delete;
    CGameVariables& operator=(const CGameVariables&) = delete;

    void SetDefaults();
    // The six search lists from the current folder: images, sounds, scenes, meshes, plug-ins,
    // shaders.
    void SetFolders();
    void ClearSearchPaths();
    bool ReadCfg(const char* fileName);
    bool WriteCfg(const char* fileName);

    vn_CfgContext& Context() { return *m_context; }

    // ---- The player's values (windowed, window x, y, decimals and pen shape: qk_App().settings)
    bool musicOn = true;
    bool soundOn = true;
    bool reloadSounds = false;
    bool reloadTextures = false;
    bool cursorPositioningOff = false;
    bool apiWarning = true;
    int windowWidth = 640;
    int windowHeight = 480;
    int fullScreenWidth = 640;
    int fullScreenHeight = 480;
    int colorBits = 16;
    bool dualHeadStereo = false;
    int antiAliasing = 2;
    int adapter = 0;
    int deviceType = 1; // 1 hardware, 2 reference
    int refreshRate = 0;
    bool statsOverlay = false;
    int statsKeepMode = 0; // 2: the scene statistics are not cleared each frame
    float spinStep = 1.0f;
    float dragStep = 0.0f;
    bool barsNeedCtrl = true;
    int soundMemoryLimit = 3000000;
    bool backgroundImageLoading = false;
    std::string textureDefinitionFile;

    // ---- Values of the authoring side, kept and written back
    std::string defText = "Game", mnsText, rootText, dllText, outputText;
    bool b[13] = {}; // B1..B12 at b[1]..b[12]
    int i[33] = {};  // I1..I32 at i[1]..i[32]
    int rect[4] = {};
    int rectMode = 0;
    int lowColor = 0, highColor = 0;

private:
    friend struct vn_CfgLine;
    bool SameFile(std::string& name) const;

    vn_CfgContext m_ownContext;
    vn_CfgContext* m_context;
};

// The process-wide record of the application (null outside a program that made one).
CGameVariables* qk_GameVariables();
void qk_SetGameVariables(CGameVariables* variables);
