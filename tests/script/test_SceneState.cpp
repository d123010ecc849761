// Saved scene state files: a save, a change and a load round-trip the globals, the scene record
// and the behaviours' switches; the files are read and written by a Python reader of the format
// too; a failed save keeps the old file; version rules and damaged lines.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../scene/SceneFixture.h"
#include "scene/KindRegistry.h"
#include "scene/Objects.h"
#include "script/ApiSceneServices.h"
#include "script/ApiTable.h"
#include "script/LispEval.h"
#include "script/SceneState.h"

namespace
{
namespace fs = std::filesystem;

std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    pclose(pipe);
    return out;
}

class SceneStateTest : public scenetest::SceneTest
{
protected:
    bool WantsDevice() const override { return false; }
    void SetUp() override
    {
        scenetest::SceneTest::SetUp();
        qk_SetApplicationLisp(&lisp_);
        folder_ =
            fs::temp_directory_path() / ("vn_state_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
        path_ = (folder_ / "saved.sav").string();
    }
    void TearDown() override
    {
        qk_SetApplicationLisp(nullptr);
        fs::remove_all(folder_);
        scenetest::SceneTest::TearDown();
    }
    vn_Animation* AddBehaviour(vn_Object* object, int kind, const char* name)
    {
        auto behaviour = std::make_unique<vn_Animation>(scene);
        behaviour->kind = kind;
        behaviour->name = name ? name : "";
        scene->kinds->AnimationKind(kind)->InitValues(behaviour->params);
        object->animations.push_back(std::move(behaviour));
        return object->animations.back().get();
    }
    bool Save() { return Entry<vn_PFN_SaveSceneState>(VN_SLOT_SaveSceneState)(path_.c_str()); }
    bool Load() { return Entry<vn_PFN_LoadSceneState>(VN_SLOT_LoadSceneState)(path_.c_str()); }
    template <class T> static T Entry(int slot) { return VN_API_ENTRY(T, vn_GetApiTable(), slot); }
    std::string Oracle(const std::string& what)
    {
        return RunCommand("/usr/bin/python3 " VN_SOURCE_DIR "/tests/oracle/state_oracle.py " + what);
    }

    CLispEvaluator lisp_;
    fs::path folder_;
    std::string path_;
};
} // namespace

TEST_F(SceneStateTest, SaveChangeAndLoadRoundTrips)
{
    lisp_.SetIntVariable("score", 42);
    lisp_.SetRealVariable("speed", 2.5f);
    lisp_.SetStringVariable("greeting", "hello there");
    lisp_.SetCellVariable("pieces", lisp_.MakeCons(lisp_.MakeInt(1), lisp_.MakeInt(2)));
    vn_Object* box = scene->CreateObject(VN_OBJ_BOX, true);
    box->SetName("Box01");
    vn_Animation* first = AddBehaviour(box, VN_BEH_ROTATE, nullptr);
    vn_Animation* second = AddBehaviour(box, VN_BEH_ROTATE, nullptr);
    first->params.GetItem(0)->value.b = 0;
    second->params.GetItem(0)->value.b = 1;
    scene->SetGravity(D3DXVECTOR3(0, 0, 12.5f));
    ASSERT_TRUE(Save());

    // The Python reader sees the records in the order written.
    const std::string records = Oracle("read '" + path_ + "'");
    std::istringstream in(records);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "A,138");
    std::getline(in, line);
    EXPECT_EQ(line.substr(0, 2), "L,");
    std::getline(in, line);
    EXPECT_EQ(line.substr(0, 2), "K,");
    std::getline(in, line);
    EXPECT_EQ(line.substr(0, 2), "B,");
    std::getline(in, line);
    EXPECT_EQ(line.substr(0, 2), "C,");
    EXPECT_NE(records.find("BB,2,score,42\n"), std::string::npos) << records;
    EXPECT_NE(records.find("BB,4,greeting,hello there\n"), std::string::npos) << records;
    EXPECT_NE(records.find("BB,6,speed,2.5"), std::string::npos) << records;
    EXPECT_EQ(records.find("pieces"), std::string::npos); // a list is not saved
    EXPECT_EQ(records.find("BB,6,pi,"), std::string::npos);
    EXPECT_NE(records.find("AA,Box01,Rotate,\nAA,Box01,Rotate,1\n"), std::string::npos) << records;

    // Change everything, then load.
    lisp_.SetIntVariable("score", 7);
    lisp_.SetStringVariable("greeting", "bye");
    first->params.GetItem(0)->value.b = 1;
    second->params.GetItem(0)->value.b = 0;
    scene->SetGravity(D3DXVECTOR3(0, 0, 1));
    ASSERT_TRUE(Load());
    EXPECT_EQ(lisp_.FindBinding("score")->value->value.integer, 42);
    EXPECT_STREQ(lisp_.FindBinding("greeting")->value->value.text, "hello there");
    EXPECT_EQ(lisp_.FindBinding("pieces")->value->type, uint32_t(LISP_CONS)); // kept
    // Two behaviours of one display name both come back, each from its own line.
    EXPECT_EQ(first->params.GetItem(0)->value.b, 0);
    EXPECT_EQ(second->params.GetItem(0)->value.b, 1);
    EXPECT_EQ(scene->Gravity().z, 12.5f);
    // The file's version does not outlive the load.
    EXPECT_EQ(scene->ReadContext(), nullptr);
}

TEST_F(SceneStateTest, FilesWrittenByThePythonWriterAreRead)
{
    vn_Object* box = scene->CreateObject(VN_OBJ_BOX, true);
    box->SetName("Box01");
    vn_Animation* spin = AddBehaviour(box, VN_BEH_ROTATE, "Spin");
    const std::string lines = (folder_ / "lines.txt").string();
    std::ofstream(lines) << "A,138\nBB,2,lives,3\nBB,4,name,Ada\nBB,0,flag,\nBB,5,skip,(1 2)\n"
                            "AA,Nobody,Spin,1\nAA,Box01,spin,\nXX,ignored\nA,139\nBB,2,late,1\n";
    Oracle("write '" + path_ + "' '" + lines + "'");
    spin->params.GetItem(0)->value.b = 1;
    ASSERT_TRUE(Load());
    EXPECT_EQ(lisp_.FindBinding("lives")->value->value.integer, 3);
    EXPECT_STREQ(lisp_.FindBinding("name")->value->value.text, "Ada");
    EXPECT_TRUE(CLispEvaluator::IsNil(lisp_.FindBinding("flag")->value));
    EXPECT_EQ(lisp_.FindBinding("skip"), nullptr);  // other types are ignored
    EXPECT_EQ(spin->params.GetItem(0)->value.b, 0); // an empty field reads as 0
    EXPECT_EQ(lisp_.FindBinding("late"), nullptr);  // a later version stops the reading
}

TEST_F(SceneStateTest, AChatTextWithALineEndRestoresAsOneBinding)
{
    lisp_.SetStringVariable("chat", "hi\nAA,Box01,Rotate,1");
    vn_Object* box = scene->CreateObject(VN_OBJ_BOX, true);
    box->SetName("Box01");
    vn_Animation* rotate = AddBehaviour(box, VN_BEH_ROTATE, nullptr);
    ASSERT_TRUE(Save());
    rotate->params.GetItem(0)->value.b = 0;
    const std::string records = Oracle("read '" + path_ + "'");
    // The text is cut at its line end: no record is injected.
    EXPECT_EQ(records.find("AA,Box01,Rotate,1\nAA"), std::string::npos) << records;
    ASSERT_TRUE(Load());
    EXPECT_EQ(rotate->params.GetItem(0)->value.b, 1); // its own line set it back on
}

TEST_F(SceneStateTest, AFailedSaveKeepsTheOldFile)
{
    lisp_.SetIntVariable("score", 1);
    ASSERT_TRUE(Save());
    const std::string before = Oracle("read '" + path_ + "'");
    lisp_.SetIntVariable("score", 2);
    // The temporary file cannot be made: a folder stands in its place.
    const std::string temporary = path_ + ".tmp." + std::to_string(::getpid());
    fs::create_directory(temporary);
    EXPECT_FALSE(Save());
    EXPECT_EQ(Oracle("read '" + path_ + "'"), before);
    fs::remove(temporary);
    EXPECT_TRUE(Save());
    EXPECT_NE(Oracle("read '" + path_ + "'"), before);
}

TEST_F(SceneStateTest, LinksPlantedAtTheFileOrItsTemporaryAreNotFollowed)
{
    const std::string target = (folder_ / "bashrc").string();
    auto plant = [&](const std::string& at)
    {
        std::ofstream(target) << "user's own\n";
        ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0);
    };
    auto targetText = [&]
    {
        std::ifstream in(target);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    lisp_.SetIntVariable("score", 3);
    // Links where a temporary file is made: the save replaces its own file, the target is kept.
    plant(path_ + ".tmp");
    ASSERT_EQ(::symlink(target.c_str(), (path_ + ".tmp." + std::to_string(::getpid())).c_str()), 0);
    ASSERT_TRUE(Save());
    EXPECT_EQ(targetText(), "user's own\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path_)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(path_ + ".tmp." + std::to_string(::getpid()))));
    // The state file itself a link: neither saved through nor loaded from.
    fs::remove(path_);
    fs::remove(path_ + ".tmp");
    plant(path_);
    EXPECT_FALSE(Save());
    EXPECT_EQ(targetText(), "user's own\n");
    EXPECT_FALSE(Load());
}

TEST_F(SceneStateTest, RefusedPathsAndMissingFiles)
{
    EXPECT_FALSE(Entry<vn_PFN_SaveSceneState>(VN_SLOT_SaveSceneState)(""));
    EXPECT_FALSE(Entry<vn_PFN_SaveSceneState>(VN_SLOT_SaveSceneState)(nullptr));
    EXPECT_FALSE(Entry<vn_PFN_LoadSceneState>(VN_SLOT_LoadSceneState)(""));
    EXPECT_FALSE(Entry<vn_PFN_LoadSceneState>(VN_SLOT_LoadSceneState)((folder_ / "none.sav").c_str()));
    // Damaged lines (random bytes, an overlong line) are skipped, never a crash.
    {
        std::ofstream out(path_, std::ios::binary);
        out << ";x\n"
            << std::string(9000, '\x90') << "\n\x7f\x01\x02\x03\x0c"
            << "BB,2\nAA\nL,9,9\n";
    }
    EXPECT_TRUE(Load());
    EXPECT_GE(scene->currentView, 0);
    EXPECT_LE(scene->currentView, 3);
}
