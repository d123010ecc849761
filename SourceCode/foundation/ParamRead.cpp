// ParamRead.cpp - parameter values read from record fields, and the file-version rules of
// whole parameter lists.
//
// Parameters were added to the kinds over many file versions; a file of an older version lacks
// the fields of later parameters, and a few values changed meaning. One table of rules says, per
// family, kinds and version, which slots an older file does not hold, how old values convert and
// what is set once the list is read; a new kind or version adds rows, not code.

#include <cfloat>
#include <cstring>

#include "foundation/ColorRamp.h"
#include "foundation/Curve.h"
#include "foundation/Kinds.h"
#include "foundation/ReadContext.h"
#include "foundation/FieldReader.h"
#include "foundation/Param.h"
#include "foundation/ParamList.h"
#include "foundation/TextFormat.h"
#include "foundation/Utility.h"

// ---------------------------------------------------------------------------------------------
// One value.

namespace
{
constexpr int kMaxPoints = 1024;

void ReplaceChars(char* text, const char* from, const char* to)
{
    for (char* p = text; p && *p; ++p)
        if (const char* at = strchr(from, *p)) *p = to[at - from];
}
} // namespace

// Reads a ramp or a curve from a default text holding its fields.
void qk_ReadRecordFromText(vn_ColorRamp* ramp, vn_Curve* curve, const char* text)
{
    vn_FieldReader reader;
    reader.SetText(text);
    if (ramp) ramp->ReadFromFields(reader);
    if (curve) curve->ReadFromFields(reader);
}

bool vn_Param::ReadFromFields(vn_FieldReader& reader, const vn_ReadContext& context)
{
    const int type = valueType;
    // A value whose field is missing (the line ended early) keeps what it had.
    if (qk_IsIntParamType(type))
    {
        int32_t v = 0;
        if (!reader.ReadInt(&v)) return false;
        if (type != VN_PT_CHOICE && type != VN_PT_VARINDEX && v != VN_RANDOM_INT && definition)
        {
            const int32_t lo = qk_TruncToInt32(definition->minimum);
            const int32_t hi = qk_TruncToInt32(definition->maximum);
            if (v < lo) v = lo;
            if (v > hi) v = hi;
        }
        value.i = v;
        return true;
    }
    if (qk_IsFloatParamType(type))
    {
        float v = 0.0f;
        // Only an "R" field is the random marker; an overflowing number saturates to the same
        // value and is clamped like any other.
        const bool marker = reader.PeekChar() == 'R';
        if (!reader.ReadFloat(&v)) return false;
        if (!marker && definition)
        {
            if (v < definition->minimum) v = definition->minimum;
            if (v > definition->maximum) v = definition->maximum;
        }
        value.f = v;
        return true;
    }
    if (qk_IsTextParamType(type))
    {
        if (!reader.ReadString(&text)) return false;
        if (type == VN_PT_MULTILINE || type == VN_PT_MULTILINE44)
            ReplaceChars(text, "\x1F\x1E\x1C\x1D", ",\n\r\r");
        else if (type == VN_PT_FORMULA)
            ReplaceChars(text, "`", ",");
        else if (type == VN_PT_IMAGENAME)
            qk_ApplyImageMergePrefix(context, &text);
        else if (qk_IsNameParamType(type) && context.scene)
            qk_ApplyMergePrefix(context, &text);
        return true;
    }
    switch (type)
    {
    case VN_PT_BOOL:
    {
        uint8_t b = 0;
        if (!reader.ReadBool(&b)) return false;
        value.i = 0;
        value.b = b;
        return true;
    }
    case VN_PT_COLOR:
    case VN_PT_COLOR13:
    {
        int32_t c = 0;
        if (!reader.ReadColor(&c)) return false;
        value.i = c;
        return true;
    }
    case VN_PT_INTPAIR:
    case VN_PT_INTPAIR18:
    {
        int32_t a = 0, b = 0;
        const bool both = reader.ReadIntPair(&a, &b);
        value.i = a;
        if (both) second = b;
        return both;
    }
    case VN_PT_RAMP:
    case VN_PT_RAMP14:
        if (!ramp) ramp = new vn_ColorRamp(0);
        return ramp->ReadFromFields(reader);
    case VN_PT_CURVE:
        if (!curve) curve = new vn_Curve(0);
        return curve->ReadFromFields(reader);
    case VN_PT_POINTS:
    {
        int32_t count = 0;
        if (!reader.ReadInt(&count)) return false;
        if (count < 1 || count > kMaxPoints)
        {
            // The list keeps its points, but a count above the limit still owns its fields:
            // they are passed over so that the following values read from the right place.
            if (count > kMaxPoints)
            {
                vn_LogMessage("Point list of %i points (at most %i): points ignored", count, kMaxPoints);
                int32_t skip = 0;
                for (int64_t i = 0; i < int64_t(count) * 2 && reader.ReadInt(&skip); ++i)
                {
                }
            }
            return true;
        }
        auto list = std::make_unique<vn_IntPointList>(size_t(count));
        for (vn_IntPoint& pt : *list)
        {
            reader.ReadInt(&pt.x);
            reader.ReadInt(&pt.y);
        }
        delete points;
        points = list.release();
        return true;
    }
    default: return true; // no field
    }
}

// ---------------------------------------------------------------------------------------------
// Whole lists and file versions.

namespace
{
enum Family : uint8_t
{
    OBJECT,
    ALTERATION,
    BEHAVIOUR,
    NO_FAMILY
};

constexpr int END = -1;
constexpr int kEveryVersion = 1 << 30;

// What a rule does to the value at its slots.
enum Action : uint8_t
{
    READ, // no rule: the value is read
    // Before the value would be read: the file does not hold it.
    SKIP,      // keeps the default
    SKIP_ZERO, // becomes 0
    SKIP_FROM, // this slot and every later one keep their defaults
    SKIP_TRUE, // becomes true (tested after the unnamed-definition rule)
    // Right after the value is read: its meaning changed.
    SCALE,               // float times a
    ADD,                 // float plus a
    CURVE_Y,             // the curve's y values times a plus b
    OLD_AMOUNTS,         // three amounts in the value and the next two fields: the last non-zero
    ZERO_WITHOUT_AMOUNT, // integer 0 when old amount number a was 0
    MAP_MOTION,          // choice numbers of the motion behaviours (kMotionChoices)
    MAP_MATERIAL,        // choice numbers of the material behaviours (kMaterialChoices)
    MAP_VIEW,            // choice numbers of the view behaviours (kViewChoices)
    // After the whole list.
    SET_INT,     // integer a
    SET_TRUE,    // integer 0 with its bool byte 1
    SET_FLOAT,   // float a
    DIVIDE_BY,   // float divided by the float at slot a, when both exist and that is not 0
    POSITIVE_OR, // a float of 0 or below becomes a
};

// A rule applies to the instances of its family whose kind is listed, in files of versions below
// `below`, at the listed slots (parameter indexes).
struct VersionRule
{
    Family family;
    int kinds[10];
    int below;
    int slots[11];
    Action action;
    float a = 0.0f;
    float b = 0.0f;
    const char* reason = kAddedLater;
    static constexpr const char* kAddedLater = "stored from that version on";
};

// Old choice numbers, indexed by the old number.
constexpr int kMotionChoices[] = {0, 3, 7, 4, 5, 6, 1, 2};
constexpr int kMaterialChoices[] = {0, 3, 1, 2};
constexpr int kViewChoices[] = {3, 1, 2, 4, 5};

// clang-format off
const VersionRule kVersionRules[] = {
    // Objects.
    {OBJECT, {VN_OBJ_CURRENT, END}, 135, {1, END}, SKIP},
    {OBJECT, {VN_OBJ_PARTICLE_SYSTEM, VN_OBJ_PROJECTILE, END}, 132, {1, END}, SKIP},
    {OBJECT, {VN_OBJ_PLANE_PARTICLES, END}, 132, {3, END}, SKIP},
    {OBJECT, {VN_OBJ_PARTICLE_SYSTEM, END}, 117, {25, END}, SKIP},
    {OBJECT, {VN_OBJ_PARTICLE_SYSTEM, END}, 116, {13, 25, 26, END}, SKIP},
    {OBJECT, {VN_OBJ_PARTICLE_SYSTEM, END}, 114, {7, END}, SKIP},
    {OBJECT, {VN_OBJ_PLANE_PARTICLES, END}, 117, {25, END}, SKIP},
    {OBJECT, {VN_OBJ_PLANE_PARTICLES, END}, 116, {9, 14, 26, 27, END}, SKIP},
    {OBJECT, {VN_OBJ_PLANE_PARTICLES, END}, 114, {8, END}, SKIP},
    {OBJECT, {VN_OBJ_PROJECTILE, END}, 117, {24, END}, SKIP},
    {OBJECT, {VN_OBJ_PROJECTILE, END}, 116, {6, 7, 13, 24, 25, END}, SKIP},
    {OBJECT, {VN_OBJ_PARTICLE_SYSTEM, VN_OBJ_PLANE_PARTICLES, VN_OBJ_CURRENT, VN_OBJ_MAGNET, VN_OBJ_GRAVITY, VN_OBJ_PROJECTILE, END}, 115, {0, END}, SKIP},
    {OBJECT, {VN_OBJ_TEXT, END}, 103, {5, END}, SKIP},
    {OBJECT, {VN_OBJ_JOINT, END}, 91, {0, END}, SKIP},
    {OBJECT, {VN_OBJ_SPIRAL_STAIRCASE, END}, 86, {19, 20, 34, 35, 36, END}, SKIP},
    {OBJECT, {VN_OBJ_LIGHT, END}, 77, {1, 2, 3, END}, SKIP},
    {OBJECT, {VN_OBJ_RANDOM_PLACEMENT, END}, 71, {0, END}, SKIP},
    {OBJECT, {VN_OBJ_SPHERE, VN_OBJ_CAPSULE, VN_OBJ_CYLINDER, VN_OBJ_PYRAMID, VN_OBJ_GENGON, VN_OBJ_CONE, VN_OBJ_TUBE, VN_OBJ_SPINDLE, END}, 70, {20, END}, SKIP},
    {OBJECT, {VN_OBJ_PARTICLE_SYSTEM, VN_OBJ_PLANE_PARTICLES, END}, 69, {17, 18, END}, SKIP},
    {OBJECT, {VN_OBJ_TEXT, END}, 67, {5, 6, 7, 8, 9, END}, SKIP},
    {OBJECT, {VN_OBJ_LOFT, END}, 64, {4, END}, SKIP},
    {OBJECT, {VN_OBJ_PRISM, END}, 61, {0, END}, SKIP},
    {OBJECT, {VN_OBJ_PATH, END}, 61, {10, 12, END}, SKIP},
    {OBJECT, {VN_OBJ_GROUP, END}, 49, {0, END}, SKIP},
    {OBJECT, {VN_OBJ_POLAR_ARRAY, VN_OBJ_RECT_ARRAY, VN_OBJ_CLUMP_ARRAY, END}, 49, {1, END}, SKIP},
    {OBJECT, {VN_OBJ_GEAR, END}, 40, {13, 14, 15, 16, END}, SKIP},
    {OBJECT, {VN_OBJ_PARTICLE_SYSTEM, END}, 38, {8, END}, SKIP},
    {OBJECT, {VN_OBJ_PARTICLE_SYSTEM, VN_OBJ_PLANE_PARTICLES, END}, 37, {9, END}, SKIP},
    {OBJECT, {VN_OBJ_TORUS, VN_OBJ_SPRING, END}, 31, {22, END}, SKIP},
    {OBJECT, {VN_OBJ_POINT, END}, 28, {5, END}, SKIP},
    {OBJECT, {VN_OBJ_PARTICLE_SYSTEM, END}, 20, {10, 11, END}, SKIP},
    {OBJECT, {VN_OBJ_POLAR_ARRAY, VN_OBJ_RECT_ARRAY, END}, 19, {0, END}, SKIP},
    {OBJECT, {VN_OBJ_LOFT, END}, 10, {2, END}, SKIP},
    {OBJECT, {VN_OBJ_FRAME, END}, 9, {14, 15, 16, 17, END}, SKIP},
    {OBJECT, {VN_OBJ_SPHERE, END}, 8, {6, END}, SKIP},
    {OBJECT, {VN_OBJ_TORUS, VN_OBJ_SPRING, END}, 8, {12, 13, END}, SKIP},
    {OBJECT, {VN_OBJ_CYLINDER, VN_OBJ_PYRAMID, VN_OBJ_GENGON, VN_OBJ_CONE, VN_OBJ_TUBE, END}, 8, {10, 11, END}, SKIP},
    {OBJECT, {VN_OBJ_TORUS, END}, 7, {4, 5, 8, 9, 10, 11, 14, 15, 16, 17, END}, SKIP},
    {OBJECT, {VN_OBJ_LOFT, END}, 4, {0, 4, END}, SKIP},
    // Alterations.
    {ALTERATION, {VN_ALT_SIMPLIFY, END}, 136, {1, END}, SKIP},
    {ALTERATION, {VN_ALT_DELETE_FACES_BY_SIZE, END}, 136, {3, END}, SKIP},
    {ALTERATION, {VN_ALT_BRANCHER, END}, 100, {5, END}, SKIP_FROM},
    {ALTERATION, {VN_ALT_IMAGE_PUSH, END}, 98, {8, 9, END}, SKIP},
    {ALTERATION, {VN_ALT_LATHE, END}, 88, {5, END}, SKIP},
    {ALTERATION, {VN_ALT_LIGHT_MAP, END}, 84, {10, END}, SKIP},
    {ALTERATION, {VN_ALT_EXTRUDE_SUB_OBJECTS, END}, 74, {6, END}, SKIP},
    {ALTERATION, {VN_ALT_SURFACE, END}, 72, {3, END}, SKIP},
    {ALTERATION, {VN_ALT_SURFACE, END}, 72, {4, END}, SKIP_ZERO},
    {ALTERATION, {VN_ALT_BRANCHER, END}, 62, {13, END}, SKIP},
    {ALTERATION, {VN_ALT_SCALE, VN_ALT_ROTATE, END}, 53, {5, END}, SKIP_ZERO},
    {ALTERATION, {VN_ALT_SELECT_SUB_OBJECTS, END}, 51, {3, 4, END}, SKIP},
    {ALTERATION, {VN_ALT_BRANCHER, END}, 50, {1, END}, SKIP},
    {ALTERATION, {VN_ALT_SELECT_SUB_OBJECTS, END}, 26, {2, END}, SKIP},
    {ALTERATION, {VN_ALT_LATHE, END}, 15, {4, 5, END}, SKIP},
    // Behaviours.
    {BEHAVIOUR, {VN_BEH_MATERIAL_OPACITY_ADJUST, END}, 138, {6, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_EDIT_BOX_TEXT_ENTRY, END}, 138, {4, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_OPACITY_ADJUST_OBJECT, END}, 138, {5, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_MOUSE_BUTTON_TRIGGER, END}, 132, {8, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_SET_OBJECT_COLOR, END}, 130, {3, 4, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_RANGE_TRIGGER, END}, 128, {6, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_VELOCITY_TRIGGER, VN_BEH_COLLISION_TRIGGER, END}, 128, {7, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_EXAMINE_VIEW_CONTROL, END}, 127, {8, 9, 10, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_TRIGGER_ANIMATION, VN_BEH_KEYBOARD_TRIGGER, VN_BEH_MOUSE_BUTTON_TRIGGER, END}, 126, {5, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_MOUSE_OVER_TRIGGER, END}, 126, {4, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_FIRST_PERSON_VIEW_CONTROL, END}, 125, {4, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_FIRST_PERSON_VIEW_CONTROL, END}, 124, {5, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_VIEW_FOLLOW_OBJECT, END}, 121, {9, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_PLAY_SOUND, END}, 120, {14, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_RIGID_BODY, END}, 120, {6, 7, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_FIRST_PERSON_VIEW_CONTROL, END}, 120, {8, 9, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_VELOCITY_TRIGGER, END}, 119, {3, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_OBJECT_ANIMATION_ON_OFF, END}, 112, {6, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_FIRST_PERSON_VIEW_CONTROL, END}, 110, {22, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_4_WHEEL_CAR_CONTROLS, END}, 104, {8, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_VIEW_FOLLOW_OBJECT, END}, 97, {8, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_COLLISION_TRIGGER, END}, 96, {4, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_4_WHEEL_CAR_CONTROLS, END}, 95, {17, 18, 25, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_RIGID_BODY, END}, 93, {9, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_LIGHT_COLOR_CHANGE, END}, 92, {8, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_RIGID_BODY, END}, 85, {3, 4, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_ALIGN_TO_VIEWPORT, END}, 63, {5, 6, 7, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_PLAY_SOUND, END}, 59, {7, END}, SKIP},
    // Play Sound files before version 55 hold none of the parameters 5 to 12.
    {BEHAVIOUR, {VN_BEH_PLAY_SOUND, END}, 55, {5, 6, 7, 8, 9, 10, 11, 12, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_OBJECT_PROPERTY_VAR, END}, 46, {8, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_OBJECT_ALTERATION_VAR, END}, 46, {9, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_MOVE, VN_BEH_SCALE, VN_BEH_ROTATE, END}, 45, {11, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_EXPLODE, END}, 43, {13, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_VIEW_MOVE, VN_BEH_VIEW_ROTATE, VN_BEH_OBJECT_ALTERATION_ON_OFF, VN_BEH_OBJECT_SHOW_HIDE_ON_OFF, VN_BEH_OBJECT_ANIMATION_ON_OFF, END}, 42, {2, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_MOVE, VN_BEH_SCALE, VN_BEH_ROTATE, END}, 36, {2, 13, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_WV_WRAP_MOVE, VN_BEH_WV_WRAP_SCALE, VN_BEH_WV_WRAP_ROTATE, END}, 36, {2, 14, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_OBJECT_PROPERTY_VAR, VN_BEH_OBJECT_ALTERATION_VAR, VN_BEH_FOLLOW_PATH, END}, 36, {2, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_VIEW_FOLLOW_PATH, END}, 35, {2, 6, 12, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_VIEW_CAMERA_MATCH, END}, 34, {2, 6, END}, SKIP},
    {BEHAVIOUR, {VN_BEH_FOLLOW_PATH, END}, 25, {5, 6, END}, SKIP},
    {OBJECT, {VN_OBJ_TEAPOT, END}, 47, {1, 2, 3, 4, END}, SKIP_TRUE, 0, 0, "older teapots have every part"},
    // Conversions right after a value is read.
    {ALTERATION, {VN_ALT_VOLUME_SELECT_SUB_OBJECTS, END}, 108, {4, 5, 6, 7, 8, 9, END}, SCALE, 100.0f, 0, "older files hold one hundredth of these values"},
    {ALTERATION, {VN_ALT_INFLATE, END}, 75, {2, END}, SCALE, 0.0025f, 0, "older files hold the amount in another unit (times 0.0025, then 5)"},
    {ALTERATION, {VN_ALT_INFLATE, END}, 75, {2, END}, SCALE, 5.0f, 0, "older files hold the amount in another unit (times 0.0025, then 5)"},
    {OBJECT, {VN_OBJ_CYLINDER, VN_OBJ_PYRAMID, VN_OBJ_GENGON, VN_OBJ_CONE, VN_OBJ_TUBE, VN_OBJ_SPINDLE, END}, 47, {3, END}, ADD, -90.0f, 0, "older files hold the start angle 90 degrees higher"},
    {BEHAVIOUR, {VN_BEH_ROTATE, VN_BEH_WV_WRAP_ROTATE, END}, 65, {10, END}, CURVE_Y, 0.5f, -0.5f, "older files hold the rotation curve's values in another range"},
    {BEHAVIOUR, {VN_BEH_MOVE, VN_BEH_SCALE, VN_BEH_ROTATE, VN_BEH_WV_WRAP_MOVE, VN_BEH_WV_WRAP_SCALE, VN_BEH_WV_WRAP_ROTATE, END}, 39, {4, END}, OLD_AMOUNTS, 0, 0, "older files hold an amount per axis: the last non-zero one stays"},
    {BEHAVIOUR, {VN_BEH_MOVE, VN_BEH_SCALE, VN_BEH_ROTATE, VN_BEH_WV_WRAP_MOVE, VN_BEH_WV_WRAP_SCALE, VN_BEH_WV_WRAP_ROTATE, END}, 39, {5, END}, ZERO_WITHOUT_AMOUNT, 0, 0, "an axis whose old amount was 0 is off"},
    {BEHAVIOUR, {VN_BEH_MOVE, VN_BEH_SCALE, VN_BEH_ROTATE, VN_BEH_WV_WRAP_MOVE, VN_BEH_WV_WRAP_SCALE, VN_BEH_WV_WRAP_ROTATE, END}, 39, {6, END}, ZERO_WITHOUT_AMOUNT, 1, 0, "an axis whose old amount was 0 is off"},
    {BEHAVIOUR, {VN_BEH_MOVE, VN_BEH_SCALE, VN_BEH_ROTATE, VN_BEH_WV_WRAP_MOVE, VN_BEH_WV_WRAP_SCALE, VN_BEH_WV_WRAP_ROTATE, END}, 39, {7, END}, ZERO_WITHOUT_AMOUNT, 2, 0, "an axis whose old amount was 0 is off"},
    {BEHAVIOUR, {VN_BEH_MOVE, VN_BEH_SCALE, VN_BEH_ROTATE, VN_BEH_OBJECT_PROPERTY_VAR, VN_BEH_OBJECT_ALTERATION_VAR, VN_BEH_FOLLOW_PATH, VN_BEH_WV_WRAP_MOVE, VN_BEH_WV_WRAP_SCALE, VN_BEH_WV_WRAP_ROTATE, END}, 41, {1, END}, MAP_MOTION, 0, 0, "older files number the choices in another order"},
    {BEHAVIOUR, {VN_BEH_PLAY_SOUND, VN_BEH_TRIGGER_ANIMATION, VN_BEH_WATER_RIPPLES, VN_BEH_UV_WOBBLE, VN_BEH_MATERIAL_STAGE_IMAGE, VN_BEH_EXPLODE, VN_BEH_MATERIAL_OPACITY_ADJUST, END}, 41, {1, END}, MAP_MATERIAL, 0, 0, "older files number the choices in another order"},
    {BEHAVIOUR, {VN_BEH_OBJECT_SHOW_HIDE_ON_OFF, VN_BEH_OBJECT_ANIMATION_ON_OFF, VN_BEH_VIEW_CAMERA_MATCH, VN_BEH_VIEW_FOLLOW_PATH, VN_BEH_VIEW_MOVE, VN_BEH_VIEW_ROTATE, END}, 41, {1, END}, MAP_VIEW, 0, 0, "older files number the choices in another order"},
    // After the whole list.
    {OBJECT, {VN_OBJ_LIGHT, END}, 77, {1, END}, SET_INT, 0, 0, "older lights hold no value here: 0"},
    {OBJECT, {VN_OBJ_LIGHT, END}, 77, {2, 3, 4, END}, SET_TRUE, 0, 0, "older lights hold no value here: on"},
    {OBJECT, {VN_OBJ_2D_TEXT_BLIT, END}, 131, {2, END}, DIVIDE_BY, 3, 0, "older files hold the height as a multiple of the width"},
    {OBJECT, {VN_OBJ_LIGHT, END}, 79, {16, END}, SET_FLOAT, 1.0f, 0, "older lights hold no value here: 1"},
    {OBJECT, {VN_OBJ_CAMERA, END}, kEveryVersion, {8, END}, POSITIVE_OR, 40.0f, 0, "a value of 0 or below is taken as 40, in every version"},
};
// clang-format on

bool Listed(const int* list, int value)
{
    for (; *list != END; ++list)
        if (*list == value) return true;
    return false;
}

int MapChoice(int value, const int* map, int size)
{
    return value >= 0 && value < size ? map[value] : value;
}

// The rules that apply to one instance of a file; most lists of a current file have none.
class ActiveRules
{
public:
    ActiveRules(Family family, int kind, int version)
    {
        if (family == NO_FAMILY) return;
        for (const VersionRule& rule : kVersionRules)
            if (rule.family == family && version < rule.below && Listed(rule.kinds, kind) && m_Count < kMax)
                m_Rules[m_Count++] = &rule;
    }

    // The skip action for the slot: SKIP_ZERO before the other skips, SKIP_TRUE only when no other
    // applies; READ when none does.
    Action Skip(int slot) const
    {
        Action skip = READ;
        for (int r = 0; r < m_Count; ++r)
        {
            const VersionRule& rule = *m_Rules[r];
            if (rule.action == READ || rule.action > SKIP_TRUE) continue;
            const bool at = rule.action == SKIP_FROM ? slot >= rule.slots[0] : Listed(rule.slots, slot);
            if (!at) continue;
            if (rule.action == SKIP_ZERO) return SKIP_ZERO;
            if (rule.action != SKIP_TRUE || skip == READ) skip = rule.action;
        }
        return skip;
    }

    // The conversions of the value just read at the slot, in table order.
    void Convert(vn_ParamList& list, vn_FieldReader& reader, int slot)
    {
        for (int r = 0; r < m_Count; ++r)
        {
            const VersionRule& rule = *m_Rules[r];
            if (rule.action < SCALE || rule.action > MAP_VIEW || !Listed(rule.slots, slot)) continue;
            vn_Param* p = list.GetItem(slot);
            switch (rule.action)
            {
            case SCALE: p->value.f *= rule.a; break;
            case ADD: p->value.f += rule.a; break;
            case CURVE_Y:
                if (p->curve) p->curve->MapY(rule.a, rule.b);
                break;
            case OLD_AMOUNTS:
                m_Amounts[0] = p->value.f;
                reader.ReadFloat(&m_Amounts[1]);
                reader.ReadFloat(&m_Amounts[2]);
                if (m_Amounts[2] != 0) p->value.f = m_Amounts[2];
                if (m_Amounts[1] != 0) p->value.f = m_Amounts[1];
                break;
            case ZERO_WITHOUT_AMOUNT:
                if (m_Amounts[int(rule.a)] == 0) p->value.i = 0;
                break;
            case MAP_MOTION: p->value.i = MapChoice(p->value.i, kMotionChoices, 8); break;
            case MAP_MATERIAL: p->value.i = MapChoice(p->value.i, kMaterialChoices, 4); break;
            case MAP_VIEW: p->value.i = MapChoice(p->value.i, kViewChoices, 5); break;
            default: break;
            }
        }
    }

    // The rules for the whole list, once every value is read.
    void Finish(vn_ParamList& list) const
    {
        for (int r = 0; r < m_Count; ++r)
        {
            const VersionRule& rule = *m_Rules[r];
            if (rule.action < SET_INT) continue;
            for (const int* slot = rule.slots; *slot != END; ++slot)
            {
                vn_Param* p = list.GetItem(*slot);
                if (!p) continue;
                switch (rule.action)
                {
                case SET_INT: p->value.i = int32_t(rule.a); break;
                case SET_TRUE:
                    p->value.i = 0;
                    p->value.b = 1;
                    break;
                case SET_FLOAT: p->value.f = rule.a; break;
                case DIVIDE_BY:
                    // A zero divisor divides nothing.
                    if (const vn_Param* by = list.GetItem(int(rule.a)); by && by->value.f != 0.0f)
                        p->value.f /= by->value.f;
                    break;
                case POSITIVE_OR:
                    if (p->value.f <= 0.0f) p->value.f = rule.a;
                    break;
                default: break;
                }
            }
        }
    }

private:
    static constexpr int kMax = 32; // more than any kind has in any version
    const VersionRule* m_Rules[kMax] = {};
    int m_Count = 0;
    float m_Amounts[3] = {}; // the old motion amounts (OLD_AMOUNTS)
};
} // namespace

void vn_ParamList::ReadValues(vn_FieldReader& reader, const vn_ReadContext& context)
{
    const int version = context.fileVersion;
    Family family = NO_FAMILY;
    if (context.object)
        family = OBJECT;
    else if (context.alteration)
        family = ALTERATION;
    else if (context.animation)
        family = BEHAVIOUR;
    ActiveRules rules(family, context.kind, version);
    const int count = Count();
    for (int i = 0; i < count;)
    {
        vn_Param* p = GetItem(i);
        const Action skip = rules.Skip(i);
        if (skip == SKIP_ZERO) p->value.i = 0;
        if (skip == SKIP || skip == SKIP_ZERO || skip == SKIP_FROM)
        {
            ++i;
            continue;
        }
        if (version >= 8 && (!p->definition || !p->definition->name || !p->definition->name[0]))
        {
            ++i;
            continue;
        }
        if (skip == SKIP_TRUE)
        {
            p->value.i = 0;
            p->value.b = 1;
            ++i;
            continue;
        }
        if (version >= 13 && p->valueType == VN_PT_BOOL)
        {
            int run = 1;
            while (run < 32 && i + run < count && GetItem(i + run)->valueType == VN_PT_BOOL)
                ++run;
            if (run >= 2)
            {
                int32_t bits = 0;
                if (reader.ReadInt(&bits))
                {
                    for (int k = 0; k < run; ++k)
                    {
                        vn_Param* b = GetItem(i + k);
                        b->value.i = 0;
                        b->value.b = (uint32_t(bits) >> k) & 1u;
                    }
                }
                i += run;
                continue;
            }
        }
        p->ReadFromFields(reader, context);
        rules.Convert(*this, reader, i);
        ++i;
    }
    rules.Finish(*this);
}
