// Object records: construction by kind, names, user variables, copies and destruction.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/scene/SceneFixture.h"
#include "scene/Handles.h"

using scenetest::SceneTest;

namespace
{
// Covers the life of an object record, from construction with a default name and the defaults of
// its kind, through naming and user variables, to copying and destruction. Objects created outside
// the scene's list are deleted by the test unless they were handed to the scene or a holder. The
// scene's object count and the users lists serve as the evidence that nothing was left behind. The
// last two tests deal with references that outlast an object: handles turn to null, and deletion
// during a walk is put off until the outermost walk has ended.
class ObjectsTest : public SceneTest
{
protected:
    bool WantsDevice() const override { return false; }
};
} // namespace

TEST_F(ObjectsTest, NamesTable)
{
    vn_Object* box1 = scene->CreateObject(VN_OBJ_BOX, true);
    vn_Object* box2 = scene->CreateObject(VN_OBJ_BOX, true);
    EXPECT_EQ(box1->name, "Box01");
    EXPECT_EQ(box2->name, "Box02");
    const struct
    {
        const char* existing;
        const char* asked;
        const char* expected;
    } cases[] = {
        {"Wall09", "Wall09", "Wall10"},
        {"wall10", "Wall10", "Wall11"}, // names compare without regard to case
        {"Pipe", "Pipe", "Pipe01"},
        {"Box10000", "Box10000", nullptr}, // the numbering cycles (Box101): a counter ends it
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.asked);
        vn_Object* existing = scene->CreateObject(VN_OBJ_BOX, true);
        existing->SetName(c.existing);
        // The fresh object stays outside the scene's list while its name is chosen. That is why
        // the lookup below can expect null for its name, and why the same lookup finds it once it
        // has been added.
        vn_Object* fresh = scene->CreateObject(VN_OBJ_BOX, false);
        fresh->SetName(c.asked);
        fresh->MakeUniqueName(false);
        if (c.expected)
        {
            EXPECT_EQ(fresh->name, c.expected);
        }
        EXPECT_EQ(scene->FindObjectByName(fresh->name.c_str()), nullptr) << fresh->name << " is unique";
        scene->AddObject(fresh, nullptr);
        EXPECT_EQ(scene->FindObjectByName(fresh->name.c_str()), fresh);
    }
    // While a load builds its objects: the counter form, no test.
    scene->building = 1;
    vn_Object* built0 = scene->CreateObject(VN_OBJ_BOX, false);
    vn_Object* built1 = scene->CreateObject(VN_OBJ_BOX, false);
    scene->building = 0;
    EXPECT_EQ(built0->name, "~Box0");
    EXPECT_EQ(built1->name, "~Box1");
    delete built0;
    delete built1;
    // With the last argument true the name is the kind behind a "~", with no number at all.
    vn_Object* reference = vn_Object::ConstructKind(VN_OBJ_REFERENCE, scene, false, true);
    EXPECT_EQ(reference->name, "~Reference");
    delete reference;
}

TEST_F(ObjectsTest, KindDefaults)
{
    // The third argument asks for white. The Screen Blit is white although it passes false, and
    // the Group gets 0 although it passes true, so for these two the kind overrides the argument.
    vn_Object* blit = vn_Object::ConstructKind(VN_OBJ_SCREEN_BLIT, scene, false, false);
    vn_Object* group = vn_Object::ConstructKind(VN_OBJ_GROUP, scene, true, false);
    vn_Object* light = vn_Object::ConstructKind(VN_OBJ_LIGHT, scene, true, false);
    vn_Object* plane = vn_Object::ConstructKind(VN_OBJ_PLANE, scene, true, false);
    EXPECT_EQ(blit->diffuseColour, 0xFFFFFFFFu) << "a Screen Blit is always white";
    EXPECT_EQ(group->diffuseColour, 0u) << "a Group is never white";
    EXPECT_EQ(plane->diffuseColour, 0xFFFFFFFFu);
    EXPECT_EQ(plane->fvf, 0x52u);
    // 0x44 is an already transformed position plus a diffuse colour, as suits a rectangle placed
    // in screen coordinates. The Plane's 0x52 has an untransformed position, a normal and a
    // colour.
    EXPECT_EQ(blit->fvf, 0x44u);
    EXPECT_EQ(plane->collisionShape, int(VN_SHAPE_PLANE));
    // Half a turn about y negates the x and z axes, because the cosine of pi is -1. The tolerance
    // allows for float rounding.
    EXPECT_NEAR(light->local._11, -1.0f, 1e-6f) << "a Light starts turned by pi about y";
    EXPECT_NEAR(light->local._33, -1.0f, 1e-6f);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&plane->local));
    vn_Object* none = vn_Object::ConstructKind(kNoKind, scene, true, false);
    EXPECT_TRUE(none->name.empty());
    EXPECT_EQ(none->params->Count(), 0);
    for (vn_Object* o : {blit, group, light, plane, none})
        delete o;
}

TEST_F(ObjectsTest, UserVariables)
{
    vn_Object* o = scene->CreateObject(VN_OBJ_BOX, true);
    // Name and value are both required. A null in either place is refused and stores nothing, as
    // the count of two further down confirms.
    EXPECT_FALSE(o->SetVariable(nullptr, "1"));
    EXPECT_FALSE(o->SetVariable("a", nullptr));
    EXPECT_TRUE(o->SetVariable("Count", "2"));
    EXPECT_TRUE(o->SetVariable("flag", "true"));
    EXPECT_TRUE(o->SetVariable("COUNT", "12abc"));
    // "COUNT" replaces the value of "Count", since names are compared without regard to case;
    // three accepted calls leave two variables.
    EXPECT_EQ(o->variables.size(), 2u);
    // The leading digits are used and the rest is ignored, so "12abc" is 12. By the same rule
    // "true" has no digits, reads as 0 and gives false as a bool.
    EXPECT_EQ(o->GetVariableInt("count"), 12);
    EXPECT_TRUE(o->GetVariableBool("count"));
    EXPECT_FALSE(o->GetVariableBool("flag")) << "values are read as integers";
    // A missing variable and a null name both give an empty string and not null, so callers can
    // use the text without a test.
    EXPECT_STREQ(o->GetVariableText("missing"), "");
    EXPECT_STREQ(o->GetVariableText(nullptr), "");
    o->SetVariable("f", "2.5e1");
    EXPECT_FLOAT_EQ(o->GetVariableFloat("F"), 25.0f);
}

TEST_F(ObjectsTest, CopyAndDestroyEveryKind)
{
    // Every kind with a child, a shared template where the kind has one, a generated child,
    // variables and handlers: copies and destruction leave no leak and no dangling user.
    vn_Object* shared = scene->CreateObject(VN_OBJ_SPHERE, true);
    for (int kind = 0; kind < VN_OBJECT_KIND_COUNT; ++kind)
    {
        SCOPED_TRACE(kind);
        vn_Object* o = scene->CreateObject(kind, true);
        if (o->IsTemplateChild(0))
        {
            // The template is set before the other children are added, so it takes position 0 and
            // they follow it. One Sphere serves all the kinds, and a user entry left behind by any
            // of them shows up in the check after the loop.
            ASSERT_TRUE(o->SetChild(0, shared, false, true));
        }
        vn_Object* plain = scene->CreateObject(VN_OBJ_BOX, false);
        ASSERT_TRUE(o->AddChild(plain, true, true, true, -1));
        vn_Object* generated = scene->CreateObject(VN_OBJ_REFERENCE, false);
        generated->flags |= VN_OF_GENERATED;
        ASSERT_TRUE(o->AddChild(generated, true, true, true, -1));
        o->SetVariable("v", "1");
        o->onPick = vn_NewFileBuffer(4);
        vn_Object* copy = vn_Object::ConstructCopy(o, true);
        // Positions in a copy can be null, so each child is tested before its flags are read.
        for (vn_Object* child : copy->children)
            if (child)
            {
                EXPECT_FALSE(child->flags & VN_OF_GENERATED) << "generated children are not copied";
            }
        if (kind == VN_OBJ_RANDOM_PLACEMENT)
        {
            EXPECT_TRUE(copy->children.empty());
        }
        if (kind == VN_OBJ_REFERENCE)
        {
            EXPECT_EQ(copy->GetChild(0), shared) << "the source is shared";
        }
        if (kind == VN_OBJ_PATH)
        {
            EXPECT_NE(copy->GetChild(1), nullptr);
        }
        ASSERT_NE(copy->onPick, nullptr);
        // The handler data must be a second buffer. If both records pointed to the same one,
        // deleting the copy and then the original would free it twice.
        EXPECT_NE(copy->onPick->data, o->onPick->data);
        delete copy;
        vn_Object* slot = o;
        scene->DeleteObject(&slot, false);
        EXPECT_EQ(slot, nullptr);
    }
    EXPECT_TRUE(shared->users.empty()) << "no users list keeps a destroyed object";
    // The count of 1 is the shared Sphere. The original, its two children and the copy must all
    // have gone in each round.
    EXPECT_EQ(scene->objectCount, 1);
}

TEST_F(ObjectsTest, CopyOntoARecordThatOwnsData)
{
    vn_Object* source = scene->CreateObject(VN_OBJ_GROUP, true);
    source->AddChild(scene->CreateObject(VN_OBJ_BOX, false), true, true, true, -1);
    vn_Object* target = scene->CreateObject(VN_OBJ_GROUP, false);
    target->AddChild(scene->CreateObject(VN_OBJ_BOX, false), true, true, true, -1);
    target->SetVariable("old", "1");
    int before = scene->objectCount;
    target->CopyFrom(source, true);
    // Four objects exist before the call, two groups with a child each. The target loses its old
    // child and gains a copy of the source's, so the count is still four; a leaked child would
    // make it five.
    EXPECT_EQ(scene->objectCount, before) << "the old child was freed, one copy made";
    EXPECT_EQ(target->children.size(), 1u);
    // Copying replaces the variables and does not merge them: the source has none, so the target
    // ends with none.
    EXPECT_EQ(target->FindVariable("old"), nullptr);
    delete target;
}

TEST_F(ObjectsTest, HandlesOutliveNothing)
{
    vn_Object* o = scene->CreateObject(VN_OBJ_BOX, true);
    uint64_t handle = qk_HandleOf(o);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(qk_ObjectFromHandle(handle), o);
    // The scene keeps the handle and not a pointer, so nobody has to clear this field when the
    // object goes; looking it up simply gives null.
    scene->dragObject = handle;
    vn_Object* slot = o;
    scene->DeleteObject(&slot, false);
    EXPECT_EQ(qk_ObjectFromHandle(scene->dragObject), nullptr);
    EXPECT_FALSE(qk_IsLiveObject(o));
    vn_Object* next = scene->CreateObject(VN_OBJ_BOX, true);
    // The new object may well be given the memory of the old one, so the address alone could not
    // tell them apart.
    EXPECT_NE(qk_HandleOf(next), handle) << "serials are never reused";
}

TEST_F(ObjectsTest, DeletionInsideAWalkWaits)
{
    vn_Object* group = scene->CreateObject(VN_OBJ_GROUP, true);
    vn_Object* child = scene->CreateObject(VN_OBJ_BOX, false);
    group->AddChild(child, true, true, true, -1);
    uint64_t handle = qk_HandleOf(child);
    {
        // The guards nest. The end of the inner one must not release the queue, because the outer
        // walk may still be standing on the child list.
        CSceneMgr::WalkGuard outer(scene);
        {
            CSceneMgr::WalkGuard inner(scene);
            vn_Object* slot = child;
            scene->DeleteObject(&slot, false);
            // The caller's pointer and the handle go null at the request, although the object
            // itself still exists. Code inside the walk can thus no longer reach it by either
            // route.
            EXPECT_EQ(slot, nullptr);
            EXPECT_EQ(qk_ObjectFromHandle(handle), nullptr) << "null at once";
        }
        EXPECT_EQ(group->children.size(), 1u) << "still there until the outermost walk ends";
        // Its parent goes first: the queued child dies with it and leaves the queue.
        vn_Object* groupSlot = group;
        scene->DeleteObject(&groupSlot, false);
    }
    EXPECT_TRUE(scene->Objects().empty());
    // The child was queued on its own and is also owned by the group. A count of exactly 0 shows
    // that it was destroyed once, neither left over nor taken off twice.
    EXPECT_EQ(scene->objectCount, 0);
}
