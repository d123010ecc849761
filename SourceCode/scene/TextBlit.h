// TextBlit.h - screen text: a string drawn as textured screen quads from a glyph atlas that the
// scene shares between texts of one face, height and style, and the font description texts
// ("face|height|weight|italic|...") of parameters and settings.
#pragma once

#include <cstdint>
#include <string>

#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Math.h"
#include "gdi/Text.h"
#include "scene/Objects.h"

class CSceneMgr;
struct vn_Image;
struct vn_AtlasGdi;

// Longest face name kept (the font description's face field is cut to it).
constexpr size_t VN_FACE_CHARS = 79;
constexpr int VN_GLYPH_FIRST = 32, VN_GLYPH_COUNT = 96; // characters 32..127 (127 stays empty)
// Glyphs in the vertex buffer before it is drawn and refilled.
constexpr int VN_TEXT_BATCH_GLYPHS = 500;

// Alignment of vn_TextBlit::DrawScreenText's anchor.
enum vn_TextAlign : int
{
    VN_TEXT_LEFT = 0,
    VN_TEXT_RIGHT = 1,
    VN_TEXT_CENTRED = 2,
};

struct vn_GlyphRect
{
    float left = 0, top = 0, right = 0, bottom = 0;
};

// One shared atlas of a scene (CSceneMgr::glyphAtlases), alive while its use count is above 0.
struct vn_GlyphAtlas
{
    vn_Image* image = nullptr; // owned
    int useCount = 0;
    int height = 0;
    std::string face;
    unsigned style = 0;
    unsigned width = 0, texelsHigh = 0;
    float fontScale = 1.0f;
    vn_GlyphRect glyphs[VN_GLYPH_COUNT];
    unsigned glyphMargin = 0;
};

// The quad vertex: XYZRHW, DIFFUSE, TEX1.
struct vn_TextVertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD VN_TEXT_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct vn_TextBlit : vn_KindData
{
    explicit vn_TextBlit(CSceneMgr* owner);
    ~vn_TextBlit() override;
    vn_TextBlit(const vn_TextBlit&) = delete;
    vn_TextBlit& operator=(const vn_TextBlit&) = delete;

    CSceneMgr* scene = nullptr;
    std::string faceName;
    int height = 0;     // points
    unsigned style = 0; // bit 0 bold, bit 1 italic, bit 2 soft
    float x = 0, y = 0; // anchor as fractions of the viewport
    float pixelX = 0, pixelY = 0;
    float scaleX = 1.0f;
    float sizeX = 0, sizeY = 0; // fractions of the viewport height
    float alignX = 0, alignY = 0;
    D3DCOLOR colour = 0;
    std::string text;
    vn_Image* atlas = nullptr; // the shared atlas's image (not owned)
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    unsigned atlasWidth = 0, atlasHeight = 0;
    float fontScale = 1.0f;
    vn_GlyphRect glyphs[VN_GLYPH_COUNT];
    unsigned glyphMargin = 0;
    int builtHeight = 0;
    std::string builtFace;
    unsigned builtStyle = 0;
    D3DXMATRIX matrix;

    // The LOGFONT of a font description (fields missing leave 0).
    static void ParseFontDescription(LOGFONTA* out, const char* text);
    // The GDI font of a description; null for no context or an empty text. The caller deletes it.
    static HFONT CreateFontFromDescription(HDC dc, const char* text);
    // Draws the text into a view of the scene (object: its opacity and animation matrix), or
    // with size only measures it (the pixel size of the glyph quads). caretX follows the glyphs.
    bool Draw(vn_Object* object, int view, SIZE* size, int* caretX);
    bool BuildAtlas();
    void ReleaseAtlas();
    // Releases the vertex buffer and the atlas use; the text stays (drawn again after a build).
    void ReleaseVerticesAndAtlas();
    // Releases the vertex buffer and the atlas use; the text is freed.
    void Release();
    // The loading-progress and label texts of the scene: text in the default font at a pixel
    // anchor of the current view, drawn through the scene's own record.
    static bool DrawScreenText(CSceneMgr* scene, const char* text, int x, int y, D3DCOLOR colour, int align);

private:
    bool DrawAt(vn_Object* object, float opacity, int view, SIZE* size, int* caretX);
    void ApplyTextStates(IDirect3DDevice9* device);
    HRESULT CreateAtlasFont(HDC dc, HFONT* font);
    HRESULT LayoutGlyphs(HDC dc, bool measureOnly);
    void TakeAtlas(const vn_GlyphAtlas& entry);
    // The steps of BuildAtlas.
    bool SelectAtlasFont(vn_AtlasGdi& gdi);
    bool FitAtlas(vn_AtlasGdi& gdi);
    bool ReadCachedAtlas(const char* key, void* bits, size_t bytes);
    bool DrawAtlasPixels(vn_AtlasGdi& gdi, void* bits, int pitch);
    void StoreAtlas(vn_Image* image, const char* key, size_t bytes);
    void ShareAtlas(vn_Image* image);
};
