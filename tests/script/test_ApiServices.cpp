// The scene and user services of the plug-in table over a real scene manager, the application's
// interpreter and a player window that records what it is asked: scene inserts and their roll
// back, event handler code, Lisp variables, curves and ramps at their limits, search paths and
// file lookups, display modes on our device layer, the media prompt and the modal prompts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "d3d9/D3D9.h"
#include "foundation/AppContext.h"
#include "foundation/ColorRamp.h"
#include "foundation/Curve.h"
#include "scene/Handles.h"
#include "scene/Materials.h"
#include "script/ApiSceneServices.h"
#include "script/LispEval.h"
#include "tests/scene/ReaderFixture.h"
#include "tests/support/FakePlayers.h"
#include "script/ScriptPlayer.h"

namespace
{
// The player window's part: plug-in flags, the follow-up scene, the pump a prompt waits in.
class ServicesPlayer : public scenetest::ReaderPlayer, public vn_ScriptPlayer
{
public:
    bool PlugInBusy() override { return busy; }
    bool LoadScene(const char* name) override
    {
        followUp = name;
        return true;
    }
    void PumpMessages() override
    {
        ++pumps;
        if (onPump) onPump();
    }
    // A load's progress lines: where a timer's script runs while a load pumps messages.
    void SetProgressText(const char* text, int phase) override
    {
        scenetest::ReaderPlayer::SetProgressText(text, phase);
        if (text && onProgress) onProgress();
    }
    void ButtonDownPosition(int* x, int* y) override
    {
        if (x) *x = 12;
        if (y) *y = 34;
    }
    // The file chooser: records what it was asked and answers with answer (empty: cancelled).
    bool ChooseFile(const char* title, const char* initialName, const char* extension, bool save,
                    std::string* path) override
    {
        asked.push_back(std::string(title ? title : "(none)") + "|" + (initialName ? initialName : "(none)") +
                        "|" + (extension ? extension : "(none)") + "|" + (save ? "save" : "open"));
        if (answer.empty()) return false;
        *path = answer;
        return true;
    }
    std::vector<std::string> asked;
    std::string answer;
    bool busy = false;
    std::string followUp;
    int pumps = 0;
    std::function<void()> onPump;
    std::function<void()> onProgress;
};

class ServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::InstallPlayer(&player);
        scene = new CSceneMgr(true);
        player.scene = scene;
        player.playState = VN_PLAY_RUNNING;
        qk_SetApplicationLisp(&lisp);
        dir = std::filesystem::temp_directory_path() / ("vn-services-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        qk_SetApplicationLisp(nullptr);
        delete scene;
        testsupport::RemovePlayer(&player);
        for (auto& list : qk_App().settings.searchLists)
            list.clear();
        qk_App().player.prompt = vn_PromptState();
        std::filesystem::remove_all(dir);
    }
    template <class T> T Entry(int slot) { return VN_API_ENTRY(T, vn_GetApiTable(), slot); }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = dir / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::vector<std::string> MaterialNames()
    {
        std::vector<std::string> names;
        for (vn_Material* m : scene->materials)
            if (m) names.push_back(m->name);
        return names;
    }

    ServicesPlayer player;
    CSceneMgr* scene = nullptr;
    CLispEvaluator lisp;
    std::filesystem::path dir;
};
} // namespace

TEST_F(ServicesTest, InsertingAScene)
{
    auto insert = Entry<vn_PFN_InsertScene>(VN_SLOT_InsertScene);
    // Scenes name the files they insert as they name every file: found along the search lists.
    Write("Scenes/Room.tvs", "H,12,Chair\n");
    Write("Scenes/Wood.tvs", "MATERIAL,Oak\nH,12,Plank\n");
    qk_App().settings.searchLists[VN_KIND_SCENES].push_back((dir / "Scenes").string() + "/");
    const std::string room = "Room.tvs";
    EXPECT_FALSE(insert((dir / "Scenes" / "Room.tvs").string().c_str(), 0, 0, 0, "Abs", "")); // absolute
    EXPECT_EQ(scene->FindObjectByName("Abs"), nullptr);
    ASSERT_TRUE(insert(room.c_str(), 1, 2, 3, "", ""));
    // The second copy under another prefix, so its objects' names are new too.
    ASSERT_TRUE(insert(room.c_str(), 0, 0, 0, nullptr, "Second"));
    EXPECT_NE(scene->FindObjectByName("Second-Chair"), nullptr);
    ASSERT_TRUE(insert("Wood.tvs", 0, 0, 0, "", "w"));
    vn_Object* first = scene->FindObjectByName("Room");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(scene->FindObjectByName("Room01"), nullptr);
    EXPECT_EQ(first->children.size(), 1u);
    for (vn_Material* m : scene->materials)
        EXPECT_EQ(m->insertedMark, 0) << m->name;
    EXPECT_EQ(scene->LoadUnderWay(), nullptr);

    // Refused with nothing changed: a taken group name, another extension, a plug-in loading.
    const size_t objects = scene->Objects().size();
    EXPECT_FALSE(insert(room.c_str(), 0, 0, 0, "Room", ""));
    Write("Scenes/Hall.scn", "H,12,Hall\n");
    EXPECT_FALSE(insert("Hall.scn", 0, 0, 0, "", ""));
    player.busy = true;
    EXPECT_FALSE(insert(room.c_str(), 0, 0, 0, "Other", ""));
    player.busy = false;
    EXPECT_EQ(scene->Objects().size(), objects);

    // A material whose name is taken: the group, its objects and the file's materials all go.
    const auto materialsBefore = MaterialNames();
    Write("Scenes/Clash.tvs", "MATERIAL,Pine\nH,12,Shelf\nMATERIAL,Oak\n");
    EXPECT_FALSE(insert("Clash.tvs", 0, 0, 0, "", "w")); // w-Oak came with Wood.tvs
    EXPECT_EQ(scene->FindObjectByName("Clash"), nullptr);
    EXPECT_EQ(scene->FindObjectByName("Shelf"), nullptr);
    EXPECT_EQ(MaterialNames(), materialsBefore);
    EXPECT_EQ(scene->Objects().size(), objects);
}

// While an insert loads, a script asking for another insert or another scene is refused; the insert
// under way is the player's scene's own: a second manager (a scene rendered into an image) is not
// inserting, and once the insert ends both are taken again.
TEST_F(ServicesTest, AnInsertUnderWayRefusesAnotherInsertAndASceneLoad)
{
    auto insert = Entry<vn_PFN_InsertScene>(VN_SLOT_InsertScene);
    auto load = Entry<vn_PFN_LoadScene>(VN_SLOT_LoadScene);
    Write("Scenes/Room.tvs", "H,12,Chair\n");
    qk_App().settings.searchLists[VN_KIND_SCENES].push_back((dir / "Scenes").string() + "/");
    CSceneMgr other(false);
    std::vector<std::tuple<bool, bool, bool, bool>> during; // insert, load, this and the other inserting
    player.onProgress = [&]
    {
        if (!during.empty()) return; // the first progress line only
        during.emplace_back(insert("Room.tvs", 0, 0, 0, "Inner", ""), load("level2"), scene->InsertUnderWay(),
                            other.InsertUnderWay());
    };
    ASSERT_TRUE(insert("Room.tvs", 0, 0, 0, "Outer", ""));
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(during[0], std::make_tuple(false, false, true, false));
    EXPECT_EQ(scene->FindObjectByName("Inner"), nullptr);
    EXPECT_TRUE(player.followUp.empty());
    EXPECT_FALSE(scene->InsertUnderWay());
    player.onProgress = nullptr;
    EXPECT_TRUE(insert("Room.tvs", 0, 0, 0, "Again", "Again"));
    EXPECT_TRUE(load("level2"));
}

TEST_F(ServicesTest, LoadingAnotherSceneGoesThroughThePlayer)
{
    auto load = Entry<vn_PFN_LoadScene>(VN_SLOT_LoadScene);
    EXPECT_TRUE(load("level2"));
    EXPECT_EQ(player.followUp, "level2");
    EXPECT_FALSE(load(""));
    EXPECT_FALSE(load(nullptr));
}

TEST_F(ServicesTest, EventHandlerCode)
{
    auto getObject = Entry<vn_PFN_GetObjectEventCode>(VN_SLOT_GetObjectEventCode);
    auto setObject = Entry<vn_PFN_SetObjectEventCode>(VN_SLOT_SetObjectEventCode);
    auto getScene = Entry<vn_PFN_GetSceneEventCode>(VN_SLOT_GetSceneEventCode);
    auto setScene = Entry<vn_PFN_SetSceneEventCode>(VN_SLOT_SetSceneEventCode);
    vn_Object* box = scene->CreateObject(VN_OBJ_MESH, true);
    EXPECT_TRUE(setObject(box, "sceneobjectpick", "(pick)"));
    EXPECT_STREQ(getObject(box, "SceneObjectPick"), "(pick)");
    EXPECT_EQ(box->onPick->size, 7u);
    EXPECT_TRUE(setObject(box, "SceneObjectPick", "(again)"));
    EXPECT_STREQ(getObject(box, "SceneObjectPick"), "(again)");
    EXPECT_FALSE(setObject(box, "SceneBegin", "(no)")); // not an object event
    EXPECT_EQ(getObject(box, "SceneBegin"), nullptr);
    EXPECT_TRUE(setObject(box, "SceneObjectPick", nullptr));
    EXPECT_EQ(box->onPick, nullptr);
    EXPECT_EQ(getObject(box, "SceneObjectPick"), nullptr);

    EXPECT_TRUE(setScene("SceneTimer", "(tick)"));
    EXPECT_STREQ(getScene("scenetimer"), "(tick)");
    EXPECT_FALSE(setScene("NoSuchEvent", "(x)"));
    EXPECT_FALSE(setScene("", "(x)"));
    EXPECT_EQ(getScene(nullptr), nullptr);
    EXPECT_TRUE(setScene("SceneTimer", nullptr));
    EXPECT_EQ(getScene("SceneTimer"), nullptr);
}

TEST_F(ServicesTest, LispVariablesAndCode)
{
    auto execute = Entry<vn_PFN_ExecuteLispCode>(VN_SLOT_ExecuteLispCode);
    auto get = Entry<vn_PFN_GetLispVariable>(VN_SLOT_GetLispVariable);
    auto set = Entry<vn_PFN_SetLispVariable>(VN_SLOT_SetLispVariable);
    auto next = Entry<vn_PFN_GetNextLispVariableName>(VN_SLOT_GetNextLispVariableName);
    int kind = -1;
    vn_VarUnion value{};
    EXPECT_TRUE(get("nothingBoundHere", &kind, &value));
    EXPECT_EQ(kind, 6);

    EXPECT_TRUE(execute("(setq count 41) (setq ratio 0.5) (setq word \"oak\") (setq yes T)"));
    EXPECT_TRUE(get("COUNT", &kind, &value));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(value.i, 41);
    EXPECT_TRUE(get("ratio", &kind, &value));
    EXPECT_EQ(kind, 1);
    EXPECT_FLOAT_EQ(value.f, 0.5f);
    EXPECT_TRUE(get("word", &kind, &value));
    EXPECT_EQ(kind, 3);
    // A copy: the cell may be collected by the next evaluation.
    execute("(setq word nil)");
    EXPECT_STREQ(value.text, "oak");
    EXPECT_TRUE(get("yes", &kind, &value));
    EXPECT_EQ(kind, 7);

    vn_VarUnion in{};
    in.i = 7;
    EXPECT_TRUE(set("seven", 0, &in));
    in.text = "pine";
    EXPECT_TRUE(set("wood", 3, &in));
    EXPECT_TRUE(set("gone", 6, nullptr));
    EXPECT_FALSE(set("seven", 0, nullptr));
    EXPECT_FALSE(set("odd", 2, &in));
    EXPECT_TRUE(execute("(setq total (+ seven 1))"));
    EXPECT_TRUE(get("total", &kind, &value));
    EXPECT_EQ(value.i, 8);

    std::set<std::string> names;
    for (const char* n = next(true); n; n = next(false))
        names.insert(n);
    for (const char* expected : {"count", "ratio", "seven", "wood", "total"})
        EXPECT_EQ(names.count(expected), 1u) << expected;

    // An erring evaluation still answers true; its report goes to a box.
    player.boxes.clear();
    EXPECT_TRUE(execute("(nosuchfunction 1)"));
    EXPECT_FALSE(player.boxes.empty());
    EXPECT_FALSE(execute(""));
    EXPECT_FALSE(execute(nullptr));
}

TEST_F(ServicesTest, CurvesAndRampsAtTheirLimits)
{
    vn_Curve curve;
    vn_ColorRamp ramp;
    auto setPoints = Entry<vn_PFN_SetCurvePoints>(VN_SLOT_SetCurvePoints);
    auto getPoints = Entry<vn_PFN_GetCurvePoints>(VN_SLOT_GetCurvePoints);
    auto count = Entry<vn_PFN_GetCurvePointCount>(VN_SLOT_GetCurvePointCount);
    const float pts[] = {0, 0, 0.5f, 1, 1, 0};
    EXPECT_FALSE(setPoints(&curve, 1, pts));
    EXPECT_TRUE(setPoints(&curve, 3, pts));
    EXPECT_EQ(count(&curve), 3);
    float back[6] = {};
    EXPECT_TRUE(getPoints(&curve, back));
    EXPECT_FLOAT_EQ(back[3], 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f, 1.0f), 0.0f); // the new points are used
    EXPECT_TRUE(Entry<vn_PFN_SetCurveType>(VN_SLOT_SetCurveType)(&curve, 2));
    EXPECT_EQ(Entry<vn_PFN_GetCurveType>(VN_SLOT_GetCurveType)(&curve), 2);
    EXPECT_FALSE(Entry<vn_PFN_SetCurveType>(VN_SLOT_SetCurveType)(nullptr, 2));

    auto setRamp = Entry<vn_PFN_SetColorRampPoints>(VN_SLOT_SetColorRampPoints);
    auto getRamp = Entry<vn_PFN_GetColorRampPoints>(VN_SLOT_GetColorRampPoints);
    auto smooth = Entry<vn_PFN_SetColorRampChannelSmooth>(VN_SLOT_SetColorRampChannelSmooth);
    std::vector<int> many(2 * 256);
    for (int i = 0; i < 256; ++i)
        many[2 * i] = i, many[2 * i + 1] = 300 - i;
    EXPECT_FALSE(setRamp(&ramp, 0, 256, many.data())); // would read back as no point at all
    EXPECT_TRUE(setRamp(&ramp, 0, 255, many.data()));
    EXPECT_EQ(Entry<vn_PFN_GetColorRampPointCount>(VN_SLOT_GetColorRampPointCount)(&ramp, 0), 255);
    std::vector<int> read(2 * 255);
    EXPECT_TRUE(getRamp(&ramp, 0, read.data()));
    EXPECT_EQ(read[1], 255); // 300 kept in the byte's range
    EXPECT_FALSE(setRamp(&ramp, 1, 1, many.data()));
    EXPECT_FALSE(setRamp(&ramp, 3, 2, many.data()));
    EXPECT_FALSE(smooth(&ramp, 3, true));
    EXPECT_FALSE(getRamp(&ramp, 3, read.data()));
    EXPECT_TRUE(smooth(&ramp, 2, true));
    EXPECT_TRUE(Entry<vn_PFN_GetColorRampChannelSmooth>(VN_SLOT_GetColorRampChannelSmooth)(&ramp, 2));
}

TEST_F(ServicesTest, SearchPathsAndFileLookups)
{
    auto add = Entry<vn_PFN_AddToSearchPath>(VN_SLOT_AddToSearchPath);
    auto remove = Entry<vn_PFN_DeleteFromSearchPath>(VN_SLOT_DeleteFromSearchPath);
    auto get = Entry<vn_PFN_GetSearchPath>(VN_SLOT_GetSearchPath);
    auto find = Entry<vn_PFN_FindFile>(VN_SLOT_FindFile);
    const std::string images = (dir / "img").string(), sounds = (dir / "snd").string();
    Write("img/wood.png", "i");
    Write("snd/wood.png", "s");
    Write("snd/bell.wav", "s");
    Write("secret.txt", "x");
    std::filesystem::create_directories(dir / "img" / "sub");
    EXPECT_TRUE(add(0, images.c_str()));
    EXPECT_FALSE(add(0, images.c_str()));                     // already listed
    EXPECT_FALSE(add(0, (images + "/").c_str()));             // the same folder
    EXPECT_FALSE(add(0, (dir / "missing").string().c_str())); // no such folder
    EXPECT_FALSE(add(6, images.c_str()));                     // no such kind
    EXPECT_TRUE(add(1, (sounds + "/").c_str()));
    EXPECT_STREQ(get(0, true), (images + "/").c_str());
    EXPECT_EQ(get(0, false), nullptr);

    char path[260] = {};
    ASSERT_TRUE(find("wood.png", path, -1)); // kinds 0 to 5 in order: the image first
    EXPECT_EQ(std::string(path), images + "/wood.png");
    ASSERT_TRUE(find("wood.png", path, 1));
    EXPECT_EQ(std::string(path), sounds + "/wood.png");
    EXPECT_FALSE(find("bell.wav", nullptr, 0));
    EXPECT_TRUE(find("bell.wav", nullptr, -1));
    // Names climb out of no folder and are never absolute.
    EXPECT_FALSE(find("../secret.txt", path, -1));
    EXPECT_FALSE(find((dir / "secret.txt").string().c_str(), path, -1));
    EXPECT_TRUE(find("sub/../wood.png", path, 0));

    EXPECT_FALSE(remove(0, "/nowhere/"));
    EXPECT_TRUE(remove(0, (images + "/").c_str()));
    EXPECT_EQ(get(0, true), nullptr);
}

TEST_F(ServicesTest, DisplayModesAreListedOnceEach)
{
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    qk_App().deviceFacts.direct3d = d3d;
    auto modes = Entry<vn_PFN_GetDisplayModes>(VN_SLOT_GetDisplayModes);
    std::vector<std::tuple<int, int, int>> seen;
    int w = 0, h = 0, bits = 0;
    for (bool first = true; modes(&w, &h, &bits, first); first = false)
    {
        ASSERT_LT(seen.size(), 10000u);
        // Only X8R8G8B8 gives 32 bits: refresh rates of one size come once.
        if (!seen.empty() && bits == 32)
        {
            EXPECT_NE(seen.back(), std::make_tuple(w, h, bits));
        }
        EXPECT_TRUE(bits == 32 || bits == 16);
        seen.emplace_back(w, h, bits);
    }
    EXPECT_FALSE(seen.empty());
    EXPECT_FALSE(modes(&w, &h, &bits, false));
    EXPECT_GE(Entry<vn_PFN_GetMaxNumberAASamples>(VN_SLOT_GetMaxNumberAASamples)(false), 1);
    qk_App().deviceFacts.direct3d = nullptr;
    d3d->Release();
    EXPECT_EQ(Entry<vn_PFN_GetMaxNumberAASamples>(VN_SLOT_GetMaxNumberAASamples)(false), 1);
}

TEST_F(ServicesTest, PromptsWaitForTheClickAndCancel)
{
    auto forObject = Entry<vn_PFN_PromptUserForObject>(VN_SLOT_PromptUserForObject);
    auto for2D = Entry<vn_PFN_PromptUserFor2DPoint>(VN_SLOT_PromptUserFor2DPoint);
    auto for3D = Entry<vn_PFN_PromptUserFor3DPoint>(VN_SLOT_PromptUserFor3DPoint);
    vn_Object* chair = scene->CreateObject(VN_OBJ_MESH, true);
    vn_PromptState& prompt = qk_App().player.prompt;
    // The player window's left button answers on the third turn of the pump.
    player.onPump = [&]
    {
        if (player.pumps < 3) return;
        // A second prompt from a timer while the first waits is refused at once.
        int x = -1;
        EXPECT_FALSE(for2D("again", &x, nullptr));
        EXPECT_EQ(x, -1);
        if (prompt.mode == vn_PromptState::OBJECT) prompt.answerObject = qk_HandleOf(chair);
        prompt.answerPoint[0] = 5, prompt.answerPoint[1] = 6, prompt.answerPoint[2] = 7;
        prompt.mode = vn_PromptState::NONE;
    };
    EXPECT_EQ(forObject("Pick a chair"), chair);
    EXPECT_FALSE(prompt.active);
    player.pumps = 0;
    vn_Vector3 point{};
    EXPECT_TRUE(for3D(nullptr, &point));
    EXPECT_FLOAT_EQ(point.z, 7.0f);
    player.pumps = 0;
    int x = 0, y = 0;
    EXPECT_TRUE(for2D(nullptr, &x, &y));
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);

    // Escape, and the player quitting, cancel; the point is still written.
    player.onPump = [&] { qk_App().player.userAbort = 1; };
    x = 0;
    EXPECT_FALSE(for2D(nullptr, &x, &y));
    EXPECT_EQ(x, 12);
    player.onPump = [&] { player.playState = VN_PLAY_QUIT; };
    EXPECT_EQ(forObject(nullptr), nullptr);
    EXPECT_FALSE(prompt.active);
    EXPECT_EQ(prompt.mode, vn_PromptState::NONE);
    qk_App().player.userAbort = 0;
}

// The file dialog (slot 172) and "openfileselectdialog" ask the player's chooser: the texts and
// the save flag reach it, flag 2 keeps the file name alone, a cancel gives null (nil), and a
// value that is not a string passes no text.
TEST_F(ServicesTest, FileDialogAsksThePlayersChooser)
{
    auto dialog = Entry<vn_PFN_OpenFileSelectDialog>(VN_SLOT_OpenFileSelectDialog);
    player.answer = "/home/me/Scenes/Hall.tvx";
    const char* got = dialog("Open a scene", "Hall", "tvx", 0);
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got, "/home/me/Scenes/Hall.tvx");
    got = dialog(nullptr, nullptr, nullptr, 3);
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got, "Hall.tvx");
    player.answer.clear();
    EXPECT_EQ(dialog("Open", "", "*", 0), nullptr);
    ASSERT_EQ(player.asked.size(), 3u);
    EXPECT_EQ(player.asked[0], "Open a scene|Hall|tvx|open");
    EXPECT_EQ(player.asked[1], "(none)||(none)|save");
    EXPECT_EQ(player.asked[2], "Open||*|open");

    player.asked.clear();
    player.answer = "/tmp/Notes.txt";
    vn_LispCell* cell = lisp.EvaluateString("(openfileselectdialog \"Pick\" 5 \"txt\" 2)", "test");
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->type, uint32_t(LISP_STRING));
    EXPECT_STREQ(cell->value.text, "Notes.txt");
    player.answer.clear();
    cell = lisp.EvaluateString("(openfileselectdialog)", "test");
    EXPECT_TRUE(CLispEvaluator::IsNil(cell));
    ASSERT_EQ(player.asked.size(), 2u);
    EXPECT_EQ(player.asked[0], "Pick||txt|open");
    EXPECT_EQ(player.asked[1], "(none)||(none)|open");
}

TEST_F(ServicesTest, MediaPromptHostCallAndPackageFiles)
{
    auto cd = Entry<vn_PFN_PromptForCD>(VN_SLOT_PromptForCD);
    player.boxes.clear();
    EXPECT_TRUE(cd("Install", ""));
    EXPECT_TRUE(player.boxes.empty());
    EXPECT_FALSE(cd("", "DISC1"));
    EXPECT_FALSE(cd("Install", "NO-SUCH-DISC-LABEL")); // the box's answer is not Retry
    ASSERT_EQ(player.boxes.size(), 1u);
    EXPECT_NE(player.boxes[0].find("Please put the Install CD in drive."), std::string::npos);

    EXPECT_FALSE(Entry<vn_PFN_CallJavaScript>(VN_SLOT_CallJavaScript)("f", "a", nullptr, nullptr));
    void* data = nullptr;
    int size = 0;
    EXPECT_FALSE(Entry<vn_PFN_ReadFileFromPackage>(VN_SLOT_ReadFileFromPackage)("a.txt", &data, &size));
    EXPECT_EQ(Entry<vn_PFN_GetDirectXInterface>(VN_SLOT_GetDirectXInterface)(6), nullptr);
}
