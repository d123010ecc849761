// Effect.cpp - D3DXCreateEffect and D3DXCreateEffectPool, and the effect object's descriptions
// and handles (parameters, techniques, passes, annotations). The object itself is in
// EffectObject.h; its building, values and passes in EffectBuild.cpp, EffectValues.cpp and
// EffectPasses.cpp.
#include "d3dx9/EffectObject.h"

#include <cstring>

#include "d3dx9/EffectPreprocess.h"
#include "win32/Debug.h"

namespace vn_d3dx9::effect
{
// Answers an effect's reflection queries and creates effects and effect pools. Handles come in as
// opaque values, are resolved by FindValue, FindTechnique, FindPass or Annotations, and go out
// again through Handle; a description call whose handle or output is missing returns
// D3DERR_INVALIDCALL. Parameter, technique and pass names in descriptions point into the effect's
// own strings, so they last only as long as those do. D3DXCreateEffect runs preprocessing, parsing
// and building in that order, gathers their messages in one log, and hands over an object only
// when the three succeed.
HRESULT Effect::GetDesc(D3DXEFFECT_DESC* desc)
{
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = {"Vantrel effect reader", UINT(m_parameters.size()), UINT(m_techniques.size()), m_functions};
    return D3D_OK;
}

// Rows and Columns describe one element, while Bytes is one element's size times Count(): a 4x4
// matrix with a count of 2 gives 64 * 2 = 128. Objects report zero rows and columns.
HRESULT Effect::GetParameterDesc(D3DXHANDLE handle, D3DXPARAMETER_DESC* desc)
{
    Value* v = FindValue(handle);
    if (!v || !desc) return D3DERR_INVALIDCALL;
    *desc = {};
    desc->Name = v->name.c_str();
    desc->Semantic = v->semantic.empty() ? nullptr : v->semantic.c_str();
    desc->Class = v->cls, desc->Type = v->type;
    desc->Rows = v->cls == D3DXPC_OBJECT ? 0 : v->rows;
    desc->Columns = v->cls == D3DXPC_OBJECT ? 0 : v->columns;
    desc->Elements = v->elements;
    desc->Annotations = UINT(v->annotations.size());
    if (v->cls == D3DXPC_STRUCT)
    {
        // A struct array can hold its fields in its members and not in itself, so the field count
        // is then read from the first member.
        const Value& first = v->fields.empty() && !v->members.empty() ? *v->members[0] : *v;
        desc->StructMembers = UINT(first.fields.size());
        // Bytes was zeroed above and is summed over the leaves: 1 row, 3 columns and 2 cell
        // elements add 24.
        ForEachLeaf(*v,
                    [&](Value& leaf) { desc->Bytes += leaf.rows * leaf.columns * 4 * leaf.CellElements(); });
        return D3D_OK;
    }
    UINT one = v->cls == D3DXPC_OBJECT ? UINT(sizeof(void*)) : v->rows * v->columns * 4;
    desc->Bytes = one * v->Count();
    return D3D_OK;
}

HRESULT Effect::GetTechniqueDesc(D3DXHANDLE handle, D3DXTECHNIQUE_DESC* desc)
{
    Technique* t = FindTechnique(handle);
    if (!t || !desc) return D3DERR_INVALIDCALL;
    *desc = {t->name.c_str(), UINT(t->passes.size()), UINT(t->annotations.size())};
    return D3D_OK;
}

HRESULT Effect::GetPassDesc(D3DXHANDLE handle, D3DXPASS_DESC* desc)
{
    Pass* p = FindPass(handle);
    if (!p || !desc) return D3DERR_INVALIDCALL;
    *desc = {p->name.c_str(), UINT(p->annotations.size()),
             p->vertexFunction.empty() ? nullptr : p->vertexFunction.data(),
             p->pixelFunction.empty() ? nullptr : p->pixelFunction.data()};
    return D3D_OK;
}

D3DXHANDLE Effect::GetParameter(D3DXHANDLE parent, UINT index)
{
    // A single struct is indexed by field, but a struct array falls through and is indexed by
    // element, as is a parent of another class.
    if (Value* v = parent ? FindValue(parent) : nullptr; v && v->cls == D3DXPC_STRUCT && !v->elements)
        return index < v->fields.size() ? Handle(v->fields[index].get()) : nullptr;
    if (parent) return GetParameterElement(parent, index);
    return index < m_parameters.size() ? Handle(m_parameters[index].get()) : nullptr;
}

D3DXHANDLE Effect::GetParameterByName(D3DXHANDLE parent, const char* name)
{
    if (!name) return nullptr;
    if (parent)
    {
        Value* v = FindValue(parent);
        // Fields are found by name only inside a single struct; for a struct array the caller
        // passes the handle of one element.
        if (!v || v->cls != D3DXPC_STRUCT || v->elements) return nullptr;
        for (auto& f : v->fields)
            if (f->name == name) return Handle(f.get());
        return nullptr;
    }
    return Handle(ByPath(name));
}

D3DXHANDLE Effect::GetParameterBySemantic(D3DXHANDLE parent, const char* semantic)
{
    if (parent || !semantic) return nullptr;
    for (auto& v : m_parameters)
        if (SameNoCase(v->semantic, semantic)) return Handle(v.get());
    return nullptr;
}

// Elements of a non-struct array get their own Value when first asked for and stay in members, so
// a later call finds the same object. Element 2 of "weights" is named "weights[2]".
D3DXHANDLE Effect::GetParameterElement(D3DXHANDLE parameter, UINT index)
{
    Value* v = FindValue(parameter);
    // A value with a parent is refused, which covers the elements made below. A parameter that is
    // no array has zero elements, so each index fails.
    if (!v || v->parent || index >= v->elements) return nullptr;
    if (v->cls == D3DXPC_STRUCT) return Handle(v->members[index].get()); // made with the array
    if (v->members.empty()) v->members.resize(v->elements);
    auto& member = v->members[index];
    if (!member)
    {
        member = std::make_unique<Value>();
        // Assigning through the base type copies just the shared type part; name, semantic, parent
        // and index are filled in separately.
        static_cast<TypeShapeOf&>(*member) = *v;
        member->name = v->name + "[" + std::to_string(index) + "]";
        member->semantic = v->semantic;
        member->parent = v;
        member->index = index;
    }
    return Handle(member.get());
}

D3DXHANDLE Effect::GetTechniqueByName(const char* name)
{
    for (auto& t : m_techniques)
        if (name && t->name == name) return Handle(t.get());
    return nullptr;
}

D3DXHANDLE Effect::GetPass(D3DXHANDLE technique, UINT index)
{
    Technique* t = FindTechnique(technique);
    return t && index < t->passes.size() ? Handle(t->passes[index].get()) : nullptr;
}

D3DXHANDLE Effect::GetPassByName(D3DXHANDLE technique, const char* name)
{
    Technique* t = FindTechnique(technique);
    if (t && name)
        for (auto& p : t->passes)
            if (p->name == name) return Handle(p.get());
    return nullptr;
}

D3DXHANDLE Effect::GetAnnotation(D3DXHANDLE object, UINT index)
{
    auto* list = Annotations(object);
    return list && index < list->size() ? Handle((*list)[index].get()) : nullptr;
}

D3DXHANDLE Effect::GetAnnotationByName(D3DXHANDLE object, const char* name)
{
    if (auto* list = Annotations(object))
        for (auto& a : *list)
            if (SameNoCase(a->name, name)) return Handle(a.get());
    return nullptr;
}

} // namespace vn_d3dx9::effect

using vn_d3dx9::FxEffect;
using vn_d3dx9::GiveErrors;
using vn_d3dx9::ParseEffect;
using vn_d3dx9::PreprocessEffect;
using vn_d3dx9::effect::Effect;
using vn_d3dx9::effect::EffectPool;

HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT length, const D3DXMACRO* defines,
                         ID3DXInclude* include, DWORD, ID3DXEffectPool* pool, ID3DXEffect** effect,
                         LPD3DXBUFFER* errors)
{
    if (errors) *errors = nullptr;
    if (!device || !data || !effect) return D3DERR_INVALIDCALL;
    *effect = nullptr;
    std::string log, text;
    // The source is bounded by length, so data needs no terminating null.
    if (PreprocessEffect(std::string(static_cast<const char*>(data), length), defines, include, text, log))
    {
        FxEffect fx;
        std::string error;
        if (!ParseEffect(text.data(), text.size(), fx, error))
            log += error + "\n";
        else
        {
            VN_ComPtr<Effect> e(new Effect(device, pool));
            if (e->Build(fx, log))
            {
                *effect = e.Detach();
                return D3D_OK;
            }
        }
    }
    // A failure in each of the three stages ends up here with its messages in log.
    pl_Log("D3DX: effect not created: %s", log.c_str());
    GiveErrors(log, errors);
    return D3DERR_INVALIDCALL;
}

HRESULT D3DXCreateEffectPool(ID3DXEffectPool** pool)
{
    if (!pool) return D3DERR_INVALIDCALL;
    *pool = new EffectPool;
    return D3D_OK;
}
