// test_ImageFiles.cpp - loading images by format into the image manager and saving them; the files
// written are read back by Pillow, the BMP and TGA layouts byte for byte.
#include "tests/images/ImageFixture.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "imagefile/ImageFile.h"
#include "images/ImageAcquire.h"

namespace
{
// The name is appended with no separator, so the folder from ScratchDir() has to end in one.
std::string Temp(const std::string& name)
{
    return ScratchDir() + name;
}

// An existing file is replaced, since the stream truncates on open. The stream closes on return,
// so the bytes are written out before the caller opens the path again.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Compares an image with the tool's decoding of a fixture (colour, within a tolerance).
void ExpectPixels(vn_Image* img, const std::string& fixture, int tolerance)
{
    // The reference lies beside the fixture under the added ending ".rgba": four bytes per pixel,
    // rows from the top, no padding.
    const auto ref = ReadFixture(fixture + ".rgba");
    // The size is checked first because the loop below indexes ref by the image's own width and
    // height. A 13 x 7 image needs 13 * 7 * 4 = 364 bytes. A failed ASSERT leaves this helper
    // only; the calling test goes on with its next line.
    ASSERT_EQ(ref.size(), size_t(img->width) * img->height * 4);
    vn_Canvas c(img);
    ASSERT_TRUE(c.Lock());
    // Counts wrong pixels over the whole image. Both loops stop at the fourth, so a wholly wrong
    // picture gives four messages and not one for each pixel.
    int bad = 0;
    for (int y = 0; y < img->height && bad < 4; ++y)
        for (int x = 0; x < img->width && bad < 4; ++x)
        {
            int r = 0, g = 0, b = 0;
            c.ReadPixelRGB(x, y, &r, &g, &b);
            const uint8_t* q = &ref[(size_t(y) * img->width + x) * 4];
            if (q[3] == 0) continue; // colour under alpha 0 is free
            // The tolerance holds for each channel on its own and includes its limit: at 8 a
            // difference of 8 passes and 9 fails.
            if (abs(r - q[0]) > tolerance || abs(g - q[1]) > tolerance || abs(b - q[2]) > tolerance)
            {
                ++bad;
                ADD_FAILURE() << fixture << " (" << x << "," << y << "): " << r << "," << g << "," << b
                              << " vs " << int(q[0]) << "," << int(q[1]) << "," << int(q[2]);
            }
        }
}
} // namespace

TEST_F(ImageTest, LoadsEveryFormatByItsBytesAndExtension)
{
    // A format of 0 skips the sourceBits check too. sourceBits is the depth in the file, not of
    // the pixels held: tiff_1bit.tif has 1 bit per pixel in the file and still ends up in format
    // 23, like the 8-bit files.
    const struct
    {
        const char* file;
        int format; // 0: any
        int sourceBits;
        int tolerance;
    } cases[] = {
        {"bmp_24bit.bmp", 0, 0, 0},       {"png_rgba.png", 0, 0, 0},      {"jpeg_rgb.jpg", 0, 0, 3},
        {"tga_32.tga", 0, 0, 0},          {"dds_argb.dds", 0, 0, 0},      {"gif_gce.gif", 23, 5, 8},
        {"gif_interlaced.gif", 23, 8, 8}, {"tiff_rgb.tif", 22, 24, 0},    {"tiff_rgba.tif", 21, 32, 2},
        {"tiff_1bit.tif", 23, 1, 8},      {"tiff_palette.tif", 23, 8, 8}, {"pcx_8bit.pcx", 23, 8, 8},
        {"pcx_24bit.pcx", 22, 24, 0},     {"pgm_raw.pgm", 23, 8, 8},      {"pgm_16bit.pgm", 23, 8, 8},
        {"ppm_raw.ppm", 22, 24, 0},       {"pbm_raw.pbm", 23, 1, 8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // Asking for format 0 leaves the choice to the loader. The table fixes what it picks for
        // the TIFF files: 21 for 32 source bits, 22 for 24, and 23 for 8 or 1.
        vn_Image* img = mgr->LoadImage(VN_IMAGE_TEXTURE, c.file, 0, 1);
        ASSERT_TRUE(img);
        EXPECT_STREQ(img->name, c.file);
        EXPECT_GT(img->fileSize, 0);
        if (c.format)
        {
            EXPECT_EQ(img->format, c.format);
            EXPECT_EQ(img->sourceBits, c.sourceBits);
        }
        ExpectPixels(img, c.file, c.tolerance);
    }
}

TEST_F(ImageTest, ReaderChoiceAndDamagedFiles)
{
    // A TGA name that holds a bitmap is read as a bitmap: the first bytes decide first.
    const std::string dir = ScratchDir();
    // LoadImage takes bare names here, so the scratch folder has to join the image search list
    // before any file written to it can be found.
    qk_App().settings.searchLists[VN_KIND_IMAGES].push_back(dir);
    WriteFile(dir + "really_bmp.tga", ReadFixture("bmp_24bit.bmp"));
    vn_Image* img = mgr->LoadImage(VN_IMAGE_TEXTURE, "really_bmp.tga", 0, 1);
    ASSERT_TRUE(img);
    ExpectPixels(img, "bmp_24bit.bmp", 0);

    // A PICT whose header begins with "P" is still a PICT; the picture stays blank.
    auto pict = ReadFixture("pict_frame.pct");
    // "P3" is also the mark of a text pixmap, so the reader cannot be chosen by these two bytes
    // alone.
    pict[0] = 'P', pict[1] = '3';
    WriteFile(dir + "frame.pct", pict);
    // The size has to come from the file even though nothing is drawn, hence the checks for 13 x
    // 7.
    img = mgr->LoadImage(VN_IMAGE_SURFACE, "frame.pct", 21, 1);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 13);
    EXPECT_EQ(img->height, 7);

    // Damaged files give null, never a crash: cut short, or too short to peek at.
    for (const char* name : {"png_rgb.png", "gif_plain.gif", "tiff_rgb.tif", "pcx_8bit.pcx", "pgm_raw.pgm"})
    {
        auto bytes = ReadFixture(name);
        // The min matters because resize also grows a vector: a fixture shorter than 40 bytes
        // would otherwise be padded with zeros instead of staying as it is.
        bytes.resize(std::min<size_t>(bytes.size(), 40));
        WriteFile(dir + "cut_" + name, bytes);
        vn_Image* cut = mgr->LoadImage(VN_IMAGE_TEXTURE, ("cut_" + std::string(name)).c_str(), 0, 1);
        // Null and an image both pass. What fails is a record handed out without any pixels behind
        // it.
        if (cut)
        {
            EXPECT_TRUE(cut->HasResource()); // a reader that drew part of the picture still counts
        }
    }
    // One byte, the first of the "P" formats, with no second byte to tell which. The ending names
    // no format either.
    WriteFile(dir + "tiny.xyz", {'P'});
    EXPECT_EQ(mgr->LoadImage(VN_IMAGE_TEXTURE, "tiny.xyz", 0, 1), nullptr);
    EXPECT_EQ(mgr->LoadImage(VN_IMAGE_TEXTURE, "no_such_file.png", 0, 1), nullptr);
    // Names from a scene never leave the search folders.
    EXPECT_EQ(mgr->LoadImage(VN_IMAGE_TEXTURE, "../images/png_rgb.png", 0, 1), nullptr);
    // A full path is refused just as the climb through ".." is. The same picture loads by its bare
    // name in other tests, so the null comes from the path and not from the file.
    EXPECT_EQ(mgr->LoadImage(VN_IMAGE_TEXTURE, FixturePath("png_rgb.png").c_str(), 0, 1), nullptr);
}

TEST_F(ImageTest, GreyMapSamples)
{
    vn_Image* img = mgr->LoadImage(VN_IMAGE_SURFACE, "pgm_tabs.pgm", 0, 1);
    ASSERT_TRUE(img); // tabs between the fields are read as blanks
    vn_Canvas c(img);
    c.Lock();
    int r = 0, g = 0, b = 0;
    // 7 * 255 / 15 = 119. Six bits of green keep 119 / 4 = 29, which reads back as 29 * 4 = 116:
    // the low bits come back as zeros.
    c.ReadPixelRGB(1, 0, &r, &g, &b); // sample 7 of maximum 15: 119, stored in 5:6:5
    EXPECT_EQ(g, 116);
    // Full white loses its two low bits in the same way: 63 * 4 = 252, not 255.
    c.ReadPixelRGB(2, 0, &r, &g, &b); // 15 -> 255
    EXPECT_EQ(g, 252);
    // A maximum of 0 reads as 255, and text samples above the maximum are clamped.
    const std::string dir = ScratchDir();
    qk_App().settings.searchLists[VN_KIND_IMAGES].push_back(dir);
    // The header gives width 2, height 1 and maximum 0. The sample 300 has to end as 255 and so
    // read back as 252; cut to a byte without the clamp it would be 44.
    const std::string text = "P2 2 1 0\n300 255\n";
    WriteFile(dir + "max0.pgm", std::vector<uint8_t>(text.begin(), text.end()));
    img = mgr->LoadImage(VN_IMAGE_SURFACE, "max0.pgm", 0, 1);
    ASSERT_TRUE(img);
    vn_Canvas c2(img);
    c2.Lock();
    c2.ReadPixelRGB(0, 0, &r, &g, &b);
    EXPECT_EQ(g, 252);
}

TEST_F(ImageTestPow2, LoadedTexturesFillTheirTexture)
{
    vn_Image* img = mgr->LoadImage(VN_IMAGE_TEXTURE, "jpeg_rgb.jpg", 0, 1);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 16); // 13 x 7 stretched over 16 x 8
    EXPECT_EQ(img->height, 8);
    // The picture was stretched over the whole texture, so no unused columns are left.
    EXPECT_EQ(img->extraWidth, 0);
    // The last argument keeps the picture at its own size. The texture is still 16 x 8, and the
    // rest is reported as extra: 13 + 3 and 7 + 1.
    vn_Image* kept = mgr->LoadImage(VN_IMAGE_TEXTURE, "png_rgb.png", 0, 1, true);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width, 13);
    EXPECT_EQ(kept->extraWidth, 3);
    EXPECT_EQ(kept->extraHeight, 1);
}

TEST_F(ImageTest, BmpLayoutByteForByte)
{
    vn_Image* img = mgr->CreateImage(VN_IMAGE_SURFACE, 5, 2, "bmp", 21, 1);
    ASSERT_TRUE(img);
    {
        // The inner block ends the canvas, and its lock with it, before the image is saved.
        vn_Canvas c(img);
        c.Lock();
        for (int x = 0; x < 5; ++x)
        {
            // Red varies along the top row (10 to 14) and green along the bottom row (50 to 54),
            // so swapped rows, columns or channels all show up in the bytes.
            c.SetPixelRGBA(x, 0, 10 + x, 20, 30, 255); // top row
            c.SetPixelRGBA(x, 1, 40, 50 + x, 60, 255);
        }
    }
    const std::string path = Temp("five.bmp");
    ASSERT_TRUE(img->SaveToFile(path.c_str()));
    const auto f = ReadBytes(path);
    // A row is 5 * 3 = 15 bytes, padded to a multiple of four: 16. Two rows make 32, and with the
    // 58 bytes before them 90.
    ASSERT_EQ(f.size(), 90u);
    // Little-endian fields: file size 90 at 2, pixel offset 58 at 10, header size 40 at 14, width
    // 5 at 18, height 2 at 22, one plane at 26, 24 bits at 28, pixel bytes 32 at 34. The headers
    // end at 54; the four bytes up to 58 are zero, like all that the initialiser leaves out.
    const uint8_t header[58] = {'B', 'M', 90, 0, 0, 0, 0, 0, 0, 0,  58, 0, 0, 0, 40, 0,  0, 0, 5,
                                0,   0,   0,  2, 0, 0, 0, 1, 0, 24, 0,  0, 0, 0, 0,  32, 0, 0, 0};
    EXPECT_EQ(0, memcmp(f.data(), header, 58));
    // First file row: the image's bottom row, blue-green-red, one zero byte at the end.
    EXPECT_EQ(f[58], 60);
    EXPECT_EQ(f[59], 50);
    EXPECT_EQ(f[60], 40);
    EXPECT_EQ(f[58 + 15], 0);
    // The second file row starts 16 bytes on and is the image's top row. Its third byte is the red
    // of pixel (0, 0).
    EXPECT_EQ(f[58 + 16 + 2], 10);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(PillowDecode(path, rgba, w, h));
    EXPECT_EQ(w, 5);
    // The decoder returns rows from the top again, so pixel 4 of the first row has red 10 + 4.
    EXPECT_EQ(rgba[4 * 4], 14); // top row, last pixel, red
}

TEST_F(ImageTest, TgaLayoutByteForByte)
{
    vn_Image* img = mgr->CreateImage(VN_IMAGE_SURFACE, 1, 1, "tga", 21, 1);
    ASSERT_TRUE(img);
    {
        vn_Canvas c(img);
        c.Lock();
        c.SetPixelRGBA(0, 0, 1, 2, 3, 255);
    }
    // Longer than the author field on purpose: the check below wants 40 characters and a closing
    // zero.
    qk_App().settings.userName = std::string(50, 'u');
    const std::string dir = ScratchDir();
    const std::string name = "a.tga"; // five characters
    char cwd[4096] = "";
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    // The file is saved by its bare name from inside the folder, so the name stored in the file is
    // known to be five characters long.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const bool saved = img->SaveToFile(name.c_str());
    // The old folder is restored before the result of the save is asserted; otherwise a failed
    // save would leave the tests that follow in the scratch folder.
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_TRUE(saved);
    const auto f = ReadBytes(dir + name);
    // Header, stored name, one pixel of three bytes, extension area, footer: 547 bytes.
    ASSERT_EQ(f.size(), 18u + 5 + 3 + 495 + 26);
    // The first byte is the length of the stored name, which follows the 18-byte header. The pixel
    // data starts behind it, at 18 + 5 = 23.
    EXPECT_EQ(f[0], 5);
    EXPECT_EQ(f[2], 2);
    EXPECT_EQ(f[16], 24);
    // Bit 5 of the descriptor says that rows run from the top, the reverse of the BMP above. The
    // low four bits, the count of alpha bits, are zero.
    EXPECT_EQ(f[17], 0x20);
    EXPECT_EQ(std::string(f.begin() + 18, f.begin() + 23), name);
    EXPECT_EQ(f[23], 3); // blue, green, red
    EXPECT_EQ(f[25], 1);
    // Start of the extension area: 18 + 5 + 3. Its first two bytes hold its own length, low byte
    // first: 0xEF + 256 = 495.
    const size_t E = 26;
    EXPECT_EQ(f[E], 0xEF); // 495
    EXPECT_EQ(f[E + 1], 0x01);
    EXPECT_EQ(std::string(f.begin() + E + 2, f.begin() + E + 2 + 41), std::string(40, 'u') + '\0');
    EXPECT_EQ(std::string(f.begin() + E + 426, f.begin() + E + 434), "Talvenor");
    const size_t footer = f.size() - 26;
    // The footer opens with the offset of the extension area, which equals E. The next four bytes,
    // the developer area's offset, are zero because there is none.
    EXPECT_EQ(f[footer], 26);
    EXPECT_EQ(f[footer + 1], 0);
    EXPECT_EQ(f[footer + 4], 0);
    // 17 characters and a zero fill the last 18 bytes of the footer: 8 + 18 = 26.
    EXPECT_EQ(std::string(f.begin() + footer + 8, f.end()), std::string("TRUEVISION-XFILE.") + '\0');
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(PillowDecode(dir + name, rgba, w, h));
    EXPECT_EQ(rgba[0], 1);
    EXPECT_EQ(rgba[2], 3);
}

TEST_F(ImageTest, SavedFilesAreReadByPillow)
{
    vn_Image* img = mgr->LoadImage(VN_IMAGE_TEXTURE, "png_rgb.png", 21, 1);
    ASSERT_TRUE(img);
    // The ending "JPEG" in capitals also checks that the writer is chosen without regard to case.
    for (const char* name : {"out.bmp", "out.tga", "out.JPEG", "out.dds"})
    {
        SCOPED_TRACE(name);
        const std::string path = Temp(name);
        ASSERT_TRUE(img->SaveToFile(path.c_str()));
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        const bool dds = std::string(name) == "out.dds";
        // The DDS file is the one that goes through the other decoder.
        ASSERT_TRUE(dds ? MagickDecode(path, rgba, w, h) : PillowDecode(path, rgba, w, h));
        const bool jpeg = std::string(name) == "out.JPEG";
        // A JPEG is written at an even size.
        ASSERT_EQ(w, jpeg ? 14 : 13);
        // Odd sides are rounded up by one: 13 x 7 becomes 14 x 8.
        ASSERT_EQ(h, jpeg ? 8 : 7);
        // JPEG is lossy and its picture has another size here, so its bytes are not compared.
        if (!jpeg)
        {
            const auto ref = ReadFixture("png_rgb.png.rgba");
            // Twelve bytes are the first four pixels of the top row, alpha included, and they must
            // match exactly.
            EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 12),
                      std::vector<uint8_t>(ref.begin(), ref.begin() + 12));
        }
        std::remove(path.c_str());
    }
}

TEST_F(ImageTest, FailedSavesLeaveFilesAlone)
{
    vn_Image* img = mgr->CreateImage(VN_IMAGE_CUBE, 4, 4, "cube", 21, 1);
    ASSERT_TRUE(img);
    const std::string path = Temp("keep.dds");
    // Old content is put there first: a save that opened the file before refusing would already
    // have emptied it.
    WriteFile(path, {'o', 'l', 'd'});
    EXPECT_FALSE(img->SaveToFile(path.c_str())); // cubes are not saved
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    const std::string gif = Temp("keep.gif");
    WriteFile(gif, {'g'});
    vn_Image* flat = mgr->CreateImage(VN_IMAGE_SURFACE, 2, 2, "flat", 21, 1);
    EXPECT_FALSE(flat->SaveToFile(gif.c_str())); // known but unsupported: nothing written
    EXPECT_EQ(ReadBytes(gif), std::vector<uint8_t>{'g'});
    EXPECT_FALSE(flat->SaveToFile(Temp("noextension").c_str()));
    EXPECT_FALSE(flat->SaveToFile(Temp("x.unknown").c_str()));
    // The format is supported here; it is the folder that does not exist, so the save fails when
    // the file cannot be created.
    EXPECT_FALSE(flat->SaveToFile((Temp("missing_dir") + "/x.bmp").c_str()));
    std::remove(path.c_str());
    std::remove(gif.c_str());
}

#include "foundation/Package.h"

TEST_F(ImageTest, ImagesComeFromTheScenePackage)
{
    const std::string path = Temp("images.tvx");
    std::remove(path.c_str());
    {
        // The writer has its own block and is closed in it, so the package is complete before it
        // is opened again for reading.
        CPackage writer;
        ASSERT_TRUE(writer.Open(path.c_str(), true));
        const auto png = ReadFixture("png_rgba.png");
        ASSERT_TRUE(writer.AddEntry("inside.png", png.data(), int32_t(png.size()), 0));
        ASSERT_TRUE(writer.Close());
    }
    CPackage package;
    ASSERT_TRUE(package.Open(path.c_str(), false));
    // LoadImage gets no package as an argument. It finds it through this pointer and the flag on
    // the next line, so both are set before the load.
    qk_App().player.scenePackage = &package;
    qk_App().player.userFileOpen = true;
    vn_Image* img = mgr->LoadImage(VN_IMAGE_TEXTURE, "inside.png", 0, 1);
    ASSERT_TRUE(img);
    ExpectPixels(img, "png_rgba.png", 0);
    // While a user file is open the disk is not searched.
    EXPECT_EQ(mgr->LoadImage(VN_IMAGE_TEXTURE, "png_rgb.png", 0, 1), nullptr);
    mgr->FreeAllImages();
    // The player holds just the address of a local object, so the pointer and the flag are reset
    // before the package is closed and goes out of scope.
    qk_App().player.scenePackage = nullptr;
    qk_App().player.userFileOpen = false;
    package.Close();
    std::remove(path.c_str());
}

TEST_F(ImageTest, ScreenShotOfTheFrontBuffer)
{
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF2040C0, 1.0f, 0), D3D_OK);
    // Present brings the cleared colour to the front buffer, which is where the screenshot is
    // taken from.
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    qk_App().deviceFacts.displayWidth = int(d3d9test::kWidth);
    qk_App().deviceFacts.displayHeight = int(d3d9test::kHeight);
    // With windowed off, the shot is expected to have the display size set just above.
    qk_App().settings.windowed = false;
    vn_Image* shot = qk_GetScreenShot(VN_IMAGE_TEXTURE, 21);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, int(d3d9test::kWidth));
    EXPECT_STREQ(shot->name, "qk_GetScreenShot");
    // Pixel() gives red in the low byte and blue in bits 16 to 23, the reverse of the clear colour
    // 0xFF2040C0. So 0x20 is looked for at the bottom and 0xC0 higher up.
    const uint32_t c = Pixel(shot, 100, 100);
    EXPECT_NEAR(int(c & 255), 0x20, 2);
    EXPECT_NEAR(int((c >> 16) & 255), 0xC0, 2);
    EXPECT_EQ(mgr->FindImageWithOptions("TempSaveImage1", 0, 1, 0, nullptr), nullptr);
    EXPECT_EQ(mgr->count, 1); // the temporary surface is gone
}

namespace
{
// Saves a blank image and reads the size back from the written file. If an ASSERT fails, the
// outputs stay untouched; the callers start them at 0, so their own checks fail as well.
void SaveJpegOfSize(CImageMgr* mgr, int w, int h, int* outW, int* outH)
{
    vn_Image* img = mgr->CreateImage(VN_IMAGE_SURFACE, w, h, "jpeg", 21, 1);
    ASSERT_TRUE(img);
    const std::string path = ScratchDir() + "size.jpg";
    ASSERT_TRUE(img->SaveToFile(path.c_str()));
    const auto bytes = ReadBytes(path);
    pl_ImageData back;
    ASSERT_TRUE(pl_DecodeJpeg(bytes.data(), bytes.size(), back));
    *outW = back.width, *outH = back.height;
    std::remove(path.c_str());
}
} // namespace

TEST_F(ImageTestPow2, JpegTakesTheFittedTextureSize)
{
    int w = 0, h = 0;
    // 100 and 76 both go up to 128, the next power of two, so the picture's aspect is not kept.
    SaveJpegOfSize(mgr, 100, 75, &w, &h); // made even first: 100 x 76, then fitted
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 128);
}

TEST_F(ImageTestSmallDevice, JpegLargerThanTheDeviceKeepsItsOwnSize)
{
    int w = 0, h = 0;
    // Just the rounding to even sides takes effect here, 75 to 76. The fitting seen in the test
    // above is left out.
    SaveJpegOfSize(mgr, 100, 75, &w, &h); // a surface may be larger than any texture
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 76);
}
