// Loading a scene: the file lookup with its "tvs" retry, one scene in three versions giving the
// same content but for the gates, the user's stop mid-load, old behaviour references, and the
// load passes' progress through a fake frame loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/Param.h"
#include "foundation/Utility.h"
#include "tests/scene/ReaderFixture.h"

using scenetest::ReaderTest;

namespace
{
// Gives each test a scratch directory beside the base fixture's scene and player. A test writes a
// small scene text with Write, loads a stored file through Fixture, or builds objects by hand. It
// then checks the scene itself and what the player recorded during the load.
class LoadTest : public ReaderTest
{
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        // The process id keeps test processes running side by side apart. Tests inside one process
        // share this name, so TearDown has to remove the directory or the next test would find the
        // earlier files.
        dir = std::filesystem::temp_directory_path() / ("vn-load-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        ReaderTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    std::string Write(const char* name, const std::string& text)
    {
        const std::filesystem::path path = dir / name;
        // Binary mode writes each "\n" as one byte on every platform. The stream is a temporary,
        // closed at the end of this statement, so the file is complete before its path is
        // returned.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    static std::string Fixture(const char* name)
    {
        return std::string(VN_SOURCE_DIR) + "/tests/fixtures/scenes/" + name;
    }
    std::filesystem::path dir;
};
} // namespace

TEST_F(LoadTest, MissingSceneIsRetriedAsTvsOnlyForScn)
{
    // Only level.tvs exists, so the request for level.SCN can succeed only through the retry. The
    // capitals show that the extension is matched without regard to case.
    const std::string tvs = Write("level.tvs", "H,12,FromTvs\n");
    const std::string scn = (dir / "level.SCN").string();
    ASSERT_TRUE(scene->DoLoadScene(scn.c_str()));
    EXPECT_NE(Object("FromTvs"), nullptr);
    // The scene reports the file that was really opened, not the name that was asked for.
    EXPECT_EQ(scene->SceneFileName(), tvs);
    // level.txt fails although level.tvs lies beside it, because the extension rules out a retry.
    // none.scn qualifies for the retry but has no .tvs twin, so it fails as well.
    EXPECT_FALSE(scene->DoLoadScene((dir / "level.txt").string().c_str()));
    EXPECT_FALSE(scene->DoLoadScene((dir / "none.scn").string().c_str()));
}

TEST_F(LoadTest, OneSceneInThreeVersionsDiffersOnlyAtTheGates)
{
    struct Gate
    {
        const char* file;
        int zBuffer;
        uint8_t keptFlag5;
        uint8_t smoothRetarget;
    };
    // Each row is a file with its expected gate values. zBuffer is 1 only in the old file,
    // keptFlag5 is 0 only in the middle one, and smoothRetarget is 1 in all three.
    for (const Gate g : {Gate{"gates_old.scn", 1, 1, 1}, Gate{"gates_middle.scn", 2, 0, 1},
                         Gate{"gates_current.scn", 2, 1, 1}})
    {
        SCOPED_TRACE(g.file);
        // Without this, objects left from the previous version could satisfy the checks for the
        // current one.
        scene->ClearScene();
        ASSERT_TRUE(scene->DoLoadScene(Fixture(g.file).c_str()));
        const vn_View& v = scene->View(0);
        EXPECT_EQ(v.BackColor, 0xFF0A141Eu);
        EXPECT_EQ(v.FogColor, 0xFF808080u);
        EXPECT_EQ(v.FogFormula, 3);
        EXPECT_EQ(v.Eye, D3DXVECTOR3(10, 20, 30));
        // EXPECT_EQ compares floats exactly, so even a last-bit change in how the number is read
        // fails here.
        EXPECT_EQ(v.FieldOfView, 0.785398185f);
        EXPECT_EQ(v.ZBufferMode, g.zBuffer);
        EXPECT_EQ(v.keptFlags[7], g.keptFlag5);
        EXPECT_EQ(v.SmoothRetarget, g.smoothRetarget);
        EXPECT_EQ(scene->currentView, 1);
        EXPECT_EQ(scene->Gravity(), D3DXVECTOR3(0, 0, 96));
        EXPECT_EQ(scene->maxContacts, 6);
        EXPECT_EQ(scene->listenerDoppler, 1.0f);
        EXPECT_EQ(scene->playSeconds, 300);
        vn_Object* hall = Object("Hall");
        // The lines below dereference the pointer, so a null must end the test here; the remaining
        // versions are then not run.
        ASSERT_NE(hall, nullptr);
        EXPECT_STREQ(hall->GetVariableText("Colour"), "red,green");
        ASSERT_EQ(hall->children.size(), 1u);
        EXPECT_EQ(hall->children[0]->name, "Floor");
        vn_Object* rope = Object("Rope");
        ASSERT_NE(rope, nullptr);
        EXPECT_EQ(rope->linePoints.size(), 2u);
        EXPECT_EQ(Code(rope->onPick), "(pick)\n");
    }
}

TEST_F(LoadTest, EscapeMidLoadClearsTheScene)
{
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "H,12,Obj" + std::to_string(i) + "\n";
    const std::string path = Write("big.scn", text);
    // The text holds twenty objects, Obj0 to Obj19, and the stop is set at 10, so the load is
    // given up partway.
    player.stopAfter = 10;
    // A load stopped by the user still returns true. A caller tells it from a full load by the
    // abort notice and the empty scene, not by the result.
    ASSERT_TRUE(scene->DoLoadScene(path.c_str()));
    EXPECT_TRUE(scene->Objects().empty());
    EXPECT_TRUE(player.loadAborted);
    // Both loading marks must return to 0 on the abort path too, not just after a complete load.
    EXPECT_EQ(scene->loading, 0);
    EXPECT_EQ(scene->reading, 0);
}

TEST_F(LoadTest, ProgressTextsAndCameraNamesAfterTheBuild)
{
    // The K line names Eye1 before the H line creates it, so the view cannot be linked while its
    // own line is read. The link has to wait until the objects exist.
    const std::string path = Write(
        "cams.scn", "VER,138\nK,2,1,64,64,64,128,128,128,1,3,25,25,25,25,0,0,0,1,1,1,1,1,0,0,0,0,0,1,1,1,1,1,"
                    "-1,1,Eye1\nH,28,Eye1\n");
    ASSERT_TRUE(scene->DoLoadScene(path.c_str()));
    EXPECT_EQ(scene->View(2).ViewCameraObject, Object("Eye1"));
    // The stored name is only a stand-by for the pointer and is emptied once the camera is found.
    EXPECT_TRUE(scene->View(2).cameraName.empty());
    // More texts may follow; only the first three and their order are fixed.
    ASSERT_GE(player.progressTexts.size(), 3u);
    EXPECT_EQ(player.progressTexts[0], "Reading 3D Scene.");
    EXPECT_EQ(player.progressTexts[1], "Creating 3D Textures.");
    EXPECT_EQ(player.progressTexts[2], "Creating 3D objects.");
    EXPECT_EQ(scene->building, 0);
}

TEST_F(LoadTest, OldBehaviourReferencesBecomeNames)
{
    // Behaviour kind 26 names a behaviour of an object (its first reference parameters).
    vn_Object* target = scene->CreateObject(VN_OBJ_GROUP, true);
    target->SetName("Target");
    // The order matters, because a numeric reference is a position in this list counted from 1:
    // "2" means Second, not Third.
    for (const char* name : {"First", "Second", "Third"})
    {
        auto behaviour = std::make_unique<vn_Animation>(scene);
        behaviour->kind = 0;
        behaviour->name = name;
        target->animations.push_back(std::move(behaviour));
    }
    // The parameters hold just the addresses of these definitions, so they are declared outside
    // the lambda and outlive the resolve call.
    vn_ParamDef objectDef, behaviourDef;
    objectDef.Init(VN_PT_OBJECTNAME40, "Object", "", "k", 0, 0, 0);
    behaviourDef.Init(VN_PT_BEHAVIOURNAME, "Behaviour", "", "k", 0, 0, 0);
    // Adds a behaviour with two parameters to the owner: item 0 names an object, item 1 refers to
    // one of that object's behaviours by number or by name.
    auto makeRef = [&](vn_Object* owner, const char* object, const char* reference)
    {
        auto behaviour = std::make_unique<vn_Animation>(scene);
        behaviour->kind = 0;
        behaviour->params.AllocateItems(2);
        vn_Param* o = behaviour->params.GetItem(0);
        o->valueType = VN_PT_OBJECTNAME40, o->definition = &objectDef;
        qk_SetString(&o->text, object);
        vn_Param* r = behaviour->params.GetItem(1);
        r->valueType = VN_PT_BEHAVIOURNAME, r->definition = &behaviourDef;
        qk_SetString(&r->text, reference);
        // Taken before the move, which leaves the local pointer null. The owner keeps the
        // behaviour alive, so the returned pointer stays usable for the checks.
        vn_Animation* made = behaviour.get();
        owner->animations.push_back(std::move(behaviour));
        return made;
    };
    vn_Object* user = scene->CreateObject(VN_OBJ_GROUP, true);
    vn_Animation* two = makeRef(user, "Target", "2");
    vn_Animation* none = makeRef(user, "Target", "-1");
    vn_Animation* named = makeRef(user, "Target", "Third");
    vn_Animation* outside = makeRef(user, "Target", "9");
    scene->ResolveAnimationReferences();
    EXPECT_STREQ(two->params.GetItem(1)->text, "Second");
    // EXPECT_STREQ tells a null pointer from "", and a cleared reference may be either, so null is
    // mapped to "" first. The same holds for "9", which lies beyond the three behaviours.
    EXPECT_STREQ(none->params.GetItem(1)->text ? none->params.GetItem(1)->text : "", "");
    EXPECT_STREQ(named->params.GetItem(1)->text, "Third");
    EXPECT_STREQ(outside->params.GetItem(1)->text ? outside->params.GetItem(1)->text : "", "");
}

TEST_F(LoadTest, EdgeCasesOfTheGrammarFromAFixture)
{
    ASSERT_TRUE(scene->DoLoadScene(Fixture("edges.scn").c_str()));
    EXPECT_EQ(Object("Commented"), nullptr);
    EXPECT_EQ(Object("Blank"), nullptr);
    EXPECT_EQ(Object("Lower"), nullptr);
    // A line inside a code block that merely begins with "(z" belongs to the code and must not
    // close the block.
    EXPECT_EQ(Code(player.events[40]), "(setq started 1)\n(z is not an end)\n");
    vn_Object* mesh = Object("Mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(Code(mesh->onPick), "(pick)\n");
    EXPECT_EQ(player.events[43], nullptr);
    EXPECT_NE(Object("AfterPaint"), nullptr);
    EXPECT_NE(Object("AfterEmptyBlock"), nullptr);
    vn_Object* wide = Object("Wide");
    ASSERT_NE(wide, nullptr);
    // 255 must arrive as 255 and not turn into a negative or truncated index.
    EXPECT_EQ(wide->sourceFaces, (std::vector<uint32_t>{0, 255, 1}));
    EXPECT_EQ(wide->sourceFaceAttributes, (std::vector<uint32_t>{9}));
    EXPECT_EQ(wide->sourcePositions[1].x, 1.0f);
    vn_Object* ref = Object("Ref");
    ASSERT_NE(ref, nullptr);
    // The child entry is kept although it points to nothing: one slot, holding null. Code walking
    // children must therefore allow for null entries.
    ASSERT_EQ(ref->children.size(), 1u);
    EXPECT_EQ(ref->children[0], nullptr);
    vn_Object* open = Object("Open");
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(open->children.size(), 1u);
    EXPECT_EQ(open->children[0]->name, "LastChild");
}
