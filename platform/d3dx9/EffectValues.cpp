// EffectValues.cpp - the effect's parameter values: found by handle, name or path, set and read
// as scalars, vectors, matrices (transposed or not), arrays, strings, textures and raw bytes.
#include "d3dx9/EffectObject.h"

#include <algorithm>
#include <cstring>

#include "win32/Bytes.h"
#include "win32/Debug.h"

namespace vn_d3dx9::effect
{
namespace
{
// The value of v or below it (elements, fields) whose handle is h.
Value* FindBelow(Value& v, D3DXHANDLE h)
{
    // Finds effect parameters and moves their values in and out. A D3DXHANDLE is either the
    // address of a Value, Technique or Pass, or a text naming one, so addresses are compared first
    // and text is read last. The setters and getters reach their value through FindValue, some by
    // way of Numeric or TextureSlot, and it calls Pull before handing the value out. After writing
    // cells, the scalar, vector and matrix setters call Changed and raise m_changed; SetTexture
    // calls Push on the owner of the slot instead.
    if (reinterpret_cast<D3DXHANDLE>(&v) == h) return &v;
    // Element slots may be empty and are tested for it; fields are taken to be filled.
    for (auto& e : v.members)
        if (e)
            if (Value* found = FindBelow(*e, h)) return found;
    for (auto& f : v.fields)
        if (Value* found = FindBelow(*f, h)) return found;
    return nullptr;
}

} // namespace

HRESULT Effect::GetBool(D3DXHANDLE h, BOOL* value)
{
    // Cells hold floats whatever the parameter's declared type, so the bool is made here by
    // comparing with zero. On failure the caller's variable is left alone.
    float f;
    HRESULT hr = value ? GetScalar(h, &f) : D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr)) *value = f != 0.0f;
    return hr;
}

// The conversion cuts the fraction off towards zero: 2.9 gives 2 and -2.9 gives -2.
HRESULT Effect::GetInt(D3DXHANDLE h, INT* value)
{
    float f;
    HRESULT hr = value ? GetScalar(h, &f) : D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr)) *value = INT(f);
    return hr;
}

HRESULT Effect::SetString(D3DXHANDLE h, const char* value)
{
    Value* v = FindValue(h);
    if (!v || v->type != D3DXPT_STRING || !value) return D3DERR_INVALIDCALL;
    v->text = value;
    return D3D_OK;
}

// The pointer leads into the parameter's own text: the caller must not free it, and a later
// SetString on the same parameter can make it stale.
HRESULT Effect::GetString(D3DXHANDLE h, const char** value)
{
    Value* v = FindValue(h);
    if (!v || v->type != D3DXPT_STRING || !value) return D3DERR_INVALIDCALL;
    *value = v->text.c_str();
    return D3D_OK;
}

HRESULT Effect::SetTexture(D3DXHANDLE h, IDirect3DBaseTexture9* texture)
{
    VN_ComPtr<IDirect3DBaseTexture9>* slot = TextureSlot(h);
    if (!slot) return D3DERR_INVALIDCALL;
    slot->Share(texture);
    // An array element's texture lives in its parent's slot list, so the parent is the one to
    // push.
    if (Value* v = FindValue(h)) (v->parent ? v->parent : v)->Push();
    m_changed = true;
    m_texturesChanged = true;
    return D3D_OK;
}

// Adds a reference that the caller must release, unlike GetValue. An empty slot gives null
// together with D3D_OK.
HRESULT Effect::GetTexture(D3DXHANDLE h, IDirect3DBaseTexture9** texture)
{
    VN_ComPtr<IDirect3DBaseTexture9>* slot = TextureSlot(h);
    if (!slot || !texture) return D3DERR_INVALIDCALL;
    *texture = slot->Get();
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

// Takes the first columns components of a vector, so a float3 parameter drops w. columns must not
// exceed 4, the size of in. A count below CellElements leaves the later elements as they were.
HRESULT Effect::SetVectorArray(D3DXHANDLE h, const D3DXVECTOR4* values, UINT count)
{
    Value* v = Numeric(h);
    if (!v || !values || count > v->CellElements() || v->cls == D3DXPC_MATRIX_COLUMNS)
        return D3DERR_INVALIDCALL;
    float* cells = v->Cells();
    for (UINT e = 0; e < count; ++e)
    {
        const float in[4] = {values[e].x, values[e].y, values[e].z, values[e].w};
        for (UINT c = 0; c < v->columns; ++c)
            cells[size_t(e) * v->Stride() + c] = in[c];
    }
    v->Changed();
    m_changed = true;
    return D3D_OK;
}

HRESULT Effect::GetVectorArray(D3DXHANDLE h, D3DXVECTOR4* values, UINT count)
{
    Value* v = Numeric(h);
    if (!v || !values || count > v->CellElements() || v->cls == D3DXPC_MATRIX_COLUMNS)
        return D3DERR_INVALIDCALL;
    const float* cells = v->Cells();
    for (UINT e = 0; e < count; ++e)
    {
        // Zeroed so that components the parameter lacks come out as 0: a float2 reads as (x, y, 0,
        // 0).
        float out[4] = {};
        for (UINT c = 0; c < v->columns; ++c)
            out[c] = cells[size_t(e) * v->Stride() + c];
        values[e] = D3DXVECTOR4(out[0], out[1], out[2], out[3]);
    }
    return D3D_OK;
}

// Chooses by the parameter's kind: a struct is split into its leaves, a texture is read as a
// pointer, and numbers are decoded four bytes at a time.
HRESULT Effect::SetValue(D3DXHANDLE h, const void* data, UINT bytes)
{
    Value* v = FindValue(h);
    if (!v || !data) return D3DERR_INVALIDCALL;
    // StructBytes calls back with a leaf, its byte offset and its length, and the leaf goes
    // through SetValue again under its own handle, so textures and numbers inside a struct follow
    // the same rules as outside.
    if (v->cls == D3DXPC_STRUCT)
        return StructBytes(*v, bytes,
                           [&](Value& leaf, UINT at, UINT n)
                           { return SetValue(Handle(&leaf), static_cast<const uint8_t*>(data) + at, n); });
    if (v->type >= D3DXPT_TEXTURE && v->type <= D3DXPT_TEXTURECUBE && bytes >= sizeof(void*))
    {
        IDirect3DBaseTexture9* texture;
        // data holds the texture's pointer, not its texels. memcpy is used because the caller's
        // bytes need not be aligned for a pointer.
        memcpy(&texture, data, sizeof texture);
        return SetTexture(h, texture);
    }
    if (!v->Numeric() || bytes % 4) return D3DERR_INVALIDCALL;
    const auto* p = static_cast<const uint8_t*>(data);
    return SetPacked(h, bytes / 4, data,
                     [&](UINT i)
                     {
                         uint32_t bits;
                         memcpy(&bits, p + size_t(i) * 4, 4);
                         // Float bits are kept as they are, a nonzero BOOL becomes 1.0, and an
                         // integer is converted as signed, so 0xFFFFFFFF becomes -1.0. Integers
                         // beyond 2^24 may be rounded: 16777217 is stored as 16777216.
                         if (v->type == D3DXPT_FLOAT) return pl_BitsFloat(bits);
                         return v->type == D3DXPT_BOOL ? (bits ? 1.0f : 0.0f) : float(int32_t(bits));
                     });
}

HRESULT Effect::GetValue(D3DXHANDLE h, void* data, UINT bytes)
{
    Value* v = FindValue(h);
    if (!v || !data) return D3DERR_INVALIDCALL;
    if (v->cls == D3DXPC_STRUCT)
        return StructBytes(*v, bytes,
                           [&](Value& leaf, UINT at, UINT n)
                           { return GetValue(Handle(&leaf), static_cast<uint8_t*>(data) + at, n); });
    if (v->type >= D3DXPT_TEXTURE && v->type <= D3DXPT_TEXTURECUBE && bytes >= sizeof(void*))
    {
        // D3DX hands out the pointer without a reference.
        const VN_ComPtr<IDirect3DBaseTexture9>* slot = TextureSlot(h);
        if (!slot) return D3DERR_INVALIDCALL;
        IDirect3DBaseTexture9* texture = slot->Get();
        memcpy(data, &texture, sizeof texture);
        return D3D_OK;
    }
    if (!v->Numeric() || bytes % 4) return D3DERR_INVALIDCALL;
    auto* p = static_cast<uint8_t*>(data);
    return GetPacked(h, bytes / 4, data,
                     [&](UINT i, float f)
                     {
                         // The reverse of SetValue's conversion. The cast goes through int32_t
                         // because turning a negative float straight into an unsigned integer is
                         // undefined; -1.0 gives 0xFFFFFFFF.
                         const uint32_t bits = v->type == D3DXPT_FLOAT  ? pl_FloatBits(f)
                                               : v->type == D3DXPT_BOOL ? uint32_t(f != 0.0f)
                                                                        : uint32_t(int32_t(f));
                         memcpy(p + size_t(i) * 4, &bits, 4);
                     });
}

Value* Effect::FindValue(D3DXHANDLE h)
{
    Value* v = FindValueIn(h);
    if (v) v->Pull();
    return v;
}

// Tries h as the address of a parameter, element or field, then of an annotation, and last as a
// path. It does not call Pull; FindValue adds that.
Value* Effect::FindValueIn(D3DXHANDLE h)
{
    if (!h) return nullptr;
    for (auto& v : m_parameters)
        if (Value* found = FindBelow(*v, h)) return found;
    auto inList = [&](std::vector<std::unique_ptr<Value>>& list) -> Value*
    {
        for (auto& a : list)
            if (Handle(a.get()) == h) return a.get();
        return nullptr;
    };
    for (auto& v : m_parameters)
        if (Value* a = inList(v->annotations)) return a;
    for (auto& t : m_techniques)
    {
        if (Value* a = inList(t->annotations)) return a;
        for (auto& p : t->passes)
            if (Value* a = inList(p->annotations)) return a;
    }
    // A technique or pass handle must be ruled out first, or ByPath would read the object's memory
    // as characters.
    if (FindTechnique(h, false) || FindPass(h, false)) return nullptr;
    return ByPath(h);
}

// Walks a path such as "lights[2].color", with names compared by exact case. The head is "lights"
// and at is 6; the index step picks element 2 and moves at to 9, the dot; the field step looks up
// "color" and sets at to npos, which ends the loop. A step that finds nothing gives null.
Value* Effect::ByPath(const char* text)
{
    if (!text) return nullptr;
    const std::string path = text;
    size_t at = path.find_first_of(".[");
    std::string head = path.substr(0, at);
    Value* v = nullptr;
    for (auto& p : m_parameters)
        if (p->name == head) v = p.get();
    while (v && at != std::string::npos)
    {
        if (path[at] == '[')
        {
            size_t close = path.find(']', at);
            // "[]" needs its own test, since strtoul would take no digits, stop right at the
            // bracket and pass as index 0.
            if (close == std::string::npos || close == at + 1) return nullptr;
            char* end = nullptr;
            unsigned long index = strtoul(path.c_str() + at + 1, &end, 10);
            // The number must reach exactly to the bracket, so "[2x]" is refused. A value that is
            // no array has 0 elements and refuses every index.
            if (end != path.c_str() + close || index >= v->elements) return nullptr;
            v = FindValue(GetParameterElement(Handle(v), UINT(index)));
            at = close + 1 < path.size() ? close + 1 : std::string::npos;
            if (at != std::string::npos && path[at] != '.' && path[at] != '[') return nullptr;
            continue;
        }
        size_t next = path.find_first_of(".[", at + 1);
        const std::string name =
            path.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        Value* field = nullptr;
        // An array of structs has to be indexed before a field is named: "lights[0].color" works,
        // "lights.color" gives null.
        if (v->cls == D3DXPC_STRUCT && !v->elements)
            for (auto& f : v->fields)
                if (f->name == name) field = f.get();
        v = field;
        at = next;
    }
    return v;
}

Technique* Effect::FindTechnique(D3DXHANDLE h, bool byName)
{
    if (!h) return nullptr;
    for (auto& t : m_techniques)
        if (Handle(t.get()) == h) return t.get();
    // Comparing names reads h as text, so it must first be known not to be the address of a pass
    // or value. The inner FindPass call passes false, which keeps the two methods from calling
    // each other without end.
    if (byName && !FindPass(h, false) && !IsValue(h))
        for (auto& t : m_techniques)
            if (t->name == h) return t.get();
    return nullptr;
}

Pass* Effect::FindPass(D3DXHANDLE h, bool byName)
{
    if (!h) return nullptr;
    for (auto& t : m_techniques)
        for (auto& p : t->passes)
            if (Handle(p.get()) == h) return p.get();
    // Names are looked for in the current technique alone, as passes of different techniques may
    // share one. Without a current technique a name finds nothing, though a pass handle still
    // works.
    if (byName && m_current && !IsValue(h) && !FindTechnique(h, false))
        for (auto& p : m_current->passes)
            if (p->name == h) return p.get();
    return nullptr;
}

// Compares addresses without reading h as text, so it can be called for a handle or a name alike.
// FindTechnique and FindPass rely on this before they compare names.
bool Effect::IsValue(D3DXHANDLE h)
{
    for (auto& v : m_parameters)
    {
        if (FindBelow(*v, h)) return true;
        for (auto& a : v->annotations)
            if (Handle(a.get()) == h) return true;
    }
    for (auto& t : m_techniques)
    {
        for (auto& a : t->annotations)
            if (Handle(a.get()) == h) return true;
        for (auto& p : t->passes)
            for (auto& a : p->annotations)
                if (Handle(a.get()) == h) return true;
    }
    return false;
}

// Addresses of techniques and passes go first, then values, and a technique's name last, so a
// parameter wins over a technique of the same name. The list stays owned by the object it was
// found on.
std::vector<std::unique_ptr<Value>>* Effect::Annotations(D3DXHANDLE h)
{
    if (Technique* t = FindTechnique(h, false)) return &t->annotations;
    if (Pass* p = FindPass(h, false)) return &p->annotations;
    if (Value* v = FindValue(h)) return &v->annotations;
    if (Technique* t = FindTechnique(h)) return &t->annotations;
    return nullptr;
}

Value* Effect::Numeric(D3DXHANDLE h)
{
    Value* v = FindValue(h);
    return v && v->Numeric() ? v : nullptr;
}

// Elements keep no slot of their own: for element 3 of a texture array this is textures[3] of the
// parent, for a single texture its own textures[0]. An index past the list gives null.
VN_ComPtr<IDirect3DBaseTexture9>* Effect::TextureSlot(D3DXHANDLE h)
{
    Value* v = FindValue(h);
    if (!v || v->type < D3DXPT_TEXTURE || v->type > D3DXPT_TEXTURECUBE) return nullptr;
    Value* owner = v->parent ? v->parent : v;
    UINT index = v->parent ? v->index : 0;
    return index < owner->textures.size() ? &owner->textures[index] : nullptr;
}

// Writes the first cell alone; the other components of a vector or matrix keep their values.
HRESULT Effect::SetScalar(D3DXHANDLE h, float f)
{
    Value* v = Numeric(h);
    if (!v) return D3DERR_INVALIDCALL;
    v->Cells()[0] = f;
    v->Changed();
    m_changed = true;
    return D3D_OK;
}

HRESULT Effect::GetScalar(D3DXHANDLE h, float* f)
{
    Value* v = Numeric(h);
    if (!v || !f) return D3DERR_INVALIDCALL;
    *f = v->Cells()[0];
    return D3D_OK;
}

// A row takes four cells however many columns it has, and elements follow one another by rows.
// With 3 rows, row 2, column 1 of element 1 is cell (1 * 3 + 2) * 4 + 1 = 21. transpose swaps the
// indices on the caller's matrix, not in the cells. values must hold count pointers that are not
// null.
HRESULT Effect::SetMatrices(D3DXHANDLE h, const D3DXMATRIX* const* values, UINT count, bool transpose)
{
    Value* v = Numeric(h);
    if (!v || !values || count > v->CellElements()) return D3DERR_INVALIDCALL;
    float* cells = v->Cells();
    for (UINT e = 0; e < count; ++e)
    {
        if (!values[e]) return D3DERR_INVALIDCALL;
        for (UINT r = 0; r < v->rows; ++r)
            for (UINT c = 0; c < v->columns; ++c)
                cells[(size_t(e) * v->rows + r) * 4 + c] =
                    transpose ? values[e]->m[c][r] : values[e]->m[r][c];
    }
    v->Changed();
    m_changed = true;
    return D3D_OK;
}

// Makes a pointer list over consecutive matrices so that SetMatrices does the work for both forms.
// A null values is passed on as null and refused there.
HRESULT Effect::SetMatrixRun(D3DXHANDLE h, const D3DXMATRIX* values, UINT count, bool transpose)
{
    std::vector<const D3DXMATRIX*> list;
    for (UINT i = 0; values && i < count; ++i)
        list.push_back(values + i);
    return SetMatrices(h, values ? list.data() : nullptr, count, transpose);
}

// Writes to consecutive matrices when values is given, otherwise through the pointers; values wins
// if both are set.
HRESULT Effect::GetMatrices(D3DXHANDLE h, D3DXMATRIX* values, D3DXMATRIX** pointers, UINT count,
                            bool transpose)
{
    Value* v = Numeric(h);
    if (!v || (!values && !pointers) || count > v->CellElements()) return D3DERR_INVALIDCALL;
    const float* cells = v->Cells();
    for (UINT e = 0; e < count; ++e)
    {
        D3DXMATRIX* m = values ? values + e : pointers[e];
        if (!m) return D3DERR_INVALIDCALL;
        // Clears what the parameter does not cover: a 3 x 3 parameter leaves the fourth row and
        // column at 0.
        memset(m->m, 0, sizeof m->m);
        for (UINT r = 0; r < v->rows; ++r)
            for (UINT c = 0; c < v->columns; ++c)
                (transpose ? m->m[c][r] : m->m[r][c]) = cells[(size_t(e) * v->rows + r) * 4 + c];
    }
    return D3D_OK;
}

Value* Effect::ParameterNamed(const std::string& text)
{
    std::string name = ReferenceName(text);
    for (auto& v : m_parameters)
        if (v->name == name)
        {
            // This lookup bypasses FindValue, so it has to call Pull itself before the value is
            // handed out.
            v->Pull();
            return v.get();
        }
    return nullptr;
}

} // namespace vn_d3dx9::effect
