// EffectStates.cpp - the tables of effect state names (see EffectStates.h), with the numbers
// and value keywords of Direct3D 9.
#include "d3dx9/EffectStates.h"
#include "win32/Bytes.h"

#include <cstring>
#include <vector>

#include "win32/Names.h"

namespace vn_d3dx9
{
namespace
{
using K = FxValueKind;
using G = FxStateGroup;

// Turns the text of an effect's state assignments into the numbers a Direct3D 9 device takes.
// FindPassState and FindSamplerState scan this one table by name and hand back a row. StateValue
// then takes that row, splits the text at '|' and has OneValue read the parts, with Keyword
// covering the words of the row's kind. An id means nothing without its group: 7 is the depth test
// under Render but D3DTSS_BUMPENVMAT00 under Stage. Row order has no meaning as long as names stay
// unique.
const FxStateInfo kPassStates[] = {
    {"ZENABLE", G::Render, 7, K::Number},
    {"FILLMODE", G::Render, 8, K::Fill},
    {"SHADEMODE", G::Render, 9, K::Shade},
    {"ZWRITEENABLE", G::Render, 14, K::Number},
    {"ALPHATESTENABLE", G::Render, 15, K::Number},
    {"LASTPIXEL", G::Render, 16, K::Number},
    {"SRCBLEND", G::Render, 19, K::Blend},
    {"DESTBLEND", G::Render, 20, K::Blend},
    {"CULLMODE", G::Render, 22, K::Cull},
    {"ZFUNC", G::Render, 23, K::Compare},
    {"ALPHAREF", G::Render, 24, K::Number},
    {"ALPHAFUNC", G::Render, 25, K::Compare},
    {"DITHERENABLE", G::Render, 26, K::Number},
    {"ALPHABLENDENABLE", G::Render, 27, K::Number},
    {"FOGENABLE", G::Render, 28, K::Number},
    {"SPECULARENABLE", G::Render, 29, K::Number},
    {"FOGCOLOR", G::Render, 34, K::Number},
    {"FOGTABLEMODE", G::Render, 35, K::Fog},
    {"FOGSTART", G::Render, 36, K::Float},
    {"FOGEND", G::Render, 37, K::Float},
    {"FOGDENSITY", G::Render, 38, K::Float},
    {"RANGEFOGENABLE", G::Render, 48, K::Number},
    {"STENCILENABLE", G::Render, 52, K::Number},
    {"STENCILFAIL", G::Render, 53, K::StencilOp},
    {"STENCILZFAIL", G::Render, 54, K::StencilOp},
    {"STENCILPASS", G::Render, 55, K::StencilOp},
    {"STENCILFUNC", G::Render, 56, K::Compare},
    {"STENCILREF", G::Render, 57, K::Number},
    {"STENCILMASK", G::Render, 58, K::Number},
    {"STENCILWRITEMASK", G::Render, 59, K::Number},
    {"TEXTUREFACTOR", G::Render, 60, K::Number},
    {"CLIPPING", G::Render, 136, K::Number},
    {"LIGHTING", G::Render, 137, K::Number},
    {"AMBIENT", G::Render, 139, K::Number},
    {"FOGVERTEXMODE", G::Render, 140, K::Fog},
    {"COLORVERTEX", G::Render, 141, K::Number},
    {"LOCALVIEWER", G::Render, 142, K::Number},
    {"NORMALIZENORMALS", G::Render, 143, K::Number},
    {"DIFFUSEMATERIALSOURCE", G::Render, 145, K::Number},
    {"SPECULARMATERIALSOURCE", G::Render, 146, K::Number},
    {"AMBIENTMATERIALSOURCE", G::Render, 147, K::Number},
    {"EMISSIVEMATERIALSOURCE", G::Render, 148, K::Number},
    {"VERTEXBLEND", G::Render, 151, K::Number},
    {"CLIPPLANEENABLE", G::Render, 152, K::Number},
    {"POINTSIZE", G::Render, 154, K::Float},
    {"POINTSIZE_MIN", G::Render, 155, K::Float},
    {"POINTSPRITEENABLE", G::Render, 156, K::Number},
    {"POINTSCALEENABLE", G::Render, 157, K::Number},
    {"POINTSCALE_A", G::Render, 158, K::Float},
    {"POINTSCALE_B", G::Render, 159, K::Float},
    {"POINTSCALE_C", G::Render, 160, K::Float},
    {"MULTISAMPLEANTIALIAS", G::Render, 161, K::Number},
    {"MULTISAMPLEMASK", G::Render, 162, K::Number},
    {"POINTSIZE_MAX", G::Render, 166, K::Float},
    {"INDEXEDVERTEXBLENDENABLE", G::Render, 167, K::Number},
    {"COLORWRITEENABLE", G::Render, 168, K::Number},
    {"TWEENFACTOR", G::Render, 170, K::Float},
    {"BLENDOP", G::Render, 171, K::BlendOp},
    {"SCISSORTESTENABLE", G::Render, 174, K::Number},
    {"SLOPESCALEDEPTHBIAS", G::Render, 175, K::Float},
    {"ANTIALIASEDLINEENABLE", G::Render, 176, K::Number},
    {"TWOSIDEDSTENCILMODE", G::Render, 185, K::Number},
    {"CCW_STENCILFAIL", G::Render, 186, K::StencilOp},
    {"CCW_STENCILZFAIL", G::Render, 187, K::StencilOp},
    {"CCW_STENCILPASS", G::Render, 188, K::StencilOp},
    {"CCW_STENCILFUNC", G::Render, 189, K::Compare},
    {"COLORWRITEENABLE1", G::Render, 190, K::Number},
    {"COLORWRITEENABLE2", G::Render, 191, K::Number},
    {"COLORWRITEENABLE3", G::Render, 192, K::Number},
    {"BLENDFACTOR", G::Render, 193, K::Number},
    {"SRGBWRITEENABLE", G::Render, 194, K::Number},
    {"DEPTHBIAS", G::Render, 195, K::Float},
    {"SEPARATEALPHABLENDENABLE", G::Render, 206, K::Number},
    {"SRCBLENDALPHA", G::Render, 207, K::Blend},
    {"DESTBLENDALPHA", G::Render, 208, K::Blend},
    {"BLENDOPALPHA", G::Render, 209, K::BlendOp},
    {"WRAP0", G::Render, 128, K::Number},
    {"WRAP1", G::Render, 129, K::Number},
    {"WRAP2", G::Render, 130, K::Number},
    {"WRAP3", G::Render, 131, K::Number},
    {"WRAP4", G::Render, 132, K::Number},
    {"WRAP5", G::Render, 133, K::Number},
    {"WRAP6", G::Render, 134, K::Number},
    {"WRAP7", G::Render, 135, K::Number},
    // Texture stage states: Name[stage].
    {"COLOROP", G::Stage, D3DTSS_COLOROP, K::TextureOp},
    {"COLORARG0", G::Stage, D3DTSS_COLORARG0, K::TextureArg},
    {"COLORARG1", G::Stage, D3DTSS_COLORARG1, K::TextureArg},
    {"COLORARG2", G::Stage, D3DTSS_COLORARG2, K::TextureArg},
    {"ALPHAOP", G::Stage, D3DTSS_ALPHAOP, K::TextureOp},
    {"ALPHAARG0", G::Stage, D3DTSS_ALPHAARG0, K::TextureArg},
    {"ALPHAARG1", G::Stage, D3DTSS_ALPHAARG1, K::TextureArg},
    {"ALPHAARG2", G::Stage, D3DTSS_ALPHAARG2, K::TextureArg},
    {"RESULTARG", G::Stage, D3DTSS_RESULTARG, K::TextureArg},
    {"BUMPENVMAT00", G::Stage, D3DTSS_BUMPENVMAT00, K::Float},
    {"BUMPENVMAT01", G::Stage, D3DTSS_BUMPENVMAT01, K::Float},
    {"BUMPENVMAT10", G::Stage, D3DTSS_BUMPENVMAT10, K::Float},
    {"BUMPENVMAT11", G::Stage, D3DTSS_BUMPENVMAT11, K::Float},
    {"BUMPENVLSCALE", G::Stage, D3DTSS_BUMPENVLSCALE, K::Float},
    {"BUMPENVLOFFSET", G::Stage, D3DTSS_BUMPENVLOFFSET, K::Float},
    {"TEXCOORDINDEX", G::Stage, D3DTSS_TEXCOORDINDEX, K::TexCoordIndex},
    {"TEXTURETRANSFORMFLAGS", G::Stage, D3DTSS_TEXTURETRANSFORMFLAGS, K::TransformFlags},
    {"CONSTANT", G::Stage, D3DTSS_CONSTANT, K::Number},
    // Sampler states indexed by the sampler: Name[sampler].
    {"ADDRESSU", G::Sampler, D3DSAMP_ADDRESSU, K::Address},
    {"ADDRESSV", G::Sampler, D3DSAMP_ADDRESSV, K::Address},
    {"ADDRESSW", G::Sampler, D3DSAMP_ADDRESSW, K::Address},
    {"BORDERCOLOR", G::Sampler, D3DSAMP_BORDERCOLOR, K::Number},
    {"MAGFILTER", G::Sampler, D3DSAMP_MAGFILTER, K::Filter},
    {"MINFILTER", G::Sampler, D3DSAMP_MINFILTER, K::Filter},
    {"MIPFILTER", G::Sampler, D3DSAMP_MIPFILTER, K::Filter},
    {"MIPMAPLODBIAS", G::Sampler, D3DSAMP_MIPMAPLODBIAS, K::Float},
    {"MAXMIPLEVEL", G::Sampler, D3DSAMP_MAXMIPLEVEL, K::Number},
    {"MAXANISOTROPY", G::Sampler, D3DSAMP_MAXANISOTROPY, K::Number},
    {"SRGBTEXTURE", G::Sampler, D3DSAMP_SRGBTEXTURE, K::Number},
    // Lights: Name[light].
    {"LIGHTTYPE", G::Light, kLightType, K::LightType},
    {"LIGHTDIFFUSE", G::Light, kLightDiffuse, K::Vector},
    {"LIGHTSPECULAR", G::Light, kLightSpecular, K::Vector},
    {"LIGHTAMBIENT", G::Light, kLightAmbient, K::Vector},
    {"LIGHTPOSITION", G::Light, kLightPosition, K::Vector},
    {"LIGHTDIRECTION", G::Light, kLightDirection, K::Vector},
    {"LIGHTRANGE", G::Light, kLightRange, K::Float},
    {"LIGHTFALLOFF", G::Light, kLightFalloff, K::Float},
    {"LIGHTATTENUATION0", G::Light, kLightAttenuation0, K::Float},
    {"LIGHTATTENUATION1", G::Light, kLightAttenuation1, K::Float},
    {"LIGHTATTENUATION2", G::Light, kLightAttenuation2, K::Float},
    {"LIGHTTHETA", G::Light, kLightTheta, K::Float},
    {"LIGHTPHI", G::Light, kLightPhi, K::Float},
    {"LIGHTENABLE", G::LightEnable, 0, K::Number},
    // The material.
    {"MATERIALDIFFUSE", G::Material, kMaterialDiffuse, K::Vector},
    {"MATERIALAMBIENT", G::Material, kMaterialAmbient, K::Vector},
    {"MATERIALSPECULAR", G::Material, kMaterialSpecular, K::Vector},
    {"MATERIALEMISSIVE", G::Material, kMaterialEmissive, K::Vector},
    {"MATERIALPOWER", G::Material, kMaterialPower, K::Float},
    // Transforms.
    {"WORLDTRANSFORM", G::Transform, 256, K::Matrix},
    {"VIEWTRANSFORM", G::Transform, D3DTS_VIEW, K::Matrix},
    {"PROJECTIONTRANSFORM", G::Transform, D3DTS_PROJECTION, K::Matrix},
    {"TEXTURETRANSFORM", G::Transform, D3DTS_TEXTURE0, K::Matrix},
    // Shader constants: Name[first register]; the number says how many registers.
    {"VERTEXSHADERCONSTANT", G::VertexConstant, 0, K::Matrix},
    {"VERTEXSHADERCONSTANTF", G::VertexConstant, 0, K::Matrix},
    {"VERTEXSHADERCONSTANT1", G::VertexConstant, 1, K::Matrix},
    {"VERTEXSHADERCONSTANT2", G::VertexConstant, 2, K::Matrix},
    {"VERTEXSHADERCONSTANT3", G::VertexConstant, 3, K::Matrix},
    {"VERTEXSHADERCONSTANT4", G::VertexConstant, 4, K::Matrix},
    {"PIXELSHADERCONSTANT", G::PixelConstant, 0, K::Matrix},
    {"PIXELSHADERCONSTANTF", G::PixelConstant, 0, K::Matrix},
    {"PIXELSHADERCONSTANT1", G::PixelConstant, 1, K::Matrix},
    {"PIXELSHADERCONSTANT2", G::PixelConstant, 2, K::Matrix},
    {"PIXELSHADERCONSTANT3", G::PixelConstant, 3, K::Matrix},
    {"PIXELSHADERCONSTANT4", G::PixelConstant, 4, K::Matrix},
    {"CLIPPLANE", G::ClipPlane, 0, K::Vector},
};

// Tests for equality without regard to case. A null b counts as no match, so pl_CompareNoCase is
// not called with it.
bool SameNoCase(const std::string& a, const char* b)
{
    return b && pl_CompareNoCase(a.c_str(), b) == 0;
}

// The keywords of each kind of value, in the order of their Direct3D numbers from the first.
bool Keyword(FxValueKind kind, const std::string& word, DWORD& value)
{
    // Built once, at the first call, and kept from then on. The kind must be part of the search
    // because one word can stand for different numbers: ADD gives 1 as a BlendOp but 7 as a
    // TextureOp, and NONE gives 1 for Cull but 0 for Fog. Kinds without a list, such as Number and
    // Float, match nothing here, which sends OneValue on to read a number.
    static const struct
    {
        FxValueKind kind;
        // The number of words[0]: 0 for Fog, whose count starts at NONE, but 1 for Blend.
        DWORD first;
        // A word's place decides its number, so a word put in or taken out shifts those behind it.
        // Without SUBTRACT, for example, REVSUBTRACT of BlendOp would fall from 3 to 2.
        std::vector<const char*> words;
    } lists[] = {
        {K::Blend,
         1,
         {"ZERO", "ONE", "SRCCOLOR", "INVSRCCOLOR", "SRCALPHA", "INVSRCALPHA", "DESTALPHA", "INVDESTALPHA",
          "DESTCOLOR", "INVDESTCOLOR", "SRCALPHASAT", "BOTHSRCALPHA", "BOTHINVSRCALPHA", "BLENDFACTOR",
          "INVBLENDFACTOR"}},
        {K::Compare,
         1,
         {"NEVER", "LESS", "EQUAL", "LESSEQUAL", "GREATER", "NOTEQUAL", "GREATEREQUAL", "ALWAYS"}},
        {K::Cull, 1, {"NONE", "CW", "CCW"}},
        {K::Fill, 1, {"POINT", "WIREFRAME", "SOLID"}},
        {K::Shade, 1, {"FLAT", "GOURAUD", "PHONG"}},
        {K::StencilOp, 1, {"KEEP", "ZERO", "REPLACE", "INCRSAT", "DECRSAT", "INVERT", "INCR", "DECR"}},
        {K::BlendOp, 1, {"ADD", "SUBTRACT", "REVSUBTRACT", "MIN", "MAX"}},
        {K::Fog, 0, {"NONE", "EXP", "EXP2", "LINEAR"}},
        {K::Filter, 0, {"NONE", "POINT", "LINEAR", "ANISOTROPIC", "PYRAMIDALQUAD", "GAUSSIANQUAD"}},
        {K::Address, 1, {"WRAP", "MIRROR", "CLAMP", "BORDER", "MIRRORONCE"}},
        {K::TextureOp,
         1,
         {"DISABLE",
          "SELECTARG1",
          "SELECTARG2",
          "MODULATE",
          "MODULATE2X",
          "MODULATE4X",
          "ADD",
          "ADDSIGNED",
          "ADDSIGNED2X",
          "SUBTRACT",
          "ADDSMOOTH",
          "BLENDDIFFUSEALPHA",
          "BLENDTEXTUREALPHA",
          "BLENDFACTORALPHA",
          "BLENDTEXTUREALPHAPM",
          "BLENDCURRENTALPHA",
          "PREMODULATE",
          "MODULATEALPHA_ADDCOLOR",
          "MODULATECOLOR_ADDALPHA",
          "MODULATEINVALPHA_ADDCOLOR",
          "MODULATEINVCOLOR_ADDALPHA",
          "BUMPENVMAP",
          "BUMPENVMAPLUMINANCE",
          "DOTPRODUCT3",
          "MULTIPLYADD",
          "LERP"}},
        {K::TextureArg, 0, {"DIFFUSE", "CURRENT", "TEXTURE", "TFACTOR", "SPECULAR", "TEMP", "CONSTANT"}},
        {K::TexCoordIndex,
         0,
         {"PASSTHRU", "CAMERASPACENORMAL", "CAMERASPACEPOSITION", "CAMERASPACEREFLECTIONVECTOR",
          "SPHEREMAP"}},
        {K::TransformFlags, 0, {"DISABLE", "COUNT1", "COUNT2", "COUNT3", "COUNT4"}},
        {K::LightType, 1, {"POINT", "SPOT", "DIRECTIONAL"}},
    };
    for (const auto& l : lists)
        if (l.kind == kind)
            for (size_t i = 0; i < l.words.size(); ++i)
                if (SameNoCase(word, l.words[i]))
                {
                    // SRCALPHA is words[4] of Blend, so it gives 1 + 4 = 5; LINEAR of Fog gives 0
                    // + 3 = 3.
                    value = l.first + DWORD(i);
                    // CAMERASPACEPOSITION is entry 2 and becomes 2 << 16 = 0x20000. The low
                    // sixteen bits stay free for the index of a coordinate set, so
                    // "CameraSpacePosition | 1" gives 0x20001.
                    if (kind == K::TexCoordIndex) value <<= 16; // the generation mode's bits
                    return true;
                }
    // The modifiers are single bits that do not continue the count of their list, so they are
    // matched apart from it. They give just the flag, to be or'ed with a base argument: Texture is
    // 2 and Complement 0x10, together 0x12.
    if (kind == K::TextureArg && SameNoCase(word, "COMPLEMENT")) return value = D3DTA_COMPLEMENT, true;
    if (kind == K::TextureArg && SameNoCase(word, "ALPHAREPLICATE"))
        return value = D3DTA_ALPHAREPLICATE, true;
    // Likewise a flag beside the counts: Count2 is 2 and Projected 256, which StateValue joins to
    // 258.
    if (kind == K::TransformFlags && SameNoCase(word, "PROJECTED")) return value = D3DTTFF_PROJECTED, true;
    return false;
}

// Reads one trimmed part of a value: TRUE or FALSE, then a keyword of the row's kind, then a
// number. Numbers are thus accepted for keyword states too, so SRCBLEND takes "5" as well as
// "SrcAlpha", with no range check. value may be overwritten even when the result is false, so use
// it only after true.
bool OneValue(const FxStateInfo& s, const std::string& text, DWORD& value)
{
    if (SameNoCase(text, "TRUE")) return value = 1, true;
    if (SameNoCase(text, "FALSE")) return value = 0, true;
    if (Keyword(s.kind, text, value)) return true;
    // Will point at the first character the conversion did not take; if it still equals begin,
    // there was no number.
    char* end = nullptr;
    const char* begin = text.c_str();
    // The device takes float states as the float's bit pattern in a DWORD, so "0.5" becomes
    // 0x3F000000. Other kinds are read with base 0, which accepts decimal, hexadecimal and octal:
    // "0xFF" is 255, "010" is 8, and "-1" wraps to 0xFFFFFFFF.
    if (s.kind == K::Float)
        value = pl_FloatBits(strtof(begin, &end));
    else
        value = DWORD(strtoul(begin, &end, 0));
    // Numbers may carry a float suffix ("0.5f").
    if (end != begin && (*end == 'f' || *end == 'F') && end[1] == 0) ++end;
    // The number must fill the whole part, apart from one final f. For an integer state strtoul
    // stops at a decimal point, so "0.5" is refused there, while "1f" passes as 1. In "0x1f" the f
    // is a digit, and the value is 31.
    return end != begin && *end == 0;
}
} // namespace

// Gives a pointer into the constant table, which stays valid for the whole run and must not be
// freed. The whole name is compared, so an index such as the [1] of "ColorOp[1]" must be cut off
// beforehand.
const FxStateInfo* FindPassState(const std::string& name)
{
    for (const FxStateInfo& s : kPassStates)
        if (SameNoCase(name, s.name)) return &s;
    return nullptr;
}

// A sampler_state block takes the sampler states of the pass table, without their index.
const FxStateInfo* FindSamplerState(const std::string& name)
{
    // The group test keeps render and stage states out of a sampler_state block: "ZEnable" finds a
    // row in FindPassState but none here.
    for (const FxStateInfo& s : kPassStates)
        if (s.group == FxStateGroup::Sampler && SameNoCase(name, s.name)) return &s;
    return nullptr;
}

// Splits the text at the bars, trims blanks and tabs, and or's together what OneValue gives. An
// empty or unreadable part refuses the text. value gathers the parts as they are read, so after
// false it may hold a partial union and must not be used.
bool StateValue(const FxStateInfo& s, const std::string& text, DWORD& value)
{
    // "Texture | Complement", "Count2 | Projected", "CameraSpacePosition | 1": the parts or'ed.
    std::string t = text;
    // Takes off one outer pair of parentheses, so "(Texture | Complement)" reads like the bare
    // text. The test looks at the very first and last characters; a blank outside the parentheses
    // leaves them in place.
    if (t.size() >= 2 && t.front() == '(' && t.back() == ')') t = t.substr(1, t.size() - 2);
    value = 0;
    size_t p = 0;
    bool any = false;
    // p may equal the size, so that an empty text, or the empty part after a final bar, still gets
    // a turn and is refused. For "A|" the first turn sets p to 2, the size, and the second finds
    // nothing to read. Without a final bar p ends at size + 1 and the loop stops.
    while (p <= t.size())
    {
        size_t bar = t.find('|', p);
        if (bar == std::string::npos) bar = t.size();
        std::string part = t.substr(p, bar - p);
        // Both positions are npos for a part made of blanks, so a is tested before the two are
        // used to cut the part.
        size_t a = part.find_first_not_of(" \t"), b = part.find_last_not_of(" \t");
        if (a == std::string::npos) return false;
        DWORD v;
        if (!OneValue(s, part.substr(a, b - a + 1), v)) return false;
        value |= v;
        any = true;
        p = bar + 1;
        // A float is a bit pattern here, and or'ing two of them would not give a meaningful
        // number, so just the first part counts.
        if (s.kind == K::Float) break;
    }
    return any;
}
} // namespace vn_d3dx9
