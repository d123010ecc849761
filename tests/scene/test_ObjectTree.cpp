// The object tree: insertion rules, positions, template children and their users, Branchers.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/scene/SceneFixture.h"
#include "foundation/Utility.h"

using scenetest::SceneTest;

namespace
{
// Builds small object trees and checks who owns whom after insertion, replacement, copying and
// deletion. Objects made as top-level ones belong to the scene's list, while children are made
// outside it and handed to a holder. A holder may also share an object it does not own; it is then
// entered in that object's users list, which lets either side be destroyed first. The tests follow
// both directions of that link, from holder to children and from source to users. The last test
// checks that Branchers which name each other come to an end.
class TreeTest : public SceneTest
{
protected:
    bool WantsDevice() const override { return false; }
    vn_Object* Top(int kind) { return scene->CreateObject(kind, true); }
    // The new object is created outside the scene's list and then given to the holder as an owned
    // child. Position -1 puts it behind the existing children, so the order of calls is the order
    // of the children.
    vn_Object* Child(vn_Object* holder, int kind)
    {
        vn_Object* c = scene->CreateObject(kind, false);
        EXPECT_TRUE(holder->AddChild(c, true, true, true, -1));
        return c;
    }
};
} // namespace

TEST_F(TreeTest, InsertionRefusesLoops)
{
    vn_Object* a = Top(VN_OBJ_GROUP);
    vn_Object* b = Child(a, VN_OBJ_GROUP);
    vn_Object* c = Child(b, VN_OBJ_BOX);
    vn_Object* elsewhere = Top(VN_OBJ_GROUP);
    vn_Object* far = Child(elsewhere, VN_OBJ_BOX);
    const struct
    {
        vn_Object* holder;
        vn_Object* child;
        bool accepted;
        // The accepted case has to stay last because it changes the tree, and the refused rows
        // rely on the chain a, b, c being intact.
        const char* what;
    } cases[] = {
        {a, a, false, "own child"}, {a, c, false, "grandchild"}, {a, b, false, "child"},
        {c, a, false, "ancestor"},  {c, b, false, "parent"},     {b, far, true, "an object from elsewhere"},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        size_t before = k.holder->children.size();
        EXPECT_EQ(k.holder->AddChild(k.child, true, true, true, -1), k.accepted);
        EXPECT_EQ(k.holder->children.size(), before + (k.accepted ? 1 : 0));
        // Position 0 is tried with the same child, so both ways in must refuse a loop. In the
        // accepted row null is passed instead, as far was already added above; null is a valid
        // value and empties the position. In b that position held c, so c must not be used after
        // the loop.
        EXPECT_EQ(k.holder->SetChild(0, k.child == far ? nullptr : k.child, true, true), k.child == far)
            << "SetChild refuses the same";
    }
    // The object from elsewhere moved: one owner.
    EXPECT_EQ(far->parent, b);
    EXPECT_TRUE(elsewhere->children.empty());
}

TEST_F(TreeTest, SetChildPositions)
{
    vn_Object* holder = Top(VN_OBJ_GROUP);
    Child(holder, VN_OBJ_BOX);
    vn_Object* x = scene->CreateObject(VN_OBJ_SPHERE, false);
    // Setting a position beyond the end grows the list: one child plus position 3 gives four
    // entries, with null at 1 and 2. Code that walks children must therefore expect null.
    ASSERT_TRUE(holder->SetChild(3, x, true, true));
    ASSERT_EQ(holder->children.size(), 4u);
    EXPECT_EQ(holder->GetChild(1), nullptr);
    EXPECT_EQ(holder->GetChild(2), nullptr);
    EXPECT_EQ(holder->GetChild(3), x);
    // Over an owned child: handed back when asked, destroyed otherwise.
    vn_Object* y = scene->CreateObject(VN_OBJ_SPHERE, false);
    vn_Object* replaced = nullptr;
    // With the last argument given, the replaced child is handed over and ownership goes to the
    // caller, hence the delete below.
    ASSERT_TRUE(holder->SetChild(3, y, true, true, &replaced));
    EXPECT_EQ(replaced, x);
    delete replaced;
    int before = scene->objectCount;
    // The count rises by one for the new Box and falls by one for the replaced Sphere, so it ends
    // where it began.
    ASSERT_TRUE(holder->SetChild(3, scene->CreateObject(VN_OBJ_BOX, false), true, true));
    EXPECT_EQ(scene->objectCount, before) << "the replaced child was destroyed";
}

TEST_F(TreeTest, ReferenceSourceMovesBetweenUsersLists)
{
    vn_Object* first = Top(VN_OBJ_BOX);
    vn_Object* second = Top(VN_OBJ_BOX);
    vn_Object* reference = Top(VN_OBJ_REFERENCE);
    // The third argument is false here: the Reference shares its source and does not own it. The
    // source stays in the scene's list and gains the Reference as a user.
    ASSERT_TRUE(reference->SetChild(0, first, false, true));
    EXPECT_EQ(first->users.size(), 1u);
    ASSERT_TRUE(reference->SetChild(0, second, false, true));
    EXPECT_TRUE(first->users.empty());
    ASSERT_EQ(second->users.size(), 1u);
    EXPECT_EQ(second->users[0], reference);
    // Destroying the Reference leaves its source alive and its users list clean.
    vn_Object* slot = reference;
    scene->DeleteObject(&slot, false);
    EXPECT_TRUE(second->users.empty());
    EXPECT_EQ(scene->FindObjectByName(second->name.c_str()), second);
    // Deleting a source empties the Reference's slot.
    vn_Object* again = Top(VN_OBJ_REFERENCE);
    // The opposite order to the one above: now the source goes first, and its users list is what
    // leads to the slot that must be emptied.
    again->SetChild(0, second, false, true);
    slot = second;
    scene->DeleteObject(&slot, false);
    EXPECT_EQ(again->GetChild(0), nullptr);
}

// The sources of a Loft, Path or Random Placement are shared template children: the holder is
// their user, so destroying a source before its holder empties the position and the holder's own
// end touches nothing freed.
TEST_F(TreeTest, ShapeSourcesDestroyedBeforeTheirHolder)
{
    for (int kind : {VN_OBJ_LOFT, VN_OBJ_PATH, VN_OBJ_RANDOM_PLACEMENT})
    {
        SCOPED_TRACE(kind);
        vn_Object* path = Top(VN_OBJ_LINE);
        vn_Object* shape = Top(VN_OBJ_BOX);
        vn_Object* other = Top(VN_OBJ_BOX);
        vn_Object* holder = Top(kind);
        ASSERT_TRUE(holder->SetChild(0, path, false, true));
        ASSERT_TRUE(holder->SetChild(1, other, false, true));
        // Position 1 is filled twice on purpose. Replacing a shared source must take the holder
        // off the old source's users list, or deleting that source later would reach into a holder
        // that no longer uses it.
        ASSERT_TRUE(holder->SetChild(1, shape, false, true));
        ASSERT_EQ(path->users.size(), 1u);
        EXPECT_EQ(path->users[0], holder);
        ASSERT_EQ(shape->users.size(), 1u);
        EXPECT_TRUE(other->users.empty()) << "the replaced source no longer lists the holder";
        if (kind == VN_OBJ_LOFT)
        {
            // A copy of a Loft shares the sources and is their user as well.
            vn_Object* copy = vn_Object::ConstructCopy(holder, true);
            scene->AddObject(copy, nullptr);
            EXPECT_EQ(copy->GetChild(1), shape);
            // The original and the copy are separate users of one shape, so deleting the copy must
            // remove one entry and leave the other.
            EXPECT_EQ(shape->users.size(), 2u);
            vn_Object* copySlot = copy;
            scene->DeleteObject(&copySlot, false);
            EXPECT_EQ(shape->users.size(), 1u);
        }
        // The scene's list holds the sources before the holder: they are destroyed first.
        scene->DeleteAllObjects();
        EXPECT_TRUE(scene->Objects().empty());
    }
}

TEST_F(TreeTest, TemplatePositionsAndRemoval)
{
    EXPECT_TRUE(Top(VN_OBJ_FLOCK)->IsTemplateChild(0));
    EXPECT_FALSE(Top(VN_OBJ_GROUP)->IsTemplateChild(0));
    for (int kind : {VN_OBJ_LOFT, VN_OBJ_PATH, VN_OBJ_RANDOM_PLACEMENT})
        EXPECT_TRUE(Top(kind)->IsTemplateChild(1));
    EXPECT_FALSE(Top(VN_OBJ_REFERENCE)->IsTemplateChild(1));

    vn_Object* holder = Top(VN_OBJ_GROUP);
    vn_Object* kept0 = Child(holder, VN_OBJ_BOX);
    vn_Object* generated = Child(holder, VN_OBJ_BOX);
    generated->flags |= VN_OF_GENERATED;
    vn_Object* userAdded = Child(holder, VN_OBJ_BOX);
    // Position 0 is kept whatever it is. Behind it the generated child goes and the one added by
    // hand stays, moving from position 2 to position 1.
    ASSERT_TRUE(holder->RemoveChildrenAfter(0, true, true));
    ASSERT_EQ(holder->children.size(), 2u);
    EXPECT_EQ(holder->children[0], kept0);
    EXPECT_EQ(holder->children[1], userAdded);
}

TEST_F(TreeTest, BranchersNamingEachOtherStop)
{
    vn_Object* a = Top(VN_OBJ_GROUP);
    vn_Object* b = Top(VN_OBJ_GROUP);
    a->SetName("BranchA");
    b->SetName("BranchB");
    Child(a, VN_OBJ_BOX);
    Child(b, VN_OBJ_BOX);
    // Attaches a Brancher whose third parameter holds the target's name. The link is text and not
    // a pointer, so the target is not entered as a user and may be named before it exists.
    auto brancher = [this](vn_Object* o, const char* target)
    {
        auto alteration = std::make_unique<vn_Alteration>(scene);
        alteration->kind = VN_ALT_BRANCHER;
        alteration->params.AllocateItems(3);
        alteration->params.GetItem(2)->valueType = VN_PT_OBJECTNAME;
        qk_SetString(&alteration->params.GetItem(2)->text, target);
        o->alterations.push_back(std::move(alteration));
    };
    brancher(a, "BranchB");
    brancher(b, "BranchA");
    EXPECT_FALSE(a->RegenerateBranchChildren());
    // The nesting count is shared by the whole scene. It has to return to 0 on the refused path
    // too, or later calls would start as if already nested.
    EXPECT_EQ(scene->branchNesting, 0);
    vn_Object* c = Top(VN_OBJ_GROUP);
    // The target name is set before c itself bears it, so the self-reference arises with the
    // renaming and has to be noticed when the branch children are made.
    brancher(c, "BranchC");
    c->SetName("BranchC");
    EXPECT_FALSE(c->RegenerateBranchChildren()) << "a Brancher naming its own object";
}
