// ImageSave.cpp - saving images by the file name's extension: BMP and TGA written here, JPEG through
// libjpeg, DDS through D3DX. Each writer writes a temporary file beside the target and puts it in
// place only when everything was written, so a failed save leaves an existing file as it was.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "d3dx9/D3DX9Tex.h"
#include "imagefile/ImageFile.h"
#include "foundation/AppContext.h"
#include "foundation/Files.h"
#include "foundation/Utility.h"
#include "gdi/Dib.h"
#include "images/Draw.h"
#include "images/ImageDevice.h"
#include "images/ImageMgr.h"
#include "images/TgaWriter.h"
#include "win32/Bytes.h"
#include "win32/MessageBox.h"
#include "win32/Names.h"

namespace
{
// The temporary file of a save and its hand-over.
struct SaveTarget
{
    std::string final;
    std::string temp;
    // The temporary name is the whole target name plus a suffix, so "a.bmp" gives "a.bmp.vnsave~"
    // in the same directory. Nothing is created here; the writer opens temp itself.
    explicit SaveTarget(const char* name) : final(name), temp(std::string(name) + ".vnsave~") {}
    // Ends a save either way: the rename is tried only for a complete file, and a failed write or
    // rename removes the temporary file. The writer must have closed the file by now. Where no
    // temporary file was made, remove fails and its result is ignored.
    bool Commit(bool written)
    {
        if (written && rename(temp.c_str(), final.c_str()) == 0) return true;
        remove(temp.c_str());
        return false;
    }
};

struct TgaContext
{
    vn_Canvas* canvas;
    int height;
};

void TgaPixel(int column, int rowFromBottom, uint8_t rgb[3], void* context)
{
    auto* c = static_cast<TgaContext*>(context);
    int r = 0, g = 0, b = 0;
    // The writer counts rows from the bottom and the canvas from the top: with a height of 4,
    // rowFromBottom 3 is canvas row 0.
    c->canvas->ReadPixelRGB(column, c->height - 1 - rowFromBottom, &r, &g, &b);
    rgb[0] = uint8_t(r), rgb[1] = uint8_t(g), rgb[2] = uint8_t(b);
}
} // namespace

bool vn_Image::SaveToFile(const char* fileName)
{
    if (!fileName || !*fileName || !qk_IsFileWritable(fileName)) return false;
    const char* ext = pl_FileExtension(fileName);
    if (!pl_CompareNoCase(ext, "bmp")) return SaveBMP(fileName);
    if (!pl_CompareNoCase(ext, "tga")) return SaveTGA(fileName);
    if (!pl_CompareNoCase(ext, "jpg") || !pl_CompareNoCase(ext, "jpeg")) return SaveJPEG(fileName, 75);
    if (!pl_CompareNoCase(ext, "dds")) return SaveDDS(fileName);
    // These extensions are recognised only to tell the user; any other unknown extension gives
    // false without a message.
    static const char* const known[] = {"gif", "pcx", "png", "ppm", "wmf", "emf", "pct", "pgm", "tif", "dib"};
    for (const char* k : known)
        if (!pl_CompareNoCase(ext, k))
        {
            char text[128];
            snprintf(text, sizeof text, "Saving %s files is not currently supported!", ext);
            qk_MessageBox(nullptr, nullptr, text, MB_OK | MB_ICONINFORMATION);
            return false; // nothing was written
        }
    return false;
}

bool vn_Image::SaveBMP(const char* fileName)
{
    if (width < 1 || height < 1) return false;
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    // The vector starts zeroed, so the padding is zero.
    const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * uint32_t(height);
    // The 14-byte file header and the 40-byte info header end at 54; the pixels start at 58, after
    // four zero bytes. The same 58 is in the file size, in the offset field at byte 10 and in the
    // row address below, so these change together.
    std::vector<uint8_t> file(58 + size_t(dataBytes), 0);
    uint8_t* h = file.data();
    h[0] = 'B', h[1] = 'M';
    pl_PutLe32(h + 2, dataBytes + 58);
    pl_PutLe32(h + 10, 58);
    pl_PutLe32(h + 14, 40);
    pl_PutLe32(h + 18, uint32_t(width));
    // A positive height means that the bottom row comes first, which is why the loop reads canvas
    // row height - 1 - i.
    pl_PutLe32(h + 22, uint32_t(height));
    pl_PutLe16(h + 26, 1);
    pl_PutLe16(h + 28, 24);
    pl_PutLe32(h + 34, dataBytes);
    vn_Canvas canvas(this);
    if (!canvas.Lock()) return false;
    for (int i = 0; i < height; ++i)
    {
        uint8_t* row = h + 58 + size_t(i) * rowBytes;
        for (int x = 0; x < width; ++x)
        {
            int r = 0, g = 0, b = 0;
            canvas.ReadPixelRGB(x, height - 1 - i, &r, &g, &b);
            row[3 * x] = uint8_t(b), row[3 * x + 1] = uint8_t(g), row[3 * x + 2] = uint8_t(r);
        }
    }
    canvas.Unlock();
    SaveTarget target(fileName);
    FILE* f = fopen(target.temp.c_str(), "wb");
    if (!f)
    {
        vn_LogMessage("Can't create image file (%s).", fileName);
        return false;
    }
    bool ok = fwrite(file.data(), 1, file.size(), f) == file.size();
    // fclose stands first so that the file is closed even after a short write. Its own failure
    // counts too, since buffered bytes may be written only then.
    ok = fclose(f) == 0 && ok;
    return target.Commit(ok);
}

bool vn_Image::SaveTGA(const char* fileName)
{
    // These three settings are process-wide in the TGA writer and must be set before
    // vn_TgaWriteFile, which copies them when it starts.
    vn_TgaSetImageID(fileName);
    vn_TgaSetAuthorName(qk_App().settings.userName.c_str());
    vn_TgaSetSoftwareID("Talvenor");
    vn_Canvas canvas(this);
    if (!canvas.Lock()) return false;
    TgaContext context{&canvas, height};
    SaveTarget target(fileName);
    // TgaPixel reads the canvas during this call, so the canvas stays locked until it returns.
    const int result = vn_TgaWriteFile(target.temp.c_str(), width, height, TgaPixel, &context);
    canvas.Unlock();
    return target.Commit(result == 0);
}

bool vn_Image::SaveJPEG(const char* fileName, int quality)
{
    // The output size: even, then what a texture of the image's format may have on the device.
    int w = (width + 1) & ~1, h = (height + 1) & ~1, f = format;
    // Rounding up to even turns 5 into 6 and 1 into 2, so only an empty image is refused.
    if (w < 2 || h < 2) return false;
    if (!vn_ImageFitTextureSize(&w, &h, &f))
    {
        // Larger than the device's largest texture: the picture keeps its own (even) size.
        w = (width + 1) & ~1, h = (height + 1) & ~1;
    }
    HDC view = nullptr;
    if (!GetDC(&view, false)) return false;
    HDC dc = CreateCompatibleDC(view);
    HBITMAP bitmap = CreateCompatibleBitmap(view, w, h);
    bool ok = dc && bitmap;
    std::vector<uint8_t> dib, rgb;
    if (ok)
    {
        HGDIOBJ old = SelectObject(dc, bitmap);
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, 0, 0, w, h, view, 0, 0, width, height, SRCCOPY);
        // GetDIBits requires that the bitmap is not selected into a device context, so the old one
        // goes back first.
        SelectObject(dc, old);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biBitCount = 24;
        // With no buffer this call only fills in the header from the bitmap; the width is set
        // nowhere else, and the second call needs it.
        GetDIBits(dc, bitmap, 0, UINT(h), nullptr, &info, DIB_RGB_COLORS);
        info.bmiHeader.biHeight = h; // bottom-up
        const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
        dib.resize(stride * h);
        ok = GetDIBits(dc, bitmap, 0, UINT(h), dib.data(), &info, DIB_RGB_COLORS) == h;
        // Packed rows, top row first, red-green-blue.
        rgb.resize(size_t(w) * 3 * h);
        for (int y = 0; y < h && ok; ++y)
        {
            // The DIB rows are bottom-up and padded, the encoder's rows top-down and packed: at w
            // = 6 a source row takes 20 bytes and a packed one 18.
            const uint8_t* s = dib.data() + size_t(h - 1 - y) * stride;
            uint8_t* d = rgb.data() + size_t(y) * w * 3;
            for (int x = 0; x < w; ++x)
                d[3 * x] = s[3 * x + 2], d[3 * x + 1] = s[3 * x + 1], d[3 * x + 2] = s[3 * x];
        }
    }
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
    ReleaseDC(view);
    if (!ok) return false;
    SaveTarget target(fileName);
    return target.Commit(pl_EncodeJpegFile(target.temp.c_str(), rgb.data(), w, h, quality));
}

bool vn_Image::SaveDDS(const char* fileName)
{
    if (!fileName || !*fileName || kind == VN_IMAGE_CUBE || kind == VN_IMAGE_VOLUME ||
        kind == VN_IMAGE_BACKBUFFER)
        return false;
    SaveTarget target(fileName);
    // Starts as a failure, so an image whose texture or surface pointer is null ends in
    // Commit(false).
    HRESULT hr = D3DERR_INVALIDCALL;
    if (kind == VN_IMAGE_TEXTURE && texture)
        hr = D3DXSaveTextureToFileA(target.temp.c_str(), D3DXIFF_DDS, texture, nullptr);
    else if (kind == VN_IMAGE_SURFACE && surface)
        hr = D3DXSaveSurfaceToFileA(target.temp.c_str(), D3DXIFF_DDS, surface, nullptr, nullptr);
    return target.Commit(!VN_DXERR(hr));
}
