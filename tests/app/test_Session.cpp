// Sessions with answers from a queue: the code question (No ends the run with status 1, Yes
// trusts that package only, whatever its flag or settings say), state files older and newer than
// their package, and a follow-up package received from a session host.
#include <sys/stat.h>
#include <utime.h>

#include "ShellFixture.h"
#include "app/Internet.h"
#include "app/PlayerApi.h"
#include "app/GameVariables.h"
#include "script/ApiTable.h"
#include "win32/Bytes.h"
#include "win32/Registry.h"

using namespace shelltest;

namespace
{
class SessionTest : public ShellTest
{
protected:
    // Runs the whole start-up and session loop on the command line for a few frames.
    int Play(const std::string& commandLine, int frames = 3)
    {
        app_->SetArguments(commandLine, folder_ + "/vantrelviewer");
        app_->frameCountLimit = frames;
        int status = app_->InitInstance();
        if (status == VN_EXIT_OK) status = app_->Run();
        return status;
    }
    int Questions() const
    {
        int n = 0;
        for (const std::string& s : TheBoxes().shown)
            n += s.find("Security warning") != std::string::npos;
        return n;
    }
};

TEST_F(SessionTest, NoEndsTheRunWithStatus1)
{
    const std::string pkg = MakePackage("coded.tvx", true);
    TheBoxes().answers = {IDNO};
    EXPECT_EQ(Play(pkg), VN_EXIT_FAILED);
    EXPECT_EQ(Questions(), 1);
}

TEST_F(SessionTest, APackageWithoutCodeIsNotAskedAbout)
{
    EXPECT_EQ(Play(MakePackage("plain.tvx", false)), VN_EXIT_OK);
    EXPECT_EQ(Questions(), 0);
    EXPECT_NE(Log().find("Frame limit of 3 reached"), std::string::npos);
}

TEST_F(SessionTest, YesTrustsThatPackageOnly)
{
    StartUp();
    const std::string a = MakePackage("a.tvx", true);
    const std::string b = MakePackage("b.tvx", true, 0, "another scene");
    // The package's own "never ask" flag and its settings file's APIWARNING,0 do not silence it.
    const std::string c = MakePackage("c.tvx", true, VN_PACKAGE_NO_CODE_WARNING, "flagged");
    {
        std::ofstream cfg(folder_ + "/c.cfg");
        cfg << ";x\nAPIWARNING,0\n";
    }
    CPackage pa, pb, pc;
    ASSERT_TRUE(pa.Open(a.c_str(), false));
    ASSERT_TRUE(pb.Open(b.c_str(), false));
    ASSERT_TRUE(pc.Open(c.c_str(), false));
    TheBoxes().answers = {IDYES};
    EXPECT_TRUE(app_->AllowSceneCode(&pa, true));
    EXPECT_TRUE(app_->AllowSceneCode(&pa, true)); // trusted: not asked again
    EXPECT_EQ(Questions(), 1);
    EXPECT_FALSE(app_->AllowSceneCode(&pb, true)); // another package is asked (default No)
    EXPECT_EQ(Questions(), 2);
    EXPECT_FALSE(app_->AllowSceneCode(&pc, false)); // without asking: not trusted
    app_->gameVariables->ReadCfg((folder_ + "/c.cfg").c_str());
    EXPECT_FALSE(app_->AllowSceneCode(&pc, true));
    EXPECT_EQ(Questions(), 3);
}

// Every entry is read by the scene reader's own rules: a root scene with the "scn" extension that
// holds a Lisp block brings the question, and No runs none of it.
TEST_F(SessionTest, ASceneBlockInAScnRootBringsTheQuestionAndNoRunsNothing)
{
    const std::string pkg = MakePackage("lisp.tvx", false, 0, "x\nY,SceneBegin\n(print 1)\nZ");
    TheBoxes().answers = {IDNO};
    EXPECT_EQ(Play(pkg), VN_EXIT_FAILED);
    EXPECT_EQ(Questions(), 1);
    EXPECT_TRUE(script_.host.texts.empty());
}

// A package whose code is a plug-in in one of its entries, under a name of its own: asked about
// whether or not the game description names it; No loads nothing, Yes loads it.
TEST_F(SessionTest, APlugInEntryBringsTheQuestionAndNoLoadsNothing)
{
    std::ifstream so(std::string(VN_TEST_PLUGIN_DIR) + "/test_plugin_a.so", std::ios::binary);
    const std::string plugIn((std::istreambuf_iterator<char>(so)), std::istreambuf_iterator<char>());
    ASSERT_GT(plugIn.size(), 4u);
    const struct
    {
        const char* what;
        bool named;
        int answer;
        bool loaded;
    } cases[] = {
        {"an entry nothing names, No", false, IDNO, false},
        {"the description's plug-in, No", true, IDNO, false},
        {"the description's plug-in, Yes", true, IDYES, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const std::string events = folder_ + "/plugin.log";
        setenv("VN_TEST_PLUGIN_LOG", events.c_str(), 1);
        script_.host.withApiTable = true;
        const std::string path = folder_ + "/engine.tvx";
        {
            CPackage p;
            ASSERT_TRUE(p.Open(path.c_str(), true));
            const std::string des =
                std::string("ROOT,Scene.scn\n") + (c.named ? "DLL,engine.plg\n" : "") + "CFG,1,1,1,1,1,0,0\n";
            p.AddEntry("Game.des", des.data(), int32_t(des.size()), 0);
            p.AddEntry("Scene.scn", "VER,138\n", 8, 0);
            p.AddEntry("engine.plg", plugIn.data(), int32_t(plugIn.size()), 0);
            ASSERT_TRUE(p.Close());
        }
        TheBoxes().answers = {c.answer};
        EXPECT_EQ(Play(path), c.answer == IDYES ? VN_EXIT_OK : VN_EXIT_FAILED);
        EXPECT_EQ(Questions(), 1);
        std::ifstream in(events);
        const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(lines.find("A:load") != std::string::npos, c.loaded) << lines;
        unsetenv("VN_TEST_PLUGIN_LOG");
    }
}

// Code a peer sends: the host's Lisp runs on a joiner only for a scene whose code the joiner's
// user agreed to; refusals are logged once per peer.
TEST_F(SessionTest, HostLispRunsOnlyForAScenesCodeTheUserAgreedTo)
{
    const struct
    {
        const char* what;
        bool withCode;
        int answer;
        int evaluations;
    } cases[] = {
        {"a scene without code", false, IDNO, 0},
        {"a scene whose code the user agreed to", true, IDYES, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const std::string pkg = MakePackage(c.withCode ? "coded.tvx" : "plain.tvx", c.withCode);
        const DWORD me = GetCurrentThreadId();
        for (int i = 0; i < 3; ++i)
            PostThreadMessageA(me, CPlenwickApp::kMsgNetLisp,
                               uintptr_t(qk_NewNetPayload("(quit)", 7, CPlenwickApp::kFromSessionHost)),
                               LPARAM(qk_NewNetPayload("host", 5, 0)));
        TheBoxes().answers = {c.answer};
        EXPECT_EQ(Play(pkg, 5), VN_EXIT_OK);
        // The package's code.lsp is not evaluated by the player itself: only the host's texts count.
        EXPECT_EQ(int(script_.host.texts.size()), c.evaluations);
        const std::string log = Log();
        size_t lines = 0;
        for (size_t at = 0; (at = log.find("Lisp text from (host) refused", at)) != std::string::npos; ++at)
            ++lines;
        EXPECT_EQ(lines, c.evaluations ? 0u : 1u) << log;
    }
}

TEST_F(SessionTest, StateFileOlderThanItsPackageIsDeleted)
{
    const std::string pkg = MakePackage("s.tvx", false);
    const std::string state = folder_ + "/s.qki";
    {
        std::ofstream old(state);
        old << "stale";
    }
    utimbuf past{1000000, 1000000};
    ASSERT_EQ(utime(state.c_str(), &past), 0);
    EXPECT_EQ(Play(pkg), VN_EXIT_OK);
    struct stat info;
    // Deleted; what stands there now is the new state package (or nothing, when it stayed empty).
    EXPECT_TRUE(stat(state.c_str(), &info) != 0 || info.st_mtime > 1000000);
}

TEST_F(SessionTest, StateFileNewerThanItsPackageIsKept)
{
    const std::string pkg = MakePackage("n.tvx", false);
    const std::string state = folder_ + "/n.qki";
    {
        CPackage p;
        ASSERT_TRUE(p.Open(state.c_str(), true));
        p.AddEntry("kept.txt", "kept", 4, 0);
        ASSERT_TRUE(p.Close());
    }
    utimbuf past{1000000, 1000000};
    ASSERT_EQ(utime(pkg.c_str(), &past), 0);
    EXPECT_EQ(Play(pkg), VN_EXIT_OK);
    CPackage p;
    ASSERT_TRUE(p.Open(state.c_str(), false));
    EXPECT_TRUE(p.HasFile("kept.txt"));
}

TEST_F(SessionTest, ReceivedSceneIsAFollowUpAskedAbout)
{
    const std::string first = MakePackage("first.tvx", false);
    const std::string received = MakePackage("received.tvx", true, 0, "from the host");
    std::ifstream in(received, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The host's scene transfer, waiting in the queue: the name (reduced to a plain name in the
    // private folder), one chunk, the end.
    const DWORD me = GetCurrentThreadId();
    const std::string name = "..\\..\\evil/../received.tvx";
    PostThreadMessageA(me, CPlenwickApp::kMsgNetSceneName,
                       uintptr_t(qk_NewNetPayload(name.c_str(), name.size() + 1, 0)),
                       LPARAM(qk_NewNetPayload("host", 5, 0)));
    std::string chunk(4, '\0');
    pl_PutLe32(reinterpret_cast<uint8_t*>(chunk.data()), uint32_t(bytes.size()));
    chunk += bytes;
    PostThreadMessageA(me, CPlenwickApp::kMsgNetSceneChunk,
                       uintptr_t(qk_NewNetPayload(chunk.data(), chunk.size(), 0)),
                       LPARAM(qk_NewNetPayload("host", 5, 0)));
    PostThreadMessageA(me, CPlenwickApp::kMsgNetSceneEnd, 0, LPARAM(qk_NewNetPayload("host", 5, 0)));
    TheBoxes().answers = {IDNO};
    EXPECT_EQ(Play(first, 1000), VN_EXIT_FAILED);
    EXPECT_EQ(Questions(), 1);
    const std::string log = Log();
    EXPECT_NE(log.find("Loading .TVX file: (" + first), std::string::npos);
    EXPECT_NE(log.find("/received.pkd) (Test received.tvx)"), std::string::npos) << log;
    EXPECT_EQ(access((folder_ + "/received.pkd").c_str(), F_OK), -1);
}
} // namespace

namespace
{
DWORD ReadDword(HKEY root, const char* key, const char* name, bool* found)
{
    HKEY k = nullptr;
    DWORD value = 0, type = 0, size = sizeof value;
    *found =
        RegOpenKeyExA(root, key, 0, KEY_READ, &k) == ERROR_SUCCESS &&
        RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS;
    if (k) RegCloseKey(k);
    return value;
}
void WriteDword(HKEY root, const char* key, const char* name, DWORD value)
{
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
    RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(k);
}

// Start-up drops the values the product no longer keeps from its own settings key, never from the
// user's root, and the installed viewer (the program in the registered viewer folder) records its
// build there; a copy started elsewhere does not.
TEST_F(SessionTest, StartUpKeepsTheSettingsKeysValues)
{
    constexpr const char* kKey = "Software\\Talvenor\\Vantrel";
    app_.reset();
    for (const char* name : {"Last Build Version", "qkSEMRUList2", "qkMEMRUList"})
    {
        WriteDword(HKEY_CURRENT_USER, kKey, name, 7);
        WriteDword(HKEY_CURRENT_USER, "", name, 8);
    }
    app_ = std::make_unique<CPlenwickApp>();
    bool found = false;
    for (const char* name : {"Last Build Version", "qkSEMRUList2", "qkMEMRUList"})
    {
        SCOPED_TRACE(name);
        ReadDword(HKEY_CURRENT_USER, kKey, name, &found);
        EXPECT_FALSE(found);
        EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, "", name, &found), 8u);
        EXPECT_TRUE(found);
    }
    const std::string pkg = MakePackage("plain.tvx", false);
    // Started outside the viewer's folder: nothing recorded.
    EXPECT_EQ(Play(pkg), VN_EXIT_OK);
    ReadDword(HKEY_CURRENT_USER, kKey, "Last Build Version", &found);
    EXPECT_FALSE(found);
    // The installed viewer records its build number.
    HKEY machine = nullptr;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &machine, nullptr),
        ERROR_SUCCESS);
    RegSetValueExA(machine, "Path vnw", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder_.c_str()),
                   DWORD(folder_.size() + 1));
    RegSetValueExA(machine, "exe vnw", 0, REG_SZ, reinterpret_cast<const BYTE*>("vantrelviewer"), 14);
    RegCloseKey(machine);
    app_.reset();
    app_ = std::make_unique<CPlenwickApp>();
    EXPECT_EQ(Play(pkg), VN_EXIT_OK);
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kKey, "Last Build Version", &found),
              DWORD(qk_VersionPart(qk_VersionText(), 4)));
    EXPECT_TRUE(found);
}
} // namespace
