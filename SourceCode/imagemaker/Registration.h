// Registration.h - the registry's compiled-in table: every registration in order with its parameter
// definitions.
#pragma once

#include <cstdint>
#include <span>

#include "foundation/Param.h"

struct vn_OpParamRow
{
    vn_ParamType valueType;
    const char* name;        // registered name (nested images only), else null
    const char* defaultText; // null: empty
    float minimum;
    float maximum;
};

// One registration: an operation number with its definitions, or a separator (number -1).
struct vn_OpRegistration
{
    int number;
    const vn_OpParamRow* params;
    int paramCount;
};

// The 153 registrations in registration order.
std::span<const vn_OpRegistration> qk_OpRegistrations();

// Registration positions 1..16 (between the first two separators) are the alpha operations.
inline constexpr int kFirstAlphaPosition = 1;
inline constexpr int kLastAlphaPosition = 16;
