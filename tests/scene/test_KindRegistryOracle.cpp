// The object, alteration and behaviour kinds' stored fields for every file version: an
// expectation built from the tables' From column and the layout rules of scene lines alone,
// against what the value reader takes.
//
// For each kind and version 0..138 the oracle lays out the fields it expects (one per value, three
// for a colour, eight for an empty ramp, one integer per run of booleans), gives each a value of
// its own, reads the line and checks that exactly those fields were taken, that each value landed
// on its definition, and that the values without a field kept their defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/scene/KindReading.h"
#include "foundation/ColorRamp.h"
#include "foundation/Curve.h"
#include "scene/KindRegistry.h"

namespace
{
constexpr int kNewestVersion = 138;

// How a value stands in a line, by value type.
enum class Field
{
    None,
    Int,   // clamped to the bounds
    Index, // an integer never clamped (choices, value indexes)
    Float, // clamped to the bounds, +-32000 meaning unbounded
    Bool,
    Colour, // three integers
    Text,
    Ramp,
    Curve
};

Field FieldOf(int type)
{
    switch (type)
    {
    case 0:
    case 11: return Field::Int;
    case 6:
    case 28: return Field::Index;
    case 1:
    case 23: return Field::Float;
    case 2: return Field::Bool;
    case 4: return Field::Colour;
    case 8: return Field::Ramp;
    case 25: return Field::Curve;
    case 3:
    case 26:
    case 27:
    case 29:
    case 30:
    case 31:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 40:
    case 44:
    case 45:
    case 46: return Field::Text;
    default: return Field::None; // labels, buttons, point lists, align buttons
    }
}

float Bound(float b)
{
    return b == -32000.0f ? -1e9f : b == 32000.0f ? 1e9f : b;
}

bool IsMotionKind(int kind)
{
    return kind == VN_BEH_MOVE || kind == VN_BEH_SCALE || kind == VN_BEH_ROTATE ||
           kind == VN_BEH_WV_WRAP_MOVE || kind == VN_BEH_WV_WRAP_SCALE || kind == VN_BEH_WV_WRAP_ROTATE;
}

// What the oracle expects of one definition after the read.
struct Expect
{
    enum
    {
        Default, // no field: the instance's default
        True,    // no field, set true (the Teapot's parts in old files)
        Value,   // read from its field
        Bit,     // one bit of a run
        Unchecked
    } how = Default;
    int32_t i = 0;
    float f = 0;
    std::string text;
};

struct Layout
{
    std::vector<std::string> fields;
    std::vector<Expect> expect;
};

// The scene-line layout of one kind's values in a file of the version, from the rows alone.
Layout Lay(vn_KindFamily family, const vn_KindTableEntry& kind, int version)
{
    const std::span<const vn_KindParamRow> rows = kind.params;
    const int n = int(rows.size());
    Layout out;
    out.expect.resize(size_t(n));
    for (int i = 0; i < n;)
    {
        const vn_KindParamRow& row = rows[size_t(i)];
        Expect& e = out.expect[size_t(i)];
        if (version < row.fromVersion || (version >= 8 && !row.name[0]))
        {
            ++i;
            continue;
        }
        if (family == vn_KindFamily::Object && kind.kind == VN_OBJ_TEAPOT && version < 47 && i >= 1 && i <= 4)
        {
            e.how = Expect::True;
            ++i;
            continue;
        }
        if (version >= 13 && row.valueType == 2)
        {
            int run = 1;
            while (run < 32 && i + run < n && rows[size_t(i + run)].valueType == 2)
                ++run;
            if (run >= 2)
            {
                const uint32_t bits = 0x5A5A5A5Au ^ uint32_t(i * 7);
                out.fields.push_back(std::to_string(int32_t(bits & (run == 32 ? ~0u : (1u << run) - 1))));
                for (int k = 0; k < run; ++k)
                {
                    out.expect[size_t(i + k)].how = Expect::Bit;
                    out.expect[size_t(i + k)].i = int32_t((bits >> k) & 1u);
                }
                i += run;
                continue;
            }
        }
        e.how = Expect::Value;
        switch (FieldOf(row.valueType))
        {
        case Field::None: e.how = Expect::Default; break;
        case Field::Int:
        {
            const int32_t v = 1000 + 37 * i;
            out.fields.push_back(std::to_string(v));
            e.i = std::clamp(v, int32_t(row.minimum), int32_t(row.maximum));
            break;
        }
        case Field::Index:
            out.fields.push_back(std::to_string(3 + i));
            e.i = 3 + i;
            break;
        case Field::Float:
        {
            const float v = 0.5f + float(i);
            out.fields.push_back(std::to_string(v));
            e.f = std::clamp(v, Bound(row.minimum), Bound(row.maximum));
            // The motion behaviours of files before 39 hold two more amounts after definition 4;
            // zeros leave definition 4 as read.
            if (family == vn_KindFamily::Animation && IsMotionKind(kind.kind) && version < 39 && i == 4)
            {
                out.fields.push_back("0");
                out.fields.push_back("0");
            }
            break;
        }
        case Field::Bool:
            out.fields.push_back(std::to_string(i & 1));
            e.i = i & 1;
            break;
        case Field::Colour:
            out.fields.push_back(std::to_string(i));
            out.fields.push_back("2");
            out.fields.push_back("3");
            e.i = i + 2 * 256 + 3 * 65536;
            break;
        case Field::Text:
            out.fields.push_back("t" + std::to_string(i));
            e.text = out.fields.back();
            break;
        case Field::Ramp:
            // mode 1, three channels without points, the trailing flag
            for (const char* f : {"1", "0", "0", "0", "0", "0", "0", "0"})
                out.fields.push_back(f);
            e.how = Expect::Unchecked;
            break;
        case Field::Curve:
            out.fields.push_back("1|-2|0|0|0|1|1");
            e.how = Expect::Unchecked;
            break;
        }
        ++i;
    }
    return out;
}

// The kinds' own conversions of old files, from the notes under their tables.
void ApplyObjectNotes(int kind, int version, std::vector<Expect>& expect)
{
    auto set = [&](int i, int32_t v)
    {
        expect[size_t(i)].how = Expect::Bit; // compared as a bool
        expect[size_t(i)].i = v;
    };
    switch (kind)
    {
    case VN_OBJ_CYLINDER:
    case VN_OBJ_PYRAMID:
    case VN_OBJ_GENGON:
    case VN_OBJ_CONE:
    case VN_OBJ_TUBE:
    case VN_OBJ_SPINDLE:
        if (version < 47 && expect[3].how == Expect::Value) expect[3].f -= 90.0f;
        break;
    case VN_OBJ_LIGHT:
        if (version < 77)
        {
            set(1, 0);
            set(2, 1);
            set(3, 1);
            set(4, 1);
        }
        if (version < 79) expect[16].how = Expect::Value, expect[16].f = 1.0f;
        break;
    case VN_OBJ_2D_TEXT_BLIT:
        if (version < 131 && expect[3].f != 0.0f) expect[2].f /= expect[3].f;
        break;
    default: break;
    }
}

void ApplyAlterationNotes(int kind, int version, std::vector<Expect>& expect)
{
    switch (kind)
    {
    case VN_ALT_INFLATE:
        if (version < 75 && expect[2].how == Expect::Value) expect[2].f = expect[2].f * 0.0025f * 5.0f;
        break;
    case VN_ALT_SCALE:
    case VN_ALT_ROTATE:
        if (version < 53) expect[5].how = Expect::Bit, expect[5].i = 0;
        break;
    case VN_ALT_SURFACE:
        if (version < 72) expect[4].how = Expect::Value, expect[4].i = 0;
        break;
    case VN_ALT_VOLUME_SELECT_SUB_OBJECTS:
        for (int i = 4; i <= 9; ++i)
            if (version < 108 && expect[size_t(i)].how == Expect::Value) expect[size_t(i)].f *= 100.0f;
        break;
    default: break;
    }
}

std::string Join(const std::vector<std::string>& fields)
{
    std::string line;
    for (const std::string& f : fields)
        line += f + ",";
    return line + "END";
}

// The old numbering of the "Activate" choices (files before 41): old value -> value.
int OldActivation(int kind, int value)
{
    switch (kind)
    {
    case VN_BEH_MOVE:
    case VN_BEH_SCALE:
    case VN_BEH_ROTATE:
    case VN_BEH_OBJECT_PROPERTY_VAR:
    case VN_BEH_OBJECT_ALTERATION_VAR:
    case VN_BEH_FOLLOW_PATH:
    case VN_BEH_WV_WRAP_MOVE:
    case VN_BEH_WV_WRAP_SCALE:
    case VN_BEH_WV_WRAP_ROTATE:
    {
        const int map[] = {0, 3, 7, 4, 5, 6, 1, 2};
        return value >= 0 && value < 8 ? map[value] : value;
    }
    case VN_BEH_PLAY_SOUND:
    case VN_BEH_TRIGGER_ANIMATION:
    case VN_BEH_WATER_RIPPLES:
    case VN_BEH_UV_WOBBLE:
    case VN_BEH_MATERIAL_STAGE_IMAGE:
    case VN_BEH_EXPLODE:
    case VN_BEH_MATERIAL_OPACITY_ADJUST:
    {
        const int map[] = {0, 3, 1, 2};
        return value >= 0 && value < 4 ? map[value] : value;
    }
    case VN_BEH_OBJECT_SHOW_HIDE_ON_OFF:
    case VN_BEH_OBJECT_ANIMATION_ON_OFF:
    case VN_BEH_VIEW_CAMERA_MATCH:
    case VN_BEH_VIEW_FOLLOW_PATH:
    case VN_BEH_VIEW_MOVE:
    case VN_BEH_VIEW_ROTATE:
    {
        const int map[] = {3, 1, 2, 4, 5};
        return value >= 0 && value < 5 ? map[value] : value;
    }
    default: return value;
    }
}

void ApplyBehaviourNotes(int kind, int version, std::vector<Expect>& expect)
{
    if (version < 41 && expect.size() > 1 && expect[1].how == Expect::Value)
        expect[1].i = OldActivation(kind, expect[1].i);
    // Definitions 5 to 7 of the old motion behaviours depend on the two extra amounts.
    if (IsMotionKind(kind) && version < 39)
        for (int i = 5; i <= 7; ++i)
            expect[size_t(i)].how = Expect::Unchecked;
}

// Every kind of the family and every version 0..138; the number of lines checked.
int CheckFamily(vn_KindFamily family, std::span<const vn_KindTableEntry> table)
{
    const auto registry = qk_AcquireKindRegistry();
    int checkedLines = 0;
    for (const vn_KindTableEntry& entry : table)
    {
        const vn_KindDef& kind = *registry->Kind(family, entry.kind);
        vn_ParamList defaults;
        kind.InitValues(defaults);
        for (int version = 0; version <= kNewestVersion; ++version)
        {
            // Which values of a "Play Sound" older than 55 a file holds is not known.
            if (family == vn_KindFamily::Animation && entry.kind == VN_BEH_PLAY_SOUND && version < 55)
                continue;
            Layout layout = Lay(family, entry, version);
            if (family == vn_KindFamily::Object) ApplyObjectNotes(entry.kind, version, layout.expect);
            if (family == vn_KindFamily::Alteration) ApplyAlterationNotes(entry.kind, version, layout.expect);
            if (family == vn_KindFamily::Animation) ApplyBehaviourNotes(entry.kind, version, layout.expect);
            const std::string line = Join(layout.fields);
            const vn_KindValuesRead read(family, kind, version, line);
            SCOPED_TRACE(std::string(kind.name) + " version " + std::to_string(version) + ": " + line);
            EXPECT_EQ(read.left, (std::vector<std::string>{"END"}));
            if (read.left.size() != 1) continue;
            for (int i = 0; i < kind.ParamCount(); ++i)
            {
                const Expect& e = layout.expect[size_t(i)];
                const vn_Param& got = read[i];
                const vn_Param& def = *defaults.GetItem(i);
                switch (e.how)
                {
                case Expect::Default:
                    EXPECT_EQ(got.value.i, def.value.i) << "definition " << i;
                    EXPECT_EQ(got.text == nullptr, def.text == nullptr) << "definition " << i;
                    break;
                case Expect::True: EXPECT_EQ(got.value.b, 1) << "definition " << i; break;
                case Expect::Bit: EXPECT_EQ(int(got.value.b), e.i) << "definition " << i; break;
                case Expect::Unchecked: break;
                case Expect::Value:
                    switch (FieldOf(entry.params[size_t(i)].valueType))
                    {
                    case Field::Float: EXPECT_FLOAT_EQ(got.value.f, e.f) << "definition " << i; break;
                    case Field::Text:
                        EXPECT_EQ(std::string(got.text ? got.text : "(none)"), e.text) << "definition " << i;
                        break;
                    case Field::Bool: EXPECT_EQ(int(got.value.b), e.i) << "definition " << i; break;
                    default: EXPECT_EQ(got.value.i, e.i) << "definition " << i; break;
                    }
                    break;
                }
            }
            ++checkedLines;
        }
    }
    return checkedLines;
}
} // namespace

TEST(KindRegistryOracle, EveryObjectKindAndVersionTakesTheFieldsFromImplies)
{
    EXPECT_EQ(CheckFamily(vn_KindFamily::Object, qk_ObjectKindTable()), 65 * (kNewestVersion + 1));
}

TEST(KindRegistryOracle, EveryAlterationKindAndVersionTakesTheFieldsFromImplies)
{
    EXPECT_EQ(CheckFamily(vn_KindFamily::Alteration, qk_AlterationKindTable()), 61 * (kNewestVersion + 1));
}

TEST(KindRegistryOracle, EveryBehaviourKindAndVersionTakesTheFieldsFromImplies)
{
    EXPECT_EQ(CheckFamily(vn_KindFamily::Animation, qk_BehaviourKindTable()), 71 * (kNewestVersion + 1) - 55);
}
