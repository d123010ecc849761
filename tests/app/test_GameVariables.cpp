// Game variables and settings files: defaults by desktop size, the "CFG" line's rules, the
// version rules, and files exchanged with an independent reader and writer (tests/oracle).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/GameVariables.h"
#include "foundation/AppContext.h"
#include "foundation/TextLines.h"

namespace
{
// Each test works in a new temporary folder made the current one, because some names under test
// are relative to it, such as the default plug-ins folder and the player's own settings file.
// WriteFile and CfgLine build encoded files for ReadCfg, and Oracle decodes a file that WriteCfg
// made through a separate script, so that reader and writer are not checked only against each
// other.
class GameVariablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vn_cfgXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // getcwd returns the buffer it was given on success and null on failure, so this
        // comparison checks the call.
        ASSERT_EQ(getcwd(previous_, sizeof previous_), previous_);
        ASSERT_EQ(chdir(folder_.c_str()), 0);
    }
    void TearDown() override
    {
        // The process leaves the folder before it is removed; otherwise getcwd in the next SetUp
        // would fail in a deleted directory.
        ASSERT_EQ(chdir(previous_), 0);
        std::system(("rm -rf '" + folder_ + "'").c_str());
    }
    std::string Path(const char* name) const { return folder_ + "/" + name; }

    // A file of a plain comment line and the given lines, each scrambled.
    std::string WriteFile(const char* name, std::initializer_list<std::string> lines,
                          const char* first = ";x\n")
    {
        std::string path = Path(name);
        FILE* f = fopen(path.c_str(), "wb");
        // The opening text goes out as it is, not encoded. The default begins with a semicolon,
        // which ReadCfg requires of a file.
        fputs(first, f);
        for (const std::string& l : lines)
            qk_WriteEncodedLine(f, l.c_str());
        fclose(f);
        return path;
    }
    // "CFG," and n values, value k = k * 10 + 1 unless given.
    static std::string CfgLine(int n, std::map<int, std::string> given = {})
    {
        // CfgLine(3, {{2, "x"}}) gives "CFG,11,x,31". The filler differs at each position, so a
        // field read from the wrong place shows up as a wrong number.
        std::string line = "CFG";
        for (int k = 1; k <= n; ++k)
            line += "," + (given.count(k) ? given[k] : std::to_string(k * 10 + 1));
        return line;
    }
    // Runs the script in read mode and collects its "name=value" output. If the script cannot be
    // run the map stays empty, and a lookup then gives an empty string that fails the comparison.
    std::map<std::string, std::string> Oracle(const std::string& path)
    {
        std::string command =
            "/usr/bin/python3 " VN_SOURCE_DIR "/tests/oracle/cfg_oracle.py read '" + path + "'";
        std::map<std::string, std::string> out;
        FILE* p = popen(command.c_str(), "r");
        char line[8192];
        while (p && fgets(line, sizeof line, p))
        {
            std::string s = line;
            if (!s.empty() && s.back() == '\n') s.pop_back();
            // Split at the first equals sign, so a value may contain further ones. Lines without
            // one are dropped.
            const size_t eq = s.find('=');
            if (eq != std::string::npos) out[s.substr(0, eq)] = s.substr(eq + 1);
        }
        if (p) pclose(p);
        return out;
    }

    std::string folder_;
    char previous_[4096] = {};
};

TEST_F(GameVariablesTest, DefaultSizesFollowTheDesktop)
{
    // In each row the chosen size is smaller than the desktop in both directions. A desktop of
    // 1920x600 gets 640x480, since 800x600 would take its full height.
    struct Case
    {
        int w, h, expectW, expectH;
    } cases[] = {{1024, 768, 800, 600}, {800, 600, 640, 480}, {640, 480, 320, 240}, {1920, 600, 640, 480}};
    for (const Case& c : cases)
    {
        vn_CfgContext context;
        context.desktopWidth = c.w;
        context.desktopHeight = c.h;
        CGameVariables gv(&context);
        EXPECT_EQ(gv.windowWidth, c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(gv.windowHeight, c.expectH);
        EXPECT_EQ(gv.fullScreenWidth, c.expectW);
        // The fourth rectangle value is the desktop height less 25, so 768 gives 743.
        EXPECT_EQ(gv.rect[3], c.h - 25);
    }
}

TEST_F(GameVariablesTest, CfgLineRules)
{
    vn_CfgContext context;
    CGameVariables gv(&context);
    // Value 18 of 5 becomes 2; R mode 2 keeps a rectangle at (-10, 50); 60 always becomes 1;
    // 53 and 54 of 0 take their replacements; 28 makes the own camera view.
    std::unique_ptr<vn_CameraView> view;
    // Set after gv was built but before ReadCfg. The object keeps using the caller's context, so
    // the context must outlive it.
    context.ownView = &view;
    std::string path = WriteFile("a.cfg", {"A,138", CfgLine(106, {{14, "-10"},
                                                                  {15, "50"},
                                                                  {18, "5"},
                                                                  {20, "2"},
                                                                  {28, "0.25"},
                                                                  {53, ""},
                                                                  {54, ""},
                                                                  {55, "0"},
                                                                  {60, "2"},
                                                                  {50, "1.5"}})});
    ASSERT_TRUE(gv.ReadCfg(path.c_str()));
    EXPECT_EQ(gv.i[5], 2);
    EXPECT_EQ(gv.rect[0], -10);
    EXPECT_EQ(gv.rect[1], 50);
    EXPECT_EQ(gv.deviceType, 1);
    // The empty value 53 becomes 10000000, and the empty 54 becomes 16 in the next check.
    EXPECT_EQ(gv.i[25], 10000000);
    EXPECT_EQ(gv.colorBits, 16);
    EXPECT_FALSE(qk_App().settings.windowed);
    EXPECT_FLOAT_EQ(gv.spinStep, 1.5f);
    // The pointer was empty before the read, so this view was made by value 28, which also turned
    // stereo on.
    ASSERT_TRUE(view);
    EXPECT_FLOAT_EQ(view->eyeSeparation, 0.25f);
    EXPECT_EQ(view->stereo, 1);
    // This and the next two are filler values: 121 is value 12, 571 is value 57, and 1061 is value
    // 106, the last on the line.
    EXPECT_EQ(qk_App().settings.windowX, 121);
    EXPECT_EQ(gv.windowWidth, 571);
    EXPECT_EQ(gv.i[32], 1061);

    // Without R mode 2 the same rectangle is reset to the desktop.
    path = WriteFile("b.cfg", {"A,138", CfgLine(60, {{14, "-10"}, {15, "50"}})});
    // Value 20 is now the filler 201 instead of 2, so the left edge of -10 is not kept.
    ASSERT_TRUE(gv.ReadCfg(path.c_str()));
    EXPECT_EQ(gv.rect[0], 0);
    EXPECT_EQ(gv.rect[2], context.desktopWidth);
}

TEST_F(GameVariablesTest, LineEndingAfterValue60KeepsTheOptionalGroups)
{
    CGameVariables gv;
    gv.i[6] = 7;
    // These flags start as true so that clearing them shows: their values are missing from the
    // short line, yet they are read and come out false. The numbers 7 and 9 belong to groups that
    // are skipped, so they stay.
    gv.b[7] = true;
    gv.backgroundImageLoading = true;
    gv.b[12] = true;
    gv.i[32] = 9;
    std::string path = WriteFile("c.cfg", {"A,138", CfgLine(60)});
    ASSERT_TRUE(gv.ReadCfg(path.c_str()));
    EXPECT_EQ(gv.i[6], 7);
    EXPECT_EQ(gv.i[32], 9);
    // 73, 102 and 103 are read in any case.
    EXPECT_FALSE(gv.b[7]);
    EXPECT_FALSE(gv.backgroundImageLoading);
    EXPECT_FALSE(gv.b[12]);
}

TEST_F(GameVariablesTest, VersionRules)
{
    CGameVariables gv;
    // Both files below try to set value 54 to 32, so an unchanged number shows that the line was
    // passed over.
    const int before = gv.colorBits;
    // CFG before the version line, and a version below 106: ignored.
    for (auto lines : {std::initializer_list<std::string>{CfgLine(60, {{54, "32"}}), "A,138"},
                       std::initializer_list<std::string>{"VER,105", CfgLine(60, {{54, "32"}})}})
    {
        std::string path = WriteFile("v.cfg", lines);
        // An ignored line is not an error: the read still succeeds.
        ASSERT_TRUE(gv.ReadCfg(path.c_str()));
        EXPECT_EQ(gv.colorBits, before);
    }
    // Version 110: the current folder's plug-ins and shaders folders follow its own lines.
    std::string path = WriteFile("w.cfg", {"A,110", "PLUGINPATH,/p/", "SHADERPATH,/s/"});
    ASSERT_TRUE(gv.ReadCfg(path.c_str()));
    const auto& plugins = qk_App().settings.searchLists[VN_KIND_PLUGINS];
    // Two entries each: the path from the file comes first and is searched ahead of the one under
    // the current folder, which SetUp made folder_.
    ASSERT_EQ(plugins.size(), 2u);
    EXPECT_EQ(plugins[0], "/p/");
    EXPECT_EQ(plugins[1], folder_ + "/Plugins/");
    EXPECT_EQ(qk_App().settings.searchLists[VN_KIND_SHADERS],
              (std::vector<std::string>{"/s/", folder_ + "/Shaders/"}));
}

TEST_F(GameVariablesTest, FileMustBeginWithAComment)
{
    CGameVariables gv;
    // The comment stands on the second line here, after an empty one, and that is not enough.
    std::string path = WriteFile("d.cfg", {"A,138", "BMPPATH,/x/"}, "\n;x\n");
    EXPECT_FALSE(gv.ReadCfg(path.c_str()));
    // The refusal comes before any line takes effect, so the image path in the file was not added.
    EXPECT_TRUE(qk_App().settings.searchLists[VN_KIND_IMAGES].empty());
    EXPECT_FALSE(gv.ReadCfg(Path("missing.cfg").c_str()));
}

TEST_F(GameVariablesTest, WriteThenReadGivesEveryField)
{
    std::unique_ptr<vn_CameraView> view = std::make_unique<vn_CameraView>();
    view->eyeSeparation = 0.5f;
    vn_CfgContext context;
    context.ownView = &view;
    CGameVariables gv(&context);
    gv.musicOn = false;
    gv.colorBits = 32;
    gv.antiAliasing = 4;
    // The 2 does not come back. The file itself holds 1 as value 60, which the independent reader
    // confirms below.
    gv.deviceType = 2;
    gv.apiWarning = false;
    gv.spinStep = 0.125f;
    gv.dragStep = 2.5f;
    gv.defText = "MyGame";
    // Each number is different, so two fields swapped between writer and reader would be noticed.
    for (int n = 1; n <= 32; ++n)
        gv.i[n] = 1000 + n;
    // This field is value 18, where the reader replaces some numbers, such as 5 by 2. It gets a 2,
    // which comes back unchanged.
    gv.i[5] = 2;
    qk_App().settings.windowX = 33;
    qk_App().settings.searchLists[VN_KIND_SOUNDS] = {"/snd/"};
    const std::string path = Path("rt.cfg");
    ASSERT_TRUE(gv.WriteCfg(path.c_str()));

    // Emptied so that the view found after the read can only have been made from the file.
    view.reset();
    CGameVariables back(&context);
    ASSERT_TRUE(back.ReadCfg(path.c_str()));
    EXPECT_FALSE(back.musicOn);
    EXPECT_EQ(back.colorBits, 32);
    EXPECT_EQ(back.antiAliasing, 4);
    EXPECT_EQ(back.deviceType, 1);
    EXPECT_FALSE(back.apiWarning);
    EXPECT_FLOAT_EQ(back.spinStep, 0.125f);
    EXPECT_FLOAT_EQ(back.dragStep, 2.5f);
    EXPECT_EQ(back.defText, "MyGame");
    for (int n = 1; n <= 32; ++n)
        EXPECT_EQ(back.i[n], n == 5 ? 2 : 1000 + n) << "I" << n;
    EXPECT_EQ(qk_App().settings.windowX, 33);
    ASSERT_TRUE(view);
    EXPECT_FLOAT_EQ(view->eyeSeparation, 0.5f);
    // The list already held this folder before the read, so a size of 1 shows that reading does
    // not double it.
    ASSERT_EQ(qk_App().settings.searchLists[VN_KIND_SOUNDS].size(), 1u);
    EXPECT_EQ(qk_App().settings.searchLists[VN_KIND_SOUNDS][0], "/snd/");

    // The independent reader sees the same fields.
    auto fields = Oracle(path);
    // A mistake made alike in WriteCfg and ReadCfg would cancel out in the round trip; the
    // separate reader brings it to light.
    EXPECT_EQ(fields["version"], "138");
    EXPECT_EQ(fields["DEF"], "MyGame");
    EXPECT_EQ(fields["APIWARNING"], "0");
    EXPECT_EQ(fields["cfg54"], "32");
    EXPECT_EQ(fields["cfg60"], "1");
    EXPECT_EQ(fields["cfg28"], "0.5");
    // Value 106 is the last number field, 1000 + 32.
    EXPECT_EQ(fields["cfg106"], "1032");
    EXPECT_EQ(fields["SNDPATH"], "/snd/");
}

TEST_F(GameVariablesTest, ReadsTheOracleWritersFile)
{
    const std::string valuesFile = Path("valuesFile.txt"), path = Path("o.cfg");
    {
        // The stream closes at the end of this block, so the values are on disk before the script
        // opens the file.
        std::ofstream out(valuesFile);
        out << "version=138\nDEF=Oracle\nAPIWARNING=0\ncfg54=32\ncfg56=4\ncfg57=1024\ncfg58=700\n"
               "cfg73=1\ncfg104=77\nBMPPATH=/img/\nSHADERPATH=/sh/\n";
    }
    ASSERT_EQ(std::system(("/usr/bin/python3 " VN_SOURCE_DIR "/tests/oracle/cfg_oracle.py write '" + path +
                           "' '" + valuesFile + "'")
                              .c_str()),
              0);
    CGameVariables gv;
    ASSERT_TRUE(gv.ReadCfg(path.c_str()));
    EXPECT_EQ(gv.defText, "Oracle");
    EXPECT_FALSE(gv.apiWarning);
    EXPECT_EQ(gv.colorBits, 32);
    EXPECT_EQ(gv.antiAliasing, 4);
    // Values 57 and 58 are the window size, 73 is the flag b[7] and 104 is i[18].
    EXPECT_EQ(gv.windowWidth, 1024);
    EXPECT_EQ(gv.windowHeight, 700);
    EXPECT_TRUE(gv.b[7]);
    EXPECT_EQ(gv.i[18], 77);
    EXPECT_EQ(qk_App().settings.searchLists[VN_KIND_IMAGES], std::vector<std::string>{"/img/"});
    EXPECT_EQ(qk_App().settings.searchLists[VN_KIND_SHADERS], std::vector<std::string>{"/sh/"});
}

TEST_F(GameVariablesTest, JoiningAHostUsesThePlayersOwnFile)
{
    vn_CfgContext context;
    // With this set, WriteCfg does not use the path it is given. The file appears under a fixed
    // name in the current folder, which is the test's own.
    context.joinHost = true;
    CGameVariables gv(&context);
    gv.colorBits = 32;
    ASSERT_TRUE(gv.WriteCfg(Path("scene.cfg").c_str()));
    EXPECT_EQ(access("VantrelViewer.cfg", F_OK), 0);
    EXPECT_NE(access(Path("scene.cfg").c_str(), F_OK), 0);
}

std::string ReadWhole(const std::string& path)
{
    // Binary mode keeps the bytes as they are for comparison. A file that cannot be opened reads
    // as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names in the folder that a settings writer leaves only while it runs.
int Temporaries(const std::string& folder)
{
    // Counts names containing ".tmp" at any position, in this folder only and not below it.
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        n += entry.path().filename().string().find(".tmp") != std::string::npos;
    return n;
}

TEST_F(GameVariablesTest, AWriterKilledAtAnyPointLeavesAWholeFile)
{
    const std::string path = Path("scene.cfg");
    {
        // A whole file must exist before the first round, or an early kill would leave nothing to
        // read.
        CGameVariables gv;
        gv.defText = "first";
        ASSERT_TRUE(gv.WriteCfg(path.c_str()));
    }
    // The two texts differ greatly in length, so a cut-off or mixed file would match neither.
    const std::string longText(3000, 'x');
    // A fixed seed repeats the same series of delays, though the point that the child has reached
    // still depends on the scheduler.
    unsigned seed = 7;
    for (int round = 0; round < 40; ++round)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            CGameVariables gv;
            // The loop has no exit, so the child cannot run on into the parent's checks; it ends
            // by the signal.
            for (int n = 0;; ++n)
            {
                gv.defText = n % 2 ? "first" : longText;
                gv.WriteCfg(path.c_str());
            }
        }
        // Waits 200 to 3199 microseconds, which spreads the kills over start-up and different
        // stages of writing.
        usleep(200 + rand_r(&seed) % 3000);
        kill(child, SIGKILL);
        int status = 0;
        // Waiting until the child is gone ensures that no writer is still at work when the file is
        // read, and leaves no zombie process.
        waitpid(child, &status, 0);
        // Whatever the moment of the kill, the file is the old one or the new one, whole; reading
        // it removes what the killed writer left.
        CGameVariables back;
        ASSERT_TRUE(back.ReadCfg(path.c_str()))
            << "round " << round << ": " << ReadWhole(path).size() << " bytes";
        EXPECT_TRUE(back.defText == "first" || back.defText == longText) << back.defText.size();
        EXPECT_EQ(Temporaries(folder_), 0) << "round " << round;
    }
}

TEST_F(GameVariablesTest, AFullDiskKeepsTheOldFile)
{
    const std::string path = Path("scene.cfg");
    CGameVariables gv;
    gv.defText = "kept";
    ASSERT_TRUE(gv.WriteCfg(path.c_str()));
    const std::string before = ReadWhole(path);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Writes past 64 bytes fail as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        // The limit and the ignored signal hold in the child alone. By default SIGXFSZ would end
        // the process, and WriteCfg could not report its failure.
        const rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        gv.defText = std::string(2000, 'y');
        // The exit code is 0 when WriteCfg reports failure, the expected result. _exit ends the
        // child without running exit handlers or returning to the test framework, whose TearDown
        // would delete the folder under the parent.
        _exit(gv.WriteCfg(path.c_str()) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Fails if the child was ended by a signal instead of reaching its exit call.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was reported as done";
    EXPECT_EQ(ReadWhole(path), before);
    EXPECT_EQ(Temporaries(folder_), 0);
}

TEST_F(GameVariablesTest, ALinkInTheSettingsFilesPlaceIsNeitherReadNorWritten)
{
    // A scene archive can carry "NAME.cfg" as a link to a file of the user's.
    const std::string target = Path("bashrc"), link = Path("scene.cfg");
    {
        // The stream is a temporary that closes at the end of the statement, so the text is
        // written before the link is made.
        std::ofstream(target) << "; user's own file\n";
    }
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    CGameVariables gv;
    gv.defText = "written";
    EXPECT_FALSE(gv.WriteCfg(link.c_str()));
    EXPECT_EQ(ReadWhole(target), "; user's own file\n");
    // Replacing the name by a new file would also leave the target untouched, so the link itself
    // is checked as well.
    EXPECT_TRUE(std::filesystem::is_symlink(link));

    // A link to a real settings file is not followed in reading either.
    const std::string real = Path("real.cfg");
    // This target is a valid settings file, so the refusal below is due to the link and not to the
    // contents.
    ASSERT_TRUE(gv.WriteCfg(real.c_str()));
    // Removes the link itself; the file it points to stays.
    std::filesystem::remove(link);
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    CGameVariables back;
    EXPECT_FALSE(back.ReadCfg(link.c_str()));
    EXPECT_NE(back.defText, "written");

    // Nor is a fifo in its place waited on.
    std::filesystem::remove(link);
    // Opening a fifo for reading normally blocks until a writer comes. None does here, so a reader
    // that waited would hang the test.
    ASSERT_EQ(mkfifo(link.c_str(), 0600), 0);
    EXPECT_FALSE(back.ReadCfg(link.c_str()));
}
} // namespace
