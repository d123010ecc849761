// DisplayDlgs.h - the Change Display dialog's model (F4): the adapter, rendering device, window or
// full screen, display mode and antialiasing, each kept as the value on entry and the value being
// edited; OK keeps the edited values, Cancel the entry values. And vn_ListChoice, the choice box
// the dialog models fill and their views draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/DeviceChoices.h"

class vn_ListChoice : public vn_ChoiceBox
{
public:
    struct Entry
    {
        std::string text;
        uint32_t data = 0;
    };
    void ResetContent() override { entries.clear(), selection = -1; }
    int AddString(const char* text) override
    {
        entries.push_back(Entry{text ? text : "", 0});
        return int(entries.size()) - 1;
    }
    void SetItemData(int index, uint32_t value) override
    {
        if (index >= 0 && index < int(entries.size())) entries[size_t(index)].data = value;
    }
    int FindStringExact(const char* text) override;
    int GetCount() override { return int(entries.size()); }
    void SetCurSel(int index) override { selection = index >= 0 && index < int(entries.size()) ? index : -1; }
    void SetText(const char* text) override { shown = text ? text : ""; }
    void Enable(bool enable) override { enabled = enable; }
    const Entry* Selected() const { return selection >= 0 ? &entries[size_t(selection)] : nullptr; }
    // The item value of an entry into *value; false (unchanged) past the list.
    bool DataAt(int index, int* value) const;
    // The "width x height x depth" of an entry of a mode list; false past the list or unreadable.
    bool ModeAt(int index, int* width, int* height, int* depth) const;

    std::vector<Entry> entries;
    int selection = -1;
    std::string shown;
    bool enabled = true;
};

// The display settings the dialog edits.
struct vn_DisplayChoice
{
    bool windowed = true;
    int width = 640, height = 480, depth = 32;
    int multisample = 0;
    int adapter = 0;
    int deviceType = 1; // D3DDEVTYPE_HAL
    bool dualHeadStereo = false;
    int refreshRate = 0;
    bool operator==(const vn_DisplayChoice&) const = default;
};

class CChangeDisplayDlg
{
public:
    enum : int
    {
        kDialog = 7300,
        kRefreshCombo = 1073,
        kModeCombo = 1072,
        kDeviceCombo = 40795,
        kAdapterCombo = 1070,
        kAntialiasCombo = 1894,
        kWindowRadio = 1138,
        kFullScreenRadio = 1146,
    };
    // The caller fills both before showing the dialog.
    vn_DisplayChoice entry, edited;

    void OnInitDialog() { UpdateControls(); }
    void OnAdapter(int index);
    void OnDevice(int index);
    void OnWindowed(bool windowed);
    void OnAntialias(int index);
    void OnMode(int index);
    // OK: the edited values stay for the caller; Cancel: they go back to the entry values.
    void OnOk() {}
    void OnCancel() { edited = entry; }
    void UpdateControls();

    vn_ListChoice refresh, mode, device, adapter, antialias;
    bool windowRadio = false, fullScreenRadio = false;
    bool refreshEnabled = false, stereoEnabled = false;
};
