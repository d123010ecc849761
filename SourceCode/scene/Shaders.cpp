// Shaders.cpp - material effects: reading, compiling, binding by semantic, annotated and
// procedural textures, adjustable values, the draw bracket and the stash around a device
// re-creation.
//
// Effect and include names come from scenes, so they are found by the scene rule (no absolute
// path, no ".." climbing out). Matrices that cannot be inverted bind the identity.
#include "foundation/TextFormat.h"
#include "scene/Shaders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "d3d9/Unknown.h"
#include "foundation/AppContext.h"
#include "foundation/FieldReader.h"
#include "foundation/Files.h"
#include "foundation/Package.h"
#include "foundation/Utility.h"
#include "images/ImageAcquire.h"
#include "images/ImageMgr.h"
#include "scene/DrawContext.h"
#include "scene/SceneMgr.h"
#include "win32/Debug.h"
#include "win32/Names.h"
#include "scene/ScenePlayer.h"

namespace
{
// A texture function's image is this size when its annotations give none.
constexpr int kDefaultFillSize = 64;

// True when the call succeeded; a failed result is reported on the way. The line argument is only
// a tag for that report.
bool Check(HRESULT hr, int line)
{
    return !qk_ReportDXError(hr, "Shaders", line);
}

// The whole file through the scene package, else along the search paths by the scene rule.
vn_FileBuffer* ReadEffectFile(const char* name)
{
    if (!name || !*name) return nullptr;
    // An open scene package is the only source: a name it lacks is not looked for on disk.
    if (CPackage* package = qk_App().player.scenePackage) return package->ReadEntry(name);
    std::string path;
    return qk_FindFile(name, &path, VN_NAME_FROM_SCENE) ? qk_ReadWholeFile(path.c_str()) : nullptr;
}

// One handler serves both effect compilation and texture functions. Open and Close keep nothing
// between calls, so sharing it needs no reset.
vn_EffectInclude g_include;

struct SemanticName
{
    const char* name;
    vn_EffectSlot slot;
};
// Which table is searched depends on the parameter's class, so a semantic from this list on a
// vector or scalar is ignored. The comparison disregards case.
constexpr SemanticName kMatrixSemantics[] = {
    {"world", VN_FX_WORLD},
    {"view", VN_FX_VIEW},
    {"viewinverse", VN_FX_VIEWINVERSE},
    {"viewinversetranspose", VN_FX_VIEWINVERSETRANSPOSE},
    {"worldinverse", VN_FX_WORLDINVERSE},
    {"worldinversetranspose", VN_FX_WORLDINVERSETRANSPOSE},
    {"worldtranspose", VN_FX_WORLDTRANSPOSE},
    {"projection", VN_FX_PROJECTION},
    {"worldview", VN_FX_WORLDVIEW},
    {"worldviewinverse", VN_FX_WORLDVIEWINVERSE},
    {"worldviewinversetranspose", VN_FX_WORLDVIEWINVERSETRANSPOSE},
    {"viewprojection", VN_FX_VIEWPROJECTION},
    {"worldviewprojection", VN_FX_WORLDVIEWPROJECTION},
};
constexpr SemanticName kVectorSemantics[] = {
    {"materialambient", VN_FX_MATERIALAMBIENT},
    {"materialdiffuse", VN_FX_MATERIALDIFFUSE},
    {"materialspecular", VN_FX_MATERIALSPECULAR},
    {"materialemissive", VN_FX_MATERIALEMISSIVE},
    {"position", VN_FX_POSITION},
    {"direction", VN_FX_DIRECTION},
};
// Two names share the power slot. An effect that declares both gets its value only in the
// parameter that comes later.
constexpr SemanticName kScalarSemantics[] = {
    {"materialpower", VN_FX_MATERIALPOWER},
    {"materialspecularpower", VN_FX_MATERIALPOWER},
    {"time", VN_FX_TIME},
    {"meshradius", VN_FX_MESHRADIUS},
};

// An unknown semantic changes nothing. When several parameters carry the same semantic, the last
// one bound takes the slot and the earlier ones receive no value.
template <size_t N>
void BindSlot(const SemanticName (&table)[N], const char* semantic, D3DXHANDLE handle, D3DXHANDLE* slots)
{
    for (const SemanticName& s : table)
        if (pl_CompareNoCase(s.name, semantic) == 0) slots[s.slot] = handle;
}

// An annotation's string, integer or float by name, without regard to case.
struct Annotations
{
    ID3DXEffect* effect;
    D3DXHANDLE object;
    // GetAnnotation gives null past the last index, which is what ends the loop. Null therefore
    // means that no annotation has the name.
    D3DXHANDLE Find(const char* name) const
    {
        D3DXPARAMETER_DESC d{};
        for (UINT i = 0;; ++i)
        {
            D3DXHANDLE a = effect->GetAnnotation(object, i);
            if (!a) return nullptr;
            if (SUCCEEDED(effect->GetParameterDesc(a, &d)) && d.Name && pl_CompareNoCase(d.Name, name) == 0)
                return a;
        }
    }
    std::string Text(const char* name) const
    {
        // A missing annotation, one that is not a string and an empty one all give the empty text.
        // The characters are copied, so the result does not depend on the effect's lifetime.
        const char* value = nullptr;
        D3DXHANDLE a = Find(name);
        return a && SUCCEEDED(effect->GetString(a, &value)) && value ? value : "";
    }
    bool Has(const char* name) const { return Find(name) != nullptr; }
    int Int(const char* name, int absent) const
    {
        INT value = absent;
        D3DXHANDLE a = Find(name);
        // The absent value also answers for an annotation that exists but cannot be read as an
        // integer.
        return a && SUCCEEDED(effect->GetInt(a, &value)) ? value : absent;
    }
    float Float(const char* name) const
    {
        FLOAT value = 0.0f;
        D3DXHANDLE a = Find(name);
        return a && SUCCEEDED(effect->GetFloat(a, &value)) ? value : 0.0f;
    }
};

// The inverse, or the identity with a log line when the matrix has none.
D3DXMATRIX InverseOrIdentity(const D3DXMATRIX& m)
{
    D3DXMATRIX out;
    // D3DXMatrixInverse returns null for a singular matrix, for example a world matrix with a
    // scale of 0 on one axis. The identity then gives the shader finite numbers.
    if (!D3DXMatrixInverse(&out, nullptr, &m))
    {
        pl_LogOnce("shaders.singular", "Shaders: a matrix without an inverse binds the identity");
        D3DXMatrixIdentity(&out);
    }
    return out;
}

D3DXMATRIX Transposed(const D3DXMATRIX& m)
{
    D3DXMATRIX out;
    D3DXMatrixTranspose(&out, &m);
    return out;
}

D3DXVECTOR4 Colour(const D3DCOLORVALUE& c)
{
    return {c.r, c.g, c.b, c.a};
}

// The texture of an image as an effect binds it: cube, else 2D, else volume.
IDirect3DBaseTexture9* ImageTexture(vn_Image* image)
{
    // The order matters only if more than one member is set. The result is null when the image has
    // no texture at all.
    if (image->cubeTexture) return image->cubeTexture;
    if (image->texture) return image->texture;
    return image->volumeTexture;
}
} // namespace

// D3DX calls this for each #include met while compiling. The include type and the including file's
// data are ignored, so nested includes are found by the same rule as the effect file, not relative
// to their parent.
HRESULT vn_EffectInclude::Open(D3DXINCLUDE_TYPE, const char* fileName, const void*, const void** data,
                               UINT* bytes)
{
    if (!data || !bytes) return E_FAIL;
    vn_FileBuffer* file = ReadEffectFile(fileName);
    if (!file) return E_FAIL;
    // The bytes are handed out; the record goes.
    *data = file->data;
    *bytes = file->size;
    // Clearing the pointer keeps qk_FreeFileBuffer from freeing the bytes that D3DX is about to
    // read. They live until D3DX hands them back to Close.
    file->data = nullptr;
    qk_FreeFileBuffer(&file);
    return S_OK;
}

HRESULT vn_EffectInclude::Close(const void* data)
{
    // Releases the bytes that Open detached from their record, so file data has to come from the C
    // allocator.
    std::free(const_cast<void*>(data));
    return S_OK;
}

vn_MaterialEffect::vn_MaterialEffect(CSceneMgr* scene) : owner(scene)
{
    // The adjustable list exists from the start, though empty, and the cached matrices hold the
    // identity until the first Begin fills them.
    adjustableParams = std::make_unique<vn_ParamList>();
    for (D3DXMATRIX& m : cached)
        D3DXMatrixIdentity(&m);
}

vn_MaterialEffect::~vn_MaterialEffect()
{
    Release(true);
}

bool vn_MaterialEffect::Available()
{
    IDirect3DDevice9* device = qk_SceneDevice();
    D3DCAPS9 caps{};
    // Pixel shader versions compare as plain numbers because the minor version sits below the
    // major one: 1.4 is less than 2.0, and 2.0 and 3.0 both pass.
    return device && SUCCEEDED(device->GetDeviceCaps(&caps)) &&
           caps.PixelShaderVersion >= D3DPS_VERSION(2, 0);
}

// Only stores the source; Compile builds from it. When the file is not found, the text and hasText
// from an earlier load stay as they were.
bool vn_MaterialEffect::LoadEffectFile(const char* fileName)
{
    vn_FileBuffer* file = ReadEffectFile(fileName);
    if (!file)
    {
        vn_LogMessage("Shaders: effect file \"%s\" not found", fileName ? fileName : "");
        return false;
    }
    // The text is kept by length, without a terminator, and is read again for each texture
    // function in BindSemantics.
    effectText.assign(file->data, file->data + file->size);
    hasText = true;
    qk_FreeFileBuffer(&file);
    return true;
}

// False means that nothing was tried, for want of a device, shader support or source. True means
// only that the compiler ran: with errors effect is null and the log holds the messages.
bool vn_MaterialEffect::Compile()
{
    if (!Available() || !hasText) return false;
    // The previous effect goes first, with its images, handles and adjustable values. Passing
    // false keeps the source text that is compiled next.
    Release(false);
    VN_ComPtr<ID3DXBuffer> messages;
    D3DXCreateEffect(qk_SceneDevice(), effectText.data(), UINT(effectText.size()), nullptr, &g_include,
                     D3DXSHADER_DEBUG, nullptr, &effect, messages.Out());
    log.clear();
    if (messages)
    {
        const char* text = static_cast<const char*>(messages->GetBufferPointer());
        // The length is bounded by the buffer's size, so the copy ends there even without a
        // terminating zero.
        log.assign(text, strnlen(text, messages->GetBufferSize()));
    }
    if (log.empty()) log = "Effect compilation successful\n";
    if (!effect) return true;
    // Must come before the two calls below and the technique loop: they take their parameter and
    // technique counts from this description.
    effect->GetDesc(&description);
    BindSemantics();
    ReadUIParameters();
    for (UINT t = 0; t < description.Techniques; ++t)
    {
        D3DXTECHNIQUE_DESC d{};
        if (SUCCEEDED(effect->GetTechniqueDesc(effect->GetTechnique(t), &d)))
            techniqueNames.emplace_back(d.Name ? d.Name : "");
    }
    return true;
}

// Runs once per compiled effect: records the handles Begin fills on each draw, makes the textures
// that annotations ask for, and finds out whether the shaders need tangents. Texture results are
// appended to the log that Compile has just started.
bool vn_MaterialEffect::BindSemantics()
{
    if (!effect) return false;
    IDirect3DDevice9* device = qk_SceneDevice();
    D3DCAPS9 caps{};
    if (device) device->GetDeviceCaps(&caps);
    for (UINT i = 0; i < description.Parameters; ++i)
    {
        D3DXHANDLE p = effect->GetParameter(nullptr, i);
        D3DXPARAMETER_DESC d{};
        if (!p || FAILED(effect->GetParameterDesc(p, &d))) continue;
        if (d.Semantic && *d.Semantic)
        {
            if (d.Class == D3DXPC_MATRIX_ROWS || d.Class == D3DXPC_MATRIX_COLUMNS)
                BindSlot(kMatrixSemantics, d.Semantic, p, handles);
            else if (d.Class == D3DXPC_VECTOR)
                BindSlot(kVectorSemantics, d.Semantic, p, handles);
            else if (d.Class == D3DXPC_SCALAR)
                BindSlot(kScalarSemantics, d.Semantic, p, handles);
        }
        // The annotations are read for each parameter, with or without a semantic. A "name"
        // annotation loads an image and wins over "function", which computes one.
        const Annotations a{effect, p};
        const std::string name = a.Text("name"), function = a.Text("function"), target = a.Text("target"),
                          type = a.Text("type");
        const bool volume = pl_CompareNoCase(type.c_str(), "volume") == 0;
        const bool cube = pl_CompareNoCase(type.c_str(), "cube") == 0;
        const int kind = volume ? VN_IMAGE_VOLUME : cube ? VN_IMAGE_CUBE : VN_IMAGE_TEXTURE;
        vn_Image* image = nullptr;
        if (!name.empty())
        {
            image = qk_AcquireImage(owner, name.c_str(), kind, true, 0, 0, true, nullptr);
            // An image that cannot be loaded is only logged. The parameter keeps what the effect
            // gave it and the loop goes on.
            log += (image ? "Loaded texture " : "Could not load texture ") + name + "\n";
        }
        else if (!function.empty())
        {
            VN_ComPtr<ID3DXBuffer> shader, errors;
            const char* profile = target.empty() ? "tx_1_0" : target.c_str();
            // The whole effect source is compiled a second time with the annotated function as
            // entry point. Without a target annotation the texture-shader profile tx_1_0 is used.
            if (SUCCEEDED(D3DXCompileShader(reinterpret_cast<const char*>(effectText.data()),
                                            UINT(effectText.size()), nullptr, &g_include, function.c_str(),
                                            profile, 0, shader.Out(), errors.Out(), nullptr)) &&
                shader)
            {
                // -1 marks a missing annotation, and each side takes its default separately: a
                // width of 128 without a height gives 128 x 64. An explicit 0 is not replaced, so
                // the range check below refuses it.
                int width = a.Int("width", -1), height = a.Int("height", -1);
                if (width < 0) width = kDefaultFillSize;
                if (height < 0) height = kDefaultFillSize;
                // Sizes outside what the device takes leave the parameter unbound.
                const int maxWidth = int(caps.MaxTextureWidth ? caps.MaxTextureWidth : 4096);
                // caps stays zeroed when there is no device or its query fails; 4096 then serves
                // as the limit.
                const int maxHeight = int(caps.MaxTextureHeight ? caps.MaxTextureHeight : 4096);
                if (width < 1 || height < 1 || width > maxWidth || height > maxHeight)
                    log += "Texture size " + std::to_string(width) + " x " + std::to_string(height) +
                           " is outside the device's range; not bound\n";
                else
                {
                    image = qk_CreateBlankImage(width, height,
                                                volume ? "Shader_Vol"
                                                : cube ? "Shader_Cube"
                                                       : "Shader_Text",
                                                kind, D3DFMT_A8R8G8B8, 1);
                    // The tokens belong to the shader buffer, which has to stay alive until the
                    // fill has run the function over the texels.
                    const auto* tokens = static_cast<const DWORD*>(shader->GetBufferPointer());
                    if (image && volume && image->volumeTexture)
                        Check(D3DXFillVolumeTextureTX(image->volumeTexture, tokens, nullptr, 0), 458);
                    else if (image && cube && image->cubeTexture)
                        Check(D3DXFillCubeTextureTX(image->cubeTexture, tokens, nullptr, 0), 463);
                    else if (image && image->texture)
                        Check(D3DXFillTextureTX(image->texture, tokens, nullptr, 0), 468);
                }
            }
            // Messages are logged whether or not the compilation succeeded, so warnings show up
            // too.
            if (errors)
            {
                const char* text = static_cast<const char*>(errors->GetBufferPointer());
                log.append(text, strnlen(text, errors->GetBufferSize()));
            }
        }
        if (image)
        {
            // Listed even if the image has no texture to bind, since Release walks this list to
            // give back each image acquired or created here.
            boundImages.push_back(image);
            if (IDirect3DBaseTexture9* texture = ImageTexture(image)) effect->SetTexture(p, texture);
        }
    }
    // A pass whose vertex shader reads a tangent asks the drawn objects for a tangent frame.
    for (UINT t = 0; t < description.Techniques && !needsTangents; ++t)
    {
        D3DXHANDLE technique = effect->GetTechnique(t);
        D3DXTECHNIQUE_DESC td{};
        if (FAILED(effect->GetTechniqueDesc(technique, &td))) continue;
        for (UINT pass = 0; pass < td.Passes && !needsTangents; ++pass)
        {
            D3DXPASS_DESC pd{};
            // A pass without its own vertex shader has no inputs to inspect and cannot ask for
            // tangents.
            if (FAILED(effect->GetPassDesc(effect->GetPass(technique, pass), &pd)) ||
                !pd.pVertexShaderFunction)
                continue;
            // The first call, without an array, only asks for the number of inputs; the second
            // fills an array of that size.
            UINT count = 0;
            if (FAILED(D3DXGetShaderInputSemantics(pd.pVertexShaderFunction, nullptr, &count)) || count == 0)
                continue;
            std::vector<D3DXSEMANTIC> inputs(count);
            if (FAILED(D3DXGetShaderInputSemantics(pd.pVertexShaderFunction, inputs.data(), &count)))
                continue;
            for (const D3DXSEMANTIC& s : inputs)
                if (s.Usage == D3DDECLUSAGE_TANGENT)
                {
                    log += "Mesh tangents needed (they will automaticly be added).\n";
                    // One tangent input is enough: the flag also ends the pass and technique
                    // loops. Begin reads it to add the frame to objects that lack one.
                    needsTangents = true;
                    break;
                }
        }
    }
    return true;
}

// Works in two steps: collect the parameters whose UIType is slider or color, then build the
// definitions and the value list from them. Handle i, definition i and list item i belong
// together, and Begin and the stash rely on that.
void vn_MaterialEffect::ReadUIParameters()
{
    if (!effect) return;
    struct Found
    {
        D3DXHANDLE handle;
        int type;
        std::string name, defaultText;
        float minimum, maximum;
    };
    std::vector<Found> found;
    for (UINT i = 0; i < description.Parameters; ++i)
    {
        D3DXHANDLE p = effect->GetParameter(nullptr, i);
        D3DXPARAMETER_DESC d{};
        if (!p || FAILED(effect->GetParameterDesc(p, &d)) || !d.Name) continue;
        // These three names and all matrices are left out even when they carry a UIType.
        if (pl_CompareNoCase(d.Name, "XFile") == 0 || pl_CompareNoCase(d.Name, "BCLR") == 0 ||
            pl_CompareNoCase(d.Name, "BIMG") == 0 || d.Class == D3DXPC_MATRIX_ROWS ||
            d.Class == D3DXPC_MATRIX_COLUMNS)
            continue;
        const Annotations a{effect, p};
        if (!a.Has("UIType")) continue;
        const std::string uiType = a.Text("UIType");
        std::string name = a.Text("UIName");
        // The shown name falls back to the parameter's own. It is also the key by which stash
        // lines find their value again.
        if (name.empty()) name = d.Name;
        char text[64];
        if (pl_CompareNoCase(uiType.c_str(), "slider") == 0)
        {
            FLOAT value = 0.0f;
            effect->GetFloat(p, &value);
            // The effect's initial value becomes the default text, with six decimals: 0.25 gives
            // "0.250000".
            std::snprintf(text, sizeof text, "%f", double(value));
            found.push_back({p, VN_PT_FLOAT, name, text, a.Float("UIMin"), a.Float("UIMax")});
        }
        else if (pl_CompareNoCase(uiType.c_str(), "color") == 0)
        {
            D3DXVECTOR4 value(0, 0, 0, 0);
            effect->GetVector(p, &value);
            // Components are scaled to 0..255 and truncated, not rounded: (0.5, 1, 0) becomes
            // "127,255,0", since 0.5 x 255 is 127.5. The fourth component is not part of the text.
            std::snprintf(text, sizeof text, "%i,%i,%i", qk_TruncToInt32(value.x * 255.0),
                          qk_TruncToInt32(value.y * 255.0), qk_TruncToInt32(value.z * 255.0));
            found.push_back({p, VN_PT_COLOR, name, text, a.Float("UIMin"), a.Float("UIMax")});
        }
    }
    // The definitions' texts point into these lists: they are filled once, then left alone.
    adjustableNames.clear();
    adjustableDefaults.clear();
    adjustableDefs.assign(found.size(), vn_ParamDef{});
    adjustableHandles.clear();
    for (const Found& f : found)
    {
        adjustableNames.push_back(f.name);
        adjustableDefaults.push_back(f.defaultText);
        adjustableHandles.push_back(f.handle);
    }
    // A separate loop, because growing the string lists above can move short strings together with
    // their characters. The pointers are taken only once both lists have their final size.
    for (size_t i = 0; i < found.size(); ++i)
        adjustableDefs[i].Init(found[i].type, adjustableNames[i].c_str(), adjustableDefaults[i].c_str(),
                               nullptr, found[i].minimum, found[i].maximum, 0);
    adjustableParams = std::make_unique<vn_ParamList>();
    adjustableParams->InitFromDefs(int(found.size()), adjustableDefs.data());
}

// Leaves the object empty but reusable when final is false: the source text stays and there is a
// fresh adjustable list. When final is true both are gone as well.
void vn_MaterialEffect::Release(bool final)
{
    if (begun && effect) effect->End();
    begun = false;
    m_passOpen = -1;
    // The value list goes before the definitions it was built from, and those go before the
    // strings they point into.
    adjustableParams.reset();
    adjustableDefs.clear();
    adjustableNames.clear();
    adjustableDefaults.clear();
    adjustableHandles.clear();
    VN_SAFE_RELEASE(effect);
    // With the counts back at zero, a loop over parameters or techniques does nothing until the
    // next successful compilation.
    description = {};
    techniqueNames.clear();
    log.clear();
    if (final)
    {
        effectText.clear();
        hasText = false;
    }
    else
        adjustableParams = std::make_unique<vn_ParamList>();
    // Images are given back through the image manager. Once there is none, the pointers are merely
    // dropped.
    CImageMgr* images = qk_App().deviceFacts.imageMgr;
    for (vn_Image*& image : boundImages)
    {
        if (images)
            images->ReleaseImage(&image, true);
        else
            image = nullptr;
    }
    boundImages.clear();
    // BindSemantics only ever sets this flag and fills slots it finds, so both must be reset here.
    // Otherwise the next effect would inherit the tangent request and handles of the old one.
    needsTangents = false;
    std::fill(std::begin(handles), std::end(handles), nullptr);
}

// Opens the draw bracket: sets the matrices, material, light and adjustable values, then begins
// the effect and reports its pass count. BeginPass for each pass and then End must follow. After a
// false result begun has not been set by this call, and there is nothing new to close.
bool vn_MaterialEffect::Begin(UINT* passes, vn_Material* material, int view, vn_Object* object)
{
    if (!Available() || !effect || !material || !object || view < 0 || view > 3 || !owner) return false;
    if (needsTangents && !(object->flags & VN_OF_TANGENT_FRAME)) object->AddTangentFrame();
    const vn_View& v = owner->View(view);
    const D3DXMATRIX& projection = v.Perspective ? v.perspectiveProjection : v.orthoProjection;
    // D3DX matrices apply from left to right, so the products below read world, view, projection.
    const D3DXMATRIX w = owner->WorldMatrix(), V = v.viewMatrix;
    cached[VN_FXM_PROJECTION] = projection;
    cached[VN_FXM_WORLDVIEW] = w * V;
    cached[VN_FXM_VIEWINVERSE] = InverseOrIdentity(V);
    cached[VN_FXM_WORLDINVERSE] = InverseOrIdentity(w);
    // The transposes and the combined matrices reuse entries filled just above, so the order of
    // these assignments matters.
    cached[VN_FXM_VIEWINVERSETRANSPOSE] = Transposed(cached[VN_FXM_VIEWINVERSE]);
    cached[VN_FXM_WORLDTRANSPOSE] = Transposed(w);
    cached[VN_FXM_WORLDINVERSETRANSPOSE] = Transposed(cached[VN_FXM_WORLDINVERSE]);
    cached[VN_FXM_WORLDVIEWINVERSE] = InverseOrIdentity(cached[VN_FXM_WORLDVIEW]);
    cached[VN_FXM_WORLDVIEWINVERSETRANSPOSE] = Transposed(cached[VN_FXM_WORLDVIEWINVERSE]);
    cached[VN_FXM_VIEWPROJECTION] = V * projection;
    cached[VN_FXM_WORLDVIEWPROJECTION] = cached[VN_FXM_WORLDVIEW] * projection;
    auto set = [&](vn_EffectSlot slot, const D3DXMATRIX& m)
    {
        // A null handle means that the effect has no parameter with this semantic.
        if (handles[slot]) effect->SetMatrix(handles[slot], &m);
    };
    set(VN_FX_WORLD, w);
    set(VN_FX_VIEW, V);
    set(VN_FX_PROJECTION, projection);
    set(VN_FX_WORLDVIEW, cached[VN_FXM_WORLDVIEW]);
    set(VN_FX_VIEWINVERSE, cached[VN_FXM_VIEWINVERSE]);
    set(VN_FX_WORLDINVERSE, cached[VN_FXM_WORLDINVERSE]);
    set(VN_FX_VIEWINVERSETRANSPOSE, cached[VN_FXM_VIEWINVERSETRANSPOSE]);
    set(VN_FX_WORLDTRANSPOSE, cached[VN_FXM_WORLDTRANSPOSE]);
    set(VN_FX_WORLDINVERSETRANSPOSE, cached[VN_FXM_WORLDINVERSETRANSPOSE]);
    set(VN_FX_WORLDVIEWINVERSE, cached[VN_FXM_WORLDVIEWINVERSE]);
    set(VN_FX_WORLDVIEWINVERSETRANSPOSE, cached[VN_FXM_WORLDVIEWINVERSETRANSPOSE]);
    set(VN_FX_VIEWPROJECTION, cached[VN_FXM_VIEWPROJECTION]);
    set(VN_FX_WORLDVIEWPROJECTION, cached[VN_FXM_WORLDVIEWPROJECTION]);

    vn_ScenePlayer& player = qk_ScenePlayer();
    // The clock counts milliseconds and the shader gets seconds: 2500 becomes 2.5.
    if (handles[VN_FX_TIME]) effect->SetFloat(handles[VN_FX_TIME], float(player.SceneClock()) * 0.001f);
    if (handles[VN_FX_MESHRADIUS]) effect->SetFloat(handles[VN_FX_MESHRADIUS], object->radius);
    const D3DMATERIAL9& m = material->deviceMaterial;
    const D3DXVECTOR4 colours[4] = {Colour(m.Ambient), Colour(m.Diffuse), Colour(m.Specular),
                                    Colour(m.Emissive)};
    const vn_EffectSlot colourSlots[4] = {VN_FX_MATERIALAMBIENT, VN_FX_MATERIALDIFFUSE,
                                          VN_FX_MATERIALSPECULAR, VN_FX_MATERIALEMISSIVE};
    for (int i = 0; i < 4; ++i)
        if (handles[colourSlots[i]]) effect->SetVector(handles[colourSlots[i]], &colours[i]);
    if (handles[VN_FX_MATERIALPOWER]) effect->SetFloat(handles[VN_FX_MATERIALPOWER], m.Power);
    D3DXVECTOR4 position(v.Eye.x, v.Eye.y, v.Eye.z, 0.0f);
    // Without a light, the position is the eye and the direction runs from the target to the eye.
    // For a light the stored direction is negated below, so it too points back towards the source.
    // Neither is normalised here.
    D3DXVECTOR4 direction(v.Eye.x - v.Target.x, v.Eye.y - v.Target.y, v.Eye.z - v.Target.z, 0.0f);
    // The light pointer can outlive its object, so it is checked for being live before anything is
    // read through it. An object without a light record leaves the eye values in place.
    if (material->light && qk_IsLiveObject(material->light))
        if (auto* record = dynamic_cast<vn_LightRecord*>(material->light->kindData.get()))
        {
            const D3DLIGHT9& l = record->light;
            position = D3DXVECTOR4(l.Position.x, l.Position.y, l.Position.z, 0.0f);
            direction = D3DXVECTOR4(-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f);
        }
    if (handles[VN_FX_POSITION]) effect->SetVector(handles[VN_FX_POSITION], &position);
    if (handles[VN_FX_DIRECTION]) effect->SetVector(handles[VN_FX_DIRECTION], &direction);

    if (!material->techniqueName.empty())
    {
        // A technique name that the effect lacks is reported as an invalid call and ends the draw
        // setup. An empty name skips this and keeps the effect's current technique.
        D3DXHANDLE technique = effect->GetTechniqueByName(material->techniqueName.c_str());
        if (!Check(technique ? effect->SetTechnique(technique) : D3DERR_INVALIDCALL, 212)) return false;
    }
    // These come after the semantic values, so for a parameter that has both a semantic and a
    // UIType the adjusted value is the one that counts.
    for (size_t i = 0; adjustableParams && i < adjustableHandles.size(); ++i)
    {
        const vn_Param* p = adjustableParams->GetItem(int(i));
        if (!p) break;
        if (p->valueType == VN_PT_FLOAT)
            effect->SetFloat(adjustableHandles[i], p->value.f);
        else
        {
            D3DXVECTOR4 c(0, 0, 0, 1);
            // The current vector is read first so that its fourth component survives; only the
            // first three are replaced. If the read fails, the fourth is 1.
            effect->GetVector(adjustableHandles[i], &c);
            // Red is in the lowest byte: 0x0080FF gives red 1.0, green 128/255 (about 0.502) and
            // blue 0.
            const uint32_t bgr = p->value.color;
            c.x = float(bgr & 0xFF) / 255.0f;
            c.y = float((bgr >> 8) & 0xFF) / 255.0f;
            c.z = float((bgr >> 16) & 0xFF) / 255.0f;
            effect->SetVector(adjustableHandles[i], &c);
        }
    }
    UINT count = 0;
    // Flags of 0 let D3DX save the device state here and put it back at End.
    if (!Check(effect->Begin(&count, 0), 245)) return false;
    if (passes) *passes = count;
    begun = true;
    m_passOpen = -1;
    return true;
}

// Passes may be begun one after another without a call between them, but only inside a successful
// Begin.
bool vn_MaterialEffect::BeginPass(UINT pass)
{
    if (!Available() || !effect || !begun) return false;
    // Our effect brackets each pass: the previous one ends first.
    if (m_passOpen >= 0) effect->EndPass();
    // Cleared before the attempt, so that after a failed BeginPass neither the next pass nor End
    // tries to end a pass that was not opened.
    m_passOpen = -1;
    if (!Check(effect->BeginPass(pass), 266)) return false;
    m_passOpen = int(pass);
    return true;
}

// Ends the open pass before the effect, as D3DX requires. The flags are cleared first, so the
// bracket counts as closed even if D3DX reports an error.
bool vn_MaterialEffect::End()
{
    if (!effect || !begun) return false;
    if (m_passOpen >= 0) effect->EndPass();
    m_passOpen = -1;
    begun = false;
    return Check(effect->End(), 256);
}

// Writes one line per adjustable value, its name followed by one number or by three colour bytes.
// Names rather than positions let the values return to an effect that has been compiled anew.
std::vector<std::string> vn_MaterialEffect::StashLines() const
{
    std::vector<std::string> lines;
    for (size_t i = 0; adjustableParams && i < adjustableHandles.size(); ++i)
    {
        const vn_Param* p = adjustableParams->GetItem(int(i));
        if (!p || !p->definition || !p->definition->name) break;
        std::string line = p->definition->name;
        if (p->valueType == VN_PT_FLOAT)
            qk_AppendFloatField(line, p->value.f, true);
        else
        {
            const uint32_t bgr = p->value.color;
            // Red, green and blue go out in that order, each 0..255, as ApplyStashLine reads them.
            qk_AppendIntField(line, int(bgr & 0xFF), true);
            qk_AppendIntField(line, int((bgr >> 8) & 0xFF), true);
            qk_AppendIntField(line, int((bgr >> 16) & 0xFF), true);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// False when the line has no name field or no adjustable value has that name. The name must match
// exactly, case included.
bool vn_MaterialEffect::ApplyStashLine(const std::string& line)
{
    if (!adjustableParams) return false;
    vn_FieldReader reader;
    if (!reader.SetText(line.c_str())) return false;
    const char* field = reader.ReadField();
    if (!field) return false;
    const std::string name = field;
    for (size_t i = 0; i < adjustableHandles.size(); ++i)
    {
        vn_Param* p = adjustableParams->GetItem(int(i));
        if (!p || !p->definition || !p->definition->name) break;
        if (name != p->definition->name) continue;
        if (p->valueType == VN_PT_FLOAT)
        {
            float value = 0.0f;
            // A missing or unreadable number sets the value to 0; it does not keep the effect's
            // default.
            if (!reader.ReadFloat(&value)) value = 0.0f;
            p->value.f = value;
        }
        else
        {
            // Empty fields are 0.
            int rgb[3] = {0, 0, 0};
            for (int& c : rgb)
                if (!reader.ReadInt(&c)) c = 0;
            // Clamping keeps a component inside its own byte: 300 becomes 255 instead of running
            // into the next colour, and -5 becomes 0.
            p->value.color = uint32_t(std::clamp(rgb[0], 0, 255)) |
                             (uint32_t(std::clamp(rgb[1], 0, 255)) << 8) |
                             (uint32_t(std::clamp(rgb[2], 0, 255)) << 16);
        }
        return true;
    }
    return false;
}

void vn_MaterialEffect::ApplyStash(const std::vector<std::string>& stash)
{
    // Results are ignored on purpose of the loop's rule: a line whose parameter no longer exists
    // is skipped and the rest still apply.
    for (const std::string& line : stash)
        ApplyStashLine(line);
}

namespace
{
// The materials' effects by material serial (never reused).
std::mutex g_effectsMutex;
std::unordered_map<uint64_t, std::unique_ptr<vn_MaterialEffect>>& Effects()
{
    // The map is allocated once and not destroyed at exit, so code that runs late in the shutdown
    // can still look up or free an effect.
    static auto* effects = new std::unordered_map<uint64_t, std::unique_ptr<vn_MaterialEffect>>();
    return *effects;
}

vn_MaterialEffect* MakeEffect(vn_Material* material, CSceneMgr* scene)
{
    auto made = std::make_unique<vn_MaterialEffect>(scene);
    // The plain pointer is taken before ownership moves into the map; it stays valid while the
    // material keeps this effect.
    vn_MaterialEffect* effect = made.get();
    // Registered before loading, so an effect that fails to load or compile still occupies the
    // material's entry. Later draws then find it and do not read and compile the file again each
    // time.
    qk_SetMaterialEffect(material, std::move(made));
    effect->LoadEffectFile(material->effectFile.c_str());
    effect->Compile();
    // The stash must follow Compile, which rebuilds the adjustable list with the effect's
    // defaults.
    effect->ApplyStash(material->effectStash);
    return effect;
}
} // namespace

// The caller borrows the pointer. The lock covers only the lookup, so the effect must not be
// replaced or freed while the pointer is in use.
vn_MaterialEffect* qk_MaterialEffectOf(const vn_Material* material)
{
    if (!material) return nullptr;
    std::lock_guard<std::mutex> lock(g_effectsMutex);
    auto found = Effects().find(material->serial);
    return found == Effects().end() ? nullptr : found->second.get();
}

// Takes ownership and replaces any earlier effect of the material; null removes it.
void qk_SetMaterialEffect(const vn_Material* material, std::unique_ptr<vn_MaterialEffect> effect)
{
    if (!material) return;
    std::unique_ptr<vn_MaterialEffect> old;
    {
        std::lock_guard<std::mutex> lock(g_effectsMutex);
        auto& slot = Effects()[material->serial];
        old = std::move(slot);
        slot = std::move(effect);
        // The index above creates an entry when there was none, so storing null must erase it
        // again. The slot reference is dead after that.
        if (!slot) Effects().erase(material->serial);
    }
    // Freed outside the lock: releasing its images may reach other materials.
    old.reset();
}

void qk_FreeMaterialEffect(const vn_Material* material)
{
    qk_SetMaterialEffect(material, nullptr);
}

// Saves the adjusted values in each material and frees its effect, so that no effect holds on to
// the device when it is re-created. A null material has no effect and is passed over.
void qk_StashMaterialEffects(CSceneMgr* scene)
{
    if (!scene) return;
    for (vn_Material* material : scene->materials)
    {
        vn_MaterialEffect* effect = qk_MaterialEffectOf(material);
        if (!effect || !effect->adjustableParams) continue;
        // Taken before the effect is freed, since the values live in its list.
        material->effectStash = effect->StashLines();
        qk_FreeMaterialEffect(material);
    }
}

void qk_RestoreMaterialEffects(CSceneMgr* scene)
{
    if (!scene) return;
    // Only materials that name an effect and have none at the moment are rebuilt. MakeEffect
    // applies the stash, which this path leaves in the material.
    for (vn_Material* material : scene->materials)
        if (material && material->HasEffect() && !qk_MaterialEffectOf(material)) MakeEffect(material, scene);
}

// Null means that the material has no effect. A pointer does not promise a compiled one: Begin
// returns false when compilation failed, and the caller has to check that.
vn_MaterialEffect* qk_MaterialEffectForDraw(vn_Material* material, CSceneMgr* scene)
{
    if (!material || !material->HasEffect()) return nullptr;
    if (vn_MaterialEffect* effect = qk_MaterialEffectOf(material)) return effect;
    // Made by a draw: the stash is applied, then emptied.
    vn_MaterialEffect* effect = MakeEffect(material, scene);
    // From here on the effect's own list holds the current values, and qk_StashMaterialEffects
    // writes a new stash when one is needed.
    material->effectStash.clear();
    return effect;
}
