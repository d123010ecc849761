// KindTableWords.h - the short words in which the kind table files write their rows.
//
// Included only by the *KindTable.cpp files: the value type codes under the words of the tables,
// the pairing marks and the font default.
#pragma once

#include <cstdint>

#include "foundation/Param.h"
#include "scene/KindTable.h"

namespace vt
{
// clang-format off
constexpr uint8_t Int = 0, Float = 1, Bool = 2, Text = 3, Colour = 4, Choice = 6, Label = 7, Ramp = 8;
constexpr uint8_t Int11 = 11, Button = 16, Points = 22, Angle = 23, Curve = 25, Font = 26, Sound = 27;
constexpr uint8_t Index = 28, Object = 29, Path = 30, Image = 31, Camera = 33, Material34 = 34, Light = 35;
constexpr uint8_t Scene = 36, Material = 37, Joint = 38, Object40 = 40, AlignX = 41, AlignY = 42, AlignZ = 43;
constexpr uint8_t Text44 = 44, Behaviour = 45, Alteration = 46;
// clang-format on
} // namespace vt
static_assert(vt::Int == VN_PT_INT && vt::Float == VN_PT_FLOAT && vt::Bool == VN_PT_BOOL &&
              vt::Choice == VN_PT_CHOICE && vt::Label == VN_PT_LABEL && vt::Angle == VN_PT_ANGLE &&
              vt::Curve == VN_PT_CURVE && vt::Font == VN_PT_FONT && vt::Points == VN_PT_TRIPLES &&
              vt::Object == VN_PT_OBJECTNAME && vt::Image == VN_PT_IMAGENAME &&
              vt::Scene == VN_PT_SCENEFILE && vt::AlignX == VN_PT_ALIGNX && vt::Text44 == VN_PT_MULTILINE44 &&
              vt::Behaviour == VN_PT_BEHAVIOURNAME && vt::Alteration == VN_PT_ALTERATIONNAME);

inline constexpr uint32_t kFirst = VN_PAIR_FIRST;
inline constexpr uint32_t kSecond = VN_PAIR_SECOND;
// The font of the text kinds: face, height, weight, italic and four more integer fields.
inline constexpr const char* kFontDefault = "Arial|-20|400|0|0|0|0|0";
