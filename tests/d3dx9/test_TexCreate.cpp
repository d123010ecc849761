// test_TexCreate.cpp - D3DX's texture-file routines on the real device: image information, textures,
// cubes and volumes from file bytes, requirement checks, surface copies, mip filtering, saving.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../d3d9/D3D9Fixture.h"
#include "../images/FixtureFiles.h"
#include "d3dx9/D3DX9Tex.h"
#include "imagefile/ImageFile.h"

namespace
{
// Loads fixture images through the D3DX routines and compares the resulting texels with what
// pl_DecodeImageFile makes of the same bytes. Level reads a texture level back and Decoded
// supplies the reference, both as 32-bit ARGB, so textures of different formats can be compared
// directly. TexCreatePow2 repeats some cases with the pow2Only option set before the base fixture
// starts. The remaining tests cover copies between surfaces, the adjustment of requested sizes,
// and a save that is read back by a separate decoder.
class TexCreate : public d3d9test::DeviceTest
{
protected:
    // Level 0 pixels of a texture level as 0xAARRGGBB.
    std::vector<uint32_t> Level(IDirect3DTexture9* tex, UINT level, UINT* w, UINT* h)
    {
        D3DSURFACE_DESC d{};
        tex->GetLevelDesc(level, &d);
        *w = d.Width, *h = d.Height;
        // Tightly packed, so the pixel at x, y is px[y * w + x] whatever the pitch of the locked
        // level; the width is widened before multiplying.
        std::vector<uint32_t> px(size_t(d.Width) * d.Height);
        D3DLOCKED_RECT lr{};
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_EQ(tex->LockRect(level, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        pl_UnpackRect(d.Format, static_cast<const uint8_t*>(lr.pBits), lr.Pitch, int(d.Width), int(d.Height),
                      px.data());
        tex->UnlockRect(level);
        return px;
    }

    // The reference side of the comparisons, decoded without going through a texture. A failed
    // decode is recorded as a test failure under the file's name, and img is still returned.
    pl_ImageData Decoded(const char* name)
    {
        const auto bytes = ReadFixture(name);
        pl_ImageData img;
        EXPECT_TRUE(pl_DecodeImageFile(bytes.data(), bytes.size(), img)) << name;
        return img;
    }
};

// Runs its tests with textures limited to powers of two. The options are global to the process, so
// the previous set is kept and put back for the tests that follow.
class TexCreatePow2 : public TexCreate
{
protected:
    // The option has to be set before the base SetUp, so that the fixture's device is set up under
    // it.
    void SetUp() override
    {
        saved = pl_D3D9GetOptions();
        pl_D3D9Options o = saved;
        o.pow2Only = true;
        pl_D3D9SetOptions(o);
        TexCreate::SetUp();
    }
    // Undoes SetUp in reverse: the fixture is torn down first, while the changed options are still
    // in force.
    void TearDown() override
    {
        TexCreate::TearDown();
        pl_D3D9SetOptions(saved);
    }
    pl_D3D9Options saved;
};
} // namespace

TEST_F(TexCreate, ImageInformation)
{
    // Expected description of each file. A flat picture reports depth 1 and a file without mipmaps
    // one level. The DXT5 file stores 16x8, 8x4, 4x2 and 2x1, so it reports 4 levels, one short of
    // a full chain down to 1x1.
    const struct
    {
        const char* file;
        UINT w, h, depth, levels;
        D3DFORMAT format;
        D3DRESOURCETYPE type;
        D3DXIMAGE_FILEFORMAT kind;
    } cases[] = {
        {"png_rgba.png", 13, 7, 1, 1, D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_PNG},
        {"jpeg_rgb.jpg", 13, 7, 1, 1, D3DFMT_X8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_JPG},
        {"bmp_24bit.bmp", 13, 7, 1, 1, D3DFMT_R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_BMP},
        {"tga_32.tga", 13, 7, 1, 1, D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_TGA},
        {"dds_dxt5_mips.dds", 16, 8, 1, 4, D3DFMT_DXT5, D3DRTYPE_TEXTURE, D3DXIFF_DDS},
        {"dds_cube.dds", 4, 4, 1, 1, D3DFMT_A8R8G8B8, D3DRTYPE_CUBETEXTURE, D3DXIFF_DDS},
        {"dds_volume.dds", 4, 2, 3, 1, D3DFMT_A8R8G8B8, D3DRTYPE_VOLUMETEXTURE, D3DXIFF_DDS},
        {"ppm_raw.ppm", 13, 7, 1, 1, D3DFMT_X8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_PPM},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const auto bytes = ReadFixture(c.file);
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), &info), D3D_OK);
        EXPECT_EQ(info.Width, c.w);
        EXPECT_EQ(info.Height, c.h);
        EXPECT_EQ(info.Depth, c.depth);
        EXPECT_EQ(info.MipLevels, c.levels);
        EXPECT_EQ(info.Format, c.format);
        EXPECT_EQ(info.ResourceType, c.type);
        EXPECT_EQ(info.ImageFileFormat, c.kind);
    }
    // Bytes of no known image format and an empty input both end in the same error code.
    const uint8_t junk[5] = {1, 2, 3, 4, 5};
    D3DXIMAGE_INFO info{};
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(junk, 5, &info), D3DXERR_INVALIDDATA);
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(nullptr, 0, &info), D3DXERR_INVALIDDATA);
}

TEST_F(TexCreate, TextureFromFileHoldsTheFilePixels)
{
    for (const char* name : {"png_rgba.png", "tga_32_rle_top.tga", "bmp_565.bmp", "dds_argb.dds"})
    {
        SCOPED_TRACE(name);
        const auto bytes = ReadFixture(name);
        IDirect3DTexture9* tex = nullptr;
        D3DXIMAGE_INFO info{};
        // Level count 1 and D3DX_FILTER_NONE keep scaling and mipmaps out of the way, while the
        // fixed A8R8G8B8 format gives the four files one pixel layout and room for exact values.
        ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), UINT(bytes.size()), D3DX_DEFAULT,
                                                      D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                      D3DX_FILTER_NONE, D3DX_DEFAULT, 0, &info, nullptr,
                                                      &tex),
                  D3D_OK);
        UINT w = 0, h = 0;
        const auto px = Level(tex, 0, &w, &h);
        // The odd size survives because this fixture does not ask for powers of two.
        EXPECT_EQ(w, 13u);
        EXPECT_EQ(h, 7u);
        const pl_ImageData file = Decoded(name);
        const pl_Pixels& argb = file.surfaces[0].argb;
        // Compares the whole picture exactly, alpha included; the copy only turns pl_Pixels into
        // the vector type that Level returns.
        EXPECT_EQ(px, std::vector<uint32_t>(argb.begin(), argb.end()));
        tex->Release();
    }
}

TEST_F(TexCreatePow2, UnfilteredLoadPutsThePictureTopLeft)
{
    const auto bytes = ReadFixture("png_rgba.png");
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), UINT(bytes.size()), D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                  D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr, nullptr, &tex),
              D3D_OK);
    UINT w = 0, h = 0;
    const auto px = Level(tex, 0, &w, &h);
    // 13x7 is rounded up to the next powers of two, 16x8, which leaves three columns on the right
    // and one row at the bottom outside the picture.
    ASSERT_EQ(w, 16u);
    ASSERT_EQ(h, 8u);
    const auto ref = Decoded("png_rgba.png").surfaces[0].argb;
    EXPECT_EQ(px[0], ref[0]);
    // The last picture pixel, x = 12 and y = 6. The texture has 16 pixels a row and the file 13,
    // so the same pixel is index 108 on one side and 90 on the other.
    EXPECT_EQ(px[16 * 6 + 12], ref[13 * 6 + 12]);
    EXPECT_EQ(px[13], 0u); // past the picture: transparent black
    EXPECT_EQ(px[16 * 7 + 0], 0u);
    // tex is filled again by the next call, so the first texture has to go before that.
    tex->Release();
    // The triangle filter stretches it over the whole texture instead.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(
                  device, bytes.data(), UINT(bytes.size()), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8,
                  D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE, D3DX_DEFAULT, 0, nullptr, nullptr, &tex),
              D3D_OK);
    const auto stretched = Level(tex, 0, &w, &h);
    // Column 15 of the first row was outside the picture in the unfiltered load; an alpha other
    // than 0 shows that the picture now reaches it.
    EXPECT_NE(stretched[15] >> 24, 0u);
    tex->Release();
}

TEST_F(TexCreate, MipLevelsCubesAndVolumes)
{
    auto bytes = ReadFixture("dds_dxt5_mips.dds");
    IDirect3DTexture9* tex = nullptr;
    // D3DX_FROM_FILE and D3DFMT_FROM_FILE keep the file's own level count and format, so the
    // stored blocks need no recompression.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(
                  device, bytes.data(), UINT(bytes.size()), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FROM_FILE, 0,
                  D3DFMT_FROM_FILE, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &tex),
              D3D_OK);
    EXPECT_EQ(tex->GetLevelCount(), 4u);
    D3DSURFACE_DESC d{};
    tex->GetLevelDesc(0, &d);
    EXPECT_EQ(d.Format, D3DFMT_DXT5);
    const pl_ImageData file = Decoded("dds_dxt5_mips.dds");
    UINT w = 0, h = 0;
    // Face 0, level 2, which is 4x2 pixels.
    const pl_Pixels& level2 = file.Surface(0, 2).argb;
    // The file's own level, block for block.
    EXPECT_EQ(Level(tex, 2, &w, &h), std::vector<uint32_t>(level2.begin(), level2.end()));
    tex->Release();

    // A full chain made from a picture without levels: each level the box average of the one above.
    bytes = ReadFixture("png_rgb.png");
    // A level count of 0 asks for the whole chain: 8x8, 4x4, 2x2 and 1x1 make four levels. The
    // point filter applies to scaling the picture to 8x8; the mip filter is the separate default
    // argument after it.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), UINT(bytes.size()), 8, 8, 0, 0,
                                                  D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_POINT,
                                                  D3DX_DEFAULT, 0, nullptr, nullptr, &tex),
              D3D_OK);
    EXPECT_EQ(tex->GetLevelCount(), 4u);
    // Level 2 is 2x2, so top holds the four pixels that the single pixel of level 3 is averaged
    // from. The second call overwrites w and h, and the check below is about level 3.
    const auto top = Level(tex, 2, &w, &h);
    const auto last = Level(tex, 3, &w, &h);
    ASSERT_EQ(w, 1u);
    // Shifts 0, 8 and 16 pick blue, green and red; alpha is left out.
    for (int s = 0; s < 24; s += 8)
    {
        int sum = 0;
        for (uint32_t c : top)
            sum += int((c >> s) & 255);
        // The integer division cuts off the fraction, so one step of difference is allowed: a sum
        // of 10 gives 2 here, while rounding 2.5 up gives 3.
        EXPECT_NEAR(int((last[0] >> s) & 255), sum / 4, 1);
    }
    tex->Release();

    bytes = ReadFixture("dds_cube.dds");
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemoryEx(device, bytes.data(), UINT(bytes.size()), D3DX_DEFAULT,
                                                      1, 0, D3DFMT_FROM_FILE, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                      D3DX_DEFAULT, 0, nullptr, nullptr, &cube),
              D3D_OK);
    const pl_ImageData cubeFile = Decoded("dds_cube.dds");
    // The loop index serves both as the D3DCUBEMAP_FACES value and as the face number in the
    // decoded file, so swapped faces show up as soon as their first texels differ.
    for (int f = 0; f < 6; ++f)
    {
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(f), 0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        uint32_t first = 0;
        memcpy(&first, lr.pBits, 4);
        EXPECT_EQ(first, cubeFile.Surface(f, 0).argb[0]);
        cube->UnlockRect(D3DCUBEMAP_FACES(f), 0);
    }
    cube->Release();
    // A flat picture is not a cube.
    bytes = ReadFixture("png_rgb.png");
    EXPECT_EQ(D3DXCreateCubeTextureFromFileInMemoryEx(device, bytes.data(), UINT(bytes.size()), D3DX_DEFAULT,
                                                      1, 0, D3DFMT_FROM_FILE, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                      D3DX_DEFAULT, 0, nullptr, nullptr, &cube),
              D3DXERR_INVALIDDATA);

    bytes = ReadFixture("dds_volume.dds");
    IDirect3DVolumeTexture9* vol = nullptr;
    ASSERT_EQ(D3DXCreateVolumeTextureFromFileInMemoryEx(
                  device, bytes.data(), UINT(bytes.size()), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                  D3DFMT_FROM_FILE, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &vol),
              D3D_OK);
    D3DLOCKED_BOX lb{};
    ASSERT_EQ(vol->LockBox(0, &lb, nullptr, D3DLOCK_READONLY), D3D_OK);
    const pl_ImageData volFile = Decoded("dds_volume.dds");
    uint32_t px = 0;
    // Slice 2, row 1, texel 1. Slices and rows are stepped by the pitches of the lock, and a texel
    // is 4 bytes.
    memcpy(&px, static_cast<uint8_t*>(lb.pBits) + 2 * lb.SlicePitch + lb.RowPitch + 4, 4);
    // The decoded volume has its slices one after the other, 4 x 2 = 8 pixels each, so the same
    // texel is 2 * 8 + 4 + 1 = 21.
    EXPECT_EQ(px, volFile.surfaces[0].argb[2 * 8 + 4 + 1]);
    vol->UnlockBox(0);
    vol->Release();
}

TEST_F(TexCreate, SurfaceCopies)
{
    IDirect3DSurface9 *src = nullptr, *dst = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 2, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &src, nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateOffscreenPlainSurface(6, 3, D3DFMT_R5G6B5, D3DPOOL_SCRATCH, &dst, nullptr),
              D3D_OK);
    const uint32_t pixels[8] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    const RECT all{0, 0, 4, 2};
    // The pitch of 16 is four pixels of 4 bytes. Plain memory has no size of its own, so the
    // source rectangle supplies it. The last argument, a colour key of 0, turns keying off.
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(src, nullptr, nullptr, pixels, D3DFMT_A8R8G8B8, 16, nullptr, &all,
                                        D3DX_FILTER_NONE, 0),
              D3D_OK);
    // Unfiltered into a larger surface of another format: top left, the rest black.
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(dst, nullptr, nullptr, src, nullptr, nullptr, D3DX_FILTER_NONE, 0),
              D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(dst->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Reads through lr, which it captures by reference, so it is valid only while dst is locked.
    // The step of 2 bytes and the format are those of dst; it must not be used once lr describes
    // the keyed surface.
    auto at = [&](int x, int y)
    {
        D3DCOLOR c = 0;
        pl_D3DDecodePixel(D3DFMT_R5G6B5, static_cast<const uint8_t*>(lr.pBits) + y * lr.Pitch + x * 2, &c);
        return c;
    };
    EXPECT_EQ(at(0, 0), 0xFFFF0000u);
    // The last source pixel, pixels[7], which shows that both rows arrived in place.
    EXPECT_EQ(at(3, 1), 0xFF0000FFu);
    EXPECT_EQ(at(4, 0), 0xFF000000u); // transparent black has no alpha to keep in 5:6:5
    EXPECT_EQ(at(0, 2), 0xFF000000u);
    dst->UnlockRect();
    // A colour key makes matching source pixels transparent black.
    IDirect3DSurface9* keyed = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 2, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &keyed, nullptr),
              D3D_OK);
    // The key is a full ARGB value, alpha included: pixel 0 equals it and becomes 0, while pixel 1
    // differs and is copied as it is.
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(keyed, nullptr, nullptr, src, nullptr, nullptr, D3DX_FILTER_NONE,
                                         0xFFFF0000),
              D3D_OK);
    ASSERT_EQ(keyed->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<const uint32_t*>(lr.pBits)[0], 0u);
    EXPECT_EQ(static_cast<const uint32_t*>(lr.pBits)[1], 0xFF00FF00u);
    keyed->UnlockRect();
    // A rectangle outside the surface is refused.
    const RECT outside{2, 0, 8, 2};
    EXPECT_EQ(
        D3DXLoadSurfaceFromSurface(keyed, nullptr, nullptr, src, nullptr, &outside, D3DX_FILTER_NONE, 0),
        D3DERR_INVALIDCALL);
    keyed->Release();
    src->Release();
    dst->Release();
}

TEST_F(TexCreate, RequirementsFollowTheDevice)
{
    UINT w = 100, h = 60, levels = 0;
    D3DFORMAT f = D3DFMT_R8G8B8;
    // Sizes, level count and format are passed by pointer and adjusted in place. A level count of
    // 0 is replaced by the full chain: 100, 50, 25, 12, 6, 3, 1 makes seven.
    ASSERT_EQ(D3DXCheckTextureRequirements(device, &w, &h, &levels, 0, &f, D3DPOOL_MANAGED), D3D_OK);
    EXPECT_EQ(w, 100u);
    EXPECT_EQ(h, 60u);
    EXPECT_EQ(levels, 7u);
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    w = caps.MaxTextureWidth * 2, h = 1;
    // A width over the device's limit is lowered to it and the call still succeeds. The level
    // count and format may be null when the caller has no interest in them.
    ASSERT_EQ(D3DXCheckTextureRequirements(device, &w, &h, nullptr, 0, nullptr, D3DPOOL_MANAGED), D3D_OK);
    EXPECT_EQ(w, caps.MaxTextureWidth);
}

TEST_F(TexCreatePow2, RequirementsRoundUpToPowersOfTwo)
{
    UINT w = 100, h = 60, levels = 1;
    D3DFORMAT f = D3DFMT_A8R8G8B8;
    ASSERT_EQ(D3DXCheckTextureRequirements(device, &w, &h, &levels, 0, &f, D3DPOOL_MANAGED), D3D_OK);
    // The same 100x60 that passes unchanged without the option: the next powers of two are 128 and
    // 64.
    EXPECT_EQ(w, 128u);
    EXPECT_EQ(h, 64u);
}

TEST_F(TexCreate, SavedDdsIsReadByPillow)
{
    const auto bytes = ReadFixture("png_rgba.png");
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), UINT(bytes.size()), D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                  D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr, nullptr, &tex),
              D3D_OK);
    const std::string path = ScratchDir() + "vn_saved.dds";
    ASSERT_EQ(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_DDS, tex, nullptr), D3D_OK);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // A decoder outside this library reads the file, so an error shared by the D3DX saving and
    // loading code cannot hide itself.
    ASSERT_TRUE(PillowDecode(path, rgba, w, h));
    ASSERT_EQ(w, 13);
    ASSERT_EQ(h, 7);
    const auto ref = Decoded("png_rgba.png").surfaces[0].argb;
    for (size_t i = 0; i < ref.size(); ++i)
    {
        // Pillow's bytes come as R, G, B, A and are put together as ARGB: 11 22 33 44 becomes
        // 0x44112233.
        const uint32_t c = uint32_t(rgba[4 * i + 3]) << 24 | uint32_t(rgba[4 * i]) << 16 |
                           uint32_t(rgba[4 * i + 1]) << 8 | rgba[4 * i + 2];
        EXPECT_EQ(c, ref[i]) << i;
    }
    // Writing PNG is not implemented and has to say so rather than report success.
    EXPECT_EQ(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_PNG, tex, nullptr), E_NOTIMPL);
    std::remove(path.c_str());
    tex->Release();
}
