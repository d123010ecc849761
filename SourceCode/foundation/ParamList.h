// ParamList.h - the parameter values of one instance, in definition order.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Param.h"

// What a next-value read takes the value as.
enum class vn_ParamRead : uint8_t
{
    Int,
    Float,
    Bool,
    Text,
    Color,
    Curve,
    Ramp,
    Points,
};
// Whether a value of the type may be read as read: numbers as their own kind (a choice, index or
// pair as an integer), texts and names as text; a caption, button, nested image or triple list,
// which no next-value read gives, as anything (readers step over it).
bool qk_ParamReadFits(uint8_t valueType, vn_ParamRead read);
// Observes every next-value read (the value at the cursor and how it is read) while installed:
// tests check that the readers of a kind read its rows in order and by type. Null: nothing
// observes (the player).
using vn_ParamReadCheck = void (*)(const vn_Param& value, vn_ParamRead read);
void qk_SetParamReadCheck(vn_ParamReadCheck check);

// Plug-ins reach parameters only through the API's typed property calls, never this list.
class vn_ParamList
{
public:
    vn_ParamList() = default;
    vn_ParamList(const vn_ParamList& source) { CopyFrom(source); }
    vn_ParamList& operator=(const vn_ParamList& source);
    ~vn_ParamList() = default;

    // Clears the list, then makes n zeroed values.
    void AllocateItems(int n);
    // n values, value i typed after definition i and made from its default text (size 1).
    void InitFromDefs(int n, vn_ParamDef* definitions);
    void CopyFrom(const vn_ParamList& source);
    void Clear();

    int Count() const { return m_Count; }
    vn_Param* GetItem(int index) const
    {
        return index >= 0 && index < m_Count ? &m_Items[size_t(index)] : nullptr;
    }

    // The value at the cursor as an integer, float or bool, then the cursor moves on; past the
    // end 0 (false) and the cursor stays. Inline: behaviours read their values every frame.
    int32_t ReadNextInt()
    {
        const vn_Param* p = TakeNext(vn_ParamRead::Int);
        return p ? std::bit_cast<int32_t>(p->value) : 0;
    }
    float ReadNextFloat()
    {
        const vn_Param* p = TakeNext(vn_ParamRead::Float);
        return p ? std::bit_cast<float>(p->value) : 0.0f;
    }
    bool ReadNextBool()
    {
        const vn_Param* p = TakeNext(vn_ParamRead::Bool);
        return p && p->value.b != 0;
    }
    // Typed next-value readers for the values whose content is not the 32-bit slot: the text of
    // a text or name value ("" when it has none), the colour (0x00BBGGRR), the value's curve,
    // colour ramp or point list (null when it has none). Past the end "", 0 or null.
    const char* ReadNextText();
    uint32_t ReadNextColor();
    vn_Curve* ReadNextCurve()
    {
        const vn_Param* p = TakeNext(vn_ParamRead::Curve);
        return p ? p->curve : nullptr;
    }
    vn_ColorRamp* ReadNextRamp();
    vn_IntPointList* ReadNextPoints();
    int m_Cursor = 0;

    // The first value whose definition is named so, compared without regard to case.
    vn_Param* FindParam(const char* name) const;

    // Reads the values of a record line with the compatibility rules of the context's file version
    // for the instance the context names (its family and kind).
    void ReadValues(vn_FieldReader& reader, const vn_ReadContext& context);

private:
    // The value at the cursor, the cursor moved past it; null at the end (the cursor stays).
    const vn_Param* TakeNext(vn_ParamRead read)
    {
        const vn_Param* p = GetItem(m_Cursor);
        if (!p) return nullptr;
        ++m_Cursor;
        if (m_ReadCheck) [[unlikely]]
            m_ReadCheck(*p, read);
        return p;
    }
    friend void qk_SetParamReadCheck(vn_ParamReadCheck check);
    static inline vn_ParamReadCheck m_ReadCheck = nullptr;
    // One block in definition order, read front to back every frame; made whole, never grown.
    std::unique_ptr<vn_Param[]> m_Items;
    int m_Count = 0;
};
