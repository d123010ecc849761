// fuzz_effect.cpp - the whole effect creation path on arbitrary bytes, on a real device (software
// GL, no window shown): the preprocessor (with an include interface that hands out a fixed file
// and a macro list), the reader, the HLSL compiler and the link of every pass; an effect that is
// created has its techniques validated and its passes begun and ended.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/fuzz/EffectSeedInclude.h"
#include "tests/fuzz/FuzzDevice.h"
#include "d3dx9/D3DX9Effect.h"
#include "foundation/Utility.h"

namespace
{
IDirect3DDevice9* g_device = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qk_SetLogFolder("");
    g_device = CreateFuzzDevice();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16)) return 0;
    EffectSeedInclude include;
    ID3DXEffect* effect = nullptr;
    LPD3DXBUFFER errors = nullptr;
    if (D3DXCreateEffect(g_device, data, UINT(size), EffectSeedMacros(), &include, 0, nullptr, &effect,
                         &errors) == D3D_OK)
    {
        D3DXEFFECT_DESC desc{};
        effect->GetDesc(&desc);
        D3DXHANDLE technique = nullptr;
        if (effect->FindNextValidTechnique(nullptr, &technique) == D3D_OK) effect->SetTechnique(technique);
        UINT passes = 0;
        if (g_device->BeginScene() == D3D_OK)
        {
            if (effect->Begin(&passes, 0) == D3D_OK)
            {
                for (UINT p = 0; p < passes && p < 8; ++p)
                    if (effect->BeginPass(p) == D3D_OK) effect->EndPass();
                effect->End();
            }
            g_device->EndScene();
        }
        effect->Release();
    }
    if (errors) errors->Release();
    return 0;
}
