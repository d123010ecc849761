// ParamRead.cpp - parameter values read from record fields, and the file-version rules of
// whole parameter lists.
//
// Parameters were added to the kinds over many file versions; a file of an older version lacks
// the fields of later parameters, and a few values changed meaning. The tables below say, per
// family and kind, which parameters an older file does not hold and how old values convert.

#include <cfloat>
#include <cstring>

#include "ReadContext.h"
#include "FieldReader.h"
#include "Param.h"
#include "ParamList.h"
#include "TextFormat.h"
#include "Utility.h"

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
    vn_ParamRecordOps& ops = qk_ParamRecordOps();
    vn_FieldReader reader;
    reader.SetText(text);
    if (ramp && ops.readRamp) ops.readRamp(ramp, reader);
    if (curve && ops.readCurve) ops.readCurve(curve, reader);
}

bool vn_Param::ReadFromFields(vn_FieldReader& reader, const vn_ReadContext& context)
{
    vn_ParamRecordOps& ops = qk_ParamRecordOps();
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
        if (!reader.ReadFloat(&v)) return false;
        if (v != FLT_MAX && definition)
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
        if (!ramp && ops.newRamp) ramp = ops.newRamp(0);
        return ramp && ops.readRamp && ops.readRamp(ramp, reader);
    case VN_PT_CURVE:
        if (!curve && ops.newCurve) curve = ops.newCurve(0);
        return curve && ops.readCurve && ops.readCurve(curve, reader);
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

// A parameter of a kind in family is skipped in files below version `below` when its index is
// listed, or is `from` or above. `zeroed` indexes are skipped with their value set to 0.
struct SkipRule
{
    Family family;
    int below;
    int kinds[10];
    int indexes[11];
    int from = 1 << 30;
    int zeroed[3] = {END};
};

const SkipRule kSkipRules[] = {
    // Objects.
    {OBJECT, 135, {54, END}, {1, END}},
    {OBJECT, 132, {40, 62, END}, {1, END}},
    {OBJECT, 132, {43, END}, {3, END}},
    {OBJECT, 117, {40, END}, {25, END}},
    {OBJECT, 116, {40, END}, {13, 25, 26, END}},
    {OBJECT, 114, {40, END}, {7, END}},
    {OBJECT, 117, {43, END}, {25, END}},
    {OBJECT, 116, {43, END}, {9, 14, 26, 27, END}},
    {OBJECT, 114, {43, END}, {8, END}},
    {OBJECT, 117, {62, END}, {24, END}},
    {OBJECT, 116, {62, END}, {6, 7, 13, 24, 25, END}},
    {OBJECT, 115, {40, 43, 54, 60, 61, 62, END}, {0, END}},
    {OBJECT, 103, {30, END}, {5, END}},
    {OBJECT, 91, {55, END}, {0, END}},
    {OBJECT, 86, {57, END}, {19, 20, 34, 35, 36, END}},
    {OBJECT, 77, {27, END}, {1, 2, 3, END}},
    {OBJECT, 71, {50, END}, {0, END}},
    {OBJECT, 70, {1, 38, 3, 8, 9, 10, 35, 37, END}, {20, END}},
    {OBJECT, 69, {40, 43, END}, {17, 18, END}},
    {OBJECT, 67, {30, END}, {5, 6, 7, 8, 9, END}},
    {OBJECT, 64, {17, END}, {4, END}},
    {OBJECT, 61, {13, END}, {0, END}},
    {OBJECT, 61, {39, END}, {10, 12, END}},
    {OBJECT, 49, {12, END}, {0, END}},
    {OBJECT, 49, {18, 19, 44, END}, {1, END}},
    {OBJECT, 40, {33, END}, {13, 14, 15, 16, END}},
    {OBJECT, 38, {40, END}, {8, END}},
    {OBJECT, 37, {40, 43, END}, {9, END}},
    {OBJECT, 31, {4, 36, END}, {22, END}},
    {OBJECT, 28, {31, END}, {5, END}},
    {OBJECT, 20, {40, END}, {10, 11, END}},
    {OBJECT, 19, {18, 19, END}, {0, END}},
    {OBJECT, 10, {17, END}, {2, END}},
    {OBJECT, 9, {34, END}, {14, 15, 16, 17, END}},
    {OBJECT, 8, {1, END}, {6, END}},
    {OBJECT, 8, {4, 36, END}, {12, 13, END}},
    {OBJECT, 8, {3, 8, 9, 10, 35, END}, {10, 11, END}},
    {OBJECT, 7, {4, END}, {4, 5, 8, 9, 10, 11, 14, 15, 16, 17, END}},
    {OBJECT, 4, {17, END}, {0, 4, END}},
    // Alterations.
    {ALTERATION, 136, {15, END}, {1, END}},
    {ALTERATION, 136, {33, END}, {3, END}},
    {ALTERATION, 100, {46, END}, {END}, 5},
    {ALTERATION, 98, {43, END}, {8, 9, END}},
    {ALTERATION, 88, {10, END}, {5, END}},
    {ALTERATION, 84, {52, END}, {10, END}},
    {ALTERATION, 74, {38, END}, {6, END}},
    {ALTERATION, 72, {32, END}, {3, END}, 1 << 30, {4, END}},
    {ALTERATION, 62, {46, END}, {13, END}},
    {ALTERATION, 53, {27, 28, END}, {END}, 1 << 30, {5, END}},
    {ALTERATION, 51, {12, END}, {3, 4, END}},
    {ALTERATION, 50, {46, END}, {1, END}},
    {ALTERATION, 26, {12, END}, {2, END}},
    {ALTERATION, 15, {10, END}, {4, 5, END}},
    // Behaviours.
    {BEHAVIOUR, 138, {30, END}, {6, END}},
    {BEHAVIOUR, 138, {56, END}, {4, END}},
    {BEHAVIOUR, 138, {31, END}, {5, END}},
    {BEHAVIOUR, 132, {62, END}, {8, END}},
    {BEHAVIOUR, 130, {54, END}, {3, 4, END}},
    {BEHAVIOUR, 128, {28, END}, {6, END}},
    {BEHAVIOUR, 128, {45, 47, END}, {7, END}},
    {BEHAVIOUR, 127, {52, END}, {8, 9, 10, END}},
    {BEHAVIOUR, 126, {12, 53, 62, END}, {5, END}},
    {BEHAVIOUR, 126, {63, END}, {4, END}},
    {BEHAVIOUR, 125, {51, END}, {4, END}},
    {BEHAVIOUR, 124, {51, END}, {5, END}},
    {BEHAVIOUR, 121, {43, END}, {9, END}},
    {BEHAVIOUR, 120, {10, END}, {14, END}},
    {BEHAVIOUR, 120, {42, END}, {6, 7, END}},
    {BEHAVIOUR, 120, {51, END}, {8, 9, END}},
    {BEHAVIOUR, 119, {45, END}, {3, END}},
    {BEHAVIOUR, 112, {18, END}, {6, END}},
    {BEHAVIOUR, 110, {51, END}, {22, END}},
    {BEHAVIOUR, 104, {44, END}, {8, END}},
    {BEHAVIOUR, 97, {43, END}, {8, END}},
    {BEHAVIOUR, 96, {47, END}, {4, END}},
    {BEHAVIOUR, 95, {44, END}, {17, 18, 25, END}},
    {BEHAVIOUR, 93, {42, END}, {9, END}},
    {BEHAVIOUR, 92, {34, END}, {8, END}},
    {BEHAVIOUR, 85, {42, END}, {3, 4, END}},
    {BEHAVIOUR, 63, {3, END}, {5, 6, 7, END}},
    {BEHAVIOUR, 59, {10, END}, {7, END}},
    // Play Sound files before version 55 hold none of the parameters 5 to 12.
    {BEHAVIOUR, 55, {10, END}, {5, 6, 7, 8, 9, 10, 11, 12, END}},
    {BEHAVIOUR, 46, {6, END}, {8, END}},
    {BEHAVIOUR, 46, {7, END}, {9, END}},
    {BEHAVIOUR, 45, {0, 1, 2, END}, {11, END}},
    {BEHAVIOUR, 43, {26, END}, {13, END}},
    {BEHAVIOUR, 42, {21, 22, 8, 17, 18, END}, {2, END}},
    {BEHAVIOUR, 36, {0, 1, 2, END}, {2, 13, END}},
    {BEHAVIOUR, 36, {13, 14, 15, END}, {2, 14, END}},
    {BEHAVIOUR, 36, {6, 7, 9, END}, {2, END}},
    {BEHAVIOUR, 35, {20, END}, {2, 6, 12, END}},
    {BEHAVIOUR, 34, {19, END}, {2, 6, END}},
    {BEHAVIOUR, 25, {9, END}, {5, 6, END}},
};

bool Listed(const int* list, int value)
{
    for (; *list != END; ++list)
        if (*list == value) return true;
    return false;
}

bool IsKind(int kind, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

// The skip rules that apply to one instance of a file; most lists of a current file have none.
struct ActiveRules
{
    ActiveRules(Family family, int kind, int version)
    {
        if (family == NO_FAMILY) return;
        for (const SkipRule& rule : kSkipRules)
            if (rule.family == family && version < rule.below && Listed(rule.kinds, kind) && count < kMax)
                rules[count++] = &rule;
    }
    // 0: read the value; 1: skip it; 2: skip it with the value set to 0.
    int Action(int index) const
    {
        int action = 0;
        for (int r = 0; r < count; ++r)
        {
            if (Listed(rules[r]->zeroed, index)) return 2;
            if (Listed(rules[r]->indexes, index) || index >= rules[r]->from) action = 1;
        }
        return action;
    }
    static constexpr int kMax = 16; // more than any kind has
    const SkipRule* rules[kMax] = {};
    int count = 0;
};

// Old choice numbers of the motion behaviours' first parameter, indexed by the old number.
int MapChoice(int value, const int* map, int size)
{
    return value >= 0 && value < size ? map[value] : value;
}

struct ReadState
{
    float a = 0, b = 0, c = 0; // the old motion amounts (behaviours below version 39)
};

void Convert(vn_ParamList& list, vn_FieldReader& reader, Family family, int kind, int version, int i,
             ReadState& state)
{
    vn_Param* p = list.GetItem(i);
    vn_ParamRecordOps& ops = qk_ParamRecordOps();
    if (family == ALTERATION)
    {
        if (kind == 55 && version < 108 && i >= 4 && i <= 9) p->value.f *= 100.0f;
        if (kind == 19 && version < 75 && i == 2) p->value.f = p->value.f * 0.0025f * 5.0f;
        return;
    }
    if (family == OBJECT)
    {
        if (IsKind(kind, {3, 8, 9, 10, 35, 37}) && version < 47 && i == 3) p->value.f -= 90.0f;
        return;
    }
    if (family != BEHAVIOUR) return;
    if (IsKind(kind, {2, 15}) && version < 65 && i == 10 && p->curve && ops.mapCurveY)
        ops.mapCurveY(p->curve, 0.5f, -0.5f);
    if (IsKind(kind, {0, 1, 2, 13, 14, 15}) && version < 39)
    {
        if (i == 4)
        {
            state.a = p->value.f;
            reader.ReadFloat(&state.b);
            reader.ReadFloat(&state.c);
            if (state.c != 0) p->value.f = state.c;
            if (state.b != 0) p->value.f = state.b;
        }
        else if ((i == 5 && state.a == 0) || (i == 6 && state.b == 0) || (i == 7 && state.c == 0))
            p->value.i = 0;
    }
    if (version < 41 && i == 1)
    {
        static const int kMotion[] = {0, 3, 7, 4, 5, 6, 1, 2};
        static const int kMaterial[] = {0, 3, 1, 2};
        static const int kView[] = {3, 1, 2, 4, 5};
        if (IsKind(kind, {0, 1, 2, 6, 7, 9, 13, 14, 15}))
            p->value.i = MapChoice(p->value.i, kMotion, 8);
        else if (IsKind(kind, {10, 12, 23, 24, 25, 26, 30}))
            p->value.i = MapChoice(p->value.i, kMaterial, 4);
        else if (IsKind(kind, {17, 18, 19, 20, 21, 22}))
            p->value.i = MapChoice(p->value.i, kView, 5);
    }
}

void FinalRules(vn_ParamList& list, int kind, int version)
{
    auto at = [&](int i) { return list.GetItem(i); };
    if (kind == 27 && version < 77)
    {
        if (at(1)) at(1)->value.i = 0;
        for (int i : {2, 3, 4})
            if (at(i)) at(i)->value.i = 0, at(i)->value.b = 1;
    }
    // Older 2D text blits kept their height as a multiple of the width; a zero width divides
    // nothing.
    if (kind == 64 && version < 131 && at(2) && at(3) && at(3)->value.f != 0.0f)
        at(2)->value.f /= at(3)->value.f;
    if (kind == 27 && version < 79 && at(16)) at(16)->value.f = 1.0f;
    if (kind == 28 && at(8) && at(8)->value.f <= 0.0f) at(8)->value.f = 40.0f;
}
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
    const int kind = context.kind;
    ReadState state;
    const ActiveRules rules(family, kind, version);
    const int count = Count();
    for (int i = 0; i < count;)
    {
        vn_Param* p = GetItem(i);
        const int action = rules.Action(i);
        if (action == 2) p->value.i = 0;
        if (action != 0)
        {
            ++i;
            continue;
        }
        if (version >= 8 && (!p->definition || !p->definition->name || !p->definition->name[0]))
        {
            ++i;
            continue;
        }
        if (family == OBJECT && kind == 5 && version < 47 && i >= 1 && i <= 4)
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
        Convert(*this, reader, family, kind, version, i, state);
        ++i;
    }
    if (family == OBJECT) FinalRules(*this, kind, version);
}
