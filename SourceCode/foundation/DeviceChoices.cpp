// DeviceChoices.cpp - filling the device dialogs' choice boxes from the Direct3D object, mode texts,
// texture size fitting, view projections and the lighting shader's constants.
#include "foundation/DeviceChoices.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/AppContext.h"
#include "foundation/Utility.h"
#include "d3dx9/D3DX9Tex.h"

namespace
{
// The usable display formats, in the order they are tried.
const D3DFORMAT kDisplayFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5};

bool Is32Bit(D3DFORMAT f)
{
    return f == D3DFMT_R8G8B8 || f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8;
}
bool Is16Bit(D3DFORMAT f)
{
    return f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A1R5G5B5;
}

// Requires a non-null d3d, which the callers check. A size can occur several times, for different
// refresh rates and formats, so callers must cope with repeats. The order follows kDisplayFormats,
// which decides the first match in qk_FindDisplayModeFormat.
std::vector<D3DDISPLAYMODE> CollectModes(IDirect3D9* d3d, UINT adapter)
{
    std::vector<D3DDISPLAYMODE> modes;
    for (D3DFORMAT format : kDisplayFormats)
    {
        UINT count = d3d->GetAdapterModeCount(adapter, format);
        for (UINT i = 0; i < count; ++i)
        {
            D3DDISPLAYMODE mode;
            if (SUCCEEDED(d3d->EnumAdapterModes(adapter, format, i, &mode))) modes.push_back(mode);
        }
    }
    return modes;
}

} // namespace

bool qk_FillAdapterCombo(vn_ChoiceBox* box, int selectedAdapter)
{
    IDirect3D9* d3d = qk_App().deviceFacts.direct3d;
    if (!box) return false;
    box->ResetContent();
    // A missing Direct3D object counts as zero adapters: the box is left empty and disabled.
    UINT count = d3d ? d3d->GetAdapterCount() : 0;
    if (count == 0)
    {
        box->Enable(false);
        return false;
    }
    for (UINT adapter = 0; adapter < count; ++adapter)
    {
        // Zeroed first, so that a query that fails without writing adds an empty name rather than
        // stray bytes.
        D3DADAPTER_IDENTIFIER9 id{};
        d3d->GetAdapterIdentifier(adapter, 0, &id);
        int index = box->AddString(id.Description);
        box->SetItemData(index, adapter);
        if (int(adapter) == selectedAdapter) box->SetCurSel(index);
    }
    // With one adapter there is nothing to choose, so the box is disabled although the result is
    // true.
    box->Enable(count > 1);
    return true;
}

bool qk_FillRenderModeCombo(vn_ChoiceBox* box, int adapter, int selectedMode)
{
    IDirect3D9* d3d = qk_App().deviceFacts.direct3d;
    if (!box) return false;
    box->ResetContent();
    D3DCAPS9 caps;
    bool selected = false;
    int entries = 0;
    if (d3d && SUCCEEDED(d3d->GetDeviceCaps(UINT(adapter), D3DDEVTYPE_HAL, &caps)))
    {
        int index = box->AddString("Hardware Rendering (fast)");
        // The stored 1, and the 2 below, equal D3DDEVTYPE_HAL and D3DDEVTYPE_REF; selectedMode
        // uses the same numbers.
        box->SetItemData(index, 1);
        ++entries;
        if (selectedMode == 1) box->SetCurSel(index), selected = true;
    }
    if (d3d && SUCCEEDED(d3d->GetDeviceCaps(UINT(adapter), D3DDEVTYPE_REF, &caps)))
    {
        int index = box->AddString("Software Rendering (slow)");
        box->SetItemData(index, 2);
        ++entries;
        // Software is selected on request, and also whenever hardware was not, either because the
        // adapter lacks it or because selectedMode is neither 1 nor 2.
        if (selectedMode == 2 || !selected) box->SetCurSel(index);
    }
    box->Enable(entries == 2);
    return true;
}

// Matches the size alone; pixel format and refresh rate do not count.
bool qk_IsDisplayModeSupported(int adapter, int width, int height)
{
    IDirect3D9* d3d = qk_App().deviceFacts.direct3d;
    if (!d3d) return false;
    for (const D3DDISPLAYMODE& mode : CollectModes(d3d, UINT(adapter)))
        if (int(mode.Width) == width && int(mode.Height) == height) return true;
    return false;
}

D3DFORMAT qk_FindDisplayModeFormat(int adapter, bool useDesktop, int width, int height, int bitDepth)
{
    IDirect3D9* d3d = qk_App().deviceFacts.direct3d;
    if (!d3d) return D3DFMT_UNKNOWN;
    // The desktop's format is returned whatever size and depth were passed.
    if (useDesktop)
    {
        D3DDISPLAYMODE desktop;
        return SUCCEEDED(d3d->GetAdapterDisplayMode(UINT(adapter), &desktop)) ? desktop.Format
                                                                              : D3DFMT_UNKNOWN;
    }
    // The first match wins, so for 16 bits X1R5G5B5 is preferred to R5G6B5. A depth other than 16
    // or 32 matches nothing.
    for (const D3DDISPLAYMODE& mode : CollectModes(d3d, UINT(adapter)))
        if (int(mode.Width) == width && int(mode.Height) == height &&
            ((bitDepth == 32 && Is32Bit(mode.Format)) || (bitDepth == 16 && Is16Bit(mode.Format))))
            return mode.Format;
    return D3DFMT_UNKNOWN;
}

// Numbers that cannot be read stay 0 and the result is true regardless, so the caller has to test
// them: "800 x 600" gives 800, 600 and 0. Blanks are removed first because the x in the pattern
// would not match a space.
bool qk_ParseModeText(const char* text, long* width, long* height, long* depth)
{
    std::string packed;
    for (const char* c = text ? text : ""; *c; ++c)
        if (*c != ' ' && *c != '\t') packed += *c;
    long w = 0, h = 0, d = 0;
    sscanf(packed.c_str(), "%ldx%ldx%ld", &w, &h, &d);
    if (width) *width = w;
    if (height) *height = h;
    if (depth) *depth = d;
    return true;
}

bool qk_FillDisplayModeCombo(vn_ChoiceBox* box, int adapter, uint32_t flags, int width, int height, int depth)
{
    IDirect3D9* d3d = qk_App().deviceFacts.direct3d;
    if (!box) return false;
    box->ResetContent();
    std::vector<D3DDISPLAYMODE> modes =
        d3d ? CollectModes(d3d, UINT(adapter)) : std::vector<D3DDISPLAYMODE>{};
    // Format numbers are compared downwards, which puts X1R5G5B5 (24) and R5G6B5 (23) ahead of
    // X8R8G8B8 (22): the 16-bit modes come first, and each format is ordered by rising size.
    std::stable_sort(modes.begin(), modes.end(),
                     [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b)
                     {
                         if (a.Format != b.Format) return a.Format > b.Format;
                         if (a.Width != b.Width) return a.Width < b.Width;
                         return a.Height < b.Height;
                     });
    auto allowed = [flags](D3DFORMAT f)
    { return (Is32Bit(f) && (flags & VN_MODES_32BIT)) || (Is16Bit(f) && (flags & VN_MODES_16BIT)); };
    bool anyAllowed =
        std::any_of(modes.begin(), modes.end(), [&](const D3DDISPLAYMODE& m) { return allowed(m.Format); });
    bool added = false, selected = false;
    for (const D3DDISPLAYMODE& mode : modes)
    {
        if (!Is32Bit(mode.Format) && !Is16Bit(mode.Format)) continue;
        // The depth flags filter only if some mode passes them; otherwise they are ignored, so the
        // box is not left empty just because of them.
        if (!allowed(mode.Format) && anyAllowed) continue;
        long bits = Is32Bit(mode.Format) ? 32 : 16;
        char text[64];
        snprintf(text, sizeof text, "%ld x %ld x %ld", long(mode.Width), long(mode.Height), bits);
        // Different refresh rates and the two 16-bit formats produce equal texts, and the first
        // one stands for all.
        if (box->FindStringExact(text) >= 0) continue;
        int index = box->AddString(text);
        added = true;
        if (int(mode.Width) == width && int(mode.Height) == height && bits == depth)
            box->SetCurSel(index), selected = true;
    }
    box->Enable(added);
    if (added && !selected) box->SetCurSel(0);
    return added;
}

bool qk_FillMultisampleCombo(vn_ChoiceBox* box, int adapter, int deviceType, bool windowed, int width,
                             int height, int depth, int selectedCount)
{
    IDirect3D9* d3d = qk_App().deviceFacts.direct3d;
    if (!box) return false;
    box->ResetContent();
    // In windowed mode this yields the desktop's format, so width, height and depth matter only in
    // full screen.
    D3DFORMAT format = qk_FindDisplayModeFormat(adapter, windowed, width, height, depth);
    int entries = 0;
    // The count goes 0, 2, 3 and on up to 16. The value 1 is skipped, since in Direct3D it names
    // the non-maskable type and not a number of samples.
    for (int count = 0; count <= 16; count = count == 0 ? 2 : count + 1)
    {
        if (!d3d || FAILED(d3d->CheckDeviceMultiSampleType(UINT(adapter), D3DDEVTYPE(deviceType), format,
                                                           windowed ? TRUE : FALSE,
                                                           D3DMULTISAMPLE_TYPE(count), nullptr)))
            continue;
        char text[32];
        if (count == 0)
            snprintf(text, sizeof text, "<no sampling>");
        else
            snprintf(text, sizeof text, "%d samples", count);
        int index = box->AddString(text);
        box->SetItemData(index, uint32_t(count));
        ++entries;
        // Entry 0 is selected as soon as it is added and stays the default unless a later count
        // equals selectedCount.
        if (count == selectedCount || count == 0) box->SetCurSel(index);
    }
    if (entries <= 1)
    {
        box->SetText("<no sampling>");
        box->Enable(false);
    }
    else
        box->Enable(true);
    return entries > 1;
}

bool qk_FitTextureSize(UINT* width, UINT* height, D3DFORMAT* format)
{
    if (!width || !height || !format) return false;
    const vn_DeviceFacts& facts = qk_App().deviceFacts;
    IDirect3DDevice9* device = facts.device;
    UINT largestW = facts.maxTextureWidth, largestH = facts.maxTextureHeight;
    D3DCAPS9 caps;
    // A recorded limit of 0 is treated as unknown, and the device itself is asked.
    if ((!largestW || !largestH) && device && SUCCEEDED(device->GetDeviceCaps(&caps)))
        largestW = caps.MaxTextureWidth, largestH = caps.MaxTextureHeight;
    if (!device || *width > largestW || *height > largestH) return false;
    const UINT wantW = *width, wantH = *height;
    UINT tryW = wantW, tryH = wantH;
    for (UINT k = 1; k <= 16; ++k)
    {
        // The check rewrites its arguments, so it works on copies: the caller's values stay intact
        // until a size is accepted, and also when the result is false. An accepted size may exceed
        // the request, and the format may differ.
        UINT w = tryW, h = tryH;
        D3DFORMAT f = *format;
        bool ok = SUCCEEDED(D3DXCheckTextureRequirements(device, &w, &h, nullptr, 0, &f, D3DPOOL_MANAGED));
        if (ok && w >= wantW && h >= wantH)
        {
            *width = w, *height = h, *format = f;
            return true;
        }
        // A dimension the device made smaller than asked is asked again at (k + 1) times the request.
        tryW = ok && w >= wantW ? w : (k + 1) * wantW;
        tryH = ok && h >= wantH ? h : (k + 1) * wantH;
    }
    // Last resort: squares with power-of-two sides that cover both dimensions. A request of 300 x
    // 200 starts at 512; one with a side above 512 has no candidate and ends in false.
    for (UINT size = 8; size <= 512; size *= 2)
    {
        if (size < wantW || size < wantH) continue;
        UINT w = size, h = size;
        D3DFORMAT f = *format;
        if (SUCCEEDED(D3DXCheckTextureRequirements(device, &w, &h, nullptr, 0, &f, D3DPOOL_MANAGED)) &&
            w >= wantW && h >= wantH)
        {
            *width = w, *height = h, *format = f;
            return true;
        }
    }
    return false;
}
