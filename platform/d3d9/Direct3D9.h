// Direct3D9.h - the Direct3D object: adapters (SDL displays), modes, format checks, capabilities.
#pragma once

#include "d3d9/D3D9.h"

namespace vn_d3d9
{
class Direct3D9 final : public VN_Counted<IDirect3D9>
{
public:
    Direct3D9() = default;

    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                            D3DFORMAT backBufferFormat, BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE samples, DWORD* qualityLevels) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HRESULT CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE type, D3DFORMAT sourceFormat,
                                        D3DFORMAT targetFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* presentation, IDirect3DDevice9** device) override;

    // Whether the device type exists on the adapter (HAL: a working GL driver; REF: a software one).
    bool HasDeviceType(UINT adapter, D3DDEVTYPE type);

private:
    ~Direct3D9() override = default;
};

// The display formats offered for modes: full-screen back buffers of these formats are ours.
bool IsDisplayFormat(D3DFORMAT format);
// Fills the capability record of a device type (Caps.cpp).
void FillCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9& caps);
} // namespace vn_d3d9
