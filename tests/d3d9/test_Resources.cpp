// Resource creation, descriptions, locks and reference counts: all in CPU memory.
#include <cstring>

#include "tests/d3d9/D3D9Fixture.h"

using namespace d3d9test;

// Creates small textures, cubes, volumes and buffers on the fixture's device and compares sizes,
// pointer offsets, return codes and reference counts with values worked out by hand. ASSERT guards
// results that later lines depend on, while EXPECT lets a test go on and report more. The pointer
// checks lock a resource, unlock it, lock a part of it and subtract the two addresses, so they
// rely on the memory staying in place between locks. The last two tests turn to vertex formats and
// to device state read back after being set.
class Resources : public DeviceTest
{
};

// Asking for 0 levels requests the full chain. Each level halves the one before, rounding down but
// not below 1, so the widths run 300, 150, 75, 37, 18, 9, 4, 2, 1.
TEST_F(Resources, TextureFullChainLevelsAndDescriptions)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(300, 200, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 9u); // 300 -> 1 in 9 levels
    D3DSURFACE_DESC desc;
    // Level 3 is three halvings: 300 / 8 gives 37 and 200 / 8 gives 25, both rounded down.
    ASSERT_EQ(texture->GetLevelDesc(3, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 37u);
    EXPECT_EQ(desc.Height, 25u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(desc.Type, D3DRTYPE_SURFACE);
    // Height reaches 1 before width does: 200 / 256 would be 0, so this last level also checks the
    // clamp to 1.
    ASSERT_EQ(texture->GetLevelDesc(8, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 1u);
    EXPECT_EQ(desc.Height, 1u);
    EXPECT_EQ(texture->GetLevelDesc(9, &desc), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->GetType(), D3DRTYPE_TEXTURE);
    EXPECT_EQ(texture->Release(), 0u);
}

// One row of the table below: a level's format and size in texels with the layout expected for it.
struct PitchCase
{
    D3DFORMAT format;
    UINT width, height;
    // Bytes from one row to the next; for DXT formats a row means a row of 4x4 blocks.
    INT pitch;
    // Pitch times the number of rows, or of block rows for DXT, padding included.
    size_t levelBytes;
};

// The layout is checked twice, through the format helpers and through a real lock, so the two
// cannot drift apart unnoticed.
TEST_F(Resources, LockPitchAndLevelBytesFollowTheFormat)
{
    // Uncompressed rows are padded to 4 bytes: R8G8B8 at 5 wide needs 15, so the pitch is 16 and
    // three rows take 48. DXT sizes round up to whole blocks: DXT1 at 2x2 still takes one 8-byte
    // block, and DXT5 at 12x12 has 3 blocks of 16 bytes per row, 48, times 3 block rows, 144.
    const PitchCase cases[] = {
        {D3DFMT_A8R8G8B8, 5, 3, 20, 60}, {D3DFMT_X8R8G8B8, 5, 3, 20, 60},
        {D3DFMT_R8G8B8, 5, 3, 16, 48},   {D3DFMT_R5G6B5, 5, 3, 12, 36},
        {D3DFMT_A1R5G5B5, 3, 2, 8, 16},  {D3DFMT_A4R4G4B4, 2, 2, 4, 8},
        {D3DFMT_L8, 5, 2, 8, 16},        {D3DFMT_A8, 4, 4, 4, 16},
        {D3DFMT_A8L8, 3, 1, 8, 8},       {D3DFMT_V8U8, 2, 2, 4, 8},
        {D3DFMT_Q8W8V8U8, 2, 2, 8, 16},  {D3DFMT_DXT1, 8, 8, 16, 32},
        {D3DFMT_DXT1, 2, 2, 8, 8},       {D3DFMT_DXT3, 8, 4, 32, 32},
        {D3DFMT_DXT5, 12, 12, 48, 144},  {D3DFMT_A16B16G16R16F, 2, 2, 16, 32},
    };
    for (const PitchCase& c : cases)
    {
        SCOPED_TRACE(pl_D3DFormatName(c.format));
        EXPECT_EQ(pl_D3DFormatPitch(c.format, c.width), UINT(c.pitch));
        EXPECT_EQ(pl_D3DFormatLevelBytes(c.format, c.width, c.height), c.levelBytes);
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(
            device->CreateTexture(c.width, c.height, 1, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr),
            D3D_OK);
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), D3D_OK);
        EXPECT_EQ(lr.Pitch, c.pitch);
        memset(lr.pBits, 0x5A, c.levelBytes); // the whole level is ours to write
        EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
        texture->Release();
    }
}

TEST_F(Resources, LockRectOffsetsAndRefusals)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 32, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT whole{}, part{};
    // The address from this lock is kept after the unlock as the base for the offset check further
    // down; nothing is read through it.
    ASSERT_EQ(texture->LockRect(0, &whole, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(texture->LockRect(0, &part, nullptr, 0), D3DERR_INVALIDCALL); // already locked
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL); // not locked
    // Right and bottom are exclusive. The pitch is 64 texels of 2 bytes, 128, so the corner at x
    // 3, y 5 lies 5 * 128 + 3 * 2 = 646 bytes into the level.
    RECT r{3, 5, 10, 9};
    ASSERT_EQ(texture->LockRect(0, &part, &r, 0), D3D_OK);
    EXPECT_EQ(static_cast<uint8_t*>(part.pBits) - static_cast<uint8_t*>(whole.pBits), 5 * 128 + 3 * 2);
    texture->UnlockRect(0);
    // One texel past the width of 64; the rectangle is refused, not clipped.
    RECT outside{0, 0, 65, 1};
    EXPECT_EQ(texture->LockRect(0, &part, &outside, 0), D3DERR_INVALIDCALL);
    // Left equals right, so the rectangle covers no texels and is refused even though it lies
    // inside the level.
    RECT empty{4, 4, 4, 8};
    EXPECT_EQ(texture->LockRect(0, &part, &empty, 0), D3DERR_INVALIDCALL);
    texture->Release();

    // Compressed levels lock on block edges only.
    ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // A left edge of 2 falls inside a 4x4 block. The aligned rectangle starts at block column 1,
    // block row 2.
    RECT unaligned{2, 0, 8, 4}, aligned{4, 8, 12, 16};
    EXPECT_EQ(texture->LockRect(0, &part, &unaligned, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(texture->LockRect(0, &whole, &aligned, 0), D3D_OK);
    texture->UnlockRect(0);
    ASSERT_EQ(texture->LockRect(0, &part, nullptr, 0), D3D_OK);
    // The names swap roles here: whole holds the rectangle's lock and part the full level. Four
    // 16-byte blocks make a pitch of 64, so the offset is 2 * 64 + 16 = 144.
    EXPECT_EQ(static_cast<uint8_t*>(whole.pBits) - static_cast<uint8_t*>(part.pBits), 2 * 64 + 1 * 16);
    texture->UnlockRect(0);
    texture->Release();
}

// A texture level and the surface obtained for it share the same bytes, the same lock and a
// lifetime.
TEST_F(Resources, LockedBytesPersistAcrossLocksAndSurfaceViews)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(texture->LockRect(1, &lr, nullptr, 0), D3D_OK);
    static_cast<uint32_t*>(lr.pBits)[1] = 0x12345678;
    texture->UnlockRect(1);
    IDirect3DSurface9* level = nullptr;
    // The surface comes with a reference of its own, which the test gives back at the end.
    ASSERT_EQ(texture->GetSurfaceLevel(1, &level), D3D_OK);
    ASSERT_EQ(level->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<uint32_t*>(lr.pBits)[1], 0x12345678u);
    EXPECT_EQ(texture->LockRect(1, &lr, nullptr, 0), D3DERR_INVALIDCALL); // the surface holds the lock
    level->UnlockRect();
    // The surface keeps its texture alive.
    EXPECT_EQ(texture->Release(), 1u);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(level->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 4u);
    // This is the last reference to texture and surface together, so the count reaches 0 here and
    // not at the texture's own Release.
    EXPECT_EQ(level->Release(), 0u);
}

// All faces are written before any is read back. If two faces shared memory, the later write would
// show up in the earlier face.
TEST_F(Resources, CubeFacesAreSeparate)
{
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(device->CreateCubeTexture(16, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
    // An edge of 16 gives levels of 16, 8, 4, 2 and 1.
    EXPECT_EQ(cube->GetLevelCount(), 5u);
    for (int face = 0; face < 6; ++face)
    {
        D3DLOCKED_RECT lr;
        ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(face), 0, &lr, nullptr, 0), D3D_OK);
        EXPECT_EQ(lr.Pitch, 64);
        *static_cast<uint32_t*>(lr.pBits) = 0x100u + face;
        cube->UnlockRect(D3DCUBEMAP_FACES(face), 0);
    }
    for (int face = 0; face < 6; ++face)
    {
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACES(face), 0, &surface), D3D_OK);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(surface->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        EXPECT_EQ(*static_cast<uint32_t*>(lr.pBits), 0x100u + face);
        surface->UnlockRect();
        surface->Release();
    }
    // Faces are numbered 0 to 5, so 6 is the first invalid one.
    IDirect3DSurface9* none = nullptr;
    EXPECT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACES(6), 0, &none), D3DERR_INVALIDCALL);
    cube->Release();
}

TEST_F(Resources, VolumeTextureLockBox)
{
    IDirect3DVolumeTexture9* volume = nullptr;
    ASSERT_EQ(device->CreateVolumeTexture(8, 4, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume, nullptr),
              D3D_OK);
    D3DVOLUME_DESC desc;
    ASSERT_EQ(volume->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Depth, 16u);
    D3DLOCKED_BOX whole, part;
    ASSERT_EQ(volume->LockBox(0, &whole, nullptr, 0), D3D_OK);
    // A row is 8 texels of 4 bytes, 32, and a slice is 4 such rows, 128.
    EXPECT_EQ(whole.RowPitch, 32);
    EXPECT_EQ(whole.SlicePitch, 128);
    volume->UnlockBox(0);
    // The order is left, top, right, bottom, front, back, so the box starts at x 1, y 2, z 5: 640
    // + 64 + 4 = 708 bytes in.
    D3DBOX box{1, 2, 3, 4, 5, 6};
    ASSERT_EQ(volume->LockBox(0, &part, &box, 0), D3D_OK);
    EXPECT_EQ(static_cast<uint8_t*>(part.pBits) - static_cast<uint8_t*>(whole.pBits),
              5 * 128 + 2 * 32 + 1 * 4);
    volume->UnlockBox(0);
    // Width and height fit exactly; the back of 17 alone exceeds the depth of 16.
    D3DBOX outside{0, 0, 8, 4, 0, 17};
    EXPECT_EQ(volume->LockBox(0, &part, &outside, 0), D3DERR_INVALIDCALL);
    volume->Release();
}

// Each call breaks one rule, so a failure points at the check concerned.
TEST_F(Resources, CreationRefusals)
{
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3DERR_INVALIDCALL);
    // A 4x4 texture has three levels, 4, 2 and 1, so a request for four is refused.
    EXPECT_EQ(device->CreateTexture(4, 4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3DERR_INVALIDCALL);
    // Render target and dynamic usage are each refused together with the managed pool.
    EXPECT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                    &texture, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(
        device->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
        D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_D24S8, D3DPOOL_MANAGED, &texture, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFORMAT(12345), D3DPOOL_MANAGED, &texture, nullptr),
              D3DERR_INVALIDCALL);
    // The limit comes from the device's caps, so the test holds whatever maximum is reported.
    D3DCAPS9 caps;
    device->GetDeviceCaps(&caps);
    EXPECT_EQ(device->CreateTexture(caps.MaxTextureWidth + 1, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                    &texture, nullptr),
              D3DERR_INVALIDCALL);
    // The pointer began as null, so this shows that none of the refused calls stored an object in
    // it.
    EXPECT_EQ(texture, nullptr);
    IDirect3DVolumeTexture9* volume = nullptr;
    EXPECT_EQ(device->CreateVolumeTexture(4, 4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &volume, nullptr),
              D3DERR_INVALIDCALL);
    IDirect3DVertexBuffer9* vb = nullptr;
    EXPECT_EQ(device->CreateVertexBuffer(0, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3DERR_INVALIDCALL);
    // A buffer must hold at least one vertex of its FVF; position alone takes 12 bytes.
    EXPECT_EQ(device->CreateVertexBuffer(8, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb, nullptr),
              D3DERR_INVALIDCALL);
    IDirect3DIndexBuffer9* ib = nullptr;
    EXPECT_EQ(device->CreateIndexBuffer(8, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &ib, nullptr),
              D3DERR_INVALIDCALL);
}

TEST_F(Resources, RenderTargetTexturesAreNotLockable)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                    &texture, nullptr),
              D3D_OK);
    D3DLOCKED_RECT lr;
    EXPECT_EQ(texture->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL);
    texture->Release();
}

TEST_F(Resources, BufferLocksAndDescriptions)
{
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(96, D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED,
                                         &vb, nullptr),
              D3D_OK);
    D3DVERTEXBUFFER_DESC desc;
    ASSERT_EQ(vb->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 96u);
    EXPECT_EQ(desc.FVF, DWORD(D3DFVF_XYZ | D3DFVF_DIFFUSE));
    EXPECT_EQ(desc.Format, D3DFMT_VERTEXDATA);
    void* whole = nullptr;
    void* part = nullptr;
    // A size of 0 locks the whole buffer.
    ASSERT_EQ(vb->Lock(0, 0, &whole, 0), D3D_OK);
    ASSERT_EQ(vb->Lock(32, 16, &part, 0), D3D_OK); // nested locks are allowed on buffers
    EXPECT_EQ(static_cast<uint8_t*>(part) - static_cast<uint8_t*>(whole), 32);
    EXPECT_EQ(vb->Unlock(), D3D_OK);
    EXPECT_EQ(vb->Unlock(), D3D_OK);
    // Locks are counted: two locks take two unlocks, and a third has nothing to end.
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
    // 90 + 8 = 98 runs past the 96 bytes.
    EXPECT_EQ(vb->Lock(90, 8, &part, 0), D3DERR_INVALIDCALL);
    // The earlier nested lock left an address in part, so null here means the refused call cleared
    // it.
    EXPECT_EQ(part, nullptr);
    EXPECT_EQ(vb->Lock(0, 0, &part, D3DLOCK_DISCARD), D3D_OK);
    vb->Unlock();
    vb->Release();

    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(64, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    D3DINDEXBUFFER_DESC idesc;
    ASSERT_EQ(ib->GetDesc(&idesc), D3D_OK);
    EXPECT_EQ(idesc.Format, D3DFMT_INDEX32);
    EXPECT_EQ(idesc.Size, 64u);
    ib->Release();
}

TEST_F(Resources, ResourcesHoldTheDeviceUntilReleased)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    EXPECT_EQ(device->SetTexture(0, texture), D3D_OK);
    EXPECT_EQ(device->AddRef(), 3u); // ours, the texture's, this one
    EXPECT_EQ(device->Release(), 2u);
    EXPECT_EQ(texture->Release(), 0u); // still bound: the device keeps it without a public reference
    IDirect3DBaseTexture9* bound = nullptr;
    // GetTexture hands out a new public reference to the texture whose count had dropped to 0, so
    // it must be released again below.
    ASSERT_EQ(device->GetTexture(0, &bound), D3D_OK);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->GetLevelCount(), 1u);
    bound->Release();
    EXPECT_EQ(device->SetTexture(0, nullptr), D3D_OK);
}

TEST_F(Resources, FVFSizesAndDeclarations)
{
    // The size is that of one vertex. For example XYZB1 with texture sets of 3 and 1 floats takes
    // 12 + 4 + 12 + 4 = 32 bytes.
    struct
    {
        DWORD fvf;
        UINT size;
    } cases[] = {
        {D3DFVF_XYZ, 12},
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 20},
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 28},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR, 36},
        {D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL, 40},
        {D3DFVF_XYZB1 | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(0) | D3DFVF_TEXCOORDSIZE1(1), 32},
        {D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE4(0), 28},
    };
    // A buffer of exactly one vertex is accepted and one byte less refused, which pins the
    // computed size from both sides.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fvf);
        IDirect3DVertexBuffer9* vb = nullptr;
        EXPECT_EQ(device->CreateVertexBuffer(c.size, 0, c.fvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
        if (vb) vb->Release();
        EXPECT_EQ(device->CreateVertexBuffer(c.size - 1, 0, c.fvf, D3DPOOL_MANAGED, &vb, nullptr),
                  D3DERR_INVALIDCALL);
        EXPECT_EQ(device->SetFVF(c.fvf), D3D_OK);
    }
    EXPECT_EQ(device->SetFVF(D3DFVF_TEX8 + D3DFVF_TEX1), D3DERR_INVALIDCALL); // nine sets

    // The skinning declaration of the mesh code.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 32, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
        D3DDECL_END()};
    IDirect3DVertexDeclaration9* decl = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &decl), D3D_OK);
    // With a null array the call just reports the count, which includes the end marker: four
    // elements plus one.
    UINT count = 0;
    ASSERT_EQ(decl->GetDeclaration(nullptr, &count), D3D_OK);
    EXPECT_EQ(count, 5u);
    D3DVERTEXELEMENT9 back[5];
    ASSERT_EQ(decl->GetDeclaration(back, &count), D3D_OK);
    EXPECT_EQ(back[3].Offset, 32);
    EXPECT_EQ(back[4].Stream, 0xFF);
    EXPECT_EQ(device->SetVertexDeclaration(decl), D3D_OK);
    // Starting from 1 shows that GetFVF really writes the 0 reported while a declaration is set.
    DWORD fvf = 1;
    device->GetFVF(&fvf);
    EXPECT_EQ(fvf, 0u);
    EXPECT_EQ(device->SetVertexDeclaration(nullptr), D3D_OK);
    decl->Release();
}

TEST_F(Resources, StateRecordsRoundTrip)
{
    D3DMATRIX m{};
    // Fills the rows with 1 to 16, so _11 is 1 and _41 is 13.
    for (int i = 0; i < 16; ++i)
        m.m[i / 4][i % 4] = float(i + 1);
    EXPECT_EQ(device->SetTransform(D3DTS_WORLD, &m), D3D_OK);
    D3DMATRIX back{};
    ASSERT_EQ(device->GetTransform(D3DTS_WORLD, &back), D3D_OK);
    EXPECT_EQ(memcmp(&m, &back, sizeof m), 0);
    // MultiplyTransform applies the given matrix first: world = scale x world.
    D3DMATRIX scale{};
    scale._11 = scale._22 = scale._33 = 2.0f;
    scale._44 = 1.0f;
    ASSERT_EQ(device->MultiplyTransform(D3DTS_WORLD, &scale), D3D_OK);
    device->GetTransform(D3DTS_WORLD, &back);
    EXPECT_FLOAT_EQ(back._11, 2.0f);
    // This element tells the order apart: scale x world leaves the fourth row alone, 13, while
    // world x scale would give 26. _11 is 2 either way.
    EXPECT_FLOAT_EQ(back._41, 13.0f);
    EXPECT_EQ(device->SetTransform(D3DTRANSFORMSTATETYPE(1), &m), D3DERR_INVALIDCALL);

    // The reads up to the blend state check defaults, before this test has set any of them.
    DWORD value = 0;
    device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, DWORD(D3DCULL_CCW));
    device->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, DWORD(D3DZB_TRUE)); // an automatic depth buffer exists
    device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_MODULATE));
    device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_DISABLE));
    device->GetTextureStageState(3, D3DTSS_TEXCOORDINDEX, &value);
    EXPECT_EQ(value, 3u);
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, DWORD(D3DTADDRESS_WRAP));
    EXPECT_EQ(device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, 1u);

    D3DVIEWPORT9 vp{10, 20, 100, 50, 0.0f, 1.0f};
    EXPECT_EQ(device->SetViewport(&vp), D3D_OK);
    D3DVIEWPORT9 out{};
    device->GetViewport(&out);
    EXPECT_EQ(out.Width, 100u);
    // 600 + 100 puts the right edge at 700, beyond the render target.
    D3DVIEWPORT9 tooWide{600, 0, 100, 10, 0.0f, 1.0f};
    EXPECT_EQ(device->SetViewport(&tooWide), D3DERR_INVALIDCALL);

    BOOL enabled = TRUE;
    // Light 3 has not been set or enabled yet, so there is no state to report.
    EXPECT_EQ(device->GetLightEnable(3, &enabled), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->LightEnable(3, TRUE), D3D_OK); // a default light is made
    EXPECT_EQ(device->GetLightEnable(3, &enabled), D3D_OK);
    EXPECT_TRUE(enabled);
    float constants[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Each register is four floats, so two registers from 254 fill 254 and 255, the last ones.
    // Starting at 255 would need register 256.
    EXPECT_EQ(device->SetVertexShaderConstantF(254, constants, 2), D3D_OK);
    EXPECT_EQ(device->SetVertexShaderConstantF(255, constants, 2), D3DERR_INVALIDCALL);
}
