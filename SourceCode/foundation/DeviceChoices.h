// DeviceChoices.h - the device and display-mode choices of the device dialogs (adapter, hardware
// or software rendering, display mode, multisample count), display-mode texts, texture size
// fitting, view projections and the constants of the built-in lighting shader.
#pragma once

#include <cstdint>

#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Math.h"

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

// What projection building needs of a scene view, and the two matrices it writes there.
struct vn_ViewLens
{
    UINT viewportWidth = 0;
    UINT viewportHeight = 0;
    bool perspective = true;
    float fieldOfView = 0.785398f; // radians
    float nearDistance = 1.0f;
    float farDistance = 1000.0f;
    float orthoHeight = 100.0f;
    D3DXMATRIX perspectiveProjection;
    D3DXMATRIX orthoProjection;
};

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
// Builds a view's projection matrix into the lens and returns it (no device needed).
const D3DXMATRIX& qk_BuildViewProjection(vn_ViewLens& lens, float farExtension);
// Builds the projection of a view (-1: the current one) and sets it on the device; returns the
// DirectX report's result: false when setting worked.
bool qk_SetViewProjection(float farExtension, int viewIndex);
bool qk_SetLightingShaderConstants(D3DXVECTOR3* lightDirection, const D3DXMATRIX* world,
                                   const D3DXMATRIX* view, const D3DXMATRIX* projection);
