// ParamList.h - the parameter values of one instance, in definition order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Param.h"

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

    int Count() const { return int(m_Items.size()); }
    vn_Param* GetItem(int index) const;

    // The value at the cursor as an integer, float or bool, then the cursor moves on; past the
    // end 0 (false) and the cursor stays.
    int32_t ReadNextInt();
    float ReadNextFloat();
    bool ReadNextBool();
    // Typed next-value readers for the values whose content is not the 32-bit slot: the text of
    // a text or name value ("" when it has none), the colour (0x00BBGGRR), the value's curve,
    // colour ramp or point list (null when it has none). Past the end "", 0 or null.
    const char* ReadNextText();
    uint32_t ReadNextColor();
    vn_Curve* ReadNextCurve();
    vn_ColorRamp* ReadNextRamp();
    vn_IntPointList* ReadNextPoints();
    int m_Cursor = 0;

    // The first value whose definition is named so, compared without regard to case.
    vn_Param* FindParam(const char* name) const;

    // Reads the values of a record line with the compatibility rules of the context's file version
    // for the instance the context names (its family and kind).
    void ReadValues(vn_FieldReader& reader, const vn_ReadContext& context);

private:
    const vn_Param* TakeNext();
    std::vector<std::unique_ptr<vn_Param>> m_Items;
};
