// Materials.cpp - materials and texture stages: the MATERIAL and MSTAGE records, stage images
// (loading and the one-time preparation by stage kind), applying a material and its stages to the
// device, and the object side (material slots, stage coordinate sets).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/TextFormat.h"
#include "foundation/AppContext.h"
#include "foundation/FieldReader.h"
#include "foundation/Geometry.h"
#include "foundation/ReadContext.h"
#include "foundation/SceneSeam.h"
#include "foundation/Utility.h"
#include "images/AVIReader.h"
#include "images/ImageAcquire.h"
#include "images/ImageMgr.h"
#include "scene/SceneMgr.h"
#include "scene/LoadRequest.h"
#include "scene/SceneSeams.h"
#include "scene/Shaders.h"
#include "win32/Names.h"
#include "win32/Time.h"

namespace
{
// Stage rotations are kept in degrees, and Apply converts them with this.
constexpr float kDegreesToRadians = 0.017453292522222223f;
// Percentages within this distance of 100 count as exactly 100, for a stage's strength and for the
// opacity.
constexpr float kPercentTolerance = 0.00001f;
// Image formats the stage preparation produces or looks for (D3DFORMAT codes).
constexpr int kFormatArgb = D3DFMT_A8R8G8B8; // 21
// One alpha bit, so a texel is either there or not: Apply gives this format the alpha test without
// turning on blending.
constexpr int kFormatA1 = D3DFMT_A1R5G5B5;   // 25
constexpr int kFormatNormalMap = 63;         // the bump stage's normal map

IDirect3DDevice9* PlayerDevice()
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    return player.Device();
}

// Each device call goes through here with the line it was made on, so a failure is reported with
// its place. It returns nothing, and the caller carries on after a failed call.
void Check(HRESULT hr, int line)
{
    qk_ReportDXError(hr, "Objetcs", line);
}
#define VN_CHECK(call) Check((call), __LINE__)

// Whether names from a merged file get the "<prefix>-" form. The empty test must come before the
// look at the first character. A prefix such as "~tmp" leaves the names as they are.
bool UsablePrefix(const vn_ReadContext& context)
{
    return context.merging && !context.keepNames && !context.mergePrefix.empty() &&
           context.mergePrefix[0] != '~';
}

// The next field as text; false when the line has no field left.
bool NextField(vn_FieldReader& reader, std::string& out)
{
    // On false, out keeps its earlier value. Callers that reuse one string must clear it first or
    // test the result.
    const char* field = reader.ReadField();
    if (!field) return false;
    out = field;
    return true;
}

// One colour component field, cut to 0..255, as 0..1.
float ReadComponent(vn_FieldReader& reader)
{
    int c = 0;
    reader.ReadInt(&c);
    return float(std::clamp(c, 0, 255)) / 255.0f;
}

void ReadColour(vn_FieldReader& reader, D3DCOLORVALUE& colour)
{
    // The order is that of the record: red, green, blue, alpha, one field each, so a colour takes
    // four fields from the line.
    colour.r = ReadComponent(reader);
    colour.g = ReadComponent(reader);
    colour.b = ReadComponent(reader);
    colour.a = ReadComponent(reader);
}

// An integer field that must be one of its set; the default otherwise.
int ReadInSet(vn_FieldReader& reader, bool (*valid)(int), int fallback, const char* what)
{
    // Starts at 0, so a field that stores nothing is judged as 0. That is outside the texture
    // operations and gives the fallback, but it is a valid filter (none), coordinate set and
    // generation value.
    int value = 0;
    reader.ReadInt(&value);
    if (valid(value)) return value;
    vn_LogMessage("MSTAGE: %s %d unknown, %d used", what, value, fallback);
    return fallback;
}

bool ValidOp(int op)
{
    return op >= int(D3DTOP_DISABLE) && op <= int(D3DTOP_LERP);
}
bool ValidFilter(int filter)
{
    // The filter codes have a gap: none to anisotropic are 0 to 3, while the two quad filters are
    // 6 and 7, hence the separate comparisons.
    return (filter >= int(D3DTEXF_NONE) && filter <= int(D3DTEXF_ANISOTROPIC)) ||
           filter == int(D3DTEXF_PYRAMIDALQUAD) || filter == int(D3DTEXF_GAUSSIANQUAD);
}
bool ValidSet(int set)
{
    // Direct3D 9 vertices carry at most eight texture-coordinate sets.
    return set >= 0 && set <= 7;
}
// A generation mode in the high word (pass-through .. sphere map) and a set in the low one.
bool ValidTexGen(int texGen)
{
    // Example: 0x30002 has mode 3 in the high word and set 2 in the low one and passes; 0x50000
    // fails on its mode, and 8 fails on its set.
    return texGen >= 0 && (texGen >> 16) <= 4 && (texGen & 0xFFFF) <= 7;
}
bool ValidKind(int kind)
{
    // Kinds run from 0 up to, but not including, VN_STAGE_KIND_COUNT.
    return kind >= 0 && kind < VN_STAGE_KIND_COUNT;
}

// Grey of a pixel: (r + g + b) / 765 x 255, truncated.
int Grey(int r, int g, int b)
{
    // Example: 200, 100, 50 sum to 350, and 350 * 255 / 765 gives 116. Multiplying before dividing
    // matters in integers, as 350 / 765 alone would be 0.
    return (r + g + b) * 255 / 765;
}

// The thresholded or grey value of kinds 3 and 10: grey x f truncated, inverted when asked.
int ScaledGrey(int r, int g, int b, double f, bool invert)
{
    // Example: grey 116 at f = 0.5 gives 58, or 197 when inverted. The strength is applied before
    // the inversion, so a lower f makes an inverted result brighter. The clamp holds the value in
    // a byte when f is above 1.
    int v = int(double(Grey(r, g, b)) * f);
    v = std::clamp(v, 0, 255);
    return invert ? 255 - v : v;
}

// The pixel pass of a stage kind over one A8R8G8B8 pixel.
uint32_t PassArgb(uint32_t pixel, int kind, double f, bool invert)
{
    // Splits the pixel as alpha, red, green, blue from the top byte down. What becomes of them
    // depends on the kind; the invert flag is used here by the cutout and grey-alpha kinds alone,
    // the others leave it to the device in Apply.
    int a = int(pixel >> 24), r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF),
        b = int(pixel & 0xFF);
    switch (kind)
    {
    case VN_STAGE_GREY_PASS:
    {
        // Colour becomes grey and the alpha is replaced by the strength: the pixel's own alpha is
        // lost. The factor 0x010101 copies the grey byte into red, green and blue.
        int grey = Grey(r, g, b);
        return (uint32_t(std::clamp(qk_TruncToInt32(f * 255.0), 0, 255)) << 24) | uint32_t(grey * 0x010101);
    }
    // Strictly above 128 gives opaque white, otherwise transparent black. With f = 1 a grey of 128
    // is cut away and 129 stays; inverted, a grey of 100 becomes 155 and stays.
    case VN_STAGE_CUTOUT: return ScaledGrey(r, g, b, f, invert) > 128 ? 0xFFFFFFFFu : 0u;
    case VN_STAGE_GREY_ALPHA:
    {
        // The value goes into all four bytes, so alpha follows the brightness: dark texels turn
        // transparent.
        uint32_t v = uint32_t(ScaledGrey(r, g, b, f, invert));
        return v * 0x01010101u;
    }
    default: // kinds 0 and 1: alpha scaled
        // Example: alpha 200 at f = 0.5 becomes 100. The colour bits are kept unchanged.
        a = std::clamp(int(double(a) * f), 0, 255);
        return (uint32_t(a) << 24) | (pixel & 0xFFFFFF);
    }
}

int Expand5(int c)
{
    // Repeats the top bits in the low ones, so the ends of the range are met: 31 gives 248 | 7 =
    // 255 and 0 gives 0, where a plain shift would stop at 248.
    return (c << 3) | (c >> 2);
}

// The same over one A1R5G5B5 pixel.
uint16_t PassA1(uint16_t pixel, int kind, double f, bool invert)
{
    // Widened to 8 bits first, so the threshold in ScaledGrey means the same for both pixel
    // formats.
    const int r = Expand5((pixel >> 10) & 0x1F), g = Expand5((pixel >> 5) & 0x1F), b = Expand5(pixel & 0x1F);
    switch (kind)
    {
    case VN_STAGE_CUTOUT: return ScaledGrey(r, g, b, f, invert) > 128 ? 0xFFFF : 0;
    default:
        // One alpha bit: it stays set while the scaled alpha is at least half.
        if ((pixel & 0x8000) && 255.0 * f < 128.0) return uint16_t(pixel & 0x7FFF);
        return pixel;
    }
}
// The preparation a stage asks of its image (scale = percent, mode = kind).
vn_ImageOptions PreparationOf(const vn_TextureStage& stage)
{
    // Used twice: LoadImage passes these options along when it acquires the image, and
    // PrepareImage stamps them on the finished one. A new stage setting that alters the pixels
    // belongs here as well.
    vn_ImageOptions options;
    options.flipX = stage.flipU;
    options.flipY = stage.flipV;
    options.invert = stage.invert;
    options.blur = stage.blur;
    options.scale = stage.percent;
    options.mode = stage.kind;
    return options;
}
} // namespace

// ---- Stage

vn_TextureStage::vn_TextureStage(int index, CSceneMgr* owner) : scene(owner)
{
    // Index 0 gives "Stage1". Read replaces the name when the record has one, and MakeFormat uses
    // it to name the images it makes.
    name = "Stage" + std::to_string(index + 1);
}

vn_TextureStage::~vn_TextureStage()
{
    Free();
}

void vn_TextureStage::Free()
{
    // The queue holds plain pointers to stages, so a stage must leave it before it goes away, or
    // the background loader would later take up a dead one.
    if (scene) scene->ForgetBackgroundImage(this);
    CImageMgr* mgr = qk_ImageMgr();
    // A behaviour's replacement and the original are both references of the stage.
    if (savedImage)
    {
        // While a replacement is in place the stage holds two references. The replacement is
        // released here and the original is moved back into image, so that the ReleaseImage call
        // below gives up the second.
        if (image && mgr) mgr->ReleaseImage(&image, false);
        image = savedImage;
        savedImage = nullptr;
    }
    ReleaseImage(false);
}

void vn_TextureStage::ReleaseImage(bool keepCached)
{
    if (image)
    {
        if (CImageMgr* mgr = qk_ImageMgr()) mgr->ReleaseImage(&image, keepCached);
        image = nullptr;
    }
    // With the mark cleared, the next LoadImage tries again even if the last attempt found no
    // image.
    loaded = 0;
}

// Reads one stage record. The fields are positional: each read moves on by one field, so the reads
// into nullptr and those whose value is overridden for old versions must stay to keep the later
// fields aligned.
bool vn_TextureStage::Read(vn_FieldReader& reader, const vn_ReadContext& context)
{
    const int version = context.fileVersion;
    std::string text;
    NextField(reader, text);
    if (!text.empty()) name = text;
    // NextField leaves the string alone when the line has ended; without this, a record holding
    // just a stage name would use that name as its image name too.
    text.clear();
    NextField(reader, text);
    // A name with a dot is taken as a file and stays as it is; any other gets the prefix. With
    // prefix "door", "Noise" becomes "door-Noise" while "wood.bmp" is unchanged.
    if (!text.empty() && UsablePrefix(context) && text.find('.') == std::string::npos)
    {
        // An External Ref that allows matching keeps the plain name when the scene already has an
        // image definition called so, and thereby shares that definition.
        const bool matching = context.request && context.request->externalRef &&
                              context.request->matchImages &&
                              qk_SceneSeam().SceneHasProcImage(context.scene, text.c_str());
        if (!matching) text = context.mergePrefix + "-" + text;
    }
    imageName = text;
    reader.ReadBool(&mirrorU);
    reader.ReadBool(&mirrorV);
    colorOp = ReadInSet(reader, ValidOp, D3DTOP_MODULATE, "colour op");
    for (int i = 0; i < 3; ++i)
        reader.ReadInt(nullptr);
    alphaOp = ReadInSet(reader, ValidOp, D3DTOP_MODULATE, "alpha op");
    // The field has been read to keep the position, but its value is not used for files below
    // version 109.
    if (version < 109) alphaOp = D3DTOP_MODULATE;
    for (int i = 0; i < 3; ++i)
        reader.ReadInt(nullptr);
    reader.ReadBool(&flipU);
    reader.ReadBool(&flipV);
    for (int i = 0; i < 4; ++i)
        reader.ReadInt(nullptr);
    reader.ReadInt(&blur);
    if (blur < 0) blur = 0;
    reader.ReadFloat(&rotCentreU);
    reader.ReadFloat(&rotCentreV);
    reader.ReadFloat(&scaleU);
    reader.ReadFloat(&scaleV);
    reader.ReadFloat(&rotation);
    reader.ReadInt(nullptr);
    magFilter = ReadInSet(reader, ValidFilter, D3DTEXF_LINEAR, "filter");
    minFilter = ReadInSet(reader, ValidFilter, D3DTEXF_LINEAR, "filter");
    mipFilter = ReadInSet(reader, ValidFilter, D3DTEXF_LINEAR, "filter");
    reader.ReadInt(nullptr);
    reader.ReadFloat(&mipLodBias);
    reader.ReadInt(&maxAnisotropy);
    reader.ReadInt(nullptr);
    coordSet = ReadInSet(reader, ValidSet, 0, "coordinate set");
    texGen = ReadInSet(reader, ValidTexGen, 0, "coordinate generation");
    float tile = 0.0f;
    reader.ReadFloat(&tile);
    // A single tiling value, if it is neither 0 nor 1, overrides both scales read earlier.
    if (tile != 0.0f && tile != 1.0f) scaleU = scaleV = tile;
    // The fields from here on are optional. The first is consumed without being used, and each
    // further one is asked for inside the one before, so a short line ends the reading and leaves
    // the remaining members at their earlier values.
    if (reader.ReadField())
    {
        std::string field;
        if (NextField(reader, field))
        {
            vn_FieldReader one;
            if (one.SetText(field.c_str())) one.ReadFloat(&percent);
            if (NextField(reader, field))
            {
                if (one.SetText(field.c_str())) one.ReadInt(&kind);
                if (!ValidKind(kind))
                {
                    vn_LogMessage("MSTAGE: stage kind %d unknown, 0 used", kind);
                    kind = VN_STAGE_NORMAL;
                }
                if (NextField(reader, field) && one.SetText(field.c_str())) one.ReadBool(&invert);
            }
        }
    }
    // Below version 134 a stage with a generation value becomes a generated stage. One without it
    // keeps its kind; the reflection mode it receives has no effect until the kind is generated,
    // since SetStageTexCoordIndex reads texGen for that kind alone.
    if (version < 134)
    {
        if (texGen == 0)
            texGen = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
        else
            kind = VN_STAGE_GENERATED;
        percent = 100.0f;
        blur = 0;
        mirrorU = mirrorV = 0;
    }
    if (version < 137) flipU = flipV = 0;
    return true;
}

bool vn_TextureStage::LoadImage()
{
    const bool retry = qk_App().settings.retryMissingImages;
    // An attempt that found no image is remembered through loaded, so Apply can call this on each
    // draw without searching again, unless the setting asks for retries. A stage that does have an
    // image goes on and is loaded afresh.
    if (loaded && !image && !retry) return true;
    ReleaseImage(false);
    const vn_ImageOptions options = PreparationOf(*this);
    // One level is enough when the stage samples without mipmaps, and a bump stage is held to one
    // level whatever its filter says.
    const bool singleLevel = mipFilter == D3DTEXF_NONE || kind == VN_STAGE_BUMP;
    const int format = kind == VN_STAGE_BUMP ? kFormatNormalMap : int(D3DFMT_UNKNOWN);
    if (!imageName.empty())
        image = qk_AcquireImage(scene, imageName.c_str(), VN_IMAGE_TEXTURE, true, singleLevel ? 1 : 0, format,
                                true, &options);
    // Also called when nothing was acquired; PrepareImage then returns at once, and the stage
    // still counts as loaded.
    PrepareImage();
    loaded = 1;
    return true;
}

namespace
{
// The stage's image in another format: a copy blitted into a blank texture named after the
// stage. The original stays when the blank cannot be made.
bool MakeFormat(vn_TextureStage& stage, int format)
{
    // Already in the wanted format: nothing is copied, and the caller goes on with the same image.
    if (stage.image->format == format) return true;
    CImageMgr* mgr = qk_ImageMgr();
    if (!mgr) return false;
    vn_Image* blank = qk_CreateBlankImage(stage.image->width, stage.image->height, stage.name.c_str(),
                                          VN_IMAGE_TEXTURE, format, 1);
    if (!blank)
    {
        vn_LogMessage("Stage %s: no %dx%d image of format %d, %s kept as it is", stage.name.c_str(),
                      stage.image->width, stage.image->height, format, stage.imageName.c_str());
        return false;
    }
    // The copy has to be made before the original is released. Afterwards stage.image is a
    // different object, so callers must read the pointer again and not keep one from before the
    // call.
    blank->BlitFrom(nullptr, stage.image, nullptr, 0, 100);
    mgr->ReleaseImage(&stage.image, false);
    stage.image = blank;
    return true;
}

// The kind's pixel pass over level 0; false when the image cannot be locked.
bool PixelPass(vn_Image& image, int kind, double f, bool invert)
{
    int pitch = 0;
    void* bits = nullptr;
    // The format decides the pixel size used below, 4 or 2 bytes, so any other format is refused
    // before the lock.
    if (image.format != kFormatArgb && image.format != kFormatA1) return false;
    if (!image.Lock(nullptr, &pitch, &bits, 0, false, 0) || !bits) return false;
    for (int y = 0; y < image.height; ++y)
    {
        // Rows are found through the pitch the lock returned, which may be larger than the width
        // times the pixel size.
        uint8_t* row = static_cast<uint8_t*>(bits) + size_t(y) * size_t(pitch);
        for (int x = 0; x < image.width; ++x)
        {
            if (image.format == kFormatArgb)
            {
                uint32_t pixel;
                std::memcpy(&pixel, row + 4 * x, 4);
                pixel = PassArgb(pixel, kind, f, invert);
                std::memcpy(row + 4 * x, &pixel, 4);
            }
            else
            {
                uint16_t pixel;
                std::memcpy(&pixel, row + 2 * x, 2);
                pixel = PassA1(pixel, kind, f, invert);
                std::memcpy(row + 2 * x, &pixel, 2);
            }
        }
    }
    image.Unlock(0, 0);
    return true;
}
} // namespace

// Alters the stage's image in place or replaces it, in a fixed order: flips, blur, then the pass
// of the kind, with the mark and the mipmaps last. An image that needs none of these stays
// unmarked and is looked at again on the next load.
bool vn_TextureStage::PrepareImage()
{
    if (!image) return false;
    // The passes add up, so they must run once per image: a second run at 50 % would take an alpha
    // of 200 to 100 and then to 50.
    if (image->options.prepared) return true;
    CImageMgr* mgr = qk_ImageMgr();
    bool prepared = false;
    if ((flipU || flipV) && mgr)
    {
        // The mirrored blit reads from a copy because source and target would otherwise be the
        // same image, and texels would be overwritten before they are read.
        if (vn_Image* copy = mgr->CopyImage(image, nullptr))
        {
            unsigned mirror = (flipV ? VN_BLIT_MIRROR_Y : 0) | (flipU ? VN_BLIT_MIRROR_X : 0);
            image->BlitFrom(nullptr, copy, nullptr, mirror, 100);
            mgr->ReleaseImage(&copy, true);
        }
        prepared = true;
    }
    if (blur > 0)
    {
        image->Blur(blur + 1, blur + 1, 100, false, true);
        prepared = true;
    }
    // The strength in double: 40 % of 255 is 102, as the percent says, not 101.99.
    const double f = double(percent) * 0.01;
    const bool hasAlpha = image->format == kFormatArgb || image->format == kFormatA1;
    bool pixelPass = false;
    switch (kind)
    {
    case VN_STAGE_BUMP:
        image->ConvertFormat(kFormatNormalMap, float(f), invert != 0);
        prepared = true;
        break;
    case VN_STAGE_GREY_ALPHA:
    // These kinds write an alpha value to each texel, so the image must first have a full alpha
    // channel. If it cannot be converted, the pixel pass is skipped.
    case VN_STAGE_GREY_PASS: pixelPass = MakeFormat(*this, kFormatArgb); break;
    case VN_STAGE_CUTOUT:
        // The threshold is taken on full 8-bit colour, then the one-bit form holds it exactly.
        if (image->format == kFormatA1)
            pixelPass = true;
        else if (MakeFormat(*this, kFormatArgb) && PixelPass(*image, kind, f, invert != 0))
        {
            image->options.prepared = 1;
            MakeFormat(*this, kFormatA1);
            prepared = true;
        }
        break;
    case VN_STAGE_NORMAL:
    case VN_STAGE_GENERATED:
        // A normal stage at 100 % would multiply alpha by 1, so the pass is saved; a generated
        // stage with alpha takes it at any strength. Images without alpha have nothing to scale.
        if (hasAlpha && (kind == VN_STAGE_GENERATED || std::fabs(percent - 100.0f) > kPercentTolerance))
            pixelPass = MakeFormat(*this, kFormatArgb);
        break;
    default: break;
    }
    if (pixelPass && PixelPass(*image, kind, f, invert != 0)) prepared = true;
    if (prepared)
    {
        // The whole options record is written first and the mark after it, since the assignment
        // would overwrite the mark. An image made by MakeFormat receives the stage's options here
        // as well.
        image->options = PreparationOf(*this);
        image->options.prepared = 1;
        // Comes last because the pixel pass changes level 0 alone; smaller levels built earlier
        // would still show the old texels.
        image->GenerateMipmaps();
    }
    return true;
}

// Sets up one device stage. *deviceStage is the stage to use on entry and moves on by one only
// when the whole set-up is done, so a stage that returns early leaves its number to the next one.
bool vn_TextureStage::Apply(int* deviceStage, float opacity, int view)
{
    if (!deviceStage) return false;
    vn_ScenePlayer& player = qk_ScenePlayer();
    IDirect3DDevice9* device = PlayerDevice();
    const int n = *deviceStage;
    if (!device || n < 0 || n + 1 > player.MaxTextureStages()) return false;
    // Counts as success but takes no device stage.
    if (kind == VN_STAGE_HIDDEN) return true;
    const DWORD stage = DWORD(n);
    if (!imageName.empty() && (!image || !(image->texture || image->cubeTexture || image->volumeTexture)))
    {
        if (scene && scene->secondImagePass) return false;
        if (qk_App().settings.backgroundImageLoading)
        {
            if (scene)
            {
                auto& queue = scene->backgroundImageQueue;
                auto found = std::find(queue.begin(), queue.end(), this);
                // The stage is wanted on screen now, so it moves to the head of the queue and the
                // others keep their order: A, B, this, C becomes this, A, B, C. The draw goes on
                // without it until the image is there.
                if (found != queue.end()) std::rotate(queue.begin(), found, found + 1);
            }
            return false;
        }
        LoadImage();
    }
    bool movie = false;
    if (!imageName.empty() && image)
    {
        if (image->renderToImage) image->renderToImage->usedThisFrame = true;
        if (image->movie)
        {
            image->movie->CheckForEnd();
            movie = true;
        }
        image->lastUse = int(timeGetTime());
        IDirect3DBaseTexture9* texture = nullptr;
        if (image->kind == VN_IMAGE_TEXTURE)
            texture = image->texture;
        else if (image->kind == VN_IMAGE_CUBE)
            texture = image->cubeTexture;
        else if (image->kind == VN_IMAGE_VOLUME)
            texture = image->volumeTexture;
        // A known kind of image whose texture is null still reaches SetTexture, which unbinds
        // whatever an earlier draw left on the stage.
        if (texture || image->kind == VN_IMAGE_TEXTURE || image->kind == VN_IMAGE_CUBE ||
            image->kind == VN_IMAGE_VOLUME)
            VN_CHECK(device->SetTexture(stage, texture));
    }
    // Texture transform.
    if (scaleU == 0.0f) scaleU = 1.0f;
    // A scale of 0 would collapse the coordinates onto a single line or point, so it is corrected
    // in the member itself, not just for this draw.
    if (scaleV == 0.0f) scaleV = 1.0f;
    D3DXMATRIX transform;
    D3DXMatrixIdentity(&transform);
    if (scaleU != 1.0f || scaleV != 1.0f) D3DXMatrixScaling(&transform, scaleU, scaleV, 1.0f);
    if (rotation != 0.0f)
    {
        D3DXMATRIX turn;
        const D3DXVECTOR3 angles(0.0f, 0.0f, rotation * kDegreesToRadians),
            centre(rotCentreU, rotCentreV, 0.0f);
        qk_BuildRotationAboutPoint(&turn, &angles, &centre, nullptr);
        // D3DX matrices act on row vectors, so the scale on the left is applied first and the turn
        // about the centre second.
        D3DXMatrixMultiply(&transform, &transform, &turn);
    }
    if (movie)
    {
        // For a movie the flip flags work the other way round: without flipU a horizontal scale of
        // 2 becomes -2, and with it the scale stays 2.
        if (!flipU) transform._11 = -transform._11;
        if (!flipV) transform._22 = -transform._22;
    }
    // Direct3D 9 has texture matrices for stages 0 to 7 only.
    if (n <= 7) VN_CHECK(device->SetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + n), &transform));
    const vn_View* viewRecord = scene ? &scene->View(view) : nullptr;
    // Without a scene there is no view to ask, and the fill counts as solid.
    const bool solid = !viewRecord || viewRecord->FillMode == D3DFILL_SOLID;
    if (kind == VN_STAGE_BUMP && image)
    {
        IDirect3DVertexShader9* shader = player.LightingVertexShader();
        // Needs bump mapping, the lighting shader and solid fill. The return leaves *deviceStage
        // unchanged, so the next stage overwrites the texture and matrix set above.
        if (!player.BumpMapping() || !shader || !solid) return false;
        VN_CHECK(device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DOTPRODUCT3));
        VN_CHECK(device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1));
        VN_CHECK(device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE));
        VN_CHECK(device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE));
        VN_CHECK(device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE));
        VN_CHECK(device->SetVertexShader(shader));
    }
    else
    {
        VN_CHECK(device->SetTextureStageState(stage, D3DTSS_COLOROP, DWORD(colorOp)));
        VN_CHECK(device->SetTextureStageState(stage, D3DTSS_ALPHAOP, DWORD(alphaOp)));
        // The grey-alpha and cutout kinds had their inversion written into the texels by the pixel
        // pass; a complement here would undo it. The remaining kinds in this branch are inverted
        // by the device.
        const bool complement = invert && kind != VN_STAGE_GREY_ALPHA && kind != VN_STAGE_CUTOUT;
        VN_CHECK(device->SetTextureStageState(stage, D3DTSS_COLORARG1,
                                              D3DTA_TEXTURE | (complement ? D3DTA_COMPLEMENT : 0)));
        // The first stage combines its texture with the lit vertex colour, later ones with the
        // result of the stage before.
        VN_CHECK(
            device->SetTextureStageState(stage, D3DTSS_COLORARG2, n == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT));
        if (image && (image->format == kFormatArgb || image->format == kFormatA1))
        {
            // At full opacity the texture's alpha is taken alone. Below that the stage's alpha
            // operation combines it with the current alpha, which on stage 0 is the diffuse one,
            // where vn_Material::Apply has put the opacity.
            const bool opaque = std::fabs(opacity - 100.0f) <= kPercentTolerance;
            VN_CHECK(device->SetTextureStageState(stage, D3DTSS_ALPHAOP,
                                                  opaque ? DWORD(D3DTOP_SELECTARG1) : DWORD(alphaOp)));
            VN_CHECK(device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE));
            VN_CHECK(device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE));
            // Blending is needed for the graded alpha of the 32-bit format; with one alpha bit the
            // test alone decides.
            if (image->format == kFormatArgb) VN_CHECK(device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE));
        }
        else
        {
            VN_CHECK(device->SetTextureStageState(stage, D3DTSS_ALPHAOP, DWORD(alphaOp)));
            VN_CHECK(device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE));
        }
    }
    VN_CHECK(device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT));
    VN_CHECK(device->SetTextureStageState(stage, D3DTSS_RESULTARG, D3DTA_CURRENT));
    VN_CHECK(
        device->SetSamplerState(stage, D3DSAMP_ADDRESSU, mirrorU ? D3DTADDRESS_MIRROR : D3DTADDRESS_WRAP));
    VN_CHECK(
        device->SetSamplerState(stage, D3DSAMP_ADDRESSV, mirrorV ? D3DTADDRESS_MIRROR : D3DTADDRESS_WRAP));
    VN_CHECK(device->SetSamplerState(stage, D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP));
    VN_CHECK(device->SetSamplerState(stage, D3DSAMP_BORDERCOLOR, 0));
    VN_CHECK(device->SetSamplerState(stage, D3DSAMP_MAGFILTER, DWORD(magFilter)));
    VN_CHECK(device->SetSamplerState(stage, D3DSAMP_MINFILTER, DWORD(minFilter)));
    VN_CHECK(device->SetSamplerState(stage, D3DSAMP_MIPFILTER, DWORD(mipFilter)));
    DWORD bias = 0;
    // The sampler state takes the bit pattern of the float. A plain conversion to DWORD would turn
    // a bias of 0.5 into 0.
    std::memcpy(&bias, &mipLodBias, 4);
    VN_CHECK(device->SetSamplerState(stage, D3DSAMP_MIPMAPLODBIAS, bias));
    VN_CHECK(device->SetSamplerState(stage, D3DSAMP_MAXMIPLEVEL, 0));
    VN_CHECK(device->SetSamplerState(stage, D3DSAMP_MAXANISOTROPY, DWORD(maxAnisotropy)));
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // An identity matrix changes nothing, so the transform is switched off. A generated stage
    // keeps it on regardless, passing two coordinates on.
    const bool plain = kind != VN_STAGE_GENERATED && std::memcmp(&transform, &identity, sizeof identity) == 0;
    VN_CHECK(device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS,
                                          plain ? D3DTTFF_DISABLE : D3DTTFF_COUNT2));
    *deviceStage = n + 1;
    return true;
}

// ---- Material

float qk_MaterialDevicePower(float percent)
{
    // Maps 0..100 % onto an exponent from 2 to 2048, doubling every 10 %: 0 gives 2, 50 gives 2 *
    // 2^5 = 64, 100 gives 2048. Values outside the range are held at its ends.
    const float p = std::clamp(percent * 0.01f, 0.0f, 1.0f);
    return 2.0f * std::pow(2.0f, 10.0f * p);
}

vn_Material::vn_Material(CSceneMgr* owner) : scene(owner)
{
    deviceMaterial.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    deviceMaterial.Ambient = {0.5f, 0.5f, 0.5f, 0.0f};
    deviceMaterial.Specular = {0.45f, 0.45f, 0.45f, 0.0f};
    deviceMaterial.Emissive = {0.0f, 0.0f, 0.0f, 0.0f};
    deviceMaterial.Power = 25.0f;
    // A material made while an insert is loading is marked, so that it can be taken away again if
    // the insert fails.
    if (const vn_LoadRequest* load = owner ? owner->LoadUnderWay() : nullptr) insertedMark = load->insert;
    serial = qk_RegisterHandle(this);
}

vn_Material::~vn_Material()
{
    // Destroy runs while the handle is still registered; the handle is given back last.
    Destroy();
    qk_ReleaseMaterialHandle(serial);
}

void vn_Material::Destroy()
{
    qk_FreeMaterialEffect(this);
    ClearStages();
    name.clear();
    lightName.clear();
    light = nullptr;
    effectFile.clear();
    techniqueName.clear();
    effectStash.clear();
}

bool vn_Material::HasEffect() const
{
    return !effectFile.empty() && pl_CompareNoCase(effectFile.c_str(), "<none>") != 0;
}

bool vn_Material::AddTextureStage(std::unique_ptr<vn_TextureStage> stage)
{
    // The stage arrives by value, so one that is refused is deleted with the argument and the
    // caller no longer has it.
    if (!stage || stages.size() >= size_t(VN_MAX_MATERIAL_STAGES)) return false;
    stages.push_back(std::move(stage));
    return true;
}

vn_TextureStage* vn_Material::AddNewStage()
{
    if (stages.size() >= size_t(VN_MAX_MATERIAL_STAGES)) return nullptr;
    stages.push_back(std::make_unique<vn_TextureStage>(int(stages.size()), scene));
    // The material keeps ownership. The pointer stays good while further stages are added, as the
    // list moves its owning pointers and not the stages, and ends with ClearStages.
    return stages.back().get();
}

void vn_Material::ClearStages()
{
    while (!stages.empty())
    {
        // Free takes the stage off the background queue and releases its images while it is still
        // in the list; the destructor's own Free then finds nothing left to release.
        stages.front()->Free();
        stages.erase(stages.begin());
    }
}

bool vn_Material::Read(vn_FieldReader& reader, const vn_ReadContext& context)
{
    const int version = context.fileVersion;
    std::string text;
    NextField(reader, text);
    if (!text.empty() && UsablePrefix(context)) text = context.mergePrefix + "-" + text;
    // Tested on the name after prefixing: in a merge with prefix "door" the file's "<Default>" has
    // become "door-<Default>" and is read as an ordinary material, leaving the scene's default in
    // place.
    const bool isDefault = pl_CompareNoCase(text.c_str(), "<Default>") == 0;
    const bool inserting = context.request && context.request->insert;
    if (scene && inserting && !isDefault && !text.empty())
        for (vn_Material* other : scene->materials)
            if (other != this && pl_CompareNoCase(other->name.c_str(), text.c_str()) == 0)
            {
                vn_LogMessage("MATERIAL: a material named %s is already in the scene", text.c_str());
                // Only records the clash; the rest of the line is still read, and stopping is left
                // to whoever holds the context.
                context.insertClash = true;
                break;
            }
    if (!text.empty()) name = text;
    ReadColour(reader, deviceMaterial.Diffuse);
    ReadColour(reader, deviceMaterial.Ambient);
    ReadColour(reader, deviceMaterial.Specular);
    ReadColour(reader, deviceMaterial.Emissive);
    reader.ReadFloat(&deviceMaterial.Power);
    // Records below version 90 carry one more field here, which must be consumed or the opacity
    // would be read from it.
    if (version < 90) reader.ReadInt(nullptr);
    reader.ReadFloat(&opacity);
    reader.ReadBool(&additive);
    std::string field;
    vn_FieldReader one;
    if (NextField(reader, field))
    {
        // From here the fields are optional, each asked for inside the one before. An empty one
        // keeps the present value but still lets the next be read.
        if (!field.empty()) lightName = field;
        if (NextField(reader, field))
        {
            // "<none>" names no effect, here as everywhere.
            if (!field.empty() && pl_CompareNoCase(field.c_str(), "<none>") != 0) effectFile = field;
            if (NextField(reader, field))
            {
                if (!field.empty()) techniqueName = field;
                if (NextField(reader, field))
                {
                    if (one.SetText(field.c_str())) one.ReadFloat(&specularLevel);
                    if (NextField(reader, field) && one.SetText(field.c_str())) one.ReadBool(&twoSided);
                }
            }
        }
    }
    // Below version 18 the two values 0 and 1 stand for percentages: 0 becomes fully opaque, 1
    // becomes 50 %. Other values are kept.
    if (version < 18)
    {
        if (opacity == 0.0f)
            opacity = 100.0f;
        else if (opacity == 1.0f)
            opacity = 50.0f;
    }
    // Outside an insert, a "<Default>" material replaces the scene's default (its users' slots are
    // cleared). Inside one, the reader deletes this material after the line.
    if (scene && isDefault && !inserting)
    {
        if (scene->defaultMaterial && scene->defaultMaterial != this)
        {
            vn_Material* old = scene->defaultMaterial;
            scene->DeleteMaterial(&old, nullptr, true);
        }
        scene->defaultMaterial = this;
    }
    return true;
}

void vn_Material::GetDeviceMaterial(D3DMATERIAL9* out) const
{
    if (!out) return;
    *out = deviceMaterial;
    // Works on the copy: a specular of 0.45 at level 50 goes out as 0.225, and the power changes
    // from a percentage to a device exponent. The stored values stay as read, so repeated calls do
    // not add up.
    const float level = specularLevel * 0.01f;
    out->Specular.r *= level;
    out->Specular.g *= level;
    out->Specular.b *= level;
    out->Power = qk_MaterialDevicePower(deviceMaterial.Power);
}

// Sets the material and as many stages as one pass can take. *nextPassStage receives the index of
// the stage the next pass starts at, or -1 when a pass-ending stage was the last. It is left
// untouched when the loop runs to its end, so the caller must give it a starting value; with a
// null pointer no pass splitting is done.
bool vn_Material::Apply(int* nextPassStage, bool* bumpSeen, int view)
{
    IDirect3DDevice9* device = PlayerDevice();
    vn_ScenePlayer& player = qk_ScenePlayer();
    if (!device || !scene) return false;
    // Comes first, since the code below turns alpha blending on where needed but does not turn it
    // off.
    scene->ResetRenderStates();
    if (view == -1) view = scene->currentView;
    D3DMATERIAL9 material;
    GetDeviceMaterial(&material);
    if (opacity < 100.0f)
    {
        VN_CHECK(device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE));
        material.Diffuse.a = opacity * 0.01f;
    }
    else
        material.Diffuse.a = 0.0f;
    VN_CHECK(device->SetRenderState(D3DRS_DESTBLEND, additive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA));
    VN_CHECK(device->SetMaterial(&material));
    const bool solid = scene->View(view).FillMode == D3DFILL_SOLID;
    const int maxStages = player.MaxTextureStages();
    int n = 0;
    bool alphaImage = false;
    for (size_t i = 0; i < stages.size(); ++i)
    {
        vn_TextureStage& stage = *stages[i];
        if (stage.kind == VN_STAGE_HIDDEN) continue;
        if (stage.kind == VN_STAGE_BUMP && !player.BumpMapping()) continue;
        // In a view that is not drawn solid, just the normal stages take part.
        if (stage.kind != VN_STAGE_NORMAL && !solid) continue;
        if (stage.image)
        {
            const int format = stage.image->format;
            if ((stage.kind == VN_STAGE_NORMAL || stage.kind == VN_STAGE_GENERATED) &&
                (format == kFormatArgb || format == kFormatA1))
                alphaImage = true;
            if (stage.kind == VN_STAGE_BUMP && bumpSeen) *bumpSeen = true;
        }
        if (nextPassStage)
        {
            // These stages cannot share the pass, so the loop stops before applying them. Example:
            // a normal stage at 100 % followed by one at 40 % applies the first and reports index
            // 1. Grey-alpha and cutout stages are exempt from the percentage test, because their
            // strength is already in the texels.
            const bool ownPass = (stage.percent != 100.0f && stage.kind != VN_STAGE_GREY_ALPHA &&
                                  stage.kind != VN_STAGE_CUTOUT) ||
                                 stage.kind == VN_STAGE_BUMP || stage.kind == VN_STAGE_LIT_PASS ||
                                 stage.kind == VN_STAGE_UNLIT_PASS || stage.kind == VN_STAGE_GREY_PASS ||
                                 n + 1 > maxStages;
            if (ownPass)
            {
                *nextPassStage = int(i);
                break;
            }
        }
        // n moves on only if the stage was set up, so list positions and device stages drift apart
        // once a stage is skipped or fails.
        stage.Apply(&n, opacity, view);
        // Once a stage has set the alpha of this pass, later stages go to the next one. alphaImage
        // stays set from the first normal or generated stage whose image has alpha.
        if (nextPassStage &&
            (stage.kind == VN_STAGE_GREY_ALPHA || stage.kind == VN_STAGE_CUTOUT || alphaImage))
        {
            *nextPassStage = i + 1 < stages.size() ? int(i + 1) : -1;
            break;
        }
    }
    scene->stagesInUse = n;
    // Clears the device stage after the last one used, so a texture from an earlier draw does not
    // stay bound there.
    if (n <= 7) VN_CHECK(device->SetTexture(DWORD(n), nullptr));
    return true;
}

// ---- Object side

bool vn_Object::SetMaterial(vn_Material* material, int slot)
{
    if (slot < 0 || slot >= VN_MAX_MATERIAL_SLOTS)
    {
        vn_LogMessage("SetMaterial: slot %d outside 0..%d", slot, VN_MAX_MATERIAL_SLOTS - 1);
        return false;
    }
    // Grows the list as needed, with empty slots between: slot 3 on an object with one material
    // makes four entries, of which 1 and 2 are null.
    if (size_t(slot) >= materials.size()) materials.resize(size_t(slot) + 1, nullptr);
    materials[size_t(slot)] = material;
    // A mapping is added only for a real material, outside the reading of a scene, and on an
    // object that has none yet, so existing mappings are never touched.
    if (!material || (scene && scene->reading) || !uvWraps.empty()) return true;
    if (material->stages.empty())
    {
        if (material->HasEffect()) AddUVWrap();
    }
    else
        AddUVWrap()->coordIndex = material->stages.front()->coordSet;
    return true;
}

bool vn_Object::SetMaterialSlotCount(int count, bool force)
{
    if (count < 0 || count > VN_MAX_MATERIAL_SLOTS) return false;
    // Without force a list that has entries can only grow past the present material count; an
    // equal or smaller count is refused. With force the slots beyond the new count are dropped.
    if (!materials.empty() && uint32_t(count) <= MaterialCount() && !force) return false;
    if (count == 0)
        materials.clear();
    else
        materials.resize(size_t(count), nullptr);
    return true;
}

bool vn_Object::SetStageTexCoordIndex(const vn_TextureStage* stage, int attribute, int position,
                                      int deviceStage)
{
    IDirect3DDevice9* device = PlayerDevice();
    if (!stage || !device || deviceStage < 0 || deviceStage > 7) return true;
    int set = 0;
    // The last matching wrap wins: with one wrap giving set 1 to any stage and a later one giving
    // set 3 to position 2, position 2 gets 3 and the rest get 1. An own-set wrap ends the search
    // with the stage's own set. With no match the set is 0.
    for (const std::unique_ptr<vn_UVWrap>& wrap : uvWraps)
    {
        if (!wrap || (wrap->materialIndex != VN_UVWRAP_ALL_FACES && wrap->materialIndex != attribute))
            continue;
        if (wrap->stageIndex == VN_UVWRAP_OWN_SET)
        {
            set = stage->coordSet;
            break;
        }
        if (wrap->stageIndex == VN_UVWRAP_ANY_STAGE || wrap->stageIndex == position) set = wrap->coordIndex;
    }
    DWORD index = DWORD(set);
    if (stage->kind == VN_STAGE_GENERATED) index |= DWORD(stage->texGen);
    VN_CHECK(device->SetTextureStageState(DWORD(deviceStage), D3DTSS_TEXCOORDINDEX, index));
    return true;
}

bool vn_Object::SetMaterialTexCoordIndices(const vn_Material* material, int attribute)
{
    if (!material) return true;
    for (size_t i = 0; i < material->stages.size(); ++i)
        SetStageTexCoordIndex(material->stages[i].get(), attribute, int(i), int(i));
    return true;
}

// ---- The scene's background image queue

void CSceneMgr::QueueBackgroundImage(vn_TextureStage* stage)
{
    // Kept free of duplicates, so a stage asked for twice loads once and ForgetBackgroundImage
    // leaves no second entry behind.
    if (!stage || std::find(backgroundImageQueue.begin(), backgroundImageQueue.end(), stage) !=
                      backgroundImageQueue.end())
        return;
    backgroundImageQueue.push_back(stage);
    ++backgroundImageCount;
}

void CSceneMgr::ForgetBackgroundImage(const vn_TextureStage* stage)
{
    // Does nothing when the stage is not queued, so Free can call it without asking first. The
    // count of queued images is not lowered.
    std::erase(backgroundImageQueue, stage);
}
