// DisplayDlgs.cpp - the Change Display dialog.
#include "app/DisplayDlgs.h"

#include "win32/Names.h"

int vn_ListChoice::FindStringExact(const char* text)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (pl_CompareNoCase(entries[i].text.c_str(), text ? text : "") == 0) return int(i);
    return -1;
}

void CChangeDisplayDlg::OnAdapter(int index)
{
    if (index >= 0) edited.adapter = index;
    UpdateControls();
}

void CChangeDisplayDlg::OnDevice(int index)
{
    if (index >= 0 && index < device.GetCount()) edited.deviceType = int(device.entries[size_t(index)].data);
    UpdateControls();
}

void CChangeDisplayDlg::OnWindowed(bool windowed)
{
    edited.windowed = windowed;
    UpdateControls();
}

void CChangeDisplayDlg::OnAntialias(int index)
{
    if (index >= 0 && index < antialias.GetCount())
        edited.multisample = int(antialias.entries[size_t(index)].data);
    UpdateControls();
}

void CChangeDisplayDlg::OnMode(int index)
{
    if (index < 0 || index >= mode.GetCount()) return;
    long w = 0, h = 0, d = 0;
    if (qk_ParseModeText(mode.entries[size_t(index)].text.c_str(), &w, &h, &d))
        edited.width = int(w), edited.height = int(h), edited.depth = int(d);
    UpdateControls();
}

void CChangeDisplayDlg::UpdateControls()
{
    windowRadio = edited.windowed;
    fullScreenRadio = !edited.windowed;
    mode.Enable(!edited.windowed);
    // Refresh rates and dual-head stereo are not offered: they stay empty and unchecked.
    refresh.ResetContent();
    refresh.Enable(false);
    refreshEnabled = stereoEnabled = false;
    qk_FillAdapterCombo(&adapter, edited.adapter);
    qk_FillRenderModeCombo(&device, edited.adapter, edited.deviceType);
    qk_FillDisplayModeCombo(&mode, edited.adapter, VN_MODES_16BIT | VN_MODES_32BIT, edited.width,
                            edited.height, edited.depth);
    mode.Enable(!edited.windowed);
    qk_FillMultisampleCombo(&antialias, edited.adapter, edited.deviceType, edited.windowed, edited.width,
                            edited.height, edited.depth, edited.multisample);
}
