// The scene's name index kept current in place: creations, renames and deletions answer as an
// index rebuilt from the tree would, names made unique stay unique under the case rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/scene/SceneFixture.h"
#include "win32/Names.h"

using scenetest::SceneTest;

namespace
{
class NameIndexTest : public SceneTest
{
protected:
    bool WantsDevice() const override { return false; }

    // What a rebuilt index would hold: the named, not generated objects of the tree (not the
    // template children, nor under an object the index leaves out), each as its folded name.
    static void Expected(const std::vector<vn_Object*>& list, const vn_Object* parent,
                         std::multiset<std::pair<std::string, const vn_Object*>>& out)
    {
        for (size_t i = 0; i < list.size(); ++i)
        {
            const vn_Object* object = list[i];
            if (!object || (parent && parent->IsTemplateChild(int(i)))) continue;
            if (object->name.empty() || (object->flags & VN_OF_GENERATED)) continue;
            std::string key = object->name;
            for (char& c : key)
                c = char(pl_FoldCase(static_cast<unsigned char>(c)));
            out.insert({key, object});
            Expected(object->children, object, out);
        }
    }

    // The index as it stands, after a lookup brought it up to date, against the tree.
    void ExpectIndexMatchesTree()
    {
        scene->FindObjectByName("\x01");
        std::multiset<std::pair<std::string, const vn_Object*>> held, expected;
        for (const vn_NameIndexEntry& entry : scene->nameIndex)
            held.insert({std::string(scene->nameKeys.data() + entry.key), entry.object});
        Expected(scene->Objects(), nullptr, expected);
        EXPECT_EQ(held, expected);
        // Sorted by key, as the lookups and the index-order walks expect.
        const char* keys = scene->nameKeys.data();
        EXPECT_TRUE(std::is_sorted(scene->nameIndex.begin(), scene->nameIndex.end(),
                                   [keys](const vn_NameIndexEntry& a, const vn_NameIndexEntry& b)
                                   { return std::strcmp(keys + a.key, keys + b.key) < 0; }));
        // The hash beside it holds each key once, with the key's first entry in the sorted order.
        size_t distinct = 0;
        for (size_t i = 0; i < scene->nameIndex.size(); ++i)
        {
            const char* key = keys + scene->nameIndex[i].key;
            if (i > 0 && std::strcmp(keys + scene->nameIndex[i - 1].key, key) == 0) continue;
            ++distinct;
            EXPECT_EQ(scene->nameHash.Find(keys, key, vn_NameHash::HashKey(key)), scene->nameIndex[i].object)
                << key;
        }
        EXPECT_EQ(scene->nameHash.Size(), distinct);
    }
};
} // namespace

// Random creations, renames (through SetName and straight after creation, as loaders and tests
// do), deletions and lookups: every lookup answers as a search of the tree would.
TEST_F(NameIndexTest, IncrementalIndexAnswersAsTheTree)
{
    std::mt19937 random(7);
    const char* const names[] = {"Door", "door", "DOOR", "Box01", "box02", "Lamp", "", "Crate09", "crate10"};
    std::vector<vn_Object*> live;
    for (int step = 0; step < 1500; ++step)
    {
        SCOPED_TRACE(step);
        const int op = int(random() % 10);
        if (op < 4 || live.empty())
        {
            vn_Object* object = scene->CreateObject(int(random() % 2) ? VN_OBJ_BOX : VN_OBJ_SPHERE, true);
            if (random() % 3 == 0) object->name = names[random() % std::size(names)];
            live.push_back(object);
        }
        else if (op < 6)
            live[random() % live.size()]->SetName(names[random() % std::size(names)]);
        else if (op < 7)
        {
            const size_t at = random() % live.size();
            vn_Object* slot = live[at];
            scene->DeleteObject(&slot, false);
            live.erase(live.begin() + long(at));
        }
        else
        {
            const char* query = names[random() % std::size(names)];
            vn_Object* found = scene->FindObjectByName(query);
            if (found)
            {
                EXPECT_EQ(pl_CompareNoCase(found->name.c_str(), query), 0);
            }
            else
            {
                EXPECT_TRUE(std::none_of(live.begin(), live.end(),
                                         [query](vn_Object* o)
                                         { return *query && pl_CompareNoCase(o->name.c_str(), query) == 0; }))
                    << query;
            }
        }
        if (step % 100 == 99) ExpectIndexMatchesTree();
    }
    ExpectIndexMatchesTree();
}

// Names made unique at creation never collide without regard to case, however many objects
// come from one name, and a name freed by a deletion or a rename is the next one handed out.
TEST_F(NameIndexTest, CreatedNamesStayUnique)
{
    std::set<std::string> seen;
    std::vector<vn_Object*> boxes;
    for (int i = 0; i < 1200; ++i)
    {
        vn_Object* box = scene->CreateObject(VN_OBJ_BOX, true);
        std::string folded = box->name;
        for (char& c : folded)
            c = char(pl_FoldCase(static_cast<unsigned char>(c)));
        EXPECT_TRUE(seen.insert(folded).second) << box->name;
        boxes.push_back(box);
    }
    EXPECT_EQ(boxes[0]->name, "Box01");
    EXPECT_EQ(boxes[98]->name, "Box99");
    EXPECT_EQ(boxes[99]->name, "Box100");
    // Past the renumbering steps the counter form takes over.
    EXPECT_EQ(boxes[1000]->name, "Box1001");
    EXPECT_EQ(boxes[1001]->name, "Box01_1");
    EXPECT_EQ(boxes[1199]->name, "Box01_199");

    vn_Object* fifth = boxes[4];
    scene->DeleteObject(&fifth, false);
    EXPECT_EQ(scene->CreateObject(VN_OBJ_BOX, true)->name, "Box05") << "a deleted name is free again";
    boxes[6]->SetName("Other");
    EXPECT_EQ(scene->CreateObject(VN_OBJ_BOX, true)->name, "Box07") << "a renamed-away name is free again";
    boxes[7]->name = "Moved"; // straight after other creations: the index is not told
    scene->ResetNameIndex();
    EXPECT_EQ(scene->CreateObject(VN_OBJ_BOX, true)->name, "Box08");
    // A name taken in another case blocks the candidate.
    vn_Object* wall = scene->CreateObject(VN_OBJ_BOX, true);
    wall->SetName("wall10");
    vn_Object* fresh = scene->CreateObject(VN_OBJ_BOX, false);
    fresh->SetName("Wall10");
    fresh->MakeUniqueName(false);
    EXPECT_EQ(fresh->name, "Wall11");
    scene->AddObject(fresh, nullptr);
    ExpectIndexMatchesTree();
}

// A creator that names the object right after CreateObject, then creates the next one: the
// index answers for the new names and not the made ones.
TEST_F(NameIndexTest, NamesGivenAfterCreationAreFound)
{
    std::vector<vn_Object*> made;
    for (int i = 0; i < 50; ++i)
    {
        vn_Object* object = scene->CreateObject(VN_OBJ_BOX, true);
        object->name = "Object" + std::to_string(i);
        made.push_back(object);
    }
    EXPECT_EQ(scene->FindObjectByName("object7"), made[7]);
    EXPECT_EQ(scene->FindObjectByName("OBJECT49"), made[49]);
    EXPECT_EQ(scene->FindObjectByName("Box01"), nullptr);
    vn_Object* next = scene->CreateObject(VN_OBJ_BOX, true);
    EXPECT_EQ(next->name, "Box01") << "Box01 was given away before the object was named";
    // Renamed away without the index being told: the old name no longer answers.
    made[3]->name = "Elsewhere";
    EXPECT_EQ(scene->FindObjectByName("Object3"), nullptr);
    EXPECT_EQ(scene->FindObjectByName("elsewhere"), made[3]);
    ExpectIndexMatchesTree();
}

// A deleted top-level object leaves the index with what it holds, the index kept; a record
// destroyed outside the tree's deletion leaves it too.
TEST_F(NameIndexTest, DestroyedRecordsLeaveTheIndex)
{
    vn_Object* group = scene->CreateObject(VN_OBJ_GROUP, true);
    group->SetName("Shelf");
    vn_Object* held = scene->CreateObject(VN_OBJ_BOX, false);
    held->SetName("Jar");
    group->AddChild(held, true, true, true, -1);
    EXPECT_EQ(scene->FindObjectByName("jar"), held);
    vn_Object* slot = group;
    scene->DeleteObject(&slot, false);
    EXPECT_TRUE(scene->nameIndexValid) << "a top-level deletion keeps the index";
    EXPECT_EQ(scene->FindObjectByName("shelf"), nullptr);
    EXPECT_EQ(scene->FindObjectByName("jar"), nullptr);

    vn_Object* keep = scene->CreateObject(VN_OBJ_BOX, true);
    vn_Object* gone = scene->CreateObject(VN_OBJ_BOX, true);
    gone->SetName("Gone");
    EXPECT_EQ(scene->FindObjectByName("gone"), gone);
    scene->TakeFromTopLevel(gone);
    delete gone;
    EXPECT_EQ(scene->FindObjectByName("gone"), nullptr);
    EXPECT_EQ(scene->FindObjectByName(keep->name.c_str()), keep);
    ExpectIndexMatchesTree();
}

// Names about the index's eight-byte comparison prefix: shorter, exactly eight, longer with the
// same first eight bytes, bytes above 127; each found under any case, the near misses not, both
// when the index is built from the tree and when it takes the objects one at a time.
TEST_F(NameIndexTest, NamesAboutTheComparisonPrefixAreFoundExactly)
{
    const char* const names[] = {"Crat",       "Crate09",    "Crate090",        "Crate0900", "Crate0901",
                                 "Crate09000", "Crate0\xE9", "Crate0\xE9\xE9x", "Crate0z",   "Crate1"};
    const char* const misses[] = {"Crate", "Crate0", "Crate09001", "Crate090 ", "Crate0\xE9x", "Crate0y"};
    for (bool incremental : {false, true})
    {
        SCOPED_TRACE(incremental);
        std::vector<vn_Object*> made;
        if (incremental) scene->FindObjectByName("nothing yet"); // the index is valid before the creations
        for (const char* name : names)
        {
            vn_Object* object = scene->CreateObject(VN_OBJ_BOX, true);
            object->SetName(name);
            made.push_back(object);
        }
        for (size_t i = 0; i < made.size(); ++i)
        {
            std::string upper = names[i];
            for (char& c : upper)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_EQ(scene->FindObjectByName(names[i]), made[i]) << names[i];
            EXPECT_EQ(scene->FindObjectByName(upper.c_str()), made[i]) << upper;
        }
        for (const char* miss : misses)
            EXPECT_EQ(scene->FindObjectByName(miss), nullptr) << miss;
        for (vn_Object* object : made)
        {
            vn_Object* slot = object;
            scene->DeleteObject(&slot, false);
        }
    }
}

// Several objects under one name (in any case): a lookup finds the sorted index's first of them,
// and after that one is deleted or renamed away, the next; the keys' text closing up after many
// renames leaves every name found.
TEST_F(NameIndexTest, DuplicateNamesAnswerTheFirstEntryThroughDeletionsAndRenames)
{
    scene->FindObjectByName("nothing yet"); // the index is valid before the creations
    std::vector<vn_Object*> doors;
    for (const char* name : {"Door", "DOOR", "door", "dOoR"})
    {
        vn_Object* object = scene->CreateObject(VN_OBJ_BOX, true);
        object->name = name; // named after creation, as loaders do
        doors.push_back(object);
    }
    auto first = [this](const char* folded) -> vn_Object*
    {
        scene->FindObjectByName("\x01"); // brings the index up to date
        const char* keys = scene->nameKeys.data();
        for (const vn_NameIndexEntry& entry : scene->nameIndex)
            if (std::strcmp(keys + entry.key, folded) == 0) return entry.object;
        return nullptr;
    };
    std::set<vn_Object*> left(doors.begin(), doors.end());
    while (!left.empty())
    {
        vn_Object* expected = first("door");
        ASSERT_NE(expected, nullptr);
        EXPECT_TRUE(left.count(expected));
        EXPECT_EQ(scene->FindObjectByName("DoOr"), expected);
        left.erase(expected);
        if (left.size() % 2)
            expected->SetName("Gate");
        else
        {
            vn_Object* slot = expected;
            scene->DeleteObject(&slot, false);
        }
        ExpectIndexMatchesTree();
    }
    EXPECT_EQ(scene->FindObjectByName("door"), nullptr);
    EXPECT_EQ(pl_CompareNoCase(scene->FindObjectByName("GATE")->name.c_str(), "gate"), 0);

    // Long names renamed over and over: the dropped keys pass the compaction threshold.
    std::vector<vn_Object*> lamps;
    for (int i = 0; i < 20; ++i)
        lamps.push_back(scene->CreateObject(VN_OBJ_SPHERE, true));
    const std::string tail(200, 'x');
    for (int round = 0; round < 5; ++round)
        for (size_t i = 0; i < lamps.size(); ++i)
            lamps[i]->SetName(("Lamp" + std::to_string(i) + "_" + std::to_string(round) + tail).c_str());
    for (size_t i = 0; i < lamps.size(); ++i)
    {
        const std::string name = "LAMP" + std::to_string(i) + "_4" + tail;
        EXPECT_EQ(scene->FindObjectByName(name.c_str()), lamps[i]) << i;
        EXPECT_EQ(scene->FindObjectByName(("lamp" + std::to_string(i) + "_3" + tail).c_str()), nullptr);
    }
    ExpectIndexMatchesTree();
}
