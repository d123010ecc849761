// Kind registry: the object kinds' tables as registered, keys, bounds, lookups, sharing, and how
// their values stand in scene lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "tests/scene/KindReading.h"
#include "foundation/Curve.h"
#include "scene/KindRegistry.h"

namespace
{
// Checks the registry of kinds in two ways: by looking at its definitions, and by reading
// comma-separated scene lines through them. The fixture supplies the registered kinds, while tests
// of the append rules build a registry of their own. A reading test gives a file version and a
// line ending in "END"; what is left over shows how many fields the definitions took, and the
// values show where each field went. The file version decides which parameters have a field and
// whether neighbouring booleans share one integer.
class KindRegistry : public vn_KindRegistryTest
{
};

// Finds a parameter by its full name, case included, and gives the first match or -1. Callers must
// check for -1 before they index with the result.
int FindIndex(const vn_KindDef& kind, const char* name)
{
    for (int i = 0; i < kind.ParamCount(); ++i)
        if (std::string(kind.params[size_t(i)].name) == name) return i;
    return -1;
}

// The fields a line holds, as texts.
std::string Fields(std::initializer_list<const char*> fields)
{
    std::string line;
    for (const char* f : fields)
    {
        if (!line.empty()) line += ',';
        line += f;
    }
    return line;
}
} // namespace

TEST_F(KindRegistry, ObjectKindCountsAndTheLongestKinds)
{
    const vn_KindRegistry& reg = Registry();
    ASSERT_EQ(reg.KindCount(vn_KindFamily::Object), 65);
    int total = 0, most = 0;
    std::vector<int> longest;
    for (const vn_KindDef& kind : reg.Kinds(vn_KindFamily::Object))
    {
        // The distance from the first element is the kind's position in the table, which must
        // equal its code, since lookups go by code.
        EXPECT_EQ(kind.kind, int(&kind - reg.Kinds(vn_KindFamily::Object).data()));
        EXPECT_EQ(kind.flags, 0u) << kind.name;
        EXPECT_GE(kind.ParamCount(), 1) << kind.name;
        EXPECT_EQ(kind.fromVersions.size(), kind.params.size());
        total += kind.ParamCount();
        // A new maximum clears the list, and the next line then adds this very kind. Later kinds
        // with the same count join it, so all ties are collected.
        if (kind.ParamCount() > most) most = kind.ParamCount(), longest.clear();
        if (kind.ParamCount() == most) longest.push_back(kind.kind);
    }
    // A sum over all object kinds: adding or dropping a parameter anywhere changes it, even where
    // the longest kinds stay the same.
    EXPECT_EQ(total, 896);
    EXPECT_EQ(most, 39);
    EXPECT_EQ(longest, (std::vector<int>{48, 57, 58, 59}));
    EXPECT_STREQ(Object(VN_OBJ_PLANE).name, "Plane");
    EXPECT_EQ(Object(VN_OBJ_PLANE).ParamCount(), 8);
    EXPECT_STREQ(Object(VN_OBJ_ROUNDED_FRAME).name, "Rounded Frame");
    EXPECT_STREQ(Object(VN_OBJ_2D_TEXT_BLIT).name, "2D Text Blit");
}

TEST_F(KindRegistry, KeysKeepTheColonAndTurnCommasIntoUnderscores)
{
    const vn_KindDef& plane = Object(VN_OBJ_PLANE);
    // A key is built from the family's prefix, the kind's name, the parameter's name and a closing
    // number. An unnamed parameter simply adds nothing between kind name and number, as the
    // Sphere's key below shows.
    EXPECT_EQ(plane.params[0].key, "OBJPlaneLength1");
    EXPECT_EQ(plane.params[7].key, "OBJPlaneOrigin:Center_Corner6");
    EXPECT_STREQ(plane.params[7].name, "Origin:Center,Corner");   // the name itself keeps its comma
    EXPECT_EQ(Object(VN_OBJ_SPHERE).params[6].key, "OBJSphere1"); // unnamed
    EXPECT_EQ(Object(VN_OBJ_BOX).params[15].key,
              "OBJBoxOrigin:Center Bottom_Lower Corner_Center_Upper Corner_Center Top_Center Left_Center "
              "Right_Center Front_Center Back6");
    // The choice is found by its display name, the text before ':'.
    vn_ParamList values;
    plane.InitValues(values);
    // The search ignores case and stops at the colon of the stored name, so the full text with its
    // choices finds nothing.
    EXPECT_EQ(values.FindParam("origin"), values.GetItem(7));
    EXPECT_EQ(values.FindParam("Origin:Center,Corner"), nullptr);
}

TEST_F(KindRegistry, FloatBoundsOfPlusMinus32000AreWidenedOthersKept)
{
    struct Case
    {
        int kind;
        const char* name;
        // These are the bounds expected after registration, not the ones written in the kind's
        // table.
        float minimum, maximum;
    };
    const Case cases[] = {
        {VN_OBJ_PLANE, "Length", -1e9f, 1e9f},           // float
        {VN_OBJ_SCREEN_BLIT, "Rotation", -1e9f, 1e9f},   // angle
        {VN_OBJ_SPHERE, "Radius", 0.000001f, 1e9f},      // only the bound of exactly 32000
        {VN_OBJ_SPHERE, "Start Angle", -360.0f, 360.0f}, // angle with its own bounds
        {VN_OBJ_PLANE, "2 Sided", -32000.0f, 32000.0f},  // a boolean keeps them
        {VN_OBJ_PLANE, "Origin:Center,Corner", -32000.0f, 32000.0f},
        {VN_OBJ_PARTICLE_SYSTEM, "Repeats", 0.0f, 32000.0f}, // an integer keeps them
        {VN_OBJ_JOINT, "Slider Stop 1", -10000000.0f, 0.0f},
        {VN_OBJ_CAMERA, "Field of View", 0.01f, 3.1415927f},
    };
    for (const Case& c : cases)
    {
        const vn_KindDef& kind = Object(c.kind);
        const int i = FindIndex(kind, c.name);
        // Stops on an unknown name, because -1 as an index would reach outside the parameters.
        ASSERT_GE(i, 0) << c.name;
        EXPECT_EQ(kind.params[size_t(i)].minimum, c.minimum) << c.name;
        EXPECT_EQ(kind.params[size_t(i)].maximum, c.maximum) << c.name;
    }
}

TEST_F(KindRegistry, FloatOf32000BoundsAcceptsBigValuesIntegerClamps)
{
    // A private registry with one kind and three parameters of equal bounds, so that only the type
    // can explain a different result.
    vn_KindRegistry reg;
    ASSERT_TRUE(reg.AddObjectKind(0, "Probe"));
    ASSERT_TRUE(reg.AddParam(vn_KindFamily::Object, {VN_PT_FLOAT, "F", "0", -32000, 32000}));
    ASSERT_TRUE(reg.AddParam(vn_KindFamily::Object, {VN_PT_INT, "I", "0", -32000, 32000}));
    ASSERT_TRUE(reg.AddParam(vn_KindFamily::Object, {VN_PT_ANGLE, "A", "0", -32000, 32000}));
    // The float and the angle have had their bounds widened to 1e9 and keep 50000 and -50000. The
    // integer still has its bounds of 32000 and is cut to them, as the line after shows for the
    // lower end.
    const vn_ObjectValuesRead big(*reg.ObjectKind(0), 138, "50000,50000,-50000");
    EXPECT_EQ(big[0].value.f, 50000.0f);
    EXPECT_EQ(big[1].value.i, 32000);
    EXPECT_EQ(big[2].value.f, -50000.0f);
    const vn_ObjectValuesRead low(*reg.ObjectKind(0), 138, "1,-50000,1");
    EXPECT_EQ(low[1].value.i, -32000);

    // The same in a registered kind: a particle system's "Repeats" (0..32000), its last value.
    const vn_ObjectValuesRead ps(Object(VN_OBJ_PARTICLE_SYSTEM), 138,
                                 Fields({"1",
                                         "0.5",
                                         "8",
                                         "3",
                                         "600",
                                         "100",
                                         "4",
                                         "1",
                                         "1",
                                         "0",
                                         "1",
                                         "1",
                                         "255,255,255",
                                         "1,0,0,0,0,0,0,0",
                                         "0",
                                         "45",
                                         "4",
                                         "1|-2|0|0|0|1|1",
                                         "0",
                                         "50000",
                                         "2|-2|0|0|0|1|1",
                                         "0",
                                         "9|-2|0|0|0|1|1",
                                         "0",
                                         "50000",
                                         "END"}));
    // Only "END" may be left. One field too many or too few would mean that the values checked
    // next come from the wrong fields.
    EXPECT_EQ(ps.left, (std::vector<std::string>{"END"}));
    EXPECT_EQ(ps[26].value.f, 50000.0f); // "Physics Push", a float of +-32000
    EXPECT_EQ(ps[31].value.i, 32000);
}

TEST_F(KindRegistry, DefaultsAreNotClampedReadValuesAre)
{
    for (int kind : {VN_OBJ_PARTICLE_SYSTEM, VN_OBJ_PLANE_PARTICLES, VN_OBJ_PROJECTILE})
    {
        const vn_KindDef& def = Object(kind);
        const int i = FindIndex(def, "Min Velocity");
        ASSERT_GE(i, 0);
        // The parameter has a field from version 132 on, which is why the reading below uses just
        // that version.
        EXPECT_EQ(def.fromVersions[size_t(i)], 132);
        EXPECT_EQ(def.params[size_t(i)].minimum, 0.001f);
        vn_ParamList values;
        def.InitValues(values);
        // The default 0 lies below the minimum of 0.001 and is still kept: InitValues doesn't
        // apply the bounds.
        EXPECT_EQ(values.GetItem(i)->value.f, 0.0f) << def.name;
    }
    // Particle System, version 132: "Show System Icon" stands alone (the next is a float), then
    // "Min Velocity" 0 from the file becomes its minimum.
    const vn_ObjectValuesRead read(Object(VN_OBJ_PARTICLE_SYSTEM), 132, "1,0,8");
    // The fields go 1 to the icon, 0 to the velocity and 8 to the next value. The 0 is inside the
    // file, so it is raised to 0.001, while 8 is within its bounds and stays.
    EXPECT_EQ(read[1].value.f, 0.001f);
    EXPECT_EQ(read[2].value.f, 8.0f);
}

TEST_F(KindRegistry, PairingMarksAndDefaults)
{
    const vn_KindDef& sphere = Object(VN_OBJ_SPHERE);
    EXPECT_EQ(sphere.params[10].flags, VN_PAIR_FIRST);  // Top
    EXPECT_EQ(sphere.params[11].flags, VN_PAIR_SECOND); // Bottom
    EXPECT_EQ(sphere.params[20].flags, 0u);             // Flip Sides
    EXPECT_STREQ(Object(VN_OBJ_TEXT).params[1].defaultText, "Arial|-20|400|0|0|0|0|0");
    EXPECT_STREQ(Object(VN_OBJ_2D_TEXT_BLIT).params[5].defaultText, "Arial|-20|400|0|0|0|0|0");
    // The trailing blanks are part of the name; the comparison fails without them.
    EXPECT_STREQ(Object(VN_OBJ_3D_SOUND).params[1].name, "Adjust Settings in Animations    ");
    vn_ParamList light;
    Object(VN_OBJ_LIGHT).InitValues(light);
    // The colour defaults are white here and a medium grey in the next value.
    EXPECT_EQ(light.GetItem(6)->value.color, 0xFFFFFFu);
    EXPECT_EQ(light.GetItem(7)->value.color, 0x808080u);
    EXPECT_EQ(light.GetItem(5)->value.i, 0);
    EXPECT_FLOAT_EQ(light.GetItem(9)->value.f, 1000.0f);
}

TEST_F(KindRegistry, LookupsCheckTheRange)
{
    const vn_KindRegistry& reg = Registry();
    EXPECT_EQ(reg.ObjectKind(-1), nullptr);
    // With 65 kinds the last valid code is 64, so 65 is the first one past the end.
    EXPECT_EQ(reg.ObjectKind(65), nullptr);
    EXPECT_EQ(reg.ObjectKind(0x7FFFFFFF), nullptr);
    EXPECT_NE(reg.ObjectKind(64), nullptr);
    // The Plane has 8 parameters, 0 to 7, so 8 is just outside. An unknown kind, as in 99 below,
    // gives null as well instead of reaching for its parameters.
    EXPECT_EQ(reg.Param(vn_KindFamily::Object, VN_OBJ_PLANE, 8), nullptr);
    EXPECT_EQ(reg.Param(vn_KindFamily::Object, VN_OBJ_PLANE, -1), nullptr);
    EXPECT_EQ(reg.Param(vn_KindFamily::Object, 99, 0), nullptr);
    EXPECT_STREQ(reg.Param(vn_KindFamily::Object, VN_OBJ_PLANE, 7)->name, "Origin:Center,Corner");
    // Names match without regard to case, but blanks count: "Plane " with its trailing blank finds
    // nothing.
    EXPECT_EQ(reg.FindKind(vn_KindFamily::Object, "2d TEXT blit"), reg.ObjectKind(64));
    EXPECT_EQ(reg.FindKind(vn_KindFamily::Object, "plane"), reg.ObjectKind(0));
    EXPECT_EQ(reg.FindKind(vn_KindFamily::Object, "Plane "), nullptr);
    EXPECT_EQ(reg.FindKind(vn_KindFamily::Object, nullptr), nullptr);
}

TEST(KindRegistryAppend, RefusesGapsAndDefinitionsWithoutAKind)
{
    vn_KindRegistry reg;
    // A parameter needs a kind of the same family to belong to. The refused call must not create
    // one, as the count of 0 confirms.
    EXPECT_FALSE(reg.AddParam(vn_KindFamily::Alteration, {VN_PT_BOOL, "On", "1"}));
    EXPECT_EQ(reg.KindCount(vn_KindFamily::Alteration), 0);
    // Kinds have to be added in the order of their codes, starting at 0. Code 1 in an empty family
    // would leave a gap.
    EXPECT_FALSE(reg.AddObjectKind(1, "Gap"));
    ASSERT_TRUE(reg.AddAlterationKind(0, "First", 12));
    ASSERT_TRUE(reg.AddParam(vn_KindFamily::Alteration, {VN_PT_BOOL, "On, or off", "1"}));
    EXPECT_EQ(reg.AlterationKind(0)->flags, 12u);
    // The comma becomes an underscore while the blank after it stays. The closing number isn't the
    // position: this key and the one for "Speed" both belong to parameter 0, yet they end in 2 and
    // 0.
    EXPECT_EQ(reg.AlterationKind(0)->params[0].key, "ALTFirstOn_ or off2");
    ASSERT_TRUE(reg.AddAnimationKind(0, "Spin", 3));
    ASSERT_TRUE(reg.AddParam(vn_KindFamily::Animation, {VN_PT_INT, "Speed", "1", 0, 10}));
    EXPECT_EQ(reg.AnimationKind(0)->params[0].key, "ANISpinSpeed0");
    // The refused kind left nothing behind, and kinds added to the other two families don't count
    // here.
    EXPECT_EQ(reg.KindCount(vn_KindFamily::Object), 0);
}

TEST(KindRegistryShared, ByEveryHolderFreedWithTheLast)
{
    // A weak pointer shows whether the registry still exists without keeping it alive itself.
    std::weak_ptr<const vn_KindRegistry> watch;
    {
        auto first = qk_AcquireKindRegistry();  // the player window's manager
        auto second = qk_AcquireKindRegistry(); // a manager rendering into an image
        EXPECT_EQ(first, second);
        watch = first;
        second.reset(); // the secondary goes first: nothing is freed
        ASSERT_FALSE(watch.expired());
        EXPECT_EQ(first->KindCount(vn_KindFamily::Object), 65);
        // Taken while first still holds the registry, so it shares the same one and keeps it alive
        // after first lets go.
        auto third = qk_AcquireKindRegistry();
        first.reset(); // the first goes while another manager lives: still intact
        ASSERT_FALSE(watch.expired());
        EXPECT_STREQ(third->ObjectKind(0)->params[7].name, "Origin:Center,Corner");
    }
    EXPECT_TRUE(watch.expired()); // the last holder freed it

    // First use from several threads at once builds one registry.
    std::vector<std::shared_ptr<const vn_KindRegistry>> got(8);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while threads run. Each thread
    // writes a slot of its own, so the vector needs no lock.
    for (size_t t = 0; t < got.size(); ++t)
        threads.emplace_back([&, t] { got[t] = qk_AcquireKindRegistry(); });
    // All threads must have finished before the slots are read.
    for (std::thread& t : threads)
        t.join();
    for (const auto& g : got)
        EXPECT_EQ(g, got[0]);
    EXPECT_EQ(got[0]->KindCount(vn_KindFamily::Object), 65);
}

TEST_F(KindRegistry, PlaneTakesSixFieldsSphereTen)
{
    // Current files: the Plane's three booleans are one integer (bits 0..2, defaults 1, 0, 0).
    const vn_ObjectValuesRead plane(Object(VN_OBJ_PLANE), 138, Fields({"5", "5", "1", "1", "1", "0", "END"}));
    EXPECT_EQ(plane.left, (std::vector<std::string>{"END"}));
    EXPECT_TRUE(plane[4].value.b);
    EXPECT_FALSE(plane[5].value.b);
    EXPECT_FALSE(plane[6].value.b);
    // Version 13 already packs the booleans. The 6 is binary 110: bit 0 is clear and bits 1 and 2
    // are set, so 4 is false and 5 and 6 are true.
    const vn_ObjectValuesRead planeBits(Object(VN_OBJ_PLANE), 13,
                                        Fields({"7", "8", "2", "3", "6", "1", "END"}));
    EXPECT_EQ(planeBits.left, (std::vector<std::string>{"END"}));
    EXPECT_EQ(planeBits[0].value.f, 7.0f);
    EXPECT_EQ(planeBits[3].value.i, 3);
    EXPECT_FALSE(planeBits[4].value.b);
    EXPECT_TRUE(planeBits[5].value.b);
    EXPECT_TRUE(planeBits[6].value.b);
    EXPECT_EQ(planeBits[7].value.i, 1);
    // Version 12: each boolean its own field.
    const vn_ObjectValuesRead plane12(Object(VN_OBJ_PLANE), 12,
                                      Fields({"5", "5", "1", "1", "0", "1", "1", "0", "END"}));
    EXPECT_EQ(plane12.left, (std::vector<std::string>{"END"}));
    EXPECT_FALSE(plane12[4].value.b);
    EXPECT_TRUE(plane12[5].value.b);
    EXPECT_TRUE(plane12[6].value.b);

    // The Sphere's defaults: nine fields for "Radius" to "Thick Segs" (definition 6 holds none),
    // then the twelve booleans as 559 (bits 0, 1, 2, 3, 5 and 9).
    const vn_KindDef& sphere = Object(VN_OBJ_SPHERE);
    vn_ParamList defaults;
    sphere.InitValues(defaults);
    // Packs the defaults the way a line holds them, the first boolean of the run in bit 0, so the
    // sum can be compared with the integer used in the line below.
    uint32_t bits = 0;
    for (int k = 0; k < 12; ++k)
        bits |= uint32_t(defaults.GetItem(10 + k)->value.b) << k;
    EXPECT_EQ(bits, 559u);
    const vn_ObjectValuesRead read(
        sphere, 138, Fields({"3", "0", "360", "90", "180", "0", "10", "10", "1", "559", "END"}));
    EXPECT_EQ(read.left, (std::vector<std::string>{"END"}));
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(read[10 + k].value.b, defaults.GetItem(10 + k)->value.b) << k;
    // Index 9 gets the ninth field, not the tenth, because definition 6 takes none.
    EXPECT_EQ(read[9].value.i, 1);
}

TEST_F(KindRegistry, TorusPyramidAndCurrentRuns)
{
    // Torus: the unnamed floats 10..13 hold no field from version 8 on, so "Thickness" is
    // followed by the run from "Outer" (bit 0) to "Separate Material Indexes" (bit 8).
    const vn_KindDef& torus = Object(VN_OBJ_TORUS);
    // Ten fields fill 0 to 9. Then 258 = 256 + 2 sets bits 1 and 8 of the run that starts at 14,
    // which makes 15 and 22 true and the rest false.
    const vn_ObjectValuesRead t(
        torus, 40, Fields({"3", "1", "0", "360", "0", "360", "10", "10", "1", "0.5", "258", "END"}));
    EXPECT_EQ(t.left, (std::vector<std::string>{"END"}));
    EXPECT_EQ(t[9].value.f, 0.5f);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(t[14 + k].value.b != 0, k == 1 || k == 8) << k;
    // Version 7: the unnamed 10 and 11 hold fields, 12 and 13 (from 8) do not; 14..17 do.
    const vn_ObjectValuesRead t7(torus, 7,
                                 Fields({"3", "1", "0", "360", "0", "360", "10", "10", "1", "0.5", "9",
                                         "9", "1", "0", "1",   "1", "1",   "1",  "0",  "1", "END"}));
    EXPECT_EQ(t7.left, (std::vector<std::string>{"END"})); // booleans one field each; 22 is from 31
    EXPECT_EQ(t7[10].value.f, 9.0f);
    // No field was read for it, so it still has its default.
    EXPECT_EQ(t7[12].value.f, 0.0f);
    EXPECT_TRUE(t7[14].value.b);
    EXPECT_FALSE(t7[15].value.b);
    EXPECT_TRUE(t7[21].value.b);

    // Pyramid: definition 12 (unnamed boolean) holds no field; 13..21 stand in one integer.
    const vn_KindDef& pyramid = Object(VN_OBJ_PYRAMID);
    // The 3 goes to 0, the 4 to 2 and the 10 to 5, since unnamed definitions between them are
    // passed over. In the run from 13 on, 256 is bit 8 alone, so only 21 is true; the last 1 goes
    // to 22.
    const vn_ObjectValuesRead p(pyramid, 100, Fields({"3", "4", "10", "1", "256", "1", "END"}));
    EXPECT_EQ(p.left, (std::vector<std::string>{"END"}));
    EXPECT_EQ(p[2].value.f, 4.0f); // Height; 1, 3 and 4 unnamed
    EXPECT_EQ(p[5].value.i, 10);   // Slice Segs
    EXPECT_FALSE(p[12].value.b);   // its default
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(p[13 + k].value.b != 0, k == 8) << k;
    EXPECT_EQ(p[22].value.i, 1);

    // Current: no field for its two icons before 115; one run of both from 115, in 134 too.
    const vn_KindDef& current = Object(VN_OBJ_CURRENT);
    // With no field for the icons, 500 goes straight to definition 2 and the 2 to definition 5,
    // while 0 and 1 keep their defaults.
    const vn_ObjectValuesRead c114(current, 114, Fields({"500", "1000", "1", "2", "5", "END"}));
    EXPECT_EQ(c114.left, (std::vector<std::string>{"END"}));
    EXPECT_TRUE(c114[0].value.b);  // default
    EXPECT_FALSE(c114[1].value.b); // default
    EXPECT_EQ(c114[5].value.i, 2);
    // 115 is the first version with the icon field; the others make sure that the layout stays the
    // same up to 138.
    for (int version : {115, 134, 135, 138})
    {
        // The leading 2 has bit 0 clear and bit 1 set, the reverse of both defaults, so a field
        // that was ignored would show.
        const vn_ObjectValuesRead c(current, version, Fields({"2", "500", "1000", "0", "1", "5", "END"}));
        EXPECT_EQ(c.left, (std::vector<std::string>{"END"})) << version;
        EXPECT_FALSE(c[0].value.b) << version;
        EXPECT_TRUE(c[1].value.b) << version;
        EXPECT_FALSE(c[4].value.b) << version;
        EXPECT_EQ(c[6].value.f, 5.0f) << version;
    }
}

TEST_F(KindRegistry, KindsWithoutFields)
{
    for (int kind : {VN_OBJ_MESH, VN_OBJ_NULL_OBJECT})
    {
        const vn_ObjectValuesRead read(Object(kind), 138, "END");
        EXPECT_EQ(read.left, (std::vector<std::string>{"END"}));
        // The kind still has one definition and therefore one value, although the line holds no
        // field for it.
        EXPECT_EQ(read.list.Count(), 1);
    }
    // A Group's choice is stored from 49 on.
    const vn_ObjectValuesRead group48(Object(VN_OBJ_GROUP), 48, "2,END");
    // In version 48 the choice takes no field, so both "2" and "END" are left. One version later
    // the 2 is consumed.
    EXPECT_EQ(group48.left.size(), 2u);
    const vn_ObjectValuesRead group49(Object(VN_OBJ_GROUP), 49, "2,END");
    EXPECT_EQ(group49.left, (std::vector<std::string>{"END"}));
    EXPECT_EQ(group49[0].value.i, 2);
    // A Line's point list never has a field; Bone's align buttons neither.
    const vn_ObjectValuesRead line(Object(VN_OBJ_LINE), 138, "1,END");
    EXPECT_EQ(line.left, (std::vector<std::string>{"END"}));
    EXPECT_TRUE(line[1].value.b);
    // The 3 has bits 0 and 1 set, so this one field makes both leading booleans true.
    const vn_ObjectValuesRead bone(Object(VN_OBJ_BONE), 138, "3,END");
    EXPECT_EQ(bone.left, (std::vector<std::string>{"END"}));
    EXPECT_TRUE(bone[0].value.b);
    EXPECT_TRUE(bone[1].value.b);
}
