// File confinement of the script builtins: what a scene's script may read, write, delete and
// rename, as a table of cases over a scene folder, a data folder and the paths around them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "foundation/AppContext.h"
#include "foundation/Package.h"
#include "script/LispEval.h"
#include "script/ScriptFiles.h"

namespace
{
class ScriptFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vn_scriptfilesXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        mkdir((root_ + "/scenes").c_str(), 0700);
        mkdir((root_ + "/scenes/sub").c_str(), 0700);
        mkdir((root_ + "/textures").c_str(), 0700);
        mkdir((root_ + "/outside").c_str(), 0700);
        Write(root_ + "/scenes/scenefile.txt", "scene line\r\nsecond\r\n");
        Write(root_ + "/scenes/sub/inner.txt", "inner");
        Write(root_ + "/textures/listed.txt", "listed");
        Write(root_ + "/outside/secret.txt", "secret");
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        qk_App().player.sceneFileName = root_ + "/scenes/My Scene.vn";
        qk_App().settings.searchLists[VN_KIND_IMAGES] = {root_ + "/textures/"};
        data_ = vn_ScriptDataFolder(true);
        // Named by the scene's file name and a digest of its path.
        ASSERT_EQ(data_.rfind(root_ + "/data/vantrel/My Scene-", 0), 0u) << data_;
        ASSERT_EQ(data_.size(), root_.size() + std::string("/data/vantrel/My Scene-").size() + 17) << data_;
        // Links inside the data folder: one leading out, one staying in.
        ASSERT_EQ(symlink((root_ + "/outside/secret.txt").c_str(), (data_ + "out-link").c_str()), 0);
        ASSERT_EQ(symlink((root_ + "/outside").c_str(), (data_ + "out-folder").c_str()), 0);
        Write(data_ + "own.txt", "own");
        ASSERT_EQ(symlink((data_ + "own.txt").c_str(), (data_ + "in-link").c_str()), 0);
    }
    void TearDown() override
    {
        qk_App().player.sceneFileName.clear();
        qk_App().settings.searchLists[VN_KIND_IMAGES].clear();
        unsetenv("XDG_DATA_HOME");
        std::system(("rm -rf '" + root_ + "'").c_str());
    }
    static void Write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
    std::string Eval(CLispEvaluator& ev, const std::string& text)
    {
        std::string out;
        vn_LispCell* r = ev.EvaluateString(text, "test");
        if (!r) return "<none>";
        if (r->type == LISP_FILE) return "<file>";
        ev.PrintCell(r, out, true);
        return out;
    }
    std::string root_, data_;
};
} // namespace

TEST_F(ScriptFilesTest, OpenByNameAndMode)
{
    struct Case
    {
        std::string name, mode, expect;
    } cases[] = {
        {"scenefile.txt", "r", "<file>"},                 // the scene's folder
        {"sub/inner.txt", "rb", "<file>"},                // below it
        {"sub/../scenefile.txt", "r", "<file>"},          // ".." that stays inside
        {"listed.txt", "r", "<file>"},                    // a search list
        {"own.txt", "r", "<file>"},                       // the data folder
        {"in-link", "r", "<file>"},                       // a link that stays inside
        {"out-link", "r", "nil"},                         // a link that leads out
        {"out-folder/secret.txt", "r", "nil"},            // a folder link that leads out
        {"../outside/secret.txt", "r", "nil"},            // ".." climbing out
        {"..\\outside\\secret.txt", "r", "nil"},          // the same with backslashes
        {root_ + "/outside/secret.txt", "r", "nil"},      // another absolute path
        {root_ + "/scenes/scenefile.txt", "r", "<file>"}, // an absolute path inside the scene
        {"/etc/passwd", "r", "nil"},
        {"missing.txt", "r", "nil"},
        {"new.txt", "w", "<file>"}, // written into the data folder
        {"new.txt", "a+", "<file>"},
        {"new.txt", "r+b", "<file>"},
        {"new.txt", "wb+", "<file>"},
        {"out-link", "w", "nil"}, // never written through a link
        {"in-link", "a", "nil"},
        {"../escape.txt", "w", "nil"},
        {"out-folder/x.txt", "w", "nil"},
        {root_ + "/scenes/scenefile.txt", "w", "nil"}, // the scene folder is read-only
        {data_ + "abs.txt", "w", "<file>"},            // an absolute path inside the data folder
        {"nofolder/x.txt", "w", "nil"},
        {"new.txt", "rt", "nil"}, // modes beyond r, w, a with b and +
        {"new.txt", "wx", "nil"},
        {"new.txt", "r++", "nil"},
        {"new.txt", "", "nil"},
        {"new.txt", "x", "nil"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name + " " + c.mode);
        CLispEvaluator ev;
        EXPECT_EQ(Eval(ev, "(setq f (fileopen \"" + c.name + "\" \"" + c.mode + "\"))"), c.expect);
        ev.EvaluateString("(if f (fileclose f))", "test");
    }
    EXPECT_TRUE(Exists(data_ + "new.txt"));
    EXPECT_FALSE(Exists(root_ + "/escape.txt"));
    EXPECT_FALSE(Exists(root_ + "/outside/x.txt"));
    std::ifstream secret(root_ + "/outside/secret.txt");
    std::string text;
    std::getline(secret, text);
    EXPECT_EQ(text, "secret"); // the write through the link did not truncate it
}

TEST_F(ScriptFilesTest, CopyDeleteRenamePresent)
{
    struct Case
    {
        std::string text, expect;
    } cases[] = {
        {"(fileispresent \"scenefile.txt\")", "T"},
        {"(fileispresent \"/etc/passwd\")", "nil"},
        {"(fileispresent \"../outside/secret.txt\")", "nil"},
        {"(filecopy \"scenefile.txt\" \"copy.txt\")", "T"},
        {"(filecopy \"../outside/secret.txt\" \"stolen.txt\")", "nil"},
        {"(filecopy \"scenefile.txt\" \"../outside/planted.txt\")", "nil"},
        {"(filecopy \"scenefile.txt\" \"out-link\")", "nil"},
        {"(filerename \"copy.txt\" \"renamed.txt\")", "T"},
        {"(filerename \"renamed.txt\" \"../renamed.txt\")", "nil"},
        {"(filerename \"scenefile.txt\" \"taken.txt\")", "nil"}, // not in the data folder
        {"(filedelete \"scenefile.txt\")", "nil"},
        {"(filedelete \"../outside/secret.txt\")", "nil"},
        {"(filedelete \"renamed.txt\")", "T"},
        {"(&dump-memory \"bindings.lsp\")", "T"},
        {"(&dump-memory \"../outside/bindings.lsp\")", "<none>"},
    };
    CLispEvaluator ev;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Eval(ev, c.text), c.expect);
    }
    EXPECT_TRUE(Exists(root_ + "/scenes/scenefile.txt"));
    EXPECT_TRUE(Exists(root_ + "/outside/secret.txt"));
    EXPECT_FALSE(Exists(root_ + "/outside/planted.txt"));
    EXPECT_FALSE(Exists(root_ + "/outside/bindings.lsp"));
    EXPECT_TRUE(Exists(data_ + "bindings.lsp"));
    EXPECT_FALSE(Exists(data_ + "renamed.txt"));
}

TEST_F(ScriptFilesTest, UserPickedPathIsAllowed)
{
    CLispEvaluator ev;
    std::string picked = root_ + "/outside/picked.txt";
    EXPECT_EQ(Eval(ev, "(fileopen \"" + picked + "\" \"w\")"), "nil");
    vn_ScriptAllowUserPath(picked.c_str());
    EXPECT_EQ(Eval(ev, "(setq f (fileopen \"" + picked + "\" \"w\"))"), "<file>");
    ev.EvaluateString("(fileclose f)", "test");
    EXPECT_TRUE(Exists(picked));
}

TEST_F(ScriptFilesTest, ReadLinesDropCarriageReturnsAndSplitLongLines)
{
    Write(data_ + "long.txt", std::string(300, 'x') + "\nend");
    CLispEvaluator ev;
    EXPECT_EQ(Eval(ev,
                   "(setq f (fileopen \"scenefile.txt\" \"r\")) (list (filereadstring f) (filereadstring f) "
                   "(filereadstring f) (filereadstring f))"),
              "(\"scene line\" \"second\" \"\" nil)");
    EXPECT_EQ(Eval(ev, "(setq f (fileopen \"long.txt\" \"r\")) (list (strlen (filereadstring f)) "
                       "(strlen (filereadstring f)) (filereadstring f))"),
              "(256 44 \"end\")");
}

TEST_F(ScriptFilesTest, FindFileAndListings)
{
    CLispEvaluator ev;
    EXPECT_EQ(Eval(ev, "(findfile \"listed.txt\" 0)"), "\"" + root_ + "/textures/listed.txt\"");
    EXPECT_EQ(Eval(ev, "(findfile \"listed.txt\" 1)"), "nil"); // not on the sound list
    EXPECT_EQ(Eval(ev, "(findfile \"../outside/secret.txt\" 0)"), "nil");
    EXPECT_EQ(Eval(ev, "(filefindfirst nil \"*.TXT\")"), "\"own.txt\"");
    EXPECT_EQ(Eval(ev, "(filefindnext)"), "\"scenefile.txt\"");
    EXPECT_EQ(Eval(ev, "(filefindnext)"), "nil");
    EXPECT_EQ(Eval(ev, "(filefindfirst \"" + root_ + "/outside\")"), "nil");
}

TEST(ScriptFileNames, SceneFolderNamesAreSanitised)
{
    struct Case
    {
        const char* scene;
        const char* folder;
    } cases[] = {
        {"C:\\games\\My Scene.vn", "My Scene"},
        {"/home/u/a..b.vn", "a_b"},
        {"..", "default"},
        {"../..", "default"},
        {"", "default"},
        {"x\x01y.vn", "x_y"},
        {"name.with.dots.vn", "name.with.dots"},
        {".hidden", ".hidden"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vn_ScriptSceneFolderName(c.scene), c.folder) << c.scene;
}

// The scene's folder is the folder of the package that was opened, wherever the player was
// started, and the data folder belongs to that package alone.
class ScriptPackageFolders : public ScriptFilesTest
{
protected:
    void SetUp() override
    {
        ScriptFilesTest::SetUp();
        mkdir((root_ + "/home").c_str(), 0700);
        mkdir((root_ + "/home/.ssh").c_str(), 0700);
        mkdir((root_ + "/home/games").c_str(), 0700);
        mkdir((root_ + "/home/other").c_str(), 0700);
        Write(root_ + "/home/.ssh/id_rsa", "key");
        Write(root_ + "/home/games/beside.txt", "beside");
        ASSERT_EQ(getcwd(previous_, sizeof previous_), previous_);
        // Started in the home folder, with the default search lists (the working folder first).
        ASSERT_EQ(chdir((root_ + "/home").c_str()), 0);
        const char* home = std::getenv("HOME");
        savedHome_ = home ? home : "";
        setenv("HOME", (root_ + "/home").c_str(), 1);
        qk_App().settings.searchLists[VN_KIND_IMAGES] = {root_ + "/home/", root_ + "/home/Images/",
                                                         root_ + "/textures/"};
        package_.sizeLimit = 1 << 20;
        ASSERT_TRUE(package_.Open((root_ + "/home/games/Game.pkd").c_str(), true));
        qk_App().player.scenePackage = &package_;
        qk_App().player.sceneFileName = "Main"; // the package's root entry
    }
    void TearDown() override
    {
        qk_App().player.scenePackage = nullptr;
        package_.Close();
        setenv("HOME", savedHome_.c_str(), 1);
        ASSERT_EQ(chdir(previous_), 0);
        ScriptFilesTest::TearDown();
    }
    CPackage package_;
    char previous_[4096] = {};
    std::string savedHome_;
};

TEST_F(ScriptPackageFolders, TheScenesFolderIsThePackagesFolder)
{
    EXPECT_EQ(vn_ScriptSceneFolder(), root_ + "/home/games/");
    std::string path;
    EXPECT_TRUE(vn_ScriptResolvePath("beside.txt", VN_SCRIPT_READ, &path));
    EXPECT_TRUE(vn_ScriptResolvePath("listed.txt", VN_SCRIPT_READ, &path)); // a search folder
    // The working folder (here the home folder) is not the scene's: its files stay private.
    for (const std::string& name : {std::string(".ssh/id_rsa"), root_ + "/home/.ssh/id_rsa",
                                    std::string("../.ssh/id_rsa"), root_ + "/outside/secret.txt"})
        EXPECT_FALSE(vn_ScriptResolvePath(name.c_str(), VN_SCRIPT_READ, &path)) << name;
    CLispEvaluator ev;
    EXPECT_EQ(Eval(ev, "(findfile \".ssh/id_rsa\" 0)"), "nil");
}

TEST_F(ScriptPackageFolders, EachPackageHasItsOwnDataFolder)
{
    const std::string first = vn_ScriptDataFolder(true);
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first.find("/Game-"), std::string::npos) << first;
    Write(first + "saved.txt", "first");
    // Another package of the same root entry, and one of the same file name elsewhere.
    for (const std::string& other : {root_ + "/home/games/Second.pkd", root_ + "/home/other/Game.pkd"})
    {
        CPackage second;
        second.sizeLimit = 1 << 20;
        ASSERT_TRUE(second.Open(other.c_str(), true));
        qk_App().player.scenePackage = &second;
        const std::string data = vn_ScriptDataFolder(true);
        EXPECT_NE(data, first) << other;
        std::string path;
        EXPECT_FALSE(vn_ScriptResolvePath("saved.txt", VN_SCRIPT_READ, &path)) << other;
        qk_App().player.scenePackage = &package_;
    }
    EXPECT_EQ(vn_ScriptDataFolder(false), first);
}

// A package appended to the program is read from a private copy: its folders are the program's.
TEST_F(ScriptPackageFolders, AnAppendedPackageBelongsToTheProgram)
{
    const std::string before = vn_ScriptDataFolder(false);
    Write(root_ + "/home/other/Game", "program");
    qk_App().player.scenePackageSource = root_ + "/home/other/Game";
    EXPECT_EQ(vn_ScriptSceneFolder(), root_ + "/home/other/");
    EXPECT_NE(vn_ScriptDataFolder(false), before);
    qk_App().player.scenePackageSource.clear();
    EXPECT_EQ(vn_ScriptDataFolder(false), before);
}
