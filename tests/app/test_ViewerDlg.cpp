// The viewer launcher's model in a folder of packages: listing, the last file selected again, the
// description's options bending the display settings, multisample 2 without a settings file, and
// a file newer than the player refused.
#include "ShellFixture.h"
#include "app/ViewerDlg.h"

using namespace shelltest;

namespace
{
class ViewerDlgTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        StartUp();
        // The last selection is static and outlives a dialog, so a name left by an earlier test
        // could be selected here, where the first dialog must start with -1.
        CViewerDlg::LastSelected().clear();
    }
    // Writes a package with a single entry, the description, whose CFG line carries the options.
    // The version is set before Close, and 139 is the number the refusal test later finds in the
    // message.
    void Package(const char* name, const char* options, int32_t version = 138)
    {
        CPackage p;
        ASSERT_TRUE(p.Open((folder_ + "/" + name).c_str(), true));
        const std::string des = std::string("ROOT,Scene.scn\nDESC,About ") + name + "\nCFG," + options + "\n";
        p.AddEntry("Game.des", des.data(), int32_t(des.size()), 0);
        p.version = version;
        ASSERT_TRUE(p.Close());
    }
    // Looks a package up by name, so the tests do not depend on the listing order; -1 means it is
    // not listed.
    int Find(const CViewerDlg& d, const char* name)
    {
        for (size_t i = 0; i < d.entries.size(); ++i)
            if (d.entries[i].fileName == name) return int(i);
        return -1;
    }
};

TEST_F(ViewerDlgTest, ListsPackagesAndSelectsTheLastOneAgain)
{
    Package("a.tvx", "1,1,1,1,1,0,0");
    Package("b.tvx", "1,1,1,1,1,0,0");
    // Has the right extension but plain text inside; the count of two below shows that the
    // extension alone does not get a file listed.
    std::ofstream(folder_ + "/not_a_package.tvx") << "text";
    CViewerDlg first(*app_->gameVariables);
    first.OnInitDialog();
    ASSERT_EQ(first.entries.size(), 2u);
    EXPECT_EQ(first.selection, -1);
    EXPECT_FALSE(first.playEnabled);
    const int b = Find(first, "b.tvx");
    ASSERT_GE(b, 0);
    EXPECT_EQ(first.listLines[size_t(b)], "b.tvx\tAbout b.tvx");
    // Selecting is enough to be remembered: this dialog never plays, yet the next one starts with
    // b.tvx selected and Play enabled.
    first.OnFileSelChange(b);
    EXPECT_TRUE(first.playEnabled);
    CViewerDlg again(*app_->gameVariables);
    again.OnInitDialog();
    EXPECT_EQ(again.selection, Find(again, "b.tvx"));
    EXPECT_TRUE(again.playEnabled);
    ASSERT_TRUE(again.OnPlay());
    EXPECT_EQ(again.result, "b.tvx");
    EXPECT_EQ(again.endResult, CViewerDlg::kPlay);
}

TEST_F(ViewerDlgTest, TheDescriptionsOptionsBendTheSettings)
{
    // The two packages differ in the third and fourth options. A 0 in the fourth rules out the
    // window, a 0 in the third rules out full screen.
    Package("nowindow.tvx", "1,1,1,0,1,0,0");
    Package("nofull.tvx", "1,1,0,1,1,0,0");
    CViewerDlg d(*app_->gameVariables);
    d.OnInitDialog();
    d.OnFileSelChange(Find(d, "nowindow.tvx"));
    EXPECT_FALSE(qk_App().settings.windowed);
    EXPECT_TRUE(d.fullScreenRadio);
    EXPECT_FALSE(d.windowEnabled);
    // The same dialog goes on to the opposite package, so the windowed setting must flip from
    // false to true and not keep the first choice.
    d.OnFileSelChange(Find(d, "nofull.tvx"));
    EXPECT_TRUE(qk_App().settings.windowed);
    EXPECT_FALSE(d.fullScreenEnabled);
    EXPECT_FALSE(d.mode.enabled);
}

TEST_F(ViewerDlgTest, WithoutASettingsFileMultisampleIs2)
{
    Package("plain.tvx", "1,1,1,1,1,0,0");
    Package("kept.tvx", "1,1,1,1,1,0,0");
    app_->gameVariables->antiAliasing = 0;
    // The settings file shares the package's base name, kept.cfg for kept.tvx, and stores
    // multisample 0; plain.tvx gets none.
    ASSERT_TRUE(app_->gameVariables->WriteCfg((folder_ + "/kept.cfg").c_str()));
    CViewerDlg d(*app_->gameVariables);
    d.OnInitDialog();
    d.OnFileSelChange(Find(d, "kept.tvx"));
    EXPECT_EQ(app_->gameVariables->antiAliasing, 0);
    // Starts from 0 again, so the 2 expected below can come only from selecting the package
    // without settings.
    app_->gameVariables->antiAliasing = 0;
    d.OnFileSelChange(Find(d, "plain.tvx"));
    EXPECT_EQ(app_->gameVariables->antiAliasing, 2);
}

TEST_F(ViewerDlgTest, AFileNewerThanThePlayerIsRefused)
{
    Package("new.tvx", "1,1,1,1,1,0,0", 139);
    CViewerDlg d(*app_->gameVariables);
    d.OnInitDialog();
    d.OnFileSelChange(0);
    // 139 is one above the version the other packages carry. The refusal leaves endResult at 0, so
    // the dialog has not ended, and a message box names the version.
    EXPECT_FALSE(d.OnPlay());
    EXPECT_EQ(d.endResult, 0);
    ASSERT_FALSE(TheBoxes().shown.empty());
    EXPECT_NE(TheBoxes().shown.back().find("newer version (139)"), std::string::npos);
}
} // namespace
