// ViewerDlg.cpp - the viewer launcher.
#include "app/ViewerDlg.h"

#include "app/GameVariables.h"
#include "foundation/AppContext.h"
#include "foundation/Files.h"
#include "foundation/GameDescription.h"
#include "foundation/Package.h"
#include "foundation/Utility.h"
#include "win32/MessageBox.h"
#include "win32/Names.h"

namespace
{
constexpr int kSceneFiles = 2; // the scene search kind

std::string WithCfg(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ".cfg";
}

void Refuse(const char* text)
{
    vn_LogMessage("%s", text);
    qk_MessageBox(nullptr, "Vantrel", text, MB_OK | MB_ICONERROR);
}
} // namespace

std::string& CViewerDlg::LastSelected()
{
    static std::string name;
    return name;
}

void CViewerDlg::OnInitDialog()
{
    entries.clear();
    listLines.clear();
    selection = -1;
    for (const char* extension : {"tvx", "qkd"})
    {
        std::vector<std::string> names;
        for (const char* n = qk_FindFirstFile(kSceneFiles, "", extension); n; n = qk_FindNextFile())
            names.push_back(n);
        for (const std::string& name : names)
        {
            CPackage package;
            if (!package.Open(name.c_str(), false)) continue;
            package.readFromPackage = true; // its own description, not one on disk
            vn_LauncherEntry e;
            e.fileName = name;
            e.version = package.version;
            vn_GameDescription d;
            qk_ReadGameDescription(&package, d.root, d.plugIn, d.description, &d.flags[0], &d.flags[1],
                                   &d.flags[2], &d.flags[3], &d.flags[4], &d.flags[5], &d.flags[6]);
            e.root = d.root, e.plugIn = d.plugIn, e.description = d.description;
            for (int i = 0; i < 7; ++i)
                e.options[i] = d.flags[i] != FALSE;
            package.Close();
            entries.push_back(e);
            listLines.push_back(e.fileName + "\t" + e.description);
        }
    }
    for (size_t i = 0; i < entries.size(); ++i)
        if (pl_CompareNoCase(entries[i].fileName.c_str(), LastSelected().c_str()) == 0)
        {
            OnFileSelChange(int(i));
            break;
        }
}

void CViewerDlg::OnFileSelChange(int index)
{
    if (index < 0 || index >= int(entries.size())) return;
    selection = index;
    const vn_LauncherEntry& e = entries[size_t(index)];
    LastSelected() = e.fileName;
    CGameVariables& v = m_variables;
    v.SetDefaults();
    qk_App().settings.windowed = false;
    const bool read = v.ReadCfg(WithCfg(e.fileName).c_str());
    bool& windowed = qk_App().settings.windowed;
    if (!e.options[0] && v.colorBits == 16) v.colorBits = 32;
    if (!e.options[1] && v.colorBits == 32) v.colorBits = 16;
    if (!e.options[2] && !windowed) windowed = true;
    if (!e.options[3] && windowed) windowed = false;
    if (!read && !e.options[6] && v.antiAliasing == 0) v.antiAliasing = 2;
    UpdateDisplayControls();
}

void CViewerDlg::UpdateDisplayControls()
{
    CGameVariables& v = m_variables;
    const bool windowed = qk_App().settings.windowed;
    playEnabled = false;
    windowRadio = windowed;
    fullScreenRadio = !windowed;
    if (!qk_FillAdapterCombo(&adapter, v.adapter))
    {
        Refuse(
            "Could not find any compatable video cards. You may\nwant to check that the latest drivers are "
            "installed\nfor your video card.  Or, you may need to upgrade you video.\n");
        mode.Enable(false), antialias.Enable(false);
        return;
    }
    const vn_LauncherEntry* e = selection >= 0 ? &entries[size_t(selection)] : nullptr;
    uint32_t flags = 0;
    if (!e || e->options[1]) flags |= VN_MODES_32BIT;
    if (!e || e->options[0]) flags |= VN_MODES_16BIT;
    if (!qk_FillDisplayModeCombo(&mode, v.adapter, flags, v.fullScreenWidth, v.fullScreenHeight, v.colorBits))
    {
        Refuse(
            "Could not find any compatable video modes. You may\nwant to check that the latest drivers are "
            "installed\nfor your video card.  Or, you may need to upgrade you video.\n");
        mode.Enable(false), antialias.Enable(false);
        return;
    }
    qk_FillMultisampleCombo(&antialias, v.adapter, v.deviceType, windowed, v.fullScreenWidth,
                            v.fullScreenHeight, v.colorBits, v.antiAliasing);
    windowEnabled = !e || e->options[3];
    fullScreenEnabled = !e || e->options[2];
    mode.Enable(fullScreenEnabled && !windowed);
    playEnabled = selection >= 0;
}

void CViewerDlg::OnWindowed(bool windowed)
{
    qk_App().settings.windowed = windowed;
    UpdateDisplayControls();
}

void CViewerDlg::OnAdapter(int index)
{
    if (index >= 0) m_variables.adapter = index;
    UpdateDisplayControls();
}

void CViewerDlg::OnAntialias(int index)
{
    antialias.DataAt(index, &m_variables.antiAliasing);
    UpdateDisplayControls();
}

void CViewerDlg::OnMode(int index)
{
    mode.ModeAt(index, &m_variables.fullScreenWidth, &m_variables.fullScreenHeight, &m_variables.colorBits);
}

bool CViewerDlg::OnPlay()
{
    if (selection < 0) return false;
    const vn_LauncherEntry& e = entries[size_t(selection)];
    if (e.version <= kNewestVersion)
    {
        result = e.fileName;
        endResult = kPlay;
        return true;
    }
    char text[512];
    snprintf(
        text, sizeof text,
        "The file (%s) was made by a newer version (%i) than this viewer reads (%i).\nPlease get an updated "
        "viewer to play it.",
        e.fileName.c_str(), int(e.version), int(kNewestVersion));
    Refuse(text);
    return false;
}
