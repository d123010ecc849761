// ViewerDlg.h - the viewer launcher's model: the scene packages of the current folder with their
// descriptions, the display choices for the selected one (adapter, window or full screen, mode,
// antialiasing) bent to what its description allows, and Play with the version check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/DisplayDlgs.h"

class CGameVariables;

struct vn_LauncherEntry
{
    std::string fileName, root, plugIn, description;
    // 16-bit modes allowed, 32-bit modes allowed, full screen allowed, window allowed, state
    // package, a sixth and a seventh option (clear: no settings file means antialiasing 2).
    bool options[7] = {true, true, true, true, true, false, false};
    int32_t version = 0;
};

class CViewerDlg
{
public:
    enum : int
    {
        kDialog = 199,
        kPlay = 1904,
        kExit = 2,
        kBrowse = 3,
        kAbout = 1152,
        kTroubleShooting = 1154,
        kWebConnect = 1155,
        kWindowRadio = 1138,
        kFullScreenRadio = 1146,
        kAdapterCombo = 1070,
        kAntialiasCombo = 1894,
        kModeCombo = 1072,
        kFileList = 1073,
        kNewestVersion = 138, // the newest package version this player reads
    };

    explicit CViewerDlg(CGameVariables& variables) : m_variables(variables) {}

    // Lists the "tvx" then the "qkd" files of the current folder that open as packages.
    void OnInitDialog();
    void OnFileSelChange(int index);
    void UpdateDisplayControls();
    void OnWindowed(bool windowed);
    void OnAdapter(int index);
    void OnAntialias(int index);
    void OnMode(int index);
    // True when the dialog ends with kPlay (result holds the file); a file newer than the player
    // is refused with a message and the launcher stays.
    bool OnPlay();

    std::vector<vn_LauncherEntry> entries;
    std::vector<std::string> listLines; // "%s\t%s": file name, description
    int selection = -1;
    vn_ListChoice adapter, antialias, mode;
    bool playEnabled = false, windowRadio = false, fullScreenRadio = false;
    bool windowEnabled = true, fullScreenEnabled = true;
    std::string result;
    int endResult = 0;

    // The file selected last, selected again the next time the launcher opens.
    static std::string& LastSelected();

private:
    CGameVariables& m_variables;
};
