// ImageLoad.cpp - image loading by format: the file read from the package or the disk, the reader
// chosen by the first bytes and the extension, textures through D3DX, the own readers (GIF, TIFF,
// PCX, grey maps, anymaps, PICT) drawing through a canvas, and the stretch to the texture size.
#include <cstring>
#include <string>

#include "d3dx9/D3DX9Tex.h"
#include "imagefile/ImageFile.h"
#include "foundation/AppContext.h"
#include "foundation/Files.h"
#include "foundation/Utility.h"
#include "images/Draw.h"
#include "images/ImageDevice.h"
#include "images/ImageMgr.h"
#include "win32/Names.h"

namespace
{
// Turns an image file into the Direct3D resources of a vn_Image. LoadFromFile fetches the bytes,
// picks a reader from the leading bytes and the extension, and judges success by whether a
// resource exists afterwards, not by the reader's answer. D3DX builds its textures directly, while
// decoders such as those for GIF and TIFF fill a pl_ImageData that DrawDecoded copies in through a
// canvas. At the end an enlarged texture may be swapped for a stretched one, and the change in
// bytes goes to the image manager.
bool IsMovie(const char* fileName)
{
    return qk_HasExtension(fileName, "avi") || qk_HasExtension(fileName, "mpg");
}

int64_t Bytes(const vn_Image* img)
{
    return int64_t(img->level0Bytes) + img->otherLevelBytes;
}

// The format of a picture by its colour depth: 1 to 16 bits give 16-bit colour, 24 bits 32-bit
// colour without alpha, anything else 32-bit colour with alpha.
int AnymapFormat(int bits)
{
    if (bits == 24) return D3DFMT_X8R8G8B8;
    return bits >= 1 && bits <= 23 ? D3DFMT_R5G6B5 : D3DFMT_A8R8G8B8;
}
} // namespace

// Reports a change of size to the manager. The caller measures Bytes() before it changes anything
// and passes that value in; an image the manager does not own is left out of the accounts.
void vn_Image::Reaccount(int64_t oldBytes)
{
    CImageMgr* mgr = qk_ImageMgr();
    if (mgr && mgr->Owns(this)) mgr->Account(this, oldBytes);
}

// Sums levels 1 and up of a 2D texture, since level 0 is counted in level0Bytes. A 256 x 256
// texture with a full chain adds 128 x 128 down to 1 x 1; a cube, a volume or a single level gives
// 0.
void vn_Image::CountOtherLevels()
{
    otherLevelBytes = 0;
    if (texture)
        for (DWORD l = 1; l < texture->GetLevelCount(); ++l)
        {
            D3DSURFACE_DESC d{};
            if (SUCCEEDED(texture->GetLevelDesc(l, &d)))
                otherLevelBytes += LevelBytes(int(d.Format), int(d.Width), int(d.Height));
        }
}

// Writes the first decoded surface pixel by pixel. The loops stop at the smaller of picture and
// image, so a mismatch in size neither reads nor writes past an edge. The image's resources must
// exist already, or the canvas has nothing to lock.
bool vn_Image::DrawDecoded(const pl_ImageData& img)
{
    if (img.surfaces.empty()) return false;
    vn_Canvas canvas(this);
    if (!canvas.Lock()) return false;
    const pl_ImageSurface& s = img.surfaces[0];
    for (int y = 0; y < s.height && y < height; ++y)
        for (int x = 0; x < s.width && x < width; ++x)
        {
            // Alpha is in the top byte, then red, green and blue: 0x80FF4000 gives alpha 128, red
            // 255, green 64 and blue 0.
            const uint32_t c = s.argb[size_t(y) * s.width + x];
            canvas.SetPixelRGBA(x, y, int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255), int(c >> 24));
        }
    return true;
}

// Loads the file into this image. The old byte count is taken before the fields are cleared,
// because each exit hands it to Reaccount. An empty name, or a missing file that is no movie,
// fails before a reader is chosen; a movie the lookup did not find still goes to the hook, with a
// null buffer.
bool vn_Image::LoadFromFile(const char* fileName, bool keepSize)
{
    const int64_t oldBytes = Bytes(this);
    level0Bytes = otherLevelBytes = 0;
    sourceBits = 0;
    fileSize = 0;
    if (!fileName || !*fileName)
    {
        Reaccount(oldBytes);
        return false;
    }
    auto is = [fileName](const char* extension) { return qk_HasExtension(fileName, extension); };
    const vn_FileBufferPtr file(vn_ReadImageFile(fileName));
    vn_FileBuffer* buffer = file.get();
    if (!buffer && !IsMovie(fileName))
    {
        vn_LogMessage("Can't find image file(%s).", fileName);
        Reaccount(oldBytes);
        return false;
    }
    std::string path;
    uint64_t size = 0;
    int64_t time = 0;
    // The time comes from the disk search alone, so an image found just in the package keeps the
    // fileTime it had.
    if (qk_FindFile(fileName, &path) && qk_GetFileSizeAndTime(path.c_str(), &size, &time))
        fileTime = int(time);

    const uint8_t* d = buffer ? buffer->data : nullptr;
    const size_t n = buffer ? buffer->size : 0;
    // Peeks at bytes 0 to 2 only where the file holds them.
    auto at = [d, n](size_t i) { return i < n ? int(d[i]) : -1; };
    // A PICT file's 512-byte header may begin with any bytes: its extension decides first.
    const bool pict = is("pct");
    // The first match wins, so the order matters. A Targa file has no signature at its start and
    // could look like another format, so its extension is tested before the PCX and P checks. P2
    // and P5 must come before the general P test, which would otherwise send grey maps to
    // ReadAnymap.
    if (!buffer)
    {
        mipLevels = 1;
        if (!OpenMovie(nullptr, fileName)) vn_LogMessage("Can't find movie file(%s).", fileName);
    }
    else if (at(0) == 'B' && at(1) == 'M')
        LoadWithD3DX(buffer);
    else if (at(0) == 'G' && at(1) == 'I')
        ReadGIF(buffer);
    else if (is("tga"))
        LoadWithD3DX(buffer);
    else if (!pict && at(0) == 0x0A && at(1) == 0x05)
        ReadPCX(buffer);
    else if (!pict && at(0) == 'P' && (at(1) == '2' || at(1) == '5'))
        ReadPGM(buffer);
    else if (!pict && at(1) == 'P' && at(2) == 'N')
        LoadWithD3DX(buffer);
    else if (!pict && at(0) == 'P')
        ReadAnymap(buffer);
    else if (is("wmf") || is("emf"))
        ReadMetafile(buffer, is("emf"));
    else if (is("tif"))
        ReadTIFF(buffer);
    else if (is("dds") || is("dib"))
        LoadWithD3DX(buffer);
    else if (pict)
        ReadPICT(buffer);
    else if (!IsMovie(fileName))
        LoadWithD3DX(buffer);
    else
    {
        mipLevels = 1;
        if (!OpenMovie(buffer, fileName)) vn_LogMessage("Can't find movie file(%s).", fileName);
    }
    fileSize = int(n);

    // The readers' answers were ignored above: a damaged file that still gave a picture counts as
    // loaded, and one that left no resource fails here.
    if (!HasResource())
    {
        vn_LogMessage("Problem loading image file (%s).", fileName);
        Reaccount(oldBytes);
        return false;
    }
    if (kind == VN_IMAGE_TEXTURE && (extraWidth || extraHeight) && !keepSize)
    {
        // Fill the whole texture: a texture of the accepted size takes the picture stretched.
        vn_Image* temp = new vn_Image(VN_IMAGE_TEXTURE, width + extraWidth, height + extraHeight,
                                      "TempStretchBlt", format, mipLevels);
        const RECT whole{0, 0, width, height};
        // If the temporary texture or the stretch fails, the image keeps its unstretched picture
        // and the load still succeeds.
        if (temp->HasResource() && temp->BlitFrom(nullptr, this, &whole, VN_BLIT_STRETCH, 100))
        {
            // The old texture is released before its pointer is overwritten. Clearing
            // temp->texture then moves ownership, so deleting temp does not take the texture
            // along.
            ReleaseResources();
            texture = temp->texture, temp->texture = nullptr;
            kind = temp->kind;
            width = temp->width + temp->extraWidth;
            height = temp->height + temp->extraHeight;
            extraWidth = extraHeight = 0;
            format = temp->format;
            mipLevels = temp->mipLevels;
            level0Bytes = temp->level0Bytes;
            otherLevelBytes = temp->otherLevelBytes;
        }
        delete temp;
    }
    Reaccount(oldBytes);
    return true;
}

// Lets D3DX create the resource in the file's own format. The type found in the file replaces the
// kind the image had. Old resources are released only after the header has been read, so an
// unrecognised file leaves them alone. A cube or volume the device does not support keeps hr at
// D3DERR_INVALIDCALL and fails.
bool vn_Image::LoadWithD3DX(vn_FileBuffer* buffer)
{
    IDirect3DDevice9* device = qk_App().deviceFacts.device;
    if (!buffer || !buffer->data || !device) return false;
    D3DXIMAGE_INFO info{};
    if (VN_DXERR(D3DXGetImageInfoFromFileInMemory(buffer->data, buffer->size, &info))) return false;
    if (info.ResourceType == D3DRTYPE_TEXTURE)
        kind = VN_IMAGE_TEXTURE;
    else if (info.ResourceType == D3DRTYPE_VOLUMETEXTURE)
        kind = VN_IMAGE_VOLUME;
    else if (info.ResourceType == D3DRTYPE_CUBETEXTURE)
        kind = VN_IMAGE_CUBE;
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    ReleaseResources();
    HRESULT hr = D3DERR_INVALIDCALL;
    if (kind == VN_IMAGE_TEXTURE)
    {
        hr = D3DXCreateTextureFromFileInMemoryEx(
            device, buffer->data, buffer->size, D3DX_DEFAULT, D3DX_DEFAULT, UINT(mipLevels), 0, info.Format,
            D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr, nullptr, &texture);
        if (SUCCEEDED(hr))
        {
            width = int(info.Width), height = int(info.Height);
            D3DSURFACE_DESC d{};
            texture->GetLevelDesc(0, &d);
            // D3DX may round the texture up to a size the device takes. A picture 300 wide in a
            // texture 512 wide leaves extraWidth 212, which LoadFromFile uses to decide on the
            // stretch.
            extraWidth = int(d.Width) - width;
            extraHeight = int(d.Height) - height;
        }
    }
    else if (kind == VN_IMAGE_CUBE && (caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP))
    {
        hr = D3DXCreateCubeTextureFromFileInMemoryEx(
            device, buffer->data, buffer->size, D3DX_DEFAULT, UINT(mipLevels), 0, info.Format,
            D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &cubeTexture);
        if (SUCCEEDED(hr)) width = height = int(info.Width);
    }
    else if (kind == VN_IMAGE_VOLUME && (caps.TextureCaps & D3DPTEXTURECAPS_VOLUMEMAP))
    {
        hr = D3DXCreateVolumeTextureFromFileInMemoryEx(
            device, buffer->data, buffer->size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, UINT(mipLevels), 0,
            info.Format, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &volumeTexture);
        if (SUCCEEDED(hr)) width = int(info.Width), height = int(info.Height);
    }
    if (VN_DXERR(hr)) return false;
    RefreshFormatAndBytes();
    CountOtherLevels();
    return true;
}

// Makes the resources for a decoded picture and draws it. ok is the decoder's own answer: a
// picture read only in part is still drawn, and the result says it was damaged.
bool vn_Image::ShowDecoded(bool ok, const pl_ImageData& img, int asFormat, int bits)
{
    if (img.surfaces.empty()) return false; // nothing of the picture could be read
    width = img.width, height = img.height;
    sourceBits = bits;
    format = asFormat;
    // CreateResources works from the image's fields, so size and format have to be set first.
    if (!CreateResources()) return false;
    DrawDecoded(img);
    return ok;
}

bool vn_Image::ReadGIF(vn_FileBuffer* buffer)
{
    if (!buffer) return false;
    pl_ImageData img;
    const bool ok = pl_DecodeGif(buffer->data, buffer->size, img);
    return ShowDecoded(ok, img, 23, img.sourceBits);
}

bool vn_Image::ReadTIFF(vn_FileBuffer* buffer)
{
    if (!buffer) return false;
    pl_ImageData img;
    const bool ok = pl_DecodeTiff(buffer->data, buffer->size, img);
    return ShowDecoded(ok, img, int(img.format), img.sourceBits);
}

bool vn_Image::ReadPCX(vn_FileBuffer* buffer)
{
    if (!buffer) return false;
    pl_ImageData img;
    const bool ok = pl_DecodePcx(buffer->data, buffer->size, img);
    return ShowDecoded(ok, img, int(img.format), img.sourceBits);
}

bool vn_Image::ReadPGM(vn_FileBuffer* buffer)
{
    if (!buffer) return false;
    pl_ImageData img;
    const bool ok = pl_DecodePgm(buffer->data, buffer->size, img);
    return ShowDecoded(ok, img, 23, 8);
}

// Gives up as soon as the decoder reports failure, so a partly read anymap is not drawn, unlike
// the pictures that go through ShowDecoded.
bool vn_Image::ReadAnymap(vn_FileBuffer* buffer)
{
    if (!buffer) return false;
    pl_ImageData img;
    if (!pl_DecodePnm(buffer->data, buffer->size, img)) return false;
    width = img.width, height = img.height;
    // Colour maps keep 32-bit colour; grey and bitmaps take 16 bits.
    sourceBits = img.sourceBits;
    format = AnymapFormat(sourceBits);
    if (!CreateResources()) return false;
    return DrawDecoded(img);
}

bool vn_Image::ReadPICT(vn_FileBuffer* buffer)
{
    if (!buffer) return false;
    pl_ImageData img;
    if (!pl_DecodePict(buffer->data, buffer->size, img)) return false;
    width = img.width, height = img.height;
    return CreateResources();
}

// Drops the current resources, then leaves the rest to the hook. The hook has to give the image a
// resource, or LoadFromFile reports a problem even after a true answer.
bool vn_Image::OpenMovie(vn_FileBuffer* buffer, const char* fileName)
{
    ReleaseResources();
    return qk_ImageHooks().OpenMovie(this, buffer, fileName);
}
