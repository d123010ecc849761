// Text.cpp - fonts as FreeType faces matched by fontconfig, their GDI metrics, text extents and
// TextOut into a context's DIB (1-bit glyphs, so what is drawn has no grey edge).
#include "gdi/Text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <unistd.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include "gdi/GdiObject.h"
#include "win32/Cp1252.h"
#include "win32/Debug.h"

// CreateFont works out every field once; measuring and drawing only read them. Deleting a font
// leaves its face alone, since other fonts may point to the same one.
struct HFONT__
{
    int tag = kFontTag;
    LOGFONTA logFont{};
    FT_Face face = nullptr; // shared, owned by the face cache
    std::string file;
    int index = 0;
    // 64 stands for one pixel; CreateFont keeps this at 64 or more.
    FT_F26Dot6 em64 = 0; // the em size in 1/64 pixels
    int ascent = 0, descent = 0;
    // Whole pixels from the baseline: underlinePos counts downwards, strikePos upwards.
    int underlinePos = 0, underlineThickness = 1, strikePos = 0, strikeThickness = 1;
    bool emboldened = false, slanted = false;
    bool stock = false;
};

namespace
{
// The helpers in the unnamed namespaces expect the caller to hold this lock; the exported
// functions that reach FreeType or fontconfig take it. It is not recursive, so code that already
// holds it must call CreateFont and SystemFont, not CreateFontIndirectA or pl_SystemFont.
std::mutex g_textLock; // FreeType faces and fontconfig are used by one thread at a time
FT_Library g_ft = nullptr;
FcConfig* g_fc = nullptr;
// Keyed by file and face index, because one font file can hold several faces. Entries stay for the
// life of the program, which keeps the raw pointers in fonts and in the maps keyed by face valid.
std::map<std::pair<std::string, int>, FT_Face> g_faces;

std::string ProgramFolder()
{
    char buf[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string p(buf, size_t(n));
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

// Starts both libraries on first use. A half that failed is tried again on the next call, while a
// half that started is kept.
bool Ready()
{
    if (g_ft && g_fc) return true;
    if (!g_ft && FT_Init_FreeType(&g_ft) != 0)
    {
        g_ft = nullptr;
        pl_LogOnce("FreeType", "GDI: FreeType could not be started");
        return false;
    }
    if (!g_fc)
    {
        g_fc = FcInitLoadConfigAndFonts();
        if (!g_fc)
        {
            pl_LogOnce("fontconfig", "GDI: fontconfig could not be started");
            return false;
        }
        // Our aliases for the classic font names: next to the program first, else the source tree's.
        bool loaded = false;
        // The first file that can be read and also parses wins, so a broken one next to the
        // program still lets the second folder be tried. Having neither is only logged: fonts can
        // be matched without the aliases.
        for (const std::string& dir : {ProgramFolder() + "/res", std::string(VN_RES_DIR)})
        {
            const std::string f = dir + "/fonts.conf";
            if (access(f.c_str(), R_OK) == 0 &&
                FcConfigParseAndLoad(g_fc, reinterpret_cast<const FcChar8*>(f.c_str()), FcFalse))
            {
                loaded = true;
                break;
            }
        }
        if (!loaded)
            pl_LogOnce("fonts.conf", "GDI: res/fonts.conf was not found; the classic font names fall back to "
                                     "fontconfig's defaults");
    }
    return true;
}

// Needs Ready() to have succeeded. A file that fails to open is not remembered, so the next
// request tries it again.
FT_Face FaceFor(const std::string& file, int index)
{
    auto it = g_faces.find({file, index});
    if (it != g_faces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(g_ft, file.c_str(), index, &face) != 0) return nullptr;
    g_faces[{file, index}] = face;
    return face;
}

// Loads one glyph at the font's size; rendered when asked: 1-bit, or grey coverage for an
// antialiased font (measures use the same hinting as the drawing).
std::map<FT_Face, FT_F26Dot6> g_faceSize; // the size each shared face is set to now

// The result lies in the face's single glyph slot, so the caller must read it before the next load
// on that face, even one made for another font.
bool LoadGlyph(HFONT f, unsigned char c, bool render)
{
    FT_F26Dot6& size = g_faceSize[f->face];
    // Fonts of different heights share one face, so the size is set again whenever the face last
    // served another size. A new map entry starts at 0, which no em64 equals, so the first use
    // sets it too.
    if (size != f->em64)
    {
        FT_Set_Char_Size(f->face, 0, f->em64, 72, 72);
        size = f->em64;
    }
    // A character the face does not map gives index 0, the face's missing-glyph shape, and is
    // still loaded and advanced over.
    const FT_UInt gi = FT_Get_Char_Index(f->face, pl_Cp1252CodePoint(c));
    const bool smooth = f->logFont.lfQuality == ANTIALIASED_QUALITY;
    if (FT_Load_Glyph(f->face, gi, smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO) != 0) return false;
    FT_GlyphSlot s = f->face->glyph;
    // Both changes work on the outline, so they come before rendering. Emboldening also widens the
    // advance, which is why it is applied when only measuring.
    if (f->slanted) FT_GlyphSlot_Oblique(s);
    if (f->emboldened) FT_GlyphSlot_Embolden(s);
    if (render && FT_Render_Glyph(s, smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return false;
    return true;
}

// The advance of each byte once measured, per face, size, hinting and synthesis: measuring a text
// loads no glyph twice (a glyph that cannot be loaded adds nothing, as when it was measured).
struct AdvanceKey
{
    FT_Face face;
    FT_F26Dot6 em64;
    bool smooth, slanted, emboldened;
    auto operator<=>(const AdvanceKey&) const = default;
};
struct AdvanceTable
{
    // Left unset until the matching known flag is true; Advance checks the flag before reading.
    int advance[256];
    bool known[256] = {};
};
std::map<AdvanceKey, AdvanceTable> g_advances;

int Advance(HFONT f, const char* text, int count)
{
    AdvanceTable& table = g_advances[{f->face, f->em64, f->logFont.lfQuality == ANTIALIASED_QUALITY,
                                      f->slanted, f->emboldened}];
    // Summed in 64 bits and capped at INT_MAX on return, so a very long text cannot wrap to a
    // negative width.
    int64_t w = 0;
    for (int i = 0; i < count; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!table.known[c])
        {
            // The advance is in 1/64 pixels and the shift drops the fraction: 480 (7.5 pixels)
            // counts as 7. TextOutA moves its pen by the same shift, so measured and drawn widths
            // agree.
            table.advance[c] = LoadGlyph(f, c, false) ? int(f->face->glyph->advance.x >> 6) : 0;
            table.known[c] = true;
        }
        w += table.advance[c];
    }
    return int(std::min<int64_t>(w, INT_MAX));
}

HFONT g_systemFont = nullptr;
HFONT CreateFont(const LOGFONTA* lf);

// Built on first use and then kept. If it cannot be created the pointer stays null, and the next
// call tries again.
HFONT SystemFont()
{
    if (!g_systemFont)
    {
        LOGFONTA lf{};
        lf.lfHeight = 16;
        lf.lfWeight = FW_BOLD;
        strcpy(lf.lfFaceName, "System");
        g_systemFont = CreateFont(&lf);
        if (g_systemFont) g_systemFont->stock = true;
    }
    return g_systemFont;
}

// Can still return null when no system font could be made, so callers check.
HFONT FontOf(HDC dc)
{
    return dc && dc->font ? static_cast<HFONT>(dc->font) : SystemFont();
}

} // namespace

HGDIOBJ pl_SystemFont()
{
    std::lock_guard<std::mutex> lock(g_textLock);
    return SystemFont();
}

HFONT CreateFontIndirectA(const LOGFONTA* lf)
{
    std::lock_guard<std::mutex> lock(g_textLock);
    return CreateFont(lf);
}

namespace
{
// What fontconfig chose for a family, weight and slant; the configuration is loaded once, so a
// request made again gets the same face without a second match.
struct FontChoice
{
    std::string path;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
};
// Keyed by the adjusted weight, so requests for weight 0 and 400 share an entry. Failed matches
// are not stored.
std::map<std::tuple<std::string, int, bool>, FontChoice> g_fontChoices;

// fontconfig returns the nearest face it has, not necessarily the style asked for. The weight and
// slant it really found are passed back so that CreateFont can tell what must be synthesised.
bool MatchFont(const char* family, int weight, bool italic, FontChoice* choice)
{
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family[0] ? family : "MS Sans Serif"));
    FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // The configuration's rules, our aliases among them, and then the defaults must be applied to
    // the pattern before FcFontMatch compares it with the fonts.
    FcConfigSubstitute(g_fc, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(g_fc, pat, &res);
    FcPatternDestroy(pat);
    if (!match)
    {
        pl_Log("GDI: no font face for \"%s\"", family);
        return false;
    }
    FcChar8* file = nullptr;
    FcPatternGetString(match, FC_FILE, 0, &file);
    FcPatternGetInteger(match, FC_INDEX, 0, &choice->index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &choice->weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &choice->slant);
    // The string belongs to the match, so it is copied before the match is destroyed. An empty
    // path makes CreateFont fail.
    choice->path = file ? reinterpret_cast<const char*>(file) : "";
    FcPatternDestroy(match);
    return true;
}

HFONT CreateFont(const LOGFONTA* lf)
{
    if (!lf || !Ready()) return nullptr;
    // The extra byte keeps the name terminated even when lfFaceName fills all 32 characters.
    char family[LF_FACESIZE + 1] = {};
    memcpy(family, lf->lfFaceName, LF_FACESIZE);
    const int weight = lf->lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(lf->lfWeight, 1000);
    const auto choiceKey = std::make_tuple(std::string(family), weight, lf->lfItalic != 0);
    auto chosen = g_fontChoices.find(choiceKey);
    if (chosen == g_fontChoices.end())
    {
        FontChoice choice;
        if (!MatchFont(family, weight, lf->lfItalic != 0, &choice)) return nullptr;
        chosen = g_fontChoices.emplace(choiceKey, std::move(choice)).first;
    }
    const std::string& path = chosen->second.path;
    const int index = chosen->second.index, gotWeight = chosen->second.weight,
              gotSlant = chosen->second.slant;
    FT_Face face = path.empty() ? nullptr : FaceFor(path, index);
    if (!face || !FT_IS_SCALABLE(face))
    {
        pl_Log("GDI: the font file %s cannot be read", path.c_str());
        return nullptr;
    }
    auto* f = new HFONT__;
    f->logFont = *lf;
    f->face = face;
    f->file = path;
    f->index = index;
    // The two weights are on different scales: weight is GDI's 1 to 1000, gotWeight is
    // fontconfig's own. Bold is synthesised only when it was asked for and the matched face is
    // lighter than demibold.
    f->emboldened = weight >= 600 && gotWeight < FC_WEIGHT_DEMIBOLD;
    f->slanted = lf->lfItalic && gotSlant == FC_SLANT_ROMAN;
    // The cell: GDI's ascent and descent are the OS/2 Windows metrics when the face has them.
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double upem = face->units_per_EM ? face->units_per_EM : 2048;
    const double asc = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
    // Tests usWinAscent, as the line above does, so that both values come from the same table.
    // FreeType's descender is negative below the baseline, hence the sign change.
    const double desc = os2 && os2->usWinAscent ? os2->usWinDescent : -face->descender;
    const LONG h = std::clamp<LONG>(lf->lfHeight, -4096, 4096);
    // With 2048 units per em, ascent 1854 and descent 434, height 16 gives an em of 16 * 2048 /
    // 2288 = 14.32 pixels, stored as 917. Height -16 gives an em of exactly 16 and a cell of 14 +
    // 3 = 17 pixels.
    double em = 0;
    if (h < 0)
        em = -h;
    else
        em = (h == 0 ? 16 : h) * upem / std::max(1.0, asc + desc);
    f->em64 = std::max<FT_F26Dot6>(64, FT_F26Dot6(std::lround(em * 64)));
    const double scale = (f->em64 / 64.0) / upem;
    f->ascent = int(std::lround(asc * scale));
    // For a positive height the descent is what the rounded ascent leaves over, so the cell is
    // exactly as high as asked: 16 - 13 = 3 in the example above.
    f->descent = h > 0 ? std::max(0, int(h) - f->ascent) : int(std::lround(desc * scale));
    // FreeType gives the underline position as negative below the baseline; a face that states
    // none gets a tenth of the em.
    const double uPos = face->underline_position ? -face->underline_position : upem / 10;
    f->underlinePos = std::max(1, int(std::lround(uPos * scale)));
    f->underlineThickness = std::max(1, int(std::lround(face->underline_thickness * scale)));
    const double sPos = os2 && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : upem * 0.26;
    f->strikePos = int(std::lround(sPos * scale));
    f->strikeThickness = std::max(
        1, int(std::lround(
               (os2 && os2->yStrikeoutSize > 0 ? os2->yStrikeoutSize : face->underline_thickness) * scale)));
    return f;
}
} // namespace

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const char* faceName)
{
    LOGFONTA lf{};
    lf.lfHeight = height, lf.lfWidth = width, lf.lfEscapement = escapement, lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = BYTE(italic), lf.lfUnderline = BYTE(underline), lf.lfStrikeOut = BYTE(strikeOut);
    lf.lfCharSet = BYTE(charSet), lf.lfOutPrecision = BYTE(outPrecision),
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality), lf.lfPitchAndFamily = BYTE(pitchAndFamily);
    // lf starts zeroed and at most 31 characters are copied, so the name stays terminated; a null
    // name leaves it empty.
    if (faceName) strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

BOOL pl_DeleteFont(HGDIOBJ object)
{
    auto* f = static_cast<HFONT>(object);
    // g_systemFont keeps pointing to the stock font, so deleting it reports success and does
    // nothing.
    if (f->stock) return TRUE;
    delete f;
    return TRUE;
}

int GetDeviceCaps(HDC, int index)
{
    switch (index)
    {
    // Sizes in millimetres and pixels must change together with the dpi: 1920 / 508 * 25.4 = 96,
    // and 1440 / 381 * 25.4 = 96.
    case HORZSIZE: return 508;
    case VERTSIZE: return 381;
    case HORZRES: return 1920;
    case VERTRES: return 1440;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
    }
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size)
{
    // An empty text may come with a null pointer; it measures 0 wide and one cell high.
    if (!dc || !size || (count > 0 && !text) || count < 0) return FALSE;
    std::lock_guard<std::mutex> lock(g_textLock);
    HFONT f = FontOf(dc);
    if (!f) return FALSE;
    size->cx = Advance(f, text, count);
    size->cy = f->ascent + f->descent;
    return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm)
{
    if (!dc || !tm) return FALSE;
    std::lock_guard<std::mutex> lock(g_textLock);
    HFONT f = FontOf(dc);
    if (!f) return FALSE;
    *tm = TEXTMETRICA{};
    tm->tmAscent = f->ascent;
    tm->tmDescent = f->descent;
    tm->tmHeight = f->ascent + f->descent;
    // What the cell has beyond the whole-pixel em: a 16-pixel cell with an em of 917/64 gives 16 -
    // 14 = 2.
    tm->tmInternalLeading = std::max<LONG>(0, tm->tmHeight - LONG(f->em64 / 64));
    tm->tmAveCharWidth = Advance(f, "x", 1);
    tm->tmMaxCharWidth = Advance(f, "W", 1);
    tm->tmWeight = f->logFont.lfWeight <= 0 ? FW_NORMAL : f->logFont.lfWeight;
    tm->tmItalic = f->logFont.lfItalic;
    tm->tmUnderlined = f->logFont.lfUnderline;
    tm->tmStruckOut = f->logFont.lfStrikeOut;
    tm->tmFirstChar = 32, tm->tmLastChar = 255, tm->tmDefaultChar = '?', tm->tmBreakChar = ' ';
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
    return TRUE;
}

UINT SetTextAlign(HDC dc, UINT align)
{
    if (!dc) return UINT(-1);
    const UINT old = dc->textAlign;
    dc->textAlign = align;
    return old;
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int count)
{
    if (!dc || !dc->selected || count < 0 || (count > 0 && !text)) return FALSE;
    std::lock_guard<std::mutex> lock(g_textLock);
    HFONT f = FontOf(dc);
    if (!f) return FALSE;
    HBITMAP b = dc->selected;
    auto put = [&](int64_t px, int64_t py, uint32_t v)
    {
        // Clips each pixel, so glyphs may hang over any edge of the bitmap.
        if (px < 0 || py < 0 || px >= b->width || py >= b->height) return;
        // Rows of a bottom-up bitmap are stored last first: in one 100 pixels high, y = 0 is row
        // 99.
        const int64_t row = b->bottomUp ? b->height - 1 - py : py;
        b->pixels[size_t(row) * b->width + size_t(px)] = v;
    };
    // Grey coverage mixes the ink into what is there, channel by channel (the alpha byte stays 0).
    auto blend = [&](int64_t px, int64_t py, uint32_t v, unsigned coverage)
    {
        if (px < 0 || py < 0 || px >= b->width || py >= b->height || coverage == 0) return;
        const int64_t row = b->bottomUp ? b->height - 1 - py : py;
        uint32_t& out = b->pixels[size_t(row) * b->width + size_t(px)];
        uint32_t mixed = 0;
        for (int shift = 0; shift < 24; shift += 8)
        {
            const unsigned under = (out >> shift) & 0xFF, ink = (v >> shift) & 0xFF;
            // Adding 127 rounds to nearest. Ink 255 over 0 at coverage 128 gives 128, and coverage
            // 255 gives exactly the ink.
            mixed |= ((under * (255 - coverage) + ink * coverage + 127) / 255) << shift;
        }
        out = mixed;
    };
    // COLORREF keeps red in the lowest byte and the DIB keeps blue there, so the two swap:
    // 0x0000FF becomes 0xFF0000.
    auto pixelOf = [](COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); };
    const int64_t top = (dc->textAlign & TA_BASELINE) == TA_BASELINE ? int64_t(y) - f->ascent : y;
    const int64_t baseline = top + f->ascent;
    // The width is needed only for the opaque box and the lines.
    const bool needWidth = dc->bkMode == OPAQUE || f->logFont.lfUnderline || f->logFont.lfStrikeOut;
    const int width = needWidth ? Advance(f, text, count) : 0;
    if (dc->bkMode == OPAQUE)
    {
        const uint32_t v = pixelOf(dc->bkColor);
        // Both loops are cut to the bitmap beforehand, so a box reaching far outside costs no
        // time.
        for (int64_t j = std::max<int64_t>(top, 0);
             j < std::min<int64_t>(top + f->ascent + f->descent, b->height); ++j)
            for (int64_t i = std::max<int64_t>(x, 0); i < std::min<int64_t>(int64_t(x) + width, b->width);
                 ++i)
                put(i, j, v);
    }
    const uint32_t ink = pixelOf(dc->textColor);
    int64_t pen = x;
    // Stops once the pen passes the right edge. Glyphs left of the bitmap are still loaded,
    // because their advances move the pen.
    for (int k = 0; k < count && pen < b->width; ++k)
    {
        // A glyph that fails moves the pen by nothing, matching the 0 that Advance records for it.
        if (!LoadGlyph(f, static_cast<unsigned char>(text[k]), true)) continue;
        const FT_GlyphSlot s = f->face->glyph;
        const FT_Bitmap& bm = s->bitmap;
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
            for (unsigned r = 0; r < bm.rows; ++r)
            {
                // Rows are pitch bytes apart, which may be more than the width needs. In 1-bit
                // rows the leftmost pixel is the highest bit: column 10 is byte 1, mask 0x20.
                const unsigned char* src = bm.buffer + int64_t(r) * bm.pitch;
                for (unsigned c = 0; c < bm.width; ++c)
                    if (src[c >> 3] & (0x80 >> (c & 7)))
                        put(pen + s->bitmap_left + c, baseline - s->bitmap_top + r, ink);
            }
        else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
            for (unsigned r = 0; r < bm.rows; ++r)
            {
                const unsigned char* src = bm.buffer + int64_t(r) * bm.pitch;
                for (unsigned c = 0; c < bm.width; ++c)
                    blend(pen + s->bitmap_left + c, baseline - s->bitmap_top + r, ink, src[c]);
            }
        pen += s->advance.x >> 6;
    }
    auto bar = [&](int64_t y0, int thickness)
    {
        for (int t = 0; t < thickness; ++t)
            for (int64_t i = std::max<int64_t>(x, 0); i < std::min<int64_t>(int64_t(x) + width, b->width);
                 ++i)
                put(i, y0 + t, ink);
    };
    // The underline is pulled up when it would leave the cell: with descent 3, position 2 and
    // thickness 2 it starts 1 pixel below the baseline, not 2.
    if (f->logFont.lfUnderline)
        bar(std::min<int64_t>(baseline + f->underlinePos,
                              top + f->ascent + f->descent - f->underlineThickness),
            f->underlineThickness);
    if (f->logFont.lfStrikeOut) bar(baseline - f->strikePos, f->strikeThickness);
    return TRUE;
}

// The returned text belongs to the font and is valid only until the font is deleted.
const char* pl_FontFile(HFONT font, int* faceIndex)
{
    if (!font) return nullptr;
    if (faceIndex) *faceIndex = font->index;
    return font->file.c_str();
}

bool pl_FontSynthesis(HFONT font, bool* bold, bool* oblique)
{
    if (bold) *bold = font && font->emboldened;
    if (oblique) *oblique = font && font->slanted;
    return font != nullptr;
}
