// Every texture format through lock, upload and sampling: a 4 x 4 texture drawn with point
// sampling over 64 x 64 pixels of an A8R8G8B8 back buffer, each texel probed at its centre.
#include <cstring>
#include <functional>

#include "tests/d3d9/D3D9Fixture.h"

using namespace d3d9test;

namespace
{
// Writes known texels into a small texture, draws it enlarged and compares each texel's pixel with
// the expected colour. A case may leave both functions null: Check then encodes ColourAt into the
// format and decodes the stored bytes again, so the expectation carries the format's own rounding.
// Constant builds cases with one value for all texels, and ColourBlock with BlockColour serves the
// compressed formats. The last test works without cases and follows which rows of a changed
// texture are uploaded.
struct FormatCase
{
    D3DFORMAT format;
    std::function<void(UINT x, UINT y, uint8_t* texel)> fill; // null: through pl_D3DEncodePixel
    std::function<D3DCOLOR(UINT x, UINT y)> expected;         // null: pl_D3DDecodePixel of the fill
};

// The exclusive or changes colour bits only, never alpha. Texels (1, 0) and (0, 1) share a base
// colour but come out as 0xFF10EF10 and 0xFF00FF00, so swapped rows and columns are noticed.
const D3DCOLOR kColours[4] = {0x80FF0000, 0xFF00FF00, 0x400000FF, 0xC0FFFFFF};
D3DCOLOR ColourAt(UINT x, UINT y)
{
    return kColours[(x + y) & 3] ^ (x * 0x00101010);
}

// memcpy lets the helpers write at any address, aligned or not, in the machine's byte order.
void Put16(uint8_t* p, uint16_t v)
{
    memcpy(p, &v, 2);
}
void Put32(uint8_t* p, uint32_t v)
{
    memcpy(p, &v, 4);
}
void PutFloat(uint8_t* p, float v)
{
    memcpy(p, &v, 4);
}

// Both lambdas capture by value, because the parameters are gone by the time Check calls them.
FormatCase Constant(D3DFORMAT format, std::function<void(uint8_t*)> fill, D3DCOLOR expected)
{
    return FormatCase{format, [fill](UINT, UINT, uint8_t* p) { fill(p); },
                      [expected](UINT, UINT) { return expected; }};
}

// A DXT colour block: red and blue end points, row y using index y for every pixel.
void ColourBlock(uint8_t* block)
{
    Put16(block, 0xF800);     // colour 0: red
    Put16(block + 2, 0x001F); // colour 1: blue (colour 0 > colour 1: four colours)
    // Two bits for each pixel, lowest bits first, so the rows become the bytes 0x00, 0x55, 0xAA
    // and 0xFF.
    uint32_t indices = 0;
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            indices |= uint32_t(y) << (2 * (y * 4 + x));
    Put32(block + 4, indices);
}

D3DCOLOR BlockColour(UINT y, UINT alpha)
{
    // Index 2 is two thirds red and one third blue, index 3 the reverse: 255 x 2 / 3 = 0xAA and
    // 255 / 3 = 0x55.
    static const D3DCOLOR rows[4] = {0xFF0000, 0x0000FF, 0xAA0055, 0x5500AA};
    return (alpha << 24) | rows[y];
}
} // namespace

class Formats : public DeviceTest
{
protected:
    // Replaces the base class's set-up to get a back buffer with an alpha channel; the DXT cases
    // differ from one another only in alpha.
    void SetUp() override
    {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp = Presentation(D3DFMT_A8R8G8B8);
        ASSERT_EQ(
            d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
            D3D_OK);
    }

    // A failed ASSERT returns from this function only, so the caller's loop still goes on to the
    // remaining formats.
    void Check(const FormatCase& c)
    {
        SCOPED_TRACE(pl_D3DFormatName(c.format));
        ASSERT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, c.format),
                  D3D_OK);
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), D3D_OK);
        uint8_t* bits = static_cast<uint8_t*>(lr.pBits);
        UINT bytes = pl_D3DFormatBits(c.format) / 8;
        // The 4 x 4 level is a single block, so a compressed format's fill runs once for all
        // texels. Such a case must supply both functions, since the null paths address single
        // pixels.
        if (pl_D3DFormatIsCompressed(c.format))
            c.fill(0, 0, bits);
        else
            for (UINT y = 0; y < 4; ++y)
                for (UINT x = 0; x < 4; ++x)
                {
                    uint8_t* texel = bits + y * lr.Pitch + x * bytes;
                    if (c.fill)
                        c.fill(x, y, texel);
                    else
                        ASSERT_TRUE(pl_D3DEncodePixel(c.format, ColourAt(x, y), texel));
                }
        // Copied before the unlock because the locked pointer must not be used afterwards. The
        // copy keeps the rows Pitch bytes apart, and the decoding below relies on that.
        std::vector<uint8_t> copy(bits, bits + pl_D3DFormatLevelBytes(c.format, 4, 4));
        texture->UnlockRect(0);

        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        // Only the colour target is cleared, so depth left by an earlier draw must not be able to
        // reject this quad.
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetTexture(0, texture);
        // Direct3D 9 has its pixel centres at whole coordinates, so the shift by half a pixel
        // makes the quad cover pixels 0 to 63 exactly. Each texel spans 16 of them, and texel 3 is
        // probed at 3 x 16 + 8 = 56.
        DrawQuad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
        device->SetTexture(0, nullptr);
        device->EndScene();
        std::vector<D3DCOLOR> pixels = ReadBackBuffer();
        ASSERT_FALSE(pixels.empty());
        for (UINT y = 0; y < 4; ++y)
            for (UINT x = 0; x < 4; ++x)
            {
                D3DCOLOR expected;
                if (c.expected)
                    expected = c.expected(x, y);
                else
                    ASSERT_TRUE(
                        pl_D3DDecodePixel(c.format, copy.data() + y * lr.Pitch + x * bytes, &expected));
                EXPECT_TRUE(Near(At(pixels, x * 16 + 8, y * 16 + 8), expected, 2))
                    << "texel " << x << ", " << y;
            }
        texture->Release();
    }
};

TEST_F(Formats, EveryFormatRoundTripsThroughLockAndUpload)
{
    // Channels that a format lacks are expected to read as 1: G16R16 with red 0xFFFF and green
    // 0x8080 gives 0xFFFF80FF. Signed channels clamp at 0, so a V of -1 shows as 0x00. The half
    // floats 0x3C00, 0x3800 and 0x3400 are 1, 0.5 and 0.25, which read back as 0xFF, 0x80 and
    // 0x40. A two-bit alpha of 2 is 2 / 3, or 0xAA.
    const FormatCase cases[] = {
        {D3DFMT_A8R8G8B8, nullptr, nullptr},
        {D3DFMT_X8R8G8B8, [](UINT x, UINT y, uint8_t* p) { Put32(p, ColourAt(x, y) & 0x00FFFFFF); },
         [](UINT x, UINT y) { return ColourAt(x, y) | 0xFF000000; }}, // the X byte samples as 1
        {D3DFMT_R8G8B8, nullptr, nullptr},
        {D3DFMT_R5G6B5, nullptr, nullptr},
        {D3DFMT_X1R5G5B5,
         [](UINT x, UINT y, uint8_t* p)
         {
             pl_D3DEncodePixel(D3DFMT_X1R5G5B5, ColourAt(x, y) & 0x00FFFFFF, p); // X bit 0
         },
         [](UINT x, UINT y)
         {
             // Encoding and decoding gives the expected colour the same loss to five bits that the
             // stored texel has.
             uint8_t p[2];
             D3DCOLOR c;
             pl_D3DEncodePixel(D3DFMT_X1R5G5B5, ColourAt(x, y), p);
             pl_D3DDecodePixel(D3DFMT_X1R5G5B5, p, &c);
             return c;
         }},
        {D3DFMT_A1R5G5B5, nullptr, nullptr},
        {D3DFMT_A4R4G4B4, nullptr, nullptr},
        {D3DFMT_X4R4G4B4, nullptr, nullptr},
        {D3DFMT_R3G3B2, nullptr, nullptr},
        {D3DFMT_A8R3G3B2, nullptr, nullptr},
        {D3DFMT_A8, nullptr, nullptr},
        {D3DFMT_A8B8G8R8, nullptr, nullptr},
        {D3DFMT_X8B8G8R8, nullptr, nullptr},
        {D3DFMT_L8, nullptr, nullptr},
        {D3DFMT_A8L8, nullptr, nullptr},
        {D3DFMT_A4L4, nullptr, nullptr},
        Constant(
            D3DFMT_G16R16, [](uint8_t* p) { Put16(p, 0xFFFF), Put16(p + 2, 0x8080); }, 0xFFFF80FF),
        Constant(
            D3DFMT_A2R10G10B10, [](uint8_t* p) { Put32(p, (2u << 30) | (1023u << 20) | (0u << 10) | 512u); },
            0xAAFF0080),
        Constant(
            D3DFMT_A2B10G10R10, [](uint8_t* p) { Put32(p, (3u << 30) | (512u << 20) | (0u << 10) | 1023u); },
            0xFFFF0080),
        Constant(
            D3DFMT_A16B16G16R16,
            [](uint8_t* p) { Put16(p, 0xFFFF), Put16(p + 2, 0), Put16(p + 4, 0x8080), Put16(p + 6, 0x4040); },
            0x40FF0080),
        Constant(
            D3DFMT_L16, [](uint8_t* p) { Put16(p, 0x8080); }, 0xFF808080),
        Constant(
            D3DFMT_V8U8, [](uint8_t* p) { p[0] = 127, p[1] = 0x81; }, 0xFFFF00FF), // U 1, V -1 (clamped)
        Constant(
            D3DFMT_Q8W8V8U8, [](uint8_t* p) { p[0] = 127, p[1] = 0, p[2] = 127, p[3] = 127; }, 0xFFFF00FF),
        Constant(
            D3DFMT_V16U16, [](uint8_t* p) { Put16(p, 0x7FFF), Put16(p + 2, 0); }, 0xFFFF00FF),
        Constant(
            D3DFMT_X8L8V8U8, [](uint8_t* p) { p[0] = 127, p[1] = 0, p[2] = 255, p[3] = 0; }, 0xFFFF00FF),
        Constant(
            D3DFMT_L6V5U5, [](uint8_t* p) { Put16(p, uint16_t((63u << 10) | (0u << 5) | 15u)); }, 0xFFFF00FF),
        Constant(
            D3DFMT_R16F, [](uint8_t* p) { Put16(p, 0x3800); }, 0xFF80FFFF),
        Constant(
            D3DFMT_G16R16F, [](uint8_t* p) { Put16(p, 0x3C00), Put16(p + 2, 0x3400); }, 0xFFFF40FF),
        Constant(
            D3DFMT_A16B16G16R16F,
            [](uint8_t* p) { Put16(p, 0), Put16(p + 2, 0x3C00), Put16(p + 4, 0x3800), Put16(p + 6, 0x3C00); },
            0xFF00FF80),
        Constant(
            D3DFMT_R32F, [](uint8_t* p) { PutFloat(p, 0.25f); }, 0xFF40FFFF),
        Constant(
            D3DFMT_G32R32F, [](uint8_t* p) { PutFloat(p, 1.0f), PutFloat(p + 4, 0.5f); }, 0xFFFF80FF),
        Constant(
            D3DFMT_A32B32G32R32F,
            [](uint8_t* p)
            { PutFloat(p, 0.5f), PutFloat(p + 4, 0.0f), PutFloat(p + 8, 1.0f), PutFloat(p + 12, 0.25f); },
            0x408000FF),
        {D3DFMT_DXT1, [](UINT, UINT, uint8_t* p) { ColourBlock(p); },
         [](UINT, UINT y) { return BlockColour(y, 0xFF); }},
        {D3DFMT_DXT3,
         [](UINT, UINT, uint8_t* p)
         {
             for (int i = 0; i < 8; ++i)
                 p[i] = 0x88; // explicit alpha 8 of 15 in every pixel
             // The colour block follows the eight bytes of alpha.
             ColourBlock(p + 8);
         },
         [](UINT, UINT y) { return BlockColour(y, 0x88); }},
        {D3DFMT_DXT5,
         [](UINT, UINT, uint8_t* p)
         {
             p[0] = 0x40, p[1] = 0x40; // both alpha end points 0x40: index 0 everywhere
             // The remaining six bytes are the 16 three-bit alpha indices.
             memset(p + 2, 0, 6);
             ColourBlock(p + 8);
         },
         [](UINT, UINT y) { return BlockColour(y, 0x40); }},
    };
    for (const FormatCase& c : cases)
        Check(c);
}

TEST_F(Formats, DirtyRowsAloneReachTheTextureAfterTheFirstDraw)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    texture->LockRect(0, &lr, nullptr, 0);
    // Indexes the level as 16 consecutive texels, which relies on a pitch of 16 bytes.
    for (int i = 0; i < 16; ++i)
        static_cast<uint32_t*>(lr.pBits)[i] = 0xFF0000FF;
    texture->UnlockRect(0);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    // The texture stays bound through all three draws, so later changes have to be picked up at
    // draw time and not by a new SetTexture.
    device->SetTexture(0, texture);
    DrawQuad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
    device->EndScene();
    // Without a dirty mark the change stays in the CPU copy; AddDirtyRect sends it.
    texture->LockRect(0, &lr, nullptr, D3DLOCK_NO_DIRTY_UPDATE);
    static_cast<uint32_t*>(lr.pBits)[0] = 0xFF00FF00;
    // Element 12 is the first texel of row 3, element 0 that of row 0. Both turn green in the CPU
    // copy.
    static_cast<uint32_t*>(lr.pBits)[12] = 0xFF00FF00;
    texture->UnlockRect(0);
    device->BeginScene();
    DrawQuad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
    device->EndScene();
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    EXPECT_TRUE(Near(At(pixels, 8, 8), 0xFF0000FF));
    // The right and bottom edges are exclusive, so this marks row 3 alone. Row 0 must still be
    // drawn blue afterwards, although its CPU copy is green: uploading the whole level would fail
    // the first check below.
    RECT lastRow{0, 3, 4, 4};
    texture->AddDirtyRect(&lastRow);
    device->BeginScene();
    DrawQuad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
    device->EndScene();
    pixels = ReadBackBuffer();
    EXPECT_TRUE(Near(At(pixels, 8, 8), 0xFF0000FF));
    EXPECT_TRUE(Near(At(pixels, 8, 56), 0xFF00FF00));
    device->SetTexture(0, nullptr);
    texture->Release();
}
