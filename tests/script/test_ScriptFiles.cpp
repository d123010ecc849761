// File confinement of the script builtins: what a scene's script may read, write, delete and
// rename, as a table of cases over a scene folder, a data folder and the paths around them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "foundation/AppContext.h"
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
        data_ = root_ + "/data/vantrel/My Scene/";
        ASSERT_EQ(vn_ScriptDataFolder(true), data_);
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
