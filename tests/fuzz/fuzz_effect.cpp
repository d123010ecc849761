// fuzz_effect.cpp - the effect text reader on arbitrary bytes.
#include <string>

#include "d3dx9/EffectParse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn_d3dx9::FxEffect effect;
    std::string error;
    vn_d3dx9::ParseEffect(reinterpret_cast<const char*>(data), size, effect, error);
    return 0;
}
