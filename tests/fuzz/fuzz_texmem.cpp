// fuzz_texmem.cpp - the texture-from-memory routines on arbitrary bytes, on a real device
// (software GL, no window shown): image information, then a 2D, cube and volume texture made
// from the bytes with default and fixed sizes.
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/FuzzDevice.h"
#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Tex.h"
#include "foundation/Utility.h"

namespace
{
// Hands the same bytes to the image information call and to the 2D, cube and volume texture
// loaders, releasing whatever they create. Results are otherwise ignored, since arbitrary bytes
// may well be refused. One device, made at start-up, serves every input, so initialisation must
// run first.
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
    if (size > (1u << 20)) return 0;
    D3DXIMAGE_INFO info{};
    D3DXGetImageInfoFromFileInMemory(data, UINT(size), &info);
    // The first pass takes the size from the image, the second scales it to 16 x 16.
    const UINT sizes[2] = {D3DX_DEFAULT, 16};
    for (UINT s : sizes)
    {
        IDirect3DTexture9* texture = nullptr;
        // The default level count asks for a full mip chain, five levels at 16 x 16, and the
        // colour key is opaque black.
        if (D3DXCreateTextureFromFileInMemoryEx(g_device, data, UINT(size), s, s, D3DX_DEFAULT, 0,
                                                D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT,
                                                0xFF000000, &info, nullptr, &texture) == D3D_OK)
            texture->Release();
    }
    // Cube and volume ask for one level, with colour key 0 turning keying off.
    IDirect3DCubeTexture9* cube = nullptr;
    if (D3DXCreateCubeTextureFromFileInMemoryEx(g_device, data, UINT(size), D3DX_DEFAULT, 1, 0,
                                                D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT,
                                                0, nullptr, nullptr, &cube) == D3D_OK)
        cube->Release();
    IDirect3DVolumeTexture9* volume = nullptr;
    if (D3DXCreateVolumeTextureFromFileInMemoryEx(
            g_device, data, UINT(size), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN,
            D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &volume) == D3D_OK)
        volume->Release();
    return 0;
}
