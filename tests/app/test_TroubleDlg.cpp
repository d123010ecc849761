// The Trouble Shooting dialog and the About box: the vendor list and its 26th address through a
// stand-in xdg-open, Escape composing the support mail (the dialog stays open), the device list,
// About's build number.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/TroubleDlg.h"
#include "d3d9/D3D9.h"
#include "foundation/Utility.h"

namespace fs = std::filesystem;

namespace
{
// Puts two recording scripts ahead of the real programs on PATH and points XDG_STATE_HOME into a
// temporary folder, so a test can read what the dialog passed on without a browser or mail program
// starting. Both variables belong to the whole process, so TearDown puts them back.
class TroubleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vn_troubleXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ / "bin");
        const char* path = getenv("PATH");
        // Kept as a copy, since the pointer from getenv may no longer be valid once setenv has
        // changed the variable.
        savedPath_ = path ? path : "";
        setenv("PATH", ((dir_ / "bin").string() + ":" + savedPath_).c_str(), 1);
        const char* state = getenv("XDG_STATE_HOME");
        savedState_ = state ? state : "";
        setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
        for (const char* program : {"xdg-open", "xdg-email"})
        {
            const fs::path p = dir_ / "bin" / program;
            // The script writes one argument per line and overwrites its record on each run, so
            // the record holds the latest call. The unnamed stream closes at the end of this
            // statement, before anything tries to run the file.
            std::ofstream(p) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                             << (dir_ / (std::string(program) + ".args")).string() << "'\nexit 0\n";
            chmod(p.c_str(), 0755);
        }
    }
    void TearDown() override
    {
        setenv("PATH", savedPath_.c_str(), 1);
        // An empty saved value stands for a variable that was not set, so it is removed again
        // instead of being left empty.
        if (savedState_.empty())
            unsetenv("XDG_STATE_HOME");
        else
            setenv("XDG_STATE_HOME", savedState_.c_str(), 1);
        // The log is closed before the folder that XDG_STATE_HOME pointed to is deleted.
        qk_CloseLog();
        fs::remove_all(dir_);
    }
    // Gives the recorded arguments, or an empty string when the program has not run and there is
    // no record.
    std::string Args(const char* program)
    {
        std::ifstream in(dir_ / (std::string(program) + ".args"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
    std::string savedPath_, savedState_;
};
} // namespace

TEST_F(TroubleTest, TheVendorListOpensItsAddresses)
{
    CTroubleDlg dlg;
    dlg.OnInitDialog(nullptr, nullptr, nullptr);
    ASSERT_EQ(dlg.vendorLines.size(), 26u);
    EXPECT_EQ(dlg.vendorLines[0].substr(0, 5), "3dfx\t");
    EXPECT_EQ(dlg.vendorLines[25].substr(0, 11), "VideoLogic\t");
    EXPECT_TRUE(dlg.OnLinkDoubleClick(25));
    // The record is read straight after the double-click, so this relies on the call returning
    // after the script has written it.
    EXPECT_EQ(Args("xdg-open"), std::string(kTroubleVendors[25].address) + "\n");
    fs::remove(dir_ / "xdg-open.args");
    EXPECT_FALSE(dlg.OnLinkDoubleClick(26)); // below the last line
    EXPECT_FALSE(dlg.OnLinkDoubleClick(-1));
    EXPECT_FALSE(fs::exists(dir_ / "xdg-open.args"));
}

TEST_F(TroubleTest, EscapeComposesTheSupportMailAndTheDialogStays)
{
    vn_LogMessage("a line before the mail");
    CTroubleDlg dlg;
    // The result tells whether the dialog stays open: true after the mail, false for OK and for
    // the close box.
    EXPECT_TRUE(dlg.OnCommand(CTroubleDlg::kSupportMail)); // Escape's identifier: still open
    const std::string args = Args("xdg-email");
    EXPECT_NE(args.find("Support Message"), std::string::npos) << args;
    EXPECT_NE(args.find("Type your message here..."), std::string::npos);
    EXPECT_NE(args.find(kSupportAddress), std::string::npos);
    EXPECT_NE(args.find(qk_LogFilePath()), std::string::npos);
    EXPECT_FALSE(dlg.OnCommand(CTroubleDlg::kOk));
    EXPECT_FALSE(dlg.OnCommand(0)); // the close box
}

TEST_F(TroubleTest, TheDeviceListNamesAdaptersAndSoundDevices)
{
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    CTroubleDlg dlg;
    dlg.OnInitDialog(d3d, nullptr, nullptr);
    // The device lines are read after this release, so they must not depend on the Direct3D
    // object.
    d3d->Release();
    // Four lines are the least possible: the display heading, one adapter, a blank line and the
    // sound heading. With no sound device the loop at the end has nothing to check.
    ASSERT_GE(dlg.deviceLines.size(), 4u);
    EXPECT_EQ(dlg.deviceLines[0], "--- Display Devices ---");
    EXPECT_FALSE(dlg.deviceLines[1].empty());
    const auto sound = std::find(dlg.deviceLines.begin(), dlg.deviceLines.end(), "--- Sound Devices ---");
    ASSERT_NE(sound, dlg.deviceLines.end());
    EXPECT_EQ(*(sound - 1), "");
    for (auto it = sound + 1; it != dlg.deviceLines.end(); ++it)
        EXPECT_NE(it->find(" - Driver("), std::string::npos) << *it;
}

TEST(AboutDlg, ShowsTheVersionAndItsBuildNumber)
{
    CAboutDlg about;
    about.OnInitDialog("2.0.0.955");
    // The build number is the last dotted part of the version, here 955 out of 2.0.0.955.
    EXPECT_EQ(about.buildNumber, "955");
    EXPECT_EQ(about.version, "2.0.0.955");
    EXPECT_EQ(about.productName, "Vantrel Viewer");
}
