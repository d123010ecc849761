// DisplayDlgs.cpp - the Change Display dialog.
#include "app/DisplayDlgs.h"

#include "win32/Names.h"

// A choice the user makes is stored in edited, and UpdateControls then refills the lists from it,
// because the modes and antialiasing levels on offer depend on the other choices. The lists answer
// by index and leave the caller's values alone when the index or the text is no good.
int vn_ListChoice::FindStringExact(const char* text)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (pl_CompareNoCase(entries[i].text.c_str(), text ? text : "") == 0) return int(i);
    return -1;
}

bool vn_ListChoice::DataAt(int index, int* value) const
{
    if (index < 0 || index >= int(entries.size())) return false;
    *value = int(entries[size_t(index)].data);
    return true;
}

bool vn_ListChoice::ModeAt(int index, int* width, int* height, int* depth) const
{
    long w = 0, h = 0, d = 0;
    if (index < 0 || index >= int(entries.size()) ||
        !qk_ParseModeText(entries[size_t(index)].text.c_str(), &w, &h, &d))
        return false;
    *width = int(w), *height = int(h), *depth = int(d);
    return true;
}

void CChangeDisplayDlg::OnAdapter(int index)
{
    // A negative index, a box without a selection, keeps the adapter.
    if (index >= 0) edited.adapter = index;
    UpdateControls();
}

void CChangeDisplayDlg::OnDevice(int index)
{
    // An index past the list leaves the device type as it was; the controls are refilled either
    // way.
    device.DataAt(index, &edited.deviceType);
    UpdateControls();
}

void CChangeDisplayDlg::OnWindowed(bool windowed)
{
    edited.windowed = windowed;
    UpdateControls();
}

void CChangeDisplayDlg::OnAntialias(int index)
{
    antialias.DataAt(index, &edited.multisample);
    UpdateControls();
}

void CChangeDisplayDlg::OnMode(int index)
{
    // ModeAt writes width, height and depth together or not at all, so edited cannot end with a
    // mix of two modes.
    if (!mode.ModeAt(index, &edited.width, &edited.height, &edited.depth)) return;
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
    // Set again after the fill, so that the windowed state has the last word.
    mode.Enable(!edited.windowed);
    qk_FillMultisampleCombo(&antialias, edited.adapter, edited.deviceType, edited.windowed, edited.width,
                            edited.height, edited.depth, edited.multisample);
}
