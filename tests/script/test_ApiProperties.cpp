// Properties by index and by name through the table: the value rows of every parameter type
// against every value kind, the object's own property names, UV-wrap properties, user variables
// and the index lookups.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../scene/SceneFixture.h"
#include "foundation/Param.h"
#include "scene/KindRegistry.h"
#include "scene/Objects.h"
#include "scene/SceneSeams.h"
#include "script/ApiTable.h"
#include "tests/support/FakePlayers.h"

namespace
{
template <class T> T Entry(int slot)
{
    return VN_API_ENTRY(T, vn_GetApiTable(), slot);
}

// Fixture for the property tests. Values cross the table as a kind number and an untyped pointer,
// so the helpers and tests have to hand over storage that fits the kind. objects_ is declared
// after scene_, so the objects are destroyed while their scene still exists.
class ApiPropertiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        player_.scene = &scene_;
        testsupport::InstallPlayer(&player_);
    }
    void TearDown() override { testsupport::RemovePlayer(&player_); }
    // The fixture keeps ownership and the test gets a plain pointer. Later calls may regrow the
    // vector, but that moves only the owning pointers, so objects handed out earlier stay where
    // they are.
    vn_Object* Make(int kind)
    {
        objects_.emplace_back(vn_Object::ConstructKind(kind, &scene_, true, false));
        return objects_.back().get();
    }
    bool GetByName(vn_Object* o, const char* name, int* kind, void* value)
    {
        return Entry<vn_PFN_GetObjectVarByDesc>(VN_SLOT_GetObjectVarByDesc)(o, name, kind, value);
    }
    bool SetByName(vn_Object* o, const char* name, int kind, const void* value)
    {
        return Entry<vn_PFN_SetObjectVarByDesc>(VN_SLOT_SetObjectVarByDesc)(o, name, kind, value);
    }
    // Reads a property that has to come back as kind 2. A failed read also returns false, but it
    // is recorded as a failure first, so an EXPECT_FALSE around this call cannot hide it.
    bool GetBool(vn_Object* o, const char* name)
    {
        int kind = -1;
        uint8_t value[8] = {};
        EXPECT_TRUE(GetByName(o, name, &kind, value)) << name;
        EXPECT_EQ(kind, 2) << name;
        return value[0] != 0;
    }
    scenetest::FakePlayer player_;
    CSceneMgr scene_{true};
    std::vector<std::unique_ptr<vn_Object>> objects_;
};

// The kind each parameter type is exchanged as, from the value table (-1: not exchanged).
int ExpectedKind(int type)
{
    // The kinds as the set loop below fills them: 0 a 32-bit integer, 1 a float, 2 a bool in one
    // byte, 3 a pointer to text, 4 a colour word, 5 two integers, 8 a ramp pointer, 9 a curve
    // pointer.
    switch (type)
    {
    case 0:
    case 6:
    case 10:
    case 11:
    case 12:
    case 28: return 0;
    case 1:
    case 23:
    case 24: return 1;
    case 2: return 2;
    case 4:
    case 13: return 4;
    case 5:
    case 18: return 5;
    case 8:
    case 14: return 8;
    case 25: return 9;
    // For these types the get has to fail, and ExpectedAccepts ends in its default case, so a set
    // of any kind has to fail too.
    case 7:
    case 15:
    case 16:
    case 19:
    case 22:
    case 32:
    case 41:
    case 42:
    case 43: return -1;
    // A type not listed above is expected as text. One added below VN_PT_COUNT therefore needs its
    // own case unless it is exchanged that way.
    default: return 3;
    }
}
// Whether a set with this kind is accepted by the type's row (an integer is a colour's 4-byte
// word too).
bool ExpectedAccepts(int type, int kind)
{
    switch (ExpectedKind(type))
    {
    case 0:
    case 1:
    case 2:
    // Numbers, bools and text convert into one another, so a type read as any of these accepts all
    // four. No type accepts kind 6 or 7.
    case 3: return kind >= 0 && kind <= 3;
    // This goes one way only: a colour takes an integer, but an integer parameter does not take
    // kind 4.
    case 4: return kind == 4 || kind == 0;
    case 5: return kind == 5;
    case 8: return kind == 8;
    case 9: return kind == 9;
    default: return false;
    }
}
} // namespace

TEST_F(ApiPropertiesTest, EveryParameterTypeAgainstEveryValueKind)
{
    // One parameter of each type 0..46 on an object, by index.
    static std::vector<vn_ParamDef> defs(VN_PT_COUNT);
    // Static, because the object with the parameter list is destroyed with the fixture, after this
    // body has ended. The vector gets its full size at once, so the text passed to Init does not
    // move while the loop fills in the rest.
    static std::vector<std::string> names(VN_PT_COUNT);
    for (int t = 0; t < VN_PT_COUNT; ++t)
    {
        names[size_t(t)] = "P" + std::to_string(t);
        // Types exchanged as integer, float or bool start from the default "1". The others start
        // empty.
        const bool number = ExpectedKind(t) == 0 || ExpectedKind(t) == 1 || t == 2;
        defs[size_t(t)].Init(t, names[size_t(t)].c_str(), number ? "1" : "", "", -32000, 32000, 0);
    }
    vn_Object* object = Make(VN_OBJ_MESH);
    object->params = std::make_unique<vn_ParamList>();
    // Definition t has type t, so from here on a parameter's index is also its type number.
    object->params->InitFromDefs(VN_PT_COUNT, defs.data());
    auto get = Entry<vn_PFN_GetObjectVar>(VN_SLOT_GetObjectVar);
    auto set = Entry<vn_PFN_SetObjectVar>(VN_SLOT_SetObjectVar);

    // A real ramp and curve to hand back.
    void* ramp = nullptr;
    void* curve = nullptr;
    {
        int kind = -1;
        // Types 8 and 25 are exchanged as ramp and curve, so these two reads yield valid pointers.
        // They serve the whole loop: parameter 8 is handed its own ramp again, and parameter 14
        // gets the ramp of parameter 8.
        ASSERT_TRUE(get(object, 8, &kind, &ramp));
        ASSERT_TRUE(get(object, 25, &kind, &curve));
    }
    for (int t = 0; t < VN_PT_COUNT; ++t)
    {
        // 77 is no kind in use, so a successful get that forgets to write the kind is noticed.
        int kind = 77;
        uint8_t value[8] = {};
        const bool got = get(object, t, &kind, value);
        EXPECT_EQ(got, ExpectedKind(t) >= 0) << "type " << t;
        if (got)
        {
            EXPECT_EQ(kind, ExpectedKind(t)) << "type " << t;
        }
        if (got && kind == 3)
        {
            char* text = nullptr;
            std::memcpy(&text, value, sizeof text);
            // Text comes back as a copy that belongs to the caller, so each one read in this loop
            // has to be released.
            EXPECT_TRUE(vn_FreeFileData(text));
        }
        for (int k = 0; k <= 9; ++k)
        {
            // Eight bytes hold the largest value, a pointer or a pair of integers. Kinds 6 and 7
            // fill in nothing and pass zeros, which is enough as they have to be refused.
            uint8_t in[8] = {};
            const char* text = "7";
            const int32_t i = 7, pair[2] = {3, 4};
            const float f = 7.5f;
            const uint32_t colour = 0x00112233;
            switch (k)
            {
            case 0: std::memcpy(in, &i, 4); break;
            case 1: std::memcpy(in, &f, 4); break;
            case 2: in[0] = 1; break;
            // The value of kind 3 is the pointer itself, so the buffer receives the address of the
            // text and not its characters.
            case 3: std::memcpy(in, &text, 8); break;
            case 4: std::memcpy(in, &colour, 4); break;
            case 5: std::memcpy(in, pair, 8); break;
            case 8: std::memcpy(in, &ramp, 8); break;
            case 9: std::memcpy(in, &curve, 8); break;
            default: break;
            }
            EXPECT_EQ(set(object, t, k, in), ExpectedAccepts(t, k)) << "type " << t << " kind " << k;
        }
    }
    // Out of range and null arguments.
    int kind = 0;
    uint8_t value[8];
    // The count is the first index past the end, as valid indices run from 0 to VN_PT_COUNT - 1.
    EXPECT_FALSE(get(object, VN_PT_COUNT, &kind, value));
    EXPECT_FALSE(get(object, -1, &kind, value));
    EXPECT_FALSE(get(object, 0, nullptr, value));
    EXPECT_FALSE(set(nullptr, 0, 0, value));
}

TEST_F(ApiPropertiesTest, ValueRulesAndRefusalsKeepTheValue)
{
    vn_Object* box = Make(VN_OBJ_BOX);
    auto set = [&](const char* name, int kind, const void* value)
    { return SetByName(box, name, kind, value); };
    int kind = -1;
    int32_t i = 0;
    // "12abc" into an integer stores 12.
    const char* digits = "12abc";
    ASSERT_TRUE(set("L Segments", 3, &digits));
    ASSERT_TRUE(GetByName(box, "L Segments", &kind, &i));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(i, 12);
    // "0" into a bool stores false.
    const char* zero = "0";
    // Text is read as a number and not merely tested for being present, otherwise "0" would count
    // as true.
    ASSERT_TRUE(set("Left", 3, &zero));
    EXPECT_FALSE(GetBool(box, "Left"));
    // A kind the row does not list fails and keeps the value.
    const uint32_t colour = 0x00FFFFFF;
    EXPECT_FALSE(set("L Segments", 4, &colour));
    EXPECT_FALSE(set("L Segments", 7, &colour));
    ASSERT_TRUE(GetByName(box, "L Segments", &kind, &i));
    EXPECT_EQ(i, 12);
    // A null text fails.
    const char* none = nullptr;
    // The value pointer is valid here, but the text pointer it leads to is null, so the entry has
    // to check both levels.
    EXPECT_FALSE(set("L Segments", 3, &none));
    // Display names compare without regard to case; unknown names fail.
    float f = 0;
    EXPECT_TRUE(GetByName(box, "length", &kind, &f));
    // 5 is the length a new box starts with, as nothing in this test has set it.
    EXPECT_EQ(f, 5.0f);
    EXPECT_FALSE(GetByName(box, "No Such", &kind, &f));
}

TEST_F(ApiPropertiesTest, TextCopyOutlivesTheChange)
{
    static vn_ParamDef def;
    def.Init(VN_PT_TEXT, "Caption", "first", "", 0, 0, 0);
    vn_Object* object = Make(VN_OBJ_MESH);
    object->params = std::make_unique<vn_ParamList>();
    object->params->InitFromDefs(1, &def);
    int kind = -1;
    char* copy = nullptr;
    // The get hands out its own copy, which is why the set below cannot change it and why the test
    // has to free it at the end.
    ASSERT_TRUE(GetByName(object, "Caption", &kind, &copy));
    EXPECT_EQ(kind, 3);
    const char* next = "second";
    ASSERT_TRUE(SetByName(object, "Caption", 3, &next));
    EXPECT_STREQ(copy, "first");
    EXPECT_TRUE(vn_FreeFileData(copy));
}

TEST_F(ApiPropertiesTest, ObjectPropertyNames)
{
    vn_Object* group = Make(VN_OBJ_GROUP);
    // Built without Make, so objects_ does not own it. It is tied to the group by setting both
    // links by hand, the children list and the parent pointer.
    vn_Object* child = vn_Object::ConstructKind(VN_OBJ_BOX, &scene_, true, false);
    group->children.push_back(child);
    child->parent = group;
    group->flags |= VN_OF_VISIBLE;
    child->flags |= VN_OF_VISIBLE;
    const uint8_t off = 0, on = 1;
    // "Show" on a Group sets only the group.
    ASSERT_TRUE(SetByName(group, "Show", 2, &off));
    // "Show" and "On" reach the same visible flag, so switching off one name reads as off under
    // the other.
    EXPECT_FALSE(GetBool(group, "On"));
    EXPECT_TRUE(child->flags & VN_OF_VISIBLE);
    // "Group Locked" on a Group is the flag; on another kind it is a parameter name.
    ASSERT_TRUE(SetByName(group, "Group Locked", 2, &on));
    EXPECT_TRUE(group->flags & 0x10000u);
    EXPECT_FALSE(SetByName(child, "Group Locked", 2, &on));
    // Without display settings: ZBuffer true, NeverCull the opposite of the view's culling.
    EXPECT_TRUE(GetBool(child, "ZBuffer"));
    // The child has no settings of its own yet, so NeverCull follows the view at each read and
    // flips when FrustumCull does.
    scene_.View(-1).FrustumCull = 1;
    EXPECT_FALSE(GetBool(child, "NeverCull"));
    scene_.View(-1).FrustumCull = 0;
    EXPECT_TRUE(GetBool(child, "NeverCull"));
    // Setting FillMode makes the settings from the view, so the other settings keep its values.
    scene_.View(-1).Lighting = 0;
    scene_.View(-1).AmbientColor = 0xFF102030;
    const int32_t wire = 2;
    // Confirms that the reads above created no settings, so it is the FillMode set below that
    // makes them.
    ASSERT_EQ(child->objectVars, nullptr);
    ASSERT_TRUE(SetByName(child, "FillMode", 0, &wire));
    ASSERT_NE(child->objectVars, nullptr);
    EXPECT_EQ(child->objectVars->FillMode, 2);
    EXPECT_FALSE(GetBool(child, "Lighting"));
    int kind = -1;
    uint32_t colour = 0;
    ASSERT_TRUE(GetByName(child, "AmbientColor", &kind, &colour));
    EXPECT_EQ(kind, 4);
    // The view holds alpha, red, green, blue as FF 10 20 30. The exchanged word has red in the low
    // byte and no alpha, hence 0x00302010.
    EXPECT_EQ(colour, 0x00302010u); // 0x00BBGGRR
    const uint32_t red = 0x000000FF;
    ASSERT_TRUE(SetByName(child, "AmbientColor", 4, &red));
    // The reverse conversion: red 0xFF moves from the low byte up to bits 16 to 23, and alpha is
    // filled in as 0xFF.
    EXPECT_EQ(child->objectVars->AmbientColor, 0xFFFF0000u);
    // Vertex-format switches and plain fields.
    ASSERT_TRUE(SetByName(child, "Diffuse Color", 2, &on));
    EXPECT_TRUE(child->fvf & D3DFVF_DIFFUSE);
    const float friction = 0.25f;
    ASSERT_TRUE(SetByName(child, "PhysicsFriction", 1, &friction));
    EXPECT_EQ(child->friction, 0.25f);
    ASSERT_TRUE(SetByName(child, "CollisionSizeY", 1, &friction));
    float got = 0;
    ASSERT_TRUE(GetByName(child, "collisionsizey", &kind, &got));
    EXPECT_EQ(got, 0.25f);
    // The X size is still 0, which shows that setting Y did not spill into its neighbour.
    ASSERT_TRUE(GetByName(child, "CollisionSizeX", &kind, &got));
    EXPECT_EQ(got, 0.0f);
    // A property refuses a kind its type does not take.
    EXPECT_FALSE(SetByName(child, "PhysicsFriction", 5, &friction));
}

TEST_F(ApiPropertiesTest, WrapPropertiesByNameAndIndex)
{
    vn_Object* object = Make(VN_OBJ_BOX);
    auto getByName = Entry<vn_PFN_GetObjectWrapVarByDesc>(VN_SLOT_GetObjectWrapVarByDesc);
    auto setAt = Entry<vn_PFN_SetObjectWrapVarByDescAtIndex>(VN_SLOT_SetObjectWrapVarByDescAtIndex);
    auto getAt = Entry<vn_PFN_GetObjectWrapVarByDescAtIndex>(VN_SLOT_GetObjectWrapVarByDescAtIndex);
    int kind = -1;
    float f = 0;
    EXPECT_FALSE(getAt(object, 0, "Tile U", &kind, &f)); // no wraps
    object->AddUVWrap();
    vn_UVWrap* named = object->AddUVWrap();
    named->name = "Decal";
    // An unnamed wrap answers to "UV Wrap for Index".
    ASSERT_TRUE(getByName(object, "uv wrap for index", "Tile U", &kind, &f));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(f, 1.0f);
    const int32_t set = 3;
    ASSERT_TRUE(setAt(object, 1, "Coord Index", 0, &set));
    EXPECT_EQ(named->coordIndex, 3);
    ASSERT_TRUE(setAt(object, 1, "Direction", 0, &set));
    EXPECT_EQ(named->direction, 3);
    int32_t i = 0;
    ASSERT_TRUE(getByName(object, "DECAL", "Direction", &kind, &i));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(i, 3);
    const uint8_t on = 1;
    ASSERT_TRUE(setAt(object, 0, "Tile VFlip", 2, &on));
    EXPECT_EQ(object->uvWraps[0]->flipV, 1);
    EXPECT_FALSE(setAt(object, 0, "Tile Q", 2, &on));
    // Two wraps exist, so index 2 is the first one out of range.
    EXPECT_FALSE(setAt(object, 2, "Tile U", 1, &f));
    auto name = Entry<vn_PFN_GetObjectWrapNameByIndex>(VN_SLOT_GetObjectWrapNameByIndex);
    EXPECT_EQ(name(object, 0), nullptr);
    EXPECT_STREQ(name(object, 1), "Decal");
    EXPECT_EQ(name(object, 2), nullptr);
}

TEST_F(ApiPropertiesTest, UserVariablesByKind)
{
    vn_Object* object = Make(VN_OBJ_BOX);
    auto get = Entry<vn_PFN_GetObjectXData>(VN_SLOT_GetObjectXData);
    auto set = Entry<vn_PFN_SetObjectXData>(VN_SLOT_SetObjectXData);
    int32_t i = 99;
    // The 99 set before shows that an absent variable is really written as 0 and not just left
    // alone.
    ASSERT_TRUE(get(object, "Score", 0, &i)); // absent: 0
    EXPECT_EQ(i, 0);
    const float f = 2.5f;
    ASSERT_TRUE(set(object, "Score", 1, &f));
    // Variables are kept as text whatever kind they were set with, so the float 2.5 is stored as
    // "2.5". Read as an integer it gives 2.
    EXPECT_EQ(std::string(object->GetVariableText("Score")), "2.5");
    ASSERT_TRUE(get(object, "score", 0, &i));
    EXPECT_EQ(i, 2);
    const uint8_t b = 1;
    ASSERT_TRUE(set(object, "Flag", 2, &b));
    EXPECT_EQ(std::string(object->GetVariableText("Flag")), "1");
    const char* text = "hello, world";
    ASSERT_TRUE(set(object, "Note", 3, &text));
    char* copy = nullptr;
    ASSERT_TRUE(get(object, "Note", 3, &copy));
    EXPECT_STREQ(copy, "hello, world");
    vn_FreeFileData(copy);
    // A missing variable read as text succeeds with an empty string, which is still a copy the
    // caller has to free.
    ASSERT_TRUE(get(object, "Missing", 3, &copy));
    EXPECT_STREQ(copy, "");
    vn_FreeFileData(copy);
    EXPECT_FALSE(get(nullptr, "Note", 3, &copy));
    EXPECT_FALSE(set(object, "Note", 3, nullptr));
}

TEST_F(ApiPropertiesTest, IndexLookupsAndDeadHandles)
{
    vn_Object* box = Make(VN_OBJ_BOX);
    auto index = Entry<vn_PFN_GetObjectVarIndexByDesc>(VN_SLOT_GetObjectVarIndexByDesc);
    EXPECT_EQ(index(box, "Width"), 1);
    // An unknown name gives -1, while a null argument gives 0. As 0 is also a valid index, a
    // caller cannot take it as a sign of failure.
    EXPECT_EQ(index(box, "Nothing"), -1);
    EXPECT_EQ(index(nullptr, "Width"), 0);
    EXPECT_EQ(index(box, nullptr), 0);
    auto alteration = Entry<vn_PFN_GetAlterationVarIndexByDesc>(VN_SLOT_GetAlterationVarIndexByDesc);
    EXPECT_EQ(alteration(box, nullptr, "x"), 0);
    EXPECT_EQ(alteration(box, "Bend", "Angle"), -1);
    auto behaviour = Entry<vn_PFN_GetAnimationVarIndexByDesc>(VN_SLOT_GetAnimationVarIndexByDesc);
    EXPECT_EQ(behaviour(box, "Spin", nullptr), 0);
    EXPECT_EQ(behaviour(box, "Spin", "Speed"), -1);
    // A deleted object fails as null does.
    vn_Object* gone = Make(VN_OBJ_BOX);
    // Make appended this object last, so pop_back destroys exactly the one gone points to. The
    // pointer is kept on purpose: the entries have to recognise it as dead without reading through
    // it.
    objects_.pop_back();
    int kind = 0;
    float f = 0;
    EXPECT_FALSE(GetByName(gone, "Length", &kind, &f));
    EXPECT_EQ(index(gone, "Width"), 0);
}

TEST_F(ApiPropertiesTest, BehaviourAndAlterationParametersByDisplayName)
{
    vn_Object* box = Make(VN_OBJ_BOX);
    box->NewAlteration(VN_ALT_BEND, nullptr, false);
    auto behaviour = std::make_unique<vn_Animation>(&scene_);
    behaviour->kind = VN_BEH_ROTATE;
    // The kind's table supplies the starting values. A behaviour built by hand has no other source
    // for them here, so this comes before it is handed to the box.
    scene_.kinds->AnimationKind(VN_BEH_ROTATE)->InitValues(behaviour->params);
    box->animations.push_back(std::move(behaviour));
    auto second = std::make_unique<vn_Animation>(&scene_);
    second->kind = VN_BEH_ROTATE;
    // Both behaviours are of the same kind, so only this name sets the second one apart from the
    // first.
    second->name = "Spin";
    scene_.kinds->AnimationKind(VN_BEH_ROTATE)->InitValues(second->params);
    box->animations.push_back(std::move(second));

    int kind = -1;
    float f = 0;
    // The alteration by its kind's name, its parameter by display name and by index.
    auto getAlt = Entry<vn_PFN_GetAlterationVarByDesc>(VN_SLOT_GetAlterationVarByDesc);
    auto setAlt = Entry<vn_PFN_SetAlterationVar>(VN_SLOT_SetAlterationVar);
    ASSERT_TRUE(getAlt(box, "bend", "Amount", &kind, &f));
    EXPECT_EQ(f, 45.0f);
    const float amount = 30.0f;
    // Sets by index 1 and reads back by name below, which shows that index 1 and "Amount" are the
    // same parameter.
    ASSERT_TRUE(setAlt(box, "Bend", 1, 1, &amount));
    ASSERT_TRUE(getAlt(box, "Bend", "Amount", &kind, &f));
    EXPECT_EQ(f, 30.0f);
    EXPECT_EQ(
        Entry<vn_PFN_GetAlterationVarIndexByDesc>(VN_SLOT_GetAlterationVarIndexByDesc)(box, "Bend", "Angle"),
        2);
    EXPECT_FALSE(getAlt(box, "Twist", "Amount", &kind, &f));
    // Behaviours by display name: the kind's name for an unnamed one, the own name otherwise.
    auto getBeh = Entry<vn_PFN_GetAnimationVarByDesc>(VN_SLOT_GetAnimationVarByDesc);
    auto setBeh = Entry<vn_PFN_SetAnimationVarByDesc>(VN_SLOT_SetAnimationVarByDesc);
    const float x = 90.0f;
    ASSERT_TRUE(setBeh(box, "spin", "Rotate Amount X", 1, &x));
    ASSERT_TRUE(getBeh(box, "Rotate", "Rotate Amount X", &kind, &f));
    // Still 0: the set by the name "spin" reached only the named behaviour and left the unnamed
    // one of the same kind alone.
    EXPECT_EQ(f, 0.0f);
    ASSERT_TRUE(getBeh(box, "Spin", "Rotate Amount X", &kind, &f));
    EXPECT_EQ(f, 90.0f);
    EXPECT_EQ(Entry<vn_PFN_GetAnimationVarIndexByDesc>(VN_SLOT_GetAnimationVarIndexByDesc)(
                  box, "Spin", "Animate Time Sec"),
              4);
    EXPECT_FALSE(getBeh(box, "Move", "Rotate Amount X", &kind, &f));
}
