// ParamList.cpp - the parameter values of one instance.
#include "foundation/ParamList.h"

#include <cstring>

#include "win32/Names.h"

// Builds one instance's parameter values as a single block, by InitFromDefs or CopyFrom, then
// hands them out through the ReadNext calls, which share one cursor. Callers therefore have to
// read in definition order, while FindParam searches by name and leaves the cursor alone.
vn_ParamList& vn_ParamList::operator=(const vn_ParamList& source)
{
    if (this != &source) CopyFrom(source);
    return *this;
}

void vn_ParamList::Clear()
{
    m_Items.reset();
    m_Count = 0;
    m_Cursor = 0;
}

void vn_ParamList::AllocateItems(int n)
{
    // Clearing comes before the count test, so zero or a negative n still leaves an empty list
    // with its cursor at 0.
    Clear();
    if (n <= 0) return;
    m_Items = std::make_unique<vn_Param[]>(size_t(n));
    m_Count = n;
}

void vn_ParamList::InitFromDefs(int n, vn_ParamDef* definitions)
{
    AllocateItems(definitions ? n : 0);
    for (int i = 0; i < Count(); ++i)
    {
        vn_Param& p = m_Items[size_t(i)];
        p.valueType = definitions[i].valueType;
        // The value borrows this pointer, so the definitions array must outlive the list.
        p.definition = &definitions[i];
        p.SetFromText(definitions[i].defaultText, 1.0f);
    }
}

void vn_ParamList::CopyFrom(const vn_ParamList& source)
{
    // Without this test a self-copy would clear its own items before reading them.
    if (this == &source) return;
    AllocateItems(source.m_Count);
    for (int i = 0; i < m_Count; ++i)
        m_Items[size_t(i)] = source.m_Items[size_t(i)];
    // The copy goes on reading where the source stood.
    m_Cursor = source.m_Cursor;
}

void qk_SetParamReadCheck(vn_ParamReadCheck check)
{
    vn_ParamList::m_ReadCheck = check;
}

bool qk_ParamReadFits(uint8_t valueType, vn_ParamRead read)
{
    switch (valueType)
    {
    case VN_PT_INT:
    case VN_PT_INT10:
    case VN_PT_INT11:
    case VN_PT_INT12:
    case VN_PT_CHOICE:
    case VN_PT_VARINDEX: return read == vn_ParamRead::Int;
    case VN_PT_FLOAT:
    case VN_PT_FLOAT24:
    case VN_PT_ANGLE: return read == vn_ParamRead::Float;
    case VN_PT_BOOL: return read == vn_ParamRead::Bool;
    case VN_PT_COLOR:
    case VN_PT_COLOR13: return read == vn_ParamRead::Color;
    case VN_PT_RAMP:
    case VN_PT_RAMP14: return read == vn_ParamRead::Ramp;
    case VN_PT_CURVE: return read == vn_ParamRead::Curve;
    case VN_PT_POINTS: return read == vn_ParamRead::Points;
    case VN_PT_INTPAIR:
    case VN_PT_INTPAIR18: return read == vn_ParamRead::Int; // the pair's first number
    case VN_PT_PROCIMAGE:
    case VN_PT_TRIPLES:
    case VN_PT_LABEL:
    case VN_PT_BUTTON:
    case VN_PT_NOVALUE:
    case VN_PT_ALIGNX:
    case VN_PT_ALIGNY:
    case VN_PT_ALIGNZ: return true;
    // Every type not listed, codes 47 and up included, fits only a text read.
    default: return read == vn_ParamRead::Text;
    }
}

const char* vn_ParamList::ReadNextText()
{
    const vn_Param* p = TakeNext(vn_ParamRead::Text);
    // The cursor has moved on even when the value holds no text and "" is returned.
    return p && p->text ? p->text : "";
}

uint32_t vn_ParamList::ReadNextColor()
{
    const vn_Param* p = TakeNext(vn_ParamRead::Color);
    return p ? p->value.color : 0;
}

vn_ColorRamp* vn_ParamList::ReadNextRamp()
{
    const vn_Param* p = TakeNext(vn_ParamRead::Ramp);
    return p ? p->ramp : nullptr;
}

vn_IntPointList* vn_ParamList::ReadNextPoints()
{
    const vn_Param* p = TakeNext(vn_ParamRead::Points);
    return p ? p->points : nullptr;
}

vn_Param* vn_ParamList::FindParam(const char* name) const
{
    if (!name || !*name) return nullptr;
    // Only the searched name is raised to a capital: "speed" becomes 'S' and passes the quick test
    // against "Speed".
    const char first = (name[0] >= 'a' && name[0] <= 'z') ? char(name[0] - 32) : name[0];
    for (int i = 0; i < m_Count; ++i)
    {
        vn_Param& item = m_Items[size_t(i)];
        const vn_ParamDef* def = item.definition;
        if (!def || !def->name || def->name[0] != first) continue;
        const char* colon = strchr(def->name, ':');
        size_t length = colon ? size_t(colon - def->name) : strlen(def->name);
        // A label over 99 characters is found by exactly its first 99.
        if (length > 99) length = 99;
        // Equal lengths are required, so for "Mode:Off,On" the name "mode" matches but "mod" does
        // not.
        if (strlen(name) == length && pl_CompareNoCase(def->name, name, length) == 0) return &item;
    }
    return nullptr;
}
