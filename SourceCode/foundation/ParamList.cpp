// ParamList.cpp - the parameter values of one instance.
#include "foundation/ParamList.h"

#include <bit>
#include <cstring>

#include "win32/Names.h"

vn_ParamList& vn_ParamList::operator=(const vn_ParamList& source)
{
    if (this != &source) CopyFrom(source);
    return *this;
}

void vn_ParamList::Clear()
{
    m_Items.clear();
    m_Cursor = 0;
}

void vn_ParamList::AllocateItems(int n)
{
    Clear();
    for (int i = 0; i < n; ++i)
        m_Items.push_back(std::make_unique<vn_Param>());
}

void vn_ParamList::InitFromDefs(int n, vn_ParamDef* definitions)
{
    AllocateItems(definitions ? n : 0);
    for (int i = 0; i < Count(); ++i)
    {
        vn_Param& p = *m_Items[size_t(i)];
        p.valueType = definitions[i].valueType;
        p.definition = &definitions[i];
        p.SetFromText(definitions[i].defaultText, 1.0f);
    }
}

void vn_ParamList::CopyFrom(const vn_ParamList& source)
{
    if (this == &source) return;
    Clear();
    for (const auto& item : source.m_Items)
        m_Items.push_back(std::make_unique<vn_Param>(*item));
    m_Cursor = source.m_Cursor;
}

vn_Param* vn_ParamList::GetItem(int index) const
{
    return index >= 0 && index < Count() ? m_Items[size_t(index)].get() : nullptr;
}

// The value at the cursor, the cursor moved past it; null at the end (the cursor stays).
const vn_Param* vn_ParamList::TakeNext()
{
    const vn_Param* p = GetItem(m_Cursor);
    if (p) ++m_Cursor;
    return p;
}

int32_t vn_ParamList::ReadNextInt()
{
    const vn_Param* p = TakeNext();
    return p ? std::bit_cast<int32_t>(p->value) : 0;
}

float vn_ParamList::ReadNextFloat()
{
    const vn_Param* p = TakeNext();
    return p ? std::bit_cast<float>(p->value) : 0.0f;
}

bool vn_ParamList::ReadNextBool()
{
    const vn_Param* p = TakeNext();
    return p && p->value.b != 0;
}

const char* vn_ParamList::ReadNextText()
{
    const vn_Param* p = TakeNext();
    return p && p->text ? p->text : "";
}

uint32_t vn_ParamList::ReadNextColor()
{
    const vn_Param* p = TakeNext();
    return p ? p->value.color : 0;
}

vn_Curve* vn_ParamList::ReadNextCurve()
{
    const vn_Param* p = TakeNext();
    return p ? p->curve : nullptr;
}

vn_ColorRamp* vn_ParamList::ReadNextRamp()
{
    const vn_Param* p = TakeNext();
    return p ? p->ramp : nullptr;
}

vn_IntPointList* vn_ParamList::ReadNextPoints()
{
    const vn_Param* p = TakeNext();
    return p ? p->points : nullptr;
}

vn_Param* vn_ParamList::FindParam(const char* name) const
{
    if (!name || !*name) return nullptr;
    const char first = (name[0] >= 'a' && name[0] <= 'z') ? char(name[0] - 32) : name[0];
    for (const auto& item : m_Items)
    {
        const vn_ParamDef* def = item->definition;
        if (!def || !def->name || def->name[0] != first) continue;
        const char* colon = strchr(def->name, ':');
        size_t length = colon ? size_t(colon - def->name) : strlen(def->name);
        if (length > 99) length = 99;
        if (strlen(name) == length && pl_CompareNoCase(def->name, name, length) == 0) return item.get();
    }
    return nullptr;
}
