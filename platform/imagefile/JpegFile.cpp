// JpegFile.cpp - JPEG reading and writing through libjpeg's IJG 6b interface (libjpeg-turbo).
// Errors jump back out of the library instead of ending the process.
#include "imagefile/ImageFile.h"

#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <vector>

#include "win32/Debug.h"

namespace
{
struct ErrorMgr
{
    jpeg_error_mgr pub;
    jmp_buf jump;
    char firstWarning[JMSG_LENGTH_MAX]; // the first damage the library reported, for the log
};

void OnError(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    pl_Log("JPEG: %s", text);
    longjmp(reinterpret_cast<ErrorMgr*>(info->err)->jump, 1);
}

// Traces stay quiet; the first warning (damaged data the library decodes past) is kept so the
// reader can log it once.
void OnMessage(j_common_ptr info, int level)
{
    ErrorMgr* err = reinterpret_cast<ErrorMgr*>(info->err);
    if (level < 0 && info->err->num_warnings++ == 0) info->err->format_message(info, err->firstWarning);
}

// Memory source: the whole file is one buffer; running out gives an end-of-image marker, as the
// library's own sources do, so a cut file decodes what it holds. The source notes that it ran out.
const JOCTET kEoi[2] = {0xFF, JPEG_EOI};
struct Source
{
    jpeg_source_mgr pub;
    bool ranOut;
};
void SrcInit(j_decompress_ptr) {}
boolean SrcFill(j_decompress_ptr info)
{
    reinterpret_cast<Source*>(info->src)->ranOut = true;
    info->src->next_input_byte = kEoi;
    info->src->bytes_in_buffer = 2;
    return TRUE;
}
void SrcSkip(j_decompress_ptr info, long n)
{
    if (n <= 0) return;
    jpeg_source_mgr* s = info->src;
    while (size_t(n) > s->bytes_in_buffer)
    {
        n -= long(s->bytes_in_buffer);
        SrcFill(info);
    }
    s->next_input_byte += n;
    s->bytes_in_buffer -= size_t(n);
}
void SrcTerm(j_decompress_ptr) {}

// Memory destination for the writer.
struct Dest
{
    jpeg_destination_mgr pub;
    std::vector<uint8_t>* out;
    JOCTET buffer[4096];
};
void DstInit(j_compress_ptr info)
{
    Dest* d = reinterpret_cast<Dest*>(info->dest);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = sizeof d->buffer;
}
boolean DstEmpty(j_compress_ptr info)
{
    Dest* d = reinterpret_cast<Dest*>(info->dest);
    d->out->insert(d->out->end(), d->buffer, d->buffer + sizeof d->buffer);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = sizeof d->buffer;
    return TRUE;
}
void DstTerm(j_compress_ptr info)
{
    Dest* d = reinterpret_cast<Dest*>(info->dest);
    d->out->insert(d->out->end(), d->buffer, d->buffer + (sizeof d->buffer - d->pub.free_in_buffer));
}

// Compresses rgb rows into an already set destination of info.
bool Compress(jpeg_compress_struct& info, const uint8_t* rgb, int width, int height, int quality)
{
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE); // baseline tables
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(info.next_scanline) * size_t(width) * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}
} // namespace

bool pl_DecodeJpeg(const uint8_t* data, size_t size, pl_ImageData& out)
{
    if (!data || size < 3 || data[0] != 0xFF || data[1] != 0xD8)
    {
        pl_Log("JPEG: not a JPEG file");
        return false;
    }
    jpeg_decompress_struct info{};
    ErrorMgr err{};
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    Source source{};
    jpeg_source_mgr& src = source.pub;
    if (setjmp(err.jump))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    src.init_source = SrcInit;
    src.fill_input_buffer = SrcFill;
    src.skip_input_data = SrcSkip;
    src.resync_to_restart = jpeg_resync_to_restart;
    src.term_source = SrcTerm;
    src.next_input_byte = data;
    src.bytes_in_buffer = size;
    info.src = &src;
    // Bounds memory the library may take (progressive files keep all coefficients).
    info.mem->max_memory_to_use = long(PL_IMAGE_MAX_PIXELS) * 8;
    jpeg_read_header(&info, TRUE);
    if (!pl_CheckImageSize("JPEG", info.image_width, info.image_height))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    // The library writes 0xFF into the alpha byte of JCS_EXT_BGRA pixels.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    if (!pl_CheckImageSize("JPEG", info.output_width, info.output_height) || info.output_components != 4)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    out = pl_ImageData{};
    out.fileKind = PL_FILE_JPG;
    out.sourceBits = grey ? 8 : 24;
    out.format = grey ? D3DFMT_L8 : D3DFMT_X8R8G8B8;
    // Every row is written below (a cut file decodes to its end as grey), so no clearing first.
    out.InitFlatUnset(int(info.output_width), int(info.output_height));
    while (info.output_scanline < info.output_height)
    {
        uint32_t* row = &out.Pixel(0, int(info.output_scanline));
        JSAMPROW rp = reinterpret_cast<JSAMPROW>(row);
        jpeg_read_scanlines(&info, &rp, 1);
        if (cmyk) // Adobe files store inverted CMYK: each channel times K gives the colour
            for (JDIMENSION x = 0; x < info.output_width; ++x)
            {
                const uint8_t* p = reinterpret_cast<const uint8_t*>(row + x);
                const uint32_t k = p[3];
                const uint32_t r = p[0] * k / 255, g = p[1] * k / 255, b = p[2] * k / 255;
                row[x] = 0xFF000000u | r << 16 | g << 8 | b;
            }
    }
    jpeg_finish_decompress(&info);
    // A cut or damaged file keeps what it holds (the library fills the rest in): one line says so.
    if (source.ranOut && info.err->num_warnings > 0)
        pl_Log("JPEG: the file is cut short inside its picture data (%zu bytes); the picture is partial (%s)",
               size, err.firstWarning);
    else if (source.ranOut)
        pl_Log("JPEG: the file ends without its end marker (%zu bytes)", size);
    else if (info.err->num_warnings > 0)
        pl_Log("JPEG: damaged picture data, decoded past it (%s)", err.firstWarning);
    jpeg_destroy_decompress(&info);
    return true;
}

bool pl_EncodeJpeg(const uint8_t* rgb, int width, int height, int quality, std::vector<uint8_t>& out)
{
    if (!rgb || width < 1 || height < 1 || width > 65500 || height > 65500) return false;
    jpeg_compress_struct info{};
    ErrorMgr err{};
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    Dest dest{};
    if (setjmp(err.jump))
    {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    dest.pub.init_destination = DstInit;
    dest.pub.empty_output_buffer = DstEmpty;
    dest.pub.term_destination = DstTerm;
    dest.out = &out;
    info.dest = &dest.pub;
    Compress(info, rgb, width, height, quality);
    jpeg_destroy_compress(&info);
    return true;
}

bool pl_EncodeJpegFile(const char* path, const uint8_t* rgb, int width, int height, int quality)
{
    if (!path || !rgb || width < 1 || height < 1 || width > 65500 || height > 65500) return false;
    FILE* f = fopen(path, "wb");
    if (!f)
    {
        pl_Log("JPEG: cannot create %s", path);
        return false;
    }
    jpeg_compress_struct info{};
    ErrorMgr err{};
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    if (setjmp(err.jump))
    {
        jpeg_destroy_compress(&info);
        fclose(f);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    Compress(info, rgb, width, height, quality);
    jpeg_destroy_compress(&info);
    const bool ok = fflush(f) == 0;
    return fclose(f) == 0 && ok;
}
