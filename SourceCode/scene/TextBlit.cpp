// TextBlit.cpp - screen text from glyph atlases: font descriptions, the atlas build (GDI renders
// characters 32..126 once per face, height and style; the pixels are cached in the state
// package), the quads of a string and their measure.
#include "foundation/TextFormat.h"
#include "scene/TextBlit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/AppContext.h"
#include "foundation/FieldReader.h"
#include "foundation/Package.h"
#include "gdi/Dib.h"
#include "images/ImageAcquire.h"
#include "images/ImageMgr.h"
#include "scene/DrawContext.h"
#include "scene/SceneMgr.h"
#include "win32/Names.h"
#include "scene/ScenePlayer.h"

namespace
{
constexpr const char* kDefaultFace = "MS Sans Serif";
constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;
// Six vertices a glyph, as each quad is two separate triangles. 84000 / (28 x 6) makes a batch 500
// glyphs; the assertion below stops the build when the vertex layout or the batch size changes.
constexpr int kVertexBufferBytes = VN_TEXT_BATCH_GLYPHS * 6 * int(sizeof(vn_TextVertex));
static_assert(sizeof(vn_TextVertex) == 28 && kVertexBufferBytes == 84000);
// DrawAtlasPixels packs its texels for this format and BuildAtlas expects two bytes a texel in the
// pitch, so all three have to change together.
constexpr int kAtlasFormat = D3DFMT_A4R4G4B4;
constexpr unsigned kFirstAtlasEdge = 128;
// Atlas edges double at most this many times before the layout gives up (32768 texels).
constexpr int kMaxDoublings = 16;
// Shrinking a font that does not fit the largest texture: at most this many 10 percent steps.
constexpr int kMaxShrinkSteps = 64;
// The default screen text's height in points.
constexpr int kScreenTextPoints = 10;

bool SameFace(const std::string& a, const std::string& b)
{
    return pl_CompareNoCase(a.c_str(), b.c_str()) == 0;
}

// The limit FitAtlas puts on both atlas edges. Without a device or a usable caps answer it is
// 2048, so text can still be laid out.
unsigned MaxTextureWidth()
{
    IDirect3DDevice9* device = qk_SceneDevice();
    D3DCAPS9 caps{};
    if (device && device->GetDeviceCaps(&caps) == D3D_OK && caps.MaxTextureWidth) return caps.MaxTextureWidth;
    return 2048;
}

// Null for a missing or closed package. The atlas functions then work without a cache and the
// glyphs are drawn by GDI again.
CPackage* StatePackage()
{
    CPackage* package = qk_App().player.cachePackage;
    return package && package->IsOpen() ? package : nullptr;
}

// An atlas image goes back to the image manager that made it, or is freed when none holds it.
void FreeAtlasImage(vn_Image*& image)
{
    CImageMgr* images = qk_ImageMgr();
    if (!images || !images->ReleaseImage(&image, true)) delete image;
    image = nullptr;
}

// Copies text into a fixed room of chars, cut to fit.
void CopyBounded(std::string& out, const char* text, size_t room)
{
    // Null text becomes an empty string. The room counts bytes, with no terminator included.
    out.assign(text ? text : "");
    if (out.size() > room) out.resize(room);
}
} // namespace

// The scene is held, not owned, and has to outlive the text: releasing the atlas goes through the
// scene's list. The identity matrix lets DrawAt skip the corner transforms.
vn_TextBlit::vn_TextBlit(CSceneMgr* owner) : scene(owner)
{
    D3DXMatrixIdentity(&matrix);
}

vn_TextBlit::~vn_TextBlit()
{
    Release();
}

// Reads fields split by '|' in a fixed order: face, height, weight, italic, then the remaining
// flags and the character set. "Arial|-16|700|1" gives Arial, height -16, weight 700, italic.
void vn_TextBlit::ParseFontDescription(LOGFONTA* out, const char* text)
{
    if (!out) return;
    *out = LOGFONTA{};
    // The default face goes in first, so null text or an empty face field still leaves a font that
    // GDI can create. The copy is cut to the LOGFONT's room and stays terminated.
    std::snprintf(out->lfFaceName, sizeof out->lfFaceName, "%s", kDefaultFace);
    vn_FieldReader reader;
    if (!text || !reader.SetText(text)) return;
    reader.separator = '|';
    char face[LF_FACESIZE] = {};
    reader.ReadText(face, sizeof face);
    if (face[0]) std::snprintf(out->lfFaceName, sizeof out->lfFaceName, "%s", face);
    int value = 0;
    // A height of 0 means 12 points at 96 dpi: (1152 + 36) / 72 = 16 in integers, stored as -16.
    // The negative sign asks GDI for character height instead of cell height.
    if (reader.ReadInt(&value))
        out->lfHeight = value != 0 ? value : -((12 * kScreenDpi + kPointsPerInch / 2) / kPointsPerInch);
    if (reader.ReadInt(&value)) out->lfWeight = value;
    if (reader.ReadInt(&value)) out->lfItalic = BYTE(value != 0);
    if (reader.ReadInt(&value)) out->lfUnderline = BYTE(value);
    if (reader.ReadInt(&value)) out->lfUnderline = BYTE(value);
    if (reader.ReadInt(&value)) out->lfStrikeOut = BYTE(value);
    if (reader.ReadInt(&value)) out->lfCharSet = BYTE(value);
}

// The caller owns the font and deletes it. Empty text gives no font at all, not the default face
// that ParseFontDescription would fill in.
HFONT vn_TextBlit::CreateFontFromDescription(HDC dc, const char* text)
{
    if (!dc || !text || !*text) return nullptr;
    LOGFONTA font;
    ParseFontDescription(&font, text);
    return CreateFontIndirectA(&font);
}

// Turns points into pixels and creates the font: 10 points at 96 dpi and scale 1 are 13.33,
// rounded to 13 and passed as -13. Style bit 1 is bold, bit 2 italic. FitAtlas comes back here
// with a smaller fontScale for each shrink step.
HRESULT vn_TextBlit::CreateAtlasFont(HDC dc, HFONT* font)
{
    // The pixel height stays in floating point: a scaled font below one pixel is refused rather
    // than truncated to 0, which would ask GDI for its default height.
    const double pixels = double(height) * GetDeviceCaps(dc, LOGPIXELSY) * fontScale / kPointsPerInch;
    // Written as a negated comparison so that a NaN height is refused too.
    if (!(pixels >= 1.0)) return E_FAIL;
    *font = CreateFontA(-qk_TruncToInt32(std::round(pixels)), 0, 0, 0, (style & 1) ? FW_BOLD : FW_NORMAL,
                        (style & 2) ? 1 : 0, 0, 0, 1, 0, 0, ANTIALIASED_QUALITY, 2, faceName.c_str());
    if (!*font) return E_FAIL;
    builtFace = faceName;
    builtHeight = height;
    builtStyle = style;
    return D3D_OK;
}

// Places the characters row by row and writes their texture rectangles. Measuring and drawing
// share this walk, so with the same font and atlas size the pixels land where the rectangles say.
// D3DERR_MOREDATA means only that the atlas is too small; E_FAIL is a GDI failure that a larger
// atlas cannot cure.
HRESULT vn_TextBlit::LayoutGlyphs(HDC dc, bool measureOnly)
{
    SIZE extent{};
    if (!GetTextExtentPoint32A(dc, "x", 1, &extent)) return E_FAIL;
    // The margin is 30 percent of the cell height, rounded up: a cell 16 high gives 4.8, so 5
    // texels. It leaves room for strokes that reach past the character's advance and for the blur
    // of the soft style.
    glyphMargin = unsigned(std::ceil(extent.cy * 0.3));
    const int m = int(glyphMargin);
    int x = m, y = 0;
    for (int c = VN_GLYPH_FIRST; c <= 126; ++c)
    {
        const char ch = char(c);
        if (!GetTextExtentPoint32A(dc, &ch, 1, &extent)) return E_FAIL;
        const int cx = int(extent.cx), cy = int(extent.cy);
        // A glyph needs its width and its right margin inside the row. With a margin of 5, a width
        // of 10 and an atlas 128 wide, x = 113 still fits and 114 starts a new row.
        if (m + cx + x > int(atlasWidth))
        {
            x = m;
            // The extra texel keeps linear filtering at a glyph's bottom edge from picking up the
            // row below.
            y += cy + 1;
        }
        if (y + cy > int(atlasHeight)) return D3DERR_MOREDATA;
        if (!measureOnly && !TextOutA(dc, x, y, &ch, 1)) return E_FAIL;
        vn_GlyphRect& r = glyphs[c - VN_GLYPH_FIRST];
        // The rectangle takes in the margin on both sides, as a fraction of the atlas. It is only
        // meaningful together with the atlas size it was divided by, so the two are copied
        // together when an atlas is shared.
        r.left = float(x - m) / float(atlasWidth);
        r.top = float(y) / float(atlasHeight);
        r.right = float(x + cx + m) / float(atlasWidth);
        r.bottom = float(y + cy) / float(atlasHeight);
        // Two margins between neighbours, one for each, so that their rectangles touch but do not
        // overlap.
        x += cx + 2 * m;
    }
    return D3D_OK;
}

// The caller has already counted this use in the entry. The built values come from this text's own
// settings, so DrawAt finds them equal on the next draw and does not rebuild.
void vn_TextBlit::TakeAtlas(const vn_GlyphAtlas& entry)
{
    atlas = entry.image;
    atlasWidth = entry.width;
    atlasHeight = entry.texelsHigh;
    fontScale = entry.fontScale;
    std::copy(entry.glyphs, entry.glyphs + VN_GLYPH_COUNT, glyphs);
    glyphMargin = entry.glyphMargin;
    builtFace = faceName;
    builtHeight = height;
    builtStyle = style;
}

// The memory context the atlas is measured and drawn in, with the font and bitmap selected into
// it; all go when it goes.
struct vn_AtlasGdi
{
    HDC dc = nullptr;
    HFONT font = nullptr;
    HBITMAP dib = nullptr;
    HGDIOBJ oldFont = nullptr, oldBitmap = nullptr;
    ~vn_AtlasGdi()
    {
        // GDI does not delete a font or bitmap that is still selected into a context, so the old
        // objects go back in first and the context goes last.
        if (!dc) return;
        if (oldBitmap) SelectObject(dc, oldBitmap);
        if (oldFont) SelectObject(dc, oldFont);
        if (dib) DeleteObject(dib);
        if (font) DeleteObject(font);
        DeleteDC(dc);
    }
};

bool vn_TextBlit::SelectAtlasFont(vn_AtlasGdi& gdi)
{
    if (gdi.oldFont) SelectObject(gdi.dc, gdi.oldFont);
    // Cleared at once, so that if the new font cannot be created the destructor has nothing stale
    // to select or delete.
    gdi.oldFont = nullptr;
    if (gdi.font) DeleteObject(gdi.font);
    gdi.font = nullptr;
    if (CreateAtlasFont(gdi.dc, &gdi.font) != D3D_OK) return false;
    gdi.oldFont = SelectObject(gdi.dc, gdi.font);
    return true;
}

// The atlas's size: doubled (width, then height) until the glyphs fit; past the device's widest
// texture the font shrinks instead.
bool vn_TextBlit::FitAtlas(vn_AtlasGdi& gdi)
{
    // Starts again at full size, so that a shrink from an earlier font does not carry over.
    fontScale = 1.0f;
    if (!SelectAtlasFont(gdi)) return false;
    atlasWidth = atlasHeight = kFirstAtlasEdge;
    HRESULT fit = LayoutGlyphs(gdi.dc, true);
    for (int step = 0; fit == D3DERR_MOREDATA && step < 2 * kMaxDoublings; ++step)
    {
        // The sizes run 128x128, 256x128, 256x256, 512x256 and so on. The width is never below the
        // height, which is why testing the width alone against the device limit is enough.
        if (step % 2 == 0)
            atlasWidth *= 2;
        else
            atlasHeight *= 2;
        fit = LayoutGlyphs(gdi.dc, true);
    }
    if (fit != D3D_OK && fit != D3DERR_MOREDATA) return false;
    const unsigned maxWidth = MaxTextureWidth();
    if (atlasWidth > maxWidth || fit == D3DERR_MOREDATA)
    {
        // The first guess is the ratio of the limit to the width wanted: 4096 wanted on a 2048
        // device gives 0.5. If that still does not fit, the loop goes on with 0.45, 0.405 and so
        // on.
        fontScale = float(maxWidth) / float(atlasWidth);
        atlasWidth = atlasHeight = maxWidth;
        for (int step = 0;; ++step)
        {
            // The font is created anew for each scale. This also ends the loop early, once
            // CreateAtlasFont refuses a height below one pixel.
            if (step >= kMaxShrinkSteps || !SelectAtlasFont(gdi)) return false;
            fit = LayoutGlyphs(gdi.dc, true);
            if (fit == D3D_OK) break;
            if (fit != D3DERR_MOREDATA) return false;
            fontScale *= 0.9f;
        }
    }
    return true;
}

// The state package's copy of the atlas under key, when it has exactly the bytes; a copy of
// another size goes.
bool vn_TextBlit::ReadCachedAtlas(const char* key, void* bits, size_t bytes)
{
    CPackage* package = StatePackage();
    if (!package || !package->FindEntry(key)) return false;
    bool cached = false;
    // The byte count includes the row pitch, so an atlas saved under another pitch is not taken. A
    // negative entry size is raised to 0 before the cast, which would otherwise make it huge.
    if (size_t(std::max(package->GetEntrySize(key), 0)) == bytes)
        if (vn_FileBuffer* entry = package->ReadRecord(*package->FindEntry(key)))
        {
            // The record's own size is tested again, because the copy writes exactly this many
            // bytes into the locked texture.
            if (entry->size == bytes)
            {
                std::memcpy(bits, entry->data, bytes);
                cached = true;
            }
            qk_FreeFileBuffer(&entry);
        }
    // An unusable entry is removed, and BuildAtlas then draws the glyphs and stores them under the
    // same key.
    if (!cached) package->DeleteEntry(key);
    return cached;
}

// The glyphs drawn white on black into a DIB and kept as 4-bit alpha over white.
bool vn_TextBlit::DrawAtlasPixels(vn_AtlasGdi& gdi, void* bits, int pitch)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = LONG(atlasWidth);
    // A negative height makes the DIB top-down, so its row 0 is the texture's row 0. At 32 bits a
    // pixel its rows have no padding, which the plain row * atlasWidth index below depends on.
    info.bmiHeader.biHeight = -LONG(atlasHeight);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pixels = nullptr;
    gdi.dib = CreateDIBSection(gdi.dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!gdi.dib || !pixels) return false;
    gdi.oldBitmap = SelectObject(gdi.dc, gdi.dib);
    SetTextColor(gdi.dc, RGB(255, 255, 255));
    SetBkColor(gdi.dc, RGB(0, 0, 0));
    SetBkMode(gdi.dc, OPAQUE);
    SetTextAlign(gdi.dc, TA_TOP);
    if (LayoutGlyphs(gdi.dc, false) != D3D_OK) return false;
    // GDI may still hold the text calls in its batch; they have to be carried out before the
    // pixels are read directly.
    GdiFlush();
    const auto* source = static_cast<const uint32_t*>(pixels);
    for (unsigned row = 0; row < atlasHeight; ++row)
    {
        // Texture rows step by the locked pitch, which can be more than two bytes times the width.
        auto* out = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(bits) + size_t(row) * pitch);
        for (unsigned col = 0; col < atlasWidth; ++col)
        {
            // White on black makes any one channel the coverage. 200 (0xC8) gives n = 12 and the
            // texel 0xCFFF; below 16 the texel is 0. The colour bits stay white so that the vertex
            // colour alone tints the text.
            const unsigned n = (source[size_t(row) * atlasWidth + col] & 0xFF) >> 4;
            out[col] = n ? uint16_t((n << 12) | 0x0FFF) : 0;
        }
    }
    return true;
}

// A new atlas (soft: blurred) goes into the state package under key.
void vn_TextBlit::StoreAtlas(vn_Image* image, const char* key, size_t bytes)
{
    // Blurred before the package is looked at, so a soft text is soft without a cache as well, and
    // the stored copy needs no blur when it is read back.
    if (style & 4) image->Blur(2, 2, 100, false, false);
    CPackage* package = StatePackage();
    int pitch = 0;
    void* bits = nullptr;
    // Locks the image itself, so BuildAtlas has to unlock it first. A failure here only costs the
    // cached copy; the atlas is still used.
    if (!package || !image->Lock(nullptr, &pitch, &bits, 0, false, 0)) return;
    if (bits && size_t(atlasHeight) * size_t(pitch) == bytes)
    {
        package->AddEntry(key, bits, int32_t(bytes), 0);
        package->WriteDirectory();
    }
    image->Unlock(0, 0);
}

// The atlas becomes this text's and the scene's, shared by the texts of the same font.
void vn_TextBlit::ShareAtlas(vn_Image* image)
{
    auto entry = std::make_unique<vn_GlyphAtlas>();
    entry->image = image;
    // The first use is this text's own. ReleaseAtlas counts down and frees the image with the last
    // one, since the entry holds only a plain pointer to it.
    entry->useCount = 1;
    entry->height = height;
    entry->face = faceName;
    entry->style = style;
    entry->width = atlasWidth;
    entry->texelsHigh = atlasHeight;
    entry->fontScale = fontScale;
    std::copy(glyphs, glyphs + VN_GLYPH_COUNT, entry->glyphs);
    entry->glyphMargin = glyphMargin;
    atlas = image;
    builtFace = faceName;
    builtHeight = height;
    builtStyle = style;
    scene->glyphAtlases.push_back(std::move(entry));
}

// Tries the scene's shared atlases first, then the cached pixels, then GDI. On failure the text is
// left without an atlas, as the old one is given up at the start.
bool vn_TextBlit::BuildAtlas()
{
    ReleaseAtlas();
    if (!scene) return false;
    // fontScale is not compared: it follows from the font and the device limit, and TakeAtlas
    // copies it.
    for (const auto& entry : scene->glyphAtlases)
        if (entry->style == style && entry->height == height && SameFace(entry->face, faceName))
        {
            ++entry->useCount;
            TakeAtlas(*entry);
            return true;
        }

    vn_AtlasGdi gdi;
    gdi.dc = CreateCompatibleDC(nullptr);
    // The layout is needed even when the pixels come from the package, because only pixels are
    // stored there; the glyph rectangles come from this measurement.
    if (!gdi.dc || !FitAtlas(gdi)) return false;
    vn_Image* image = qk_CreateBlankImage(int(atlasWidth), int(atlasHeight), "2D Text Blit Chars",
                                          VN_IMAGE_TEXTURE, kAtlasFormat, 1);
    if (!image) return false;
    int pitch = 0;
    void* bits = nullptr;
    if (!image->Lock(nullptr, &pitch, &bits, 0, false, 0) || !bits || pitch < int(atlasWidth) * 2)
    {
        // Bits without a usable pitch mean the lock may be held, so it is let go before the image
        // is freed.
        if (bits) image->Unlock(0, 0);
        FreeAtlasImage(image);
        return false;
    }
    const size_t bytes = size_t(atlasHeight) * size_t(pitch);
    // The tilde is the last glyph placed, so its position shifts with the glyph widths and the
    // atlas size. In the key it keeps pixels from a different layout from being used with these
    // rectangles.
    const vn_GlyphRect& tilde = glyphs['~' - VN_GLYPH_FIRST];
    char key[160];
    std::snprintf(key, sizeof key, "__2DTEXTBLIT_%.79s_%u_%i_%f_%f", faceName.c_str(), style, height,
                  tilde.left, tilde.top);
    const bool cached = ReadCachedAtlas(key, bits, bytes);
    const bool built = cached || DrawAtlasPixels(gdi, bits, pitch);
    // Unlocked on success and failure alike, before the image is freed or StoreAtlas locks it
    // again.
    image->Unlock(0, 0);
    if (!built)
    {
        FreeAtlasImage(image);
        return false;
    }
    if (!cached) StoreAtlas(image, key, bytes);
    ShareAtlas(image);
    return true;
}

// Gives up this text's use of the shared atlas. Without a scene there is no list to count in, so
// the pointer is only dropped.
void vn_TextBlit::ReleaseAtlas()
{
    if (!atlas || !scene)
    {
        atlas = nullptr;
        return;
    }
    auto& list = scene->glyphAtlases;
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if ((*it)->image != atlas) continue;
        if (--(*it)->useCount <= 0)
        {
            vn_Image* image = (*it)->image;
            FreeAtlasImage(image);
            list.erase(it);
        }
        // Leaves the loop straight away, since the erase above has made the iterator invalid.
        break;
    }
    atlas = nullptr;
}

// The text and its font settings stay, so the next DrawAt creates the buffer and the atlas again.
void vn_TextBlit::ReleaseVerticesAndAtlas()
{
    VN_SAFE_RELEASE(vertexBuffer);
    ReleaseAtlas();
}

void vn_TextBlit::Release()
{
    ReleaseVerticesAndAtlas();
    text.clear();
}

bool vn_TextBlit::Draw(vn_Object* object, int view, SIZE* size, int* caretX)
{
    return DrawAt(object, object ? object->opacity : 50.0f, view, size, caretX);
}

namespace
{
const D3DXMATRIX kIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

// The comparison is exact: a last column that is off by rounding only takes the slower path with
// the divide.
bool IsAffine(const D3DXMATRIX& m)
{
    return m._14 == 0.0f && m._24 == 0.0f && m._34 == 0.0f && m._44 == 1.0f;
}

// (x, y, z, 1) x m; an affine m leaves w at 1, so the divide is left out. Inlined into the glyph
// loop: a call would store the point and read it straight back.
[[gnu::always_inline]] inline void TransformPoint(D3DXVECTOR3& p, const D3DXMATRIX& m, bool affine)
{
    if (!affine)
    {
        D3DXVec3TransformCoord(&p, &p, &m);
        return;
    }
    const float x = p.x, y = p.y, z = p.z;
    p = D3DXVECTOR3(x * m._11 + y * m._21 + z * m._31 + m._41, x * m._12 + y * m._22 + z * m._32 + m._42,
                    x * m._13 + y * m._23 + z * m._33 + m._43);
}
} // namespace

namespace
{
// The glyph quads of a draw go into the vertex buffer in batches, each drawn when it is full.
class TextQuadWriter
{
public:
    // Only stores the pointers. While measuring they may be null, so DrawAt calls none of the
    // other methods then.
    TextQuadWriter(IDirect3DDevice9* device, IDirect3DVertexBuffer9* buffer)
        : m_device(device), m_buffer(buffer)
    {
    }
    void Lock()
    {
        void* data = nullptr;
        // After a failed lock m_out is null and Locked() turns false, so the caller skips the
        // glyphs that follow instead of writing through it.
        if (m_buffer->Lock(0, 0, &data, D3DLOCK_DISCARD) != D3D_OK) data = nullptr;
        m_out = static_cast<vn_TextVertex*>(data);
        m_inBuffer = 0;
    }
    void Flush()
    {
        // The buffer has to be unlocked before the device draws from it. A full batch of 500
        // glyphs is 1000 triangles.
        m_buffer->Unlock();
        m_out = nullptr;
        if (m_inBuffer > 0)
            qk_ReportDXError(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, UINT(m_inBuffer) * 2), "TextBlit",
                             639);
        m_inBuffer = 0;
    }
    // The draw's end: the last batch drawn, or the buffer a failed lock left unlocked.
    void Finish()
    {
        // When the last glyph just filled a batch, the buffer is locked again but empty; Flush
        // then unlocks it and draws nothing.
        if (m_out)
            Flush();
        else
            m_buffer->Unlock();
    }
    bool Locked() const { return m_out != nullptr; }
    // Corners 0..3: left bottom, left top, right bottom, right top; the two triangles' fifth and
    // sixth vertices repeat the third and second. Written from the corners held here: the buffer
    // is never read back.
    void Write(const D3DXVECTOR3 corner[4], D3DCOLOR colour, float u0, float v0, float u1, float v1)
    {
        const vn_TextVertex v[4] = {{corner[0].x, corner[0].y, corner[0].z, 1.0f, colour, u0, v1},
                                    {corner[1].x, corner[1].y, corner[1].z, 1.0f, colour, u0, v0},
                                    {corner[2].x, corner[2].y, corner[2].z, 1.0f, colour, u1, v1},
                                    {corner[3].x, corner[3].y, corner[3].z, 1.0f, colour, u1, v0}};
        vn_TextVertex* q = m_out + size_t(m_inBuffer) * 6;
        // The triangles are 0-1-2 and 3-2-1, both clockwise on screen, so the counter-clockwise
        // culling set in ApplyTextStates keeps them.
        q[0] = v[0];
        q[1] = v[1];
        q[2] = v[2];
        q[3] = v[3];
        q[4] = v[2];
        q[5] = v[1];
        // Flushed as soon as it is full, so a locked buffer has room for one more glyph whenever
        // Write is entered.
        if (++m_inBuffer == VN_TEXT_BATCH_GLYPHS)
        {
            Flush();
            Lock();
        }
    }

private:
    IDirect3DDevice9* m_device;
    IDirect3DVertexBuffer9* m_buffer;
    vn_TextVertex* m_out = nullptr;
    int m_inBuffer = 0;
};

// Each character's quad size, pen advance and texture corners, worked out once per draw.
struct GlyphQuad
{
    float w, h, advance;
    float u0, v0, u1, v1;
};

// Each glyph's quad: k pixels a texel across, heightScale down, the margins left out of the advance.
void MeasureGlyphQuads(const vn_TextBlit& blit, float k, float heightScale, GlyphQuad* quads)
{
    for (int i = 0; i < VN_GLYPH_COUNT; ++i)
    {
        const vn_GlyphRect& g = blit.glyphs[i];
        GlyphQuad& q = quads[i];
        // The width includes both margins, the advance does not. At k = 1 a glyph 10 texels wide
        // with a margin of 5 gets a quad of 20 and an advance of 10, so neighbouring quads overlap
        // by their empty margins.
        q.w = k * (g.right - g.left) * float(blit.atlasWidth);
        q.h = heightScale * (g.bottom - g.top) * float(blit.atlasHeight);
        q.advance = q.w - k * 2.0f * float(blit.glyphMargin);
        q.u0 = g.left;
        q.v0 = g.top;
        q.u1 = g.right;
        q.v1 = g.bottom;
    }
}

// The bounds of the quads placed, for a measured size.
struct QuadBounds
{
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    void Add(float left, float right, float top, float bottom)
    {
        const float lowX = std::min(left, right), highX = std::max(left, right);
        const float lowY = std::min(top, bottom), highY = std::max(top, bottom);
        // The first quad replaces the zeros; otherwise the bounds would stretch to the screen
        // origin. Text made only of spaces leaves any false and measures 0.
        if (!any)
        {
            minX = lowX, maxX = highX, minY = lowY, maxY = highY;
            any = true;
        }
        minX = std::min(minX, lowX);
        maxX = std::max(maxX, highX);
        minY = std::min(minY, lowY);
        maxY = std::max(maxY, highY);
    }
};
} // namespace

// The states of the glyph quads: blended and alpha-tested, the atlas modulated by the vertex
// colour, in screen space.
void vn_TextBlit::ApplyTextStates(IDirect3DDevice9* device)
{
    // The reset comes first, so that it cannot undo the states set after it.
    scene->ResetRenderStates();
    qk_ReportDXError(device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), "TextBlit", 440);
    qk_ReportDXError(device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE), "TextBlit", 441);
    qk_ReportDXError(device->SetRenderState(D3DRS_ALPHAREF, 8), "TextBlit", 442);
    qk_ReportDXError(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW), "TextBlit", 443);
    qk_ReportDXError(device->SetRenderState(D3DRS_FOGENABLE, FALSE), "TextBlit", 444);
    qk_ReportDXError(device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID), "TextBlit", 445);
    atlas->lastUse = int(qk_ScenePlayer().SceneClock());
    qk_ReportDXError(device->SetTexture(0, atlas->texture), "TextBlit", 450);
    qk_ReportDXError(device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE), "TextBlit", 451);
    qk_ReportDXError(device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE), "TextBlit", 452);
    qk_ReportDXError(device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE), "TextBlit", 453);
    qk_ReportDXError(device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE), "TextBlit", 454);
    qk_ReportDXError(device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE), "TextBlit", 455);
    qk_ReportDXError(device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE), "TextBlit", 456);
    qk_ReportDXError(device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE), "TextBlit", 457);
    qk_ReportDXError(device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE), "TextBlit", 457);
    qk_ReportDXError(device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR), "TextBlit", 460);
    qk_ReportDXError(device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), "TextBlit", 461);
    qk_ReportDXError(device->SetFVF(VN_TEXT_FVF), "TextBlit", 468);
    qk_ReportDXError(device->SetPixelShader(nullptr), "TextBlit", 469);
    qk_ReportDXError(device->SetStreamSource(0, vertexBuffer, 0, sizeof(vn_TextVertex)), "TextBlit", 470);
}

// With size given it only measures: no device, buffer or render state is used, though an atlas may
// be built. Both modes run the same glyph loop, so the measured quads are those a draw would
// place.
bool vn_TextBlit::DrawAt(vn_Object* object, float opacity, int view, SIZE* size, int* caretX)
{
    if (text.empty() || !scene) return false;
    IDirect3DDevice9* device = qk_SceneDevice();
    vn_ScenePlayer& player = qk_ScenePlayer();
    const bool measuring = size != nullptr;
    if (!measuring)
    {
        if (!device) return false;
        if (!vertexBuffer && player.DeviceCreateVertexBuffer(kVertexBufferBytes, D3DUSAGE_WRITEONLY,
                                                             VN_TEXT_FVF, &vertexBuffer) != D3D_OK)
            vertexBuffer = nullptr;
    }
    // Only face, style and height call for another atlas. Position, size, scale and colour are
    // applied to the quads.
    if (!atlas || !atlas->texture || !SameFace(builtFace, faceName) || builtStyle != style ||
        builtHeight != height)
        BuildAtlas();
    if (!atlas || !atlas->texture || (!measuring && !vertexBuffer)) return false;

    const vn_View& v = scene->View(view);
    const float X0 = float(v.viewport.X), Y0 = float(v.viewport.Y);
    const float VW = float(v.viewport.Width), VH = float(v.viewport.Height);
    const vn_GlyphRect& space = glyphs[0];
    // The cell height in texels, read from the space, which is glyph 0.
    const float cell = (space.bottom - space.top) * float(atlasHeight);
    // Without a cell height or a viewport nothing can be placed.
    if (!(cell > 0.0f) || !(VW > 0.0f) || !(VH > 0.0f)) return false;
    // Screen pixels per texel across. sizeX is a fraction of the viewport height, not its width:
    // height 600, sizeX 0.05 and a cell of 15 give k = 2.
    const float k = VH * sizeX / cell;
    const float aspect = VW / VH * scaleX;
    // Starts one scaled margin further left, so that the first character itself begins at x and
    // not its empty margin.
    const float xs = x * VW - aspect * float(glyphMargin) * k;
    const float ys = y * VH;
    D3DXMATRIX scale, toOrigin, back;
    // Scales about the text's start: move it to the origin, scale, move back. With the start at
    // 100 and an aspect of 2, a corner at 110 goes to 120 and the start stays put.
    D3DXMatrixTranslation(&toOrigin, -(X0 + xs), -(Y0 + ys), 0);
    D3DXMatrixScaling(&scale, aspect, 1, 1);
    D3DXMatrixTranslation(&back, X0 + xs, Y0 + ys, 0);
    D3DXMatrixMultiply(&scale, &toOrigin, &scale);
    D3DXMatrixMultiply(&scale, &scale, &back);
    const D3DXMATRIX* anim = object && object->animMatrix ? object->animMatrix.get() : nullptr;
    const bool matrixAffine = IsAffine(matrix), animAffine = anim && IsAffine(*anim);

    // Opacity is a percentage: 50 gives 127.5, cut to 127.
    DWORD alpha = DWORD(std::clamp(opacity * 0.01f * 255.0f, 0.0f, 255.0f));
    if (alpha == 0) alpha = 255;
    // The alpha byte of the text's own colour is dropped; the opacity takes its place.
    const D3DCOLOR vertexColour = (alpha << 24) | (colour & 0x00FFFFFF);
    if (!measuring) ApplyTextStates(device);
    TextQuadWriter writer(device, vertexBuffer);
    if (!measuring) writer.Lock();

    GlyphQuad quads[VN_GLYPH_COUNT];
    MeasureGlyphQuads(*this, k, VH * sizeY / cell, quads);
    // The aspect scale about (xs, ys) moves x only: x' = x * _11 + _41 (its y and z terms are 0).
    const float scale11 = scale._11, scale41 = scale._41;
    // Without a text matrix or an animation the scaled corners are the vertices.
    const bool placedOnly = !anim && std::memcmp(&matrix, &kIdentity, sizeof matrix) == 0;
    QuadBounds bounds;
    float penX = xs, penY = ys;
    for (unsigned char ch : text)
    {
        if (ch == '\n')
        {
            // A new line goes back to the unscaled start and down by sizeY of the viewport height,
            // the same as a quad's height.
            penX = xs;
            penY += VH * sizeY;
            continue;
        }
        // Other control characters, tabs among them, and bytes past 126 are skipped without moving
        // the pen.
        if (ch < VN_GLYPH_FIRST || ch > 126) continue;
        const GlyphQuad& g = quads[ch - VN_GLYPH_FIRST];
        if (ch != ' ')
        {
            const float penLeft = X0 + penX, penTop = Y0 + penY;
            // Direct3D 9 puts pixel centres on whole coordinates, so the half pixel off lines
            // texels up with pixels. Without it, text at its own size would be blurred by the
            // linear filter.
            const float left = (penLeft - 0.5f) * scale11 + scale41;
            const float right = (penLeft + g.w - 0.5f) * scale11 + scale41;
            const float top = penTop - 0.5f, bottom = penTop + g.h - 0.5f;
            // Taken before the text matrix and the animation, so a measured size leaves both out.
            bounds.Add(left, right, top, bottom);
            D3DXVECTOR3 corner[4] = {{left, bottom, 0}, {left, top, 0}, {right, bottom, 0}, {right, top, 0}};
            if (!placedOnly)
                for (D3DXVECTOR3& p : corner)
                {
                    TransformPoint(p, matrix, matrixAffine);
                    if (anim) TransformPoint(p, *anim, animAffine);
                }
            // Each visible glyph sets the caret anew from its transformed right edge, and spaces
            // add their advance to it. The caller has to give it a starting value, because text
            // that begins with a space adds to whatever is there.
            if (caretX) *caretX = int(corner[2].x - VW * sizeX / 3.0f);
            if (!measuring && writer.Locked()) writer.Write(corner, vertexColour, g.u0, g.v0, g.u1, g.v1);
        }
        else if (caretX)
            *caretX = qk_TruncToInt32(double(*caretX) + g.advance);
        penX += g.advance;
    }
    if (measuring)
    {
        size->cx = bounds.any ? LONG(qk_TruncToInt32(double(bounds.maxX) - bounds.minX)) : 0;
        size->cy = bounds.any ? LONG(qk_TruncToInt32(double(bounds.maxY) - bounds.minY)) : 0;
        return true;
    }
    writer.Finish();
    // Puts back the states the text changed, with fog and fill mode taken from the view that was
    // drawn.
    qk_ReportDXError(device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE), "TextBlit", 645);
    qk_ReportDXError(device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE), "TextBlit", 646);
    qk_ReportDXError(device->SetRenderState(D3DRS_ALPHAREF, 1), "TextBlit", 647);
    qk_ReportDXError(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW), "TextBlit", 648);
    qk_ReportDXError(device->SetRenderState(D3DRS_FOGENABLE, v.FogEnabled), "TextBlit", 649);
    qk_ReportDXError(device->SetRenderState(D3DRS_FILLMODE, DWORD(v.FillMode)), "TextBlit", 650);
    scene->stagesInUse = 1;
    scene->ResetRenderStates();
    return true;
}

// All screen texts of a scene go through one text object, made on first use. Its face, height and
// style are the same on each call, so its atlas is kept from one call to the next.
bool vn_TextBlit::DrawScreenText(CSceneMgr* scene, const char* text, int px, int py, D3DCOLOR colour,
                                 int align)
{
    if (!scene || !text || !*text) return false;
    if (!scene->screenText) scene->screenText = std::make_unique<vn_TextBlit>(scene);
    vn_TextBlit& t = *scene->screenText;
    t.faceName = kDefaultFace;
    t.height = kScreenTextPoints;
    t.style = 0;
    CopyBounded(t.text, text, 4096);
    t.colour = colour;
    const vn_View& v = scene->View(-1);
    const float VW = float(v.viewport.Width), VH = float(v.viewport.Height);
    if (!(VW > 0.0f) || !(VH > 0.0f)) return false;
    // Built here and not left to DrawAt, because the sizes below need the glyph rectangles.
    if (!t.atlas && !t.BuildAtlas()) return false;
    // Glyphs at their own pixel size: one texel to one pixel in both directions.
    const float cell = (t.glyphs[0].bottom - t.glyphs[0].top) * float(t.atlasHeight);
    // With this size DrawAt's k becomes VH x (cell / VH) / cell = 1, and with the scaleX below its
    // aspect becomes 1 as well.
    t.sizeX = t.sizeY = cell / VH;
    t.scaleX = VH / VW;
    t.x = float(px) / VW;
    t.y = float(py) / VH;
    SIZE size{};
    // Left-aligned text needs no measuring. For the others the width does not depend on where the
    // text starts, so it is measured at the unshifted position first.
    if (align != VN_TEXT_LEFT && t.DrawAt(nullptr, 100.0f, -1, &size, nullptr))
    {
        const float width = float(size.cx), height = float(size.cy);
        // With px = 400 and a width of 100, right-aligned text starts at 300 and centred text at
        // 350. Only centred text is also moved up by half its height.
        t.x = (align == VN_TEXT_RIGHT ? float(px) - width : float(px) - width * 0.5f) / VW;
        if (align == VN_TEXT_CENTRED) t.y = (float(py) - height * 0.5f) / VH;
    }
    t.pixelX = t.x * VW;
    t.pixelY = t.y * VH;
    return t.DrawAt(nullptr, 100.0f, -1, nullptr, nullptr);
}
