// Typed parameter values: defaults, fields, copies and the plug-in exchange.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <string>

#include "foundation/AppContext.h"
#include "foundation/ColorRamp.h"
#include "foundation/Curve.h"
#include "foundation/FieldReader.h"
#include "foundation/Param.h"
#include "foundation/ReadContext.h"
#include "foundation/SceneSeam.h"
#include "foundation/ParamList.h"
#include "foundation/Utility.h"
#include "win32/CRuntime.h"

namespace
{
// The wide default range keeps clamping out of the tests that don't set limits. The comma in
// "Key,Part" is deliberate: Init turns it into an underscore.
vn_ParamDef Def(int type, const char* name, const char* def, float lo = -1e9f, float hi = 1e9f)
{
    vn_ParamDef d;
    d.Init(type, name, def, "Key,Part", lo, hi, 0);
    return d;
}

// One value made from its definition's default.
struct Value
{
    // p points at the def beside it, so a copied or moved Value would refer to the old object's
    // definition. def is declared first and so outlives p when the Value is destroyed. The null
    // text makes SetFromText use the definition's default.
    explicit Value(vn_ParamDef d, float size = 1.0f) : def(std::move(d))
    {
        p.valueType = def.valueType;
        p.definition = &def;
        p.SetFromText(nullptr, size);
    }
    vn_ParamDef def;
    vn_Param p;
};

TEST(Param, DefinitionInit)
{
    vn_ParamDef d = Def(1, "Size", "1", -32000, 32000);
    EXPECT_EQ(d.key, "Key_Part");
    // For type 1 the limits -32000 and 32000 are widened to -1e9 and 1e9, while type 0 keeps its
    // lower limit as given.
    EXPECT_EQ(d.minimum, -1e9f);
    EXPECT_EQ(d.maximum, 1e9f);
    vn_ParamDef i = Def(0, "Count", "1", -32000, 32000);
    EXPECT_EQ(i.minimum, -32000);
}

TEST(Param, DefaultsFromText)
{
    struct Case
    {
        int type;
        const char* text;
        float size;
        int32_t first;
        // Negative defaults can depend on size, in a way that differs by type. At size 192, -8
        // gives 192 / 8 = 24 for type 0 but stays -8 for type 6, and -4 gives 48 for type 10 but
        // the full 192 for both halves of type 5. At size 1, -8 comes to 0. Colours put the first
        // number in the low byte, and the empty fields in front of 5,6,7 are skipped.
        int32_t second;
    } cases[] = {
        {0, "-8", 1, 0, 0},
        {0, "-1", 1, 1, 0},
        {0, "-8", 192, 24, 0},
        {10, "-4", 192, 48, 0},
        {0, "12abc", 1, 12, 0},
        {6, "-8", 192, -8, 0},
        {5, "-4,-4", 192, 192, 192},
        {18, "-2,-3", 192, 63, 127},
        {5, "7", 1, 7, 0},
        {4, "-1,0,0", 1, 0xFFFFFF, 0},
        {13, "10,20,30", 1, 10 | 20 << 8 | 30 << 16, 0},
        {4, ",,5,6,7", 1, 5 | 6 << 8 | 7 << 16, 0},
        {4, "", 1, 0, 0},
        {2, "3", 1, 1, 0},
        {2, "0", 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        Value v(Def(c.type, "N", c.text), c.size);
        EXPECT_EQ(v.p.value.i, c.first) << c.type << " " << c.text;
        // Types 5 and 18 hold a pair, so second is compared for them alone.
        if (c.type == 5 || c.type == 18)
        {
            EXPECT_EQ(v.p.second, c.second) << c.text;
        }
    }
    Value f(Def(1, "F", "2.5"));
    EXPECT_EQ(f.p.value.f, 2.5f);

    // A default of "-32000" asks for a random number. Seeding again with 99 repeats the sequence,
    // so the value must be the first number drawn after the seed.
    crt_srand(99);
    const int expected = crt_rand();
    crt_srand(99);
    Value r(Def(0, "R", "-32000"));
    EXPECT_EQ(r.p.value.i, expected);

    // With an empty default, type 20 takes its text from the application settings. These are
    // shared by the whole process, so the shape is cleared again for later tests.
    qk_App().settings.penShape = "Round4";
    Value pen(Def(20, "Pen", ""));
    EXPECT_STREQ(pen.p.text, "Round4");
    qk_App().settings.penShape.clear();
    Value t(Def(9, "T", "hello"));
    EXPECT_STREQ(t.p.text, "hello");
    // Point lists ignore the default text but still get a list, so code may use points without a
    // null check after SetFromText.
    Value pts(Def(19, "P", "ignored"));
    ASSERT_NE(pts.p.points, nullptr);
    EXPECT_TRUE(pts.p.points->empty());
}

TEST(Param, ReadFromFields)
{
    // Reads one value and then the next string on the line. That string shows how many fields the
    // value took: one too many or too few would shift everything read after it. Value lives on the
    // heap because its p points into it and it must not move.
    auto read = [](int type, const char* def, const char* line, float lo = -1e9f, float hi = 1e9f)
    {
        auto v = std::make_unique<Value>(Def(type, "N", def, lo, hi));
        vn_FieldReader reader;
        reader.SetText(line);
        v->p.ReadFromFields(reader, {});
        char* rest = nullptr;
        reader.ReadString(&rest);
        std::string left = rest ? rest : "";
        free(rest);
        return std::make_pair(std::move(v), left);
    };
    {
        auto [v, left] = read(0, "0", "5000,next", -10, 1000);
        EXPECT_EQ(v->p.value.i, 1000);
        EXPECT_EQ(left, "next");
    }
    EXPECT_EQ(read(0, "0", "-50", -10, 1000).first->p.value.i, -10);
    // "R" becomes -32001, which lies outside -10 to 1000. Clamping it would turn the marker into
    // an ordinary -10.
    EXPECT_EQ(read(0, "0", "R", -10, 1000).first->p.value.i, -32001); // marker, not clamped
    EXPECT_EQ(read(6, "0", "5000", 0, 3).first->p.value.i, 5000);     // choices are not clamped
    EXPECT_EQ(read(1, "0", "R", 0, 1).first->p.value.f, FLT_MAX);
    EXPECT_EQ(read(1, "0", "7.5", 0, 1).first->p.value.f, 1.0f);
    // An overflowing number saturates like the marker's value but is no marker: it is clamped.
    EXPECT_EQ(read(1, "0", "1e999", 0, 1).first->p.value.f, 1.0f);
    EXPECT_EQ(read(1, "0", "-1e999", 0, 1).first->p.value.f, 0.0f);
    EXPECT_EQ(read(2, "0", "4").first->p.value.b, 1);
    EXPECT_EQ(read(4, "0", "1,2,3").first->p.value.color, 0x030201u);
    // Three times 300 is the colour's own marker, not a colour. One different number makes it
    // ordinary again, with the low eight bits kept: 300 gives 0x2C and 299 gives 0x2B, hence
    // 0x2B2C2C.
    EXPECT_EQ(read(4, "0", "300,300,300").first->p.value.i, -32001);
    EXPECT_EQ(read(4, "0", "300,300,299").first->p.value.color, 0x2B2C2Cu);
    {
        auto [v, left] = read(5, "0", "3,4,x");
        EXPECT_EQ(v->p.value.i, 3);
        EXPECT_EQ(v->p.second, 4);
        EXPECT_EQ(left, "x");
    }
    // Control characters stand for what a comma-separated line can't hold: 0x1E for a line feed,
    // 0x1F for a comma, 0x1C and 0x1D for a carriage return. The literal is split because b and c
    // are hex digits and would be taken into the escape before them.
    EXPECT_STREQ(read(3, "",
                      "a\x1E"
                      "b\x1F"
                      "c\x1C\x1D")
                     .first->p.text,
                 "a\nb,c\r\r");
    // Type 17 uses a backquote for the comma instead.
    EXPECT_STREQ(read(17, "", "x`y").first->p.text, "x,y");
    EXPECT_STREQ(read(9, "default", ",next").first->p.text, "default"); // empty field keeps it
    EXPECT_EQ(read(9, "default", ",next").second, "next");
    // A line that ends early keeps the value's default.
    EXPECT_EQ(read(0, "42", "").first->p.value.i, 42);
    {
        auto [v, left] = read(7, "", "untouched");
        EXPECT_EQ(left, "untouched"); // labels take no field
    }
}

TEST(Param, PointLists)
{
    Value v(Def(19, "Points", ""));
    vn_FieldReader reader;
    // The first field is the number of points, followed by x and y for each, so this list takes
    // five fields.
    reader.SetText("2,1,2,3,4,after");
    v.p.ReadFromFields(reader, {});
    ASSERT_EQ(v.p.points->size(), 2u);
    EXPECT_EQ((*v.p.points)[1].x, 3);
    EXPECT_EQ((*v.p.points)[1].y, 4);
    int32_t after = 0;
    reader.ReadInt(&after); // "after" reads as 0, but it is the next field
    // A null field means the line is used up, which shows that the list stopped right before
    // "after".
    EXPECT_EQ(reader.ReadField(), nullptr);

    reader.SetText("0,9");
    v.p.ReadFromFields(reader, {});
    EXPECT_EQ(v.p.points->size(), 2u); // count 0 keeps the old list
    int32_t next = 0;
    reader.ReadInt(&next);
    EXPECT_EQ(next, 9);

    // Above 1024 points the list is kept, but the points' fields are passed over.
    std::string line = "1500";
    // 1,500 points have 3,000 coordinates. If they were not passed over, the next parameter would
    // read a 1 instead of the 77.
    for (int i = 0; i < 3000; ++i)
        line += ",1";
    line += ",77";
    reader.SetText(line.c_str());
    v.p.ReadFromFields(reader, {});
    EXPECT_EQ(v.p.points->size(), 2u);
    reader.ReadInt(&next);
    EXPECT_EQ(next, 77);
}

TEST(Param, MergePrefix)
{
    vn_PlayerState& player = qk_App().player;
    vn_ReadContext context;
    context.merging = true;
    context.keepNames = false;
    context.mergePrefix = "Sub";
    // The context is captured by reference, so the changes to it between the calls below take
    // effect. Only the scene is set for each call.
    auto readName = [&context](int type, const char* line, CSceneMgr* scene)
    {
        Value v(Def(type, "N", ""));
        vn_FieldReader reader;
        reader.SetText(line);
        context.scene = scene;
        v.p.ReadFromFields(reader, context);
        return std::string(v.p.text ? v.p.text : "");
    };
    CSceneMgr* scene = reinterpret_cast<CSceneMgr*>(&player); // any non-null scene being read
    struct ProcImages : vn_SceneSeam
    {
        bool SceneHasProcImage(CSceneMgr*, const char* name) override { return std::string(name) == "Wood"; }
    } procImages;
    // The prefix and the name are joined by a hyphen. It takes merging, a scene and a plain name:
    // a null scene or one of the names <NONE> and <this> leaves the text as it was.
    EXPECT_EQ(readName(29, "Box01", scene), "Sub-Box01");
    EXPECT_EQ(readName(40, "Box01", scene), "Sub-Box01");
    EXPECT_EQ(readName(29, "Box01", nullptr), "Box01");
    EXPECT_EQ(readName(29, "<NONE>", scene), "<NONE>");
    EXPECT_EQ(readName(29, "<this>", scene), "<this>");
    EXPECT_EQ(readName(36, "Other.scn", scene), "Other.scn"); // scene file names stay
    // A prefix that begins with "~" is not put in front of names, and keepNames below has the same
    // effect with an ordinary prefix.
    context.mergePrefix = "~Sub";
    EXPECT_EQ(readName(29, "Box01", scene), "Box01");
    context.mergePrefix = "Sub";
    context.keepNames = true;
    EXPECT_EQ(readName(29, "Box01", scene), "Box01");
    context.keepNames = false;

    // Image names: only with a player scene, never with a '.', and the scene's own procedural
    // images keep their names while both library flags are set.
    EXPECT_EQ(readName(31, "Wood", scene), "Wood");
    player.playerSceneExists = true;
    EXPECT_EQ(readName(31, "Wood", scene), "Sub-Wood");
    EXPECT_EQ(readName(31, "Wood.png", scene), "Wood.png");
    qk_SetSceneSeam(&procImages);
    context.imageLibraryFlags[0] = true;
    // One library flag is not enough, so Wood still gets the prefix although the scene has it as a
    // procedural image.
    EXPECT_EQ(readName(31, "Wood", scene), "Sub-Wood");
    context.imageLibraryFlags[1] = true;
    EXPECT_EQ(readName(31, "Wood", scene), "Wood");
    // With both flags set, a name the scene doesn't know as procedural is still prefixed.
    EXPECT_EQ(readName(31, "Stone", scene), "Sub-Stone");
    // Both the player state and the seam are global. procImages is a local object, so the seam
    // must stop pointing at it before this test ends.
    player.playerSceneExists = false;
    qk_SetSceneSeam(nullptr);
}

TEST(Param, PlugInExchange)
{
    Value i(Def(0, "I", "5"));
    int kind = -9;
    vn_ParamData data{};
    ASSERT_TRUE(i.p.GetAsValue(&kind, &data));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(data.i, 5);
    EXPECT_FALSE(i.p.GetAsValue(&kind, nullptr));

    data.f = -3e10f; // saturates instead of overflowing
    EXPECT_TRUE(i.p.SetFromValue(VN_PK_FLOAT, &data));
    EXPECT_EQ(i.p.value.i, INT32_MIN);
    // Fractions are cut towards zero, so -2.9 gives -2 and not -3.
    data.f = -2.9f;
    i.p.SetFromValue(VN_PK_FLOAT, &data);
    EXPECT_EQ(i.p.value.i, -2);
    char number[] = "17x";
    data.text = number;
    i.p.SetFromValue(VN_PK_TEXT, &data);
    EXPECT_EQ(i.p.value.i, 17);
    // Null text and null data are refused with false, unlike text such as "17x", whose leading
    // digits are used.
    data.text = nullptr;
    EXPECT_FALSE(i.p.SetFromValue(VN_PK_TEXT, &data));
    EXPECT_FALSE(i.p.SetFromValue(VN_PK_INT, nullptr));

    Value t(Def(21, "T", "abc"));
    ASSERT_TRUE(t.p.GetAsValue(&kind, &data));
    EXPECT_EQ(kind, 3);
    EXPECT_STREQ(data.text, "abc");
    EXPECT_NE(data.text, t.p.text); // the receiver's own copy
    // Text is handed over as a copy that the receiver releases with free, so the value can change
    // its own text without affecting the plug-in.
    free(data.text);
    data.f = 1.5f;
    t.p.SetFromValue(VN_PK_FLOAT, &data);
    EXPECT_STREQ(t.p.text, "1.500000");
    data.b = 1;
    t.p.SetFromValue(VN_PK_BOOL, &data);
    EXPECT_STREQ(t.p.text, "1");

    Value b(Def(2, "B", "0"));
    data.i = 0;
    // Any non-zero float is true. Converting through an integer first would turn 0.5 into 0.
    data.f = 0.5f;
    b.p.SetFromValue(VN_PK_FLOAT, &data);
    EXPECT_EQ(b.p.value.b, 1);

    Value c(Def(4, "C", "0,0,0"));
    data.i = 0x123456;
    EXPECT_TRUE(c.p.SetFromValue(VN_PK_INT, &data));
    EXPECT_EQ(c.p.value.color, 0x123456u);

    Value label(Def(7, "L", ""));
    // A label holds no value: the kind comes back as -1 and both directions return false.
    EXPECT_FALSE(label.p.GetAsValue(&kind, &data));
    EXPECT_EQ(kind, -1);
    EXPECT_FALSE(label.p.SetFromValue(VN_PK_INT, &data));
    Value pts(Def(19, "P", ""));
    EXPECT_FALSE(pts.p.GetAsValue(&kind, &data));

    EXPECT_TRUE(qk_ValueAsBool(VN_PK_INT, &(data = vn_ParamData{.i = 3})));
    EXPECT_EQ(qk_ValueAsInt(VN_PK_FLOAT, &(data = vn_ParamData{.f = 7.9f})), 7);
    EXPECT_EQ(qk_ValueAsFloat(VN_PK_INT, &(data = vn_ParamData{.i = 2})), 2.0f);
    EXPECT_EQ(qk_ValueAsFloat(VN_PK_TEXT, &data), 0.0f);
}

TEST(Param, CopyAndOwnedDefinitions)
{
    // p owns this definition, but the copy shares the pointer with ownsDefinition 0, so it is
    // freed once. The copy therefore must not outlive p, and it doesn't, being declared later. The
    // points are duplicated, which lets the copy destroy its list while p keeps its own.
    auto* def = new vn_ParamDef(Def(19, "P", ""));
    vn_Param p;
    p.valueType = def->valueType;
    p.definition = def;
    p.ownsDefinition = 1;
    p.SetFromText(nullptr, 1);
    p.points->push_back({1, 2});
    vn_Param copy(p);
    EXPECT_EQ(copy.ownsDefinition, 0);
    EXPECT_EQ(copy.definition, def);
    ASSERT_NE(copy.points, p.points);
    EXPECT_EQ(copy.points->size(), 1u);
    copy.Destroy();
    EXPECT_EQ(copy.points, nullptr);
    // p frees its definition when it goes (LeakSanitizer checks).
}
} // namespace

namespace
{
TEST(Param, RampsAndCurves)
{
    // A single number picks a ready-made ramp, while the longer text below spells one out.
    Value preset(Def(8, "Ramp", "3"));
    ASSERT_NE(preset.p.ramp, nullptr);
    EXPECT_EQ(preset.p.ramp->mode, 1);
    // The first number is the mode. Three groups follow, each with a count of 2 and two pairs,
    // such as 0,10 and 255,20. Checking count[2] covers the last group, which is right only if the
    // two before it were read at their full length.
    Value fields(Def(14, "Ramp", "2,0,2,0,10,255,20,0,2,0,30,255,40,0,2,0,50,255,60,0"));
    ASSERT_NE(fields.p.ramp, nullptr);
    EXPECT_EQ(fields.p.ramp->mode, 2);
    EXPECT_EQ(fields.p.ramp->count[2], 2);

    Value curve(Def(25, "Curve", "4"));
    ASSERT_NE(curve.p.curve, nullptr);
    // 1 - 0.25 = 0.75 shows that preset 4 falls; a rising straight line would give 0.25.
    EXPECT_FLOAT_EQ(curve.p.curve->Evaluate(0.25f, 1.0f), 0.75f);
    // Bars separate the numbers so that a whole curve fits into one comma-separated field: type 3,
    // two points, then 0,0 and 1,1.
    Value text(Def(25, "Curve", "3|2|0|0|1|1"));
    ASSERT_NE(text.p.curve, nullptr);
    EXPECT_EQ(text.p.curve->type, 3);
    EXPECT_EQ(text.p.curve->count, 2);

    // Read from a record line, the curve takes its one field and leaves the next.
    vn_FieldReader reader;
    // A negative count announces one more number ahead of the points: -2 means two points, with
    // 200 before 0,0 and 1,1. Taking 200 for a coordinate would shift the points and spoil the 0.5
    // expected below.
    reader.SetText("0|-2|200|0|0|1|1,next");
    curve.p.ReadFromFields(reader, {});
    EXPECT_EQ(curve.p.curve->count, 2);
    EXPECT_FLOAT_EQ(curve.p.curve->Evaluate(0.5f, 1.0f), 0.5f);
    char* left = nullptr;
    reader.ReadString(&left);
    EXPECT_STREQ(left, "next");
    free(left);

    // Copies are deep; a plug-in's ramp or curve stays the plug-in's.
    vn_Param copy(fields.p);
    ASSERT_NE(copy.ramp, nullptr);
    EXPECT_NE(copy.ramp, fields.p.ramp);
    EXPECT_EQ(copy.ramp->count[2], 2);
    {
        // Both objects end with this block, while copy and curve live on. Keeping a pointer to
        // either one would leave it dangling.
        vn_ColorRamp mine(4);
        vn_Curve theirs(2);
        vn_ParamData data{};
        data.ramp = &mine;
        EXPECT_TRUE(copy.SetFromValue(VN_PK_RAMP, &data));
        EXPECT_NE(copy.ramp, &mine);
        EXPECT_EQ(copy.ramp->mode, 2);
        data.curve = &theirs;
        EXPECT_TRUE(curve.p.SetFromValue(VN_PK_CURVE, &data));
        EXPECT_NE(curve.p.curve, &theirs);
        EXPECT_EQ(curve.p.curve->intParam, 100);
        data.curve = nullptr;
        EXPECT_FALSE(curve.p.SetFromValue(VN_PK_CURVE, &data));
        // A kind that doesn't fit a curve is ignored and still returns true; false is kept for a
        // null curve.
        EXPECT_TRUE(curve.p.SetFromValue(VN_PK_INT, &data)); // another kind: unchanged
    }
    int kind = 0;
    vn_ParamData out{};
    ASSERT_TRUE(copy.GetAsValue(&kind, &out));
    EXPECT_EQ(kind, VN_PK_RAMP);
    // Unlike text, a ramp is lent and not copied. The receiver must not free it, and the pointer
    // is good only while the value keeps this ramp.
    EXPECT_EQ(out.ramp, copy.ramp); // a reference to the value's own ramp
}
} // namespace
