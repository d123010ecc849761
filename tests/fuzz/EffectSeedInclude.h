// EffectSeedInclude.h - the include interface and macro list the effect fuzz target creates its
// effects with (the seeds include "common.fxh" and use the macros); the effect tests create the
// seeds the same way.
#pragma once

#include <cstring>

#include "d3dx9/D3DX9Effect.h"

struct EffectSeedInclude final : ID3DXInclude
{
    HRESULT Open(D3DXINCLUDE_TYPE, const char* name, const void*, const void** data, UINT* bytes) override
    {
        static const char kText[] = "#define FROM_INCLUDE 1\nfloat4 Included = {1, 2, 3, 4};\n";
        if (strcmp(name, "common.fxh") != 0) return E_FAIL;
        *data = kText;
        *bytes = UINT(sizeof kText - 1);
        return S_OK;
    }
    HRESULT Close(const void*) override { return S_OK; }
};

inline const D3DXMACRO* EffectSeedMacros()
{
    static const D3DXMACRO macros[] = {{"FUZZ", "1"}, {"TWICE(x)", "((x) * 2)"}, {nullptr, nullptr}};
    return macros;
}
