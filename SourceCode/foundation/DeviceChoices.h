// DeviceChoices.h - the device and display-mode choices of the device dialogs (adapter, hardware
// or software rendering, display mode, multisample count), display-mode texts and texture size
// fitting. The views' projections are in Projection.h.
#pragma once

#include <cstdint>

#include "d3d9/D3D9.h"

// A choice box of a dialog: entries of a text and a 32-bit item value. The dialogs' combo boxes
// implement it; the routines below only fill it.
class vn_ChoiceBox
{
public:
    virtual ~vn_ChoiceBox() = default;
    virtual void ResetContent() = 0;
    virtual int AddString(const char* text) = 0; // index of the new entry
    virtual void SetItemData(int index, uint32_t value) = 0;
    virtual int FindStringExact(const char* text) = 0; // -1 when absent
    virtual int GetCount() = 0;
    virtual void SetCurSel(int index) = 0;
    virtual void SetText(const char* text) = 0; // what the closed box shows
    virtual void Enable(bool enable) = 0;
};

// Display-mode flags of the dialogs.
constexpr uint32_t VN_MODES_32BIT = 0x20;
constexpr uint32_t VN_MODES_16BIT = 0x10;

bool qk_FillAdapterCombo(vn_ChoiceBox* box, int selectedAdapter);
bool qk_FillRenderModeCombo(vn_ChoiceBox* box, int adapter, int selectedMode);
bool qk_IsDisplayModeSupported(int adapter, int width, int height);
D3DFORMAT qk_FindDisplayModeFormat(int adapter, bool useDesktop, int width, int height, int bitDepth);
bool qk_ParseModeText(const char* text, long* width, long* height, long* depth);
bool qk_FillDisplayModeCombo(vn_ChoiceBox* box, int adapter, uint32_t flags, int width, int height,
                             int depth);
bool qk_FillMultisampleCombo(vn_ChoiceBox* box, int adapter, int deviceType, bool windowed, int width,
                             int height, int depth, int selectedCount);
// Finds the texture size (and format) the device accepts that is at least the requested size.
bool qk_FitTextureSize(UINT* width, UINT* height, D3DFORMAT* format);
